#pragma once
// A console over the headless terminal with the program's key aliases and idle
// procedure in force and a mouse present: the base of the screen engine tests.

#include <gtest/gtest.h>

#include "ext/headless.h"
#include "ui/console.h"
#include "ui/library.h"

namespace qp::ui {

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() {
    console.keyboard().REST_ALIAS(KeyAliases::ProgramDefaults());
    console.SetIdle(TPM_IDLE, 500);
    globals.MousePresent = true;
  }

  ext::FakeClock clock;
  ext::HeadlessTerminal term{&clock};
  ext::RecordingSpeaker speaker;
  Globals globals;
  Console console{term, speaker, clock, globals};
};

}  // namespace qp::ui
