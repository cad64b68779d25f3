#pragma once
// What the posting forms share: the final answer, filing through the posting step,
// picks from other lists, the date window of the change forms and the account tests.

#include <cstdint>
#include <functional>
#include <string>

#include "accounts/postings.h"
#include "data/status.h"
#include "ext/program.h"
#include "ui/form.h"

namespace qp::accounts {

// Shown when a new posting names an account whose balance has not been opened.
inline constexpr char kOpenBalanceFirst[] = "Open account balance first!";
// Shown when a change or delete form's account has no balance record.
inline constexpr char kRecordNotFoundText[] = "Record was not found";

// Whether the answer field says yes: "Y", nothing else.
bool IsYes(const std::string& answer);

// The outcome of a posting step for the answer field: done (RecordAction 0, the form
// goes on to its save field), or the stop box: the form stays when the user goes on,
// and ui::ProgramEndRequested is thrown when the user ends the program there.
ui::Verdict Filed(ext::Program& p, ui::Form& f, const data::Status& s);

// Opens `list` in selection mode; true when a record was chosen (it is then in that
// file's buffer). RecordAction is as before afterwards.
bool PickFrom(ext::Program& p, const ext::Procedure& list);

// The dates the change and delete forms accept: the days two-digit years reach,
// 1 January 1969 to 31 December 2068.
bool InChangeWindow(int32_t day_number);

// The account test of the change and delete forms: 0, or an account without a
// balance record, is refused with "Record was not found". On success HeldBalance
// takes the account's balance.
ui::Verdict AccountWithBalance(ext::Program& p, int16_t account);

// Takes the posting in p.L.PO for a change or delete form: true (with `held` filled
// and NewBalance the amount on file) when it is a posting on file of the wanted kind;
// otherwise a beep and false.
bool HoldPosting(ext::Program& p, bool withdrawal, HeldPosting* held);

// Runs the change or delete form `screen` on the posting in p.L.PO when it is of the
// wanted kind (HoldPosting); otherwise beeps and returns at once.
void RunOnHeldPosting(ext::Program& p, bool withdrawal,
                      ui::FormScreen (*screen)(ext::Program&, HeldPosting&));

// A display field's binding: shows `text()`, never set.
ui::Binding ShowText(std::function<std::string()> text);

// A line of a delete form: the value on file, shown and stood on but not typed into.
// Going forward its check runs at once; a check that refuses keeps the cursor there.
ui::FormField ShownLine(const char* name, int row, int col, int width,
                        std::function<std::string()> text);

// The warning of the delete forms, shown while the user confirms.
ui::Verdict WarnBeforeDelete(ui::Form& f, const char* warning);

// The amount fields, the same on the add, change and delete forms of a kind: a
// deposit's may be a negative correction (an opening balance may be negative) and
// holds up to 999,999.99; a withdrawal's is never negative and holds up to 99,999.99
// in its nine positions.
ui::Picture DepositAmountPicture();
ui::Picture WithdrawalAmountPicture();
// An amount on file as a picture shows it.
std::string AmountText(const ui::Picture& picture, double dollars);

// An account number as the forms show it: two columns, blank for 0.
std::string AccountText(int16_t account);

}  // namespace qp::accounts
