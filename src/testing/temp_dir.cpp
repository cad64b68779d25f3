/*
 * Creates a uniquely named directory in the constructor and deletes its whole tree in the
 * destructor.
 */
#include "testing/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qp::testing {

TempDir::TempDir(Place place) {
  std::error_code ec;
  const std::filesystem::path root =
      place == Place::kSharedMemory && std::filesystem::is_directory("/dev/shm", ec)
          ? std::filesystem::path("/dev/shm")
          : std::filesystem::temp_directory_path();
  std::string pattern = (root / "qp-test-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so `pattern` holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory in " + root.string());
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace qp::testing
