#include "common/ConfUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>

#include "common/safe_io.h"
#include "common/utf8.h"
#include "include/buffer.h"
#include "include/vexo_assert.h"

namespace conf_utils {
namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.back())) {
    s.remove_suffix(1);
  }
  while (!s.empty() && is_space(s.front())) {
    s.remove_prefix(1);
  }
  return s;
}

// Largest text handed to the UTF-8 check, whose length is a signed 32-bit
// count.
constexpr size_t max_text_size = INT_MAX;

void write_text_too_long(std::ostream& err, size_t size) {
  err << "parse error: text of " << size << " bytes exceeds the maximum of " << max_text_size
      << " bytes";
}

// A required element that failed: the parse ends. `what` describes the
// element: "<rule name>", "\"literal\"", or "<difference>" and its parts.
struct expectation_failure {
  size_t where;
  const char* what;
};

constexpr const char* expected_empty_line = "<empty_line>";
constexpr const char* expected_eoi = "<eoi>";
constexpr const char* expected_heading_name = "<difference><unnamed-rule>\"]\"";
constexpr const char* expected_heading_end = "\"]\"";
constexpr const char* expected_double_quote = "\"\"\"";
constexpr const char* expected_single_quote = "\"'\"";

// Recursive-descent parser of the configuration text.
//
// Rules (a blank is a space or a tab; a line end is CRLF, CR or LF):
//   blank_run         *blank
//   empty_line        blank_run eol
//   comment_mark      "#" | ";"
//   line_continuation "\" eol
//   content_char      "\" (char - eol)  |  char - (comment_mark | eol)
//   comment_text      blank_run comment_mark *(char - eol)
//   key               raw[ +(content_char - "=[ ") % +blank ]
//   quoted_value      '"' *(content_char - '"') > '"'  |  same with "'"
//   unquoted_value    *content_char
//   value_text        quoted_value | unquoted_value
//   key_val           blank_run key blank_run "=" > blank_run > value_text
//                     > +empty_line
//   heading           "[" > +(content_char - "]") > "]" > +empty_line
//   section           heading *(!heading key_val) *eol
//   conf_file         (key_val | *eol *section) > eoi
// The skipper (line_continuation | comment_text, repeated) runs before every
// element of key, unquoted_value, key_val, heading, section and conf_file,
// but not between quotes. "a > b" makes b required: its failure ends the
// parse with an expectation_failure at the place where b was looked for.
//
// Positions follow backtracking parser semantics exactly, because they
// decide both error positions and the raw text of keys:
// - a primitive, or a rule without a skipper of its own, is preceded by a
//   skip that stays done even when the element then fails;
// - a sequence works on a copy of the position and commits it on success;
// - a repetition shares its position with its element, so the skip of its
//   last, failed step stays done (a "+" that fails on its first step leaves
//   the position alone);
// - "a - b" tries b (its skip stays done when b fails) and fails, restoring
//   the position, when b matches.
class IniGrammer {
 public:
  explicit IniGrammer(std::string_view text) : s(text), n(text.size()) {}

  // Throws expectation_failure.
  ConfFile conf_file() {
    size_t pos = 0;
    ConfFile result;
    conf_line_t line;
    if (key_val(pos, line)) {
      result = ConfFile(line);
    } else {
      size_t seq = pos;
      eol_run(seq);
      std::vector<conf_section_t> sections;
      for (;;) {
        size_t step = seq;
        conf_section_t sec;
        if (!section(step, sec)) {
          break;
        }
        sections.push_back(std::move(sec));
        seq = step;
      }
      pos = seq;
      result = ConfFile(sections);
    }
    skip(pos);
    if (pos != n) {
      throw expectation_failure{pos, expected_eoi};
    }
    return result;
  }

 private:
  std::string_view s;
  size_t n;

  bool at_eol(size_t p) const { return p < n && (s[p] == '\r' || s[p] == '\n'); }
  bool at_blank(size_t p) const { return p < n && (s[p] == ' ' || s[p] == '\t'); }
  bool at_comment_mark(size_t p) const { return p < n && (s[p] == '#' || s[p] == ';'); }
  bool at_char(size_t p, char c) const { return p < n && s[p] == c; }

  // --- lexemes: nothing skipped inside ---

  bool lex_eol(size_t& p) const {
    bool matched = false;
    if (at_char(p, '\r')) {
      matched = true;
      ++p;
    }
    if (at_char(p, '\n')) {
      matched = true;
      ++p;
    }
    return matched;
  }

  void lex_blank_run(size_t& p) const {
    while (at_blank(p)) {
      ++p;
    }
  }

