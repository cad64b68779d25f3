/*
 * Supplies elapsed milliseconds and local date and time, from the system or from a clock that
 * tests move by hand. The fake clock holds a base time and the counter value at which it was set.
 * Its Now adds whatever Advance has counted since then.
 */
#include "ext/clocks.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "data/dates.h"

namespace qp::ext {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

}  // namespace

int64_t RealClock::MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

ui::LocalDateTime RealClock::Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // The part below a second, which tm lacks; 987 ms is cut to 98 hundredths.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  ui::LocalDateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.hundredths = static_cast<int>(ms / 10);
  return t;
}

void RealClock::SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

FakeClock::FakeClock() {
  ui::LocalDateTime start;
  start.year = 2000;
  start.hour = 9;
  SetNow(start);
}

void FakeClock::Advance(int64_t ms) {
  // Zero and negative steps are ignored, so the counter never runs backwards.
  if (ms > 0) monotonic_ms_ += ms;
}

void FakeClock::SetNow(const ui::LocalDateTime& now) {
  base_ms_ = data::DaysFromCivil(now.year, now.month, now.day) * kMsPerDay +
             ((now.hour * 60 + now.minute) * 60 + now.second) * 1000LL + now.hundredths * 10LL;
  // Setting the date leaves MonotonicMs alone, so running timeouts are not disturbed.
  set_at_ms_ = monotonic_ms_;
}

ui::LocalDateTime FakeClock::Now() {
  const int64_t ms = base_ms_ + (monotonic_ms_ - set_at_ms_);
  int64_t days = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  // Division rounds toward zero, so times before day 0 borrow a day: -1 ms becomes day -1 at
  // 23:59:59.99.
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

}  // namespace qp::ext
