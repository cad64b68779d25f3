// The integrity check on the household: sound, then with one thing spoilt at a time.

#include "cli/check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/cli_fixture.h"
#include "data/checksum.h"
#include "data/data_file.h"
#include "data/key_file.h"
#include "data/money.h"

namespace qp::cli {
namespace {

// Passes everything on, and counts what could change a file.
class WatchingEnv : public data::Env {
 public:
  // The base is borrowed, not owned, and must outlive this object; the tests pass the fixture's
  // own `env`.
  explicit WatchingEnv(data::Env* base) : base_(base) {}
  // The count goes up before the call is passed on, so an attempt that the base refuses counts as
  // well. Any mode but read-only counts, even if nothing is written afterwards.
  data::Status Open(const std::string& path, data::OpenMode mode,
                    std::unique_ptr<data::File>* out) override {
    if (mode != data::OpenMode::kReadOnly) ++changes;
    return base_->Open(path, mode, out);
  }
  data::Status Rename(const std::string& from, const std::string& to) override {
    ++changes;
    return base_->Rename(from, to);
  }
  data::Status Remove(const std::string& path) override {
    ++changes;
    return base_->Remove(path);
  }
  bool Exists(const std::string& path) override { return base_->Exists(path); }
  bool IsDirectory(const std::string& path) override { return base_->IsDirectory(path); }
  data::Status ListDir(const std::string& dir, std::vector<std::string>* names) override {
    return base_->ListDir(dir, names);
  }
  // Not counted: a sync makes earlier changes durable but makes none itself.
  data::Status SyncDir(const std::string& dir) override { return base_->SyncDir(dir); }
  data::Status MakeDirectory(const std::string& dir) override {
    ++changes;
    return base_->MakeDirectory(dir);
  }
  int changes = 0;

 private:
  data::Env* base_;
};

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { f.MakeHousehold(); }

  // Without `env` the verb runs on the fixture's own environment. With one, the context is built
  // anew around it but keeps the clock, the streams and the directory, so the output still lands
  // in the returned `VerbRun`.
  VerbRun Check(bool repair = false, data::Env* env = nullptr) {
    CheckOptions o;
    o.repair = repair;
    return f.Run([&](VerbContext& ctx) {
      if (env != nullptr) {
        VerbContext watched{*env, ctx.clock, ctx.out, ctx.err, ctx.data_dir, false};
        return RunCheck(watched, o);
      }
      return RunCheck(ctx, o);
    });
  }

  VerbFixture f;
};

TEST_F(CheckTest, SoundBooksPassWithoutAnythingOpenedForWriting) {
  WatchingEnv watching(&f.env);
  const VerbRun r = Check(false, &watching);
  EXPECT_EQ(r.code, kExitOk) << r.out << r.err;
  EXPECT_EQ(r.out, "All is well: 2 postings of 1 account checked.\n");
  EXPECT_EQ(watching.changes, 0);
}

TEST_F(CheckTest, ABalanceAlteredByHandIsToldWithTheDifferenceAndThePostingsSum) {
  {
    // The braces end the program's life before the check runs; while it is open, the verb refuses
    // the directory as in use.
    auto hp = f.Open();
    hp->p.ledger.BAL.Clear();
    hp->p.ledger.BA.ACTNO = 1;
    // The record is read by its key first, so that `Put` writes back the same record with only the
    // balance altered.
    ASSERT_TRUE(hp->p.ledger.BAL.GetKey(data::BA_BY_ACTNO).ok());
    // The household's postings make 1,000.00 - 45.10 = 954.90, so 960.00 is 5.10 too high. The
    // opening posting is told apart from the deposits, which is why the message has deposits of
    // 0.00.
    hp->p.ledger.BA.BALANCE = 960.00;
    ASSERT_TRUE(hp->p.ledger.BAL.Put().ok());
  }
  WatchingEnv watching(&f.env);
  const VerbRun r = Check(true, &watching);  // --repair changes no balance
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_EQ(r.out,
            "Account 1 (Household): the balance on file is 960.00, but the opening balance "
            "1,000.00 plus deposits 0.00 minus withdrawals 45.10 make 954.90; the balance on "
            "file is 5.10 too high.\n"
            "1 problem found.\n");
  EXPECT_EQ(watching.changes, 0);
}

TEST_F(CheckTest, PostingsAndBalancesOfAccountsThatDoNotExistAreTold) {
  {
    auto hp = f.Open();
    data::Ledger& l = hp->p.ledger;
    // Account 7 has no record in ACCTS. The household already has two postings, so this one
    // becomes record 3, the number the message must give.
    l.POSTIT.Clear();
    l.PO.ACTNO = 7, l.PO.PAYTO = "Somebody", l.PO.AMTPOST = 5;
    ASSERT_TRUE(l.POSTIT.Add().ok());
    l.BAL.Clear();
    // The balance of -5 agrees with the one withdrawal of 5, so the sums are right and the absent
    // account is what remains to be told.
    l.BA.ACTNO = 7, l.BA.BALANCE = -5;
    ASSERT_TRUE(l.BAL.Add().ok());
  }
  const VerbRun r = Check();
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.out.find("1 posting is filed under account 7, which does not exist (record 3 of "
                       "POSTIT.dat)."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("BAL.dat holds a balance for account 7, which does not exist."),
            std::string::npos)
      << r.out;
}

TEST_F(CheckTest, ADamagedRecordIsToldAndNotRepaired) {
  const std::string path = f.dir + "/POSTIT.dat";
  std::string bytes = ReadText(path);
  // A slot is the record plus its overhead. The next line goes to slot 2, steps over the overhead
  // and flips one bit 60 bytes into the record; the file keeps its length, so only the content can
  // give the damage away.
  const uint32_t slot = data::PostitRecord::Def().record_size + data::kSlotOverhead;
  bytes[data::SlotOffset(slot, 2) + data::kSlotOverhead + 60] ^= 0x20;  // in PO:PAYTO
  WriteText(path, bytes);
  // Run with repair on purpose: keys can be rebuilt from the records, but a damaged record has no
  // second source in the data files.
  const VerbRun r = Check(true);
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.out.find("Record 2 of POSTIT.dat is damaged; restore the file from a backup."),
            std::string::npos)
      << r.out;
}

