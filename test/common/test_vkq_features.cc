#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "common/vkq_features.h"

namespace test_vkq_features_cc {

using Parser = uint64_t (*)(const std::string&, std::ostream*);
using Formatter = std::string (*)(uint64_t, std::ostream*);

struct ParseCase {
  std::string text;
  uint64_t mask;
  std::string messages;
};

// Every case runs with a stream and without: the mask must not depend on
// whether the caller listens.
void check_parse(Parser parse, const ParseCase& c)
{
  SCOPED_TRACE("text '" + c.text + "'");
  std::ostringstream err;
  EXPECT_EQ(parse(c.text, &err), c.mask);
  EXPECT_EQ(err.str(), c.messages);
  EXPECT_EQ(parse(c.text, nullptr), c.mask);
}

TEST(vkq_features, ParseFeatures)
{
  const ParseCase cases[] = {
      {"", 61, ""},
      {" \t\n", 61, ""},
      {"layering,exclusive-lock,object-map,fast-diff,deep-flatten", 61, ""},
      {" 3 ", 3, ""},
      {"+3", 3, ""},
      {"0", 0, ""},
      {"4096", 0, "ignoring unknown feature mask 0x1000"},
      {"257", 1, "ignoring feature mask 0x100"},
      {"4353", 1, "ignoring unknown feature mask 0x1000ignoring feature mask 0x100"},
      {"-1", 0xff, "ignoring unknown feature mask 0xfffffffffffff000ignoring feature mask 0xf00"},
      // Beyond 64 bits, hexadecimal or signs alone: not numbers, so names.
      {"18446744073709551616", 0, "ignoring unknown feature 18446744073709551616"},
      {"0x3", 0, "ignoring unknown feature 0x3"},
      {"-", 0, "ignoring unknown feature -"},
      {"layering, striping", 3, ""},
      {"layering,layering", 1, ""},
      {"layering,,striping", 3, "ignoring unknown feature "},
      {"layering,", 1, "ignoring unknown feature "},
      {"Layering", 0, "ignoring unknown feature Layering"},
      {"operations", 256, ""},
      {"layering,operations", 257, ""},
      {"foo, bar ", 0, "ignoring unknown feature foo, ignoring unknown feature bar"},
  };
  for (const auto& c : cases) {
    check_parse(libvkq::vkq_features_from_string, c);
  }
}

TEST(vkq_features, ParseOperations)
{
  const ParseCase cases[] = {
      {"", 0, ""},
      {"  ", 0, ""},
      {"read,write", 3, ""},
      {"discard, compare_and_write", 20, ""},
      {"31", 31, ""},
      {"32", 0, "ignoring unknown operation mask 0x20"},
      {"-1", 0x1f, "ignoring unknown operation mask 0xffffffffffffffe0"},
      {"write-same", 0, "ignoring unknown operation write-same"},
      {"read,,x", 1, "ignoring unknown operation , ignoring unknown operation x"},
  };
  for (const auto& c : cases) {
    check_parse(libvkq::io::vkq_io_operations_from_string, c);
  }
}

TEST(vkq_features, FormatListsNamesInTableOrder)
{
  struct FormatCase {
    Formatter format;
    uint64_t mask;
    std::string text;
    std::string messages;
  };
  const FormatCase cases[] = {
      {libvkq::vkq_features_to_string, 0, "", ""},
      {libvkq::vkq_features_to_string, 61,
       "deep-flatten,exclusive-lock,fast-diff,layering,object-map", ""},
      {libvkq::vkq_features_to_string, 0x1003, "layering,striping",
       "ignoring unknown feature mask 0x1000"},
      {libvkq::vkq_features_to_string, 0xfff,
       "data-pool,deep-flatten,dirty-cache,exclusive-lock,fast-diff,journaling,layering,"
       "migrating,non-primary,object-map,operations,striping",
       ""},
      {libvkq::io::vkq_io_operations_to_string, 0x1f,
       "compare_and_write,discard,read,write,write_same", ""},
      {libvkq::io::vkq_io_operations_to_string, 0x21, "read",
       "ignoring unknown io operation mask 0x20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ostringstream err;
    EXPECT_EQ(c.format(c.mask, &err), c.text);
    EXPECT_EQ(err.str(), c.messages);
    EXPECT_EQ(c.format(c.mask, nullptr), c.text);
  }
}

// Every non-empty set of known bits survives formatting and parsing.
TEST(vkq_features, NamesRoundTrip)
{
  for (uint64_t mask = 1; mask <= 0xfff; ++mask) {
    const std::string text = libvkq::vkq_features_to_string(mask, nullptr);
    std::ostringstream err;
    ASSERT_EQ(libvkq::vkq_features_from_string(text, &err), mask) << text;
    ASSERT_EQ(err.str(), "");
  }
  for (uint64_t mask = 1; mask <= 0x1f; ++mask) {
    const std::string text = libvkq::io::vkq_io_operations_to_string(mask, nullptr);
    ASSERT_EQ(libvkq::io::vkq_io_operations_from_string(text, nullptr), mask) << text;
  }
}

// The caller's stream goes on printing decimal numbers after a report in
// hexadecimal, the internal-feature report included.
TEST(vkq_features, StreamLeftDecimal)
{
  for (const char* text : {"4096", "257", "4353"}) {
    SCOPED_TRACE(text);
    std::ostringstream err;
    (void)libvkq::vkq_features_from_string(text, &err);
    err << '|' << 255;
    EXPECT_EQ(err.str().substr(err.str().find('|')), "|255");
  }
  std::ostringstream err;
  (void)libvkq::io::vkq_io_operations_from_string("32", &err);
  (void)libvkq::vkq_features_to_string(0x1000, &err);
  err << '|' << 255;
  EXPECT_EQ(err.str().substr(err.str().find('|')), "|255");
}

}  // namespace test_vkq_features_cc
