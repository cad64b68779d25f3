#include "shell/register.h"

#include "shell/main_screen.h"

namespace qp::shell {

void Register(app::Procedures& procedures) {
  procedures.main_screen = MainScreen;
}

}  // namespace qp::shell
