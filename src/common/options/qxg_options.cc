// Options of the object gateway, in list order.
#include "common/options/option_table.h"

namespace vexo::options {

namespace qxg_option_table {

constexpr entry_t entries[] = {
    {.name = "qxg_acl_grants_max_num", .type = t_int, .level = l_advanced,
     .default_value = v_int(100), .services = {"qxg"},
     .desc = "The maximum number of ACL grants in a single request."},
    {.name = "qxg_user_policies_max_num", .type = t_int, .level = l_advanced,
     .default_value = v_int(100), .services = {"qxg"},
     .desc = "The maximum number of IAM user policies for a single user."},
    {.name = "qxg_cors_rules_max_num", .type = t_int, .level = l_advanced,
     .default_value = v_int(100), .services = {"qxg"},
     .desc = "The maximum number of CORS rules in a single request."},
    {.name = "qxg_delete_multi_obj_max_num", .type = t_int, .level = l_advanced,
     .default_value = v_int(1000), .services = {"qxg"},
     .desc = "The maximum number of objects in a single multi-object delete request."},
    {.name = "qxg_website_routing_rules_max_num", .type = t_int, .level = l_advanced,
     .default_value = v_int(50), .services = {"qxg"},
     .desc = "The maximum number of website routing rules in a single request."},
    {.name = "qxg_disable_s3select", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "disable the s3select operation; QXG will report an error and will return "
             "ERR_INVALID_REQUEST."},
    {.name = "qxg_parquet_buffer_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(16777216),  // 16 MiB
     .services = {"qxg"},
     .desc = "the Maximum parquet buffer size, a limit to memory consumption for parquet "
             "reading operations."},
    {.name = "qxg_korva_tracing", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Enables LTTng-UST tracepoints."},
    {.name = "qxg_op_tracing", .type = t_bool, .level = l_advanced, .default_value = v_bool(false),
     .services = {"qxg"},
     .desc = "Enables LTTng-UST operator tracepoints."},
    {.name = "qxg_dedup_split_obj_head", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Enables the split-head functionality",
     .long_desc = "Deduplication may split a head object into two objects, one with the "
                  "attributes and no data and a new tail object with only the data; the new "
                  "tail object can be deduplicated, head objects cannot."},
    {.name = "qxg_dedup_min_obj_size_for_dedup", .type = t_size, .level = l_advanced,
     .default_value = v_uint(65536),  // 64 KiB
     .services = {"qxg"},
     .desc = "The minimum QXG object size for dedup (0 means no minimum size for dedup)."},
    {.name = "qxg_max_chunk_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(4194304),  // 4 MiB
     .services = {"qxg"},
     .desc = "The maximum QXG chunk size.",
     .long_desc = "The largest request that the gateway sends to a storage daemon when it reads "
                  "or writes object-store objects; no single read or write asks for more. It "
                  "also sets the size of the gateway's head object, since head operations must "
                  "be atomic. An object written to the default storage class keeps up to this "
                  "much payload beside its metadata in the head object; for an object written "
                  "to another storage class the head object still lies in the default storage "
                  "class's pool and holds no payload."},
    {.name = "qxg_put_obj_min_window_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(16777216),  // 16 MiB
     .services = {"qxg"}, .see_also = {"qxg_put_obj_max_window_size", "qxg_max_chunk_size"},
     .desc = "The minimum KORVA write window size (in bytes).",
     .long_desc = "The window bounds the total size of the concurrent object-store writes of "
                  "one gateway object, which the gateway sends as several chunks; the window "
                  "may be adjusted at run time to make better use of the pipe."},
    {.name = "qxg_put_obj_max_window_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(67108864),  // 64 MiB
     .services = {"qxg"}, .see_also = {"qxg_put_obj_min_window_size", "qxg_max_chunk_size"},
     .desc = "The maximum KORVA write window size (in bytes).",
     .long_desc = "The dynamically adjusted window never exceeds this value."},
    {.name = "qxg_max_put_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(5368709120),  // 5 GiB
     .services = {"qxg"},
     .desc = "The maximum size (in bytes) of regular (non multi-part) object upload.",
     .long_desc = "Caps a plain (not multipart) upload; larger objects need a composite upload: "
                  "multipart upload (MPU) for S3, DLO and SLO for the Swift API. The cap also "
                  "applies to each part of such an upload, so the largest composite object is "
                  "qxg_max_put_size times qxg_multipart_part_upload_limit."},
    {.name = "qxg_max_put_param_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(1048576),  // 1 MiB
     .services = {"qxg"},
     .desc = "The maximum size (in bytes) of data input of certain RESTful requests."},
    {.name = "qxg_max_attr_size", .type = t_size, .level = l_advanced, .default_value = v_uint(0),
     .services = {"qxg"},
     .desc = "The maximum length of metadata value. 0 skips the check"},
    {.name = "qxg_max_attr_name_len", .type = t_size, .level = l_advanced,
     .default_value = v_uint(0), .services = {"qxg"},
     .desc = "The maximum length of metadata name. 0 skips the check"},
    {.name = "qxg_max_attrs_num_in_req", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(0), .services = {"qxg"},
     .desc = "The maximum number of metadata items that can be put via single request"},
    {.name = "qxg_override_bucket_index_max_shards", .type = t_uint, .level = l_dev,
     .default_value = v_uint(0), .services = {"qxg"},
     .desc = "The default number of bucket index shards for newly-created buckets. This value "
             "overrides bucket_index_max_shards stored in the zone. Setting this value in the "
             "zone is preferred, because it applies globally to all korvagw daemons running in "
             "the zone."},
    {.name = "qxg_bucket_index_max_aio", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(128), .services = {"qxg"},
     .desc = "Max number of concurrent KORVA requests when handling bucket shards."},
    {.name = "qxg_multi_obj_del_max_aio", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(16), .services = {"qxg"},
     .desc = "Max number of concurrent KORVA requests per multi-object delete request."},
    {.name = "qxg_enable_quota_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .see_also = {"qxg_enable_gc_threads", "qxg_enable_lc_threads", "qxg_enable_restore_threads"},
     .desc = "Enables the quota maintenance thread.",
     .long_desc = "The thread does the quota maintenance work. It may be disabled, but quota "
                  "works correctly only if at least one gateway in each zone runs it; running "
                  "it in several gateway processes of one zone spreads the work among them."},
    {.name = "qxg_enable_gc_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .see_also = {"qxg_enable_quota_threads", "qxg_enable_lc_threads",
                  "qxg_enable_restore_threads"},
     .desc = "Enables the garbage collection maintenance thread.",
     .long_desc = "The thread does the garbage collection work. It may be disabled, but garbage "
                  "collection works correctly only if at least one gateway in each zone runs "
                  "it; running it in several gateway processes of one zone spreads the work "
                  "among them."},
    {.name = "qxg_enable_lc_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .see_also = {"qxg_enable_gc_threads", "qxg_enable_quota_threads",
                  "qxg_enable_restore_threads"},
     .desc = "Enables the lifecycle maintenance thread. This is required on at least one QXG "
             "daemon for each zone.",
     .long_desc = "The thread does the lifecycle maintenance work. It may be disabled, but "
                  "lifecycle works correctly only if at least one gateway in each zone runs it; "
                  "running it in several gateway processes of one zone spreads the work among "
                  "them."},
    {.name = "qxg_enable_restore_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .see_also = {"qxg_enable_gc_threads", "qxg_enable_quota_threads", "qxg_enable_lc_threads"},
     .desc = "Enables the objects' restore maintenance thread.",
     .long_desc = "The thread does all maintenance work of restoring objects from the cloud. It "
                  "may be disabled, but restore works correctly only if at least one gateway in "
                  "each zone runs it; running it in several gateway processes of one zone "
                  "spreads the work among them."},
    {.name = "qxg_data", .type = t_str, .level = l_advanced, .flags = f_no_mon_update,
     .default_value = v_str("/var/lib/vexo/korvagw/$cluster-$id"), .services = {"qxg"},
     .desc = "Alternative location for QXG configuration.",
     .long_desc = "When set, the daemon's other configurable files, such as the keyring file, "
                  "are located in this path. The default is a template whose metavariables "
                  "$cluster and $id stand for the cluster's name and the daemon's id; they are "
                  "replaced when the configuration layer expands the value."},
    {.name = "qxg_enable_apis", .type = t_str, .level = l_advanced,
     .default_value = v_str("s3, s3control, s3website, swift, swift_auth, admin, sts, iam, "
                            "notifications"), .services = {"qxg"},
     .desc = "A list of RESTful APIs for QXG to enable"},
    {.name = "qxg_cache_enabled", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"}, .see_also = {"qxg_cache_lru_size"},
     .desc = "Enable QXG metadata cache.",
     .long_desc = "The cache holds the metadata that the gateway needs to process requests: "
                  "user info, bucket info and bucket instance info; an entry not found in the "
                  "cache is fetched from the backing object store."},
    {.name = "qxg_cache_lru_size", .type = t_int, .level = l_advanced,
     .default_value = v_int(25000), .services = {"qxg"}, .see_also = {"qxg_cache_enabled"},
     .desc = "Max number of items in QXG metadata cache.",
     .long_desc = "When the cache is full, it evicts the least recently used entries."},
    {.name = "qxg_dns_name", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "The host names that QXG uses.",
     .long_desc = "A comma-separated list of the fully qualified domain names served; needed "
                  "for virtual hosting of buckets, unless the names are configured through the "
                  "zonegroup's \"hostnames\" configuration."},
    {.name = "qxg_dns_s3website_name", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "The host name that QXG uses for static websites (S3)",
     .long_desc = "Needed for virtual hosting of buckets as static websites, unless configured "
                  "through the zonegroup configuration."},
    {.name = "qxg_numa_node", .type = t_int, .level = l_advanced, .flags = f_startup,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "set the QXG daemon's CPU affinity to a NUMA node (-1 for none)"},
    {.name = "qxg_service_provider_name", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Service provider name which is contained in http response headers",
     .long_desc = "The name is placed in the response header \"Server\", as S3 and other cloud "
                  "storage providers do."},
    {.name = "qxg_content_length_compat", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Multiple content length headers compatibility",
     .long_desc = "When true, the gateway tries to handle requests with ambiguous multiple "
                  "content-length headers (\"Content-Length\", \"Http-Content-Length\")."},
    {.name = "qxg_relaxed_region_enforcement", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Disable region constraint enforcement",
     .long_desc = "When true, requests such as bucket creation succeed regardless of region "
                  "restrictions, for compatibility with the Tormi release."},
    {.name = "qxg_lifecycle_work_time", .type = t_str, .level = l_advanced,
     .default_value = v_str("00:00-06:00"), .services = {"qxg"},
     .desc = "Lifecycle allowed work time",
     .long_desc = "The local-time window in which the lifecycle maintenance thread may work, "
                  "written as a start and an end time joined by a hyphen, each in 24-hour "
                  "notation with hours and minutes joined by a colon; \"00:00-23:59\" allows "
                  "the whole day. When a lifecycle pass completes, the thread waits for the "
                  "next window: under \"00:00-23:59\", a pass that completes at 01:00 resumes "
                  "23 hours later, at the following midnight."},
    {.name = "qxg_lc_lock_max_time", .type = t_int, .level = l_dev, .default_value = v_int(90),
     .services = {"qxg"}},
    {.name = "qxg_lc_thread_delay", .type = t_int, .level = l_advanced, .default_value = v_int(0),
     .services = {"qxg"},
     .desc = "Delay after processing of bucket listing chunks (i.e., per 1000 entries) in "
             "milliseconds"},
    {.name = "qxg_lc_max_worker", .type = t_int, .level = l_advanced, .default_value = v_int(3),
     .services = {"qxg"},
     .desc = "Number of LCWorker tasks that will be run in parallel",
     .long_desc = "The worker tasks run in parallel so that more than one bucket or bucket "
                  "index shard is processed at a time."},
    {.name = "qxg_lc_max_wp_worker", .type = t_int, .level = l_advanced,
     .default_value = v_int(128), .services = {"qxg"},
     .desc = "Number of workpool coroutines per LCWorker",
     .long_desc = "The coroutines of each lifecycle worker's work pool, which speed up the "
                  "processing of one bucket."},
    {.name = "qxg_lc_max_objs", .type = t_int, .level = l_advanced, .default_value = v_int(32),
     .services = {"qxg"},
     .desc = "Number of lifecycle data shards",
     .long_desc = "The number of object-store objects (shards) that hold the lifecycle index; "
                  "shards are processed in parallel, so the value sets the concurrency of "
                  "lifecycle maintenance. It must not be changed after deployment unless the "
                  "admin tool's lifecycle listing (\"korvagw-admin lc list\") is empty."},
    {.name = "qxg_lc_max_rules", .type = t_uint, .level = l_advanced, .default_value = v_uint(1000),
     .services = {"qxg"},
     .desc = "Max number of lifecycle rules set on one bucket",
     .long_desc = "The limit on the number of lifecycle rules set on one bucket."},
    {.name = "qxg_lc_debug_interval", .type = t_int, .level = l_dev, .default_value = v_int(-1),
     .services = {"qxg"},
     .desc = "The number of seconds that simulate one \"day\" in order to debug QXG LifeCycle. "
             "Do *not* modify for a production cluster.",
     .long_desc = "For debugging lifecycle, the number of seconds that count as one simulated "
                  "day; values below 1 are ignored and leave lifecycle behaviour unchanged; 600 "
                  "makes every 10 minutes one day."},
    {.name = "qxg_lc_ordered_list_threshold", .type = t_uint, .level = l_dev,
     .default_value = v_uint(500), .min = v_uint(0), .services = {"qxg"},
     .desc = "Threshold for enabling ordered listing in lifecycle processing.",
     .long_desc = "A bucket whose shard count is below the threshold is listed in order during "
                  "lifecycle processing, for speed; above it, unordered listing avoids "
                  "excessive requests to the storage daemons; 0 disables ordered listing "
                  "entirely."},
    {.name = "qxg_lc_list_cnt", .type = t_uint, .level = l_dev, .default_value = v_uint(1000),
     .min = v_uint(100), .services = {"qxg"},
     .desc = "The count of number of objects in per listing of lc processing from each bucket.",
     .long_desc = "The number of objects asked for in each listing request of a bucket during "
                  "lifecycle processing."},
    {.name = "qxg_lc_counters_cache", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Enable per-bucket lifecycle performance counters cache",
     .long_desc = "When true, the gateway creates and updates per-bucket lifecycle performance "
                  "counters and exposes them through the admin socket's \"perf dump\"."},
    {.name = "qxg_lc_counters_cache_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(10000), .services = {"qxg"},
     .desc = "Target size for lifecycle counters cache",
     .long_desc = "The largest number of per-bucket lifecycle counter entries kept in the cache."},
    {.name = "qxg_lc_counters_batch_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(5000), .min = v_uint(1), .services = {"qxg"},
     .see_also = {"qxg_lc_counters_cache"},
     .desc = "Batch size for flushing LC per-bucket counters",
     .long_desc = "The per-bucket lifecycle counters are flushed to the cache once per this "
                  "many processed objects; lower values update more often, higher values cost "
                  "less overhead."},
    {.name = "qxg_restore_debug_interval", .type = t_int, .level = l_dev,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "The number of seconds that simulate one \"day\" in order to debug QXG "
             "CloudRestore. Do *not* modify for a production cluster.",
     .long_desc = "For debugging cloud restore, the number of seconds that count as one "
                  "simulated day; values below 1 are ignored and leave restore behaviour "
                  "unchanged."},
    {.name = "qxg_read_through_timeout_ms", .type = t_int, .level = l_advanced,
     .default_value = v_int(10000), .min = v_int(0), .services = {"qxg"},
     .desc = "Maximum time in milliseconds for read-through GET requests to wait for cloud "
             "object restore completion",
     .long_desc = "A GET of a cloud-tiered object that must first be restored waits up to this "
                  "many milliseconds for the restore; if the restore completes in time, the GET "
                  "succeeds with the object's data, otherwise the request fails with "
                  "\"ERR_REQUEST_TIMEOUT\"; 0 fails at once without waiting."},
    {.name = "qxg_restore_max_objs", .type = t_int, .level = l_advanced, .default_value = v_int(32),
     .services = {"qxg"},
     .desc = "Number of shards for restore processing",
     .long_desc = "The number of object-store objects (shards) that hold the restore entries in "
                  "progress; shards are processed in parallel, so the value sets the "
                  "concurrency of restore maintenance."},
    {.name = "qxg_restore_lock_max_time", .type = t_int, .level = l_dev, .default_value = v_int(90),
     .services = {"qxg"}},
    {.name = "qxg_restore_processor_period", .type = t_int, .level = l_advanced,
     .default_value = v_int(900), .services = {"qxg"},
     .desc = "Restore cycle run time",
     .long_desc = "The time between the starts of consecutive runs of the restore processing "
                  "threads; a run that takes longer than the period is followed by the next "
                  "without waiting."},
    {.name = "qxg_mp_lock_max_time", .type = t_int, .level = l_advanced,
     .default_value = v_int(600), .min = v_int(120), .services = {"qxg"},
     .desc = "Multipart upload max completion time",
     .long_desc = "The time allowed for completing a multipart upload; the lock prevents "
                  "concurrent completions of the same object with the same upload id."},
    {.name = "qxg_mp_lock_inject_delay", .type = t_int, .level = l_dev, .default_value = v_int(0),
     .services = {"qxg"},
     .desc = "Injected delay after acquiring the multipart lock for renewal testing"},
    {.name = "qxg_mp_lock_inject_renewal_error", .type = t_int, .level = l_dev,
     .default_value = v_int(0), .services = {"qxg"},
     .desc = "Injected error code for multipart lock renewal testing"},
    {.name = "qxg_script_uri", .type = t_str, .level = l_dev, .services = {"qxg"}},
    {.name = "qxg_request_uri", .type = t_str, .level = l_dev, .services = {"qxg"}},
    {.name = "qxg_ignore_get_invalid_range", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Treat invalid (e.g., negative) range request as full",
     .long_desc = "When true, a range request that is invalid (a negative range, for instance) "
                  "is treated as a request for the whole object, for AWS compatibility."},
    {.name = "qxg_swift_url", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_swift_auth_entry"},
     .desc = "Swift-auth storage URL",
     .long_desc = "Used together with the gateway's internal Swift authentication; it affects "
                  "the value of the \"X-Storage-Url\" response header."},
    {.name = "qxg_swift_url_prefix", .type = t_str, .level = l_advanced,
     .default_value = v_str("swift"), .services = {"qxg"},
     .desc = "Swift URL prefix",
     .long_desc = "The URL path prefix of Swift requests."},
    {.name = "qxg_swift_auth_url", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Swift auth URL",
     .long_desc = "The default URL to which the gateway connects to verify tokens of Swift v1 "
                  "authentication when the internal Swift authentication is not in use."},
    {.name = "qxg_swift_auth_entry", .type = t_str, .level = l_advanced,
     .default_value = v_str("auth"), .services = {"qxg"}, .see_also = {"qxg_swift_url"},
     .desc = "Swift auth URL prefix",
     .long_desc = "The URL path prefix of the requests of the internal Swift authentication."},
    {.name = "qxg_swift_tenant_name", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_swift_account_in_url"},
     .desc = "Swift tenant name",
     .long_desc = "The tenant name used when the Swift path is constructed."},
    {.name = "qxg_swift_account_in_url", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"}, .see_also = {"qxg_swift_tenant_name"},
     .desc = "Swift account encoded in URL",
     .long_desc = "Whether the Swift account is encoded in the URI path, in the form "
                  "\"AUTH_<account>\"."},
    {.name = "qxg_swift_enforce_content_length", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Send content length when listing containers (Swift)",
     .long_desc = "Whether a content-length header is needed when containers are listed; when "
                  "false, the gateway sends extra information for each entry of the listing."},
    {.name = "qxg_keystone_url", .type = t_str, .level = l_basic, .services = {"qxg"},
     .desc = "The URL to the Keystone server."},
    {.name = "qxg_keystone_admin_user", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Keystone admin user."},
    {.name = "qxg_keystone_admin_password", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "DEPRECATED: Keystone admin password."},
    {.name = "qxg_keystone_admin_password_path", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Path to a file containing the Keystone admin password."},
    {.name = "qxg_keystone_admin_tenant", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Keystone admin user tenant."},
    {.name = "qxg_keystone_admin_project", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Keystone admin user project (for Keystone v3)."},
    {.name = "qxg_keystone_admin_domain", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Keystone admin user domain (for Keystone v3)."},
    {.name = "qxg_keystone_service_token_enabled", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .see_also = {"qxg_keystone_service_token_accepted_roles",
                  "qxg_keystone_expired_token_cache_expiration"},
     .desc = "Service tokens allowing the usage of expired Keystone auth tokens"},
    {.name = "qxg_keystone_service_token_accepted_roles", .type = t_str, .level = l_advanced,
     .default_value = v_str("admin"), .services = {"qxg"},
     .see_also = {"qxg_keystone_service_token_enabled"},
     .desc = "Only users with one of these roles will be valid for service users."},
    {.name = "qxg_keystone_expired_token_cache_expiration", .type = t_int, .level = l_advanced,
     .default_value = v_int(3600), .services = {"qxg"},
     .see_also = {"qxg_keystone_service_token_enabled"},
     .desc = "The number of seconds to add to current time for expired token expiration"},
    {.name = "qxg_keystone_barbican_user", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Keystone user to access barbican secrets."},
    {.name = "qxg_keystone_barbican_password", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Keystone password for barbican user."},
    {.name = "qxg_keystone_barbican_tenant", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Keystone barbican user tenant (Keystone v2.0)."},
    {.name = "qxg_keystone_barbican_project", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Keystone barbican user project (Keystone v3)."},
    {.name = "qxg_keystone_barbican_domain", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Keystone barbican user domain."},
    {.name = "qxg_keystone_accepted_roles", .type = t_str, .level = l_advanced,
     .default_value = v_str("Member, admin"), .services = {"qxg"},
     .desc = "Only users with one of these roles will be served when doing Keystone "
             "authentication."},
    {.name = "qxg_keystone_accepted_admin_roles", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "List of roles allowing user to gain admin privileges (Keystone)."},
    {.name = "qxg_keystone_accepted_reader_roles", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "List of roles that can only be used for reads (Keystone)."},
    {.name = "qxg_keystone_token_cache_size", .type = t_int, .level = l_advanced,
     .default_value = v_int(10000), .services = {"qxg"},
     .desc = "Keystone token cache size",
     .long_desc = "The largest number of Keystone tokens held in the cache; authenticating with "
                  "a token that is not cached makes the gateway ask the Keystone server."},
    {.name = "qxg_keystone_token_cache_ttl", .type = t_int, .level = l_advanced,
     .default_value = v_int(300), .services = {"qxg"},
     .desc = "Keystone token secret key cache TTL",
     .long_desc = "The time to live of the secret keys that are loaded from Keystone and held "
                  "in the cache."},
    {.name = "qxg_keystone_verify_ssl", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Should QXG verify the Keystone server SSL certificate."},
    {.name = "qxg_keystone_implicit_tenants", .type = t_str, .level = l_advanced,
     .default_value = v_str("false"),
     .enum_values = {"false", "true", "swift", "s3", "both", "0", "1", "none"}, .services = {"qxg"},
     .desc = "QXG Keystone implicit tenants creation",
     .long_desc = "When a user authenticates through Keystone, the gateway creates the new user "
                  "implicitly, in a tenant of its own that bears the user's name; the creation "
                  "can be limited to S3 only or to Swift only. The value is text, not a "
                  "boolean: each of the eight allowed words is stored as written."},
    {.name = "qxg_keystone_scope_enabled", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Enable logging of Keystone scope information in ops log",
     .long_desc = "When true, operations authenticated through Keystone carry scope information "
                  "(project, domain, roles) into the operations log; it is off by default "
                  "because it adds data to every log entry. Whether user identities are logged "
                  "is governed separately by qxg_keystone_scope_include_user. It requires "
                  "qxg_enable_ops_log to be on."},
    {.name = "qxg_keystone_scope_include_user", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Include human-readable identity names in Keystone scope logs",
     .long_desc = "When false, only opaque IDs are logged for the identity fields "
                  "\"project_id\", \"domain_id\", \"user_id\" and \"app_cred_id\", which keeps "
                  "names out of the logs for privacy; when true, the human-readable names "
                  "(\"project_name\", the domain names, \"user_name\", \"app_cred_name\") are "
                  "logged as well. The opaque IDs are logged in either case, so operators can "
                  "correlate entries with Keystone."},
    {.name = "qxg_keystone_scope_include_roles", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Include role names in Keystone scope logs"},
    {.name = "qxg_cross_domain_policy", .type = t_str, .level = l_advanced,
     .default_value = v_str("<allow-access-from domain=\"*\" secure=\"false\" />"),
     .services = {"qxg"},
     .desc = "QXG handle cross domain policy",
     .long_desc = "The policy returned when the \"crossdomain.xml\" resource is requested "
                  "(Swift compatibility)."},
    {.name = "qxg_healthcheck_disabling_path", .type = t_str, .level = l_dev, .services = {"qxg"},
     .desc = "Swift health check api can be disabled if a file can be accessed in this path."},
    {.name = "qxg_s3_auth_use_korva", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Specify whether S3 authentication uses credentials stored in KORVA"},
    {.name = "qxg_s3_auth_use_keystone", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Specify whether S3 authentication uses Keystone"},
    {.name = "qxg_s3_auth_order", .type = t_str, .level = l_advanced,
     .default_value = v_str("sts, external, local"), .services = {"qxg"},
     .desc = "Authentication strategy order to use for S3",
     .long_desc = "A comma-separated list of the authentication strategies that S3 requests "
                  "try, in the listed order. \"external\" stands for every configured external "
                  "engine and \"local\" for authentication against the credentials stored in "
                  "KORVA; the default order tries the external engines before the local one."},
    {.name = "qxg_s3_auth_disable_signature_url", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Should authentication with presigned URLs be disabled",
     .long_desc = "When true, every request presigned with a V2 or a V4 signature is refused."},
    {.name = "qxg_barbican_url", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "URL to barbican server."},
    {.name = "qxg_ldap_uri", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Space-separated list of LDAP servers in URI format, e.g. "
             "\"ldaps://<ldap.example.com>\""},
    {.name = "qxg_ldap_binddn", .type = t_str, .level = l_advanced,
     .default_value = v_str("uid=admin,cn=users,dc=example,dc=com"), .services = {"qxg"},
     .desc = "LDAP entry QXG will bind with (user match)."},
    {.name = "qxg_ldap_searchdn", .type = t_str, .level = l_advanced,
     .default_value = v_str("cn=users,cn=accounts,dc=example,dc=com"), .services = {"qxg"},
     .desc = "LDAP search base (basedn)."},
    {.name = "qxg_ldap_dnattr", .type = t_str, .level = l_advanced, .default_value = v_str("uid"),
     .services = {"qxg"},
     .desc = "LDAP attribute containing QXG user names (to form binddns)."},
    {.name = "qxg_ldap_secret", .type = t_str, .level = l_advanced,
     .default_value = v_str("/etc/openldap/secret"), .services = {"qxg"},
     .desc = "Path to file containing credentials for qxg_ldap_binddn."},
    {.name = "qxg_s3_auth_use_ldap", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Should S3 authentication use LDAP."},
    {.name = "qxg_ldap_searchfilter", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "LDAP search filter."},
    {.name = "qxg_opa_url", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "URL to OPA server."},
    {.name = "qxg_opa_token", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "The Bearer token OPA uses to authenticate client requests."},
    {.name = "qxg_opa_verify_ssl", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Should QXG verify the OPA server SSL certificate."},
    {.name = "qxg_use_opa_authz", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Should OPA be used to authorize client requests."},
    {.name = "qxg_admin_entry", .type = t_str, .level = l_advanced, .default_value = v_str("admin"),
     .services = {"qxg"},
     .desc = "Path prefix to be used for accessing QXG RESTful admin API.",
     .long_desc = "Multisite replication requires the value \"admin\", so deployments that "
                  "replicate between sites must leave this entry at its default."},
    {.name = "qxg_enforce_swift_acls", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "QXG enforce swift acls",
     .long_desc = "Whether the gateway enforces the special Swift-only ACLs; Swift has a "
                  "special ACL that gives permission to access all objects in a container."},
    {.name = "qxg_swift_token_expiration", .type = t_int, .level = l_advanced,
     .default_value = v_int(86400), .services = {"qxg"},
     .desc = "Expiration time (in seconds) for token generated through QXG Swift auth."},
    {.name = "qxg_print_continue", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "QXG support of 100-continue",
     .long_desc = "Whether the gateway explicitly sends 100 (continue) responses; this matters "
                  "mainly with FastCGI, since some FastCGI modules do not fully support the "
                  "feature."},
    {.name = "qxg_print_prohibited_content_length", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "QXG RFC-7230 compatibility",
     .long_desc = "When true, the gateway departs from RFC 7230 and sends \"Content-Length\" "
                  "with 204 and 304 responses."},
    {.name = "qxg_remote_addr_param", .type = t_str, .level = l_advanced,
     .default_value = v_str("REMOTE_ADDR"), .services = {"qxg"}, .see_also = {"qxg_enable_ops_log"},
     .desc = "HTTP header that holds the remote address in incoming requests.",
     .long_desc = "The gateway takes the origin of each request from the header named here. "
                  "Behind a reverse proxy the remote address names the proxy rather than the "
                  "originator; the proxy can add the originator's address in a separate HTTP "
                  "header, and naming that header here lets the gateway log the originator "
                  "correctly."},
    {.name = "qxg_op_thread_timeout", .type = t_int, .level = l_dev, .default_value = v_int(600),
     .services = {"qxg"},
     .desc = "Timeout for async korva coroutine operations."},
    {.name = "qxg_op_thread_suicide_timeout", .type = t_int, .level = l_dev,
     .default_value = v_int(0), .services = {"qxg"}},
    {.name = "qxg_thread_pool_size", .type = t_int, .level = l_basic, .default_value = v_int(128),
     .services = {"qxg"}, .see_also = {"qxg_max_concurrent_requests"},
     .desc = "QXG requests handling thread pool size.",
     .long_desc = "The number of requests that the gateway processes at the same time with the "
                  "\"civetweb\" or the \"fastcgi\" front end; a larger pool serves more "
                  "concurrent requests and uses more resources."},
    {.name = "qxg_num_control_oids", .type = t_int, .level = l_advanced, .default_value = v_int(8),
     .services = {"qxg"}, .see_also = {"qxg_cache_enabled", "qxg_max_control_aio"},
     .desc = "Number of control objects used for cross-QXG communication.",
     .long_desc = "The gateway processes of one zone send each other messages through this many "
                  "control objects; the messages carry metadata-cache invalidations, sent when "
                  "metadata such as user or bucket information changes. More control objects "
                  "let more of these messages proceed at once, at the cost of more resources."},
    {.name = "qxg_max_control_aio", .type = t_int, .level = l_advanced, .default_value = v_int(8),
     .services = {"qxg"}, .see_also = {"qxg_num_control_oids"},
     .desc = "Maximum number of concurrent operations over control objects.",
     .long_desc = "With metadata caching on, a gateway sends a watch to every control object at "
                  "startup and the matching unwatch at shutdown; up to this many of these "
                  "operations are in flight at once, which shortens startup and shutdown."},
    {.name = "qxg_verify_ssl", .type = t_bool, .level = l_advanced, .default_value = v_bool(true),
     .services = {"qxg"}, .see_also = {"qxg_keystone_verify_ssl"},
     .desc = "Should QXG verify SSL when connecting to a remote HTTP server",
     .long_desc = "Governs the requests that the gateway itself sends to other gateway servers "
                  "(multisite sync, for instance); when true, the remote peer's certificate and "
                  "host name are verified."},
    {.name = "qxg_enable_jwks_url_verification", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Enable JWKS url verification for AWS compliance",
     .long_desc = "When true, the JWKS URL endpoint is verified with the thumbprints that the "
                  "client supplied, and the older check, which verifies the certificates of a "
                  "JWT's \"x5c\" header against those thumbprints, is switched off."},
    {.name = "qxg_nfs_lru_lanes", .type = t_int, .level = l_advanced, .default_value = v_int(5),
     .services = {"qxg"}},
    {.name = "qxg_nfs_lru_lane_hiwat", .type = t_int, .level = l_advanced,
     .default_value = v_int(911), .services = {"qxg"}},
    {.name = "qxg_nfs_fhcache_partitions", .type = t_int, .level = l_advanced,
     .default_value = v_int(3), .services = {"qxg"}},
    {.name = "qxg_nfs_fhcache_size", .type = t_int, .level = l_advanced,
     .default_value = v_int(2017), .services = {"qxg"}},
    {.name = "qxg_nfs_namespace_expire_secs", .type = t_int, .level = l_advanced,
     .default_value = v_int(300), .min = v_int(1), .services = {"qxg"}},
    {.name = "qxg_nfs_max_gc", .type = t_int, .level = l_advanced, .default_value = v_int(300),
     .min = v_int(1), .services = {"qxg"}},
    {.name = "qxg_nfs_write_completion_interval_s", .type = t_int, .level = l_advanced,
     .default_value = v_int(10), .services = {"qxg"}},
    {.name = "qxg_nfs_s3_fast_attrs", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "use fast S3 attrs from bucket index (immutable only)",
     .long_desc = "The fast attributes are taken from the bucket index, which is sound only "
                  "while the NFS mounts are immutable."},
    {.name = "qxg_nfs_run_gc_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "run GC threads in libqxg (default off)"},
    {.name = "qxg_nfs_run_lc_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "run lifecycle threads in libqxg (default off)"},
    {.name = "qxg_nfs_run_quota_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "run quota threads in libqxg (default on)"},
    {.name = "qxg_nfs_run_restore_threads", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "run objects' restore threads in libqxg (default off)"},
    {.name = "qxg_nfs_run_sync_thread", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "run sync thread in libqxg (default off)"},
    {.name = "qxg_nfs_frontends", .type = t_str, .level = l_basic,
     .default_value = v_str("qxg-nfs"), .services = {"qxg"}, .see_also = {"qxg_frontends"},
     .desc = "QXG frontends configuration when running as libqxg/nfs",
     .long_desc = "A comma-separated list of front-end configurations; each configuration is "
                  "the front-end type, optionally followed by space-separated \"key=value\" "
                  "parameters."},
    {.name = "qxg_korva_pool_autoscale_bias", .type = t_float, .level = l_advanced,
     .default_value = v_float(4.0), .min = v_float(0.01), .max = v_float(100000.0),
     .services = {"qxg"},
     .desc = "pg_autoscale_bias value for QXG metadata (omap-heavy) pools"},
    {.name = "qxg_korva_pool_recovery_priority", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(5), .max = v_uint(10), .services = {"qxg"},
     .desc = "recovery_priority value for QXG metadata (omap-heavy) pools"},
    {.name = "qxg_zone", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_zonegroup", "qxg_realm"},
     .desc = "Zone name"},
    {.name = "qxg_zone_id", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_zone", "qxg_zonegroup", "qxg_realm"},
     .desc = "Zone ID"},
    {.name = "qxg_zone_root_pool", .type = t_str, .level = l_advanced,
     .default_value = v_str(".qxg.root"), .services = {"qxg"},
     .see_also = {"qxg_zonegroup_root_pool", "qxg_realm_root_pool", "qxg_period_root_pool"},
     .desc = "Zone root pool name",
     .long_desc = "The pool that holds the zone configuration."},
    {.name = "qxg_default_zone_info_oid", .type = t_str, .level = l_advanced,
     .default_value = v_str("default.zone"), .services = {"qxg"},
     .desc = "Default zone info object id",
     .long_desc = "The name of the KORVA object that holds the default zone information."},
    {.name = "qxg_region", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_zonegroup"},
     .desc = "Region name",
     .long_desc = "Obsolete; qxg_zonegroup takes its place."},
    {.name = "qxg_region_root_pool", .type = t_str, .level = l_advanced,
     .default_value = v_str(".qxg.root"), .services = {"qxg"},
     .see_also = {"qxg_zonegroup_root_pool"},
     .desc = "Region root pool",
     .long_desc = "Obsolete; qxg_zonegroup_root_pool takes its place."},
    {.name = "qxg_default_region_info_oid", .type = t_str, .level = l_advanced,
     .default_value = v_str("default.region"), .services = {"qxg"},
     .see_also = {"qxg_default_zonegroup_info_oid"},
     .desc = "Default region info object id",
     .long_desc = "Obsolete; qxg_default_zonegroup_info_oid takes its place."},
    {.name = "qxg_zonegroup", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_zone", "qxg_realm"},
     .desc = "Zonegroup name"},
    {.name = "qxg_zonegroup_id", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_zone", "qxg_zonegroup", "qxg_realm"},
     .desc = "Zonegroup ID"},
    {.name = "qxg_zonegroup_root_pool", .type = t_str, .level = l_advanced,
     .default_value = v_str(".qxg.root"), .services = {"qxg"},
     .see_also = {"qxg_zone_root_pool", "qxg_realm_root_pool", "qxg_period_root_pool"},
     .desc = "Zonegroup root pool",
     .long_desc = "The pool that holds the zonegroup configuration."},
    {.name = "qxg_default_zonegroup_info_oid", .type = t_str, .level = l_advanced,
     .default_value = v_str("default.zonegroup"), .services = {"qxg"}},
    {.name = "qxg_realm", .type = t_str, .level = l_advanced, .services = {"qxg"}},
    {.name = "qxg_realm_id", .type = t_str, .level = l_advanced, .services = {"qxg"}},
    {.name = "qxg_realm_root_pool", .type = t_str, .level = l_advanced,
     .default_value = v_str(".qxg.root"), .services = {"qxg"},
     .see_also = {"qxg_zonegroup_root_pool", "qxg_zone_root_pool", "qxg_period_root_pool"},
     .desc = "Realm root pool",
     .long_desc = "The pool that holds the realm configuration."},
    {.name = "qxg_default_realm_info_oid", .type = t_str, .level = l_advanced,
     .default_value = v_str("default.realm"), .services = {"qxg"}},
    {.name = "qxg_period_root_pool", .type = t_str, .level = l_advanced,
     .default_value = v_str(".qxg.root"), .services = {"qxg"},
     .see_also = {"qxg_zonegroup_root_pool", "qxg_zone_root_pool", "qxg_realm_root_pool"},
     .desc = "Period root pool",
     .long_desc = "The pool that holds the period configuration."},
    {.name = "qxg_period_latest_epoch_info_oid", .type = t_str, .level = l_dev,
     .default_value = v_str(".latest_epoch"), .services = {"qxg"}},
    {.name = "qxg_log_nonexistent_bucket", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"}, .see_also = {"qxg_enable_ops_log"},
     .desc = "Should QXG log operations on bucket that does not exist",
     .long_desc = "Applies to the ops log; when true, operations sent to buckets that do not "
                  "exist are logged as well. Such operations always fail and belong to no "
                  "particular user."},
    {.name = "qxg_log_object_name", .type = t_str, .level = l_advanced,
     .default_value = v_str("%Y-%m-%d-%H-%i-%n"), .services = {"qxg"},
     .see_also = {"qxg_enable_ops_log"},
     .desc = "Ops log object name format",
     .long_desc = "The format of the names of the KORVA objects in which the ops log stores its "
                  "data; the time zone of these names follows qxg_log_object_name_utc."},
    {.name = "qxg_log_object_name_utc", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .see_also = {"qxg_enable_ops_log", "qxg_log_object_name"},
     .desc = "Should ops log object name based on UTC",
     .long_desc = "When true, the names of the ops-log objects are based on UTC; when false, on "
                  "the local time zone."},
    {.name = "qxg_usage_max_shards", .type = t_int, .level = l_advanced, .default_value = v_int(32),
     .services = {"qxg"}, .see_also = {"qxg_enable_usage_log"},
     .desc = "Number of shards for usage log.",
     .long_desc = "The number of KORVA objects over which the gateway stores the usage log. "
                  "Every gateway daemon and every korvagw-admin command must use the same "
                  "value: with differing values, writes and reads or clears address different "
                  "objects, so that usage data shows as empty or is not cleared. The value is "
                  "set once for the whole cluster, in the global section of the central "
                  "configuration; korvagw-admin also accepts it as the command-line parameter "
                  "\"--qxg-usage-max-shards\"."},
    {.name = "qxg_usage_max_user_shards", .type = t_int, .level = l_advanced,
     .default_value = v_int(1), .min = v_int(1), .services = {"qxg"},
     .see_also = {"qxg_enable_usage_log"},
     .desc = "Number of shards for single user in usage log",
     .long_desc = "The number of usage-log shards over which the records of a single user are "
                  "spread."},
    {.name = "qxg_enable_ops_log", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .see_also = {"qxg_log_nonexistent_bucket", "qxg_log_object_name", "qxg_ops_log_korva",
                  "qxg_ops_log_socket_path", "qxg_ops_log_file_path"},
     .desc = "Enable ops log"},
    {.name = "qxg_enable_usage_log", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"}, .see_also = {"qxg_usage_max_shards"},
     .desc = "Enable the usage log"},
    {.name = "qxg_ops_log_korva", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .see_also = {"qxg_enable_ops_log", "qxg_log_object_name_utc", "qxg_log_object_name"},
     .desc = "Use KORVA for ops log",
     .long_desc = "When true, the gateway stores ops-log records in KORVA. Nothing removes "
                  "these records automatically, so they pile up without bound; the entry stays "
                  "false unless the administrator trims the records with \"korvagw-admin log "
                  "rm\"."},
    {.name = "qxg_ops_log_socket_path", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_enable_ops_log", "qxg_ops_log_data_backlog"},
     .desc = "Unix domain socket path for ops log.",
     .long_desc = "The path of a Unix domain socket on which the gateway listens for a "
                  "connection; once a listener is connected, the gateway sends the ops-log data "
                  "through it."},
    {.name = "qxg_ops_log_file_path", .type = t_str, .level = l_advanced,
     .daemon_default = v_str("/var/log/vexo/ops-log-$cluster-$name.log"), .services = {"qxg"},
     .see_also = {"qxg_enable_ops_log"},
     .desc = "File-system path for ops log.",
     .long_desc = "The file to which the gateway writes the ops log. Rotating it is the "
                  "deployment's task: some deployments rotate these logs under "
                  "\"/var/log/vexo/\" by themselves, others have to arrange a similar rotation. "
                  "The daemon default names the file after the cluster and the daemon through "
                  "the metavariables \"$cluster\" and \"$name\", which the configuration layer "
                  "expands."},
    {.name = "qxg_ops_log_data_backlog", .type = t_size, .level = l_advanced,
     .default_value = v_uint(5242880),  // 5 MiB
     .services = {"qxg"}, .see_also = {"qxg_enable_ops_log", "qxg_ops_log_socket_path"},
     .desc = "Ops log socket backlog",
     .long_desc = "The most ops-log data that the gateway keeps queued while it sends through "
                  "the Unix domain socket of qxg_ops_log_socket_path; beyond it, ops-log "
                  "entries are lost, so the listener has to read the data fast enough."},
    {.name = "qxg_usage_log_flush_threshold", .type = t_int, .level = l_advanced,
     .default_value = v_int(1024), .services = {"qxg"},
     .see_also = {"qxg_enable_usage_log", "qxg_usage_log_tick_interval"},
     .desc = "Number of entries in usage log before flushing",
     .long_desc = "The largest number of entries that the usage log holds before it is flushed "
                  "to the back end. The usage log is also flushed periodically "
                  "(qxg_usage_log_tick_interval), whatever the number of entries. One usage-log "
                  "entry stands for one or more operations on a single bucket."},
    {.name = "qxg_usage_log_tick_interval", .type = t_int, .level = l_advanced,
     .default_value = v_int(30), .services = {"qxg"},
     .see_also = {"qxg_enable_usage_log", "qxg_usage_log_flush_threshold"},
     .desc = "Number of seconds between usage log flush cycles",
     .long_desc = "In seconds, the time between consecutive usage-log flushes; the usage log "
                  "also flushes itself as soon as the number of pending entries reaches the "
                  "threshold of qxg_usage_log_flush_threshold."},
    {.name = "qxg_init_timeout", .type = t_int, .level = l_basic, .default_value = v_int(300),
     .services = {"qxg"},
     .desc = "Initialization timeout",
     .long_desc = "In seconds, how long the gateway allows for its initialization; a gateway "
                  "process whose initialization is not complete by then gives up and exits."},
    {.name = "qxg_mime_types_file", .type = t_str, .level = l_basic,
     .default_value = v_str("/etc/mime.types"), .services = {"qxg"},
     .desc = "Path to local mime types file",
     .long_desc = "The MIME types file serves uploads through the Swift API: when an uploaded "
                  "object's content type is not given, the gateway assigns one from the data of "
                  "this file."},
    {.name = "qxg_gc_max_objs", .type = t_int, .level = l_advanced, .flags = f_startup,
     .default_value = v_int(32), .services = {"qxg"},
     .see_also = {"qxg_gc_obj_min_wait", "qxg_gc_processor_max_time", "qxg_gc_processor_period",
                  "qxg_gc_max_concurrent_io"},
     .desc = "Number of shards for garbage collector data",
     .long_desc = "The number of garbage-collection shards, that is, of objects in the object "
                  "store in which the gateway keeps its garbage-collection records; the gateway "
                  "reads it once, when the daemon starts."},
    {.name = "qxg_gc_obj_min_wait", .type = t_int, .level = l_advanced,
     .default_value = v_int(7200), .services = {"qxg"},
     .see_also = {"qxg_gc_max_objs", "qxg_gc_processor_max_time", "qxg_gc_processor_period",
                  "qxg_gc_max_concurrent_io"},
     .desc = "Garbage collection object expiration time",
     .long_desc = "Seconds that the garbage collector waits before it purges the data of a "
                  "deleted object, since the object may still have readers; reading an object "
                  "extends its expiration time. Values below 30 minutes are not recommended; no "
                  "minimum is enforced."},
    {.name = "qxg_gc_processor_max_time", .type = t_int, .level = l_advanced,
     .default_value = v_int(3600), .services = {"qxg"},
     .see_also = {"qxg_gc_max_objs", "qxg_gc_obj_min_wait", "qxg_gc_processor_period",
                  "qxg_gc_max_concurrent_io"},
     .desc = "Length of time GC processor can lease shard",
     .long_desc = "The longest time, in seconds, that the garbage-collection thread of one "
                  "gateway process may hold its lease on a shard. The lease stops several "
                  "gateway processes from handling the same records at once; when a gateway "
                  "goes down uncleanly, the processing of its shard stays blocked for up to "
                  "this time."},
    {.name = "qxg_gc_processor_period", .type = t_int, .level = l_advanced,
     .default_value = v_int(3600), .services = {"qxg"},
     .see_also = {"qxg_gc_max_objs", "qxg_gc_obj_min_wait", "qxg_gc_processor_max_time",
                  "qxg_gc_max_concurrent_io", "qxg_gc_max_trim_chunk"},
     .desc = "Garbage collector cycle run time",
     .long_desc = "The time between the starts of two consecutive garbage-collector runs; a run "
                  "that lasts longer than the period is followed by the next one at once, "
                  "without waiting."},
    {.name = "qxg_gc_max_concurrent_io", .type = t_int, .level = l_advanced,
     .default_value = v_int(10), .services = {"qxg"},
     .see_also = {"qxg_gc_max_objs", "qxg_gc_obj_min_wait", "qxg_gc_processor_max_time",
                  "qxg_gc_max_trim_chunk"},
     .desc = "Max concurrent KORVA IO operations for garbage collection",
     .long_desc = "The most IO operations that the garbage-collection thread has in flight at "
                  "once while it purges old data."},
    {.name = "qxg_gc_max_trim_chunk", .type = t_int, .level = l_advanced,
     .default_value = v_int(16), .services = {"qxg"},
     .see_also = {"qxg_gc_max_objs", "qxg_gc_obj_min_wait", "qxg_gc_processor_max_time",
                  "qxg_gc_max_concurrent_io"},
     .desc = "Max number of keys to remove from garbage collector log in a single operation"},
    {.name = "qxg_gc_max_deferred_entries_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(3072), .services = {"qxg"},
     .desc = "maximum allowed size of deferred entries in queue head for gc"},
    {.name = "qxg_gc_max_queue_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(134213632), .services = {"qxg"},
     .see_also = {"osd_max_object_size", "qxg_gc_max_deferred_entries_size"},
     .desc = "Maximum allowed queue size for gc",
     .long_desc = "The largest size of each garbage-collection queue. It should not exceed "
                  "osd_max_object_size less qxg_gc_max_deferred_entries_size less 1K (1024); "
                  "with an osd_max_object_size of 128 MiB and the default 3072 of "
                  "qxg_gc_max_deferred_entries_size, that bound equals this entry's default."},
    {.name = "qxg_gc_max_deferred", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(50), .services = {"qxg"},
     .desc = "Number of maximum deferred data entries to be stored in queue for gc"},
    {.name = "qxg_s3_success_create_obj_status", .type = t_int, .level = l_advanced,
     .default_value = v_int(0), .services = {"qxg"},
     .desc = "HTTP return code override for object creation",
     .long_desc = "When not 0, the HTTP status code returned for a successful S3 object "
                  "creation; 0 overrides nothing."},
    {.name = "qxg_s3_client_max_sig_ver", .type = t_int, .level = l_advanced,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "Max S3 authentication signature version",
     .long_desc = "When greater than 0, the highest S3 signature version that is used is forced "
                  "to this value; 0 and negative values, such as the default, force nothing."},
    {.name = "qxg_resolve_cname", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Support vanity domain names via CNAME",
     .long_desc = "When true and a request was sent to a host in another domain, the gateway "
                  "queries DNS for that host; if a CNAME record is configured for it, the "
                  "gateway uses the record's target instead. This lets users point a domain of "
                  "their own at the data of their bucket."},
    {.name = "qxg_rest_conn_connect_to_resolved_ips", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .see_also = {"qxg_rest_conn_ip_fail_timeout_secs"},
     .long_desc = "When an endpoint's host name resolves to several A or AAAA records, libcurl "
                  "connects only to the first address that DNS returns. When this entry is "
                  "true, the gateway instead resolves each configured endpoint of its REST "
                  "connections to all of its addresses and spreads outgoing requests over them "
                  "in rotation, tracking the health of each address (see "
                  "qxg_rest_conn_ip_fail_timeout_secs). It applies to multisite replication "
                  "traffic between zones: a zone endpoint whose host name maps to several "
                  "gateway nodes then takes inter-zone traffic on all of them without an "
                  "outside load balancer."},
    {.name = "qxg_rest_conn_ip_fail_timeout_secs", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(2), .services = {"qxg"},
     .see_also = {"qxg_rest_conn_connect_to_resolved_ips"},
     .desc = "IP failure tracking timeout (requires qxg_rest_conn_connect_to_resolved_ips=true)",
     .long_desc = "While qxg_rest_conn_connect_to_resolved_ips is enabled, the gateway "
                  "remembers the time of each address's most recent connection failure; for "
                  "this many seconds afterwards the address counts as failed, and then it is "
                  "tried again in the normal rotation."},
    {.name = "qxg_obj_stripe_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(4194304),  // 4 MiB
     .services = {"qxg"},
     .desc = "QXG object stripe size",
     .long_desc = "The size of one stripe of a gateway object, which is the largest size of one "
                  "backing object in the object store; a larger gateway object spans several "
                  "backing objects."},
    {.name = "qxg_extended_http_attrs", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "QXG support extended HTTP attrs",
     .long_desc = "Names a further set of attributes that may be set on an object through HTTP "
                  "header fields when the object is put; once set, they are returned as HTTP "
                  "fields on GET and HEAD of the object."},
    {.name = "qxg_exit_timeout_secs", .type = t_int, .level = l_advanced,
     .default_value = v_int(120), .services = {"qxg"},
     .desc = "QXG shutdown timeout",
     .long_desc = "The number of seconds to wait at shutdown before the process exits "
                  "unconditionally."},
    {.name = "qxg_graceful_stop", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"}, .see_also = {"qxg_exit_timeout_secs"},
     .desc = "Delay the shutdown until all outstanding requests have completed",
     .long_desc = "When true, shutdown waits up to qxg_exit_timeout_secs for all outstanding "
                  "requests to complete before the process exits unconditionally; new HTTP "
                  "requests are not accepted during that time."},
    {.name = "qxg_get_obj_window_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(16777216),  // 16 MiB
     .services = {"qxg"},
     .desc = "QXG object read window size",
     .long_desc = "The window size, in bytes, of a single object read request."},
    {.name = "qxg_get_obj_max_req_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(4194304),  // 4 MiB
     .services = {"qxg"},
     .desc = "QXG object read chunk size",
     .long_desc = "The largest request, in bytes, that one object read operation sends to the "
                  "object store."},
    {.name = "qxg_relaxed_s3_bucket_names", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "QXG enable relaxed S3 bucket names",
     .long_desc = "When true, relaxed S3 bucket-name rules apply to buckets of the US region."},
    {.name = "qxg_defer_to_bucket_acls", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Bucket ACLs override object ACLs",
     .long_desc = "A non-empty value selects a mode: \"recurse\" uses the bucket's ACL for "
                  "authorization; \"full-control\" gives users who have full-control permission "
                  "on the bucket access to the object."},
    {.name = "qxg_list_buckets_max_chunk", .type = t_int, .level = l_advanced,
     .default_value = v_int(1000), .services = {"qxg"},
     .desc = "Max number of buckets to retrieve in a single listing operation",
     .long_desc = "The most entries that the gateway asks for in one back-end operation when it "
                  "fetches the list of a user's buckets; the back end may return fewer."},
    {.name = "qxg_md_log_max_shards", .type = t_int, .level = l_advanced,
     .default_value = v_int(64), .services = {"qxg"},
     .desc = "QXG number of metadata log shards",
     .long_desc = "The number of shards over which metadata-log entries are spread. It bounds "
                  "the parallelism of metadata sync, since a shard is processed by one gateway "
                  "at a time."},
    {.name = "qxg_curl_buffersize", .type = t_int, .level = l_dev, .default_value = v_int(524288),
     .min = v_int(1024), .max = v_int(524288), .services = {"qxg"},
     .long_desc = "The preferred size, in bytes, of libcurl's receive buffer (libcurl's "
                  "CURLOPT_BUFFERSIZE)."},
    {.name = "qxg_curl_wait_timeout_ms", .type = t_int, .level = l_dev,
     .default_value = v_int(1000), .services = {"qxg"}},
    {.name = "qxg_curl_low_speed_limit", .type = t_int, .level = l_advanced,
     .default_value = v_int(1024), .services = {"qxg"},
     .long_desc = "An average transfer speed in bytes per second; a transfer that stays below "
                  "it for qxg_curl_low_speed_time seconds is judged too slow by libcurl and "
                  "aborted. 0 disables the check."},
    {.name = "qxg_curl_low_speed_time", .type = t_int, .level = l_advanced,
     .default_value = v_int(300), .services = {"qxg"},
     .long_desc = "The number of seconds for which the transfer speed must stay below "
                  "qxg_curl_low_speed_limit before libcurl aborts the transfer as too slow. 0 "
                  "disables the check."},
    {.name = "qxg_curl_tcp_keepalive", .type = t_int, .level = l_advanced,
     .default_value = v_int(0), .enum_values = {"0", "1"}, .services = {"qxg"},
     .long_desc = "1 enables TCP keepalive on the HTTP client sockets that libcurl manages. It "
                  "concerns only the HTTP requests that the gateway sends itself, such as "
                  "requests to Keystone for authentication, multisite sync requests and "
                  "requests to key management servers for server-side encryption, and never the "
                  "connections that the HTTP front end receives."},
    {.name = "qxg_copy_obj_progress", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Send progress report through copy operation",
     .long_desc = "When true, the gateway sends progress information while a copy operation "
                  "runs."},
    {.name = "qxg_copy_obj_progress_every_bytes", .type = t_size, .level = l_advanced,
     .default_value = v_uint(1048576),  // 1 MiB
     .services = {"qxg"},
     .desc = "Send copy-object progress info after these many bytes"},
    {.name = "qxg_max_copy_obj_concurrent_io", .type = t_int, .level = l_advanced,
     .default_value = v_int(10), .services = {"qxg"},
     .desc = "Number of refcount operations to process concurrently when executing copy_obj"},
    {.name = "qxg_sync_obj_etag_verify", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Verify if the object copied from remote is identical to its source",
     .long_desc = "When true, the MD5 checksum of the data written at the destination is "
                  "computed and compared with the ETag stored with the source, which guards the "
                  "integrity of objects fetched from a remote server over HTTP, multisite sync "
                  "included."},
    {.name = "qxg_obj_tombstone_cache_size", .type = t_int, .level = l_advanced,
     .default_value = v_int(1000), .services = {"qxg"},
     .desc = "Max number of entries to keep in tombstone cache",
     .long_desc = "The tombstone cache serves multi-zone data sync: the gateway records removed "
                  "objects in it so that objects already removed are not synced again."},
    {.name = "qxg_data_log_window", .type = t_int, .level = l_advanced, .default_value = v_int(30),
     .services = {"qxg"},
     .desc = "Data log time window",
     .long_desc = "The data log records the buckets that hold objects modified within a time "
                  "window of this length, so that the sync process knows which buckets to scan "
                  "for data sync."},
    {.name = "qxg_data_log_changes_size", .type = t_int, .level = l_dev,
     .default_value = v_int(1000), .services = {"qxg"},
     .desc = "Max size of pending changes in data log",
     .long_desc = "The gateway updates the data log when the number of pending entries reaches "
                  "this number."},
    {.name = "qxg_data_log_num_shards", .type = t_int, .level = l_advanced,
     .default_value = v_int(128), .services = {"qxg"},
     .desc = "Number of data log shards",
     .long_desc = "The number of shards over which data-log entries are spread. It bounds the "
                  "parallelism of data sync, since a shard is processed by one gateway at a "
                  "time."},
    {.name = "qxg_data_sync_poll_interval", .type = t_int, .level = l_dev,
     .default_value = v_int(20), .services = {"qxg"}, .see_also = {"qxg_meta_sync_poll_interval"}},
    {.name = "qxg_meta_sync_poll_interval", .type = t_int, .level = l_dev,
     .default_value = v_int(20), .services = {"qxg"}, .see_also = {"qxg_data_sync_poll_interval"}},
    {.name = "qxg_bucket_sync_spawn_window", .type = t_int, .level = l_dev,
     .default_value = v_int(20), .services = {"qxg"},
     .see_also = {"qxg_data_sync_spawn_window", "qxg_meta_sync_spawn_window"}},
    {.name = "qxg_data_sync_spawn_window", .type = t_int, .level = l_dev,
     .default_value = v_int(20), .services = {"qxg"},
     .see_also = {"qxg_bucket_sync_spawn_window", "qxg_meta_sync_spawn_window"}},
    {.name = "qxg_meta_sync_spawn_window", .type = t_int, .level = l_dev,
     .default_value = v_int(20), .services = {"qxg"},
     .see_also = {"qxg_bucket_sync_spawn_window", "qxg_data_sync_spawn_window"}},
    {.name = "qxg_bucket_quota_ttl", .type = t_int, .level = l_advanced,
     .default_value = v_int(600), .services = {"qxg"},
     .desc = "Bucket quota stats cache TTL",
     .long_desc = "How long bucket statistics stay cached within one gateway instance."},
    {.name = "qxg_bucket_quota_cache_size", .type = t_int, .level = l_advanced,
     .default_value = v_int(10000), .services = {"qxg"},
     .desc = "QXG quota stats cache size",
     .long_desc = "The most entries in the quota statistics cache."},
    {.name = "qxg_bucket_default_quota_max_objects", .type = t_int, .level = l_basic,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "Default quota for max objects in a bucket",
     .long_desc = "The default quota on the number of objects in a bucket; a negative value, "
                  "such as the default -1, means unlimited."},
    {.name = "qxg_bucket_default_quota_max_size", .type = t_int, .level = l_advanced,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "Default quota for total size in a bucket",
     .long_desc = "The default quota on the total size of the objects in a bucket; a negative "
                  "value means unlimited."},
    {.name = "qxg_expose_bucket", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Send Bucket HTTP header with the response",
     .long_desc = "When true, responses carry a \"Bucket\" HTTP header that holds the name of "
                  "the bucket the operation acted on."},
    {.name = "qxg_frontends", .type = t_str, .level = l_basic,
     .default_value = v_str("beast port=7480"), .services = {"qxg"},
     .desc = "QXG frontends configuration",
     .long_desc = "A comma-separated list of front-end configurations; each is the front end's "
                  "type followed by an optional space-separated set of \"key=value\" parameters."},
    {.name = "qxg_frontend_defaults", .type = t_str, .level = l_advanced,
     .default_value = v_str("beast ssl_certificate=config://qxg/cert/$realm/$zone.crt "
                            "ssl_private_key=config://qxg/cert/$realm/$zone.key"),
     .services = {"qxg"},
     .desc = "QXG frontends default configuration",
     .long_desc = "A comma-separated list of default front-end configurations, in the form of "
                  "qxg_frontends. The default gives the \"beast\" front end its certificate and "
                  "private key as config:// locations under qxg/cert/, named by the "
                  "metavariables $realm and $zone."},
    {.name = "qxg_beast_enable_async", .type = t_bool, .level = l_dev,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Enable async request processing under beast using coroutines",
     .long_desc = "When true, the beast front end processes requests in coroutines, so that one "
                  "thread works on several requests at once; when false, the number of "
                  "concurrent requests is limited by the thread count, but the synchronous "
                  "calls are easier to debug and trace."},
    {.name = "qxg_asio_assert_yielding", .type = t_bool, .level = l_dev,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Trigger an assertion failure if an operation would block an asio thread"},
    {.name = "qxg_user_quota_bucket_sync_interval", .type = t_int, .level = l_advanced,
     .default_value = v_int(180), .services = {"qxg"},
     .desc = "User quota bucket sync interval",
     .long_desc = "The period over which modified buckets are accumulated before their "
                  "statistics are synced."},
    {.name = "qxg_user_quota_sync_interval", .type = t_int, .level = l_advanced,
     .default_value = v_int(86400), .services = {"qxg"},
     .desc = "User quota sync interval",
     .long_desc = "The period over which modified buckets are accumulated before the statistics "
                  "of the whole user are synced."},
    {.name = "qxg_user_quota_sync_idle_users", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Should sync idle users quota",
     .long_desc = "Whether the statistics of idle users are fully synced too."},
    {.name = "qxg_user_quota_sync_wait_time", .type = t_int, .level = l_advanced,
     .default_value = v_int(86400), .services = {"qxg"},
     .desc = "User quota full-sync wait time",
     .long_desc = "The least time between two full statistics syncs of a user who is not idle."},
    {.name = "qxg_user_default_quota_max_objects", .type = t_int, .level = l_basic,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "User quota max objects",
     .long_desc = "The default quota on the total number of objects of one user; a negative "
                  "value means unlimited."},
    {.name = "qxg_user_default_quota_max_size", .type = t_int, .level = l_basic,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "User quota max size",
     .long_desc = "The default quota on the total size of the objects of one user; a negative "
                  "value means unlimited."},
    {.name = "qxg_account_default_quota_max_objects", .type = t_int, .level = l_basic,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "Account quota max objects",
     .long_desc = "The default quota on the total number of objects of one account; a negative "
                  "value means unlimited."},
    {.name = "qxg_account_default_quota_max_size", .type = t_int, .level = l_basic,
     .default_value = v_int(-1), .services = {"qxg"},
     .desc = "Account quota max size",
     .long_desc = "The default quota on the total size of the objects of one account; a "
                  "negative value means unlimited."},
    {.name = "qxg_multipart_min_part_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(5242880),  // 5 MiB
     .services = {"qxg"},
     .desc = "Minimum S3 multipart-upload part size",
     .long_desc = "In a multipart upload, every part other than the last must be at least this "
                  "size."},
    {.name = "qxg_multipart_part_upload_limit", .type = t_int, .level = l_advanced,
     .default_value = v_int(10000), .services = {"qxg"},
     .desc = "Max number of parts in multipart upload"},
    {.name = "qxg_max_slo_entries", .type = t_int, .level = l_advanced,
     .default_value = v_int(1000), .services = {"qxg"},
     .desc = "Max number of entries in Swift Static Large Object manifest"},
    {.name = "qxg_olh_pending_timeout_sec", .type = t_int, .level = l_dev,
     .default_value = v_int(3600), .services = {"qxg"},
     .desc = "Max time for pending OLH change to complete",
     .long_desc = "The OLH is the logical head of a versioned object. Operations on it are "
                  "journaled as pending until they complete; one that has not completed within "
                  "this many seconds is removed from the journal."},
    {.name = "qxg_user_max_buckets", .type = t_int, .level = l_basic, .default_value = v_int(1000),
     .services = {"qxg"},
     .desc = "Max number of buckets per user",
     .long_desc = "The most buckets that one user may create. 0 means no limit; a negative "
                  "value means that users cannot create any new bucket, while the buckets they "
                  "already own remain theirs."},
    {.name = "qxg_objexp_gc_interval", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(600), .services = {"qxg"},
     .desc = "Swift objects expirer garbage collector interval"},
    {.name = "qxg_objexp_hints_num_shards", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(127), .services = {"qxg"},
     .desc = "Number of object expirer data shards",
     .long_desc = "The number of shards over which the Swift object expirer spreads the data it "
                  "stores."},
    {.name = "qxg_objexp_chunk_size", .type = t_uint, .level = l_dev, .default_value = v_uint(100),
     .services = {"qxg"}},
    {.name = "qxg_enable_static_website", .type = t_bool, .level = l_basic,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Enable static website APIs",
     .long_desc = "Switches the website control APIs on or off. The gateway serves static "
                  "websites only when S3 website host names are configured as well (see "
                  "qxg_dns_s3website_name)."},
    {.name = "qxg_enable_mdsearch", .type = t_bool, .level = l_basic, .default_value = v_bool(true),
     .services = {"qxg"},
     .desc = "Enable elastic metadata search APIs",
     .long_desc = "Switches the elastic metadata search APIs on or off."},
    {.name = "qxg_user_unique_email", .type = t_bool, .level = l_basic,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Require local QXG users to have unique email addresses",
     .long_desc = "Applies to the gateway's built-in user accounts: while true, no two of them "
                  "may have the same e-mail address."},
    {.name = "qxg_log_http_headers", .type = t_str, .level = l_basic, .services = {"qxg"},
     .desc = "List of HTTP headers to log",
     .long_desc = "A comma-separated list of request headers that are logged whenever a request "
                  "carries them. Names match without regard to case and are written in the "
                  "environment form of the example \"http_x_forwarded_for\" (the header "
                  "X-Forwarded-For)."},
    {.name = "qxg_num_async_korva_threads", .type = t_int, .level = l_advanced,
     .default_value = v_int(32), .services = {"qxg"},
     .desc = "Number of concurrent KORVA operations in multisite sync",
     .long_desc = "The number of object-store I/O operations that may run at once for multisite "
                  "sync; it covers the control work of sync, not the sync operations that move "
                  "the data."},
    {.name = "qxg_md_notify_interval_msec", .type = t_int, .level = l_advanced,
     .default_value = v_int(200), .services = {"qxg"},
     .desc = "Length of time to aggregate metadata changes",
     .long_desc = "In milliseconds: during this time the master zone gathers all metadata "
                  "changes that occur, and only then notifies all other zones."},
    {.name = "qxg_run_sync_thread", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Should run sync thread"},
    {.name = "qxg_sync_lease_period", .type = t_int, .level = l_dev, .default_value = v_int(120),
     .services = {"qxg"}},
    {.name = "qxg_sync_log_trim_interval", .type = t_int, .level = l_advanced,
     .default_value = v_int(1200), .services = {"qxg"},
     .desc = "Sync log trim interval",
     .long_desc = "The time in seconds between two attempts to trim the sync logs."},
    {.name = "qxg_sync_log_trim_max_buckets", .type = t_int, .level = l_advanced,
     .default_value = v_int(16), .services = {"qxg"},
     .see_also = {"qxg_sync_log_trim_interval", "qxg_sync_log_trim_min_cold_buckets",
                  "qxg_sync_log_trim_concurrent_buckets"},
     .desc = "Maximum number of buckets to trim per interval",
     .long_desc = "In each trim interval, at most this many buckets are considered for bucket "
                  "index log trimming, whatever the number of their bucket index shards. "
                  "Buckets with the most sync activity over the last trim interval come first."},
    {.name = "qxg_sync_log_trim_min_cold_buckets", .type = t_int, .level = l_advanced,
     .default_value = v_int(4), .services = {"qxg"},
     .see_also = {"qxg_sync_log_trim_interval", "qxg_sync_log_trim_max_buckets",
                  "qxg_sync_log_trim_concurrent_buckets"},
     .desc = "Minimum number of cold buckets to trim per interval",
     .long_desc = "Of the buckets chosen for bucket index log trimming in each trim interval "
                  "(at most qxg_sync_log_trim_max_buckets), at least this many must be cold "
                  "buckets. Cold buckets are taken in order from the list of all bucket "
                  "instances, so that every bucket is visited in time."},
    {.name = "qxg_sync_log_trim_concurrent_buckets", .type = t_int, .level = l_advanced,
     .default_value = v_int(4), .services = {"qxg"},
     .see_also = {"qxg_sync_log_trim_interval", "qxg_sync_log_trim_max_buckets",
                  "qxg_sync_log_trim_min_cold_buckets"},
     .desc = "Maximum number of buckets to trim in parallel"},
    {.name = "qxg_sync_data_inject_err_probability", .type = t_float, .level = l_dev,
     .default_value = v_float(0.0), .services = {"qxg"}},
    {.name = "qxg_sync_meta_inject_err_probability", .type = t_float, .level = l_dev,
     .default_value = v_float(0.0), .services = {"qxg"}},
    {.name = "qxg_sync_data_full_inject_err_probability", .type = t_float, .level = l_dev,
     .default_value = v_float(0.0), .services = {"qxg"}},
    {.name = "qxg_inject_delay_sec", .type = t_float, .level = l_dev, .default_value = v_float(0.0),
     .services = {"qxg"}, .see_also = {"qxg_inject_delay_pattern"},
     .desc = "delay duration in seconds for test injection points",
     .long_desc = "For integration and stress tests. A positive value adds an artificial delay "
                  "of that many seconds at the code paths whose delay points "
                  "qxg_inject_delay_pattern activates, so that timing-dependent cases can be "
                  "reproduced at will; a value that is not positive adds none."},
    {.name = "qxg_inject_delay_pattern", .type = t_str, .level = l_dev, .flags = f_runtime,
     .services = {"qxg"}, .see_also = {"qxg_inject_delay_sec"},
     .desc = "select which delay injection points are activated",
     .long_desc = "Chooses the delay points for qxg_inject_delay_sec. Each delay point has a "
                  "text of its own, such as \"delay_bucket_full_sync_loop\"; a point is active "
                  "when the pattern matches its text, and one pattern may activate several "
                  "points."},
    {.name = "qxg_sync_trace_history_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(4096),  // 4 KiB
     .services = {"qxg"},
     .desc = "Sync trace history size",
     .long_desc = "The value counts complete sync trace entries (4096 entries by default), "
                  "although the entry's type is size: at most that many are retained."},
    {.name = "qxg_sync_trace_per_node_log_size", .type = t_int, .level = l_advanced,
     .default_value = v_int(32), .services = {"qxg"},
     .desc = "Sync trace per-node log size",
     .long_desc = "The number of log entries retained for each sync-trace node."},
    {.name = "qxg_sync_trace_servicemap_update_interval", .type = t_int, .level = l_advanced,
     .default_value = v_int(10), .services = {"qxg"},
     .desc = "Sync-trace service-map update interval",
     .long_desc = "The number of seconds between two updates of the service map with sync-trace "
                  "events."},
    {.name = "qxg_period_push_interval", .type = t_float, .level = l_advanced,
     .default_value = v_float(2.0), .services = {"qxg"},
     .desc = "Period push interval",
     .long_desc = "The number of seconds to wait before a period push operation is tried again."},
    {.name = "qxg_period_push_interval_max", .type = t_float, .level = l_advanced,
     .default_value = v_float(30.0), .services = {"qxg"},
     .desc = "Period push maximum interval",
     .long_desc = "The wait before a period push is tried again grows by exponential backoff; "
                  "this is the longest wait, in seconds."},
    {.name = "qxg_safe_max_objects_per_shard", .type = t_int, .level = l_advanced,
     .default_value = v_int(102400), .services = {"qxg"},
     .see_also = {"qxg_shard_warning_threshold"},
     .desc = "Safe number of objects per shard",
     .long_desc = "The number of objects per bucket index shard that the gateway considers "
                  "safe. The gateway warns about a bucket whose object count per shard is above "
                  "qxg_shard_warning_threshold percent of this number; with both defaults, that "
                  "is above 92160 objects per shard (90 percent of 102400)."},
    {.name = "qxg_shard_warning_threshold", .type = t_float, .level = l_advanced,
     .default_value = v_float(90.0), .services = {"qxg"},
     .see_also = {"qxg_safe_max_objects_per_shard"},
     .desc = "Warn about max objects per shard",
     .long_desc = "A percentage, not a fraction (90.0 means 90 percent), of "
                  "qxg_safe_max_objects_per_shard. A bucket whose object count per shard passes "
                  "that share of the safe number draws the warning."},
    {.name = "qxg_swift_versioning_enabled", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Enable Swift versioning"},
    {.name = "qxg_swift_custom_header", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Enable swift custom header",
     .long_desc = "When not empty, the name of an HTTP header that may carry custom data. When "
                  "an object is uploaded with that header, the gateway stores the header's "
                  "content with the object and returns it when the bucket is listed. Empty "
                  "means that no such header is recognised."},
    {.name = "qxg_swift_need_stats", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Enable stats on bucket listing in Swift"},
    {.name = "qxg_reshard_num_logs", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(16), .min = v_uint(1), .services = {"qxg", "qxg"}},
    {.name = "qxg_reshard_bucket_lock_duration", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(360), .min = v_uint(30), .services = {"qxg", "qxg"},
     .tags = {"performance"},
     .desc = "Number of seconds the timeout on the reshard locks (bucket reshard lock and "
             "reshard log lock) are set to. As a reshard proceeds these locks can be "
             "renewed/extended. If too short, reshards cannot complete and will fail, causing a "
             "future reshard attempt. If too long a hung or crashed reshard attempt will keep "
             "the bucket locked for an extended period, not allowing QXG to detect the failed "
             "reshard attempt and recover."},
    {.name = "qxg_debug_inject_latency_bi_unlink", .type = t_uint, .level = l_dev,
     .default_value = v_uint(0), .services = {"qxg"},
     .desc = "Latency (in seconds) injected before qxg bucket index unlink op calls to simulate "
             "queueing latency and validate behavior of simultaneous delete requests which "
             "target the same object."},
    {.name = "qxg_reshard_progress_judge_interval", .type = t_uint, .level = l_dev,
     .default_value = v_uint(120), .services = {"qxg"},
     .desc = "interval (in seconds) of judging if bucket reshard failed in block state"},
    {.name = "qxg_reshard_progress_judge_ratio", .type = t_float, .level = l_dev,
     .default_value = v_float(0.5), .services = {"qxg"},
     .see_also = {"qxg_reshard_progress_judge_interval"},
     .desc = "ratio of reshard progress judge interval to randomly vary",
     .long_desc = "A random delay of up to this fraction of qxg_reshard_progress_judge_interval "
                  "is added to that interval when the gateway decides when to judge the "
                  "progress of a reshard. With the default 0.5 the judging time falls between 1 "
                  "and 1.5 times the interval."},
    {.name = "qxg_reshardlog_threshold", .type = t_uint, .level = l_dev,
     .default_value = v_uint(30000), .services = {"qxg", "osd"},
     .see_also = {"qxg_reshard_progress_judge_interval"},
     .desc = "threshold for a shard to record log before blocking writes"},
    {.name = "qxg_debug_inject_set_olh_err", .type = t_uint, .level = l_dev,
     .default_value = v_uint(0), .services = {"qxg"},
     .desc = "Whether to inject errors between korva olh modification initialization and bucket "
             "index instance linking. The value determines the error code. This exists for "
             "development and testing purposes to help simulate cases where bucket index "
             "entries aren't cleaned up by the request thread after an error scenario."},
    {.name = "qxg_debug_inject_olh_cancel_modification_err", .type = t_bool, .level = l_dev,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Whether to inject an error to simulate a failure to cancel olh modification. This "
             "exists for development and testing purposes."},
    {.name = "qxg_reshard_batch_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(64), .min = v_uint(8), .services = {"qxg", "qxg"},
     .tags = {"performance"},
     .desc = "Number of reshard entries to batch together before sending the operations to the "
             "CLS back-end"},
    {.name = "qxg_reshard_max_aio", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(128), .min = v_uint(16), .services = {"qxg", "qxg"},
     .tags = {"performance"},
     .desc = "Maximum number of outstanding asynchronous I/O operations to allow at a time "
             "during resharding"},
    {.name = "qxg_trust_forwarded_https", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"}, .see_also = {"qxg_crypt_require_ssl"},
     .desc = "Trust Forwarded and X-Forwarded-Proto headers",
     .long_desc = "For a gateway behind a proxy that terminates SSL. The gateway alone cannot "
                  "tell whether an incoming HTTP connection is secure; while this entry is true "
                  "it takes the \"Forwarded\" and \"X-Forwarded-Proto\" headers that the proxy "
                  "sends as the answer. Some features, such as server-side encryption (see "
                  "qxg_crypt_require_ssl), require a secure connection. The entry must stay "
                  "false unless a trusted proxy stands in front of the gateway, since otherwise "
                  "any client can set these headers in any request."},
    {.name = "qxg_crypt_require_ssl", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Requests including encryption key headers must be sent over ssl"},
    {.name = "qxg_crypt_default_encryption_key", .type = t_str, .level = l_dev,
     .services = {"qxg"}},
    {.name = "qxg_crypt_s3_kms_backend", .type = t_str, .level = l_advanced,
     .default_value = v_str("barbican"), .enum_values = {"barbican", "vault", "testing", "kmip"},
     .services = {"qxg"},
     .desc = "Where the SSE-KMS encryption keys are stored. Supported KMS systems are OpenStack "
             "Barbican ('barbican', the default) and HashiCorp Vault ('vault')."},
    {.name = "qxg_crypt_s3_kms_cache_enabled", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_cache_max_size", "qxg_crypt_s3_kms_cache_positive_ttl",
                  "qxg_crypt_s3_kms_cache_transient_error_ttl",
                  "qxg_crypt_s3_kms_cache_negative_ttl"},
     .desc = "Enable caching of encryption keys for SSE-KMS."},
    {.name = "qxg_crypt_s3_kms_cache_max_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(128), .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_cache_enabled"},
     .desc = "Maximum number of SSE-KMS secrets cached. Each key consumes 32 byte (AES-256) + "
             "overhead in memory"},
    {.name = "qxg_crypt_s3_kms_cache_positive_ttl", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(60), .min = v_uint(10), .max = v_uint(3600), .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_cache_enabled"},
     .desc = "Time in seconds after which the KMS cache evicts successful lookups."},
    {.name = "qxg_crypt_s3_kms_encryption_keys", .type = t_str, .level = l_dev,
     .services = {"qxg"}},
    {.name = "qxg_crypt_s3_kms_cache_transient_error_ttl", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(10), .min = v_uint(0), .max = v_uint(3600), .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_cache_enabled"},
     .desc = "Time in seconds after which the KMS cache evicts entries representing transient "
             "errors (timeouts, temporary outages, misconfiguration, etc)."},
    {.name = "qxg_crypt_s3_kms_cache_negative_ttl", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(120), .min = v_uint(0), .max = v_uint(3600), .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_cache_enabled"},
     .desc = "Time in seconds after which the KMS cache evicts permanent look-up errors (e.g "
             "key does not exist)."},
    {.name = "qxg_crypt_s3_kms_testing_delay", .type = t_uint, .level = l_dev,
     .default_value = v_uint(0), .services = {"qxg"},
     .desc = "Add delay in milliseconds to the 'testing' KMS key retrieval."},
    {.name = "qxg_crypt_vault_auth", .type = t_str, .level = l_advanced,
     .default_value = v_str("token"), .enum_values = {"token", "agent"}, .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_backend", "qxg_crypt_vault_addr",
                  "qxg_crypt_vault_token_file"},
     .desc = "Type of authentication method to be used with Vault."},
    {.name = "qxg_crypt_vault_token_file", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_backend", "qxg_crypt_vault_auth", "qxg_crypt_vault_addr"},
     .desc = "If authentication method is 'token', provide a path to the token file, which for "
             "security reasons should readable only by Korva Gateway."},
    {.name = "qxg_crypt_vault_addr", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_backend", "qxg_crypt_vault_auth", "qxg_crypt_vault_prefix"},
     .desc = "Vault server base address."},
    {.name = "qxg_crypt_vault_prefix", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_backend", "qxg_crypt_vault_addr", "qxg_crypt_vault_auth"},
     .desc = "Vault secret URL prefix, which can be used to restrict access to a particular "
             "subset of the Vault secret space."},
    {.name = "qxg_crypt_vault_secret_engine", .type = t_str, .level = l_advanced,
     .default_value = v_str("transit"), .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_backend", "qxg_crypt_vault_auth", "qxg_crypt_vault_addr"},
     .desc = "Vault Secret Engine to be used to retrieve encryption keys."},
    {.name = "qxg_crypt_vault_namespace", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_crypt_s3_kms_backend", "qxg_crypt_vault_auth", "qxg_crypt_vault_addr"},
     .desc = "Vault Namespace to be used to select your tenant"},
    {.name = "qxg_crypt_vault_verify_ssl", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Should QXG verify the vault server SSL certificate."},
    {.name = "qxg_crypt_vault_ssl_cacert", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Path for custom ca certificate for accessing vault server"},
    {.name = "qxg_crypt_vault_ssl_clientcert", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Path for custom client certificate for accessing vault server"},
    {.name = "qxg_crypt_vault_ssl_clientkey", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Path for private key required for client cert"},
    {.name = "qxg_crypt_kmip_addr", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "kmip server address"},
    {.name = "qxg_crypt_kmip_ca_path", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "ca for kmip servers"},
    {.name = "qxg_crypt_kmip_username", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "when authenticating via username"},
    {.name = "qxg_crypt_kmip_password", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "optional w/ username"},
    {.name = "qxg_crypt_kmip_client_cert", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "connect using client certificate"},
    {.name = "qxg_crypt_kmip_client_key", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "connect using client certificate"},
    {.name = "qxg_crypt_kmip_kms_key_template", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "sse-kms; kmip key names"},
    {.name = "qxg_crypt_kmip_s3_key_template", .type = t_str, .level = l_advanced,
     .default_value = v_str("$keyid"), .services = {"qxg"},
     .desc = "sse-s3; kmip key template"},
    {.name = "qxg_crypt_suppress_logs", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Suppress logs that might print client key"},
    {.name = "qxg_crypt_sse_algorithm", .type = t_str, .level = l_advanced,
     .default_value = v_str("aes-256-cbc"), .enum_values = {"aes-256-cbc", "aes-256-gcm"},
     .services = {"qxg"}, .see_also = {"qxg_crypt_require_ssl"},
     .desc = "Default encryption algorithm for server-side encryption",
     .long_desc = "The algorithm applies to new objects encrypted in any of the server-side "
                  "modes SSE-C, SSE-KMS, SSE-S3 and \"QXG-AUTO\". \"aes-256-cbc\" is the legacy "
                  "choice, compatible with older gateway versions; \"aes-256-gcm\" gives "
                  "authenticated encryption and is the recommended one. An object that is "
                  "already encrypted is always decrypted with the algorithm recorded in its own "
                  "metadata, whatever this entry says, so a change affects only objects written "
                  "after it."},
    {.name = "qxg_crypt_sse_s3_backend", .type = t_str, .level = l_advanced,
     .default_value = v_str("vault"), .enum_values = {"vault"}, .services = {"qxg"},
     .desc = "Where the SSE-S3 encryption keys are stored. The only valid choice here is "
             "HashiCorp Vault ('vault')."},
    {.name = "qxg_crypt_sse_s3_vault_secret_engine", .type = t_str, .level = l_advanced,
     .default_value = v_str("transit"), .services = {"qxg"},
     .see_also = {"qxg_crypt_sse_s3_backend", "qxg_crypt_sse_s3_vault_auth",
                  "qxg_crypt_sse_s3_vault_addr"},
     .desc = "Vault Secret Engine to be used to retrieve encryption keys."},
    {.name = "qxg_crypt_sse_s3_key_template", .type = t_str, .level = l_advanced,
     .default_value = v_str("%bucket_id"), .services = {"qxg"},
     .see_also = {"qxg_crypt_sse_s3_backend", "qxg_crypt_sse_s3_vault_auth",
                  "qxg_crypt_sse_s3_vault_addr"},
     .desc = "template for per-bucket SSE-S3 keys in Vault.",
     .long_desc = "The value is the template for each bucket's SSE-S3 key. It may contain "
                  "\"%bucket_id\", which expands to the bucket marker (the unique uuid given to "
                  "the bucket), and \"%owner_id\", which expands to the owner's id; every other "
                  "use of \"%\" is reserved. When the template contains \"%bucket_id\", the "
                  "bucket's keys are removed automatically when the bucket is removed."},
    {.name = "qxg_crypt_sse_s3_vault_auth", .type = t_str, .level = l_advanced,
     .default_value = v_str("token"), .enum_values = {"token", "agent"}, .services = {"qxg"},
     .see_also = {"qxg_crypt_sse_s3_backend", "qxg_crypt_sse_s3_vault_addr",
                  "qxg_crypt_sse_s3_vault_token_file"},
     .desc = "Type of authentication method to be used with SSE-S3 and Vault."},
    {.name = "qxg_crypt_sse_s3_vault_token_file", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .see_also = {"qxg_crypt_sse_s3_backend", "qxg_crypt_sse_s3_vault_auth",
                  "qxg_crypt_sse_s3_vault_addr"},
     .desc = "If authentication method is 'token', provide a path to the token file, which for "
             "security reasons should readable only by Korva Gateway."},
    {.name = "qxg_crypt_sse_s3_vault_addr", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .see_also = {"qxg_crypt_sse_s3_backend", "qxg_crypt_sse_s3_vault_auth",
                  "qxg_crypt_sse_s3_vault_prefix"},
     .desc = "SSE-S3 Vault server base address."},
    {.name = "qxg_crypt_sse_s3_vault_prefix", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .see_also = {"qxg_crypt_sse_s3_backend", "qxg_crypt_sse_s3_vault_addr",
                  "qxg_crypt_sse_s3_vault_auth"},
     .desc = "SSE-S3 Vault secret URL prefix, which can be used to restrict access to a "
             "particular subset of the Vault secret space."},
    {.name = "qxg_crypt_sse_s3_vault_namespace", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .see_also = {"qxg_crypt_sse_s3_backend", "qxg_crypt_sse_s3_vault_auth",
                  "qxg_crypt_sse_s3_vault_addr"},
     .desc = "Vault Namespace to be used to select your tenant"},
    {.name = "qxg_crypt_sse_s3_vault_verify_ssl", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Should QXG verify the vault server SSL certificate."},
    {.name = "qxg_crypt_sse_s3_vault_ssl_cacert", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Path for custom ca certificate for accessing vault server"},
    {.name = "qxg_crypt_sse_s3_vault_ssl_clientcert", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Path for custom client certificate for accessing vault server"},
    {.name = "qxg_crypt_sse_s3_vault_ssl_clientkey", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "Path for private key required for client cert"},
    {.name = "qxg_list_bucket_min_readahead", .type = t_int, .level = l_advanced,
     .default_value = v_int(1000), .services = {"qxg"},
     .desc = "Minimum number of entries to request from korva for bucket listing"},
    {.name = "qxg_rest_getusage_op_compat", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "REST GetUsage request backward compatibility"},
    {.name = "qxg_torrent_flag", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "When true, uploaded objects will calculate and store a SHA256 hash of object data "
             "so the object can be retrieved as a torrent file"},
    {.name = "qxg_torrent_tracker", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Torrent field announce and announce list"},
    {.name = "qxg_torrent_createby", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "torrent field created by"},
    {.name = "qxg_torrent_comment", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Torrent field comment"},
    {.name = "qxg_torrent_encoding", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "torrent field encoding"},
    {.name = "qxg_data_notify_interval_msec", .type = t_int, .level = l_advanced,
     .default_value = v_int(0), .services = {"qxg"},
     .desc = "data changes notification interval to followers",
     .long_desc = "In multisite operation the gateway broadcasts the new entries of its data "
                  "changes log to the peer zones at this interval, in milliseconds, so that "
                  "they can give priority to syncing some of the most recent changes; 0 turns "
                  "the broadcasts off."},
    {.name = "qxg_torrent_origin", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Torrent origin"},
    {.name = "qxg_torrent_sha_unit", .type = t_size, .level = l_advanced,
     .default_value = v_uint(524288),  // 512 KiB
     .services = {"qxg"}},
    {.name = "qxg_torrent_max_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(5368709120),  // 5 GiB
     .services = {"qxg"}, .see_also = {"qxg_torrent_flag"},
     .desc = "Objects over this size will not store torrent info."},
    {.name = "qxg_dynamic_resharding", .type = t_bool, .level = l_basic,
     .default_value = v_bool(true), .services = {"qxg"},
     .see_also = {"qxg_max_objs_per_shard", "qxg_max_dynamic_shards"},
     .desc = "Enable dynamic resharding",
     .long_desc = "When true, the gateway raises the shard count of buckets that hold many "
                  "objects per shard."},
    {.name = "qxg_dynamic_resharding_may_reduce", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"}, .see_also = {"qxg_dynamic_resharding"},
     .desc = "Whether dynamic resharding can reduce the number of shards",
     .long_desc = "When true, dynamic resharding may also lower the shard count of a bucket "
                  "that has too many shards."},
    {.name = "qxg_dynamic_resharding_reduction_wait", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(120), .min = v_uint(0), .services = {"qxg"},
     .see_also = {"qxg_dynamic_resharding", "qxg_dynamic_resharding_may_reduce"},
     .desc = "Number of hours to delay bucket index shard reduction.",
     .long_desc = "The delay between finding that a bucket's shard count could be reduced and "
                  "doing it, so that buckets whose object counts rise and fall regularly are "
                  "not resharded back and forth; the pending reduction is cancelled if the "
                  "object count rises significantly during the delay. A value that is too low "
                  "can reduce the cluster's performance significantly."},
    {.name = "qxg_max_objs_per_shard", .type = t_uint, .level = l_basic,
     .default_value = v_uint(100000), .services = {"qxg"},
     .see_also = {"qxg_dynamic_resharding", "qxg_max_dynamic_shards"},
     .desc = "Max objects per shard for dynamic resharding",
     .long_desc = "The largest number of objects per bucket index shard that dynamic resharding "
                  "allows; a bucket above it gets an automatic reshard."},
    {.name = "qxg_max_dynamic_shards", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(1999), .min = v_uint(1), .services = {"qxg"},
     .see_also = {"qxg_dynamic_resharding", "qxg_max_objs_per_shard"},
     .desc = "Max shards that dynamic resharding can create",
     .long_desc = "The most bucket index shards that dynamic resharding creates on its own; it "
                  "does not limit a reshard that a user asks for. The value is best a prime "
                  "number."},
    {.name = "qxg_reshard_thread_interval", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(600), .min = v_uint(10), .services = {"qxg"},
     .desc = "Number of seconds between processing of reshard log entries"},
    {.name = "qxg_reshard_debug_interval", .type = t_int, .level = l_dev,
     .default_value = v_int(-1), .services = {"qxg"},
     .see_also = {"qxg_dynamic_resharding", "qxg_reshard_thread_interval",
                  "qxg_dynamic_resharding_reduction_wait"},
     .desc = "The number of seconds that simulate one \"day\" in order to debug QXG dynamic "
             "resharding. Do *not* modify for a production cluster.",
     .long_desc = "For debugging dynamic resharding only: the number of seconds that count as "
                  "one simulated \"day\" (600 makes every ten minutes a day). Values below 1 "
                  "are ignored and leave dynamic resharding's behaviour unchanged."},
    {.name = "qxg_cache_expiry_interval", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(900), .services = {"qxg", "qxg"}, .tags = {"performance"},
     .desc = "Number of seconds before entries in the cache are assumed stale and re-fetched. "
             "Zero is never.",
     .long_desc = "The gateway keeps metadata and objects in an internal cache, kept consistent "
                  "by notify events that the OSDs relay between the gateway processes that "
                  "watch them. Should that notification fail, this entry bounds how long cached "
                  "data is taken as valid, so that a gateway instance that falls out of sync "
                  "recovers in the end; 0 turns cache expiry off."},
    {.name = "qxg_inject_notify_timeout_probability", .type = t_float, .level = l_dev,
     .default_value = v_float(0.0), .min = v_float(0.0), .max = v_float(1.0),
     .services = {"qxg", "qxg"}, .tags = {"fault injection", "testing"},
     .desc = "Likelihood of ignoring a notify",
     .long_desc = "The probability, a floating-point value from 0 to 1, with which the "
                  "gateway's cache ignores a cache notify message; it serves the development "
                  "and testing of cache consistency and recovery, actively causes failures, and "
                  "is not for production clusters."},
    {.name = "qxg_max_notify_retries", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(10), .services = {"qxg", "qxg"}, .tags = {"error recovery"},
     .desc = "Number of attempts to notify peers before giving up.",
     .long_desc = "How many times the gateway tries to update a peer's cache after an error "
                  "before it gives up; it matters only under very heavy load, and a higher "
                  "value can make some operations take longer in exceptional cases and, rarely, "
                  "make clients time out."},
    {.name = "qxg_sts_entry", .type = t_str, .level = l_advanced, .default_value = v_str("sts"),
     .services = {"qxg"},
     .desc = "STS URL prefix",
     .long_desc = "The URL path prefix of internal STS requests."},
    {.name = "qxg_sts_key", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "STS Key",
     .long_desc = "The key that encrypts and decrypts role session tokens; its form is the "
                  "base64 text of an encoded key, such as the command \"vexo-authtool "
                  "--gen-print-key\" prints. All gateway instances of a zone use the same key, "
                  "and in a multisite configuration all zones of a realm do."},
    {.name = "qxg_s3_auth_use_sts", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Should S3 authentication use STS."},
    {.name = "qxg_sts_max_session_duration", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(43200), .services = {"qxg"},
     .see_also = {"qxg_sts_min_session_duration"},
     .desc = "Session token max duration",
     .long_desc = "The upper limit of the \"durationSeconds\" of the temporary credentials that "
                  "\"GetSessionToken\" returns."},
    {.name = "qxg_sts_min_session_duration", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(900), .services = {"qxg"},
     .see_also = {"qxg_sts_max_session_duration"},
     .desc = "Minimum allowed duration of a session",
     .long_desc = "The lower limit of the \"durationSeconds\" of the temporary credentials that "
                  "\"AssumeRole*\" calls return."},
    {.name = "qxg_max_listing_results", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(5000), .min = v_uint(1), .max = v_uint(100000),
     .services = {"qxg", "qxg"},
     .desc = "Upper bound on results in listing operations, ListObjects max-keys",
     .long_desc = "The largest value that listing-like S3 operations accept for their count: "
                  "\"max-keys\" of ListObjects and ListObjectsVersions, \"max-uploads\" of "
                  "ListMultipartUploads and \"max-parts\" of ListParts."},
    {.name = "qxg_sts_token_introspection_url", .type = t_str, .level = l_advanced,
     .services = {"qxg"},
     .desc = "STS Web Token introspection URL",
     .long_desc = "The URL at which an STS web token is introspected."},
    {.name = "qxg_sts_client_id", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Client Id",
     .long_desc = "The client id that the introspection of a web token needs."},
    {.name = "qxg_sts_client_secret", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "Client Secret",
     .long_desc = "The client secret that the introspection of a web token needs."},
    {.name = "qxg_max_concurrent_requests", .type = t_int, .level = l_basic,
     .default_value = v_int(1024), .services = {"qxg"}, .tags = {"performance"},
     .see_also = {"qxg_frontends", "qxg_thread_pool_size"},
     .desc = "Maximum number of concurrent HTTP requests.",
     .long_desc = "The largest number of HTTP requests that the beast front end processes at "
                  "once; a lower value limits memory use under heavy load."},
    {.name = "qxg_scheduler_type", .type = t_str, .level = l_advanced,
     .default_value = v_str("throttler"), .services = {"qxg"},
     .desc = "Set the type of dmclock scheduler, defaults to throttler. Other valid value is "
             "dmclock which is experimental."},
    {.name = "qxg_dmclock_admin_res", .type = t_float, .level = l_advanced,
     .default_value = v_float(100.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_admin_wgt", "qxg_dmclock_admin_lim"},
     .desc = "mclock reservation for admin requests"},
    {.name = "qxg_dmclock_admin_wgt", .type = t_float, .level = l_advanced,
     .default_value = v_float(100.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_admin_res", "qxg_dmclock_admin_lim"},
     .desc = "mclock weight for admin requests"},
    {.name = "qxg_dmclock_admin_lim", .type = t_float, .level = l_advanced,
     .default_value = v_float(0.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_admin_res", "qxg_dmclock_admin_wgt"},
     .desc = "mclock limit for admin requests"},
    {.name = "qxg_dmclock_auth_res", .type = t_float, .level = l_advanced,
     .default_value = v_float(200.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_auth_wgt", "qxg_dmclock_auth_lim"},
     .desc = "mclock reservation for object data requests"},
    {.name = "qxg_dmclock_auth_wgt", .type = t_float, .level = l_advanced,
     .default_value = v_float(100.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_auth_res", "qxg_dmclock_auth_lim"},
     .desc = "mclock weight for object data requests"},
    {.name = "qxg_dmclock_auth_lim", .type = t_float, .level = l_advanced,
     .default_value = v_float(0.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_auth_res", "qxg_dmclock_auth_wgt"},
     .desc = "mclock limit for object data requests"},
    {.name = "qxg_dmclock_data_res", .type = t_float, .level = l_advanced,
     .default_value = v_float(500.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_data_wgt", "qxg_dmclock_data_lim"},
     .desc = "mclock reservation for object data requests"},
    {.name = "qxg_dmclock_data_wgt", .type = t_float, .level = l_advanced,
     .default_value = v_float(500.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_data_res", "qxg_dmclock_data_lim"},
     .desc = "mclock weight for object data requests"},
    {.name = "qxg_dmclock_data_lim", .type = t_float, .level = l_advanced,
     .default_value = v_float(0.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_data_res", "qxg_dmclock_data_wgt"},
     .desc = "mclock limit for object data requests"},
    {.name = "qxg_dmclock_metadata_res", .type = t_float, .level = l_advanced,
     .default_value = v_float(500.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_metadata_wgt", "qxg_dmclock_metadata_lim"},
     .desc = "mclock reservation for metadata requests"},
    {.name = "qxg_dmclock_metadata_wgt", .type = t_float, .level = l_advanced,
     .default_value = v_float(500.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_metadata_res", "qxg_dmclock_metadata_lim"},
     .desc = "mclock weight for metadata requests"},
    {.name = "qxg_dmclock_metadata_lim", .type = t_float, .level = l_advanced,
     .default_value = v_float(0.0), .services = {"qxg"},
     .see_also = {"qxg_dmclock_metadata_res", "qxg_dmclock_metadata_wgt"},
     .desc = "mclock limit for metadata requests"},
    {.name = "qxg_d3n_l1_local_datacache_enabled", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Enable datacenter-scale dataset delivery local cache"},
    {.name = "qxg_d3n_l1_datacache_persistent_path", .type = t_str, .level = l_advanced,
     .default_value = v_str("/tmp/qxg_datacache/"), .services = {"qxg"},
     .desc = "path for the directory for storing the local cache objects data"},
    {.name = "qxg_d3n_l1_datacache_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(1073741824),  // 1 GiB
     .services = {"qxg"},
     .desc = "datacache maximum size on disk in bytes"},
    {.name = "qxg_d3n_l1_evict_cache_on_start", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "clear the content of the persistent data cache directory on start"},
    {.name = "qxg_d3n_l1_fadvise", .type = t_int, .level = l_advanced, .default_value = v_int(4),
     .services = {"qxg"},
     .desc = "posix_fadvise() flag for access pattern of cache files",
     .long_desc = "The advice given to posix_fadvise() for the cache files; 4 "
                  "(POSIX_FADV_DONTNEED) bypasses the page cache."},
    {.name = "qxg_d3n_l1_eviction_policy", .type = t_str, .level = l_advanced,
     .default_value = v_str("lru"), .enum_values = {"lru", "random"}, .services = {"qxg"},
     .desc = "select the d3n cache eviction policy"},
    {.name = "qxg_d3n_libaio_aio_threads", .type = t_int, .level = l_advanced,
     .default_value = v_int(20), .services = {"qxg"}, .see_also = {"qxg_thread_pool_size"},
     .desc = "specifies the maximum number of worker threads that may be used by libaio"},
    {.name = "qxg_d3n_libaio_aio_num", .type = t_int, .level = l_advanced,
     .default_value = v_int(64), .services = {"qxg"}, .see_also = {"qxg_thread_pool_size"},
     .desc = "specifies the maximum number of simultaneous I/O requests that libaio expects to "
             "enqueue"},
    {.name = "qxg_d4n_l1_datacache_persistent_path", .type = t_str, .level = l_advanced,
     .default_value = v_str("/tmp/qxg_d4n_datacache/"), .services = {"qxg"},
     .desc = "path used for storing locally cached object data",
     .long_desc = "The directory in which the local SSD cache back end of D4N writes and reads "
                  "object data. That back end is the D4N filter's default; the Redis driver "
                  "keeps its data in a Redis server and does not use the directory, and there "
                  "is no other cache back end."},
    {.name = "qxg_d4n_l1_datacache_disk_reserve", .type = t_size, .level = l_advanced,
     .default_value = v_uint(1073741824),  // 1 GiB
     .services = {"qxg"},
     .desc = "amount of disk space to keep free for datacache",
     .long_desc = "The local SSD cache grows until the disk's usage reaches the disk's total "
                  "space less this reserve."},
    {.name = "qxg_d4n_l1_evict_cache_on_start", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "clear the contents of the persistent datacache on start",
     .long_desc = "When true, the local SSD cache clears the directory named by "
                  "qxg_d4n_l1_datacache_persistent_path on start; when false, it keeps the "
                  "directory's contents."},
    {.name = "qxg_d4n_l1_fadvise", .type = t_int, .level = l_advanced, .default_value = v_int(4),
     .services = {"qxg"},
     .desc = "posix_fadvise() flag for access pattern of cache files",
     .long_desc = "The advice given to posix_fadvise() for the cache files; 4 "
                  "(POSIX_FADV_DONTNEED) bypasses the page cache."},
    {.name = "qxg_d4n_l1_write_open_flags", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(4096), .services = {"qxg"},
     .desc = "cache files write 'man 2 open' 'file status flags' modifiers",
     .long_desc = "A set of open(2) file status flags, in decimal, that modifies the flags with "
                  "which the cache opens its files for writing; 0 modifies nothing. Examples, "
                  "in the values of fcntl-linux.h converted from octal: O_SYNC 1052672 and "
                  "O_DSYNC 4096 (the default) for synchronized I/O, O_DIRECT 16384."},
    {.name = "qxg_d4n_libaio_aio_threads", .type = t_int, .level = l_advanced,
     .default_value = v_int(20), .services = {"qxg"}, .see_also = {"qxg_thread_pool_size"},
     .desc = "specifies the maximum number of worker threads that may be used by libaio",
     .long_desc = "The SSD cache back end reads it at initialization as the largest number of "
                  "worker threads that libaio may use; the Redis cache back end does not use it."},
    {.name = "qxg_d4n_libaio_aio_num", .type = t_int, .level = l_advanced,
     .default_value = v_int(64), .services = {"qxg"}, .see_also = {"qxg_thread_pool_size"},
     .desc = "specifies the maximum number of simultaneous I/O requests that libaio expects to "
             "enqueue",
     .long_desc = "The SSD cache back end reads it at initialization as the largest number of "
                  "simultaneous I/O requests that libaio can expect to enqueue; the Redis cache "
                  "back end does not use it."},
    {.name = "qxg_lfuda_sync_frequency", .type = t_int, .level = l_advanced, .flags = f_startup,
     .default_value = v_int(60), .services = {"qxg"},
     .desc = "LFUDA variables' sync frequency in seconds",
     .long_desc = "The D4N cache replaces entries by default by the LFUDA policy (Least "
                  "Frequently Used with Dynamic Aging), whose algorithm works on values held "
                  "globally. These need no strong consistency, so a Redis thread fetches them "
                  "periodically and posts updates when its conditions are met; its loop runs "
                  "once every interval, and this entry sets the interval in seconds."},
    {.name = "d4n_writecache_enabled", .type = t_bool, .level = l_advanced, .flags = f_startup,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "The d4n write cache"},
    {.name = "qxg_backend_store", .type = t_str, .level = l_advanced,
     .default_value = v_str("korva"), .enum_values = {"korva", "dbstore", "motr", "daos", "posix"},
     .services = {"qxg"},
     .desc = "experimental Option to set backend store type",
     .long_desc = "Every value other than \"korva\" is experimental."},
    {.name = "qxg_config_store", .type = t_str, .level = l_advanced,
     .default_value = v_str("korva"), .enum_values = {"korva", "dbstore", "json"},
     .services = {"qxg"},
     .desc = "Configuration storage backend"},
    {.name = "qxg_filter", .type = t_str, .level = l_advanced, .default_value = v_str("none"),
     .enum_values = {"none", "base", "d4n"}, .services = {"qxg"},
     .desc = "experimental Option to set a filter",
     .long_desc = "The values \"base\" and \"d4n\" are experimental."},
    {.name = "dbstore_db_dir", .type = t_str, .level = l_advanced,
     .default_value = v_str("/var/lib/vexo/korvagw"), .services = {"qxg"},
     .desc = "path for the directory for storing the db backend store data"},
    {.name = "dbstore_db_name_prefix", .type = t_str, .level = l_advanced,
     .default_value = v_str("dbstore"), .services = {"qxg"},
     .desc = "prefix to the file names created by db backend store"},
    {.name = "dbstore_config_uri", .type = t_str, .level = l_advanced,
     .default_value = v_str("file:/var/lib/vexo/korvagw/dbstore-config.db"), .services = {"qxg"},
     .see_also = {"qxg_config_store"},
     .desc = "Config database URI. URIs beginning with file: refer to local files opened with "
             "SQLite."},
    {.name = "qxg_json_config", .type = t_str, .level = l_advanced,
     .default_value = v_str("/var/lib/vexo/korvagw/config.json"), .services = {"qxg"},
     .see_also = {"qxg_config_store"},
     .desc = "Path to a json file that contains the static zone and zonegroup configuration. "
             "Requires qxg_config_store=json."},
    {.name = "motr_profile_fid", .type = t_str, .level = l_advanced,
     .default_value = v_str("0x7000000000000001:0x0"), .services = {"qxg"},
     .desc = "experimental Option to set Motr profile fid",
     .long_desc = "A fid is two hexadecimal numbers joined by a colon, e.g. "
                  "\"0x7000000000000001:0x4f\"."},
    {.name = "motr_my_fid", .type = t_str, .level = l_advanced,
     .default_value = v_str("0x7200000000000001:0x0"), .services = {"qxg"},
     .desc = "experimental Option to set my Motr fid",
     .long_desc = "A fid is two hexadecimal numbers joined by a colon, e.g. "
                  "\"0x7200000000000001:0x29\"."},
    {.name = "motr_admin_fid", .type = t_str, .level = l_advanced,
     .default_value = v_str("0x7200000000000001:0x0"), .services = {"qxg"},
     .desc = "Admin Tool Motr FID for admin-level access.",
     .long_desc = "A fid is two hexadecimal numbers joined by a colon, e.g. "
                  "\"0x7200000000000001:0x2c\"."},
    {.name = "motr_admin_endpoint", .type = t_str, .level = l_advanced,
     .default_value = v_str("192.168.0.10@tcp:12345:4:1"), .services = {"qxg"},
     .desc = "experimental Option to set Admin Motr endpoint address",
     .long_desc = "e.g. \"192.168.0.10@tcp:12345:4:1\"."},
    {.name = "motr_my_endpoint", .type = t_str, .level = l_advanced,
     .default_value = v_str("192.168.0.10@tcp:12345:4:1"), .services = {"qxg"},
     .desc = "experimental Option to set my Motr endpoint address",
     .long_desc = "e.g. \"192.168.0.10@tcp:12345:4:1\"."},
    {.name = "motr_ha_endpoint", .type = t_str, .level = l_advanced,
     .default_value = v_str("192.168.0.10@tcp:12345:1:1"), .services = {"qxg"},
     .desc = "experimental Option to set Motr HA agent endpoint address",
     .long_desc = "e.g. \"192.168.0.10@tcp:12345:1:1\"."},
    {.name = "motr_tracing_enabled", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Set to true when Motr client debugging is needed"},
    {.name = "qxg_posix_base_path", .type = t_str, .level = l_advanced,
     .default_value = v_str("/tmp/qxg_posix_driver"), .services = {"qxg"},
     .desc = "experimental Option to set base path for POSIX Driver",
     .long_desc = "The base directory of the POSIX driver; all its operations are relative to "
                  "it. Default: \"/tmp/qxg_posix_driver\"."},
    {.name = "qxg_posix_userdb_dir", .type = t_str, .level = l_advanced,
     .default_value = v_str("/var/lib/vexo/korvagw"), .services = {"qxg"},
     .desc = "path for the directory for storing the User db"},
    {.name = "qxg_posix_database_root", .type = t_str, .level = l_advanced,
     .default_value = v_str("/var/lib/vexo/korvagw"), .services = {"qxg"},
     .desc = "experimental Path to parent of POSIX Driver LMDB bucket listing cache",
     .long_desc = "The parent directory of the LMDB databases of the POSIX driver's bucket "
                  "listing cache."},
    {.name = "qxg_posix_cache_max_buckets", .type = t_int, .level = l_advanced,
     .default_value = v_int(100), .services = {"qxg"},
     .desc = "experimental Number of buckets to maintain in the ordered listing cache"},
    {.name = "qxg_posix_cache_lanes", .type = t_int, .level = l_advanced, .default_value = v_int(3),
     .services = {"qxg"},
     .desc = "experimental Number of lanes in cache LRU"},
    {.name = "qxg_posix_cache_partitions", .type = t_int, .level = l_advanced,
     .default_value = v_int(3), .services = {"qxg"},
     .desc = "experimental Number of partitions in cache AVL"},
    {.name = "qxg_posix_cache_lmdb_count", .type = t_int, .level = l_advanced,
     .default_value = v_int(3), .services = {"qxg"},
     .desc = "experimental Number of lmdb partitions in the ordered listing cache"},
    {.name = "qxg_luarocks_location", .type = t_str, .level = l_advanced, .flags = f_startup,
     .default_value = v_str("/tmp/qxg_luarocks/$name"), .services = {"qxg"},
     .desc = "Directory where luarocks install packages from allowlist"},
    {.name = "qxglc_auto_session_clear", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Automatically clear stale lifecycle sessions (i.e., after 2 idle processing "
             "cycles)"},
    {.name = "qxglc_skip_bucket_step", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Conditionally skip the processing (but not the scheduling) of bucket lifecycle"},
    {.name = "qxg_pending_bucket_index_op_expiration", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(120), .services = {"qxg", "osd"},
     .desc = "Number of seconds a pending operation can remain in bucket index shard.",
     .long_desc = "Applies to transactional bucket-index operations; a pending operation that "
                  "has not completed within this many seconds expires and is dropped from the "
                  "bucket-index shard."},
    {.name = "qxg_bucket_index_transaction_instrumentation", .type = t_bool, .level = l_dev,
     .default_value = v_bool(false), .services = {"qxg", "osd"},
     .desc = "Turns on extra instrumentation surrounding bucket index transactions."},
    {.name = "qxg_allow_notification_secrets_in_cleartext", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"}, .see_also = {"qxg_trust_forwarded_https"},
     .desc = "Allows sending secrets (e.g. passwords) over non encrypted HTTP messages.",
     .long_desc = "When a bucket-notification endpoint needs secrets (passwords, for example), "
                  "topics may be created only through HTTPS messages; true lifts that "
                  "restriction. Set it to true only for a gateway daemon on a trusted private "
                  "network whose message broker cannot be configured without password "
                  "authentication; anywhere else the broker's credentials leak and its security "
                  "is compromised."},
    {.name = "daos_pool", .type = t_str, .level = l_advanced, .default_value = v_str("tank"),
     .services = {"qxg"},
     .desc = "DAOS Pool to use"},
    {.name = "qxg_policy_reject_invalid_principals", .type = t_bool, .level = l_basic,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Whether to reject policies with invalid principals",
     .long_desc = "True rejects a policy whose principals are invalid. The gateway supports "
                  "neither Canonical User identifiers nor some other policy forms that AWS "
                  "accepts, so a deployment that mirrors policies between the gateway and AWS "
                  "may set false."},
    {.name = "qxg_d4n_address", .type = t_str, .level = l_advanced, .flags = f_startup,
     .default_value = v_str("127.0.0.1:6379"), .services = {"qxg"},
     .desc = "address for the D4N Redis connection",
     .long_desc = "D4N supports a single Redis node, with which the D4N directory, the D4N "
                  "policy and the filter as a whole communicate; the default is the address of "
                  "a Redis server that runs without further configuration."},
    {.name = "qxg_d4n_cache_cleaning_interval", .type = t_int, .level = l_advanced,
     .flags = f_startup, .default_value = v_int(1000), .services = {"qxg"},
     .desc = "This is the interval in seconds for invoking write cache cleaning process"},
    {.name = "qxg_topic_persistency_time_to_live", .type = t_uint, .level = l_advanced,
     .flags = f_startup, .default_value = v_uint(0), .services = {"qxg"},
     .desc = "The qxg retention of persistent topics by time (seconds)"},
    {.name = "qxg_topic_persistency_max_retries", .type = t_uint, .level = l_advanced,
     .flags = f_startup, .default_value = v_uint(0), .services = {"qxg"},
     .desc = "The maximum number sending a persistent notification would be tried. Note that "
             "the value of one would mean no retries, and the value of zero would mean that the "
             "notification would be tried indefinitely"},
    {.name = "qxg_topic_persistency_sleep_duration", .type = t_uint, .level = l_advanced,
     .flags = f_startup, .default_value = v_uint(0), .services = {"qxg"},
     .desc = "The minimum time (in seconds) between two tries of the same persistent "
             "notification. note that the actual time between the tries may be longer"},
    {.name = "qxg_relaxed_topic_names", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "QXG enable relaxed topic names",
     .long_desc = "True relaxes topic-name validation, so that topics created before the "
                  "validation rules existed can still be changed, and deleted topics can be "
                  "created again under names already in use outside the gateway (in Kafka, for "
                  "example)."},
    {.name = "qxg_lua_max_memory_per_state", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(128000), .services = {"qxg"},
     .desc = "Max size of memory used by a single lua state",
     .long_desc = "A byte count that limits what one Lua state allocates for its own use; "
                  "memory that Lua code can reach but that the gateway manages does not count. "
                  "When the option is not set, the default of 128000 bytes (128K) applies; zero "
                  "leaves the amount limited only by the system."},
    {.name = "qxg_topic_require_publish_policy", .type = t_bool, .level = l_basic,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Whether to validate user permissions to publish notifications to topics.",
     .long_desc = "True makes every user other than a topic's owner need a policy that allows "
                  "it to publish notifications to the topic. The owner sets a topic's policy "
                  "through \"CreateTopic()\" or \"SetTopicAttribute()\"; a policy can grant "
                  "\"sns:Publish\", \"sns:GetTopicAttributes\", \"sns:SetTopicAttributes\", "
                  "\"sns:DeleteTopic\" and \"sns:CreateTopic\". With false, a topic that has a "
                  "policy still follows it."},
    {.name = "qxg_user_counters_cache", .type = t_bool, .level = l_dev,
     .default_value = v_bool(false), .services = {"qxg"},
     .see_also = {"qxg_user_counters_cache_size"},
     .desc = "enable a qxg perf counters cache for counters with user label"},
    {.name = "qxg_user_counters_cache_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(10000), .services = {"qxg"}, .see_also = {"qxg_user_counters_cache"},
     .desc = "Number of labeled perf counters the user perf counters cache can store"},
    {.name = "qxg_bucket_counters_cache", .type = t_bool, .level = l_dev,
     .default_value = v_bool(false), .services = {"qxg"},
     .see_also = {"qxg_bucket_counters_cache_size"},
     .desc = "enable a qxg perf counters cache for counters with bucket label"},
    {.name = "qxg_bucket_counters_cache_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(10000), .services = {"qxg"}, .see_also = {"qxg_bucket_counters_cache"},
     .desc = "Number of labeled perf counters the bucket perf counters cache can store"},
    {.name = "qxg_kafka_connection_idle", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(300), .services = {"qxg"},
     .desc = "Time in seconds to delete idle kafka connections",
     .long_desc = "A connection is idle when no message has been sent to it for longer than "
                  "this time; a connection that is down is not idle as long as sends to it are "
                  "still attempted."},
    {.name = "qxg_kafka_sleep_timeout", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(10), .services = {"qxg"},
     .desc = "Time in milliseconds to sleep while polling for kafka replies",
     .long_desc = "The sleep keeps the gateway from busy-waiting for Kafka replies and spaces "
                  "the reconnection attempts while a broker is down; when no message was sent "
                  "or received on any Kafka connection, the sleep is three times this value."},
    {.name = "qxg_kafka_message_timeout", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(5000), .services = {"qxg"},
     .desc = "This is the maximum time in milliseconds to deliver a message (including retries)",
     .long_desc = "Exceeding this time is a delivery error. The value must be greater than "
                  "zero; zero is taken as 1 millisecond."},
    {.name = "qxg_kafka_max_batch_size", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(0), .services = {"qxg"},
     .desc = "This is the maximum size in bytes of a batch of messages sent to kafka",
     .long_desc = "Messages to Kafka go out in batches, and this caps the size of a batch; zero "
                  "leaves the cap unset, so that the default batch size applies."},
    {.name = "qxg_http_notif_message_timeout", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(10), .services = {"qxg"},
     .desc = "This is the maximum time in seconds to deliver a notification",
     .long_desc = "Exceeding this time is a delivery error. The time includes connecting to the "
                  "endpoint, so it must be larger than qxg_http_notif_connection_timeout; zero "
                  "lets the HTTP client wait without limit. Its meaning is that of libcurl's "
                  "CURLOPT_TIMEOUT."},
    {.name = "qxg_http_notif_connection_timeout", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(5), .services = {"qxg"},
     .desc = "This is the maximum time in seconds to connect to an endpoint",
     .long_desc = "Zero selects the default of 300 seconds; a delivery error occurs only when "
                  "the message time-out is exceeded. Its meaning is that of libcurl's "
                  "CURLOPT_CONNECTTIMEOUT."},
    {.name = "qxg_http_notif_max_inflight", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(8192), .services = {"qxg"},
     .desc = "This is the maximum number of messages in-flight (across all http endpoints)",
     .long_desc = "A message beyond this count fails delivery with the error \"BUSY\"; zero "
                  "means no limit."},
    {.name = "qxg_d4n_local_qxg_address", .type = t_str, .level = l_advanced, .flags = f_startup,
     .default_value = v_str("127.0.0.1:8000"), .services = {"qxg"},
     .desc = "local QXG address",
     .long_desc = "The address that stands for the local gateway in a distributed D4N system "
                  "that includes remote gateways."},
    {.name = "qxg_d4n_l1_datacache_address", .type = t_str, .level = l_advanced, .flags = f_startup,
     .default_value = v_str("127.0.0.1:6379"), .services = {"qxg"},
     .desc = "local Redis cache address",
     .long_desc = "Configures the connection to the Redis cache back end; the default is the "
                  "address Redis uses without further configuration. The SSD cache does not use "
                  "this entry."},
    {.name = "qxg_bucket_logging_obj_roll_time", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(300), .services = {"qxg"},
     .desc = "Default time in seconds for the bucket logging object to roll",
     .long_desc = "A bucket's logging configuration may give its own object roll time; this "
                  "value applies when it does not."},
    {.name = "qxg_lua_max_runtime_per_state", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(1000), .services = {"qxg"},
     .desc = "Maximum runtime for each Lua state in milliseconds",
     .long_desc = "A script that runs longer is terminated; the default of 1000 milliseconds is "
                  "one second, and zero means no limit."},
    {.name = "qxg_lua_enable", .type = t_bool, .level = l_advanced, .flags = f_startup,
     .default_value = v_bool(true), .services = {"qxg"},
     .desc = "Enable lua scripting."},
    {.name = "qxg_d4n_backend_address", .type = t_str, .level = l_advanced, .flags = f_startup,
     .default_value = v_str("127.0.0.1:6379"), .services = {"qxg"},
     .desc = "The backend address used by D4N cache"},
    {.name = "qxg_bucket_eexist_override", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "CreateBucket on an existing bucket of the same owner returns 409/EEXIST, "
             "regardless of region.",
     .long_desc = "True replaces the documented gateway behaviour under which repeated "
                  "CreateBucket operations by the same owner are idempotent."},
    {.name = "qxg_ratelimit_interval", .type = t_uint, .level = l_advanced, .flags = f_startup,
     .default_value = v_uint(60), .min = v_uint(1), .services = {"qxg"},
     .desc = "Time window for rate limiting in seconds",
     .long_desc = "The window over which rate-limit usage accumulates; requests beyond the "
                  "configured rate limits within the window are rejected. The default makes a "
                  "60-second token bucket."},
    {.name = "qxg_redis_connection_pool_size", .type = t_int, .level = l_basic,
     .default_value = v_int(512), .services = {"qxg"},
     .desc = "QXG connection pool size for Redis operation per D4N",
     .long_desc = "The pool bounds the concurrent connections to Redis for D4N operations; a "
                  "larger pool helps when many threads use Redis at once but costs more "
                  "resources."},
    {.name = "qxg_bucket_persistent_notif_num_shards", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(11), .services = {"qxg"},
     .desc = "Number of shards for a persistent topic.",
     .long_desc = "The notifications of a persistent topic are spread over this many shards by "
                  "a combination of the bucket and the object key name. A change affects only "
                  "topics created afterwards; existing topics retain their shard count."},
    {.name = "qxg_usage_log_key_transition", .type = t_bool, .level = l_advanced,
     .default_value = v_bool(true), .services = {"qxg"}, .see_also = {"qxg_enable_usage_log"},
     .desc = "Handle the co-existence of both old and new name-by-user keys",
     .long_desc = "Usage-log keys of the new scheme, keyed by owner or payer ID, carry the "
                  "prefix \"~\" for IDs that begin with the digit 0; keys of the old scheme "
                  "lack it. Set to true, it makes the gateway handle old keys as long as they "
                  "exist; once none remain it should be set to false, to avoid the performance "
                  "cost."},
    {.name = "qxg_gcors_allow_origins", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "When not empty, this value is returned as a response header "
             "Access-Control-Allow-Origins."},
    {.name = "qxg_gcors_allow_headers", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "When not empty, this value is returned as a response header "
             "Access-Control-Allow-Headers to preflight requests."},
    {.name = "qxg_gcors_allow_methods", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "When not empty, this value is returned as a response header "
             "Access-Control-Allow-Methods."},
    {.name = "qxg_gcors_expose_headers", .type = t_str, .level = l_advanced, .services = {"qxg"},
     .desc = "When not empty, this value is returned as a response header "
             "Access-Control-Expose-Headers."},
    {.name = "qxg_copious_policy_logging", .type = t_bool, .level = l_advanced, .flags = f_runtime,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Log the details of each policy evaluation in extreme verbosity"},
    {.name = "qxg_sigv4_insecure", .type = t_bool, .level = l_advanced, .flags = f_runtime,
     .default_value = v_bool(false), .services = {"qxg"},
     .desc = "Allow potential privilege escalation with added `x-amz-` headers on Sigv4.",
     .long_desc = "A security fix makes the gateway reject Sigv4 requests whose \"host\" header "
                  "and headers beginning with \"x-amz-\" are not signed; true accepts such "
                  "requests again. The REST client used for multisite replication produced such "
                  "signatures, so a multisite deployment sets true until all of its clusters "
                  "are upgraded and then sets false again."},
};

}  // namespace qxg_option_table

table_t qxg_options()
{
  return make_table(qxg_option_table::entries);
}

}  // namespace vexo::options
