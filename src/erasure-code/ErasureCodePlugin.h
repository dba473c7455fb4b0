// Erasure-code plug-ins: shared libraries that make erasure-code instances
// from a profile.
//
// The library of plug-in NAME in directory DIR is DIR/libec_NAME.so. It
// exports, unmangled:
//   const char* __erasure_code_version();   (optional)
//     the program version it was built for (VEXO_GIT_NICE_VER); a library
//     without it counts as "an older version" and is refused;
//   int __erasure_code_init(const char* name, const char* directory);
//     creates its ErasureCodePlugin and registers it with add() on
//     ErasureCodePluginRegistry::instance() under `name`, without taking the
//     registry's lock (the caller of load holds it); 0 or a negative errno.
//
// The registry writes its messages to the caller's stream, never to the log.
#pragma once

#include <iosfwd>
#include <map>
#include <mutex>
#include <string>

#include "erasure-code/ErasureCodeInterface.h"

namespace vexo {

inline constexpr const char* ERASURE_CODE_VERSION_FUNCTION = "__erasure_code_version";
inline constexpr const char* ERASURE_CODE_INIT_FUNCTION = "__erasure_code_init";

class ErasureCodePlugin {
 public:
  ErasureCodePlugin() = default;
  ErasureCodePlugin(const ErasureCodePlugin&) = delete;
  ErasureCodePlugin& operator=(const ErasureCodePlugin&) = delete;
  virtual ~ErasureCodePlugin();

  // Makes an instance for `profile`, which the plug-in may complete, and
  // leaves it in *erasure_code. 0 or a negative errno; messages go to *ss.
  virtual int factory(const std::string& directory, ErasureCodeProfile& profile,
                      ErasureCodeInterfaceRef* erasure_code, std::ostream* ss) = 0;

  // Handle of the library that registered the plug-in; set by load.
  void* library = nullptr;
};

class ErasureCodePluginRegistry {
 public:
  ErasureCodePluginRegistry();
  ErasureCodePluginRegistry(const ErasureCodePluginRegistry&) = delete;
  ErasureCodePluginRegistry& operator=(const ErasureCodePluginRegistry&) = delete;
  // Destroys every plug-in and closes its library, unless
  // keep_libraries_open is set (then the libraries stay loaded).
  ~ErasureCodePluginRegistry();

  // The process-wide registry, constructed while the program loads.
  static ErasureCodePluginRegistry singleton;
  static ErasureCodePluginRegistry& instance() { return singleton; }

  // REQUIRES: lock held. Takes ownership; -EEXIST (nothing taken) when the
  // name is registered already, -EINVAL for a null plug-in.
  [[nodiscard]] int add(const std::string& name, ErasureCodePlugin* plugin);
  // REQUIRES: lock held. Null when absent.
  ErasureCodePlugin* get(const std::string& name);
  // REQUIRES: lock held. Destroys the plug-in and closes its library;
  // -ENOENT when absent.
  [[nodiscard]] int remove(const std::string& name);

  // REQUIRES: lock held. Opens DIR/libec_NAME.so and runs its init; on
  // success *plugin is the registered plug-in. 0 or a negative errno
  // (-EINVAL for a name that cannot be part of a file name); the library is
  // closed again on every failure. Messages are fragments without a line end.
  [[nodiscard]] int load(const std::string& plugin_name, const std::string& directory,
                         ErasureCodePlugin** plugin, std::ostream* ss);

  // Takes the lock. Loads each name of the list (split at ";,= \t") in
  // order; the first failure ends it and is returned.
  [[nodiscard]] int preload(const std::string& plugins, const std::string& directory,
                            std::ostream* ss);

  // Makes an instance of plug-in `plugin_name`, loading the plug-in first
  // when it is not registered. The lock is held only for the lookup and the
  // load, not while the plug-in builds. -EINVAL when the instance's profile
  // differs from `profile` (as the plug-in completed it) or no instance was
  // made; the plug-in's own errors unchanged.
  [[nodiscard]] int factory(const std::string& plugin_name, const std::string& directory,
                            ErasureCodeProfile& profile, ErasureCodeInterfaceRef* erasure_code,
                            std::ostream* ss);

  // Not recursive. Guards loading and plugins.
  std::mutex lock;
  // True while factory loads a missing plug-in.
  bool loading = false;
  bool keep_libraries_open = false;
  std::map<std::string, ErasureCodePlugin*> plugins;
};

}  // namespace vexo
