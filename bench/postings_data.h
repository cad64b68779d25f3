/*
 * Generates repeatable postings and keeps them in either of two stores with a similar interface,
 * so that a benchmark can run the same work on both. MakePostings returns plain records; QpDir and
 * Lite each wipe their directory on construction and write the records in one transaction through
 * Load. Errors in either store end the process, so a failed operation cannot pass for a fast one.
 * Lite keeps one prepared INSERT for its whole life, while statements from Prepare belong to the
 * caller.
 */
#pragma once
// The postings the benchmarks measure with, and the two places they are kept: a data
// directory of the ledger (QpDir) and a SQLite database with the same rows and the
// same keys as indexes (Lite).

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/dates.h"
#include "data/env.h"
#include "data/ledger.h"

namespace qp::data {

// Deterministic postings: 9 accounts, ten years of dates, 500 payees, 20 categories,
// every tenth posting a deposit (check number 0).
inline std::vector<PostitRecord> MakePostings(int n) {
  // The seed is fixed and the draws for a row depend on its index, not on n, so a larger set
  // begins with the rows of a smaller one. Adding or moving a draw changes the rows that follow.
  std::mt19937 rng(42);
  std::vector<PostitRecord> out(n);
  for (int i = 0; i < n; ++i) {
    PostitRecord& r = out[i];
    r.ACTNO = static_cast<int16_t>(1 + rng() % 9);
    r.ACTNAME = "Account " + std::to_string(r.ACTNO);
    r.POSTDATE = DayNumber(2015, 1, 1) + static_cast<int32_t>(rng() % 3650);
    if (i % 10 == 0) {
      r.ICAT = "Salary";
      r.FROM = "Employer " + std::to_string(rng() % 20);
    } else {
      r.ECAT = "Category " + std::to_string(rng() % 20);
      r.PAYTO = "Payee number " + std::to_string(rng() % 500);
      // Unique within a set, and never a number ending in 1, since those rows are deposits; the
      // exact lookups pick their numbers by this rule.
      r.CHECKNO = i + 1;
      r.ACTMEM = "memo";
    }
    // Whole cents from 0.00 to 999.99: a draw ending in 12345 gives 123.45.
    r.AMTPOST = static_cast<double>(rng() % 100000) / 100.0;
    r.CUR_BAL = 1000.0;
  }
  return out;
}

// --- the ledger ------------------------------------------------------------------

struct QpDir {
  explicit QpDir(const std::string& p) : path(p) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    if (!Ledger::Open(&env, path, &ledger).ok()) std::abort();
    // File numbers start at 1, and the directory has just been emptied, so each file has to be
    // created before use.
    for (int n = 1; n <= Ledger::kFileCount; ++n) Check(ledger->File(n).Create());
  }
  static void Check(const Status& s) {
    if (!s.ok()) {
      std::fprintf(stderr, "ledger: %s\n", s.ToString().c_str());
      std::abort();
    }
  }
  void Load(const std::vector<PostitRecord>& rows) {
    // All rows form one step, so the load pays for a single commit.
    Check(ledger->Begin());
    for (const PostitRecord& r : rows) {
      // Add takes no argument; it works on the ledger's own PO record, which is therefore filled
      // first.
      ledger->PO = r;
      Check(ledger->POSTIT.Add());
    }
    Check(ledger->Commit());
  }
  std::string path;
  // The ledger holds on to this environment's address. Members are destroyed in reverse order, so
  // env must stay declared before ledger.
  PosixEnv env;
  std::unique_ptr<Ledger> ledger;
};

// --- SQLite ----------------------------------------------------------------------

