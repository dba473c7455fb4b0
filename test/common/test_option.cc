#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "common/Formatter.h"
#include "common/options.h"
#include "common/stringify.h"

namespace test_option_cc {

using std::chrono::milliseconds;
using std::chrono::seconds;
using value_t = Option::value_t;

// Records every formatter call as one line "<call> <key>[=<value>]", so
// that key names inside arrays and the order of entries can be checked.
class RecordingFormatter : public vexo::Formatter {
 public:
  void flush(std::ostream&) override {}
  void reset() override { lines.clear(); }
  void open_object_section(std::string_view name) override { add("object " + std::string(name)); }
  void open_array_section(std::string_view name) override { add("array " + std::string(name)); }
  void close_section() override { add("close"); }
  void dump_unsigned(std::string_view name, uint64_t u) override {
    add("unsigned " + std::string(name) + "=" + std::to_string(u));
  }
  void dump_int(std::string_view name, int64_t s) override {
    add("int " + std::string(name) + "=" + std::to_string(s));
  }
  void dump_float(std::string_view name, double d) override {
    add("float " + std::string(name) + "=" + std::to_string(d));
  }
  void dump_string(std::string_view name, std::string_view text) override {
    add("string " + std::string(name) + "=" + std::string(text));
  }
  std::ostream& dump_stream(std::string_view name) override {
    finish_stream();
    stream_key = name;
    stream_open = true;
    stream.str("");
    return stream;
  }
  void dump_format_va(std::string_view name, const char*, bool quoted, const char* fmt,
                      va_list ap) override {
    char buf[256];
    vsnprintf(buf, sizeof(buf), fmt, ap);
    add((quoted ? "quoted " : "unquoted ") + std::string(name) + "=" + buf);
  }

  std::vector<std::string> result() {
    finish_stream();
    return lines;
  }

 private:
  void add(std::string line) {
    finish_stream();
    lines.push_back(std::move(line));
  }
  void finish_stream() {
    if (stream_open) {
      stream_open = false;
      lines.push_back("stream " + stream_key + "=" + stream.str());
    }
  }

  std::vector<std::string> lines;
  std::ostringstream stream;
  std::string stream_key;
  bool stream_open = false;
};

using names = std::vector<std::string>;

names names_of(const std::vector<const char*>& v) {
  return names(v.begin(), v.end());
}

std::string print_of(const Option& opt) {
  std::ostringstream out;
  opt.print(&out);
  return out.str();
}

entity_addr_t addr_of(const char* text) {
  entity_addr_t a;
  EXPECT_TRUE(a.parse(std::string_view(text)));
  return a;
}


TEST(option, ConstructionGivesTheZeroValueOfTheType) {
  struct Case {
    Option::type_t type;
    const char* type_name;
    value_t zero;
    bool runtime_by_type;
  };
  const Case cases[] = {
      {Option::TYPE_UINT, "uint", uint64_t{0}, true},
      {Option::TYPE_INT, "int", int64_t{0}, true},
      {Option::TYPE_STR, "str", std::string(), false},
      {Option::TYPE_FLOAT, "float", 0.0, true},
      {Option::TYPE_BOOL, "bool", false, true},
      {Option::TYPE_ADDR, "addr", entity_addr_t(), false},
      {Option::TYPE_ADDRVEC, "addrvec", entity_addrvec_t(), false},
      {Option::TYPE_UUID, "uuid", uuid_d(), false},
      {Option::TYPE_SIZE, "size", Option::size_t{0}, true},
      {Option::TYPE_SECS, "secs", seconds{0}, true},
      {Option::TYPE_MILLISECS, "millisecs", milliseconds{0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type_name);
    const Option opt("o", c.type, Option::LEVEL_DEV);
    EXPECT_EQ(c.zero.index(), opt.default_value.index());
    EXPECT_EQ(c.zero, opt.default_value);
    EXPECT_STREQ(c.type_name, Option::type_to_str(c.type));
    EXPECT_EQ(c.type_name, stringify(c.type));
    EXPECT_EQ(-1, opt.log_subsystem);
    EXPECT_EQ(0u, opt.flags);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(opt.daemon_default));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(opt.min));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(opt.max));
    EXPECT_TRUE(opt.services.empty() && opt.tags.empty() && opt.see_also.empty() &&
                opt.enum_values.empty());
    EXPECT_FALSE(opt.validator);
    EXPECT_EQ(c.runtime_by_type, opt.can_update_at_runtime());
  }
  EXPECT_STREQ("unknown", Option::type_to_str(static_cast<Option::type_t>(11)));
  EXPECT_STREQ("unknown", Option::type_to_str(static_cast<Option::type_t>(-1)));
  EXPECT_EQ("basic advanced dev unknown",
            stringify(Option::LEVEL_BASIC) + " " + stringify(Option::LEVEL_ADVANCED) + " " +
                stringify(Option::LEVEL_DEV) + " " +
                stringify(static_cast<Option::level_t>(3)));
}

