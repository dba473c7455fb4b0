#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/bloom_filter.h"
#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/mempool.h"
#include "support/json_formatter.h"
#include "support/value_text.h"

namespace test_bloom_filter {

using vexo::test::json_of;

// Opens the protected state, so that tests can build exact tables.
struct open_filter : compressible_bloom_filter {
  using compressible_bloom_filter::compressible_bloom_filter;
  using bloom_filter::bit_table;
  using bloom_filter::generate_unique_salt;
  using bloom_filter::random_seed;
  using bloom_filter::salt;
  using bloom_filter::salt_count;
  using bloom_filter::table_size;
  using bloom_filter::target_element_count;
  using compressible_bloom_filter::table_sizes;

  static std::vector<uint32_t> salts_for(uint64_t count, uint64_t seed) {
    open_filter f;
    f.salt_count = count;
    f.random_seed = seed;
    f.generate_unique_salt();
    return f.salt;
  }
};

int64_t bloom_pool_bytes() {
  return static_cast<int64_t>(mempool::bloom_filter::get_pool().allocated_bytes());
}

template <typename T>
std::string le(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof(v));
}

std::string envelope(uint8_t v, uint8_t compat, const std::string& body) {
  return std::string{static_cast<char>(v), static_cast<char>(compat)} +
         le(static_cast<uint32_t>(body.size())) + body;
}

// The base body: counters, then the bit table.
std::string base_body(uint64_t salt_count, uint64_t inserts, uint64_t target, uint64_t seed,
                      const std::string& table) {
  return le(salt_count) + le(inserts) + le(target) + le(seed) +
         le(static_cast<uint32_t>(table.size())) + table;
}

std::string sizes_of(const std::vector<uint64_t>& sizes) {
  std::string out = le(static_cast<uint32_t>(sizes.size()));
  for (uint64_t s : sizes) {
    out += le(s);
  }
  return out;
}

template <typename T>
std::string encoded(const T& v) {
  vexo::bufferlist bl;
  v.encode(bl);
  return bl.to_str();
}

// Decodes all of `bytes` into v; the iterator must end exactly at the end.
template <typename T>
void decode_all(T& v, const std::string& bytes) {
  vexo::bufferlist bl;
  bl.append(bytes);
  auto p = bl.cbegin();
  v.decode(p);
  EXPECT_TRUE(p.end());
}

TEST(bloom_filter, ChoosesTheSmallestTableOverHashCounts) {
  struct Case {
    std::size_t n;
    double p;
    uint64_t salt_count;
    uint64_t table_size;
  };
  // Sizes computed independently from m(k) = -k n / ln(1 - p^(1/k)), with
  // the bit count truncated and rounded up to whole bytes.
  const Case cases[] = {
      {1000, 0.01, 7, 1199}, {1, 0.5, 1, 1},       {10, 0.125, 3, 6},
      {100, 0.001, 10, 180}, {1000, 1e-12, 40, 7189}, {5, 1e-20, 66, 60},
      {50, 1e-300, 997, 8986},  // k = 1 rounds 1 - p to 1: never chosen
      {0, 0.01, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " elements at " << c.p);
    bloom_filter f(c.n, c.p, 1);
    EXPECT_EQ(c.salt_count, f.get_salt_count());
    EXPECT_EQ(c.salt_count, f.get_salts().size());
    EXPECT_EQ(c.table_size, f.get_table_size());
    EXPECT_EQ(c.table_size, f.get_bit_table().size());
    EXPECT_EQ(c.table_size * 8, f.size());
    EXPECT_EQ(c.n, f.get_target_element_count());
    EXPECT_EQ(0u, f.element_count());
  }
}

TEST(bloom_filter, SeedZeroStandsForA5A5A5A5) {
  bloom_filter zero(10, 0.125, 0);
  bloom_filter explicit_seed(10, 0.125, 0xA5A5A5A5);
  EXPECT_EQ(0xA5A5A5A5u, zero.get_random_seed());
  EXPECT_EQ(explicit_seed.get_salts(), zero.get_salts());
}

