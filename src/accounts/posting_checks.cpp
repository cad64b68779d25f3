#include "accounts/posting_checks.h"

#include "accounts/posting_step.h"
#include "data/dates.h"
#include "data/money.h"
#include "ui/stop_box.h"

namespace qp::accounts {

bool IsYes(const std::string& answer) {
  return answer == "Y";
}

ui::Verdict Filed(ext::Program& p, ui::Form& f, const data::Status& s) {
  p.v.PostAnswer.clear();
  if (s.ok()) {
    p.g.RecordAction = 0;
    return ui::Verdict::Next();
  }
  f.StopSavePass();
  ui::StopBoxOrEnd(f.console(), s.text());  // ending the program unwinds from here
  return ui::Verdict::Stay({}, false);
}

bool PickFrom(ext::Program& p, const ext::Procedure& list) {
  const int saved = p.g.RecordAction;
  p.g.RecordAction = 4;
  ext::Call(p, list);
  const bool picked = p.g.RecordAction == 0;
  p.g.RecordAction = saved;
  if (!picked) p.con.keyboard().SETKCD(0);  // the list left Esc as the last key
  return picked;
}

bool InChangeWindow(int32_t day_number) {
  static const int32_t first = data::DayNumber(1969, 1, 1);
  static const int32_t last = data::DayNumber(2068, 12, 31);
  return day_number >= first && day_number <= last;
}

ui::Verdict AccountWithBalance(ext::Program& p, int16_t account) {
  if (!ReadBalance(p.L, account).ok()) return ui::Verdict::Stay(kRecordNotFoundText);
  p.v.HeldBalance = data::ToCents(p.L.BA.BALANCE);
  return ui::Verdict::Next();
}

bool HoldPosting(ext::Program& p, bool withdrawal, HeldPosting* held) {
  const data::PostitRecord& po = p.L.PO;
  const bool deposit = po.PAYTO.trimmed().empty() && !po.FROM.trimmed().empty();
  const bool wanted = withdrawal ? IsWithdrawal(po) : deposit;
  if (p.L.POSTIT.Position() == 0 || !wanted) {
    p.con.Beep();
    return false;
  }
  held->before = po;
  held->recno = p.L.POSTIT.Position();
  p.v.NewBalance = data::ToCents(po.AMTPOST);
  return true;
}

void RunOnHeldPosting(ext::Program& p, bool withdrawal,
                      ui::FormScreen (*screen)(ext::Program&, HeldPosting&)) {
  HeldPosting held;
  if (!HoldPosting(p, withdrawal, &held)) return;
  const ui::FormScreen form = screen(p, held);
  ui::Form(p.con, form).Run();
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

ui::Picture DepositAmountPicture() {
  return ui::Picture::Amount(12);
}

ui::Picture WithdrawalAmountPicture() {
  return ui::Picture::PositiveAmount(9);
}

std::string AmountText(const ui::Picture& picture, double dollars) {
  return picture.Format(ui::Cents{data::ToCents(dollars)});
}

std::string AccountText(int16_t account) {
  if (account == 0) return "  ";
  std::string s = std::to_string(account);
  return s.size() < 2 ? " " + s : s;
}

}  // namespace qp::accounts
