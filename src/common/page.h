// The memory page of the machine the process runs on. The values are
// computed on first use, which is forced during static initialisation, so
// they are set before main and may be read by static initialisers of any
// unit; they never change afterwards.
#pragma once

#include <cstdint>

namespace vexo {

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

namespace page_detail {

struct page_values_t {
  uint32_t size;
  uint64_t mask;
  uint32_t shift;
};

// The constants for a page of `size` bytes: the mask is ~(size - 1) computed
// in 32 bits and widened before complementing, so its upper 32 bits are all
// ones; the shift is _get_bits_of(size - 1).
constexpr page_values_t make_page_values(uint32_t size) {
  return {size, ~static_cast<uint64_t>(size - 1), _get_bits_of(static_cast<int>(size - 1))};
}

// The system's values, from sysconf(_SC_PAGESIZE) on first use.
const page_values_t& page_values();

// Each handle converts to its number; get() gives it where a conversion does
// not apply (template arguments such as std::max's, formatting).
struct page_size_t {
  uint32_t get() const { return page_values().size; }
  operator uint32_t() const { return get(); }
};
struct page_mask_t {
  uint64_t get() const { return page_values().mask; }
  operator uint64_t() const { return get(); }
};
struct page_shift_t {
  uint32_t get() const { return page_values().shift; }
  operator uint32_t() const { return get(); }
};

}  // namespace page_detail

// The page size (unsigned 32-bit).
inline constexpr page_detail::page_size_t _page_size{};
// The page mask (unsigned 64-bit): `x & ~_page_mask` is x's offset in its
// page.
inline constexpr page_detail::page_mask_t _page_mask{};
// The page size's power of two (unsigned 32-bit): 12 for 4096-byte pages.
inline constexpr page_detail::page_shift_t _page_shift{};

}  // namespace vexo
