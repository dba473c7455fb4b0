// Real options of the process-wide list, driven through the schema's own
// value path: Option::parse_value (validator, type parser, limits, allowed
// values) and the dump and print forms. The table tests next to this file
// compare raw cells; these cases check what a value text set from a file,
// the command line or the monitors actually turns into.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>

#include "common/options.h"
#include "common/options/build_options.h"
#include "support/json_formatter.h"

namespace test_option_values_cc {

const Option* lookup(std::string_view name) {
  auto found = std::find_if(vexo_options.begin(), vexo_options.end(),
                            [&](const Option& o) { return o.name == name; });
  return found == vexo_options.end() ? nullptr : &*found;
}

// What the caller's error text holds before a parse; a validator that
// refuses without a message must leave it so.
constexpr const char* caller_text = "(caller's text)";

// One value text for one option: either accepted, with the normalised text,
// or refused with -EINVAL and the exact message.
struct TextCase {
  const char* name;
  const char* text;
  int result;
  const char* normalized_or_error;
};

void run_text_cases(const TextCase* begin, const TextCase* end) {
  for (const TextCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->name) + " '" + c->text + "'");
    const Option* o = lookup(c->name);
    ASSERT_NE(nullptr, o);
    Option::value_t value;
    std::string error;
    std::string normalized;
    const int r = o->parse_value(c->text, &value, &error, &normalized);
    EXPECT_EQ(c->result, r);
    if (c->result == 0) {
      EXPECT_EQ(c->normalized_or_error, normalized);
      EXPECT_EQ("", error);
      // The value holds the alternative of the option's own type.
      EXPECT_EQ(o->default_value.index(), value.index());
      EXPECT_EQ(normalized, Option::to_str(value));
    } else {
      EXPECT_EQ(c->normalized_or_error, error);
    }
  }
}

template <size_t N>
void run_text_cases(const TextCase (&cases)[N]) {
  run_text_cases(cases, cases + N);
}

