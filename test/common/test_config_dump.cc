#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config_fixture.h"
#include "support/json_formatter.h"

using config_test::ConfigState;

namespace test_config_dump {

// Reads the values encoding back: entries (name, [(level, text)]) and the
// unapplied pairs.
struct Decoded {
  std::vector<std::pair<std::string, std::vector<std::pair<int32_t, std::string>>>> entries;
  std::vector<std::pair<std::string, std::string>> unapplied;
};

class Reader {
 public:
  explicit Reader(vexo::bufferlist& bl)
      : p(bl.length() ? bl.c_str() : nullptr), end(p + bl.length()) {}
  uint32_t u32() {
    EXPECT_LE(p + 4, end);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    p += 4;
    return v;
  }
  std::string str() {
    const uint32_t n = u32();
    std::string s(p, n);
    p += n;
    return s;
  }
  bool done() const { return p == end; }

 private:
  const char* p;
  const char* end;
};

Decoded decode_values(vexo::bufferlist& bl) {
  Decoded d;
  Reader r(bl);
  for (uint32_t n = r.u32(); n > 0; --n) {
    auto& e = d.entries.emplace_back();
    e.first = r.str();
    for (uint32_t l = r.u32(); l > 0; --l) {
      const auto level = static_cast<int32_t>(r.u32());
      e.second.emplace_back(level, r.str());
    }
  }
  for (uint32_t n = r.u32(); n > 0; --n) {
    std::string name = r.str();
    d.unapplied.emplace_back(std::move(name), r.str());
  }
  EXPECT_TRUE(r.done());
  return d;
}

}  // namespace test_config_dump

using test_config_dump::decode_values;

TEST(config_dump, ShowConfigListsEveryOptionWithSecretsMasked) {
  ConfigState s;
  s.values.cluster = "prod";
  s.values.name.set(4, "3");
  ASSERT_GE(s.set("key", "AQBsecret"), 0);
  ASSERT_GE(s.set("log_file", "/var/log/$cluster-$name.log"), 0);
  std::ostringstream out;
  s.conf.show_config(s.values, out);
  const std::string text = out.str();
  EXPECT_EQ(0u, text.find("name = osd.3\ncluster = prod\n"));
  EXPECT_NE(std::string::npos, text.find("\nlog_file = /var/log/prod-osd.3.log\n"));
  EXPECT_NE(std::string::npos, text.find("\nkey = <redacted>\n"));
  EXPECT_NE(std::string::npos, text.find("\nmon_host = \n"));
  EXPECT_EQ(std::string::npos, text.find("AQBsecret"));
  EXPECT_EQ(static_cast<long>(s.conf.schema.size() + 2),
            std::count(text.begin(), text.end(), '\n'));

  vexo::test::TestJSONFormatter f;
  f.open_object_section("config");
  s.conf.show_config(s.values, &f);
  f.close_section();
  EXPECT_EQ(0u, f.str().find("{\"name\":\"osd.3\",\"cluster\":\"prod\","));
  EXPECT_NE(std::string::npos, f.str().find("\"key\":\"<redacted>\""));
  EXPECT_EQ(std::string::npos, f.str().find("AQBsecret"));
}

TEST(config_dump, DiffShowsLevelsAndTheFinalValue) {
  ConfigState s;
  s.values.cluster = "prod";
  ASSERT_GE(s.set("osd_max_backfills", "3", SOURCE_FILE), 0);
  ASSERT_GE(s.set("osd_max_backfills", "4", SOURCE_OVERRIDE), 0);
  ASSERT_GE(s.set("log_file", "$cluster.log", SOURCE_DEFAULT), 0);
  ASSERT_GE(s.set("key", "AQBsecret", SOURCE_CMDLINE), 0);
  ASSERT_GE(s.set("osd_fast_shutdown", "false", SOURCE_MON), 0);
  ASSERT_GE(s.set("log_max_recent", "9", SOURCE_ENV), 0);
  ASSERT_EQ(0, s.conf._rm_val(s.values, "log_max_recent", SOURCE_ENV));
  vexo::test::TestJSONFormatter f;
  f.open_object_section("diff");
  s.conf.diff(s.values, &f);
  f.close_section();
  // Every name with values, the rewritten built-in text defaults included.
  EXPECT_EQ(
      "{"
      "\"key\":{\"default\":\"<redacted>\",\"cmdline\":\"<redacted>\",\"final\":\"<redacted>\"},"
      "\"log_file\":{\"default\":\"$cluster.log\",\"final\":\"prod.log\"},"
      "\"osd_fast_shutdown\":{\"default\":true,\"mon\":false,\"final\":false},"
      "\"osd_max_backfills\":{\"default\":1,\"file\":3,\"override\":4,\"final\":4},"
      "\"vkq_default_features\":{\"default\":\"61\",\"final\":\"61\"},"
      "\"vkq_qos_exclude_ops\":{\"default\":\"0\",\"final\":\"0\"}"
      "}",
      f.str());
}

