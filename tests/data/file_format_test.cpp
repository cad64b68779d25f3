// The bytes on disk are the ones docs/file-format.md describes, so that other programs
// can read and write the files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/checksum.h"
#include "data/data_file.h"
#include "engine_fixture.h"

namespace qp::data {
namespace {

TEST(FileFormatTest, ChecksumTestValues) {
  const std::string forty = "0123456789012345678901234567890123456789";
  EXPECT_EQ(Checksum64("", 0, 0), 0xd8a310150df90781ull);
  EXPECT_EQ(Checksum64("abc", 3, 0), 0x682357356540e819ull);
  EXPECT_EQ(Checksum64(forty.data(), forty.size(), 7), 0x51dcb9b2f700478bull);
}

TEST(FileFormatTest, HeaderSlotsAndKeyFileSitWhereDocumented) {
  testing::TempDir tmp;
  PosixEnv env;
  {
    std::unique_ptr<DataDir> dir;
    ASSERT_TRUE(DataDir::Open(&env, tmp.path(), &dir).ok());
    RecordFile f(dir.get(), testing::BalanceDef());
    ASSERT_TRUE(f.Create().ok());
    for (int16_t actno : {-2, 5}) {
      f.Clear();
      testing::SetNum<int16_t>(f, 0, actno);
      testing::SetNum<double>(f, 1, 12.5);
      ASSERT_TRUE(f.Add().ok());
    }
  }
  auto slurp = [&](const std::string& name) {
    std::ifstream in(tmp.File(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    return std::vector<uint8_t>(s.begin(), s.end());
  };
  std::vector<uint8_t> dat = slurp("BALS.dat");
  const uint32_t slot = 16 + 14;
  ASSERT_EQ(dat.size(), 4096u + 2 * slot);
  DataHeader h;
  ASSERT_TRUE(DecodeHeader(dat.data(), dat.size(), &h).ok());
  const uint8_t* copy = dat.data() + (h.header_seq % 2 ? 512 : 0);
  EXPECT_EQ(std::string(copy, copy + 8), "QPLEDGR1");
  EXPECT_EQ(GetU64(copy + 120), Checksum64(copy, 120, 0));
  EXPECT_EQ(GetU32(copy + 64), 2u);      // slot count
  EXPECT_EQ(GetU32(copy + 68) & 1, 0u);  // clean after the close
  const uint8_t* s2 = dat.data() + 4096 + slot;
  EXPECT_EQ(GetU32(s2), static_cast<uint32_t>(Checksum64(s2 + 4, slot - 4, 2)));
  EXPECT_EQ(s2[4], 1);            // in use
  EXPECT_EQ(GetU64(s2 + 8), 2u);  // second insertion
  EXPECT_EQ(GetU16(s2 + 16), 5);  // BS:ACTNO, little-endian as declared

  std::vector<uint8_t> key = slurp("BALS.key");
  ASSERT_EQ(key.size(), 64u + 8 + 2 * 6 + 8);  // one unique SHORT key: entries of 2 + 4 bytes
  EXPECT_EQ(std::string(key.begin(), key.begin() + 8), "QPKEYS01");
  EXPECT_EQ(std::vector<uint8_t>(key.begin() + 72, key.begin() + 84),
            (std::vector<uint8_t>{0x7F, 0xFE, 0, 0, 0, 1,     // -2: sign bit flipped, record 1
                                  0x80, 0x05, 0, 0, 0, 2}));  // 5, record 2
}

}  // namespace
}  // namespace qp::data