  bool lex_empty_line(size_t& p) const {
    size_t q = p;
    lex_blank_run(q);
    if (!lex_eol(q)) {
      return false;
    }
    p = q;
    return true;
  }

  bool lex_line_continuation(size_t& p) const {
    if (!at_char(p, '\\') || !at_eol(p + 1)) {
      return false;
    }
    ++p;
    lex_eol(p);
    return true;
  }

  bool lex_comment_text(size_t& p) const {
    size_t q = p;
    lex_blank_run(q);
    if (!at_comment_mark(q)) {
      return false;
    }
    ++q;
    while (q < n && !at_eol(q)) {
      ++q;
    }
    p = q;
    return true;
  }

  bool lex_content_char(size_t& p, char& c) const {
    if (at_char(p, '\\') && p + 1 < n && !at_eol(p + 1)) {
      c = s[p + 1];
      p += 2;
      return true;
    }
    if (p < n && !at_comment_mark(p) && !at_eol(p)) {
      c = s[p];
      ++p;
      return true;
    }
    return false;
  }

  // --- the skipper ---

  void skip(size_t& p) const {
    while (p < n && (lex_line_continuation(p) || lex_comment_text(p))) {
    }
  }

  // --- phrase-level elements: skip first ---

  void blank_run(size_t& p) const {
    skip(p);
    lex_blank_run(p);
  }

  bool content_char(size_t& p, char& c) const {
    skip(p);
    return lex_content_char(p, c);
  }

  bool literal(size_t& p, char c) const {
    skip(p);
    if (!at_char(p, c)) {
      return false;
    }
    ++p;
    return true;
  }

  // *eol
  void eol_run(size_t& p) const {
    for (;;) {
      skip(p);
      if (!lex_eol(p)) {
        return;
      }
    }
  }

  // +empty_line
  bool empty_lines(size_t& p) const {
    size_t iter = p;
    skip(iter);
    if (!lex_empty_line(iter)) {
      return false;
    }
    for (;;) {
      skip(iter);
      if (!lex_empty_line(iter)) {
        break;
      }
    }
    p = iter;
    return true;
  }

  // content_char - one of `excluded`
  bool content_char_except(size_t& p, std::string_view excluded, char& c) const {
    size_t start = p;
    skip(p);
    if (p < n && excluded.find(s[p]) != std::string_view::npos) {
      p = start;
      return false;
    }
    return content_char(p, c);
  }

  // +(content_char - "=[ "): one word of a key.
  bool key_word(size_t& p) const {
    size_t iter = p;
    char c;
    if (!content_char_except(iter, "=[ ", c)) {
      return false;
    }
    while (content_char_except(iter, "=[ ", c)) {
    }
    p = iter;
    return true;
  }

  // +blank
  bool blanks(size_t& p) const {
    size_t iter = p;
    skip(iter);
    if (!at_blank(iter)) {
      return false;
    }
    ++iter;
    for (;;) {
      skip(iter);
      if (!at_blank(iter)) {
        break;
      }
      ++iter;
    }
    p = iter;
    return true;
  }

  // The key as written, from its first to its last word.
  bool key(size_t& p, std::string& raw) const {
    skip(p);
    size_t iter = p;
    if (!key_word(iter)) {
      return false;
    }
    size_t save = iter;
    while (blanks(iter) && key_word(iter)) {
      save = iter;
    }
    raw.assign(s.substr(p, save - p));
    p = save;
    return true;
  }

  bool quoted_value(size_t& p, std::string& val) const {
    for (char quote : {'"', '\''}) {
      skip(p);
      if (!at_char(p, quote)) {
        continue;
      }
      size_t iter = p + 1;
      std::string text;
      for (;;) {
        size_t q = iter;
        char c;
        if (at_char(q, quote) || !lex_content_char(q, c)) {
          break;
        }
        text.push_back(c);
        iter = q;
      }
      if (!at_char(iter, quote)) {
        throw expectation_failure{iter, quote == '"' ? expected_double_quote
                                                     : expected_single_quote};
      }
      p = iter + 1;
      val = std::move(text);
      return true;
    }
    return false;
  }

  void unquoted_value(size_t& p, std::string& val) const {
    std::string text;
    char c;
    while (content_char(p, c)) {
      text.push_back(c);
    }
    val = std::move(text);
  }

  bool key_val(size_t& p, conf_line_t& line) const {
    size_t iter = p;
    std::string raw_key;
    blank_run(iter);
    if (!key(iter, raw_key)) {
      return false;
    }
    blank_run(iter);
    if (!literal(iter, '=')) {
      return false;
    }
    blank_run(iter);
    std::string val;
    if (!quoted_value(iter, val)) {
      unquoted_value(iter, val);
    }
    if (!empty_lines(iter)) {
      throw expectation_failure{iter, expected_empty_line};
    }
    p = iter;
    line = conf_line_t(raw_key, val);
    return true;
  }

