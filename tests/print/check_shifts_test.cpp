// The check shifts file: where it lives, what it reads and writes, and what a missing,
// damaged or unwritable one does.

#include "print/check_shifts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/fault_env.h"
#include "testing/memory_env.h"

namespace qp::print {
namespace {

using data::Code;
using data::Status;

constexpr char kHome[] = "/home/ann";
// The same folder as kHome plus ".config/quillpurse", spelled out so the tests compare against
// fixed text rather than against a path joined the way the code joins it.
constexpr char kConfig[] = "/home/ann/.config/quillpurse";
constexpr char kFile[] = "/home/ann/.config/quillpurse/checks.conf";

// A file system in memory whose folder `refused` (and all below it) answers ACCESS
// DENIED to every open, new folder and rename, as a folder the user may not use.
class RefusingEnv : public testing::MemoryEnv {
 public:
  // Empty refuses nothing. The tests set it after their files are written and clear it before
  // reading them back, because the helpers below go through the same Open and would be refused as
  // well.
  std::string refused;

  // The mode plays no part, so reading is refused like writing. That is how Load comes to meet a
  // file that is there but cannot be read.
  Status Open(const std::string& path, data::OpenMode mode,
              std::unique_ptr<data::File>* out) override {
    if (Inside(path)) return Denied(path);
    return MemoryEnv::Open(path, mode, out);
  }
  Status MakeDirectory(const std::string& path) override {
    if (Inside(path)) return Denied(path);
    return MemoryEnv::MakeDirectory(path);
  }
  // Either end inside the folder is enough to refuse, so a file can be moved neither in nor out.
  // The status names the target even when the source was the refused end.
  Status Rename(const std::string& from, const std::string& to) override {
    if (Inside(from) || Inside(to)) return Denied(to);
    return MemoryEnv::Rename(from, to);
  }

