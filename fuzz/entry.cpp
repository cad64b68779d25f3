// The libFuzzer entry of one target, chosen when this file is compiled
// (-DQP_FUZZ_TARGET=DataFile, KeyFile, Journal or Input).
#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qp::fuzz::QP_FUZZ_TARGET(data, size);
  return 0;
}
