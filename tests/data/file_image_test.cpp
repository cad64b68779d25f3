// A loaded image is the file's bytes, changes to it stay in memory, and it grows with
// zeros both within the room mapped behind the file and past it.
#include "data/file_image.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine_fixture.h"
#include "testing/fault_env.h"

namespace qp::data {
namespace {

using qp::testing::FaultEnv;

TEST(FileImageTest, LoadsChangesInMemoryAndGrowsWithZeros) {
  testing::TempDir tmp;
  const std::string path = tmp.File("F.dat");
  std::vector<uint8_t> bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  PosixEnv posix;
  FaultEnv fault(&posix);  // cannot map: reads
  for (Env* env : {static_cast<Env*>(&posix), static_cast<Env*>(&fault)}) {
    std::unique_ptr<File> f;
    ASSERT_TRUE(env->Open(path, OpenMode::kReadWrite, &f).ok());
    FileImage image;
    ASSERT_TRUE(image.Load(f.get(), bytes.size()).ok());
    ASSERT_EQ(std::vector<uint8_t>(image.data(), image.data() + image.size()), bytes);
    image.data()[0] ^= 0xFF;
    image.Resize(100);    // shrinks; what lay behind is not kept
    image.Resize(20000);  // within the room behind the file
    EXPECT_EQ(image.data()[0], bytes[0] ^ 0xFF);
    EXPECT_EQ(image.data()[99], bytes[99]);
    EXPECT_EQ(image.data()[100], 0);
    EXPECT_EQ(image.data()[4999], 0);
    EXPECT_EQ(image.data()[19999], 0);
    image.data()[19999] = 9;
    const size_t big = 64u << 20;  // past it
    image.Resize(big);
    EXPECT_EQ(image.data()[0], bytes[0] ^ 0xFF);
    EXPECT_EQ(image.data()[19999], 9);
    EXPECT_EQ(image.data()[big - 1], 0);
    std::vector<uint8_t> disk(bytes.size());
    size_t got = 0;
    ASSERT_TRUE(f->ReadAt(0, disk.data(), disk.size(), &got).ok());
    EXPECT_EQ(disk, bytes);  // the file never saw the changes
  }
}

}  // namespace
}  // namespace qp::data
