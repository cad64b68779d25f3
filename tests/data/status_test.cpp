/*
 * Checks that a Status built from an error code reports a fixed number and text, and that ToString
 * joins both with the caller's detail.
 */
#include "data/status.h"

#include <gtest/gtest.h>

namespace qp::data {
namespace {

TEST(StatusTest, CodesCarryTheTextsTheScreensShow) {
  struct Case {
    Code code;
    // Written out as a literal, so renumbering a code fails here.
    int number;
    const char* text;
  } cases[] = {
      {Code::kFileNotFound, 2, "FILE NOT FOUND"},
      {Code::kAccessDenied, 5, "ACCESS DENIED"},
      {Code::kDataFileMismatch, 27, "DATA FILE DOES NOT MATCH PROGRAM"},
      {Code::kRecordNotAvailable, 33, "RECORD NOT AVAILABLE"},
      {Code::kRecordNotFound, 35, "RECORD NOT FOUND"},
      {Code::kInvalidDataFile, 36, "INVALID DATA FILE"},
      {Code::kDuplicateKey, 40, "CREATES DUPLICATE KEY"},
      {Code::kKeyFileMustBeRebuilt, 46, "KEY FILE MUST BE REBUILT"},
      {Code::kFileAlreadyOpen, 51, "FILE ALREADY OPEN"},
      {Code::kSharingViolation, 64, "SHARING VIOLATION"},
      {Code::kFileShortened, 92, "FILE SHORTENED BY ANOTHER PROGRAM"},
  };
  for (const Case& c : cases) {
    Status s(c.code, "detail");
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.number(), c.number);
    // Compares characters, not pointers; "detail" must not leak into the fixed text.
    EXPECT_STREQ(s.text(), c.text);
  }
  EXPECT_TRUE(Status::Ok().ok());
  // Number, text, then the detail in parentheses: 5, ACCESS DENIED, ACCTS.dat.
  EXPECT_EQ(Status(Code::kAccessDenied, "ACCTS.dat").ToString(), "5 ACCESS DENIED (ACCTS.dat)");
}

}  // namespace
}  // namespace qp::data
