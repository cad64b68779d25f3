// di2000: Quillpurse 2000, a checkbook and budget program for the terminal.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void PrintHelp() {
  std::printf(
      "Usage: di2000 [OPTION]...\n"
      "Quillpurse 2000: checkbook and budget program.\n"
      "\n"
      "  --data-dir DIR    keep the data files in DIR (default: the current directory)\n"
      "  --backup-dir DIR  copy the data files to DIR when backing up\n"
      "  --help            show this help and exit\n"
      "  --version         show the version and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string data_dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      PrintHelp();
      return 0;
    } else if (a == "--version") {
      std::printf("di2000 (Quillpurse 2000) %s\n", QP_VERSION);
      return 0;
    } else if (a == "--data-dir" && i + 1 < argc) {
      data_dir = argv[++i];
    } else if (a.rfind("--data-dir=", 0) == 0) {
      data_dir = a.substr(11);
    } else {
      std::fprintf(stderr, "di2000: unknown option '%s'\nTry 'di2000 --help'.\n", a.c_str());
      return 2;
    }
  }
  if (!data_dir.empty() && chdir(data_dir.c_str()) != 0) {
    std::fprintf(stderr, "di2000: cannot use data directory '%s': %s\n", data_dir.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::fprintf(stderr, "di2000: the screens are not built yet\n");
  return 1;
}
