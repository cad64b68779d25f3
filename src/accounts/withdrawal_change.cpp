// The change and delete forms of a withdrawal or check.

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

// Shared by the delete form's opening, its amount line and its answer check, so all three give the
// same words.
constexpr char kDeleteWarning[] = "Record will be DELETED!";

}  // namespace

// The fields are bound straight to the PO buffer, so typing changes the record there, while
// `held.before` keeps the posting as it was for comparison. The checks hold references to `p` and
// `held`, and both must outlive the description.
ui::FormScreen WithdrawalChangeScreen(app::Program& p, HeldPosting& held) {
  ui::FormScreen s;
  s.name = "XCHANGE";
  s.kind = ui::FormKind::kRecord;  // a posting form that files a record
  s.window = {5, 20, 19, 61};
  s.border = ui::Border::kDouble;
  s.message_row = 4;
  s.texts = {{2, 8, "MODIFY AN EXPENSE ITEM SCREEN"},
             {3, 6, "Change an entry already on file"},
             {5, 3, "Account No  :"},
             {6, 3, "Account Name:"},
             {7, 3, "Date Posted :"},
             {8, 3, "Paid to     :"},
             {9, 3, "Memo        :"},
             {10, 3, "Category    :"},
             {11, 3, "Check No    :"},
             {12, 3, "Amount      :"},
             {14, 4, "F7 to"},
             {14, 11, "Exit"},
             {14, 19, "Change Okay? Y/N:"}};
  ui::FormField account("PO:ACTNO", 5, 16, ui::Picture::Number(2),
                        ui::BindNumber(p.ledger.PO.ACTNO));
  account.check = [&p, &held](ui::Form&) {
    // The account is checked first, and only an accepted number that differs from the old one
    // brings in a new name. With account 3 on file, typing 5 takes the name of account 5; entering
    // 3 again leaves the posting's own name untouched.
    const ui::Verdict v = AccountWithBalance(p, p.ledger.PO.ACTNO);
    // A withdrawal moved to another account carries that account's name.
    if (v.kind == ui::Verdict::kNext && p.ledger.PO.ACTNO != held.before.ACTNO)
      TakeAccountName(p, p.ledger.PO.ACTNO);
    return v;
  };
  ui::FormField date("PO:POSTDATE", 7, 16, app::DatePicture(), app::BindDay(p.ledger.PO.POSTDATE));
  date.check = [&p](ui::Form&) { return DateInChangeWindow(p.ledger.PO.POSTDATE); };
  // A withdrawal keeps a payee: without one it would read as a deposit.
  ui::FormField payee("PO:PAYTO", 8, 16, ui::Picture::Text(25), app::BindField(p.ledger.PO.PAYTO));
  payee.check = [&p](ui::Form&) {
    // Trimming makes a payee of blanks only count as empty.
    return p.ledger.PO.PAYTO.trimmed().empty() ? ui::Verdict::Stay("Paid to cannot be blank")
                                               : ui::Verdict::Next();
  };
  ui::FormField category("PO:ECAT", 10, 16, ui::Picture::Text(15),
                         app::BindField(p.ledger.PO.ECAT));
  // This check refuses nothing. It serves as the moment to set the note, which the note field
  // shows while the last fields are filled in.
  category.check = [&held](ui::Form&) {
    held.note = "Press ENTER to Change!";
    return ui::Verdict::Next();
  };
  ui::FormField number("PO:CHECKNO", 11, 16, ui::Picture::Number(4),
                       ui::BindNumber(p.ledger.PO.CHECKNO));
  number.check = [&p](ui::Form&) { return CheckNumberInRange(p.ledger.PO.CHECKNO); };
  ui::FormField answer("PostAnswer", 14, 36, ui::Picture::Answer(),
                       ui::BindText(held.answer));
  answer.check = ChangeAnswerCheck(p, held);
  // The checks must be set before this point, because the braces copy each field; a check given to
  // a local afterwards would not reach the form. The note comes last in the list although its row,
  // 13, lies above that of the answer.
  s.fields = {
      account,
      {"PO:ACTNAME", 6, 16, ui::Picture::Text(20), app::BindField(p.ledger.PO.ACTNAME)},
      date,
      payee,
      {"PO:ACTMEM", 9, 16, ui::Picture::Text(25), app::BindField(p.ledger.PO.ACTMEM)},
      category,
      number,
      {"PO:AMTPOST", 12, 16, WithdrawalAmountPicture(), app::BindDollars(p.ledger.PO.AMTPOST)},
      answer,
      ChangeNoteField(held, 13, 10)};
  s.on_open = ChangeFormOpening(held);
  return s;
}

