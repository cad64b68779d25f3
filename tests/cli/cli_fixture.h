#pragma once
// A data directory for the verb tests, and a way to run a verb on it and keep what it
// printed.
//
// The household: account 1 "Household" opened with 1,000.00 on 1 January 2024 and one
// withdrawal of 45.10 to "Grocer" on 15 January (also on file as the bank's transaction
// "T1"), so that the statements in tests/cli/statements, which hold that line too,
// each have one line already on file. Expense items "Grocer" (Food) and "Hardware
// Store" (Home), the income source "Employer" (Salary).

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program_clock.h"
#include "cli/imported_ids.h"
#include "cli/verb_context.h"
#include "data/dates.h"
#include "data/env.h"
#include "testing/fake_clock.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"

namespace qp::cli {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs a program with an argument vector (looked up on PATH when argv[0] has no slash);
// its exit code, with what it printed on standard output and standard error together
// in *output. 127 when it cannot be run.
inline int RunCommand(const std::vector<std::string>& argv, std::string* output) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string StatementPath(const std::string& name) {
  return std::string(QP_SOURCE_DIR) + "/tests/cli/statements/" + name;
}

// What a verb printed and returned.
struct VerbRun {
  int code = -1;
  std::string out, err;
};

class VerbFixture {
  testing::TempDir temp_dir_;  // first: `dir` is its path

 public:
  VerbFixture() : dir(temp_dir_.path()) {}

  // The data directory opened as the program opens it, for a look or a change; closed
  // again when the returned program goes (a verb cannot run while it is open).
  std::unique_ptr<testing::HeadlessProgram> Open() {
    return std::make_unique<testing::HeadlessProgram>(dir);
  }

  void MakeHousehold() {
    std::unique_ptr<testing::HeadlessProgram> hp = Open();
    data::Ledger& l = hp->p.ledger;
    l.AC.ACTNO = 1, l.AC.ACCTNAME = "Household", l.AC.REALNO = "0001234";
    Must(l.ACCTS.Add());
    l.BAL.Clear();
    l.BA.ACTNO = 1, l.BA.BALANCE = 954.90, l.BA.DATE = data::DayNumber(2024, 1, 15);
    Must(l.BAL.Add());
    l.POSTIT.Clear();
    l.PO.ACTNO = 1, l.PO.ACTNAME = "Household", l.PO.POSTDATE = data::DayNumber(2024, 1, 1);
    l.PO.FROM = "Opening Balance", l.PO.ICAT = "OPEN", l.PO.AMTPOST = 1000, l.PO.CUR_BAL = 1000;
    Must(l.POSTIT.Add());
    l.POSTIT.Clear();
    l.PO.ACTNO = 1, l.PO.ACTNAME = "Household", l.PO.POSTDATE = data::DayNumber(2024, 1, 15);
    l.PO.PAYTO = "Grocer", l.PO.ECAT = "Food", l.PO.ACTMEM = "Milk & bread";
    l.PO.AMTPOST = 45.10, l.PO.CUR_BAL = 954.90;
    Must(l.POSTIT.Add());
    for (const char* cat : {"Food", "Home"}) {
      l.INEXCATS.Clear();
      l.CT.ECAT = cat;
      Must(l.INEXCATS.Add());
    }
    l.INEXCATS.Clear();
    l.CT.ICAT = "Salary";
    Must(l.INEXCATS.Add());
    const char* items[][2] = {{"Grocer", "Food"}, {"Hardware Store", "Home"}};
    for (auto& item : items) {
      l.EXITEMS.Clear();
      l.EX.ENAME = item[0], l.EX.ECAT = item[1];
      Must(l.EXITEMS.Add());
    }
    l.SORCE.Clear();
    l.SO.INAME = "Employer", l.SO.ICAT = "Salary", l.SO.IAMT = 1500;
    Must(l.SORCE.Add());
    data::Table<ImportsRecord> imports(&l.dir());
    Must(imports.Create());
    imports.rec.ACTNO = 1, imports.rec.FITID = "T1";
    imports.rec.POSTDATE = data::DayNumber(2024, 1, 15);
    Must(imports.Add());
  }

  // Runs `verb` on the directory, as a separate run of the program would.
  VerbRun Run(const std::function<int(VerbContext&)>& verb) {
    VerbRun r;
    char *out = nullptr, *err = nullptr;
    size_t out_size = 0, err_size = 0;
    std::FILE* o = open_memstream(&out, &out_size);
    std::FILE* e = open_memstream(&err, &err_size);
    VerbContext ctx{env, clock, o, e, dir, false};
    r.code = verb(ctx);
    std::fclose(o);
    std::fclose(e);
    r.out.assign(out, out_size);
    r.err.assign(err, err_size);
    std::free(out);
    std::free(err);
    return r;
  }

  static void Must(const data::Status& s) {
    if (!s.ok()) throw std::runtime_error(s.ToString());
  }

  std::string dir;
  data::PosixEnv env;
  testing::FakeClock fake_clock;
  app::ProgramClock clock{fake_clock};
};

}  // namespace qp::cli
