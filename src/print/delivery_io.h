#pragma once
// Pieces the delivery files share: reading a report in pieces, files made beside
// another, and the system's reason in a failed file operation.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/env.h"
#include "print/delivery.h"

namespace qp::print {

// Reads `path` through `fs` in pieces of at most 64 KiB, in order, handing each to
// `sink`; stops at the first failure of either and returns it.
[[nodiscard]] data::Status ReadInPieces(data::Env& fs, const std::string& path,
                                        const std::function<data::Status(std::string_view)>& sink);

// Creates a new file beside `path`, named "." + its name + "." + a number + `suffix`
// (a name no file has), and opens it. *made is its path.
[[nodiscard]] data::Status CreateBeside(data::Env& fs, const std::string& path,
                                        const std::string& suffix, std::string* made,
                                        std::unique_ptr<data::File>* out);

// Writes a copy of `report` (read through `fs`) into a new file made by CreateBeside
// next to `beside`, each piece passed through `convert` when there is one (it must
// convert byte by byte, as pieces end anywhere), synced when `durable`. *made is the
// copy's path. On failure the copy is removed again and *failed_step says what failed.
enum class CopyStep { kCreate, kRead, kWrite };
[[nodiscard]] data::Status WriteCopyBeside(data::Env& fs, const std::string& report,
                                           const std::string& beside, const std::string& suffix,
                                           std::string (*convert)(std::string_view), bool durable,
                                           std::string* made, CopyStep* failed_step);

// The folder part of `path` ("" for a bare name) and the name part.
std::string DirectoryOf(const std::string& path);
std::string NameOf(const std::string& path);

// The system's reason for a failed file operation ("Permission denied", "No space
// left on device"), without the path the status names.
std::string Reason(const data::Status& s);

// "Cannot read the report PATH: REASON".
std::string CannotReadReport(const std::string& report, const data::Status& s);

// `r` with its message in the PC character set, as the screens draw it (the parts of a
// message are UTF-8: paths, the system's reasons, lp's own words).
DeliveryResult ForTheScreen(DeliveryResult r);

// `s` without the blanks and tabs around it.
std::string TrimBlanks(const std::string& s);

// "30 seconds", "1 second", "0.3 seconds".
std::string Seconds(int64_t ms);

}  // namespace qp::print