  bool heading(size_t& p, std::string& name) const {
    size_t iter = p;
    if (!literal(iter, '[')) {
      return false;
    }
    std::string text;
    {
      size_t rep = iter;
      char c;
      if (!content_char_except(rep, "]", c)) {
        throw expectation_failure{iter, expected_heading_name};
      }
      text.push_back(c);
      while (content_char_except(rep, "]", c)) {
        text.push_back(c);
      }
      iter = rep;
    }
    if (!literal(iter, ']')) {
      throw expectation_failure{iter, expected_heading_end};
    }
    if (!empty_lines(iter)) {
      throw expectation_failure{iter, expected_empty_line};
    }
    p = iter;
    name = std::move(text);
    return true;
  }

  bool section(size_t& p, conf_section_t& sec) const {
    size_t iter = p;
    std::string name;
    if (!heading(iter, name)) {
      return false;
    }
    std::vector<conf_line_t> lines;
    for (;;) {
      std::string next_heading;
      size_t probe = iter;
      if (heading(probe, next_heading)) {
        break;
      }
      size_t step = iter;
      conf_line_t line;
      if (!key_val(step, line)) {
        break;
      }
      lines.push_back(std::move(line));
      iter = step;
    }
    eol_run(iter);
    p = iter;
    sec = conf_section_t(name, lines);
    return true;
  }
};

// Reports a failed required element with its line (from 1) and column
// (from 1, tab stops every 4 columns). A line break is LF, CR, or CR and LF
// next to each other in either order.
struct error_handler_t {
  std::ostream& err;

  void operator()(std::string_view text, const expectation_failure& e) const;
};

void error_handler_t::operator()(std::string_view text, const expectation_failure& e) const {
  size_t line = 1;
  size_t line_start = 0;
  for (size_t i = 0; i < e.where; ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      continue;
    }
    ++line;
    char pair = c == '\r' ? '\n' : '\r';
    if (i + 1 < e.where && text[i + 1] == pair) {
      ++i;
    }
    line_start = i + 1;
  }
  constexpr size_t tab_width = 4;
  size_t column = 1;
  for (size_t i = line_start; i < e.where; ++i) {
    if (text[i] == '\t') {
      column += tab_width - (column - 1) % tab_width;
    } else {
      ++column;
    }
  }
  err << "parse error: expected '" << e.what << "' in line " << line << " at position " << column
      << "\n";
}

}  // namespace
}  // namespace conf_utils

conf_line_t::conf_line_t(const std::string& key_, const std::string& val_)
    : key(ConfFile::normalize_key_name(key_)), val(conf_utils::trim(val_)) {}

std::ostream& operator<<(std::ostream& out, const conf_line_t& line) {
  return out << "conf_line_t(key = '" << line.key << "', val='" << line.val << "')";
}

conf_section_t::conf_section_t(const std::string& heading, const std::vector<conf_line_t>& lines)
    : name(heading) {
  for (const auto& line : lines) {
    set(line);
  }
}

void conf_section_t::set(const conf_line_t& line) {
  auto [it, inserted] = entries.insert(line);
  if (!inserted) {
    auto hint = entries.erase(it);
    entries.insert(hint, line);
  }
}

ConfFile::ConfFile(const std::vector<conf_section_t>& sections) {
  for (const auto& sec : sections) {
    auto [it, inserted] = emplace(sec.name, sec);
    if (!inserted) {
      for (const auto& line : sec.entries) {
        it->second.set(line);
      }
    }
  }
}

ConfFile::ConfFile(const conf_line_t& line) {
  emplace("global", conf_section_t("global", {line}));
}

