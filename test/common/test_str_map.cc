#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "common/env.h"
#include "common/str_list.h"
#include "common/str_map.h"

namespace test_str_map {

using Tokens = std::vector<std::string>;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name(name) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() { unsetenv(name); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name;
};

TEST(str_map, Tokenising) {
  struct Case {
    std::string text;
    const char* delims;
    Tokens tokens;
  };
  const Case cases[] = {
      {";;a,,b ;", str_list_delims, {"a", "b"}},
      {"", str_list_delims, {}},
      {";, =\t", str_list_delims, {}},
      {"a=b c\td", str_list_delims, {"a", "b", "c", "d"}},
      {"a\nb", str_list_delims, {"a\nb"}},  // newline is not a list delimiter
      {"  x  ", " ", {"x"}},
      {"a;b", "", {"a;b"}},
      {"", "", {}},
      {"one", ",", {"one"}},
      {"\xff,\x80", ",", {"\xff", "\x80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "' delims '" + c.delims + "'");
    EXPECT_EQ(get_str_vec(c.text, c.delims), c.tokens);
    const std::list<std::string> list = get_str_list(c.text, c.delims);
    EXPECT_EQ(Tokens(list.begin(), list.end()), c.tokens);
  }
}

TEST(str_map, OutputFormsClearAndUseListDelimiters) {
  std::list<std::string> list{"old"};
  get_str_list("a;b", list);
  EXPECT_EQ(list, (std::list<std::string>{"a", "b"}));
  get_str_list("c d", " ", list);
  EXPECT_EQ(list, (std::list<std::string>{"c", "d"}));
  EXPECT_EQ(get_str_list("e,f"), (std::list<std::string>{"e", "f"}));

  Tokens vec{"old"};
  get_str_vec("a=b", vec);
  EXPECT_EQ(vec, (Tokens{"a", "b"}));
  get_str_vec("", ",", vec);
  EXPECT_TRUE(vec.empty());
  EXPECT_EQ(get_str_vec("x\ty"), (Tokens{"x", "y"}));
}

TEST(str_map, EntryForms) {
  struct Case {
    std::string text;
    str_map_t expected;
  };
  const Case cases[] = {
      {"k = v", {{"k", "v"}}},
      {"k =", {{"k ", ""}}},  // ends in "=": key kept untrimmed
      {"=v", {{"", "v"}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"a==", {{"a", "="}}},
      {" \tk\n=\n v \t", {{"k", "v"}}},
      {"k= \t", {{"k", ""}}},
      {"  = x", {{"", "x"}}},
      {"k\r=v\r", {{"k\r", "v\r"}}},  // carriage return is not trimmed
      {"foo", {{"foo", ""}}},
      {" foo ", {{" foo ", ""}}},  // a bare word is kept as it is
      {"a=1,a=2", {{"a", "1"}}},   // first occurrence wins
      {"a,b=2,,c=", {{"a", ""}, {"b", "2"}, {"c", ""}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    str_map_t m;
    EXPECT_EQ(get_str_map(c.text, m, ","), 0);
    EXPECT_EQ(m, c.expected);
    EXPECT_EQ(get_str_map(c.text, ","), c.expected);
  }
}

TEST(str_map, ExistingEntriesAreKept) {
  str_map_t m{{"a", "0"}, {"z", "9"}};
  EXPECT_EQ(get_str_map("a=1,b=2,a=3", m, ","), 0);
  EXPECT_EQ(m, (str_map_t{{"a", "0"}, {"b", "2"}, {"z", "9"}}));
}

TEST(str_map, DefaultDelimitersAreTheMapDelimiters) {
  EXPECT_EQ(get_str_map("a=1,b=2;c=3\td=4\ne=5 f=6"),
            (str_map_t{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}}));
}

TEST(str_map, ValueAndKeyLookups) {
  const str_map_t m = get_str_map("foo,k=v,e=");
  const std::string def = "dflt";
  const std::string fallback_k = "k";
  const std::string fallback_missing = "missing";
  struct Case {
    std::string key;
    const std::string* extra;
    std::string value;       // get_str_map_value with extra as default value
    std::string key_result;  // get_str_map_key with extra as fallback key
  };
  const Case cases[] = {
      {"foo", nullptr, "foo", ""},  // bare word: value gives the key itself
      {"k", nullptr, "v", "v"},          {"e", nullptr, "e", ""},
      {"e", &fallback_k, "e", ""},  // present even though empty
      {"absent", nullptr, "", ""},       {"absent", &def, "dflt", ""},
      {"absent", &fallback_k, "k", "v"}, {"absent", &fallback_missing, "missing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key '" + c.key + "' extra '" + (c.extra ? *c.extra : "(none)") + "'");
    EXPECT_EQ(get_str_map_value(m, c.key, c.extra), c.value);
    EXPECT_EQ(get_str_map_key(m, c.key, c.extra), c.key_result);
  }
}

TEST(str_map, ValueViaStrmap) {
  struct Case {
    std::string text;
    std::string with_default_only;  // get_value_via_strmap(text, "default")
    std::string for_cluster;        // get_value_via_strmap(text, "cluster", "default")
  };
  const Case cases[] = {
      {"true", "true", "true"},
      {"default=true", "true", "true"},
      {"cluster=false", "false", "false"},
      {"other=5", "5", ""},
      {"a=1 b=2", "", ""},
      {"", "", ""},
      {" ;, ", "", ""},
      {"cluster=", "cluster", "cluster"},
      {"audit=x,audit=y", "x", ""},  // one entry after first-wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(get_value_via_strmap(c.text, "default"), c.with_default_only);
    EXPECT_EQ(get_value_via_strmap(c.text, "cluster", "default"), c.for_cluster);
  }
}

TEST(str_map, ConfHelper) {
  struct Case {
    str_map_t before;
    std::string text;
    str_map_t after;
  };
  const Case cases[] = {
      {{}, "true", {{"default", "true"}}},
      {{}, "cluster=false", {{"cluster", "false"}}},
      {{}, "a b", {{"a", ""}, {"b", ""}}},
      {{}, "", {}},
      {{{"x", "1"}}, "true", {{"x", "1"}, {"true", ""}}},  // not the lone entry
      {{{"default", "old"}}, "new", {{"default", "old"}, {"new", ""}}},
      {{{"word", ""}}, "", {{"default", "word"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    str_map_t m = c.before;
    std::ostringstream oss;
    EXPECT_EQ(get_conf_str_map_helper(c.text, oss, m, "default"), 0);
    EXPECT_EQ(m, c.after);
    EXPECT_EQ(oss.str(), "");
  }
}

TEST(str_map, JsonObjectsReplaceEntries) {
  str_map_t m{{"k", "old"}, {"keep", "1"}};
  std::ostringstream ss;
  EXPECT_EQ(get_json_str_map(R"( {"k": "v", "m": "a=b, c", "e": ""} )", ss, m, false), 0);
  EXPECT_EQ(m, (str_map_t{{"e", ""}, {"k", "v"}, {"keep", "1"}, {"m", "a=b, c"}}));
  EXPECT_EQ(ss.str(), "");

  m.clear();
  EXPECT_EQ(get_json_str_map(R"({"d": "1", "d": "2"})", ss, m, false), 0);
  EXPECT_EQ(m, (str_map_t{{"d", "2"}}));  // later members replace earlier ones
  EXPECT_EQ(get_json_str_map("{}", ss, m, false), 0);
  EXPECT_EQ(m, (str_map_t{{"d", "2"}}));
}

TEST(str_map, JsonThatIsNotAnObject) {
  struct Case {
    std::string text;
    int type;
  };
  const Case cases[] = {
      {"[1, 2]", 1}, {R"("s")", 2}, {"true", 3}, {"-5", 4}, {"18446744073709551615", 4},
      {"1.5", 5},    {"null", 6},
  };
  for (const Case& c : cases) {
    for (bool fallback : {false, true}) {
      SCOPED_TRACE("text '" + c.text + "' fallback " + std::to_string(fallback));
      str_map_t m{{"x", "1"}};
      std::ostringstream ss;
      EXPECT_EQ(get_json_str_map(c.text, ss, m, fallback), -EINVAL);
      EXPECT_EQ(ss.str(), c.text + " must be a JSON object but is of type " +
                              std::to_string(c.type) + " instead");
      EXPECT_EQ(m, (str_map_t{{"x", "1"}}));
    }
  }
}

// A member that is not a string is an error result, not an exception, and
// no member of that object is applied.
TEST(str_map, JsonMemberThatIsNotAString) {
  const std::string text = R"({"a": "1", "n": 5, "z": "2"})";
  str_map_t m{{"a", "old"}};
  std::ostringstream ss;
  int r = 0;
  EXPECT_NO_THROW(r = get_json_str_map(text, ss, m, true));
  EXPECT_EQ(r, -EINVAL);
  EXPECT_EQ(ss.str(), "member 'n' of " + text + " must be a JSON string but is of type 4 instead");
  EXPECT_EQ(m, (str_map_t{{"a", "old"}}));

  std::ostringstream ss2;
  EXPECT_EQ(get_json_str_map(R"({"o": {"x": "y"}})", ss2, m, false), -EINVAL);
  EXPECT_NE(ss2.str().find("type 0 instead"), std::string::npos);
}

TEST(str_map, TextThatIsNotJson) {
  struct Case {
    std::string text;
    str_map_t with_fallback;
  };
  const Case cases[] = {
      {"k=v m=n", {{"k", "v"}, {"m", "n"}}},
      {"a=1,b=2;c\td=4", {{"a", "1,b=2;c"}, {"d", "4"}}},  // only tab, newline, space split
      {"{\"k\": \"v\"} trailing", {{"{\"k\":", ""}, {"\"v\"}", ""}, {"trailing", ""}}},
      {"[1, 2", {{"[1,", ""}, {"2", ""}}},
      {"{'k': 'v'}", {{"{'k':", ""}, {"'v'}", ""}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    str_map_t m;
    std::ostringstream ss;
    EXPECT_EQ(get_json_str_map(c.text, ss, m, true), 0);
    EXPECT_EQ(m, c.with_fallback);

    str_map_t untouched{{"x", "1"}};
    EXPECT_EQ(get_json_str_map(c.text, ss, untouched, false), -EINVAL);
    EXPECT_EQ(untouched, (str_map_t{{"x", "1"}}));
    EXPECT_EQ(ss.str(), "");
  }
}

TEST(str_map, EnvBool) {
  const char* const name = "VEXO_TEST_ENV_BOOL";
  struct Case {
    const char* value;  // null: unset
    bool expected;
  };
  const Case cases[] = {
      {nullptr, false}, {"off", false}, {"OFF", false}, {"No", false},
      {"FALSE", false}, {"0", false},   {"1", true},    {"yes", true},
      {"on", true},     {"", true},     {"00", true},   {"false ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnv env(name, c.value);
    EXPECT_EQ(get_env_bool(name), c.expected);
  }
}

}  // namespace test_str_map
