#include "common/PluginRegistry.h"

#include <dlfcn.h>

#include <cerrno>
#include <iterator>
#include <string>
#include <utility>

#include "common/config_proxy.h"
#include "common/dout.h"
#include "common/dout_submit.h"
#include "common/errno.h"
#include "common/vexo_context.h"
#include "include/vexo_ver.h"
#include "log/Log.h"
#include "log/SubsystemMap.h"

namespace plugin_registry_cc {

using vexo::common::VexoContext;

// Informational lines: level 1 of "context", only when gathered.
template <typename Fn>
void log_info(VexoContext* cct, Fn&& compose) {
  vexo::dout_submit(cct, vexo::logging::subsys_context, 1, std::forward<Fn>(compose));
}

// Error lines: priority -1 of "none", always.
template <typename Fn>
void log_error(VexoContext* cct, Fn&& compose) {
  vexo::dout_submit(cct, vexo::logging::subsys_none, -1, std::forward<Fn>(compose));
}

const char* dlerror_text() {
  const char* err = dlerror();
  return err != nullptr ? err : "";
}

}  // namespace plugin_registry_cc

namespace vexo {

Plugin::~Plugin() = default;

bool is_valid_plugin_name(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) {
      return false;
    }
  }
  return true;
}

bool is_valid_plugin_type(const std::string& type) {
  return is_valid_plugin_name(type) && type != "." && type != "..";
}

PluginRegistry::PluginRegistry(common::VexoContext* cct) : context(cct) {}

PluginRegistry::~PluginRegistry() {
  if (keep_libraries_open) {
    return;
  }
  for (auto& [type, names] : plugins) {
    for (auto& [name, plugin] : names) {
      void* library = plugin->library;
      delete plugin;
      if (library != nullptr) {
        dlclose(library);
      }
    }
  }
}

Plugin* PluginRegistry::get(const std::string& type, const std::string& name) {
  Plugin* found = nullptr;
  if (auto t = plugins.find(type); t != plugins.end()) {
    if (auto n = t->second.find(name); n != t->second.end()) {
      found = n->second;
    }
  }
  plugin_registry_cc::log_info(context, [&](std::ostream& out) {
    out << "get"
        << " " << type << " " << name << " = " << static_cast<const void*>(found);
  });
  return found;
}

int PluginRegistry::add(const std::string& type, const std::string& name, Plugin* plugin) {
  if (auto t = plugins.find(type); t != plugins.end() && t->second.contains(name)) {
    return -EEXIST;
  }
  plugin_registry_cc::log_info(context, [&](std::ostream& out) {
    out << "add"
        << " " << type << " " << name << " " << static_cast<const void*>(plugin);
  });
  plugins[type][name] = plugin;
  return 0;
}

int PluginRegistry::remove(const std::string& type, const std::string& name) {
  auto t = plugins.find(type);
  if (t == plugins.end()) {
    return -ENOENT;
  }
  auto n = t->second.find(name);
  if (n == t->second.end()) {
    return -ENOENT;
  }
  plugin_registry_cc::log_info(context, [&](std::ostream& out) {
    out << "remove"
        << " " << type << " " << name;
  });
  Plugin* plugin = n->second;
  void* library = plugin->library;
  delete plugin;
  if (library != nullptr) {
    dlclose(library);
  }
  t->second.erase(n);
  if (t->second.empty()) {
    plugins.erase(t);
  }
  return 0;
}