// Accepted at each bound, refused one step beyond it, with the limit
// messages in the value printer's text (floats in six decimals, sizes and
// spans as bare counts after their units are applied).
TEST(option_values, BoundsAtTheEdges) {
  const TextCase cases[] = {
      // uint: decimal unit letters, applied before the limit check.
      {"vkq_journal_order", "12", 0, "12"},
      {"vkq_journal_order", "26", 0, "26"},
      {"vkq_journal_order", "11", -EINVAL, "Value '11' is below minimum 12"},
      {"vkq_journal_order", "27", -EINVAL, "Value '27' exceeds maximum 26"},
      {"vkq_persistent_cache_size", "1073741824", 0, "1073741824"},
      {"vkq_persistent_cache_size", "1073741823", -EINVAL,
       "Value '1073741823' is below minimum 1073741824"},
      {"vkq_persistent_cache_size", "1G", -EINVAL,
       "Value '1000000000' is below minimum 1073741824"},
      {"tulvane_osd_max_send_buffers", "1", 0, "1"},
      {"tulvane_osd_max_send_buffers", "65535", 0, "65535"},
      {"tulvane_osd_max_send_buffers", "0", -EINVAL, "Value '0' is below minimum 1"},
      {"tulvane_osd_max_send_buffers", "65536", -EINVAL, "Value '65536' exceeds maximum 65535"},
      {"tulvane_osd_max_send_buffers", "-1", -EINVAL,
       "strict_sistrtoll: value should not be negative"},
      // A maximum without a minimum.
      {"qxg_korva_pool_recovery_priority", "0", 0, "0"},
      {"qxg_korva_pool_recovery_priority", "10", 0, "10"},
      {"qxg_korva_pool_recovery_priority", "11", -EINVAL, "Value '11' exceeds maximum 10"},
      // int: a sign is read, so the minimum does the refusing.
      {"osd_scrub_begin_hour", "0", 0, "0"},
      {"osd_scrub_begin_hour", "23", 0, "23"},
      {"osd_scrub_begin_hour", "-1", -EINVAL, "Value '-1' is below minimum 0"},
      {"osd_scrub_begin_hour", "24", -EINVAL, "Value '24' exceeds maximum 23"},
      {"mds_bal_split_bits", "0", -EINVAL, "Value '0' is below minimum 1"},
      {"mds_bal_split_bits", "25", -EINVAL, "Value '25' exceeds maximum 24"},
      {"qxg_curl_buffersize", "1024", 0, "1024"},
      {"qxg_curl_buffersize", "524288", 0, "524288"},
      {"qxg_curl_buffersize", "1023", -EINVAL, "Value '1023' is below minimum 1024"},
      {"qxg_curl_buffersize", "524289", -EINVAL, "Value '524289' exceeds maximum 524288"},
      {"qxg_curl_buffersize", "1K", -EINVAL, "Value '1000' is below minimum 1024"},
      {"mgr_stats_threshold", "11", 0, "11"},
      {"mgr_stats_threshold", "12", -EINVAL, "Value '12' exceeds maximum 11"},
      // size: binary unit letters.
      {"osd_max_write_size", "4", 0, "4"},
      {"osd_max_write_size", "3", -EINVAL, "Value '3' is below minimum 4"},
      {"osd_memory_target", "896Mi", 0, "939524096"},
      {"osd_memory_target", "939524095", -EINVAL, "Value '939524095' is below minimum 939524096"},
      {"osd_memory_target", "895MiB", -EINVAL, "Value '938475520' is below minimum 939524096"},
      {"osd_memory_target", "4G", 0, "4294967296"},
      // secs: unit words, and a number without one counts seconds.
      {"mds_extraordinary_events_dump_interval", "0", 0, "0"},
      {"mds_extraordinary_events_dump_interval", "1m", 0, "60"},
      {"mds_extraordinary_events_dump_interval", "61", -EINVAL, "Value '61' exceeds maximum 60"},
      {"mds_extraordinary_events_dump_interval", "1m 1s", -EINVAL, "Value '61' exceeds maximum 60"},
      {"mds_extraordinary_events_dump_interval", "-1", -EINVAL, "expected digit"},
      {"subv_metrics_window_interval", "30s", 0, "30"},
      {"subv_metrics_window_interval", "29", -EINVAL, "Value '29' is below minimum 30"},
      {"subv_metrics_window_interval", "", -EINVAL, "Value '0' is below minimum 30"},
      {"immutable_object_cache_qos_iops_burst_seconds", "1", 0, "1"},
      {"immutable_object_cache_qos_iops_burst_seconds", "0", -EINVAL,
       "Value '0' is below minimum 1"},
      // millisecs: digits only, anything after them ignored, a leading
      // minus negating the count.
      {"vexosqlite_lock_renewal_interval", "100", 0, "100"},
      {"vexosqlite_lock_renewal_interval", "100ms", 0, "100"},
      {"vexosqlite_lock_renewal_interval", "99", -EINVAL, "Value '99' is below minimum 100"},
      {"vexosqlite_lock_renewal_interval", "-5", -EINVAL, "Value '-5' is below minimum 100"},
      {"vexosqlite_lock_renewal_interval", "", -EINVAL, "stoull"},
      {"immutable_object_cache_qos_schedule_tick_min", "1", 0, "1"},
      {"immutable_object_cache_qos_schedule_tick_min", "0", -EINVAL,
       "Value '0' is below minimum 1"},
      // float: a bound may be fractional; both sides print in six decimals.
      {"mon_lease_ack_timeout_factor", "1.0001", 0, "1.000100"},
      {"mon_lease_ack_timeout_factor", "100", 0, "100.000000"},
      {"mon_lease_ack_timeout_factor", "1", -EINVAL, "Value '1.000000' is below minimum 1.000100"},
      {"mon_lease_ack_timeout_factor", "100.5", -EINVAL,
       "Value '100.500000' exceeds maximum 100.000000"},
      {"osd_deep_scrub_interval_cv", "0", 0, "0.000000"},
      {"osd_deep_scrub_interval_cv", "0.4", 0, "0.400000"},
      {"osd_deep_scrub_interval_cv", "0.41", -EINVAL, "Value '0.410000' exceeds maximum 0.400000"},
      {"osd_deep_scrub_interval_cv", "-0.01", -EINVAL,
       "Value '-0.010000' is below minimum 0.000000"},
      {"osd_deep_scrub_interval_cv", "0.4x", -EINVAL,
       "strict_strtod: garbage at end of string. got: '0.4x'"},
      {"qxg_korva_pool_autoscale_bias", "0.01", 0, "0.010000"},
      {"qxg_korva_pool_autoscale_bias", "1e5", 0, "100000.000000"},
      {"qxg_korva_pool_autoscale_bias", "0.0", -EINVAL,
       "Value '0.000000' is below minimum 0.010000"},
      {"qxg_korva_pool_autoscale_bias", "100000.5", -EINVAL,
       "Value '100000.500000' exceeds maximum 100000.000000"},
      // bool: no limits; words in any case, or an integer of 32 bits.
      {"ms_compress_secure", "TRUE", 0, "true"},
      {"ms_compress_secure", "False", 0, "false"},
      {"ms_compress_secure", "2", 0, "true"},
      {"ms_compress_secure", "0", 0, "false"},
      {"ms_compress_secure", "yes", -EINVAL, "Expected option value to be integer, got 'yes'"},
      {"ms_compress_secure", "4294967296", -EINVAL,
       "The option value '4294967296' seems to be invalid"},
  };
  run_text_cases(cases);
}

