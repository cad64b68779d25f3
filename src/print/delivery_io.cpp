/*
 * Copies a report piece by piece into a newly created file beside another, and shapes the paths,
 * reasons and times used in messages. WriteCopyBeside ties the file work together: CreateBeside
 * finds a free name, then ReadInPieces feeds the report to a sink that writes each piece,
 * converted or not. A failure travels back as a status together with the step that failed, so that
 * callers can word their message.
 */
#include "print/delivery_io.h"

#include <vector>

#include "platform/pc_charset.h"

namespace qp::print {

namespace {
constexpr size_t kPiece = 64 * 1024;
constexpr int kMaxTries = 1000;
}  // namespace

// An empty file gives Ok without a call to `sink`. The view passed to `sink` points into a buffer
// that the next read overwrites, so it must be used up before `sink` returns.
data::Status ReadInPieces(data::Env& fs, const std::string& path,
                          const std::function<data::Status(std::string_view)>& sink) {
  std::unique_ptr<data::File> file;
  data::Status s = fs.Open(path, data::OpenMode::kReadOnly, &file);
  if (!s.ok()) return s;
  std::vector<char> buf(kPiece);
  for (uint64_t offset = 0;;) {
    size_t got = 0;
    s = file->ReadAt(offset, buf.data(), buf.size(), &got);
    if (!s.ok()) return s;
    // Only a read of zero bytes ends the loop; a short read just moves the offset on by what came.
    if (got == 0) return data::Status::Ok();
    s = sink(std::string_view(buf.data(), got));
    if (!s.ok()) return s;
    offset += got;
  }
}

// For "/a/r.txt" and ".tmp" the first name tried is "/a/.r.txt.1.tmp", then number 2, and so on up
// to kMaxTries. If those are taken too, the last failure to open is returned.
data::Status CreateBeside(data::Env& fs, const std::string& path, const std::string& suffix,
                          std::string* made, std::unique_ptr<data::File>* out) {
  const std::string dir = DirectoryOf(path);
  const std::string stem = "." + NameOf(path) + ".";
  data::Status s;
  for (int n = 1; n <= kMaxTries; ++n) {
    *made = data::JoinPath(dir, stem + std::to_string(n) + suffix);
    s = fs.Open(*made, data::OpenMode::kCreateNew, out);
    // Taken: try the next number. Anything else is the folder's answer.
    if (s.ok() || !fs.Exists(*made)) return s;
  }
  return s;
}

// On success the new file belongs to the caller, who has to rename or remove it.
data::Status WriteCopyBeside(data::Env& fs, const std::string& report, const std::string& beside,
                             const std::string& suffix, std::string (*convert)(std::string_view),
                             bool durable, std::string* made, CopyStep* failed_step) {
  std::unique_ptr<data::File> out;
  *failed_step = CopyStep::kCreate;
  data::Status s = CreateBeside(fs, beside, suffix, made, &out);
  if (!s.ok()) return s;
  uint64_t offset = 0;
  // Kept apart from `s` because ReadInPieces returns read and write failures alike; this one tells
  // which side failed.
  data::Status written;
  s = ReadInPieces(fs, report, [&](std::string_view piece) {
    if (convert == nullptr) {
      written = out->WriteAt(offset, piece.data(), piece.size());
      offset += piece.size();
    } else {
      const std::string converted = convert(piece);
      written = out->WriteAt(offset, converted.data(), converted.size());
      // The offset grows by the converted size, as a piece can change length in conversion;
      // counting the piece's own bytes would overlap or leave gaps.
      offset += converted.size();
    }
    return written;
  });
  *failed_step = written.ok() ? CopyStep::kRead : CopyStep::kWrite;
  if (s.ok() && durable) {
    *failed_step = CopyStep::kWrite;
    s = out->Sync();
  }
  // Closed before the file is removed here, or renamed or handed to lp by the caller.
  out.reset();
  if (!s.ok()) (void)fs.Remove(*made);
  return s;
}

// A file directly under the root gives "/", not "", which would mean the current folder.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes what follows the last ": ", so a path that itself holds ": " is still cut off. A detail
// without one is returned whole.
std::string Reason(const data::Status& s) {
  const std::string& detail = s.detail();
  if (detail.empty()) return s.text();
  const size_t colon = detail.rfind(": ");
  return colon == std::string::npos ? detail : detail.substr(colon + 2);
}

std::string CannotReadReport(const std::string& report, const data::Status& s) {
  return "Cannot read the report " + report + ": " + Reason(s);
}

DeliveryResult ForTheScreen(DeliveryResult r) {
  r.message = platform::Utf8ToPc(r.message);
  return r;
}

std::string TrimBlanks(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Whole seconds print without decimals; other values are rounded to the nearest tenth: 1250 gives
// 13 tenths, "1.3 seconds", and 1999 gives "2.0 seconds".
std::string Seconds(int64_t ms) {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
  const int64_t tenths = (ms + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " seconds";
}

}  // namespace qp::print
