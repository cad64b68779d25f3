/*
 * Builds from the running program what a delivery works with: its context, where an unset HOME
 * becomes an empty string, and the report's path.
 */
#include "print/delivery.h"

#include <optional>
#include <utility>

#include "print/delivery_io.h"

namespace qp::print {

DeliveryContext ContextFor(app::Program& p) {
  return DeliveryContext{p.file_system, p.commands, p.settings.environment, p.settings.start_dir,
                         p.settings.Variable("HOME").value_or(""), p.settings.data_dir};
}

std::string ReportFileOf(const app::Program& p) {
  return data::JoinPath(p.settings.data_dir, TrimBlanks(p.variables.TempFileName));
}

}  // namespace qp::print
