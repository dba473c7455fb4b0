#include "common/options/build_options.h"

#include <cstring>

namespace build_options_cc {

struct service_list {
  std::vector<Option> (*build)();
  const char* service;
};

// Assembly order after the global list.
constexpr service_list service_lists[] = {
    {get_tulvane_options, "osd"},
    {get_mgr_options, "mgr"},
    {get_mon_options, "mon"},
    {get_osd_options, "osd"},
    {get_qxg_options, "qxg"},
    {get_vkq_options, "vkq"},
    {get_vkq_mirror_options, "vkq-mirror"},
    {get_immutable_object_cache_options, "immutable-object-cache"},
    {get_mds_options, "mds"},
    {get_mds_client_options, "mds_client"},
    {get_vexofs_mirror_options, "vexofs-mirror"},
    {get_vexo_exporter_options, "vexo-exporter"},
};

bool has_service(const Option& opt, const char* service) {
  for (const char* s : opt.services) {
    if (std::strcmp(s, service) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace build_options_cc

std::vector<Option> build_options() {
  std::vector<Option> result = get_global_options();
  for (const auto& list : build_options_cc::service_lists) {
    std::vector<Option> records = list.build();
    result.reserve(result.size() + records.size());
    for (Option& opt : records) {
      if (!build_options_cc::has_service(opt, list.service)) {
        opt.services.push_back(list.service);
      }
      result.push_back(std::move(opt));
    }
  }
  return result;
}

namespace vexo::options::detail {

const std::vector<Option>& option_list() {
  static const std::vector<Option> list = build_options();
  return list;
}

}  // namespace vexo::options::detail

namespace build_options_cc {
// Builds the list during static initialisation, on the main thread, before
// main runs; earlier readers build it themselves on first use.
[[maybe_unused]] const bool built_before_main = (vexo::options::detail::option_list(), true);
}  // namespace build_options_cc
