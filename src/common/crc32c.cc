#include "common/crc32c.h"

#include "common/arch_probe.h"
#include "common/crc32c_routines.h"

// Constant-initialised, so valid before any static initialiser runs.
vexo_crc32c_func_t vexo_crc32c_func = vexo_crc32c_first_use;

vexo_crc32c_func_t vexo_choose_crc32() {
  vexo_arch_probe();
  if (vexo_arch_intel_avx512_vpclmul && vexo_crc32c_intel_fast_avx512_vpclmul_exists()) {
    return vexo_crc32c_intel_fast_avx512_vpclmul;
  }
  if (vexo_arch_intel_sse42 && vexo_crc32c_intel_fast_exists()) {
    return vexo_arch_intel_pclmul ? vexo_crc32c_intel_fast_pclmul : vexo_crc32c_intel_fast;
  }
  return vexo_crc32c_sctp;
}

uint32_t vexo_crc32c_first_use(uint32_t crc, unsigned char const* data, unsigned length) {
  const vexo_crc32c_func_t chosen = vexo_choose_crc32();
  __atomic_store_n(&vexo_crc32c_func, chosen, __ATOMIC_RELAXED);
  return chosen(crc, data, length);
}

namespace crc32c_detail {
[[maybe_unused]] const bool chosen_at_load =
    (__atomic_store_n(&vexo_crc32c_func, vexo_choose_crc32(), __ATOMIC_RELAXED), true);
}  // namespace crc32c_detail

uint32_t vexo_crc32c_zeros(uint32_t crc, unsigned length) {
  const unsigned remainder = length & 15;
  unsigned row = 4;
  for (unsigned n = length >> 4; n; n >>= 1, ++row) {
    if (n & 1) {
      uint32_t advanced = 0;
      for (uint32_t bits = crc; bits; bits &= bits - 1) {
        advanced ^= crc_turbo_table[row][__builtin_ctz(bits)];
      }
      crc = advanced;
    }
  }
  return remainder ? vexo_crc32c(crc, nullptr, remainder) : crc;
}