 private:
  // The slash added to the prefix keeps siblings out: with "/home/ann/.cfg" refused,
  // "/home/ann/.cfg/quillpurse" is inside but "/home/ann/.cfgs" is not. Without the test for
  // empty, the prefix would be a bare "/" and match every absolute path.
  bool Inside(const std::string& path) const {
    return !refused.empty() && (path == refused || path.rfind(refused + "/", 0) == 0);
  }
  // The path stands before the reason here, yet the messages expected from Save end in the bare
  // "Permission denied", so the path must not reach the user.
  static Status Denied(const std::string& path) {
    return Status(Code::kAccessDenied, path + ": Permission denied");
  }
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves this helper but not the
// test that called it.
void WriteFile(data::Env& env, const std::string& path, const std::string& text) {
  std::unique_ptr<data::File> f;
  ASSERT_TRUE(env.Open(path, data::OpenMode::kCreateTruncate, &f).ok());
  ASSERT_TRUE(f->WriteAt(0, text.data(), text.size()).ok());
}

// A file that cannot be opened gives "(none)", which keeps a missing or refused file apart from an
// empty one.
std::string ReadFile(data::Env& env, const std::string& path) {
  std::unique_ptr<data::File> f;
  if (!env.Open(path, data::OpenMode::kReadOnly, &f).ok()) return "(none)";
  data::ByteBuffer bytes;
  EXPECT_TRUE(data::ReadAll(f.get(), &bytes).ok());
  return std::string(bytes.begin(), bytes.end());
}

// The status is dropped on purpose: a listing that fails leaves the caller's comparison with
// {"checks.conf"} to fail. Sorting makes the result independent of the listing order.
std::vector<std::string> Entries(data::Env& env, const std::string& dir) {
  std::vector<std::string> names;
  (void)env.ListDir(dir, &names);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CheckShiftsTest, ConfigurationDirectoryFromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> variables;
    // Empty when neither variable holds an absolute path, as with HOME=ann. The failed save test
    // hands the same empty folder to CheckShiftsFile.
    std::string folder;
  } cases[] = {
      {{{"XDG_CONFIG_HOME", "/srv/cfg"}, {"HOME", kHome}}, "/srv/cfg/quillpurse"},
      {{{"XDG_CONFIG_HOME", "/srv/cfg/"}, {"HOME", kHome}}, "/srv/cfg/quillpurse"},
      // Not absolute, or empty: as if it were not set.
      {{{"XDG_CONFIG_HOME", "cfg"}, {"HOME", kHome}}, kConfig},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", kHome}}, kConfig},
      {{{"HOME", kHome}}, kConfig},
      {{{"HOME", "ann"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigurationDirectory(platform::FixedEnvironment(c.variables)), c.folder);
  }
}

// Saved into a folder that is not there yet (nor the one above it), read back, saved
// over: one file of the documented text, nothing else left in the folder.
TEST(CheckShiftsTest, SavedAndReadBack) {
  testing::MemoryEnv env;
  // Just the home folder is made, so the first Save has to create both .config and quillpurse
  // below it.
  env.MakeDirectories(kHome);
  CheckShiftsFile file(env, kConfig);
  EXPECT_EQ(file.path(), kFile);

  // No file yet is the normal first start, not an error: zero shifts, no message and an ok status.
  CheckShiftsFile::Loaded loaded = file.Load();
  EXPECT_EQ(loaded.shifts, CheckShifts{});
  EXPECT_EQ(loaded.message, "");
  EXPECT_TRUE(loaded.status.ok());

  // Starts with text in it to show that a successful save clears the message instead of leaving
  // the old one.
  std::string message = "old";
  // The outer braces hold style 1 and then style 2, the inner ones rows and then columns, so {{2,
  // 0}, {0, 9}} becomes style1.rows=2 and style2.columns=9 in the text below.
  ASSERT_TRUE(file.Save({{2, 0}, {0, 9}}, &message).ok()) << message;
  EXPECT_EQ(message, "");
  EXPECT_EQ(ReadFile(env, kFile),
            "# Quillpurse 2000: where check forms are moved on the paper (0 to 9)\n"
            "style1.rows=2\n"
            "style1.columns=0\n"
            "style2.rows=0\n"
            "style2.columns=9\n");
  loaded = file.Load();
  EXPECT_EQ(loaded.shifts, (CheckShifts{{2, 0}, {0, 9}}));
  EXPECT_EQ(loaded.message, "");

  ASSERT_TRUE(file.Save({{0, 4}, {7, 1}}, &message).ok()) << message;
  // Read through a new object, so the shifts must come from the file and not from anything the
  // saving object remembers.
  EXPECT_EQ(CheckShiftsFile(env, kConfig).Load().shifts, (CheckShifts{{0, 4}, {7, 1}}));
  EXPECT_EQ(Entries(env, kConfig), std::vector<std::string>{"checks.conf"});
}

// What a file's text gives: shifts, or no shift at all and one message naming the line.
TEST(CheckShiftsTest, SoundAndDamagedFiles) {
  struct Case {
    const char* what;
    // A std::string and not a C string because the garbage case holds a zero byte. Its length of
    // 11, four odd bytes and the seven letters, is given explicitly, or the text would end after
    // the third byte.
    std::string text;
    CheckShifts shifts;
    // The words between the brackets of the message. A damaged case expects zero shifts even when
    // a sound line came first, as with style2.rows=3 before style1.rows=-1: a file counts whole or
    // not at all.
    std::string damage;  // "" for a sound file
  } cases[] = {
      {"empty", "", {}, ""},
      {"keys left out are 0", "style1.rows=2\n", {{2, 0}, {}}, ""},
      {"comments, blank lines, blanks, CR LF, no last line end",
       "# mine\n\n  style2.columns = 7 \r\nstyle1.columns=1", {{0, 1}, {0, 7}}, ""},
      {"10 rows", "style1.rows=10\n", {}, "line 1"},
      {"a negative shift, after a sound line", "style2.rows=3\nstyle1.rows=-1\n", {}, "line 2"},
      {"no value", "style1.rows=\n", {}, "line 1"},
      {"not a digit", "# x\nstyle1.columns=x\n", {}, "line 2"},
      {"a key given twice", "style1.rows=3\nstyle1.rows=4\n", {}, "line 2"},
      {"another style", "style3.rows=1\n", {}, "line 1"},
      {"another key", "style1.row=1\n", {}, "line 1"},
      {"no equals sign", "rows 3\n", {}, "line 1"},
      {"garbage", std::string("\x01\x02\xff\0garbage", 11), {}, "line 1"},
      {"too long", std::string(5000, '#'), {}, "too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryEnv env;
    env.MakeDirectories(kConfig);
    WriteFile(env, kFile, c.text);
    CheckShiftsFile file(env, kConfig);
    CheckShiftsFile::Loaded loaded = file.Load();
    EXPECT_EQ(loaded.shifts, c.shifts);
    EXPECT_EQ(loaded.message,
              c.damage.empty() ? "" : "checks.conf is damaged (" + c.damage +
                                          "): printing without shifts");
    // Told once: read again, the same damage gives no shift and no message.
    loaded = file.Load();
    EXPECT_EQ(loaded.shifts, c.shifts);
    EXPECT_EQ(loaded.message, "");
  }
}

TEST(CheckShiftsTest, DamageIsToldOnceUntilItChanges) {
  RefusingEnv env;
  env.MakeDirectories(kConfig);
  // One object serves all the steps, because what it last told decides whether the next Load
  // speaks. The steps therefore depend on their order.
  CheckShiftsFile file(env, kConfig);
  const std::string damaged_1 = "checks.conf is damaged (line 1): printing without shifts";
  const std::string damaged_2 = "checks.conf is damaged (line 2): printing without shifts";
  struct Step {
    const char* what;
    std::function<void()> change;
    std::string message;
    // Left out in the steps that expect no shift, which is all but the one mended by hand.
    CheckShifts shifts = {};
  } steps[] = {
      {"damaged", [&] { WriteFile(env, kFile, "x\n"); }, damaged_1},
      {"the same again", [] {}, ""},
      {"other damage", [&] { WriteFile(env, kFile, "style1.rows=1\ny\n"); }, damaged_2},
      {"mended by hand", [&] { WriteFile(env, kFile, "style1.rows=1\n"); }, "", {{1, 0}, {}}},
      {"the first damage again", [&] { WriteFile(env, kFile, "x\n"); }, damaged_1},
      {"unreadable", [&] { env.refused = kConfig; },
       "checks.conf cannot be read: printing without shifts"},
      {"still unreadable", [] {}, ""},
      {"missing", [&] {
         // The refusal has to go as well as the file: with it still in place Load would meet
         // access denied and not a missing file.
         env.refused.clear();
         ASSERT_TRUE(env.Remove(kFile).ok());
       },
       ""},
      {"damaged after it was missing", [&] { WriteFile(env, kFile, "x\n"); }, damaged_1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    const CheckShiftsFile::Loaded loaded = file.Load();
    EXPECT_EQ(loaded.message, s.message);
    EXPECT_EQ(loaded.shifts, s.shifts);
  }
  // Saving mends the file; damage after it is told again.
  std::string message;
  // The last step left "x" on file and already told. Hearing the same damage again below shows
  // that the save and the sound load after it made the object forget it.
  ASSERT_TRUE(file.Save({{1, 1}, {1, 1}}, &message).ok());
  EXPECT_EQ(file.Load().shifts, (CheckShifts{{1, 1}, {1, 1}}));
  WriteFile(env, kFile, "x\n");
  EXPECT_EQ(file.Load().message, damaged_1);
}

// A save that fails says why and leaves the old file as it was, and no new file.
TEST(CheckShiftsTest, AFailedSaveKeepsTheOldFile) {
  const std::string old_text = "style1.rows=3\n";
  struct Case {
    const char* what;
    std::string config_dir;
    // Gets both layers: the refusing file system underneath and the fault layer around it, through
    // which the save goes. A case spoils one of them or neither.
    std::function<void(RefusingEnv&, testing::FaultEnv&)> spoil;
    std::string message;
  } cases[] = {
      {"the folder refuses new files", kConfig,
       [](RefusingEnv& env, testing::FaultEnv&) { env.refused = kConfig; },
       "Cannot save checks.conf: Permission denied"},
      {"the folder cannot be made", "/home/ann/.cfg/quillpurse",
       [](RefusingEnv& env, testing::FaultEnv&) { env.refused = "/home/ann/.cfg"; },
       "Cannot save checks.conf: Permission denied"},
      {"the disk does not take the file", kConfig,
       [](RefusingEnv&, testing::FaultEnv& fault) { fault.FailSyncs(true); },
       "Cannot save checks.conf: sync refused"},
      {"no configuration folder", "", [](RefusingEnv&, testing::FaultEnv&) {},
       "No folder for checks.conf: set HOME or XDG_CONFIG_HOME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefusingEnv env;
    env.MakeDirectories(kConfig);
    // Written before spoil runs, since a refused folder would turn this write away too.
    WriteFile(env, kFile, old_text);
    testing::FaultEnv fault(&env);
    c.spoil(env, fault);
    CheckShiftsFile file(fault, c.config_dir);
    std::string message;
    // Nines are the largest shifts allowed, so the values themselves give no cause to fail; what
    // fails is what the case set up.
    EXPECT_FALSE(file.Save({{9, 9}, {9, 9}}, &message).ok());
    EXPECT_EQ(message, c.message);
    // Lifted so that the checks below can open the old file.
    env.refused.clear();
    EXPECT_EQ(ReadFile(env, kFile), old_text);
    EXPECT_EQ(Entries(env, kConfig), std::vector<std::string>{"checks.conf"});
    // Matters for the case whose folder cannot be made: not even the upper of its two folders may
    // be left behind.
    EXPECT_FALSE(env.Exists("/home/ann/.cfg"));
  }
}

}  // namespace
}  // namespace qp::print
