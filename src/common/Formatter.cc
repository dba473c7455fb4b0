#include "common/Formatter.h"

namespace vexo {

Formatter::~Formatter() = default;

void Formatter::dump_format(std::string_view name, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  dump_format_va(name, nullptr, true, fmt, ap);
  va_end(ap);
}

void Formatter::dump_format_ns(std::string_view name, const char* ns, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  dump_format_va(name, ns, true, fmt, ap);
  va_end(ap);
}

void Formatter::dump_format_unquoted(std::string_view name, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  dump_format_va(name, nullptr, false, fmt, ap);
  va_end(ap);
}

void Formatter::dump_bool(std::string_view name, bool b) {
  dump_format_unquoted(name, "%s", b ? "true" : "false");
}

}  // namespace vexo
