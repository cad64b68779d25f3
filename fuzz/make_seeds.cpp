// Writes the seed corpus of every fuzz target: make_seeds DIR (fuzz/corpus).
#include <cstdio>
#include <exception>

#include "fuzz/targets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  try {
    qp::fuzz::WriteSeeds(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
