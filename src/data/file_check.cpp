#include "data/file_check.h"

#include <cctype>

namespace qp::data {

namespace {

// Shows the stop box until the user quits; the program cannot go on past it.
Status Stop(const std::string& name, const Status& failure, FileCheckScreen& screen) {
  const std::string message = "File Error: " + name + ": " + failure.text();
  while (screen.ShowStopBox(message) == FileCheckScreen::StopChoice::kContinue) {
  }
  return failure;
}

}  // namespace

std::string CentreIn80(const std::string& text) {
  std::string t = text.substr(0, 80);
  size_t left = (80 - t.size()) / 2;
  return std::string(left, ' ') + t + std::string(80 - left - t.size(), ' ');
}

Status C_FILMGR(Ledger& ledger, FileCheckScreen& screen, uint8_t which) {
  Status result;
  screen.OpenStatusLine(kWhiteOnCyan);
  // which = 0: every file in order; 1..9: that file alone; anything else: none.
  int first = which == 0 ? 1 : which;
  int last = which == 0 ? Ledger::kFileCount : which;
  for (int n = first; n <= last && n <= Ledger::kFileCount; ++n) {
    RecordFile& file = ledger.File(n);
    result = CFM_SETFILE(static_cast<int16_t>(-n), file.def().name, file, screen);
    if (!result.ok()) break;
  }
  screen.CloseStatusLine();
  return result;
}

Status CFM_SETFILE(int16_t number, const std::string& name, RecordFile& file,
                   FileCheckScreen& screen) {
  return CFM_CHECK(number < 0, name, file, screen);
}

Status CFM_CHECK(bool create, const std::string& name, RecordFile& file, FileCheckScreen& screen) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  screen.ShowStatusLine(CentreIn80("Opening File " + upper + " for Single-user access"));

  Status s = file.Open();
  switch (s.code()) {
    case Code::kOk:
    case Code::kFileAlreadyOpen:
      return Status::Ok();
    case Code::kKeyFileMustBeRebuilt: {
      screen.OpenStatusLine(kYellowOnRed);
      screen.ShowStatusLine(CentreIn80("Rebuilding Key Files For " + upper));
      Status r = file.Rebuild();
      screen.CloseStatusLine();
      // A rebuild that fails leaves the file without usable keys: stop like any
      // other failure rather than carry on with keys that find nothing.
      return r.ok() ? r : Stop(upper, r, screen);
    }
    case Code::kFileNotFound: {
      if (!create) return Status::Ok();
      Status c = file.Create();
      return c.ok() ? c : Stop(upper, c, screen);
    }
    default:
      return Stop(upper, s, screen);
  }
}

}  // namespace qp::data
