#pragma once
// A console over the headless terminal with the program's key aliases in force and a
// mouse present: the base of the screen engine tests.

#include <gtest/gtest.h>

#include "testing/headless.h"
#include "ui/console.h"
#include "ui/library.h"

namespace qp::ui {

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() {
    console.keyboard().RestoreAliases(KeyAliases::ProgramDefaults());
    globals.MousePresent = true;
  }

  qp::testing::FakeClock clock;
  qp::testing::HeadlessTerminal term{&clock};
  qp::testing::RecordingSpeaker speaker;
  Globals globals;
  Console console{term, speaker, clock, globals};
};

}  // namespace qp::ui
