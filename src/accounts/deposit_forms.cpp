// The deposit form and the change and delete forms of a deposit.

#include <string>

#include "accounts/posting_checks.h"
#include "accounts/posting_step.h"
#include "accounts/postings.h"
#include "accounts/screens.h"
#include "app/ledger_views.h"
#include "data/dates.h"
#include "data/money.h"

namespace qp::accounts {

namespace {

// Describes and runs the forms that add, change and delete a deposit. A new deposit is collected
// in a DepositState and becomes a posting record only when the user answers yes. The other two
// forms work on a HeldPosting: the change form edits the posting buffer p.ledger.PO, while the
// delete form shows the copy in held.before. Lookups and checks pass records through the ledger's
// buffers, so a check that copies a name or amount depends on the right record having been loaded
// there first.
constexpr char kDeleteWarning[] = "Record will be DELETED";
constexpr char kNoSource[] = "Income From cannot be blank";

// What the deposit form keeps while it runs: what the user typed or chose, and the
// name of the account it goes to. Texts without their blank padding; cents.
struct DepositState {
  int32_t date = 0;  // day number
  std::string from, category;
  int64_t amount = 0;
  int16_t account = 0;
  std::string account_name;
  std::string answer;
};

// The deposit the form files.
data::PostitRecord DepositPosting(const DepositState& d) {
  // Built from the form's state alone, not from p.ledger.PO, so the values the checks copy into
  // that buffer are not what is filed here. Fields not set below keep the defaults of a new
  // PostitRecord.
  data::PostitRecord po;
  po.POSTDATE = d.date;
  po.ACTNO = d.account;
  po.ACTNAME = d.account_name;
  po.FROM = d.from;
  po.ICAT = d.category;
  po.AMTPOST = data::FromCents(d.amount);
  return po;
}

// The income source and category fields of the change and delete forms.
void AddSourceFields(app::Program& p, HeldPosting& held, ui::FormScreen& s, int row, int col) {
  // The category goes one row below the source, so the caller's labels must stand on row and row +
  // 1. Both fields edit the posting buffer directly, and `held` must outlive the screen because
  // the check keeps a reference to it.
  ui::FormField from("PO:FROM", row, col, ui::Picture::Text(25), app::BindField(p.ledger.PO.FROM));
  const auto source = [&p] { return p.ledger.PO.FROM.str(); };
  from.lookup = app::NameLookup(
      p, SourceLookup(p, source), source, [&p] { p.ledger.PO.FROM = p.ledger.SO.INAME.trimmed(); },
      "source");
  // The note changes only after a source that is not blank; a refused one leaves held.note as it
  // was.
  from.check = [&p, &held](ui::Form&) {
    if (p.ledger.PO.FROM.trimmed().empty()) return ui::Verdict::Stay(kNoSource);
    held.note = "Press ENTER to change!";
    return ui::Verdict::Next();
  };
  ui::FormField cat("PO:ICAT", row + 1, col, ui::Picture::Text(15),
                    app::BindField(p.ledger.PO.ICAT));
  const auto category = [&p] { return p.ledger.PO.ICAT.str(); };
  cat.lookup = app::NameLookup(
      p, IncomeCategoryLookup(p, category), category,
      [&p] { p.ledger.PO.ICAT = p.ledger.CT.ICAT.trimmed(); }, "category");
  cat.check = [&p](ui::Form&) {
    return p.ledger.PO.ICAT.trimmed().empty() ? ui::Verdict::Stay("Category cannot be blank")
                                              : ui::Verdict::Next();
  };
  s.fields.push_back(from);
  s.fields.push_back(cat);
}

// The deposit form; `p` and `d` must outlive it.
ui::FormScreen DepositScreen(app::Program& p, DepositState& d) {
  ui::FormScreen s;
  s.name = "I_POSTU";
  s.kind = ui::FormKind::kRecord;  // a posting form that files a record
  s.window = {8, 20, 17, 61};
  s.message_row = 9;
  s.texts = {{2, 5, "Adding a deposit to your account"},
             {3, 2, "Date Posted:"},
             {4, 2, "Income From:"},
             {5, 5, "Category:"},
             {6, 7, "Amount:"},
             {6, 14, "$"},
             {7, 7, "Sys ID:"},
             {8, 3, "F7="},
             {8, 6, "Exit"},
             {8, 11, "'Y'& Enter="},
             {8, 22, "Post"},
             {8, 28, "Y=Yes:"}};
  ui::FormField date("PostDate", 3, 14, app::DatePicture(), app::BindDay(d.date));
  // This check, like those below, copies its value into the posting buffer as the field is passed.
  // The record to file is still put together from `d` at the answer.
  date.check = [&p, &d](ui::Form&) {
    p.ledger.PO.POSTDATE = d.date;
    return ui::Verdict::Next();
  };
  ui::FormField from("DepositFrom", 4, 14, ui::Picture::Text(25),
                     ui::BindText(d.from));
  const auto source = [&p, &d] { return d.from; };
  from.lookup = app::NameLookup(
      p, SourceLookup(p, source), source,
      [&p, &d] { d.from = p.ledger.SO.INAME.trimmed(); }, "source");
  from.check = [&p, &d](ui::Form&) {
    // The blank test comes first because the lines below overwrite d.from with whatever source
    // record is in SO.
    if (d.from.empty()) return ui::Verdict::Stay(kNoSource);
    // The source brings its name as filed, its budget amount and its category along.
    d.from = p.ledger.SO.INAME.trimmed();
    // Each run of this check sets the amount and category again, so passing the source a second
    // time replaces values typed over them in the meantime.
    d.amount = data::ToCents(p.ledger.SO.IAMT);
    d.category = p.ledger.SO.ICAT.trimmed();
    p.ledger.PO.ICAT = p.ledger.SO.ICAT;
    p.ledger.PO.FROM = p.ledger.SO.INAME;
    return ui::Verdict::Next();
  };
  ui::FormField cat("DepositCategory", 5, 14, ui::Picture::Text(15),
                    ui::BindText(d.category));
  const auto category = [&p, &d] { return d.category; };
  cat.lookup = app::NameLookup(
      p, IncomeCategoryLookup(p, category), category,
      [&p, &d] { d.category = p.ledger.CT.ICAT.trimmed(); }, "category");
  cat.check = [&p, &d](ui::Form&) {
    p.ledger.PO.ICAT = d.category;
    return ui::Verdict::Next();
  };
  ui::FormField amount("DepositAmount", 6, 15, DepositAmountPicture(),
                       ui::BindCents(d.amount));
  amount.check = [&p, &d](ui::Form&) {
    p.ledger.PO.AMTPOST = data::FromCents(d.amount);
    return ui::Verdict::Next();
  };
  ui::FormField account("PostAccount", 7, 14, ui::Picture::Number(2),
                        ui::BindNumber(d.account));
  account.lookup = app::NumberLookup(
      p, AccountLookup(p, [&p, &d] { return d.account; }), d.account,
      [&p, &d] { d.account = p.ledger.AC.ACTNO; }, "Account");
  account.check = [&p, &d](ui::Form&) {
    if (d.account == 0) return ui::Verdict::Stay("Sys ID cannot be blank");
    // An account whose balance cannot be read does not pass: the verdict goes back as it is, and
    // the account name is left unchanged.
    if (ui::Verdict v =
            ReadVerdict(p, ReadBalance(p.ledger, d.account), kOpenBalanceFirst);
        v.kind != ui::Verdict::kNext)
      return v;
    // The name is taken from the AC buffer, so the account's record must be loaded there by the
    // time this line runs.
    d.account_name = p.ledger.AC.ACCTNAME.trimmed();
    p.ledger.PO.ACTNAME = p.ledger.AC.ACCTNAME;
    return ui::Verdict::Next();
  };
  ui::FormField answer("PostAnswer", 8, 34, ui::Picture::Answer(),
                       ui::BindText(d.answer));
  answer.check = [&p, &d](ui::Form& f) {
    if (!IsYes(d.answer)) return ui::Verdict::Stay(kTypeYToPost);
    // The posting is built at this moment, so it carries the latest value of every field.
    // PostNew's result goes through Filed, which gives the form its verdict.
    return Filed(p, f, d.answer, PostNew(p.ledger, DepositPosting(d), d.date, p.clock.TimeOfDay()));
  };
  s.fields = {date, from, cat, amount, account, answer};
  s.on_open = [&p, &d](ui::Form& f) {
    // This form only adds; opened for change or delete it closes before any state is reset.
    if (f.mode() == ui::RecordAction::kChange || f.mode() == ui::RecordAction::kDelete)
      return ui::Verdict::Leave();
    p.ledger.PO.CLEAR = "";
    // Assigning a fresh state clears what an earlier entry left while `d` stays the same object,
    // so the fields bound to its members remain valid. The defaults must follow this line or they
    // would be wiped. With no active account the number starts at 0, which the account check
    // refuses.
    d = DepositState();
    d.date = p.clock.Today();
    d.account = p.variables.ActiveAccount;
    return ui::Verdict::Next();
  };
  return s;
}

}  // namespace

ui::ScreenLayout DepositLayout(app::Program& p) {
  DepositState d;
  // The screen's bindings refer to the local `d`, so the screen is used only within this
  // expression and just its layout is returned.
  return ui::LayoutOf(DepositScreen(p, d));
}

ui::FormScreen DepositChangeScreen(app::Program& p, HeldPosting& held) {
  ui::FormScreen s;
  s.name = "ICHANGE";
  s.kind = ui::FormKind::kRecord;  // a posting form that files a record
  s.window = {7, 18, 18, 63};
  s.message_row = 11;
  s.texts = {{2, 5, "Change Income Item Already on File"},
             {3, 4, "Date Posted :"},
             {4, 4, "Account No. :"},
             {5, 4, "Account Name:"},
             {6, 4, "Income from :"},
             {7, 4, "Category    :"},
             {8, 4, "New Amount  :"},
             {10, 2, "F7 key to"},
             {10, 13, "Exit"},
             {10, 21, "Post Changes Y/N"}};
  ui::FormField date("PO:POSTDATE", 3, 17, app::DatePicture(), app::BindDay(p.ledger.PO.POSTDATE));
  date.check = [&p](ui::Form&) { return DateInChangeWindow(p.ledger.PO.POSTDATE); };
  ui::FormField account("PO:ACTNO", 4, 17, ui::Picture::Number(2),
                        ui::BindNumber(p.ledger.PO.ACTNO));
  // Zero counts as blank. A choice from the list copies the balance record's number into the
  // posting, and a number such as 7 without a balance gives "Account 7 has no balance".
  account.lookup = app::FieldLookup(
      p, BalanceLookup(p, [&p] { return p.ledger.PO.ACTNO; }), app::ListOpens::kWhenNotOnFile,
      [&p] { return p.ledger.PO.ACTNO == 0; }, [&p] { p.ledger.PO.ACTNO = p.ledger.BA.ACTNO; },
      [&p] { return "Account " + std::to_string(p.ledger.PO.ACTNO) + " has no balance"; });
  account.check = [&p, &held](ui::Form&) {
    if (p.ledger.PO.ACTNO == 0) return ui::Verdict::Stay("Account No. cannot be blank");
    // The verdict is kept so that a refused account leaves the posting's name alone.
    const ui::Verdict v = AccountWithBalance(p, p.ledger.PO.ACTNO);
    // A deposit moved to another account carries that account's name.
    if (v.kind == ui::Verdict::kNext && p.ledger.PO.ACTNO != held.before.ACTNO)
      TakeAccountName(p, p.ledger.PO.ACTNO);
    return v;
  };
  ui::FormField name("PO:ACTNAME", 5, 17, ui::Picture::Text(20),
                     app::BindField(p.ledger.PO.ACTNAME));
  // This assignment replaces the whole field list, so it must come before AddSourceFields, which
  // appends. The amount, answer and note are then pushed in the order of entry.
  s.fields = {date, account, name};
  AddSourceFields(p, held, s, 6, 17);
  s.fields.push_back(
      {"PO:AMTPOST", 8, 17, DepositAmountPicture(), app::BindDollars(p.ledger.PO.AMTPOST)});
  ui::FormField answer("PostAnswer", 10, 38, ui::Picture::Answer(),
                       ui::BindText(held.answer));
  answer.check = ChangeAnswerCheck(p, held);
  s.fields.push_back(answer);
  s.fields.push_back(ChangeNoteField(held, 9, 10));
  s.on_open = ChangeFormOpening(held);
  return s;
}

ui::FormScreen DepositDeleteScreen(app::Program& p, HeldPosting& held) {
  ui::FormScreen s;
  s.name = "IDELETE";
  s.window = {6, 18, 20, 63};
  s.message_row = 13;
  s.texts = {{2, 10, "INCOME"},
             {2, 18, "DELETE"},
             {2, 26, "SCREEN"},
             {3, 2, "Enter through each line to confirm delete"},
             {4, 9, "F7 to"},
             {4, 16, "Exit"},
             {4, 22, "without deleting"},
             {5, 3, "Date Posted :"},
             {6, 3, "Account No. :"},
             {7, 3, "Account Name:"},
             {8, 3, "Income from :"},
             {9, 3, "Category    :"},
             {10, 3, "New Amount  :"},
             {11, 8, "Confirm Delete?Y/N"}};
  // The lines below keep this reference, so `held` must outlive the screen. They show the posting
  // as held, not the posting buffer.
  const data::PostitRecord& on_file = held.before;
  auto line = [](const char* name, int row, int width, std::function<std::string()> text) {
    return ShownLine(name, row, 16, width, std::move(text));
  };
  ui::FormField date =
      line("PO:POSTDATE", 5, 8, [&on_file] { return data::FormatDate(on_file.POSTDATE); });
  // The lines only show text, but entering through them still runs checks: the date must lie in
  // the change window and the account must have a balance before the user gets to the answer.
  date.check = [&on_file](ui::Form&) { return DateInChangeWindow(on_file.POSTDATE); };
  ui::FormField account = line("PO:ACTNO", 6, 2, [&on_file] { return TwoDigits(on_file.ACTNO); });
  account.check = [&p, &on_file](ui::Form&) { return AccountWithBalance(p, on_file.ACTNO); };
  ui::FormField from =
      line("PO:FROM", 8, 25, [&on_file] { return std::string(on_file.FROM.trimmed()); });
  from.check = [&held](ui::Form&) {
    held.note = "Last chance to ABORT!";
    return ui::Verdict::Next();
  };
  ui::FormField amount = line("PO:AMTPOST", 10, 12, [&on_file] {
    // Uses the same picture as the entry forms, so the amount looks here as it did when typed.
    return app::AmountText(DepositAmountPicture(), on_file.AMTPOST);
  });
  amount.check = [](ui::Form& f) { return WarnBeforeDelete(f, kDeleteWarning); };
  ui::FormField answer("PostAnswer", 11, 27, ui::Picture::Answer(),
                       ui::BindText(held.answer));
  answer.check = DeleteAnswerCheck(p, held, kDeleteWarning);
  s.fields = {
      date,
      account,
      line("PO:ACTNAME", 7, 20, [&on_file] { return std::string(on_file.ACTNAME.trimmed()); }),
      from,
      line("PO:ICAT", 9, 15, [&on_file] { return std::string(on_file.ICAT.trimmed()); }),
      amount,
      answer,
      ChangeNoteField(held, 12, 10)};
  s.on_open = DeleteFormOpening(held, kDeleteWarning);
  return s;
}

ui::FormEnd DepositForm(app::Program& p, ui::RecordAction mode) {
  // Declared before the screen and so destroyed after it, since the screen's fields and checks
  // refer to it. No store is given to the form: the record is filed by the answer's check.
  DepositState d;
  const ui::FormScreen screen = DepositScreen(p, d);
  return ui::Form(p.console, screen).Run(mode);
}

ui::FormEnd DepositChangeForm(app::Program& p, ui::RecordAction mode) {
  // The screen builder is passed as a function because it needs the held posting, which
  // RunOnHeldPosting supplies.
  return RunOnHeldPosting(p, PostingKind::kDeposit, DepositChangeScreen, mode);
}

ui::FormEnd DepositDeleteForm(app::Program& p, ui::RecordAction) {
  // The caller's mode is ignored: the form runs in kDeleteFormMode whatever was asked for.
  return RunOnHeldPosting(p, PostingKind::kDeposit, DepositDeleteScreen, kDeleteFormMode);
}

}  // namespace qp::accounts
