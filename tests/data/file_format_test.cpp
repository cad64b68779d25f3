// The bytes on disk are the ones docs/file-format.md describes, so that other programs
// can read and write the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "data/checksum.h"
#include "data/data_file.h"
#include "engine_fixture.h"

namespace qp::data {
namespace {

std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FileFormatTest, ChecksumTestValues) {
  const std::string forty = "0123456789012345678901234567890123456789";
  EXPECT_EQ(Checksum64("", 0, 0), 0xd8a310150df90781ull);
  EXPECT_EQ(Checksum64("abc", 3, 0), 0x682357356540e819ull);
  EXPECT_EQ(Checksum64(forty.data(), forty.size(), 7), 0x51dcb9b2f700478bull);
  // Taken in pieces of any size, the value is the same.
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>(i * 31 + 7);
  for (size_t piece : {1u, 5u, 31u, 32u, 33u, 100u, 300u}) {
    Checksum64Stream stream(7);
    for (size_t at = 0; at < text.size(); at += piece)
      stream.Update(text.data() + at, std::min(piece, text.size() - at));
    EXPECT_EQ(stream.Value(), Checksum64(text.data(), text.size(), 7)) << piece;
  }
  EXPECT_EQ(Checksum64Stream(0).Value(), 0xd8a310150df90781ull);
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
  auto slurp = [&](const std::string& name) { return Slurp(tmp.File(name)); };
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

  // One unique SHORT key: entries of 2 + 4 bytes. The head (96 bytes, 24 for the key, no
  // free records, its checksum), the two entries, the directory of their one block.
  std::vector<uint8_t> key = slurp("BALS.key");
  ASSERT_EQ(key.size(), 96u + 24 + 8 + 2 * 6 + (8 + 2));
  EXPECT_EQ(std::string(key.begin(), key.begin() + 8), "QPKEYS02");
  EXPECT_EQ(GetU32(key.data() + 8), 2u);
  EXPECT_EQ(GetU32(key.data() + 56), 2u);  // slot count
  EXPECT_EQ(GetU32(key.data() + 60), 2u);  // records in use
  EXPECT_EQ(GetU32(key.data() + 64), 0u);  // free records
  EXPECT_EQ(GetU64(key.data() + 72), 140u);  // the directory, to the end
  EXPECT_EQ(GetU64(key.data() + 80), 10u);
  EXPECT_EQ(GetU64(key.data() + 88), Checksum64(key.data() + 140, 10, 0));
  EXPECT_EQ(GetU32(key.data() + 96), 6u);      // entry width
  EXPECT_EQ(GetU32(key.data() + 100), 2u);     // entries
  EXPECT_EQ(GetU32(key.data() + 104), 4096u / 6);  // entries per block
  EXPECT_EQ(GetU64(key.data() + 112), 128u);   // where they are
  EXPECT_EQ(GetU64(key.data() + 120), Checksum64(key.data(), 120, 0));
  EXPECT_EQ(std::vector<uint8_t>(key.begin() + 128, key.begin() + 140),
            (std::vector<uint8_t>{0x7F, 0xFE, 0, 0, 0, 1,     // -2: sign bit flipped, record 1
                                  0x80, 0x05, 0, 0, 0, 2}));  // 5, record 2
  EXPECT_EQ(GetU64(key.data() + 140), Checksum64(key.data() + 128, 12, 0));  // the block's
  EXPECT_EQ(std::vector<uint8_t>(key.begin() + 148, key.end()),
            (std::vector<uint8_t>{0x7F, 0xFE}));  // and its first compare bytes
}

TEST(FileFormatTest, JournalHeaderAndFramesSitWhereDocumented) {
  testing::TempDir tmp;
  PosixEnv env;
  std::vector<uint8_t> j;
  {
    std::unique_ptr<DataDir> dir;
    ASSERT_TRUE(DataDir::Open(&env, tmp.path(), &dir).ok());
    RecordFile f(dir.get(), testing::BalanceDef());
    ASSERT_TRUE(f.Create().ok());
    for (int16_t actno : {1, 2}) {
      f.Clear();
      testing::SetNum<int16_t>(f, 0, actno);
      ASSERT_TRUE(f.Add().ok());
    }
    j = Slurp(tmp.File("JOURNAL.wal"));
  }
  ASSERT_GE(j.size(), 4096u + 2 * 32);
  EXPECT_EQ(std::string(j.begin(), j.begin() + 8), "QPJRNL02");
  EXPECT_EQ(GetU32(j.data() + 8), 2u);
  EXPECT_EQ(GetU64(j.data() + 24), Checksum64(j.data(), 24, 0));
  const uint64_t salt = GetU64(j.data() + 16);
  size_t pos = 4096;
  for (int n = 0; n < 2; ++n) {  // the two adds
    SCOPED_TRACE(n);
    ASSERT_LE(pos + 32, j.size());
    const uint8_t* h = j.data() + pos;
    EXPECT_EQ(std::string(h, h + 4), "QPJ2");
    EXPECT_EQ(GetU64(h + 8), salt);
    const uint64_t len = GetU64(h + 16);
    ASSERT_LE(pos + 32 + len, j.size());
    EXPECT_EQ(GetU64(h + 24), Checksum64(h + 32, len, len ^ salt));
    EXPECT_EQ(GetU32(h + 40), 1u);  // one file in the step, then its name
    ASSERT_EQ(std::string(h + 46, h + 46 + GetU16(h + 44)), "BALS.dat");
    EXPECT_EQ(GetU64(h + 98), 0u);     // first page: the header page,
    EXPECT_EQ(GetU32(h + 106), 640u);  // as far as its second header copy
    pos += 32 + len;
  }
  // Written ahead with zeros, whole pages, so that commits do not change the size.
  EXPECT_EQ(j.size() % 4096, 0u);
  EXPECT_TRUE(std::all_of(j.begin() + pos, j.end(), [](uint8_t b) { return b == 0; }));
  // The close checkpointed: same size, a new salt voids every frame.
  std::vector<uint8_t> after = Slurp(tmp.File("JOURNAL.wal"));
  ASSERT_EQ(after.size(), j.size());
  EXPECT_NE(GetU64(after.data() + 16), salt);
}

}  // namespace
}  // namespace qp::data
