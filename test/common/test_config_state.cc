#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "common/config_expand.h"
#include "common/options/build_options.h"
#include "config_fixture.h"
#include "support/json_formatter.h"

using config_test::ConfigState;

using config_test::ScopedEnv;

TEST(config_state, SchemaHoldsEveryOptionAndOneDebugOptionPerSubsystem) {
  ConfigState s;
  EXPECT_EQ(2131u, vexo_options.size());
  EXPECT_EQ("host", vexo_options.front().name);
  EXPECT_EQ("exporter_sort_metrics", vexo_options.back().name);
  EXPECT_EQ(2131u + 94u, s.conf.schema.size());
  ASSERT_EQ(94u, s.conf.debug_options.size());

  const Option* none = s.conf.find_option("debug_none");
  ASSERT_NE(nullptr, none);
  EXPECT_EQ(0, none->log_subsystem);
  EXPECT_EQ(&s.conf.debug_options.front(), none);
  EXPECT_EQ("0/5", std::get<std::string>(none->default_value));
  const Option* osd = s.conf.find_option("debug_osd");
  ASSERT_NE(nullptr, osd);
  EXPECT_EQ("1/5", std::get<std::string>(osd->default_value));
  EXPECT_EQ("Debug level for osd", osd->desc);
  EXPECT_EQ(Option::TYPE_STR, osd->type);
  EXPECT_EQ(Option::LEVEL_ADVANCED, osd->level);
  EXPECT_EQ(uint32_t{Option::FLAG_RUNTIME}, osd->flags);
  EXPECT_EQ(93, s.conf.debug_options.back().log_subsystem);
  // Debug option changes never enter the changed set of a fresh state.
  EXPECT_TRUE(s.values.changed.empty());
}

TEST(config_state, DefaultsByProcessKind) {
  ConfigState client;
  ConfigState daemon(true);
  EXPECT_EQ(500, client.values.log_max_recent);
  EXPECT_EQ(10000, daemon.values.log_max_recent);
  EXPECT_EQ("10000", daemon.get("log_max_recent"));

  // The daemon's admin socket path is expanded; no "$" is left.
  std::string sock = daemon.values.admin_socket;
  EXPECT_FALSE(sock.empty());
  EXPECT_EQ(std::string::npos, sock.find('$')) << sock;
  EXPECT_EQ("", client.get("admin_socket"));

  // Text defaults that their validator rewrites are stored at "default".
  for (const auto& [name, text] :
       {std::pair{"vkq_default_features", "61"}, std::pair{"vkq_qos_exclude_ops", "0"}}) {
    SCOPED_TRACE(name);
    auto [v, found] = client.values.get_value(name, SOURCE_DEFAULT);
    ASSERT_TRUE(found);
    EXPECT_EQ(text, std::get<std::string>(v));
  }
  EXPECT_EQ("0/5", *client.conf.get_val_default("debug_none"));
  EXPECT_FALSE(client.conf.get_val_default("no_such_option"));
}

TEST(config_state, KeysAreNormalised) {
  ConfigState s;
  std::ostringstream report;
  ASSERT_EQ(0, s.conf.set_val(s.values, s.tracker, " log  max  recent ", "77", &report));
  EXPECT_EQ("Set log_max_recent to 77", report.str());
  EXPECT_EQ(77, s.values.log_max_recent);
  EXPECT_EQ("77", s.get("log\tmax  recent"));
  EXPECT_TRUE(s.values.changed.count("log_max_recent"));
}

TEST(config_state, BufferReads) {
  ConfigState s;
  ASSERT_GE(s.set("log_file", "abc"), 0);
  struct Case {
    int len;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {3, -ENAMETOOLONG, "ab"},
      {4, 0, "abc"},
      {1, -ENAMETOOLONG, ""},
      // No room at all: nothing is written.
      {0, -ENAMETOOLONG, "untouched"},
      {-2, -ENAMETOOLONG, "untouched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.len);
    char buf[16];
    std::strcpy(buf, "untouched");
    char* p = buf;
    EXPECT_EQ(c.result, s.conf.get_val(s.values, "log_file", &p, c.len));
    EXPECT_STREQ(c.text, buf);
  }
  char* fresh = nullptr;
  ASSERT_EQ(0, s.conf.get_val(s.values, "log  file", &fresh, -1));
  EXPECT_STREQ("abc", fresh);
  std::free(fresh);

  char buf[8];
  char* p = buf;
  EXPECT_EQ(-EINVAL, s.conf.get_val(s.values, "", &p, 8));
  EXPECT_EQ(-ENOENT, s.conf.get_val(s.values, "no_such_option", &p, 8));
  std::string out = "kept";
  EXPECT_EQ(-ENOENT, s.conf.get_val(s.values, "no_such_option", &out));
  EXPECT_EQ("kept", out);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(s.conf.get_val_generic(s.values, "")));
}

