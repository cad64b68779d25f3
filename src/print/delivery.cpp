#include "print/delivery.h"

#include <optional>
#include <utility>

#include "print/delivery_io.h"

namespace qp::print {

DeliveryContext ContextFor(app::Program& p, platform::EnvironmentLookup environment) {
  std::optional<std::string> home = environment ? environment("HOME") : std::nullopt;
  return DeliveryContext{p.file_system, p.commands, std::move(environment), p.settings.start_dir,
                         home.value_or("")};
}

std::string ReportFileOf(const app::Program& p) {
  return data::JoinPath(p.settings.data_dir, TrimBlanks(p.variables.TempFileName));
}

}  // namespace qp::print
