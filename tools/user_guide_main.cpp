// user_guide FILE: makes the pictures and the key table of the user's guide FILE anew,
// in place (scripts/docs runs it on docs/user-guide.md).

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "user_guide.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: user_guide FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "user_guide: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string out, error;
  if (!qp::guide::RewriteGuide(text.str(), &out, &error)) {
    std::fprintf(stderr, "user_guide: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (out == text.str()) return 0;
  const std::string temp = std::string(argv[1]) + ".new";
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    o << out;
    if (!o.flush()) {
      std::fprintf(stderr, "user_guide: cannot write %s\n", temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "user_guide: cannot replace %s\n", argv[1]);
    return 1;
  }
  std::printf("user_guide: %s rewritten\n", argv[1]);
  return 0;
}
