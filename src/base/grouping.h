#pragma once
// Comma grouping of whole numbers, the one way the screens and the ledger's amount
// texts write thousands: 1234567 -> "1,234,567", 999 -> "999", 0 -> "0".

#include <cstdint>
#include <string>

namespace qp::base {

std::string GroupThousands(uint64_t n);

}  // namespace qp::base
