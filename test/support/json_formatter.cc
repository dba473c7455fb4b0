#include "support/json_formatter.h"

#include <cstdarg>
#include <cstdio>
#include <ostream>

#include <fmt/format.h>

namespace vexo::test {

void TestJSONFormatter::flush(std::ostream& out) {
  out << str();
  reset();
}

void TestJSONFormatter::reset() {
  out_.clear();
  stack_.clear();
  top_first_ = true;
  pending_stream_ = false;
  stream_.str("");
}

void TestJSONFormatter::append_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20) {
          out += fmt::format("\\u{:04x}", c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void TestJSONFormatter::finish_pending() {
  if (!pending_stream_) {
    return;
  }
  pending_stream_ = false;
  append_quoted(out_, stream_.str());
  stream_.str("");
}

void TestJSONFormatter::start_item(std::string_view name) {
  finish_pending();
  bool& first = stack_.empty() ? top_first_ : stack_.back().first;
  if (!first) {
    out_.push_back(',');
  }
  first = false;
  bool in_array = !stack_.empty() && stack_.back().is_array;
  if (!stack_.empty() && !in_array) {
    append_quoted(out_, name);
    out_.push_back(':');
  }
}

void TestJSONFormatter::open_object_section(std::string_view name) {
  start_item(name);
  out_.push_back('{');
  stack_.push_back(Level{false});
}

void TestJSONFormatter::open_array_section(std::string_view name) {
  start_item(name);
  out_.push_back('[');
  stack_.push_back(Level{true});
}

void TestJSONFormatter::close_section() {
  finish_pending();
  if (stack_.empty()) {
    return;
  }
  out_.push_back(stack_.back().is_array ? ']' : '}');
  stack_.pop_back();
}

void TestJSONFormatter::dump_unsigned(std::string_view name, uint64_t u) {
  start_item(name);
  out_ += std::to_string(u);
}

void TestJSONFormatter::dump_int(std::string_view name, int64_t s) {
  start_item(name);
  out_ += std::to_string(s);
}

void TestJSONFormatter::dump_float(std::string_view name, double d) {
  start_item(name);
  out_ += fmt::format("{}", d);
}

void TestJSONFormatter::dump_string(std::string_view name, std::string_view text) {
  start_item(name);
  append_quoted(out_, text);
}

std::ostream& TestJSONFormatter::dump_stream(std::string_view name) {
  start_item(name);
  pending_stream_ = true;
  return stream_;
}

void TestJSONFormatter::dump_format_va(std::string_view name, const char* /*ns*/, bool quoted,
                                       const char* fmt, va_list ap) {
  start_item(name);
  char buf[1024];
  vsnprintf(buf, sizeof(buf), fmt, ap);
  if (quoted) {
    append_quoted(out_, buf);
  } else {
    out_ += buf;
  }
}

std::string TestJSONFormatter::str() const {
  std::string s = out_;
  if (pending_stream_) {
    append_quoted(s, stream_.str());
  }
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    s.push_back(it->is_array ? ']' : '}');
  }
  return s;
}

}  // namespace vexo::test
