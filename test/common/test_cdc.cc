#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/CDC.h"
#include "common/FastCDC.h"
#include "common/FixedCDC.h"
#include "include/buffer.h"

namespace test_cdc {

using Chunks = std::vector<std::pair<uint64_t, uint64_t>>;

// The pieces, computed the plain way over one contiguous copy of the bytes.
Chunks reference_chunks(const FastCDC& c, const std::string& data) {
  Chunks out;
  const auto& gear = c.get_gear();
  const uint64_t len = data.size();
  const uint64_t min_size = uint64_t(1) << c.get_min_bits();
  uint64_t s = 0;
  while (s < len) {
    if (min_size >= len - s) {
      out.emplace_back(s, len - s);
      break;
    }
    uint64_t h = 0;
    for (uint64_t i = s + min_size - 64; i < s + min_size; ++i) {
      h = (h << 1) ^ gear[static_cast<unsigned char>(data[i])];
    }
    uint64_t g = s + min_size;
    bool cut = false;
    const std::pair<uint64_t, uint64_t> phases[] = {
        {s + (uint64_t(1) << (c.get_target_bits() - 1)), c.get_strict_mask()},
        {s + (uint64_t(1) << (c.get_target_bits() + 1)), c.get_target_mask()},
        {s + (uint64_t(1) << c.get_max_bits()), c.get_loose_mask()},
    };
    for (const auto& [limit, mask] : phases) {
      for (; !cut && g < std::min(limit, len); ++g) {
        if ((h & mask) == mask) {
          cut = true;
          break;
        }
        h = (h << 1) ^ gear[static_cast<unsigned char>(data[g])];
      }
      if (cut) {
        break;
      }
    }
    out.emplace_back(s, g - s);
    s = g;
  }
  return out;
}

// The same bytes as a list of segments of the given sizes (cycled).
vexo::bufferlist segmented(const std::string& data, const std::vector<std::size_t>& sizes) {
  vexo::bufferlist bl;
  std::size_t off = 0;
  for (std::size_t i = 0; off < data.size(); ++i) {
    const std::size_t n = std::min(sizes[i % sizes.size()], data.size() - off);
    bl.append(vexo::bufferptr(data.data() + off, static_cast<unsigned>(n)));
    off += n;
  }
  return bl;
}

std::string random_bytes(std::size_t n, uint64_t seed) {
  std::mt19937_64 e(seed);
  std::string s(n, '\0');
  for (auto& c : s) {
    c = static_cast<char>(e());
  }
  return s;
}

void expect_covering(const Chunks& chunks, uint64_t len) {
  uint64_t next = 0;
  for (const auto& [off, n] : chunks) {
    EXPECT_EQ(next, off);
    EXPECT_GT(n, 0u);
    next = off + n;
  }
  EXPECT_EQ(len, next);
}

TEST(cdc, CreateKnowsFastcdcAndFixedOnly) {
  auto fast = CDC::create("fastcdc", 14, 2);
  ASSERT_NE(nullptr, dynamic_cast<FastCDC*>(fast.get()));
  EXPECT_EQ(14, static_cast<FastCDC*>(fast.get())->get_target_bits());
  EXPECT_EQ(12, static_cast<FastCDC*>(fast.get())->get_min_bits());
  EXPECT_EQ(16, static_cast<FastCDC*>(fast.get())->get_max_bits());
  auto fixed = CDC::create("fixed", 12, 5);
  ASSERT_NE(nullptr, dynamic_cast<FixedCDC*>(fixed.get()));
  EXPECT_EQ(4096u, static_cast<FixedCDC*>(fixed.get())->get_chunk_size());
  for (const char* name : {"FastCDC", "Fixed", "none", "", "fixed ", "rabin"}) {
    EXPECT_EQ(nullptr, CDC::create(name, 12, 2)) << name;
  }
}

TEST(cdc, FixedChunks) {
  auto fixed = CDC::create("fixed", 12);
  vexo::bufferlist bl;
  bl.append_zero(10000);
  Chunks chunks{{7, 7}};
  fixed->calc_chunks(bl, &chunks);
  EXPECT_EQ((Chunks{{7, 7}, {0, 4096}, {4096, 4096}, {8192, 1808}}), chunks)
      << "chunks are appended, never cleared";

  fixed->set_target_bits(13, 0);
  chunks.clear();
  fixed->calc_chunks(bl, &chunks);
  EXPECT_EQ((Chunks{{0, 8192}, {8192, 1808}}), chunks);

  chunks.clear();
  fixed->calc_chunks(vexo::bufferlist(), &chunks);
  EXPECT_TRUE(chunks.empty());
}

TEST(cdc, FastCdcSetupIsTheSameEverywhere) {
  for (int bits : {8, 14, 18, 24}) {
    SCOPED_TRACE(bits);
    FastCDC a(bits, 2);
    FastCDC b(bits, 2);
    EXPECT_EQ(a.get_gear(), b.get_gear());
    EXPECT_EQ(a.get_target_mask(), b.get_target_mask());
    EXPECT_EQ(bits - 2, std::popcount(a.get_loose_mask()));
    EXPECT_EQ(bits, std::popcount(a.get_target_mask()));
    EXPECT_EQ(bits + 2, std::popcount(a.get_strict_mask()));
    EXPECT_EQ(0u, a.get_loose_mask() & ~a.get_target_mask());
    EXPECT_EQ(0u, a.get_target_mask() & ~a.get_strict_mask());

    // One bit sequence serves every size: masks of neighbouring sizes are
    // the same words.
    FastCDC bigger(bits + 2, 2);
    EXPECT_EQ(a.get_target_mask(), bigger.get_loose_mask());
    EXPECT_EQ(a.get_strict_mask(), bigger.get_target_mask());

    // Rebuilding through set_target_bits gives the same object.
    FastCDC c(10, 1);
    c.set_target_bits(bits, 2);
    EXPECT_EQ(a.get_strict_mask(), c.get_strict_mask());
    EXPECT_EQ(a.get_min_bits(), c.get_min_bits());
    EXPECT_EQ(a.get_max_bits(), c.get_max_bits());
  }
  // The gear table is the first 256 outputs of MT19937-64 with seed 5489.
  std::mt19937_64 engine(5489);
  FastCDC f;
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(engine(), f.get_gear()[static_cast<std::size_t>(i)]) << i;
  }
}

