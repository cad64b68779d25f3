#pragma once
// IMPORTS.dat, prefix IM: the bank's id (the OFX FITID) of every statement line that
// was imported, per account, so that importing the same statement again posts nothing.
//
// It is a record file of the data directory like the nine ledger files, in the same
// physical format, so its records join the import's atomic step and a crash leaves the
// ids and the postings they stand for together. It is not one of the nine: the screens
// never read it and the start-up check leaves it alone. It ends in .dat, so the backup
// copies it with the others and a restored backup keeps postings and ids in agreement.
// A directory without it is one into which no OFX statement was imported.
//
// Record (265 bytes):  IM:ACTNO SHORT     account the line was posted to
//                      IM:FITID STRING(255) the id as the bank wrote it, byte for byte
//                      IM:POSTDATE LONG   date of the posting (day number)
//                      IM:IMPORTED LONG   day of the import (day number)
// Key IM:BY_ACTNO (IM:ACTNO, duplicates). Ids are compared byte for byte in memory,
// never through a key, because keys ignore letter case and ids do not.

#include <cstdint>

#include "data/field_codec.h"
#include "data/fixed_string.h"
#include "data/layouts.h"
#include "data/schema.h"

namespace qp::cli {

struct ImportsRecord {
  int16_t ACTNO = 0;
  data::FixedString<255> FITID;
  int32_t POSTDATE = 0;
  int32_t IMPORTED = 0;

  bool operator==(const ImportsRecord&) const = default;
  static const data::FileDef& Def();
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("IM:ACTNO", r.ACTNO), v("IM:FITID", r.FITID), v("IM:POSTDATE", r.POSTDATE);
    v("IM:IMPORTED", r.IMPORTED);
  }
};

inline constexpr data::Key<ImportsRecord> IM_BY_ACTNO{0};

}  // namespace qp::cli
