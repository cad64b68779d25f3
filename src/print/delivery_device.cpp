/*
 * Sends a report's bytes to a printer device, once per copy, through one descriptor held open for
 * the whole run. The report is read again in pieces for each copy, and each piece goes through a
 * write loop that waits on a busy device up to a stall limit. The first failure ends the run, and
 * its message tells how many copies were finished when more than one was asked for.
 */
#include "print/delivery_device.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include "print/delivery_io.h"

namespace qp::print {

namespace {

// Steady clock, so that setting the system time can neither stretch nor cut short a stall.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Writes all of `bytes`, waiting while the device is busy, but never longer than
// `stall_limit_ms` without progress. Empty when done, else why not.
std::string WriteAll(int fd, std::string_view bytes, int64_t stall_limit_ms) {
  int64_t last_progress = NowMs();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      last_progress = NowMs();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return std::strerror(errno);
    // Time left counts from the last accepted byte, not from the start: with a limit of 30000,
    // progress at 1000 and now 21000, 10000 ms remain.
    const int64_t left = last_progress + stall_limit_ms - NowMs();
    if (left <= 0) {
      return "it took nothing for " + Seconds(stall_limit_ms) +
             ": is it switched on, on line and loaded with paper?";
    }
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return std::strerror(errno);
  }
  return {};
}

std::string CopiesDone(int done, int copies) {
  if (copies == 1) return {};
  return " (" + std::to_string(done) + " of " + std::to_string(copies) + " copies printed)";
}

}  // namespace

DeliveryResult WriteToDevice(data::Env& fs, const std::string& report, const std::string& device,
                             const std::string& port_name, int copies, int64_t stall_limit_ms) {
  // Without O_CREAT a missing device fails with ENOENT instead of becoming a plain file;
  // O_NONBLOCK makes a busy device return EAGAIN, which the stall limit depends on.
  const int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved first, since building the strings below may change errno.
    const int e = errno;
    const std::string head = port_name + ": ";
    if (e == ENOENT) {
      return DeliveryResult::Failed(head + "there is no " + device +
                                    ": is the printer connected and switched on?");
    }
    if (e == ENXIO || e == ENODEV) {
      return DeliveryResult::Failed(head + device + " does not answer (" + std::strerror(e) +
                                    "): is the printer switched on?");
    }
    if (e == EISDIR) {
      return DeliveryResult::Failed(head + device + " is a folder, not a printer");
    }
    return DeliveryResult::Failed(head + "cannot open " + device + ": " + std::strerror(e));
  }
  std::string failure;
  int done = 0;
  for (; done < copies; ++done) {
    std::string write_error;
    data::Status s = ReadInPieces(fs, report, [&](std::string_view piece) {
      write_error = WriteAll(fd, piece, stall_limit_ms);
      return write_error.empty() ? data::Status::Ok() : data::Status(data::Code::kWriteFailed);
    });
    // Checked before the read status, because a failed write also makes that status bad and would
    // be blamed on the report.
    if (!write_error.empty()) {
      failure = port_name + ": " + device + ": " + write_error;
    } else if (!s.ok()) {
      failure = CannotReadReport(report, s);
    }
    if (!failure.empty()) break;
  }
  if (::close(fd) != 0 && failure.empty()) {
    failure = port_name + ": " + device + ": " + std::strerror(errno);
    // With 3 copies the message then says 2 of 3 printed.
    done = copies - 1;  // the last bytes may not have gone out
  }
  if (!failure.empty()) return DeliveryResult::Failed(failure + CopiesDone(done, copies));
  return DeliveryResult::Done("Printed " + std::to_string(copies) +
                              (copies == 1 ? " copy on " : " copies on ") + port_name + " (" +
                              device + ")");
}

}  // namespace qp::print