struct Lite {
  // `indexes`: the ten indexes exist from the start (otherwise CreateIndexes makes
  // them); `cache_mib`: the page cache (0: SQLite's default of about 2 MiB).
  explicit Lite(const std::string& dir, bool indexes = true, int cache_mib = 0) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (sqlite3_open((dir + "/ledger.db").c_str(), &db) != SQLITE_OK) std::abort();
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    // SQLite reads a negative cache_size as KiB instead of pages: 256 MiB becomes -262144.
    if (cache_mib > 0) Exec("PRAGMA cache_size=-" + std::to_string(cache_mib * 1024));
    Exec(
        "CREATE TABLE postit(actno INTEGER, actname TEXT, postdate INTEGER, ecat TEXT,"
        " icat TEXT, payto TEXT, from_ TEXT, checkno INTEGER, clear TEXT, actmem TEXT,"
        " amtpost REAL, cur_bal REAL);"
        "CREATE TABLE bal(actno INTEGER PRIMARY KEY, balance REAL, date INTEGER,"
        " time INTEGER);");
    if (indexes) CreateIndexes();
    // One balance for each account number that MakePostings draws, so an update by account finds
    // its row.
    for (int a = 1; a <= 9; ++a) {
      Exec("INSERT INTO bal VALUES(" + std::to_string(a) + ", 0, 0, 0)");
    }
    // Has to follow the CREATE TABLE, or preparing would fail. Indexes created later do no harm,
    // as SQLite prepares the statement again by itself when the schema changes.
    insert = Prepare("INSERT INTO postit VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
  }
  ~Lite() {
    // Finalized before the close, which SQLite refuses while a statement is open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  // Call it once, and only on a store built with indexes off: the names would already exist
  // otherwise, and the error aborts.
  void CreateIndexes() {
    Exec(
        "CREATE INDEX po_actno ON postit(actno);"
        "CREATE INDEX po_actname ON postit(actname COLLATE NOCASE);"
        "CREATE INDEX po_postdate ON postit(postdate);"
        "CREATE INDEX po_ecat ON postit(postdate, ecat COLLATE NOCASE);"
        "CREATE INDEX po_payto ON postit(postdate, payto COLLATE NOCASE);"
        "CREATE INDEX po_checkno ON postit(checkno);"
        "CREATE INDEX po_actxd ON postit(postdate, payto COLLATE NOCASE);"
        "CREATE INDEX po_actdd ON postit(postdate, from_ COLLATE NOCASE);"
        "CREATE INDEX po_actpdt ON postit(postdate, actno);"
        "CREATE INDEX po_act_date ON postit(actno, postdate);");
  }
  void Exec(const std::string& sql) {
    char* err = nullptr;
    // Runs several statements separated by semicolons, stopping at the first that fails.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", err);
      std::abort();
    }
  }
  // The caller must finalize the result before the store is destroyed.
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
    return st;
  }
  static void Text(sqlite3_stmt* st, int i, std::string_view v) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view need not last until the
    // step.
    sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Insert(const PostitRecord& r) {
    // Parameters count from 1 here, while the columns in Row count from 0; both follow the column
    // order of CREATE TABLE.
    sqlite3_bind_int(insert, 1, r.ACTNO);
    Text(insert, 2, r.ACTNAME.trimmed());
    sqlite3_bind_int(insert, 3, r.POSTDATE);
    Text(insert, 4, r.ECAT.trimmed());
    Text(insert, 5, r.ICAT.trimmed());
    Text(insert, 6, r.PAYTO.trimmed());
    Text(insert, 7, r.FROM.trimmed());
    sqlite3_bind_int(insert, 8, r.CHECKNO);
    Text(insert, 9, r.CLEAR.trimmed());
    Text(insert, 10, r.ACTMEM.trimmed());
    sqlite3_bind_double(insert, 11, r.AMTPOST);
    sqlite3_bind_double(insert, 12, r.CUR_BAL);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  void Load(const std::vector<PostitRecord>& rows) {
    // Opens its own transaction, so it cannot be called inside another: SQLite rejects a nested
    // BEGIN.
    Exec("BEGIN");
    for (const PostitRecord& r : rows) Insert(r);
    Exec("COMMIT");
  }
  // Reads every column of the current row into a record, as a screen would.
  static void Row(sqlite3_stmt* st, PostitRecord* r) {
    auto text = [&](int i) {
      return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                              sqlite3_column_bytes(st, i));
    };
    r->ACTNO = static_cast<int16_t>(sqlite3_column_int(st, 0));
    r->ACTNAME = text(1);
    r->POSTDATE = sqlite3_column_int(st, 2);
    r->ECAT = text(3);
    r->ICAT = text(4);
    r->PAYTO = text(5);
    r->FROM = text(6);
    r->CHECKNO = sqlite3_column_int(st, 7);
    r->CLEAR = text(8);
    r->ACTMEM = text(9);
    r->AMTPOST = sqlite3_column_double(st, 10);
    r->CUR_BAL = sqlite3_column_double(st, 11);
  }
  // Runs `q` with one integer argument and reads its first `rows` rows into *r.
  static void Fetch(sqlite3_stmt* q, int arg, int rows, PostitRecord* r) {
    sqlite3_bind_int(q, 1, arg);
    for (int k = 0; k < rows; ++k) {
      // The query must yield at least `rows` rows, otherwise the process aborts. Each row
      // overwrites *r, so the last one read remains.
      if (sqlite3_step(q) != SQLITE_ROW) std::abort();
      Row(q, r);
    }
    // Lets the next call bind again and ends the read that a query stopped before its end would
    // keep open.
    sqlite3_reset(q);
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
};

}  // namespace qp::data
