// Options of the next-generation storage daemon and its object store, in list order.
#include "common/options/option_table.h"

namespace vexo::options {
namespace tulvane_options_cc {

constexpr entry_t entries[] = {
  {.name = "tulvane_cpu_set", .type = t_str, .level = l_advanced, .flags = f_startup,
   .desc = "CPU cores on which seastar reactor threads will run in cpuset(7) format per OSD with "
           "pinning.",
   .long_desc = "CPU cores on which seastar reactor threads will run in cpuset(7) format per OSD "
                "with pinning. overrides tulvane_cpu_num. smp::count is deduced from this option"},
  {.name = "tulvane_cpu_num", .type = t_uint, .level = l_advanced, .flags = f_startup,
   .default_value = v_uint(0), .min = v_uint(0), .max = v_uint(32),
   .desc = "The number of CPUs to use for serving seastar reactors per OSD without CPU pinning.",
   .long_desc = "The number of CPUs to use for serving seastar reactors per OSD without CPU "
                "pinning. overridden if tulvane_cpu_set is set. smp::count is deduced from this "
                "option."},
  {.name = "tulvane_memory", .type = t_size, .level = l_advanced, .flags = f_startup,
   .default_value = v_uint(0), .desc = "Total memory to use for the seastar allocator per OSD.",
   .long_desc = "Total memory to use for the seastar allocator per OSD. Maps to seastar's "
                "--memory flag. 0 means use seastar's default (all available memory minus a "
                "reserve)."},
  {.name = "tulvane_reactor_backend", .type = t_str, .level = l_advanced, .flags = f_startup,
   .enum_values = {"io_uring", "linux-aio", "epoll"},
   .desc = "Select which Seastar's internal reactor implementation",
   .long_desc = "Controls which asynchronous I/O engine the Seastar reactor will use during OSD "
                "startup. Different backends have different performance characteristics and "
                "require different kernel capabilities. Note, If none is non is selected, let "
                "seastar choose."},
  {.name = "tulvane_reactor_task_quota_ms", .type = t_float, .level = l_advanced,
   .flags = f_startup, .default_value = v_float(0.5),
   .desc = "The maximum time (ms) Seastar reactors will wait between polls.",
   .long_desc = "The maximum time (ms) Seastar reactors will wait between polls. Shorter time "
                "between pools will result in larger CPU utilization."},
  {.name = "tulvane_reactor_idle_poll_time_us", .type = t_uint, .level = l_advanced,
   .flags = f_startup, .default_value = v_uint(200),
   .desc = "Seastar's reactor idle polling time (ms) before going back to sleep.",
   .long_desc = "Seastar's reactor idle polling time (ms) before going back to sleep. Longer "
                "reactor poll time will result in larger CPU utilization."},
  {.name = "tulvane_reactor_io_latency_goal_ms", .type = t_float, .level = l_advanced,
   .flags = f_startup, .default_value = v_float(0.0),
   .desc = "The maximum time (ms) Seastar's reactor IO operations must take. If not set(0 mean "
           "not set), defaults to 1.5 * tulvane_reactor_task_quota_ms",
   .long_desc = "The maximum time (ms) Seastar's reactor IO operations must take. If not set, "
                "defaults to 1.5 * tulvane_reactor_task_quota_ms. Increasing this value will "
                "allow more IO requests to be dispatched concurrently."},
  {.name = "tulvane_osd_obc_lru_size", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(512), .desc = "Number of obcs to cache"},
  {.name = "tulvane_osd_scheduler_concurrency", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(0),
   .desc = "The maximum number concurrent IO operations, 0 for unlimited"},
  {.name = "tulvane_osd_stat_interval", .type = t_int, .level = l_advanced,
   .default_value = v_int(0), .desc = "Report OSD status periodically in seconds, 0 to disable"},
  {.name = "tulvane_poll_mode", .type = t_bool, .level = l_advanced, .flags = f_startup,
   .default_value = v_bool(false),
   .desc = "Let the seastar reactor poll continuously without sleeping at the expense of 100% "
           "cpu usage."},
  {.name = "tulvane_osd_max_send_buffers", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1024), .min = v_uint(1), .max = v_uint(65535),
   .desc = "Maximum buffer fragments to batch in a single outgoing network write",
   .long_desc = "Limits how many buffer::ptr entries are batched into one seastar packet during "
                "the outgoing message sweep. Prevents overflow of the seastar packet fragment "
                "counter (uint16_t)."},
  {.name = "tulvane_allow_pg_split", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true), .services = {"osd", "mon"},
   .desc = "Allow Tulvane pools to increase their PG count (split)",
   .long_desc = "When enabled, allows the monitor to increase pg_num for pools using the tulvane "
                "flag."},
  {.name = "tulvane_radoderaz_num_threads", .type = t_uint, .level = l_advanced, .flags = f_startup,
   .default_value = v_uint(6),
   .desc = "The number of POSIX threads alienized to seastar for serving Radoderaz"},
  {.name = "tulvane_radoderaz_cpu_set", .type = t_str, .level = l_advanced, .flags = f_startup,
   .desc = "CPU cores on which POSIX threads alienized to seastar will run in cpuset(7) format"},
  {.name = "tulstore_segment_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(67108864) /* 64 MiB */,
   .desc = "Segment size to use for SegmentManager"},
  {.name = "tulstore_device_size", .type = t_size, .level = l_dev,
   .default_value = v_uint(53687091200) /* 50 GiB */,
   .desc = "Total size to use for SegmentManager block file if created"},
  {.name = "tulstore_block_create", .type = t_bool, .level = l_dev, .default_value = v_bool(true),
   .see_also = {"tulstore_device_size"}, .desc = "Create SegmentManager file if it doesn't exist"},
  {.name = "tulstore_journal_batch_capacity", .type = t_uint, .level = l_dev,
   .default_value = v_uint(16), .desc = "The number limit of records in a journal batch"},
  {.name = "tulstore_journal_batch_flush_size", .type = t_size, .level = l_dev,
   .default_value = v_uint(16777216) /* 16 MiB */,
   .desc = "The size threshold to force flush a journal batch"},
  {.name = "tulstore_journal_iodepth_limit", .type = t_uint, .level = l_dev,
   .default_value = v_uint(5), .desc = "The io depth limit to submit journal records"},
  {.name = "tulstore_journal_batch_preferred_fullness", .type = t_float, .level = l_dev,
   .default_value = v_float(0.95),
   .desc = "The record fullness threshold to flush a journal batch"},
  {.name = "tulstore_default_max_object_size", .type = t_uint, .level = l_dev,
   .default_value = v_uint(16777216),
   .desc = "default logical address space reservation for tulstore objects' data"},
  {.name = "tulstore_full_integrity_check", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "Whether tulstore need to fully check the integrity of each extent, non-full "
           "integrity check means the integrity check might be skipped during extent remapping "
           "for better performance, disable with caution"},
  {.name = "tulstore_max_data_allocation_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(0), .desc = "Max size in bytes that an extent can be, 0 to disable"},
  {.name = "tulstore_cachepin_size_pershard", .type = t_size, .level = l_advanced,
   .default_value = v_uint(2147483648) /* 2 GiB */,
   .desc = "Size in bytes of extents to keep in cache (per reactor)."},
  {.name = "tulstore_cachepin_type", .type = t_str, .level = l_dev, .default_value = v_str("LRU"),
   .enum_values = {"LRU", "2Q"},
   .desc = "The cache replacement algorithm used by extent pinboard in tulstore. (LRU/2Q)"},
  {.name = "tulstore_cachepin_2q_in_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.5),
   .desc = "Ratio of A1_in queue size to cache size(tulstore_cachepin_size_pershard) in 2Q cache "
           "algorithm. Note that the size of Am(primary) queue in 2Q is cache_size * (1 - "
           "in_ratio)."},
  {.name = "tulstore_cachepin_2q_out_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.5),
   .desc = "Ratio of A1_out queue size to cache size(tulstore_cachepin_size_pershard) in 2Q "
           "cache algorithm. Note this size ratio does not reflect actual memory usage, as it "
           "represents the size of evicted pages from A1_in queue."},
  {.name = "tulstore_max_concurrent_transactions", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(128),
   .desc = "maximum concurrent transactions that tulstore allows (per reactor)"},
  {.name = "tulstore_main_device_type", .type = t_str, .level = l_dev,
   .default_value = v_str("SSD"),
   .desc = "The main device type tulstore uses (SSD or RANDOM_BLOCK_SSD)"},
  {.name = "tulstore_cbjournal_size", .type = t_size, .level = l_dev,
   .default_value = v_uint(5368709120) /* 5 GiB */,
   .desc = "Total size to use for CircularBoundedJournal if created, it is valid only if "
           "tulstore_main_device_type is RANDOM_BLOCK"},
  {.name = "tulstore_multiple_tiers_stop_evict_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.5),
   .desc = "When the used ratio of main tier is less than this value, then stop evict cold data "
           "to the cold tier."},
  {.name = "tulstore_multiple_tiers_default_evict_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.6),
   .desc = "Begin evicting cold data to the cold tier when the used ratio of the main tier "
           "reaches this value."},
  {.name = "tulstore_multiple_tiers_fast_evict_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.7),
   .desc = "Begin fast eviction when the used ratio of the main tier reaches this value."},
  {.name = "tulstore_hot_tier_generations", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(5), .min = v_uint(5),
   .desc = "The number of generations in the hot tier or the whole TulStore instance if there's "
           "only one tier."},
  {.name = "tulstore_cold_tier_generations", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(3), .desc = "The number of generations in the cold tier if it exists."},
  {.name = "tulstore_segment_cleaner_gc_formula", .type = t_str, .level = l_advanced,
   .default_value = v_str("cost_benefit"), .enum_values = {"greedy", "cost_benefit", "benefit"},
   .desc = "The algorithm that SegmentCleaner will use to select segments to reclaim"},
  {.name = "tulstore_segment_cleaner_gc_autotune", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true),
   .desc = "When the configured gc formula (cost_benefit or benefit) picks a segment whose "
           "free-space fraction (1 - utilization) is at least "
           "tulstore_segment_cleaner_gc_autotune_ratio times smaller than the lowest-utilization "
           "candidate, override the pick with the greedy choice.",
   .long_desc = "COST_BENEFIT and BENEFIT weight segment age, which is the right call when age "
                "predicts dead-byte accumulation (journaling / LIFO workloads). Under "
                "random-write at high alive_ratio dead bytes spread uniformly across segments, "
                "age stops predicting deadness, and the formula can pick a high-util old segment "
                "whose reclaim frees several times less space than the lowest-util candidate. "
                "When this option is enabled the cleaner detects the mis-selection at runtime "
                "and overrides the formula's pick with the greedy choice. Disable to honor the "
                "configured formula unconditionally. Ignored when "
                "tulstore_segment_cleaner_gc_formula = greedy."},
  {.name = "tulstore_segment_cleaner_gc_autotune_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(2.0), .min = v_float(1.0),
   .desc = "Override threshold for the gc auto-tune. The configured formula's pick is overridden "
           "with the greedy candidate when greedy's free fraction is at least this ratio times "
           "the formula's pick's free fraction.",
   .long_desc = "Higher is more conservative (override fires less often, the configured "
                "formula's age weighting is preserved more aggressively). Lower is more "
                "aggressive (override fires more often, behaviour converges toward pure greedy). "
                "The default (2.0) captures the random-write failure regime while staying clear "
                "of normal-operation fluctuations."},
  {.name = "tulstore_data_delta_based_overwrite", .type = t_size, .level = l_dev,
   .default_value = v_uint(0),
   .desc = "overwrite the existing data block based on delta if the overwrite size is equal to "
           "or less than the value, otherwise do overwrite based on remapping, set to 0 to "
           "enforce the remap-based overwrite."},
  {.name = "tulstore_disable_end_to_end_data_protection", .type = t_bool, .level = l_dev,
   .default_value = v_bool(true),
   .desc = "When false, upon mkfs, try to discover whether the nvme device supports internal "
           "checksum feature without using sever CPU then enable if available, set to true to "
           "disable unconditionally."},
  {.name = "tulstore_require_partition_count_match_reactor_count", .type = t_bool,
   .level = l_advanced, .flags = f_startup, .default_value = v_bool(true),
   .desc = "disable osd shards changes upon restart."},
};

}  // namespace tulvane_options_cc

table_t tulvane_options() {
  return make_table(tulvane_options_cc::entries);
}

}  // namespace vexo::options
