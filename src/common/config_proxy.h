// The configuration as the process sees it: the value store, the observer
// registry, the configuration state and one lock, with every operation a
// locked forward to md_config_t. The process context owns one.
//
// Observers are called after a batch of changes, outside the lock, once
// per batch with the sorted names they follow. Legacy members are read
// through operator-> without the lock.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/config_obs.h"
#include "common/config_obs_mgr.h"
#include "common/config_values.h"

namespace vexo::common {

class VexoContext;

class ConfigProxy {
 public:
  using obs_t = vexo::md_config_obs_impl<ConfigProxy>;
  using config_callback = md_config_t::config_callback;

  explicit ConfigProxy(bool is_daemon = false);
  ConfigProxy(const ConfigProxy&) = delete;
  ConfigProxy& operator=(const ConfigProxy&) = delete;
  ~ConfigProxy();

  // The value store, for reading the legacy members without the lock.
  const ConfigValues* operator->() const noexcept { return &values; }
  const ConfigValues& get_values() const noexcept { return values; }

  // The expanded value in force of `key` when it holds a T; otherwise
  // (including an unknown key) throws std::bad_variant_access. Takes the
  // lock. Instantiated for std::string, bool, int64_t, uint64_t, double,
  // Option::size_t, uuid_d and the two durations.
  template <typename T>
  T get_val(std::string_view key) const;
  // Buffer form; see md_config_t::get_val.
  int get_val(std::string_view key, char** buf, int len) const;
  // Text form: 0 or -ENOENT.
  int get_val(std::string_view key, std::string* val) const;
  std::optional<std::string> get_val_default(std::string_view name) const;
  // The schema record, or null; exact name.
  const Option* get_schema(std::string_view name) const;

  // Observers are not told until a later dispatch.
  int set_val(std::string_view key, const std::string& val, std::ostream* err_ss = nullptr);
  void set_val_or_die(std::string_view key, const std::string& val);
  void set_val_default(std::string_view name, const std::string& val);
  int rm_val(std::string_view key);

  // Each ends in one dispatch of observer calls. `oss` may be null (no
  // report).
  int injectargs(const std::string& s, std::ostream* oss);
  // Gathers nothing while the cluster name is empty: the changes wait.
  void apply_changes(std::ostream* oss);
  // The callback runs under the lock and must not call the proxy.
  int set_mon_vals(VexoContext* cct, const std::map<std::string, std::string>& kv,
                   const config_callback& config_cb);
  void finalize_reexpand_meta();
  // Every observer once, with every name it follows.
  void call_all_observers();

  void set_safe_to_start_threads();
  void _clear_safe_to_start_threads();

  // get_tracked_keys runs under the lock. Removal waits until no dispatch
  // still holds the observer; it must not be called from inside that
  // observer's handle_conf_change.
  void add_observer(obs_t* obs);
  void remove_observer(obs_t* obs);

  void diff(vexo::Formatter* f, std::string name = {}) const;
  void show_config(vexo::Formatter* f) const;
  void show_config(std::ostream& out) const;
  void config_options(vexo::Formatter* f) const;
  void get_config_bl(uint64_t have_version, vexo::bufferlist* bl, uint64_t* got_version);
  void get_defaults_bl(vexo::bufferlist* bl);

  int parse_config_files(const char* conf_files, std::ostream* warnings, int flags);
  int parse_buffer(const char* buf, std::size_t len, std::ostream* warnings);
  int parse_argv(std::vector<const char*>& args, int level = SOURCE_CMDLINE);
  void parse_env(unsigned entity_type, const char* args_var = nullptr);
  void do_argv_commands() const;
  void complain_about_parse_error(VexoContext* cct);
  int get_all_sections(std::vector<std::string>& sections) const;
  int get_val_from_conf_file(const std::vector<std::string>& sections, std::string_view key,
                             std::string& out, bool expand) const;
  void early_expand_meta(std::string& val, std::ostream* oss) const;

  // Start-up only (before other threads exist).
  void set_cluster(const std::string& cluster);
  void set_entity_name(const EntityName& name);

  // Lock-free snapshot of a published text option; see
  // md_config_t::get_published_str.
  std::shared_ptr<const std::string> get_published_str(std::string_view key) const {
    return config.get_published_str(key);
  }

 private:
  friend struct ConfigProxyTestAccess;
  using rev_obs_map_t = std::map<ObserverMgr<obs_t>::config_obs_ptr, std::set<std::string>>;

  void _gather_changes(std::set<std::string>& changes, rev_obs_map_t* rev_obs, std::ostream* oss);
  class Locked;
  void call_observers(Locked& locker, rev_obs_map_t& rev_obs);

  // The first member: its address is the proxy's own.
  ConfigValues values;
  ObserverMgr<obs_t> obs_mgr;
  md_config_t config;
  // Not recursive. Guards values, obs_mgr and config.
  mutable std::mutex lock;
  std::condition_variable cond;
};

extern template std::string ConfigProxy::get_val<std::string>(std::string_view) const;
extern template bool ConfigProxy::get_val<bool>(std::string_view) const;
extern template int64_t ConfigProxy::get_val<int64_t>(std::string_view) const;
extern template uint64_t ConfigProxy::get_val<uint64_t>(std::string_view) const;
extern template double ConfigProxy::get_val<double>(std::string_view) const;
extern template Option::size_t ConfigProxy::get_val<Option::size_t>(std::string_view) const;
extern template uuid_d ConfigProxy::get_val<uuid_d>(std::string_view) const;
extern template std::chrono::seconds ConfigProxy::get_val<std::chrono::seconds>(
    std::string_view) const;
extern template std::chrono::milliseconds ConfigProxy::get_val<std::chrono::milliseconds>(
    std::string_view) const;

}  // namespace vexo::common

// Keeps one option's value in an atomic, for reads without the lock. T must
// be the option's value type (Option::size_t, bool, int64_t or uint64_t).
template <typename ValueT>
class md_config_cacher_t : public vexo::md_config_obs_impl<vexo::common::ConfigProxy> {
 public:
  md_config_cacher_t(vexo::common::ConfigProxy& conf, const char* option_name)
      : conf(conf), option_name(option_name) {
    conf.add_observer(this);
    value_cache.store(conf.get_val<ValueT>(option_name));
  }
  md_config_cacher_t(const md_config_cacher_t&) = delete;
  md_config_cacher_t& operator=(const md_config_cacher_t&) = delete;
  ~md_config_cacher_t() override { conf.remove_observer(this); }

  operator ValueT() const { return value_cache.load(); }

  std::vector<std::string> get_tracked_keys() const noexcept override { return {option_name}; }
  void handle_conf_change(const vexo::common::ConfigProxy& c,
                          const std::set<std::string>& changed) override {
    if (changed.count(option_name)) {
      value_cache.exchange(c.get_val<ValueT>(option_name));
    }
  }

 private:
  vexo::common::ConfigProxy& conf;
  const std::string option_name;
  std::atomic<ValueT> value_cache;
};
