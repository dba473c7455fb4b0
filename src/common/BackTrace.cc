#include "common/BackTrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

#include <fmt/format.h>

#include "common/Formatter.h"
#include "common/version.h"

namespace vexo {

std::ostream& operator<<(std::ostream& out, const BackTrace& bt) {
  bt.print(out);
  return out;
}

// Not inlined, so that frame 0 is always this constructor.
__attribute__((noinline)) ClibBackTrace::ClibBackTrace(int skip)
    : skip(skip < 0 ? 0 : skip), frames{}, count(0), symbols(nullptr) {
  const int n = ::backtrace(frames, static_cast<int>(max_frames));
  count = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (count > 0) {
    symbols = ::backtrace_symbols(frames, n);
  }
}

ClibBackTrace::~ClibBackTrace() {
  std::free(symbols);
}

std::string ClibBackTrace::frame_text(std::size_t i) const {
  if (symbols == nullptr) {
    return fmt::format("[{}]", frames[i]);
  }
  return demangle(symbols[i]);
}

void ClibBackTrace::print(std::ostream& out) const {
  out << " " << pretty_version_to_str() << std::endl;
  for (std::size_t i = skip; i < count; ++i) {
    out << " " << (i - skip + 1) << ": " << frame_text(i) << std::endl;
  }
}

void ClibBackTrace::dump(Formatter* f) const {
  f->open_array_section("backtrace");
  for (std::size_t i = skip; i < count; ++i) {
    f->dump_string("frame", frame_text(i));
  }
  f->close_section();
}

std::string ClibBackTrace::demangle(const char* line) {
  if (line == nullptr) {
    return {};
  }
  const char* begin = nullptr;  // just after the last "("
  const char* end = nullptr;    // at the last "+"
  for (const char* p = line; *p; ++p) {
    if (*p == '(') {
      begin = p + 1;
    } else if (*p == '+') {
      end = p;
    }
  }
  if (begin == nullptr || end == nullptr || begin >= end) {
    return line;
  }
  const std::string symbol(begin, end);
  if (symbol.starts_with("_Z")) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr) {
      std::string result = "(";
      result += demangled;
      result += end;
      std::free(demangled);
      return result;
    }
    std::free(demangled);
  }
  return symbol + "()";
}

void PyBackTrace::print(std::ostream& out) const {
  for (const auto& frame : frames) {
    out << frame << std::endl;
  }
}

void PyBackTrace::dump(Formatter* f) const {
  f->open_array_section("backtrace");
  for (const auto& frame : frames) {
    f->dump_string("frame", frame);
  }
  f->close_section();
}

}  // namespace vexo
