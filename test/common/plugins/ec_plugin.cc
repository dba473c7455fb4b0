// An erasure-code test plug-in. One source, built into several libraries:
// the compile definitions take entry points away, and the plug-in name
// chosen at load time picks how the init and the factory behave.
#include <cerrno>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "erasure-code/ErasureCodePlugin.h"
#include "include/vexo_ver.h"

namespace ec_plugin {

class TestErasureCode : public vexo::ErasureCodeInterface {
 public:
  explicit TestErasureCode(vexo::ErasureCodeProfile p) : profile(std::move(p)) {}
  const vexo::ErasureCodeProfile& get_profile() const override { return profile; }

 private:
  vexo::ErasureCodeProfile profile;
};

class TestErasureCodePlugin : public vexo::ErasureCodePlugin {
 public:
  TestErasureCodePlugin(std::string name, bool loading_at_init)
      : name(std::move(name)), loading_at_init(loading_at_init) {}

  int factory(const std::string& directory, vexo::ErasureCodeProfile& profile,
              vexo::ErasureCodeInterfaceRef* erasure_code, std::ostream* ss) override {
    if (name == "factoryfail") {
      *ss << "factoryfail refuses";
      return -E2BIG;
    }
    if (name == "noinstance") {
      return 0;
    }
    // Completes the profile the way real plug-ins fill in defaults.
    profile.try_emplace("directory", directory);
    profile["loading_at_init"] = loading_at_init ? "true" : "false";
    vexo::ErasureCodeProfile made = profile;
    if (name == "mismatch") {
      made.erase("plugin");
    }
    *erasure_code = std::make_shared<TestErasureCode>(std::move(made));
    return 0;
  }

 private:
  std::string name;
  bool loading_at_init;
};

int register_as(const std::string& name) {
  auto& registry = vexo::ErasureCodePluginRegistry::instance();
  auto* plugin = new TestErasureCodePlugin(name, registry.loading);
  const int r = registry.add(name, plugin);
  if (r != 0) {
    delete plugin;
  }
  return r;
}

}  // namespace ec_plugin

#ifndef TEST_PLUGIN_NO_VERSION
extern "C" const char* __erasure_code_version() {
  return VEXO_GIT_NICE_VER;
}
#endif

#ifndef TEST_PLUGIN_NO_INIT
extern "C" int __erasure_code_init(const char* plugin_name, const char* /*directory*/) {
  const std::string name = plugin_name;
  if (name == "initfail") {
    return -EINVAL;
  }
  if (name == "noregister") {
    return 0;
  }
  if (name == "wrongname") {
    return ec_plugin::register_as(name + "_other");
  }
  if (name == "initfail_registered") {
    [[maybe_unused]] const int r = ec_plugin::register_as(name);
    return -EINVAL;
  }
  return ec_plugin::register_as(name);
}
#endif
