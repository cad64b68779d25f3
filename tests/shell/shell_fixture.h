#pragma once
// A whole program on a fresh data directory for the start-up, sign-on and exit tests,
// with a main posting screen that only records that it was reached (and the screen
// as the user saw it then) and a due-date alert that only counts its calls.

#include <stdexcept>
#include <string>
#include <vector>

#include "testing/headless_program.h"
#include "ui/keys.h"

namespace qp::shell {

// One run per case: tables of cases build one each.
struct ShellRun {
  ShellRun() {
    hp.procedures.main_screen = [this](app::Program& p) {
      main_screens.push_back(p.console.screen().Text(5, 36, 10));
    };
    hp.procedures.due_date_alert = [this](app::Program&) { ++alerts; };
  }

  void StorePassword(const std::string& stored) {
    hp.p.ledger.PWD.Clear();
    hp.p.ledger.PW.PW1 = stored;
    if (!hp.p.ledger.PWD.Add().ok()) throw std::runtime_error("cannot store the password");
  }

  // Beeps of the sign-on (one each time SignOn is entered) and of the end tune.
  int Beeps(int pitch, int length) const {
    int n = 0;
    for (const testing::Beep& b : hp.speaker.beeps()) n += b.pitch == pitch && b.length == length;
    return n;
  }
  int SignOns() const { return Beeps(ui::kDefaultBeepPitch, ui::kDefaultBeepLength); }

  testing::HeadlessProgram hp;
  std::vector<std::string> main_screens;  // the password field each time the main screen opened
  int alerts = 0;
};

}  // namespace qp::shell
