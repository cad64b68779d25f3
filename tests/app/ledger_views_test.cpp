#include "app/ledger_views.h"

#include <gtest/gtest.h>

namespace qp::app {
namespace {

TEST(LedgerViewsTest, DollarsAreReadAsTheNearestCent) {
  // 1.005 and 0.285 times 100 fall just short of the half in binary: read as the
  // reports and the balances read them, not one cent lower.
  const std::pair<double, int64_t> cases[] = {{0.1 + 0.2, 30}, {19.99, 1999}, {-1234.505, -123451},
                                              {0.0, 0},        {1.005, 101},  {0.285, 29}};
  for (auto [dollars, cents] : cases) {
    double var = dollars;
    const ui::Binding b = BindDollars(var);
    EXPECT_EQ(b.Get(), ui::Value(ui::Cents{cents})) << dollars;
    EXPECT_EQ(AmountText(ui::Picture::Amount(12), dollars),
              ui::Picture::Amount(12).Format(ui::Cents{cents}))
        << dollars;
    b.Set(ui::Cents{cents});
    EXPECT_DOUBLE_EQ(var, static_cast<double>(cents) / 100.0);
  }
}

}  // namespace
}  // namespace qp::app
