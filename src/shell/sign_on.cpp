#include "shell/sign_on.h"

#include <string>
#include <vector>

#include "budget/budget.h"
#include "platform/password.h"
#include "platform/pc_charset.h"
#include "ui/stop_box.h"

namespace qp::shell {

namespace {

constexpr uint8_t kScreenAttr = 30;  // yellow on blue
constexpr uint8_t kTitleAttr = 27;   // light cyan on blue

// The title of rows 7 to 14: the program's name in box-drawing letters inside a
// double frame. UTF-8 here, PC characters on the screen.
const std::vector<std::string>& TitleArt() {
  static const std::vector<std::string> art = {
      "╔══════════════════════════════════════════════╗",
      "║   ┌─┐ │ │ ─┬─ │   │   ┌─┐ │ │ ┌─┐ ┌── ┌──    ║",
      "║   │ │ │ │  │  │   │   ├─┘ │ │ ├┬┘ └─┐ ├─     ║",
      "║   └─┼ └─┘ ─┴─ └── └── │   └─┘ │└─ ──┘ └──    ║",
      "║               ╔═╗ ╔═╗ ╔═╗ ╔═╗                ║",
      "║               ╔═╝ ║ ║ ║ ║ ║ ║                ║",
      "║               ╚══ ╚═╝ ╚═╝ ╚═╝                ║",
      "╚══════════════════════════════════════════════╝",
  };
  return art;
}
constexpr int kTitleRow = 7, kTitleCol = 17;

// Reads the first record of `table` in `key` order into its buffer;
// kRecordNotAvailable when the file has none.
template <class Rec>
data::Status ReadFirst(data::Table<Rec>& table, data::Key<Rec> key) {
  table.Clear();
  data::Status s = table.Set(key);
  return s.ok() ? table.Next() : s;
}

// The first record's `field` in `key` order; "" when the file has none, or when the read
// fails (after the stop box).
template <class Field>
std::string FirstValue(app::Program& p, data::Key<data::FnamRecord> key, const Field& field) {
  const data::Status s = ReadFirst(p.ledger.FNAM, key);
  if (s.ok()) return field.str();
  if (!s.nothing_there()) app::OkOrStopBox(p, s);
  return "";
}

void ReadFamilySettings(app::Program& p) {
  data::Ledger& L = p.ledger;
  p.variables.FamilyName = FirstFamilyName(p);
  app::OkOrStopBox(p, L.FNAM.Close());
  p.variables.AlertSwitch = FirstValue(p, data::FN_BY_ALERT, L.FN.ALERT);
}

}  // namespace

std::string FirstFamilyName(app::Program& p) {
  return FirstValue(p, data::FN_BY_FNAME, p.ledger.FN.FNAME);
}

bool ReadStoredPassword(app::Program& p) {
  for (;;) {
    data::Status s = ReadFirst(p.ledger.PWD, data::PW_BY_PW1);
    if (s.ok() || s.code() == data::Code::kRecordNotAvailable) {
      p.variables.StoredPassword = s.ok() ? p.ledger.PW.PW1.str() : "";
      p.ledger.PWD.Clear();  // the stored form does not linger in the record buffer
      return true;
    }
    if (ui::StopBox(p.console, std::string("File Error: PW: ") + s.text()) == ui::StopChoice::kQuit)
      return false;
  }
}

ui::FormScreen SignOnScreen(app::Program& p, std::string& typed, app::Procedure signed_on) {
  ui::FormScreen s;
  s.name = "PASSWORD";
  s.kind = ui::FormKind::kMemory;
  s.window = {1, 1, 25, 80};
  s.border = ui::Border::kNone;
  s.attr = kScreenAttr;
  s.message_row = 1;
  s.message_col = 26;
  s.texts = {{2, 6, "F1=Help"},
             {2, 34, "F7 key to"},
             {2, 44, "Exit"},
             {4, 25, "Type in Quillpurse 2000 Password"},
             {6, 29, "Press Enter key when"},
             {6, 50, "Done"}};
  const std::vector<std::string>& art = TitleArt();
  for (size_t i = 0; i < art.size(); ++i)
    s.texts.push_back(
        {kTitleRow + static_cast<int>(i), kTitleCol, platform::Utf8ToPc(art[i]), kTitleAttr});

  ui::FormField password("TypedPassword", 5, 36, ui::Picture::Password(10), ui::BindText(typed));
  password.check = [&p, &typed, signed_on = std::move(signed_on)](ui::Form& form) {
    if (!platform::PasswordMatches(p.variables.StoredPassword, typed)) {
      // Nothing of a wrong password stays behind the asterisks to be typed onto.
      typed.clear();
      form.Redisplay();
      return ui::Verdict::Stay(kWrongPassword);
    }
    typed.clear();
    p.globals.StatusMessage.clear();  // the account choice opens over this screen
    form.Repaint();
    signed_on(p);
    // Back from the main screen: the sign-on screen as it was (the account choice
    // writes its notice straight onto the screen), and the password typed again.
    form.Repaint();
    return ui::Verdict::Stay({}, false);
  };
  s.fields = {password};
  s.start_field = password.name;
  s.esc_leaves_at_start = true;
  return s;
}

void SignOn(app::Program& p, const app::Procedure& signed_on) {
  ReadFamilySettings(p);
  // The expense items due tomorrow, when there are any.
  if (p.variables.AlertSwitch == "1" && budget::ItemsDueTomorrow(p)) budget::DueDateAlert(p);
  const bool readable = ReadStoredPassword(p);
  p.console.Beep();
  app::OkOrStopBox(p, p.ledger.PWD.Close());
  p.globals.StatusMessage.clear();
  if (!readable) return;

  std::string typed;  // the password as typed, cleared after every try
  const ui::FormScreen screen = SignOnScreen(p, typed, signed_on);
  ui::Form form(p.console, screen);
  form.Run();
}

}  // namespace qp::shell
