#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/vexo_argparse.h"
#include "common/version.h"
#include "include/entity_type.h"
#include "include/msgr_types.h"

namespace test_argparse {

using strings = std::vector<std::string>;

// An argument vector over owned strings.
class arg_list {
 public:
  explicit arg_list(strings words) : storage(std::move(words)) {
    for (const auto& w : storage) {
      vec.push_back(w.c_str());
    }
  }
  strings remaining() const { return strings(vec.begin(), vec.end()); }

  strings storage;
  vexo_arg_vec vec;
};

strings to_strings(const vexo_arg_vec& v) { return strings(v.begin(), v.end()); }

// The argument environment variable is unset and its cache empty around
// every test.
class argparse : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_g_str_vec();
    ::unsetenv("VEXO_ARGS");
  }
  void TearDown() override {
    clear_g_str_vec();
    ::unsetenv("VEXO_ARGS");
    ::unsetenv("VEXO_TEST_ARGS");
  }
};

TEST_F(argparse, Flag) {
  struct flag_case {
    strings args;
    std::vector<const char*> names;
    bool found;
  };
  const std::vector<flag_case> cases = {
      {{"--foo-bar"}, {"--foo_bar"}, true},
      {{"--foo_bar"}, {"--foo-bar"}, true},
      {{"-c"}, {"--conf", "-c"}, true},
      {{"-i"}, {"-i"}, true},
      {{"--foo=1"}, {"--foo"}, false},
      {{"--foobar"}, {"--foo"}, false},
      {{"--fo"}, {"--foo"}, false},
      {{"__foo"}, {"--foo"}, false},
      {{"--Foo"}, {"--foo"}, false},
      {{"-"}, {"--"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    arg_list a({"first", c.args[0], "last"});
    auto i = a.vec.begin() + 1;
    std::vector<const char*> names = c.names;
    bool found = names.size() == 1 ? vexo_argparse_flag(a.vec, i, names[0], nullptr)
                                   : vexo_argparse_flag(a.vec, i, names[0], names[1], nullptr);
    EXPECT_EQ(c.found, found);
    if (found) {
      EXPECT_EQ((strings{"first", "last"}), to_strings(a.vec));
    } else {
      EXPECT_EQ(3u, a.vec.size());
    }
    EXPECT_STREQ(found ? "last" : c.args[0].c_str(), *i);
  }
  // The argument strings themselves are never changed.
  arg_list a({"--foo-bar"});
  const char* before = a.vec[0];
  auto i = a.vec.begin();
  EXPECT_TRUE(vexo_argparse_flag(a.vec, i, "--foo_bar", nullptr));
  EXPECT_STREQ("--foo-bar", before);
}

TEST_F(argparse, DoubleDash) {
  arg_list a({"--", "x"});
  auto i = a.vec.begin();
  EXPECT_TRUE(vexo_argparse_double_dash(a.vec, i));
  EXPECT_STREQ("x", *i);
  EXPECT_FALSE(vexo_argparse_double_dash(a.vec, i));
  EXPECT_EQ(1u, a.vec.size());
  // A cursor at the end matches nothing.
  i = a.vec.end();
  std::string value;
  std::ostringstream err;
  int b = 0;
  EXPECT_FALSE(vexo_argparse_double_dash(a.vec, i));
  EXPECT_FALSE(vexo_argparse_flag(a.vec, i, "x", nullptr));
  EXPECT_FALSE(vexo_argparse_witharg(a.vec, i, &value, err, "x", nullptr));
  EXPECT_FALSE(vexo_argparse_binary_flag(a.vec, i, &b, &err, "x", nullptr));
}

struct witharg_case {
  strings args;
  const char* name;
  bool found;
  const char* value;  // null: untouched
  strings remaining;
  const char* err;
};

TEST_F(argparse, WithArgStreamForm) {
  const std::vector<witharg_case> cases = {
      {{"--conf", "a.conf", "x"}, "--conf", true, "a.conf", {"x"}, ""},
      {{"--conf=a-b_c", "x"}, "--conf", true, "a-b_c", {"x"}, ""},
      {{"--my-opt=x-y"}, "--my_opt", true, "x-y", {}, ""},
      {{"--my_opt", "-5"}, "--my-opt", true, "-5", {}, ""},
      {{"--conf", "--other"}, "--conf", true, "--other", {}, ""},
      {{"--conf="}, "--conf", true, "", {}, ""},
      {{"--my-opt"}, "--my_opt", true, nullptr, {}, "Option --my-opt requires an argument.\n"},
      {{"--confx", "y"}, "--conf", false, nullptr, {"--confx", "y"}, ""},
      {{"-c/path"}, "-c", false, nullptr, {"-c/path"}, ""},
      {{"-c=/path"}, "-c", true, "/path", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    arg_list a(c.args);
    auto i = a.vec.begin();
    std::string value = "untouched";
    std::ostringstream err;
    EXPECT_EQ(c.found, vexo_argparse_witharg(a.vec, i, &value, err, c.name, nullptr));
    EXPECT_EQ(c.value ? c.value : "untouched", value);
    EXPECT_EQ(c.remaining, a.remaining());
    EXPECT_EQ(c.err, err.str());
  }
  // The cursor stays in place, now on what followed the consumed words.
  arg_list a({"a", "--conf", "v", "b"});
  auto i = a.vec.begin() + 1;
  std::string value;
  std::ostringstream err;
  EXPECT_TRUE(vexo_argparse_witharg(a.vec, i, &value, err, "--xx", "--conf", nullptr));
  EXPECT_EQ("v", value);
  EXPECT_STREQ("b", *i);
  EXPECT_EQ((strings{"a", "b"}), a.remaining());
}

// Runs `body` in a child whose standard output goes to `path`; the child
// ends through `body` or with status 99.
template <typename Body>
void with_stdout_to(const std::string& path, Body body) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) {
    ::_exit(98);
  }
  body();
  ::_exit(99);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The same path in a death test's child, which runs the test again.
std::string temp_path(const char* name) { return ::testing::TempDir() + "vexo_argparse_" + name; }

TEST_F(argparse, WithArgExitingForm) {
  arg_list a({"--conf=x", "--cluster", "c", "--other"});
  auto i = a.vec.begin();
  std::string value;
  EXPECT_TRUE(vexo_argparse_witharg(a.vec, i, &value, "--conf", nullptr));
  EXPECT_EQ("x", value);
  EXPECT_FALSE(vexo_argparse_witharg(a.vec, i, &value, "--conf", nullptr));
  EXPECT_TRUE(vexo_argparse_witharg(a.vec, i, &value, "--cluster", nullptr));
  EXPECT_EQ("c", value);
  EXPECT_EQ((strings{"--other"}), a.remaining());

  // A missing value ends the process at once, but buffered output is not
  // lost.
  std::string out = temp_path("witharg_exit");
  EXPECT_EXIT(with_stdout_to(out,
                             [] {
                               std::cout << "pending ";
                               std::printf("stdio");
                               arg_list m({"--my-conf"});
                               auto mi = m.vec.begin();
                               std::string v;
                               (void)vexo_argparse_witharg(m.vec, mi, &v, "--my_conf", nullptr);
                             }),
              ::testing::ExitedWithCode(1), "^Option --my-conf requires an argument\\.\n$");
  EXPECT_EQ("pending stdio", read_file(out));
  ::unlink(out.c_str());
}

template <typename T>
struct typed_case {
  strings args;
  T value;
  const char* err;
};

template <typename T>
void check_typed(const std::vector<typed_case<T>>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    arg_list a(c.args);
    auto i = a.vec.begin();
    T value = static_cast<T>(42);
    std::ostringstream err;
    EXPECT_TRUE(vexo_argparse_witharg(a.vec, i, &value, err, "--n", nullptr));
    EXPECT_EQ(c.value, value);
    EXPECT_EQ(c.err, err.str());
    EXPECT_TRUE(a.vec.empty());
  }
  arg_list a({"--m", "1"});
  auto i = a.vec.begin();
  T value = static_cast<T>(42);
  std::ostringstream err;
  EXPECT_FALSE(vexo_argparse_witharg(a.vec, i, &value, err, "--n", nullptr));
  EXPECT_EQ(static_cast<T>(42), value);
  EXPECT_EQ(2u, a.vec.size());
}

TEST_F(argparse, WithArgTyped) {
  check_typed<int>({
      {{"--n", "12"}, 12, ""},
      {{"--n=-7"}, -7, ""},
      {{"--n", "abc"}, 1, "The option value 'abc' is invalid"},
      {{"--n", "--x"}, 1, "Missing option value"},
      {{"--n", "-"}, 1, "Missing option value"},
      {{"--n", "1.5"}, 0, "Expected option value to be integer, got '1.5'"},
      {{"--n", "99999999999"}, 0, "The option value '99999999999' seems to be invalid"},
      {{"--n"}, 42, "Option --n requires an argument.\n"},
  });
  check_typed<long long>({
      {{"--n", "99999999999"}, 99999999999LL, ""},
      {{"--n", "1e3"}, 1, "The option value '1e3' is invalid"},
  });
  check_typed<float>({
      {{"--n", "1.5"}, 1.5f, ""},
      {{"--n", "-.25"}, -0.25f, ""},
      {{"--n", "x"}, 1.0f, "The option value 'x' is invalid"},
  });
}

TEST_F(argparse, BinaryFlag) {
  struct binary_case {
    strings args;
    bool found;
    int value;
    strings remaining;
    const char* err;
  };
  const char* bad = "Parse error parsing binary flag  --my_flag. Expected true or false, but got ";
  const std::vector<binary_case> cases = {
      {{"--my-flag"}, true, 1, {}, ""},
      {{"--my-flag", "false"}, true, 0, {}, ""},
      {{"--my-flag", "0"}, true, 0, {}, ""},
      {{"--my-flag", "true"}, true, 1, {}, ""},
      {{"--my-flag", "-x"}, true, 1, {"-x"}, ""},
      {{"--my-flag", "word"}, true, 1, {"word"}, ""},
      {{"--my-flag", "FALSE"}, true, 1, {"FALSE"}, ""},
      {{"--my-flag=0"}, true, 0, {}, ""},
      {{"--my-flag=true", "0"}, true, 1, {"0"}, ""},
      {{"--my-flag=TRUE"}, true, -EINVAL, {}, "'TRUE'\n"},
      {{"--my-flag="}, true, -EINVAL, {}, "''\n"},
      {{"--my-flagx"}, false, 42, {"--my-flagx"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    arg_list a(c.args);
    auto i = a.vec.begin();
    int value = 42;
    std::ostringstream err;
    EXPECT_EQ(c.found,
              vexo_argparse_binary_flag(a.vec, i, &value, &err, "--other", "--my_flag", nullptr));
    EXPECT_EQ(c.value, value);
    EXPECT_EQ(c.remaining, a.remaining());
    EXPECT_EQ(*c.err ? std::string(bad) + c.err : "", err.str());
  }
  arg_list a({"--my-flag=yes"});
  auto i = a.vec.begin();
  int value = 42;
  EXPECT_TRUE(vexo_argparse_binary_flag(a.vec, i, &value, nullptr, "--my_flag", nullptr));
  EXPECT_EQ(-EINVAL, value);
}

TEST_F(argparse, ValueType) {
  struct value_case {
    const char* text;
    bool is_option;
    bool is_numeric;
  };
  const std::vector<value_case> cases = {
      {"", false, true},     {"12", false, true},    {"-12", false, true},
      {"1.5", false, true},  {".5", false, true},    {".", false, true},
      {"-.", false, true},   {"-", true, false},     {"--12", true, false},
      {"-abc", true, false}, {"abc", false, false},  {"1..2", false, false},
      {"+1", false, false},  {"1e5", false, false},  {"1-2", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool is_option = !c.is_option;
    bool is_numeric = !c.is_numeric;
    vexo_arg_value_type(c.text, &is_option, &is_numeric);
    EXPECT_EQ(c.is_option, is_option);
    EXPECT_EQ(c.is_numeric, is_numeric);
  }
  bool is_option = true;
  bool is_numeric = false;
  vexo_arg_value_type(nullptr, &is_option, &is_numeric);
  EXPECT_TRUE(is_option);
  EXPECT_FALSE(is_numeric);
}

TEST_F(argparse, NeedUsage) {
  EXPECT_TRUE(vexo_argparse_need_usage({}));
  for (const strings& words : {strings{"--", "-h"}, strings{"x", "--help"}}) {
    EXPECT_TRUE(vexo_argparse_need_usage(arg_list(words).vec));
  }
  for (const strings& words : {strings{"-x"}, strings{"-help"}, strings{"--h"}}) {
    EXPECT_FALSE(vexo_argparse_need_usage(arg_list(words).vec));
  }
}

TEST_F(argparse, Vectors) {
  const char* argv[] = {"prog", "a", "b"};
  vexo_arg_vec v = argv_to_vec(3, argv);
  ASSERT_EQ(2u, v.size());
  EXPECT_EQ(argv[1], v[0]);
  EXPECT_EQ(argv[2], v[1]);
  EXPECT_TRUE(argv_to_vec(1, argv).empty());
  EXPECT_DEATH((void)argv_to_vec(0, argv), "argc > 0");

  arg_list two_dashes({"a", "--", "b", "--", "c"});
  auto [opts, args] = split_dashdash(two_dashes.vec);
  EXPECT_EQ((strings{"a"}), to_strings(opts));
  EXPECT_EQ((strings{"b", "--", "c"}), to_strings(args));
  EXPECT_EQ(5u, two_dashes.vec.size());
  arg_list trailing({"a", "--"});
  auto [opts2, args2] = split_dashdash(trailing.vec);
  EXPECT_EQ((strings{"a"}), to_strings(opts2));
  EXPECT_TRUE(args2.empty());
  arg_list no_dashes({"a", "b"});
  auto [opts3, args3] = split_dashdash(no_dashes.vec);
  EXPECT_EQ(2u, opts3.size());
  EXPECT_TRUE(args3.empty());

  strings words{"x"};
  string_to_vec(words, "  a b\t\nc ");
  string_to_vec(words, "");
  EXPECT_EQ((strings{"x", "a", "b", "c"}), words);

  int argc = 0;
  const char** out = nullptr;
  vec_to_argv("prog", v, &argc, &out);
  ASSERT_EQ(3, argc);
  EXPECT_STREQ("prog", out[0]);
  EXPECT_EQ(v[0], out[1]);
  EXPECT_EQ(v[1], out[2]);
  // Usable as an argv: null-terminated.
  EXPECT_EQ(nullptr, out[3]);
  std::free(out);
}

TEST_F(argparse, EnvMerge) {
  struct env_case {
    const char* env;  // null: unset
    strings args;
    strings merged;
  };
  const std::vector<env_case> cases = {
      {"--e1 --e2 -- ep",
       {"--c1", "--c2", "--", "cp"},
       {"--e1", "--e2", "--c1", "--c2", "--", "ep", "cp"}},
      {nullptr, {"--c1", "--"}, {"--c1", "--"}},
      {"   ", {"--opt", "--"}, {"--opt"}},
      {"  a\tb  'c d' ", {"x"}, {"a\tb", "'c", "d'", "x"}},
      {"-- p", {"o"}, {"o", "--", "p"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    clear_g_str_vec();
    if (c.env) {
      ::setenv("VEXO_ARGS", c.env, 1);
    } else {
      ::unsetenv("VEXO_ARGS");
    }
    arg_list a(c.args);
    env_to_vec(a.vec);
    EXPECT_EQ(c.merged, a.remaining());
  }
}

TEST_F(argparse, EnvWordsAreCached) {
  ::setenv("VEXO_TEST_ARGS", "--a --b", 1);
  vexo_arg_vec first;
  env_to_vec(first, "VEXO_TEST_ARGS");
  ASSERT_EQ((strings{"--a", "--b"}), to_strings(first));

  ::setenv("VEXO_TEST_ARGS", "--changed", 1);
  ::setenv("VEXO_ARGS", "--other", 1);
  vexo_arg_vec second;
  env_to_vec(second);
  EXPECT_EQ(first, second);

  clear_g_str_vec();
  vexo_arg_vec third;
  env_to_vec(third, "VEXO_TEST_ARGS");
  EXPECT_EQ((strings{"--changed"}), to_strings(third));
}

struct early_result {
  VexoInitParameters params;
  std::string cluster;
  std::string conf;
  strings remaining;
};

early_result early(const strings& words, uint32_t module_type) {
  arg_list a(words);
  early_result r{VexoInitParameters(0), "unset", "unset", {}};
  r.params = vexo_argparse_early_args(a.vec, module_type, &r.cluster, &r.conf);
  r.remaining = a.remaining();
  return r;
}

TEST_F(argparse, EarlyArgs) {
  auto r = early({"x", "--conf", "/a.conf", "--no_config_file", "--cluster=c1", "-i", "3", "y"},
                 ENTITY_TYPE_OSD);
  EXPECT_EQ("/a.conf", r.conf);
  EXPECT_EQ("c1", r.cluster);
  EXPECT_TRUE(r.params.no_config_file);
  EXPECT_EQ("osd.3", r.params.name.to_str());
  EXPECT_EQ(ENTITY_TYPE_OSD, r.params.module_type);
  EXPECT_EQ((strings{"x", "y"}), r.remaining);

  // Defaults: the module type and "admin"; outputs untouched.
  r = early({"pos"}, ENTITY_TYPE_MON);
  EXPECT_EQ("mon.admin", r.params.name.to_str());
  EXPECT_FALSE(r.params.no_config_file);
  EXPECT_EQ("unset", r.cluster);
  EXPECT_EQ("unset", r.conf);

  // The last occurrence wins; "--name" sets type and id.
  r = early({"-c=/1", "-c", "/2", "--user", "u", "--name", "mgr.x", "--id", "z"},
            ENTITY_TYPE_OSD);
  EXPECT_EQ("/2", r.conf);
  EXPECT_EQ("mgr.z", r.params.name.to_str());
  EXPECT_TRUE(r.remaining.empty());

  // Clients keep "-i" and its value.
  r = early({"-i", "x", "--id", "y"}, ENTITY_TYPE_CLIENT);
  EXPECT_EQ("client.y", r.params.name.to_str());
  EXPECT_EQ((strings{"-i", "x"}), r.remaining);

  // The scan stops at "--".
  r = early({"--cluster", "a", "--", "--cluster", "b"}, ENTITY_TYPE_OSD);
  EXPECT_EQ("a", r.cluster);
  EXPECT_EQ((strings{"--", "--cluster", "b"}), r.remaining);
}

TEST_F(argparse, EarlyArgsShowArgs) {
  ::testing::internal::CaptureStdout();
  auto r = early({"--show-args", "--id", "7", "last"}, ENTITY_TYPE_OSD);
  EXPECT_EQ("args: --show-args --id 7 last\n", ::testing::internal::GetCapturedStdout());
  EXPECT_EQ((strings{"last"}), r.remaining);
  EXPECT_EQ("7", r.params.name.get_id());
}

TEST_F(argparse, EarlyArgsExits) {
  EXPECT_EXIT(early({"--name", "bogus"}, ENTITY_TYPE_OSD), ::testing::ExitedWithCode(1),
              "^error parsing 'bogus': expected string of the form TYPE\\.ID, valid types are: "
              "auth, mon, osd, mds, mgr, client\n$");
  EXPECT_EXIT(early({"--id", "x", "--cluster"}, ENTITY_TYPE_OSD), ::testing::ExitedWithCode(1),
              "^Option --cluster requires an argument\\.\n$");

  std::string out = temp_path("early_version");
  EXPECT_EXIT(with_stdout_to(out, [] { early({"x", "-v"}, ENTITY_TYPE_OSD); }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(pretty_version_to_str() + "\n", read_file(out));
  ::unlink(out.c_str());
}

TEST_F(argparse, ParseIpPortVec) {
  std::vector<entity_addrvec_t> vec;
  ASSERT_TRUE(parse_ip_port_vec("1.2.3.4:6789,5.6.7.8 [v2:1.2.3.4:3300,v1:1.2.3.4:6789];9.9.9.9",
                                vec, entity_addr_t::ADDR_TYPE_ANY));
  ASSERT_EQ(4u, vec.size());
  std::vector<size_t> sizes;
  for (const auto& av : vec) {
    sizes.push_back(av.size());
  }
  EXPECT_EQ((std::vector<size_t>{1, 1, 2, 1}), sizes);
  EXPECT_EQ(6789, vec[0].front().get_port());
  EXPECT_EQ(entity_addr_t::ADDR_TYPE_ANY, vec[0].front().get_type());
  EXPECT_EQ(0, vec[1].front().get_port());
  EXPECT_EQ(entity_addr_t::ADDR_TYPE_V2, vec[2].v[0].get_type());
  EXPECT_EQ(entity_addr_t::ADDR_TYPE_V1, vec[2].v[1].get_type());
  EXPECT_EQ(0, vec[3].front().get_port());

  std::vector<entity_addrvec_t> partial;
  EXPECT_FALSE(parse_ip_port_vec("1.2.3.4:1 bogus 5.6.7.8", partial));
  EXPECT_EQ(1u, partial.size());
  partial.clear();
  EXPECT_FALSE(parse_ip_port_vec("1.2.3.4:1x", partial));
  EXPECT_EQ(1u, partial.size());

  std::vector<entity_addrvec_t> none;
  EXPECT_TRUE(parse_ip_port_vec("", none));
  EXPECT_TRUE(parse_ip_port_vec(" ; ;", none));
  EXPECT_TRUE(none.empty());
}

TEST_F(argparse, GenericUsage) {
  ::testing::internal::CaptureStdout();
  generic_server_usage();
  EXPECT_EQ(
      "  --conf/-c FILE    read configuration from the given configuration file\n"
      "  --id/-i ID        set ID portion of my name\n"
      "  --name/-n TYPE.ID set name\n"
      "  --cluster NAME    set cluster name (default: vexo)\n"
      "  --setuser USER    set uid to user or uid (and gid to user's gid)\n"
      "  --setgroup GROUP  set gid to group or gid\n"
      "  --version         show version and quit\n"
      "\n"
      "  -d                run in foreground, log to stderr\n"
      "  -f                run in foreground, log to usual location\n"
      "\n"
      "  --debug_ms N      set message debug level (e.g. 1)\n",
      ::testing::internal::GetCapturedStdout());
  ::testing::internal::CaptureStdout();
  generic_client_usage();
  EXPECT_EQ(
      "  --conf/-c FILE    read configuration from the given configuration file\n"
      "  --id ID           set ID portion of my name\n"
      "  --name/-n TYPE.ID set name\n"
      "  --cluster NAME    set cluster name (default: vexo)\n"
      "  --setuser USER    set uid to user or uid (and gid to user's gid)\n"
      "  --setgroup GROUP  set gid to group or gid\n"
      "  --version         show version and quit\n"
      "\n",
      ::testing::internal::GetCapturedStdout());
}

}  // namespace test_argparse