TEST(option, UnknownTypeAborts) {
  EXPECT_DEATH(Option("bad", static_cast<Option::type_t>(11), Option::LEVEL_BASIC),
               "abort\\(\\) called");
}

TEST(option, IntegerSettersConvertByType) {
  struct Case {
    const char* label;
    Option::type_t type;
    value_t (*set)(Option&);
    value_t expected;
  };
  const Case cases[] = {
      {"int -1 on uint", Option::TYPE_UINT,
       [](Option& o) { return o.set_default(-1).default_value; },
       std::numeric_limits<uint64_t>::max()},
      {"long -1 on uint", Option::TYPE_UINT,
       [](Option& o) { return o.set_default(-1L).default_value; },
       std::numeric_limits<uint64_t>::max()},
      {"ull 2^63 on int", Option::TYPE_INT,
       [](Option& o) { return o.set_default(1ULL << 63).default_value; },
       std::numeric_limits<int64_t>::min()},
      {"int -1 on int", Option::TYPE_INT, [](Option& o) { return o.set_min(-1).min; },
       int64_t{-1}},
      {"int on float", Option::TYPE_FLOAT, [](Option& o) { return o.set_max(3).max; }, 3.0},
      {"ull on float", Option::TYPE_FLOAT,
       [](Option& o) { return o.set_max(1ULL << 53).max; }, 9007199254740992.0},
      {"int 7 on bool", Option::TYPE_BOOL, [](Option& o) { return o.set_default(7).default_value; },
       true},
      {"long 0 on bool", Option::TYPE_BOOL,
       [](Option& o) { return o.set_default(0L).default_value; }, false},
      {"ull 2^63 on bool", Option::TYPE_BOOL,
       [](Option& o) { return o.set_default(1ULL << 63).default_value; }, true},
      {"int -1 on size", Option::TYPE_SIZE,
       [](Option& o) { return o.set_default(-1).default_value; },
       Option::size_t{std::numeric_limits<uint64_t>::max()}},
      {"ull 4 MiB on size", Option::TYPE_SIZE,
       [](Option& o) { return o.set_daemon_default(4ULL << 20).daemon_default; },
       Option::size_t{4 << 20}},
      {"int 30 on secs", Option::TYPE_SECS,
       [](Option& o) { return o.set_default(30).default_value; }, seconds{30}},
      {"ull 2^63 on secs", Option::TYPE_SECS,
       [](Option& o) { return o.set_default(1ULL << 63).default_value; },
       seconds{std::numeric_limits<int64_t>::min()}},
      {"int 120000 on millisecs", Option::TYPE_MILLISECS,
       [](Option& o) { return o.set_default(120000).default_value; }, milliseconds{120000}},
      {"long -5 on millisecs", Option::TYPE_MILLISECS,
       [](Option& o) { return o.set_min(-5L).min; }, milliseconds{-5}},
      // Texts, doubles and bools are stored as given, whatever the type.
      {"text on int", Option::TYPE_INT,
       [](Option& o) { return o.set_default("12").default_value; }, std::string("12")},
      {"double on uint", Option::TYPE_UINT,
       [](Option& o) { return o.set_default(0.5).default_value; }, 0.5},
      {"bool on int", Option::TYPE_INT,
       [](Option& o) { return o.set_default(true).default_value; }, true},
      // The last call on a slot decides, across alternatives.
      {"text then int on uint", Option::TYPE_UINT,
       [](Option& o) { return o.set_default("x").set_default(5).default_value; },
       uint64_t{5}},
      {"int then text on str", Option::TYPE_STR,
       [](Option& o) { return o.set_default("x").set_default("y").default_value; },
       std::string("y")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Option opt("o", c.type, Option::LEVEL_ADVANCED);
    const value_t got = c.set(opt);
    EXPECT_EQ(c.expected.index(), got.index());
    EXPECT_EQ(c.expected, got);
  }
}

TEST(option, IntegerSetterOnANonNumericTypeAborts) {
  struct Case {
    Option::type_t type;
    void (*set)(Option&);
    const char* expected;
  };
  const Case cases[] = {
      {Option::TYPE_STR, [](Option& o) { o.set_default(1); },
       "Bad type in set_value: opt_str: i\n.*abort\\(\\) called"},
      {Option::TYPE_ADDR, [](Option& o) { o.set_min(1ULL); },
       "Bad type in set_value: opt_addr: y\n.*abort\\(\\) called"},
      {Option::TYPE_ADDRVEC, [](Option& o) { o.set_max(1L); },
       "Bad type in set_value: opt_addrvec: l\n.*abort\\(\\) called"},
      {Option::TYPE_UUID, [](Option& o) { o.set_daemon_default(0); },
       "Bad type in set_value: opt_uuid: i\n.*abort\\(\\) called"},
  };
  for (const Case& c : cases) {
    Option opt(std::string("opt_") + Option::type_to_str(c.type), c.type, Option::LEVEL_DEV);
    SCOPED_TRACE(opt.name);
    EXPECT_DEATH(c.set(opt), c.expected);
  }
}

TEST(option, DeclarationStepsAppendAndReplace) {
  Option opt("o", Option::TYPE_STR, Option::LEVEL_BASIC);
  opt.add_service("mon")
      .add_service({"osd", "mgr"})
      .add_tag("network")
      .add_see_also({"a", "b"})
      .add_see_also("c")
      .set_enum_allowed({"x", "y"})
      .set_enum_allowed({"z"})
      .set_flag(Option::FLAG_RUNTIME)
      .set_flag(Option::FLAG_STARTUP)
      .set_description("d1")
      .set_description("d2");
  EXPECT_EQ((names{"mon", "osd", "mgr"}), names_of(opt.services));
  EXPECT_EQ((names{"a", "b", "c"}), names_of(opt.see_also));
  ASSERT_EQ(1u, opt.enum_values.size());
  EXPECT_STREQ("z", opt.enum_values[0]);
  EXPECT_EQ(0x5u, opt.flags);
  EXPECT_EQ("d2", opt.desc);

  // Copies share the name texts and carry the validator.
  opt.set_validator([](std::string* v, std::string*) {
    *v += "!";
    return 0;
  });
  const Option copy = opt;
  EXPECT_EQ(opt.services[1], copy.services[1]);
  std::string v = "a";
  std::string err;
  EXPECT_EQ(0, copy.pre_validate(&v, &err));
  EXPECT_EQ("a!", v);
}

TEST(option, ParseValueByType) {
  struct Case {
    Option::type_t type;
    const char* text;
    int result;
    value_t value;           // on success
    const char* normalized;  // on success
    const char* error;       // on failure; "" when the parser gives none
  };
  const Case cases[] = {
      {Option::TYPE_UINT, "1K", 0, uint64_t{1000}, "1000", nullptr},
      {Option::TYPE_UINT, "42", 0, uint64_t{42}, "42", nullptr},
      {Option::TYPE_UINT, "-1", -EINVAL, {}, nullptr,
       "strict_sistrtoll: value should not be negative"},
      {Option::TYPE_UINT, "1k", -EINVAL, {}, nullptr, "strict_si_cast: unit prefix not recognized"},
      {Option::TYPE_UINT, "", -EINVAL, {}, nullptr, "strict_sistrtoll: value not specified"},
      {Option::TYPE_INT, "-1", 0, int64_t{-1}, "-1", nullptr},
      {Option::TYPE_INT, "-2M", 0, int64_t{-2000000}, "-2000000", nullptr},
      {Option::TYPE_INT, "x", -EINVAL, {}, nullptr, "strict_si_cast: unit prefix not recognized"},
      {Option::TYPE_STR, "any text", 0, std::string("any text"), "any text", nullptr},
      {Option::TYPE_STR, "", 0, std::string(), "", nullptr},
      {Option::TYPE_FLOAT, "0.25", 0, 0.25, "0.250000", nullptr},
      {Option::TYPE_FLOAT, "1e3", 0, 1000.0, "1000.000000", nullptr},
      {Option::TYPE_FLOAT, "1.5x", -EINVAL, {}, nullptr,
       "strict_strtod: garbage at end of string. got: '1.5x'"},
      {Option::TYPE_BOOL, "TRUE", 0, true, "true", nullptr},
      {Option::TYPE_BOOL, "1", 0, true, "true", nullptr},
      {Option::TYPE_BOOL, "0", 0, false, "false", nullptr},
      {Option::TYPE_BOOL, "False", 0, false, "false", nullptr},
      {Option::TYPE_BOOL, "yes", -EINVAL, {}, nullptr,
       "Expected option value to be integer, got 'yes'"},
      {Option::TYPE_ADDR, "v1:1.2.3.4:6789/7", 0, addr_of("v1:1.2.3.4:6789/7"),
       "v1:1.2.3.4:6789/7", nullptr},
      {Option::TYPE_ADDR, "1.2.3.4:6789", 0, addr_of("v2:1.2.3.4:6789"), "v2:1.2.3.4:6789/0",
       nullptr},
      {Option::TYPE_ADDR, "1.2.3.4:6789 junk", -EINVAL, {}, nullptr, ""},
      {Option::TYPE_ADDR, "nonsense", -EINVAL, {}, nullptr, ""},
      {Option::TYPE_ADDRVEC, "1.2.3.4:1 and more", 0, entity_addrvec_t(addr_of("1.2.3.4:1")),
       "v2:1.2.3.4:1/0", nullptr},
      {Option::TYPE_ADDRVEC, "", -EINVAL, {}, nullptr, ""},
      {Option::TYPE_UUID, "01234567-89AB-cdef-0123-456789abcdef", 0,
       uuid_d({0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab,
               0xcd, 0xef}),
       "01234567-89ab-cdef-0123-456789abcdef", nullptr},
      {Option::TYPE_UUID, "01234567-89ab", -EINVAL, {}, nullptr, ""},
      {Option::TYPE_SIZE, "1K", 0, Option::size_t{1024}, "1024", nullptr},
      {Option::TYPE_SIZE, "1Ki", 0, Option::size_t{1024}, "1024", nullptr},
      {Option::TYPE_SIZE, "1KiB", 0, Option::size_t{1024}, "1024", nullptr},
      {Option::TYPE_SIZE, "4K", 0, Option::size_t{4096}, "4096", nullptr},
      {Option::TYPE_SIZE, "1Bi", -EINVAL, {}, nullptr,
       "strict_iecstrtoll: illegal prefix \"Bi\""},
      {Option::TYPE_SIZE, "1k", -EINVAL, {}, nullptr,
       "strict_iecstrtoll: unit prefix not recognized 'k' "},
      {Option::TYPE_SIZE, "-1", -EINVAL, {}, nullptr,
       "strict_iecstrtoll: value should not be negative"},
      {Option::TYPE_SECS, "1h 30m", 0, seconds{5400}, "5400", nullptr},
      {Option::TYPE_SECS, "1h", 0, seconds{3600}, "3600", nullptr},
      {Option::TYPE_SECS, "", 0, seconds{0}, "0", nullptr},
      {Option::TYPE_SECS, "10 20", -EINVAL, {}, nullptr, "unexpected trailing '20'"},
      {Option::TYPE_SECS, "-5", -EINVAL, {}, nullptr, "expected digit"},
      {Option::TYPE_MILLISECS, "250ms", 0, milliseconds{250}, "250", nullptr},
      {Option::TYPE_MILLISECS, " -5", 0, milliseconds{-5}, "-5", nullptr},
      {Option::TYPE_MILLISECS, "", -EINVAL, {}, nullptr, "stoull"},
      {Option::TYPE_MILLISECS, "abc", -EINVAL, {}, nullptr, "stoull"},
      {Option::TYPE_MILLISECS, "99999999999999999999", -EINVAL, {}, nullptr, "stoull"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Option::type_to_str(c.type)) + " '" + c.text + "'");
    const Option opt("o", c.type, Option::LEVEL_ADVANCED);
    // A marker in the typed value shows whether a failure touched it.
    value_t value = std::string("untouched");
    std::string error = "prior";
    std::string normalized = "prior";
    const int r = opt.parse_value(c.text, &value, &error, &normalized);
    EXPECT_EQ(c.result, r);
    if (c.result == 0) {
      EXPECT_EQ(c.value.index(), value.index());
      EXPECT_EQ(c.value, value);
      EXPECT_EQ(c.normalized, normalized);
      EXPECT_EQ("prior", error);
    } else {
      EXPECT_EQ(value_t(std::string("untouched")), value);
      EXPECT_EQ("prior", normalized);
      EXPECT_EQ(*c.error ? std::string(c.error) : std::string("prior"), error);
    }
  }
}

