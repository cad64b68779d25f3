#pragma once
// Time as the program sees it. Tests use a fake clock that only moves when told.

#include <cstdint>

namespace qp::ui {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;    // calendar date
  int hour = 0, minute = 0, second = 0;   // time of day
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds, for typing delays, double clicks and the idle interval.
  virtual int64_t MonotonicMs() = 0;
  // The computer's local date and time of day.
  virtual LocalDateTime Now() = 0;
  // Waits (the fake clock just advances).
  virtual void SleepMs(int ms) = 0;
};

}  // namespace qp::ui
