#include "common/vexo_hash.h"

namespace vexo_hash {

inline void mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a = (a - b - c) ^ (c >> 13);
  b = (b - c - a) ^ (a << 8);
  c = (c - a - b) ^ (b >> 13);
  a = (a - b - c) ^ (c >> 12);
  b = (b - c - a) ^ (a << 16);
  c = (c - a - b) ^ (b >> 5);
  a = (a - b - c) ^ (c >> 3);
  b = (b - c - a) ^ (a << 10);
  c = (c - a - b) ^ (b >> 15);
}

inline uint32_t le_word(const unsigned char* k) {
  return uint32_t{k[0]} | (uint32_t{k[1]} << 8) | (uint32_t{k[2]} << 16) | (uint32_t{k[3]} << 24);
}

}  // namespace vexo_hash

uint32_t vexo_str_hash_rjenkins(const char* s, uint32_t length) {
  const auto* k = reinterpret_cast<const unsigned char*>(s);
  uint32_t a = 0x9e3779b9;
  uint32_t b = a;
  uint32_t c = 0;
  uint32_t len = length;
  while (len >= 12) {
    a += vexo_hash::le_word(k);
    b += vexo_hash::le_word(k + 4);
    c += vexo_hash::le_word(k + 8);
    vexo_hash::mix(a, b, c);
    k += 12;
    len -= 12;
  }
  c += length;
  // The low byte of c carries the length, so the tail feeds c from byte 8 up.
  switch (len) {
    case 11:
      c += uint32_t{k[10]} << 24;
      [[fallthrough]];
    case 10:
      c += uint32_t{k[9]} << 16;
      [[fallthrough]];
    case 9:
      c += uint32_t{k[8]} << 8;
      [[fallthrough]];
    case 8:
      b += uint32_t{k[7]} << 24;
      [[fallthrough]];
    case 7:
      b += uint32_t{k[6]} << 16;
      [[fallthrough]];
    case 6:
      b += uint32_t{k[5]} << 8;
      [[fallthrough]];
    case 5:
      b += k[4];
      [[fallthrough]];
    case 4:
      a += uint32_t{k[3]} << 24;
      [[fallthrough]];
    case 3:
      a += uint32_t{k[2]} << 16;
      [[fallthrough]];
    case 2:
      a += uint32_t{k[1]} << 8;
      [[fallthrough]];
    case 1:
      a += k[0];
      break;
    default:
      break;
  }
  vexo_hash::mix(a, b, c);
  return c;
}

uint32_t vexo_str_hash_linux(const char* s, uint32_t length) {
  const auto* k = reinterpret_cast<const unsigned char*>(s);
  uint32_t h = 0;
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t ch = k[i];
    h = (h + (ch << 4) + (ch >> 4)) * 11;
  }
  return h;
}

uint32_t vexo_str_hash(int type, const char* s, uint32_t length) {
  switch (type) {
    case VEXO_STR_HASH_LINUX:
      return vexo_str_hash_linux(s, length);
    case VEXO_STR_HASH_RJENKINS:
      return vexo_str_hash_rjenkins(s, length);
    default:
      return 0xffffffff;
  }
}

const char* vexo_str_hash_name(int type) {
  switch (type) {
    case VEXO_STR_HASH_LINUX:
      return "linux";
    case VEXO_STR_HASH_RJENKINS:
      return "rjenkins";
    default:
      return "unknown";
  }
}

bool vexo_str_hash_valid(int type) {
  return type == VEXO_STR_HASH_LINUX || type == VEXO_STR_HASH_RJENKINS;
}
