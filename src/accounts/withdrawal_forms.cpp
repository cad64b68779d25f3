// The withdrawal form laid out like a check, and the memory check filled in from an
// expense item.

#include <string>

#include "accounts/posting_checks.h"
#include "accounts/posting_step.h"
#include "accounts/postings.h"
#include "app/ledger_views.h"
#include "data/money.h"

namespace qp::accounts {

namespace {

constexpr char kNoPayee[] = "Pay to cannot be blank";

// The fields of the check forms a check sends the cursor to.
constexpr char kDateField[] = "PostDate", kPayeeField[] = "PayTo", kMemoField[] = "CheckMemo",
               kAccountField[] = "PostAccount", kAnswerField[] = "PostAnswer";

// What a check form keeps while it runs: what the user typed or chose. Texts without
// their blank padding; cents.
struct CheckState {
  int32_t number = 0;  // the check number (0: none)
  int32_t date = 0;    // day number
  std::string payee;
  int64_t amount = 0;
  std::string category, memo;
  int16_t account = 0;
  std::string account_name;
  std::string answer;
};

// The withdrawal or check the form files.
data::PostitRecord CheckPosting(const CheckState& c) {
  data::PostitRecord po;
  po.POSTDATE = c.date;
  po.ACTNO = c.account;
  po.ACTNAME = c.account_name;
  po.PAYTO = c.payee;
  po.ACTMEM = c.memo;
  po.ECAT = c.category;
  po.CHECKNO = c.number;
  po.AMTPOST = data::FromCents(c.amount);
  return po;
}

// The two check forms: the withdrawal written out, and the memory check filled in from
// the payee's expense item.
enum class CheckForm { kWithdrawal, kMemoryCheck };

// The check forms differ in their rows (the memory check sits two rows lower), texts,
// the category field and what a chosen payee fills in.
ui::FormScreen CheckScreen(app::Program& p, CheckState& c, CheckForm form) {
  const bool memory = form == CheckForm::kMemoryCheck;
  const int d = memory ? 2 : 0;
  ui::FormScreen s;
  s.name = memory ? "EX_MEMCK" : "EX_PUPD";
  s.window = {2, 3, memory ? 23 : 21, 79};
  s.message_row = memory ? 14 : 12;
  s.mode_texts = false;  // a check is always a new posting
  if (memory) {
    s.texts = {{2, 34, "Memory Check"},
               {5, 6, "F7 key to"},
               {5, 16, "Exit"},
               {11, 6, "Type in name of Payee & Press ENTER key to fill in remainder of check"},
               {19, 61, "Ready Y/N?"},
               {20, 53, "'Y'& Press Enter to post"}};
  } else {
    s.texts = {{2, 27, "Reducing account balance for"},
               {3, 30, "an expense or withdraw"},
               {17, 60, "Ready Y/N?"},
               {18, 6, "F7 key to"},
               {18, 16, "Exit"},
               {18, 59, "Enter to"},
               {18, 69, "Save"}};
  }
  const std::vector<ui::FormText> common = {{6 + d, 7, app::FamilyNameText(p)},
                                            {6 + d, 41, "Transaction/or/CheckNo:"},
                                            {8 + d, 59, "Date:"},
                                            {10 + d, 7, "Pay to the order of:"},
                                            {10 + d, 63, "$"},
                                            {14 + d, 7, "Optional category?:"},
                                            {15 + d, 7, "Memo:"},
                                            {15 + d, 54, "Signature"},
                                            {17 + d, 7, "Pay from what account:"}};
  s.texts.insert(s.texts.end(), common.begin(), common.end());

  ui::FormField number("CheckNumber", 6 + d, 64, ui::Picture::Number(4),
                       ui::BindNumber(c.number));
  number.check = [&p, &c](ui::Form&) {
    const ui::Verdict v = CheckNumberInRange(c.number);
    if (v.kind == ui::Verdict::kNext) p.ledger.PO.CHECKNO = c.number;
    return v;
  };
  ui::FormField date("PostDate", 8 + d, 65, app::DatePicture(), app::BindDay(c.date));
  date.check = [&p, &c](ui::Form&) {
    p.ledger.PO.POSTDATE = c.date;
    return ui::Verdict::Next();
  };
  // The expense item list always opens, also for a payee on file.
  ui::FormField payee("PayTo", 10 + d, 28, ui::Picture::Text(25), ui::BindText(c.payee));
  payee.check = [&p, &c, memory](ui::Form&) {
    if (!ItemLookup(p, [&p, &c] { return c.payee; }).Choose(p))
      return ui::Verdict::Goto(kDateField);
    c.payee = p.ledger.EX.ENAME.trimmed();
    if (c.payee.empty())
      return ui::Verdict::Stay(kNoPayee);  // a withdrawal names its payee
    p.ledger.PO.PAYTO = p.ledger.EX.ENAME;
    c.amount = data::ToCents(p.ledger.EX.EBUD);
    if (!memory) return ui::Verdict::Next();
    c.category = p.ledger.EX.ECAT.trimmed();
    c.memo = p.ledger.EX.MEMO.trimmed();
    return ui::Verdict::Goto(kAccountField);
  };
  ui::FormField amount("WithdrawAmount", 10 + d, 65, WithdrawalAmountPicture(),
                       ui::BindCents(c.amount));
  amount.check = [&p, &c](ui::Form&) {
    p.ledger.PO.AMTPOST = data::FromCents(c.amount);
    return ui::Verdict::Next();
  };
  ui::FormField category;
  if (memory) {
    category = {"ExpenseCategory", 14 + d, 26, ui::Picture::Text(15),
                ui::BindText(c.category)};
    category.check = [&p, &c](ui::Form&) {
      p.ledger.PO.ECAT = c.category;
      return ui::Verdict::Next();
    };
  } else {
    category = {"PO:ECAT", 14 + d, 26, ui::Picture::Text(15), app::BindField(p.ledger.PO.ECAT)};
    const auto name = [&p, &c] { return p.ledger.PO.ECAT.str(); };
    category.lookup = app::NameLookup(
        p, ExpenseCategoryLookup(p, name), name, [&p, &c] { p.ledger.PO.ECAT = p.ledger.CT.ECAT; },
        "category");
    category.check = [&p, &c](ui::Form&) {
      // Found or chosen, the category is filed as the category list spells it.
      if (!p.ledger.PO.ECAT.trimmed().empty()) p.ledger.PO.ECAT = p.ledger.CT.ECAT;
      c.category = p.ledger.PO.ECAT.trimmed();
      return ui::Verdict::Next();
    };
  }
  ui::FormField memo("CheckMemo", 15 + d, 12, ui::Picture::Text(25),
                     ui::BindText(c.memo));
  memo.check = [&p, &c](ui::Form&) {
    p.ledger.PO.ACTMEM = c.memo;
    return ui::Verdict::Next();
  };
  // The account list always opens; the chosen account is the one paid from.
  ui::FormField account("PostAccount", 17 + d, 30, ui::Picture::Number(2),
                        ui::BindNumber(c.account));
  account.check = [&p, &c](ui::Form&) {
    if (!AccountLookup(p, [&p, &c] { return c.account; }).Choose(p))
      return ui::Verdict::Goto(kMemoField);
    c.account = p.ledger.AC.ACTNO;
    c.account_name = p.ledger.AC.ACCTNAME.trimmed();
    p.ledger.PO.ACTNAME = p.ledger.AC.ACCTNAME;
    p.ledger.PO.ACTNO = c.account;
    if (ui::Verdict v =
            ReadVerdict(p, ReadBalance(p.ledger, c.account), kOpenBalanceFirst);
        v.kind != ui::Verdict::kNext)
      return v;
    return ui::Verdict::Goto(kAnswerField);
  };
  ui::FormField name("PostAccountName", 17 + d, 33, ui::Picture::Text(20),
                     ui::BindText(c.account_name));
  name.check = [&p, &c](ui::Form&) {
    p.ledger.PO.ACTNAME = c.account_name;
    return ui::Verdict::Next();
  };
  ui::FormField answer("PostAnswer", 17 + d, memory ? 71 : 70, ui::Picture::Answer(),
                       ui::BindText(c.answer));
  answer.check = [&p, &c](ui::Form& f) {
    if (!IsYes(c.answer)) {
      c.answer.clear();
      return ui::Verdict::Stay(kTypeYToPost);
    }
    if (c.payee.empty()) return ui::Verdict::Goto(kPayeeField);
    if (c.account == 0) return ui::Verdict::Goto(kAccountField);
    return Filed(p, f, c.answer, PostNew(p.ledger, CheckPosting(c), c.date, p.clock.TimeOfDay()));
  };
  s.fields = {number, date, payee, amount, category, memo, account, name, answer};
  s.on_open = [&p, &c](ui::Form&) {
    p.ledger.PO.ECAT = "";
    p.ledger.PO.CLEAR = "";
    c = CheckState();
    c.date = p.clock.Today();
    c.account = p.variables.ActiveAccount;
    return ui::Verdict::Next();
  };
  return s;
}

ui::FormEnd RunCheckForm(app::Program& p, CheckForm form, ui::RecordAction mode) {
  CheckState c;
  const ui::FormScreen screen = CheckScreen(p, c, form);
  return ui::Form(p.console, screen).Run(mode);
}

ui::ScreenLayout CheckLayout(app::Program& p, CheckForm form) {
  CheckState c;
  return ui::LayoutOf(CheckScreen(p, c, form));
}

}  // namespace

ui::ScreenLayout WithdrawalLayout(app::Program& p) {
  return CheckLayout(p, CheckForm::kWithdrawal);
}

ui::ScreenLayout MemoryCheckLayout(app::Program& p) {
  return CheckLayout(p, CheckForm::kMemoryCheck);
}

ui::FormEnd WithdrawalForm(app::Program& p, ui::RecordAction mode) {
  return RunCheckForm(p, CheckForm::kWithdrawal, mode);
}

ui::FormEnd MemoryCheckForm(app::Program& p, ui::RecordAction mode) {
  return RunCheckForm(p, CheckForm::kMemoryCheck, mode);
}

}  // namespace qp::accounts
