// Options of the file-system mirror daemon, in list order.
#include "common/options/option_table.h"

namespace vexo::options {

namespace vexofs_mirror_option_table {

constexpr entry_t entries[] = {
    {.name = "vexofs_mirror_max_concurrent_directory_syncs", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(3), .min = v_uint(1), .services = {"vexofs-mirror"},
     .desc = "maximum number of concurrent snapshot synchronization crawler threads",
     .long_desc = "maximum number of directory snapshots that can be crawled concurrently by "
                  "vexofs-mirror daemon. Controls the number of synchronization crawler "
                  "threads. Note that the crawler threads also does entry operations like "
                  "directory creations, file deletes and snapshot deletes/renames."},
    {.name = "vexofs_mirror_max_datasync_threads", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(6), .min = v_uint(1), .services = {"vexofs-mirror"},
     .desc = "maximum number of concurrent snapshot data synchronization threads",
     .long_desc = "specifies the maximum number of worker threads in the VexoFS mirror data "
                  "synchronization thread pool. These threads process file synchronization "
                  "tasks produced by crawler threads for mirrored directory snapshots."},
    {.name = "vexofs_mirror_distribute_datasync_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"vexofs-mirror"},
     .desc = "distribute data synchronization threads evenly across multiple snapshots.",
     .long_desc = "controls how datasync worker threads are scheduled when multiple snapshots "
                  "are queued for synchronization. When enabled, worker threads are distributed "
                  "fairly across active snapshots, preventing a single large snapshot from "
                  "monopolizing all available threads and causing other snapshots to starve. "
                  "When disabled, datasync threads process one snapshot until completion before "
                  "switching to another, which can improve throughput for individual large "
                  "snapshots but may increase latency for other queued snapshots. Enabling this "
                  "option improves responsiveness and reduces starvation in environments where "
                  "multiple directories are configured to be mirrored."},
    {.name = "vexofs_mirror_datasync_files_per_batch", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(64), .min = v_uint(1), .services = {"vexofs-mirror"},
     .desc = "maximum number of files processed by datasync threads per scheduling cycle before "
             "yielding.",
     .long_desc = "defines the maximum number of files a data synchronization thread will "
                  "process for a specific snapshot before yielding the thread to re-check "
                  "scheduling logic. This is applicable only when "
                  "vexofs_mirror_distribute_datasync_threads is enabled. This batch size "
                  "determines the granularity of thread distribution; smaller batches allow "
                  "threads to rotate between snapshots more frequently, while larger batches "
                  "improve throughput by minimizing the overhead of thread re-assignment."},
    {.name = "vexofs_mirror_blockdiff_min_file_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(16777216), .services = {"vexofs-mirror"},
     .desc = "minimum file size threshold in bytes above which block-level diff is used during "
             "VexoFS mirroring.",
     .long_desc = "defines the minimum file size, in bytes, required for VexoFS mirroring to "
                  "use block-level delta synchronization instead of performing a full file "
                  "copy. When a file’s size is greater than to this threshold, the mirroring "
                  "engine attempts to synchronize only the modified block extents between "
                  "snapshots. For files smaller than or equal to this value, a full file copy "
                  "is performed instead, as block-level diff may not provide meaningful "
                  "performance benefits for small files."},
    {.name = "vexofs_mirror_action_update_interval", .type = t_secs, .level = l_advanced,
     .default_value = v_int(2), .min = v_int(1), .services = {"vexofs-mirror"},
     .desc = "interval for driving asynchronous mirror actions",
     .long_desc = "Interval in seconds to process pending mirror update actions."},
    {.name = "vexofs_mirror_restart_mirror_on_blocklist_interval", .type = t_secs,
     .level = l_advanced, .default_value = v_int(30), .min = v_int(0),
     .services = {"vexofs-mirror"},
     .desc = "interval to restart blocklisted instances",
     .long_desc = "Interval in seconds to restart blocklisted mirror instances. Setting to zero "
                  "(0) disables restarting blocklisted instances."},
    {.name = "vexofs_mirror_max_snapshot_sync_per_cycle", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(3), .min = v_uint(1), .services = {"vexofs-mirror"},
     .desc = "number of snapshots to mirror in one cycle",
     .long_desc = "maximum number of snapshots to mirror when a directory is picked up for "
                  "mirroring by worker threads."},
    {.name = "vexofs_mirror_directory_scan_interval", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(10), .min = v_uint(1), .services = {"vexofs-mirror"},
     .desc = "interval to scan directories to mirror snapshots",
     .long_desc = "interval in seconds to scan configured directories for snapshot mirroring."},
    {.name = "vexofs_mirror_tick_interval", .type = t_secs, .level = l_advanced,
     .default_value = v_int(5), .min = v_int(1), .services = {"vexofs-mirror"},
     .desc = "interval for the per-peer mirroring tick thread",
     .long_desc = "interval in seconds for the per-peer tick thread that runs periodic "
                  "mirroring work. The value is re-read each iteration so configuration changes "
                  "take effect without restarting the daemon."},
    {.name = "vexofs_mirror_max_consecutive_failures_per_directory", .type = t_uint,
     .level = l_advanced, .default_value = v_uint(10), .min = v_uint(0),
     .services = {"vexofs-mirror"},
     .desc = "consecutive failed directory synchronization attempts before marking a directory "
             "as \"failed",
     .long_desc = "number of consecutive snapshot synchronization failures to mark a directory "
                  "as \"failed\". failed directories are retried for synchronization less "
                  "frequently."},
    {.name = "vexofs_mirror_retry_failed_directories_interval", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(60), .min = v_uint(1), .services = {"vexofs-mirror"},
     .desc = "failed directory retry interval for synchronization",
     .long_desc = "interval in seconds to retry synchronization for failed directories."},
    {.name = "vexofs_mirror_restart_mirror_on_failure_interval", .type = t_secs,
     .level = l_advanced, .default_value = v_int(20), .min = v_int(0),
     .services = {"vexofs-mirror"},
     .desc = "interval to restart failed mirror instances",
     .long_desc = "Interval in seconds to restart failed mirror instances. Setting to zero (0) "
                  "disables restarting failed mirror instances."},
    {.name = "vexofs_mirror_mount_timeout", .type = t_secs, .level = l_advanced,
     .default_value = v_int(10), .min = v_int(0), .services = {"vexofs-mirror"},
     .desc = "timeout for mounting primary/secondary vexo file system",
     .long_desc = "Timeout in seconds for mounting primary or secondary (remote) vexo file "
                  "system by the vexofs-mirror daemon. Setting this to a higher value could "
                  "result in the mirror daemon getting stalled when mounting a file system if "
                  "the cluster is not reachable. This option is used to override the usual "
                  "client_mount_timeout."},
    {.name = "vexofs_mirror_perf_stats_prio", .type = t_int, .level = l_advanced,
     .default_value = v_int(5), .min = v_int(0), .max = v_int(11), .services = {"vexofs-mirror"},
     .desc = "Priority level for mirror daemon replication perf counters",
     .long_desc = "The daemon will send perf counter data to the manager daemon if the priority "
                  "is not lower than mgr_stats_threshold."},
};

}  // namespace vexofs_mirror_option_table

table_t vexofs_mirror_options()
{
  return make_table(vexofs_mirror_option_table::entries);
}

}  // namespace vexo::options
