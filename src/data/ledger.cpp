#include "data/ledger.h"

#include <cstdlib>
#include <utility>

namespace qp::data {

Status Ledger::Open(Env* env, const std::string& path, std::unique_ptr<Ledger>* out) {
  std::unique_ptr<DataDir> dir;
  Status s = DataDir::Open(env, path, &dir);
  if (!s.ok()) return s;
  out->reset(new Ledger(std::move(dir)));
  return Status::Ok();
}

Ledger::Ledger(std::unique_ptr<DataDir> dir)
    : dir_(std::move(dir)),
      POSTIT(dir_.get()),
      SORCE(dir_.get()),
      EXITEMS(dir_.get()),
      INEXCATS(dir_.get()),
      ACCTS(dir_.get()),
      BAL(dir_.get()),
      FNAM(dir_.get()),
      PWD(dir_.get()),
      XQP(dir_.get()),
      PO(POSTIT.rec),
      SO(SORCE.rec),
      EX(EXITEMS.rec),
      CT(INEXCATS.rec),
      AC(ACCTS.rec),
      BA(BAL.rec),
      FN(FNAM.rec),
      PW(PWD.rec),
      XM(XQP.rec) {}

Ledger::~Ledger() {
  // Nobody is left to hear of a failure; the program closes with CloseAll first and
  // reports what it returns (each file's destructor would close it the same way).
  static_cast<void>(CloseAll());
}

RecordFile& Ledger::File(int order) {
  switch (order) {
    case 1:
      return POSTIT.file();
    case 2:
      return SORCE.file();
    case 3:
      return EXITEMS.file();
    case 4:
      return INEXCATS.file();
    case 5:
      return ACCTS.file();
    case 6:
      return BAL.file();
    case 7:
      return FNAM.file();
    case 8:
      return PWD.file();
    case 9:
      return XQP.file();
  }
  std::abort();  // no such file: a programming error
}

Status Ledger::CloseAll() {
  Status first;
  for (int n = 1; n <= kFileCount; ++n) {
    Status s = File(n).Close();
    if (first.ok() && !s.ok()) first = s;
  }
  return first;
}

}  // namespace qp::data
