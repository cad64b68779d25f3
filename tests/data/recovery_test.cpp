// Opening files that are stale, damaged, foreign or locked: the code, never a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "data/checksum.h"
#include "engine_fixture.h"

namespace qp::data {
namespace {

namespace fs = std::filesystem;
using testing::GetNum;
using testing::GetStr;
using testing::SetNum;
using testing::SetStr;

class RecoveryTest : public ::testing::Test {
 protected:
  // Opens the directory and the posting file; the code of the file's Open.
  Code OpenPosts(const FileDef& def = testing::PostingDef()) {
    file_.reset();
    dir_.reset();
    Status s = DataDir::Open(&env_, tmp_.path(), &dir_);
    if (!s.ok()) return s.code();
    file_ = std::make_unique<RecordFile>(dir_.get(), def);
    s = file_->Open();
    if (s.code() == Code::kFileNotFound) s = file_->Create();
    return s.code();
  }
  void AddPostings(int from, int to) {
    for (int i = from; i <= to; ++i) {
      file_->Clear();
      SetNum<int16_t>(*file_, 0, static_cast<int16_t>(i % 3));
      SetNum<int32_t>(*file_, 1, i);
      SetStr(*file_, 2, "payee " + std::to_string(i));
      SetNum<double>(*file_, 3, i * 1.25);
      ASSERT_TRUE(file_->Add().ok());
    }
  }
  void CloseAll() {
    file_.reset();
    dir_.reset();
  }
  // Steps found through the unique key, in order; 36 and the like end the walk.
  Status ReadSteps(std::vector<int32_t>* steps) {
    steps->clear();
    file_->Clear();
    Status s = file_->Set(0);
    while (s.ok() && (s = file_->Next()).ok()) steps->push_back(GetNum<int32_t>(*file_, 1));
    return s.code() == Code::kRecordNotAvailable ? Status::Ok() : s;
  }
  // Rewrites the amount of record `recno` (a step that changes no key).
  void SetAmount(uint32_t recno, double amount) {
    ASSERT_TRUE(file_->Get(recno).ok());
    SetNum<double>(*file_, 3, amount);
    ASSERT_TRUE(file_->Put().ok());
  }
  std::vector<uint8_t> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<int32_t> Range(int from, int to) {
    std::vector<int32_t> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  }

  testing::TempDir tmp_;
  PosixEnv env_;
  std::unique_ptr<DataDir> dir_;
  std::unique_ptr<RecordFile> file_;
};

TEST_F(RecoveryTest, OlderDataFileCopiedBackBesideNewerKeysIsRebuilt) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 3);
  CloseAll();
  fs::copy_file(tmp_.File("POSTS.dat"), tmp_.File("backup"));
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(4, 6);
  CloseAll();
  fs::copy_file(tmp_.File("backup"), tmp_.File("POSTS.dat"), fs::copy_options::overwrite_existing);
  ASSERT_EQ(OpenPosts(), Code::kKeyFileMustBeRebuilt);
  ASSERT_TRUE(file_->Rebuild().ok());
  std::vector<int32_t> steps;
  ASSERT_TRUE(ReadSteps(&steps).ok());
  EXPECT_EQ(steps, Range(1, 3));
  // Only the .dat files are needed: without key file and journal all is found again.
  CloseAll();
  fs::remove(tmp_.File("POSTS.key"));
  fs::remove(tmp_.File("JOURNAL.wal"));
  ASSERT_EQ(OpenPosts(), Code::kKeyFileMustBeRebuilt);
  ASSERT_TRUE(file_->Rebuild().ok());
  ASSERT_TRUE(ReadSteps(&steps).ok());
  EXPECT_EQ(steps, Range(1, 3));
}

