#pragma once
// A new empty directory for one test, removed with all it holds when the object goes.
// It is made in memory (/dev/shm) where the machine has that, so tests that write much
// stay quick, else (or when asked) in the system's temporary directory. Throws
// std::runtime_error when no directory can be made.
//
//   TempDir dir;
//   Write(dir.File("BAL.dat"), ...);   // dir.path() + "/BAL.dat"

#include <string>

namespace qp::testing {

class TempDir {
 public:
  enum class Place { kSharedMemory, kTemporaryFolder };
  explicit TempDir(Place place = Place::kSharedMemory);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `name` inside the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace qp::testing
