// The memory page of the machine the process runs on. Set during static
// initialisation, before main, and never changed afterwards.
#pragma once

#include <cstdint>

namespace vexo {

// The page size as sysconf(_SC_PAGESIZE) reports it.
extern const uint32_t _page_size;
// ~(page size - 1), computed in 32 bits and widened before complementing, so
// the upper 32 bits are all ones. `x & ~_page_mask` is x's offset in its page.
extern const uint64_t _page_mask;
// The number of significant bits of (page size - 1): 12 for 4096-byte pages.
extern const uint32_t _page_shift;

// Number of significant bits of v: how many right shifts by one make it 0.
// Defined for v >= 0.
constexpr uint32_t _get_bits_of(int v) {
  uint32_t n = 0;
  while (v > 0) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace vexo