TEST(option, ParseValueRunsTheValidatorFirst) {
  Option opt("debug_x", Option::TYPE_STR, Option::LEVEL_DEV);
  opt.set_validator([](std::string* v, std::string* err) {
    if (v->empty()) {
      *err = "empty";
      return -ERANGE;
    }
    if (v->find('/') == std::string::npos) {
      *v += "/" + *v;
    }
    return 0;
  });
  value_t value;
  std::string error;
  std::string normalized;
  EXPECT_EQ(0, opt.parse_value("5", &value, &error, &normalized));
  EXPECT_EQ(value_t(std::string("5/5")), value);
  EXPECT_EQ("5/5", normalized);

  // The validator's own result and message pass through; the value is left.
  value = uint64_t{9};
  EXPECT_EQ(-ERANGE, opt.parse_value("", &value, &error, &normalized));
  EXPECT_EQ("empty", error);
  EXPECT_EQ(value_t(uint64_t{9}), value);

  // The rewritten text is what the typed parser reads.
  Option num("n", Option::TYPE_UINT, Option::LEVEL_DEV);
  num.set_validator([](std::string* v, std::string*) {
    *v = "2K";
    return 0;
  });
  EXPECT_EQ(0, num.parse_value("whatever", &value, &error, &normalized));
  EXPECT_EQ(value_t(uint64_t{2000}), value);
}

