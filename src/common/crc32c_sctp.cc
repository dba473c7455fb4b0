// Portable CRC-32C by slicing by eight: eight bytes per step through eight
// 256-entry tables, reading aligned 32-bit words.
#include <bit>
#include <cstring>

#include "common/crc32c_routines.h"
#include "common/crc32c_table_gen.h"

constexpr vexo_crc32c_table_t sctp_crc_tableil8_o32 = vexo::crc32c_gen::slicing_table(0);
constexpr vexo_crc32c_table_t sctp_crc_tableil8_o40 = vexo::crc32c_gen::slicing_table(1);
constexpr vexo_crc32c_table_t sctp_crc_tableil8_o48 = vexo::crc32c_gen::slicing_table(2);
constexpr vexo_crc32c_table_t sctp_crc_tableil8_o56 = vexo::crc32c_gen::slicing_table(3);
constexpr vexo_crc32c_table_t sctp_crc_tableil8_o64 = vexo::crc32c_gen::slicing_table(4);
constexpr vexo_crc32c_table_t sctp_crc_tableil8_o72 = vexo::crc32c_gen::slicing_table(5);
constexpr vexo_crc32c_table_t sctp_crc_tableil8_o80 = vexo::crc32c_gen::slicing_table(6);
constexpr vexo_crc32c_table_t sctp_crc_tableil8_o88 = vexo::crc32c_gen::slicing_table(7);

namespace crc32c_sctp_detail {

inline uint32_t load_le32(unsigned char const* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof(w));
  if constexpr (std::endian::native == std::endian::big) {
    w = __builtin_bswap32(w);
  }
  return w;
}

inline uint32_t byte_step(uint32_t crc, unsigned char byte) {
  return sctp_crc_tableil8_o32[(crc ^ byte) & 0xff] ^ (crc >> 8);
}

// The register advanced over four bytes, the other four terms of an
// eight-byte step being given in `low`.
inline uint32_t fold_register(uint32_t crc) {
  return sctp_crc_tableil8_o88[crc & 0xff] ^ sctp_crc_tableil8_o80[(crc >> 8) & 0xff] ^
         sctp_crc_tableil8_o72[(crc >> 16) & 0xff] ^ sctp_crc_tableil8_o64[crc >> 24];
}

}  // namespace crc32c_sctp_detail

uint32_t vexo_crc32c_sctp(uint32_t crc, unsigned char const* data, unsigned length) {
  using namespace crc32c_sctp_detail;
  if (length == 0) {
    return crc;
  }
  if (data == nullptr) {
    for (unsigned steps = length / 8; steps; --steps) {
      crc = fold_register(crc);
    }
    for (unsigned rest = length % 8; rest; --rest) {
      crc = sctp_crc_tableil8_o32[crc & 0xff] ^ (crc >> 8);
    }
    return crc;
  }
  while (length && (reinterpret_cast<uintptr_t>(data) & 3)) {
    crc = byte_step(crc, *data++);
    --length;
  }
  for (; length >= 8; length -= 8, data += 8) {
    const uint32_t w2 = load_le32(data + 4);
    crc = fold_register(crc ^ load_le32(data)) ^
          sctp_crc_tableil8_o56[w2 & 0xff] ^ sctp_crc_tableil8_o48[(w2 >> 8) & 0xff] ^
          sctp_crc_tableil8_o40[(w2 >> 16) & 0xff] ^ sctp_crc_tableil8_o32[w2 >> 24];
  }
  for (; length; --length) {
    crc = byte_step(crc, *data++);
  }
  return crc;
}
