// The assertion context is registered once per process, so every test that
// registers one does it inside a death-test child.
#include <pthread.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/compat.h"
#include "common/config_proxy.h"
#include "common/dout.h"
#include "common/vexo_context.h"
#include "include/vexo_assert.h"
#include "log/Log.h"

namespace vexo::common {
// Reaches the configuration lock, to fail assertions while holding it.
struct ConfigProxyTestAccess {
  static std::mutex& lock(ConfigProxy& conf) { return conf.lock; }
};
}  // namespace vexo::common

namespace assert_test {

using vexo::global::g_assert_condition;
using vexo::global::g_assert_file;
using vexo::global::g_assert_func;
using vexo::global::g_assert_line;
using vexo::global::g_assert_msg;
using vexo::global::g_assert_thread;
using vexo::global::g_assert_thread_name;

// Assertion sites whose keys the tests list; each is on the line after its
// line constant.
// clang-format off
const int site_a_line = __LINE__ + 1;
void fail_site_a(int v) { vexo_assert(v == 1); }
const int site_b_line = __LINE__ + 1;
void fail_site_b(int v) { vexo_assert(v == 2); }
const int site_f_line = __LINE__ + 1;
void fail_site_f(int v, const char* detail) { vexo_assertf(v == 1, "socket creation failed: %s", detail); }
const int site_abort_line = __LINE__ + 1;
[[noreturn]] void abort_site() { vexo_abort_msg("unrecognized manifest type"); }
// clang-format on

std::string key(int line) {
  return fmt::format("{}:{}", __FILE__, line);
}

std::string re_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  return out;
}

const std::string assert_warning =
    re_escape("WARNING: vexo_assert() does NOT abort() due to vexo_assert_supresssions");
const std::string assertf_warning =
    re_escape("WARNING: vexo_assertf() does NOT abort() due toto vexo_assert_supresssions");
const std::string failed_a = re_escape(fmt::format("{}: FAILED vexo_assert(v == 1)", site_a_line));

// A context registered for the rest of a death-test child; never destroyed,
// the child ends by _Exit or abort. A deadlock ends the child by SIGALRM.
vexo::common::VexoContext* register_child_context(const std::string& suppressions,
                                                  bool fatal_signal_handlers = true) {
  alarm(30);
  auto* cct = new vexo::common::VexoContext;
  if (cct->_conf.set_val("vexo_assert_supresssions", suppressions) != 0 ||
      cct->_conf.set_val("fatal_signal_handlers", fatal_signal_handlers ? "true" : "false") != 0) {
    dout_emergency("cannot set up the child's configuration\n");
    std::_Exit(2);
  }
  vexo::register_assert_context(cct);
  return cct;
}

// Checks made inside a child: failures go to standard error, and the exit
// status says whether there were any.
struct ChildChecks {
  void expect(bool ok, std::string_view what) {
    if (!ok) {
      problems += fmt::format("CHECK FAILED: {}\n", what);
    }
  }
  [[noreturn]] void finish() {
    dout_emergency(problems);
    std::_Exit(problems.empty() ? 0 : 1);
  }
  std::string problems;
};

TEST(assert, FailureWithoutContextWritesMessageAndBacktraceThenAborts) {
  const std::string expected =
      re_escape(
          fmt::format("{}: In function 'void assert_test::fail_site_a(int)' thread ", __FILE__)) +
      "[0-9a-f]+ time "
      "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{6}[-+][0-9]{4}\n" +
      re_escape(fmt::format("{}: {}: FAILED vexo_assert(v == 1)\n vexo version ", __FILE__,
                            site_a_line)) +
      ".*\n 1: ";
  EXPECT_DEATH(fail_site_a(0), expected);
}

TEST(assert, ListedFailureIsRecordedLoggedAndReturns) {
  EXPECT_EXIT(
      {
        vexo_pthread_setname("assert-child-with-a-long-name");
        auto* cct = register_child_context(key(site_a_line));
        fail_site_a(0);

        ChildChecks c;
        c.expect(std::strcmp(g_assert_condition, "v == 1") == 0, "condition");
        c.expect(std::strcmp(g_assert_file, __FILE__) == 0, "file");
        c.expect(g_assert_line == site_a_line, "line");
        c.expect(std::strcmp(g_assert_func, "void assert_test::fail_site_a(int)") == 0, "function");
        c.expect(g_assert_thread == static_cast<uint64_t>(pthread_self()), "thread");
        c.expect(std::strcmp(g_assert_thread_name, "assert-child-with-a-long-name") == 0,
                 "thread name");
        c.expect(std::string_view(g_assert_msg)
                     .ends_with(fmt::format("\n{}: {}: FAILED vexo_assert(v == 1)\n", __FILE__,
                                            site_a_line)),
                 "message");
        // The registration's warning about the list, then the failure.
        const auto queued = cct->_log->get_queued();
        c.expect(queued.size() == 2, "two log entries");
        if (queued.size() == 2) {
          c.expect(queued[1].m_prio == -1 && queued[1].m_subsys == 0, "entry priority/subsystem");
          c.expect(queued[1].strv().starts_with(std::string(g_assert_msg) + "\n vexo version "),
                   "entry text: message, empty line, backtrace");
        }
        c.expect(cct->_log->get_recent().empty(), "no recent-events dump");
        c.finish();
      },
      testing::ExitedWithCode(0), assert_warning);
}