// Shows the posting line by line from `held.before` instead of binding fields to the PO buffer, so
// the answer is the only thing asked for. The lines still carry checks, and they look at the
// posting on file.
ui::FormScreen WithdrawalDeleteScreen(app::Program& p, HeldPosting& held) {
  ui::FormScreen s;
  s.name = "XDELETE";
  s.kind = ui::FormKind::kRecord;  // a posting form that files a record
  s.window = {4, 20, 19, 61};
  s.message_row = 15;
  s.texts = {
      {2, 9, "EXPENSE"},    {2, 18, "DELETE"},    {2, 26, "SCREEN"},
      {3, 15, "F7 to"},     {3, 22, "Exit"},      {4, 2, "Enter through each line to confirm!!"},
      {5, 5, "ACTNO   :"},  {6, 5, "ACTNAME :"},  {7, 5, "POSTDATE:"},
      {8, 5, "PAYTO   :"},  {9, 5, "ACTMEM  :"},  {10, 5, "CATEGORY:"},
      {11, 5, "CHECKNO :"}, {12, 5, "AMTPOST :"}, {13, 5, "Okay to Delete? Y/N"}};
  const data::PostitRecord& on_file = held.before;
  // The lines share column 14 and differ in name, row, width and text. The text is handed over as
  // a function, so it is not made while the description is being built.
  auto line = [](const char* name, int row, int width, std::function<std::string()> text) {
    return ShownLine(name, row, 14, width, std::move(text));
  };
  // The inner function keeps a reference to the field inside `held.before`, not a copy, so `held`
  // must outlive the form.
  auto text = [](const auto& field) { return [&field] { return std::string(field.trimmed()); }; };
  ui::FormField account = line("PO:ACTNO", 5, 2, [&on_file] { return TwoDigits(on_file.ACTNO); });
  // A deletion has to pass the same account, date and check number tests as a change.
  account.check = [&p, &on_file](ui::Form&) { return AccountWithBalance(p, on_file.ACTNO); };
  ui::FormField date =
      line("PO:POSTDATE", 7, 8, [&on_file] { return data::FormatDate(on_file.POSTDATE); });
  date.check = [&on_file](ui::Form&) { return DateInChangeWindow(on_file.POSTDATE); };
  ui::FormField category = line("PO:ECAT", 10, 15, text(on_file.ECAT));
  // As in the change form, the check lets everything through and only sets the note.
  category.check = [&held](ui::Form&) {
    held.note = "Last chance to ABORT!";
    return ui::Verdict::Next();
  };
  ui::FormField number = line("PO:CHECKNO", 11, 4, [&on_file] {
    // A posting without a check number shows an empty line instead of "0"; 1204 shows as "1204".
    return on_file.CHECKNO == 0 ? std::string() : std::to_string(on_file.CHECKNO);
  });
  number.check = [&on_file](ui::Form&) { return CheckNumberInRange(on_file.CHECKNO); };
  ui::FormField amount = line("PO:AMTPOST", 12, 9, [&on_file] {
    return app::AmountText(WithdrawalAmountPicture(), on_file.AMTPOST);
  });
  // The warning is tied to the amount, the last line before the question, so it comes up just
  // ahead of the answer.
  amount.check = [](ui::Form& f) { return WarnBeforeDelete(f, kDeleteWarning); };
  ui::FormField answer("PostAnswer", 13, 25, ui::Picture::Answer(),
                       ui::BindText(held.answer));
  answer.check = DeleteAnswerCheck(p, held, kDeleteWarning);
  s.fields = {account,
              line("PO:ACTNAME", 6, 20, text(on_file.ACTNAME)),
              date,
              line("PO:PAYTO", 8, 25, text(on_file.PAYTO)),
              line("PO:ACTMEM", 9, 25, text(on_file.ACTMEM)),
              category,
              number,
              amount,
              answer,
              ChangeNoteField(held, 14, 9)};
  s.on_open = DeleteFormOpening(held, kDeleteWarning);
  return s;
}

// The screen function is passed on uncalled, because it needs the held posting that
// RunOnHeldPosting supplies.
ui::FormEnd WithdrawalChangeForm(app::Program& p, ui::RecordAction mode) {
  return RunOnHeldPosting(p, PostingKind::kWithdrawal, WithdrawalChangeScreen, mode);
}

// The mode asked for is ignored: this form runs in kDeleteFormMode whatever the caller passes.
ui::FormEnd WithdrawalDeleteForm(app::Program& p, ui::RecordAction) {
  return RunOnHeldPosting(p, PostingKind::kWithdrawal, WithdrawalDeleteScreen, kDeleteFormMode);
}

}  // namespace qp::accounts
