// The compressor plug-ins, loaded through the plug-in registry as the
// daemon loads them.
#include <gtest/gtest.h>
#include <lz4frame.h>
#include <snappy.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/Compressor.h"
#include "common/PluginRegistry.h"
#include "common/vexo_context.h"
#include "include/buffer.h"
#include "log/Log.h"

namespace test_compressor_plugins {

using vexo::bufferlist;
using vexo::Compressor;
using vexo::CompressorRef;

struct Algorithm {
  const char* name;
  Compressor::CompressionAlgorithm alg;
  // Whether the format carries a checksum of the data: then changed bytes
  // never decode to other data. Without one a changed literal decodes to
  // other bytes.
  bool checksummed;
  // Whether the format carries the uncompressed length.
  bool length_checked;
};

void PrintTo(const Algorithm& a, std::ostream* os) {
  *os << a.name;
}

const Algorithm algorithms[] = {
    {"snappy", Compressor::COMP_ALG_SNAPPY, false, true},
    {"zlib", Compressor::COMP_ALG_ZLIB, false, false},  // raw deflate by default
    {"zstd", Compressor::COMP_ALG_ZSTD, true, true},
    {"lz4", Compressor::COMP_ALG_LZ4, true, true},
};

// `s` as a list cut into pieces of the given sizes, cycled.
bufferlist segmented(const std::string& s, const std::vector<size_t>& sizes) {
  bufferlist bl;
  size_t off = 0;
  for (size_t i = 0; off < s.size(); ++i) {
    const size_t n = std::min(sizes[i % sizes.size()], s.size() - off);
    bl.append(vexo::bufferptr(s.data() + off, static_cast<unsigned>(n)));
    off += n;
  }
  return bl;
}

// Text-like runs and random runs, `len` bytes in all.
std::string mixed_data(size_t len, uint32_t seed) {
  std::mt19937 rng(seed);
  const char* words[] = {"object ", "placement ", "group ", "replica ", "\n", "0123456789 "};
  std::string s;
  s.reserve(len + 16);
  while (s.size() < len) {
    const size_t end = s.size() + std::uniform_int_distribution<size_t>(1, 200000)(rng);
    const bool random_run = rng() % 3 == 0;
    while (s.size() < end && s.size() < len) {
      if (random_run) {
        s.push_back(static_cast<char>(rng()));
      } else {
        s += words[rng() % std::size(words)];
      }
    }
  }
  s.resize(len);
  return s;
}

class compressor_plugins : public testing::TestWithParam<Algorithm> {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, cct._conf.set_val("plugin_dir", VEXO_COMPRESSOR_PLUGIN_DIR));
  }

  CompressorRef make(const std::string& name) { return Compressor::create(&cct, name); }

  std::vector<std::string> errors() const {
    std::vector<std::string> lines;
    for (const auto& e : cct._log->get_queued()) {
      if (e.m_prio == -1) {
        lines.emplace_back(e.strv());
      }
    }
    return lines;
  }

  vexo::common::VexoContext cct;
};

