#include "common/vexo_context.h"

#include <set>
#include <string>
#include <vector>

#include "common/PluginRegistry.h"
#include "log/Log.h"

namespace vexo::common {

class VexoContext::LogObs : public ConfigProxy::obs_t {
 public:
  explicit LogObs(logging::Log* log) : log(log) {}
  std::vector<std::string> get_tracked_keys() const noexcept override {
    return {"log_max_new", "log_max_recent"};
  }
  void handle_conf_change(const ConfigProxy& conf, const std::set<std::string>& changed) override {
    if (changed.count("log_max_new")) {
      log->set_max_new(static_cast<std::size_t>(conf->log_max_new.get()));
    }
    if (changed.count("log_max_recent")) {
      log->set_max_recent(static_cast<std::size_t>(conf->log_max_recent.get()));
    }
  }

 private:
  logging::Log* const log;
};

VexoContext::VexoContext(bool is_daemon)
    : _conf(is_daemon),
      _log(std::make_unique<logging::Log>(&_conf->subsys)),
      _plugin_registry(std::make_unique<PluginRegistry>(this)),
      log_obs(std::make_unique<LogObs>(_log.get())) {
  _conf.add_observer(log_obs.get());
}

VexoContext::~VexoContext() {
  _conf.remove_observer(log_obs.get());
}

}  // namespace vexo::common
