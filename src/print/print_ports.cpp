#include "print/print_ports.h"

#include "print/delivery_io.h"

namespace qp::print {

namespace {

constexpr int kFlagCount = 8;

const std::array<PortInfo, 7> kPorts = {{
    {Port::kLpt1, "LPT1", "DI2000_LPT1", 0},
    {Port::kLpt2, "LPT2", "DI2000_LPT2", 1},
    {Port::kLpt3, "LPT3", "DI2000_LPT3", 2},
    {Port::kCom1, "COM1", "DI2000_COM1", 4},
    {Port::kCom2, "COM2", "DI2000_COM2", 5},
    {Port::kCom3, "COM3", "DI2000_COM3", 6},
    {Port::kCom4, "COM4", "DI2000_COM4", 7},
}};

// A queue name goes to lp as one argument of its own, so no character can reach a
// shell; still, lp must never take it for one of its options, and a name with blanks
// or control characters is a mistake in the setting rather than a queue.
bool UsableQueueName(const std::string& name) {
  if (name.empty() || name[0] == '-') return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c == 127) return false;
  }
  return true;
}

}  // namespace

const std::array<PortInfo, 7>& Ports() {
  return kPorts;
}

const PortInfo& InfoFor(Port port) {
  return kPorts[static_cast<size_t>(port)];
}

std::optional<Port> ChosenPort(const std::string& flags) {
  for (const PortInfo& p : kPorts) {
    if (p.flag < static_cast<int>(flags.size()) && flags[p.flag] == '1') return p.port;
  }
  return std::nullopt;
}

std::string FlagsChoosing(Port port) {
  std::string flags(kFlagCount, ' ');
  flags[InfoFor(port).flag] = '1';
  return flags;
}

PortTarget ResolvePort(Port port, const platform::EnvironmentLookup& env) {
  using Kind = PortTarget::Kind;
  std::optional<std::string> value = env ? env(InfoFor(port).variable) : std::nullopt;
  const std::string v = value ? TrimBlanks(*value) : std::string();
  if (v.empty()) return {port == Port::kLpt1 ? Kind::kDefaultQueue : Kind::kNone, {}};
  if (v[0] == '/') return {Kind::kDevice, v};
  if (!UsableQueueName(v)) return {Kind::kUnusable, v};
  return {Kind::kQueue, v};
}

}  // namespace qp::print