std::string param_name(const testing::TestParamInfo<Algorithm>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(, compressor_plugins, testing::ValuesIn(algorithms), param_name);

TEST_P(compressor_plugins, LoadedThroughTheRegistry) {
  const Algorithm& a = GetParam();
  CompressorRef cs = make(a.name);
  ASSERT_NE(nullptr, cs) << "plug-in not found under " << VEXO_COMPRESSOR_PLUGIN_DIR;
  EXPECT_EQ(a.alg, cs->get_type());
  EXPECT_EQ(a.name, cs->get_type_name());
  EXPECT_STREQ(a.name, Compressor::get_comp_alg_name(cs->get_type()));
  {
    std::lock_guard l(cct.get_plugin_registry()->lock);
    auto* plugin = cct.get_plugin_registry()->get("compressor", a.name);
    ASSERT_NE(nullptr, plugin);
    EXPECT_NE(nullptr, dynamic_cast<vexo::CompressionPlugin*>(plugin));
    EXPECT_NE(nullptr, plugin->library);
  }
  // By number, as stored with compressed data.
  CompressorRef by_number = Compressor::create(&cct, static_cast<int>(a.alg));
  ASSERT_NE(nullptr, by_number);
  EXPECT_EQ(a.alg, by_number->get_type());
  EXPECT_TRUE(errors().empty());
}

TEST_P(compressor_plugins, RoundTrips) {
  const Algorithm& a = GetParam();
  CompressorRef cs = make(a.name);
  ASSERT_NE(nullptr, cs);

  const std::string large = mixed_data(6 * 1024 * 1024 + 12345, 42);
  const std::string text = [] {
    std::string s;
    for (int i = 0; i < 20000; ++i) {
      s += "compressible line " + std::to_string(i % 50) + "\n";
    }
    return s;
  }();
  struct Case {
    const char* what;
    bufferlist in;
  };
  Case cases[] = {
      {"empty", bufferlist()},
      {"one byte", segmented("x", {1})},
      {"small", segmented("hello, segmented world", {5, 1, 100})},
      {"text", segmented(text, {4096, 17, 65536})},
      {"large", segmented(large, {1, 300000, 65536, 7, 1048576, 4095})},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string original = c.in.to_str();
    std::optional<int32_t> message;
    bufferlist compressed;
    compressed.append("kept");  // output is appended
    ASSERT_EQ(0, cs->compress(c.in, compressed, message));
    ASSERT_EQ("kept", compressed.to_str().substr(0, 4));
    compressed.splice(0, 4);
    EXPECT_TRUE(original == c.in.to_str()) << "the input is left alone";
    if (a.alg == Compressor::COMP_ALG_ZLIB) {
      EXPECT_EQ(std::optional<int32_t>(-15), message) << "the window bits it was written with";
    } else {
      EXPECT_FALSE(message.has_value());
    }
    if (c.in.length() == text.size()) {
      EXPECT_LT(compressed.length(), c.in.length() / 4) << "text is compressed";
    }

    bufferlist out;
    out.append("before:");
    ASSERT_EQ(0, cs->decompress(compressed, out, message));
    ASSERT_EQ(7 + original.size(), out.length());
    EXPECT_TRUE(out.to_str() == "before:" + original);

    // Compressed bytes in odd pieces, framed by other bytes, through a
    // cursor: exactly the compressed length is read.
    bufferlist framed;
    framed.append("head");
    framed.append(segmented(compressed.to_str(), {3, 1, 70000, 5}));
    framed.append("tail");
    auto p = std::as_const(framed).begin();
    p.advance(4);
    bufferlist out2;
    ASSERT_EQ(0, cs->decompress(p, compressed.length(), out2, message));
    EXPECT_EQ(4 + compressed.length(), p.get_off());
    EXPECT_TRUE(out2.to_str() == original);
  }
}

// Corrupt, truncated and stray-byte inputs: an error, the output and the
// cursor untouched, never a crash (the suite runs under the address
// sanitizer).
TEST_P(compressor_plugins, BadInputIsRefused) {
  const Algorithm& a = GetParam();
  CompressorRef cs = make(a.name);
  ASSERT_NE(nullptr, cs);
  const std::string original = mixed_data(300000, 7);
  std::optional<int32_t> message;
  bufferlist compressed_bl;
  ASSERT_EQ(0, cs->compress(segmented(original, {100000}), compressed_bl, message));
  const std::string compressed = compressed_bl.to_str();
  const size_t len = compressed.size();

  auto decompress = [&](const std::string& input, size_t claimed) {
    bufferlist in = segmented(input, {1000, 1, 33});
    auto p = std::as_const(in).begin();
    bufferlist out;
    out.append("untouched");
    const int r = cs->decompress(p, claimed, out, message);
    if (r < 0) {
      EXPECT_EQ(0u, p.get_off()) << "the cursor moved on failure";
      EXPECT_EQ("untouched", out.to_str());
    }
    return std::pair(r, out.to_str().substr(9));
  };

  // Truncated anywhere: always caught.
  for (size_t keep : {size_t{0}, size_t{1}, size_t{4}, len / 2, len - 1}) {
    SCOPED_TRACE("truncated to " + std::to_string(keep));
    EXPECT_LT(decompress(compressed.substr(0, keep), keep).first, 0);
  }
  // A length beyond what the cursor holds.
  EXPECT_EQ(-22, decompress(compressed, len + 1).first);
  // Stray bytes after the data: always caught.
  for (const std::string& extra : {std::string(1, '\0'), std::string("junk"), compressed}) {
    SCOPED_TRACE("followed by " + std::to_string(extra.size()) + " bytes");
    EXPECT_LT(decompress(compressed + extra, len + extra.size()).first, 0);
  }
  // Changed bytes: caught where the format carries a checksum; elsewhere
  // they may decode to other bytes, but never crash.
  std::mt19937 rng(1234);
  for (int i = 0; i < 300; ++i) {
    std::string bad = compressed;
    const size_t at = i < 16 ? static_cast<size_t>(i) % len : rng() % len;
    bad[at] = static_cast<char>(bad[at] ^ (1 + rng() % 255));
    SCOPED_TRACE("byte " + std::to_string(at) + " changed");
    const auto [r, produced] = decompress(bad, len);
    if (r == 0 && a.checksummed) {
      // Only a change that does not touch the data may pass.
      EXPECT_TRUE(produced == original) << "changed data passed the checksum";
    }
    if (r == 0 && a.length_checked) {
      EXPECT_EQ(original.size(), produced.size()) << "a length other than the one encoded";
    }
  }
  // Random bytes.
  for (int i = 0; i < 300; ++i) {
    std::string junk(rng() % 2000, '\0');
    for (char& c : junk) {
      c = static_cast<char>(rng());
    }
    decompress(junk, junk.size());
  }
}

// The formats are the libraries' standard ones: what the plug-in writes the
// library reads with its one-shot calls, and the other way round.
TEST_P(compressor_plugins, StandardFormat) {
  const Algorithm& a = GetParam();
  CompressorRef cs = make(a.name);
  ASSERT_NE(nullptr, cs);
  const std::string original = mixed_data(500000, 99);
  std::optional<int32_t> message;
  bufferlist compressed_bl;
  ASSERT_EQ(0, cs->compress(segmented(original, {65536, 3}), compressed_bl, message));
  const std::string compressed = compressed_bl.to_str();

  std::string decoded;
  std::string foreign;
  switch (a.alg) {
    case Compressor::COMP_ALG_SNAPPY:
      ASSERT_TRUE(snappy::Uncompress(compressed.data(), compressed.size(), &decoded));
      snappy::Compress(original.data(), original.size(), &foreign);
      break;
    case Compressor::COMP_ALG_ZLIB: {
      // Raw deflate, 15-bit window.
      z_stream s{};
      ASSERT_EQ(Z_OK, inflateInit2(&s, -15));
      decoded.resize(original.size());
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
      s.avail_in = static_cast<uInt>(compressed.size());
      s.next_out = reinterpret_cast<Bytef*>(decoded.data());
      s.avail_out = static_cast<uInt>(decoded.size());
      EXPECT_EQ(Z_STREAM_END, inflate(&s, Z_FINISH));
      EXPECT_EQ(0u, s.avail_in);
      inflateEnd(&s);
      ASSERT_EQ(Z_OK, deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY));
      foreign.resize(deflateBound(&s, static_cast<uLong>(original.size())));
      s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(original.data()));
      s.avail_in = static_cast<uInt>(original.size());
      s.next_out = reinterpret_cast<Bytef*>(foreign.data());
      s.avail_out = static_cast<uInt>(foreign.size());
      EXPECT_EQ(Z_STREAM_END, deflate(&s, Z_FINISH));
      foreign.resize(s.total_out);
      deflateEnd(&s);
      break;
    }
    case Compressor::COMP_ALG_ZSTD: {
      EXPECT_EQ(original.size(), ZSTD_getFrameContentSize(compressed.data(), compressed.size()));
      decoded.resize(original.size());
      EXPECT_EQ(original.size(), ZSTD_decompress(decoded.data(), decoded.size(),
                                                 compressed.data(), compressed.size()));
      foreign.resize(ZSTD_compressBound(original.size()));
      foreign.resize(ZSTD_compress(foreign.data(), foreign.size(), original.data(),
                                   original.size(), 3));
      break;
    }
    case Compressor::COMP_ALG_LZ4: {
      LZ4F_dctx* d = nullptr;
      ASSERT_FALSE(LZ4F_isError(LZ4F_createDecompressionContext(&d, LZ4F_VERSION)));
      decoded.resize(original.size());
      size_t dst_size = decoded.size();
      size_t src_size = compressed.size();
      EXPECT_EQ(0u, LZ4F_decompress(d, decoded.data(), &dst_size, compressed.data(), &src_size,
                                    nullptr));
      EXPECT_EQ(compressed.size(), src_size);
      decoded.resize(dst_size);
      LZ4F_freeDecompressionContext(d);
      // Default preferences: no content size, no checksum.
      foreign.resize(LZ4F_compressFrameBound(original.size(), nullptr));
      foreign.resize(LZ4F_compressFrame(foreign.data(), foreign.size(), original.data(),
                                        original.size(), nullptr));
      break;
    }
    default:
      FAIL();
  }
  EXPECT_TRUE(decoded == original);
  bufferlist out;
  ASSERT_EQ(0, cs->decompress(segmented(foreign, {999}), out, message));
  EXPECT_TRUE(out.to_str() == original);
}

