// Rebuilding keys from the records, with the listing of unique-key duplicates in NAME.BLD.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine_fixture.h"

namespace qp::data {
namespace {

using testing::GetNum;
using testing::SetNum;
using testing::SetStr;

// Both values of unique_numbers give the same record layout (2 + 20 + 15 = 37 bytes) and differ
// only in the uniqueness of key 0, so a file written under one declaration can be opened under the
// other.
FileDef AccountsDef(bool unique_numbers) {
  return FileDef{"ACCTS",
                 "AC",
                 37,
                 {{"AC:ACTNO", FieldType::kShort, 0, 2},
                  {"AC:ACCTNAME", FieldType::kString, 2, 20},
                  {"AC:REALNO", FieldType::kString, 22, 15}},
                 {{"AC:BY_ACTNO", unique_numbers, {0}}, {"AC:BY_ACTN", false, {1}}}};
}

FileDef CategoriesDef(bool unique) {
  return FileDef{"CATS",
                 "CT",
                 30,
                 {{"CT:ICAT", FieldType::kString, 0, 15}, {"CT:ECAT", FieldType::kString, 15, 15}},
                 {{"CT:BY_ICAT", unique, {0}}, {"CT:BY_ECAT", unique, {1}}}};
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RebuildTest : public ::testing::Test {
 protected:
  // Writes records under a declaration that allows duplicates, so the file holds what
  // the real declaration would refuse (as an old or foreign copy of a file might).
  void Write(const FileDef& loose, const std::vector<std::vector<std::string>>& rows) {
    // The directory and the file live only for this call, and f, declared later, is destroyed
    // before the dir it points to. The test can then open the same path, which a DataDir still
    // alive here would block.
    std::unique_ptr<DataDir> dir;
    ASSERT_TRUE(DataDir::Open(&env_, tmp_.path(), &dir).ok());
    RecordFile f(dir.get(), loose);
    ASSERT_TRUE(f.Create().ok());
    for (const auto& row : rows) {
      f.Clear();
      for (size_t i = 0; i < row.size(); ++i) {
        // The position in a row is the field index. Text for a kShort field must parse as a number
        // that fits 16 bits; other fields take the text as it is.
        if (loose.fields[i].type == FieldType::kShort)
          SetNum<int16_t>(f, static_cast<int>(i), static_cast<int16_t>(std::stoi(row[i])));
        else
          SetStr(f, static_cast<int>(i), row[i]);
      }
      ASSERT_TRUE(f.Add().ok());
    }
  }
  testing::TempDir tmp_;
  PosixEnv env_;
};

TEST_F(RebuildTest, DuplicateAccountNumbersAreListedAndBothRecordsStay) {
  Write(AccountsDef(false),
        {{"7", "Checking", "111"}, {"3", "Savings", "222"}, {"7", "Cash", "333"}});
  std::unique_ptr<DataDir> dir;
  ASSERT_TRUE(DataDir::Open(&env_, tmp_.path(), &dir).ok());
  RecordFile f(dir.get(), AccountsDef(true));
  ASSERT_EQ(f.Open().code(), Code::kKeyFileMustBeRebuilt);
  ASSERT_TRUE(f.Rebuild().ok());
  // The group names every record that shares the value, including the one that keeps its key
  // entry: 7 is in records 1 and 3, while record 2 holds 3 and is not listed.
  EXPECT_EQ(Slurp(tmp_.File("ACCTS.BLD")),
            "The Following record numbers are duplicates for:\n"
            "ACCTS.dat\n"
            "\n"
            "RECORD NUMBER: 1\n"
            "RECORD NUMBER: 3\n");
  EXPECT_EQ(f.Records(), 3u);
  f.Clear();
  SetNum<int16_t>(f, 0, 7);
  ASSERT_TRUE(f.GetKey(0).ok());
  EXPECT_EQ(f.Position(), 1u);  // the first of the two stays in the key
  // In number order 3 comes before 7, so with record 3 left out of the unique key nothing follows
  // record 1.
  EXPECT_EQ(f.Next().code(), Code::kRecordNotAvailable);
  ASSERT_TRUE(f.Get(3).ok());  // the other is still in the file
  EXPECT_EQ(GetNum<int16_t>(f, 0), 7);
  f.Clear();
  // Key 1 allows duplicates, so record 3 must still be reachable here although key 0 dropped it.
  ASSERT_TRUE(f.Set(1).ok());
  int in_name_key = 0;
  while (f.Next().ok()) ++in_name_key;
  EXPECT_EQ(in_name_key, 3);
}

TEST_F(RebuildTest, EachKeyAndValueGetsItsGroupAndACleanRebuildRemovesTheListing) {
  // Letter case does not separate values, and blanks are not duplicates. CT:ICAT gives the groups
  // 1, 2 (A) and 3, 4, 5 (B); CT:ECAT gives only 3, 4 (X), leaving out the blanks in 1, 2 and 7.
  Write(CategoriesDef(false),
        {{"A", ""}, {"a", ""}, {"B", "X"}, {"b", "x"}, {"B", "Y"}, {"", "Z"}, {"", ""}});
  std::unique_ptr<DataDir> dir;
  ASSERT_TRUE(DataDir::Open(&env_, tmp_.path(), &dir).ok());
  RecordFile f(dir.get(), CategoriesDef(true));
  ASSERT_EQ(f.Open().code(), Code::kKeyFileMustBeRebuilt);
  ASSERT_TRUE(f.Rebuild().ok());
  EXPECT_EQ(Slurp(tmp_.File("CATS.BLD")),
            "The Following record numbers are duplicates for:\n"
            "CATS.dat\n"
            "\n"
            "RECORD NUMBER: 1\n"
            "RECORD NUMBER: 2\n"
            "\n"
            "RECORD NUMBER: 3\n"
            "RECORD NUMBER: 4\n"
            "RECORD NUMBER: 5\n"
            "\n"
            "The Following record numbers are duplicates for:\n"
            "CATS.dat\n"
            "\n"
            "RECORD NUMBER: 3\n"
            "RECORD NUMBER: 4\n");
  // Records 1, 3, 6 and 7 remain, with no nonblank value repeated in either key.
  for (uint32_t r : {2u, 4u, 5u}) {
    ASSERT_TRUE(f.Get(r).ok());
    ASSERT_TRUE(f.Delete().ok());
  }
  ASSERT_TRUE(f.Rebuild().ok());
  EXPECT_FALSE(env_.Exists(tmp_.File("CATS.BLD")));
  ASSERT_TRUE(f.Close().ok());
  EXPECT_TRUE(f.Open().ok());  // the rebuilt keys were saved
}

}  // namespace
}  // namespace qp::data
