// The configuration as the process sees it: the value store, the schema and
// one lock, with every operation a locked forward to md_config_t. The
// process context owns one.
#pragma once

#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/config_values.h"

namespace vexo::common {

class ConfigProxy {
 public:
  explicit ConfigProxy(bool is_daemon = false);
  ConfigProxy(const ConfigProxy&) = delete;
  ConfigProxy& operator=(const ConfigProxy&) = delete;

  // The value store, for reading the legacy members without the lock.
  const ConfigValues* operator->() const noexcept { return &values; }

  // The value in force of `key` when it holds a T; otherwise (including
  // an unknown key) throws std::bad_variant_access. Takes the lock.
  // Instantiated for std::string, bool, int64_t, uint64_t and double.
  template <typename T>
  T get_val(std::string_view key) const;

  // See md_config_t::set_val and md_config_t::rm_val. Observers are not
  // told until a later dispatch.
  int set_val(std::string_view key, const std::string& val, std::ostream* err_ss = nullptr);
  int rm_val(std::string_view key);

  // Lock-free snapshot of a published text option; see
  // md_config_t::get_published_str.
  std::shared_ptr<const std::string> get_published_str(std::string_view key) const {
    return config.get_published_str(key);
  }

 private:
  friend struct ConfigProxyTestAccess;

  ConfigValues values;
  md_config_t config;
  // Not recursive. Guards values and config.
  mutable std::mutex lock;
};

extern template std::string ConfigProxy::get_val<std::string>(std::string_view) const;
extern template bool ConfigProxy::get_val<bool>(std::string_view) const;
extern template int64_t ConfigProxy::get_val<int64_t>(std::string_view) const;
extern template uint64_t ConfigProxy::get_val<uint64_t>(std::string_view) const;
extern template double ConfigProxy::get_val<double>(std::string_view) const;

}  // namespace vexo::common
