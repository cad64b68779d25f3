#pragma once
// The tests' clock behind ui::Clock: it stands still until a wait or SleepMs moves it.

#include <cstdint>

#include "ui/clock.h"

namespace qp::testing {

// Fake time: Now() is the date and time last set plus the milliseconds advanced since,
// rolling over midnight and month ends. Starts at 1 January 2000, 09:00, monotonic 0.
class FakeClock : public ui::Clock {
 public:
  FakeClock();

  int64_t MonotonicMs() override { return monotonic_ms_; }
  ui::LocalDateTime Now() override;
  void SleepMs(int ms) override { Advance(ms); }

  // Moves both the monotonic count and the time of day; negative values are ignored.
  void Advance(int64_t ms);
  // Sets the date and time of day (hundredths included); the monotonic count keeps going.
  void SetNow(const ui::LocalDateTime& now);

 private:
  int64_t monotonic_ms_ = 0;
  int64_t base_ms_ = 0;    // ms since 1 January 1970 00:00 of the set date and time
  int64_t set_at_ms_ = 0;  // monotonic count when it was set
};

}  // namespace qp::testing
