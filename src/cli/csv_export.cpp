/*
 * Writes data files as CSV, with a header row and the used records in slot order. Fields are
 * turned into text by type: dates in ISO form, amounts by way of cents, PC characters as UTF-8.
 * ExportCsvFiles builds the rows in the buffer of an OutputFile and handles trouble in two ways:
 * damaged input is left out and the export goes on, while a failed write ends it.
 */
#include "cli/csv_export.h"

#include <charconv>
#include <filesystem>
#include <set>

#include "cli/csv.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/statement_values.h"
#include "data/dates.h"
#include "data/field_codec.h"
#include "data/money.h"
#include "platform/pc_charset.h"

namespace qp::cli {

namespace {

// A date is stored as a long like other numbers, so only its name tells it apart; a date field not
// listed here is written as its raw number.
bool IsDateField(const std::string& name) {
  static const std::set<std::string> dates = {"PO:POSTDATE", "BA:DATE", "IM:POSTDATE",
                                              "IM:IMPORTED"};
  return dates.count(name) > 0;
}

// The UTF-8 form of every PC byte, looked up instead of converted one by one.
struct PcTable {
  PcTable() {
    for (int b = 0; b < 256; ++b) {
      std::string u;
      platform::AppendUtf8(platform::PcToUnicode(static_cast<uint8_t>(b)), &u);
      utf8[b] = u;
    }
  }
  std::string utf8[256];
};

void AppendInteger(int64_t v, std::string* out) {
  // An int64_t needs at most 20 characters with its sign, so to_chars has room enough and its
  // error code is not looked at.
  char buf[24];
  out->append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void AppendTime(int32_t t, std::string* out) {
  const data::TimeOfDay p = data::PartsFromTime(t);
  // Values outside 0 to kLastTime leave the field empty; hour 9, minute 5, second 7 and hundredth
  // 3 give 09:05:07.03.
  if (t == data::kNoTime || t < 0 || t > data::kLastTime) return;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d", p.hour, p.minute, p.second, p.hundredth);
  out->append(buf);
}

}  // namespace

void AppendCsvHeader(const data::FileDef& def, std::string* out) {
  for (size_t i = 0; i < def.fields.size(); ++i) {
    if (i > 0) out->push_back(',');
    AppendCsvField(def.fields[i].name, out);
  }
  out->append("\r\n");
}

void AppendCsvRecord(const data::FileDef& def, const uint8_t* record, std::string* out) {
  // Built once, at the first call, and shared by all later records.
  static const PcTable pc;
  std::string text;
  for (size_t i = 0; i < def.fields.size(); ++i) {
    const data::FieldDef& f = def.fields[i];
    const uint8_t* p = record + f.offset;
    if (i > 0) out->push_back(',');
    switch (f.type) {
      case data::FieldType::kShort: {
        int16_t v;
        data::FieldCodec<int16_t>::Get(p, &v);
        AppendInteger(v, out);
        break;
      }
      case data::FieldType::kLong: {
        int32_t v;
        data::FieldCodec<int32_t>::Get(p, &v);
        if (IsDateField(f.name))
          out->append(IsoDate(v));
        else if (f.name == "BA:TIME")
          AppendTime(v, out);
        else
          AppendInteger(v, out);
        break;
      }
      case data::FieldType::kReal: {
        double v;
        data::FieldCodec<double>::Get(p, &v);
        data::AppendPlainDecimal(data::ToCents(v), out);
        break;
      }
      case data::FieldType::kString: {
        // Blanks at the end are padding of the fixed width and are dropped.
        uint32_t n = f.width;
        while (n > 0 && p[n - 1] == ' ') --n;
        text.clear();
        // `plain` marks text of printable ASCII without comma or quote, which goes out without the
        // scan in AppendCsvField. A leading blank needs quotes, so it takes the other way.
        bool plain = true;
        for (uint32_t k = 0; k < n; ++k) {
          text += pc.utf8[p[k]];
          plain = plain && p[k] != ',' && p[k] != '"' && p[k] >= 32 && p[k] < 128;
        }
        // A spreadsheet takes text that starts with = + - @ for a formula (which can
        // run commands): such text is written after a ' that keeps it text.
        if (n > 0 && std::string_view("=+-@\t\r").find(static_cast<char>(p[0])) !=
                         std::string_view::npos)
          text.insert(0, 1, '\'');
        if (plain && (n == 0 || p[0] != ' ')) {
          out->append(text);
        } else {
          AppendCsvField(text, out);
        }
        break;
      }
    }
  }
  out->append("\r\n");
}

// False with *written true means that the files were written but something was left out; with
// *written false the export broke off.
bool ExportCsvFiles(VerbContext& ctx, DataView& view, const std::string& dir, bool* written) {
  *written = false;
  // The missing folders, the first that exists excluded, made for the owner alone.
  std::vector<std::string> missing;
  for (std::filesystem::path d = std::filesystem::path(dir).lexically_normal();
       !d.empty() && d != d.parent_path() && !ctx.env.IsDirectory(d.string()) &&
       !ctx.env.Exists(d.string());
       d = d.parent_path())
    if (d.filename() != "") missing.push_back(d.string());
  // Collected from the deepest up, so they are made in reverse: for a/b/c with only a present, b
  // comes before c. A failure shows in the IsDirectory test below.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (!ctx.env.MakeDirectory(*it).ok()) break;
  if (!ctx.env.IsDirectory(dir)) {
    std::fprintf(ctx.err, "di2000 export: cannot make the folder %s.\n", dir.c_str());
    return false;
  }
  bool ok = true;
  for (const data::FileDef* def : KnownFiles()) {
    if (def->name == "PW") continue;  // the master password's hash stays in the data files
    const DataView::File& f = view.Read(*def);
    // Another missing file still gets a CSV with its header row.
    if (f.state == DataView::File::State::kMissing && def->name == "IMPORTS") continue;
    if (f.state != DataView::File::State::kOk && f.state != DataView::File::State::kMissing) {
      std::fprintf(ctx.err, "di2000 export: %s.dat cannot be read (run di2000 check); %s.csv "
                   "was not written.\n", def->name.c_str(), def->name.c_str());
      ok = false;
      continue;
    }
    OutputFile out(ctx.env, data::JoinPath(dir, def->name + ".csv"));
    data::Status s = out.Open();
    if (s.ok()) AppendCsvHeader(*def, &out.text());
    Progress bar(ctx.err, ctx.progress, "Exporting " + def->name, f.slots());
    for (uint32_t r = 1; s.ok() && r <= f.slots(); ++r) {
      const uint8_t* slot = f.Slot(r);
      // Tested before the status, since the status byte of a damaged slot says nothing reliable.
      if (!data::SlotValid(slot, f.slot_size(), r)) {
        std::fprintf(ctx.err, "di2000 export: record %u of %s.dat is damaged and was left out.\n",
                     r, def->name.c_str());
        ok = false;
        continue;
      }
      if (data::SlotStatus(slot) != data::kSlotUsed) continue;
      AppendCsvRecord(*def, data::SlotRecord(slot), &out.text());
      s = out.Flush();
      if ((r & 0xFFF) == 0) bar.Update(r);
    }
    if (s.ok()) s = out.Finish();
    if (!s.ok()) {
      std::fprintf(ctx.err, "di2000 export: cannot write %s/%s.csv: %s.\n", dir.c_str(),
                   def->name.c_str(), s.text());
      return false;
    }
  }
  *written = true;
  return ok;
}

}  // namespace qp::cli
