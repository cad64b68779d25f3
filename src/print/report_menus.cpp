/*
 * Takes the user from a report menu item through its question to the finished report, and defines
 * the forms that ask for an expense item or category. An item leads to RunMenuReport, or to
 * UnclearedItems when several reports share its text. Both ask first; RunAnswered then copies the
 * answers out of the program's variables and hands the run to RunReportScreen. Asking must come
 * before that copy, because the forms leave their answers in those variables. The screens keep
 * references to the program and the delivery in their functions, so both must outlive them.
 */
#include "print/report_menus.h"

#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "accounts/posting_checks.h"
#include "accounts/postings.h"
#include "app/lookups.h"
#include "budget/budget.h"
#include "data/layouts.h"
#include "ui/binding.h"
#include "ui/picture.h"

namespace qp::print {

namespace {

// The main screen's notice line (row 7, columns 12 to 47), where the account question
// says which account it loads and CALLX_I what comes next.
constexpr int kNoticeRow = 7, kNoticeCol = 12, kNoticeWidth = 36;

// Puts back one row's cells when it goes.
class KeptCells {
 public:
  // Copies the cells at once, so the object must be made before anything writes to them. It keeps
  // a reference to the screen, which has to outlive it.
  KeptCells(ui::Screen& screen, int row, int col, int width)
      : screen_(screen), row_(row), col_(col) {
    for (int c = 0; c < width; ++c) cells_.push_back(screen.At(row, col + c));
  }
  ~KeptCells() {
    for (size_t c = 0; c < cells_.size(); ++c)
      screen_.Put(row_, col_ + static_cast<int>(c), cells_[c].ch, cells_[c].attr);
  }
  KeptCells(const KeptCells&) = delete;
  KeptCells& operator=(const KeptCells&) = delete;

