// State shared by the buffer implementation files; not for other users.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "include/buffer_raw.h"

namespace vexo::buffer {
inline namespace v15_2_0 {
namespace internal {

// Whether list CRC computations count their cache use; and the counts.
extern bool track_crc;
extern std::atomic<uint32_t> cached_crc;
extern std::atomic<uint32_t> cached_crc_adjusted;
extern std::atomic<uint32_t> missed_crc;
// Whether every cache hit is checked against a fresh computation.
extern bool verify_crc;

// The page size, also when asked before the page values are set.
uint32_t page_size() noexcept;

// Every byte of [data, data + len) is zero.
bool mem_is_zero(const char* data, size_t len) noexcept;

// A combined buffer (data and raw object in one block) whatever its size,
// counted to `pool`. The block is round_up(len, 8) + combined_header bytes.
unique_leakable_ptr<raw> create_combined(unsigned len, unsigned align, int pool);
inline constexpr size_t combined_header = sizeof(raw);

// Copies without a call for short lengths (two overlapping moves), memcpy
// beyond `inline_max`.
template <size_t inline_max>
inline void copy_small(char* dst, const char* src, size_t l) {
  static_assert(inline_max <= 64);
  if (l > inline_max) {
    std::memcpy(dst, src, l);
  } else if (l >= 32) {
    std::memcpy(dst, src, 32);
    std::memcpy(dst + l - 32, src + l - 32, 32);
  } else if (l >= 16) {
    std::memcpy(dst, src, 16);
    std::memcpy(dst + l - 16, src + l - 16, 16);
  } else if (l >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + l - 8, src + l - 8, 8);
  } else if (l >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + l - 4, src + l - 4, 4);
  } else if (l >= 2) {
    std::memcpy(dst, src, 2);
    std::memcpy(dst + l - 2, src + l - 2, 2);
  } else if (l == 1) {
    *dst = *src;
  }
}

// The largest length a raw buffer or a list may have.
inline constexpr uint64_t max_length = UINT32_MAX;

}  // namespace internal
}  // namespace v15_2_0
}  // namespace vexo::buffer
