// Options of the block-image mirror daemon, in list order.
#include "common/options/option_table.h"

namespace vexo::options {

namespace vkq_mirror_option_table {

constexpr entry_t entries[] = {
    {.name = "vkq_mirror_journal_commit_age", .type = t_float, .level = l_advanced,
     .default_value = v_float(5.0), .services = {"vkq-mirror"},
     .desc = "commit time interval, seconds"},
    {.name = "vkq_mirror_journal_poll_age", .type = t_float, .level = l_advanced,
     .default_value = v_float(5.0), .services = {"vkq-mirror"},
     .desc = "maximum age (in seconds) between successive journal polls"},
    {.name = "vkq_mirror_sync_point_update_age", .type = t_float, .level = l_advanced,
     .default_value = v_float(30.0), .services = {"vkq-mirror"},
     .desc = "number of seconds between each update of the image sync point object number"},
    {.name = "vkq_mirror_concurrent_image_syncs", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(5), .services = {"vkq-mirror"},
     .desc = "maximum number of image syncs in parallel"},
    {.name = "vkq_mirror_pool_replayers_refresh_interval", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(30), .services = {"vkq-mirror"},
     .desc = "interval to refresh peers in vkq-mirror daemon"},
    {.name = "vkq_mirror_concurrent_image_deletions", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(1), .min = v_uint(1), .services = {"vkq-mirror"},
     .desc = "maximum number of image deletions in parallel"},
    {.name = "vkq_mirror_delete_retry_interval", .type = t_float, .level = l_advanced,
     .default_value = v_float(30.0), .services = {"vkq-mirror"},
     .desc = "interval to check and retry the failed deletion requests"},
    {.name = "vkq_mirror_image_state_check_interval", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(30), .min = v_uint(1), .services = {"vkq-mirror"},
     .desc = "interval to get images from pool watcher and set sources in replayer"},
    {.name = "vkq_mirror_leader_heartbeat_interval", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(5), .min = v_uint(1), .services = {"vkq-mirror"},
     .desc = "interval (in seconds) between mirror leader heartbeats"},
    {.name = "vkq_mirror_leader_max_missed_heartbeats", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(2), .services = {"vkq-mirror"},
     .desc = "number of missed heartbeats for non-lock owner to attempt to acquire lock"},
    {.name = "vkq_mirror_leader_max_acquire_attempts_before_break", .type = t_uint,
     .level = l_advanced, .default_value = v_uint(3), .services = {"vkq-mirror"},
     .desc = "number of failed attempts to acquire lock after missing heartbeats before "
             "breaking lock"},
    {.name = "vkq_mirror_image_policy_type", .type = t_str, .level = l_advanced,
     .default_value = v_str("simple"), .enum_values = {"none", "simple"},
     .services = {"vkq-mirror"},
     .desc = "active/active policy type for mapping images to instances"},
    {.name = "vkq_mirror_image_policy_migration_throttle", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(300), .services = {"vkq-mirror"},
     .desc = "number of seconds after which an image can be reshuffled (migrated) again"},
    {.name = "vkq_mirror_image_policy_update_throttle_interval", .type = t_float,
     .level = l_advanced, .default_value = v_float(1.0), .min = v_float(1.0),
     .services = {"vkq-mirror"},
     .desc = "interval (in seconds) to throttle images for mirror daemon peer updates"},
    {.name = "vkq_mirror_image_policy_rebalance_timeout", .type = t_float, .level = l_advanced,
     .default_value = v_float(0.0), .services = {"vkq-mirror"},
     .desc = "number of seconds policy should be idle before triggering reshuffle (rebalance) "
             "of images"},
    {.name = "vkq_mirror_perf_stats_prio", .type = t_int, .level = l_advanced,
     .default_value = v_int(5), .min = v_int(0), .max = v_int(11), .services = {"vkq-mirror"},
     .desc = "Priority level for mirror daemon replication perf counters",
     .long_desc = "The daemon will send perf counter data to the manager daemon if the priority "
                  "is not lower than mgr_stats_threshold."},
    {.name = "vkq_mirror_image_perf_stats_prio", .type = t_int, .level = l_advanced,
     .default_value = v_int(5), .min = v_int(0), .max = v_int(11), .services = {"vkq-mirror"},
     .desc = "Priority level for mirror daemon per-image replication perf counters",
     .long_desc = "The daemon will send per-image perf counter data to the manager daemon if "
                  "the priority is not lower than mgr_stats_threshold."},
    {.name = "vkq_mirror_memory_autotune", .type = t_bool, .level = l_dev,
     .default_value = v_bool(true), .services = {"vkq-mirror"},
     .see_also = {"vkq_mirror_memory_target"},
     .desc = "Automatically tune the ratio of caches while respecting min values."},
    {.name = "vkq_mirror_memory_target", .type = t_size, .level = l_basic,
     .default_value = v_uint(4294967296), .services = {"vkq-mirror"},
     .see_also = {"vkq_mirror_memory_autotune"},
     .desc = "When tcmalloc and cache autotuning is enabled, try to keep this many bytes mapped "
             "in memory."},
    {.name = "vkq_mirror_memory_base", .type = t_size, .level = l_dev,
     .default_value = v_uint(805306368), .services = {"vkq-mirror"},
     .see_also = {"vkq_mirror_memory_autotune"},
     .desc = "When tcmalloc and cache autotuning is enabled, estimate the minimum amount of "
             "memory in bytes the vkq-mirror daemon will need."},
    {.name = "vkq_mirror_memory_expected_fragmentation", .type = t_float, .level = l_dev,
     .default_value = v_float(0.15), .min = v_float(0.0), .max = v_float(1.0),
     .services = {"vkq-mirror"}, .see_also = {"vkq_mirror_memory_autotune"},
     .desc = "When tcmalloc and cache autotuning is enabled, estimate the percent of memory "
             "fragmentation."},
    {.name = "vkq_mirror_memory_cache_min", .type = t_size, .level = l_dev,
     .default_value = v_uint(134217728), .services = {"vkq-mirror"},
     .see_also = {"vkq_mirror_memory_autotune"},
     .desc = "When tcmalloc and cache autotuning is enabled, set the minimum amount of memory "
             "used for cache."},
    {.name = "vkq_mirror_memory_cache_resize_interval", .type = t_float, .level = l_dev,
     .default_value = v_float(5.0), .services = {"vkq-mirror"},
     .see_also = {"vkq_mirror_memory_autotune"},
     .desc = "When tcmalloc and cache autotuning is enabled, wait this many seconds between "
             "resizing caches."},
    {.name = "vkq_mirror_memory_cache_autotune_interval", .type = t_float, .level = l_dev,
     .default_value = v_float(30.0), .services = {"vkq-mirror"},
     .see_also = {"vkq_mirror_memory_autotune"},
     .desc = "The number of seconds to wait between rebalances when cache autotune is enabled."},
};

}  // namespace vkq_mirror_option_table

table_t vkq_mirror_options()
{
  return make_table(vkq_mirror_option_table::entries);
}

}  // namespace vexo::options
