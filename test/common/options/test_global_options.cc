#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/options/global_validators.h"
#include "common/options/option_tables.h"
#include "table_checks.h"

namespace test_global_options_cc {

using vexo::options::cell_kind;
using vexo::options::entry_t;
using vexo::options::table_t;
using vexo::options::value_cell;
namespace vo = vexo::options;

constexpr size_t num_types = 11;  // uint .. millisecs
using type_counts = std::array<size_t, num_types>;

struct run_case {
  const char* label;
  table_t (*run)();
  size_t start;
  const char* first;
  const char* last;
  // uint, int, str, float, bool, addr, addrvec, uuid, size, secs, millisecs
  type_counts types;
};

const run_case runs[] = {
    {"process", vo::global_process_options, 0, "host", "perf",
     {1, 9, 42, 1, 24, 3, 1, 1, 0, 0, 1}},
    {"messenger", vo::global_messenger_options, 83, "ms_type", "inject_early_sigterm",
     {15, 13, 23, 6, 30, 0, 0, 0, 5, 0, 0}},
    {"monitor", vo::global_monitor_options, 175, "mon_initial_members",
     "mon_debug_unsafe_allow_tier_with_nonempty_snaps", {4, 14, 5, 15, 17, 0, 0, 0, 3, 1, 0}},
    {"auth_client", vo::global_auth_client_options, 234, "auth_cluster_required",
     "journaler_prezero_periods", {7, 12, 5, 11, 11, 0, 0, 0, 1, 0, 0}},
    {"pool_tiering", vo::global_pool_tiering_options, 281, "osd_calc_pg_upmaps_aggressively",
     "osd_tier_default_cache_hit_set_search_last_n", {13, 8, 7, 5, 10, 0, 0, 0, 1, 0, 0}},
    {"osd_core", vo::global_osd_core_options, 325, "osd_objecter_finishers",
     "threadpool_empty_queue_max_wait", {21, 22, 1, 12, 32, 0, 0, 0, 2, 0, 0}},
    {"kv_scheduler", vo::global_kv_scheduler_options, 415, "rocksdb_log_to_vexo_log",
     "osd_memory_cache_resize_interval", {19, 3, 3, 5, 17, 0, 0, 0, 16, 0, 0}},
    {"memstore_bdev", vo::global_memstore_bdev_options, 478, "memstore_device_bytes",
     "derazfs_debug_force_slow", {5, 7, 2, 6, 21, 0, 0, 0, 11, 0, 0}},
    {"radoderaz_device", vo::global_radoderaz_device_options, 530, "radoderaz_derazfs",
     "radoderaz_alloc_stats_dump_interval", {6, 3, 12, 13, 17, 0, 0, 0, 27, 0, 0}},
    {"radoderaz_backend", vo::global_radoderaz_backend_options, 608, "radoderaz_kvbackend",
     "radoderaz_derazfs_warn_ratio", {16, 6, 8, 15, 40, 0, 0, 0, 9, 0, 0}},
    {"razeduvir", vo::global_razeduvir_options, 702, "razeduvir_rocksdb_options",
     "journal_discard", {15, 15, 4, 18, 29, 0, 0, 0, 20, 0, 0}},
    {"client_debug", vo::global_client_debug_options, 803, "fio_dir", "service_unique_id",
     {11, 3, 8, 7, 15, 0, 0, 0, 2, 2, 2}},
};

constexpr size_t global_count = 853;

// The whole global list, in list order.
std::vector<const entry_t*> global_list()
{
  std::vector<const entry_t*> all;
  for (const auto& r : runs) {
    for (const entry_t& e : r.run()) {
      all.push_back(&e);
    }
  }
  return all;
}

const entry_t* find(std::string_view name)
{
  for (const auto& r : runs) {
    for (const entry_t& e : r.run()) {
      if (name == e.name) {
        return &e;
      }
    }
  }
  return nullptr;
}

using vexo::options::test::cell_fits_type;
using vexo::options::test::describe;
using vexo::options::test::same;
using vexo::options::test::texts;

TEST(global_options, RunsTileTheListInOrder)
{
  size_t position = 0;
  for (const auto& r : runs) {
    SCOPED_TRACE(r.label);
    const table_t t = r.run();
    ASSERT_GT(t.size(), 0u);
    EXPECT_EQ(position, r.start);
    EXPECT_STREQ(r.first, t[0].name);
    EXPECT_STREQ(r.last, t[t.size() - 1].name);
    type_counts counted{};
    size_t expected_size = 0;
    for (size_t n : r.types) {
      expected_size += n;
    }
    for (const entry_t& e : t) {
      ASSERT_LT(static_cast<size_t>(e.type), num_types) << e.name;
      ++counted[e.type];
    }
    EXPECT_EQ(r.types, counted);
    EXPECT_EQ(expected_size, t.size());
    position += t.size();
  }
  EXPECT_EQ(global_count, position);

  const auto all = global_list();
  ASSERT_EQ(global_count, all.size());
  EXPECT_STREQ("host", all[0]->name);
  EXPECT_STREQ("perf", all[82]->name);
  EXPECT_STREQ("ms_type", all[83]->name);
  EXPECT_STREQ("service_unique_id", all[852]->name);
}

TEST(global_options, NamesAreUniqueAcrossTheList)
{
  std::set<std::string_view> seen;
  for (const entry_t* e : global_list()) {
    ASSERT_NE(nullptr, e->name);
    const std::string_view name = e->name;
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(std::string_view::npos, name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"))
        << name;
    EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
  }
  EXPECT_EQ(global_count, seen.size());
}

// Structural rules every row must keep for the builder and the dumps.
TEST(global_options, EveryEntryKeepsTheRecordInvariants)
{
  for (const entry_t* e : global_list()) {
    SCOPED_TRACE(e->name);
    EXPECT_LE(e->level, vo::l_dev);
    // Only the five dumped flags; explicit_runtime is not used here.
    EXPECT_EQ(0u, e->flags & ~uint32_t{0x1f});
    for (const value_cell* c : {&e->default_value, &e->daemon_default, &e->min, &e->max}) {
      EXPECT_TRUE(cell_fits_type(*c, e->type)) << describe(*c) << " in type " << int(e->type);
    }
    if (e->type != vo::t_str) {
      EXPECT_EQ(0u, e->enum_values.size());
    }
    for (auto list : {e->enum_values, e->services, e->tags, e->see_also}) {
      for (const char* s : list) {
        ASSERT_NE(nullptr, s);
      }
    }
    for (const char* s : e->see_also) {
      EXPECT_NE(0u, std::strlen(s));
      EXPECT_STRNE(e->name, s);
    }
    ASSERT_NE(nullptr, e->desc);
    ASSERT_NE(nullptr, e->long_desc);
    // Escaped quotes are stored as plain quotes.
    EXPECT_EQ(nullptr, std::strchr(e->desc, '\\'));
    EXPECT_EQ(nullptr, std::strchr(e->long_desc, '\\'));
    if (std::string_view(e->name) == "osd_min_split_replica_read_size") {
      EXPECT_EQ(&vo::validate_osd_min_split_replica_read_size, e->validator);
    } else {
      EXPECT_EQ(nullptr, e->validator);
    }
  }
}

enum class slot { def, daemon, min, max };

struct value_check {
  const char* name;
  slot where;
  value_cell expected;
};

const value_check value_checks[] = {
    // Defaults and daemon defaults of the logging and start-up options.
    {"log_max_recent", slot::def, vo::v_int(500)},
    {"log_max_recent", slot::daemon, vo::v_int(10000)},
    {"log_max_recent", slot::min, vo::v_int(1)},
    {"log_max_recent", slot::max, {}},
    {"log_to_stderr", slot::def, vo::v_bool(true)},
    {"log_to_stderr", slot::daemon, vo::v_bool(false)},
    {"err_to_stderr", slot::def, vo::v_bool(false)},
    {"err_to_stderr", slot::daemon, vo::v_bool(true)},
    {"daemonize", slot::def, vo::v_bool(false)},
    {"daemonize", slot::daemon, vo::v_bool(true)},
    {"tmp_file_template", slot::def, {}},
    {"tmp_file_template", slot::daemon, vo::v_str("$tmp_dir/$cluster-$name.XXXXXX")},
    {"admin_socket", slot::def, {}},
    {"admin_socket", slot::daemon, vo::v_str("$run_dir/$cluster-$name.asok")},
    {"log_file", slot::def, {}},
    {"log_file", slot::daemon, vo::v_str("/var/log/vexo/$cluster-$name.log")},
    {"fsid", slot::def, {}},
    {"public_addr", slot::def, {}},
    {"ms_shutdown_timeout", slot::def, vo::v_int(120000)},
    {"ms_shutdown_timeout", slot::min, vo::v_int(1)},
    {"compressor_zlib_winsize", slot::def, vo::v_int(-15)},
    {"compressor_zlib_winsize", slot::min, vo::v_int(-15)},
    {"compressor_zlib_winsize", slot::max, vo::v_int(32)},
    {"uadk_wd_sync_ctx_num", slot::min, vo::v_int(2)},
    {"uadk_wd_sync_ctx_num", slot::max, vo::v_int(1024)},
    {"log_stop_at_utilization", slot::min, vo::v_float(0.0)},
    {"log_stop_at_utilization", slot::max, vo::v_float(1.0)},
    {"keyring", slot::def,
     vo::v_str("/etc/vexo/$cluster.$name.keyring,/etc/vexo/$cluster.keyring,"
               "/etc/vexo/keyring,/etc/vexo/keyring.bin")},
    // Messenger.
    {"ms_type", slot::def, vo::v_str("async+posix")},
    {"ms_public_type", slot::def, {}},
    {"ms_cluster_type", slot::def, {}},
    {"ms_mon_cluster_mode", slot::def, vo::v_str("secure crc")},
    {"ms_mon_service_mode", slot::def, vo::v_str("secure crc")},
    {"ms_mon_client_mode", slot::def, vo::v_str("secure crc")},
    {"ms_cluster_mode", slot::def, vo::v_str("crc secure")},
    {"ms_service_mode", slot::def, vo::v_str("crc secure")},
    {"ms_client_mode", slot::def, vo::v_str("crc secure")},
    {"ms_async_op_threads", slot::def, vo::v_uint(3)},
    {"ms_async_op_threads", slot::min, vo::v_uint(1)},
    {"ms_async_op_threads", slot::max, vo::v_uint(24)},
    {"ms_time_events_min_wait_interval", slot::min, vo::v_uint(0)},
    {"ms_client_throttle_retry_time_interval", slot::max, vo::v_uint(60000000)},
    {"ms_bind_port_min", slot::def, vo::v_int(6800)},
    {"ms_bind_port_max", slot::def, vo::v_int(7568)},
    {"ms_tcp_prefetch_max_size", slot::def, vo::v_uint(65536)},
    {"ms_max_backoff", slot::def, vo::v_float(15.0)},
    // Monitor, authentication and pools.
    {"mon_osd_full_ratio", slot::def, vo::v_float(0.95)},
    {"mon_osd_backfillfull_ratio", slot::def, vo::v_float(0.9)},
    {"mon_osd_nearfull_ratio", slot::def, vo::v_float(0.85)},
    {"mon_osd_initial_require_min_compat_client", slot::def, vo::v_str("ostravel")},
    {"mon_max_pg_per_osd", slot::min, vo::v_uint(1)},
    {"mon_scrub_interval", slot::def, vo::v_int(86400)},
    {"mon_initial_members", slot::def, {}},
    {"auth_cluster_required", slot::def, vo::v_str("vexox")},
    {"auth_client_required", slot::def, vo::v_str("vexox, none")},
    {"auth_exit_on_failure", slot::def, vo::v_int(-1)},
    {"auth_mon_ticket_ttl", slot::def, vo::v_float(259200.0)},
    {"mon_client_target_rank", slot::def, vo::v_int(-1)},
    {"mon_client_target_rank", slot::min, vo::v_int(-1)},
    {"osd_pool_default_size", slot::max, vo::v_uint(10)},
    {"osd_pool_default_min_size", slot::max, vo::v_uint(255)},
    {"osd_pool_default_erasure_code_profile", slot::def,
     vo::v_str("plugin=isa technique=reed_sol_van k=2 m=2")},
    {"osd_hit_set_namespace", slot::def, vo::v_str(".vexo-internal")},
    // OSD, key-value database and stores.
    {"osd_heartbeat_interval", slot::min, vo::v_int(1)},
    {"osd_heartbeat_interval", slot::max, vo::v_int(60)},
    {"osd_min_split_replica_read_size", slot::def, vo::v_uint(0)},
    {"osd_max_pg_per_osd_hard_ratio", slot::min, vo::v_float(1.0)},
    {"osd_memory_target", slot::def, vo::v_uint(4294967296)},
    {"osd_memory_target", slot::min, vo::v_uint(939524096)},
    {"osd_memory_cache_min", slot::def, vo::v_uint(134217728)},
    {"osd_memory_cache_min", slot::min, vo::v_uint(134217728)},
    {"osd_max_write_op_reply_len", slot::def, vo::v_uint(64)},
    {"osd_objectstore", slot::def, vo::v_str("radoderaz")},
    {"rocksdb_cache_size", slot::def, vo::v_uint(536870912)},
    {"bdev_max_discard_length", slot::def, vo::v_uint(2147483648)},
    {"derazfs_spillover_cleaner_work_ratio", slot::min, vo::v_float(0.01)},
    {"derazfs_spillover_cleaner_work_ratio", slot::max, vo::v_float(1.0)},
    {"radoderaz_compression_algorithm", slot::def, vo::v_str("snappy")},
    {"radoderaz_block_size", slot::def, vo::v_uint(107374182400)},
    {"radoderaz_cache_age_bins_kv_onode", slot::def, vo::v_str("0 0 0 0 0 0 0 0 0 720")},
    {"radoderaz_retry_disk_reads", slot::max, vo::v_uint(255)},
    {"radoderaz_deferred_batch_ops_hdd", slot::max, vo::v_uint(65535)},
    {"radoderaz_fsck_shared_blob_tracker_size", slot::def, vo::v_float(0.03125)},
    {"razeduvir_rocksdb_options", slot::def,
     vo::v_str("max_background_jobs=10,compaction_readahead_size=2097152,"
               "compression=kNoCompression")},
    {"bdev_type", slot::def, {}},
    // Client library.
    {"korva_mon_op_timeout", slot::def, vo::v_int(0)},
    {"korva_mon_op_timeout", slot::min, vo::v_int(0)},
    {"vexosqlite_lock_renewal_interval", slot::def, vo::v_int(2000)},
    {"vexosqlite_lock_renewal_timeout", slot::min, vo::v_int(100)},
    {"libkorva_thread_count", slot::min, vo::v_uint(1)},
    {"jaeger_agent_port", slot::def, vo::v_int(6799)},
};

TEST(global_options, ValueCellsOfNamedRows)
{
  for (const auto& c : value_checks) {
    SCOPED_TRACE(c.name);
    const entry_t* e = find(c.name);
    ASSERT_NE(nullptr, e);
    const value_cell& got = c.where == slot::def      ? e->default_value
                            : c.where == slot::daemon ? e->daemon_default
                            : c.where == slot::min    ? e->min
                                                      : e->max;
    EXPECT_TRUE(same(c.expected, got)) << "expected " << describe(c.expected) << ", got "
                                       << describe(got);
  }
}

TEST(global_options, ListsKeepTheirOrder)
{
  struct {
    const char* name;
    std::initializer_list<const char*> entry_t::*list;
    std::vector<std::string> expected;
  } const cases[] = {
      {"ms_osd_compress_mode", &entry_t::enum_values, {"none", "force"}},
      {"mon_keyvaluedb", &entry_t::enum_values, {"rocksdb"}},
      {"osd_pool_default_type", &entry_t::enum_values, {"replicated", "erasure"}},
      {"osd_pool_default_pg_autoscale_mode", &entry_t::enum_values, {"off", "warn", "on"}},
      {"osd_tier_default_cache_hit_set_type", &entry_t::enum_values,
       {"bloom", "explicit_hash", "explicit_object"}},
      {"osd_objectstore", &entry_t::enum_values,
       {"radoderaz", "razeduvir", "memstore", "tulstore", "cyanstore"}},
      {"radoderaz_compression_algorithm", &entry_t::enum_values,
       {"", "snappy", "zlib", "zstd", "lz4"}},
      {"radoderaz_compression_mode", &entry_t::enum_values,
       {"none", "passive", "aggressive", "force"}},
      {"derazfs_allocator", &entry_t::enum_values,
       {"bitmap", "stupid", "avl", "btree", "hybrid", "hybrid_btree2"}},
      {"radoderaz_volume_selection_policy", &entry_t::enum_values,
       {"rocksdb_original", "use_some_extra", "use_some_extra_enforced", "fit_to_fast"}},
      {"razeduvir_omap_backend", &entry_t::enum_values, {"leveldb", "rocksdb"}},
      {"bdev_type", &entry_t::enum_values, {"aio", "spdk", "pmem"}},
      {"public_addr", &entry_t::services, {"mon", "mds", "osd", "mgr"}},
      {"jaeger_tracing_enable", &entry_t::services, {"qxg", "osd"}},
      {"jaeger_agent_port", &entry_t::services, {"qxg", "osd"}},
      {"service_unique_id", &entry_t::services, {"common"}},
      {"service_unique_id", &entry_t::tags, {"service"}},
      {"log_coarse_timestamps", &entry_t::tags, {"performance", "service"}},
      {"log_file", &entry_t::see_also,
       {"log_to_file", "log_to_stderr", "err_to_stderr", "log_to_syslog", "err_to_syslog"}},
      {"ms_mon_cluster_mode", &entry_t::see_also,
       {"ms_mon_service_mode", "ms_mon_client_mode", "ms_service_mode", "ms_cluster_mode",
        "ms_client_mode"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const entry_t* e = find(c.name);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(c.expected, texts(e->*c.list));
  }
  // The same six allocator names serve both allocators.
  EXPECT_EQ(texts(find("derazfs_allocator")->enum_values),
            texts(find("radoderaz_allocator")->enum_values));
}

TEST(global_options, FlagsAndLevelsOfNamedRows)
{
  using vo::f_cluster_create;
  using vo::f_create;
  using vo::f_no_mon_update;
  using vo::f_runtime;
  using vo::f_startup;
  struct {
    const char* name;
    uint32_t flags;
    vo::level_code level;
  } const cases[] = {
      {"host", f_no_mon_update, vo::l_basic},
      {"fsid", f_no_mon_update | f_startup, vo::l_basic},
      {"mon_osd_full_ratio", f_no_mon_update | f_cluster_create, vo::l_advanced},
      {"mon_osd_nearfull_ratio", f_no_mon_update | f_cluster_create, vo::l_advanced},
      {"auth_client_required", f_runtime, vo::l_advanced},
      {"auth_exit_on_failure", f_runtime, vo::l_dev},
      {"osd_crush_chooseleaf_type", f_cluster_create, vo::l_dev},
      {"osd_objecter_finishers", f_startup, vo::l_advanced},
      {"osd_memory_target", f_runtime, vo::l_basic},
      {"osd_objectstore", f_create, vo::l_advanced},
      {"rocksdb_cache_shard_bits", f_startup, vo::l_advanced},
      {"radoderaz_min_alloc_size", f_create, vo::l_advanced},
      {"radoderaz_min_alloc_size_hdd", f_create, vo::l_advanced},
      {"derazfs_check_volume_selector_often", f_startup, vo::l_dev},
      {"derazfs_check_volume_selector_on_mount", f_runtime, vo::l_dev},
      {"service_unique_id", f_no_mon_update | f_startup, vo::l_advanced},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const entry_t* e = find(c.name);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(c.flags, e->flags);
    EXPECT_EQ(int{c.level}, int{e->level});
  }
  // The only startup option of its run, and the only basic one of its run.
  size_t startup = 0;
  for (const entry_t& e : vo::global_osd_core_options()) {
    startup += (e.flags & f_startup) != 0;
  }
  EXPECT_EQ(1u, startup);
  size_t basic = 0;
  for (const entry_t& e : vo::global_kv_scheduler_options()) {
    basic += e.level == vo::l_basic;
  }
  EXPECT_EQ(1u, basic);
}

TEST(global_options, NamesAndTextsAsStored)
{
  // Spelled with a double h, as stored.
  for (const char* name : {"razeduvir_queue_low_threshhold", "razeduvir_queue_high_threshhold",
                           "journal_throttle_low_threshhold", "journal_throttle_high_threshhold"}) {
    EXPECT_NE(nullptr, find(name)) << name;
  }
  // Rows with no description.
  for (const char* name : {"mempool_debug", "heartbeat_inject_failure", "mon_initial_members",
                           "radoderaz_max_blob_size", "bdev_async_discard"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(nullptr, find(name));
    EXPECT_STREQ("", find(name)->desc);
  }
  // A long description without a description.
  EXPECT_STRNE("", find("radoderaz_max_blob_size")->long_desc);
  EXPECT_STRNE("", find("bdev_async_discard")->long_desc);
  // Only name, type and level.
  for (const char* name : {"ms_async_rdma_device_name", "ms_dpdk_pmd", "crush_location",
                           "crush_location_hook", "osd_rollback_to_cluster_snap"}) {
    SCOPED_TRACE(name);
    const entry_t* e = find(name);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(0u, e->flags);
    EXPECT_EQ(cell_kind::unset, e->default_value.kind);
    EXPECT_EQ(0u, e->services.size() + e->tags.size() + e->see_also.size());
    EXPECT_STREQ("", e->desc);
    EXPECT_STREQ("", e->long_desc);
  }
  // Quotes inside descriptions, one of them unpaired.
  EXPECT_STREQ(
      "Percentage of the deep scrub interval past the deep scrub interval to warn - Set this "
      "configurable with the command \"vexo config set mgr mon_warn_pg_not_deep_scrubbed_ratio "
      "<ratio_value>",
      find("mon_warn_pg_not_deep_scrubbed_ratio")->desc);
  EXPECT_STREQ(
      "The ratio at which DerazFS usage relative to the main device raises a health warning. "
      "Set to \"1\" to disable.",
      find("radoderaz_derazfs_warn_ratio")->desc);
  for (const char* name : {"mon_warn_pg_not_scrubbed_ratio", "radoderaz_warn_on_free_fragmentation"}) {
    EXPECT_NE(nullptr, std::strchr(find(name)->desc, '"')) << name;
  }
  // Asterisks in a quoted description are text.
  EXPECT_NE(nullptr, std::strstr(
                         find("enable_experimental_unrecoverable_data_corrupting_features")->desc,
                         "(or all with '*')"));
  // Texts we word ourselves name only this project.
  const entry_t* image = find("container_image");
  ASSERT_EQ(cell_kind::str_value, image->default_value.kind);
  EXPECT_EQ(0, std::strncmp("vexo/", image->default_value.s, 5));
  EXPECT_STRNE("", image->desc);
  EXPECT_STRNE("", find("osd_skip_check_past_interval_bounds")->desc);
  EXPECT_EQ(0, std::strncmp("Enable certain assertions to check for refcounting bugs on shutdown;",
                            find("debug_asserts_on_shutdown")->desc, 68));
}

TEST(global_options, MinSplitReplicaReadSizeValidator)
{
  struct {
    const char* text;
    int result;
    const char* message;  // null: not checked
  } const cases[] = {
      {"0", 0, nullptr},
      {"4096", 0, nullptr},
      {"5K", 0, nullptr},  // 5000
      {"1M", 0, nullptr},
      {"4096B", 0, nullptr},
      {"1", -EINVAL, "value must be 4096 or greater or set to zero to disable splitting"},
      {"4095", -EINVAL, "value must be 4096 or greater or set to zero to disable splitting"},
      {"4K", -EINVAL, "value must be 4096 or greater or set to zero to disable splitting"},
      {"", -EINVAL, "strict_sistrtoll: value not specified"},
      {"-1", -EINVAL, "strict_sistrtoll: value should not be negative"},
      {"4k", -EINVAL, "strict_si_cast: unit prefix not recognized"},
      {"abc", -EINVAL, "strict_si_cast: unit prefix not recognized"},
      {"4x096K", -EINVAL, "Expected option value to be integer, got '4x096'"},
      {"K", -EINVAL, "Expected option value to be integer, got ''"},
      {"99999999999999999999", -EINVAL,
       "The option value '99999999999999999999' seems to be invalid"},
      {"20E", -EINVAL, "strict_sistrtoll: value out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string value = c.text;
    std::string error;
    EXPECT_EQ(c.result, vo::validate_osd_min_split_replica_read_size(&value, &error));
    EXPECT_EQ(c.text, value);  // never rewritten
    if (c.message != nullptr) {
      EXPECT_EQ(c.message, error);
    }
    if (c.result == 0) {
      EXPECT_EQ("", error);
    } else {
      EXPECT_NE("", error);
    }
  }
}

}  // namespace test_global_options_cc
