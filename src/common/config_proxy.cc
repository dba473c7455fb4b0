#include "common/config_proxy.h"

#include <variant>

namespace vexo::common {

ConfigProxy::ConfigProxy(bool is_daemon) : values(), config(values, is_daemon) {}

template <typename T>
T ConfigProxy::get_val(std::string_view key) const {
  Option::value_t v;
  {
    std::lock_guard l(lock);
    v = config.get_val_generic(values, key);
  }
  return std::get<T>(std::move(v));
}

template std::string ConfigProxy::get_val<std::string>(std::string_view) const;
template bool ConfigProxy::get_val<bool>(std::string_view) const;
template int64_t ConfigProxy::get_val<int64_t>(std::string_view) const;
template uint64_t ConfigProxy::get_val<uint64_t>(std::string_view) const;
template double ConfigProxy::get_val<double>(std::string_view) const;

int ConfigProxy::set_val(std::string_view key, const std::string& val, std::ostream* err_ss) {
  std::lock_guard l(lock);
  return config.set_val(values, key, val.c_str(), err_ss);
}

int ConfigProxy::rm_val(std::string_view key) {
  std::lock_guard l(lock);
  return config.rm_val(values, key);
}

}  // namespace vexo::common
