#include "common/url_escape.h"

#include <stdexcept>

namespace url_escape_detail {

bool is_unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '/' || c == '_' || c == '~';
}

// The value of a hex digit, or -1.
int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace url_escape_detail

std::string url_escape(const std::string& s) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (url_escape_detail::is_unreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 0xf]);
    }
  }
  return out;
}

std::string url_unescape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    int value = 0;
    for (size_t d = i + 1; d <= i + 2; ++d) {
      const int v = d < s.size() ? url_escape_detail::hex_value(s[d]) : -1;
      if (v < 0) {
        throw std::runtime_error("invalid escaped string at pos " + std::to_string(d) + " of '" +
                                 s + "'");
      }
      value = value * 16 + v;
    }
    out.push_back(static_cast<char>(value));
    i += 2;
  }
  return out;
}
