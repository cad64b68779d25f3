#pragma once
// The main posting screen (QPMAIN): the postings of the active account as a list of
// two-line entries, newest at the bottom, every field of the posting under the bar
// beside the account's balance, and the program's commands as words on the screen,
// each run with Alt and its red letter or a click on the word.
//
// On entry PickAccount chooses the account. Enter, Ins and
// Del change nothing; F1 shows help; F7 or Esc return to the caller. A command puts the
// posting under the bar into p.ledger.PO, calls its procedure (one not there yet beeps)
// and fills the page again from the posting that was first on it, so what
// the command added, changed or deleted shows at once. Every main screen keeps its own
// page, so main screens nested through ChangeAccount each come back where they were.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "app/account_postings.h"
#include "app/program.h"
#include "ui/keys.h"
#include "ui/record_action.h"
#include "ui/screen_check.h"
#include "ui/table.h"

namespace qp::shell {

struct MainCommand;

void MainScreen(app::Program& p);
// What the main screen shows once its account is chosen: the postings of
// p.variables.ActiveAccount with the command words of `commands` (MainCommands() in the
// program), until F7 or Esc.
void MainPostings(app::Program& p, const std::vector<MainCommand>& commands);

// The screen as a layout for the layout check: window, texts, list, locator and the
// fields of the posting under the bar.
ui::ScreenLayout MainScreenLayout();

// --- the commands (main_screen_commands.cpp)

// A command word's key, the screen cells a left click on it takes, its procedure (empty:
// not there yet) and the mode it is called in: kChange (the lists, menus and the memory
// check) or kNone (the posting forms, which act on the posting in the buffer);
// then the word as the screen shows it from `word_col` of its row (its hot letter is
// the key's letter, the first capital of the word) and what it does, for the key table.
struct MainCommand {
  ui::KeyCode key;
  int row, first_col, last_col;
  app::ModeProcedure run;
  ui::RecordAction mode;
  int word_col;
  const char* word;
  const char* does;
};
// The commands of the main screen, in the order of their words.
const std::vector<MainCommand>& MainCommands();
// The keys the main screen takes and leaves without effect (no form is attached to its
// list).
const std::vector<ui::KeyCode>& MainInertKeys();

// Procedure `F` as a command: the mode passed on when it takes one, what it returns
// (a list's pick, a form's outcome) not asked for.
template <auto F>
void AsCommand(app::Program& p, ui::RecordAction mode) {
  if constexpr (std::is_invocable_v<decltype(F), app::Program&, ui::RecordAction>)
    static_cast<void>(F(p, mode));
  else
    F(p);
}

// The command of `commands` that a left click at (row, col) runs, as its key; kNone when
// none.
ui::KeyCode MainCommandAt(const std::vector<MainCommand>& commands, int row, int col);

// Runs the command of `key` from the list `table` over `postings`; false when `key`
// is none of `commands`. Afterwards the page begins again with the posting that began it.
bool RunMainCommand(app::Program& p, const std::vector<MainCommand>& commands, ui::Table& table,
                    app::AccountPostings& postings, ui::KeyCode key);

}  // namespace qp::shell
