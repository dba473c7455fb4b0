#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/armor.h"

namespace test_armor {

// Encodes into a destination of exactly dst_size bytes; the text on
// success, or the error number as the result.
struct Encoded {
  int result;
  std::string text;
};

Encoded armor(const std::string& src, int width, size_t dst_size) {
  std::vector<char> dst(dst_size);
  const int r = vexo_armor_line_break(dst.data(), dst.data() + dst.size(), src.data(),
                                      src.data() + src.size(), width);
  return {r, r >= 0 ? std::string(dst.data(), r) : std::string()};
}

Encoded unarmor(const std::string& src, size_t dst_size = 256) {
  std::vector<char> dst(dst_size);
  const int r =
      vexo_unarmor(dst.data(), dst.data() + dst.size(), src.data(), src.data() + src.size());
  return {r, r >= 0 ? std::string(dst.data(), r) : std::string()};
}

}  // namespace test_armor

TEST(armor, EncodesGroupsAndPadding) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {"\xff\xfe\xfd", "//79"},
      {std::string("\0\0\0\0", 4), "AAAAAA=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const auto e = test_armor::armor(c.in, 0, 64);
    EXPECT_EQ(static_cast<int>(std::strlen(c.out)), e.result);
    EXPECT_EQ(c.out, e.text);
    std::vector<char> dst(64);
    EXPECT_EQ(e.result, vexo_armor(dst.data(), dst.data() + dst.size(), c.in.data(),
                                   c.in.data() + c.in.size()));
  }
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", pem_key);
}

TEST(armor, LineBreaksOnlyAtExactWidth) {
  const struct {
    int width;
    const char* out;
  } cases[] = {
      {0, "YWJjZGVmZ2hpams="},    {4, "YWJj\nZGVm\nZ2hp\nams=\n"}, {8, "YWJjZGVm\nZ2hpams=\n"},
      {12, "YWJjZGVmZ2hp\nams="}, {10, "YWJjZGVmZ2hpams="},        {-4, "YWJjZGVmZ2hpams="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto e = test_armor::armor("abcdefghijk", c.width, 64);
    EXPECT_EQ(c.out, e.text);
    EXPECT_EQ(static_cast<int>(std::strlen(c.out)), e.result);
  }
}

// The destination must hold every character, the newlines included: one
// byte less than the encoded length fails, the exact length succeeds.
TEST(armor, DestinationBoundIsExact) {
  EXPECT_EQ(-ERANGE, test_armor::armor("abc", 0, 3).result);
  EXPECT_EQ(4, test_armor::armor("abc", 0, 4).result);
  for (int width : {0, 4, 8}) {
    for (size_t len = 1; len <= 13; ++len) {
      SCOPED_TRACE(testing::Message() << "width " << width << " len " << len);
      const std::string src(len, 'q');
      const auto full = test_armor::armor(src, width, 64);
      ASSERT_GT(full.result, 0);
      EXPECT_EQ(-ERANGE, test_armor::armor(src, width, full.result - 1).result);
      EXPECT_EQ(full.text, test_armor::armor(src, width, full.result).text);
    }
  }
}

TEST(armor, UnarmorCases) {
  const struct {
    std::string in;
    int result;
    std::string out;
  } cases[] = {
      {"YWJj", 3, "abc"},
      {"\nYWJj\n", 3, "abc"},
      {"YWJj\nZGVm\n", 6, "abcdef"},
      {"", 0, ""},
      {"\n\n", 0, ""},
      {"YQ==", 1, "a"},
      {"YWI=", 2, "ab"},
      // The first padded group ends the text.
      {"YQ==YWJj", 1, "a"},
      {"YQ==!!", 1, "a"},
      // "=" early in a group decodes as zero and does not end the text.
      {"=A==", 1, std::string(1, '\0')},
      {"Y-_j", 3, "c\xef\xe3"},
      {"Y+/j", 3, "c\xef\xe3"},
      {"YW\nJj", -EINVAL, ""},
      {"YWJ", -EINVAL, ""},
      {"YWJjY", -EINVAL, ""},
      {"YW Jj", -EINVAL, ""},
      {"YWJ\r", -EINVAL, ""},
      {"YWJ*", -EINVAL, ""},
      {"\x80YWJ", -EINVAL, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const auto d = test_armor::unarmor(c.in);
    EXPECT_EQ(c.result, d.result);
    EXPECT_EQ(c.out, d.text);
  }
}

TEST(armor, UnarmorDestinationBound) {
  EXPECT_EQ(-ERANGE, test_armor::unarmor("YWJj", 2).result);
  EXPECT_EQ(3, test_armor::unarmor("YWJj", 3).result);
  EXPECT_EQ(-ERANGE, test_armor::unarmor("YWI=", 1).result);
  EXPECT_EQ(2, test_armor::unarmor("YWI=", 2).result);
  EXPECT_EQ(-ERANGE, test_armor::unarmor("YQ==", 0).result);
}

TEST(armor, RoundTripsRandomBytes) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 rng(seed);
  for (int i = 0; i < 300; ++i) {
    std::string src(rng() % 200, '\0');
    for (auto& ch : src) {
      ch = static_cast<char>(rng());
    }
    const int width = std::vector<int>{0, 4, 16, 64, 76}[rng() % 5];
    const auto e = test_armor::armor(src, width, src.size() * 2 + 8);
    ASSERT_GE(e.result, 0);
    const auto d = test_armor::unarmor(e.text, src.size() + 1);
    ASSERT_EQ(static_cast<int>(src.size()), d.result) << e.text;
    ASSERT_EQ(src, d.text);
  }
}
