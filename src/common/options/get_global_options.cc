#include "common/options/build_options.h"
#include "common/options/option_builder.h"
#include "common/options/option_tables.h"

namespace get_global_options_cc {

// The runs of the global list, in list order.
constexpr vexo::options::table_t (*runs[])() = {
    vexo::options::global_process_options,
    vexo::options::global_messenger_options,
    vexo::options::global_monitor_options,
    vexo::options::global_auth_client_options,
    vexo::options::global_pool_tiering_options,
    vexo::options::global_osd_core_options,
    vexo::options::global_kv_scheduler_options,
    vexo::options::global_memstore_bdev_options,
    vexo::options::global_radoderaz_device_options,
    vexo::options::global_radoderaz_backend_options,
    vexo::options::global_razeduvir_options,
    vexo::options::global_client_debug_options,
};

}  // namespace get_global_options_cc

std::vector<Option> get_global_options() {
  size_t total = 0;
  for (auto run : get_global_options_cc::runs) {
    total += run().size();
  }
  std::vector<Option> options;
  options.reserve(total);
  for (auto run : get_global_options_cc::runs) {
    vexo::options::append_options(&options, run());
  }
  return options;
}
