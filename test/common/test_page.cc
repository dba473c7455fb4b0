#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "common/page.h"

namespace test_page_cc {
// Read during static initialisation, in whatever order the units run.
const uint32_t page_size_at_static_init = vexo::_page_size;
const uint64_t page_mask_at_static_init = vexo::_page_mask;
}  // namespace test_page_cc

TEST(page_constants, ValuesMatchTheSystemPageSize) {
  const auto size = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
  EXPECT_EQ(size, vexo::_page_size);
  EXPECT_EQ(~static_cast<uint64_t>(size - 1), vexo::_page_mask);
  EXPECT_EQ(0xffffffff00000000ull, vexo::_page_mask & 0xffffffff00000000ull);
  EXPECT_EQ(uint64_t{size}, uint64_t{1} << vexo::_page_shift);
  // The complement of the mask gives the offset within the page.
  EXPECT_EQ(uint64_t{12345} % size, uint64_t{12345} & ~vexo::_page_mask);
  // Where no conversion applies, get() gives the number.
  EXPECT_EQ(size, std::max(uint32_t{1}, vexo::_page_size.get()));
  EXPECT_EQ(std::to_string(size), std::to_string(vexo::_page_size.get()));
}

TEST(page_constants, SetBeforeAnyStaticInitialiserReadsThem) {
  EXPECT_EQ(static_cast<uint32_t>(sysconf(_SC_PAGESIZE)), test_page_cc::page_size_at_static_init);
  EXPECT_EQ(uint64_t{vexo::_page_mask}, test_page_cc::page_mask_at_static_init);
}

TEST(page_constants, ValuesForKnownPageSizes) {
  struct Case {
    uint32_t size;
    uint64_t mask;
    uint32_t shift;
  };
  const Case cases[] = {
      {4096, 0xfffffffffffff000ull, 12},
      {16384, 0xffffffffffffc000ull, 14},
      {65536, 0xffffffffffff0000ull, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const auto v = vexo::page_detail::make_page_values(c.size);
    EXPECT_EQ(c.size, v.size);
    EXPECT_EQ(c.mask, v.mask);
    EXPECT_EQ(c.shift, v.shift);
  }
}

TEST(page_constants, GetBitsOf) {
  const std::pair<int, uint32_t> cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {4095, 12}, {65535, 16}, {0x7fffffff, 31},
  };
  for (auto [v, bits] : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(bits, vexo::_get_bits_of(v));
  }
  static_assert(vexo::_get_bits_of(4095) == 12);
  static_assert(vexo::page_detail::make_page_values(4096).mask == 0xfffffffffffff000ull);
}