TEST(bloom_filter, PredefinedSaltsAreMixedInPlace) {
  // With three salts (i + 3) % 3 = i: each becomes its own square plus the
  // seed.
  EXPECT_EQ((std::vector<uint32_t>{0x8933de89, 0xde8933de, 0x683501ce}),
            open_filter::salts_for(3, 0xA5A5A5A5));
  // With five, salt 2 is multiplied by salt 0 as already updated; the seed
  // is cut to 32 bits.
  EXPECT_EQ((std::vector<uint32_t>{0x7777777f, 0xdddddde5, 0xb4e81b54, 0xe81b4e83, 0xead65b7f}),
            open_filter::salts_for(5, 0x100000007));
  EXPECT_EQ(128u, open_filter::salts_for(128, 1).size());
  EXPECT_TRUE(open_filter::salts_for(0, 1).empty());
}

TEST(bloom_filter, SaltsBeyond128FollowTheSrandSequenceWithoutTouchingIt) {
  const uint64_t seed = 0x1234567800000042;  // srand sees 0x42
  const std::vector<uint32_t> expected = open_filter::salts_for(200, seed);
  ASSERT_EQ(200u, expected.size());

  // The same salts drawn from the process-wide generator.
  srand(0x42);
  std::vector<uint32_t> want(expected.begin(), expected.begin() + 128);
  while (want.size() < 200) {
    const uint32_t a = static_cast<uint32_t>(rand());
    const uint32_t b = static_cast<uint32_t>(rand());
    const uint32_t v = a * b;
    bool seen = v == 0;
    for (uint32_t s : want) {
      seen = seen || s == v;
    }
    if (!seen) {
      want.push_back(v);
    }
  }
  EXPECT_EQ(want, expected);
  // The first 128 are the predefined table unchanged.
  EXPECT_EQ(0xAAAAAAAAu, expected[0]);
  EXPECT_EQ(0x5C5F4421u, expected[127]);

  // The process-wide sequence is not disturbed.
  srand(99);
  const int first = rand();
  srand(99);
  (void)open_filter::salts_for(300, 5);
  EXPECT_EQ(first, rand());
}

TEST(bloom_filter, HashTakesFourStepsPerFourBytes) {
  struct Case {
    std::string key;
    uint32_t salt;
    uint32_t hash;
  };
  const Case cases[] = {
      {"abcde", 0xAAAAAAAA, 0xb7e406be},      {"", 0x12345678, 0x12345678},
      {"x", 0x55555555, 0x00000065},          {"xy", 0x55555555, 0xfffcd7e0},
      {"xyz", 0x55555555, 0x3e58fbf8},        {"hello world", 0xFFFF0000, 0x90af50bf},
      {"\x01\x02\x03\x04", 0x33333333, 0xadbb952b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.hash, bloom_filter::hash_ap(reinterpret_cast<const unsigned char*>(c.key.data()),
                                            c.key.size(), c.salt));
  }
  // A 32-bit value hashes as its bytes from the most significant down.
  EXPECT_EQ(0xadbb952bu, bloom_filter::hash_ap(0x01020304u, 0x33333333));
}

TEST(bloom_filter, FindsWhatWasInserted) {
  bloom_filter f(1000, 0.01, 7);
  for (uint32_t v = 0; v < 1000; ++v) {
    f.insert(v * 7919);
    f.insert("key" + std::to_string(v));
  }
  EXPECT_EQ(2000u, f.element_count());
  unsigned false_positives = 0;
  for (uint32_t v = 0; v < 1000; ++v) {
    ASSERT_TRUE(f.contains(v * 7919));
    ASSERT_TRUE(f.contains("key" + std::to_string(v)));
    false_positives += f.contains("other" + std::to_string(v)) ? 1 : 0;
  }
  // Sized for 1000 with 2000 inserted: well above 1 %, but far from all.
  EXPECT_LT(false_positives, 300u);

  bloom_filter fresh(1000, 0.01, 7);
  EXPECT_FALSE(fresh.contains(0u));
  EXPECT_FALSE(fresh.contains("key0"));
}

