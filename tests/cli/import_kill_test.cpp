// An import killed at random moments: a child process imports a statement of 2,000
// lines and is killed at a random moment of it; the data files then hold either none of the statement's
// postings or all of them, with the balance moved by all of them or not at all.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "cli/cli_fixture.h"
#include "cli/import.h"
#include "data/money.h"
#include "fixture/all_records.h"

namespace qp::cli {
namespace {

constexpr int kLines = 2000;

TEST(ImportKillTest, AKilledImportLeavesTheDataFilesBeforeOrAfterItWhole) {
  VerbFixture base;
  base.MakeHousehold();
  const std::string statement = base.dir + "/../" + std::filesystem::path(base.dir).filename().string() + ".csv";
  {
    std::ofstream out(statement);
    out << "Date,Payee,Amount\n";
    for (int i = 0; i < kLines; ++i)
      out << "2024-03-" << (1 + i % 28) << ",Payee " << i << "," << (i % 2 ? "-" : "") << "1.0"
          << i % 10 << "\n";
  }
  int64_t statement_cents = 0;
  for (int i = 0; i < kLines; ++i) statement_cents += (i % 2 ? -1 : 1) * (100 + i % 10);

  std::mt19937 rng(20240115);
  int before = 0, after = 0;
  int64_t import_us = 0;  // how long an import takes here, measured by the first run
  for (int kill_no = -1; kill_no < 40; ++kill_no) {
    VerbFixture f;  // the household as it was, each time
    std::filesystem::copy(base.dir, f.dir, std::filesystem::copy_options::recursive |
                                                 std::filesystem::copy_options::overwrite_existing);
    // The delay ranges over the whole import and a little past its end.
    std::uniform_int_distribution<int64_t> delay_us(0, import_us * 6 / 5);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ImportOptions o;
      o.account = 1;
      o.file = statement;
      const VerbRun r = f.Run([&](VerbContext& ctx) { return RunImport(ctx, o); });
      if (r.code != kExitOk) std::fprintf(stderr, "%s", r.err.c_str());
      _exit(r.code == kExitOk ? 0 : 2);
    }
    int status = 0;
    if (kill_no < 0) {  // the measuring run, not killed
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the import failed";
      import_us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
      continue;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the import failed";

    auto hp = f.Open();  // the next start, which replays or drops the step
    const std::vector<data::PostitRecord> postings = fixture::AllRecords(hp->p.ledger.POSTIT);
    const int64_t balance = data::ToCents(fixture::AllRecords(hp->p.ledger.BAL).at(0).BALANCE);
    if (postings.size() == 2u) {
      EXPECT_EQ(balance, 95490) << "after kill " << kill_no;
      ++before;
    } else {
      ASSERT_EQ(postings.size(), 2u + kLines) << "after kill " << kill_no;
      EXPECT_EQ(balance, 95490 + statement_cents) << "after kill " << kill_no;
      EXPECT_EQ(data::ToCents(postings.back().CUR_BAL), balance);
      ++after;
    }
  }
  std::filesystem::remove(statement);
  // Both outcomes were seen, so the kills did land inside the import.
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
}

}  // namespace
}  // namespace qp::cli
