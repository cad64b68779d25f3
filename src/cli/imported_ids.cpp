/*
 * Describes the stored form of one imported-id record in a table built on the first call and
 * shared by reference afterwards.
 */
#include "cli/imported_ids.h"

namespace qp::cli {

const data::FileDef& ImportsRecord::Def() {
  using data::FieldType;
  // Offsets follow from the sizes before them: 0+2=2, 2+255=257, 257+4=261, and 261+4 gives the
  // record length 265.
  static const data::FileDef def{"IMPORTS",
                                 "IM",
                                 265,
                                 {{"IM:ACTNO", FieldType::kShort, 0, 2},
                                  {"IM:FITID", FieldType::kString, 2, 255},
                                  {"IM:POSTDATE", FieldType::kLong, 257, 4},
                                  {"IM:IMPORTED", FieldType::kLong, 261, 4}},
                                 {{"IM:BY_ACTNO", false, {0}}}};
  return def;
}

}  // namespace qp::cli