TEST(bloom_filter, EmptyTableAndEmptySaltsAnswerFixed) {
  bloom_filter none(0, 0.01, 1);
  EXPECT_EQ(0u, none.get_table_size());
  none.insert(5u);  // no bit to set, no fault
  EXPECT_EQ(1u, none.element_count());
  EXPECT_FALSE(none.contains(5u));
  EXPECT_FALSE(none.contains("x"));
  EXPECT_EQ(0.0, none.density());
  EXPECT_EQ(0u, none.approx_unique_element_count());

  open_filter unsalted;
  unsalted.bit_table.assign(4, 0);
  unsalted.table_size = 4;
  EXPECT_TRUE(unsalted.contains(123u));
  EXPECT_TRUE(unsalted.contains("anything"));
}

TEST(bloom_filter, DensityAndUniqueCount) {
  open_filter f(1000, 0.01, 1);
  EXPECT_EQ(0u, f.approx_unique_element_count());
  // Two of every eight bits: a quarter.
  std::fill(f.bit_table.begin(), f.bit_table.end(), 0x03);
  EXPECT_DOUBLE_EQ(0.25, f.density());
  EXPECT_EQ(500u, f.bloom_filter::approx_unique_element_count());
  EXPECT_EQ(500u, f.approx_unique_element_count());
}

TEST(bloom_filter, TableIsChargedToItsPool) {
  const int64_t before = bloom_pool_bytes();
  {
    bloom_filter f(1000, 0.01, 1);
    EXPECT_EQ(before + 1199, bloom_pool_bytes());
    bloom_filter copy(10, 0.125, 1);
    copy = f;
    EXPECT_EQ(f.get_salts(), copy.get_salts());
    EXPECT_EQ(before + 2 * 1199, bloom_pool_bytes());
  }
  EXPECT_EQ(before, bloom_pool_bytes());
}

TEST(bloom_filter, RefusesNonPositiveProbability) {
  EXPECT_DEATH(bloom_filter(10, 0.0, 1), "FAILED vexo_assert\\(false_positive_probability > 0.0\\)");
  EXPECT_DEATH(bloom_filter(10, -0.5, 1), "false_positive_probability > 0.0");
}

// A compressible filter of 100 bytes with byte i = i.
open_filter hundred_byte_filter() {
  open_filter f;
  f.salt_count = 3;
  f.random_seed = 9;
  f.generate_unique_salt();
  f.bit_table.resize(100);
  for (std::size_t i = 0; i < 100; ++i) {
    f.bit_table[i] = static_cast<unsigned char>(i);
  }
  f.table_size = 100;
  f.target_element_count = 100;
  f.table_sizes = {100};
  return f;
}

TEST(bloom_filter, CompressFoldsCyclically) {
  open_filter f = hundred_byte_filter();
  ASSERT_TRUE(f.compress(0.4));
  ASSERT_EQ(40u, f.bit_table.size());
  EXPECT_EQ(40u, f.get_table_size());
  EXPECT_EQ((std::vector<uint64_t>{100, 40}), f.get_table_sizes());
  EXPECT_EQ(320u, f.size());
  for (std::size_t i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    unsigned char want = static_cast<unsigned char>(i | (40 + i));
    if (i < 20) {
      want |= static_cast<unsigned char>(80 + i);
    }
    EXPECT_EQ(want, f.bit_table[i]);
  }
}

TEST(bloom_filter, CompressRefusesRatiosChangingNothing) {
  open_filter f = hundred_byte_filter();
  const auto table = f.bit_table;
  for (double r : {1.0, 1.5, 0.0, -0.1, 0.001, std::nan("")}) {
    SCOPED_TRACE(r);
    EXPECT_FALSE(f.compress(r));
    EXPECT_EQ(table, f.bit_table);
    EXPECT_EQ((std::vector<uint64_t>{100}), f.get_table_sizes());
    EXPECT_EQ(100u, f.get_table_size());
  }
  open_filter empty;
  EXPECT_FALSE(empty.compress(0.5));
}

