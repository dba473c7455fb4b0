// Byte-at-a-time CRC-32C through one 256-entry table.
#include "common/crc32c_routines.h"
#include "common/crc32c_table_gen.h"

namespace crc32c_intel_baseline_detail {

constexpr std::array<uint64_t, 256> widen(const vexo_crc32c_table_t& t) {
  std::array<uint64_t, 256> out{};
  for (unsigned i = 0; i < 256; ++i) {
    out[i] = t[i];
  }
  return out;
}

inline uint32_t byte_step(uint32_t crc, unsigned char byte) {
  return static_cast<uint32_t>(crc32_table_iscsi_base[(crc ^ byte) & 0xff]) ^ (crc >> 8);
}

}  // namespace crc32c_intel_baseline_detail

constexpr std::array<uint64_t, 256> crc32_table_iscsi_base =
    crc32c_intel_baseline_detail::widen(vexo::crc32c_gen::crc_byte_table);

uint32_t vexo_crc32c_intel_baseline(uint32_t crc, unsigned char const* data,
                                    unsigned length) {
  using crc32c_intel_baseline_detail::byte_step;
  if (data == nullptr) {
    for (; length; --length) {
      crc = byte_step(crc, 0);
    }
    return crc;
  }
  for (; length; --length) {
    crc = byte_step(crc, *data++);
  }
  return crc;
}
