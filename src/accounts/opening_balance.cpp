// The opening balance form: an account's balance record and its opening posting,
// filed together in one step.

#include <algorithm>
#include <string>

#include "accounts/accounts.h"
#include "accounts/posting_checks.h"
#include "accounts/screens.h"
#include "app/ledger_views.h"
#include "data/layouts.h"
#include "data/money.h"
#include "ui/stop_box.h"

namespace qp::accounts {

namespace {

// Screen row and column of the notes shown while a balance is filed.
constexpr int kNoteRow = 21, kNoteCol = 1;
constexpr uint8_t kNoteAttr = 0x1F;  // white on blue
// How long a note stays before the form goes on; a key typed cuts it short.
constexpr int kNotePauseMs = 600;

constexpr char kNoAccount[] = "No account with this number";
constexpr char kAlreadyOnFile[] = "BALANCE ALREADY ON FILE";

// What the opening balance form keeps while it runs (the balance itself is typed into
// the balance buffer).
struct OpeningState {
  int16_t account = 0;       // the account whose balance is opened
  std::string account_name;  // its name, shown beside the number
  std::string answer;
};

// Shows the screen and waits up to `ms`, or until a key is typed (which stays to be
// read by whoever reads keys next).
void Pause(ui::Console& con, int ms) {
  con.Present();
  const int64_t until = con.clock().MonotonicMs() + ms;
  for (int64_t now = con.clock().MonotonicMs(); now < until && !con.KeyWaiting();
       now = con.clock().MonotonicMs())
    con.clock().SleepMs(static_cast<int>(std::min<int64_t>(20, until - now)));
}

// A note on row 21 of the screen, shown for a short pause. It stands in a window of
// its own, so that taking it away gives back what it covered (the screen below may be
// the main posting screen) instead of leaving a line of blanks across it.
class Note {
 public:
  Note(ui::Console& con, const std::string& text, uint8_t attr) : con_(con) {
    ui::WindowSpec spec;
    spec.rect = {kNoteRow, kNoteCol, kNoteRow, kNoteCol + static_cast<int>(text.size()) - 1};
    spec.attr = attr;
    spec.border = ui::Border::kNone;
    window_ = con.screen().OpenWindow(spec);
    con.screen().WriteText(kNoteRow, kNoteCol, text);
    Pause(con, kNotePauseMs);
  }
  ~Note() { Take(); }
  void Take() {
    if (window_ != 0) con_.screen().CloseWindow(window_);
    window_ = 0;
  }

