#include <chrono>
#include <cmath>
#include <limits>
#include <list>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/DecayCounter.h"
#include "include/buffer.h"
#include "include/buffer_error.h"
#include "support/json_formatter.h"

namespace test_decay_counter {

using std::chrono::seconds;

std::string text_of(const DecayCounter& d) {
  std::ostringstream out;
  out << d;
  return out.str();
}

std::string json_of(const DecayCounter& d) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("");
  d.dump(&f);
  f.close_section();
  return f.str();
}

TEST(decay_counter, HalvesPerHalfLife) {
  DecayCounter d(DecayRate(10.0), 8.0);
  const auto t0 = d.get_decayed_at();
  d.decay_to(t0 + seconds(10), 0.0);
  EXPECT_DOUBLE_EQ(4.0, d.get_last());
  d.decay_to(t0 + seconds(30), 1.0);
  EXPECT_DOUBLE_EQ(2.0, d.get_last());
  EXPECT_EQ(t0 + seconds(30), d.get_decayed_at());
  EXPECT_DOUBLE_EQ(std::log(0.5) / 10.0, d.get_rate().factor);
  EXPECT_DOUBLE_EQ(10.0, d.get_rate().get_halflife());
}

TEST(decay_counter, WithoutDecayItOnlyAdds) {
  DecayCounter d;
  d.decay(1.0);
  d.decay(1.0);
  EXPECT_EQ(2.0, d.get());
  d.decay_to(d.get_decayed_at() + seconds(1000000), 0.0);
  EXPECT_EQ(2.0, d.get_last());
}

TEST(decay_counter, SmallValuesFadeToZero) {
  struct Case {
    double start;
    double delta;
    double want;
  };
  const Case cases[] = {
      {0.005, 0.0, 0.0}, {0.0, 0.005, 0.0}, {0.5, -1.0, 0.0},
      {0.0, 0.01, 0.01}, {0.0, std::nan(""), 0.0},   {1.0, 0.0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.delta);
    DecayCounter d(DecayRate(), c.start);
    d.decay(c.delta);
    EXPECT_EQ(c.want, d.get_last());
  }
  // Fades below 0.01 after enough half-lives.
  DecayCounter d(DecayRate(1.0), 1.0);
  d.decay_to(d.get_decayed_at() + seconds(6), 0.0);  // 1/64
  EXPECT_DOUBLE_EQ(1.0 / 64, d.get_last());
  d.decay_to(d.get_decayed_at() + seconds(1), 0.0);  // 1/128 < 0.01
  EXPECT_EQ(0.0, d.get_last());
}

TEST(decay_counter, NonPositiveHalfLifeMeansNoDecay) {
  for (double hl : {0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    SCOPED_TRACE(hl);
    EXPECT_EQ(0.0, DecayRate(hl).factor);
  }
}

TEST(decay_counter, PrinterAndDump) {
  EXPECT_EQ("[C 3.00e+00]", text_of(DecayCounter(DecayRate(), 3.0)));
  EXPECT_EQ("[C 0.00e+00]", text_of(DecayCounter()));
  EXPECT_EQ("[C 1.23e+04]", text_of(DecayCounter(DecayRate(), 12345.0)));

  std::ostringstream out;
  out.precision(3);
  out << std::fixed << DecayCounter(DecayRate(), 3.0) << " " << 1.5;
  EXPECT_EQ("[C 3.00e+00] 1.500", out.str());

  // No decay: a half-life of 0 rather than a division by zero.
  EXPECT_EQ(R"({"value":3,"halflife":0})", json_of(DecayCounter(DecayRate(), 3.0)));
  EXPECT_EQ(R"({"value":0,"halflife":10})", json_of(DecayCounter(DecayRate(10.0), 0.0)));

  std::list<DecayCounter*> samples;
  DecayCounter::generate_test_instances(samples);
  ASSERT_EQ(2u, samples.size());
  EXPECT_EQ(3.0, samples.front()->get());
  EXPECT_EQ(0.0, samples.back()->get());
  EXPECT_EQ(0.0, samples.front()->get_rate().factor);
  for (auto* s : samples) {
    delete s;
  }
}

template <typename T>
std::string le(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof(v));
}

