#pragma once
// The beeper. Pitch and length are in the program's beep units: pitch in Hz,
// length in hundredths of a second (PROGEXIT's tune is 600/50, 500/30, 425/30).

namespace qp::ui {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Beep(int pitch, int length) = 0;
};

// The program's ordinary beep: a field check that fails, a wrong password.
inline constexpr int kDefaultBeepPitch = 800;
inline constexpr int kDefaultBeepLength = 10;

}  // namespace qp::ui