// Keys that disagree with the records are told, and rebuilt by --repair alone.
TEST_F(CheckTest, KeysThatDisagreeWithTheRecordsAreRebuiltOnlyByRepair) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dir)> spoil;
    const char* sentence;
  } cases[] = {
      {"missing", [](const std::string& dir) { std::filesystem::remove(dir + "/ACCTS.key"); },
       "The keys of ACCTS.dat (ACCTS.key) are missing"},
      {"entry of another record",
       [](const std::string& dir) {
         // The first entry of PO:BY_ACTNO names record 2 instead of record 1; the key
         // file's own checksums are made right again, as a faulty writer would.
         const std::string text = ReadText(dir + "/POSTIT.key");
         std::vector<uint8_t> k(text.begin(), text.end());
         // The first key's description starts at byte 96: the entry width is there, and the offset
         // of its entries 16 bytes further on. The record number ends an entry, so its last byte
         // is at entries + width - 1. Afterwards record 1 has no entry and record 2 is named by
         // two.
         const uint32_t width = data::GetU32(k.data() + 96);  // of the first key
         const uint64_t entries = data::GetU64(k.data() + 96 + 16);
         k[entries + width - 1] = 2;
         // With the checksums right again, only a comparison of the entries with the records can
         // show the fault.
         ASSERT_TRUE(data::ResealKeyFile(&k));
         WriteText(dir + "/POSTIT.key", std::string(k.begin(), k.end()));
       },
       "The keys of POSTIT.dat disagree with its records (PO:BY_ACTNO: 1 record not in it, 2 "
       "entries wrong)"},
  };
  // Both cases spoil the same directory in turn. The repair that ends the first one gives the
  // second its sound start, so the order of steps within a round matters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil(f.dir);
    VerbRun r = Check();
    EXPECT_EQ(r.code, kExitFailed);
    EXPECT_NE(r.out.find(c.sentence), std::string::npos) << r.out;
    r = Check();  // nothing was rebuilt
    EXPECT_NE(r.out.find(c.sentence), std::string::npos) << r.out;
    r = Check(true);
    EXPECT_EQ(r.code, kExitOk) << r.out << r.err;
    EXPECT_NE(r.out.find("Rebuilt the keys of"), std::string::npos) << r.out;
    // A plain check afterwards shows that the rebuilt keys reached the disk and agree with the
    // records.
    EXPECT_EQ(Check().code, kExitOk);
  }
}

TEST_F(CheckTest, KeysThatCannotBeRebuiltAreNamedWithTheReason) {
  // Only `Rename` is refused; opening and writing still go through to the real files. The code it
  // returns is the reason the message must end with.
  struct NoKeyFiles : WatchingEnv {  // a folder the user may read but not write
    using WatchingEnv::WatchingEnv;
    data::Status Rename(const std::string& from, const std::string& to) override {
      return data::Status(data::Code::kAccessDenied, to);
    }
  } refusing(&f.env);
  std::filesystem::remove(f.dir + "/ACCTS.key");
  const VerbRun r = Check(true, &refusing);
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.err.find("di2000 check: the keys of ACCTS.dat could not be rebuilt: ACCESS DENIED."),
            std::string::npos)
      << r.err;
}

TEST_F(CheckTest, ADirectoryInUseIsRefused) {
  // Has to stay a named variable: the directory is in use only as long as this program lives, here
  // to the end of the test.
  auto running = f.Open();
  const VerbRun r = Check();
  EXPECT_EQ(r.code, kExitFailed);
  EXPECT_NE(r.err.find("is in use by a running di2000"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qp::cli
