#pragma once
// Keeps a burst of beeps from turning into a long buzz: at most `per_second` beeps in
// any second; the rest are dropped.

#include <array>
#include <cstdint>

namespace qp::platform {

class BeepLimiter {
 public:
  static constexpr int kMaxPerSecond = 4;

  explicit BeepLimiter(int per_second = kMaxPerSecond)
      : per_second_(per_second < 1 ? 1
                                   : (per_second > kMaxPerSecond ? kMaxPerSecond : per_second)) {}

  // True when a beep at monotonic time `now_ms` may sound (and counts it).
  bool Allow(int64_t now_ms) {
    int recent = 0;
    for (int i = 0; i < per_second_; ++i) recent += count_ > i && now_ms - times_[i] < 1000;
    if (recent >= per_second_) return false;
    times_[next_] = now_ms;
    next_ = (next_ + 1) % per_second_;
    if (count_ < per_second_) ++count_;
    return true;
  }

 private:
  int per_second_;
  std::array<int64_t, kMaxPerSecond> times_{};
  int next_ = 0;
  int count_ = 0;
};

}  // namespace qp::platform
