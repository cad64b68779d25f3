#pragma once
// What the posting forms share: the final answer, filing through the posting step,
// picks from other lists, the date window of the change forms and the account tests.

#include <cstdint>
#include <functional>
#include <string>

#include "accounts/postings.h"
#include "app/lookups.h"
#include "app/program.h"
#include "data/status.h"
#include "ui/form.h"

namespace qp::accounts {

// What the posting forms say when they refuse an entry.
inline constexpr char kTypeYToPost[] = "Type Y to post, F7 to leave";
inline constexpr char kTypeYToChange[] = "Type Y to change, F7 to leave";
inline constexpr char kDateOutsideWindow[] = "Date must lie in 1969 to 2068";
inline constexpr char kCheckNumberRange[] = "Check number must be 0 to 9999";
inline constexpr char kNotADeposit[] = "Not a deposit: use Alt-N or Alt-E";
inline constexpr char kNotAWithdrawal[] = "Not a withdrawal: use Alt-G or Alt-L";
// Shown when a new posting names an account whose balance has not been opened.
inline constexpr char kOpenBalanceFirst[] = "Open account balance first!";
// Shown when a change or delete form's account has no balance record.
inline constexpr char kRecordNotFoundText[] = "Record was not found";

// Whether the answer field says yes: "Y", nothing else.
bool IsYes(const std::string& answer);

// The outcome of a posting step for the answer field, which is cleared: done (the record
// written, the form goes on to its save field), or the stop box: the form stays when the
// user goes on, and ui::ProgramEndRequested is thrown when the user ends the program there.
ui::Verdict Filed(app::Program& p, ui::Form& f, std::string& answer, const data::Status& s);

// Deletes the held posting with its effect on the balance (RemovePosting); once it is
// gone its tag goes too, so that a posting filed later in its place is not tagged.
data::Status DeleteHeldPosting(app::Program& p, const HeldPosting& held);

// A read a check makes, as the check decides on it: done goes on (kNext); nothing on
// file refuses with `why`; a failed read shows the stop box and stays without a word
// (ui::ProgramEndRequested is thrown when the user ends the program there).
ui::Verdict ReadVerdict(app::Program& p, const data::Status& s, std::string why);

// The lookups of the posting forms, each with the list it opens (app/lookups.h):
// income sources and expense items by name, categories by name, accounts by number,
// balances by account.
app::KeyLookup<data::SorceRecord> SourceLookup(app::Program& p, std::function<std::string()> name);
app::KeyLookup<data::ExitemsRecord> ItemLookup(app::Program& p, std::function<std::string()> name);
app::KeyLookup<data::InexcatsRecord> IncomeCategoryLookup(app::Program& p,
                                                          std::function<std::string()> name);
app::KeyLookup<data::InexcatsRecord> ExpenseCategoryLookup(app::Program& p,
                                                           std::function<std::string()> name);
app::KeyLookup<data::AcctsRecord> AccountLookup(app::Program& p, std::function<int16_t()> number);
app::KeyLookup<data::BalRecord> BalanceLookup(app::Program& p, std::function<int16_t()> number);

// A posting moved to account `account` carries that account's name (when it is on file).
void TakeAccountName(app::Program& p, int16_t account);

// The dates the change and delete forms accept: the days two-digit years reach,
// 1 January 1969 to 31 December 2068.
bool InChangeWindow(int32_t day_number);
// The date check of the change and delete forms: a date outside the window is refused.
ui::Verdict DateInChangeWindow(int32_t day_number);
// The check number check: 0 to 9999.
ui::Verdict CheckNumberInRange(int32_t number);

// The account test of the change and delete forms: 0, or an account without a
// balance record, is refused with "Record was not found". On success p.ledger.BA
// holds the account's balance.
ui::Verdict AccountWithBalance(app::Program& p, int16_t account);

// The kind of posting a change or delete form works on: a withdrawal names a payee; any
// other posting is taken as a deposit.
enum class PostingKind { kDeposit, kWithdrawal };

// Takes the posting in p.ledger.PO for a change or delete form: true (with `held` filled)
// when it is a posting on file of the wanted kind; otherwise a beep, the reason in the
// message window, and false.
bool HoldPosting(app::Program& p, PostingKind kind, HeldPosting* held);

// Runs the change or delete form `screen` in `mode` on the posting in p.ledger.PO when it
// is of the wanted kind (HoldPosting); otherwise beeps and returns kLeft at once.
ui::FormEnd RunOnHeldPosting(app::Program& p, PostingKind kind,
                             ui::FormScreen (*screen)(app::Program&, HeldPosting&),
                             ui::RecordAction mode);
// The mode the delete forms run in whatever their caller asks: they show the text of a
// change ("Editing an existing record") while the user confirms.
inline constexpr ui::RecordAction kDeleteFormMode = ui::RecordAction::kChange;

// A display field's binding: shows `text()`, never set.
ui::Binding ShowText(std::function<std::string()> text);

// A line of a delete form: the value on file, shown and stood on but not typed into.
// Going forward its check runs at once; a check that refuses keeps the cursor there.
ui::FormField ShownLine(const char* name, int row, int col, int width,
                        std::function<std::string()> text);

// The warning of the delete forms, shown while the user confirms.
ui::Verdict WarnBeforeDelete(ui::Form& f, const char* warning);

// The parts the change and delete forms build alike on the held posting (`p` and `held`
// must outlive them). A change form's answer: refused without "Y"; with it the posting in
// the buffer is filed in place of the one held. A delete form's answer: `warning` stays up
// until "Y"; then the held posting is deleted.
ui::FormCheck ChangeAnswerCheck(app::Program& p, HeldPosting& held);
ui::FormCheck DeleteAnswerCheck(app::Program& p, HeldPosting& held, const char* warning);
// The note shown near the answer while the user goes through the form.
ui::FormField ChangeNoteField(HeldPosting& held, int row, int col);
// The openings: the note cleared; a change form leaves at once when asked to add, a
// delete form shows `warning`.
ui::FormCheck ChangeFormOpening(HeldPosting& held);
ui::FormCheck DeleteFormOpening(HeldPosting& held, const char* warning);

// The amount fields, the same on the add, change and delete forms of a kind: a
// deposit's may be a negative correction (an opening balance may be negative) and
// holds up to 999,999.99; a withdrawal's is never negative and holds up to 99,999.99
// in its nine positions.
ui::Picture DepositAmountPicture();
ui::Picture WithdrawalAmountPicture();

}  // namespace qp::accounts