int ConfFile::parse_file(const std::string& fname, std::ostream* warnings) {
  vexo_assert(warnings);
  clear();
  namespace fs = std::filesystem;
  std::error_code ec;
  uint64_t size = fs::file_size(fname, ec);
  if (ec) {
    std::error_code type_ec;
    fs::file_status st = fs::status(fname, type_ec);
    if (!type_ec && fs::exists(st) && !fs::is_regular_file(st) && !fs::is_directory(st)) {
      return 0;
    }
    *warnings << "parse_file: " << ec.message();
    return ec.value() > 0 ? -ec.value() : -EIO;
  }
  auto write_too_big = [&](uint64_t bytes) {
    *warnings << "parse_file: config file '" << fname << "' is " << bytes
              << " bytes, but the maximum is " << max_file_size;
  };
  if (size > max_file_size) {
    write_too_big(size);
    return -EINVAL;
  }

  auto write_errno = [&](int err) {
    *warnings << "parse_file: " << std::error_code(err, std::generic_category()).message();
    return -err;
  };
  int fd;
  do {
    fd = ::open(fname.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return write_errno(errno);
  }
  std::string text;
  ssize_t r = 0;
  text.resize_and_overwrite(size, [&](char* p, size_t n) {
    r = safe_read(fd, p, n);
    return r < 0 ? 0 : static_cast<size_t>(r);
  });
  if (r >= 0) {
    // The file may have grown since it was sized.
    char chunk[4096];
    while ((r = safe_read(fd, chunk, sizeof(chunk))) > 0) {
      if (text.size() + static_cast<size_t>(r) > max_file_size) {
        ::close(fd);
        write_too_big(text.size() + static_cast<size_t>(r));
        return -EINVAL;
      }
      text.append(chunk, static_cast<size_t>(r));
    }
  }
  ::close(fd);
  if (r < 0) {
    return write_errno(static_cast<int>(-r));
  }
  return parse_buffer(text, warnings) ? 0 : -EINVAL;
}

bool ConfFile::parse_buffer(std::string_view buf, std::ostream* err) {
  vexo_assert(err);
  if (buf.size() > conf_utils::max_text_size) {
    conf_utils::write_text_too_long(*err, buf.size());
    return false;
  }
  if (int bad = check_utf8(buf.data(), static_cast<int>(buf.size())); bad != 0) {
    size_t line = 1;
    for (size_t i = 0; i + 1 < static_cast<size_t>(bad); ++i) {
      line += buf[i] == '\n';
    }
    *err << "parse error: invalid UTF-8 found at line " << line;
    return false;
  }
  conf_utils::IniGrammer grammar(buf);
  conf_utils::error_handler_t error_handler{*err};
  try {
    *this = grammar.conf_file();
  } catch (const conf_utils::expectation_failure& e) {
    error_handler(buf, e);
    return false;
  }
  return true;
}

int ConfFile::parse_bufferlist(vexo::bufferlist* bl, std::ostream* warnings) {
  vexo_assert(bl);
  clear();
  std::ostringstream dropped;
  std::ostream& out = warnings ? *warnings : dropped;
  // Refused before c_str, which would copy a fragmented list first.
  if (bl->length() > conf_utils::max_text_size) {
    conf_utils::write_text_too_long(out, bl->length());
    return -EINVAL;
  }
  const char* data = bl->c_str();
  return parse_buffer(std::string_view(data, data ? bl->length() : 0), &out) ? 0 : -EINVAL;
}

int ConfFile::read(std::string_view section, std::string_view key, std::string& val) const {
  std::string k = normalize_key_name(key);
  auto s = find(section);
  if (s == end()) {
    return -ENOENT;
  }
  conf_line_t probe;
  probe.key = std::move(k);
  auto line = s->second.entries.find(probe);
  if (line == s->second.entries.end()) {
    return -ENOENT;
  }
  val = line->val;
  return 0;
}

std::string ConfFile::normalize_key_name(std::string_view key) {
  std::string_view k = conf_utils::trim(key);
  std::string out;
  out.reserve(k.size());
  bool in_space = false;
  for (char c : k) {
    if (conf_utils::is_space(c)) {
      if (!in_space) {
        out.push_back('_');
      }
      in_space = true;
    } else {
      out.push_back(c);
      in_space = false;
    }
  }
  return out;
}

void ConfFile::check_old_style_section_names(const std::vector<std::string>& prefixes,
                                             std::ostream& out) const {
  std::vector<std::string_view> old_style;
  for (const auto& [name, sec] : *this) {
    for (const auto& prefix : prefixes) {
      if (name.starts_with(prefix) && name.size() > 3 && name[3] != '.') {
        old_style.push_back(name);
      }
    }
  }
  if (old_style.empty()) {
    return;
  }
  out << "ERROR! old-style section name(s) found: ";
  const char* sep = "";
  for (auto name : old_style) {
    out << sep << name;
    sep = ", ";
  }
  out << ". Please use the new style section names that include a period.";
}

std::ostream& operator<<(std::ostream& out, const ConfFile& cf) {
  for (const auto& [name, sec] : cf) {
    out << "[" << name << "]\n";
    for (const auto& line : sec.entries) {
      if (!line.key.empty()) {
        out << "\t" << line.key << " = \"" << line.val << "\"\n";
      }
    }
  }
  return out;
}
