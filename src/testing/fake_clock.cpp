/*
 * Turns a count of milliseconds into a calendar date and time: SetNow stores the given moment in
 * milliseconds beside the monotonic count of that instant, and Now adds what has been advanced
 * since and splits the sum into fields.
 */
#include "testing/fake_clock.h"

#include "data/dates.h"

namespace qp::testing {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

}  // namespace

FakeClock::FakeClock() {
  ui::LocalDateTime start;
  start.year = 2000;
  start.hour = 9;
  SetNow(start);
}

void FakeClock::Advance(int64_t ms) {
  if (ms > 0) monotonic_ms_ += ms;
}

void FakeClock::SetNow(const ui::LocalDateTime& now) {
  base_ms_ = data::DaysFromCivil(now.year, now.month, now.day) * kMsPerDay +
             ((now.hour * 60 + now.minute) * 60 + now.second) * 1000LL + now.hundredths * 10LL;
  set_at_ms_ = monotonic_ms_;
}

ui::LocalDateTime FakeClock::Now() {
  const int64_t ms = base_ms_ + (monotonic_ms_ - set_at_ms_);
  int64_t days = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  // Division rounds toward zero, so times before 1970 need a correction: ms = -1 gives day 0 and
  // rest -1, which becomes day -1 and rest 86,399,999.
  if (rest < 0) rest += kMsPerDay, --days;
  ui::LocalDateTime t;
  const data::CivilDate date = data::CivilFromDays(days);
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  t.hour = static_cast<int>(rest / 3'600'000);
  t.minute = static_cast<int>(rest / 60'000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.hundredths = static_cast<int>(rest % 1000 / 10);
  return t;
}

}  // namespace qp::testing