TEST(assert, RecentEventsAreDumpedOnlyWithoutFatalSignalHandlers) {
  for (bool handlers : {true, false}) {
    SCOPED_TRACE(handlers);
    EXPECT_EXIT(
        {
          auto* cct = register_child_context(key(site_a_line), handlers);
          fail_site_a(0);
          ChildChecks c;
          // The dump flushes queued entries into the recent ring.
          const auto queued = cct->_log->get_queued();
          const auto recent = cct->_log->get_recent();
          c.expect(queued.size() == (handlers ? 2u : 0u), "queued entries");
          c.expect(recent.size() == (handlers ? 0u : 2u), "recent entries");
          c.finish();
        },
        testing::ExitedWithCode(0), assert_warning);
  }
}

TEST(assert, OnlyTheExactSiteKeyIsSuppressed) {
  const std::string file = __FILE__;
  const std::string base = file.substr(file.rfind('/') + 1);
  std::string upper = key(site_a_line);
  for (auto& ch : upper) {
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  const std::string not_suppressing[] = {
      "",
      fmt::format("{}:{}", base, site_a_line),
      fmt::format("{}:0{}", file, site_a_line),
      key(site_a_line + 1),
      key(site_a_line) + "0",
      upper,
      fmt::format("*:{}", site_a_line),
      fmt::format("{}:{}", file.substr(1), site_a_line),
  };
  for (const auto& value : not_suppressing) {
    SCOPED_TRACE(value);
    EXPECT_DEATH(
        {
          register_child_context(value);
          fail_site_a(0);
        },
        failed_a);
  }

  // Words separated by any of ";,= \t" each name a site.
  const std::string suppressing[] = {
      key(site_a_line) + "," + key(site_b_line),
      "x;" + key(site_b_line) + " = " + key(site_a_line) + ";",
      "\t" + key(site_a_line) + "\t\t" + key(site_b_line),
  };
  for (const auto& value : suppressing) {
    SCOPED_TRACE(value);
    EXPECT_EXIT(
        {
          register_child_context(value);
          fail_site_a(0);
          fail_site_b(0);
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), assert_warning + ".*" + assert_warning);
  }
}

TEST(assert, SuppressionIsReadAtEveryFailure) {
  // Listed after registration, then unlisted by a new value and by removal.
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove);
    EXPECT_DEATH(
        {
          auto* cct = register_child_context("");
          cct->_conf.set_val("vexo_assert_supresssions", key(site_a_line));
          fail_site_a(0);
          if (remove) {
            cct->_conf.rm_val("vexo_assert_supresssions");
          } else {
            cct->_conf.set_val("vexo_assert_supresssions", key(site_b_line));
          }
          fail_site_a(0);
          std::_Exit(0);
        },
        assert_warning + ".*" + failed_a);
  }
}

TEST(assert, SuppressionWorksWhileTheFailingThreadHoldsTheConfigLock) {
  EXPECT_EXIT(
      {
        auto* cct = register_child_context(key(site_a_line));
        std::lock_guard held(vexo::common::ConfigProxyTestAccess::lock(cct->_conf));
        fail_site_a(0);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), assert_warning);

  // An unlisted failure under the lock is still reported and aborts.
  EXPECT_DEATH(
      {
        auto* cct = register_child_context(key(site_b_line));
        std::lock_guard held(vexo::common::ConfigProxyTestAccess::lock(cct->_conf));
        fail_site_a(0);
        std::_Exit(0);
      },
      failed_a + "\n vexo version ");
}

TEST(assert, FormattedAssertionAddsDetails) {
  EXPECT_DEATH(fail_site_f(0, "boom"),
               re_escape(fmt::format("{}: FAILED vexo_assert(v == 1)\n"
                                     "Assertion details: socket creation failed: boom\n"
                                     " vexo version ",
                                     site_f_line)));

  EXPECT_EXIT(
      {
        auto* cct = register_child_context(key(site_f_line));
        fail_site_f(0, "boom");
        ChildChecks c;
        const auto queued = cct->_log->get_queued();
        c.expect(queued.size() == 2 &&
                     queued[1].strv().starts_with(std::string(g_assert_msg) + "\n vexo version "),
                 "log entry");
        // Details too long for the message are cut at the buffer's end and
        // the final newline is dropped.
        const std::string long_detail(9000, 'x');
        fail_site_f(0, long_detail.c_str());
        c.expect(std::strlen(g_assert_msg) == sizeof(g_assert_msg) - 1, "message cut to 8095");
        c.expect(g_assert_msg[sizeof(g_assert_msg) - 2] == 'x', "cut inside the details");
        c.finish();
      },
      testing::ExitedWithCode(0), assertf_warning + ".*" + assertf_warning);
}