TEST(config_state, DebugLevels) {
  ConfigState s;
  struct Case {
    const char* value;
    int result;
    const char* stored;
    const char* error;
  };
  const Case cases[] = {
      {"5", ConfigValues::VALUE_EFFECTIVE, "5/5", ""},
      {"5/7", ConfigValues::VALUE_EFFECTIVE, "5/7", ""},
      {"100", -ERANGE, nullptr, "value must be in range [0, 99]"},
      {"-1", -ERANGE, nullptr, "value must be in range [0, 99]"},
      {"3/100", -ERANGE, nullptr, "value must be in range [0, 99]"},
      {"abc", -EINVAL, nullptr, "value must take the form N or N/M, where N and M are integers"},
      // Beyond int: out of range, never cut into [0, 99].
      {"4294967301", -ERANGE, nullptr, "value must be in range [0, 99]"},
      {"5/4294967303", -ERANGE, nullptr, "value must be in range [0, 99]"},
      {" 6/", ConfigValues::VALUE_EFFECTIVE, "6/6", ""},
      {"5/7 trailing", ConfigValues::VALUE_EFFECTIVE, "5/7 trailing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string err;
    const int r = s.conf._set_val(s.values, s.tracker, c.value, *s.conf.find_option("debug_osd"),
                                  SOURCE_OVERRIDE, &err);
    EXPECT_EQ(c.result, r);
    EXPECT_EQ(c.error, err);
    if (c.stored) {
      EXPECT_EQ(c.stored, s.get("debug_osd"));
    }
  }
  // The last accepted value set the levels; the name never entered the
  // changed set.
  const unsigned osd = static_cast<unsigned>(s.conf.find_option("debug_osd")->log_subsystem);
  EXPECT_EQ(5, s.values.subsys.get_log_level(osd));
  EXPECT_EQ(7, s.values.subsys.get_gather_level(osd));
  EXPECT_FALSE(s.values.changed.count("debug_osd"));
}

TEST(config_state, RuntimeGuard) {
  ConfigState s;
  // Before thread start anything goes.
  ASSERT_EQ(ConfigValues::VALUE_EFFECTIVE, s.set("log_file", "/a"));
  s.conf.set_safe_to_start_threads();

  std::string err;
  const Option& log_file = *s.conf.find_option("log_file");
  EXPECT_EQ(-1, s.conf._set_val(s.values, s.tracker, "/b", log_file, SOURCE_OVERRIDE, &err));
  EXPECT_EQ("Configuration option 'log_file' may not be modified at runtime", err);
  EXPECT_EQ("/a", s.get("log_file"));
  // The value in force passes.
  err.clear();
  EXPECT_EQ(ConfigValues::VALUE_UNCHANGED,
            s.conf._set_val(s.values, s.tracker, "/a", log_file, SOURCE_OVERRIDE, &err));
  // So does anything an observer follows.
  s.tracker.tracked.insert("log_file");
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE,
            s.conf._set_val(s.values, s.tracker, "/b", log_file, SOURCE_OVERRIDE, &err));
  // Numeric options without explicit_runtime change at run time.
  EXPECT_EQ(ConfigValues::VALUE_EFFECTIVE, s.set("osd_max_backfills", "3"));
  s.conf._clear_safe_to_start_threads();
}

TEST(config_state, ShadowedStoresMoveNothingButTheEncoding) {
  ConfigState s;
  ASSERT_EQ(ConfigValues::VALUE_EFFECTIVE, s.set("log_max_recent", "42", SOURCE_CMDLINE));
  s.values.changed.clear();
  vexo::bufferlist bl;
  uint64_t version = 0;
  s.conf.get_config_bl(s.values, 0, &bl, &version);
  ASSERT_NE(0u, s.conf.values_encoding.length());

  EXPECT_EQ(ConfigValues::VALUE_SHADOWED, s.set("log_max_recent", "7", SOURCE_FILE));
  EXPECT_EQ(0u, s.conf.values_encoding.length());
  EXPECT_EQ(42, s.values.log_max_recent);
  EXPECT_TRUE(s.values.changed.empty());

  // Removing the top level falls back to the next, member included;
  // removing the only value falls back to the default.
  EXPECT_EQ(0, s.conf._rm_val(s.values, "log_max_recent", SOURCE_CMDLINE));
  EXPECT_EQ(7, s.values.log_max_recent);
  EXPECT_EQ(0, s.conf._rm_val(s.values, "log_max_recent", SOURCE_FILE));
  EXPECT_EQ(500, s.values.log_max_recent);
  EXPECT_EQ(-ENOENT, s.conf._rm_val(s.values, "log_max_recent", SOURCE_FILE));
  EXPECT_EQ(-EINVAL, s.conf._rm_val(s.values, "log max recent", SOURCE_FILE));
}