TEST(cdc, FastCdcMatchesThePlainComputationWhateverTheSegments) {
  const std::string data = random_bytes(2 << 20, 42);
  struct Params {
    int bits;
    int window_bits;
  };
  const Params params[] = {{12, 2}, {14, 0}, {14, 1}, {16, 3}, {10, 4}};
  const std::vector<std::vector<std::size_t>> layouts = {
      {data.size()}, {4096}, {1, 63, 1000, 65536}, {61}};
  for (const auto& p : params) {
    FastCDC c(p.bits, p.window_bits);
    const Chunks expected = reference_chunks(c, data);
    ASSERT_GT(expected.size(), 1u);
    expect_covering(expected, data.size());
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
      ASSERT_GE(expected[i].second, uint64_t(1) << c.get_min_bits());
      ASSERT_LE(expected[i].second, uint64_t(1) << c.get_max_bits());
    }
    for (const auto& layout : layouts) {
      SCOPED_TRACE(testing::Message()
                   << "bits " << p.bits << "/" << p.window_bits << " first segment " << layout[0]);
      Chunks chunks;
      c.calc_chunks(segmented(data, layout), &chunks);
      EXPECT_EQ(expected, chunks);
    }
  }
}

TEST(cdc, FastCdcSmallInputsAndWindowBits) {
  FastCDC c(12, 2);  // pieces of at least 1024 bytes
  Chunks chunks;
  c.calc_chunks(vexo::bufferlist(), &chunks);
  EXPECT_TRUE(chunks.empty());
  for (unsigned len : {1u, 1000u, 1024u}) {
    chunks.clear();
    vexo::bufferlist bl;
    bl.append(random_bytes(len, len));
    c.calc_chunks(bl, &chunks);
    EXPECT_EQ((Chunks{{0, len}}), chunks) << len;
  }
  chunks.clear();
  vexo::bufferlist bl;
  bl.append(random_bytes(1025, 3));
  c.calc_chunks(bl, &chunks);
  EXPECT_EQ(1025u, chunks.back().first + chunks.back().second);

  // Window bits 0 stand for 2.
  vexo::bufferlist big;
  generate_buffer(1 << 20, &big, 7);
  Chunks with0;
  Chunks with2;
  FastCDC(13, 0).calc_chunks(big, &with0);
  FastCDC(13, 2).calc_chunks(big, &with2);
  EXPECT_EQ(with2, with0);

  // Equal content gives equal pieces even when it moves.
  vexo::bufferlist shifted;
  shifted.append(random_bytes(5000, 9));
  shifted.append(big);
  Chunks moved;
  FastCDC(13, 2).calc_chunks(shifted, &moved);
  std::size_t shared = 0;
  for (const auto& [off, n] : with2) {
    for (const auto& [off2, n2] : moved) {
      if (off2 == off + 5000 && n2 == n) {
        ++shared;
      }
    }
  }
  EXPECT_GT(shared, with2.size() / 2);
}

