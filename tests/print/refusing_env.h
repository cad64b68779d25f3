#pragma once
// A file system that refuses to create or write files in one folder, as a folder
// without write permission does (the tests may run as root, who would be let in).

#include <memory>
#include <string>
#include <utility>

#include "data/env.h"
#include "testing/fault_env.h"

namespace qp::print {

class RefusingEnv : public testing::FaultEnv {
 public:
  RefusingEnv(data::Env* base, std::string dir) : FaultEnv(base), dir_(std::move(dir)) {}
  data::Status Open(const std::string& path, data::OpenMode mode,
                    std::unique_ptr<data::File>* out) override {
    if (mode != data::OpenMode::kReadOnly && path.rfind(dir_ + "/", 0) == 0) {
      return data::Status(data::Code::kAccessDenied, path + ": Permission denied");
    }
    return FaultEnv::Open(path, mode, out);
  }

 private:
  std::string dir_;
};

}  // namespace qp::print
