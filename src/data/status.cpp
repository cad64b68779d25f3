/*
 * Turns a status into text, either the fixed wording for its code or a full line with number and
 * detail.
 */
#include "data/status.h"

namespace qp::data {

const char* ErrorText(Code code) {
  // Without a default label the compiler can warn when a new Code has no text here. Each text is a
  // literal, so the pointer stays valid and is not freed.
  switch (code) {
    case Code::kOk: return "NO ERROR";
    case Code::kFileNotFound: return "FILE NOT FOUND";
    case Code::kTooManyOpenFiles: return "TOO MANY OPEN FILES";
    case Code::kAccessDenied: return "ACCESS DENIED";
    case Code::kDataFileMismatch: return "DATA FILE DOES NOT MATCH PROGRAM";
    case Code::kRecordNotAvailable: return "RECORD NOT AVAILABLE";
    case Code::kRecordNotFound: return "RECORD NOT FOUND";
    case Code::kInvalidDataFile: return "INVALID DATA FILE";
    case Code::kInvalidKeyFile: return "INVALID KEY FILE";
    case Code::kDuplicateKey: return "CREATES DUPLICATE KEY";
    case Code::kInvalidKeyDeclaration: return "INVALID KEY DECLARATION";
    case Code::kKeyFileMustBeRebuilt: return "KEY FILE MUST BE REBUILT";
    case Code::kFileAlreadyOpen: return "FILE ALREADY OPEN";
    case Code::kSharingViolation: return "SHARING VIOLATION";
    case Code::kWriteFailed: return "DISK WRITE FAILED";
    case Code::kReadFailed: return "DISK READ FAILED";
    case Code::kFileShortened: return "FILE SHORTENED BY ANOTHER PROGRAM";
  }
  // Reached only by a value cast to Code that no case lists.
  return "UNKNOWN ERROR";
}

std::string Status::ToString() const {
  // Code 5 with detail "x" gives "5 ACCESS DENIED (x)"; an empty detail adds no brackets.
  std::string s = std::to_string(number()) + " " + text();
  if (!detail_.empty()) s += " (" + detail_ + ")";
  return s;
}

}  // namespace qp::data