// Allowed values hold str options to their list, byte for byte; an int
// option with a list is not held to it.
TEST(option_values, AllowedValuesBindStrOptionsOnly) {
  const TextCase cases[] = {
      {"osd_op_queue", "wpq", 0, "wpq"},
      {"osd_op_queue", "debug_random", 0, "debug_random"},
      {"osd_op_queue", "x", -EINVAL,
       "'x' is not one of the permitted values: wpq, mclock_scheduler, debug_random"},
      {"osd_op_queue", "WPQ", -EINVAL,
       "'WPQ' is not one of the permitted values: wpq, mclock_scheduler, debug_random"},
      {"osd_op_queue", "wpq ", -EINVAL,
       "'wpq ' is not one of the permitted values: wpq, mclock_scheduler, debug_random"},
      {"tulstore_cachepin_type", "LRU", 0, "LRU"},
      {"tulstore_cachepin_type", "2Q", 0, "2Q"},
      {"tulstore_cachepin_type", "lru", -EINVAL,
       "'lru' is not one of the permitted values: LRU, 2Q"},
      {"tulstore_cachepin_type", "2q", -EINVAL, "'2q' is not one of the permitted values: LRU, 2Q"},
      {"vkq_default_clone_format", "1", 0, "1"},
      {"vkq_default_clone_format", "2", 0, "2"},
      {"vkq_default_clone_format", "auto", 0, "auto"},
      {"vkq_default_clone_format", "3", -EINVAL,
       "'3' is not one of the permitted values: 1, 2, auto"},
      // An empty first allowed value is accepted and adds no separator.
      {"radoderaz_compression_algorithm", "", 0, ""},
      {"radoderaz_compression_algorithm", "lz4", 0, "lz4"},
      {"radoderaz_compression_algorithm", "lz5", -EINVAL,
       "'lz5' is not one of the permitted values: snappy, zlib, zstd, lz4"},
      {"qxg_keystone_implicit_tenants", "0", 0, "0"},
      {"qxg_keystone_implicit_tenants", "false", 0, "false"},
      {"qxg_keystone_implicit_tenants", "", -EINVAL,
       "'' is not one of the permitted values: false, true, swift, s3, both, 0, 1, none"},
      {"qxg_keystone_implicit_tenants", "S3", -EINVAL,
       "'S3' is not one of the permitted values: false, true, swift, s3, both, 0, 1, none"},
      // int with allowed values "0" and "1": any integer passes.
      {"qxg_curl_tcp_keepalive", "1", 0, "1"},
      {"qxg_curl_tcp_keepalive", "2", 0, "2"},
      {"qxg_curl_tcp_keepalive", "-1", 0, "-1"},
      {"qxg_curl_tcp_keepalive", "on", -EINVAL, "strict_si_cast: unit prefix not recognized"},
  };
  run_text_cases(cases);
}

