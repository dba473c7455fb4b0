// CRC-32C by the SSE 4.2 CRC32 instruction in three interleaved streams.
//
// Runs of 240 bytes or more are taken in blocks of 1,920 bytes (repeated),
// then at most one block each of 960, 480 and 240 bytes. A block is three
// streams of a third each: the first starts from the running register, the
// other two from 0, and all three advance 8 bytes per step, which hides the
// instruction's latency. The third stream stops one word short; the first
// stream's register, advanced over two thirds, and the second's, advanced
// over one third, are folded through the merge tables into one 64-bit
// operand that is XORed into the third stream's last word. The remainder
// under 240 bytes goes 8, 4, 2 and 1 bytes at a time.
#include <nmmintrin.h>

#include <cstring>

#include "common/crc32c_routines.h"
#include "common/crc32c_table_gen.h"

namespace crc32c_intel_fast_detail {

constexpr std::array<vexo_crc32c_table_t, 5> make_merge_tables() {
  std::array<vexo_crc32c_table_t, 5> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = vexo::crc32c_gen::shift_table(crc32c_zero_merge_shifts[i]);
  }
  return out;
}

}  // namespace crc32c_intel_fast_detail

constexpr std::array<vexo_crc32c_table_t, 5> crc32c_zero_merge_tables =
    crc32c_intel_fast_detail::make_merge_tables();

namespace crc32c_intel_fast_detail {

// Index into crc32c_zero_merge_tables of the table for `shift` bytes.
constexpr size_t merge_index(unsigned shift) {
  for (size_t i = 0; i < crc32c_zero_merge_shifts.size(); ++i) {
    if (crc32c_zero_merge_shifts[i] == shift) {
      return i;
    }
  }
  throw "no merge table for this shift";
}

// A source of 8-byte operands: the data, or zeros.
struct DataWords {
  unsigned char const* p;
  template <typename T = uint64_t>
  T at(size_t byte_offset) const {
    T w;
    std::memcpy(&w, p + byte_offset, sizeof(w));
    return w;
  }
  void advance(size_t n) { p += n; }
};
struct ZeroWords {
  template <typename T = uint64_t>
  static T at(size_t) {
    return 0;
  }
  static void advance(size_t) {}
};

// Folds the register through a merge table into a 64-bit operand.
inline uint64_t merge(const vexo_crc32c_table_t& table, uint64_t crc) {
  return uint64_t{table[crc & 0xff]} ^ (uint64_t{table[(crc >> 8) & 0xff]} << 8) ^
         (uint64_t{table[(crc >> 16) & 0xff]} << 16) ^
         (uint64_t{table[(crc >> 24) & 0xff]} << 24);
}

template <size_t Third, typename Words>
__attribute__((target("sse4.2"))) inline uint64_t block(uint64_t crc, const Words& w) {
  static_assert(Third % 8 == 0 && Third >= 16);
  constexpr const vexo_crc32c_table_t& first_table =
      crc32c_zero_merge_tables[merge_index(2 * Third - 8)];
  constexpr const vexo_crc32c_table_t& second_table =
      crc32c_zero_merge_tables[merge_index(Third - 8)];
  uint64_t a = crc, b = 0, c = 0;
  size_t i = 0;
  for (; i < Third - 8; i += 8) {
    a = _mm_crc32_u64(a, w.at(i));
    b = _mm_crc32_u64(b, w.at(Third + i));
    c = _mm_crc32_u64(c, w.at(2 * Third + i));
  }
  a = _mm_crc32_u64(a, w.at(i));
  b = _mm_crc32_u64(b, w.at(Third + i));
  const uint64_t folded = merge(first_table, a) ^ merge(second_table, b);
  return _mm_crc32_u64(c, folded ^ w.at(2 * Third + i));
}

template <typename Words>
__attribute__((target("sse4.2"))) uint32_t three_streams(uint32_t crc32, Words w,
                                                         uint64_t length) {
  uint64_t crc = crc32;
  if (length >= 240) {
    for (; length >= 1920; length -= 1920, w.advance(1920)) {
      crc = block<640>(crc, w);
    }
    if (length >= 960) {
      crc = block<320>(crc, w);
      length -= 960;
      w.advance(960);
    }
    if (length >= 480) {
      crc = block<160>(crc, w);
      length -= 480;
      w.advance(480);
    }
    if (length >= 240) {
      crc = block<80>(crc, w);
      length -= 240;
      w.advance(240);
    }
  }
  for (; length >= 8; length -= 8, w.advance(8)) {
    crc = _mm_crc32_u64(crc, w.at(0));
  }
  uint32_t r = static_cast<uint32_t>(crc);
  size_t off = 0;
  if (length & 4) {
    r = _mm_crc32_u32(r, w.template at<uint32_t>(off));
    off += 4;
  }
  if (length & 2) {
    r = _mm_crc32_u16(r, w.template at<uint16_t>(off));
    off += 2;
  }
  if (length & 1) {
    r = _mm_crc32_u8(r, w.template at<uint8_t>(off));
  }
  return r;
}

}  // namespace crc32c_intel_fast_detail

uint32_t crc32_iscsi_zero_00(unsigned char const*, uint64_t length, uint32_t crc) {
  return crc32c_intel_fast_detail::three_streams(crc, crc32c_intel_fast_detail::ZeroWords{},
                                                 length);
}

uint32_t vexo_crc32c_intel_fast(uint32_t crc, unsigned char const* data,
                                unsigned length) {
  if (data == nullptr) {
    return crc32_iscsi_zero_00(data, length, crc);
  }
  // The bytes past the last 8-byte boundary go through the byte routine.
  const unsigned tail = (reinterpret_cast<uintptr_t>(data) + length) & 7;
  if (length > tail) {
    const unsigned head = length - tail;
    crc = crc32c_intel_fast_detail::three_streams(
        crc, crc32c_intel_fast_detail::DataWords{data}, head);
    data += head;
    length = tail;
  }
  return vexo_crc32c_intel_baseline(crc, data, length);
}

int vexo_crc32c_intel_fast_exists() { return 1; }
