/*
 * Carries a change or delete form from opening to filing, and supplies the lookups and field
 * checks the posting forms share. RunOnHeldPosting has HoldPosting copy the posting in p.ledger.PO
 * into a HeldPosting, builds the screen on that copy and runs it. On "Y" the answer check passes
 * the held record number and old values to the posting step, and Filed turns the resulting status
 * into a verdict. The copy must be taken before any field is edited, since the balance correction
 * is worked out from the values on file.
 */
#include "accounts/posting_checks.h"

#include "accounts/accounts.h"
#include "accounts/posting_step.h"
#include "budget/budget.h"
#include "data/dates.h"
#include "data/money.h"
#include "ui/library.h"
#include "ui/stop_box.h"

namespace qp::accounts {

// The comparison is exact: "y", "Y " and an empty answer all count as no.
bool IsYes(const std::string& answer) {
  return answer == "Y";
}

// A failed deletion keeps the tag, because the step was aborted and the posting is still on file.
data::Status DeleteHeldPosting(app::Program& p, const HeldPosting& held) {
  data::Status s = RemovePosting(p.ledger, held.recno, held.before);
  if (s.ok()) p.variables.TagList.Remove(held.recno);
  return s;
}

ui::Verdict Filed(app::Program& p, ui::Form& f, std::string& answer, const data::Status& s) {
  // Cleared on success and failure alike, so a second try after the stop box needs a fresh "Y".
  answer.clear();
  if (s.ok()) {
    f.RecordWritten();
    return ui::Verdict::Next();
  }
  // Must come before the stop box: when the user ends the program there, an exception leaves this
  // function and no later line runs.
  f.StopSavePass();
  ui::StopBoxOrEnd(f.console(), s.text());  // ending the program unwinds from here
  return ui::Verdict::Stay({}, false);
}

app::KeyLookup<data::SorceRecord> SourceLookup(app::Program& p, std::function<std::string()> name) {
  return app::LookupBy(p.ledger.SORCE, data::SO_BY_INAME, &data::SorceRecord::INAME,
                       std::move(name), budget::IncomeSourceList);
}

app::KeyLookup<data::ExitemsRecord> ItemLookup(app::Program& p, std::function<std::string()> name) {
  return app::LookupBy(p.ledger.EXITEMS, data::EX_BY_ENAME, &data::ExitemsRecord::ENAME,
                       std::move(name), budget::ExpenseItemList);
}

app::KeyLookup<data::InexcatsRecord> IncomeCategoryLookup(app::Program& p,
                                                          std::function<std::string()> name) {
  return app::LookupBy(p.ledger.INEXCATS, data::CT_BY_ICAT, &data::InexcatsRecord::ICAT,
                       std::move(name), budget::IncomeCategoryList);
}

// Both kinds of category sit in INEXCATS; the key, the field compared (ECAT here, ICAT above) and
// the list opened keep them apart.
app::KeyLookup<data::InexcatsRecord> ExpenseCategoryLookup(app::Program& p,
                                                           std::function<std::string()> name) {
  return app::LookupBy(p.ledger.INEXCATS, data::CT_BY_ECAT, &data::InexcatsRecord::ECAT,
                       std::move(name), budget::ExpenseCategoryList);
}

app::KeyLookup<data::AcctsRecord> AccountLookup(app::Program& p, std::function<int16_t()> number) {
  return app::LookupBy(p.ledger.ACCTS, data::AC_BY_ACTNO, &data::AcctsRecord::ACTNO,
                       std::move(number), AccountList);
}

app::KeyLookup<data::BalRecord> BalanceLookup(app::Program& p, std::function<int16_t()> number) {
  return app::LookupBy(p.ledger.BAL, data::BA_BY_ACTNO, &data::BalRecord::ACTNO, std::move(number),
                       BalanceList);
}

// Both end days are accepted: 31 December 1968 is refused, 1 January 1969 passes. The bounds are
// worked out once, on the first call.
bool InChangeWindow(int32_t day_number) {
  static const int32_t first = data::DayNumber(1969, 1, 1);
  static const int32_t last = data::DayNumber(2068, 12, 31);
  return day_number >= first && day_number <= last;
}

ui::Verdict DateInChangeWindow(int32_t day_number) {
  return InChangeWindow(day_number) ? ui::Verdict::Next() : ui::Verdict::Stay(kDateOutsideWindow);
}

ui::Verdict CheckNumberInRange(int32_t number) {
  return number >= 0 && number <= 9999 ? ui::Verdict::Next() : ui::Verdict::Stay(kCheckNumberRange);
}

// The lookup reads into p.ledger.AC, replacing what was there; when the read fails, ACTNAME keeps
// its old value.
void TakeAccountName(app::Program& p, int16_t account) {
  if (AccountLookup(p, [account] { return account; }).Read())
    p.ledger.PO.ACTNAME = p.ledger.AC.ACCTNAME;
}

ui::Verdict ReadVerdict(app::Program& p, const data::Status& s, std::string why) {
  if (s.ok()) return ui::Verdict::Next();
  // Tested apart from other failures: a missing record is a wrong entry the user can correct, so
  // it gets a message instead of the stop box.
  if (s.nothing_there()) return ui::Verdict::Stay(std::move(why));
  app::OkOrStopBox(p, s);
  return ui::Verdict::Stay({}, false);
}

ui::Verdict AccountWithBalance(app::Program& p, int16_t account) {
  return ReadVerdict(p, ReadBalance(p.ledger, account), kRecordNotFoundText);
}

bool HoldPosting(app::Program& p, PostingKind kind, HeldPosting* held) {
  const data::PostitRecord& po = p.ledger.PO;
  // The buffer holds a posting on file when it is the record last read, unchanged (an
  // emptied buffer is none, whatever record was read last).
  const data::PostitRecord buffer = po;
  // `po` refers to the ledger's buffer, so Get overwrites it and the comparison sets the file's
  // values against the copy. A buffer with one edited field therefore fails the test. Position 0
  // means no record was read and skips Get.
  const uint32_t recno = p.ledger.POSTIT.Position();
  const bool on_file = recno != 0 && p.ledger.POSTIT.Get(recno).ok() && po == buffer;
  // Puts the caller's buffer back whatever the outcome; the kind test below then judges those
  // values.
  p.ledger.PO = buffer;
  // Without a payee a posting counts as a deposit, also one that names no source
  // either, so that the deposit forms can put it right.
  const bool withdrawal = kind == PostingKind::kWithdrawal;
  const char* refusal = !on_file ? "No posting is listed to work on"
                        : IsWithdrawal(po) != withdrawal
                            ? withdrawal ? kNotAWithdrawal : kNotADeposit
                            : nullptr;
  if (refusal != nullptr) {
    p.console.Beep();
    ui::ShowMessage(p.console, refusal);
    return false;
  }
  held->before = po;
  held->recno = p.ledger.POSTIT.Position();
  return true;
}

ui::FormEnd RunOnHeldPosting(app::Program& p, PostingKind kind,
                             ui::FormScreen (*screen)(app::Program&, HeldPosting&),
                             ui::RecordAction mode) {
  // Lives here because the screen's checks hold references to it until Run returns.
  HeldPosting held;
  if (!HoldPosting(p, kind, &held)) return ui::FormEnd::kLeft;
  const ui::FormScreen form = screen(p, held);
  return ui::Form(p.console, form).Run(mode);
}

ui::Binding ShowText(std::function<std::string()> text) {
  return {[text] { return ui::Value(text()); }, [](const ui::Value&) {}};
}

ui::FormField ShownLine(const char* name, int row, int col, int width,
                        std::function<std::string()> text) {
  ui::FormField f(name, row, col, ui::Picture::Display(width), ShowText(std::move(text)));
  f.pick = true;
  return f;
}

ui::Verdict WarnBeforeDelete(ui::Form& f, const char* warning) {
  f.SetMessage(warning);
  return ui::Verdict::Next();
}

ui::FormCheck ChangeAnswerCheck(app::Program& p, HeldPosting& held) {
  return [&p, &held](ui::Form& f) {
    if (!IsYes(held.answer)) return ui::Verdict::Stay(kTypeYToChange);
    held.note.clear();
    // Copied because RepostChanged reads the old record into p.ledger.PO before writing the new
    // one; a reference to the buffer would lose the edits. A deposit changed from 50.00 to 80.00
    // on the same account moves its balance by 8000 - 5000 = +3000 cents.
    const data::PostitRecord after = p.ledger.PO;
    return Filed(p, f, held.answer, RepostChanged(p.ledger, held.recno, held.before, after));
  };
}

ui::FormCheck DeleteAnswerCheck(app::Program& p, HeldPosting& held, const char* warning) {
  return [&p, &held, warning](ui::Form& f) {
    if (!IsYes(held.answer)) return ui::Verdict::Stay(warning);
    held.note.clear();
    // Works from held.before, not the buffer: deleting a withdrawal of 20.00 (-2000 cents) gives
    // 2000 cents back to the account.
    return Filed(p, f, held.answer, DeleteHeldPosting(p, held));
  };
}

ui::FormField ChangeNoteField(HeldPosting& held, int row, int col) {
  return {"ChangeNote", row, col, ui::Picture::Display(25),
          ShowText([&held] { return held.note; })};
}

ui::FormCheck ChangeFormOpening(HeldPosting& held) {
  return [&held](ui::Form& f) {
    held.note.clear();
    return f.mode() == ui::RecordAction::kAdd ? ui::Verdict::Leave() : ui::Verdict::Next();
  };
}

ui::FormCheck DeleteFormOpening(HeldPosting& held, const char* warning) {
  return [&held, warning](ui::Form&) {
    held.note.clear();
    return ui::Verdict::NextSaying(warning);
  };
}

ui::Picture DepositAmountPicture() {
  return ui::Picture::Amount(12);
}

ui::Picture WithdrawalAmountPicture() {
  return ui::Picture::PositiveAmount(9);
}

}  // namespace qp::accounts
