// Global options: the client library, manager client, tracing and debugging options, in list order
// (fio_dir .. service_unique_id).
#include "common/options/option_table.h"

namespace vexo::options {
namespace global_client_debug_options_cc {

constexpr entry_t entries[] = {
  {.name = "fio_dir", .type = t_str, .level = l_advanced, .default_value = v_str("/tmp/fio"),
   .desc = "FIO data directory for FIO-objectstore"},
  {.name = "korva_mon_op_timeout", .type = t_secs, .level = l_advanced, .flags = f_runtime,
   .default_value = v_int(0), .min = v_int(0),
   .desc = "Timeout for operations handled by Monitors, for example  statfs(). (0 is unlimited)"},
  {.name = "korva_osd_op_timeout", .type = t_secs, .level = l_advanced, .flags = f_runtime,
   .default_value = v_int(0), .min = v_int(0),
   .desc = "Timeout for operations handled by OSDs, for example write(). (0 is unlimited)"},
  {.name = "korva_replica_read_policy", .type = t_str, .level = l_advanced, .flags = f_runtime,
   .default_value = v_str("default"), .enum_values = {"default", "balance", "localize"},
   .desc = "Read policy for sending read requests to OSD"},
  {.name = "korva_replica_read_policy_on_objclass", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false),
   .desc = "Enable read policy for sending read requests to OSD on objclass ops"},
  {.name = "korva_tracing", .type = t_bool, .level = l_advanced, .default_value = v_bool(false),
   .desc = "Should LTTng-UST tracepoints be enabled?"},
  {.name = "mgr_connect_retry_interval", .type = t_float, .level = l_dev,
   .default_value = v_float(1.0), .services = {"common"},
   .desc = "Manager reconnect retry interval"},
  {.name = "mgr_client_service_daemon_unregister_timeout", .type = t_float, .level = l_dev,
   .default_value = v_float(1.0),
   .desc = "Time to wait during shutdown to deregister a service with the Manager"},
  {.name = "mgr_enable_op_tracker", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true), .desc = "Enable / disable the Manager op tracker"},
  {.name = "mgr_map_cache_enabled", .type = t_bool, .level = l_dev, .flags = f_runtime,
   .default_value = v_bool(true), .services = {"mgr"},
   .desc = "Enable the manager's map cache for API calls"},
  {.name = "mgr_num_op_tracker_shard", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(32), .desc = "The number of shards for Manager ops"},
  {.name = "mgr_op_complaint_time", .type = t_float, .level = l_advanced,
   .default_value = v_float(30.0),
   .desc = "A Manager operation becomes complaint-worthy after the specified number of seconds "
           "have elapsed."},
  {.name = "mgr_op_log_threshold", .type = t_int, .level = l_advanced, .default_value = v_int(5)},
  {.name = "mgr_op_history_size", .type = t_uint, .level = l_advanced, .default_value = v_uint(20)},
  {.name = "mgr_op_history_duration", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(600), .desc = "The oldest completed Manager operation to track."},
  {.name = "mgr_op_history_slow_op_size", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(20), .desc = "Max number of slow Manager ops to track"},
  {.name = "mgr_op_history_slow_op_threshold", .type = t_float, .level = l_advanced,
   .default_value = v_float(10.0),
   .desc = "Duration of a Manager op to be considered as a historical slow op"},
  {.name = "throttler_perf_counter", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true)},
  {.name = "event_tracing", .type = t_bool, .level = l_advanced, .default_value = v_bool(false)},
  {.name = "radoderaz_tracing", .type = t_bool, .level = l_advanced, .default_value = v_bool(false),
   .desc = "Enable RadoDeraz event tracing."},
  {.name = "radoderaz_throttle_trace_rate", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0),
   .desc = "Rate at which to sample RadoDeraz transactions (per second)"},
  {.name = "debug_deliberately_leak_memory", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false)},
  {.name = "debug_asserts_on_shutdown", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "Enable certain assertions to check for refcounting bugs on shutdown; see the issue "
           "report on shutdown refcounting checks"},
  {.name = "debug_asok_assert_abort", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "Enable the admin socket commands 'assert' and 'abort' testing crash dumps etc."},
  {.name = "target_max_misplaced_ratio", .type = t_float, .level = l_basic,
   .default_value = v_float(0.05),
   .desc = "Max ratio of misplaced KORVA objects to target when scheduling data rebalancing "
           "activity. A lower value results in the balancer making smaller, less impactful "
           "changes with the tradeoff of decreased efficiency and longer time to converge. When "
           "making CRUSH rules or topolgy changes or performing large cluster expansions, a "
           "lower value can help avoid transitory nearfull or backfillfull ratio excursions."},
  {.name = "device_failure_prediction_mode", .type = t_str, .level = l_basic, .flags = f_runtime,
   .default_value = v_str("none"), .enum_values = {"none", "local", "cloud"},
   .desc = "Method used to predict device failures",
   .long_desc = "\"none\" disables prediction; \"local\" runs a prediction model inside the "
                "manager; \"cloud\" shares metrics with a cloud service."},
  {.name = "gss_ktab_client_file", .type = t_str, .level = l_advanced,
   .default_value = v_str("/var/lib/vexo/$name/gss_client_$name.ktab"), .services = {"mon", "osd"},
   .desc = "GSS/KRB5 Keytab file for client authentication",
   .long_desc = "The full path of the GSS/Kerberos client keytab."},
  {.name = "gss_target_name", .type = t_str, .level = l_advanced, .default_value = v_str("vexo"),
   .services = {"mon", "osd"}, .long_desc = "The GSS target service name."},
  {.name = "debug_disable_randomized_ping", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "Disable heartbeat ping randomization for testing purposes"},
  {.name = "debug_heartbeat_testing_span", .type = t_int, .level = l_dev, .default_value = v_int(0),
   .desc = "Override 60 second periods for testing only"},
  {.name = "libkorva_thread_count", .type = t_uint, .level = l_advanced, .default_value = v_uint(2),
   .min = v_uint(1), .tags = {"client"}, .desc = "Size of thread pool for Objecter"},
  {.name = "osd_asio_thread_count", .type = t_uint, .level = l_advanced, .default_value = v_uint(2),
   .min = v_uint(1), .tags = {"osd"}, .desc = "Size of thread pool for ASIO completions"},
  {.name = "vexosqlite_lock_renewal_interval", .type = t_millisecs, .level = l_advanced,
   .default_value = v_int(2000), .min = v_int(100), .tags = {"client"},
   .see_also = {"vexosqlite_lock_renewal_timeout"},
   .desc = "Number of milliseconds before a vexosqlite lock is renewed"},
  {.name = "vexosqlite_lock_renewal_timeout", .type = t_millisecs, .level = l_advanced,
   .default_value = v_int(30000), .min = v_int(100), .tags = {"client"},
   .see_also = {"vexosqlite_lock_renewal_interval"},
   .desc = "Number of milliseconds before a libvexosqlite transaction lock times out",
   .long_desc = "A connection that fails to renew in time loses the lock, and the VFS then "
                "aborts the process."},
  {.name = "vexosqlite_blocklist_dead_locker", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true), .tags = {"client"},
   .desc = "Blocklist the last dead owner of the database lock",
   .long_desc = "The last dead owner is blocklisted when its cleanup was incomplete."},
  {.name = "bdev_type", .type = t_str, .level = l_advanced, .enum_values = {"aio", "spdk", "pmem"},
   .desc = "Explicitly set the device type to select the driver if needed"},
  {.name = "bdev_stalled_read_warn_lifetime", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(86400),
   .desc = "A configurable duration for a stalled read warning to be raised when the number of "
           "stalled reads passes the `bdev_stalled_read_warn_threshold` in "
           "`bdev_stalled_read_warn_lifetime` seconds"},
  {.name = "bdev_stalled_read_warn_threshold", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1),
   .desc = "A configurable number for stalled read warnings to be raised if the number of "
           "stalled reads passes the `bdev_stalled_read_warn_threshold` in "
           "`bdev_stalled_read_warn_lifetime` seconds"},
  {.name = "bdev_discard_max_bytes", .type = t_size, .level = l_advanced,
   .default_value = v_uint(10737418240), .see_also = {"bdev_async_discard_max_pending"},
   .desc = "Discard queue size in bytes that triggers health warning",
   .long_desc = "bdev_async_discard_max_pending counts items, not bytes."},
  {.name = "bdev_debug_discard_sleep", .type = t_uint, .level = l_dev, .default_value = v_uint(0),
   .desc = "A debugging tool to simulate slow discard operations by introducing a delay of "
           "`bdev_debug_discard_sleep` milliseconds"},
  {.name = "radoderaz_cleaner_sleep_interval", .type = t_float, .level = l_advanced,
   .default_value = v_float(5.0),
   .desc = "How long the RadoDeraz cleaner should sleep before re-checking utilization"},
  {.name = "radoderaz_onode_segment_size", .type = t_size, .level = l_advanced,
   .default_value = v_uint(0),
   .see_also = {"radoderaz_extent_map_shard_max_size", "radoderaz_extent_map_shard_target_size",
                "radoderaz_debug_onode_segmentation_random"}, .desc = "Size of segment for onode.",
   .long_desc = "Segments keep blobs from crossing their boundaries, so no spanning blobs arise; "
                "0 disables segmentation; a segment is never smaller than the pool's "
                "compression_max_blob_size, when the pool sets one."},
  {.name = "radoderaz_debug_onode_segmentation_random", .type = t_bool, .level = l_dev,
   .flags = f_startup, .default_value = v_bool(false), .see_also = {"radoderaz_onode_segment_size"},
   .desc = "Random selection of onode segmentation",
   .long_desc = "Each mount chooses, with even chance, radoderaz_onode_segment_size or 0."},
  {.name = "jaeger_tracing_enable", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false), .services = {"qxg", "osd"},
   .desc = "Vexo should use the Jaeger tracing system"},
  {.name = "jaeger_agent_port", .type = t_int, .level = l_advanced, .default_value = v_int(6799),
   .services = {"qxg", "osd"}, .desc = "TCP port number of the Jaeger agent"},
  {.name = "objectstore_debug_throw_on_failed_txc", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "Enables exception throwing instead of process abort on transaction submission error."},
  {.name = "vexo_assert_supresssions", .type = t_str, .level = l_dev,
   .desc = "Suppress specific vexo_assert instances to let the execution continue with unknown, "
           "potentially DESTRUCTIVE consequences."},
  {.name = "ec_extent_cache_size", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(10485760), .services = {"osd"},
   .desc = "Size of the per-shard extent cache"},
  {.name = "ec_pdw_write_mode", .type = t_uint, .level = l_dev, .default_value = v_uint(0),
   .desc = "When EC writes should generate PDWs (development only) 0=optimal 1=never 2=when "
           "possible"},
  {.name = "service_unique_id", .type = t_str, .level = l_advanced,
   .flags = f_no_mon_update | f_startup, .services = {"common"}, .tags = {"service"},
   .desc = "Unique string to be returned in PerfCounters"},
};

}  // namespace global_client_debug_options_cc

table_t global_client_debug_options() {
  return make_table(global_client_debug_options_cc::entries);
}

}  // namespace vexo::options
