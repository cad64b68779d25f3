#pragma once
// Catches the signals a full-screen program must answer (interrupt, termination,
// hang-up, quit, stop and continue, window size change) and hands them to the event
// loop through a pipe, so that the work they call for runs outside the handler.
//
// Handlers are process-wide, so their state is too: at most one relay is installed at
// a time. While a termination signal waits to be handled, a second one ends the
// process at once after writing the emergency reset; so does exit() while a relay is
// still installed. The signals after which a process cannot go on (abort, segmentation
// fault, bus error, arithmetic error) write the emergency reset and are then handed to
// what handled them before the relay (in the end the default action), except a bus
// error in a mapped data file that another program shortened, which the ledger answers
// (data/mapped_regions.h).

#include <termios.h>

#include <cstdint>
#include <string>

namespace qp::platform {

class SignalRelay {
 public:
  SignalRelay() = default;
  SignalRelay(const SignalRelay&) = delete;
  SignalRelay& operator=(const SignalRelay&) = delete;
  ~SignalRelay() { Uninstall(); }

  // Installs the handlers. `emergency` (a terminal reset, at most 255 bytes) is written
  // to `out_fd` and `tty` restored (when given) if the process must end inside a handler.
  // False when another relay is installed or the pipe cannot be made.
  bool Install(int out_fd, const std::string& emergency, const termios* tty);
  // Replaces the emergency reset of an installed relay; a handler running meanwhile
  // writes either the old one or the new one whole.
  void SetEmergency(const std::string& emergency);
  // Puts back the handlers found at Install. Safe to call twice.
  void Uninstall();
  bool installed() const { return installed_; }

  // Readable while signals are pending; -1 when not installed.
  int fd() const;
  // Takes the pending signals as a mask of (1 << signal number).
  uint64_t Take();
  // Forgets pending signals of `mask` (those that reached an external program's run).
  void Discard(uint64_t mask);

  // Stops the process as the stop signal would, returning once it is continued.
  void StopSelf();
  // Ends the process as `signo` would (default action), never returning.
  [[noreturn]] static void Die(int signo);

 private:
  bool installed_ = false;
};

constexpr uint64_t SignalBit(int signo) {
  return uint64_t{1} << signo;
}

}  // namespace qp::platform