TEST(bloom_filter, CompressedFilterStillFindsEarlierInserts) {
  compressible_bloom_filter f(500, 0.01, 3);
  for (uint32_t v = 0; v < 300; ++v) {
    f.insert(v);
  }
  const std::size_t bytes = f.get_table_size();
  const std::size_t approx_before = f.approx_unique_element_count();
  ASSERT_TRUE(f.compress(0.5));
  ASSERT_TRUE(f.compress(0.5));
  EXPECT_EQ(3u, f.get_table_sizes().size());
  EXPECT_EQ(bytes, f.get_table_sizes().front());
  EXPECT_EQ(f.get_table_size(), f.get_bit_table().size());
  for (uint32_t v = 0; v < 300; ++v) {
    ASSERT_TRUE(f.contains(v));
  }
  // Inserts after folding land in the folded table.
  f.insert(100000u);
  EXPECT_TRUE(f.contains(100000u));
  // The estimate is scaled back by last / first size.
  EXPECT_GT(f.approx_unique_element_count(), approx_before / 2);
}

TEST(bloom_filter, EncodingLayout) {
  bloom_filter f(1, 0.5, 0);
  f.insert(42u);
  ASSERT_EQ(1u, f.get_table_size());
  const std::string table(1, static_cast<char>(f.get_bit_table()[0]));
  const std::string base = envelope(2, 2, base_body(1, 1, 1, 0xA5A5A5A5, table));
  EXPECT_EQ(43u, base.size());
  EXPECT_EQ(base, encoded(f));

  compressible_bloom_filter c(1, 0.5, 0);
  c.insert(42u);
  EXPECT_EQ(envelope(2, 2, base + sizes_of({1})), encoded(c));
}

TEST(bloom_filter, RoundTripKeepsSaltsAnswersAndDump) {
  for (uint64_t count : {5, 200}) {
    SCOPED_TRACE(count);
    // A table sized for the salt count, with a few bits set.
    bloom_filter f;
    decode_all(f, envelope(2, 2, base_body(count, 0, 100, 77, std::string(64, '\0'))));
    f.insert("a");
    f.insert(7u);
    const std::string bytes = encoded(f);
    bloom_filter g;
    decode_all(g, bytes);
    EXPECT_EQ(f.get_salts(), g.get_salts());
    EXPECT_EQ(count, g.get_salts().size());
    EXPECT_EQ(f.get_bit_table(), g.get_bit_table());
    EXPECT_EQ(64u, g.get_table_size());
    EXPECT_EQ(2u, g.element_count());
    EXPECT_TRUE(g.contains("a"));
    EXPECT_TRUE(g.contains(7u));
    EXPECT_EQ(json_of(f), json_of(g));
    EXPECT_EQ(bytes, encoded(g));
  }

  compressible_bloom_filter c(300, 0.01, 5);
  for (uint32_t v = 0; v < 300; ++v) {
    c.insert(v);
  }
  ASSERT_TRUE(c.compress(0.5));
  compressible_bloom_filter d;
  decode_all(d, encoded(c));
  EXPECT_EQ(c.get_table_sizes(), d.get_table_sizes());
  EXPECT_EQ(json_of(c), json_of(d));
  for (uint32_t v = 0; v < 300; ++v) {
    ASSERT_TRUE(d.contains(v));
  }

  // A filter sized for no elements survives the trip.
  compressible_bloom_filter none(0, 0.01, 1);
  compressible_bloom_filter none2;
  decode_all(none2, encoded(none));
  EXPECT_EQ((std::vector<uint64_t>{0}), none2.get_table_sizes());
  EXPECT_FALSE(none2.contains(1u));
}

