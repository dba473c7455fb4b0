// Options of the immutable object cache daemon, in list order.
#include "common/options/option_table.h"

namespace vexo::options {

namespace immutable_object_cache_option_table {

constexpr entry_t entries[] = {
    {.name = "immutable_object_cache_path", .type = t_str, .level = l_advanced,
     .default_value = v_str("/tmp/vexo_immutable_object_cache"),
     .services = {"immutable-object-cache"},
     .desc = "immutable object cache data dir"},
    {.name = "immutable_object_cache_sock", .type = t_str, .level = l_advanced,
     .default_value = v_str("/var/run/vexo/immutable_object_cache_sock"),
     .services = {"immutable-object-cache"},
     .desc = "immutable object cache domain socket"},
    {.name = "immutable_object_cache_max_size", .type = t_size, .level = l_advanced,
     .default_value = v_uint(1073741824), .services = {"immutable-object-cache"},
     .desc = "max immutable object cache data size"},
    {.name = "immutable_object_cache_max_inflight_ops", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(128), .services = {"immutable-object-cache"},
     .desc = "max inflight promoting requests for immutable object cache daemon"},
    {.name = "immutable_object_cache_client_dedicated_thread_num", .type = t_uint,
     .level = l_advanced, .default_value = v_uint(2), .services = {"immutable-object-cache"},
     .desc = "immutable object cache client dedicated thread number"},
    {.name = "immutable_object_cache_watermark", .type = t_float, .level = l_advanced,
     .default_value = v_float(0.9), .services = {"immutable-object-cache"},
     .desc = "immutable object cache water mark"},
    {.name = "immutable_object_cache_qos_schedule_tick_min", .type = t_millisecs,
     .level = l_advanced, .default_value = v_int(50), .min = v_int(1),
     .services = {"immutable-object-cache"},
     .desc = "minimum schedule tick for immutable object cache"},
    {.name = "immutable_object_cache_qos_iops_limit", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(0), .services = {"immutable-object-cache"},
     .desc = "the desired immutable object cache IO operations limit per second"},
    {.name = "immutable_object_cache_qos_iops_burst", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(0), .services = {"immutable-object-cache"},
     .desc = "the desired burst limit of immutable object cache IO operations"},
    {.name = "immutable_object_cache_qos_iops_burst_seconds", .type = t_secs, .level = l_advanced,
     .default_value = v_int(1), .min = v_int(1), .services = {"immutable-object-cache"},
     .desc = "the desired burst duration in seconds of immutable object cache IO operations"},
    {.name = "immutable_object_cache_qos_bps_limit", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(0), .services = {"immutable-object-cache"},
     .desc = "the desired immutable object cache IO bytes limit per second"},
    {.name = "immutable_object_cache_qos_bps_burst", .type = t_uint, .level = l_advanced,
     .default_value = v_uint(0), .services = {"immutable-object-cache"},
     .desc = "the desired burst limit of immutable object cache IO bytes"},
    {.name = "immutable_object_cache_qos_bps_burst_seconds", .type = t_secs, .level = l_advanced,
     .default_value = v_int(1), .min = v_int(1), .services = {"immutable-object-cache"},
     .desc = "the desired burst duration in seconds of immutable object cache IO bytes"},
};

}  // namespace immutable_object_cache_option_table

table_t immutable_object_cache_options()
{
  return make_table(immutable_object_cache_option_table::entries);
}

}  // namespace vexo::options
