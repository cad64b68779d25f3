#pragma once
// A whole program on a fresh data directory for the start-up, sign-on and exit tests,
// whose sign-on leads to a stand-in for the main posting screen that only records that
// it was reached (and the screen as the user saw it then).

#include <stdexcept>
#include <string>
#include <vector>

#include "app/file_check_screen.h"
#include "shell/sign_on.h"
#include "shell/start_up.h"
#include "testing/headless_program.h"
#include "ui/keys.h"

namespace qp::shell {

// One run per case: tables of cases build one each. The data directory is in memory
// unless the test reads or spoils the files on the disk itself.
struct ShellRun {
  explicit ShellRun(testing::Storage storage = testing::Storage::kInMemory) : hp(storage) {}

  // What the sign-on leads to; a test may put its own in.
  app::Procedure main_screen = [this](app::Program& p) {
    main_screens.push_back(p.console.screen().Text(5, 36, 10));
  };

  // The sign-on; false when it was still waiting for keys.
  bool SignOn() {
    return hp.Run([this](app::Program& p) { shell::SignOn(p, main_screen); });
  }
  // The whole run, its data files checked on `files` (the console when null); returns
  // the exit status.
  int Session(app::Program& p, app::FileCheckScreen* files = nullptr) {
    app::ConsoleFileCheckScreen console_files(p.console);
    return RunSession(p, files != nullptr ? *files : console_files, main_screen);
  }

  void StorePassword(const std::string& stored) {
    hp.p.ledger.PWD.Clear();
    hp.p.ledger.PW.PW1 = stored;
    if (!hp.p.ledger.PWD.Add().ok()) throw std::runtime_error("cannot store the password");
  }

  // Beeps of the sign-on (one each time SignOn is entered), of the end tune and of the
  // due-date alert's tune.
  int Beeps(int pitch, int length) const {
    int n = 0;
    for (const testing::Beep& b : hp.speaker.beeps()) n += b.pitch == pitch && b.length == length;
    return n;
  }
  int SignOns() const { return Beeps(ui::kDefaultBeepPitch, ui::kDefaultBeepLength); }
  int Alerts() const { return Beeps(100, 25); }  // the first note of the alert's tune

  testing::HeadlessProgram hp;
  std::vector<std::string> main_screens;  // the password field each time the main screen opened
};

}  // namespace qp::shell
