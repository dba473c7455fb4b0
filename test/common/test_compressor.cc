#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/Compressor.h"
#include "common/PluginRegistry.h"
#include "common/random.h"
#include "common/vexo_context.h"
#include "log/Log.h"

namespace test_compressor {

using vexo::Compressor;
using vexo::CompressorRef;

class CompressorTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, cct._conf.set_val("plugin_dir", VEXO_TEST_PLUGIN_DIR)); }

  std::vector<std::string> errors() {
    std::vector<std::string> lines;
    const auto queued = cct._log->get_queued();
    for (std::size_t i = seen; i < queued.size(); ++i) {
      if (queued[i].m_prio == -1) {
        lines.emplace_back(queued[i].strv());
      }
    }
    seen = queued.size();
    return lines;
  }

  vexo::common::VexoContext cct;
  std::size_t seen = 0;
};

using compressor = CompressorTest;

TEST_F(compressor, AlgorithmAndModeNames) {
  const char* algs[] = {"none", "snappy", "zlib", "zstd", "lz4"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(algs[i], Compressor::get_comp_alg_name(i));
    EXPECT_EQ(i, Compressor::get_comp_alg_type(algs[i]).value_or(Compressor::COMP_ALG_LAST));
  }
  const char* modes[] = {"none", "passive", "aggressive", "force"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(modes[i], Compressor::get_comp_mode_name(i));
    EXPECT_EQ(i, Compressor::get_comp_mode_type(modes[i]).value_or(Compressor::CompressionMode(9)));
  }
  for (int bad : {5, -1, 1 << 30}) {
    EXPECT_STREQ("???", Compressor::get_comp_alg_name(bad));
  }
  for (int bad : {4, -1}) {
    EXPECT_STREQ("???", Compressor::get_comp_mode_name(bad));
  }
  for (const char* bad : {"LZ4", "zlib ", " zlib", "", "random", "???"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Compressor::get_comp_alg_type(bad).has_value());
  }
  for (const char* bad : {"Force", "none ", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Compressor::get_comp_mode_type(bad).has_value());
  }
}

TEST_F(compressor, CreateLoadsThePluginAndRoundTrips) {
  CompressorRef cs = Compressor::create(&cct, "testcomp");
  ASSERT_NE(nullptr, cs);
  EXPECT_TRUE(errors().empty());
  {
    std::lock_guard l(cct.get_plugin_registry()->lock);
    EXPECT_NE(nullptr, cct.get_plugin_registry()->get("compressor", "testcomp"));
  }
  EXPECT_EQ(Compressor::COMP_ALG_NONE, cs->get_type());

  vexo::bufferlist in;
  in.append("hello ");
  in.append(vexo::bufferptr("segmented world", 15));
  std::optional<int32_t> message;
  vexo::bufferlist compressed;
  ASSERT_EQ(0, cs->compress(in, compressed, message));
  ASSERT_TRUE(message.has_value());

  vexo::bufferlist out;
  ASSERT_EQ(0, cs->decompress(compressed, out, message));
  EXPECT_EQ(in.to_str(), out.to_str());

  // By cursor: exactly the compressed length is read, the rest stays.
  vexo::bufferlist framed = compressed;
  framed.append("trailer");
  auto p = std::as_const(framed).begin();
  vexo::bufferlist out2;
  ASSERT_EQ(0, cs->decompress(p, compressed.length(), out2, message));
  EXPECT_EQ(in.to_str(), out2.to_str());
  EXPECT_EQ(7u, p.get_remaining());

  // Corrupt input is refused with an error, not a crash.
  vexo::bufferlist truncated;
  truncated.substr_of(compressed, 0, compressed.length() - 1);
  vexo::bufferlist junk;
  EXPECT_EQ(-22, cs->decompress(truncated, junk, message));
  EXPECT_EQ(-22, cs->decompress(compressed, junk, std::nullopt));

  // The same plug-in object serves the next create.
  EXPECT_NE(nullptr, Compressor::create(&cct, "testcomp"));
}

TEST_F(compressor, CreateFailures) {
  struct Case {
    std::string name;
    bool made;
    std::string last_error;
  };
  const Case cases[] = {
      {"missing", false, "create cannot load compressor of type missing"},
      {"notcompressor", false, "create cannot load compressor of type notcompressor"},
      {"../testtype/good", false, "create cannot load compressor of type ../testtype/good"},
      // The factory's own text is not logged; what it left is returned.
      {"failfactory", true, "create factory return error -95"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors();
    CompressorRef cs = Compressor::create(&cct, c.name);
    EXPECT_EQ(c.made, cs != nullptr);
    const auto lines = errors();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(c.last_error, lines.back());
  }
}

TEST_F(compressor, CreateByNumber) {
  errors();
  for (int bad : {5, 7, -1}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(nullptr, Compressor::create(&cct, bad));
    EXPECT_EQ(std::vector<std::string>{"create invalid algorithm value:" + std::to_string(bad)},
              errors());
  }
  // 0 is not special: it looks for a plug-in named "none".
  EXPECT_EQ(nullptr, Compressor::create(&cct, 0));
  const auto lines = errors();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ("create cannot load compressor of type none", lines.back());
}

TEST_F(compressor, RandomDrawsFromTheThreadEngine) {
  using vexo::util::detail::minstd_engine;
  // The first seed whose first draw over 0..4 is `want`.
  auto seed_for = [](int want) {
    for (uint64_t seed = 1;; ++seed) {
      minstd_engine e;
      vexo::util::detail::seed_rng(e, seed);
      if (std::uniform_int_distribution<int>(0, 4)(e) == want) {
        return seed;
      }
    }
  };
  auto& engine = vexo::util::detail::engine<minstd_engine>();

  errors();
  vexo::util::detail::seed_rng(engine, seed_for(0));
  EXPECT_EQ(nullptr, Compressor::create(&cct, "random"));
  EXPECT_TRUE(cct._log->get_queued().empty()) << "a draw of 0 logs nothing";

  for (int alg = 1; alg < 5; ++alg) {
    SCOPED_TRACE(alg);
    vexo::util::detail::seed_rng(engine, seed_for(alg));
    EXPECT_EQ(nullptr, Compressor::create(&cct, "random"));
    const auto lines = errors();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(
        std::string("create cannot load compressor of type ") + Compressor::get_comp_alg_name(alg),
        lines.back());
  }
  vexo::util::detail::randomize_rng();
}

}  // namespace test_compressor