// The five validators of the block-device client, reached through the
// schema: what they leave in the text is parsed and limit-checked, what
// they refuse is never stored.
TEST(option_values, BlockDeviceValidatorsThroughParseValue) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    Option::value_t value;  // after the call
    std::string error;      // after the call, starting from caller_text
  };
  using std::string;
  const string long_name(200000, 'p');
  const Option::value_t untouched;
  const Case cases[] = {
      // Pool names: a bad one is replaced, with a message, and the set
      // succeeds.
      {"vkq_default_pool", "vkq", 0, string("vkq"), caller_text},
      {"vkq_default_pool", "my pool", 0, string("my pool"), caller_text},
      {"vkq_default_pool", long_name, 0, long_name, caller_text},
      {"vkq_default_pool", "a/b", 0, string("vkq"), "invalid VKQ default pool, resetting to 'vkq'"},
      {"vkq_default_pool", "", 0, string("vkq"), "invalid VKQ default pool, resetting to 'vkq'"},
      {"vkq_default_data_pool", "", 0, string(), caller_text},
      {"vkq_default_data_pool", "data", 0, string("data"), caller_text},
      {"vkq_default_data_pool", "a@b", 0, string(), "ignoring invalid VKQ data pool"},
      // Masks: rewritten as decimal text; a refusal gives no reason.
      {"vkq_default_features", "layering,exclusive-lock,object-map,fast-diff,deep-flatten", 0,
       string("61"), caller_text},
      {"vkq_default_features", "layering, striping", 0, string("3"), caller_text},
      {"vkq_default_features", "Layering", -EINVAL, untouched, caller_text},
      {"vkq_default_features", "256", -EINVAL, untouched, caller_text},
      {"vkq_default_features", "layering,", -EINVAL, untouched, caller_text},
      {"vkq_qos_exclude_ops", "", 0, string("0"), caller_text},
      {"vkq_qos_exclude_ops", "read,write", 0, string("3"), caller_text},
      {"vkq_qos_exclude_ops", "32", -EINVAL, untouched, caller_text},
      // Power of two, then the option's own limits 4096 to 33554432. A
      // validator refusal leaves the slot untouched; a limit refusal comes
      // after the parse has filled it.
      {"vkq_discard_granularity_bytes", "8192", 0, uint64_t{8192}, ""},
      {"vkq_discard_granularity_bytes", "4096B", 0, uint64_t{4096}, ""},
      {"vkq_discard_granularity_bytes", "33554432", 0, uint64_t{33554432}, ""},
      {"vkq_discard_granularity_bytes", "2048", -EINVAL, uint64_t{2048},
       "Value '2048' is below minimum 4096"},
      {"vkq_discard_granularity_bytes", "67108864", -EINVAL, uint64_t{67108864},
       "Value '67108864' exceeds maximum 33554432"},
      {"vkq_discard_granularity_bytes", "65537", -EINVAL, untouched,
       "value must be a power of two"},
      {"vkq_discard_granularity_bytes", "64K", -EINVAL, untouched, "value must be a power of two"},
      {"vkq_discard_granularity_bytes", "0", -EINVAL, untouched, "value must be a power of two"},
      {"vkq_discard_granularity_bytes", "4k", -EINVAL, untouched,
       "strict_si_cast: unit prefix not recognized"},
      {"vkq_discard_granularity_bytes", "-4096", -EINVAL, untouched,
       "strict_sistrtoll: value should not be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " '" + c.text.substr(0, 64) + "'");
    const Option* o = lookup(c.name);
    ASSERT_NE(nullptr, o);
    Option::value_t value;
    std::string error = caller_text;
    std::string normalized = caller_text;
    EXPECT_EQ(c.result, o->parse_value(c.text, &value, &error, &normalized));
    EXPECT_TRUE(c.value == value) << "got '" << Option::to_str(value) << "'";
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(c.result == 0 ? Option::to_str(c.value) : std::string(caller_text), normalized);
  }
}

