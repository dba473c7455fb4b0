// The configuration observer interface. An observer names the options it
// follows; after a batch of changes it is called once, outside the
// configuration lock, with the sorted names of those that changed.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vexo {

template <class ConfigProxy>
class md_config_obs_impl {
 public:
  virtual ~md_config_obs_impl() = default;
  // Runs under the configuration lock (at registration): must not call the
  // proxy.
  virtual std::vector<std::string> get_tracked_keys() const noexcept = 0;
  // Runs without the lock; may read the configuration through `conf`. Must
  // not remove this observer (the removal would wait for this very call).
  virtual void handle_conf_change(const ConfigProxy& conf,
                                  const std::set<std::string>& changed) = 0;
};

}  // namespace vexo