TEST(assert, AbortsAreNeverSuppressed) {
  EXPECT_DEATH(
      {
        register_child_context(key(site_abort_line));
        abort_site();
      },
      re_escape(
          fmt::format("{}: {}: vexo_abort_msg(\"unrecognized manifest type\")\n vexo version ",
                      __FILE__, site_abort_line)));

  EXPECT_DEATH(vexo_abort(), re_escape(": vexo_abort_msg(\"abort() called\")\n vexo version "));

  const int line = __LINE__ + 5;
  EXPECT_DEATH(
      {
        register_child_context(key(line));
        // The site of the formatted abort is listed, to no effect.
        vexo_abort_msgf("bad value %d", 42);
      },
      re_escape(fmt::format("{}: {}: abort()\nAbort details: bad value 42\n vexo version ",
                            __FILE__, line)));
}

TEST(assert, SecondRegistrationFails) {
  EXPECT_DEATH(
      {
        auto* cct = register_child_context("");
        vexo::register_assert_context(cct);
      },
      re_escape("FAILED vexo_assert(!g_assert_context)"));
}

TEST(assert, RegistrationLogsTheSuppressionList) {
  struct Case {
    std::string setting;
    std::string logged;  // empty: nothing logged
  };
  const Case cases[] = {
      {"", ""},
      {"a;b", "WARNING: supressions for vexo_assert present: a,b"},
      {" ./src/x:7 ,\t./src/y:9= z ",
       "WARNING: supressions for vexo_assert present: ./src/x:7,./src/y:9,z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EXIT(
        {
          auto* cct = register_child_context(c.setting);
          ChildChecks checks;
          const auto queued = cct->_log->get_queued();
          if (c.logged.empty()) {
            checks.expect(queued.empty(), "nothing logged");
          } else {
            checks.expect(queued.size() == 1 && queued[0].strv() == c.logged &&
                              queued[0].m_prio == -1 && queued[0].m_subsys == 0,
                          "one warning entry");
          }
          checks.finish();
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST(assert, SoftWarningOnlyWarns) {
  const char* condition_before = g_assert_condition;
  const int line_before = g_assert_line;
  int v = 0;
  testing::internal::CaptureStderr();
  const int line = __LINE__ + 1;
  vexo_assert_warn(v == 3);
  vexo_assert_warn(v == 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(fmt::format("WARNING: vexo_assert(v == 3) at: {}: {}: {}()\n", __FILE__, line,
                        __PRETTY_FUNCTION__),
            err);
  EXPECT_EQ(condition_before, g_assert_condition);
  EXPECT_EQ(line_before, g_assert_line);
}

TEST(assert, ChecksEvaluateTheirExpressionOnce) {
  int n = 0;
  vexo_assert(++n == 1);
  vexo_assertf(++n == 2, "n=%d", n);
  vexo_assert_warn(++n == 3);
  EXPECT_EQ(3, n);
}

TEST(assert, BufAppenderCutsAtRemaining) {
  struct Case {
    int remaining;
    const char* text;
    std::string buffer;  // what the buffer holds afterwards
    int advanced;        // how far position moved
    int remaining_after;
  };
  const Case cases[] = {
      {10, "0123456789abcde", "012345678", 0, 0},  // 15 characters into 10 bytes
      {10, "012345678", "012345678", 9, 1},        // fits with its NUL
      {10, "0123456789", "012345678", 0, 0},       // one byte short
      {10, "", "", 0, 10},
      {0, "abc", "", 0, 0},
      {-5, "abc", "", 0, 0},  // no room at all: nothing written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char buf[16];
    std::memset(buf, 0, sizeof(buf));
    vexo::BufAppender ba(buf, c.remaining);
    ba.printf("%s", c.text);
    EXPECT_EQ(c.buffer, std::string(buf));
    EXPECT_EQ(c.advanced, ba.position - buf);
    EXPECT_EQ(c.remaining_after, ba.remaining);
  }

  // Once cut, later appends write nothing.
  char buf[8];
  vexo::BufAppender ba(buf, sizeof(buf));
  ba.printf("%s", "abc");
  ba.printf("%d", 123456);
  ba.printf("%s", "zz");
  EXPECT_STREQ("abc1234", buf);
  EXPECT_EQ(0, ba.remaining);
}

}  // namespace assert_test
