#pragma once
// Today's date and the time of day as the program uses them. The date screen sets a
// date kept by the program (an offset in days from the computer's clock) and never
// touches the computer's own clock; everything that asks for today asks here.

#include <cstdint>

#include "ui/clock.h"

namespace qp::app {

class ProgramClock {
 public:
  explicit ProgramClock(ui::Clock& clock) : clock_(clock) {}

  // Today as a day number (the computer's date moved by the offset).
  int32_t Today();
  // The time of day: hundredths of a second since midnight plus one.
  int32_t TimeOfDay();
  // Makes `day_number` today from now on (it moves on with the computer's clock).
  // Day numbers outside the valid range are ignored.
  void SetToday(int32_t day_number);
  int32_t offset_days() const { return offset_days_; }

  ui::Clock& clock() { return clock_; }

 private:
  ui::Clock& clock_;
  int32_t offset_days_ = 0;
};

}  // namespace qp::app
