#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/options/option_tables.h"
#include "common/vkq_option_validators.h"

namespace test_client_options_cc {

using vexo::options::cell_kind;
using vexo::options::entry_t;
using vexo::options::table_t;
using vexo::options::value_cell;
namespace vo = vexo::options;

constexpr size_t num_types = 11;  // uint .. millisecs
using type_counts = std::array<size_t, num_types>;

struct list_case {
  const char* label;
  table_t (*list)();
  size_t count;
  const char* service;  // named once by every entry, except the gateway's
};

const list_case lists[] = {
    {"mds", vo::mds_options, 194, "mds"},
    {"mds_client", vo::mds_client_options, 70, "mds_client"},
    {"vexofs_mirror", vo::vexofs_mirror_options, 15, "vexofs-mirror"},
    {"vkq", vo::vkq_options, 97, "vkq"},
    {"vkq_mirror", vo::vkq_mirror_options, 24, "vkq-mirror"},
    {"immutable_object_cache", vo::immutable_object_cache_options, 13, "immutable-object-cache"},
    {"vexo_exporter", vo::vexo_exporter_options, 8, "vexo-exporter"},
    {"qxg", vo::qxg_options, 444, "qxg"},
};

// A stretch of one list, [begin, end) by position.
struct run_case {
  table_t (*list)();
  size_t begin;
  size_t end;
  const char* first;
  const char* last;
  // uint, int, str, float, bool, addr, addrvec, uuid, size, secs, millisecs
  type_counts types;
  size_t runtime;
  size_t startup;
  size_t no_mon_update;
  size_t minima;
  size_t maxima;
  size_t without_desc;
};

const run_case runs[] = {
    {vo::mds_options, 0, 49, "mds_alternate_name_max", "mds_dir_prefetch",
     {4, 4, 2, 17, 8, 0, 0, 0, 10, 2, 2}, 27, 1, 1, 0, 0, 3},
    {vo::mds_options, 49, 98, "mds_tick_interval", "mds_oft_prefetch_dirfrags",
     {4, 13, 0, 20, 11, 0, 0, 0, 1, 0, 0}, 33, 2, 0, 7, 3, 14},
    {vo::mds_options, 98, 147, "mds_replay_interval", "mds_max_completed_flushes",
     {10, 16, 0, 5, 17, 0, 0, 0, 1, 0, 0}, 4, 0, 0, 0, 0, 39},
    {vo::mds_options, 147, 194, "mds_max_completed_requests", "subv_metrics_window_interval",
     {14, 4, 0, 9, 8, 0, 0, 0, 4, 5, 3}, 19, 0, 0, 9, 3, 9},
    {vo::mds_client_options, 0, 36, "client_cache_size", "client_force_lazyio",
     {0, 6, 6, 2, 11, 0, 0, 0, 7, 4, 0}, 6, 2, 0, 0, 0, 11},
    {vo::mds_client_options, 36, 70, "fuse_use_invalidate_cb", "client_fscrypt_dummy_encryption",
     {3, 1, 2, 0, 25, 0, 0, 0, 1, 2, 0}, 6, 5, 2, 4, 0, 4},
    {vo::vexofs_mirror_options, 0, 15, "vexofs_mirror_max_concurrent_directory_syncs",
     "vexofs_mirror_perf_stats_prio", {7, 1, 0, 0, 1, 0, 0, 0, 1, 5, 0}, 0, 0, 0, 13, 1, 0},
    {vo::vkq_options, 0, 48, "vkq_default_pool", "vkq_mirroring_max_mirroring_snapshots",
     {12, 0, 6, 1, 23, 0, 0, 0, 6, 0, 0}, 3, 0, 0, 3, 1, 0},
    {vo::vkq_options, 48, 97, "vkq_default_format", "vkq_config_pool_override_update_timestamp",
     {33, 0, 9, 2, 2, 0, 0, 0, 3, 0, 0}, 2, 0, 0, 13, 1, 0},
    {vo::vkq_mirror_options, 0, 24, "vkq_mirror_journal_commit_age",
     "vkq_mirror_memory_cache_autotune_interval", {8, 2, 1, 9, 1, 0, 0, 0, 3, 0, 0}, 0, 0, 0,
     7, 3, 0},
    {vo::immutable_object_cache_options, 0, 13, "immutable_object_cache_path",
     "immutable_object_cache_qos_bps_burst_seconds", {6, 0, 2, 1, 0, 0, 0, 0, 1, 2, 1}, 0, 0, 0,
     3, 0, 0},
    {vo::vexo_exporter_options, 0, 8, "exporter_sock_dir", "exporter_sort_metrics",
     {0, 3, 4, 0, 1, 0, 0, 0, 0, 0, 0}, 4, 0, 0, 0, 0, 0},
    {vo::qxg_options, 0, 57, "qxg_acl_grants_max_num", "qxg_mp_lock_inject_renewal_error",
     {9, 21, 6, 0, 12, 0, 0, 0, 9, 0, 0}, 0, 1, 1, 5, 0, 2},
    {vo::qxg_options, 57, 118, "qxg_script_uri", "qxg_op_thread_suicide_timeout",
     {0, 6, 38, 0, 17, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 3},
    {vo::qxg_options, 118, 171, "qxg_thread_pool_size", "qxg_mime_types_file",
     {1, 15, 22, 1, 13, 0, 0, 0, 1, 0, 0}, 0, 0, 0, 4, 2, 12},
    {vo::qxg_options, 171, 234, "qxg_gc_max_objs", "qxg_olh_pending_timeout_sec",
     {4, 40, 4, 0, 10, 0, 0, 0, 5, 0, 0}, 0, 1, 0, 1, 1, 11},
    {vo::qxg_options, 234, 276, "qxg_user_max_buckets", "qxg_trust_forwarded_https",
     {11, 11, 3, 8, 8, 0, 0, 0, 1, 0, 0}, 1, 0, 0, 4, 0, 6},
    {vo::qxg_options, 276, 337, "qxg_crypt_require_ssl", "qxg_cache_expiry_interval",
     {10, 3, 37, 0, 9, 0, 0, 0, 2, 0, 0}, 0, 0, 0, 6, 3, 3},
    {vo::qxg_options, 337, 401, "qxg_inject_notify_timeout_probability", "qxg_luarocks_location",
     {5, 12, 26, 13, 6, 0, 0, 0, 2, 0, 0}, 0, 3, 0, 2, 2, 0},
    {vo::qxg_options, 401, 444, "qxglc_auto_session_clear", "qxg_sigv4_insecure",
     {18, 2, 9, 0, 14, 0, 0, 0, 0, 0, 0}, 2, 10, 0, 1, 0, 0},
};

bool is_set(const value_cell& v)
{
  return v.kind != cell_kind::unset;
}

size_t count_list(std::initializer_list<const char*> l)
{
  return l.size();
}

const entry_t& find(std::string_view name)
{
  for (const auto& l : lists) {
    for (const entry_t& e : l.list()) {
      if (name == e.name) {
        return e;
      }
    }
  }
  ADD_FAILURE() << "no option " << name;
  static const entry_t none{.name = "", .type = vo::t_uint, .level = vo::l_dev};
  return none;
}

std::vector<std::string_view> texts(std::initializer_list<const char*> l)
{
  return {l.begin(), l.end()};
}

TEST(client_options, CountsAndUniqueNames)
{
  std::set<std::string_view> all;
  size_t total = 0;
  for (const auto& l : lists) {
    SCOPED_TRACE(l.label);
    const table_t t = l.list();
    ASSERT_EQ(t.size(), l.count);
    std::set<std::string_view> names;
    for (const entry_t& e : t) {
      ASSERT_NE(e.name, nullptr);
      EXPECT_TRUE(names.insert(e.name).second) << "duplicate " << e.name;
      all.insert(e.name);
    }
    total += t.size();
  }
  EXPECT_EQ(all.size(), total) << "a name is in two lists";
}

TEST(client_options, RunsTypesFlagsAndLimits)
{
  for (const auto& r : runs) {
    const table_t t = r.list();
    SCOPED_TRACE(std::string(r.first) + " .. " + r.last);
    ASSERT_LE(r.end, t.size());
    EXPECT_STREQ(t[r.begin].name, r.first);
    EXPECT_STREQ(t[r.end - 1].name, r.last);
    type_counts types{};
    size_t runtime = 0, startup = 0, no_mon_update = 0, minima = 0, maxima = 0, bare = 0;
    for (size_t i = r.begin; i < r.end; ++i) {
      const entry_t& e = t[i];
      ASSERT_LT(e.type, num_types) << e.name;
      ++types[e.type];
      runtime += (e.flags & vo::f_runtime) != 0;
      startup += (e.flags & vo::f_startup) != 0;
      no_mon_update += (e.flags & vo::f_no_mon_update) != 0;
      EXPECT_EQ(e.flags & ~(vo::f_runtime | vo::f_startup | vo::f_no_mon_update), 0u) << e.name;
      minima += is_set(e.min);
      maxima += is_set(e.max);
      if (*e.desc == '\0') {
        ++bare;
        // Only gateway entries have a long text without a description.
        if (r.list != vo::qxg_options) {
          EXPECT_STREQ(e.long_desc, "") << e.name;
        }
      }
    }
    EXPECT_EQ(types, r.types);
    EXPECT_EQ(runtime, r.runtime);
    EXPECT_EQ(startup, r.startup);
    EXPECT_EQ(no_mon_update, r.no_mon_update);
    EXPECT_EQ(minima, r.minima);
    EXPECT_EQ(maxima, r.maxima);
    EXPECT_EQ(bare, r.without_desc);
  }
}

// Every value cell is held in the kind of its option's type, so that the
// typed setters store it in the option's own alternative; limits are never
// texts, and no entry carries a daemon default except the one gateway path.
TEST(client_options, CellsMatchTheirType)
{
  for (const auto& l : lists) {
    for (const entry_t& e : l.list()) {
      SCOPED_TRACE(e.name);
      cell_kind expected = cell_kind::unset;
      switch (e.type) {
        case vo::t_uint:
        case vo::t_size: expected = cell_kind::uint_value; break;
        case vo::t_int:
        case vo::t_secs:
        case vo::t_millisecs: expected = cell_kind::int_value; break;
        case vo::t_float: expected = cell_kind::float_value; break;
        case vo::t_bool: expected = cell_kind::bool_value; break;
        case vo::t_str: expected = cell_kind::str_value; break;
        default: ADD_FAILURE() << "type " << int(e.type) << " is used by none of these lists";
      }
      for (const value_cell* v : {&e.default_value, &e.daemon_default, &e.min, &e.max}) {
        if (is_set(*v)) {
          EXPECT_EQ(v->kind, expected);
        }
      }
      if (e.type == vo::t_str) {
        EXPECT_FALSE(is_set(e.min) || is_set(e.max));
      }
      if (is_set(e.daemon_default)) {
        EXPECT_STREQ(e.name, "qxg_ops_log_file_path");
      }
    }
  }
}

// The builders name their own service, so the schema adds none. The gateway
// keeps its doubled "qxg" on eight entries and names "osd" beside it on
// three.
TEST(client_options, Services)
{
  for (const auto& l : lists) {
    if (std::strcmp(l.service, "qxg") == 0) {
      continue;
    }
    for (const entry_t& e : l.list()) {
      EXPECT_EQ(texts(e.services), std::vector<std::string_view>{l.service}) << e.name;
    }
  }
  std::vector<std::string_view> doubled, with_osd;
  size_t single = 0;
  for (const entry_t& e : vo::qxg_options()) {
    const auto s = texts(e.services);
    if (s == std::vector<std::string_view>{"qxg"}) {
      ++single;
    } else if (s == std::vector<std::string_view>{"qxg", "qxg"}) {
      doubled.push_back(e.name);
    } else if (s == std::vector<std::string_view>{"qxg", "osd"}) {
      with_osd.push_back(e.name);
    } else {
      ADD_FAILURE() << e.name << " has unexpected services";
    }
  }
  EXPECT_EQ(single, 433u);
  EXPECT_EQ(doubled, (std::vector<std::string_view>{
                         "qxg_reshard_num_logs", "qxg_reshard_bucket_lock_duration",
                         "qxg_reshard_batch_size", "qxg_reshard_max_aio",
                         "qxg_cache_expiry_interval", "qxg_inject_notify_timeout_probability",
                         "qxg_max_notify_retries", "qxg_max_listing_results"}));
  EXPECT_EQ(with_osd, (std::vector<std::string_view>{
                          "qxg_reshardlog_threshold", "qxg_pending_bucket_index_op_expiration",
                          "qxg_bucket_index_transaction_instrumentation"}));
}

TEST(client_options, GatewayListTotals)
{
  std::array<size_t, 3> levels{};
  size_t flagged = 0, minima = 0, maxima = 0, allowed = 0, tagged = 0, see_also = 0, long_texts = 0;
  std::set<std::string_view> tags;
  for (const entry_t& e : vo::qxg_options()) {
    ++levels[e.level];
    if (e.flags != 0) {
      ++flagged;
      EXPECT_EQ(e.flags & (e.flags - 1), 0u) << e.name << " has more than one flag";
    }
    minima += is_set(e.min);
    maxima += is_set(e.max);
    allowed += count_list(e.enum_values) != 0;
    tagged += count_list(e.tags) != 0;
    see_also += count_list(e.see_also) != 0;
    long_texts += *e.long_desc != '\0';
    for (const char* t : e.tags) {
      tags.insert(t);
    }
    EXPECT_EQ(e.validator, nullptr) << e.name;
  }
  EXPECT_EQ(levels, (std::array<size_t, 3>{22, 375, 47}));
  EXPECT_EQ(flagged, 19u);
  // qxg_korva_pool_recovery_priority has a maximum only: a minimum of -10
  // would wrap round on this unsigned option and refuse every value.
  EXPECT_EQ(minima, 23u);
  EXPECT_EQ(maxima, 8u);
  EXPECT_EQ(allowed, 11u);
  EXPECT_EQ(tagged, 7u);
  EXPECT_EQ(see_also, 124u);
  EXPECT_EQ(long_texts, 218u);
  EXPECT_EQ(tags, (std::set<std::string_view>{"performance", "fault injection", "testing",
                                                "error recovery"}));
}

// See-also names point into these lists, except for two options of the
// monitor and storage-daemon lists.
TEST(client_options, SeeAlsoTargetsExist)
{
  std::set<std::string_view> names;
  for (const auto& l : lists) {
    for (const entry_t& e : l.list()) {
      names.insert(e.name);
    }
  }
  std::set<std::string_view> outside;
  for (const auto& l : lists) {
    for (const entry_t& e : l.list()) {
      for (const char* s : e.see_also) {
        EXPECT_STRNE(s, e.name);
        if (!names.contains(s)) {
          outside.insert(s);
        }
      }
    }
  }
  EXPECT_EQ(outside, (std::set<std::string_view>{"mon_osd_blocklist_default_expire",
                                                   "osd_max_object_size"}));
}

TEST(client_options, ValidatorsOnFiveBlockDeviceOptions)
{
  const std::pair<const char*, vo::validator_fn> expected[] = {
      {"vkq_default_pool", vo::validate_vkq_default_pool},
      {"vkq_default_data_pool", vo::validate_vkq_default_data_pool},
      {"vkq_default_features", vo::validate_vkq_default_features},
      {"vkq_discard_granularity_bytes", vo::validate_vkq_discard_granularity_bytes},
      {"vkq_qos_exclude_ops", vo::validate_vkq_qos_exclude_ops},
  };
  size_t with_validator = 0;
  for (const auto& l : lists) {
    for (const entry_t& e : l.list()) {
      with_validator += e.validator != nullptr;
    }
  }
  EXPECT_EQ(with_validator, 5u);
  for (const auto& [name, fn] : expected) {
    EXPECT_EQ(find(name).validator, fn) << name;
  }
}

// Rows whose cells are easy to get wrong: kinds, wide numbers, negative and
// float values, limits at their ends.
TEST(client_options, NumericCells)
{
  struct cell_case {
    const char* name;
    const value_cell& (*cell)(const entry_t&);
    value_cell expected;
  };
  const auto dflt = [](const entry_t& e) -> const value_cell& { return e.default_value; };
  const auto min = [](const entry_t& e) -> const value_cell& { return e.min; };
  const auto max = [](const entry_t& e) -> const value_cell& { return e.max; };
  const cell_case cases[] = {
      {"mds_numa_node", dflt, vo::v_int(-1)},
      {"mds_session_cache_liveness_decay_rate", dflt, vo::v_float(300.0)},
      {"mds_recall_max_caps", dflt, vo::v_uint(30000)},
      {"mds_snap_max_uid", dflt, vo::v_uint(4294967294)},
      {"mds_cache_memory_limit", dflt, vo::v_uint(4294967296)},
      {"mds_request_load_average_decay_rate", dflt, vo::v_float(60.0)},
      {"mds_bal_split_bits", min, vo::v_int(1)},
      {"mds_bal_split_bits", max, vo::v_int(24)},
      {"mds_export_ephemeral_random_max", min, vo::v_float(0.0)},
      {"mds_export_ephemeral_random_max", max, vo::v_float(1.0)},
      {"mds_log_trim_decay_rate", min, vo::v_float(0.01)},
      {"mds_log_trim_threshold", min, vo::v_uint(1)},
      {"mds_extraordinary_events_dump_interval", max, vo::v_int(60)},
      {"subv_metrics_window_interval", min, vo::v_int(30)},
      {"client_oc_max_dirty_age", dflt, vo::v_float(5.0)},
      {"client_mount_uid", dflt, vo::v_int(-1)},
      {"client_shutdown_timeout", min, vo::v_int(0)},
      {"vexofs_mirror_perf_stats_prio", min, vo::v_int(0)},
      {"vexofs_mirror_perf_stats_prio", max, vo::v_int(11)},
      {"vkq_journal_order", min, vo::v_uint(12)},
      {"vkq_journal_order", max, vo::v_uint(26)},
      {"vkq_discard_granularity_bytes", min, vo::v_uint(4096)},
      {"vkq_discard_granularity_bytes", max, vo::v_uint(33554432)},
      {"vkq_persistent_cache_size", min, vo::v_uint(1073741824)},
      {"vkq_mirror_memory_target", dflt, vo::v_uint(4294967296)},
      {"immutable_object_cache_qos_schedule_tick_min", min, vo::v_int(1)},
      {"exporter_http_port", dflt, vo::v_int(9926)},
      {"qxg_max_put_size", dflt, vo::v_uint(5368709120)},
      {"qxg_lua_max_memory_per_state", dflt, vo::v_uint(128000)},
      {"qxg_max_dynamic_shards", dflt, vo::v_uint(1999)},
      {"qxg_gc_max_queue_size", dflt, vo::v_uint(134213632)},
      {"qxg_nfs_fhcache_size", dflt, vo::v_int(2017)},
      {"qxg_curl_buffersize", min, vo::v_int(1024)},
      {"qxg_curl_buffersize", max, vo::v_int(524288)},
      {"qxg_korva_pool_autoscale_bias", min, vo::v_float(0.01)},
      {"qxg_korva_pool_autoscale_bias", max, vo::v_float(100000.0)},
      {"qxg_korva_pool_recovery_priority", dflt, vo::v_uint(5)},
      {"qxg_korva_pool_recovery_priority", max, vo::v_uint(10)},
      {"qxg_korva_pool_recovery_priority", min, value_cell{}},
      {"qxg_lc_ordered_list_threshold", min, vo::v_uint(0)},
      {"qxg_read_through_timeout_ms", min, vo::v_int(0)},
      {"qxg_inject_notify_timeout_probability", max, vo::v_float(1.0)},
      {"qxg_max_listing_results", max, vo::v_uint(100000)},
      {"qxg_user_default_quota_max_size", dflt, vo::v_int(-1)},
      {"qxg_shard_warning_threshold", dflt, vo::v_float(90.0)},
      {"qxg_ratelimit_interval", min, vo::v_uint(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const value_cell& v = c.cell(find(c.name));
    EXPECT_EQ(v.kind, c.expected.kind);
    EXPECT_EQ(v.i, c.expected.i);
    EXPECT_EQ(v.u, c.expected.u);
    EXPECT_EQ(v.d, c.expected.d);
  }
  EXPECT_EQ(find("mds_recall_max_caps").type, vo::t_size);
  EXPECT_EQ(find("qxg_korva_pool_recovery_priority").type, vo::t_uint);
  EXPECT_EQ(find("fuse_debug").flags, 6u);
  EXPECT_EQ(find("client_use_faked_inos").flags, 6u);
  EXPECT_EQ(texts(find("mds_asio_thread_count").tags), std::vector<std::string_view>{"mds"});
}

TEST(client_options, TextCells)
{
  struct text_case {
    const char* name;
    const char* (*field)(const entry_t&);
    const char* expected;
  };
  const auto dflt = [](const entry_t& e) { return e.default_value.s; };
  const auto desc = [](const entry_t& e) { return e.desc; };
  const auto long_desc = [](const entry_t& e) { return e.long_desc; };
  const text_case cases[] = {
      {"mds_data", dflt, "/var/lib/vexo/mds/$cluster-$id"},
      {"mds_join_fs", dflt, nullptr},
      {"exporter_sock_dir", dflt, "/var/run/vexo/"},
      {"immutable_object_cache_sock", dflt, "/var/run/vexo/immutable_object_cache_sock"},
      {"vkq_default_features", dflt, "layering,exclusive-lock,object-map,fast-diff,deep-flatten"},
      {"qxg_cross_domain_policy", dflt, "<allow-access-from domain=\"*\" secure=\"false\" />"},
      {"qxg_keystone_accepted_roles", dflt, "Member, admin"},
      {"qxg_enable_apis", dflt,
       "s3, s3control, s3website, swift, swift_auth, admin, sts, iam, notifications"},
      {"qxg_frontend_defaults", dflt,
       "beast ssl_certificate=config://qxg/cert/$realm/$zone.crt "
       "ssl_private_key=config://qxg/cert/$realm/$zone.key"},
      {"qxg_ldap_binddn", dflt, "uid=admin,cn=users,dc=example,dc=com"},
      {"qxg_ldap_searchdn", dflt, "cn=users,cn=accounts,dc=example,dc=com"},
      {"qxg_lc_debug_interval", desc,
       "The number of seconds that simulate one \"day\" in order to debug QXG LifeCycle. Do "
       "*not* modify for a production cluster."},
      {"qxg_restore_debug_interval", desc,
       "The number of seconds that simulate one \"day\" in order to debug QXG CloudRestore. Do "
       "*not* modify for a production cluster."},
      {"qxg_reshard_debug_interval", desc,
       "The number of seconds that simulate one \"day\" in order to debug QXG dynamic "
       "resharding. Do *not* modify for a production cluster."},
      {"qxg_sigv4_insecure", desc,
       "Allow potential privilege escalation with added `x-amz-` headers on Sigv4."},
      {"qxg_reshard_bucket_lock_duration", long_desc, ""},
      {"mds_dump_cache_threshold_formatter", desc,
       "threshold for cache usage to disallow \"dump cache\" operation to formatter"},
      {"mds_dump_cache_threshold_formatter", long_desc,
       "Disallow MDS from dumping caches to formatter via \"dump cache\" command if cache usage "
       "exceeds this threshold."},
      {"mds_dump_cache_threshold_file", desc,
       "threshold for cache usage to disallow \"dump cache\" operation to file"},
      {"mds_dump_cache_threshold_file", long_desc,
       "Disallow MDS from dumping caches to file via \"dump cache\" command if cache usage "
       "exceeds this threshold."},
      {"client_acl_type", desc, "ACL type to enforce (none or \"posix_acl\")"},
      {"vexofs_mirror_max_consecutive_failures_per_directory", desc,
       "consecutive failed directory synchronization attempts before marking a directory as "
       "\"failed"},
      {"vexofs_mirror_max_consecutive_failures_per_directory", long_desc,
       "number of consecutive snapshot synchronization failures to mark a directory as "
       "\"failed\". failed directories are retried for synchronization less frequently."},
      {"client_fscrypt_dummy_encryption", long_desc, "Enable fscrypt dummy encryption"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + (c.expected ? c.expected : "(unset)"));
    const char* got = c.field(find(c.name));
    if (c.expected == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.expected);
    }
  }
  const entry_t& ops_log = find("qxg_ops_log_file_path");
  EXPECT_EQ(ops_log.default_value.kind, cell_kind::unset);
  EXPECT_STREQ(ops_log.daemon_default.s, "/var/log/vexo/ops-log-$cluster-$name.log");
}

// The three back-end endpoints share one private IPv4 address.
TEST(client_options, EndpointDefaultsShareOneAddress)
{
  const std::string admin = find("motr_admin_endpoint").default_value.s;
  const std::string my = find("motr_my_endpoint").default_value.s;
  const std::string ha = find("motr_ha_endpoint").default_value.s;
  const std::string host = admin.substr(0, admin.find('@'));
  EXPECT_TRUE(host.starts_with("10.") || host.starts_with("192.168.")) << host;
  EXPECT_EQ(admin, host + "@tcp:12345:4:1");
  EXPECT_EQ(my, host + "@tcp:12345:4:1");
  EXPECT_EQ(ha, host + "@tcp:12345:1:1");
}

// No password, key or token comes with a built-in value.
TEST(client_options, NoBuiltInSecrets)
{
  for (const char* name :
       {"qxg_keystone_admin_password", "qxg_keystone_barbican_password", "qxg_crypt_kmip_password",
        "qxg_sts_key", "qxg_sts_client_secret", "qxg_opa_token",
        "qxg_crypt_default_encryption_key", "qxg_crypt_s3_kms_encryption_keys"}) {
    const entry_t& e = find(name);
    EXPECT_EQ(e.type, vo::t_str) << name;
    EXPECT_FALSE(is_set(e.default_value)) << name;
  }
}

TEST(client_options, AllowedValues)
{
  struct enum_case {
    const char* name;
    vo::type_code type;
    std::vector<std::string_view> values;
  };
  const enum_case cases[] = {
      {"vkq_default_clone_format", vo::t_str, {"1", "2", "auto"}},
      {"vkq_cache_policy", vo::t_str, {"writethrough", "writeback", "writearound"}},
      {"vkq_mirror_image_policy_type", vo::t_str, {"none", "simple"}},
      {"qxg_keystone_implicit_tenants", vo::t_str,
       {"false", "true", "swift", "s3", "both", "0", "1", "none"}},
      {"qxg_curl_tcp_keepalive", vo::t_int, {"0", "1"}},
      {"qxg_crypt_sse_s3_backend", vo::t_str, {"vault"}},
      {"qxg_backend_store", vo::t_str, {"korva", "dbstore", "motr", "daos", "posix"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const entry_t& e = find(c.name);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(texts(e.enum_values), c.values);
  }
  EXPECT_STREQ(find("vkq_default_clone_format").default_value.s, "auto");
  EXPECT_EQ(count_list(find("qxg_defer_to_bucket_acls").enum_values), 0u);
  EXPECT_EQ(count_list(find("qxg_scheduler_type").enum_values), 0u);
}

}  // namespace test_client_options_cc
