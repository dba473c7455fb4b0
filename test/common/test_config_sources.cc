#include <fcntl.h>
#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <list>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/vexo_context.h"
#include "config_fixture.h"
#include "log/Entry.h"
#include "log/Log.h"

using config_test::ConfigState;

namespace test_config_sources {

// A fresh directory removed at scope exit.
struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/config_sources_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string write(const std::string& name, const std::string& text) const {
    const std::string p = path + "/" + name;
    std::ofstream(p) << text;
    return p;
  }
  std::string path;
};

std::vector<const char*> args_of(std::initializer_list<const char*> a) {
  return std::vector<const char*>(a);
}

std::optional<std::string> at_level(ConfigState& s, const char* name, int level) {
  auto [v, found] = s.values.get_value(name, level);
  if (!found) {
    return std::nullopt;
  }
  return Option::to_str(v);
}

}  // namespace test_config_sources

using config_test::ScopedEnv;
using test_config_sources::args_of;
using test_config_sources::at_level;
using test_config_sources::TempDir;

// ---- Command line

TEST(config_args, OptionForms) {
  struct Case {
    std::vector<const char*> args;
    const char* name;
    int level;
    const char* value;
  };
  const Case cases[] = {
      {{"--osd-max-backfills", "3"}, "osd_max_backfills", SOURCE_CMDLINE, "3"},
      {{"--osd_max_backfills=3"}, "osd_max_backfills", SOURCE_CMDLINE, "3"},
      {{"--osd_max_backfills", "3"}, "osd_max_backfills", SOURCE_CMDLINE, "3"},
      {{"--default-osd_max_backfills", "3"}, "osd_max_backfills", SOURCE_DEFAULT, "3"},
      {{"--osd_fast_shutdown"}, "osd_fast_shutdown", SOURCE_CMDLINE, "true"},
      {{"--osd_fast_shutdown=false"}, "osd_fast_shutdown", SOURCE_CMDLINE, "false"},
      {{"--osd_fast_shutdown", "0"}, "osd_fast_shutdown", SOURCE_CMDLINE, "false"},
      {{"--no-osd_fast_shutdown"}, "osd_fast_shutdown", SOURCE_CMDLINE, "false"},
      {{"--debug-osd", "7"}, "debug_osd", SOURCE_CMDLINE, "7/7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ConfigState s;
    auto args = c.args;
    EXPECT_EQ(0, s.conf.parse_argv(s.values, s.tracker, args, SOURCE_CMDLINE));
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(c.value, at_level(s, c.name, c.level).value_or("<none>"));
  }
}

TEST(config_args, WalkStopsAtDoubleDashAndAtARefusal) {
  ConfigState s;
  auto args =
      args_of({"word", "--nosuch", "x", "--osd_max_backfills", "2", "--", "--log_max_recent", "5"});
  EXPECT_EQ(0, s.conf.parse_argv(s.values, s.tracker, args, SOURCE_CMDLINE));
  EXPECT_EQ(args_of({"word", "--nosuch", "x", "--", "--log_max_recent", "5"}), args);
  EXPECT_EQ(2u, s.values.osd_max_backfills);
  EXPECT_EQ(500, s.values.log_max_recent);

  args = args_of({"--osd_fast_shutdown=maybe", "--log_max_recent", "5"});
  testing::internal::CaptureStderr();
  EXPECT_GT(0, s.conf.parse_argv(s.values, s.tracker, args, SOURCE_CMDLINE));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(args_of({"--log_max_recent", "5"}), args);

  args = args_of({"--osd_max_backfills", "lots", "--log_max_recent", "5"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(-EINVAL, s.conf.parse_argv(s.values, s.tracker, args, SOURCE_CMDLINE));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(0u, err.find("parse error setting 'osd_max_backfills' to 'lots' (")) << err;
  EXPECT_EQ(args_of({"--log_max_recent", "5"}), args);
  EXPECT_EQ(500, s.values.log_max_recent);

  s.conf.set_safe_to_start_threads();
  EXPECT_EQ(-ENOSYS, s.conf.parse_argv(s.values, s.tracker, args, SOURCE_CMDLINE));
}

TEST(config_args, FixedFlags) {
  ConfigState s;
  TempDir dir;
  const std::string keyfile = dir.write("k", std::string("AQBkey\n\0tail", 12));
  auto args = args_of({"-d", "--no-mon-config", "-m", "10.0.0.1", "-K", keyfile.c_str(), "-k",
                       "/kr", "-r", "/mnt", "--show_config_value", "host", "--show_config"});
  ASSERT_EQ(0, s.conf.parse_argv(s.values, s.tracker, args, SOURCE_CMDLINE));
  EXPECT_TRUE(args.empty());
  for (const auto& [name, value] :
       std::map<const char*, const char*>{{"fuse_debug", "true"},
                                          {"daemonize", "false"},
                                          {"log_file", ""},
                                          {"log_to_stderr", "true"},
                                          {"err_to_stderr", "true"},
                                          {"log_to_syslog", "false"},
                                          {"mon_host", "10.0.0.1"},
                                          {"keyring", "/kr"},
                                          {"client_mountpoint", "/mnt"}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(value, at_level(s, name, SOURCE_OVERRIDE).value_or("<none>"));
  }
  // The key file's content up to its first NUL, line end included.
  EXPECT_EQ("AQBkey\n", std::string(s.values.key));
  EXPECT_TRUE(s.values.no_mon_config);
  EXPECT_TRUE(s.conf.show_config_requested);
  EXPECT_EQ("host", s.conf.show_config_value_name);

  args = args_of({"--keyfile", "/nonexistent/key", "--osd_max_backfills", "9"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(0, s.conf.parse_argv(s.values, s.tracker, args, SOURCE_CMDLINE));
  EXPECT_EQ(0u, testing::internal::GetCapturedStderr().find("cannot read keyfile: "));
  EXPECT_EQ(9u, s.values.osd_max_backfills);
}

TEST(config_args, FixedFlagFailuresEndTheProcess) {
  ConfigState s;
  auto bad = args_of({"--bind", "not-an-address"});
  EXPECT_EXIT(s.conf.parse_argv(s.values, s.tracker, bad, SOURCE_CMDLINE),
              testing::ExitedWithCode(1), "set_val_or_die\\(public_addr\\): ");
  auto missing = args_of({"--monmap"});
  EXPECT_EXIT(s.conf.parse_argv(s.values, s.tracker, missing, SOURCE_CMDLINE),
              testing::ExitedWithCode(1), "");
}

TEST(config_args, ShowConfigRequestsPrintAndExit) {
  ConfigState s;
  s.values.cluster = "prod";
  s.conf.show_config_value_name = "cluster_network";
  ASSERT_GE(s.set("cluster_network", "10.1.0.0/16"), 0);
  EXPECT_EXIT(s.conf.do_argv_commands(s.values), testing::ExitedWithCode(0), "");
  s.conf.show_config_value_name = "no_such";
  EXPECT_EXIT(s.conf.do_argv_commands(s.values), testing::ExitedWithCode(1),
              "failed to get config option 'no_such': option not found");
  s.conf.show_config_value_name.clear();
  s.conf.do_argv_commands(s.values);  // nothing requested: returns
}

TEST(config_args, ShowConfigOutputSurvivesAPipe) {
  // The printed value must reach a pipe although the process leaves
  // without exit handlers.
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    ConfigState s;
    s.conf.show_config_value_name = "osd_max_backfills";
    s.conf.do_argv_commands(s.values);
    _exit(3);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ("1\n", out);
}

TEST(config_args, Environment) {
  struct Case {
    const char* limit;
    const char* request;
    const char* ratio;
    unsigned type;
    const char* at_default;
    const char* at_env;
  };
  const Case cases[] = {
      {"4294967297", nullptr, "0.5", 4, "2147483648", nullptr},
      {"4294967297", "8589934592", "0.5", 4, "2147483648", "2147483648"},
      {"4294967297", "3000000000", "0.5", 4, "2147483648", "2147483648"},
      {"8589934592", "3000000000", "0.5", 4, "4294967296", "3000000000"},
      {"4294967297", "3000000000", "0", 4, nullptr, "3000000000"},
      {"4294967297", "3000000000", "0.5", 8, nullptr, nullptr},
      {"junk", "0", "0.5", 4, nullptr, nullptr},
      // Values the option refuses (below its minimum) are ignored; start-up
      // goes on.
      {"1073741825", "1000", "0.5", 4, nullptr, nullptr},
      // A product past 2^64 is clamped, not converted with undefined
      // behaviour.
      {"-1", nullptr, "1", 4, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.limit) + " " + (c.request ? c.request : "-") + " " + c.ratio);
    ScopedEnv limit("POD_MEMORY_LIMIT", c.limit);
    ScopedEnv request("POD_MEMORY_REQUEST", c.request);
    ScopedEnv args("VEXO_ARGS", nullptr);
    ConfigState s;
    ASSERT_GE(s.set("osd_memory_target_cgroup_limit_ratio", c.ratio), 0);
    s.conf.parse_env(c.type, s.values, s.tracker);
    EXPECT_EQ(c.at_default ? c.at_default : "<none>",
              at_level(s, "osd_memory_target", SOURCE_DEFAULT).value_or("<none>"));
    EXPECT_EQ(c.at_env ? c.at_env : "<none>",
              at_level(s, "osd_memory_target", SOURCE_ENV).value_or("<none>"));
  }

  ScopedEnv lib("VEXO_LIB", "/opt/lib");
  ScopedEnv keyring("VEXO_KEYRING", "/etc/kr");
  ScopedEnv tmp("TMPDIR", "/scratch");
  ScopedEnv args("MY_ARGS", "--osd_max_backfills 8");
  ConfigState s;
  s.conf.parse_env(4, s.values, s.tracker, "MY_ARGS");
  for (const char* name : {"erasure_code_dir", "plugin_dir", "osd_class_dir"}) {
    EXPECT_EQ("/opt/lib", at_level(s, name, SOURCE_ENV).value_or("<none>")) << name;
  }
  EXPECT_EQ("/etc/kr", std::string(s.values.keyring));
  EXPECT_EQ("/scratch", at_level(s, "tmp_dir", SOURCE_ENV).value_or("<none>"));
  EXPECT_EQ("8", at_level(s, "osd_max_backfills", SOURCE_ENV).value_or("<none>"));
}

// ---- Configuration file

TEST(config_file_source, CandidatePaths) {
  ConfigState s;
  s.values.cluster = "vexo";
  ScopedEnv home("HOME", "/home/u");
  {
    ScopedEnv conf("VEXO_CONF", nullptr);
    EXPECT_EQ(
        (std::list<std::string>{"/etc/vexo/vexo.conf", "/home/u/.vexo/vexo.conf", "vexo.conf"}),
        s.conf.get_conffile_paths(s.values, nullptr, nullptr, 0));
    EXPECT_TRUE(s.conf.get_conffile_paths(s.values, nullptr, nullptr, 0x2).empty());
  }
  ScopedEnv conf("VEXO_CONF", "a.conf;;b.conf");
  EXPECT_EQ((std::list<std::string>{"a.conf", "b.conf"}),
            s.conf.get_conffile_paths(s.values, nullptr, nullptr, 0));
  EXPECT_EQ((std::list<std::string>{"x/$cluster"}).size(),
            s.conf.get_conffile_paths(s.values, "x/$cluster", nullptr, 0).size());
}

TEST(config_file_source, ClusterNameFromFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/x/prod.conf", "prod"}, {"/x/prod.ini", "vexo"}, {"/x/.conf", "vexo"},
      {"/x/a.b.conf", "a.b"},   {"prod.conf", "prod"},
  };
  for (const auto& [path, name] : cases) {
    EXPECT_EQ(name, md_config_t::get_cluster_name(path)) << path;
  }
  EXPECT_EQ("vexo", md_config_t::get_cluster_name(nullptr));
}

TEST(config_file_source, LoadingPicksTheFirstReadableCandidate) {
  TempDir dir;
  const std::string good = dir.write("prod.conf",
                                     "[global]\n"
                                     "osd max backfills = 4\n"
                                     "log_max_recent = not-a-number\n"
                                     "no_such_option = 1\n"
                                     "[osd]\n"
                                     "osd_max_backfills = 5\n"
                                     "debug_osd = 20\n"
                                     "[osd.3]\n"
                                     "osd_max_backfills = 6\n"
                                     "[mon]\n"
                                     "log_file = /mon\n");
  const std::string bad = dir.write("bad.conf", "[global\nx = 1\n");
  const std::string missing = dir.path + "/missing.conf";
  {
    ConfigState s;
    s.values.name.set(4, "3");
    const std::string list = missing + ";" + good + "," + bad;
    ASSERT_EQ(0, s.conf.parse_config_files(s.values, s.tracker, list.c_str(), &std::cerr, 0));
    EXPECT_EQ(good, s.conf.loaded_config_path);
    EXPECT_EQ("", s.conf.config_file_error);
    EXPECT_EQ("prod", s.values.cluster);
    EXPECT_EQ(6u, s.values.osd_max_backfills);
    // The refused value was dropped without a word; the option keeps its
    // default.
    EXPECT_EQ(500, s.values.log_max_recent);
    EXPECT_EQ(20, s.values.subsys.get_log_level(
                      static_cast<unsigned>(s.conf.find_option("debug_osd")->log_subsystem)));
    EXPECT_EQ("", std::string(s.values.log_file));
    std::vector<std::string> sections{"first"};
    EXPECT_EQ(0, s.conf.get_all_sections(sections));
    EXPECT_EQ((std::vector<std::string>{"first", "global", "mon", "osd", "osd.3"}), sections);
    std::string out;
    EXPECT_EQ(0, s.conf.get_val_from_conf_file(s.values, {"mon"}, "log file", out, false));
    EXPECT_EQ("/mon", out);
    EXPECT_EQ(-ENOENT, s.conf.get_val_from_conf_file(s.values, {"osd"}, "log_file", out, false));
    s.conf.set_safe_to_start_threads();
    EXPECT_EQ(-ENOSYS, s.conf.parse_config_files(s.values, s.tracker, list.c_str(), nullptr, 0));
  }
  {
    ConfigState s;
    s.values.name.set(4, "4");
    ASSERT_EQ(0, s.conf.parse_config_files(s.values, s.tracker, good.c_str(), nullptr, 0));
    EXPECT_EQ(5u, s.values.osd_max_backfills);
  }
  {
    // The first readable candidate fails to parse: later ones are never
    // tried.
    ConfigState s;
    const std::string list = missing + ";" + bad + ";" + good;
    EXPECT_EQ(-EINVAL, s.conf.parse_config_files(s.values, s.tracker, list.c_str(), nullptr, 0));
    EXPECT_FALSE(s.conf.config_file_error.empty());
    EXPECT_TRUE(s.conf.loaded_config_path.empty());
    EXPECT_EQ(1u, s.values.osd_max_backfills);
  }
  {
    ConfigState s;
    EXPECT_EQ(-ENOENT, s.conf.parse_config_files(s.values, s.tracker, missing.c_str(), nullptr, 0));
    EXPECT_FALSE(s.conf.config_file_error.empty());
    ScopedEnv conf("VEXO_CONF", "");
    ConfigState t;
    EXPECT_EQ(-ENOENT, t.conf.parse_config_files(t.values, t.tracker, nullptr, nullptr, 0));
    EXPECT_EQ("", t.conf.config_file_error);
    EXPECT_EQ("vexo", t.values.cluster);
  }
}

TEST(config_file_source, RefusedValuesAreReportedOnlyToAGivenStream) {
  ConfigState s;
  const std::string text = "[global]\nlog_max_recent = \"x\\\"y\"\nkey = \"k\\\"z\"\n";
  std::ostringstream warnings;
  ASSERT_EQ(0, s.conf.parse_buffer(s.values, s.tracker, text.data(), text.size(), &warnings));
  EXPECT_NE(std::string::npos,
            warnings.str().find("parse error setting \"log_max_recent\" to \"x\\\"y\" ("))
      << warnings.str();
  EXPECT_EQ(std::string::npos, warnings.str().find("k\\\"z")) << warnings.str();
}

TEST(config_file_source, KeysAndFileSearch) {
  ConfigState s;
  std::vector<std::string> keys{"stale"};
  s.conf.get_all_keys(&keys);
  EXPECT_EQ(
      s.conf.schema.size() + static_cast<std::size_t>(std::count_if(
                                 s.conf.schema.begin(), s.conf.schema.end(),
                                 [](const auto& e) { return e.second.type == Option::TYPE_BOOL; })),
      keys.size());
  auto fast = std::find(keys.begin(), keys.end(), "osd_fast_shutdown");
  ASSERT_NE(keys.end(), fast);
  EXPECT_EQ("no_osd_fast_shutdown", *std::next(fast));

  TempDir dir;
  const std::string present = dir.write("kr", "x");
  const std::string missing = dir.path + "/none";
  std::string out = "unchanged";
  EXPECT_EQ(-ENOENT, vexo_resolve_file_search("", out));
  EXPECT_EQ(-ENOENT, vexo_resolve_file_search(missing, out));
  EXPECT_EQ("unchanged", out);
  EXPECT_EQ(0, vexo_resolve_file_search(missing + ";" + present, out));
  EXPECT_EQ(present, out);
}

TEST(config_file_source, ParseErrorsAreLoggedOnRequest) {
  vexo::common::VexoContext cct;
  ConfigState s;
  s.conf.complain_about_parse_error(&cct);
  EXPECT_TRUE(cct._log->get_queued().empty());
  s.conf.config_file_error = "line 3: bad";
  s.conf.complain_about_parse_error(&cct);
  const auto queued = cct._log->get_queued();
  ASSERT_EQ(2u, queued.size());
  EXPECT_EQ("Errors while parsing config file!", queued[0].strv());
  EXPECT_EQ("line 3: bad", queued[1].strv());
  EXPECT_EQ(-1, queued[0].m_prio);
}

// ---- Monitor values

namespace test_config_sources {

struct MonFixture : testing::Test {
  MonFixture() {
    std::ostringstream ignored;
    cct._conf.set_val("debug_monc", "20", &ignored);
  }
  std::vector<std::string> log_lines(int prio) {
    std::vector<std::string> out;
    for (const auto& e : cct._log->get_queued()) {
      if (e.m_prio == prio && e.m_subsys == 32) {
        out.emplace_back(e.strv());
      }
    }
    return out;
  }
  vexo::common::VexoContext cct;
  ConfigState s;
};

}  // namespace test_config_sources

using config_mon = test_config_sources::MonFixture;

TEST_F(config_mon, StoresRecordsAndClears) {
  const std::map<std::string, std::string> first{{"osd_max_backfills", "3"},
                                                 {"nosuch", "1"},
                                                 {"key", "AQBmon"},
                                                 {"log_max_recent", "bad"},
                                                 {"debug_osd", "9"}};
  EXPECT_EQ(0, s.conf.set_mon_vals(&cct, s.values, s.tracker, first, nullptr));
  EXPECT_EQ(3u, s.values.osd_max_backfills);
  EXPECT_EQ((std::map<std::string, std::string>{{"key", "AQBmon"}, {"log_max_recent", "bad"}}),
            s.conf.unapplied_mon_values);
  EXPECT_EQ("", std::string(s.values.key));
  const auto info = log_lines(4);
  ASSERT_EQ(2u, info.size());
  EXPECT_EQ("set_mon_vals no callback set", info[0]);
  EXPECT_EQ(0u, info[1].find("set_mon_vals failed to set log_max_recent = bad: ")) << info[1];
  EXPECT_EQ((std::vector<std::string>{"set_mon_vals debug_osd = 9",
                                      "set_mon_vals nosuch = 1 (unrecognized option)",
                                      "set_mon_vals osd_max_backfills = 3"}),
            log_lines(10));

  // The same map again: no change; then a map without them clears.
  EXPECT_EQ(0, s.conf.set_mon_vals(&cct, s.values, s.tracker, first, nullptr));
  EXPECT_EQ(2u, log_lines(20).size());
  s.values.changed.clear();
  EXPECT_EQ(0, s.conf.set_mon_vals(&cct, s.values, s.tracker, {}, nullptr));
  EXPECT_TRUE(s.conf.unapplied_mon_values.empty());
  EXPECT_EQ(1u, s.values.osd_max_backfills);
  EXPECT_TRUE(s.values.changed.count("osd_max_backfills"));
  EXPECT_FALSE(s.values.changed.count("debug_osd"));
  const auto cleared = log_lines(10);
  EXPECT_NE(cleared.end(), std::find(cleared.begin(), cleared.end(),
                                     "operator() osd_max_backfills cleared (was 3)"));
  EXPECT_EQ(1, s.values.subsys.get_log_level(
                   static_cast<unsigned>(s.conf.find_option("debug_osd")->log_subsystem)));
}

TEST_F(config_mon, CallbackAndRuntimeGuard) {
  ASSERT_EQ(0,
            s.conf.set_mon_vals(&cct, s.values, s.tracker, {{"osd_max_backfills", "3"}}, nullptr));
  auto consume = [](const std::string& name, const std::string&) {
    return name == "osd_max_backfills";
  };
  s.conf.set_safe_to_start_threads();
  const std::map<std::string, std::string> kv{
      {"osd_max_backfills", "9"}, {"log_file", "/new"}, {"qxg_opa_token", "tok123"}};
  EXPECT_EQ(0, s.conf.set_mon_vals(&cct, s.values, s.tracker, kv, consume));
  // The consumed pair kept the earlier monitor value and is not recorded.
  EXPECT_EQ(3u, s.values.osd_max_backfills);
  EXPECT_EQ((std::map<std::string, std::string>{{"log_file", "/new"}, {"qxg_opa_token", "tok123"}}),
            s.conf.unapplied_mon_values);
  const auto info = log_lines(4);
  EXPECT_NE(info.end(), std::find(info.begin(), info.end(),
                                  "set_mon_vals callback consumed osd_max_backfills"));
  EXPECT_NE(info.end(),
            std::find(info.begin(), info.end(),
                      "set_mon_vals failed to set log_file = /new: Configuration option "
                      "'log_file' may not be modified at runtime"));
  for (const auto& e : cct._log->get_queued()) {
    EXPECT_EQ(std::string_view::npos, e.strv().find("tok123")) << e.strv();
  }
}

TEST(config_args, ShowConfPrintsTheFileAndExits) {
  ConfigState s;
  const std::string text = "[global]\nlog_file = /l\n";
  ASSERT_EQ(0, s.conf.parse_buffer(s.values, s.tracker, text.data(), text.size(), nullptr));
  auto args = args_of({"--show_conf"});
  EXPECT_EXIT(s.conf.parse_argv(s.values, s.tracker, args, SOURCE_CMDLINE),
              testing::ExitedWithCode(0), "\\[global\\]\n\tlog_file = \"/l\"");
}
