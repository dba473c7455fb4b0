// The configuration state: the option schema and the one write path of
// every value source. It holds no values and no lock: every operation is
// given the value store, and the configuration proxy calls them with its
// lock held.
#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/legacy_value.h"
#include "common/options.h"

class ConfigValues;

struct md_config_t {
  // Legacy option name -> its member of ConfigValues, in name order (byte
  // by byte); names view constant texts.
  using legacy_values_t = std::map<std::string_view, legacy_member_ptr>;

  // Read-only access to the legacy table, safe from any static initialiser:
  // the table is built on first use, and in any case before main; it is
  // destroyed at exit.
  struct legacy_values_view {
    const legacy_values_t& get() const;
    legacy_values_t::const_iterator begin() const { return get().begin(); }
    legacy_values_t::const_iterator end() const { return get().end(); }
    legacy_values_t::const_iterator find(std::string_view name) const { return get().find(name); }
    // Throws std::out_of_range for a name without a member.
    const legacy_member_ptr& at(std::string_view name) const { return get().at(name); }
    std::size_t size() const { return get().size(); }
  };
  static constexpr legacy_values_view legacy_values{};

  // Stores `value` into `member`: a signed member takes a signed or size
  // value and otherwise becomes -1; an unsigned member takes an unsigned or
  // size value and otherwise has all bits set; any other member takes
  // exactly its own alternative and otherwise throws
  // std::bad_variant_access, keeping its value.
  // REQUIRES: the configuration lock.
  static void write_legacy_member(ConfigValues& values, const legacy_member_ptr& member,
                                  const Option::value_t& value);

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

  // Writes every legacy member from its option's value in force, in name
  // order. Throws std::out_of_range at the first legacy name the schema
  // lacks (the schema check at construction rules this out once the schema
  // holds every option).
  void update_legacy_vals(ConfigValues& values) const;

  // Option names and schema entries; the names outlive the value store's
  // keys that view them.
  std::vector<Option> options;
  std::map<std::string_view, const Option*> schema;

 private:
  int _set_val(ConfigValues& values, const std::string& raw_val, const Option& opt, int level,
               std::string* error_message);
  // After a change of `opt`'s effective value.
  void _refresh(ConfigValues& values, const Option& opt);
  // Writes `opt`'s legacy member, if it has one, from its value in force.
  void update_legacy_val(ConfigValues& values, const Option& opt) const;
  Option::value_t _get_val(const ConfigValues& values, const Option& opt) const;

  struct published_str {
    std::atomic<std::shared_ptr<const std::string>> text;
  };
  std::map<std::string_view, std::unique_ptr<published_str>> published;
  bool is_daemon;
};
