// Reading an OFX or QFX statement. LibOFX reads the file (SGML or XML, its character
// set turned into UTF-8); the file's text is also looked through for each <STMTTRN>,
// to know the line on which every transaction starts and to check its date and amount
// as written, since LibOFX turns a date or amount it cannot read into some value
// without saying so. What LibOFX would misread is mended in a copy that it reads
// instead (TextForLibofx).
#include <libofx/libofx.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "cli/pc_text.h"
#include "cli/statement.h"
#include "cli/statement_values.h"
#include "data/dates.h"

namespace qp::cli {

namespace {

struct RawTransaction {
  int line = 0;
  size_t begin = 0, end = 0;  // of the <STMTTRN> aggregate in the text
  std::string date;           // <DTPOSTED> as written
  std::string amount;         // <TRNAMT> as written
  std::string fitid;          // <FITID> as written
};

// Position of `tag` (upper case, with its brackets) in `text` from `from`, ignoring case.
size_t FindTag(std::string_view text, std::string_view tag, size_t from) {
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())),
                        text.end(), tag.begin(), tag.end(), [](char a, char b) {
                          return std::toupper(static_cast<unsigned char>(a)) == b;
                        });
  return it == text.end() ? std::string_view::npos : static_cast<size_t>(it - text.begin());
}

// The value after `tag` inside `block`: up to the next '<' or line end, trimmed.
std::string TagValue(std::string_view block, std::string_view tag) {
  size_t at = FindTag(block, tag, 0);
  if (at == std::string_view::npos) return "";
  at += tag.size();
  size_t end = block.find_first_of("<\r\n", at);
  std::string_view v = block.substr(at, end == std::string_view::npos ? end : end - at);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
  return std::string(v);
}

std::vector<RawTransaction> ScanTransactions(std::string_view text) {
  std::vector<RawTransaction> out;
  size_t pos = 0;
  int line = 1;
  size_t counted = 0;  // line breaks are counted up to here
  for (;;) {
    const size_t at = FindTag(text, "<STMTTRN>", pos);
    if (at == std::string_view::npos) break;
    line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                        text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    counted = at;
    size_t end = FindTag(text, "</STMTTRN>", at + 9);
    const size_t next = FindTag(text, "<STMTTRN>", at + 9);
    if (end == std::string_view::npos || (next != std::string_view::npos && next < end)) end = next;
    if (end != std::string_view::npos && end != next) end += 10;  // with its end tag
    if (end == std::string_view::npos) end = FindTag(text, "</BANKTRANLIST>", at + 9);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view block = text.substr(at, end - at);
    out.push_back({line, at, end, TagValue(block, "<DTPOSTED>"), TagValue(block, "<TRNAMT>"),
                   TagValue(block, "<FITID>")});
    pos = at + 9;
  }
  return out;
}

// Whether the "&" at text[at] starts a reference LibOFX knows: &amp; &lt; &gt; &quot;
// &apos; (the ";" may be left out in SGML) or a character number (&#38; &#x26;).
bool IsReference(std::string_view text, size_t at) {
  size_t end = at + 1;
  if (end < text.size() && text[end] == '#') {
    ++end;
    const bool hex = end < text.size() && (text[end] == 'x' || text[end] == 'X');
    if (hex) ++end;
    const size_t digits = end;
    while (end < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[end]))
                                     : std::isdigit(static_cast<unsigned char>(text[end]))))
      ++end;
    return end > digits;
  }
  while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
  const std::string_view name = text.substr(at + 1, end - at - 1);
  return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// The statement as LibOFX reads it right. Banks write a "&" of a name as it is, which
