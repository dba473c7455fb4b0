// Options of the manager, in list order. The mon_ names belong to this list.
#include "common/options/option_table.h"

namespace vexo::options {
namespace mgr_options_cc {

constexpr entry_t entries[] = {
  {.name = "mgr_data", .type = t_str, .level = l_advanced, .flags = f_no_mon_update,
   .default_value = v_str("/var/lib/vexo/mgr/$cluster-$id"), .services = {"mgr"},
   .desc = "Filesystem path to the Manager's data directory, which contains keyrings and other "
           "data"},
  {.name = "mgr_pool", .type = t_bool, .level = l_dev, .flags = f_startup,
   .default_value = v_bool(true), .services = {"mgr"}, .desc = "Allow use/creation of .mgr pool."},
  {.name = "mgr_stats_period", .type = t_int, .level = l_basic, .default_value = v_int(5),
   .services = {"mgr", "common"}, .desc = "Period in seconds of OSD/MDS stats reports to manager",
   .long_desc = "Use this setting to control the granularity of time series data collection from "
                "daemons.  Adjust upwards if the manager CPU load is too high, or if you simply "
                "do not require the most up to date performance counter data."},
  {.name = "mgr_stats_period_autotune", .type = t_bool, .level = l_basic,
   .default_value = v_bool(true), .services = {"mgr"}, .see_also = {"mgr_stats_period"},
   .desc = "Automatically adjust mgr_stats_period based on Manager message queue depth",
   .long_desc = "When enabled, the Manager monitors its incoming message queue and automatically "
                "increases mgr_stats_period when the queue backs up beyond the configured "
                "threshold, reducing daemon reporting frequency to prevent Manager overload. The "
                "period is gradually decreased back to the original value when the queue depth "
                "recovers. This prevents performance degradation during high cluster activity "
                "without requiring manual intervention. When disabled, mgr_stats_period remains "
                "at the manually configured value."},
  {.name = "mgr_stats_period_autotune_queue_threshold", .type = t_int, .level = l_advanced,
   .default_value = v_int(100), .services = {"mgr"}, .see_also = {"mgr_stats_period"},
   .desc = "Message queue depth that triggers automatic increase of mgr_stats_period",
   .long_desc = "When mgr_stats_period_autotune is enabled, the Manager will increase the stats "
                "reporting period if the incoming message queue exceeds this threshold. Higher "
                "values make the system less sensitive to temporary queue spikes but may allow "
                "longer periods of Manager overload. Should be well below the smallest of "
                "mgr_mon_messages, mgr_mds_messages, and mgr_osd_messages so the autotune fires "
                "before any per-connection throttle saturates."},
  {.name = "mgr_dispatch_throttle_bytes", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1073741824) /* 1 GiB */, .services = {"mgr"},
   .see_also = {"ms_dispatch_throttle_bytes"},
   .desc = "Limit total size of messages waiting in the mgr dispatch queue",
   .long_desc = "Sets the maximum total bytes of messages queued in the mgr dispatch throttle. "
                "Overrides ms_dispatch_throttle_bytes for the mgr process. Should be set to at "
                "least the sum of all per-type byte throttles (mgr_osd_bytes + mgr_mds_bytes + "
                "mgr_client_bytes) to avoid the dispatch queue becoming a bottleneck before "
                "per-connection throttles engage."},
  {.name = "mgr_client_bytes", .type = t_size, .level = l_dev,
   .default_value = v_uint(134217728) /* 128 MiB */, .services = {"mgr"}},
  {.name = "mgr_client_messages", .type = t_uint, .level = l_dev, .default_value = v_uint(512),
   .services = {"mgr"}},
  {.name = "mgr_osd_bytes", .type = t_size, .level = l_dev,
   .default_value = v_uint(536870912) /* 512 MiB */, .services = {"mgr"}},
  {.name = "mgr_osd_messages", .type = t_uint, .level = l_dev, .default_value = v_uint(8192),
   .services = {"mgr"}},
  {.name = "mgr_mds_bytes", .type = t_size, .level = l_dev,
   .default_value = v_uint(134217728) /* 128 MiB */, .services = {"mgr"}},
  {.name = "mgr_mds_messages", .type = t_uint, .level = l_dev, .default_value = v_uint(128),
   .services = {"mgr"}},
  {.name = "mgr_mon_bytes", .type = t_size, .level = l_dev,
   .default_value = v_uint(134217728) /* 128 MiB */, .services = {"mgr"}},
  {.name = "mgr_mon_messages", .type = t_uint, .level = l_dev, .default_value = v_uint(128),
   .services = {"mgr"}},
  {.name = "mgr_service_beacon_grace", .type = t_float, .level = l_advanced,
   .default_value = v_float(60.0), .services = {"mgr"},
   .desc = "Period in seconds from last beacon to manager dropping state about a monitored "
           "service (QXG, vkq-mirror etc)"},
  {.name = "mgr_debug_aggressive_pg_num_changes", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false), .services = {"mgr"},
   .desc = "Bypass most throttling and safety checks in pg[p]_num controller"},
  {.name = "mgr_max_pg_num_change", .type = t_int, .level = l_advanced, .default_value = v_int(128),
   .services = {"mgr"}, .desc = "maximum change in pg_num"},
  {.name = "mgr_max_pg_creating", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1024), .services = {"mgr"},
   .desc = "bound on max creating pgs when acting to create more pgs"},
  {.name = "mgr_module_path", .type = t_str, .level = l_advanced,
   .default_value = v_str("/usr/share/vexo/mgr"), .services = {"mgr"},
   .desc = "Filesystem path to manager modules."},
  {.name = "mgr_standby_modules", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true),
   .desc = "Start modules in standby (redirect) mode when mgr is standby",
   .long_desc = "By default, the standby modules will answer incoming requests with a HTTP "
                "redirect to the active manager, allowing users to point their browser at any "
                "mgr node and find their way to an active mgr.  However, this mode is "
                "problematic when using a load balancer because (1) the redirect locations are "
                "usually private IPs and (2) the load balancer can't identify which mgr is the "
                "right one to send traffic to. If a load balancer is being used, set this to "
                "false."},
  {.name = "mgr_disabled_modules", .type = t_str, .level = l_advanced, .flags = f_startup,
   .services = {"mgr"}, .see_also = {"mgr_module_path"},
   .desc = "List of manager modules never get loaded",
   .long_desc = "A comma delimited list of module names. This list is read by manager when it "
                "starts. By default, manager loads all modules found in specified "
                "'mgr_module_path', and it starts the enabled ones as instructed. The modules in "
                "this list will not be loaded at all."},
  {.name = "mgr_subinterpreter_modules", .type = t_str, .level = l_advanced, .flags = f_startup,
   .services = {"mgr"}, .desc = "List of manager modules to load in independent subinterpreters",
   .long_desc = "A comma delimited list of module names. This list is read by manager when it "
                "starts. By default, manager loads each module into the main interpreter. "
                "Modules in this list will instead be loaded into independent subinterpreters. "
                "Specifying '*' will cause all modules to be run in independent subinterpreters."},
  {.name = "mgr_initial_modules", .type = t_str, .level = l_basic,
   .flags = f_no_mon_update | f_cluster_create, .default_value = v_str("iostat nfs nvmeof"),
   .services = {"mon", "common"},
   .desc = "List of manager modules to enable when the cluster is first started",
   .long_desc = "This list of module names is read by the monitor when the cluster is first "
                "started after installation, to populate the list of enabled manager modules.  "
                "Subsequent updates are done using the 'mgr module [enable|disable]' commands.  "
                "List may be comma or space separated."},
  {.name = "mgr_module_load_delay", .type = t_millisecs, .level = l_dev, .flags = f_runtime,
   .default_value = v_int(0), .services = {"mgr"}, .see_also = {"mgr_module_load_delay_name"},
   .desc = "Number of milliseconds for Manager modules to delay loading. For testing purposes "
           "only.",
   .long_desc = "Number of milliseconds for Manager modules to delay loading. For testing "
                "purposes only."},
  {.name = "mgr_module_load_delay_name", .type = t_str, .level = l_dev, .flags = f_runtime,
   .services = {"mgr"}, .see_also = {"mgr_module_load_delay"},
   .desc = "Specify which Manager module is to delay loading by mgr_module_load_delay "
           "milliseconds. For testing purposes only.",
   .long_desc = "Specify which Manager module is to delay loading by mgr_module_load_delay "
                "milliseconds. For testing purposes only."},
  {.name = "mgr_module_load_expiration", .type = t_millisecs, .level = l_dev, .flags = f_runtime,
   .default_value = v_int(20000), .services = {"mgr"},
   .desc = "Maximum number of milliseconds the active mgr is allowed to load the mgr modules "
           "before declaring availability.",
   .long_desc = "Maximum number of milliseconds the active mgr is allowed to load the mgr "
                "modules. If any modules are still uninitialized after the expiration is "
                "exceeded, the mgr proceeds to declare availability, but a health error will be "
                "issued indicating which modules didn't load in time."},
  {.name = "stelvoran_path", .type = t_str, .level = l_advanced,
   .default_value = v_str("/usr/sbin/stelvoran"), .services = {"mgr"},
   .desc = "Path to stelvoran utility"},
  {.name = "mon_delta_reset_interval", .type = t_float, .level = l_advanced,
   .default_value = v_float(10.0), .services = {"mgr"},
   .desc = "window duration for rate calculations in 'vexo status'"},
  {.name = "mon_stat_smooth_intervals", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(6), .min = v_uint(1), .services = {"mgr"},
   .desc = "number of PGMaps stats over which we calc the average read/write throughput of the "
           "whole cluster"},
  {.name = "mon_pool_quota_warn_threshold", .type = t_int, .level = l_advanced,
   .default_value = v_int(0), .services = {"mgr"},
   .desc = "percent of quota at which to issue warnings"},
  {.name = "mon_pool_quota_crit_threshold", .type = t_int, .level = l_advanced,
   .default_value = v_int(0), .services = {"mgr"},
   .desc = "percent of quota at which to issue errors"},
  {.name = "mon_cache_target_full_warn_ratio", .type = t_float, .level = l_advanced,
   .flags = f_no_mon_update | f_cluster_create, .default_value = v_float(0.66), .services = {"mgr"},
   .desc = "issue CACHE_POOL_NEAR_FULL health warning when cache pool utilization exceeds this "
           "ratio of usable space"},
  {.name = "mon_pg_check_down_all_threshold", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.5), .services = {"mgr"},
   .desc = "threshold of down osds after which we check all pgs"},
  {.name = "mon_pg_stuck_threshold", .type = t_int, .level = l_advanced, .default_value = v_int(60),
   .services = {"mgr"},
   .desc = "number of seconds after which pgs can be considered stuck inactive, unclean, etc",
   .long_desc = "see doc/control.rst under dump_stuck for more info"},
  {.name = "mon_pg_warn_min_per_osd", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(0), .services = {"mgr"},
   .desc = "minimal number PGs per (in) osd before we warn the admin"},
  {.name = "mon_pg_warn_max_object_skew", .type = t_float, .level = l_advanced,
   .default_value = v_float(10.0), .services = {"mgr"},
   .desc = "max skew few average in objects per pg"},
  {.name = "mon_pg_warn_min_objects", .type = t_int, .level = l_advanced,
   .default_value = v_int(10000), .services = {"mgr"}, .desc = "do not warn below this object #"},
  {.name = "mon_pg_warn_min_pool_objects", .type = t_int, .level = l_advanced,
   .default_value = v_int(1000), .services = {"mgr"},
   .desc = "do not warn on pools below this object #"},
  {.name = "mon_warn_on_misplaced", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false), .services = {"mgr"},
   .desc = "Issue a health warning if there are misplaced objects"},
  {.name = "mon_warn_on_pool_no_app", .type = t_bool, .level = l_dev, .default_value = v_bool(true),
   .services = {"mgr"},
   .desc = "issue POOL_APP_NOT_ENABLED health warning if pool has not application enabled"},
  {.name = "mon_warn_on_pool_no_app_grace", .type = t_secs, .level = l_dev,
   .default_value = v_int(300), .services = {"mgr"}, .see_also = {"mon_warn_on_pool_no_app"},
   .desc = "time after which POOL_APP_NOT_ENABLED health warning is issued"},
  {.name = "mon_warn_on_too_few_osds", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true), .services = {"mgr"},
   .desc = "Issue a health warning if there are fewer OSDs than osd_pool_default_size"},
  {.name = "mon_target_pg_per_osd", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(200), .min = v_uint(1), .desc = "Target number of PG replicas per OSD",
   .long_desc = "The placement group (PG) autoscaler will arrange for approximately this number "
                "of PG replicas on each OSD as shown by the PGS column of a ``vexo osd df`` "
                "report. In some circumstances it may exceed this target, up to the "
                "``mon_max_pg_per_osd`` limit. Conversely, a lower number of PGs per OSD may be "
                "created if the cluster is not yet fully populated and the ``bulk`` flag is not "
                "enabled for a given pool."},
  {.name = "mon_reweight_min_pgs_per_osd", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(10), .services = {"mgr"}},
  {.name = "mon_reweight_min_bytes_per_osd", .type = t_size, .level = l_advanced,
   .default_value = v_uint(104857600) /* 100 MiB */, .services = {"mgr"}},
  {.name = "mon_reweight_max_osds", .type = t_int, .level = l_advanced, .default_value = v_int(4),
   .services = {"mgr"}},
  {.name = "mon_reweight_max_change", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.05), .services = {"mgr"}},
  {.name = "mgr_stats_threshold", .type = t_int, .level = l_advanced, .default_value = v_int(5),
   .min = v_int(0), .max = v_int(11), .desc = "Lowest perfcounter priority collected by mgr",
   .long_desc = "Daemons only set perf counter data to the manager daemon if the counter has a "
                "priority higher than this."},
  {.name = "mgr_module_monitor_interval", .type = t_int, .level = l_advanced,
   .default_value = v_int(5), .min = v_int(0),
   .desc = "Period in seconds for collecting Manager modules cpu and memory performance counters.",
   .long_desc = "Period in seconds for Manager Monitor to collect the cpu and memory for each "
                "enabled module. If set to 0, collection of these stats will be disabled."},
  {.name = "mgr_tick_period", .type = t_secs, .level = l_advanced, .default_value = v_int(2),
   .services = {"mgr", "mon"}, .desc = "Period in seconds of beacon messages to monitor"},
  {.name = "mon_osd_err_op_age_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(128.0), .services = {"mgr"},
   .desc = "issue REQUEST_STUCK health error if OSD ops are slower than is age (seconds)"},
  {.name = "mgr_osd_upgrade_check_convergence_factor", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.8), .min = v_float(0.1), .max = v_float(0.9), .services = {"mgr"},
   .desc = "The factor used to converge to a subset of OSDs within a CRUSH bucket that can be "
           "upgraded without affecting immediate data availability."},
  {.name = "mgr_test_metadata_error", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false), .services = {"mgr"},
   .desc = "Used for simulating errors during operations involving metadata."},
};

}  // namespace mgr_options_cc

table_t mgr_options() {
  return make_table(mgr_options_cc::entries);
}

}  // namespace vexo::options
