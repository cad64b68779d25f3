#pragma once
// A small posting workload for crash tests: an account balance in the balance file and
// one posting per step in the posting file, both changed in one step. The posting's
// ACTNO field carries the step number, so a check can tell whole steps from half ones.

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace qp::data::testing {

struct Books {
  std::unique_ptr<DataDir> dir;
  std::unique_ptr<RecordFile> bal, post;
  void Close() {
    post.reset();
    bal.reset();
    dir.reset();
  }
};

// Opens (replaying, creating, rebuilding as needed) the books in `path`.
inline Status OpenBooks(Env* env, const std::string& path, Books* b,
                        const DataDir::Options& options = {}) {
  Status s = DataDir::Open(env, path, options, &b->dir);
  if (!s.ok()) return s;
  b->bal = std::make_unique<RecordFile>(b->dir.get(), BalanceDef());
  b->post = std::make_unique<RecordFile>(b->dir.get(), PostingDef());
  s = OpenOrCreate(*b->bal);
  if (s.ok()) s = OpenOrCreate(*b->post);
  if (s.ok() && b->bal->Records() == 0) {
    b->bal->Clear();
    SetNum<int16_t>(*b->bal, 0, 1);
    s = b->bal->Add();
  }
  return s;
}

// One step: the balance grows by `count` postings of `step` cents each.
inline Status PostStep(Books& b, int32_t step, int count) {
  Status s = b.dir->Begin();
  b.bal->Clear();
  SetNum<int16_t>(*b.bal, 0, 1);
  if (s.ok()) s = b.bal->GetKey(0);
  if (s.ok()) {
    SetNum<double>(*b.bal, 1, GetNum<double>(*b.bal, 1) + step * count);
    SetNum<int32_t>(*b.bal, 2, step);
    s = b.bal->Put();
  }
  if (s.ok()) s = b.bal->Close();  // as the posting forms do, inside the step
  for (int i = 0; s.ok() && i < count; ++i) {
    b.post->Clear();
    SetNum<int16_t>(*b.post, 0, static_cast<int16_t>(step));
    SetNum<int32_t>(*b.post, 1, step * 1000 + i);
    SetStr(*b.post, 2, "payee " + std::to_string(step));
    SetNum<double>(*b.post, 3, step);
    s = b.post->Add();
  }
  if (s.ok()) return b.dir->Commit();
  b.dir->Abort();
  return s;
}

// Checks that the books hold whole steps only, and returns the last step in *last.
inline void CheckBooks(Books& b, int (*count_of)(int32_t step), int32_t* last) {
  ASSERT_EQ(b.bal->Records(), 1u);
  b.bal->Clear();
  ASSERT_TRUE(b.bal->Set(0).ok());
  ASSERT_TRUE(b.bal->Next().ok());
  *last = GetNum<int32_t>(*b.bal, 2);
  double sum = 0;
  uint32_t expected = 0;
  for (int32_t s = 1; s <= *last; ++s) expected += count_of(s);
  b.post->Clear();
  ASSERT_TRUE(b.post->Set(1).ok());
  std::map<int32_t, int> per_step;
  Status st;
  while ((st = b.post->Next()).ok()) {
    ++per_step[GetNum<int16_t>(*b.post, 0)];
    sum += GetNum<double>(*b.post, 3);
  }
  ASSERT_EQ(st.code(), Code::kRecordNotAvailable) << st.ToString();
  EXPECT_EQ(b.post->Records(), expected);
  for (auto [step, n] : per_step) {
    EXPECT_LE(step, *last);
    EXPECT_EQ(n, count_of(step)) << "step " << step;
  }
  EXPECT_EQ(GetNum<double>(*b.bal, 1), sum);
}

}  // namespace qp::data::testing
