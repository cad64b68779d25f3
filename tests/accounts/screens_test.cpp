// Every account screen is laid out soundly.

#include "accounts/screens.h"

#include <gtest/gtest.h>

#include "accounts/reconcile.h"
#include "testing/headless_program.h"
#include "ui/screen_check.h"

namespace qp::accounts {
namespace {

TEST(AccountScreensTest, LayoutsPassTheCheck) {
  testing::HeadlessProgram hp;
  app::Program& p = hp.p;
  // The reconcile screen and the statement screen take these as arguments, so both are declared
  // before the layouts that are built from them.
  ReconcileState reconcile;
  int64_t statement = 0;
  const ui::ScreenLayout layouts[] = {
      ui::LayoutOf(AccountListScreen(p)), ui::LayoutOf(AccountFormScreen(p)),
      ui::LayoutOf(BalanceListScreen(p)), OpeningBalanceLayout(p),
      ui::LayoutOf(PickAccountScreen(p)),
      ui::LayoutOf(ReconcileListScreen(p, reconcile)),
      ui::LayoutOf(ClearingFormScreen(p, 5)),
      ui::LayoutOf(StatementFormScreen(statement)),
  };
  // Each fault becomes its own non-fatal failure, so one run reports the faults of all the screens
  // rather than stopping at the first.
  for (const ui::ScreenLayout& l : layouts) {
    for (const std::string& fault : ui::CheckScreen(l)) ADD_FAILURE() << fault;
  }
}

}  // namespace
}  // namespace qp::accounts
