/*
 * Derives the declaration of each ledger file from its record struct, so that names, offsets and
 * record size come from the one list in Fields(). Build walks that list to lay the fields out,
 * then resolves each key's field names to field indexes. Each Def() holds its result in a
 * function-local static: the first call builds it, later calls return the same object, and the
 * reference stays good until the statics are destroyed. Table's constructor calls Def(), so a bad
 * key declaration stops the program when a Ledger is constructed.
 */
#include "data/layouts.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace qp::data {

namespace {

// The names point at string literals, so neither the pointers nor the string_views can outlive
// their text.
struct KeyDecl {
  const char* name;
  bool unique;
  std::vector<std::string_view> components;  // field names, most significant first
};

constexpr bool kUnique = true;
constexpr bool kDuplicates = false;

// Builds a file declaration from the record's field list and the named keys. A key
// naming a field the record does not have is a programming error caught at start.
template <class Rec>
FileDef Build(const char* name, const char* prefix, const std::vector<KeyDecl>& keys) {
  // The size starts at zero because it doubles as the offset of the next field while the list is
  // walked.
  FileDef def{name, prefix, 0, {}, {}};
  // Needed only so that Fields() can pass members whose types select a codec; its values are never
  // read.
  Rec rec;
  Rec::Fields(rec, [&](const char* field_name, auto& field) {
    using Codec = FieldCodec<std::remove_cvref_t<decltype(field)>>;
    // The offset is the sum of the widths before it, with no padding. In SORCE, INAME (25 bytes)
    // lies at 0, IAMT (8) at 25 and ICAT (15) at 33, which makes 48.
    def.fields.push_back({field_name, Codec::kType, def.record_size, Codec::kWidth});
    def.record_size += Codec::kWidth;
  });
  // Keys keep their declared order, and a key's position is its number: the Key constants in
  // layouts.h (PO_BY_ACT_DATE is 9) must be changed together with these lists.
  for (const KeyDecl& k : keys) {
    KeyDef key{k.name, k.unique, {}};
    for (std::string_view c : k.components) {
      int found = -1;
      for (size_t i = 0; i < def.fields.size(); ++i) {
        if (def.fields[i].name == c) found = static_cast<int>(i);
      }
      if (found < 0) std::abort();
      // Field indexes count from 0 in Fields() order, so PO:BY_ECAT becomes {2, 3}: POSTDATE, then
      // ECAT within a date.
      key.components.push_back(found);
    }
    def.keys.push_back(std::move(key));
  }
  return def;
}

}  // namespace

const FileDef& PostitRecord::Def() {
  static const FileDef def =
      Build<PostitRecord>("POSTIT", "PO",
                          {
                              {"PO:BY_ACTNO", kDuplicates, {"PO:ACTNO"}},
                              {"PO:BY_ACTNAME", kDuplicates, {"PO:ACTNAME"}},
                              {"PO:BY_POSTDATE", kDuplicates, {"PO:POSTDATE"}},
                              {"PO:BY_ECAT", kDuplicates, {"PO:POSTDATE", "PO:ECAT"}},
                              {"PO:BY_PAYTO", kDuplicates, {"PO:POSTDATE", "PO:PAYTO"}},
                              {"PO:BY_CHECKNO", kDuplicates, {"PO:CHECKNO"}},
                              {"PO:BY_ACTXD", kDuplicates, {"PO:POSTDATE", "PO:PAYTO"}},
                              {"PO:BY_ACTDD", kDuplicates, {"PO:POSTDATE", "PO:FROM"}},
                              {"PO:BY_ACTPDT", kDuplicates, {"PO:POSTDATE", "PO:ACTNO"}},
                              // The program's own index for the main posting screen: one
                              // account's postings in date order, equal dates in order of
                              // entry as in PO:BY_POSTDATE. Derived data like every key, so
                              // key files written before it are simply rebuilt.
                              {"PO:BY_ACT_DATE", kDuplicates, {"PO:ACTNO", "PO:POSTDATE"}},
                          });
  return def;
}

const FileDef& SorceRecord::Def() {
  static const FileDef def = Build<SorceRecord>("SORCE", "SO",
                                                {
                                                    {"SO:BY_INAME", kDuplicates, {"SO:INAME"}},
                                                    {"SO:BY_ICAT", kDuplicates, {"SO:ICAT"}},
                                                });
  return def;
}

const FileDef& ExitemsRecord::Def() {
  static const FileDef def =
      Build<ExitemsRecord>("EXITEMS", "EX",
                           {
                               {"EX:BY_ENAME", kUnique, {"EX:ENAME"}},
                               {"EX:BY_DUEDATE", kDuplicates, {"EX:DUEDATE"}},
                               {"EX:BY_CAT", kDuplicates, {"EX:ECAT"}},
                           });
  return def;
}

// Each record leaves one of the two fields blank. KeySort makes no entry for a record that is
// blank in a key, so the blanks do not meet as equals in a rebuilt unique key.
const FileDef& InexcatsRecord::Def() {
  static const FileDef def = Build<InexcatsRecord>("INEXCATS", "CT",
                                                   {
                                                       {"CT:BY_ICAT", kUnique, {"CT:ICAT"}},
                                                       {"CT:BY_ECAT", kUnique, {"CT:ECAT"}},
                                                   });
  return def;
}

// Two accounts may share a name but not a number.
const FileDef& AcctsRecord::Def() {
  static const FileDef def = Build<AcctsRecord>("ACCTS", "AC",
                                                {
                                                    {"AC:BY_ACTNO", kUnique, {"AC:ACTNO"}},
                                                    {"AC:BY_ACTN", kDuplicates, {"AC:ACCTNAME"}},
                                                });
  return def;
}

// TIME, the second component of BA:BY_DATE, orders the changes made on one day.
const FileDef& BalRecord::Def() {
  static const FileDef def =
      Build<BalRecord>("BAL", "BA",
                       {
                           {"BA:BY_ACTNO", kUnique, {"BA:ACTNO"}},
                           {"BA:BY_BALANCE", kDuplicates, {"BA:BALANCE"}},
                           {"BA:BY_DATE", kDuplicates, {"BA:DATE", "BA:TIME"}},
                       });
  return def;
}

const FileDef& FnamRecord::Def() {
  static const FileDef def = Build<FnamRecord>("FNAM", "FN",
                                               {
                                                   {"FN:BY_FNAME", kUnique, {"FN:FNAME"}},
                                                   {"FN:BY_ALERT", kUnique, {"FN:ALERT"}},
                                               });
  return def;
}

const FileDef& PwRecord::Def() {
  static const FileDef def = Build<PwRecord>("PW", "PW", {{"PW:BY_PW1", kUnique, {"PW:PW1"}}});
  return def;
}

// With no keys declared, the key loop in Build does nothing, and the file can be read only by
// record number or in record order.
const FileDef& XqpRecord::Def() {
  static const FileDef def = Build<XqpRecord>("XQP", "XM", {});
  return def;
}

}  // namespace qp::data