TEST(option, ValidateLimitsAndAllowedValues) {
  Option uint_opt("u", Option::TYPE_UINT, Option::LEVEL_DEV);
  uint_opt.set_min_max(1, 32);
  Option impossible("i", Option::TYPE_INT, Option::LEVEL_DEV);
  impossible.set_min(10).set_max(5);
  Option float_opt("f", Option::TYPE_FLOAT, Option::LEVEL_DEV);
  float_opt.set_min(0.05);
  Option str_opt("s", Option::TYPE_STR, Option::LEVEL_DEV);
  str_opt.set_enum_allowed({"", "snappy", "zlib"});
  Option int_enum("e", Option::TYPE_INT, Option::LEVEL_DEV);
  int_enum.set_enum_allowed({"1"});

  struct Case {
    const Option* opt;
    const char* text;
    int result;
    const char* error;
  };
  const Case cases[] = {
      {&uint_opt, "1", 0, ""},
      {&uint_opt, "32", 0, ""},
      {&uint_opt, "0", -EINVAL, "Value '0' is below minimum 1"},
      {&uint_opt, "33", -EINVAL, "Value '33' exceeds maximum 32"},
      {&impossible, "7", -EINVAL, "Value '7' is below minimum 10"},
      {&impossible, "20", -EINVAL, "Value '20' exceeds maximum 5"},
      {&float_opt, "0.01", -EINVAL, "Value '0.010000' is below minimum 0.050000"},
      {&float_opt, "nan", 0, ""},
      {&str_opt, "lz5", -EINVAL, "'lz5' is not one of the permitted values: snappy, zlib"},
      {&str_opt, "Zlib", -EINVAL, "'Zlib' is not one of the permitted values: snappy, zlib"},
      {&str_opt, "zlib", 0, ""},
      {&str_opt, "", 0, ""},
      {&int_enum, "2", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opt->name + " '" + c.text + "'");
    value_t value;
    std::string error;
    EXPECT_EQ(c.result, c.opt->parse_value(c.text, &value, &error));
    EXPECT_EQ(c.error, error);
  }

  // Values of different alternatives order by position.
  std::string error;
  Option by_position("p", Option::TYPE_UINT, Option::LEVEL_DEV);
  by_position.set_max(5);
  EXPECT_EQ(-EINVAL, by_position.validate(int64_t{0}, &error));
  EXPECT_EQ("Value '0' exceeds maximum 5", error);
  EXPECT_EQ(0, by_position.validate(std::string("100"), &error));
}

