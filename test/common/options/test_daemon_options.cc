#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/options/option_tables.h"
#include "table_checks.h"

namespace test_daemon_options_cc {

namespace vo = vexo::options;
using vo::cell_kind;
using vo::entry_t;
using vo::table_t;
using vo::value_cell;

// The four daemon lists, with the service that the schema adds to each.
struct daemon_list {
  const char* service;
  table_t (*table)();
  size_t count;
  const char* first;
  const char* last;
};

const daemon_list osd_list{"osd", vo::osd_options, 159, "osd_numa_prefer_iface",
                           "osd_rocksdb_iterator_bounds_enabled"};
const daemon_list mon_list{"mon", vo::mon_options, 158, "osd_crush_update_weight_set",
                           "pool_availability_update_interval"};
const daemon_list mgr_list{"mgr", vo::mgr_options, 53, "mgr_data", "mgr_test_metadata_error"};
const daemon_list tulvane_list{"osd", vo::tulvane_options, 43, "tulvane_cpu_set",
                               "tulstore_require_partition_count_match_reactor_count"};

const daemon_list* const all_lists[] = {&osd_list, &mon_list, &mgr_list, &tulvane_list};

// Entry numbers are 1-based, as the lists are numbered.
const entry_t& entry_at(const daemon_list& l, size_t number)
{
  return l.table()[number - 1];
}

const entry_t* find(std::string_view name)
{
  for (const daemon_list* l : all_lists) {
    for (const entry_t& e : l->table()) {
      if (name == e.name) {
        return &e;
      }
    }
  }
  return nullptr;
}

// "1-4,7,11-22" -> {1, 2, 3, 4, 7, 11, ..., 22}; "" -> {}.
std::set<size_t> numbers(std::string_view text)
{
  std::set<size_t> out;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string item(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t dash = item.find('-');
    const size_t from = std::strtoul(item.c_str(), nullptr, 10);
    const size_t to =
        dash == std::string::npos ? from : std::strtoul(item.c_str() + dash + 1, nullptr, 10);
    for (size_t n = from; n <= to; ++n) {
      out.insert(n);
    }
  }
  return out;
}

// The entry numbers in [from, to] for which pred holds.
template <typename Pred>
std::set<size_t> numbers_where(const daemon_list& l, size_t from, size_t to, Pred pred)
{
  std::set<size_t> out;
  for (size_t n = from; n <= to; ++n) {
    if (pred(entry_at(l, n))) {
      out.insert(n);
    }
  }
  return out;
}

using vexo::options::test::cell_fits_type;
using vexo::options::test::describe;
using vexo::options::test::same;
using vexo::options::test::texts;

bool is_number(const value_cell& c)
{
  return c.kind == cell_kind::int_value || c.kind == cell_kind::uint_value ||
         c.kind == cell_kind::float_value;
}

long double number_of(const value_cell& c)
{
  switch (c.kind) {
    case cell_kind::int_value: return static_cast<long double>(c.i);
    case cell_kind::uint_value: return static_cast<long double>(c.u);
    case cell_kind::float_value: return static_cast<long double>(c.d);
    default: return 0;
  }
}

// The bound check of the schema, applied to the stored cells: a value equal
// to a bound is accepted.
bool within_bounds(const entry_t& e, long double v)
{
  if (e.min.kind != cell_kind::unset && v < number_of(e.min)) {
    return false;
  }
  if (e.max.kind != cell_kind::unset && v > number_of(e.max)) {
    return false;
  }
  return true;
}

bool has_bound(const entry_t& e)
{
  return e.min.kind != cell_kind::unset || e.max.kind != cell_kind::unset;
}

TEST(daemon_options, CountsEndsAndPinnedPositions)
{
  for (const daemon_list* l : all_lists) {
    SCOPED_TRACE(l->first);
    const table_t t = l->table();
    ASSERT_EQ(l->count, t.size());
    EXPECT_STREQ(l->first, t[0].name);
    EXPECT_STREQ(l->last, t[t.size() - 1].name);
  }

  // Where one share of a list ends and the next begins.
  struct {
    const daemon_list* list;
    size_t number;
    const char* name;
  } const pinned[] = {
      {&osd_list, 62, "osd_scrub_disable_reservation_queuing"},
      {&osd_list, 63, "osd_class_dir"},
      {&osd_list, 110, "osd_skip_data_digest"},
      {&osd_list, 111, "osd_op_queue"},
      {&mon_list, 55, "mon_elector_ignore_propose_margin"},
      {&mon_list, 56, "mon_warn_on_cache_pools_without_hit_sets"},
      {&mon_list, 107, "mon_osd_min_in_ratio"},
      {&mon_list, 108, "mon_osd_warn_op_age"},
      {&mgr_list, 27, "stelvoran_path"},
      {&mgr_list, 28, "mon_delta_reset_interval"},
      {&mgr_list, 48, "mgr_stats_threshold"},
      {&mgr_list, 51, "mon_osd_err_op_age_ratio"},
      {&tulvane_list, 15, "tulvane_radoderaz_cpu_set"},
      {&tulvane_list, 16, "tulstore_segment_size"},
  };
  for (const auto& p : pinned) {
    SCOPED_TRACE(p.name);
    EXPECT_STREQ(p.name, entry_at(*p.list, p.number).name);
  }

  auto prefixed = [](const char* prefix) {
    return [prefix](const entry_t& e) {
      return std::strncmp(e.name, prefix, std::strlen(prefix)) == 0;
    };
  };
  // The manager's list keeps 21 monitor-named entries at their places.
  EXPECT_EQ(numbers("28-47,51"), numbers_where(mgr_list, 1, 53, prefixed("mon_")));
  EXPECT_EQ(numbers("1-15"), numbers_where(tulvane_list, 1, 43, prefixed("tulvane_")));
  EXPECT_EQ(numbers("16-43"), numbers_where(tulvane_list, 1, 43, prefixed("tulstore_")));
}

TEST(daemon_options, NamesAreUniqueWithinAndAcrossTheLists)
{
  std::set<std::string_view> across;
  size_t total = 0;
  for (const daemon_list* l : all_lists) {
    SCOPED_TRACE(l->first);
    std::set<std::string_view> seen;
    for (const entry_t& e : l->table()) {
      ASSERT_NE(nullptr, e.name);
      const std::string_view name = e.name;
      EXPECT_FALSE(name.empty());
      EXPECT_EQ(std::string_view::npos,
                name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"))
          << name;
      EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
      EXPECT_TRUE(across.insert(name).second) << "in two lists: " << name;
    }
    EXPECT_EQ(l->count, seen.size());
    total += l->count;
  }
  EXPECT_EQ(total, across.size());
}

// Rules every row keeps so that the builder stores each cell in the type's
// own alternative and the dumps stay well formed.
TEST(daemon_options, EveryEntryKeepsTheRecordInvariants)
{
  for (const daemon_list* l : all_lists) {
    for (const entry_t& e : l->table()) {
      SCOPED_TRACE(e.name);
      EXPECT_LE(e.type, vo::t_millisecs);
      EXPECT_LE(e.level, vo::l_dev);
      EXPECT_EQ(0u, e.flags & ~uint32_t{0x1f});
      for (const value_cell* c : {&e.default_value, &e.min, &e.max}) {
        EXPECT_TRUE(cell_fits_type(*c, e.type)) << describe(*c) << " in type " << int(e.type);
      }
      // Bounds are numbers, and every default lies within them.
      for (const value_cell* c : {&e.min, &e.max}) {
        EXPECT_TRUE(c->kind == cell_kind::unset || is_number(*c)) << describe(*c);
      }
      if (is_number(e.default_value)) {
        EXPECT_TRUE(within_bounds(e, number_of(e.default_value)));
      }
      if (e.min.kind != cell_kind::unset && e.max.kind != cell_kind::unset) {
        EXPECT_LT(number_of(e.min), number_of(e.max));
      }
      // Only str options list allowed values; a non-empty str default is one
      // of them.
      if (e.enum_values.size() != 0) {
        EXPECT_EQ(vo::t_str, e.type);
        if (e.default_value.kind == cell_kind::str_value) {
          bool listed = false;
          for (const char* v : e.enum_values) {
            listed = listed || std::strcmp(v, e.default_value.s) == 0;
          }
          EXPECT_TRUE(listed) << e.default_value.s;
        }
      }
      // Nothing in these lists sets a daemon default, a tag or a validator.
      EXPECT_EQ(cell_kind::unset, e.daemon_default.kind);
      EXPECT_EQ(0u, e.tags.size());
      EXPECT_EQ(nullptr, e.validator);
      std::set<std::string_view> services;
      for (const char* s : e.services) {
        ASSERT_NE(nullptr, s);
        EXPECT_TRUE(services.insert(s).second) << "service twice: " << s;
      }
      for (const char* s : e.see_also) {
        ASSERT_NE(nullptr, s);
        EXPECT_NE(0u, std::strlen(s));
        EXPECT_STRNE(e.name, s);
      }
      for (const char* s : e.enum_values) {
        ASSERT_NE(nullptr, s);
      }
      ASSERT_NE(nullptr, e.desc);
      ASSERT_NE(nullptr, e.long_desc);
      EXPECT_EQ(nullptr, std::strchr(e.desc, '\\'));
      EXPECT_EQ(nullptr, std::strchr(e.long_desc, '\\'));
      // An entry without a description has no long description either.
      if (e.desc[0] == '\0') {
        EXPECT_STREQ("", e.long_desc);
      }
    }
  }
}

TEST(daemon_options, FlagsSitOnExactlyTheirEntries)
{
  struct {
    const daemon_list* list;
    uint32_t flag;
    size_t from, to;  // the entries the statement covers
    const char* expected;
  } const cases[] = {
      {&osd_list, vo::f_startup, 1, 159, "1-4,102,104-109,127,153"},
      {&osd_list, vo::f_runtime, 1, 110, "7,11-22,41"},
      {&osd_list, vo::f_create, 1, 159, "75,78"},
      {&osd_list, vo::f_no_mon_update, 1, 159, "76,77"},
      {&osd_list, vo::f_cluster_create, 1, 159, ""},
      {&mgr_list, vo::f_no_mon_update, 1, 53, "1,23,32"},
      {&mgr_list, vo::f_cluster_create, 1, 53, "23,32"},
      {&mgr_list, vo::f_startup, 1, 53, "2,21,22"},
      {&mgr_list, vo::f_runtime, 1, 53, "24-26"},
      {&mgr_list, vo::f_create, 1, 53, ""},
      {&tulvane_list, vo::f_startup, 1, 43, "1-7,11,14,15,43"},
      {&tulvane_list, ~uint32_t{vo::f_startup}, 1, 43, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list->first) + " flag " + std::to_string(c.flag));
    EXPECT_EQ(numbers(c.expected), numbers_where(*c.list, c.from, c.to, [&](const entry_t& e) {
                return (e.flags & c.flag) != 0;
              }));
  }

  struct {
    const char* name;
    uint32_t flags;
  } const named[] = {
      {"osd_scrub_sleep", vo::f_runtime},
      {"osd_scrub_extended_sleep", 0},
      {"osd_mclock_max_starve_time_hdd", 0},
      {"osd_mclock_profile", vo::f_runtime},
      {"mon_auth_emergency_allowed_ciphers", vo::f_no_mon_update | vo::f_startup},
      {"mon_data", vo::f_no_mon_update},
      {"mon_backup_min_avail", vo::f_runtime},
      {"mgr_initial_modules", vo::f_no_mon_update | vo::f_cluster_create},
  };
  for (const auto& c : named) {
    SCOPED_TRACE(c.name);
    const entry_t* e = find(c.name);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(c.flags, e->flags);
  }
}

TEST(daemon_options, EmptyAndLongDescriptions)
{
  auto no_desc = [](const entry_t& e) { return e.desc[0] == '\0'; };
  auto has_long = [](const entry_t& e) { return e.long_desc[0] != '\0'; };
  struct {
    const daemon_list* list;
    const char* no_description;
  } const empty[] = {
      {&osd_list, "6,23,63-66,90,91,93-101,104-109,136-138,142-149,151,152,154"},
      {&mon_list, "4,36,68,69,75-83,85,126,128-130"},
      {&mgr_list, "7-14,44-47"},
      {&tulvane_list, ""},
  };
  for (const auto& c : empty) {
    SCOPED_TRACE(c.list->first);
    EXPECT_EQ(numbers(c.no_description), numbers_where(*c.list, 1, c.list->count, no_desc));
  }

  struct {
    const daemon_list* list;
    size_t from, to;
    const char* long_description;
  } const longs[] = {
      {&osd_list, 63, 159, "74,82,84,88,111-135"},
      {&mon_list, 56, 158, "61,86,96,98,145"},
      {&tulvane_list, 1, 43, "1-7,12,13,39,40"},
  };
  for (const auto& c : longs) {
    SCOPED_TRACE(c.list->first);
    EXPECT_EQ(numbers(c.long_description), numbers_where(*c.list, c.from, c.to, has_long));
  }

  // Two manager entries carry the same text in both fields.
  for (size_t n : {24, 25}) {
    const entry_t& e = entry_at(mgr_list, n);
    EXPECT_STRNE("", e.desc);
    EXPECT_STREQ(e.desc, e.long_desc);
  }
}

TEST(daemon_options, ServicesAsTheBuildersSetThem)
{
  struct exception_row {
    size_t number;
    std::vector<std::string> services;
  };
  struct {
    const daemon_list* list;
    std::vector<std::string> usual;
    std::vector<exception_row> exceptions;
  } const cases[] = {
      {&osd_list, {}, {{52, {"osd", "mds"}}, {53, {"osd"}}, {89, {"osd"}}}},
      {&mon_list,
       {"mon"},
       {{1, {}},
        {4, {}},
        {12, {}},
        {37, {}},
        {38, {}},
        {46, {}},
        {91, {}},
        {108, {"mgr"}},
        {126, {}},
        {152, {}},
        {156, {}}}},
      {&mgr_list,
       {"mgr"},
       {{3, {"mgr", "common"}},
        {20, {}},
        {23, {"mon", "common"}},
        {43, {}},
        {48, {}},
        {49, {}},
        {50, {"mgr", "mon"}}}},
      {&tulvane_list, {}, {{13, {"osd", "mon"}}}},
  };
  for (const auto& c : cases) {
    for (size_t n = 1; n <= c.list->count; ++n) {
      const entry_t& e = entry_at(*c.list, n);
      SCOPED_TRACE(e.name);
      const std::vector<std::string>* expected = &c.usual;
      for (const auto& x : c.exceptions) {
        if (x.number == n) {
          expected = &x.services;
        }
      }
      EXPECT_EQ(*expected, texts(e.services));
    }
  }
}

TEST(daemon_options, BoundsAtTheirEdges)
{
  // The only bounded entries of the two lists whose Parts say so.
  EXPECT_EQ(numbers("27-30,45,47,57-61,69,82,113,115,116,118,119,121,135"),
            numbers_where(osd_list, 1, 159, has_bound));
  EXPECT_EQ(numbers("2,12,36,40"), numbers_where(tulvane_list, 1, 43, has_bound));

  struct {
    const char* name;
    std::vector<long double> accepted;
    std::vector<long double> refused;
  } const cases[] = {
      {"osd_scrub_begin_hour", {0, 23}, {-1, 24}},
      {"osd_scrub_end_hour", {0, 23}, {-1, 24}},
      {"osd_scrub_begin_week_day", {0, 6}, {-1, 7}},
      {"osd_scrub_end_week_day", {0, 6}, {-1, 7}},
      {"osd_scrub_max_preemptions", {0, 30}, {31}},
      {"osd_deep_scrub_interval_cv", {0, 0.4}, {0.41, -0.01}},
      {"osd_scrub_retry_delay", {1, 1e9}, {0}},
      {"osd_scrub_retry_new_interval", {1, 1e9}, {0}},
      {"osd_agent_min_evict_effort", {0, 0.99}, {-0.01, 1}},
      {"osd_max_write_size", {4, 1e12}, {3}},
      {"osd_mclock_scheduler_client_res", {0, 1}, {-0.01, 1.01}},
      {"osd_mclock_scheduler_background_best_effort_lim", {0, 1}, {-0.01, 1.01}},
      {"osd_mclock_scheduler_client_wgt", {0, 1e9}, {}},
      {"osd_mclock_max_starve_time_hdd", {0.1, 0.5}, {0.09, 0.51}},
      {"mon_election_default_strategy", {1, 2, 3}, {0, 4}},
      {"mon_con_tracker_persist_interval", {1, 100000}, {0, 100001}},
      {"mon_con_tracker_score_halflife", {60, 1e9}, {59}},
      {"mon_health_log_update_period", {0}, {-1}},
      {"mon_lease_renew_interval_factor", {0, 0.9999999}, {1, -0.1}},
      {"mon_lease_ack_timeout_factor", {1.0001, 100}, {1, 100.5}},
      {"mon_stretch_cluster_recovery_ratio", {0.51, 1}, {0.5, 1.01}},
      {"mon_stretch_recovery_min_wait", {1, 1e9}, {0.99}},
      {"mon_stretch_pool_size", {3, 6}, {2, 7}},
      {"mon_stretch_pool_min_size", {2, 4}, {1, 5}},
      {"mon_stretch_max_bucket_weight_delta", {-5, 5}, {}},
      {"mon_mds_blocklist_interval", {3600, 1e9}, {3599}},
      {"mon_mgr_blocklist_interval", {3600, 1e9}, {3599}},
      {"mon_osd_laggy_weight", {0, 1}, {-0.1, 1.1}},
      {"paxos_service_trim_max_multiplier", {0, 1e18}, {}},
      {"mon_backup_min_avail", {0, 100}, {-1, 101}},
      {"mgr_stats_threshold", {0, 11}, {-1, 12}},
      {"mgr_osd_upgrade_check_convergence_factor", {0.1, 0.9}, {0.05, 0.95}},
      {"mon_stat_smooth_intervals", {1}, {0}},
      {"mon_target_pg_per_osd", {1}, {0}},
      {"mgr_module_monitor_interval", {0}, {-1}},
      {"tulvane_cpu_num", {0, 32}, {33}},
      {"tulvane_osd_max_send_buffers", {1, 65535}, {0, 65536}},
      {"tulstore_hot_tier_generations", {5}, {4}},
      {"tulstore_segment_cleaner_gc_autotune_ratio", {1}, {0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const entry_t* e = find(c.name);
    ASSERT_NE(nullptr, e);
    for (long double v : c.accepted) {
      EXPECT_TRUE(within_bounds(*e, v)) << static_cast<double>(v);
    }
    for (long double v : c.refused) {
      EXPECT_FALSE(within_bounds(*e, v)) << static_cast<double>(v);
    }
  }
  // A float option's limits are floats even where they are whole numbers.
  EXPECT_TRUE(same(vo::v_float(100.0), find("mon_lease_ack_timeout_factor")->max));
  EXPECT_TRUE(same(vo::v_float(0.0), find("mon_lease_renew_interval_factor")->min));
  EXPECT_TRUE(same(vo::v_uint(4), find("osd_max_write_size")->min));
  EXPECT_TRUE(same(vo::v_int(0), find("mgr_module_monitor_interval")->min));
}

TEST(daemon_options, AllowedValuesKeepTheirOrderAndCase)
{
  struct {
    const char* name;
    std::vector<std::string> expected;
  } const cases[] = {
      {"osd_op_queue", {"wpq", "mclock_scheduler", "debug_random"}},
      {"osd_op_queue_cut_off", {"low", "high", "debug_random"}},
      {"osd_mclock_profile", {"balanced", "high_recovery_ops", "high_client_ops", "custom"}},
      {"tulvane_reactor_backend", {"io_uring", "linux-aio", "epoll"}},
      {"tulstore_cachepin_type", {"LRU", "2Q"}},
      {"tulstore_segment_cleaner_gc_formula", {"greedy", "cost_benefit", "benefit"}},
  };
  std::set<std::string_view> with_values;
  for (const daemon_list* l : all_lists) {
    for (const entry_t& e : l->table()) {
      if (e.enum_values.size() != 0) {
        with_values.insert(e.name);
      }
    }
  }
  std::set<std::string_view> expected_names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expected_names.insert(c.name);
    const entry_t* e = find(c.name);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(c.expected, texts(e->enum_values));
  }
  EXPECT_EQ(expected_names, with_values);

  // The empty default lies outside the list; defaults are not validated.
  EXPECT_EQ(cell_kind::unset, find("tulvane_reactor_backend")->default_value.kind);
  EXPECT_EQ(0u, find("tulstore_main_device_type")->enum_values.size());
}

TEST(daemon_options, ValueKindsOfNamedRows)
{
  struct {
    const char* name;
    vo::type_code type;
    value_cell def;
  } const cases[] = {
      // Floats written as whole numbers are doubles.
      {"osd_scrub_min_interval", vo::t_float, vo::v_float(86400.0)},
      {"osd_scrub_max_interval", vo::t_float, vo::v_float(604800.0)},
      {"osd_crush_initial_weight", vo::t_float, vo::v_float(-1.0)},
      {"osd_recovery_sleep_hybrid", vo::t_float, vo::v_float(0.025)},
      {"osd_scrub_backoff_ratio", vo::t_float, vo::v_float(0.66)},
      {"osd_mclock_max_capacity_iops_ssd", vo::t_float, vo::v_float(21500.0)},
      {"mon_lease_ack_timeout_factor", vo::t_float, vo::v_float(2.0)},
      {"mon_elector_ignore_propose_margin", vo::t_float, vo::v_float(0.0005)},
      {"mon_subscribe_interval", vo::t_float, vo::v_float(86400.0)},
      {"pool_availability_update_interval", vo::t_float, vo::v_float(1.0)},
      {"tulstore_segment_cleaner_gc_autotune_ratio", vo::t_float, vo::v_float(2.0)},
      // Sizes are plain, unscaled counts.
      {"osd_journal_size", vo::t_size, vo::v_uint(5120)},
      {"osd_max_write_size", vo::t_size, vo::v_uint(90)},
      {"osd_num_cache_shards", vo::t_size, vo::v_uint(32)},
      {"osd_client_message_size_cap", vo::t_size, vo::v_uint(524288000)},
      {"osd_op_pq_min_cost", vo::t_size, vo::v_uint(65536)},
      {"osd_push_per_object_cost", vo::t_size, vo::v_uint(1000)},
      {"osd_mclock_max_sequential_bandwidth_ssd", vo::t_size, vo::v_uint(1258291200)},
      {"mon_data_size_warn", vo::t_size, vo::v_uint(16106127360)},
      {"tulstore_device_size", vo::t_size, vo::v_uint(53687091200)},
      // Integers keep their sign and their kind.
      {"osd_numa_node", vo::t_int, vo::v_int(-1)},
      {"osd_debug_feed_pullee", vo::t_int, vo::v_int(-1)},
      {"osd_recovery_max_omap_entries_per_chunk", vo::t_uint, vo::v_uint(8096)},
      {"mon_osd_down_out_interval", vo::t_int, vo::v_int(600)},
      {"mon_stretch_pool_size", vo::t_uint, vo::v_uint(4)},
      // Seconds and milliseconds are counts of their own unit.
      {"mon_down_mkfs_grace", vo::t_secs, vo::v_int(60)},
      {"mon_fsmap_prune_threshold", vo::t_secs, vo::v_int(300)},
      {"mon_backup_interval", vo::t_secs, vo::v_int(0)},
      {"mgr_module_load_expiration", vo::t_millisecs, vo::v_int(20000)},
      {"mgr_module_load_delay", vo::t_millisecs, vo::v_int(0)},
      // Texts, with metavariables left as written; empty defaults unset.
      {"osd_data", vo::t_str, vo::v_str("/var/lib/vexo/osd/$cluster-$id")},
      {"mon_data", vo::t_str, vo::v_str("/var/lib/vexo/mon/$cluster-$id")},
      {"mon_cluster_log_file", vo::t_str,
       vo::v_str("default=/var/log/vexo/$cluster.$channel.log cluster=/var/log/vexo/$cluster.log")},
      {"mon_rocksdb_options", vo::t_str,
       vo::v_str("write_buffer_size=33554432,compression=kNoCompression,"
                 "level_compaction_dynamic_level_bytes=true")},
      {"mon_cluster_log_to_syslog", vo::t_str, vo::v_str("default=false")},
      {"mon_cluster_log_to_graylog_port", vo::t_str, vo::v_str("12201")},
      {"mon_crush_min_required_version", vo::t_str, vo::v_str("wistra")},
      {"osd_extblkdev_plugins", vo::t_str, vo::v_str("vdo fcm")},
      {"mon_auth_emergency_allowed_ciphers", vo::t_str, {}},
      {"mgr_disabled_modules", vo::t_str, {}},
      {"osd_uuid", vo::t_uuid, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const entry_t* e = find(c.name);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(c.type, e->type);
    EXPECT_TRUE(same(c.def, e->default_value))
        << "expected " << describe(c.def) << ", got " << describe(e->default_value);
  }

  // Both class lists hold the same twenty names, one space apart.
  const entry_t* load = find("osd_class_load_list");
  const entry_t* deflt = find("osd_class_default_list");
  ASSERT_NE(nullptr, load);
  ASSERT_NE(nullptr, deflt);
  ASSERT_EQ(cell_kind::str_value, load->default_value.kind);
  EXPECT_TRUE(same(load->default_value, deflt->default_value));
  const std::string_view classes = load->default_value.s;
  size_t spaces = 0;
  for (char ch : classes) {
    spaces += ch == ' ';
  }
  EXPECT_EQ(19u, spaces);
  EXPECT_EQ(std::string_view::npos, classes.find("  "));
}

TEST(daemon_options, TextsAreStoredAsWritten)
{
  struct {
    const char* name;
    bool long_text;
    const char* expected;
  } const cases[] = {
      {"osd_scrub_min_interval", false,
       "The desired interval between scrubs of a specific PG. Note that this option must be set "
       "at ``global`` scope, or for both ``mgr`` and``osd``."},
      {"osd_min_recovery_priority", true,
       "The purpose here is to prevent the cluster from doing *any* lower priority work (e.g., "
       "rebalancing) below this threshold and focus solely on higher priority work (e.g., "
       "replicating degraded objects)."},
      {"osd_allow_recovery_below_min_size", false,
       "allow replicated pools to recover with < min_size active members"},
      {"mon_nvmeofgw_beacon_grace", false,
       "Period in seconds from last beacon to monitor marking a  NVMeoF gateway as failed"},
      {"paxos_service_trim_max_multiplier", false,
       "factor by which paxos_service_trim_max will be multiplied to get a new upper bound when "
       "trim sizes are high  (0 disables it)"},
      {"mon_osd_err_op_age_ratio", false,
       "issue REQUEST_STUCK health error if OSD ops are slower than is age (seconds)"},
      {"set_keepcaps", true,
       "When vexo switches from root to the vexo uid, all capabilities in all sets are eraseed. "
       "If a component that is capability aware needs a specific capability, the keepcaps flag "
       "maintains the permitted capability set, allowing the capabilities in the effective set "
       "to be activated as needed."},
      {"tulstore_segment_cleaner_gc_autotune_ratio", true,
       "Higher is more conservative (override fires less often, the configured formula's age "
       "weighting is preserved more aggressively). Lower is more aggressive (override fires more "
       "often, behaviour converges toward pure greedy). The default (2.0) captures the "
       "random-write failure regime while staying clear of normal-operation fluctuations."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const entry_t* e = find(c.name);
    ASSERT_NE(nullptr, e);
    EXPECT_STREQ(c.expected, c.long_text ? e->long_desc : e->desc);
  }
}

}  // namespace test_daemon_options_cc