// One compressor serves several threads at once.
TEST_P(compressor_plugins, SharedAcrossThreads) {
  CompressorRef cs = make(GetParam().name);
  ASSERT_NE(nullptr, cs);
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        const std::string original = mixed_data(20000 + 1000 * i, static_cast<uint32_t>(t * 100 + i));
        std::optional<int32_t> message;
        bufferlist compressed;
        bufferlist out;
        if (cs->compress(segmented(original, {4096}), compressed, message) != 0 ||
            cs->decompress(compressed, out, message) != 0 || out.to_str() != original) {
          ++failures[static_cast<size_t>(t)];
        }
      }
    });
  }
  for (auto& th : threads) {
    th.join();
  }
  EXPECT_EQ(std::vector<int>(4, 0), failures);
}

// zlib follows compressor_zlib_winsize, compressor_zlib_level and
// compressor_zlib_isal; the compressor message keeps stored data readable
// when the window setting changes.
TEST_F(compressor_plugins, ZlibSettings) {
  if (cct._conf.set_val("compressor_zlib_winsize", "-15") == -ENOENT) {
    GTEST_SKIP() << "the configuration has no compressor_zlib_* settings yet";
  }
  CompressorRef cs = make("zlib");
  ASSERT_NE(nullptr, cs);
  const std::string original = mixed_data(400000, 5);
  const bufferlist in = segmented(original, {70000});

  struct Case {
    const char* winsize;
    bool isal;
    std::string prefix;  // the stream's first bytes
    int32_t message;
  };
  const Case cases[] = {
      {"-15", false, "", -15},         {"-9", false, "", -9},
      {"15", false, "\x78", 15},       {"31", false, "\x1f\x8b", 31},
      {"-15", true, "", -15},          {"15", true, "\x78", 15},
      {"31", true, "\x1f\x8b", 31},    {"-10", true, "", -10},
      // deflate has no 8-bit window: written (and named) as 9 bits.
      {"8", false, "\x18", 9},
      // ISA-L's zlib header announces 15 bits whatever window it used.
      {"8", true, "\x78", 15},         {"12", true, "\x78", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.winsize) + (c.isal ? " isal" : ""));
    ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_winsize", c.winsize));
    ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_isal", c.isal ? "true" : "false"));
    std::optional<int32_t> message;
    bufferlist compressed;
    ASSERT_EQ(0, cs->compress(in, compressed, message));
    EXPECT_EQ(std::optional<int32_t>(c.message), message);
    EXPECT_EQ(c.prefix, compressed.to_str().substr(0, c.prefix.size()));
    // The setting changes; the message still reads the data.
    ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_winsize", c.winsize[0] == '-' ? "31" : "-15"));
    bufferlist out;
    ASSERT_EQ(0, cs->decompress(compressed, out, message));
    EXPECT_TRUE(out.to_str() == original);
    // Without a message (as on the wire) the current setting is used.
    bufferlist junk;
    EXPECT_LT(cs->decompress(compressed, junk, std::nullopt), 0);
    EXPECT_EQ(0u, junk.length());
  }
  ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_isal", "false"));

  // Windows deflate does not take, and a bogus message.
  for (const char* winsize : {"0", "-8", "16", "24", "32"}) {
    SCOPED_TRACE(winsize);
    ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_winsize", winsize));
    std::optional<int32_t> message;
    bufferlist compressed;
    EXPECT_EQ(-22, cs->compress(in, compressed, message));
    EXPECT_EQ(0u, compressed.length());
    EXPECT_FALSE(message.has_value());
  }
  ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_winsize", "-15"));
  std::optional<int32_t> message;
  bufferlist compressed;
  ASSERT_EQ(0, cs->compress(in, compressed, message));
  bufferlist out;
  EXPECT_EQ(-22, cs->decompress(compressed, out, 99));

  // The level: stored blocks at 0, smaller output at 9.
  ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_level", "0"));
  bufferlist stored;
  ASSERT_EQ(0, cs->compress(in, stored, message));
  EXPECT_GT(stored.length(), in.length());
  ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_level", "9"));
  bufferlist best;
  ASSERT_EQ(0, cs->compress(in, best, message));
  EXPECT_LT(best.length(), compressed.length() + 64);
  EXPECT_LT(best.length(), in.length());
  ASSERT_EQ(0, cct._conf.set_val("compressor_zlib_level", "10"));
  bufferlist none;
  EXPECT_EQ(-22, cs->compress(in, none, message));
}

