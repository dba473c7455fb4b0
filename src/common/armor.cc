#include "common/armor.h"

#include <cerrno>
#include <climits>

namespace armor {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static_assert(sizeof(alphabet) == 64 + 1);

constexpr char pad = '=';

// The 6-bit value of a text character, or -EINVAL.
int decode_char(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  switch (c) {
    case '+':
    case '-':
      return 62;
    case '/':
    case '_':
      return 63;
    case pad:
      return 0;
    default:
      return -EINVAL;
  }
}

// The count of bytes written, or -ERANGE when it does not fit the result.
int written(const char* begin, const char* dst) {
  return dst - begin > INT_MAX ? -ERANGE : static_cast<int>(dst - begin);
}

}  // namespace armor

const char* pem_key = armor::alphabet;

int vexo_armor_line_break(char* dst, const char* dst_end, const char* src, const char* end,
                          int line_width) {
  char* const dst_begin = dst;
  int line = 0;
  auto put = [&](char c) {
    if (dst >= dst_end) {
      return false;
    }
    *dst++ = c;
    return true;
  };
  while (src < end) {
    const auto b0 = static_cast<unsigned char>(src[0]);
    const long left = end - src;
    const auto b1 = left > 1 ? static_cast<unsigned char>(src[1]) : 0u;
    const auto b2 = left > 2 ? static_cast<unsigned char>(src[2]) : 0u;
    if (!put(armor::alphabet[b0 >> 2]) || !put(armor::alphabet[((b0 & 3) << 4) | (b1 >> 4)])) {
      return -ERANGE;
    }
    if (!put(left > 1 ? armor::alphabet[((b1 & 0xf) << 2) | (b2 >> 6)] : armor::pad) ||
        !put(left > 2 ? armor::alphabet[b2 & 0x3f] : armor::pad)) {
      return -ERANGE;
    }
    src += left > 2 ? 3 : left;
    line += 4;
    if (line_width != 0 && line == line_width) {
      if (!put('\n')) {
        return -ERANGE;
      }
      line = 0;
    }
  }
  return armor::written(dst_begin, dst);
}

int vexo_armor(char* dst, const char* dst_end, const char* src, const char* end) {
  return vexo_armor_line_break(dst, dst_end, src, end, 0);
}

int vexo_unarmor(char* dst, const char* dst_end, const char* src, const char* end) {
  char* const dst_begin = dst;
  auto put = [&](int byte) {
    if (dst >= dst_end) {
      return false;
    }
    *dst++ = static_cast<char>(byte & 0xff);
    return true;
  };
  while (src < end) {
    if (*src == '\n') {
      ++src;
      continue;
    }
    if (end - src < 4) {
      return -EINVAL;
    }
    const int x0 = armor::decode_char(src[0]);
    const int x1 = armor::decode_char(src[1]);
    const int x2 = armor::decode_char(src[2]);
    const int x3 = armor::decode_char(src[3]);
    if (x0 < 0 || x1 < 0 || x2 < 0 || x3 < 0) {
      return -EINVAL;
    }
    if (!put((x0 << 2) | (x1 >> 4))) {
      return -ERANGE;
    }
    if (src[2] == armor::pad) {
      return armor::written(dst_begin, dst);
    }
    if (!put((x1 << 4) | (x2 >> 2))) {
      return -ERANGE;
    }
    if (src[3] == armor::pad) {
      return armor::written(dst_begin, dst);
    }
    if (!put((x2 << 6) | x3)) {
      return -ERANGE;
    }
    src += 4;
  }
  return armor::written(dst_begin, dst);
}
