#include "common/FixedCDC.h"

#include <algorithm>

#include "include/buffer.h"

void FixedCDC::set_target_bits(int target, int /*windowbits*/) {
  chunk_size = uint64_t(1) << std::clamp(target, 0, 62);
}

void FixedCDC::calc_chunks(const vexo::bufferlist& inputdata,
                           std::vector<std::pair<uint64_t, uint64_t>>* chunks) const {
  const uint64_t len = inputdata.length();
  for (uint64_t offset = 0; offset < len; offset += chunk_size) {
    chunks->emplace_back(offset, std::min(chunk_size, len - offset));
  }
}
