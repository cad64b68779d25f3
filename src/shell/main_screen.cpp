/*
 * Paints and runs the main posting screen. A static description of words, frames and list is
 * completed with callbacks for clicks, row text, the bar and keys, then handed to a ui::Table that
 * keeps control until it is left. The shared state is p.ledger: list lines and detail fields are
 * both formatted from its record buffers, so a posting has to be read into PO before it can be
 * shown. The layout for the screen check is built from the same description and field table.
 */
#include "shell/main_screen.h"

#include <algorithm>
#include <functional>
#include <string>

#include "accounts/accounts.h"
#include "app/account_postings.h"
#include "data/dates.h"
#include "data/money.h"
#include "ui/picture.h"

namespace qp::shell {

namespace {

constexpr uint8_t kAttr = 30;     // yellow on blue
constexpr uint8_t kHotAttr = 28;  // the hot letters: light red on blue
// The notice takes columns 12 to 47 of row 7, to the right of the locator, which ends at column 9.
constexpr int kNoticeRow = 7, kNoticeCol = 12, kNoticeWidth = 36;

// A command word with its hot letter (index `hot`, -1: none) in red.
void Word(std::vector<ui::FormText>& out, int row, int col, const std::string& word, int hot) {
  if (hot < 0) return out.push_back({row, col, word});
  const size_t h = static_cast<size_t>(hot);
  if (h > 0) out.push_back({row, col, word.substr(0, h)});
  // With "reConcile_account" at column 16 and hot 2, "re" goes to column 16, the red "C" to 18 and
  // the rest to 19.
  out.push_back({row, col + hot, word.substr(h, 1), kHotAttr});
  if (h + 1 < word.size()) out.push_back({row, col + hot + 1, word.substr(h + 1)});
}

// A single-line frame whose outer corners are (top, left) and (bottom, right).
void Frame(std::vector<ui::FormText>& out, int top, int left, int bottom, int right) {
  const std::string bar(static_cast<size_t>(right - left - 1), '\xC4');
  out.push_back({top, left, "\xDA" + bar + "\xBF"});
  // The corner rows are left out, as the top and bottom strings already hold their own ends.
  for (int r = top + 1; r < bottom; ++r) {
    out.push_back({r, left, "\xB3"});
    out.push_back({r, right, "\xB3"});
  }
  out.push_back({bottom, left, "\xC0" + bar + "\xD9"});
}

std::vector<ui::FormText> Texts() {
  std::vector<ui::FormText> t;
  for (const MainCommand& c : MainCommands()) {
    const std::string word = c.word;
    // Turns the Alt key back into its capital, which needs the Alt codes to run in letter order.
    // The search minds case, so Alt-C finds the "C" of "reConcile_account" at index 2; a word
    // without that capital is drawn in one colour.
    const size_t hot = word.find(static_cast<char>(c.key - ui::key::Alt('A') + 'A'));
    Word(t, c.row, c.word_col, word, hot == std::string::npos ? -1 : static_cast<int>(hot));
  }
  Word(t, 3, 42, "Help", -1);
  t.push_back({6, 2, "What Date?"});
  Frame(t, 9, 1, 22, 22);    // around the list
  // Leaves columns 73 to 76 inside, just the four digits of PO:CHECKNO.
  Frame(t, 17, 72, 19, 77);  // around the check number
  for (const auto& [row, col, label] :
       std::vector<std::tuple<int, int, std::string>>{{8, 12, "SysID:"},
                                                      {8, 25, "Active Account:"},
                                                      {9, 25, "Balance Today :"},
                                                      {11, 25, "From:"},
                                                      {11, 56, "Income Category:"},
                                                      {16, 27, "Amount Posted:"},
                                                      {16, 42, "$"},
                                                      {16, 61, "Cleared"},
                                                      {19, 25, "Paid to:"},
                                                      {20, 25, "Expense Category:"},
                                                      {21, 25, "Check Memo:"}})
    t.push_back({row, col, label});
  return t;
}

// A field of the posting under the bar (or of its account's balance record).
struct Detail {
  const char* name;
  int row, col;
  ui::Picture picture;
  std::function<ui::Value(const data::Ledger&)> value;
};

template <size_t N>
ui::Value Text(const data::FixedString<N>& f) {
  return ui::Value(f.str());
}

// Built once and kept, so each entry reads the ledger passed to it at the time of the call and
// holds no value itself. Rows and columns are screen cells, set to follow the labels in Texts():
// "SysID:" starts at column 12 and its number at 18.
const std::vector<Detail>& Details() {
  using L = const data::Ledger&;
  using ui::Picture;
  static const std::vector<Detail> details = {
      {"PO:ACTNO", 8, 18, Picture::Number(2), [](L l) { return ui::Value(int64_t{l.PO.ACTNO}); }},
      {"PO:ACTNAME", 8, 40, Picture::Text(20), [](L l) { return Text(l.PO.ACTNAME); }},
      {"BA:BALANCE", 9, 40, Picture::Amount(14),
       [](L l) { return ui::Value(ui::Cents{data::ToCents(l.BA.BALANCE)}); }},
      {"PO:FROM", 12, 25, Picture::Text(25), [](L l) { return Text(l.PO.FROM); }},
      {"PO:ICAT", 12, 56, Picture::Text(15), [](L l) { return Text(l.PO.ICAT); }},
      {"PO:AMTPOST", 16, 43, Picture::Amount(12),
       [](L l) { return ui::Value(ui::Cents{data::ToCents(l.PO.AMTPOST)}); }},
      {"PO:CLEAR", 16, 69, Picture::Text(1), [](L l) { return Text(l.PO.CLEAR); }},
      {"PO:CHECKNO", 18, 73, Picture::Number(4),
       [](L l) { return ui::Value(int64_t{l.PO.CHECKNO}); }},
      {"PO:PAYTO", 19, 34, Picture::Text(25), [](L l) { return Text(l.PO.PAYTO); }},
      {"PO:ECAT", 20, 42, Picture::Text(15), [](L l) { return Text(l.PO.ECAT); }},
      {"PO:ACTMEM", 21, 36, Picture::Text(25), [](L l) { return Text(l.PO.ACTMEM); }},
  };
  return details;
}

// The first line of an entry is its date; the second names the source of a deposit
// (no payee) or the payee of a withdrawal.
std::string EntryLine(const data::PostitRecord& po, int line) {
  if (line == 0) return data::FormatDate(po.POSTDATE);
  // Prefix and cut name together fill the list width of 20: 6 + 14 here, 7 + 13 for a payee.
  if (po.PAYTO.blank()) return "From: " + po.FROM.str().substr(0, 14);
  return "PayTo: " + po.PAYTO.str().substr(0, 13);
}

ui::TableScreen Describe() {
  ui::TableScreen s;
  s.name = "QPMAIN";
  s.window = {1, 1, 24, 80};
  s.attr = kAttr;
  s.border = ui::Border::kNone;
  s.texts = Texts();
  // Six entries of two lines fill rows 10 to 21 and columns 2 to 21, exactly the inside of the
  // frame drawn in Texts(); change the two together.
  s.list_row = 10, s.list_col = 2, s.page_size = 6, s.list_width = 20, s.lines_per_row = 2;
  s.locator_row = 7, s.locator_col = 2, s.locator_length = 8;
  s.can_add = false;
  s.start_at_end = true;
  s.stay_when_empty = true;
  s.words_in_window = true;
  return s;
}

// Shows the posting under the bar with its account's balance; blanks on an empty page.
void ShowBarPosting(app::Program& p, const ui::Table& table) {
  ui::Screen& s = p.console.screen();
  const uint32_t rec = table.BarRecord();
  // Record 0 means nothing is under the bar and is not read. A failed read is treated the same
  // way, so the fields go blank.
  const bool shown = rec != 0 && p.ledger.POSTIT.Get(rec).ok();
  if (shown) {
    p.ledger.BA.ACTNO = p.ledger.PO.ACTNO;
    // The account number set above is the search key. When no balance record is found the buffer
    // is cleared, or the balance of the account read before would stay on show.
    if (!p.ledger.BAL.GetKey(data::BA_BY_ACTNO).ok()) p.ledger.BAL.Clear();
    // Wipes the notice only once there is a posting to show; on an empty page it is left standing.
    s.Write(kNoticeRow, kNoticeCol, std::string(kNoticeWidth, ' '), kAttr);
  }
  for (const Detail& d : Details()) {
    // Blanks are written at the full picture width, so nothing of the previous posting remains.
    const std::string text = shown ? d.picture.Format(d.value(p.ledger))
                                   : std::string(static_cast<size_t>(d.picture.width()), ' ');
    s.Write(d.row, d.col, text, kAttr);
  }
}

}  // namespace

ui::ScreenLayout MainScreenLayout() {
  ui::ScreenLayout layout = ui::LayoutOf(Describe());
  for (const Detail& d : Details())
    layout.fields.push_back({d.name, ui::Area::Sized(d.row, d.col, 1, d.picture.width())});
  layout.fields.push_back({"notice", ui::Area::Sized(kNoticeRow, kNoticeCol, 1, kNoticeWidth)});
  return layout;
}

void MainScreen(app::Program& p) {
  // Has to come first: MainPostings builds its list from p.variables.ActiveAccount.
  accounts::PickAccount(p);
  MainPostings(p, MainCommands());
}

void MainPostings(app::Program& p, const std::vector<MainCommand>& commands) {
  app::AccountPostings postings(p.ledger, p.variables.ActiveAccount);
  ui::TableScreen screen = Describe();
  // A click becomes the key of the word it hits: row 3, column 22 lies in Deposit's columns 20 to
  // 26 and gives Alt-D.
  screen.click_key = [&commands](int row, int col) { return MainCommandAt(commands, row, col); };
  screen.row_text = [&p](int line) { return EntryLine(p.ledger.PO, line); };
  screen.on_show = [&p](ui::Table& t) { ShowBarPosting(p, t); };
  // The callbacks hold references to p, commands and postings, which is sound because Run()
  // returns before any of them goes out of scope.
  screen.on_key = [&p, &commands, &postings](ui::Table& t, ui::KeyCode k) {
    using namespace ui::key;
    const std::vector<ui::KeyCode>& inert = MainInertKeys();
    // Checked before the commands and reported as done, so the table does not act on Enter, Ins or
    // Del itself. Keys that are neither inert nor a command go back to it as kNotMine.
    if (std::find(inert.begin(), inert.end(), k) != inert.end()) return ui::TableKey::kDone;
    return RunMainCommand(p, commands, t, postings, k) ? ui::TableKey::kDone
                                                       : ui::TableKey::kNotMine;
  };
  ui::Table table(p.console, screen, postings);
  table.Run();
}

}  // namespace qp::shell
