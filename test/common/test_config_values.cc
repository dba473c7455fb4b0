#include <cerrno>
#include <chrono>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "common/config_values.h"

class config_values : public ::testing::Test {
 protected:
  // Store keys are views: the names must outlive the store.
  static constexpr std::string_view opt_a = "opt_a";
  static constexpr std::string_view opt_b = "opt_b";

  static Option::value_t text(const char* s) { return std::string(s); }

  int set(std::string_view key, Option::value_t v, int level) {
    return values.set_value(key, std::move(v), level);
  }
  Option::value_t effective(std::string_view key) const {
    auto [v, found] = values.get_value(key, -1);
    EXPECT_TRUE(found);
    return v;
  }

  ConfigValues values;
};

TEST_F(config_values, SetValueResults) {
  // A name not yet stored is effective at any level, even the lowest.
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, set(opt_a, text("file"), SOURCE_FILE));
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, set(opt_b, int64_t{1}, SOURCE_DEFAULT));

  EXPECT_EQ(ConfigValues::VALUE_UNCHANGED, set(opt_a, text("file"), SOURCE_FILE));
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, set(opt_a, text("cmdline"), SOURCE_CMDLINE));
  // Below the deciding level: stored, but shadowed.
  EXPECT_EQ(ConfigValues::VALUE_SHADOWED, set(opt_a, text("file2"), SOURCE_FILE));
  EXPECT_EQ(ConfigValues::VALUE_SHADOWED, set(opt_a, text("mon"), SOURCE_MON));
  EXPECT_EQ(text("cmdline"), effective(opt_a));
  EXPECT_EQ(text("file2"), values.get_value(opt_a, SOURCE_FILE).first);
  // Replacing the deciding value, and storing above it.
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, set(opt_a, text("cmdline2"), SOURCE_CMDLINE));
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, set(opt_a, text("final"), SOURCE_FINAL));
  EXPECT_EQ(text("final"), effective(opt_a));
}

TEST_F(config_values, EqualOnlyWithinOneAlternative) {
  // The same number in another alternative is another value.
  const Option::value_t sequence[] = {
      int64_t{5}, text("5"), uint64_t{5}, Option::size_t{5}, std::chrono::seconds{5},
      std::chrono::milliseconds{5}, 5.0, int64_t{5},
  };
  bool first = true;
  for (const auto& v : sequence) {
    SCOPED_TRACE(v.index());
    EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, set(opt_a, v, SOURCE_OVERRIDE));
    EXPECT_EQ(ConfigValues::VALUE_UNCHANGED, set(opt_a, v, SOURCE_OVERRIDE));
    if (!first) {
      EXPECT_EQ(ConfigValues::VALUE_SHADOWED, set(opt_a, v, SOURCE_ENV));
      EXPECT_EQ(ConfigValues::VALUE_UNCHANGED, set(opt_a, v, SOURCE_ENV));
    }
    first = false;
    EXPECT_EQ(v, effective(opt_a));
  }

  // An unchanged store leaves the offered value alone.
  Option::value_t offered = text("a text too long for the small-string buffer");
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, values.set_value(opt_b, Option::value_t(offered),
                                                            SOURCE_MON));
  Option::value_t again = offered;
  EXPECT_EQ(ConfigValues::VALUE_UNCHANGED, values.set_value(opt_b, std::move(again), SOURCE_MON));
  EXPECT_EQ(offered, again);
}

