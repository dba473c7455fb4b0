// The configuration state: the option schema and the one write path of
// every value source. It holds no values and no lock: every operation is
// given the value store, and the configuration proxy calls them with its
// lock held.
#pragma once

#include <atomic>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/options.h"

class ConfigValues;

struct md_config_t {
  // Builds the schema and stores the legacy members' starting values.
  explicit md_config_t(ConfigValues& values, bool is_daemon = false);
  md_config_t(const md_config_t&) = delete;
  md_config_t& operator=(const md_config_t&) = delete;
  ~md_config_t();

  // Exact name lookup; null when unknown.
  const Option* find_option(std::string_view name) const;

  // The value in force for `key` (normalised first), falling back to the
  // option's default; the empty value for an empty or unknown key.
  Option::value_t get_val_generic(const ConfigValues& values, std::string_view key) const;
  // The value in force as text: 0, or -ENOENT for an unknown key (`out` is
  // then left as it was).
  int get_val(const ConfigValues& values, std::string_view key, std::string* out) const;

  // Sets `key` (normalised first) at the override level. Returns 0 and
  // writes "Set <name> to <val>"; -ENOENT with "Configuration option not
  // found: '<key>'"; -EINVAL with "No key specified" for an empty key, and
  // without a report for a null value; or the parse error and its message.
  // No report ends with a newline. Observers are not told here.
  int set_val(ConfigValues& values, std::string_view key, const char* val, std::ostream* err_ss);
  // Removes the override-level value of option `key`: 0, or -EINVAL for an
  // unknown option, or the store's -ENOENT.
  int rm_val(ConfigValues& values, std::string_view key);

  // The text of a published option, read without the proxy's lock: a
  // snapshot replaced whenever the option's effective value changes. Null
  // when `name` is not published. Serves code that may run while its thread
  // holds the configuration lock (the assertion failure path).
  std::shared_ptr<const std::string> get_published_str(std::string_view name) const;

  // Option names and schema entries; the names outlive the value store's
  // keys that view them.
  std::vector<Option> options;
  std::map<std::string_view, const Option*> schema;

 private:
  int _set_val(ConfigValues& values, const std::string& raw_val, const Option& opt, int level,
               std::string* error_message);
  // After a change of `opt`'s effective value.
  void _refresh(ConfigValues& values, const Option& opt);
  void update_legacy_val(ConfigValues& values, const Option& opt);
  Option::value_t _get_val(const ConfigValues& values, const Option& opt) const;

  struct published_str {
    std::atomic<std::shared_ptr<const std::string>> text;
  };
  std::map<std::string_view, std::unique_ptr<published_str>> published;
  bool is_daemon;
};
