#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/histogram.h"
#include "include/buffer.h"
#include "include/buffer_error.h"
#include "support/json_formatter.h"

namespace test_histogram {

pow2_hist_t hist_of(std::vector<int32_t> counts) {
  pow2_hist_t h;
  h.h = std::move(counts);
  return h;
}

TEST(pow2_hist, BucketIsTheNumberOfSignificantBits) {
  const std::pair<int32_t, int> cases[] = {
      {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4},
      {std::numeric_limits<int32_t>::max(), 31}, {-1, 32}, {std::numeric_limits<int32_t>::min(), 32},
  };
  for (const auto& [v, bucket] : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(bucket, pow2_hist_t::calc_bits_of(v));
  }
}

TEST(pow2_hist, AddCountsIntoBuckets) {
  pow2_hist_t h;
  EXPECT_EQ(1, h.upper_bound());
  for (int32_t v = 0; v <= 4; ++v) {
    h.add(v);
  }
  EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 1}), h.h);
  EXPECT_EQ(16, h.upper_bound());

  pow2_hist_t other = hist_of({0, 2, 0, 0, 0, 3});
  h.add(other);
  EXPECT_EQ((std::vector<int32_t>{1, 3, 2, 1, 0, 3}), h.h);

  // Counts that cancel leave no trailing zeros.
  h.add(hist_of({0, 0, 0, 0, 0, -3}));
  EXPECT_EQ((std::vector<int32_t>{1, 3, 2, 1}), h.h);

  pow2_hist_t neg;
  neg.add(-5);
  EXPECT_EQ(33u, neg.h.size());
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), neg.upper_bound());
}

TEST(pow2_hist, AddingHugeDecodedCountsWraps) {
  pow2_hist_t h = hist_of({std::numeric_limits<int32_t>::max()});
  h.add(hist_of({1}));
  EXPECT_EQ(std::numeric_limits<int32_t>::min(), h.h[0]);
}

TEST(pow2_hist, DecayShiftsAndContracts) {
  pow2_hist_t h = hist_of({1, 1, 2, 1});
  h.decay(1);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 1}), h.h);
  h.decay(1);
  EXPECT_TRUE(h.empty());

  pow2_hist_t g = hist_of({8, -8});
  g.decay(33);  // modulo 32: by 1, arithmetic
  EXPECT_EQ((std::vector<int32_t>{4, -4}), g.h);
}

TEST(pow2_hist, PositionMicro) {
  const pow2_hist_t h = hist_of({1, 1, 2, 1});
  uint64_t lower = 7;
  uint64_t upper = 7;
  h.position_micro(2, &lower, &upper);
  EXPECT_EQ(400000u, lower);
  EXPECT_EQ(800000u, upper);
  h.position_micro(0, &lower, &upper);
  EXPECT_EQ(0u, lower);
  EXPECT_EQ(200000u, upper);
  h.position_micro(1000, &lower, &upper);  // beyond the last bucket
  EXPECT_EQ(1000000u, lower);
  EXPECT_EQ(1000000u, upper);

  // Left unchanged: a negative value, an empty histogram.
  lower = upper = 7;
  h.position_micro(-1, &lower, &upper);
  pow2_hist_t().position_micro(3, &lower, &upper);
  EXPECT_EQ(7u, lower);
  EXPECT_EQ(7u, upper);
}

TEST(pow2_hist, Dump) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("");
  hist_of({1, 1, 2, 1}).dump(&f);
  f.close_section();
  EXPECT_EQ(R"({"histogram":[1,1,2,1],"upper_bound":16})", f.str());
}

std::string encoded(const pow2_hist_t& h) {
  vexo::bufferlist bl;
  h.encode(bl);
  return bl.to_str();
}

TEST(pow2_hist, Encoding) {
  const pow2_hist_t h = hist_of({1, -2, 0});
  const std::string bytes("\x01\x01\x10\x00\x00\x00"
                          "\x03\x00\x00\x00"
                          "\x01\x00\x00\x00\xfe\xff\xff\xff\x00\x00\x00\x00",
                          22);
  EXPECT_EQ(bytes, encoded(h));

  // Decoding replaces the counts and keeps trailing zeros as read.
  pow2_hist_t d = hist_of({9, 9, 9, 9, 9});
  vexo::bufferlist bl;
  bl.append(bytes + "tail");
  auto p = bl.cbegin();
  d.decode(p);
  EXPECT_EQ(h, d);
  EXPECT_EQ(22u, p.get_off());
  d.add(0);
  EXPECT_EQ((std::vector<int32_t>{2, -2}), d.h);
}

TEST(pow2_hist, DecodeRefusals) {
  const std::string newer("\x02\x02\x04\x00\x00\x00\x00\x00\x00\x00", 10);
  vexo::bufferlist bl;
  bl.append(newer);
  auto p = bl.cbegin();
  pow2_hist_t h;
  try {
    h.decode(p);
    ADD_FAILURE() << "decoded";
  } catch (const vexo::buffer::malformed_input& e) {
    EXPECT_EQ(0, std::string(e.what()).rfind(
                     "Decoder at 'void pow2_hist_t::decode(vexo::buffer::v15_2_0::list::const_iterator&)' "
                     "v=1 cannot decode v=2 minimal_decoder=2",
                     0))
        << e.what();
  }
  // A count of buckets beyond the data.
  const std::string huge("\x01\x01\x04\x00\x00\x00\xff\xff\xff\xff", 10);
  vexo::bufferlist hb;
  hb.append(huge);
  auto q = hb.cbegin();
  EXPECT_THROW(h.decode(q), vexo::buffer::error);
}

}  // namespace test_histogram
