// Variable-length integers of the denc path (the layouts below), for the
// records of the block store's metadata. Field operations for DENC bodies:
// denc_varint, denc_varint_znib (also nibble_shift_varint, 32-bit) and
// denc_lba (also block_address_word).
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

#include "include/denc.h"

namespace vexo {

// encode_varint: 7 bits a byte, lowest group first, bit 7 set on every byte
// but the last (0 is one byte 00). At most 10 bytes; a longer one is
// malformed input.
//
// encode_varint_znib: z = the trailing zero hex digits of the value, at
// most 3 (0 for the value 0); the varint of ((value >> 4z) << 2) | z. The
// word is 66 bits wide, so every 64-bit value round-trips.
//
// encode_lba (device offsets): a u32 word whose low bits tell how the value
// was shifted, then a varint tail when bit 31 is set:
//   value 0              word 0x00000007, no tail
//   z < 3    low 0b111   value bits 0-27 at word bits 3-30, tail value >> 28
//   z = 3    low 0b0     (value >> 12) at bits 1-30, tail value >> 42
//   z = 4    low 0b01    (value >> 16) at bits 2-30, tail value >> 45
//   z >= 5   low 0b011   (value >> 20) at bits 3-30, tail value >> 48
// A tail that would reach beyond bit 63 is malformed input.

namespace denc_detail {

inline constexpr size_t max_varint_bytes = 10;
inline constexpr size_t max_lba_bytes = 4 + 6;

using u128 = unsigned __int128;

inline size_t varint_to(u128 v, char* out) {
  size_t n = 0;
  while (v >= 0x80) {
    out[n++] = static_cast<char>(static_cast<uint8_t>(v) | 0x80);
    v >>= 7;
  }
  out[n++] = static_cast<char>(v);
  return n;
}

template <typename In>
inline uint8_t get_u8(In& in) {
  uint8_t b;
  take(in, &b, 1);
  return b;
}

// Up to 10 groups (70 bits).
template <typename In>
inline u128 varint_from(In& in) {
  u128 v = 0;
  for (unsigned shift = 0;; shift += 7) {
    if (shift >= 7 * max_varint_bytes) [[unlikely]] {
      throw_malformed("varint longer than 10 bytes");
    }
    const uint8_t b = get_u8(in);
    v |= u128{static_cast<uint8_t>(b & 0x7f)} << shift;
    if ((b & 0x80) == 0) {
      return v;
    }
  }
}

inline unsigned trailing_zero_nibbles(uint64_t v) {
  return v == 0 ? 0 : static_cast<unsigned>(std::countr_zero(v)) / 4;
}

inline size_t lba_to(uint64_t v, char* out) {
  uint32_t word;
  uint64_t tail;
  if (v == 0) {
    word = 0x7;
    tail = 0;
  } else {
    const unsigned z = trailing_zero_nibbles(v);
    if (z < 3) {
      word = 0x7 | (static_cast<uint32_t>(v << 3) & 0x7fffffff);
      tail = v >> 28;
    } else if (z == 3) {
      word = static_cast<uint32_t>((v >> 12) << 1) & 0x7fffffff;
      tail = v >> 42;
    } else if (z == 4) {
      word = 0x1 | (static_cast<uint32_t>((v >> 16) << 2) & 0x7fffffff);
      tail = v >> 45;
    } else {
      word = 0x3 | (static_cast<uint32_t>((v >> 20) << 3) & 0x7fffffff);
      tail = v >> 48;
    }
  }
  if (tail != 0) {
    word |= 0x80000000u;
  }
  std::memcpy(out, &word, sizeof(word));
  return tail != 0 ? sizeof(word) + varint_to(tail, out + sizeof(word)) : sizeof(word);
}

template <typename In>
inline uint64_t lba_from(In& in) {
  uint32_t word;
  take(in, &word, sizeof(word));
  const uint32_t payload = word & 0x7fffffff;
  uint64_t v;
  unsigned shift;
  if ((word & 1) == 0) {
    v = uint64_t{payload >> 1} << 12;
    shift = 42;
  } else if ((word & 3) == 1) {
    v = uint64_t{payload >> 2} << 16;
    shift = 45;
  } else if ((word & 7) == 3) {
    v = uint64_t{payload >> 3} << 20;
    shift = 48;
  } else {
    v = payload >> 3;
    shift = 28;
  }
  if ((word & 0x80000000u) == 0) {
    return v;
  }
  for (;; shift += 7) {
    if (shift >= 64) [[unlikely]] {
      throw_malformed("block address tail longer than 64 bits");
    }
    const uint8_t b = get_u8(in);
    v |= uint64_t{static_cast<uint8_t>(b & 0x7f)} << shift;
    if ((b & 0x80) == 0) {
      return v;
    }
  }
}

}  // namespace denc_detail

// Out: a buffer list or an appender. In: a list or pointer cursor. Decoding
// into a narrower type keeps the low bits.
template <typename Out>
inline void encode_varint(uint64_t v, Out& out) {
  char buf[denc_detail::max_varint_bytes];
  denc_detail::put_bytes(out, buf, denc_detail::varint_to(v, buf));
}
template <std::unsigned_integral T, typename In>
inline void decode_varint(T& v, In& in) {
  v = static_cast<T>(denc_detail::varint_from(in));
}

template <typename Out>
inline void encode_varint_znib(uint64_t v, Out& out) {
  const unsigned nibbles = denc_detail::trailing_zero_nibbles(v);
  const unsigned z = nibbles < 3 ? nibbles : 3;
  const denc_detail::u128 w = (denc_detail::u128{v >> (4 * z)} << 2) | z;
  char buf[denc_detail::max_varint_bytes];
  denc_detail::put_bytes(out, buf, denc_detail::varint_to(w, buf));
}
template <std::unsigned_integral T, typename In>
inline void decode_varint_znib(T& v, In& in) {
  const denc_detail::u128 w = denc_detail::varint_from(in);
  v = static_cast<T>(static_cast<uint64_t>(w >> 2) << (4 * static_cast<unsigned>(w & 3)));
}

template <typename Out>
inline void encode_lba(uint64_t v, Out& out) {
  char buf[denc_detail::max_lba_bytes];
  denc_detail::put_bytes(out, buf, denc_detail::lba_to(v, buf));
}
template <typename In>
inline void decode_lba(uint64_t& v, In& in) {
  v = denc_detail::lba_from(in);
}

// Field operations of the three forms, for field lists and traits.
template <std::unsigned_integral T>
inline void denc_varint(const T&, size_t& p) {
  p += denc_detail::max_varint_bytes;
}
template <std::unsigned_integral T, denc_detail::encode_cursor Out>
inline void denc_varint(const T& v, Out& p) {
  encode_varint(v, p);
}
template <std::unsigned_integral T, denc_detail::decode_cursor In>
inline void denc_varint(T& v, In& p) {
  decode_varint(v, p);
}

template <std::unsigned_integral T>
inline void denc_varint_znib(const T&, size_t& p) {
  p += denc_detail::max_varint_bytes;
}
template <std::unsigned_integral T, denc_detail::encode_cursor Out>
inline void denc_varint_znib(const T& v, Out& p) {
  encode_varint_znib(v, p);
}
template <std::unsigned_integral T, denc_detail::decode_cursor In>
inline void denc_varint_znib(T& v, In& p) {
  decode_varint_znib(v, p);
}

inline void denc_lba(const uint64_t&, size_t& p) {
  p += denc_detail::max_lba_bytes;
}
template <denc_detail::encode_cursor Out>
inline void denc_lba(const uint64_t& v, Out& p) {
  encode_lba(v, p);
}
template <denc_detail::decode_cursor In>
inline void denc_lba(uint64_t& v, In& p) {
  decode_lba(v, p);
}

// The same forms under the names of the store's metadata records: a 32-bit
// nibble-shifted varint (truncated to 32 bits when read) and the block
// address word.
inline void nibble_shift_varint(const uint32_t& v, size_t& p) {
  denc_varint_znib(v, p);
}
template <denc_detail::encode_cursor Out>
inline void nibble_shift_varint(const uint32_t& v, Out& p) {
  denc_varint_znib(v, p);
}
template <denc_detail::decode_cursor In>
inline void nibble_shift_varint(uint32_t& v, In& p) {
  denc_varint_znib(v, p);
}
inline void block_address_word(const uint64_t& v, size_t& p) {
  denc_lba(v, p);
}
template <denc_detail::encode_cursor Out>
inline void block_address_word(const uint64_t& v, Out& p) {
  denc_lba(v, p);
}
template <denc_detail::decode_cursor In>
inline void block_address_word(uint64_t& v, In& p) {
  denc_lba(v, p);
}

}  // namespace vexo