 private:
  ui::Screen& screen_;
  int row_, col_;
  std::vector<ui::Cell> cells_;
};

// Nothing is returned: the two expense forms leave their answer in p.variables, where InputsOf
// reads it.
void Ask(app::Program& p, Question question) {
  switch (question) {
    case Question::kNone:
      break;
    case Question::kAccount:
      accounts::PickAccount(p);
      break;
    case Question::kExpenseItem:
      PickExpenseItem(p);
      break;
    case Question::kExpenseCategory:
      PickExpenseCategory(p);
      break;
  }
}

RunOutcome RunAnswered(app::Program& p, const ReportEntry& report, const Delivery& deliver) {
  // The report is the running procedure (its help topic) while it is built and delivered.
  const ui::ProcedureScope running(p.globals, std::string(report.name));
  // Taken after the question has been answered. The lambda below refers to this local, so it may
  // be called only until this function returns.
  const ReportInputs inputs = InputsOf(p);
  return RunReportScreen(
      p, [&](const RunTarget& target) { return report.run(p.ledger, inputs, target); }, deliver);
}

// A sub-menu's window, where its items begin and their bar width, and its "Q" item.
struct SubMenu {
  std::string_view name;
  ui::Area window;
  int first_row;
  int width;
  const char* quit;
  void (*procedure)(app::Program&, const Delivery&);
};

constexpr int kSubMenuCol = 37;

// The order is fixed by ReportsMenuScreen, which uses the item number less one as the index here:
// expense, income, accounts.
const SubMenu kSubMenus[] = {
    {"EXRPTMU", {3, 36, 19, 66}, 4, 29, "Q-Quit print expense menu", ExpenseReportsMenu},
    {"I_RPTMU", {5, 36, 17, 60}, 6, 23, "Q-Quit Print Menu", IncomeReportsMenu},
    {"A_RPTMU", {7, 36, 15, 67}, 8, 30, "Q-Quit accounts print menu", AccountReportsMenu},
};

const SubMenu* FindSubMenu(std::string_view name) {
  for (const SubMenu& m : kSubMenus)
    if (m.name == name) return &m;
  return nullptr;
}

// Makes the text exactly 30 characters: " Expense Reports Sub Menu" has 25 and gets five blanks,
// while a longer text is cut.
std::string Padded(std::string text) {
  text.resize(30, ' ');
  return text;
}

void RunSubMenu(app::Program& p, std::string_view name, const Delivery& deliver) {
  const ui::MenuScreen s = ReportSubMenuScreen(p, name, deliver);
  ui::Menu(p.console, s).Run();
}

// The first data field of a memory form whose one data field is a name: a blank one is
// refused.
ui::FormCheck NameRequired(std::string& name, const char* why) {
  // The check keeps a reference to the name and the bare pointer to the message, so both must live
  // as long as the form uses it.
  return [&name, why](ui::Form&) {
    return name.empty() ? ui::Verdict::Stay(why) : ui::Verdict::Next();
  };
}

}  // namespace

// A snapshot by value: a later change to the variables does not reach a report already running.
ReportInputs InputsOf(app::Program& p) {
  ReportInputs in;
  in.family_name = p.variables.FamilyName;
  in.report_date = p.clock.Today();
  in.account = p.variables.ActiveAccount;
  in.payee = p.variables.PayTo;
  in.category = p.variables.ExpenseCategory;
  return in;
}

RunOutcome RunMenuReport(app::Program& p, const ReportEntry& report, const Delivery& deliver) {
  // Made before the question so that the notice row is put back only after both the question and
  // the report are done.
  const KeptCells notice(p.console.screen(), kNoticeRow, kNoticeCol, kNoticeWidth);
  Ask(p, report.question);
  return RunAnswered(p, report, deliver);
}

// Asks for the account once and runs both reports for it, the second whatever the outcome of the
// first. Both names must be in the registry, since the pointers from FindReport are used directly.
void UnclearedItems(app::Program& p, const Delivery& deliver) {
  const KeptCells notice(p.console.screen(), kNoticeRow, kNoticeCol, kNoticeWidth);
  accounts::PickAccount(p);
  RunAnswered(p, *FindReport("NOCLEARX"), deliver);
  p.console.Beep();
  {
    const std::string note = kNextNote;
    // Saves the cells before the note covers them; the end of the inner block puts them back once
    // the second report is done.
    const KeptCells under(p.console.screen(), kNextNoteRow, kNextNoteCol,
                          static_cast<int>(note.size()));
    p.console.screen().WriteText(kNextNoteRow, kNextNoteCol, note);
    p.console.Present();
    RunAnswered(p, *FindReport("NOCLEARI"), deliver);
  }
}

ui::MenuScreen ReportsMenuScreen(app::Program& p, const Delivery& deliver) {
  ui::MenuScreen s;
  s.name = "RPTSMENU";
  s.window = {1, 35, 9, 63};
  s.attr = 30;
  s.texts = {{8, 5, "Esc key to"}, {8, 16, "Exit"}, {8, 21, "Menu"}};
  s.items = {{'E', 2, 36, 27, 30, Padded(" Expense Reports Sub Menu")},
             {'I', 4, 36, 27, 30, Padded(" Income Reports Sub Menu")},
             {'A', 6, 36, 27, 30, Padded(" Accounts Reports Sub Menu")}};
  // Item numbers count from 1, so 1 runs kSubMenus[0], the expense menu. Numbers outside 1 to 3 do
  // nothing.
  s.run = [&p, &deliver](ui::Console&, int n) {
    if (n >= 1 && n <= 3) kSubMenus[n - 1].procedure(p, deliver);
  };
  return s;
}

ui::MenuScreen ReportSubMenuScreen(app::Program& p, std::string_view menu,
                                   const Delivery& deliver) {
  const SubMenu* m = FindSubMenu(menu);
  ui::MenuScreen s;
  // An unknown menu name gives a default screen with no items and no run function.
  if (m == nullptr) return s;
  s.name = std::string(m->name);
  s.window = m->window;
  s.attr = 30;
  const std::string title = "Print:";
  // Centres the title, rounding down: in a window 25 columns wide its 6 characters start at (25 -
  // 6) / 2 + 1 = 10.
  s.texts = {{1, (m->window.Width() - static_cast<int>(title.size())) / 2 + 1, title}};
  // The reports of this menu in registry order, one item per item text: the two
  // uncleared-items reports share theirs.
  std::vector<std::vector<const ReportEntry*>> runs;
  for (const ReportEntry& r : Reports()) {
    if (r.menu != menu) continue;
    // Only neighbours within this menu are joined, so reports sharing an item must follow each
    // other in the registry, apart from entries of other menus. Both sides are padded, as the
    // stored text already is.
    if (!s.items.empty() && s.items.back().text == Padded(std::string(r.item))) {
      runs.back().push_back(&r);
      continue;
    }
    // Items stand two rows apart: with first_row 6 the third one is on row 6 + 2 * 2 = 10.
    const int row = m->first_row + 2 * static_cast<int>(s.items.size());
    // The item text must not be empty, as its first character becomes the item's key. The items
    // and runs grow together, which keeps item n matched to runs[n - 1].
    s.items.push_back({r.item[0], row, kSubMenuCol, m->width, 30, Padded(std::string(r.item))});
    runs.push_back({&r});
  }
  // Comes after the last report and has no entry in runs, so its number is runs.size() + 1 and the
  // run function below ignores it.
  ui::MenuItem quit{'Q',         m->first_row + 2 * static_cast<int>(s.items.size()),
                    kSubMenuCol, m->width,
                    30,          Padded(m->quit)};
  quit.leaves = true;
  s.items.push_back(quit);
  // The lists are captured by value because the local is gone when the menu runs. They hold
  // pointers to registry entries, which must stay in place meanwhile.
  s.run = [&p, &deliver, runs](ui::Console&, int n) {
    if (n < 1 || n > static_cast<int>(runs.size())) return;
    // Any item with more than one report is taken for the uncleared-items pair, so a second shared
    // item would also end up there.
    if (runs[n - 1].size() > 1) {
      UnclearedItems(p, deliver);
    } else {
      RunMenuReport(p, *runs[n - 1].front(), deliver);
    }
  };
  return s;
}

void ReportsMenu(app::Program& p, const Delivery& deliver) {
  const ui::MenuScreen s = ReportsMenuScreen(p, deliver);
  ui::Menu(p.console, s).Run();
}

void ExpenseReportsMenu(app::Program& p, const Delivery& deliver) {
  RunSubMenu(p, "EXRPTMU", deliver);
}
void IncomeReportsMenu(app::Program& p, const Delivery& deliver) {
  RunSubMenu(p, "I_RPTMU", deliver);
}
void AccountReportsMenu(app::Program& p, const Delivery& deliver) {
  RunSubMenu(p, "A_RPTMU", deliver);
}

ui::FormScreen PickExpenseItemScreen(app::Program& p) {
  ui::FormScreen s;
  s.name = "PICKEXP";
  s.kind = ui::FormKind::kMemory;
  s.window = {10, 13, 13, 66};
  s.texts = {{2, 3, "Use which expense item?"}, {4, 3, "F7 key to"}, {4, 13, "exit"}};
  s.mode_texts = false;
  ui::FormField name("PayTo", 2, 27, ui::Picture::Text(25), ui::BindText(p.variables.PayTo));
  // The payee key is in date order: the first posting paid to the name, in any letter
  // case, is found by walking the key's entries. The name is then taken as it was
  // written on the posting, which is how the report compares it.
  name.lookup.find = [&p](ui::Form& f) {
    // A blank name passes as found, which leaves its refusal to name.check.
    if (p.variables.PayTo.empty()) return true;
    data::Table<data::PostitRecord>& postings = p.ledger.POSTIT;
    postings.Clear();
    postings.rec.PAYTO = p.variables.PayTo;
    // Key parts count from 0, so 1 is the second part. The name has to be in the buffer before Set
    // and NextEqual, which work from it.
    if (postings.Set(data::PO_BY_PAYTO).ok() && postings.NextEqual(1).ok()) {
      p.variables.PayTo = postings.rec.PAYTO.str();
      f.Redisplay();
      return true;
    }
    // The list opens at its start, the name in the buffer.
    postings.Clear();
    postings.rec.PAYTO = p.variables.PayTo;
    return false;
  };
  name.lookup.pick = [&p](ui::Form&) { return app::ChooseFrom(p, accounts::PayeeList); };
  name.lookup.take = [&p](ui::Form&) { p.variables.PayTo = p.ledger.PO.PAYTO.str(); };
  name.lookup.missing = [&p](ui::Form&) { return "Nothing was paid to " + p.variables.PayTo; };
  name.check = NameRequired(p.variables.PayTo, "Type the name of an expense item");
  s.fields = {name};
  return s;
}

ui::FormScreen PickExpenseCategoryScreen(app::Program& p) {
  ui::FormScreen s;
  s.name = "PICKECAT";
  s.kind = ui::FormKind::kMemory;
  s.window = {10, 18, 14, 62};
  s.texts = {{2, 3, "Print report on which Expense Category?"},
             {3, 3, "Type name of category:"},
             {5, 3, "F7  to"},
             {5, 10, "Exit"},
             {5, 15, "& Enter"}};
  s.mode_texts = false;
  ui::FormField name("ExpenseCategory", 3, 27, ui::Picture::Text(15),
                     ui::BindText(p.variables.ExpenseCategory));
  // Names the member of p.variables, not a local, so the lambdas below can still use it after this
  // function has returned.
  std::string& category = p.variables.ExpenseCategory;
  name.lookup = app::NameLookup(
      p, accounts::ExpenseCategoryLookup(p, [&category] { return category; }),
      [&category] { return category; }, [&p, &category] { category = p.ledger.CT.ECAT.str(); },
      "category");
  // A category found in another letter case is taken as the list spells it.
  const auto find = name.lookup.find;
  // Wraps the find copied just above. Calling name.lookup.find in here instead would make the
  // function call itself.
  name.lookup.find = [&p, find](ui::Form& f) {
    if (!find(f)) return false;
    // A blank name is left blank for name.check to refuse; copying ECAT here could fill in a
    // category that was not typed.
    if (!p.variables.ExpenseCategory.empty()) {
      p.variables.ExpenseCategory = p.ledger.CT.ECAT.str();
      f.Redisplay();
    }
    return true;
  };
  name.check = NameRequired(p.variables.ExpenseCategory, "Type the name of a category");
  s.fields = {name};
  return s;
}

// True only when the form ends with kSaved. The name itself is left in p.variables.PayTo.
bool PickExpenseItem(app::Program& p) {
  const ui::FormScreen screen = PickExpenseItemScreen(p);
  return ui::Form(p.console, screen).Run() == ui::FormEnd::kSaved;
}

bool PickExpenseCategory(app::Program& p) {
  const ui::FormScreen screen = PickExpenseCategoryScreen(p);
  return ui::Form(p.console, screen).Run() == ui::FormEnd::kSaved;
}

}  // namespace qp::print
