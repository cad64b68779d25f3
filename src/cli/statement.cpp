// Telling the kinds of statement file apart.
#include <cctype>

#include "cli/statement.h"
#include "cli/statement_values.h"

namespace qp::cli {

bool DetectFormat(std::string_view forced, const std::string& path, std::string_view text,
                  StatementFormat* format) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // A forced name settles the matter without a look at the content; an unknown one leaves *format
  // untouched.
  if (!forced.empty()) {
    const std::string f = lower(std::string(forced));
    if (f == "ofx" || f == "qfx") *format = StatementFormat::kOfx;
    else if (f == "qif") *format = StatementFormat::kQif;
    else if (f == "csv") *format = StatementFormat::kCsv;
    else return false;
    return true;
  }
  std::string_view head = text.substr(0, 4096);
  // The byte-order mark goes first, since it would stop the skipping of blanks after it.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  while (!head.empty() && std::isspace(static_cast<unsigned char>(head.front()))) head.remove_prefix(1);
  const std::string start = lower(std::string(head.substr(0, 64)));
  // An XML declaration alone does not prove OFX, so the tag must also turn up within the bytes
  // looked at.
  if (start.rfind("ofxheader", 0) == 0 || start.rfind("<ofx>", 0) == 0 ||
      (start.rfind("<?xml", 0) == 0 && lower(std::string(head)).find("<ofx") != std::string::npos)) {
    *format = StatementFormat::kOfx;
  } else if (start.rfind("!type:", 0) == 0 || start.rfind("!account", 0) == 0 ||
             start.rfind("!option", 0) == 0) {
    *format = StatementFormat::kQif;
  } else {
    // The extension counts only when the content tells nothing: "may.QFX" gives "qfx", and a path
    // without a dot ends up as CSV.
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : lower(path.substr(dot + 1));
    *format = ext == "ofx" || ext == "qfx" ? StatementFormat::kOfx
              : ext == "qif"               ? StatementFormat::kQif
                                           : StatementFormat::kCsv;
  }
  return true;
}

std::string DateFault(std::string_view text, const std::string& why, const ValueFormat& values) {
  std::string fault = "the date \"" + std::string(text) + "\" " + why;
  // With a pattern given by the user there is nothing to suggest, and the fault ends here.
  if (values.date_pattern.empty()) {
    const std::string pattern = DefaultDatePattern(text);
    // Names the assumed pattern unless the reason already does. "is not a date of the form
    // MM/DD/YY" holds it; "is no date between 1801 and 2099" does not and gets "read as MM/DD/YY:
    // " added.
    fault += " (" + (why.find(pattern) == std::string::npos ? "read as " + pattern + ": " : "") +
             "give the form of the dates with --date-format, e.g. DD.MM.YYYY)";
  }
  return fault;
}

}  // namespace qp::cli
