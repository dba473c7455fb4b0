// Global options: the memory store, block device and DerazFS options, in list order
// (memstore_device_bytes .. derazfs_debug_force_slow).
#include "common/options/option_table.h"

namespace vexo::options {
namespace global_memstore_bdev_options_cc {

constexpr entry_t entries[] = {
  {.name = "memstore_device_bytes", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1073741824)},
  {.name = "memstore_page_set", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "memstore_page_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(65536)},
  {.name = "memstore_debug_omit_block_device_write", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false), .see_also = {"radoderaz_debug_omit_block_device_write"},
   .desc = "write metadata only"},
  {.name = "objectstore_blackhole", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "bdev_debug_inflight_ios", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false)},
  {.name = "bdev_inject_crash", .type = t_int, .level = l_dev, .default_value = v_int(0)},
  {.name = "bdev_inject_crash_flush_delay", .type = t_int, .level = l_dev,
   .default_value = v_int(2)},
  {.name = "bdev_aio", .type = t_bool, .level = l_advanced, .default_value = v_bool(true)},
  {.name = "bdev_aio_poll_ms", .type = t_int, .level = l_advanced, .default_value = v_int(250)},
  {.name = "bdev_aio_max_queue_depth", .type = t_int, .level = l_advanced,
   .default_value = v_int(1024)},
  {.name = "bdev_aio_reap_max", .type = t_int, .level = l_advanced, .default_value = v_int(16)},
  {.name = "bdev_aio_submit_retry_max", .type = t_int, .level = l_advanced,
   .default_value = v_int(16)},
  {.name = "bdev_aio_submit_retry_initial_delay_us", .type = t_int, .level = l_advanced,
   .default_value = v_int(125)},
  {.name = "bdev_block_size", .type = t_size, .level = l_advanced, .default_value = v_uint(4096)},
  {.name = "bdev_read_buffer_alignment", .type = t_size, .level = l_advanced,
   .default_value = v_uint(4096)},
  {.name = "bdev_read_preallocated_huge_buffers", .type = t_str, .level = l_advanced,
   .see_also = {"radoderaz_max_blob_size"},
   .desc = "description of pools arrangement for huge page-based read buffers",
   .long_desc = "An arrangement of preallocated huge-page pools for reads from the kernel block "
                "device, for buffers of 2 or 4 MB and more; the system must have enough huge "
                "pages configured, or the OSD fails at start-up."},
  {.name = "bdev_debug_aio", .type = t_bool, .level = l_dev, .default_value = v_bool(false)},
  {.name = "bdev_debug_aio_suicide_timeout", .type = t_float, .level = l_dev,
   .default_value = v_float(60.0)},
  {.name = "bdev_debug_aio_log_age", .type = t_float, .level = l_dev,
   .default_value = v_float(5.0)},
  {.name = "bdev_nvme_unbind_from_kernel", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "bdev_enable_discard", .type = t_bool, .level = l_advanced, .flags = f_runtime,
   .default_value = v_bool(false),
   .see_also = {"bdev_async_discard_threads", "radoderaz_discard_on_mkfs"},
   .desc = "Enable OSD devices trimming during in runtime"},
  {.name = "bdev_async_discard_threads", .type = t_uint, .level = l_advanced, .flags = f_runtime,
   .default_value = v_uint(0), .min = v_uint(0),
   .see_also = {"bdev_enable_discard", "bdev_async_discard_max_pending"},
   .desc = "Number of discard threads used to issue discards to the device"},
  {.name = "bdev_async_discard", .type = t_bool, .level = l_advanced, .flags = f_runtime,
   .default_value = v_bool(false),
   .see_also = {"bdev_enable_discard", "bdev_async_discard_threads"},
   .long_desc = "A deprecated alias of bdev_async_discard_threads = 1, ignored when "
                "bdev_async_discard_threads is greater than zero."},
  {.name = "bdev_async_discard_max_pending", .type = t_uint, .level = l_advanced,
   .flags = f_runtime, .default_value = v_uint(1000000), .min = v_uint(0),
   .see_also = {"bdev_async_discard_threads"}, .desc = "maximum number of pending discards",
   .long_desc = "When the queue is full no discard is issued and the blocks go back to the "
                "allocator at once; 0 means unlimited."},
  {.name = "bdev_max_discard_length", .type = t_uint, .level = l_advanced, .flags = f_runtime,
   .default_value = v_uint(2147483648), .see_also = {"bdev_enable_discard"},
   .desc = "Maximum length of a single discard request"},
  {.name = "bdev_flock_retry_interval", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.1), .desc = "Interval after which to retry flock"},
  {.name = "bdev_flock_retry", .type = t_uint, .level = l_advanced, .default_value = v_uint(3),
   .desc = "times to retry the flock",
   .long_desc = "Retries to take the block-device lock (other programs may hold it); 0 means "
                "unlimited."},
  {.name = "derazfs_alloc_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1048576), .desc = "Allocation unit size for DB and WAL devices"},
  {.name = "derazfs_shared_alloc_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(65536), .desc = "Allocation unit size for primary/shared device"},
  {.name = "derazfs_failed_shared_alloc_cooldown", .type = t_float, .level = l_advanced,
   .default_value = v_float(600.0),
   .desc = "duration(in seconds) untill the next attempt to use 'derazfs_shared_alloc_size' after "
           "facing ENOSPC failure.",
   .long_desc = "Seconds during which DerazFS allocates with the shared device's allocation unit "
                "instead of derazfs_shared_alloc_size after an ENOSPC that a fallback to a "
                "smaller unit overcame."},
  {.name = "derazfs_max_prefetch", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1048576)},
  {.name = "derazfs_min_log_runway", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1048576)},
  {.name = "derazfs_max_log_runway", .type = t_size, .level = l_advanced,
   .default_value = v_uint(4194304)},
  {.name = "derazfs_log_compact_min_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(5.0)},
  {.name = "derazfs_log_compact_min_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(16777216)},
  {.name = "derazfs_min_flush_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(524288)},
  {.name = "derazfs_compact_log_sync", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "derazfs_buffered_io", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true), .desc = "Enabled buffered IO for DerazFS reads.",
   .long_desc = "When enabled, DerazFS reads through the kernel page cache in some cases, which "
                "acts as a second cache for database blocks; it may cause swapping under some "
                "workloads."},
  {.name = "derazfs_sync_write", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "derazfs_wal_envelope_mode", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true), .desc = "Enables a faster backend in DerazFS for WAL writes.",
   .long_desc = "In envelope mode DerazFS WAL files need no metadata updates (about half the "
                "fdatasync calls); going back to the legacy mode requires the store tool's WAL "
                "downgrade command."},
  {.name = "derazfs_allocator", .type = t_str, .level = l_dev, .default_value = v_str("hybrid"),
   .enum_values = {"bitmap", "stupid", "avl", "btree", "hybrid", "hybrid_btree2"}},
  {.name = "derazfs_log_replay_check_allocations", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true),
   .desc = "Enables checks for allocations consistency during log replay"},
  {.name = "derazfs_replay_recovery", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "Attempt to read derazfs log so large that it became unreadable.",
   .long_desc = "Heuristics that scan the devices for missing data of a DerazFS log grown too "
                "large to read (some 200 GB and more); not for normal use."},
  {.name = "derazfs_replay_recovery_disable_compact", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "derazfs_check_for_zeros", .type = t_bool, .level = l_dev, .flags = f_runtime,
   .default_value = v_bool(false), .see_also = {"radoderaz_retry_disk_reads"},
   .desc = "Check data read for suspicious pages",
   .long_desc = "A 4 KiB block read entirely of zeros is read again, and a difference is logged "
                "as an error."},
  {.name = "derazfs_check_volume_selector_on_mount", .type = t_bool, .level = l_dev,
   .flags = f_runtime, .default_value = v_bool(false),
   .desc = "Check validity of volume selector on mount/umount",
   .long_desc = "The volume selector is compared with one rebuilt from the DerazFS inode table; "
                "a mismatch asserts."},
  {.name = "derazfs_check_volume_selector_often", .type = t_bool, .level = l_dev,
   .flags = f_startup, .default_value = v_bool(false),
   .see_also = {"derazfs_check_volume_selector_on_mount"},
   .desc = "Periodically check validity of volume selector",
   .long_desc = "The same comparison as derazfs_check_volume_selector_on_mount, done "
                "periodically (a debugging aid)."},
  {.name = "derazfs_spillover_cleaner", .type = t_bool, .level = l_advanced, .flags = f_runtime,
   .default_value = v_bool(false),
   .see_also = {"derazfs_spillover_idle_time", "derazfs_spillover_cleaner_work_ratio"},
   .desc = "Enable Background DerazFS Spillover cleaner thread",
   .long_desc = "A background thread periodically looks for files spilled over to the slow "
                "device and moves them back to the DB device."},
  {.name = "derazfs_spillover_idle_time", .type = t_uint, .level = l_advanced, .flags = f_runtime,
   .default_value = v_uint(1200), .min = v_uint(0), .see_also = {"derazfs_spillover_cleaner"},
   .desc = "Idle time in seconds before the DerazFS spillover cleaner wakes up for the next scan "
           "cycle.",
   .long_desc = "When nothing is left to move, the cleaner sleeps this long before the next scan."},
  {.name = "derazfs_spillover_cleaner_work_ratio", .type = t_float, .level = l_advanced,
   .flags = f_runtime, .default_value = v_float(0.1), .min = v_float(0.01), .max = v_float(1.0),
   .desc = "Fraction of time the DerazFS spillover cleaner spends performing work.",
   .long_desc = "After each migration step the cleaner sleeps in proportion to the time worked "
                "(a 10 ms step at 0.1 is followed by about 90 ms of sleep)."},
  {.name = "derazfs_debug_force_slow", .type = t_bool, .level = l_dev, .flags = f_runtime,
   .default_value = v_bool(false),
   .desc = "For testing. Force DerazFS to allocate files on slow device.",
   .long_desc = "The volume selector ignores its placement policy and sends all allocations to "
                "the slow device."},
};

}  // namespace global_memstore_bdev_options_cc

table_t global_memstore_bdev_options() {
  return make_table(global_memstore_bdev_options_cc::entries);
}

}  // namespace vexo::options
