#include "common/config_proxy.h"

#include <variant>

#include "include/vexo_assert.h"

namespace config_proxy_cc {
// The observer this thread is calling now, if any: removing it from inside
// its own call would wait forever for that very call.
thread_local const void* observer_in_call = nullptr;
// The proxy whose lock this thread holds, if any.
thread_local const void* lock_owner = nullptr;
}  // namespace config_proxy_cc

namespace vexo::common {

// The proxy's lock, held by this thread. The lock is not recursive: code
// that runs under it (the monitor callback, get_tracked_keys) and calls the
// proxy again would wait for itself forever; that ends in an assertion
// failure instead.
class ConfigProxy::Locked {
 public:
  explicit Locked(const ConfigProxy& p) : proxy(&p), outer(config_proxy_cc::lock_owner) {
    vexo_assert(outer != proxy);
    l = std::unique_lock(p.lock);
    config_proxy_cc::lock_owner = proxy;
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  ~Locked() { config_proxy_cc::lock_owner = outer; }

  void unlock() {
    config_proxy_cc::lock_owner = outer;
    l.unlock();
  }
  void lock() {
    l.lock();
    config_proxy_cc::lock_owner = proxy;
  }

  std::unique_lock<std::mutex> l;

 private:
  const void* const proxy;
  const void* const outer;
};

ConfigProxy::ConfigProxy(bool is_daemon)
    : values(), obs_mgr(), config(values, obs_mgr, is_daemon) {}

ConfigProxy::~ConfigProxy() = default;

template <typename T>
T ConfigProxy::get_val(std::string_view key) const {
  Option::value_t v;
  {
    Locked l(*this);
    v = config.get_val_generic(values, key);
  }
  return std::get<T>(std::move(v));
}

template std::string ConfigProxy::get_val<std::string>(std::string_view) const;
template bool ConfigProxy::get_val<bool>(std::string_view) const;
template int64_t ConfigProxy::get_val<int64_t>(std::string_view) const;
template uint64_t ConfigProxy::get_val<uint64_t>(std::string_view) const;
template double ConfigProxy::get_val<double>(std::string_view) const;
template Option::size_t ConfigProxy::get_val<Option::size_t>(std::string_view) const;
template uuid_d ConfigProxy::get_val<uuid_d>(std::string_view) const;
template std::chrono::seconds ConfigProxy::get_val<std::chrono::seconds>(std::string_view) const;
template std::chrono::milliseconds ConfigProxy::get_val<std::chrono::milliseconds>(
    std::string_view) const;

int ConfigProxy::get_val(std::string_view key, char** buf, int len) const {
  Locked l(*this);
  return config.get_val(values, key, buf, len);
}

int ConfigProxy::get_val(std::string_view key, std::string* val) const {
  Locked l(*this);
  return config.get_val(values, key, val);
}

std::optional<std::string> ConfigProxy::get_val_default(std::string_view name) const {
  Locked l(*this);
  return config.get_val_default(name);
}

const Option* ConfigProxy::get_schema(std::string_view name) const {
  Locked l(*this);
  return config.find_option(name);
}

int ConfigProxy::set_val(std::string_view key, const std::string& val, std::ostream* err_ss) {
  Locked l(*this);
  return config.set_val(values, obs_mgr, key, val.c_str(), err_ss);
}

void ConfigProxy::set_val_or_die(std::string_view key, const std::string& val) {
  Locked l(*this);
  config.set_val_or_die(values, obs_mgr, key, val);
}

void ConfigProxy::set_val_default(std::string_view name, const std::string& val) {
  Locked l(*this);
  config.set_val_default(values, obs_mgr, name, val);
}

int ConfigProxy::rm_val(std::string_view key) {
  Locked l(*this);
  return config.rm_val(values, key);
}

void ConfigProxy::_gather_changes(std::set<std::string>& changes, rev_obs_map_t* rev_obs,
                                  std::ostream* oss) {
  std::map<std::string, std::pair<bool, std::string>> changes_present;
  for (const auto& name : changes) {
    std::string text;
    const bool present = config.get_val(values, name, &text) == 0;
    // The report shows no secret.
    changes_present.emplace(name, std::make_pair(present, md_config_t::redact(name, text)));
  }
  obs_mgr.for_each_change(
      changes_present,
      [rev_obs](const ObserverMgr<obs_t>::config_obs_ptr& obs, const std::string& key) {
        (*rev_obs)[obs].insert(key);
      },
      oss);
  changes.clear();
}

void ConfigProxy::call_observers(Locked& locker, rev_obs_map_t& rev_obs) {
  locker.unlock();
  for (auto& [obs, keys] : rev_obs) {
    obs_t* o = ObserverMgr<obs_t>::get_obs(obs);
    const void* outer = config_proxy_cc::observer_in_call;
    config_proxy_cc::observer_in_call = o;
    o->handle_conf_change(*this, keys);
    config_proxy_cc::observer_in_call = outer;
  }
  // Drops the handle copies before waking removers.
  rev_obs.clear();
  locker.lock();
  cond.notify_all();
}

int ConfigProxy::injectargs(const std::string& s, std::ostream* oss) {
  rev_obs_map_t rev_obs;
  Locked locker(*this);
  const int ret = config.injectargs(values, obs_mgr, s, oss);
  _gather_changes(values.changed, &rev_obs, oss);
  call_observers(locker, rev_obs);
  return ret;
}

void ConfigProxy::apply_changes(std::ostream* oss) {
  rev_obs_map_t rev_obs;
  Locked locker(*this);
  // Before the cluster name is known the changes wait for a later call.
  if (!values.cluster.empty()) {
    _gather_changes(values.changed, &rev_obs, oss);
  }
  call_observers(locker, rev_obs);
}

int ConfigProxy::set_mon_vals(VexoContext* cct, const std::map<std::string, std::string>& kv,
                              const config_callback& config_cb) {
  rev_obs_map_t rev_obs;
  Locked locker(*this);
  const int ret = config.set_mon_vals(cct, values, obs_mgr, kv, config_cb);
  _gather_changes(values.changed, &rev_obs, nullptr);
  call_observers(locker, rev_obs);
  return ret;
}

void ConfigProxy::finalize_reexpand_meta() {
  rev_obs_map_t rev_obs;
  Locked locker(*this);
  if (config.finalize_reexpand_meta(values, obs_mgr)) {
    _gather_changes(values.changed, &rev_obs, nullptr);
  }
  call_observers(locker, rev_obs);
}

void ConfigProxy::call_all_observers() {
  rev_obs_map_t rev_obs;
  Locked locker(*this);
  obs_mgr.for_each_observer([&rev_obs](const ObserverMgr<obs_t>::config_obs_ptr& obs,
                                       const std::string& key) { rev_obs[obs].insert(key); });
  call_observers(locker, rev_obs);
}

void ConfigProxy::set_safe_to_start_threads() {
  Locked l(*this);
  config.set_safe_to_start_threads();
}

void ConfigProxy::_clear_safe_to_start_threads() {
  Locked l(*this);
  config._clear_safe_to_start_threads();
}

void ConfigProxy::add_observer(obs_t* obs) {
  Locked l(*this);
  obs_mgr.add_observer(obs);
  cond.notify_all();
}

void ConfigProxy::remove_observer(obs_t* obs) {
  vexo_assert(config_proxy_cc::observer_in_call != obs);
  Locked l(*this);
  auto wptr = obs_mgr.remove_observer(obs);
  cond.wait(l.l, [&wptr] { return wptr.use_count() == 0; });
}

void ConfigProxy::diff(vexo::Formatter* f, std::string name) const {
  Locked l(*this);
  config.diff(values, f, std::move(name));
}

void ConfigProxy::show_config(vexo::Formatter* f) const {
  Locked l(*this);
  config.show_config(values, f);
}

void ConfigProxy::show_config(std::ostream& out) const {
  Locked l(*this);
  config.show_config(values, out);
}

void ConfigProxy::config_options(vexo::Formatter* f) const {
  Locked l(*this);
  config.config_options(f);
}

void ConfigProxy::get_config_bl(uint64_t have_version, vexo::bufferlist* bl,
                                uint64_t* got_version) {
  Locked l(*this);
  config.get_config_bl(values, have_version, bl, got_version);
}

void ConfigProxy::get_defaults_bl(vexo::bufferlist* bl) {
  Locked l(*this);
  config.get_defaults_bl(values, bl);
}

int ConfigProxy::parse_config_files(const char* conf_files, std::ostream* warnings, int flags) {
  Locked l(*this);
  return config.parse_config_files(values, obs_mgr, conf_files, warnings, flags);
}

int ConfigProxy::parse_buffer(const char* buf, std::size_t len, std::ostream* warnings) {
  Locked l(*this);
  return config.parse_buffer(values, obs_mgr, buf, len, warnings);
}

int ConfigProxy::parse_argv(std::vector<const char*>& args, int level) {
  Locked l(*this);
  return config.parse_argv(values, obs_mgr, args, level);
}

void ConfigProxy::parse_env(unsigned entity_type, const char* args_var) {
  Locked l(*this);
  config.parse_env(entity_type, values, obs_mgr, args_var);
}

void ConfigProxy::do_argv_commands() const {
  Locked l(*this);
  config.do_argv_commands(values);
}

void ConfigProxy::complain_about_parse_error(VexoContext* cct) {
  Locked l(*this);
  config.complain_about_parse_error(cct);
}

int ConfigProxy::get_all_sections(std::vector<std::string>& sections) const {
  Locked l(*this);
  return config.get_all_sections(sections);
}

int ConfigProxy::get_val_from_conf_file(const std::vector<std::string>& sections,
                                        std::string_view key, std::string& out, bool expand) const {
  Locked l(*this);
  return config.get_val_from_conf_file(values, sections, key, out, expand);
}

void ConfigProxy::early_expand_meta(std::string& val, std::ostream* oss) const {
  Locked l(*this);
  config.early_expand_meta(values, val, oss);
}

void ConfigProxy::set_cluster(const std::string& cluster) {
  Locked l(*this);
  values.cluster = cluster;
}

void ConfigProxy::set_entity_name(const EntityName& name) {
  Locked l(*this);
  values.name = name;
}

}  // namespace vexo::common