TEST_F(RecoveryTest, DataFileLeftDirtyByACrashNeedsNewKeys) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 3);
  CloseAll();
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(4, 4);
  // What a crash leaves: the files as they are now, never closed.
  testing::TempDir copy;
  for (const char* n : {"POSTS.dat", "POSTS.key", "JOURNAL.wal"})
    fs::copy_file(tmp_.File(n), copy.File(n));
  CloseAll();
  std::unique_ptr<DataDir> dir;
  ASSERT_TRUE(DataDir::Open(&env_, copy.path(), &dir).ok());
  RecordFile f(dir.get(), testing::PostingDef());
  ASSERT_EQ(f.Open().code(), Code::kKeyFileMustBeRebuilt);
  EXPECT_EQ(f.Set(0).code(), Code::kKeyFileMustBeRebuilt);
  ASSERT_TRUE(f.Rebuild().ok());
  EXPECT_EQ(f.Records(), 4u);
}

TEST_F(RecoveryTest, DamagedTruncatedForeignAndGarbageFilesGiveTheirCode) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 40);
  CloseAll();
  const std::string dat = tmp_.File("POSTS.dat");
  const std::string good = tmp_.File("good");
  fs::copy_file(dat, good);
  const uint64_t size = fs::file_size(good);
  const uint64_t slot = 16 + 39;
  auto flip = [&](uint64_t at, uint8_t to) {
    std::fstream f(dat, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(to));
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
    Code open;     // code of Open
    Code reading;  // code of reading everything afterwards (after a rebuild if asked)
  } cases[] = {
      {"empty", [&] { fs::resize_file(dat, 0); }, Code::kInvalidDataFile, Code::kOk},
      {"short header", [&] { fs::resize_file(dat, 4095); }, Code::kInvalidDataFile, Code::kOk},
      {"last slot cut", [&] { fs::resize_file(dat, size - 1); }, Code::kInvalidDataFile, Code::kOk},
      {"both headers", [&] { flip(0, 'x'), flip(512, 'x'); }, Code::kInvalidDataFile, Code::kOk},
      {"both header ids", [&] { flip(0 + 30, 0xAA), flip(512 + 30, 0xAA); }, Code::kInvalidDataFile,
       Code::kOk},
      // Slots are checked when read and at a rebuild, not at open (the key file says
      // which records are in use): a status byte that is no status, or one that says
      // free where the record is in use, is found when that record is read.
      {"status byte", [&] { flip(4096 + slot * 5 + 4, 7); }, Code::kOk, Code::kInvalidDataFile},
      {"record marked free", [&] { flip(4096 + slot * 5 + 4, 0); }, Code::kOk,
       Code::kInvalidDataFile},
      {"huge tail", [&] { fs::resize_file(dat, uint64_t{1} << 40); }, Code::kInvalidDataFile,
       Code::kOk},
      {"record byte", [&] { flip(4096 + slot * 5 + 16 + 3, 0x55); }, Code::kOk,
       Code::kInvalidDataFile},
      {"garbage", [&] { std::ofstream(dat, std::ios::binary) << std::string(9000, 'Q'); },
       Code::kInvalidDataFile, Code::kOk},
      {"key file", [&] { std::ofstream(tmp_.File("POSTS.key"), std::ios::binary) << "junk"; },
       Code::kKeyFileMustBeRebuilt, Code::kOk},
      {"huge key file", [&] { fs::resize_file(tmp_.File("POSTS.key"), uint64_t{1} << 40); },
       Code::kKeyFileMustBeRebuilt, Code::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::copy_file(good, dat, fs::copy_options::overwrite_existing);
    c.damage();
    Code open = OpenPosts();
    EXPECT_EQ(open, c.open);
    if (open == Code::kOk) {
      std::vector<int32_t> steps;
      EXPECT_EQ(ReadSteps(&steps).code(), c.reading);
    }
    if (open == Code::kOk || open == Code::kKeyFileMustBeRebuilt) {
      EXPECT_EQ(file_->Rebuild().code(), c.reading);
    }
    CloseAll();
  }
  fs::copy_file(good, dat, fs::copy_options::overwrite_existing);
  FileDef other = testing::PostingDef();
  other.fields[3] = {"PS:AMOUNT", FieldType::kLong, 31, 4};
  EXPECT_EQ(OpenPosts(other), Code::kDataFileMismatch);
}

