#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <list>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/hostname.h"
#include "common/random.h"
#include "common/str_join.h"
#include "common/stringify.h"

namespace test_small_utils {

// A value whose printer leaves the stream in hexadecimal, with a fill,
// width and precision of its own, and failed.
struct Messy {};
std::ostream& operator<<(std::ostream& out, const Messy&) {
  out << std::hex << std::setfill('*') << std::setprecision(2) << std::showbase << 255
      << std::setw(8);
  out.setstate(std::ios_base::failbit);
  return out;
}

// A value whose printer itself uses stringify.
struct Nested {
  int inner;
};
std::ostream& operator<<(std::ostream& out, const Nested& n) {
  return out << "outer(" << stringify(n.inner) << "," << stringify(Messy{}) << ")";
}

TEST(small_utils, StringifyPrintsLikeAStream) {
  EXPECT_EQ(stringify(0), "0");
  EXPECT_EQ(stringify(INT_MIN), "-2147483648");
  EXPECT_EQ(stringify(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(stringify(int64_t(-5)), "-5");
  EXPECT_EQ(stringify(std::string("text")), "text");
  EXPECT_EQ(stringify(0.5), "0.5");
  EXPECT_EQ(stringify(1.0 / 3), "0.333333");
}

// Each call starts from a clean stream, whatever the previous printer left.
TEST(small_utils, StringifyResetsTheStreamState) {
  EXPECT_EQ(stringify(Messy{}), "0xff");
  EXPECT_EQ(stringify(255), "255");
  EXPECT_EQ(stringify(Messy{}), "0xff");
  EXPECT_EQ(stringify(1.0 / 3), "0.333333");
  EXPECT_EQ(stringify(Nested{42}), "outer(42,0xff)");
  EXPECT_EQ(stringify(7), "7");
}

TEST(small_utils, StringifyOnManyThreads) {
  std::vector<std::thread> threads;
  std::vector<int> bad(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &bad] {
      for (int i = 0; i < 2000; ++i) {
        const int v = t * 100000 + i;
        if (stringify(v) != std::to_string(v)) {
          ++bad[t];
        }
      }
    });
  }
  for (auto& th : threads) {
    th.join();
  }
  EXPECT_EQ(bad, std::vector<int>(4, 0));
}

TEST(small_utils, Joining) {
  struct Case {
    std::vector<std::string> items;
    std::string sep;
    std::string joined;     // str_join
    std::string joinified;  // joinify: no separator while the result is empty
  };
  const Case cases[] = {
      {{}, ", ", "", ""},
      {{"a"}, ", ", "a", "a"},
      {{"a", "b", "c"}, ", ", "a, b, c", "a, b, c"},
      {{"", "a"}, ",", ",a", "a"},
      {{"", "", "a", "", "b"}, ",", ",,a,,b", "a,,b"},
      {{"a", ""}, ",", "a,", "a,"},
      {{"x", "y"}, "", "xy", "xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    EXPECT_EQ(str_join(c.items, c.sep), c.joined);
    EXPECT_EQ(joinify(c.items.begin(), c.items.end(), c.sep), c.joinified);
    const std::list<std::string> as_list(c.items.begin(), c.items.end());
    EXPECT_EQ(joinify(as_list.cbegin(), as_list.cend(), c.sep), c.joinified);
  }
  // C strings, as the option tables hold them; a null one counts as empty.
  const char* texts[] = {"lz4", nullptr, "zstd"};
  EXPECT_EQ(joinify(std::begin(texts), std::end(texts), ", "), "lz4, , zstd");
  const char* leading_null[] = {nullptr, "a"};
  EXPECT_EQ(joinify(std::begin(leading_null), std::end(leading_null), ", "), "a");
  const std::string_view views[] = {"p", "q"};
  EXPECT_EQ(joinify(std::begin(views), std::end(views), "/"), "p/q");
}

TEST(small_utils, ForEachSubstr) {
  struct Case {
    std::string text;
    const char* delims;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", ",", {}},
      {",,,", ",", {}},
      {"a", ",", {"a"}},
      {",a,,b c,", ", ", {"a", "b", "c"}},
      {"a;b", "", {"a;b"}},
      {"a;b", nullptr, {"a;b"}},
      {"key=value;k2", ";=", {"key", "value", "k2"}},
      {std::string("a\0b", 3), ",", {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> pieces;
    vexo::for_each_substr(c.text, c.delims,
                          [&](std::string_view piece) { pieces.emplace_back(piece); });
    EXPECT_EQ(pieces, c.pieces);
  }
}

// Sets or unsets NODE_NAME for the life of the object, restoring the old
// value afterwards.
class ScopedNodeName {
 public:
  explicit ScopedNodeName(const char* value) {
    if (const char* old = std::getenv("NODE_NAME")) {
      saved = old;
      had = true;
    }
    if (value) {
      setenv("NODE_NAME", value, 1);
    } else {
      unsetenv("NODE_NAME");
    }
  }
  ~ScopedNodeName() {
    if (had) {
      setenv("NODE_NAME", saved.c_str(), 1);
    } else {
      unsetenv("NODE_NAME");
    }
  }
  ScopedNodeName(const ScopedNodeName&) = delete;
  ScopedNodeName& operator=(const ScopedNodeName&) = delete;

 private:
  std::string saved;
  bool had = false;
};

TEST(small_utils, ShortHostname) {
  struct Case {
    const char* node_name;
    const char* short_name;
  };
  const Case cases[] = {
      {"node-1.rack.example.net", "node-1"},
      {"plain", "plain"},
      {".leading", ""},
      {"trailing.", "trailing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node_name);
    ScopedNodeName env(c.node_name);
    EXPECT_EQ(vexo_get_hostname(), c.node_name);
    EXPECT_EQ(vexo_get_short_hostname(), c.short_name);
  }
  char buf[1024] = {};
  ASSERT_EQ(gethostname(buf, sizeof(buf) - 1), 0);
  std::string system_name = buf;
  const std::string system_short = system_name.substr(0, system_name.find('.'));
  {
    ScopedNodeName env(nullptr);
    EXPECT_EQ(vexo_get_hostname(), system_name);
    EXPECT_EQ(vexo_get_short_hostname(), system_short);
  }
  {
    ScopedNodeName env("");  // set but empty: the system name stands
    EXPECT_EQ(vexo_get_short_hostname(), system_short);
  }
}

namespace rng = vexo::util::version_1_0_3::detail;

TEST(small_utils, RandomSeedingKeepsTheGeneratorAlive) {
  struct Case {
    uint64_t seed;
    unsigned long first;  // the first draw after seeding
  };
  const Case cases[] = {
      {0, 16807},           // 0 would stick at 0: becomes 1
      {2147483647, 16807},  // the modulus reduces to 0
      {2147483648, 16807},  // reduces to 1
      {5, 5 * 16807},      {4294967295u, (4294967295u % 2147483647u) * 16807ul % 2147483647ul},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    rng::minstd_engine e;
    rng::seed_rng(e, c.seed);
    EXPECT_EQ(e(), c.first);
    EXPECT_NE(e(), 0u);
  }
  // The per-thread engine is that generator.
  rng::seed_rng(rng::engine(), 0);
  EXPECT_EQ(rng::engine()(), 16807u);
  EXPECT_EQ(rng::engine()(), 282475249u);
  rng::randomize_rng();
  const unsigned long v = rng::engine()();
  EXPECT_GE(v, 1u);
  EXPECT_LE(v, 2147483646u);
}

TEST(small_utils, RandomEnginePerThread) {
  rng::minstd_engine* mine = &rng::engine();
  EXPECT_EQ(&rng::engine(), mine);
  rng::minstd_engine* theirs = nullptr;
  unsigned long their_first = 0;
  std::thread th([&] {
    theirs = &rng::engine();
    their_first = rng::engine()();
  });
  th.join();
  EXPECT_NE(theirs, mine);
  // A fresh thread's engine is seeded, never left at a stuck state.
  EXPECT_GE(their_first, 1u);
  EXPECT_LE(their_first, 2147483646u);
}

TEST(small_utils, RandomNumbersStayInTheirRange) {
  using vexo::util::generate_random_number;
  EXPECT_EQ(generate_random_number<int>(5, 5), 5);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = generate_random_number<int>(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 4);
    seen.insert(v);
    const int swapped = generate_random_number<int>(10, -10);
    ASSERT_GE(swapped, -10);
    ASSERT_LE(swapped, 10);
    const double d = generate_random_number<double>(0.25, 0.5);
    ASSERT_GE(d, 0.25);
    ASSERT_LE(d, 0.5);
  }
  EXPECT_EQ(seen.size(), 5u);
  // The full 64-bit range needs more than one draw of the 31-bit generator:
  // values above 2^32 must come up.
  bool above = false;
  for (int i = 0; i < 64; ++i) {
    const uint64_t v = generate_random_number<uint64_t>(1, UINT64_MAX);
    ASSERT_NE(v, 0u);
    above = above || v > UINT32_MAX;
  }
  EXPECT_TRUE(above);
}

}  // namespace test_small_utils