TEST(config_dump, ValuesEncoding) {
  ConfigState s;
  // Without the rewritten defaults the store is empty.
  s.values.values.clear();
  vexo::bufferlist bl;
  uint64_t version = 0;
  s.conf.get_config_bl(s.values, 0, &bl, &version);
  EXPECT_EQ(1u, version);
  EXPECT_EQ(std::string(8, '\0'), std::string(bl.c_str(), bl.length()));

  // Unchanged: the caller's buffer and version stay as they are.
  vexo::bufferlist untouched;
  untouched.append("x", 1);
  uint64_t v2 = 77;
  s.conf.get_config_bl(s.values, version, &untouched, &v2);
  EXPECT_EQ(77u, v2);
  EXPECT_EQ(1u, untouched.length());

  ASSERT_GE(s.set("key", "AQBsecret", SOURCE_CMDLINE), 0);
  ASSERT_GE(s.set("log_file", "$cluster.log", SOURCE_FILE), 0);
  ASSERT_GE(s.set("log_file", "/x", SOURCE_OVERRIDE), 0);
  ASSERT_GE(s.set("host", "h1", SOURCE_FILE), 0);
  ASSERT_GE(s.set("log_max_recent", "9", SOURCE_ENV), 0);
  ASSERT_EQ(0, s.conf._rm_val(s.values, "log_max_recent", SOURCE_ENV));
  s.conf.unapplied_mon_values = {
      {"fsid", "f"}, {"log_file", "/m"}, {"osd_max_backfills", "5"}, {"nosuch", "1"}};
  s.conf.values_encoding.clear();
  s.conf.get_config_bl(s.values, version, &bl, &version);
  EXPECT_EQ(2u, version);
  auto d = decode_values(bl);
  using levels = std::vector<std::pair<int32_t, std::string>>;
  ASSERT_EQ(4u, d.entries.size());
  // The managers receive the real key: they read the encoding as a peer.
  EXPECT_EQ("key", d.entries[0].first);
  EXPECT_EQ((levels{{SOURCE_CMDLINE, "AQBsecret"}}), d.entries[0].second);
  EXPECT_EQ("log_file", d.entries[1].first);
  EXPECT_EQ((levels{{SOURCE_FILE, "$cluster.log"}, {SOURCE_OVERRIDE, "/x"}}), d.entries[1].second);
  EXPECT_EQ("log_max_recent", d.entries[2].first);
  EXPECT_TRUE(d.entries[2].second.empty());
  EXPECT_EQ("osd_max_backfills", d.entries[3].first);
  EXPECT_EQ((levels{{SOURCE_DEFAULT, "1"}}), d.entries[3].second);
  EXPECT_EQ(4u, d.unapplied.size());
  EXPECT_EQ("fsid", d.unapplied[0].first);

  // Several changes, one version step.
  ASSERT_GE(s.set("osd_max_backfills", "2"), 0);
  ASSERT_GE(s.set("osd_max_backfills", "3"), 0);
  s.conf.get_config_bl(s.values, version, &bl, &version);
  EXPECT_EQ(3u, version);
}

TEST(config_dump, DefaultsEncodingIsBuiltOnce) {
  ConfigState s(true);
  ASSERT_GE(s.set("osd_max_backfills", "7", SOURCE_DEFAULT), 0);
  vexo::bufferlist bl;
  s.conf.get_defaults_bl(s.values, &bl);
  test_config_dump::Reader r(bl);
  ASSERT_EQ(s.conf.schema.size(), r.u32());
  std::map<std::string, std::string> defaults;
  while (!r.done()) {
    std::string name = r.str();
    defaults[name] = r.str();
  }
  EXPECT_EQ(s.conf.schema.size(), defaults.size());
  EXPECT_EQ("7", defaults["osd_max_backfills"]);
  EXPECT_EQ("10000", defaults["log_max_recent"]);
  EXPECT_EQ("", defaults["mon_host"]);
  EXPECT_EQ("1/5", defaults["debug_osd"]);

  ASSERT_GE(s.set("osd_max_backfills", "8", SOURCE_DEFAULT), 0);
  vexo::bufferlist again;
  s.conf.get_defaults_bl(s.values, &again);
  EXPECT_TRUE(bl.contents_equal(again));
}