std::string encoded(const DecayCounter& d) {
  vexo::bufferlist bl;
  d.encode(bl);
  return bl.to_str();
}

double decoded_value(const std::string& bytes) {
  vexo::bufferlist bl;
  bl.append(bytes);
  auto p = bl.cbegin();
  DecayCounter d(DecayRate(7.0), 99.0);
  d.decode(p);
  EXPECT_TRUE(p.end());
  EXPECT_DOUBLE_EQ(std::log(0.5) / 7.0, d.get_rate().factor);  // the rate is kept
  return d.get_last();
}

TEST(decay_counter, Encoding) {
  const std::string bytes("\x05\x04\x08\x00\x00\x00"
                          "\x00\x00\x00\x00\x00\x00\x08\x40",
                          14);
  EXPECT_EQ(bytes, encoded(DecayCounter(DecayRate(), 3.0)));
  EXPECT_EQ(3.0, decoded_value(bytes));
  // The encoded value is decayed to the moment of encoding.
  EXPECT_EQ(le<uint8_t>(5) + le<uint8_t>(4) + le<uint32_t>(8) + le(0.0),
            encoded(DecayCounter(DecayRate(), 0.004)));
}

TEST(decay_counter, LegacyEncodings) {
  struct Case {
    const char* what;
    std::string bytes;
    double value;
  };
  const Case cases[] = {
      // No compat, no length: the value, a double added to it, one ignored.
      {"v3", le<uint8_t>(3) + le(1.5) + le(2.0) + le(100.0), 3.5},
      {"v2", le<uint8_t>(2) + le(100.0) + le(1.5) + le(2.0) + le(100.0), 3.5},
      {"v1", le<uint8_t>(1) + le(100.0) + le(100.0) + le(1.5) + le(2.0) + le(100.0), 3.5},
      {"v4", le<uint8_t>(4) + le<uint8_t>(4) + le<uint32_t>(24) + le(1.5) + le(2.0) + le(100.0),
       3.5},
      // A newer record with a field this decoder does not know.
      {"v6", le<uint8_t>(6) + le<uint8_t>(4) + le<uint32_t>(12) + le(4.0) + le<uint32_t>(7), 4.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value, decoded_value(c.bytes));
  }
}

TEST(decay_counter, DecodeRefusals) {
  const std::string sig =
      "void DecayCounter::decode(vexo::buffer::v15_2_0::list::const_iterator&)";
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"compat 6", le<uint8_t>(6) + le<uint8_t>(6) + le<uint32_t>(8) + le(1.0),
       "Decoder at '" + sig + "' v=5 cannot decode v=6 minimal_decoder=6"},
      {"compat 6 in a v5 record", le<uint8_t>(5) + le<uint8_t>(6) + le<uint32_t>(8) + le(1.0),
       "Decoder at '" + sig + "' v=5 cannot decode v=5 minimal_decoder=6"},
      {"length past the end", le<uint8_t>(5) + le<uint8_t>(4) + le<uint32_t>(9) + le(1.0),
       sig + " decode past end of struct encoding"},
      {"body past the length", le<uint8_t>(5) + le<uint8_t>(4) + le<uint32_t>(4) + le(1.0),
       sig + " decode past end of struct encoding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vexo::bufferlist bl;
    bl.append(c.bytes);
    auto p = bl.cbegin();
    DecayCounter d(DecayRate(), 2.0);
    try {
      d.decode(p);
      ADD_FAILURE() << "decoded";
    } catch (const vexo::buffer::malformed_input& e) {
      EXPECT_EQ(0u, std::string(e.what()).rfind(c.message, 0)) << e.what();
    }
    EXPECT_EQ(2.0, d.get_last());
  }
  for (const std::string& bytes : {le<uint8_t>(3) + le(1.0), le<uint8_t>(5) + le<uint8_t>(4)}) {
    vexo::bufferlist bl;
    bl.append(bytes);
    auto p = bl.cbegin();
    DecayCounter d;
    EXPECT_THROW(d.decode(p), vexo::buffer::end_of_buffer);
  }
}

}  // namespace test_decay_counter
