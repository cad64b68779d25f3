#pragma once
// Result of a ledger file operation: an error code with the text the screens show.
// The codes are the ones the screens test and print ("File Error: ACCTS: ACCESS DENIED").

#include <string>
#include <utility>

namespace qp::data {

enum class Code : int {
  kOk = 0,
  kFileNotFound = 2,            // "FILE NOT FOUND"
  kTooManyOpenFiles = 4,        // "TOO MANY OPEN FILES"
  kAccessDenied = 5,            // "ACCESS DENIED"
  kDataFileMismatch = 27,       // "DATA FILE DOES NOT MATCH PROGRAM"
  kRecordNotAvailable = 33,     // "RECORD NOT AVAILABLE"
  kRecordNotFound = 35,         // "RECORD NOT FOUND"
  kInvalidDataFile = 36,        // "INVALID DATA FILE"
  kInvalidKeyFile = 38,         // "INVALID KEY FILE"
  kDuplicateKey = 40,           // "CREATES DUPLICATE KEY"
  kInvalidKeyDeclaration = 42,  // "INVALID KEY DECLARATION"
  kKeyFileMustBeRebuilt = 46,   // "KEY FILE MUST BE REBUILT"
  kFileAlreadyOpen = 51,        // "FILE ALREADY OPEN"
  kSharingViolation = 64,       // "SHARING VIOLATION"
  kWriteFailed = 90,            // "DISK WRITE FAILED" (disk full, I/O error)
  kReadFailed = 91,             // "DISK READ FAILED"
  kFileShortened = 92,          // "FILE SHORTENED BY ANOTHER PROGRAM" (while it was open)
};

// The upper-case text shown for a code; "UNKNOWN ERROR" for codes not listed above.
const char* ErrorText(Code code);

class [[nodiscard]] Status {
 public:
  Status() = default;
  explicit Status(Code code, std::string detail = {}) : code_(code), detail_(std::move(detail)) {}
  static Status Ok() { return Status(); }

  bool ok() const { return code_ == Code::kOk; }
  // The end of a key passed (kRecordNotAvailable) or no such record (kRecordNotFound):
  // an answer "none", not a failure.
  bool nothing_there() const {
    return code_ == Code::kRecordNotAvailable || code_ == Code::kRecordNotFound;
  }
  Code code() const { return code_; }
  int number() const { return static_cast<int>(code_); }
  // The text the user sees, e.g. "ACCESS DENIED".
  const char* text() const { return ErrorText(code_); }
  // Extra detail for logs and tests (path, errno text); never shown in place of text().
  const std::string& detail() const { return detail_; }
  std::string ToString() const;

  bool operator==(Code c) const { return code_ == c; }

 private:
  Code code_ = Code::kOk;
  std::string detail_;
};

}  // namespace qp::data
