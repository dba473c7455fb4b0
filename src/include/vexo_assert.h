// Consistency checks and explicit aborts.
//
// Every check ends, when it fails, in one of the entry points below. A
// failure is recorded in the vexo::global::g_assert_* records, reported on
// standard error (message and backtrace) and, once a process context is
// registered, in its log; then the process aborts. A failed vexo_assert or
// vexo_assertf whose site key "<file>:<line>" is listed in the setting
// vexo_assert_supresssions returns instead and execution continues behind
// the check, so those entry points are not [[noreturn]].
//
// This header is included everywhere: keep it free of heavy includes.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace vexo {

namespace common {
class VexoContext;
}

// One constant record per assertion site, built by the macros.
struct assert_data {
  const char* condition;
  const char* file;
  int line;
  const char* function;
};

// Makes later failures reach `cct`'s log and honour its suppression list.
// Called once per process; a second call is an assertion failure.
void register_assert_context(common::VexoContext* cct);

// Returns only when the failure is suppressed.
void __vexo_assert_fail(const char* assertion, const char* file, int line, const char* function);
void __vexo_assert_fail(const assert_data& ctx);
// As above; the message gains "Assertion details: " and the formatted text.
void __vexo_assertf_fail(const char* assertion, const char* file, int line, const char* function,
                         const char* msg, ...) __attribute__((format(printf, 5, 6)));

// Never suppressed.
[[noreturn]] void __vexo_abort(const char* file, int line, const char* function,
                               const std::string& msg);
[[noreturn]] void __vexo_abortf(const char* file, int line, const char* function, const char* msg,
                                ...) __attribute__((format(printf, 4, 5)));

// Writes a warning to standard error and returns; records nothing.
void __vexo_assert_warn(const char* assertion, const char* file, int line, const char* function);

// Appends formatted text to a fixed buffer. `remaining` counts the bytes left
// including the place of the terminating NUL. A text that does not fit is cut
// (the buffer holds a NUL-terminated prefix) and `remaining` becomes 0, so
// every later append writes nothing.
class BufAppender {
 public:
  BufAppender(char* position, int remaining) : position(position), remaining(remaining) {}

  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprintf(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  char* position;
  int remaining;
};

namespace global {
// The most recent failure, for the crash report. Written by every entry point
// except __vexo_assert_warn, never cleared.
extern const char* g_assert_condition;
extern const char* g_assert_file;
extern int g_assert_line;
extern const char* g_assert_func;
extern uint64_t g_assert_thread;
extern char g_assert_thread_name[4096];
extern char g_assert_msg[8096];
}  // namespace global

}  // namespace vexo

#define VEXO_ASSERT_SITE_(expr_text)                                                   \
  static const ::vexo::assert_data vexo_assert_site_ = {expr_text, __FILE__, __LINE__, \
                                                        __PRETTY_FUNCTION__}

// Checks the expression; on failure calls __vexo_assert_fail and, when it returns
// (suppressed), continues behind the check.
// Variadic so that an expression with unparenthesised commas (template
// arguments) needs no extra parentheses.
#define vexo_assert(...)                                \
  do {                                                  \
    if (!static_cast<bool>(__VA_ARGS__)) [[unlikely]] { \
      VEXO_ASSERT_SITE_(#__VA_ARGS__);                  \
      ::vexo::__vexo_assert_fail(vexo_assert_site_);    \
    }                                                   \
  } while (false)

// vexo_assert is never compiled out; this name states that at the site.
#define vexo_assert_always(...) vexo_assert(__VA_ARGS__)

// Checks `expr`; on failure the message carries the formatted details.
#define vexo_assertf(expr, ...)                                                                 \
  do {                                                                                          \
    if (!static_cast<bool>(expr)) [[unlikely]] {                                                \
      ::vexo::__vexo_assertf_fail(#expr, __FILE__, __LINE__, __PRETTY_FUNCTION__, __VA_ARGS__); \
    }                                                                                           \
  } while (false)

// Aborts with the message "abort() called".
#define vexo_abort() ::vexo::__vexo_abort(__FILE__, __LINE__, __PRETTY_FUNCTION__, "abort() called")

// Aborts with `msg` (anything a std::string can be made from).
#define vexo_abort_msg(msg) ::vexo::__vexo_abort(__FILE__, __LINE__, __PRETTY_FUNCTION__, msg)

// Aborts with "Abort details: " and the formatted text.
#define vexo_abort_msgf(...) \
  ::vexo::__vexo_abortf(__FILE__, __LINE__, __PRETTY_FUNCTION__, __VA_ARGS__)

// Warns on standard error when the expression is false; always continues.
#define vexo_assert_warn(...)                                                            \
  do {                                                                                   \
    if (!static_cast<bool>(__VA_ARGS__)) [[unlikely]] {                                  \
      ::vexo::__vexo_assert_warn(#__VA_ARGS__, __FILE__, __LINE__, __PRETTY_FUNCTION__); \
    }                                                                                    \
  } while (false)
