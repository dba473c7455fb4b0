// The configuration value store: for each option, the value each source
// level gave; the highest level present decides. Beside it, the log
// subsystem levels and the legacy members that mirror option values for
// reads without the configuration lock.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "common/options.h"
#include "log/SubsystemMap.h"

// Source levels, lowest first.
enum config_level_t : int32_t {
  SOURCE_DEFAULT = 0,
  SOURCE_MON = 1,
  SOURCE_FILE = 2,
  SOURCE_ENV = 3,
  SOURCE_CMDLINE = 4,
  SOURCE_OVERRIDE = 5,
  SOURCE_FINAL = 6,
};

// "default", "mon", "file", "env", "cmdline", "override", "final"; "???"
// for any other level.
const char* vexo_conf_level_name(int level);

class ConfigValues {
 public:
  // Keys are views of names owned by the option schema, which outlives the
  // store. An outer entry, once created, is never removed.
  using values_t = std::map<std::string_view, std::map<int32_t, Option::value_t>>;

  enum set_value_result_t : int {
    VALUE_UNCHANGED = 0,
    VALUE_SHADOWED = 1,
    VALUE_EFFECTIVE = 2,
  };

  // Stores `value` at `level`.
  set_value_result_t set_value(std::string_view key, Option::value_t&& value, int level);
  // -ENOENT when nothing is stored at exactly `level`.
  int rm_val(std::string_view key, int level);
  // The value at exactly `level`, or at the highest level present when
  // `level` is negative; found is false when there is none.
  std::pair<Option::value_t, bool> get_value(std::string_view key, int level) const;
  bool contains(std::string_view key) const;

  values_t values;
  vexo::logging::SubsystemMap subsys;
  // Options whose effective value changed since the observers were told.
  std::set<std::string> changed;

  // Legacy members, refreshed whenever their option's effective value
  // changes.
  bool fatal_signal_handlers = true;
  bool ms_bind_ipv6 = false;
};
