#pragma once
// The file mappings of the process, as its SIGBUS handling knows them. When another
// program shortens a file while it is mapped (a lock is only advisory), the pages past
// the file's new end are gone from the mapping and touching them raises SIGBUS. For a
// mapping registered here the handler puts zero pages in their place, notes the loss and
// lets the read go on; the mapping's owner asks MappingLost after its reads and stops
// using the file (the zeros it may have read are never trusted or written anywhere).
//
// Process-wide by nature: a signal handler has no other way to find the mappings. The
// table is lock-free and holds at most kMaxMappings at a time. The SIGBUS handler is
// installed with the first registration and stays; a fault outside every registered
// mapping goes on to whatever handled SIGBUS before (in the end the default action).

#include <cstddef>
#include <cstdint>

namespace qp::data {

inline constexpr size_t kMaxMappings = 64;

// Registers the file-backed part [start, start + length) of a mapping. False when the
// table is full or the handler cannot be installed: the caller must not map then.
bool RegisterMapping(const uint8_t* start, uint64_t length);
// Forgets the mapping at `start` (before it is unmapped). Unknown starts are ignored.
void UnregisterMapping(const uint8_t* start);
// Whether the mapping at `start` has lost pages since it was registered.
bool MappingLost(const uint8_t* start);
// Whether any mapping has ever lost pages: a quick test before MappingLost.
bool AnyMappingLost();

// For the other SIGBUS handlers of the process (async-signal-safe): when `address` lies
// in a registered mapping, puts zero pages from its page to the end of the mapping,
// notes the loss and returns true; false for any other fault.
bool AnswerMappingFault(const void* address);

}  // namespace qp::data
