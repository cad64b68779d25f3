#pragma once
// Shared pieces of the record file engine tests: the scratch directory, small file
// declarations and record helpers.

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "data/data_dir.h"
#include "data/env.h"
#include "data/record_file.h"
#include "testing/temp_dir.h"

namespace qp::data::testing {

using qp::testing::TempDir;

// Field access on a record buffer.
inline void SetStr(RecordFile& f, int field, const std::string& v) {
  const FieldDef& d = f.def().fields[field];
  std::memset(f.buffer() + d.offset, ' ', d.width);
  std::memcpy(f.buffer() + d.offset, v.data(), std::min<size_t>(v.size(), d.width));
}
inline std::string GetStr(const RecordFile& f, int field) {
  const FieldDef& d = f.def().fields[field];
  std::string s(reinterpret_cast<const char*>(f.buffer() + d.offset), d.width);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}
template <typename T>
void SetNum(RecordFile& f, int field, T v) {
  std::memcpy(f.buffer() + f.def().fields[field].offset, &v, sizeof v);
}
template <typename T>
T GetNum(const RecordFile& f, int field) {
  T v;
  std::memcpy(&v, f.buffer() + f.def().fields[field].offset, sizeof v);
  return v;
}

// A balance file and a posting file shaped like the ledger's own.
// BALS: ACTNO SHORT, BALANCE REAL, STEPS LONG; keys BY_ACTNO unique.
inline FileDef BalanceDef() {
  return FileDef{"BALS",
                 "BS",
                 14,
                 {{"BS:ACTNO", FieldType::kShort, 0, 2},
                  {"BS:BALANCE", FieldType::kReal, 2, 8},
                  {"BS:STEPS", FieldType::kLong, 10, 4}},
                 {{"BS:BY_ACTNO", true, {0}}}};
}
// POSTS: ACTNO SHORT, STEP LONG, PAYTO STRING(25), AMOUNT REAL; keys by step (unique),
// by account (duplicates), by payee (duplicates).
inline FileDef PostingDef() {
  return FileDef{
      "POSTS",
      "PS",
      39,
      {{"PS:ACTNO", FieldType::kShort, 0, 2},
       {"PS:STEP", FieldType::kLong, 2, 4},
       {"PS:PAYTO", FieldType::kString, 6, 25},
       {"PS:AMOUNT", FieldType::kReal, 31, 8}},
      {{"PS:BY_STEP", true, {1}}, {"PS:BY_ACTNO", false, {0}}, {"PS:BY_PAYTO", false, {2, 1}}}};
}

// Opens `def` in `dir`, creating it when missing and rebuilding keys when needed.
inline Status OpenOrCreate(RecordFile& f) {
  Status s = f.Open();
  if (s.code() == Code::kFileNotFound) return f.Create();
  if (s.code() == Code::kKeyFileMustBeRebuilt) return f.Rebuild();
  return s;
}

}  // namespace qp::data::testing
