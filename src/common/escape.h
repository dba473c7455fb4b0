// Escaping text for XML attribute values and JSON strings.
//
// XML: bytes 0x01-0x08, 0x0b-0x1f and 0x7f (and 0x00 inside a view) become
// "&#x%02x;"; " & ' < > become &quot; &amp; &apos; &lt; &gt;; every other
// byte, including tab, newline and 0x80-0xff, is kept.
// JSON: bytes 0x00-0x08, 0x0b-0x1f and 0x7f become "\u%04x"; tab and newline
// become \t and \n; " and \ get a backslash; every other byte, including "/"
// and 0x80-0xff, is kept.
//
// The stream escapers write the same text straight to a stream and leave its
// fill character and format flags as they were.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

// Size of the buffer escape_xml_attr needs for buf, including the NUL.
size_t escape_xml_attr_len(const char* buf);
// REQUIRES: out holds escape_xml_attr_len(buf) bytes.
void escape_xml_attr(const char* buf, char* out);

// Size of the buffer escape_json_attr needs for len bytes of buf, including
// the NUL. NUL bytes inside the text are escaped.
size_t escape_json_attr_len(const char* buf, size_t len);
// REQUIRES: out holds escape_json_attr_len(buf, len) bytes.
void escape_json_attr(const char* buf, size_t len, char* out);

struct xml_stream_escaper {
  std::string_view str;
  explicit xml_stream_escaper(std::string_view str) : str(str) {}
};
std::ostream& operator<<(std::ostream& out, const xml_stream_escaper& e);

struct json_stream_escaper {
  std::string_view str;
  explicit json_stream_escaper(std::string_view str) : str(str) {}
};
std::ostream& operator<<(std::ostream& out, const json_stream_escaper& e);