TEST(cdc, OutOfRangeParametersStayUsable) {
  vexo::bufferlist bl;
  generate_buffer(200000, &bl, 1);
  for (auto [bits, window] : {std::pair{0, 0}, {2, 5}, {40, 2}, {-5, -1}, {5, 2}}) {
    SCOPED_TRACE(testing::Message() << bits << "/" << window);
    FastCDC c(bits, window);
    Chunks chunks;
    c.calc_chunks(bl, &chunks);
    expect_covering(chunks, bl.length());
  }
  FixedCDC f(-3);
  EXPECT_EQ(1u, f.get_chunk_size());
  f.set_target_bits(99);
  EXPECT_EQ(uint64_t(1) << 62, f.get_chunk_size());
}

TEST(cdc, GenerateBufferIsReproducible) {
  vexo::bufferlist bl;
  bl.append("stale");
  generate_buffer(0, &bl, 1);
  EXPECT_EQ(0u, bl.length());

  generate_buffer(16, &bl, 1);
  ASSERT_EQ(1u, bl.get_num_buffers());
  EXPECT_EQ(16u, bl.length());

  // The first word is the data engine's first output, little-endian.
  std::mt19937_64 e(static_cast<uint64_t>(int64_t(-1)));
  const uint64_t first = e();
  generate_buffer(8 << 20, &bl, -1);
  uint64_t word = 0;
  for (int i = 0; i < 8; ++i) {
    word |= uint64_t(static_cast<unsigned char>(bl[static_cast<unsigned>(i)])) << (8 * i);
  }
  EXPECT_EQ(first, word);

  vexo::bufferlist again;
  generate_buffer(8 << 20, &again, -1);
  ASSERT_EQ(bl.get_num_buffers(), again.get_num_buffers());
  EXPECT_GT(bl.get_num_buffers(), 1u);
  auto a = bl.buffers().begin();
  auto b = again.buffers().begin();
  for (; a != bl.buffers().end(); ++a, ++b) {
    ASSERT_EQ(a->length(), b->length());
    EXPECT_EQ(0, std::memcmp(a->c_str(), b->c_str(), a->length()));
    if (&*a != &bl.back()) {
      EXPECT_EQ(0u, a->length() % 16);
    }
    EXPECT_GE(a->length(), 1u);
    EXPECT_LE(a->length(), 1u << 20);
  }

  vexo::bufferlist other;
  generate_buffer(8 << 20, &other, 2);
  EXPECT_FALSE(other.contents_equal(bl));

  // A count that is not a multiple of 8 ends in zeros.
  generate_buffer(13, &bl, 5);
  EXPECT_EQ(std::string(5, '\0'), bl.to_str().substr(8));
}

}  // namespace test_cdc