// LibOFX drops together with the word after it ("AT&T" becomes "AT"), so such an "&"
// becomes "&amp;". An SGML transaction without its </STMTTRN> LibOFX nests in the one
// after it, handing the two over in the other order, so the end tag is put in after the
// transaction's last field. No line break is added: lines keep their numbers.
std::string TextForLibofx(std::string_view text) {
  // Its letters in UTF-8, and the SGML header saying so: banks write UTF-8 under a header
  // of Windows-1252, and Windows-1252 under one of UTF-8 (which LibOFX cuts off at the
  // first letter it cannot read), and LibOFX reads XML as UTF-8 whatever it declares.
  std::string utf8;
  if (!IsValidUtf8(text)) {
    utf8 = StatementTextToUtf8(text);
    text = utf8;
  }
  std::string declared;
  if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
    const size_t head = std::min(text.find('<'), text.size());
    const size_t at = text.substr(0, head).find("ENCODING:");
    if (at != std::string_view::npos && (at == 0 || text[at - 1] == '\n')) {
      const size_t end = std::min(text.find_first_of("\r\n", at), head);
      declared.assign(text.substr(0, at)).append("ENCODING:UTF-8").append(text.substr(end));
      text = declared;
    }
  }
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    escaped += text[i];
    if (text[i] == '&' && !IsReference(text, i)) escaped += "amp;";
  }
  const std::string_view t = escaped;
  // The next place of a tag from a place that only moves on, each tag looked for again
  // only once passed, so that the text is read through once per tag.
  struct Next {
    std::string_view tag;
    size_t at = 0;
    bool looked = false;
    size_t From(std::string_view text, size_t from) {
      if (!looked || (at != std::string_view::npos && at < from)) at = FindTag(text, tag, from);
      looked = true;
      return at;
    }
  } start{"<STMTTRN>"}, end_tag{"</STMTTRN>"}, list_end{"</BANKTRANLIST>"};
  std::string out;
  out.reserve(t.size());
  size_t copied = 0;
  for (size_t at = start.From(t, 0); at != std::string_view::npos;) {
    const size_t next = start.From(t, at + 9);
    const size_t limit = std::min(next, list_end.From(t, at + 9));
    const size_t end = end_tag.From(t, at + 9);
    if (limit != std::string_view::npos && (end == std::string_view::npos || end > limit)) {
      size_t last = limit;  // after the last field's value
      while (last > at && std::isspace(static_cast<unsigned char>(t[last - 1]))) --last;
      out.append(t.substr(copied, last - copied));
      out.append("</STMTTRN>");
      copied = last;
    }
    at = next;
  }
  out.append(t.substr(copied));
  return out;
}

// The day of an OFX date: YYYYMMDD, then optionally the time and the zone, which do not
// change the day the bank booked it on.
bool OfxDay(const std::string& text, int32_t* day) {
  if (text.size() < 8 ||
      !std::all_of(text.begin(), text.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (text.size() > 8 && !std::isdigit(static_cast<unsigned char>(text[8])) && text[8] != '[')
    return false;
  std::string why;
  return ParseStatementDate(text.substr(0, 8), "YYYYMMDD", day, &why);
}

struct Collected {
  std::vector<OfxTransactionData> transactions;
};

int OnTransaction(const OfxTransactionData data, void* user) {
  static_cast<Collected*>(user)->transactions.push_back(data);
  return 0;
}

std::string Field(int valid, const char* text) {
  return valid ? std::string(text) : std::string();
}

// LibOFX takes time that grows with the square of the transactions in one list (a
// statement of 20,000 lines takes it seconds). A long statement of one list is therefore
// handed to it in pieces, each a whole OFX file of its own: the statement's head, a run
// of its transactions, the statement's tail. Text outside the transactions is the same
// in every piece.
constexpr size_t kPiece = 1000;

// Runs LibOFX on `path`, collecting the transactions; LibOFX's result.
int ParseWithLibofx(const std::string& path, Collected* got) {
  LibofxContextPtr context = libofx_get_new_context();
  ofx_set_transaction_cb(context, OnTransaction, got);
  const int result = libofx_proc_file(context, path.c_str(), OFX);
  libofx_free_context(context);
  return result;
}

// Runs LibOFX on `text`, written to a temporary file for it; -1 with *problem set when
// that file cannot be written.
int ParseText(std::string_view text, Collected* got, std::string* problem) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  std::string name = (dir / "di2000-ofx-XXXXXX").string();
  const int fd = mkstemp(name.data());  // a name of its own, made safely
  bool written = fd >= 0;
  if (written) {
    written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
  }
  if (!written) {
    *problem = "the OFX reader's temporary file cannot be made in " + dir.string() + ": " +
               std::strerror(errno);
    if (fd >= 0) unlink(name.c_str());
    return -1;
  }
  const int result = ParseWithLibofx(name, got);
  unlink(name.c_str());
  return result;
}

int ParseInPieces(std::string_view text, const std::vector<RawTransaction>& raw, Collected* got,
                  std::string* problem) {
  const std::string_view head = text.substr(0, raw.front().begin);
  const std::string_view tail = text.substr(raw.back().end);
  int result = 0;
  for (size_t first = 0; first < raw.size() && result >= 0; first += kPiece) {
    const size_t last = std::min(first + kPiece, raw.size()) - 1;
    std::string piece(head);
    piece.append(text.substr(raw[first].begin, raw[last].end - raw[first].begin));
    piece.append(tail);
    result = ParseText(piece, got, problem);
  }
  return result;
}

}  // namespace

