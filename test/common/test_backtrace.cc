#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/BackTrace.h"
#include "common/version.h"
#include "support/json_formatter.h"

using vexo::ClibBackTrace;

// Exported (the test binary is linked with exported symbols) and never
// inlined, so that their frames carry these names.
__attribute__((noinline)) std::unique_ptr<ClibBackTrace> backtrace_capture_here(int skip) {
  auto bt = std::make_unique<ClibBackTrace>(skip);
  asm volatile("" ::: "memory");  // keeps the capture out of tail position
  return bt;
}

__attribute__((noinline)) std::unique_ptr<ClibBackTrace> backtrace_recurse(int depth) {
  if (depth == 0) {
    return std::make_unique<ClibBackTrace>(0);
  }
  auto bt = backtrace_recurse(depth - 1);
  asm volatile("" ::: "memory");
  return bt;
}

namespace backtrace_test {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The dump inside an object, as the crash report writes it.
std::string dumped(const vexo::BackTrace& bt) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("report");
  bt.dump(&f);
  f.close_section();
  return f.str();
}

std::string printed(const vexo::BackTrace& bt) {
  std::ostringstream os;
  bt.print(os);
  return os.str();
}

// The index of the first line that contains `text`, or -1.
int line_with(const std::vector<std::string>& lines, std::string_view text) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

TEST(backtrace, DemangleLineShapes) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"prog(_ZN3foo3barEv+0x1d) [0x51d]", "(foo::bar()+0x1d) [0x51d]"},
      {"prog(main+0x10) [0x410]", "main()"},
      // No symbol between "(" and "+".
      {"prog(+0x34) [0x434]", "prog(+0x34) [0x434]"},
      {"prog [0x434]", "prog [0x434]"},
      {"prog(main) [0x434]", "prog(main) [0x434]"},
      // The "+" lies before the last "(".
      {"prog+x(main) [0x1]", "prog+x(main) [0x1]"},
      // A mangled-looking name that does not demangle keeps its raw form.
      {"prog(_Zbad+0x1) [0x1]", "_Zbad()"},
      // A "(" in the path: the last one opens the symbol.
      {"/opt/a(b)/prog(_ZN3foo3barEv+0x1d) [0x51d]", "(foo::bar()+0x1d) [0x51d]"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.expected, ClibBackTrace::demangle(c.line));
  }
  EXPECT_EQ("", ClibBackTrace::demangle(nullptr));
}

TEST(backtrace, PrintShowsBannerAndNumberedFrames) {
  auto bt = backtrace_capture_here(1);
  ASSERT_GT(bt->count, 2u);
  ASSERT_LE(bt->count, ClibBackTrace::max_frames);

  const auto lines = lines_of(printed(*bt));
  ASSERT_EQ(bt->count, lines.size());  // the banner and count - 1 frames
  EXPECT_EQ(" " + pretty_version_to_str(), lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(" " + std::to_string(i) + ": " + ClibBackTrace::demangle(bt->symbols[i]), lines[i]);
  }
  // The capturing function is named, right after the capture's own frames
  // (the constructor, and a sanitizer's interceptor when there is one).
  const int caller = line_with(lines, ": (backtrace_capture_here(int)+0x");
  EXPECT_GE(caller, 1);
  EXPECT_LE(caller, 2);
  const int test_body = line_with(lines, "PrintShowsBannerAndNumberedFrames_Test::TestBody()");
  EXPECT_EQ(caller + 1, test_body);
}

TEST(backtrace, SkipLeavesOutInnermostFrames) {
  auto bt = backtrace_capture_here(0);
  ASSERT_GT(bt->count, 6u);
  const auto all = lines_of(printed(*bt));
  const int ctor = line_with(all, "ClibBackTrace::ClibBackTrace(int)");
  EXPECT_GE(ctor, 1);
  EXPECT_EQ(ctor + 1, line_with(all, "backtrace_capture_here(int)"));

  for (int skip : {1, 5}) {
    SCOPED_TRACE(skip);
    bt->skip = skip;
    const auto lines = lines_of(printed(*bt));
    ASSERT_EQ(all.size() - skip, lines.size());
    // Frame i keeps its text and is renumbered from 1.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_EQ(all[i + skip].substr(all[i + skip].find(':')), lines[i].substr(lines[i].find(':')));
      EXPECT_TRUE(lines[i].starts_with(" " + std::to_string(i) + ": ")) << lines[i];
    }

    std::string expected = "{\"backtrace\":[";
    for (std::size_t i = skip; i < bt->count; ++i) {
      expected += (i == static_cast<std::size_t>(skip) ? "\"" : ",\"");
      expected += ClibBackTrace::demangle(bt->symbols[i]) + "\"";
    }
    expected += "]}";
    EXPECT_EQ(expected, dumped(*bt));
  }
}

TEST(backtrace, CapturesAtMost32Frames) {
  auto bt = backtrace_recurse(40);
  EXPECT_EQ(ClibBackTrace::max_frames, bt->count);
  EXPECT_EQ(33u, lines_of(printed(*bt)).size());
}

TEST(backtrace, SkipBeyondCountShowsOnlyTheBanner) {
  for (int skip : {32, 1000}) {
    SCOPED_TRACE(skip);
    ClibBackTrace bt(skip);
    EXPECT_EQ(" " + pretty_version_to_str() + "\n", printed(bt));
    EXPECT_EQ(R"({"backtrace":[]})", dumped(bt));
  }
  // A negative skip shows every frame rather than reading before the array.
  ClibBackTrace neg(-3);
  EXPECT_EQ(0, neg.skip);
  EXPECT_EQ(neg.count + 1, lines_of(printed(neg)).size());
}

TEST(backtrace, FramesWithoutSymbolsShowTheirAddresses) {
  auto bt = backtrace_capture_here(1);
  std::free(bt->symbols);
  bt->symbols = nullptr;
  const auto lines = lines_of(printed(*bt));
  ASSERT_EQ(bt->count, lines.size());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(fmt::format(" {}: [{}]", i, bt->frames[i]), lines[i]);
  }
}

TEST(backtrace, PyBackTraceKeepsGivenFrames) {
  vexo::PyBackTrace bt({"frame one", "frame \"two\""});
  EXPECT_EQ("frame one\nframe \"two\"\n", printed(bt));
  EXPECT_EQ(R"({"backtrace":["frame one","frame \"two\""]})", dumped(bt));
}

}  // namespace backtrace_test
