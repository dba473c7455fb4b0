#include "common/utf8.h"

#include <cstring>

namespace utf8_detail {

constexpr unsigned long invalid = 0xffffffffUL;

int leading_ones(unsigned char c) {
  int n = 0;
  while (n < 8 && (c & (0x80u >> n))) {
    ++n;
  }
  return n;
}

bool in(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

// Length of the well-formed sequence at buf[0..len), or 0 if it is bad.
int sequence_length(const unsigned char* p, int len) {
  const unsigned char c = p[0];
  if (c <= 0x7f) {
    return 1;
  }
  int n;
  unsigned char low = 0x80, high = 0xbf;  // range of the second byte
  if (in(c, 0xc2, 0xdf)) {
    n = 2;
  } else if (c == 0xe0) {
    n = 3;
    low = 0xa0;
  } else if (in(c, 0xe1, 0xec) || in(c, 0xee, 0xef)) {
    n = 3;
  } else if (c == 0xed) {
    n = 3;
    high = 0x9f;
  } else if (c == 0xf0) {
    n = 4;
    low = 0x90;
  } else if (in(c, 0xf1, 0xf3)) {
    n = 4;
  } else if (c == 0xf4) {
    n = 4;
    high = 0x8f;
  } else {
    return 0;
  }
  if (len < n || !in(p[1], low, high)) {
    return 0;
  }
  for (int i = 2; i < n; ++i) {
    if (!in(p[i], 0x80, 0xbf)) {
      return 0;
    }
  }
  return n;
}

}  // namespace utf8_detail

extern "C" int encode_utf8(unsigned long cp, unsigned char* buf) {
  int n;
  if (cp < 0x80) {
    buf[0] = static_cast<unsigned char>(cp);
    return 1;
  } else if (cp < 0x800) {
    n = 2;
  } else if (cp < 0x10000) {
    n = 3;
  } else if (cp < 0x200000) {
    n = 4;
  } else if (cp < 0x4000000) {
    n = 5;
  } else if (cp <= 0x7fffffff) {
    n = 6;
  } else {
    return -1;
  }
  // Lead byte: n one bits, a zero, then the top bits of cp.
  const unsigned lead_marker = (0xff00u >> n) & 0xff;
  buf[0] = static_cast<unsigned char>(lead_marker | (cp >> (6 * (n - 1))));
  for (int i = 1; i < n; ++i) {
    buf[i] = static_cast<unsigned char>(0x80 | ((cp >> (6 * (n - 1 - i))) & 0x3f));
  }
  return n;
}

extern "C" unsigned long decode_utf8(const unsigned char* buf, int nbytes) {
  if (nbytes <= 0) {
    return utf8_detail::invalid;
  }
  if (nbytes == 1) {
    return buf[0] < 0x80 ? buf[0] : utf8_detail::invalid;
  }
  // Lead bytes 0xfe and 0xff belong to no UTF-8 form; accepting them would
  // give values beyond 31 bits, one of them equal to the invalid marker.
  if (nbytes > 6 || buf[0] < 0x80 || utf8_detail::leading_ones(buf[0]) != nbytes) {
    return utf8_detail::invalid;
  }
  unsigned long code = buf[0] & (0xffu >> nbytes);
  for (int i = 1; i < nbytes; ++i) {
    if ((buf[i] & 0xc0) != 0x80) {
      return utf8_detail::invalid;
    }
    code = (code << 6) | (buf[i] & 0x3f);
  }
  if (code == 0xfffe || code == 0xffff || (code >= 0xd800 && code <= 0xdfff)) {
    return utf8_detail::invalid;
  }
  return code;
}

extern "C" int check_utf8(const char* buf, int len) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(buf);
  int offset = 0;
  while (offset < len) {
    const int n = utf8_detail::sequence_length(p + offset, len - offset);
    if (n == 0) {
      return offset + 1;
    }
    offset += n;
  }
  return 0;
}

extern "C" int check_utf8_cstr(const char* buf) {
  return check_utf8(buf, static_cast<int>(std::strlen(buf)));
}

extern "C" int is_control_character(int c) {
  return (c >= 1 && c <= 31) || c == 127;
}

extern "C" int check_for_control_characters(const char* buf, int len) {
  for (int i = 0; i < len; ++i) {
    if (is_control_character(static_cast<unsigned char>(buf[i]))) {
      return i + 1;
    }
  }
  return 0;
}

extern "C" int check_for_control_characters_cstr(const char* buf) {
  return check_for_control_characters(buf, static_cast<int>(std::strlen(buf)));
}