// Whatever window the data was written with, the message names it.
TEST_F(compressor_plugins, ZlibWindowFromMessage) {
  CompressorRef cs = make("zlib");
  ASSERT_NE(nullptr, cs);
  const std::string original = mixed_data(200000, 11);
  for (int window_bits : {-15, -9, 9, 15, 31}) {
    SCOPED_TRACE(window_bits);
    z_stream s{};
    ASSERT_EQ(Z_OK, deflateInit2(&s, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY));
    std::string stream(deflateBound(&s, static_cast<uLong>(original.size())), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(original.data()));
    s.avail_in = static_cast<uInt>(original.size());
    s.next_out = reinterpret_cast<Bytef*>(stream.data());
    s.avail_out = static_cast<uInt>(stream.size());
    ASSERT_EQ(Z_STREAM_END, deflate(&s, Z_FINISH));
    stream.resize(s.total_out);
    deflateEnd(&s);

    bufferlist out;
    ASSERT_EQ(0, cs->decompress(segmented(stream, {1000, 1}), out, window_bits));
    EXPECT_TRUE(out.to_str() == original);
    // Without a message: the default raw 15-bit window.
    bufferlist out2;
    EXPECT_EQ(window_bits < 0 ? 0 : -22,
              cs->decompress(segmented(stream, {1000, 1}), out2, std::nullopt));
  }
}

// A snappy length field announcing nearly 4 GiB over a few bytes is refused
// before anything that size is allocated.
TEST_F(compressor_plugins, SnappyAnnouncedLengthIsNotTrusted) {
  CompressorRef cs = make("snappy");
  ASSERT_NE(nullptr, cs);
  bufferlist in;
  in.append(std::string("\xfe\xff\xff\xff\x0f\x00\x61", 7));
  bufferlist out;
  EXPECT_EQ(-22, cs->decompress(in, out, std::nullopt));
  EXPECT_EQ(0u, out.length());
}

}  // namespace test_compressor_plugins
