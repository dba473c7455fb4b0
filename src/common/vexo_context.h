// The process context: one per process, passed to every component. It owns
// the configuration, the log and the generic plug-in registry.
#pragma once

#include <memory>

#include "common/config_proxy.h"

namespace vexo {
class PluginRegistry;
}

namespace vexo::logging {
class Log;
}

namespace vexo::common {

class VexoContext {
 public:
  explicit VexoContext(bool is_daemon = false);
  VexoContext(const VexoContext&) = delete;
  VexoContext& operator=(const VexoContext&) = delete;
  ~VexoContext();

  // The configuration; its values hold the log subsystems' levels.
  ConfigProxy _conf;
  // Owned; valid for the context's lifetime.
  std::unique_ptr<logging::Log> _log;
  // Owned; destroyed before the log, so plug-in objects may still log.
  std::unique_ptr<PluginRegistry> _plugin_registry;

  PluginRegistry* get_plugin_registry() const { return _plugin_registry.get(); }

 private:
  class LogObs;
  // Registered with _conf for the context's lifetime; applies the log's
  // queue and ring sizes (log_max_new, log_max_recent) when they change.
  std::unique_ptr<LogObs> log_obs;
};

}  // namespace vexo::common
