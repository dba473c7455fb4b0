// Options of the metrics exporter, in list order.
#include "common/options/option_table.h"

namespace vexo::options {

namespace vexo_exporter_option_table {

constexpr entry_t entries[] = {
    {.name = "exporter_sock_dir", .type = t_str, .level = l_advanced, .flags = f_runtime,
     .default_value = v_str("/var/run/vexo/"), .services = {"vexo-exporter"},
     .desc = "The path to vexo daemons socket files dir"},
    {.name = "exporter_addr", .type = t_str, .level = l_advanced, .default_value = v_str("0.0.0.0"),
     .services = {"vexo-exporter"},
     .desc = "Host ip address where exporter is deployed"},
    {.name = "exporter_http_port", .type = t_int, .level = l_advanced, .default_value = v_int(9926),
     .services = {"vexo-exporter"},
     .desc = "Port to deploy exporter on. Default is 9926"},
    {.name = "exporter_cert_file", .type = t_str, .level = l_advanced,
     .services = {"vexo-exporter"},
     .desc = "Certificate file for TLS."},
    {.name = "exporter_key_file", .type = t_str, .level = l_advanced, .services = {"vexo-exporter"},
     .desc = "Key certificate file for TLS."},
    {.name = "exporter_prio_limit", .type = t_int, .level = l_advanced, .flags = f_runtime,
     .default_value = v_int(5), .services = {"vexo-exporter"},
     .desc = "Only perf counters greater than or equal to exporter_prio_limit are fetched"},
    {.name = "exporter_stats_period", .type = t_int, .level = l_advanced, .flags = f_runtime,
     .default_value = v_int(5), .services = {"vexo-exporter"},
     .desc = "Time to wait before sending requests again to exporter server (seconds)"},
    {.name = "exporter_sort_metrics", .type = t_bool, .level = l_advanced, .flags = f_runtime,
     .default_value = v_bool(true), .services = {"vexo-exporter"},
     .desc = "If true it will sort the metrics and group them."},
};

}  // namespace vexo_exporter_option_table

table_t vexo_exporter_options()
{
  return make_table(vexo_exporter_option_table::entries);
}

}  // namespace vexo::options
