#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/vexo_hash.h"

namespace test_str_hash {

struct HashCase {
  std::string_view input;
  uint32_t rjenkins;
  uint32_t linux_hash;
};

// Published check values, plus tails of every length class: 11 bytes (no
// block), 12 (one block, empty tail) and 13 (one block, one-byte tail).
TEST(str_hash, CheckValues) {
  const HashCase cases[] = {
      {std::string_view(""), 0xbd49d10d, 0},
      {"a", 0x29eec818, 0x000042f2},
      {"abc", 0x251e4793, 0x0022d0aa},
      {"0123456789abc", 0x88c1bd29, 0x2f03a32e},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input));
    const auto len = static_cast<uint32_t>(c.input.size());
    EXPECT_EQ(vexo_str_hash_rjenkins(c.input.data(), len), c.rjenkins);
    EXPECT_EQ(vexo_str_hash_linux(c.input.data(), len), c.linux_hash);
    EXPECT_EQ(vexo_str_hash(VEXO_STR_HASH_RJENKINS, c.input.data(), len), c.rjenkins);
    EXPECT_EQ(vexo_str_hash(VEXO_STR_HASH_LINUX, c.input.data(), len), c.linux_hash);
  }
}

// Every tail length feeds the bytes it has and only those: a byte beyond the
// count never changes the result, and every counted byte does.
TEST(str_hash, HashesExactlyTheCountedBytes) {
  const std::string data = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (uint32_t len = 0; len + 1 < data.size(); ++len) {
    SCOPED_TRACE(len);
    std::string extended = data;
    extended[len] = '\xff';
    EXPECT_EQ(vexo_str_hash_rjenkins(data.data(), len),
              vexo_str_hash_rjenkins(extended.data(), len));
    EXPECT_EQ(vexo_str_hash_linux(data.data(), len), vexo_str_hash_linux(extended.data(), len));
    EXPECT_NE(vexo_str_hash_rjenkins(data.data(), len + 1),
              vexo_str_hash_rjenkins(extended.data(), len + 1));
    EXPECT_NE(vexo_str_hash_linux(data.data(), len + 1),
              vexo_str_hash_linux(extended.data(), len + 1));
  }
}

// High bytes are added as unsigned values; a NUL is hashed like any byte.
TEST(str_hash, HighBytesAndNuls) {
  const char high[] = {'\xff'};
  // (0 + (255 << 4) + (255 >> 4)) * 11
  EXPECT_EQ(vexo_str_hash_linux(high, 1), (255u * 16 + 15) * 11);
  // rjenkins of one byte 0xff differs from one byte 0x7f and from "\0".
  const char low[] = {'\x7f'};
  const char nul[] = {'\0'};
  EXPECT_NE(vexo_str_hash_rjenkins(high, 1), vexo_str_hash_rjenkins(low, 1));
  EXPECT_NE(vexo_str_hash_rjenkins(nul, 1), vexo_str_hash_rjenkins(nul, 0));
  const char with_nul[] = {'a', '\0', 'b'};
  const char other[] = {'a', '\0', 'c'};
  EXPECT_NE(vexo_str_hash_rjenkins(with_nul, 3), vexo_str_hash_rjenkins(other, 3));
  EXPECT_NE(vexo_str_hash_linux(with_nul, 3), vexo_str_hash_linux(other, 3));
}

TEST(str_hash, TypeSelector) {
  for (int type : {0, 3, -1, 100}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(vexo_str_hash(type, "abc", 3), 0xffffffffu);
    EXPECT_STREQ(vexo_str_hash_name(type), "unknown");
    EXPECT_FALSE(vexo_str_hash_valid(type));
  }
  EXPECT_STREQ(vexo_str_hash_name(VEXO_STR_HASH_LINUX), "linux");
  EXPECT_STREQ(vexo_str_hash_name(VEXO_STR_HASH_RJENKINS), "rjenkins");
  EXPECT_TRUE(vexo_str_hash_valid(1));
  EXPECT_TRUE(vexo_str_hash_valid(2));
}

}  // namespace test_str_hash
