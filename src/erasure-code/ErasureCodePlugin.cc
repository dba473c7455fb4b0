#include "erasure-code/ErasureCodePlugin.h"

#include <dlfcn.h>

#include <cerrno>
#include <list>
#include <ostream>
#include <sstream>

#include "common/PluginRegistry.h"
#include "common/errno.h"
#include "common/str_list.h"
#include "include/vexo_assert.h"
#include "include/vexo_ver.h"

namespace erasure_code_plugin_cc {

constexpr const char* older_version = "an older version";

const char* dlerror_text() {
  const char* err = dlerror();
  return err != nullptr ? err : "";
}

// "{k1=v1,k2=v2}", in key order.
void write_profile(std::ostream& out, const vexo::ErasureCodeProfile& profile) {
  out << "{";
  bool first = true;
  for (const auto& [key, value] : profile) {
    if (!first) {
      out << ",";
    }
    first = false;
    out << key << "=" << value;
  }
  out << "}";
}

}  // namespace erasure_code_plugin_cc

namespace vexo {

ErasureCodePlugin::~ErasureCodePlugin() = default;

ErasureCodePluginRegistry ErasureCodePluginRegistry::singleton;

ErasureCodePluginRegistry::ErasureCodePluginRegistry() = default;

ErasureCodePluginRegistry::~ErasureCodePluginRegistry() {
  for (auto& [name, plugin] : plugins) {
    vexo_assert(plugin);
    void* library = plugin->library;
    delete plugin;
    if (!keep_libraries_open && library != nullptr) {
      dlclose(library);
    }
  }
}

int ErasureCodePluginRegistry::add(const std::string& name, ErasureCodePlugin* plugin) {
  if (plugin == nullptr) {
    return -EINVAL;
  }
  if (plugins.contains(name)) {
    return -EEXIST;
  }
  plugins[name] = plugin;
  return 0;
}

ErasureCodePlugin* ErasureCodePluginRegistry::get(const std::string& name) {
  auto p = plugins.find(name);
  return p == plugins.end() ? nullptr : p->second;
}

int ErasureCodePluginRegistry::remove(const std::string& name) {
  auto p = plugins.find(name);
  if (p == plugins.end()) {
    return -ENOENT;
  }
  ErasureCodePlugin* plugin = p->second;
  void* library = plugin->library;
  delete plugin;
  if (library != nullptr) {
    dlclose(library);
  }
  plugins.erase(p);
  return 0;
}

int ErasureCodePluginRegistry::load(const std::string& plugin_name, const std::string& directory,
                                    ErasureCodePlugin** plugin, std::ostream* ss) {
  using erasure_code_plugin_cc::dlerror_text;
  std::ostringstream discard;
  std::ostream& out = ss != nullptr ? *ss : discard;

  // Plug-in names arrive with profiles from the monitors and reach the file
  // name: refuse anything that could leave the directory.
  if (!is_valid_plugin_name(plugin_name)) {
    out << "load invalid plugin name '" << plugin_name << "'";
    return -EINVAL;
  }

  const std::string fname = directory + "/libec_" + plugin_name + ".so";
  void* library = dlopen(fname.c_str(), RTLD_NOW);
  if (library == nullptr) {
    out << "load dlopen(" << fname << "): " << dlerror_text();
    return -EIO;
  }

  using version_fn = const char* (*)();
  auto code_version = reinterpret_cast<version_fn>(dlsym(library, ERASURE_CODE_VERSION_FUNCTION));
  auto version_text = [&]() -> std::string {
    if (code_version == nullptr) {
      return erasure_code_plugin_cc::older_version;
    }
    const char* v = code_version();
    return v != nullptr ? v : "";
  };
  if (version_text() != VEXO_GIT_NICE_VER) {
    out << "expected plugin " << fname << " version " << VEXO_GIT_NICE_VER
        << " but it claims to be " << version_text() << " instead";
    dlclose(library);
    return -EXDEV;
  }

  using init_fn = int (*)(const char*, const char*);
  auto code_init = reinterpret_cast<init_fn>(dlsym(library, ERASURE_CODE_INIT_FUNCTION));
  if (code_init == nullptr) {
    out << "load dlsym(" << fname << ", " << ERASURE_CODE_INIT_FUNCTION << "): " << dlerror_text();
    dlclose(library);
    return -ENOENT;
  }

  // Whatever a failing init registered runs code of the library about to be
  // closed: drop it before closing.
  const auto before = plugins;
  auto drop_strays = [&] {
    for (auto p = plugins.begin(); p != plugins.end();) {
      auto old = before.find(p->first);
      if (old != before.end() && old->second == p->second) {
        ++p;
        continue;
      }
      delete p->second;
      p = plugins.erase(p);
    }
  };

  const std::string name_copy = plugin_name;
  const std::string directory_copy = directory;
  if (const int r = code_init(name_copy.c_str(), directory_copy.c_str()); r != 0) {
    out << "erasure_code_init(" << plugin_name << "," << directory << "): " << cpp_strerror(r);
    drop_strays();
    dlclose(library);
    return r;
  }

  ErasureCodePlugin* found = get(plugin_name);
  if (plugin != nullptr) {
    *plugin = found;
  }
  if (found == nullptr) {
    out << "load " << ERASURE_CODE_INIT_FUNCTION << "()"
        << "did not register " << plugin_name;
    drop_strays();
    dlclose(library);
    return -EBADF;
  }
  found->library = library;
  out << "load"
      << ": " << plugin_name << " ";
  return 0;
}

int ErasureCodePluginRegistry::preload(const std::string& plugin_names,
                                       const std::string& directory, std::ostream* ss) {
  std::lock_guard l(lock);
  std::list<std::string> names;
  get_str_list(plugin_names, names);
  for (const auto& name : names) {
    ErasureCodePlugin* plugin = nullptr;
    if (const int r = load(name, directory, &plugin, ss); r != 0) {
      return r;
    }
  }
  return 0;
}

int ErasureCodePluginRegistry::factory(const std::string& plugin_name, const std::string& directory,
                                       ErasureCodeProfile& profile,
                                       ErasureCodeInterfaceRef* erasure_code, std::ostream* ss) {
  std::ostringstream discard;
  std::ostream& out = ss != nullptr ? *ss : discard;
  if (erasure_code == nullptr) {
    return -EINVAL;
  }
  ErasureCodePlugin* plugin = nullptr;
  {
    std::lock_guard l(lock);
    plugin = get(plugin_name);
    if (plugin == nullptr) {
      loading = true;
      const int r = load(plugin_name, directory, &plugin, &out);
      loading = false;
      if (r != 0) {
        return r;
      }
    }
  }

  if (const int r = plugin->factory(directory, profile, erasure_code, &out); r != 0) {
    return r;
  }
  if (*erasure_code == nullptr) {
    out << "factory"
        << " plugin " << plugin_name << " made no instance" << std::endl;
    return -EINVAL;
  }
  const ErasureCodeProfile& made = (*erasure_code)->get_profile();
  if (profile != made) {
    out << "factory"
        << " profile ";
    erasure_code_plugin_cc::write_profile(out, profile);
    out << " != get_profile() ";
    erasure_code_plugin_cc::write_profile(out, made);
    out << std::endl;
    return -EINVAL;
  }
  return 0;
}

}  // namespace vexo
