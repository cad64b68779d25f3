#pragma once
// Another program holding a file open with an exclusive lock: a child process that
// takes flock(LOCK_EX) on `path` and keeps it until this object is destroyed.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace qp::data::testing {

class OtherProgramLock {
 public:
  explicit OtherProgramLock(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(done_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(done_[1]);
      int fd = open(path.c_str(), O_RDWR);
      char c = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
      (void)!write(ready[1], &c, 1);
      (void)!read(done_[0], &c, 1);  // until the parent closes its end
      _exit(0);
    }
    close(ready[1]);
    close(done_[0]);
    char c = 0;
    locked_ = child_ > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  ~OtherProgramLock() {
    close(done_[1]);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  OtherProgramLock(const OtherProgramLock&) = delete;
  OtherProgramLock& operator=(const OtherProgramLock&) = delete;

  // True once the child holds the lock.
  bool locked() const { return locked_; }

 private:
  int done_[2] = {-1, -1};
  pid_t child_ = -1;
  bool locked_ = false;
};

}  // namespace qp::data::testing
