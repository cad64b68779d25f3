#pragma once
// A report written to a printer device: a character device such as /dev/usb/lp0 or
// /dev/lp0, or a file standing in for one.
//
// The path is opened for writing as it is, never created and never emptied: a printer
// that is not there (unplugged, switched off) shows as a path that does not exist, and
// must not turn into a regular file of that name; a file standing in for a printer
// collects one job after another, appended, as a printer's paper would. The bytes go
// out without blocking the program: a device that takes nothing for `stall_limit_ms`
// (off line, out of paper) ends the printing with a message instead of freezing it.

#include <cstdint>
#include <string>

#include "data/env.h"
#include "print/delivery.h"

namespace qp::print {

// Writes the bytes of `report` (read through `fs`) to `device`, `copies` times, for the
// port named `port_name`. Failures: the device not there, not opened (the system's
// reason), a write refused, a stall past the limit, the report unreadable; each says
// how many copies went out before it.
[[nodiscard]] DeliveryResult WriteToDevice(data::Env& fs, const std::string& report,
                                           const std::string& device, const std::string& port_name,
                                           int copies, int64_t stall_limit_ms);

}  // namespace qp::print