bool ReadOfxStatement(const std::string& path, std::string_view text,
                      std::vector<StatementLine>* lines, StatementError* error) {
  lines->clear();
  // LibOFX prints what it does on standard error unless told not to.
  ofx_PARSER_msg = ofx_DEBUG_msg = ofx_STATUS_msg = ofx_INFO_msg = 0;
  ofx_WARNING_msg = ofx_ERROR_msg = 0;
  if (FindTag(text, "<OFX>", 0) == std::string_view::npos) {  // a web page, or no text at all
    *error = {0, "it cannot be read as an OFX statement (it holds no <OFX>)"};
    return false;
  }
  // LibOFX, as the pieces and mended text handed to it, needs temporary files.
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec || temp.empty()) {
    const char* named = std::getenv("TMPDIR");
    *error = {0, std::string("the OFX reader finds no folder for its temporary files (TMPDIR: ") +
                     (named != nullptr ? named : "") + ")"};
    return false;
  }
  Collected got;
  const std::string mended = TextForLibofx(text);
  const std::vector<RawTransaction> raw = ScanTransactions(mended);
  size_t lists = 0;
  for (size_t at = 0; (at = FindTag(mended, "<BANKTRANLIST>", at)) != std::string_view::npos; ++at)
    ++lists;
  std::string problem;
  const int result = raw.size() > kPiece && lists == 1 ? ParseInPieces(mended, raw, &got, &problem)
                     : mended != text || path.empty()  ? ParseText(mended, &got, &problem)
                                                       : ParseWithLibofx(path, &got);
  if (!problem.empty()) {
    *error = {0, problem};
    return false;
  }
  if (result < 0 && got.transactions.empty()) {
    *error = {0, "it cannot be read as an OFX statement"};
    return false;
  }
  if (raw.size() != got.transactions.size()) {
    *error = {0, "its transactions cannot be told apart (" + std::to_string(raw.size()) +
                     " <STMTTRN> found, " + std::to_string(got.transactions.size()) + " read)"};
    return false;
  }
  std::set<std::string> accounts;
  for (size_t i = 0; i < raw.size(); ++i) {
    const OfxTransactionData& t = got.transactions[i];
    StatementLine line;
    line.line = raw[i].line;
    const std::string fitid = Field(t.fi_id_valid, t.fi_id);
    if (!fitid.empty() && raw[i].fitid.find('&') == std::string::npos && fitid != raw[i].fitid) {
      *error = {line.line, "its transactions cannot be told apart (the bank's id \"" +
                               raw[i].fitid + "\" was read as \"" + fitid + "\")"};
      return false;
    }
    if (!OfxDay(raw[i].date, &line.date)) {
      *error = {line.line, raw[i].date.empty() ? "the transaction has no date (DTPOSTED)"
                                               : "the date \"" + raw[i].date + "\" is not a date"};
      return false;
    }
    std::string why;
    if (raw[i].amount.empty() || !ParseAmount(raw[i].amount, 0, &line.cents, &why)) {
      *error = {line.line, raw[i].amount.empty()
                               ? "the transaction has no amount (TRNAMT)"
                               : "the amount \"" + raw[i].amount + "\" " + why};
      return false;
    }
    line.payee = Field(t.name_valid, t.name);
    line.memo = Field(t.memo_valid, t.memo);
    if (line.payee.empty()) line.payee.swap(line.memo);  // some banks put the payee there
    line.check = Field(t.check_number_valid, t.check_number);
    line.fitid = fitid;
    if (t.account_id_valid) accounts.insert(t.account_id);
    lines->push_back(std::move(line));
  }
  if (accounts.size() > 1) {
    *error = {0, "it holds the transactions of " + std::to_string(accounts.size()) +
                     " accounts; import one account's statement at a time"};
    return false;
  }
  return true;
}

}  // namespace qp::cli