TEST_F(RecoveryTest, ARecordWhoseStatusSaysFreeIsNotWrittenOver) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 1);
  file_->Clear();  // record 2 is blank in every key: no key entry tells of it
  ASSERT_TRUE(file_->Add().ok());
  AddPostings(3, 3);
  CloseAll();
  {
    std::fstream f(tmp_.File("POSTS.dat"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 + 55 + 4);  // record 2's status byte
    f.put('\0');
  }
  // The key file says record 2 is in use: a new record goes elsewhere.
  ASSERT_EQ(OpenPosts(), Code::kOk);
  file_->Clear();
  SetNum<int32_t>(*file_, 1, 99);
  EXPECT_TRUE(file_->Add().ok());
  EXPECT_EQ(file_->Position(), 4u);
  EXPECT_EQ(file_->Get(2).code(), Code::kInvalidDataFile);
  // Without the key file the status bytes are believed, but a slot is checked before it
  // is reused.
  CloseAll();
  fs::remove(tmp_.File("POSTS.key"));
  ASSERT_EQ(OpenPosts(), Code::kKeyFileMustBeRebuilt);
  EXPECT_EQ(file_->Rebuild().code(), Code::kInvalidDataFile);
}

// The key file's blocks are checked when read, not at open: a damaged one is found by
// the read that meets it, which then gets its answer from keys made again from the
// records; the close writes the key file whole again.
TEST_F(RecoveryTest, ADamagedKeyBlockIsFoundWhenReadAndTheKeysAreMadeAgain) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 2000);  // many blocks in every key
  CloseAll();
  const std::vector<uint8_t> good = Slurp(tmp_.File("POSTS.key"));
  struct Case {
    const char* what;
    uint64_t at;  // the byte changed, from the start of the first key's entries (8 bytes each)
  } cases[] = {{"first block", 7}, {"a middle block", 9000}, {"last entry", 2000 * 8 - 2}};
  const uint64_t entries = GetU64(good.data() + 96 + 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    bad[entries + c.at] ^= 0x10;
    std::ofstream(tmp_.File("POSTS.key"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    ASSERT_EQ(OpenPosts(), Code::kOk);
    std::vector<int32_t> steps;
    ASSERT_TRUE(ReadSteps(&steps).ok());
    EXPECT_EQ(steps, Range(1, 2000));
    CloseAll();
    EXPECT_EQ(Slurp(tmp_.File("POSTS.key")), good);
  }
}

// A step larger than the journal's usual size makes the journal grow for it; the
// checkpoint after the step cuts the journal back, and its steps are all there.
TEST_F(RecoveryTest, AJournalGrownByALargeStepIsCutBackAtItsCheckpoint) {
  const DataDir::Options small{16 << 10};  // the journal grows to 20 KiB
  ASSERT_TRUE(DataDir::Open(&env_, tmp_.path(), small, &dir_).ok());
  file_ = std::make_unique<RecordFile>(dir_.get(), testing::PostingDef());
  ASSERT_TRUE(file_->Create().ok());
  AddPostings(1, 3);
  const uint64_t usual = 20 << 10;
  EXPECT_LE(fs::file_size(tmp_.File("JOURNAL.wal")), usual);
  ASSERT_TRUE(dir_->Begin().ok());
  AddPostings(4, 1000);  // about 60 KiB of frame
  ASSERT_TRUE(dir_->Commit().ok());
  EXPECT_EQ(fs::file_size(tmp_.File("JOURNAL.wal")), usual);
  AddPostings(1001, 1002);
  CloseAll();
  EXPECT_EQ(fs::file_size(tmp_.File("JOURNAL.wal")), usual);
  ASSERT_EQ(OpenPosts(), Code::kOk);
  std::vector<int32_t> steps;
  ASSERT_TRUE(ReadSteps(&steps).ok());
  EXPECT_EQ(steps, Range(1, 1002));
}

TEST_F(RecoveryTest, AFileNeverChangedSurvivesDamageToEitherHeaderCopy) {
  for (uint64_t copy : {0u, 512u}) {
    SCOPED_TRACE(copy);
    ASSERT_EQ(OpenPosts(), Code::kOk);
    CloseAll();
    {
      std::fstream f(tmp_.File("POSTS.dat"), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(copy + 20));
      f.put('\x5A');
    }
    EXPECT_EQ(OpenPosts(), Code::kOk);
    CloseAll();
    fs::remove(tmp_.File("POSTS.dat"));
  }
}

TEST_F(RecoveryTest, RandomFlipsAreCaughtOrHarmless) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 30);
  CloseAll();
  const std::string dat = tmp_.File("POSTS.dat");
  fs::copy_file(dat, tmp_.File("good.dat"));
  fs::copy_file(tmp_.File("POSTS.key"), tmp_.File("good.key"));
  std::mt19937 rng(7);
  for (int round = 0; round < 150; ++round) {
    fs::copy_file(tmp_.File("good.dat"), dat, fs::copy_options::overwrite_existing);
    fs::copy_file(tmp_.File("good.key"), tmp_.File("POSTS.key"),
                  fs::copy_options::overwrite_existing);
    std::string target = round % 3 == 0 ? tmp_.File("POSTS.key") : dat;
    {
      std::fstream f(target, std::ios::in | std::ios::out | std::ios::binary);
      uint64_t at = rng() % fs::file_size(target);
      f.seekg(static_cast<std::streamoff>(at));
      char c = static_cast<char>(f.get() ^ (1 << (rng() % 8)));
      f.seekp(static_cast<std::streamoff>(at));
      f.put(c);
    }
    Code open = OpenPosts();
    Status s(open);
    if (open == Code::kKeyFileMustBeRebuilt) s = file_->Rebuild();
    std::vector<int32_t> steps;
    if (s.ok()) s = ReadSteps(&steps);
    if (s.ok()) s = file_->Rebuild();
    if (s.ok()) {
      EXPECT_EQ(steps, Range(1, 30)) << "round " << round;
    } else {
      EXPECT_TRUE(s.code() == Code::kInvalidDataFile || s.code() == Code::kDataFileMismatch)
          << "round " << round << ": " << s.ToString();
    }
    CloseAll();
  }
}

