// Reading and writing one record file: key orders, positioning, duplicates, steps.
#include "data/record_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "data/data_dir.h"
#include "engine_fixture.h"

namespace qp::data {
namespace {

using testing::GetNum;
using testing::GetStr;
using testing::SetNum;
using testing::SetStr;

enum { kName, kNum, kAmt, kDay };
enum { kByName, kByNum, kByAmt, kByDayName };

FileDef ItemsDef() {
  return FileDef{"ITEMS",
                 "IT",
                 20,
                 {{"IT:NAME", FieldType::kString, 0, 6},
                  {"IT:NUM", FieldType::kShort, 6, 2},
                  {"IT:AMT", FieldType::kReal, 8, 8},
                  {"IT:DAY", FieldType::kLong, 16, 4}},
                 {{"IT:BY_NAME", true, {kName}},
                  {"IT:BY_NUM", false, {kNum}},
                  {"IT:BY_AMT", false, {kAmt}},
                  {"IT:BY_DAYNAME", false, {kDay, kName}}}};
}

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(); }
  void Reopen(Code expect = Code::kOk) {
    file_.reset();
    dir_.reset();
    ASSERT_TRUE(DataDir::Open(&env_, tmp_.path(), &dir_).ok());
    file_ = std::make_unique<RecordFile>(dir_.get(), ItemsDef());
    Status s = file_->Open();
    if (s.code() == Code::kFileNotFound) s = file_->Create();
    ASSERT_EQ(s.code(), expect) << s.ToString();
  }
  Status Add(const std::string& name, int16_t num, double amt, int32_t day) {
    Fill(name, num, amt, day);
    return file_->Add();
  }
  void Fill(const std::string& name, int16_t num, double amt, int32_t day) {
    file_->Clear();
    SetStr(*file_, kName, name);
    SetNum<int16_t>(*file_, kNum, num);
    SetNum<double>(*file_, kAmt, amt);
    SetNum<int32_t>(*file_, kDay, day);
  }
  // Record numbers in the order of `key`, read forward from the start or backward.
  std::vector<uint32_t> Order(int key, bool backward = false) {
    std::vector<uint32_t> out;
    file_->Clear();
    EXPECT_TRUE((backward ? file_->SetEnd(key) : file_->Set(key)).ok());
    while ((backward ? file_->Previous() : file_->Next()).ok()) out.push_back(file_->Position());
    if (backward) std::reverse(out.begin(), out.end());
    return out;
  }

  testing::TempDir tmp_;
  PosixEnv env_;
  std::unique_ptr<DataDir> dir_;
  std::unique_ptr<RecordFile> file_;
};

TEST_F(RecordFileTest, KeysOrderByFoldedTextSignedNumbersAndEntryOrder) {
  ASSERT_TRUE(Add("apple", 5, 1.5, 10).ok());
  ASSERT_TRUE(Add("Banana", -3, -0.0, 10).ok());
  ASSERT_TRUE(Add("cherry", 0, -2.25, 0).ok());
  ASSERT_TRUE(Add("", 7, 0.0, 3).ok());  // blank name, zero amount: out of those keys
  ASSERT_TRUE(Add("Zed", -32768, 1e300, 10).ok());
  ASSERT_TRUE(Add("a~", 5, -1e-300, 0).ok());
  ASSERT_TRUE(Add("_x", -1, -0.0, 0).ok());
  ASSERT_TRUE(Add("\x82"
                  "clair",
                  300, -2.25, 0)
                  .ok());
  // Record 2 goes; its slot is reused by a later entry that sorts after the older 5s.
  ASSERT_TRUE(file_->Get(2).ok());
  ASSERT_TRUE(file_->Delete().ok());
  ASSERT_TRUE(Add("Fig", 5, 0.5, 10).ok());
  ASSERT_EQ(file_->Position(), 2u);
  // Same name in other letters: refused by the unique key, nothing changes.
  EXPECT_EQ(Add("APPLE", 1, 1, 1).code(), Code::kDuplicateKey);
  EXPECT_EQ(file_->Records(), 8u);

  struct Case {
    int key;
    std::vector<uint32_t> order;
  } cases[] = {
      {kRecordOrder, {1, 2, 3, 4, 5, 6, 7, 8}},
      {kByName, {1, 6, 3, 2, 5, 7, 8}},  // APPLE < A~ < ... < ZED < _X < 0x82
      {kByNum, {5, 7, 1, 6, 2, 4, 8}},   // -32768, -1, 5 x3 in entry order, 7, 300
      {kByAmt, {3, 8, 6, 2, 1, 5}},      // -2.25 x2, -1e-300, 0.5, 1.5, 1e300; -0.0 out
      {kByDayName, {6, 3, 7, 8, 4, 1, 2, 5}},
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round == 0 ? "live" : round == 1 ? "from key file" : "rebuilt");
    for (const Case& c : cases) {
      EXPECT_EQ(Order(c.key), c.order) << "key " << c.key;
      EXPECT_EQ(Order(c.key, true), c.order) << "key " << c.key << " backward";
    }
    ASSERT_TRUE(file_->Close().ok());
    if (round == 1) std::filesystem::remove(tmp_.File("ITEMS.key"));
    Reopen(round == 1 ? Code::kKeyFileMustBeRebuilt : Code::kOk);
    if (round == 1) {
      ASSERT_TRUE(file_->Rebuild().ok());
    }
  }
}

