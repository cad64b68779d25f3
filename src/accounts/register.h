#pragma once
// Puts this folder's screen procedures into the program's procedure table, so the
// main posting screen and the other folders can reach them.

#include "app/program.h"

namespace qp::accounts {

void Register(app::Procedures& procs);

}  // namespace qp::accounts