TEST_F(RecoveryTest, FileLockedByAnotherProgramIsASharingViolation) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  CloseAll();
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(done[1]);
    int fd = open(tmp_.File("POSTS.dat").c_str(), O_RDWR);
    char c = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    _exit(0);
  }
  close(ready[1]);
  close(done[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(OpenPosts(), Code::kSharingViolation);
  close(done[1]);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  EXPECT_EQ(OpenPosts(), Code::kOk);
  // A second program on the same directory is refused at its journal.
  std::unique_ptr<DataDir> second;
  EXPECT_EQ(DataDir::Open(&env_, tmp_.path(), &second).code(), Code::kSharingViolation);
}

TEST_F(RecoveryTest, RefusedPermissionIsAccessDenied) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  CloseAll();
  fs::permissions(tmp_.path(), fs::perms::all);
  fs::permissions(tmp_.File("JOURNAL.wal"), fs::perms::all);
  fs::permissions(tmp_.File("POSTS.dat"), fs::perms::none);
  // Root is never refused: the open is tried by a child that gave up root.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(static_cast<int>(OpenPosts()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Code::kAccessDenied));
}

TEST_F(RecoveryTest, JournalOfAnotherTimeIsSetAsideNotApplied) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 2);
  CloseAll();
  fs::copy_file(tmp_.File("POSTS.dat"), tmp_.File("backup"));
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(3, 4);
  ASSERT_TRUE(dir_->Checkpoint().ok());
  AddPostings(5, 6);
  fs::copy_file(tmp_.File("JOURNAL.wal"), tmp_.File("journal"));  // steps 5 and 6
  CloseAll();
  fs::copy_file(tmp_.File("backup"), tmp_.File("POSTS.dat"), fs::copy_options::overwrite_existing);
  fs::copy_file(tmp_.File("journal"), tmp_.File("JOURNAL.wal"),
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(OpenPosts(), Code::kKeyFileMustBeRebuilt);
  ASSERT_EQ(dir_->recovery_notes().size(), 1u);
  EXPECT_TRUE(fs::exists(tmp_.File("JOURNAL-1.set-aside")));
  ASSERT_TRUE(file_->Rebuild().ok());
  std::vector<int32_t> steps;
  ASSERT_TRUE(ReadSteps(&steps).ok());
  EXPECT_EQ(steps, Range(1, 2));
}

