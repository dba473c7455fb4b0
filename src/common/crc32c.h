// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78).
//
// Contract shared by every routine: the result is the register after the
// bytes were processed in order, least significant bit first, starting from
// the seed. No inversion is applied before or after; with the seed
// 0xFFFFFFFF and a final inversion the result is the standard CRC-32C.
// A null pointer stands for `length` zero bytes (nothing is read), length 0
// returns the seed, and checksums chain: crc(A then B) ==
// crc(B, seeded with crc(A)).
#pragma once

#include <cstdint>

using vexo_crc32c_func_t = uint32_t (*)(uint32_t crc, unsigned char const* data,
                                        unsigned length);

// The routine chosen for this processor. Set while the program loads and
// never changed afterwards; before the loader's initialiser has run it holds
// a routine that makes the choice on first use, so checksums taken during
// static initialisation are safe.
extern vexo_crc32c_func_t vexo_crc32c_func;

// Probes the processor and returns the fastest routine it supports.
vexo_crc32c_func_t vexo_choose_crc32();

// REQUIRES: data is null or covers `length` readable bytes.
inline uint32_t vexo_crc32c(uint32_t crc, void const* data, unsigned length) {
  return __atomic_load_n(&vexo_crc32c_func, __ATOMIC_RELAXED)(
      crc, static_cast<unsigned char const*>(data), length);
}

// The register after `length` zero bytes, in time logarithmic in length.
uint32_t vexo_crc32c_zeros(uint32_t crc, unsigned length);
