/*
 * Reads the computer's clock at each call and adds a stored day offset to the date, never to the
 * time.
 */
#include "app/program_clock.h"

#include "data/dates.h"

namespace qp::app {
namespace {
int32_t ComputerDay(ui::Clock& clock) {
  const ui::LocalDateTime now = clock.Now();
  return data::DayNumber(now.year, now.month, now.day);
}
}  // namespace

int32_t ProgramClock::Today() {
  return ComputerDay(clock_) + offset_days_;
}

int32_t ProgramClock::TimeOfDay() {
  const ui::LocalDateTime now = clock_.Now();
  return data::TimeFromParts(now.hour, now.minute, now.second, now.hundredths);
}

void ProgramClock::SetToday(int32_t day_number) {
  if (!data::IsValidDay(day_number)) return;
  // Taken from the computer's day, not Today(), so setting twice does not add up.
  offset_days_ = day_number - ComputerDay(clock_);
}

}  // namespace qp::app