TEST_F(RecoveryTest, FramesFromBeforeACheckpointAreNeverReplayed) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 3);
  ASSERT_TRUE(dir_->Checkpoint().ok());
  // Steps of one size, so that the frame after the next checkpoint falls exactly on the
  // older one it writes over; the older frames behind it are still whole on disk.
  for (double amount : {10.0, 20.0, 30.0}) SetAmount(1, amount);
  ASSERT_TRUE(dir_->Checkpoint().ok());
  SetAmount(1, 40.0);
  testing::TempDir crash;  // what a crash leaves: the files as they are now
  for (const char* n : {"POSTS.dat", "JOURNAL.wal"}) fs::copy_file(tmp_.File(n), crash.File(n));
  CloseAll();
  std::unique_ptr<DataDir> dir;
  ASSERT_TRUE(DataDir::Open(&env_, crash.path(), &dir).ok());
  ASSERT_EQ(dir->recovery_notes().size(), 1u);
  EXPECT_EQ(dir->recovery_notes()[0], "Recovered 1 unfinished file changes from the journal.");
  RecordFile f(dir.get(), testing::PostingDef());
  ASSERT_EQ(f.Open().code(), Code::kKeyFileMustBeRebuilt);
  ASSERT_TRUE(f.Rebuild().ok());
  ASSERT_TRUE(f.Get(1).ok());
  EXPECT_EQ(GetNum<double>(f, 3), 40.0);
}

