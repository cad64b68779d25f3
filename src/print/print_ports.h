#pragma once
// The printer ports the print dialog offers (LPT1, LPT2, LPT3, COM1 ... COM4) and where
// each one prints on this computer.
//
// A port names its destination through an environment variable, DI2000_<PORT>:
//   - a value beginning with "/" is a device file (a printer at /dev/usb/lp0, say),
//     which gets the report's bytes as they are;
//   - any other value is the name of a CUPS queue, printed to with lp;
//   - LPT1 without a value prints to the default CUPS destination;
//   - any other port without a value has no printer.
// The dialog keeps the chosen port as eight one-character flags (PrintPortFlags): one
// each for LPT1, LPT2, LPT3, a fourth that no port uses, COM1, COM2, COM3 and COM4,
// "1" marking the chosen one.

#include <array>
#include <optional>
#include <string>

#include "platform/environment.h"

namespace qp::print {

enum class Port { kLpt1, kLpt2, kLpt3, kCom1, kCom2, kCom3, kCom4 };

struct PortInfo {
  Port port;
  const char* name;      // "LPT1", as the dialog and the messages say it
  const char* variable;  // "DI2000_LPT1"
  int flag;              // its place in PrintPortFlags
};

// The seven ports in the dialog's order of choice: LPT1, LPT2, LPT3, COM1 ... COM4.
const std::array<PortInfo, 7>& Ports();
const PortInfo& InfoFor(Port port);

// The chosen port: the first whose flag holds "1" in the order of Ports(); nullopt
// when none does (the dialog then offers LPT1).
std::optional<Port> ChosenPort(const std::string& flags);
// Eight flags with only `port` chosen.
std::string FlagsChoosing(Port port);

struct PortTarget {
  enum class Kind {
    kNone,          // no printer set for the port
    kDefaultQueue,  // LPT1 without a variable: the default CUPS destination
    kQueue,         // target is a CUPS queue name
    kDevice,        // target is a device path
    kUnusable,      // target is a value that is neither (a queue name starting with
                    // "-", holding blanks or control characters)
  };
  Kind kind = Kind::kNone;
  std::string target;
};

// Where `port` prints with the environment `env` gives. Surrounding blanks of the value
// are ignored; a blank value counts as no value.
PortTarget ResolvePort(Port port, const platform::EnvironmentLookup& env);

}  // namespace qp::print
