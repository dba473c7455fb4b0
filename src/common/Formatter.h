// Structured output writer. Every dump() of a value type writes into one;
// the concrete forms (JSON, XML, table, HTML) live beside it. Items and
// sections appear in the output in the order of the calls.
//
// The interface is header-only, so the value types of the leaf library can
// dump themselves without linking anything.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace vexo {

class Formatter {
 public:
  Formatter() = default;
  Formatter(const Formatter&) = delete;
  Formatter& operator=(const Formatter&) = delete;
  virtual ~Formatter() = default;

  // Writes everything formatted so far to `out` and forgets it.
  virtual void flush(std::ostream& out) = 0;
  virtual void reset() = 0;

  // Opens a named object; inside an array the name is not shown in JSON.
  virtual void open_object_section(std::string_view name) = 0;
  // Opens a named array; items inside it are shown without their names.
  virtual void open_array_section(std::string_view name) = 0;
  // Closes the innermost open section.
  virtual void close_section() = 0;

  virtual void dump_unsigned(std::string_view name, uint64_t u) = 0;
  virtual void dump_int(std::string_view name, int64_t s) = 0;
  virtual void dump_float(std::string_view name, double d) = 0;
  // Writes `text` as a string item, escaped for the output format.
  virtual void dump_string(std::string_view name, std::string_view text) = 0;
  // Returns a stream; the text written into it becomes the string value of
  // the item. The stream is valid until the next call on this formatter.
  virtual std::ostream& dump_stream(std::string_view name) = 0;
  // Writes the printf-formatted text as a value; `ns` is an XML namespace
  // (may be null) and `quoted` says whether the text is a string.
  virtual void dump_format_va(std::string_view name, const char* ns, bool quoted,
                              const char* fmt, va_list ap) = 0;

  // Quoted, no namespace.
  void dump_format(std::string_view name, const char* fmt, ...)
      __attribute__((format(printf, 3, 4))) {
    va_list ap;
    va_start(ap, fmt);
    dump_format_va(name, nullptr, true, fmt, ap);
    va_end(ap);
  }
  // Quoted, in namespace `ns`.
  void dump_format_ns(std::string_view name, const char* ns, const char* fmt, ...)
      __attribute__((format(printf, 4, 5))) {
    va_list ap;
    va_start(ap, fmt);
    dump_format_va(name, ns, true, fmt, ap);
    va_end(ap);
  }
  // Unquoted, no namespace.
  void dump_format_unquoted(std::string_view name, const char* fmt, ...)
      __attribute__((format(printf, 3, 4))) {
    va_list ap;
    va_start(ap, fmt);
    dump_format_va(name, nullptr, false, fmt, ap);
    va_end(ap);
  }

  // Writes the word true or false, unquoted.
  virtual void dump_bool(std::string_view name, bool b) {
    dump_format_unquoted(name, "%s", b ? "true" : "false");
  }
};

}  // namespace vexo