TEST_F(config_values, RmValKeepsTheEntry) {
  set(opt_a, int64_t{2}, SOURCE_FILE);
  set(opt_a, int64_t{4}, SOURCE_CMDLINE);

  EXPECT_EQ(-ENOENT, values.rm_val(opt_a, SOURCE_ENV));
  EXPECT_EQ(-ENOENT, values.rm_val(opt_b, SOURCE_FILE));
  EXPECT_FALSE(values.contains(opt_b));

  // Removing the deciding level uncovers the next one down.
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, values.rm_val(opt_a, SOURCE_CMDLINE));
  EXPECT_EQ(Option::value_t(int64_t{2}), effective(opt_a));
  set(opt_a, int64_t{6}, SOURCE_OVERRIDE);
  EXPECT_EQ(ConfigValues::VALUE_SHADOWED, values.rm_val(opt_a, SOURCE_FILE));
  EXPECT_EQ(-ENOENT, values.rm_val(opt_a, SOURCE_FILE));

  // The last level goes; the name stays, with nothing to give.
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, values.rm_val(opt_a, SOURCE_OVERRIDE));
  EXPECT_TRUE(values.contains(opt_a));
  EXPECT_EQ(1u, values.values.count(opt_a));
  EXPECT_FALSE(values.get_value(opt_a, -1).second);
  EXPECT_FALSE(values.get_value(opt_a, SOURCE_OVERRIDE).second);
  EXPECT_EQ(-ENOENT, values.rm_val(opt_a, SOURCE_OVERRIDE));
  // An empty entry takes a new value as effective, at any level.
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, set(opt_a, int64_t{0}, SOURCE_DEFAULT));
}

TEST_F(config_values, GetValueReadsOneExactLevel) {
  set(opt_a, text("file"), SOURCE_FILE);
  set(opt_a, text("cmdline"), SOURCE_CMDLINE);
  struct Case {
    int level;
    bool found;
    const char* value;
  };
  const Case cases[] = {
      {-1, true, "cmdline"},          {INT_MIN, true, "cmdline"},    {SOURCE_FILE, true, "file"},
      {SOURCE_CMDLINE, true, "cmdline"}, {SOURCE_DEFAULT, false, nullptr}, {SOURCE_ENV, false, nullptr},
      {SOURCE_FINAL, false, nullptr}, {7, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    auto [v, found] = values.get_value(opt_a, c.level);
    EXPECT_EQ(c.found, found);
    EXPECT_EQ(c.found ? text(c.value) : Option::value_t{}, v);
  }
  auto [v, found] = values.get_value(opt_b, -1);
  EXPECT_FALSE(found);
  EXPECT_EQ(Option::value_t{}, v);
}

TEST_F(config_values, SetLogging) {
  struct Case {
    const char* text;
    int log;
    int gather;
  };
  // -1: the levels stay as they were (9/3 here).
  const Case cases[] = {
      {"5", 5, 5},         {"1/20", 1, 20},    {"7/x", 7, 7},    {"7/", 7, 7},
      {" 3/ 4", 3, 4},     {"3 /4", 3, 3},     {"2/3 junk", 2, 3}, {"+8", 8, 8},
      {"300", 44, 44},     {"-1", 255, 255},   {"0/256", 0, 0},  {"4294967301", 5, 5},
      {"abc", -1, -1},     {"", -1, -1},       {"/5", -1, -1},   {"-", -1, -1},
      {nullptr, -1, -1},
  };
  const unsigned which = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    ConfigValues fresh;
    fresh.subsys.set_log_level(which, 9);
    fresh.subsys.set_gather_level(which, 3);
    fresh.set_logging(which, c.text);
    const int log = c.log < 0 ? 9 : c.log;
    const int gather = c.gather < 0 ? 3 : c.gather;
    EXPECT_EQ(log, fresh.subsys.get_log_level(which));
    EXPECT_EQ(gather, fresh.subsys.get_gather_level(which));
    // The gather threshold follows the larger of the two.
    const int threshold = std::max(log, gather);
    EXPECT_TRUE(fresh.subsys.should_gather(which, threshold));
    EXPECT_FALSE(fresh.subsys.should_gather(which, threshold + 1));
  }
}

TEST_F(config_values, LevelNames) {
  const std::pair<int, const char*> cases[] = {
      {SOURCE_DEFAULT, "default"}, {SOURCE_MON, "mon"},       {SOURCE_FILE, "file"},
      {SOURCE_ENV, "env"},         {SOURCE_CMDLINE, "cmdline"}, {SOURCE_OVERRIDE, "override"},
      {SOURCE_FINAL, "final"},     {7, "???"},                {-1, "???"},
      {INT_MIN, "???"},            {INT_MAX, "???"},
  };
  for (auto [level, name] : cases) {
    SCOPED_TRACE(level);
    EXPECT_STREQ(name, vexo_conf_level_name(level));
  }
}