TEST(bloom_filter, Dump) {
  open_filter f;
  decode_all(static_cast<bloom_filter&>(f),
             envelope(2, 2, base_body(2, 3, 4, 5, std::string("\x01\x80", 2))));
  const auto& s = f.get_salts();
  const std::string want = "{\"salt_count\":2,\"table_size\":2,\"insert_count\":3,"
                           "\"target_element_count\":4,\"random_seed\":5,\"salt_table\":[" +
                           std::to_string(s[0]) + "," + std::to_string(s[1]) +
                           "],\"bit_table\":[1,128]";
  EXPECT_EQ(want + "}", json_of(static_cast<const bloom_filter&>(f)));
  f.table_sizes = {4, 2};
  EXPECT_EQ(want + ",\"table_sizes\":[4,2]}", json_of(f));
}

TEST(bloom_filter, DecodeRefusesBadRecordsAndKeepsTheFilter) {
  const std::string table(8, '\x0f');
  const std::string good_base = envelope(2, 2, base_body(3, 1, 10, 9, table));
  struct Case {
    const char* what;
    bool compressible;
    std::string bytes;
    std::string message;  // a prefix of what()
  };
  const std::string sig = "Decoder at 'void bloom_filter::decode(vexo::buffer::v15_2_0::list::const_iterator&)'";
  const std::string csig =
      "Decoder at 'void compressible_bloom_filter::decode(vexo::buffer::v15_2_0::list::const_iterator&)'";
  const Case cases[] = {
      {"newer compat", false, envelope(3, 3, base_body(3, 1, 10, 9, table)),
       sig + " v=2 cannot decode v=3 minimal_decoder=3"},
      {"newer compat, wrapper", true, envelope(3, 3, good_base + sizes_of({8})),
       csig + " v=2 cannot decode v=3 minimal_decoder=3"},
      {"salt_count 1000", false, envelope(2, 2, base_body(1000, 1, 10, 9, table)),
       "bloom_filter salt_count 1000 exceeds 999"},
      {"salt_count 2^64-1", false, envelope(2, 2, base_body(~0ull, 1, 10, 9, table)),
       "bloom_filter salt_count 18446744073709551615 exceeds 999"},
      {"size 0", true, envelope(2, 2, good_base + sizes_of({0, 8})),
       "compressible_bloom_filter table size of 0"},
      {"last size differs", true, envelope(2, 2, good_base + sizes_of({16, 4})),
       "compressible_bloom_filter last table size 4 differs from table length 8"},
      {"no sizes", true, envelope(2, 2, good_base + sizes_of({})),
       "compressible_bloom_filter has no table size"},
      {"size 0 with a table", true,
       envelope(2, 2, envelope(2, 2, base_body(3, 1, 10, 9, "")) + sizes_of({0, 0})),
       "compressible_bloom_filter table size of 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_filter f(100, 0.01, 3);
    f.insert(1u);
    const std::string before = encoded(f);
    vexo::bufferlist bl;
    bl.append(c.bytes);
    auto p = bl.cbegin();
    try {
      if (c.compressible) {
        f.decode(p);
      } else {
        f.bloom_filter::decode(p);
      }
      ADD_FAILURE() << "decoded";
    } catch (const vexo::buffer::malformed_input& e) {
      EXPECT_EQ(0, std::string(e.what()).rfind(c.message, 0)) << e.what();
    }
    EXPECT_EQ(before, encoded(f));
  }
}

TEST(bloom_filter, TruncatedRecordsFail) {
  compressible_bloom_filter c(20, 0.1, 3);
  c.insert(9u);
  const std::string bytes = encoded(c);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    compressible_bloom_filter d(5, 0.1, 1);
    const std::string before = encoded(d);
    vexo::bufferlist bl;
    bl.append(bytes.substr(0, n));
    auto p = bl.cbegin();
    EXPECT_THROW(d.decode(p), vexo::buffer::error);
    EXPECT_EQ(before, encoded(d));
  }
}

TEST(bloom_filter, DecodedTableIsChargedToItsPool) {
  const int64_t before = bloom_pool_bytes();
  {
    bloom_filter f;
    decode_all(f, envelope(2, 2, base_body(3, 0, 0, 1, std::string(1000, '\0'))));
    EXPECT_EQ(before + 1000, bloom_pool_bytes());
  }
  EXPECT_EQ(before, bloom_pool_bytes());
}

}  // namespace test_bloom_filter
