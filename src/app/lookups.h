#pragma once
// Looking a value up in another file, the one way every form of the program does it
// (payees, income sources, accounts, balances, categories): the value goes into the
// key's field of the file's record buffer, the rest of the buffer cleared, and the
// file is read by that key. When the list of the file opens for a choice, it opens
// with its bar on the record the read found or came nearest to (a table in selection
// mode opens at the buffer's key value, ui/table.h), so Enter takes what the form
// proposed.
//
//   const KeyLookup<data::AcctsRecord> accounts =
//       LookupBy(p.ledger.ACCTS, data::AC_BY_ACTNO, &data::AcctsRecord::ACTNO,
//                [&p] { return p.variables.ActiveAccount; }, accounts::AccountList);
//   if (accounts.Choose(p)) ... the chosen account is in p.ledger.AC

#include <functional>
#include <string>
#include <utility>

#include "app/program.h"
#include "data/ledger.h"
#include "ui/form.h"
#include "ui/table.h"

namespace qp::app {

// A list of a file: for upkeep, or for a choice (ui::RecordAction::kSelect), which it
// tells of in its result.
using ListProcedure = std::function<ui::TableResult(Program&, ui::RecordAction)>;

// Opens `list` for a choice; true when a record was chosen, which is then in the
// list's record buffer. Without a choice the last key code is cleared (the list left
// Esc there); a list that is not there beeps and says so.
bool ChooseFrom(Program& p, const ListProcedure& list);

template <class Rec>
struct KeyLookup {
  data::Table<Rec>* table;
  data::Key<Rec> key;
  std::function<void(Rec&)> put;  // the value looked up, into the key's field
  ListProcedure list;             // the file's list, opened for a choice

  // The key read: true when a record has the value (it is then in the buffer; else
  // the buffer holds the value, where the list will open).
  bool Read() const {
    table->Clear();
    put(table->rec);
    return table->GetKey(key).ok();
  }
  // The key read, then the list on the record it found or came nearest to; true on a
  // choice, which is then in the buffer.
  bool Choose(Program& p) const {
    Read();
    return ChooseFrom(p, list);
  }
};

// The lookup of `value()` in `field` (the key field of `table` in `key`).
template <class Rec, class Field, class ValueOf>
KeyLookup<Rec> LookupBy(data::Table<Rec>& table, data::Key<Rec> key, Field Rec::*field,
                        ValueOf value, ListProcedure list) {
  return {&table, key, [field, value](Rec& r) { r.*field = value(); }, std::move(list)};
}

// When a form field's list opens.
enum class ListOpens {
  // A typed value: when no record has it. A blank field is let through (the field's
  // own check decides whether it may be blank).
  kWhenNotOnFile,
  // A field chosen from the list and never typed into: whenever the cursor arrives.
  // Left without a choice, the field keeps what it holds (blank included) and the
  // cursor goes on; the save pass opens the list only for a value not on file.
  kOnArrival,
};

// A form field's lookup (ui::FormLookup): `blank` tells whether the field holds
// nothing, `take` copies the chosen record (in the buffer) into the field, and
// `missing` is the message when the list is left without a choice ("Account 77 is not
// on file").
template <class Rec>
ui::FormLookup FieldLookup(Program& p, KeyLookup<Rec> lookup, ListOpens opens,
                           std::function<bool()> blank, std::function<void()> take,
                           std::function<std::string()> missing = {}) {
  ui::FormLookup l;
  l.find = [lookup, opens, blank](ui::Form& form) {
    if (opens == ListOpens::kWhenNotOnFile) return blank() || lookup.Read();
    const bool found = lookup.Read();  // also where the list opens
    return form.in_save_pass() && (blank() || found);
  };
  l.pick = [&p, lookup](ui::Form&) { return ChooseFrom(p, lookup.list); };
  l.take = [take](ui::Form&) { take(); };
  if (missing) l.missing = [missing](ui::Form&) { return missing(); };
  l.optional = opens == ListOpens::kOnArrival;
  return l;
}

// A typed name looked up with `lookup`: a blank one is let through to the field's
// check, `take` copies the chosen record into the field, and `what` names the kind of
// record for the message ("No source named Sal": the name last, where a long one may
// be cut by the message field).
template <class Rec>
ui::FormLookup NameLookup(Program& p, KeyLookup<Rec> lookup, std::function<std::string()> name,
                          std::function<void()> take, const char* what) {
  return FieldLookup(
      p, std::move(lookup), ListOpens::kWhenNotOnFile, [name] { return name().empty(); },
      std::move(take), [name, what] { return "No " + std::string(what) + " named " + name(); });
}

// A typed number looked up with `lookup` (0 is let through to the field's check), as
// NameLookup: "Account 77 is not on file".
template <class Rec>
ui::FormLookup NumberLookup(Program& p, KeyLookup<Rec> lookup, const int16_t& number,
                            std::function<void()> take, const char* what) {
  return FieldLookup(
      p, std::move(lookup), ListOpens::kWhenNotOnFile, [&number] { return number == 0; },
      std::move(take),
      [&number, what] {
        return std::string(what) + " " + std::to_string(number) + " is not on file";
      });
}

}  // namespace qp::app
