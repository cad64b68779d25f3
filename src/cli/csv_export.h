#pragma once
// The CSV half of di2000 export (export.h): every data file of `view` but PW.dat as
// DIR/NAME.csv. DIR is created when missing.

#include <string>

#include "cli/data_view.h"
#include "cli/verb_context.h"

namespace qp::cli {

// One record as a CSV row (CRLF at the end), fields formatted as export.h says;
// appended to *out. `record` holds def.record_size bytes.
void AppendCsvRecord(const data::FileDef& def, const uint8_t* record, std::string* out);
// The header row of `def` (field names).
void AppendCsvHeader(const data::FileDef& def, std::string* out);

// False when a file could not be read whole or written (told on ctx.err). *written:
// every file that could be read was written (damaged records left out).
bool ExportCsvFiles(VerbContext& ctx, DataView& view, const std::string& dir, bool* written);

}  // namespace qp::cli