int PluginRegistry::load(const std::string& type, const std::string& name) {
  using plugin_registry_cc::dlerror_text;
  using plugin_registry_cc::log_error;
  plugin_registry_cc::log_info(context, [&](std::ostream& out) {
    out << "load"
        << " " << type << " " << name;
  });

  // Names reach the file name: refuse anything that could leave plugin_dir.
  if (!is_valid_plugin_type(type) || !is_valid_plugin_name(name)) {
    log_error(context, [&](std::ostream& out) {
      out << "load"
          << " invalid plugin type '" << type << "' or name '" << name << "'";
    });
    return -EINVAL;
  }

  std::string fname =
      context->_conf.get_val<std::string>("plugin_dir") + "/" + type + "/libvexo_" + name + ".so";
  void* library = dlopen(fname.c_str(), RTLD_NOW);
  if (library == nullptr) {
    const std::string err1 = dlerror_text();
    fname = context->_conf.get_val<std::string>("plugin_dir") + "/libvexo_" + name + ".so";
    library = dlopen(fname.c_str(), RTLD_NOW);
    if (library == nullptr) {
      const std::string err2 = dlerror_text();
      log_error(context, [&](std::ostream& out) {
        out << "load"
            << " failed dlopen(): \"" << err1 << "\" or \"" << err2 << "\"";
      });
      return -EIO;
    }
  }

  using version_fn = const char* (*)();
  auto code_version = reinterpret_cast<version_fn>(dlsym(library, PLUGIN_VERSION_FUNCTION));
  if (code_version == nullptr) {
    const std::string err = dlerror_text();
    log_error(context, [&](std::ostream& out) {
      out << "load"
          << " code_version == NULL" << err;
    });
    dlclose(library);
    return -EXDEV;
  }
  const char* claimed = code_version();
  if (claimed == nullptr || std::string(claimed) != VEXO_GIT_NICE_VER) {
    log_error(context, [&](std::ostream& out) {
      const char* again = code_version();
      out << "load"
          << " plugin " << fname << " version " << (again != nullptr ? again : "")
          << " != expected " << VEXO_GIT_NICE_VER;
    });
    dlclose(library);
    return -EXDEV;
  }

  using init_fn = int (*)(common::VexoContext*, const std::string&, const std::string&);
  auto code_init = reinterpret_cast<init_fn>(dlsym(library, PLUGIN_INIT_FUNCTION));
  if (code_init == nullptr) {
    const std::string err = dlerror_text();
    log_error(context, [&](std::ostream& out) {
      out << "load"
          << " " << fname << " dlsym(" << PLUGIN_INIT_FUNCTION << "): " << err;
    });
    dlclose(library);
    return -ENOENT;
  }
  // Whatever a failing init registered runs code of the library about to
  // be closed: drop it before closing.
  const auto before = plugins;
  auto drop_strays = [&] {
    for (auto t = plugins.begin(); t != plugins.end();) {
      const auto old_type = before.find(t->first);
      for (auto n = t->second.begin(); n != t->second.end();) {
        if (old_type != before.end()) {
          const auto old = old_type->second.find(n->first);
          if (old != old_type->second.end() && old->second == n->second) {
            ++n;
            continue;
          }
        }
        delete n->second;
        n = t->second.erase(n);
      }
      t = t->second.empty() ? plugins.erase(t) : std::next(t);
    }
  };

  if (const int r = code_init(context, type, name); r != 0) {
    log_error(context, [&](std::ostream& out) {
      out << "load"
          << " " << fname << " " << PLUGIN_INIT_FUNCTION << "(" << static_cast<const void*>(context)
          << "," << type << "," << name << "): " << cpp_strerror(r);
    });
    drop_strays();
    dlclose(library);
    return r;
  }

  Plugin* plugin = get(type, name);
  if (plugin == nullptr) {
    log_error(context, [&](std::ostream& out) {
      out << "load"
          << " " << fname << " " << PLUGIN_INIT_FUNCTION << "() "
          << "did not register plugin type " << type << " name " << name;
    });
    drop_strays();
    dlclose(library);
    return -EBADF;
  }
  plugin->library = library;
  plugin_registry_cc::log_info(context, [&](std::ostream& out) {
    out << "load"
        << ": " << type << " " << name << " loaded and registered";
  });
  return 0;
}

Plugin* PluginRegistry::get_with_load(const std::string& type, const std::string& name) {
  std::lock_guard l(lock);
  Plugin* plugin = get(type, name);
  if (plugin == nullptr && load(type, name) == 0) {
    plugin = get(type, name);
  }
  return plugin;
}

}  // namespace vexo