TEST_F(RecordFileTest, PositioningReadsAndTellsTheEnds) {
  file_->Clear();
  ASSERT_TRUE(file_->Set(kByNum).ok());
  EXPECT_EQ(file_->Next().code(), Code::kRecordNotAvailable);  // empty file
  ASSERT_TRUE(Add("b", 2, 0, 1).ok());
  ASSERT_TRUE(Add("a", 1, 0, 1).ok());
  ASSERT_TRUE(Add("c", 3, 0, 2).ok());
  ASSERT_TRUE(Add("d", -4, 0, 2).ok());

  // >= positioning; blank/zero fields start at the lowest value, negatives included.
  Fill("", 2, 0, 0);
  ASSERT_TRUE(file_->Set(kByNum).ok());
  ASSERT_TRUE(file_->Next().ok());
  EXPECT_EQ(GetStr(*file_, kName), "b");
  ASSERT_TRUE(file_->Previous().ok());
  EXPECT_EQ(GetStr(*file_, kName), "a");
  file_->Clear();
  ASSERT_TRUE(file_->Set(kByNum).ok());
  ASSERT_TRUE(file_->Next().ok());
  EXPECT_EQ(GetStr(*file_, kName), "d");
  Fill("", 0, 0, 2);  // DAY 2, blank name: the start of day 2
  ASSERT_TRUE(file_->Set(kByDayName).ok());
  ASSERT_TRUE(file_->Next().ok());
  EXPECT_EQ(GetStr(*file_, kName), "c");

  // Past the end: 33 and the buffer keeps the last record; Previous then reads it again.
  file_->ClearHigh();
  ASSERT_TRUE(file_->Set(kByName).ok());
  EXPECT_EQ(file_->Next().code(), Code::kRecordNotAvailable);
  ASSERT_TRUE(file_->Previous().ok());
  EXPECT_EQ(GetStr(*file_, kName), "d");
  EXPECT_EQ(file_->Next().code(), Code::kRecordNotAvailable);
  EXPECT_EQ(GetStr(*file_, kName), "d");
  ASSERT_TRUE(file_->Previous().ok());
  EXPECT_EQ(GetStr(*file_, kName), "d");
  file_->ClearLow();
  ASSERT_TRUE(file_->Set(kByName).ok());
  EXPECT_EQ(file_->Previous().code(), Code::kRecordNotAvailable);

  // Exact match on all components; a partial match is not found and changes nothing.
  Fill("C", 0, 0, 2);
  ASSERT_TRUE(file_->GetKey(kByDayName).ok());
  EXPECT_EQ(file_->Position(), 3u);
  ASSERT_TRUE(file_->Next().ok());  // continues in that key after the match
  EXPECT_EQ(GetStr(*file_, kName), "d");
  Fill("C", 0, 0, 1);
  EXPECT_EQ(file_->GetKey(kByDayName).code(), Code::kRecordNotFound);
  EXPECT_EQ(GetNum<int32_t>(*file_, kDay), 1);
  EXPECT_EQ(file_->Get(9).code(), Code::kRecordNotFound);

  // SetAt stands on a record; Skip moves without reading.
  ASSERT_TRUE(file_->SetAt(kByName, 2).ok());  // "a"
  ASSERT_TRUE(file_->Next().ok());
  EXPECT_EQ(GetStr(*file_, kName), "b");
  ASSERT_TRUE(file_->SetAt(kRecordOrder, 2).ok());
  ASSERT_TRUE(file_->Skip(1).ok());
  ASSERT_TRUE(file_->Next().ok());
  EXPECT_EQ(file_->Position(), 4u);
  ASSERT_TRUE(file_->Skip(-2).ok());
  ASSERT_TRUE(file_->Previous().ok());
  EXPECT_EQ(file_->Position(), 1u);
  EXPECT_EQ(file_->Skip(5).code(), Code::kRecordNotAvailable);
  EXPECT_EQ(file_->SetAt(kByName, 7).code(), Code::kRecordNotFound);
}

