#include "common/hex.h"

#include <cstdio>
#include <vector>

void hex2str(const char* s, int len, char* buf, int dest_len) {
  if (len <= 0 || dest_len <= 0) {
    return;
  }
  buf[0] = '\0';
  int pos = 0;
  // Appends one piece; false once the buffer is full. snprintf reports the
  // length it wanted, so pos may pass dest_len only when output was cut.
  auto append = [&](const char* fmt, unsigned value) {
    pos += std::snprintf(buf + pos, dest_len - pos, fmt, value);
    return pos < dest_len - 1;
  };
  for (int i = 0; i < len; ++i) {
    if (i > 0 && i % 8 == 0 && !append(" ", 0)) {
      return;
    }
    if (i > 0 && i % 16 == 0 && !append("\n", 0)) {
      return;
    }
    if (!append("%.2x ", static_cast<unsigned char>(s[i]))) {
      return;
    }
  }
}

std::string hexdump(const std::string& msg, const char* s, int len) {
  (void)msg;  // part of the interface; not shown
  if (len <= 0) {
    return {};
  }
  // At most 3.2 bytes per input byte plus the NUL.
  std::vector<char> buf(static_cast<size_t>(len) * 4);
  hex2str(s, len, buf.data(), static_cast<int>(buf.size()));
  return std::string(buf.data());
}
