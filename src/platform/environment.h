#pragma once
// The environment variables the program reads (PATH, HOME, the printer ports'
// DI2000_LPT1 ... DI2000_COM4), through one seam: the start-up wiring hands the
// process's own environment down, tests hand a table of their own.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qp::platform {

// The value of the variable `name`; nullopt when it is not set. An empty value is a
// value (callers decide what an empty one means).
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's environment, read at the time of each call.
EnvironmentLookup ProcessEnvironment();

// A fixed table (for tests, and for a child's view of a changed environment).
EnvironmentLookup FixedEnvironment(std::map<std::string, std::string> values);

}  // namespace qp::platform
