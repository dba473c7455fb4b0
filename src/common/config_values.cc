#include "common/config_values.h"

#include <cerrno>

const char* vexo_conf_level_name(int level) {
  static constexpr const char* names[] = {"default", "mon",      "file", "env",
                                          "cmdline", "override", "final"};
  if (level < 0 || level >= static_cast<int>(std::size(names))) {
    return "???";
  }
  return names[level];
}

ConfigValues::set_value_result_t ConfigValues::set_value(std::string_view key,
                                                         Option::value_t&& value, int level) {
  auto& levels = values[key];
  if (auto found = levels.find(level); found != levels.end()) {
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