TEST(option, ToStrOfEveryAlternative) {
  entity_addrvec_t two;
  two.v = {addr_of("v2:1.2.3.4:3300"), addr_of("v1:1.2.3.4:6789")};
  struct Case {
    value_t value;
    const char* text;
  };
  const Case cases[] = {
      {std::monostate{}, ""},
      {std::string("a b"), "a b"},
      {std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
      {0.5, "0.500000"},
      {1e20, "100000000000000000000.000000"},
      {true, "true"},
      {false, "false"},
      {addr_of("v2:[::1]:3300"), "v2:[::1]:3300/0"},
      {entity_addr_t(), "-"},
      {two, "[v2:1.2.3.4:3300/0,v1:1.2.3.4:6789/0]"},
      {entity_addrvec_t(), ""},
      {seconds{30}, "30"},
      {milliseconds{-5}, "-5"},
      {Option::size_t{4096}, "4096"},
      {uuid_d(), "00000000-0000-0000-0000-000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, Option::to_str(c.value));
  }
  // The float format does not stick to the reused stream.
  EXPECT_EQ("0.500000", Option::to_str(0.5));
  EXPECT_EQ("1.5", stringify(1.5));
  std::ostringstream out;
  out << value_t(0.25) << " " << 0.25;
  EXPECT_EQ("0.250000 0.25", out.str());
}

TEST(option, CanUpdateAtRuntime) {
  struct Case {
    Option::type_t type;
    uint32_t flags;
    bool expected;
  };
  const Case cases[] = {
      {Option::TYPE_STR, 0, false},
      {Option::TYPE_STR, Option::FLAG_RUNTIME, true},
      {Option::TYPE_UINT, 0, true},
      {Option::TYPE_UINT, Option::FLAG_EXPLICIT_RUNTIME, false},
      {Option::TYPE_UINT, Option::FLAG_EXPLICIT_RUNTIME | Option::FLAG_RUNTIME, true},
      {Option::TYPE_BOOL, Option::FLAG_NO_MON_UPDATE, true},
      {Option::TYPE_SECS, Option::FLAG_RUNTIME | Option::FLAG_STARTUP, false},
      {Option::TYPE_INT, Option::FLAG_CLUSTER_CREATE, false},
      {Option::TYPE_FLOAT, Option::FLAG_CREATE, false},
      {Option::TYPE_ADDR, Option::FLAG_RUNTIME, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Option::type_to_str(c.type)) + " " + std::to_string(c.flags));
    Option opt("o", c.type, Option::LEVEL_DEV);
    opt.set_flag(c.flags);
    EXPECT_EQ(c.expected, opt.can_update_at_runtime());
  }
}

TEST(option, DumpWritesTheDefinitionInOrder) {
  Option str_opt("compressor", Option::TYPE_STR, Option::LEVEL_ADVANCED);
  str_opt.set_default("snappy")
      .set_enum_allowed({"snappy", "zlib"})
      .set_flag(Option::FLAG_RUNTIME | Option::FLAG_CREATE | Option::FLAG_EXPLICIT_RUNTIME)
      .add_service({"osd", "mon"})
      .add_tag("perf")
      .add_see_also("other")
      .set_description("d")
      .set_long_description("ld");
  RecordingFormatter f;
  str_opt.dump(&f);
  const std::vector<std::string> expected_str = {
      "string name=compressor",
      "string type=str",
      "string level=advanced",
      "string desc=d",
      "string long_desc=ld",
      "string default=snappy",
      "string daemon_default=",
      "array tags",
      "string tag=perf",
      "close",
      "array services",
      "string service=osd",
      "string service=mon",
      "close",
      "array see_also",
      "string see_also=other",
      "close",
      "array enum_values",
      "string enum_value=snappy",
      "string enum_value=zlib",
      "close",
      "string min=",
      "string max=",
      "unquoted can_update_at_runtime=false",
      "array flags",
      "string option=runtime",
      "string option=create",
      "close",
  };
  EXPECT_EQ(expected_str, f.result());

  // Typed entries by type; no enum_values for other types, even when set.
  Option int_opt("n", Option::TYPE_INT, Option::LEVEL_DEV);
  int_opt.set_default(-3).set_min(-10).set_max(10).set_enum_allowed({"1"}).set_flag(
      Option::FLAG_NO_MON_UPDATE | Option::FLAG_STARTUP | Option::FLAG_CLUSTER_CREATE);
  RecordingFormatter g;
  int_opt.dump(&g);
  const std::vector<std::string> expected_int = {
      "string name=n",      "string type=int",  "string level=dev",
      "string desc=",       "string long_desc=", "int default=-3",
      "string daemon_default=", "array tags",   "close",
      "array services",     "close",            "array see_also",
      "close",              "int min=-10",      "int max=10",
      "unquoted can_update_at_runtime=false",   "array flags",
      "string option=no_mon_update",            "string option=startup",
      "string option=cluster_create",           "close",
  };
  EXPECT_EQ(expected_int, g.result());

  // The remaining types: unsigned, float and bool entries, and texts
  // through the stream entry.
  struct Case {
    Option::type_t type;
    value_t value;
    const char* line;
  };
  const Case cases[] = {
      {Option::TYPE_UINT, uint64_t{7}, "unsigned default=7"},
      {Option::TYPE_FLOAT, 0.5, "float default=0.500000"},
      {Option::TYPE_BOOL, true, "unquoted default=true"},
      {Option::TYPE_SIZE, Option::size_t{4096}, "stream default=4096"},
      {Option::TYPE_SECS, seconds{30}, "stream default=30"},
      {Option::TYPE_MILLISECS, milliseconds{5}, "stream default=5"},
      {Option::TYPE_UUID, uuid_d(), "stream default=00000000-0000-0000-0000-000000000000"},
      {Option::TYPE_ADDR, entity_addr_t(), "stream default=-"},
      {Option::TYPE_ADDRVEC, entity_addrvec_t(), "stream default="},
      // A value outside its type's alternative is written as text.
      {Option::TYPE_UINT, std::string("x"), "stream default=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Option opt("o", c.type, Option::LEVEL_DEV);
    RecordingFormatter h;
    opt.dump_value("default", c.value, &h);
    EXPECT_EQ(std::vector<std::string>{c.line}, h.result());
  }
}

TEST(option, PrintWritesTheDefinitionAsLines) {
  Option opt("log_max_recent", Option::TYPE_INT, Option::LEVEL_ADVANCED);
  opt.set_default(500)
      .set_daemon_default(10000)
      .set_min(1)
      .add_service({"mon", "osd"})
      .add_tag({"a", "b"})
      .add_see_also("log_max_new")
      .set_description("Recent log entries")
      .set_long_description("Kept for crash dumps.");
  EXPECT_EQ(
      "log_max_recent - Recent log entries\n"
      "  (int, advanced)\n"
      "  Default (non-daemon): 500\n"
      "  Default (daemon): 10000\n"
      "  Minimum: 1\n"
      "  Maximum: \n"
      "  Can update at runtime: true\n"
      "  Services: [mon,osd]\n"
      "  Tags: [a,b]\n"
      "  See also: [log_max_new]\n"
      "\n"
      "Kept for crash dumps.\n",
      print_of(opt));

  Option str_opt("c", Option::TYPE_STR, Option::LEVEL_BASIC);
  str_opt.set_default("zlib").set_enum_allowed({"", "zlib"}).set_max("z").set_flag(
      Option::FLAG_STARTUP);
  EXPECT_EQ(
      "c - \n"
      "  (str, basic)\n"
      "  Default: zlib\n"
      "  Possible values:   zlib\n"
      "  Can update at runtime: false\n",
      print_of(str_opt));
}

}  // namespace test_option_cc
