#include "include/uuid.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/json_formatter.h"

namespace uuid_test {

constexpr const char* canonical = "01234567-89ab-cdef-0123-456789abcdef";

TEST(uuid, ParseAcceptedForms) {
  for (const char* text :
       {"01234567-89ab-cdef-0123-456789abcdef", "{01234567-89ab-cdef-0123-456789abcdef}",
        "0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF",
        "{0123456789abcdef0123456789abcdef}", "01234567-89AB-cdef-0123-456789ABcdef"}) {
    SCOPED_TRACE(text);
    uuid_d u;
    ASSERT_TRUE(u.parse(text));
    EXPECT_EQ(u.to_string(), canonical);
  }
}

TEST(uuid, ParseRefusedFormsLeaveValue) {
  for (const char* text : {
           "",
           "01234567-89ab-cdef0123-456789abcdef",    // a dash missing
           "0123456789ab-cdef-0123-456789abcdef",    // first dash missing
           "01234567-89ab-cdef-0123-456789abcdef ",  // trailing blank
           " 01234567-89ab-cdef-0123-456789abcdef",  // leading blank
           "{01234567-89ab-cdef-0123-456789abcdef",  // no closing brace
           "01234567-89ab-cdef-0123-456789abcdef}",  // no opening brace
           "{01234567-89ab-cdef-0123-456789abcdef}}",
           "01234567-89ab-cdef-0123-456789abcde",    // too few digits
           "01234567-89ab-cdef-0123-456789abcdef0",  // too many digits
           "0123456789abcdef0123456789abcde",
           "01234567-89ab-cdef-0123-456789abcdeg",  // not a digit
           "0123-4567-89ab-cdef-0123-456789abcdef",
           "01234567-89ab-cdef-0123-4567-89abcdef",
           "01234567--89ab-cdef-0123-456789abcdef",
       }) {
    SCOPED_TRACE(text);
    uuid_d u;
    ASSERT_TRUE(u.parse("ffffffff-ffff-4fff-bfff-ffffffffffff"));
    uuid_d before = u;
    EXPECT_FALSE(u.parse(text));
    EXPECT_EQ(u, before);
  }
  uuid_d u;
  EXPECT_FALSE(u.parse(nullptr));
  EXPECT_TRUE(u.is_zero());
}

TEST(uuid, PrintersAndDump) {
  std::list<uuid_d*> samples;
  uuid_d::generate_test_instances(samples);
  ASSERT_EQ(samples.size(), 2u);
  const uuid_d nil = *samples.front();
  const uuid_d sample = *samples.back();
  for (auto* p : samples) {
    delete p;
  }
  EXPECT_TRUE(nil.is_zero());
  EXPECT_EQ(nil.to_string(), "00000000-0000-0000-0000-000000000000");

  char buf[uuid_d::text_len + 2];
  std::memset(buf, 'x', sizeof(buf));
  sample.print(buf);
  EXPECT_STREQ(buf, canonical);
  EXPECT_EQ(buf[uuid_d::text_len + 1], 'x');  // nothing written past the NUL

  std::ostringstream out;
  out << sample;
  EXPECT_EQ(out.str(), canonical);
  EXPECT_EQ(fmt::format("{}", sample), canonical);

  vexo::test::TestJSONFormatter f;
  f.open_object_section("u");
  sample.dump(&f);
  f.close_section();
  EXPECT_EQ(f.str(), std::string(R"({"uuid":")") + canonical + R"("})");
}

TEST(uuid, OrderFollowsTextForm) {
  std::vector<uuid_d> values(64);
  for (auto& u : values) {
    u.generate_random();
  }
  values.push_back(uuid_d());
  std::sort(values.begin(), values.end());
  for (size_t i = 1; i < values.size(); ++i) {
    EXPECT_LT(values[i - 1].to_string(), values[i].to_string());
  }
  EXPECT_TRUE(values.front().is_zero());
}

void expect_version4(const uuid_d& u) {
  std::string text = u.to_string();
  EXPECT_EQ(text[14], '4') << text;
  EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
}

TEST(uuid, RandomAreVersion4AndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    uuid_d u;
    u.generate_random();
    expect_version4(u);
    seen.insert(u.to_string());
  }
  EXPECT_EQ(seen.size(), 1000u);

  // Each thread has its own generator; they must not repeat each other.
  std::vector<std::string> from_threads(4);
  std::vector<std::thread> threads;
  for (auto& s : from_threads) {
    threads.emplace_back([&s] {
      uuid_d u;
      u.generate_random();
      s = u.to_string();
    });
  }
  for (auto& t : threads) {
    t.join();
  }
  std::set<std::string> distinct(from_threads.begin(), from_threads.end());
  EXPECT_EQ(distinct.size(), from_threads.size());
}

TEST(uuid, ForkedChildDoesNotRepeatParent) {
  uuid_d u;
  u.generate_random();  // the parent's generator is seeded now
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    uuid_d c;
    c.generate_random();
    ssize_t n = write(fds[1], c.bytes.data(), c.bytes.size());
    _exit(n == static_cast<ssize_t>(c.bytes.size()) ? 0 : 1);
  }
  close(fds[1]);
  uuid_d child;
  ssize_t n = read(fds[0], child.bytes.data(), child.bytes.size());
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(n, static_cast<ssize_t>(child.bytes.size()));
  uuid_d parent;
  parent.generate_random();
  expect_version4(child);
  EXPECT_NE(child, parent);
}

}  // namespace uuid_test