// The validator of osd_min_split_replica_read_size, reached through the
// schema. It reads the text as a uint option would and never rewrites it.
TEST(option_values, MinSplitReplicaReadSizeThroughParseValue) {
  const TextCase cases[] = {
      {"osd_min_split_replica_read_size", "0", 0, "0"},
      {"osd_min_split_replica_read_size", "4096", 0, "4096"},
      {"osd_min_split_replica_read_size", "5K", 0, "5000"},
      {"osd_min_split_replica_read_size", "1", -EINVAL,
       "value must be 4096 or greater or set to zero to disable splitting"},
      {"osd_min_split_replica_read_size", "4095", -EINVAL,
       "value must be 4096 or greater or set to zero to disable splitting"},
      {"osd_min_split_replica_read_size", "4K", -EINVAL,
       "value must be 4096 or greater or set to zero to disable splitting"},
  };
  run_text_cases(cases);

  // A text that does not parse is refused with the message a uint option
  // without a validator gives for it.
  const Option* split = lookup("osd_min_split_replica_read_size");
  const Option* plain = lookup("osd_max_trimming_pgs");
  ASSERT_NE(nullptr, split);
  ASSERT_NE(nullptr, plain);
  ASSERT_EQ(Option::TYPE_UINT, plain->type);
  ASSERT_FALSE(plain->validator);
  for (const char* text : {"", "abc", "-1", "-1K", "4k", "1.5K", "K", " 4096", "4096 ", "0x1000",
                           "20E", "99999999999999999999"}) {
    SCOPED_TRACE(std::string("'") + text + "'");
    Option::value_t split_value;
    Option::value_t plain_value;
    std::string split_error;
    std::string plain_error;
    EXPECT_EQ(-EINVAL, plain->parse_value(text, &plain_value, &plain_error));
    EXPECT_EQ(-EINVAL, split->parse_value(text, &split_value, &split_error));
    EXPECT_FALSE(plain_error.empty());
    EXPECT_EQ(plain_error, split_error);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(split_value));
  }
}

std::string print_of(const Option& o) {
  std::ostringstream out;
  o.print(&out);
  return out.str();
}

std::string dump_of(const Option& o) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("option");
  o.dump(&f);
  f.close_section();
  return f.str();
}

// qxg_curl_tcp_keepalive is an int option with the allowed values "0" and
// "1": print lists them, the dump leaves them out (only str options dump
// "enum_values").
TEST(option_values, IntAllowedValuesArePrintedButNotDumped) {
  const Option* o = lookup("qxg_curl_tcp_keepalive");
  ASSERT_NE(nullptr, o);
  ASSERT_EQ(Option::TYPE_INT, o->type);
  ASSERT_FALSE(o->long_desc.empty());
  EXPECT_EQ(
      "qxg_curl_tcp_keepalive - \n"
      "  (int, advanced)\n"
      "  Default: 0\n"
      "  Possible values:  0 1\n"
      "  Can update at runtime: true\n"
      "  Services: [qxg]\n"
      "\n" +
          o->long_desc + "\n",
      print_of(*o));

  const std::string dump = dump_of(*o);
  EXPECT_EQ(std::string::npos, dump.find("enum_value")) << dump;
  EXPECT_NE(std::string::npos,
            dump.find("\"default\":0,\"daemon_default\":\"\",\"tags\":[],"
                      "\"services\":[\"qxg\"],\"see_also\":[],\"min\":\"\",\"max\":\"\","
                      "\"can_update_at_runtime\":true,\"flags\":[]}"))
      << dump;
}

