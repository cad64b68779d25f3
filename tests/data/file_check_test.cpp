/*
 * Puts a balance file into each starting state that CheckFile can meet and compares what it
 * reports with a table. Each case gets a fresh folder, where a first DataDir and RecordFile build
 * the file and are closed again. The keys are then deleted or the file is locked if the case asks
 * for it, and a second DataDir and RecordFile run the check. Outcome, status, order of events and
 * presence of BALS.dat must all agree.
 */
#include "data/file_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data_dir.h"
#include "data/engine_fixture.h"
#include "data/other_program.h"

namespace qp::data {
namespace {

namespace fs = std::filesystem;
using Event = FileCheckEvent;
using Outcome = FileCheckOutcome;

// Where the balance file of testing::BalanceDef() stands before the check.
enum class Before { kMissing, kClosed, kWithoutKeys, kHeldByAnother };

TEST(FileCheckTest, EachFileIsOpenedCreatedOrRebuiltAndSaysWhatHappened) {
  struct Case {
    const char* what;
    Before before;
    WhenMissing missing;
    Outcome outcome;
    Code code;
    std::vector<Event> events;
    bool exists_after;
  } cases[] = {
      {"missing: created",
       Before::kMissing,
       WhenMissing::kCreate,
       Outcome::kCreated,
       Code::kOk,
       {Event::kOpening},
       true},
      {"missing: left so",
       Before::kMissing,
       WhenMissing::kLeave,
       Outcome::kMissing,
       Code::kOk,
       {Event::kOpening},
       false},
      {"closed: opened",
       Before::kClosed,
       WhenMissing::kCreate,
       Outcome::kOpened,
       Code::kOk,
       {Event::kOpening},
       true},
      {"keys gone: rebuilt",
       Before::kWithoutKeys,
       WhenMissing::kCreate,
       Outcome::kRebuilt,
       Code::kOk,
       {Event::kOpening, Event::kRebuilding, Event::kRebuildEnded},
       true},
      {"held by another program",
       Before::kHeldByAnother,
       WhenMissing::kCreate,
       Outcome::kFailed,
       Code::kSharingViolation,
       {Event::kOpening},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    PosixEnv env;
    // Leaving this block destroys f before the d it points to, and both before the steps below
    // touch the files on disk.
    if (c.before != Before::kMissing) {
      std::unique_ptr<DataDir> d;
      ASSERT_TRUE(DataDir::Open(&env, dir.path(), &d).ok());
      RecordFile f(d.get(), testing::BalanceDef());
      ASSERT_TRUE(f.Create().ok());
      // The key on the account is unique, so the three records need different numbers for each Add
      // to succeed.
      for (int16_t account = 1; account <= 3; ++account) {
        f.Clear();
        testing::SetNum<int16_t>(f, 0, account);
        ASSERT_TRUE(f.Add().ok());
      }
    }
    if (c.before == Before::kWithoutKeys) {
      for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // Everything of this file but its records goes; files with other names, such as the
        // journal, stay.
        if (name.starts_with("BALS") && name != "BALS.dat") fs::remove(entry);
      }
    }
    // Declared outside the if so that the lock lasts until the end of the case, past the call to
    // CheckFile.
    std::unique_ptr<testing::OtherProgramLock> other;
    if (c.before == Before::kHeldByAnother) {
      other = std::make_unique<testing::OtherProgramLock>(dir.File("BALS.dat"));
      ASSERT_TRUE(other->locked());
    }

    std::unique_ptr<DataDir> d;
    // The folder opens even while another program holds BALS.dat; the sharing violation has to
    // come from CheckFile.
    ASSERT_TRUE(DataDir::Open(&env, dir.path(), &d).ok());
    RecordFile f(d.get(), testing::BalanceDef());
    std::vector<Event> events;
    const FileCheckResult r = CheckFile(f, c.missing, [&](Event e) { events.push_back(e); });
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.status.code(), c.code);
    // A missing file that was left so also counts as ready, since its status is kOk.
    EXPECT_EQ(r.ready(), c.code == Code::kOk);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(fs::exists(dir.File("BALS.dat")), c.exists_after);
    if (c.outcome == Outcome::kRebuilt) {
      // GetKey looks up the value in the record buffer, so account 2 is put there first. The
      // lookup goes through key 0, whose stored entries were deleted above.
      f.Clear();
      testing::SetNum<int16_t>(f, 0, 2);
      EXPECT_TRUE(f.GetKey(0).ok());  // the rebuilt key finds the record
    }
    // The file left missing is ready but was not opened, so exists_after keeps it out. For the
    // others a second check of the same RecordFile finds it open.
    if (r.ready() && c.exists_after) {
      EXPECT_EQ(CheckFile(f, c.missing).outcome, Outcome::kAlreadyOpen);
    }
  }
}

}  // namespace
}  // namespace qp::data
