#include "common/config_values.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <type_traits>

namespace config_values_cc {

// One "%d" conversion of the scanf family: white space, an optional sign,
// at least one digit. Out-of-range numbers are cut to int as scanf does
// (the long conversion saturates, then the low 32 bits are kept).
bool scan_int(const char* text, int* out, const char** end) {
  char* stop = nullptr;
  const long v = std::strtol(text, &stop, 10);
  if (stop == text) {
    return false;
  }
  *out = static_cast<int>(v);
  *end = stop;
  return true;
}

}  // namespace config_values_cc

const char* vexo_conf_level_name(int level) {
  static constexpr const char* names[] = {"default", "mon",      "file", "env",
                                          "cmdline", "override", "final"};
  if (level < 0 || level >= static_cast<int>(std::size(names))) {
    return "???";
  }
  return names[level];
}

// Out of line: the legacy members make these large. Value-initialising the
// base zeroes every numeric member at once.
static_assert(std::is_trivially_default_constructible_v<LegacyNumberMembers>);
ConfigValues::ConfigValues() : LegacyNumberMembers() {}
ConfigValues::~ConfigValues() = default;

ConfigValues::set_value_result_t ConfigValues::set_value(std::string_view key,
                                                         Option::value_t&& value, int level) {
  auto& levels = values[key];
  if (auto found = levels.find(level); found != levels.end()) {
    // Equal only for the same alternative holding an equal value.
    if (found->second == value) {
      return VALUE_UNCHANGED;
    }
    found->second = std::move(value);
  } else {
    levels.emplace(level, std::move(value));
  }
  return levels.rbegin()->first > level ? VALUE_SHADOWED : VALUE_EFFECTIVE;
}

int ConfigValues::rm_val(std::string_view key, int level) {
  auto entry = values.find(key);
  if (entry == values.end()) {
    return -ENOENT;
  }
  auto& levels = entry->second;
  auto found = levels.find(level);
  if (found == levels.end()) {
    return -ENOENT;
  }
  const bool was_highest = std::next(found) == levels.end();
  levels.erase(found);
  return was_highest ? VALUE_EFFECTIVE : VALUE_SHADOWED;
}

std::pair<Option::value_t, bool> ConfigValues::get_value(std::string_view key, int level) const {
  std::pair<Option::value_t, bool> result(std::monostate{}, false);
  auto entry = values.find(key);
  if (entry == values.end() || entry->second.empty()) {
    return result;
  }
  const auto& levels = entry->second;
  if (level < 0) {
    result.first = levels.rbegin()->second;
    result.second = true;
  } else if (auto found = levels.find(level); found != levels.end()) {
    result.first = found->second;
    result.second = true;
  }
  return result;
}

bool ConfigValues::contains(std::string_view key) const {
  return values.count(key) > 0;
}

void ConfigValues::set_logging(int which, const char* val) {
  if (val == nullptr) {
    return;
  }
  int log = 0;
  const char* rest = nullptr;
  if (!config_values_cc::scan_int(val, &log, &rest)) {
    return;
  }
  int gather = log;
  if (*rest == '/') {
    const char* ignored = nullptr;
    if (!config_values_cc::scan_int(rest + 1, &gather, &ignored)) {
      gather = log;
    }
  }
  const auto which_subsys = static_cast<unsigned>(which);
  subsys.set_log_level(which_subsys, static_cast<uint8_t>(log));
  subsys.set_gather_level(which_subsys, static_cast<uint8_t>(gather));
}
