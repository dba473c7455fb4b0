#include "common/escape.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <optional>
#include <ostream>

namespace escape_detail {

// Remembers a stream's fill and flags, switches it to zero-filled,
// right-aligned lower-case hexadecimal without a base prefix, and restores
// both on destruction.
class hex_formatter {
 public:
  explicit hex_formatter(std::ostream& out)
      : out(out), saved_fill(out.fill()), saved_flags(out.flags()) {
    out.fill('0');
    out.setf(std::ios_base::hex, std::ios_base::basefield);
    out.setf(std::ios_base::right, std::ios_base::adjustfield);
    out.unsetf(std::ios_base::uppercase | std::ios_base::showbase);
  }
  ~hex_formatter() {
    out.fill(saved_fill);
    out.flags(saved_flags);
  }
  hex_formatter(const hex_formatter&) = delete;
  hex_formatter& operator=(const hex_formatter&) = delete;

 private:
  std::ostream& out;
  const char saved_fill;
  const std::ios_base::fmtflags saved_flags;
};

bool xml_needs_number(unsigned char c) {
  return c <= 0x08 || (c >= 0x0b && c <= 0x1f) || c == 0x7f;
}

// The named entity for c, or null.
const char* xml_entity(unsigned char c) {
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '\'':
      return "&apos;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return nullptr;
  }
}

bool json_needs_number(unsigned char c) {
  return c <= 0x08 || (c >= 0x0b && c <= 0x1f) || c == 0x7f;
}

// The two-byte escape for c, or null.
const char* json_short_escape(unsigned char c) {
  switch (c) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    default:
      return nullptr;
  }
}

constexpr size_t numeric_escape_len = 6;  // "&#x%02x;" and "\u%04x"

}  // namespace escape_detail

size_t escape_xml_attr_len(const char* buf) {
  size_t len = 1;  // the NUL
  for (const char* p = buf; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (escape_detail::xml_needs_number(c)) {
      len += escape_detail::numeric_escape_len;
    } else if (const char* entity = escape_detail::xml_entity(c)) {
      len += std::strlen(entity);
    } else {
      len += 1;
    }
  }
  return len;
}

void escape_xml_attr(const char* buf, char* out) {
  char* o = out;
  for (const char* p = buf; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (escape_detail::xml_needs_number(c)) {
      std::snprintf(o, escape_detail::numeric_escape_len + 1, "&#x%02x;", c);
      o += escape_detail::numeric_escape_len;
    } else if (const char* entity = escape_detail::xml_entity(c)) {
      const size_t n = std::strlen(entity);
      std::memcpy(o, entity, n);
      o += n;
    } else {
      *o++ = static_cast<char>(c);
    }
  }
  *o = '\0';
}

size_t escape_json_attr_len(const char* buf, size_t len) {
  size_t ret = 1;  // the NUL
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(buf[i]);
    if (escape_detail::json_needs_number(c)) {
      ret += escape_detail::numeric_escape_len;
    } else if (escape_detail::json_short_escape(c)) {
      ret += 2;
    } else {
      ret += 1;
    }
  }
  return ret;
}

void escape_json_attr(const char* buf, size_t len, char* out) {
  char* o = out;
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(buf[i]);
    if (escape_detail::json_needs_number(c)) {
      std::snprintf(o, escape_detail::numeric_escape_len + 1, "\\u%04x", c);
      o += escape_detail::numeric_escape_len;
    } else if (const char* esc = escape_detail::json_short_escape(c)) {
      *o++ = esc[0];
      *o++ = esc[1];
    } else {
      *o++ = static_cast<char>(c);
    }
  }
  *o = '\0';
}

std::ostream& operator<<(std::ostream& out, const xml_stream_escaper& e) {
  std::optional<escape_detail::hex_formatter> hex;
  for (const char ch : e.str) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (escape_detail::xml_needs_number(c)) {
      if (!hex) {
        hex.emplace(out);
      }
      out << "&#x" << std::setw(2) << static_cast<unsigned>(c) << ';';
    } else if (const char* entity = escape_detail::xml_entity(c)) {
      out << entity;
    } else {
      out << ch;
    }
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const json_stream_escaper& e) {
  std::optional<escape_detail::hex_formatter> hex;
  for (const char ch : e.str) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (escape_detail::json_needs_number(c)) {
      if (!hex) {
        hex.emplace(out);
      }
      out << "\\u" << std::setw(4) << static_cast<unsigned>(c);
    } else if (const char* esc = escape_detail::json_short_escape(c)) {
      out << esc;
    } else {
      out << ch;
    }
  }
  return out;
}
