// Assertion and abort entry points.
//
// Failure path: record the failure, write the message and a backtrace to
// standard error; with a registered context, submit the same text to the log
// at priority -1 and dump the recent log events unless the fatal-signal
// handler will; then abort, unless an assertion's site key "<file>:<line>"
// is listed in vexo_assert_supresssions.
//
// The suppression list is read without the configuration lock (from the
// snapshot the configuration republishes on every change), so a failure in
// a thread that holds that lock neither blocks nor skips its report. A
// failure inside the log's own locks skips the log, which could not be
// entered again from that thread.
#include <pthread.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "common/BackTrace.h"
#include "common/compat.h"
#include "common/config_proxy.h"
#include "common/dout.h"
#include "common/str_list.h"
#include "common/vexo_context.h"
#include "include/utime.h"
#include "include/vexo_assert.h"
#include "log/Log.h"
#include "log/SubsystemMap.h"

namespace vexo {

namespace global {
const char* g_assert_condition = nullptr;
const char* g_assert_file = nullptr;
int g_assert_line = 0;
const char* g_assert_func = nullptr;
uint64_t g_assert_thread = 0;
char g_assert_thread_name[4096];
char g_assert_msg[8096];
}  // namespace global

namespace assert_cc {

common::VexoContext* g_assert_context = nullptr;

// Serialises failures of several threads, so that the shared records and
// message describe one failure at a time. Recursive: a failure on the
// failure path of the same thread must not deadlock.
std::recursive_mutex failure_lock;

constexpr const char* suppressions_option = "vexo_assert_supresssions";

std::string time_text() {
  std::ostringstream os;
  utime_t::now().localtime(os, false);
  return os.str();
}

void record(const char* condition, const char* file, int line, const char* func) {
  global::g_assert_condition = condition;
  global::g_assert_file = file;
  global::g_assert_line = line;
  global::g_assert_func = func;
  global::g_assert_thread = static_cast<uint64_t>(pthread_self());
  // A failed query leaves the previous name.
  (void)vexo_pthread_getname(global::g_assert_thread_name, sizeof(global::g_assert_thread_name));
}

std::string backtrace_text(const ClibBackTrace& bt) {
  std::ostringstream os;
  bt.print(os);
  return os.str();
}

std::list<std::string> split_suppressions(const std::string& text) {
  std::list<std::string> words;
  get_str_list(text, str_list_delims, words);
  return words;
}

// Steps shared by all entry points once a context is registered: the error
// entry (message, newline, backtrace) and the recent-events dump when the
// fatal-signal handler will not do it.
void log_failure(common::VexoContext* cct, const std::string& bt_text) {
  logging::Log* log = cct->_log.get();
  if (log->is_inside_log_lock()) {
    dout_emergency("failure inside the log's lock: not logged\n");
    return;
  }
  {
    logging::MutableEntry e(-1, logging::subsys_none);
    e.get_ostream() << global::g_assert_msg << "\n" << bt_text;
    log->submit_entry(std::move(e));
  }
  if (!cct->_conf->fatal_signal_handlers) {
    log->dump_recent();
  }
}

// Whether "<file>:<line>" is one of the words of the suppression setting,
// byte for byte. Never takes the configuration lock.
bool is_suppressed(common::VexoContext* cct, const char* file, int line) {
  const auto text = cct->_conf.get_published_str(suppressions_option);
  if (!text || text->empty()) {
    return false;
  }
  const std::string key = fmt::format("{}:{}", file, line);
  for (const auto& word : split_suppressions(*text)) {
    if (word == key) {
      return true;
    }
  }
  return false;
}

// Writes the message and the backtrace to standard error, then reports to
// the context. Returns when the assertion is suppressed; aborts otherwise.
void finish_assertion(const std::string& bt_text, const char* file, int line,
                      const char* suppressed_warning) {
  dout_emergency(global::g_assert_msg);
  dout_emergency(bt_text);
  common::VexoContext* cct = g_assert_context;
  if (cct == nullptr) {
    abort();
  }
  log_failure(cct, bt_text);
  if (is_suppressed(cct, file, line)) {
    dout_emergency(suppressed_warning);
    return;
  }
  abort();
}

[[noreturn]] void finish_abort(const std::string& bt_text) {
  dout_emergency(global::g_assert_msg);
  dout_emergency(bt_text);
  common::VexoContext* cct = g_assert_context;
  if (cct != nullptr) {
    log_failure(cct, bt_text);
  }
  abort();
}

}  // namespace assert_cc

void register_assert_context(common::VexoContext* cct) {
  using assert_cc::g_assert_context;
  vexo_assert(!g_assert_context);
  g_assert_context = cct;

  const auto words = assert_cc::split_suppressions(
      cct->_conf.get_val<std::string>(assert_cc::suppressions_option));
  if (words.empty()) {
    return;
  }
  std::string joined;
  for (const auto& word : words) {
    if (!joined.empty()) {
      joined += ",";
    }
    joined += word;
  }
  logging::MutableEntry e(-1, logging::subsys_none);
  e.get_ostream() << "WARNING: supressions for vexo_assert present: " << joined;
  cct->_log->submit_entry(std::move(e));
}

void __vexo_assert_fail(const char* assertion, const char* file, int line, const char* func) {
  std::unique_lock failure(assert_cc::failure_lock);
  assert_cc::record(assertion, file, line, func);
  const std::string tm = assert_cc::time_text();
  snprintf(global::g_assert_msg, sizeof(global::g_assert_msg),
           "%s: In function '%s' thread %llx time %s\n"
           "%s: %d: FAILED vexo_assert(%s)\n",
           file, func, static_cast<unsigned long long>(global::g_assert_thread), tm.c_str(), file,
           line, assertion);
  ClibBackTrace bt(1);
  assert_cc::finish_assertion(
      assert_cc::backtrace_text(bt), file, line,
      "WARNING: vexo_assert() does NOT abort() due to vexo_assert_supresssions");
}

void __vexo_assert_fail(const assert_data& ctx) {
  __vexo_assert_fail(ctx.condition, ctx.file, ctx.line, ctx.function);
}

void __vexo_assertf_fail(const char* assertion, const char* file, int line, const char* func,
                         const char* msg, ...) {
  std::unique_lock failure(assert_cc::failure_lock);
  const std::string tm = assert_cc::time_text();
  assert_cc::record(assertion, file, line, func);
  ClibBackTrace bt(1);

  BufAppender ba(global::g_assert_msg, sizeof(global::g_assert_msg));
  ba.printf(
      "%s: In function '%s' thread %llx time %s\n"
      "%s: %d: FAILED vexo_assert(%s)\n",
      file, func, static_cast<unsigned long long>(global::g_assert_thread), tm.c_str(), file, line,
      assertion);
  ba.printf("Assertion details: ");
  va_list args;
  va_start(args, msg);
  ba.vprintf(msg, args);
  va_end(args);
  ba.printf("\n");

  assert_cc::finish_assertion(
      assert_cc::backtrace_text(bt), file, line,
      "WARNING: vexo_assertf() does NOT abort() due toto vexo_assert_supresssions");
}

void __vexo_abort(const char* file, int line, const char* func, const std::string& msg) {
  std::unique_lock failure(assert_cc::failure_lock);
  const std::string tm = assert_cc::time_text();
  assert_cc::record("abort", file, line, func);
  ClibBackTrace bt(1);
  snprintf(global::g_assert_msg, sizeof(global::g_assert_msg),
           "%s: In function '%s' thread %llx time %s\n"
           "%s: %d: vexo_abort_msg(\"%s\")\n",
           file, func, static_cast<unsigned long long>(global::g_assert_thread), tm.c_str(), file,
           line, msg.c_str());
  assert_cc::finish_abort(assert_cc::backtrace_text(bt));
}

void __vexo_abortf(const char* file, int line, const char* func, const char* msg, ...) {
  std::unique_lock failure(assert_cc::failure_lock);
  const std::string tm = assert_cc::time_text();
  assert_cc::record("abort", file, line, func);
  ClibBackTrace bt(1);

  BufAppender ba(global::g_assert_msg, sizeof(global::g_assert_msg));
  ba.printf(
      "%s: In function '%s' thread %llx time %s\n"
      "%s: %d: abort()\n",
      file, func, static_cast<unsigned long long>(global::g_assert_thread), tm.c_str(), file, line);
  ba.printf("Abort details: ");
  va_list args;
  va_start(args, msg);
  ba.vprintf(msg, args);
  va_end(args);
  ba.printf("\n");

  assert_cc::finish_abort(assert_cc::backtrace_text(bt));
}

void __vexo_assert_warn(const char* assertion, const char* file, int line, const char* func) {
  char buf[8096];
  snprintf(buf, sizeof(buf), "WARNING: vexo_assert(%s) at: %s: %d: %s()\n", assertion, file, line,
           func);
  dout_emergency(buf);
}

void BufAppender::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
}

void BufAppender::vprintf(const char* format, va_list args) {
  // A buffer with no room (or none at all) takes nothing.
  if (position == nullptr || remaining <= 0) {
    remaining = 0;
    return;
  }
  const int n = vsnprintf(position, static_cast<size_t>(remaining), format, args);
  if (n < 0) {
    return;
  }
  if (n < remaining) {
    position += n;
    remaining -= n;
  } else {
    remaining = 0;
  }
}

}  // namespace vexo
