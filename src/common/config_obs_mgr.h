// The observer registry: one entry per (observer, followed option name).
// Each registration gets one shared handle, copied into each of its entries
// and into every dispatch batch that will call the observer, so the
// handle's use count tells whether a call may still be in flight.
// No lock of its own: the configuration proxy's lock guards it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "common/config_tracker.h"
#include "include/vexo_assert.h"

template <class ConfigObs>
class ObserverMgr : public ConfigTracker {
  struct ObserverHolder {
    explicit ObserverHolder(ConfigObs* o) : obs(o) {}
    ConfigObs* const obs;
  };

 public:
  using config_obs_ptr = std::shared_ptr<ObserverHolder>;
  using config_obs_wptr = std::weak_ptr<ObserverHolder>;
  using config_gather_cb = std::function<void(const config_obs_ptr&, const std::string&)>;

  static ConfigObs* get_obs(const config_obs_ptr& p) { return p->obs; }

  // Entries of a repeated name are kept; names are not checked.
  void add_observer(ConfigObs* observer) {
    auto handle = std::make_shared<ObserverHolder>(observer);
    for (auto& key : observer->get_tracked_keys()) {
      observers.emplace(std::move(key), handle);
    }
  }

  // Erases every entry of `observer`; asserts that there was one.
  config_obs_wptr remove_observer(ConfigObs* observer) {
    [[maybe_unused]] bool found_obs = false;
    config_obs_wptr ptr;
    for (auto o = observers.begin(); o != observers.end();) {
      if (o->second->obs == observer) {
        ptr = o->second;
        o = observers.erase(o);
        found_obs = true;
      } else {
        ++o;
      }
    }
    vexo_assert(found_obs);
    return ptr;
  }

  bool is_tracking(const std::string& name) const override { return observers.count(name) > 0; }

  void for_each_observer(const config_gather_cb& callback) const {
    for (const auto& [name, handle] : observers) {
      callback(handle, name);
    }
  }

  // `changes`: name -> whether it has a value, with that value's text for
  // the report. The report line (when `oss` is given) names each change.
  void for_each_change(const std::map<std::string, std::pair<bool, std::string>>& changes,
                       const config_gather_cb& callback, std::ostream* oss) const {
    for (const auto& [name, has_value] : changes) {
      auto [first, last] = observers.equal_range(name);
      if (oss != nullptr && has_value.first) {
        *oss << name << " = '" << has_value.second << "' ";
        if (first == last) {
          *oss << "(not observed, change may require restart) ";
        }
      }
      for (auto r = first; r != last; ++r) {
        callback(r->second, name);
      }
    }
  }

 private:
  std::multimap<std::string, config_obs_ptr> observers;
};
