// CRC-32C by ISA-L's carry-less-multiply routines; zero runs by the CRC32
// instruction.
#include <climits>

#include "common/crc32c_routines.h"

namespace crc32c_intel_fast_pclmul_detail {

using isal_crc_t = unsigned int (*)(unsigned char*, int, unsigned int);

// ISA-L takes an int length: runs of 2 GiB or more go in chunks of 1 GiB.
inline uint32_t isal_crc(isal_crc_t routine, uint32_t crc, unsigned char const* data,
                         unsigned length) {
  constexpr unsigned chunk = 1u << 30;
  // The library only reads the bytes; its prototype lacks the const.
  auto* p = const_cast<unsigned char*>(data);
  while (length > static_cast<unsigned>(INT_MAX)) {
    crc = routine(p, static_cast<int>(chunk), crc);
    p += chunk;
    length -= chunk;
  }
  if (length == 0) {
    return crc;
  }
  return routine(p, static_cast<int>(length), crc);
}

}  // namespace crc32c_intel_fast_pclmul_detail

uint32_t vexo_crc32c_intel_fast_pclmul(uint32_t crc, unsigned char const* data,
                                       unsigned length) {
  if (data == nullptr) {
    return crc32_iscsi_zero_00(data, length, crc);
  }
  return crc32c_intel_fast_pclmul_detail::isal_crc(crc32_iscsi_01, crc, data, length);
}

uint32_t vexo_crc32c_intel_fast_avx512_vpclmul(uint32_t crc, unsigned char const* data,
                                               unsigned length) {
  if (data == nullptr) {
    return crc32_iscsi_zero_00(data, length, crc);
  }
  return crc32c_intel_fast_pclmul_detail::isal_crc(crc32_iscsi_by16_10, crc, data,
                                                   length);
}

int vexo_crc32c_intel_fast_avx512_vpclmul_exists() { return 1; }
