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

// The family or business name at the top left, as on a printed check.
std::string FamilyNameText(const app::Program& p) {
  std::string name = p.variables.FamilyName.substr(0, 20);
  name.resize(20, ' ');
  return name;
}

// The check forms differ in their rows (the memory check sits two rows lower), texts,
// the category field and what a chosen payee fills in.
ui::FormScreen CheckScreen(app::Program& p, bool memory) {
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
  const std::vector<ui::FormText> common = {{6 + d, 7, FamilyNameText(p)},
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
                       ui::BindNumber(p.variables.CheckNumber));
  number.check = [&p](ui::Form&) {
    const ui::Verdict v = CheckNumberInRange(p.variables.CheckNumber);
    if (v.kind == ui::Verdict::kNext) p.ledger.PO.CHECKNO = p.variables.CheckNumber;
    return v;
  };
  ui::FormField date("PostDate", 8 + d, 65, app::DatePicture(), app::BindDay(p.variables.PostDate));
  date.check = [&p](ui::Form&) {
    p.ledger.PO.POSTDATE = p.variables.PostDate;
    return ui::Verdict::Next();
  };
  // The expense item list always opens, also for a payee on file.
  ui::FormField payee("PayTo", 10 + d, 28, ui::Picture::Text(25), ui::BindText(p.variables.PayTo));
  payee.check = [&p, memory](ui::Form&) {
    if (!ItemLookup(p, [&p] { return p.variables.PayTo; }).Choose(p))
      return ui::Verdict::Goto(kDateField);
    p.variables.PayTo = p.ledger.EX.ENAME.trimmed();
    if (p.variables.PayTo.empty())
      return ui::Verdict::Stay(kNoPayee);  // a withdrawal names its payee
    p.ledger.PO.PAYTO = p.ledger.EX.ENAME;
    p.variables.WithdrawAmount = data::ToCents(p.ledger.EX.EBUD);
    if (!memory) return ui::Verdict::Next();
    p.variables.ExpenseCategory = p.ledger.EX.ECAT.trimmed();
    p.variables.CheckMemo = p.ledger.EX.MEMO.trimmed();
    return ui::Verdict::Goto(kAccountField);
  };
  ui::FormField amount("WithdrawAmount", 10 + d, 65, WithdrawalAmountPicture(),
                       ui::BindCents(p.variables.WithdrawAmount));
  amount.check = [&p](ui::Form&) {
    p.ledger.PO.AMTPOST = data::FromCents(p.variables.WithdrawAmount);
    return ui::Verdict::Next();
  };
  ui::FormField category;
  if (memory) {
    category = {"ExpenseCategory", 14 + d, 26, ui::Picture::Text(15),
                ui::BindText(p.variables.ExpenseCategory)};
    category.check = [&p](ui::Form&) {
      p.ledger.PO.ECAT = p.variables.ExpenseCategory;
      return ui::Verdict::Next();
    };
  } else {
    category = {"PO:ECAT", 14 + d, 26, ui::Picture::Text(15), app::BindField(p.ledger.PO.ECAT)};
    const auto name = [&p] { return p.ledger.PO.ECAT.str(); };
    category.lookup = app::NameLookup(
        p, ExpenseCategoryLookup(p, name), name, [&p] { p.ledger.PO.ECAT = p.ledger.CT.ECAT; },
        "category");
    category.check = [&p](ui::Form&) {
      // Found or chosen, the category is filed as the category list spells it.
      if (!p.ledger.PO.ECAT.trimmed().empty()) p.ledger.PO.ECAT = p.ledger.CT.ECAT;
      p.variables.ExpenseCategory = p.ledger.PO.ECAT.trimmed();
      return ui::Verdict::Next();
    };
  }
  ui::FormField memo("CheckMemo", 15 + d, 12, ui::Picture::Text(25),
                     ui::BindText(p.variables.CheckMemo));
  memo.check = [&p](ui::Form&) {
    p.ledger.PO.ACTMEM = p.variables.CheckMemo;
    return ui::Verdict::Next();
  };
  // The account list always opens; the chosen account is the one paid from.
  ui::FormField account("PostAccount", 17 + d, 30, ui::Picture::Number(2),
                        ui::BindNumber(p.variables.PostAccount));
  account.check = [&p](ui::Form&) {
    if (!AccountLookup(p, [&p] { return p.variables.PostAccount; }).Choose(p))
      return ui::Verdict::Goto(kMemoField);
    p.variables.PostAccount = p.ledger.AC.ACTNO;
    p.variables.PostAccountName = p.ledger.AC.ACCTNAME.trimmed();
    p.ledger.PO.ACTNAME = p.ledger.AC.ACCTNAME;
    p.ledger.PO.ACTNO = p.variables.PostAccount;
    if (ui::Verdict v =
            ReadVerdict(p, ReadBalance(p.ledger, p.variables.PostAccount), kOpenBalanceFirst);
        v.kind != ui::Verdict::kNext)
      return v;
    return ui::Verdict::Goto(kAnswerField);
  };
  ui::FormField name("PostAccountName", 17 + d, 33, ui::Picture::Text(20),
                     ui::BindText(p.variables.PostAccountName));
  name.check = [&p](ui::Form&) {
    p.ledger.PO.ACTNAME = p.variables.PostAccountName;
    return ui::Verdict::Next();
  };
  ui::FormField answer("PostAnswer", 17 + d, memory ? 71 : 70, ui::Picture::Answer(),
                       ui::BindText(p.variables.PostAnswer));
  answer.check = [&p](ui::Form& f) {
    if (!IsYes(p.variables.PostAnswer)) {
      p.variables.PostAnswer.clear();
      return ui::Verdict::Stay(kTypeYToPost);
    }
    if (p.variables.PayTo.empty()) return ui::Verdict::Goto(kPayeeField);
    if (p.variables.PostAccount == 0) return ui::Verdict::Goto(kAccountField);
    data::PostitRecord po;
    po.POSTDATE = p.variables.PostDate;
    po.ACTNO = p.variables.PostAccount;
    po.ACTNAME = p.variables.PostAccountName;
    po.PAYTO = p.variables.PayTo;
    po.ACTMEM = p.variables.CheckMemo;
    po.ECAT = p.variables.ExpenseCategory;
    po.CHECKNO = p.variables.CheckNumber;
    po.AMTPOST = data::FromCents(p.variables.WithdrawAmount);
    return Filed(
        p, f,
        PostNew(p.ledger, po, p.variables.PostDate, p.clock.TimeOfDay(), &p.variables.NewBalance));
  };
  s.fields = {number, date, payee, amount, category, memo, account, name, answer};
  s.on_open = [&p](ui::Form&) {
    p.ledger.PO.ECAT = "";
    p.ledger.PO.CLEAR = "";
    p.variables.PostAnswer.clear();
    p.variables.PostAccountName.clear();
    p.variables.CheckNumber = 0;
    p.variables.PayTo.clear();
    p.variables.WithdrawAmount = 0;
    p.variables.CheckMemo.clear();
    p.variables.ExpenseCategory.clear();
    p.variables.PostDate = p.clock.Today();
    p.variables.PostAccount = p.variables.ActiveAccount;
    return ui::Verdict::Next();
  };
  return s;
}

}  // namespace

ui::FormScreen WithdrawalScreen(app::Program& p) {
  return CheckScreen(p, /*memory=*/false);
}

ui::FormScreen MemoryCheckScreen(app::Program& p) {
  return CheckScreen(p, /*memory=*/true);
}

ui::FormEnd WithdrawalForm(app::Program& p, ui::RecordAction mode) {
  const ui::FormScreen screen = WithdrawalScreen(p);
  return ui::Form(p.console, screen).Run(mode);
}

ui::FormEnd MemoryCheckForm(app::Program& p, ui::RecordAction mode) {
  const ui::FormScreen screen = MemoryCheckScreen(p);
  return ui::Form(p.console, screen).Run(mode);
}

}  // namespace qp::accounts