 private:
  ui::Console& con_;
  ui::WindowId window_ = 0;
};

// The balance in 7 positions with two decimals (wider when it needs more).
std::string SevenPositions(int64_t cents) {
  const std::string text = data::PlainDecimal(cents);
  return text.size() < 7 ? std::string(7 - text.size(), ' ') + text : text;
}

// Whether any posting of account `number` is on file, in *found; the failure of a read
// that could not tell. The posting buffer is left as it was.
data::Status HasPostings(data::Ledger& L, int16_t number, bool* found) {
  const data::PostitRecord saved = L.PO;
  L.POSTIT.Clear();
  L.PO.ACTNO = number;
  data::Status s = L.POSTIT.Set(data::PO_BY_ACTNO);
  if (s.ok()) s = L.POSTIT.Next();
  *found = s.ok() && L.PO.ACTNO == number;
  L.PO = saved;
  return s.nothing_there() ? data::Status::Ok() : s;
}

// The step itself: the opening posting (built in the posting buffer) and the balance.
data::Status AddOpening(app::Program& p, const OpeningState& o, int64_t cents) {
  data::Ledger& L = p.ledger;
  L.POSTIT.Clear();
  L.PO.POSTDATE = p.clock.Today();
  L.PO.AMTPOST = L.PO.CUR_BAL = data::FromCents(cents);
  L.PO.FROM = "Opening Balance";
  L.PO.ICAT = "OPEN";
  L.PO.ACTNAME = o.account_name;
  L.PO.ACTNO = o.account;
  L.BA.ACTNO = o.account;
  L.BA.BALANCE = data::FromCents(cents);
  L.BA.DATE = p.clock.Today();
  L.BA.TIME = p.clock.TimeOfDay();
  data::Status s = L.Begin();
  if (s.ok()) s = L.POSTIT.Add();
  if (s.ok()) s = L.BAL.Add();
  if (s.ok()) s = L.Commit();
  if (!s.ok()) L.Abort();
  return s;
}

// Adds the opening posting and the balance record of the balance in the buffer as
// one step: after a failure (or a crash) neither is on file. The posting buffer and
// the posting last read are left as they were: the form may have been opened from a
// list that a posting form opened for a choice, and that form is still editing them.
data::Status FileOpening(app::Program& p, const OpeningState& o, int64_t cents) {
  data::Ledger& L = p.ledger;
  const data::PostitRecord held = L.PO;
  const uint32_t held_recno = L.POSTIT.Position();
  data::Status s = AddOpening(p, o, cents);
  if (held_recno != 0) (void)L.POSTIT.Get(held_recno);
  L.PO = held;
  return s;
}

// Refuses the answer: a beep, `message`, and back to the account number.
ui::Verdict BackToNumber(ui::Form& f, const char* message) {
  f.console().Beep();
  f.StopSavePass();
  return ui::Verdict::Goto("BA:ACTNO", message);
}

// The answer: only "Y" files the balance.
ui::Verdict Answer(app::Program& p, OpeningState& o, ui::Form& f) {
  if (o.answer != "Y") return ui::Verdict::Stay("Type Y to open the balance");
  ui::Console& con = f.console();
  // An account with postings but no balance cannot be opened again: its balance
  // would not agree with them.
  bool has_postings = false;
  if (!app::OkOrStopBox(p, HasPostings(p.ledger, o.account, &has_postings)))
    return ui::Verdict::Stay({}, false);
  if (has_postings) {
    o.answer.clear();
    return BackToNumber(f, kAlreadyOnFile);
  }
  const int64_t cents = data::ToCents(p.ledger.BA.BALANCE);
  con.Beep();
  Note(con, "OPENING NEW ACCOUNT BALANCE FOR " + o.account_name, kNoteAttr).Take();
  const data::BalRecord typed = p.ledger.BA;
  if (p.ledger.BAL.GetKey(data::BA_BY_ACTNO).ok()) {  // the number's check normally stops this
    p.ledger.BA = typed;
    o.answer.clear();
    return BackToNumber(f, kAlreadyOnFile);
  }
  con.Beep();
  Note filing(con, "FILING NEW BALANCE OF " + SevenPositions(cents), kNoteAttr);
  const data::Status s = FileOpening(p, o, cents);
  filing.Take();
  if (!s.ok()) {
    p.ledger.BA = typed;
    ui::StopBoxOrEnd(con, s.text());
    return ui::Verdict::Stay({}, false);
  }
  // Filed: the form is cleared and its save field writes nothing.
  o.answer.clear();
  p.ledger.BA = data::BalRecord();
  f.SetMessage("");
  f.RecordWritten();
  return ui::Verdict::Next();
}

// Change and delete of a balance are refused with a warning and three tones; the
// form closes without touching anything.
ui::Verdict RefuseChange(ui::Form& f, const ui::FormScreen& s) {
  ui::Console& con = f.console();
  const ui::RecordAction action = f.mode();
  if (action != ui::RecordAction::kChange && action != ui::RecordAction::kDelete)
    return ui::Verdict::Next();
  auto show = [&](const std::string& text) {
    std::string line = text.substr(0, ui::kStatusWidth);
    line.resize(ui::kStatusWidth, ' ');
    con.screen().Write(ui::ScreenRow(s.window, s.message_row),
                       ui::ScreenCol(s.window, s.message_column()), line, s.attr);
  };
  show(action == ui::RecordAction::kChange ? "DANGER! Changing ACCT. Balance!"
                                           : "DANGER! Deleting ACCT.Balance!");
  Pause(con, kNotePauseMs);
  show("CANNOT Change Balance");
  for (int pitch : {150, 250, 350}) con.Beep(pitch, 50);
  Pause(con, kNotePauseMs);
  return ui::Verdict::Leave();
}

// The opening balance form; `p` and `o` must outlive it.
ui::FormScreen OpeningBalanceScreen(app::Program& p, OpeningState& o) {
  ui::FormScreen s;
  s.name = "OP_BAL";
  s.kind = ui::FormKind::kRecord;
  s.window = {6, 20, 14, 61};
  s.border = ui::Border::kDouble;
  s.message_row = 3;
  s.message_col = 6;
  s.texts = {{1, 7, "Use to open balance of account"},
             {4, 6, "ACTNO  :"},
             {5, 6, "BALANCE:"},
             {6, 6, "Information Correct"},
             {6, 26, "Y/N?"},
             {8, 6, "F7 to"},
             {8, 12, "Exit"},
             {8, 17, "or Ctrl Enter to"},
             {8, 34, "Save"}};
  ui::FormField number("BA:ACTNO", 4, 14, ui::Picture::Number(2),
                       ui::BindNumber(p.ledger.BA.ACTNO));
  number.key = data::BA_BY_ACTNO.index;
  number.check = [&p, &o](ui::Form&) {
    if (!IsAccountNumber(p.ledger.BA.ACTNO)) return ui::Verdict::Stay(kAccountNumberRange);
    o.account = p.ledger.BA.ACTNO;
    p.ledger.AC.ACTNO = o.account;
    // A balance is opened only for an account on file, so that the posting and the
    // balance can never land under another account's number.
    if (ui::Verdict v = ReadVerdict(p, p.ledger.ACCTS.GetKey(data::AC_BY_ACTNO), kNoAccount);
        v.kind != ui::Verdict::kNext) {
      o.account_name.clear();
      return v;
    }
    o.account_name = p.ledger.AC.ACCTNAME.trimmed();
    return ui::Verdict::Next();
  };
  ui::FormField balance("BA:BALANCE", 5, 14, ui::Picture::Amount(14),
                        app::BindDollars(p.ledger.BA.BALANCE));
  balance.check = [&p](ui::Form&) {
    if (data::ToCents(p.ledger.BA.BALANCE) == 0)
      return ui::Verdict::Stay("Opening balance cannot be 0");
    p.ledger.BA.DATE = p.clock.Today();
    p.ledger.BA.TIME = p.clock.TimeOfDay();
    return ui::Verdict::Next();
  };
  ui::FormField answer("PostAnswer", 6, 30, ui::Picture::Answer(),
                       ui::BindText(o.answer));
  answer.check = [&p, &o](ui::Form& f) { return Answer(p, o, f); };
  s.fields = {number,
              {"PostAccountName", 4, 17, ui::Picture::Display(20),
               ui::BindText(o.account_name)},
              balance,
              answer};
  return s;
}

}  // namespace

ui::ScreenLayout OpeningBalanceLayout(app::Program& p) {
  OpeningState o;
  return ui::LayoutOf(OpeningBalanceScreen(p, o));
}

ui::FormEnd OpeningBalanceForm(app::Program& p, ui::RecordAction mode) {
  OpeningState o;
  ui::FormScreen screen = OpeningBalanceScreen(p, o);
  screen.on_open = [&screen](ui::Form& f) { return RefuseChange(f, screen); };
  app::LedgerStore<data::BalRecord> store(p.ledger.BAL);
  return ui::Form(p.console, screen, &store).Run(mode);
}

}  // namespace qp::accounts
