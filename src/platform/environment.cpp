/*
 * Both lookups are closures that answer with a copy of the value, or nullopt when the name is not
 * set.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <utility>

namespace qp::platform {

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    // Copied at once: a later change to the environment may overwrite what getenv points to.
    return std::string(value);
  };
}

EnvironmentLookup FixedEnvironment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace qp::platform
