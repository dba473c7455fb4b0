// A generic test plug-in. One source, built into several libraries: the
// compile definitions take entry points away or change the version text,
// and the plug-in name chosen at load time picks how the init behaves.
#include <cerrno>
#include <string>

#include "common/PluginRegistry.h"
#include "common/vexo_context.h"
#include "include/vexo_ver.h"

namespace generic_plugin {

class TestPlugin : public vexo::Plugin {
 public:
  using Plugin::Plugin;
};

int register_as(vexo::common::VexoContext* cct, const std::string& type, const std::string& name) {
  auto* plugin = new TestPlugin(cct);
  const int r = cct->get_plugin_registry()->add(type, name, plugin);
  if (r != 0) {
    delete plugin;
  }
  return r;
}

}  // namespace generic_plugin

#ifndef TEST_PLUGIN_NO_VERSION
extern "C" const char* __vexo_plugin_version() {
#ifdef TEST_PLUGIN_VERSION
  return TEST_PLUGIN_VERSION;
#else
  return VEXO_GIT_NICE_VER;
#endif
}
#endif

#ifndef TEST_PLUGIN_NO_INIT
extern "C" int __vexo_plugin_init(vexo::common::VexoContext* cct, const std::string& type,
                                  const std::string& name) {
  if (name == "initfail") {
    return -EINVAL;
  }
  if (name == "noregister") {
    return 0;
  }
  if (name == "wrongname") {
    return generic_plugin::register_as(cct, type, name + "_other");
  }
  if (name == "initfail_registered") {
    [[maybe_unused]] const int r = generic_plugin::register_as(cct, type, name);
    return -EINVAL;
  }
  return generic_plugin::register_as(cct, type, name);
}
#endif
