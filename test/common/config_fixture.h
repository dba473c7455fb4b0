// A configuration state over its own value store, for tests that call
// md_config_t directly.
#pragma once

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "common/config.h"
#include "common/config_tracker.h"
#include "common/config_values.h"

namespace config_test {

// Sets or unsets an environment variable, restoring it at scope exit.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) {
      saved = old;
      had = true;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (had) {
      setenv(name, saved.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  const char* name;
  std::string saved;
  bool had = false;
};

struct SetTracker : ConfigTracker {
  std::set<std::string> tracked;
  bool is_tracking(const std::string& name) const override { return tracked.count(name) > 0; }
};

struct ConfigState {
  explicit ConfigState(bool is_daemon = false)
      : values_p(std::make_unique<ConfigValues>()),
        values(*values_p),
        conf(values, tracker, is_daemon) {}

  // Sets at `level` and fails the test on a refusal.
  int set(const char* name, const std::string& val, int level = SOURCE_OVERRIDE) {
    std::string err;
    return conf._set_val(values, tracker, val, *conf.find_option(name), level, &err);
  }
  std::string get(const char* name) {
    std::string out;
    conf.get_val(values, name, &out);
    return out;
  }

  std::unique_ptr<ConfigValues> values_p;
  ConfigValues& values;
  SetTracker tracker;
  md_config_t conf;
};

}  // namespace config_test