TEST_F(RecordFileTest, NextEqualReadsOnlyTheEntriesWithThatPart) {
  ASSERT_TRUE(Add("b", 1, 0, 1).ok());
  ASSERT_TRUE(Add("c", 2, 0, 2).ok());
  ASSERT_TRUE(Add("a", 3, 0, 2).ok());
  ASSERT_TRUE(Add("d", 4, 0, 3).ok());
  ASSERT_TRUE(Add("e", 5, 0, 2).ok());

  // Day 2 in (day, name) order from the start of the key; no other record is read.
  file_->Clear();
  ASSERT_TRUE(file_->Set(kByDayName).ok());
  const uint64_t reads = file_->stats().record_reads;
  std::vector<uint32_t> day2;
  Status s;
  while ((Fill("", 0, 0, 2), s = file_->NextEqual(0)).ok()) day2.push_back(file_->Position());
  EXPECT_EQ(s.code(), Code::kRecordNotAvailable);
  EXPECT_EQ(day2, (std::vector<uint32_t>{3, 2, 5}));
  EXPECT_EQ(file_->stats().record_reads - reads, 3u);

  // The name part, compared as the key compares it: "E" finds "e", then nothing more.
  Fill("E", 0, 0, 0);
  ASSERT_TRUE(file_->Set(kByDayName).ok());
  ASSERT_TRUE(file_->NextEqual(1).ok());
  EXPECT_EQ(file_->Position(), 5u);
  EXPECT_EQ(file_->NextEqual(1).code(), Code::kRecordNotAvailable);

  // Record order, and a part the key does not have, are refused.
  ASSERT_TRUE(file_->Set(kRecordOrder).ok());
  EXPECT_EQ(file_->NextEqual(0).code(), Code::kInvalidKeyDeclaration);
  ASSERT_TRUE(file_->Set(kByNum).ok());
  EXPECT_EQ(file_->NextEqual(1).code(), Code::kInvalidKeyDeclaration);
}

TEST_F(RecordFileTest, WritesKeepKeysAndRecordNumbers) {
  ASSERT_TRUE(Add("a", 1, 0, 0).ok());
  ASSERT_TRUE(Add("b", 2, 0, 0).ok());
  ASSERT_TRUE(Add("c", 3, 0, 0).ok());
  EXPECT_EQ(file_->Put().code(), Code::kOk);  // rewrites "c" unchanged
  ASSERT_TRUE(file_->Get(1).ok());
  EXPECT_FALSE(file_->DuplicateAny());  // its own value is no duplicate
  SetStr(*file_, kName, "B");
  EXPECT_TRUE(file_->Duplicate(kByName));
  EXPECT_FALSE(file_->Duplicate(kByNum));  // duplicates allowed there
  EXPECT_EQ(file_->Put().code(), Code::kDuplicateKey);
  EXPECT_EQ(Order(kByName), (std::vector<uint32_t>{1, 2, 3}));
  ASSERT_TRUE(file_->Get(1).ok());
  SetStr(*file_, kName, "z");
  SetNum<int16_t>(*file_, kNum, 0);  // leaves BY_NUM
  ASSERT_TRUE(file_->Put().ok());
  EXPECT_EQ(Order(kByName), (std::vector<uint32_t>{2, 3, 1}));
  EXPECT_EQ(Order(kByNum), (std::vector<uint32_t>{2, 3}));
  ASSERT_TRUE(file_->Get(2).ok());
  ASSERT_TRUE(file_->Delete().ok());
  EXPECT_EQ(file_->Delete().code(), Code::kRecordNotAvailable);
  EXPECT_EQ(file_->Get(2).code(), Code::kRecordNotFound);
  ASSERT_TRUE(file_->Get(3).ok());  // numbers of the others stay
  EXPECT_EQ(GetStr(*file_, kName), "c");
  EXPECT_EQ(file_->Records(), 2u);
}

