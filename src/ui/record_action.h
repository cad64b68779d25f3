#pragma once
// What a screen procedure is asked to do with a record: the mode its caller runs a
// table or a form in. A table runs for upkeep (kNone, or any mode but kSelect) or for
// a choice (kSelect); a record form adds, changes or deletes the record in the buffer;
// a memory form shows the mode's text in its message field.

#include <cstdint>

namespace qp::ui {

enum class RecordAction : uint8_t { kNone, kAdd, kChange, kDelete, kSelect };

}  // namespace qp::ui
