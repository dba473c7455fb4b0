// The ini-style configuration file: named sections of "key = value" lines.
//
// Text form (bytes, UTF-8 checked):
//   [section name]          heading, in the first column; "\]" and other
//                           backslash escapes are resolved, blanks kept
//   key words = value       keys are normalised (normalize_key_name); the
//                           value is trimmed, may be quoted with " or ',
//                           and ends at an unescaped "#" or ";"
//   # comment, ; comment    anywhere a line may end
// A backslash right before a line end joins the next line. Line ends are
// LF, CR or CRLF; every key line and heading ends with one. A text without
// a heading may hold one key line, as its first line, which lands in the
// section "global".
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "include/buffer_fwd.h"

// One "key = value" line. Ordered and compared by key alone.
struct conf_line_t {
  conf_line_t() = default;
  // Normalises the key and trims white space (isspace) off both ends of the
  // value.
  conf_line_t(const std::string& key, const std::string& val);

  friend bool operator<(const conf_line_t& a, const conf_line_t& b) { return a.key < b.key; }
  friend bool operator==(const conf_line_t& a, const conf_line_t& b) { return a.key == b.key; }

  std::string key;
  std::string val;
};

// "conf_line_t(key = '<key>', val='<val>')".
std::ostream& operator<<(std::ostream& out, const conf_line_t& line);

struct conf_section_t {
  conf_section_t() = default;
  // The last of several lines with the same key wins.
  conf_section_t(const std::string& heading, const std::vector<conf_line_t>& lines);

  // Adds the line, replacing a line with the same key.
  void set(const conf_line_t& line);

  // As written in the heading: escapes resolved, nothing trimmed.
  std::string name;
  std::set<conf_line_t> entries;
};

// Sections by name; lookups take string views.
class ConfFile : public std::map<std::string, conf_section_t, std::less<>> {
 public:
  ConfFile() = default;
  // Sections of the same name merge, a later line replacing an earlier one
  // with the same key.
  explicit ConfFile(const std::vector<conf_section_t>& sections);
  // One section "global" holding the line.
  explicit ConfFile(const conf_line_t& line);

  // Largest accepted file, in bytes.
  static constexpr uint64_t max_file_size = 1073741824;

  // Empties the object, then reads and parses the file. 0; -EINVAL for a
  // file above max_file_size or bad text; -errno when the file cannot be
  // sized, opened or read. A device, pipe or socket gives 0 and no sections.
  // Each failure writes one message, without a line end, to warnings.
  // REQUIRES: warnings is not null.
  [[nodiscard]] int parse_file(const std::string& fname, std::ostream* warnings);
  // Parses the text into this object; false after writing one message to
  // err. A successful parse replaces the whole content; after a failed one
  // the content is unspecified. Texts of 2^31 bytes or more are refused.
  // REQUIRES: err is not null.
  [[nodiscard]] bool parse_buffer(std::string_view buf, std::ostream* err);
  // Empties the object and parses the list's bytes (made contiguous in
  // place). 0 or -EINVAL. warnings may be null: messages are then dropped.
  [[nodiscard]] int parse_bufferlist(vexo::bufferlist* bl, std::ostream* warnings);

  // The value of `key` (normalised here) in the section named exactly
  // `section`: 0, or -ENOENT when either is missing.
  [[nodiscard]] int read(std::string_view section, std::string_view key, std::string& val) const;

  // Trims white space off both ends and turns each inner run of white
  // space into one "_".
  static std::string normalize_key_name(std::string_view key);

  // Writes "ERROR! old-style section name(s) found: ..." (no line end)
  // naming each section that starts with one of the prefixes and whose name
  // is longer than 3 characters with no "." at index 3.
  void check_old_style_section_names(const std::vector<std::string>& prefixes,
                                     std::ostream& out) const;
};

// Each section as "[name]" and its lines as "\tkey = \"value\"" (lines
// with an empty key are left out); nothing is escaped.
std::ostream& operator<<(std::ostream& out, const ConfFile& cf);