TEST_F(RecordFileTest, StepsCommitWholeOrAbortToTheStateBefore) {
  ASSERT_TRUE(Add("keep", 1, 0, 0).ok());
  Reopen();  // the records as loaded from the file, not as written
  auto on_disk = [&] {
    std::ifstream in(tmp_.File("ITEMS.dat"), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<char> before = on_disk();
  ASSERT_TRUE(dir_->Begin().ok());
  ASSERT_TRUE(Add("gone1", 2, 0, 0).ok());
  ASSERT_TRUE(file_->Get(1).ok());
  SetStr(*file_, kName, "changed");
  ASSERT_TRUE(file_->Put().ok());
  ASSERT_TRUE(file_->Delete().ok());
  ASSERT_TRUE(Add("gone2", 3, 0, 0).ok());
  EXPECT_EQ(on_disk(), before);  // until the step commits its changes are in memory only
  dir_->Abort();
  EXPECT_EQ(Order(kByName), std::vector<uint32_t>{1});
  EXPECT_EQ(Order(kByNum), std::vector<uint32_t>{1});
  ASSERT_TRUE(file_->Get(1).ok());
  EXPECT_EQ(GetStr(*file_, kName), "keep");

  ASSERT_TRUE(dir_->Begin().ok());
  ASSERT_TRUE(dir_->Begin().ok());  // joins
  ASSERT_TRUE(Add("new", 2, 0, 0).ok());
  ASSERT_TRUE(dir_->Commit().ok());
  EXPECT_TRUE(dir_->in_step());
  ASSERT_TRUE(file_->Close().ok());  // finished when the step ends
  ASSERT_TRUE(dir_->Commit().ok());
  EXPECT_FALSE(file_->is_open());
  Reopen();
  EXPECT_EQ(Order(kByName), (std::vector<uint32_t>{1, 2}));
}

TEST_F(RecordFileTest, UnworkableDeclarationsAreRefused) {
  struct Case {
    const char* what;
    std::function<void(FileDef&)> spoil;
  } cases[] = {
      {"field past the record", [](FileDef& d) { d.fields[3].offset = 18; }},
      {"LONG of 2 bytes", [](FileDef& d) { d.fields[3].width = 2; }},
      {"key of no field", [](FileDef& d) { d.keys[1].components = {7}; }},
      {"key of nothing", [](FileDef& d) { d.keys[0].components.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileDef def = ItemsDef();
    def.name = "BAD";
    c.spoil(def);
    RecordFile f(dir_.get(), def);
    f.ClearHigh();
    EXPECT_EQ(f.Create().code(), Code::kInvalidKeyDeclaration);
    EXPECT_EQ(f.Open().code(), Code::kInvalidKeyDeclaration);
    EXPECT_EQ(f.Next().code(), Code::kInvalidKeyDeclaration);
  }
}

// Past its first thousand added records a step puts the records it adds into the keys
// with duplicates all together, when a key is next read or changed or at the commit:
// what it reads in between, changes and gives up is as if every add had gone in at once.
TEST_F(RecordFileTest, ALargeStepReadsChangesAndGivesUpItsOwnRecords) {
  std::mt19937 rng(9);
  std::multimap<std::pair<int16_t, uint32_t>, uint32_t> by_num;  // (num, entry no) -> recno
  std::map<uint32_t, std::pair<int16_t, uint32_t>> of_recno;
  auto expected = [&] {
    std::vector<uint32_t> out;
    for (const auto& [k, recno] : by_num) out.push_back(recno);
    return out;
  };
  auto add = [&](uint32_t i) {
    const int16_t num = static_cast<int16_t>(1 + rng() % 50);
    ASSERT_TRUE(Add("a" + std::to_string(i), num, 0, 1).ok());
    by_num.emplace(std::make_pair(num, i), file_->Position());
    of_recno[file_->Position()] = {num, i};
  };
  ASSERT_TRUE(dir_->Begin().ok());
  for (uint32_t i = 0; i < 3000; ++i) {
    add(i);
    if (i == 2000) {
      EXPECT_EQ(Order(kByNum), expected());  // read inside the step
    }
    if (i == 2600) {
      // A record added after the read, still waiting, changed; another one deleted.
      const uint32_t changed = by_num.rbegin()->second, gone = std::prev(by_num.end(), 2)->second;
      ASSERT_TRUE(file_->Get(changed).ok());
      SetNum<int16_t>(*file_, kNum, 51);
      ASSERT_TRUE(file_->Put().ok());
      by_num.erase(of_recno[changed]);
      by_num.emplace(std::make_pair(int16_t{51}, of_recno[changed].second), changed);
      ASSERT_TRUE(file_->Get(gone).ok());
      ASSERT_TRUE(file_->Delete().ok());
      by_num.erase(of_recno[gone]);
    }
  }
  // The unique key is kept up to date all along.
  EXPECT_EQ(Add("a2999", 7, 0, 1).code(), Code::kDuplicateKey);
  ASSERT_TRUE(dir_->Commit().ok());
  EXPECT_EQ(Order(kByNum), expected());
  EXPECT_EQ(Order(kByName).size(), by_num.size());
  // A large step given up leaves the keys as they were.
  ASSERT_TRUE(dir_->Begin().ok());
  for (uint32_t i = 0; i < 2000; ++i) ASSERT_TRUE(Add("b" + std::to_string(i), 3, 0, 2).ok());
  dir_->Abort();
  EXPECT_EQ(Order(kByNum), expected());
  EXPECT_EQ(Order(kByDayName).size(), by_num.size());
  EXPECT_EQ(file_->Records(), by_num.size());
  Reopen();
  EXPECT_EQ(Order(kByNum), expected());
}

TEST_F(RecordFileTest, ManyRecordsKeepTheirOrderThroughKeyFileAndRebuild) {
  // Enough records for many index leaves and for loading keys on several threads.
  std::mt19937 rng(5);
  std::multimap<std::pair<int16_t, uint32_t>, uint32_t> by_num;  // (num, entry no) -> recno
  ASSERT_TRUE(dir_->Begin().ok());
  for (uint32_t i = 0; i < 36000; ++i) {
    int16_t num = static_cast<int16_t>(rng() % 2001) - 1000;
    ASSERT_TRUE(Add("n" + std::to_string(i), num, 0, 0).ok());
    if (num != 0) by_num.emplace(std::make_pair(num, i), file_->Position());
  }
  ASSERT_TRUE(dir_->Commit().ok());
  for (auto it = by_num.begin(); it != by_num.end();) {  // every third one goes
    if (rng() % 3 == 0) {
      ASSERT_TRUE(file_->Get(it->second).ok());
      ASSERT_TRUE(file_->Delete().ok());
      it = by_num.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<uint32_t> expected;
  for (const auto& [k, recno] : by_num) expected.push_back(recno);
  EXPECT_EQ(Order(kByNum), expected);
  ASSERT_TRUE(file_->Close().ok());
  Reopen();
  EXPECT_EQ(Order(kByNum), expected);
  // Changes to keys just loaded from the key file.
  for (int i = 0; i < 300; ++i) {
    auto it = std::next(by_num.begin(), static_cast<long>(rng() % by_num.size()));
    ASSERT_TRUE(file_->Get(it->second).ok());
    ASSERT_TRUE(file_->Delete().ok());
    by_num.erase(it);
    int16_t num = static_cast<int16_t>(rng() % 2001) - 1000;
    if (num == 0) num = 1;
    ASSERT_TRUE(Add("m" + std::to_string(i), num, 0, 0).ok());
    by_num.emplace(std::make_pair(num, 36000u + i), file_->Position());
  }
  expected.clear();
  for (const auto& [k, recno] : by_num) expected.push_back(recno);
  EXPECT_EQ(Order(kByNum), expected);
  ASSERT_TRUE(file_->Rebuild().ok());
  EXPECT_EQ(Order(kByNum), expected);
  EXPECT_EQ(Order(kByName).size(), file_->Records());
  // Where entries stand in the key, over many leaves, without reading a record.
  const uint64_t reads = file_->stats().record_reads;
  for (size_t i = 0; i < expected.size(); i += 997) {
    uint64_t before = 0, entries = 0;
    ASSERT_TRUE(file_->Rank(kByNum, expected[i], &before, &entries).ok());
    EXPECT_EQ(before, i);
    EXPECT_EQ(entries, expected.size());
  }
  for (int16_t num : {-1000, -1, 1, 500, 1001}) {
    Fill("", num, 0, 0);
    uint64_t before = 0, entries = 0;
    ASSERT_TRUE(file_->RankOfBuffer(kByNum, &before, &entries).ok());
    uint64_t below = 0;
    for (const auto& [k, recno] : by_num) below += k.first < num;
    EXPECT_EQ(before, below) << num;
  }
  EXPECT_EQ(file_->stats().record_reads, reads);
}

}  // namespace
}  // namespace qp::data
