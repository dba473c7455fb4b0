// Global options: the key-value database and op scheduling options, in list order
// (rocksdb_log_to_vexo_log .. osd_memory_cache_resize_interval).
#include "common/options/option_table.h"

namespace vexo::options {
namespace global_kv_scheduler_options_cc {

constexpr entry_t entries[] = {
  {.name = "rocksdb_log_to_vexo_log", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true)},
  {.name = "rocksdb_cache_size", .type = t_size, .level = l_advanced, .flags = f_runtime,
   .default_value = v_uint(536870912)},
  {.name = "rocksdb_cache_row_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0)},
  {.name = "rocksdb_cache_shard_bits", .type = t_int, .level = l_advanced, .flags = f_startup,
   .default_value = v_int(4),
   .desc = "Specifies the number of shards by designating the number of significant bits in hash "
           "keys. 4 bits -> 16 shards."},
  {.name = "rocksdb_cache_type", .type = t_str, .level = l_advanced,
   .default_value = v_str("binned_lru")},
  {.name = "rocksdb_block_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(4096)},
  {.name = "rocksdb_perf", .type = t_bool, .level = l_advanced, .default_value = v_bool(false)},
  {.name = "rocksdb_collect_compaction_stats", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "rocksdb_collect_extended_stats", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "rocksdb_collect_memory_stats", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "rocksdb_delete_range_threshold", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1048576),
   .desc = "The number of keys required to invoke DeleteRange when deleting muliple keys."},
  {.name = "rocksdb_bloom_bits_per_key", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(20),
   .desc = "Number of bits per key to use for RocksDB's bloom filters.",
   .long_desc = "More bits mean fewer false positives at the cost of disk space and memory; 20 "
                "was chosen for fast attribute lookups (such as at object creation) together "
                "with partitioned index filters."},
  {.name = "rocksdb_cache_index_and_filter_blocks", .type = t_bool, .level = l_dev,
   .default_value = v_bool(true), .desc = "Whether to cache indices and filters in block cache",
   .long_desc = "True stores indices and filters in the block cache, where they compete with "
                "other data and their memory is bounded and accounted, instead of holding them "
                "for every open SST file."},
  {.name = "rocksdb_cache_index_and_filter_blocks_with_high_priority", .type = t_bool,
   .level = l_dev, .default_value = v_bool(false),
   .desc = "Whether to cache indices and filters in the block cache with high priority",
   .long_desc = "With rocksdb_cache_index_and_filter_blocks true, indices and filters are cached "
                "with higher priority than data."},
  {.name = "rocksdb_pin_l0_filter_and_index_blocks_in_cache", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "Whether to pin Level 0 indices and bloom filters in the block cache",
   .long_desc = "With rocksdb_cache_index_and_filter_blocks true, level-0 SST files keep their "
                "indices and filters pinned in the block cache."},
  {.name = "rocksdb_index_type", .type = t_str, .level = l_dev,
   .default_value = v_str("binary_search"),
   .desc = "Type of index for SST files: binary_search, hash_search, two_level",
   .long_desc = "\"binary_search\" is a space-efficient index; \"hash_search\" may speed up "
                "prefix lookups at more disk and memory use; \"two_level\" is experimental and "
                "works with partitioned filters."},
  {.name = "rocksdb_partition_filters", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "(Experimental) partition SST index/filters into smaller blocks",
   .long_desc = "Works with \"two_level\" indexes when index and filter blocks are cached, "
                "keeping only a small top-level index in memory."},
  {.name = "rocksdb_metadata_block_size", .type = t_size, .level = l_dev,
   .default_value = v_uint(4096),
   .desc = "The block size for index partitions. (0 = rocksdb default)"},
  {.name = "rocksdb_cf_compact_on_deletion", .type = t_bool, .level = l_dev,
   .default_value = v_bool(true),
   .see_also = {"rocksdb_cf_compact_on_deletion_sliding_window",
                "rocksdb_cf_compact_on_deletion_trigger"},
   .desc = "Compact the column family when a certain number of tombstones are observed within a "
           "given window.",
   .long_desc = "With a window of 8192 and a trigger of 4096, a column family is compacted once "
                "4096 tombstones are seen while iterating over 8192 entries."},
  {.name = "rocksdb_cf_compact_on_deletion_sliding_window", .type = t_int, .level = l_dev,
   .default_value = v_int(32768), .see_also = {"rocksdb_cf_compact_on_deletion"},
   .desc = "The sliding window to use when rocksdb_cf_compact_on_deletion is enabled."},
  {.name = "rocksdb_cf_compact_on_deletion_trigger", .type = t_int, .level = l_dev,
   .default_value = v_int(16384), .see_also = {"rocksdb_cf_compact_on_deletion"},
   .desc = "The trigger to use when rocksdb_cf_compact_on_deletion is enabled."},
  {.name = "osd_client_op_priority", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(63)},
  {.name = "osd_recovery_op_priority", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(3),
   .desc = "Priority to use for recovery operations if not specified for the pool"},
  {.name = "osd_peering_op_priority", .type = t_uint, .level = l_dev, .default_value = v_uint(255)},
  {.name = "osd_snap_trim_priority", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(5)},
  {.name = "osd_snap_trim_cost", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1048576)},
  {.name = "osd_pg_delete_priority", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(5)},
  {.name = "osd_pg_delete_cost", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1048576)},
  {.name = "osd_scrub_priority", .type = t_uint, .level = l_advanced, .default_value = v_uint(5),
   .desc = "Priority for scrub operations in work queue"},
  {.name = "osd_scrub_cost", .type = t_size, .level = l_advanced, .default_value = v_uint(52428800),
   .desc = "Cost for scrub operations in work queue"},
  {.name = "osd_scrub_event_cost", .type = t_size, .level = l_advanced,
   .default_value = v_uint(4096),
   .desc = "Cost for each scrub operation, used when osd_op_queue=mclock_scheduler"},
  {.name = "osd_requested_scrub_priority", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(5)},
  {.name = "osd_recovery_priority", .type = t_uint, .level = l_advanced, .default_value = v_uint(5),
   .desc = "Priority of recovery in the work queue",
   .long_desc = "Unrelated to a pool's recovery_priority."},
  {.name = "osd_recovery_cost", .type = t_size, .level = l_advanced,
   .default_value = v_uint(20971520)},
  {.name = "osd_recovery_op_warn_multiple", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(16)},
  {.name = "osd_mon_shutdown_timeout", .type = t_float, .level = l_advanced,
   .default_value = v_float(5.0)},
  {.name = "osd_shutdown_pgref_assert", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "osd_max_object_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(134217728)},
  {.name = "osd_max_object_name_len", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(2048)},
  {.name = "osd_max_object_namespace_len", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(256)},
  {.name = "osd_max_attr_name_len", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(100)},
  {.name = "osd_max_attr_size", .type = t_uint, .level = l_advanced, .default_value = v_uint(0)},
  {.name = "osd_max_omap_entries_per_request", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1024)},
  {.name = "osd_max_omap_bytes_per_request", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1073741824)},
  {.name = "osd_max_write_op_reply_len", .type = t_size, .level = l_advanced,
   .default_value = v_uint(64),
   .desc = "Max size of the per-op payload for requests with the RETURNVEC flag set",
   .long_desc = "The limit applies per op (a request may carry many) to the data sent back to "
                "the client and recorded in the PG log."},
  {.name = "osd_objectstore", .type = t_str, .level = l_advanced, .flags = f_create,
   .default_value = v_str("radoderaz"),
   .enum_values = {"radoderaz", "razeduvir", "memstore", "tulstore", "cyanstore"},
   .desc = "Default back end for new OSDs"},
  {.name = "osd_objectstore_ideal_list_max", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(64), .see_also = {"osd_memory_target"},
   .desc = "The max number of results of ObjectStore::collection_list()",
   .long_desc = "Caps the entries that one collection listing returns; used by PG deletion (with "
                "the smaller of this and osd_target_transaction_size) and by the removal of "
                "temporary objects."},
  {.name = "osd_objectstore_tracing", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "osd_objectstore_fuse", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "osd_bench_small_size_max_iops", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(100)},
  {.name = "osd_bench_large_size_max_throughput", .type = t_size, .level = l_advanced,
   .default_value = v_uint(104857600)},
  {.name = "osd_bench_max_block_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(67108864)},
  {.name = "osd_bench_duration", .type = t_uint, .level = l_advanced, .default_value = v_uint(30)},
  {.name = "osd_blkin_trace_all", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "osdc_blkin_trace_all", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "osd_discard_disconnected_ops", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true)},
  {.name = "osd_memory_target", .type = t_size, .level = l_basic, .flags = f_runtime,
   .default_value = v_uint(4294967296), .min = v_uint(939524096),
   .see_also = {"radoderaz_cache_autotune", "osd_memory_cache_min", "osd_memory_base",
                "osd_memory_target_autotune"},
   .desc = "When TCMalloc and cache autotuning are enabled, try to keep this many bytes mapped in "
           "memory.",
   .long_desc = "The value must be at least osd_memory_base + osd_memory_cache_min."},
  {.name = "osd_memory_target_autotune", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false), .see_also = {"osd_memory_target"},
   .desc = "If enabled, allow the orchestrator to automatically tune osd_memory_target at host "
           "granularity based on available memory, the number of OSDs provisioned on the host, "
           "other daemons provisioned on the host, and mgr/vexoadm/autotune_memory_target_ratio"},
  {.name = "osd_memory_target_cgroup_limit_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.8), .min = v_float(0.0), .max = v_float(1.0),
   .see_also = {"osd_memory_target"},
   .desc = "Set the default value for osd_memory_target to the cgroup memory limit (if set) times "
           "this value", .long_desc = "0 disables the feature."},
  {.name = "osd_memory_base", .type = t_size, .level = l_dev, .flags = f_runtime,
   .default_value = v_uint(805306368), .see_also = {"radoderaz_cache_autotune"},
   .desc = "When TCMalloc and cache autotuning are enabled, estimate the minimum amount of "
           "memory in bytes the OSD will need."},
  {.name = "osd_memory_expected_fragmentation", .type = t_float, .level = l_dev, .flags = f_runtime,
   .default_value = v_float(0.15), .min = v_float(0.0), .max = v_float(1.0),
   .see_also = {"radoderaz_cache_autotune"},
   .desc = "When TCMalloc and cache autotuning are enabled, estimate the percent of memory "
           "fragmentation."},
  {.name = "osd_memory_cache_min", .type = t_size, .level = l_dev, .flags = f_runtime,
   .default_value = v_uint(134217728), .min = v_uint(134217728),
   .see_also = {"radoderaz_cache_autotune"},
   .desc = "When TCMalloc and cache autotuning are enabled, set the minimum amount of memory "
           "used for caches."},
  {.name = "osd_memory_cache_resize_interval", .type = t_float, .level = l_dev,
   .default_value = v_float(1.0), .see_also = {"radoderaz_cache_autotune"},
   .desc = "When TCMalloc and cache autotuning are enabled, wait this many seconds between "
           "resizing caches."},
};

}  // namespace global_kv_scheduler_options_cc

table_t global_kv_scheduler_options() {
  return make_table(global_kv_scheduler_options_cc::entries);
}

}  // namespace vexo::options
