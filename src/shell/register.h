#pragma once
// Fills in the program's procedure table: the procedures that a folder below the shell
// reaches in it (the change of account opens a new main posting screen).

#include "app/program.h"

namespace qp::shell {

void Register(app::Procedures& procedures);

}  // namespace qp::shell