// Spot checks of the two descriptions: a str option with allowed values,
// one with a daemon default, and the limit lines of print.
TEST(option_values, DumpAndPrintSpotChecks) {
  const Option* compress = lookup("ms_osd_compress_mode");
  ASSERT_NE(nullptr, compress);
  EXPECT_EQ(
      "{\"name\":\"ms_osd_compress_mode\",\"type\":\"str\",\"level\":\"advanced\","
      "\"desc\":\"Compression policy to use in Messenger for communicating with OSD\","
      "\"long_desc\":\"\",\"default\":\"none\",\"daemon_default\":\"\",\"tags\":[],"
      "\"services\":[\"osd\"],\"see_also\":[\"ms_compress_secure\"],"
      "\"enum_values\":[\"none\",\"force\"],\"min\":\"\",\"max\":\"\","
      "\"can_update_at_runtime\":true,\"flags\":[\"runtime\"]}",
      dump_of(*compress));
  EXPECT_EQ(
      "ms_osd_compress_mode - Compression policy to use in Messenger for communicating with OSD\n"
      "  (str, advanced)\n"
      "  Default: none\n"
      "  Possible values:  none force\n"
      "  Can update at runtime: true\n"
      "  Services: [osd]\n"
      "  See also: [ms_compress_secure]\n",
      print_of(*compress));

  const Option* socket = lookup("admin_socket");
  ASSERT_NE(nullptr, socket);
  EXPECT_EQ(
      "{\"name\":\"admin_socket\",\"type\":\"str\",\"level\":\"advanced\","
      "\"desc\":\"Path for the runtime control socket file, used by the 'vexo daemon' "
      "command\",\"long_desc\":\"\",\"default\":\"\","
      "\"daemon_default\":\"$run_dir/$cluster-$name.asok\",\"tags\":[],"
      "\"services\":[\"common\"],\"see_also\":[],\"enum_values\":[],\"min\":\"\",\"max\":\"\","
      "\"can_update_at_runtime\":false,\"flags\":[\"startup\"]}",
      dump_of(*socket));
  EXPECT_EQ(
      "admin_socket - Path for the runtime control socket file, used by the 'vexo daemon' "
      "command\n"
      "  (str, advanced)\n"
      "  Default (non-daemon): \n"
      "  Default (daemon): $run_dir/$cluster-$name.asok\n"
      "  Can update at runtime: false\n"
      "  Services: [common]\n",
      print_of(*socket));

  // Limit lines: both bounds; a minimum alone leaves "Maximum: " empty; a
  // maximum alone prints neither line. Bounds of a size print as bytes.
  struct Limits {
    const char* name;
    const char* lines;  // "" when print shows no limit line
  };
  const Limits limits[] = {
      {"vkq_journal_order", "  Minimum: 12\n  Maximum: 26\n"},
      {"mon_lease_ack_timeout_factor", "  Minimum: 1.000100\n  Maximum: 100.000000\n"},
      {"osd_memory_target", "  Minimum: 939524096\n  Maximum: \n"},
      {"qxg_korva_pool_recovery_priority", ""},
  };
  for (const Limits& l : limits) {
    SCOPED_TRACE(l.name);
    const Option* o = lookup(l.name);
    ASSERT_NE(nullptr, o);
    std::istringstream text(print_of(*o));
    std::string lines;
    for (std::string line; std::getline(text, line);) {
      if (line.starts_with("  Minimum: ") || line.starts_with("  Maximum: ")) {
        lines += line + "\n";
      }
    }
    EXPECT_EQ(l.lines, lines);
  }
}

}  // namespace test_option_values_cc