// A journal whose frames were changed by hand (checksums made right again) or that the
// file system makes look huge: set aside or read as far as it is whole, never applied
// past the data file's pages, and in constant memory (sizes are checked against the
// file before any memory is given to them).
TEST_F(RecoveryTest, HostileJournalsAreBoundedByTheFilesTheyName) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 3);
  ASSERT_TRUE(dir_->Checkpoint().ok());
  SetAmount(1, 40.0);  // one frame: the header page and the page of record 1
  const std::vector<uint8_t> journal = Slurp(tmp_.File("JOURNAL.wal"));
  const std::vector<uint8_t> dat = Slurp(tmp_.File("POSTS.dat"));
  CloseAll();
  const uint64_t salt = GetU64(journal.data() + 16);
  const size_t frame = 4096, payload = frame + 32;
  const uint64_t len = GetU64(journal.data() + frame + 16);
  // The payload's second page entry: after step, file count, the name "POSTS.dat", the
  // id, three counters and the page count comes page 0 (640 bytes), then this one.
  const size_t second_page = payload + 8 + 4 + 2 + 9 + 16 + 24 + 4 + 12 + 640;
  const size_t file_length = payload + 8 + 4 + 2 + 9 + 16 + 16;
  ASSERT_EQ(GetU64(journal.data() + second_page), 1u);
  auto resum = [&](std::vector<uint8_t>& j) {
    PutU64(j.data() + frame + 24, Checksum64(j.data() + payload, len, len ^ salt));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;  // of the journal's bytes
    uint64_t journal_size;                            // 0: as edited
    bool set_aside;
  } cases[] = {
      {"a page far past the file", [&](auto& j) { PutU64(j.data() + second_page, 1u << 28), resum(j); },
       0, true},
      {"a file length past the pages", [&](auto& j) { PutU64(j.data() + file_length, 1ull << 40), resum(j); },
       0, true},
      {"a terabyte of zeros behind the frames", [](auto&) {}, uint64_t{1} << 40, false},
      {"a frame head claiming most of a terabyte",
       [&](auto& j) {
         std::vector<uint8_t> head(j.begin() + frame, j.begin() + frame + 32);
         PutU64(head.data() + 16, uint64_t{1} << 39);
         j.resize(frame + 32 + len);
         j.insert(j.end(), head.begin(), head.end());
       },
       uint64_t{1} << 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> j = journal;
    c.edit(j);
    {
      std::ofstream out(tmp_.File("JOURNAL.wal"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(j.data()), static_cast<std::streamsize>(j.size()));
    }
    if (c.journal_size != 0) fs::resize_file(tmp_.File("JOURNAL.wal"), c.journal_size);
    std::ofstream(tmp_.File("POSTS.dat"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(dat.data()), static_cast<std::streamsize>(dat.size()));
    std::unique_ptr<DataDir> dir;
    ASSERT_TRUE(DataDir::Open(&env_, tmp_.path(), &dir).ok());
    ASSERT_EQ(dir->recovery_notes().size(), 1u);
    const std::string& note = dir->recovery_notes()[0];
    EXPECT_EQ(note.find("does not belong") != std::string::npos, c.set_aside) << note;
    EXPECT_EQ(fs::file_size(tmp_.File("POSTS.dat")), dat.size());
    dir.reset();
    for (const auto& e : fs::directory_iterator(tmp_.path()))
      if (e.path().extension() == ".set-aside") fs::remove(e.path());
  }
}

// The journal of the first layout: no header page, frames "QPJ1" without salt from the
// start. Made here from the frames of a current journal.
std::vector<uint8_t> FirstLayoutJournal(const std::vector<uint8_t>& current) {
  std::vector<uint8_t> old;
  const uint64_t salt = GetU64(current.data() + 16);
  for (size_t pos = 4096; pos + 32 <= current.size();) {
    const uint8_t* h = current.data() + pos;
    if (std::memcmp(h, "QPJ2", 4) != 0 || GetU64(h + 8) != salt) break;
    const uint64_t len = GetU64(h + 16);
    uint8_t head[24] = {'Q', 'P', 'J', '1'};
    PutU64(head + 8, len);
    PutU64(head + 16, Checksum64(h + 32, len, len));
    old.insert(old.end(), head, head + 24);
    old.insert(old.end(), h + 32, h + 32 + len);
    pos += 32 + len;
  }
  return old;
}

TEST_F(RecoveryTest, JournalOfTheFirstLayoutIsReplayedOnce) {
  ASSERT_EQ(OpenPosts(), Code::kOk);
  AddPostings(1, 3);
  ASSERT_TRUE(dir_->Checkpoint().ok());
  fs::copy_file(tmp_.File("POSTS.dat"), tmp_.File("before"));
  SetAmount(2, 10.0);
  SetAmount(3, 20.0);
  std::vector<uint8_t> old = FirstLayoutJournal(Slurp(tmp_.File("JOURNAL.wal")));
  CloseAll();
  ASSERT_GT(old.size(), 0u);
  fs::copy_file(tmp_.File("before"), tmp_.File("POSTS.dat"), fs::copy_options::overwrite_existing);
  std::ofstream(tmp_.File("JOURNAL.wal"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
  ASSERT_EQ(OpenPosts(), Code::kKeyFileMustBeRebuilt);
  ASSERT_EQ(dir_->recovery_notes().size(), 1u);
  EXPECT_EQ(dir_->recovery_notes()[0], "Recovered 2 unfinished file changes from the journal.");
  ASSERT_TRUE(file_->Rebuild().ok());
  for (auto [recno, amount] : {std::pair{2u, 10.0}, std::pair{3u, 20.0}}) {
    ASSERT_TRUE(file_->Get(recno).ok());
    EXPECT_EQ(GetNum<double>(*file_, 3), amount);
  }
  // Written over in the current layout: nothing of it is replayed a second time.
  std::vector<uint8_t> now = Slurp(tmp_.File("JOURNAL.wal"));
  EXPECT_EQ(std::string(now.begin(), now.begin() + 8), "QPJRNL02");
  CloseAll();
  ASSERT_EQ(OpenPosts(), Code::kOk);
  EXPECT_TRUE(dir_->recovery_notes().empty());
}

}  // namespace
}  // namespace qp::data
