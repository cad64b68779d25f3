#pragma once
// The computer's own clock behind ui::Clock: monotonic milliseconds, the local date
// and time, and sleeping.

#include <cstdint>

#include "ui/clock.h"

namespace qp::platform {

class SystemClock : public ui::Clock {
 public:
  int64_t MonotonicMs() override;
  ui::LocalDateTime Now() override;  // local time zone of the process
  void SleepMs(int ms) override;     // ms <= 0 returns at once
};

}  // namespace qp::platform
