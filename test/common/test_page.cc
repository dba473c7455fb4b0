#include <unistd.h>

#include <utility>

#include <gtest/gtest.h>

#include "common/page.h"

TEST(page, ValuesMatchTheSystemPageSize) {
  const auto size = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
  EXPECT_EQ(size, vexo::_page_size);
  EXPECT_EQ(~static_cast<uint64_t>(size - 1), vexo::_page_mask);
  EXPECT_EQ(0xffffffff00000000ull, vexo::_page_mask & 0xffffffff00000000ull);
  EXPECT_EQ(uint64_t{size}, uint64_t{1} << vexo::_page_shift);
  // The complement of the mask gives the offset within the page.
  EXPECT_EQ(uint64_t{12345} % size, uint64_t{12345} & ~vexo::_page_mask);
}

TEST(page, GetBitsOf) {
  const std::pair<int, uint32_t> cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {4095, 12}, {65535, 16}, {0x7fffffff, 31},
  };
  for (auto [v, bits] : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(bits, vexo::_get_bits_of(v));
  }
  static_assert(vexo::_get_bits_of(4095) == 12);
}
