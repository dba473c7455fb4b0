// Generic plug-ins: shared libraries that add an implementation of a named
// kind ("compressor", "extblkdev", ...) to the running daemon.
//
// The library of plug-in NAME of type TYPE is <plugin_dir>/TYPE/libvexo_NAME.so,
// or failing that <plugin_dir>/libvexo_NAME.so. It exports, unmangled:
//   const char* __vexo_plugin_version();
//     the program version it was built for (VEXO_GIT_NICE_VER);
//   int __vexo_plugin_init(vexo::common::VexoContext*, const std::string& type,
//                          const std::string& name);
//     creates its Plugin object and registers it with add() on the context's
//     registry under the same type and name, without taking the registry's
//     lock (the caller of load holds it); 0 or a negative errno.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vexo {

namespace common {
class VexoContext;
}

// Entry points a plug-in library exports.
inline constexpr const char* PLUGIN_VERSION_FUNCTION = "__vexo_plugin_version";
inline constexpr const char* PLUGIN_INIT_FUNCTION = "__vexo_plugin_init";

// Base of every generic plug-in object.
class Plugin {
 public:
  explicit Plugin(common::VexoContext* cct) : context(cct) {}
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  virtual ~Plugin();

  // Handle of the library that provided the object; set by the registry
  // once the library's init registered it.
  void* library = nullptr;
  common::VexoContext* context;
};

// Whether `name` may become part of a plug-in file name: not empty, and only
// letters, digits, '_', '-' and '.'; a type name must also not be "." or
// "..", since it names a directory.
bool is_valid_plugin_name(const std::string& name);
bool is_valid_plugin_type(const std::string& type);

class PluginRegistry {
 public:
  explicit PluginRegistry(common::VexoContext* cct);
  PluginRegistry(const PluginRegistry&) = delete;
  PluginRegistry& operator=(const PluginRegistry&) = delete;
  // Destroys every registered object and closes its library, unless
  // keep_libraries_open is set (then both are left alone).
  ~PluginRegistry();

  // REQUIRES: lock held. Null when the pair is not registered.
  Plugin* get(const std::string& type, const std::string& name);
  // REQUIRES: lock held. Takes ownership of `plugin`; -EEXIST (nothing
  // taken) when the pair is registered already.
  [[nodiscard]] int add(const std::string& type, const std::string& name, Plugin* plugin);
  // REQUIRES: lock held. Destroys the object and closes its library;
  // -ENOENT when the pair is not registered.
  [[nodiscard]] int remove(const std::string& type, const std::string& name);
  // REQUIRES: lock held. Opens the pair's library and runs its init, which
  // registers the object. 0, or a negative errno (-EINVAL for a name or type
  // that cannot be part of a file name); the library is closed again on
  // every failure.
  [[nodiscard]] int load(const std::string& type, const std::string& name);

  // Takes the lock. The registered object, loading it first when needed;
  // null when that fails.
  Plugin* get_with_load(const std::string& type, const std::string& name);

  common::VexoContext* context;
  // Not recursive. Guards plugins.
  std::mutex lock;
  bool keep_libraries_open = false;
  std::map<std::string, std::map<std::string, Plugin*>> plugins;
};

}  // namespace vexo