TEST(config_state, SetValReports) {
  ConfigState s;
  struct Case {
    const char* key;
    const char* value;
    int result;
    const char* report;
  };
  const Case cases[] = {
      {"", "1", -EINVAL, "No key specified"},
      {"osd_max_backfills", nullptr, -EINVAL, ""},
      {"no such", "1", -ENOENT, "Configuration option not found: 'no such'"},
      {"osd_max_backfills", "3", 0, "Set osd_max_backfills to 3"},
      // Unchanged still reports.
      {"osd_max_backfills", "3", 0, "Set osd_max_backfills to 3"},
      // Secrets never appear in a report.
      {"key", "AQBsecret==", 0, "Set key to <redacted>"},
      {"qxg_sts_client_secret", "hunter2", 0, "Set qxg_sts_client_secret to <redacted>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::ostringstream report;
    EXPECT_EQ(c.result, s.conf.set_val(s.values, s.tracker, c.key, c.value, &report));
    EXPECT_EQ(c.report, report.str());
  }
  // The stored secret keeps its value for typed reads.
  EXPECT_EQ("AQBsecret==", s.get("key"));
  EXPECT_EQ("AQBsecret==", std::string(s.values.key));
  EXPECT_TRUE(md_config_t::is_secret("key"));
  EXPECT_FALSE(md_config_t::is_secret("keyring"));
}

TEST(config_state, SecretListNamesRealTextOptions) {
  ConfigState s;
  for (const char* name : {"key", "qxg_crypt_default_encryption_key", "qxg_crypt_kmip_password",
                           "qxg_keystone_admin_password", "qxg_keystone_barbican_password",
                           "qxg_opa_token", "qxg_sts_client_secret", "qxg_sts_key"}) {
    SCOPED_TRACE(name);
    const Option* o = s.conf.find_option(name);
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(Option::TYPE_STR, o->type);
    EXPECT_TRUE(md_config_t::is_secret(name));
  }
}

TEST(config_state, SetValOrDieEndsTheProcess) {
  ConfigState s;
  EXPECT_EXIT(s.conf.set_val_or_die(s.values, s.tracker, "osd_max_backfills", "lots"),
              testing::ExitedWithCode(1), "set_val_or_die\\(osd_max_backfills\\): ");
  s.conf.set_val_or_die(s.values, s.tracker, "osd_max_backfills", "4");
  EXPECT_EQ("4", s.get("osd_max_backfills"));
}

// ---- Expansion

namespace test_config_state {

struct ExpandFixture : testing::Test {
  ExpandFixture() {
    s.values.cluster = "prod";
    s.values.name.set(4, "3");
  }
  std::string expand(const std::string& raw) {
    EXPECT_GE(s.set("log_file", raw), 0);
    return s.get("log_file");
  }
  ConfigState s;
};

}  // namespace test_config_state

using config_expand = test_config_state::ExpandFixture;

TEST_F(config_expand, ReferenceSyntax) {
  ScopedEnv home("HOME", "/home/u");
  ScopedEnv pd("ProgramData", nullptr);
  ASSERT_GE(s.set("osd_max_backfills", "7"), 0);
  struct Case {
    const char* raw;
    const char* expanded;
  };
  const Case cases[] = {
      {"x$", "x$"},
      {"$$", "$$"},
      {"$-a", "$-a"},
      {"${}", "$"},
      {"$cluster.conf", "prod.conf"},
      {"${cluster}x", "prodx"},
      {"$clusterx", "$clusterx"},
      {"$ID", "$ID"},
      {"$id1", "31"},
      {"x$home/y", "x/home/u/y"},
      {"[$programdata]", "[]"},
      {"$data_dir/config", "$data_dir/config"},
      {"$type.$num/$name", "osd.3/osd.3"},
      {"${nosuch}", "${nosuch}"},
      {"${unclosed", "$"},
      {"${run-rest", "$-rest"},
      {"n=$osd_max_backfills", "n=7"},
      // A referenced option without a value contributes nothing.
      {"<$mon_host>", "<>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(c.expanded, expand(c.raw));
  }
  EXPECT_EQ(std::to_string(reinterpret_cast<uintptr_t>(&s.conf)), expand("$cctid"));
}

TEST_F(config_expand, LoopsAreBrokenAndReported) {
  ASSERT_GE(s.set("log_file", "$monmap"), 0);
  ASSERT_GE(s.set("monmap", "$log_file"), 0);
  std::ostringstream err;
  Option::value_t v = s.conf._get_val(s.values, *s.conf.find_option("log_file"), nullptr, &err);
  EXPECT_EQ("$log_file", std::get<std::string>(v));
  EXPECT_EQ(
      "variable expansion loop at log_file=$monmap\n"
      "expansion stack:\n"
      "monmap=$log_file\n"
      "log_file=$monmap\n",
      err.str());

  // Self reference: only the option itself on the stack.
  ASSERT_GE(s.set("monmap", "a$monmap"), 0);
  err.str("");
  v = s.conf._get_val(s.values, *s.conf.find_option("monmap"), nullptr, &err);
  EXPECT_EQ("$monmap", std::get<std::string>(v));
  EXPECT_EQ("variable expansion loop at monmap=a$monmap\nexpansion stack:\nmonmap=a$monmap\n",
            err.str());

  // Two references to a looping option are expanded separately.
  ASSERT_GE(s.set("monmap", "$monmap"), 0);
  ASSERT_GE(s.set("log_file", "$monmap $monmap"), 0);
  EXPECT_EQ("$monmap $monmap", s.get("log_file"));

  // A value used twice, without a loop, expands twice.
  ASSERT_GE(s.set("monmap", "m"), 0);
  EXPECT_EQ("m m", s.get("log_file"));
}

TEST_F(config_expand, LoopReportMasksSecrets) {
  ASSERT_GE(s.set("key", "secret$log_file"), 0);
  ASSERT_GE(s.set("log_file", "$key"), 0);
  std::ostringstream err;
  s.conf._get_val(s.values, *s.conf.find_option("log_file"), nullptr, &err);
  EXPECT_EQ(std::string::npos, err.str().find("secret")) << err.str();
  EXPECT_NE(std::string::npos, err.str().find("key=<redacted>")) << err.str();
}

TEST_F(config_expand, PidDependentOptionsAreKeptOnce) {
  {
    ScopedEnv pid("PID", nullptr);
    EXPECT_EQ("p" + std::to_string(::getpid()), expand("p$pid"));
  }
  ScopedEnv pid("PID", "");
  EXPECT_EQ("p", expand("p$pid"));
  for (int i = 0; i < 5; ++i) {
    s.get("log_file");
  }
  s.conf.update_legacy_vals(s.values);
  EXPECT_EQ(std::vector<std::string>{"log_file"}, s.conf.pid_dependent_options);

  // After the fork the option is refreshed, and still depends on $pid.
  ScopedEnv child("PID", "4242");
  s.values.changed.clear();
  EXPECT_TRUE(s.conf.finalize_reexpand_meta(s.values, s.tracker));
  EXPECT_EQ("p4242", std::string(s.values.log_file));
  EXPECT_TRUE(s.values.changed.count("log_file"));
  EXPECT_EQ(std::vector<std::string>{"log_file"}, s.conf.pid_dependent_options);

  // Once no value uses $pid the list drains.
  ASSERT_GE(s.set("log_file", "plain"), 0);
  EXPECT_FALSE(s.conf.finalize_reexpand_meta(s.values, s.tracker));
  EXPECT_TRUE(s.conf.pid_dependent_options.empty());
}

TEST_F(config_expand, EarlyExpansionAndTypedValues) {
  std::string text = "/etc/vexo/$cluster.conf";
  std::ostringstream err;
  s.conf.early_expand_meta(s.values, text, &err);
  EXPECT_EQ("/etc/vexo/prod.conf", text);
  text = "$pid";
  ScopedEnv pid("PID", "9");
  s.conf.early_expand_meta(s.values, text, &err);
  EXPECT_EQ("9", text);
  // Free-standing texts never enter the pid list.
  EXPECT_TRUE(s.conf.pid_dependent_options.empty());

  // Values that are not text are returned unchanged.
  expand_stack_t stack;
  const Option::value_t n = uint64_t{5};
  EXPECT_EQ(n, s.conf._expand_meta(s.values, n, nullptr, &stack, nullptr));
  EXPECT_TRUE(stack.empty());
}

TEST(config_state, BrokenSchemasAbort) {
  {
    ConfigState s;
    s.conf.schema.erase("keyfile");
    EXPECT_DEATH(s.conf.validate_schema(), "Non-existent see-also key 'keyfile' on option '");
  }
  {
    ConfigState s;
    s.conf.schema.erase("heartbeat_inject_failure");
    EXPECT_DEATH(s.conf.validate_schema(),
                 "Schema is missing legacy field 'heartbeat_inject_failure'");
  }
}

TEST(config_state, OptionDump) {
  ConfigState s;
  vexo::test::TestJSONFormatter f;
  s.conf.config_options(&f);
  const std::string out = f.str();
  // In name order.
  EXPECT_EQ(0u, out.find("[{\"name\":\"admin_socket\",")) << out.substr(0, 80);
  EXPECT_NE(std::string::npos, out.find("\"name\":\"debug_osd\""));
}
