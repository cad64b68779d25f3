#pragma once
// A headless program with helpers that put budget records on file directly and read
// the files back, for the budget screen tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "budget/budget.h"
#include "data/layouts.h"
#include "fixture/all_records.h"
#include "fixture/run_in_mode.h"
#include "testing/headless_program.h"

namespace qp::budget {

class BudgetTest : public ::testing::Test {
 protected:
  void AddItem(const std::string& name, int16_t due, const std::string& category = "") {
    data::Table<data::ExitemsRecord>& t = hp->p.ledger.EXITEMS;
    t.Clear();
    t.rec.ENAME = name;
    t.rec.DUEDATE = due;
    t.rec.ECAT = category;
    ASSERT_TRUE(t.Add().ok());
  }
  // An income category ("I"), an expense category ("E") or a record with both blank.
  void AddCategory(char kind, const std::string& name) {
    data::Table<data::InexcatsRecord>& t = hp->p.ledger.INEXCATS;
    t.Clear();
    (kind == 'I' ? t.rec.ICAT : t.rec.ECAT) = name;
    ASSERT_TRUE(t.Add().ok());
  }
  void AddSource(const std::string& name, double amount, const std::string& category = "") {
    data::Table<data::SorceRecord>& t = hp->p.ledger.SORCE;
    t.Clear();
    t.rec.INAME = name;
    t.rec.IAMT = amount;
    t.rec.ICAT = category;
    ASSERT_TRUE(t.Add().ok());
  }

  // Every record of the file, in record-number order.
  template <class Rec>
  static std::vector<Rec> All(data::Table<Rec>& t) {
    return fixture::AllRecords(t);
  }

  // Runs `procedure` (a list or form in `mode`); false when the script ran out with it
  // still on the screen.
  bool Run(void (*procedure)(app::Program&)) { return hp->Run(procedure); }
  template <class Result>
  bool Run(Result (*procedure)(app::Program&, ui::RecordAction),
           ui::RecordAction mode = ui::RecordAction::kNone, Result* result = nullptr) {
    return fixture::RunInMode(*hp, procedure, mode, result);
  }

  // `count` rows of text from (row, col), trailing blanks dropped.
  std::vector<std::string> Column(int row, int col, int width, int count) const {
    std::vector<std::string> out;
    for (int r = row; r < row + count; ++r) {
      std::string s = hp->term.Text(r, col, width);
      s.erase(s.find_last_not_of(' ') + 1);
      out.push_back(s);
    }
    return out;
  }

  // A new program on a new empty data directory, for the next case of a table.
  void Fresh() {
    hp.reset();
    hp = std::make_unique<testing::HeadlessProgram>();
  }

  std::unique_ptr<testing::HeadlessProgram> hp = std::make_unique<testing::HeadlessProgram>();
};

}  // namespace qp::budget
