// Compile-time generators of the CRC-32C lookup tables. Included only by the
// files that define the tables; every table is a constant of the program.
//
// Registers are in the reflected form: bit 0 of the register is the
// coefficient of x^31. Advancing a register over zero bytes is linear over
// GF(2), so it is described by a 32x32 bit matrix kept as its 32 columns
// (column i is the image of the register with only bit i set).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vexo::crc32c_gen {

inline constexpr uint32_t reflected_poly = 0x82F63B78;

using byte_table_t = std::array<uint32_t, 256>;
using matrix_t = std::array<uint32_t, 32>;

// Entry i is the register after the byte i from register 0.
constexpr byte_table_t byte_table() {
  byte_table_t t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int bit = 0; bit < 8; ++bit) {
      r = (r >> 1) ^ ((r & 1) ? reflected_poly : 0);
    }
    t[i] = r;
  }
  return t;
}

inline constexpr byte_table_t crc_byte_table = byte_table();

constexpr uint32_t advance_zero_bytes(uint32_t r, uint32_t n) {
  for (; n; --n) {
    r = crc_byte_table[r & 0xff] ^ (r >> 8);
  }
  return r;
}

constexpr uint32_t apply(const matrix_t& m, uint32_t r) {
  uint32_t out = 0;
  for (int i = 0; i < 32; ++i) {
    if ((r >> i) & 1) {
      out ^= m[i];
    }
  }
  return out;
}

// The matrix that advances a register over n zero bytes.
constexpr matrix_t zeros_matrix(uint32_t n) {
  matrix_t m{};
  for (int i = 0; i < 32; ++i) {
    m[i] = advance_zero_bytes(uint32_t{1} << i, n);
  }
  return m;
}

// m applied twice.
constexpr matrix_t square(const matrix_t& m) {
  matrix_t out{};
  for (int i = 0; i < 32; ++i) {
    out[i] = apply(m, m[i]);
  }
  return out;
}

// Entry i is the register after the byte i followed by k zero bytes.
constexpr byte_table_t slicing_table(uint32_t k) {
  byte_table_t t{};
  for (uint32_t i = 0; i < 256; ++i) {
    t[i] = advance_zero_bytes(crc_byte_table[i], k);
  }
  return t;
}

// Entry i is the register i advanced over n zero bytes.
constexpr byte_table_t shift_table(uint32_t n) {
  const matrix_t m = zeros_matrix(n);
  byte_table_t t{};
  for (uint32_t i = 0; i < 256; ++i) {
    t[i] = apply(m, i);
  }
  return t;
}

}  // namespace vexo::crc32c_gen
