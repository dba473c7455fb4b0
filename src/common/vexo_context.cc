#include "common/vexo_context.h"

#include "common/PluginRegistry.h"
#include "log/Log.h"

namespace vexo::common {

VexoContext::VexoContext(bool is_daemon)
    : _conf(is_daemon),
      _log(std::make_unique<logging::Log>(&_conf->subsys)),
      _plugin_registry(std::make_unique<PluginRegistry>(this)) {}

VexoContext::~VexoContext() = default;

}  // namespace vexo::common
