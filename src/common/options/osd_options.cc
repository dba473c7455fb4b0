// Options of the storage daemon, in list order.
#include "common/options/option_table.h"

namespace vexo::options {
namespace osd_options_cc {

constexpr entry_t entries[] = {
  {.name = "osd_numa_prefer_iface", .type = t_bool, .level = l_advanced, .flags = f_startup,
   .default_value = v_bool(true), .see_also = {"osd_numa_auto_affinity"},
   .desc = "prefer IP on network interface on same numa node as storage"},
  {.name = "osd_numa_auto_affinity", .type = t_bool, .level = l_advanced, .flags = f_startup,
   .default_value = v_bool(true),
   .desc = "automatically set affinity to numa node when storage and network match"},
  {.name = "osd_numa_node", .type = t_int, .level = l_advanced, .flags = f_startup,
   .default_value = v_int(-1), .see_also = {"osd_numa_auto_affinity"},
   .desc = "set affinity to a numa node (-1 for none)"},
  {.name = "set_keepcaps", .type = t_bool, .level = l_advanced, .flags = f_startup,
   .default_value = v_bool(false),
   .desc = "set the keepcaps flag before changing UID, preserving the permitted capability set",
   .long_desc = "When vexo switches from root to the vexo uid, all capabilities in all sets are "
                "eraseed. If a component that is capability aware needs a specific capability, "
                "the keepcaps flag maintains the permitted capability set, allowing the "
                "capabilities in the effective set to be activated as needed."},
  {.name = "osd_smart_report_timeout", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(5),
   .desc = "Timeout (in seconds) for smartctl to run, default is set to 5"},
  {.name = "osd_check_max_object_name_len_on_startup", .type = t_bool, .level = l_dev,
   .default_value = v_bool(true)},
  {.name = "osd_max_backfills", .type = t_uint, .level = l_advanced, .flags = f_runtime,
   .default_value = v_uint(1), .see_also = {"osd_mclock_override_recovery_settings"},
   .desc = "Maximum number of concurrent local and remote backfills or recoveries per OSD",
   .long_desc = "There can be osd_max_backfills local reservations AND the same remote "
                "reservations per OSD. So a value of 1 lets this OSD participate as 1 PG primary "
                "in recovery and 1 shard of another recovering PG."},
  {.name = "osd_min_recovery_priority", .type = t_int, .level = l_advanced,
   .default_value = v_int(0), .desc = "Minimum priority below which recovery is not performed",
   .long_desc = "The purpose here is to prevent the cluster from doing *any* lower priority work "
                "(e.g., rebalancing) below this threshold and focus solely on higher priority "
                "work (e.g., replicating degraded objects)."},
  {.name = "osd_backfill_retry_interval", .type = t_float, .level = l_advanced,
   .default_value = v_float(30.0),
   .desc = "how frequently to retry backfill reservations after being denied (e.g., due to a "
           "full OSD)"},
  {.name = "osd_recovery_retry_interval", .type = t_float, .level = l_advanced,
   .default_value = v_float(30.0),
   .desc = "how frequently to retry recovery reservations after being denied (e.g., due to a "
           "full OSD)"},
  {.name = "osd_recovery_sleep", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.0),
   .desc = "Time in seconds to sleep before next recovery or backfill op. This setting overrides "
           "_ssd, _hdd, and _hybrid if non-zero."},
  {.name = "osd_recovery_sleep_hdd", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.1),
   .desc = "Time in seconds to sleep before next recovery or backfill op for HDDs"},
  {.name = "osd_recovery_sleep_ssd", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.0), .see_also = {"osd_recovery_sleep"},
   .desc = "Time in seconds to sleep before next recovery or backfill op for SSDs"},
  {.name = "osd_recovery_sleep_hybrid", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.025), .see_also = {"osd_recovery_sleep"},
   .desc = "Time in seconds to sleep before next recovery or backfill op when data is on HDD and "
           "journal is on SSD"},
  {.name = "osd_recovery_sleep_degraded", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.0),
   .desc = "Time in seconds to sleep before next recovery or backfill op when PGs are degraded. "
           "This setting overrides _ssd, _hdd, and _hybrid if non-zero."},
  {.name = "osd_recovery_sleep_degraded_hdd", .type = t_float, .level = l_advanced,
   .flags = f_runtime, .default_value = v_float(0.1),
   .desc = "Time in seconds to sleep before next recovery or backfill op for HDDs when PGs is "
           "degraded."},
  {.name = "osd_recovery_sleep_degraded_ssd", .type = t_float, .level = l_advanced,
   .flags = f_runtime, .default_value = v_float(0.0), .see_also = {"osd_recovery_sleep_degraded"},
   .desc = "Time in seconds to sleep before next recovery or backfill op for SSDs when PGs are "
           "degraded."},
  {.name = "osd_recovery_sleep_degraded_hybrid", .type = t_float, .level = l_advanced,
   .flags = f_runtime, .default_value = v_float(0.025), .see_also = {"osd_recovery_sleep_degraded"},
   .desc = "Time in seconds to sleep before next recovery or backfill op when PGs are degraded "
           "and data is on HDD and journal is on SSD"},
  {.name = "osd_snap_trim_sleep", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.0),
   .desc = "Time in seconds to sleep before next snap trim. This setting overrides _ssd, _hdd, "
           "and _hybrid if non-zero."},
  {.name = "osd_snap_trim_sleep_hdd", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(5.0),
   .desc = "Time in seconds to sleep before next snap trim for HDDs"},
  {.name = "osd_snap_trim_sleep_ssd", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.0),
   .desc = "Time in seconds to sleep before next snap trim for SSDs"},
  {.name = "osd_snap_trim_sleep_hybrid", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(2.0),
   .desc = "Time in seconds to sleep before next snap trim when data is on HDD and journal is on "
           "SSD"},
  {.name = "osd_scrub_invalid_stats", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true)},
  {.name = "osd_max_scrubs", .type = t_int, .level = l_advanced, .default_value = v_int(3),
   .desc = "Maximum concurrent scrubs on a single OSD"},
  {.name = "osd_scrub_during_recovery", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false),
   .desc = "Allow scrubbing when PGs on the OSD are undergoing recovery"},
  {.name = "osd_debug_trim_objects", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false),
   .desc = "Asserts that no clone-objects were added to a snap after we start trimming it"},
  {.name = "osd_scrub_begin_hour", .type = t_int, .level = l_advanced, .default_value = v_int(0),
   .min = v_int(0), .max = v_int(23), .see_also = {"osd_scrub_end_hour"},
   .desc = "Restrict scrubbing to this hour of the day or later",
   .long_desc = "Use osd_scrub_begin_hour=0 and osd_scrub_end_hour=0 for the entire day."},
  {.name = "osd_scrub_end_hour", .type = t_int, .level = l_advanced, .default_value = v_int(0),
   .min = v_int(0), .max = v_int(23), .see_also = {"osd_scrub_begin_hour"},
   .desc = "Restrict scrubbing to hours of the day earlier than this",
   .long_desc = "Use osd_scrub_begin_hour=0 and osd_scrub_end_hour=0 for the entire day."},
  {.name = "osd_scrub_begin_week_day", .type = t_int, .level = l_advanced,
   .default_value = v_int(0), .min = v_int(0), .max = v_int(6),
   .see_also = {"osd_scrub_end_week_day"},
   .desc = "Restrict scrubbing to this day of the week or later",
   .long_desc = "0 = Sunday, 1 = Monday, etc. Use osd_scrub_begin_week_day=0 "
                "osd_scrub_end_week_day=0 for the entire week."},
  {.name = "osd_scrub_end_week_day", .type = t_int, .level = l_advanced, .default_value = v_int(0),
   .min = v_int(0), .max = v_int(6), .see_also = {"osd_scrub_begin_week_day"},
   .desc = "Restrict scrubbing to days of the week earlier than this",
   .long_desc = "0 = Sunday, 1 = Monday, etc. Use osd_scrub_begin_week_day=0 "
                "osd_scrub_end_week_day=0 for the entire week."},
  {.name = "osd_scrub_load_threshold", .type = t_float, .level = l_advanced,
   .default_value = v_float(10.0),
   .desc = "Allow scrubbing when system load divided by number of CPUs is below this value"},
  {.name = "osd_scrub_queued_snaptrims_limit", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(500),
   .desc = "Do not initiate periodic scrubs when the total snap-trim queues across all PGs "
           "exceeds this value. A value of '0' disables this limit."},
  {.name = "osd_scrub_min_interval", .type = t_float, .level = l_advanced,
   .default_value = v_float(86400.0), .see_also = {"osd_scrub_max_interval"},
   .desc = "The desired interval between scrubs of a specific PG. Note that this option must be "
           "set at ``global`` scope, or for both ``mgr`` and``osd``."},
  {.name = "osd_scrub_max_interval", .type = t_float, .level = l_advanced,
   .default_value = v_float(604800.0), .see_also = {"osd_scrub_min_interval"},
   .desc = "Scrub each PG no less often than this interval. Note that this option must be set at "
           "``global`` scope, or for both ``mgr`` and``osd``."},
  {.name = "osd_scrub_interval_randomize_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.5), .see_also = {"osd_scrub_min_interval"},
   .desc = "Ratio of scrub interval to randomly vary",
   .long_desc = "This prevents a scrub 'stampede' by randomly varying the scrub intervals so "
                "that they are uniformly distributed over time."},
  {.name = "osd_scrub_backoff_ratio", .type = t_float, .level = l_dev,
   .default_value = v_float(0.66), .desc = "Backoff ratio for scheduling scrubs",
   .long_desc = "Probability that a particular OSD tick instance will skip scrub scheduling. 66% "
                "means that approximately one of three ticks will cause scrub scheduling."},
  {.name = "osd_scrub_chunk_min", .type = t_int, .level = l_advanced, .default_value = v_int(5),
   .see_also = {"osd_scrub_chunk_max"},
   .desc = "Minimum number of objects to deep-scrub in a single chunk"},
  {.name = "osd_scrub_chunk_max", .type = t_int, .level = l_advanced, .default_value = v_int(15),
   .see_also = {"osd_scrub_chunk_min"},
   .desc = "Maximum number of objects to deep-scrub in a single chunk"},
  {.name = "osd_shallow_scrub_chunk_min", .type = t_int, .level = l_advanced,
   .default_value = v_int(50), .see_also = {"osd_shallow_scrub_chunk_max", "osd_scrub_chunk_min"},
   .desc = "Minimum number of objects to scrub in a single chunk"},
  {.name = "osd_shallow_scrub_chunk_max", .type = t_int, .level = l_advanced,
   .default_value = v_int(100), .see_also = {"osd_shallow_scrub_chunk_min", "osd_scrub_chunk_max"},
   .desc = "Maximum number of objects to scrub in a single chunk"},
  {.name = "osd_scrub_sleep", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.0),
   .desc = "Duration (in seconds) of delay injected between chunks when scrubbing"},
  {.name = "osd_scrub_extended_sleep", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0),
   .see_also = {"osd_scrub_begin_hour", "osd_scrub_end_hour", "osd_scrub_begin_week_day",
                "osd_scrub_end_week_day"},
   .desc = "Duration (in seconds) of delay injected between chunks when scrubbing out of "
           "scrubbing hours"},
  {.name = "osd_scrub_auto_repair", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false),
   .desc = "Automatically repair damaged objects detected during scrub"},
  {.name = "osd_scrub_auto_repair_num_errors", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(5), .see_also = {"osd_scrub_auto_repair"},
   .desc = "Maximum number of damaged objects to automatically repair"},
  {.name = "osd_scrub_max_preemptions", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(5), .min = v_uint(0), .max = v_uint(30),
   .desc = "Set the maximum number of times we will preempt a deep scrub due to a client "
           "operation before blocking client IO to complete the scrub"},
  {.name = "osd_deep_scrub_interval", .type = t_float, .level = l_advanced,
   .default_value = v_float(604800.0),
   .desc = "Deep scrub each PG (i.e., verify data checksums) at least this often. Note that this "
           "option must be set at ``global`` scope, or for both ``mgr`` and``osd``."},
  {.name = "osd_deep_scrub_interval_cv", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.2), .min = v_float(0.0), .max = v_float(0.4),
   .desc = "Determines the amount of variation in the deep scrub interval",
   .long_desc = "Deep scrub intervals are varied by a random amount to prevent stampedes. This "
                "parameter determines the amount of variation. Technically "
                "``osd_deep_scrub_interval_cv`` is the coefficient of variation for the deep "
                "scrub interval."},
  {.name = "osd_deep_scrub_randomize_ratio", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.15), .desc = "deprecated. Has no effect."},
  {.name = "osd_deep_scrub_stride", .type = t_size, .level = l_advanced,
   .default_value = v_uint(4194304) /* 4 MiB */,
   .desc = "Number of bytes to read from an object at a time during deep scrub"},
  {.name = "osd_deep_scrub_keys", .type = t_int, .level = l_advanced, .default_value = v_int(1024),
   .desc = "Number of keys to read from an object at a time during deep scrub"},
  {.name = "osd_deep_scrub_update_digest_min_age", .type = t_int, .level = l_advanced,
   .default_value = v_int(7200),
   .desc = "Update overall object digest only if object was last modified longer ago than this"},
  {.name = "osd_deep_scrub_large_omap_object_key_threshold", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(200000), .services = {"osd", "mds"},
   .see_also = {"osd_deep_scrub_large_omap_object_value_sum_threshold"},
   .desc = "Warn when we encounter an object with more omap keys than this"},
  {.name = "osd_deep_scrub_large_omap_object_value_sum_threshold", .type = t_size,
   .level = l_advanced, .default_value = v_uint(1073741824) /* 1 GiB */, .services = {"osd"},
   .see_also = {"osd_deep_scrub_large_omap_object_key_threshold"},
   .desc = "Warn when we encounter an object with more omap key bytes than this"},
  {.name = "osd_blocked_scrub_grace_period", .type = t_int, .level = l_advanced,
   .default_value = v_int(120), .desc = "Time (seconds) before issuing a cluster-log warning",
   .long_desc = "Waiting too long for an object in the scrubbed chunk to be unlocked."},
  {.name = "osd_stats_update_period_scrubbing", .type = t_int, .level = l_advanced,
   .default_value = v_int(15), .desc = "Stats update period (seconds) when scrubbing",
   .long_desc = "A PG actively scrubbing (or blocked while scrubbing) publishes its stats (inc. "
                "scrub/block duration) every this many seconds."},
  {.name = "osd_stats_update_period_not_scrubbing", .type = t_int, .level = l_advanced,
   .default_value = v_int(120), .desc = "Stats update period (seconds) when not scrubbing",
   .long_desc = "A PG we are a primary of, publishes its stats (inc. scrub/block duration) every "
                "this many seconds."},
  {.name = "osd_scrub_retry_delay", .type = t_int, .level = l_advanced, .default_value = v_int(30),
   .min = v_int(1),
   .see_also = {"osd_scrub_retry_pg_state", "osd_scrub_retry_after_noscrub",
                "osd_scrub_retry_new_interval", "osd_scrub_retry_trimming"},
   .desc = "Period (in seconds) before retrying a PG that has failed a prior scrub.",
   .long_desc = "Minimum delay after a failed attempt to scrub a PG. The delay is either applied "
                "to one of the scheduled scrubs for the PG (the next shallow scrub or the next "
                "deep scrub), or to both. This is a default value, used when the cause of the "
                "delay does not have an associated configuration option. See the 'see also' for "
                "the configuration options for some delay reasons that have their own "
                "configuration."},
  {.name = "osd_scrub_retry_after_noscrub", .type = t_int, .level = l_advanced,
   .default_value = v_int(60), .min = v_int(1), .see_also = {"osd_scrub_retry_delay"},
   .desc = "Period (in seconds) before retrying to scrub a PG at a specific level after detecting "
           "a no-scrub or no-deep-scrub flag",
   .long_desc = "Minimum delay after a failed attempt to scrub a PG at a level (shallow or deep) "
                "that is disabled by cluster or pool no-scrub or no-deep-scrub flags."},
  {.name = "osd_scrub_retry_pg_state", .type = t_int, .level = l_advanced,
   .default_value = v_int(60), .min = v_int(1), .see_also = {"osd_scrub_retry_delay"},
   .desc = "Period (in seconds) before retrying to scrub a previously inactive/not-clean PG",
   .long_desc = "Minimum delay after a failed attempt to scrub a PG that is not active and clean."},
  {.name = "osd_scrub_retry_trimming", .type = t_int, .level = l_advanced,
   .default_value = v_int(10), .min = v_int(1), .see_also = {"osd_scrub_retry_delay"},
   .desc = "Period (in seconds) before retrying to scrub a previously snap-trimming PG",
   .long_desc = "Minimum delay after a failed attempt to scrub a PG that was performing snap "
                "trimming and not available for scrubbing."},
  {.name = "osd_scrub_retry_new_interval", .type = t_int, .level = l_advanced,
   .default_value = v_int(10), .min = v_int(1), .see_also = {"osd_scrub_retry_delay"},
   .desc = "Period (in seconds) before retrying a scrub aborted on a new interval",
   .long_desc = "Minimum delay before retrying, after a scrub was aborted as the PG interval "
                "changed."},
  {.name = "osd_scrub_disable_reservation_queuing", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false), .desc = "Disable queuing of scrub reservations",
   .long_desc = "When set - scrub replica reservations are responded to immediately, with either "
                "success or failure (the pre-Brann version behaviour). This configuration option "
                "is introduced to support mixed-version clusters and debugging, and will be "
                "removed in the next release."},
  {.name = "osd_class_dir", .type = t_str, .level = l_advanced,
   .default_value = v_str("/usr/lib/korva-classes")},
  {.name = "osd_open_classes_on_start", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true)},
  {.name = "osd_class_load_list", .type = t_str, .level = l_advanced,
   .default_value = v_str("vexofs hello journal lock log numops otp vkq refcount qxg qxg_gc "
                          "timeindex user version cas cmpomap queue 2pc_queue fifo sem_set")},
  {.name = "osd_class_default_list", .type = t_str, .level = l_advanced,
   .default_value = v_str("vexofs hello journal lock log numops otp vkq refcount qxg qxg_gc "
                          "timeindex user version cas cmpomap queue 2pc_queue fifo sem_set")},
  {.name = "osd_agent_max_ops", .type = t_int, .level = l_advanced, .default_value = v_int(4),
   .desc = "maximum concurrent tiering operations for tiering agent"},
  {.name = "osd_agent_max_low_ops", .type = t_int, .level = l_advanced, .default_value = v_int(2),
   .desc = "maximum concurrent low-priority tiering operations for tiering agent"},
  {.name = "osd_agent_min_evict_effort", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.1), .min = v_float(0.0), .max = v_float(0.99),
   .desc = "minimum effort to expend evicting clean objects"},
  {.name = "osd_agent_quantize_effort", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.1), .desc = "size of quantize unit for eviction effort"},
  {.name = "osd_agent_delay_time", .type = t_float, .level = l_advanced,
   .default_value = v_float(5.0), .desc = "how long agent should sleep if it has no work to do"},
  {.name = "osd_agent_hist_halflife", .type = t_int, .level = l_advanced,
   .default_value = v_int(1000), .desc = "halflife of agent atime and temp histograms"},
  {.name = "osd_agent_slop", .type = t_float, .level = l_advanced, .default_value = v_float(0.02),
   .desc = "slop factor to avoid switching tiering flush and eviction mode"},
  {.name = "osd_find_best_info_ignore_history_les", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false),
   .desc = "ignore last_epoch_started value when peering AND PROBABLY LOSE DATA",
   .long_desc = "THIS IS AN EXTREMELY DANGEROUS OPTION THAT SHOULD ONLY BE USED AT THE DIRECTION "
                "OF A DEVELOPER.  It makes peering ignore the last_epoch_started value when "
                "peering, which can allow the OSD to believe an OSD has an authoritative view of "
                "a PG's contents even when it is in fact old and stale, typically leading to "
                "data loss (by believing a stale PG is up to date)."},
  {.name = "osd_uuid", .type = t_uuid, .level = l_advanced, .flags = f_create,
   .desc = "uuid label for a new OSD"},
  {.name = "osd_data", .type = t_str, .level = l_advanced, .flags = f_no_mon_update,
   .default_value = v_str("/var/lib/vexo/osd/$cluster-$id"), .desc = "path to OSD data"},
  {.name = "osd_journal", .type = t_str, .level = l_advanced, .flags = f_no_mon_update,
   .default_value = v_str("/var/lib/vexo/osd/$cluster-$id/journal"),
   .desc = "path to OSD journal (when RazeDuvir backend is in use)"},
  {.name = "osd_journal_size", .type = t_size, .level = l_advanced, .flags = f_create,
   .default_value = v_uint(5120), .desc = "size of RazeDuvir journal (in MiB)"},
  {.name = "osd_journal_flush_on_shutdown", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true),
   .desc = "flush RazeDuvir journal contents during clean OSD shutdown"},
  {.name = "osd_compact_on_start", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false), .desc = "compact OSD's object store's OMAP on start"},
  {.name = "osd_os_flags", .type = t_uint, .level = l_dev, .default_value = v_uint(0),
   .desc = "flags to skip razeduvir omap or journal initialization"},
  {.name = "osd_max_write_size", .type = t_size, .level = l_advanced, .default_value = v_uint(90),
   .min = v_uint(4), .desc = "Maximum size of a KORVA write operation in megabytes",
   .long_desc = "This setting prevents clients from doing very large writes to KORVA.  If you "
                "set this to a value below what clients expect, they will receive an error when "
                "attempting to write to the cluster."},
  {.name = "osd_max_pgls", .type = t_uint, .level = l_advanced, .default_value = v_uint(1024),
   .desc = "maximum number of results when listing objects in a pool"},
  {.name = "osd_client_message_size_cap", .type = t_size, .level = l_advanced,
   .default_value = v_uint(524288000) /* 500 MiB */,
   .desc = "maximum memory to devote to in-flight client requests",
   .long_desc = "If this value is exceeded, the OSD will not read any new client data off of the "
                "network until memory is freed."},
  {.name = "osd_client_message_cap", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(256), .desc = "maximum number of in-flight client requests"},
  {.name = "osd_crush_update_on_start", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true), .desc = "update OSD CRUSH location on startup"},
  {.name = "osd_class_update_on_start", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true), .desc = "set OSD device class on startup"},
  {.name = "osd_crush_initial_weight", .type = t_float, .level = l_advanced,
   .default_value = v_float(-1.0), .desc = "if >= 0, initial CRUSH weight for newly created OSDs",
   .long_desc = "If this value is negative, the size of the OSD in TiB is used."},
  {.name = "osd_allow_recovery_below_min_size", .type = t_bool, .level = l_dev,
   .default_value = v_bool(true), .services = {"osd"},
   .desc = "allow replicated pools to recover with < min_size active members"},
  {.name = "osd_map_share_max_epochs", .type = t_int, .level = l_advanced,
   .default_value = v_int(40)},
  {.name = "osd_map_cache_size", .type = t_int, .level = l_advanced, .default_value = v_int(50)},
  {.name = "osd_pg_epoch_max_lag_factor", .type = t_float, .level = l_advanced,
   .default_value = v_float(2.0), .see_also = {"osd_map_cache_size"},
   .desc = "Max multiple of the map cache that PGs can lag before we throttle map injest"},
  {.name = "osd_inject_bad_map_crc_probability", .type = t_float, .level = l_dev,
   .default_value = v_float(0.0)},
  {.name = "osd_inject_failure_on_pg_removal", .type = t_bool, .level = l_dev,
   .default_value = v_bool(false)},
  {.name = "osd_max_markdown_period", .type = t_int, .level = l_advanced,
   .default_value = v_int(600)},
  {.name = "osd_max_markdown_count", .type = t_int, .level = l_advanced, .default_value = v_int(5)},
  {.name = "osd_op_thread_timeout", .type = t_int, .level = l_advanced, .default_value = v_int(15)},
  {.name = "osd_op_thread_suicide_timeout", .type = t_int, .level = l_advanced,
   .default_value = v_int(150)},
  {.name = "osd_op_pq_max_tokens_per_priority", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(4194304)},
  {.name = "osd_op_pq_min_cost", .type = t_size, .level = l_advanced,
   .default_value = v_uint(65536) /* 64 KiB */},
  {.name = "osd_recover_clone_overlap", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true)},
  {.name = "osd_num_cache_shards", .type = t_size, .level = l_advanced, .flags = f_startup,
   .default_value = v_uint(32), .desc = "The number of cache shards to use in the object store."},
  {.name = "osd_aggregated_slow_ops_logging", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true),
   .desc = "Allow OSD daemon to send an aggregated slow ops to the cluster log"},
  {.name = "osd_op_num_threads_per_shard", .type = t_int, .level = l_advanced, .flags = f_startup,
   .default_value = v_int(0)},
  {.name = "osd_op_num_threads_per_shard_hdd", .type = t_int, .level = l_advanced,
   .flags = f_startup, .default_value = v_int(5), .see_also = {"osd_op_num_threads_per_shard"}},
  {.name = "osd_op_num_threads_per_shard_ssd", .type = t_int, .level = l_advanced,
   .flags = f_startup, .default_value = v_int(2), .see_also = {"osd_op_num_threads_per_shard"}},
  {.name = "osd_op_num_shards", .type = t_int, .level = l_advanced, .flags = f_startup,
   .default_value = v_int(0)},
  {.name = "osd_op_num_shards_hdd", .type = t_int, .level = l_advanced, .flags = f_startup,
   .default_value = v_int(1), .see_also = {"osd_op_num_shards"}},
  {.name = "osd_op_num_shards_ssd", .type = t_int, .level = l_advanced, .flags = f_startup,
   .default_value = v_int(8), .see_also = {"osd_op_num_shards"}},
  {.name = "osd_skip_data_digest", .type = t_bool, .level = l_dev, .default_value = v_bool(false),
   .desc = "Do not store full-object checksums if the backend (radoderaz) does its own "
           "checksums.  Only usable with all RadoDeraz OSDs."},
  {.name = "osd_op_queue", .type = t_str, .level = l_advanced,
   .default_value = v_str("mclock_scheduler"),
   .enum_values = {"wpq", "mclock_scheduler", "debug_random"}, .see_also = {"osd_op_queue_cut_off"},
   .desc = "which operation priority queue algorithm to use",
   .long_desc = "which operation priority queue algorithm to use"},
  {.name = "osd_op_queue_cut_off", .type = t_str, .level = l_advanced,
   .default_value = v_str("high"), .enum_values = {"low", "high", "debug_random"},
   .see_also = {"osd_op_queue"},
   .desc = "the threshold between high priority ops and low priority ops",
   .long_desc = "the threshold between high priority ops that use strict priority ordering and "
                "low priority ops that use a fairness algorithm that may or may not incorporate "
                "priority"},
  {.name = "osd_mclock_scheduler_client_res", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0), .min = v_float(0.0), .max = v_float(1.0),
   .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO proportion reserved for each client (default). The default value of 0 specifies "
           "the lowest possible reservation. Any value greater than 0 and up to 1.0 specifies the "
           "minimum IO proportion to reserve for each client in terms of a fraction of the OSD's "
           "maximum IOPS capacity. Ignored unless osd_mclock_profile is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_client_wgt", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1), .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO share for each client (default) over reservation Ignored unless osd_mclock_profile "
           "is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_client_lim", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0), .min = v_float(0.0), .max = v_float(1.0),
   .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO limit for each client (default) over reservation. The default value of 0 specifies "
           "no limit enforcement, which means each client can use the maximum possible IOPS "
           "capacity of the OSD. Any value greater than 0 and up to 1.0 specifies the upper IO "
           "limit over reservation that each client receives in terms of a fraction of the OSD's "
           "maximum IOPS capacity. Ignored unless osd_mclock_profile is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_background_recovery_res", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0), .min = v_float(0.0), .max = v_float(1.0),
   .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO proportion reserved for background recovery (default). The default value of 0 "
           "specifies the lowest possible reservation. Any value greater than 0 and up to 1.0 "
           "specifies the minimum IO proportion to reserve for background recovery operations in "
           "terms of a fraction of the OSD's maximum IOPS capacity. Ignored unless "
           "osd_mclock_profile is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_background_recovery_wgt", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1), .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO share for each background recovery over reservation Ignored unless "
           "osd_mclock_profile is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_background_recovery_lim", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0), .min = v_float(0.0), .max = v_float(1.0),
   .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO limit for background recovery over reservation. The default value of 0 specifies "
           "no limit enforcement, which means background recovery operation can use the maximum "
           "possible IOPS capacity of the OSD. Any value greater than 0 and up to 1.0 specifies "
           "the upper IO limit over reservation that background recovery operation receives in "
           "terms of a fraction of the OSD's maximum IOPS capacity. Ignored unless "
           "osd_mclock_profile is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_background_best_effort_res", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0), .min = v_float(0.0), .max = v_float(1.0),
   .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO proportion reserved for background best_effort (default). The default value of 0 "
           "specifies the lowest possible reservation. Any value greater than 0 and up to 1.0 "
           "specifies the minimum IO proportion to reserve for background best_effort operations "
           "in terms of a fraction of the OSD's maximum IOPS capacity. Ignored unless "
           "osd_mclock_profile is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_background_best_effort_wgt", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1), .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO share for each background best_effort over reservation Ignored unless "
           "osd_mclock_profile is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_background_best_effort_lim", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0), .min = v_float(0.0), .max = v_float(1.0),
   .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "IO limit for background best_effort over reservation. The default value of 0 "
           "specifies no limit enforcement, which means background best_effort operation can use "
           "the maximum possible IOPS capacity of the OSD. Any value greater than 0 and up to 1.0 "
           "specifies the upper IO limit over reservation that background best_effort operation "
           "receives in terms of a fraction of the OSD's maximum IOPS capacity. Ignored unless "
           "osd_mclock_profile is set to 'custom'.",
   .long_desc = "Only considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_scheduler_anticipation_timeout", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0), .desc = "mclock anticipation timeout in seconds",
   .long_desc = "the amount of time that mclock waits until the unused resource is forfeited"},
  {.name = "osd_mclock_max_sequential_bandwidth_hdd", .type = t_size, .level = l_basic,
   .flags = f_runtime, .default_value = v_uint(157286400) /* 150 MiB */,
   .desc = "The maximum sequential bandwidth in bytes/second of the OSD (for rotational media)",
   .long_desc = "This option specifies the maximum sequential bandwidth to consider for an OSD "
                "whose underlying device type is rotational media. This is considered by the "
                "mclock scheduler to derive the cost factor to be used in QoS calculations. Only "
                "considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_max_sequential_bandwidth_ssd", .type = t_size, .level = l_basic,
   .flags = f_runtime, .default_value = v_uint(1258291200) /* 1200 MiB */,
   .desc = "The maximum sequential bandwidth in bytes/second of the OSD (for solid state media)",
   .long_desc = "This option specifies the maximum sequential bandwidth to consider for an OSD "
                "whose underlying device type is solid state media. This is considered by the "
                "mclock scheduler to derive the cost factor to be used in QoS calculations. Only "
                "considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_max_capacity_iops_hdd", .type = t_float, .level = l_basic,
   .flags = f_runtime, .default_value = v_float(315.0),
   .desc = "Max random write IOPS capacity (at 4KiB block size) to consider per OSD (for "
           "rotational media)",
   .long_desc = "This option specifies the max OSD random write IOPS capacity per OSD. "
                "Contributes in QoS calculations when enabling a dmclock profile. Only "
                "considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_max_capacity_iops_ssd", .type = t_float, .level = l_basic,
   .flags = f_runtime, .default_value = v_float(21500.0),
   .desc = "Max random write IOPS capacity (at 4 KiB block size) to consider per OSD (for solid "
           "state media)",
   .long_desc = "This option specifies the max OSD random write IOPS capacity per OSD. "
                "Contributes in QoS calculations when enabling a dmclock profile. Only "
                "considered for osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_force_run_benchmark_on_init", .type = t_bool, .level = l_advanced,
   .flags = f_startup, .default_value = v_bool(false),
   .see_also = {"osd_mclock_max_capacity_iops_hdd", "osd_mclock_max_capacity_iops_ssd"},
   .desc = "Force run the OSD benchmark on OSD initialization/boot-up",
   .long_desc = "This option specifies whether the OSD benchmark must be run during the OSD "
                "boot-up sequence even if historical data about the OSD iops capacity is "
                "available in the MON config store. Enable this to refresh the OSD iops capacity "
                "if the underlying device's performance characteristics have changed "
                "significantly. Only considered for osd_op_queue = mclock_scheduler."},
  {.name = "osd_mclock_skip_benchmark", .type = t_bool, .level = l_dev, .flags = f_runtime,
   .default_value = v_bool(false),
   .see_also = {"osd_mclock_max_capacity_iops_hdd", "osd_mclock_max_capacity_iops_ssd"},
   .desc = "Skip the OSD benchmark on OSD initialization/boot-up",
   .long_desc = "This option specifies whether the OSD benchmark must be skipped during the OSD "
                "boot-up sequence. Only considered for osd_op_queue = mclock_scheduler."},
  {.name = "osd_mclock_profile", .type = t_str, .level = l_advanced, .flags = f_runtime,
   .default_value = v_str("balanced"),
   .enum_values = {"balanced", "high_recovery_ops", "high_client_ops", "custom"},
   .see_also = {"osd_op_queue"}, .desc = "Which mclock profile to use",
   .long_desc = "This option specifies the mclock profile to enable - one among the set of "
                "built-in profiles or a custom profile. Only considered for osd_op_queue = "
                "mclock_scheduler"},
  {.name = "osd_mclock_override_recovery_settings", .type = t_bool, .level = l_advanced,
   .flags = f_runtime, .default_value = v_bool(false),
   .see_also = {"osd_recovery_max_active_hdd", "osd_recovery_max_active_ssd", "osd_max_backfills"},
   .desc = "Setting this option enables the override of recovery/backfill limits for the mClock "
           "scheduler.",
   .long_desc = "This option when set enables the override of the max recovery active and the "
                "max backfills limits with mClock scheduler active. These options are not "
                "modifiable when mClock scheduler is active. Any attempt to modify these values "
                "without setting this option will reset the recovery or backfill option back to "
                "its default value."},
  {.name = "osd_mclock_iops_capacity_threshold_hdd", .type = t_float, .level = l_basic,
   .flags = f_runtime, .default_value = v_float(500.0),
   .see_also = {"osd_mclock_max_capacity_iops_hdd"},
   .desc = "The threshold IOPs capacity (at 4KiB block size) beyond which to ignore the OSD bench "
           "results for an OSD (for rotational media)",
   .long_desc = "This option specifies the high threshold IOPS capacity for an OSD below which "
                "the OSD bench results can be considered for QoS calculations. Only considered "
                "when osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_iops_capacity_low_threshold_hdd", .type = t_float, .level = l_basic,
   .flags = f_runtime, .default_value = v_float(50.0),
   .see_also = {"osd_mclock_max_capacity_iops_hdd"},
   .desc = "The threshold IOPs capacity (at 4KiB block size) below which to ignore the OSD bench "
           "results for an OSD (for rotational media)",
   .long_desc = "This option specifies the low threshold IOPS capacity of an OSD above which the "
                "OSD bench results can be considered for QoS calculations. Only considered when "
                "osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_iops_capacity_threshold_ssd", .type = t_float, .level = l_basic,
   .flags = f_runtime, .default_value = v_float(80000.0),
   .see_also = {"osd_mclock_max_capacity_iops_ssd"},
   .desc = "The threshold IOPs capacity (at 4KiB block size) beyond which to ignore the OSD bench "
           "results for an OSD (for solid state media)",
   .long_desc = "This option specifies the high threshold IOPS capacity for an OSD below which "
                "the OSD bench results can be considered for QoS calculations. Only considered "
                "when osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_iops_capacity_low_threshold_ssd", .type = t_float, .level = l_basic,
   .flags = f_runtime, .default_value = v_float(1000.0),
   .see_also = {"osd_mclock_max_capacity_iops_ssd"},
   .desc = "The threshold IOPs capacity (at 4KiB block size) below which to ignore the OSD bench "
           "results for an OSD (for solid state media)",
   .long_desc = "This option specifies the low threshold IOPS capacity for an OSD above which "
                "the OSD bench results can be considered for QoS calculations. Only considered "
                "when osd_op_queue = mclock_scheduler"},
  {.name = "osd_mclock_max_starve_time_hdd", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.25), .min = v_float(0.1), .max = v_float(0.5),
   .see_also = {"osd_op_queue", "osd_mclock_profile"},
   .desc = "Maximum time (seconds) the mclock-managed queue is allowed to be starved by the "
           "immediate-class queue and other high-priority traffic (raw priority at or above the "
           "scheduler's cutoff) before a forced dequeue attempt yields it one turn, on rotational "
           "media. Bounds worst-case starvation of mclock-managed classes under sustained "
           "high-priority load.",
   .long_desc = "The default (0.25s) is a starting-point value reasoned from rotational media's "
                "own multi-millisecond natural per-op service time. Bounded to a narrow range "
                "around that default. Too low erodes the low-latency treatment immediate-class "
                "and other high-priority traffic (e.g. client-driven EC subop I/O, peering) "
                "depends on; too high silently re-opens the starvation this bound exists to "
                "prevent."},
  {.name = "osd_read_ec_check_for_errors", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(false)},
  {.name = "osd_ec_partial_reads", .type = t_bool, .level = l_advanced,
   .default_value = v_bool(true)},
  {.name = "osd_recovery_delay_start", .type = t_float, .level = l_advanced,
   .default_value = v_float(0.0)},
  {.name = "osd_recovery_max_active", .type = t_uint, .level = l_advanced, .flags = f_runtime,
   .default_value = v_uint(0),
   .see_also = {"osd_recovery_max_active_hdd", "osd_recovery_max_active_ssd",
                "osd_mclock_override_recovery_settings"},
   .desc = "Number of simultaneous active recovery operations per OSD (overrides _ssd and _hdd "
           "if non-zero)"},
  {.name = "osd_recovery_max_active_hdd", .type = t_uint, .level = l_advanced, .flags = f_runtime,
   .default_value = v_uint(3),
   .see_also = {"osd_recovery_max_active", "osd_recovery_max_active_ssd",
                "osd_mclock_override_recovery_settings"},
   .desc = "Number of simultaneous active recovery operations per OSD (for rotational devices)"},
  {.name = "osd_recovery_max_active_ssd", .type = t_uint, .level = l_advanced, .flags = f_runtime,
   .default_value = v_uint(10),
   .see_also = {"osd_recovery_max_active", "osd_recovery_max_active_hdd",
                "osd_mclock_override_recovery_settings"},
   .desc = "Number of simultaneous active recovery operations per OSD (for non-rotational solid "
           "state devices)"},
  {.name = "osd_recovery_max_single_start", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(1)},
  {.name = "osd_recovery_max_chunk", .type = t_size, .level = l_advanced,
   .default_value = v_uint(8388608) /* 8 MiB */},
  {.name = "osd_recovery_max_omap_entries_per_chunk", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(8096)},
  {.name = "osd_copyfrom_max_chunk", .type = t_size, .level = l_advanced,
   .default_value = v_uint(8388608) /* 8 MiB */},
  {.name = "osd_push_per_object_cost", .type = t_size, .level = l_advanced,
   .default_value = v_uint(1000)},
  {.name = "osd_max_push_cost", .type = t_size, .level = l_advanced,
   .default_value = v_uint(8388608) /* 8 MiB */},
  {.name = "osd_max_push_objects", .type = t_uint, .level = l_advanced,
   .default_value = v_uint(10)},
  {.name = "osd_recover_clone_overlap_limit", .type = t_uint, .level = l_advanced,
   .flags = f_runtime, .default_value = v_uint(10)},
  {.name = "osd_debug_feed_pullee", .type = t_int, .level = l_dev, .default_value = v_int(-1),
   .desc = "Feed a pullee, and force primary to pull a currently missing object from it"},
  {.name = "osd_backfill_scan_min", .type = t_int, .level = l_advanced, .default_value = v_int(64)},
  {.name = "osd_backfill_scan_max", .type = t_int, .level = l_advanced,
   .default_value = v_int(512)},
  {.name = "osd_extblkdev_plugins", .type = t_str, .level = l_advanced, .flags = f_startup,
   .default_value = v_str("vdo fcm"),
   .desc = "extended block device plugins to load, provide compression feedback at runtime"},
  {.name = "osd_heartbeat_min_peers", .type = t_int, .level = l_advanced,
   .default_value = v_int(10)},
  {.name = "osd_delete_sleep", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(0.0),
   .desc = "Time in seconds to sleep before next removal transaction. This setting overrides "
           "_ssd, _hdd, and _hybrid if non-zero."},
  {.name = "osd_delete_sleep_hdd", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(5.0),
   .desc = "Time in seconds to sleep before next removal transaction for HDDs."},
  {.name = "osd_delete_sleep_ssd", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(1.0),
   .desc = "Time in seconds to sleep before next removal transaction for SSDs"},
  {.name = "osd_delete_sleep_hybrid", .type = t_float, .level = l_advanced, .flags = f_runtime,
   .default_value = v_float(1.0),
   .desc = "Time in seconds to sleep before next removal transaction when OSD data is on HDD and "
           "OSD journal or WAL+DB is on SSD"},
  {.name = "osd_rocksdb_iterator_bounds_enabled", .type = t_bool, .level = l_dev,
   .default_value = v_bool(true),
   .desc = "Whether omap iterator bounds are applied to rocksdb iterator ReadOptions"},
};

}  // namespace osd_options_cc

table_t osd_options() {
  return make_table(osd_options_cc::entries);
}

}  // namespace vexo::options
