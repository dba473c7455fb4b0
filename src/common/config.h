// The configuration state: the option schema and the one write path of
// every value source (defaults, file, environment, command line, monitors,
// run-time commands). It holds no values and no lock: every operation is
// given the value store, and the configuration proxy calls them with its
// lock held.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ConfUtils.h"
#include "common/legacy_value.h"
#include "common/options.h"
#include "include/buffer.h"

class ConfigValues;
class ConfigTracker;
struct expand_stack_t;

namespace vexo {
class Formatter;
namespace common {
class VexoContext;
}
}  // namespace vexo

// The default configuration file search list.
extern const char* VEXO_CONF_FILE_DEFAULT;

// The text form of a value: -ENOENT (and *out untouched) for the empty
// value, else Option::to_str.
int render_value(const Option::value_t& v, std::string* out);

// The first entry of a ";" or "," separated list that opens for reading
// (not expanded): 0 with `result` set, -ENOENT for an empty list, or the
// negated errno of the last failed open.
int vexo_resolve_file_search(const std::string& filename_list, std::string& result);

// Stands in for the value of a secret option in logs and human-facing text.
inline constexpr const char* config_redacted_text = "<redacted>";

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

  // Options whose values are secret (keys, passwords, tokens): their values
  // never appear in log entries or human-facing reports and dumps, which
  // show config_redacted_text instead. Stored values, typed reads and the
  // encodings for the managers keep the real value.
  static bool is_secret(std::string_view name);
  // `text`, or config_redacted_text when `name` is secret.
  static const std::string& redact(std::string_view name, const std::string& text);

  // The validator of the generated per-subsystem debug options: "N" or
  // "N/M" with both in [0, 99]; "N" is rewritten to "N/N".
  static int debug_level_validator(std::string* value, std::string* error_message);

  // Builds and checks the schema (the process-wide option list plus one
  // debug option per log subsystem), stores rewritten text defaults and the
  // legacy members' starting values. Aborts on a broken schema.
  md_config_t(ConfigValues& values, const ConfigTracker& tracker, bool is_daemon = false);
  md_config_t(const md_config_t&) = delete;
  md_config_t& operator=(const md_config_t&) = delete;
  ~md_config_t();

  // Dumps every option definition as an array "options".
  void config_options(vexo::Formatter* f) const;

  void set_safe_to_start_threads() { safe_to_start_threads = true; }
  void _clear_safe_to_start_threads() { safe_to_start_threads = false; }

  // Exact name lookup; null when unknown.
  const Option* find_option(std::string_view name) const;
  // Aborts on a see-also name or legacy member name missing from the schema.
  void validate_schema() const;

  // The daemon default in a daemon when the option has one, else the
  // default.
  const Option::value_t& _get_val_default(const Option& o) const;
  // The applicable default as text; nothing for an unknown option or an
  // empty default.
  std::optional<std::string> get_val_default(std::string_view name) const;

  // The value of the highest level present, else the applicable default;
  // not expanded.
  Option::value_t _get_val_nometa(const ConfigValues& values, const Option& o) const;
  // The expanded value in force. `stack` may be null (a fresh one is used);
  // `err` (may be null) receives expansion loop reports.
  Option::value_t _get_val(const ConfigValues& values, const Option& o,
                           expand_stack_t* stack = nullptr, std::ostream* err = nullptr) const;
  // By key (normalised); the empty value for an empty or unknown key.
  Option::value_t _get_val(const ConfigValues& values, std::string_view key, expand_stack_t* stack,
                           std::ostream* err) const;
  Option::value_t get_val_generic(const ConfigValues& values, std::string_view key) const;
  // The value in force as text: 0, or -ENOENT for an unknown key or an
  // empty value (`out` is then left as it was).
  int get_val(const ConfigValues& values, std::string_view key, std::string* out) const;
  // Buffer form. `len` -1: *buf becomes a malloc'd copy (the caller frees
  // it), -ENOMEM on failure. Otherwise at most `len` bytes including a
  // terminating zero are written into *buf, and -ENAMETOOLONG when the text
  // was cut; a zero or negative length writes nothing and gives
  // -ENAMETOOLONG. -EINVAL for an empty key, -ENOENT for an unknown key or
  // an empty value.
  int get_val(const ConfigValues& values, std::string_view key, char** buf, int len) const;
  int _get_val_cstr(const ConfigValues& values, std::string_view key, char** buf, int len) const;

  // Writes `o`'s legacy member from its expanded value in force.
  void update_legacy_val(ConfigValues& values, const Option& o, const legacy_member_ptr& member);
  // Every legacy member, in name order.
  void update_legacy_vals(ConfigValues& values);
  // After a change of `o`'s effective value: its legacy member, then the
  // changed set or, for a debug option, the log levels.
  void _refresh(ConfigValues& values, const Option& o);

  // The one write path. Parses `raw_val` for `o` and stores it at `level`:
  // VALUE_UNCHANGED, VALUE_SHADOWED, VALUE_EFFECTIVE, or a negative errno
  // with *error_message set (-1 for an option that may not change at run
  // time). REQUIRES: error_message is not null.
  int _set_val(ConfigValues& values, const ConfigTracker& tracker, const std::string& raw_val,
               const Option& o, int level, std::string* error_message);
  // Stores at the default level; asserts that `name` exists and the value
  // is accepted.
  void set_val_default(ConfigValues& values, const ConfigTracker& tracker, std::string_view name,
                       const std::string& val);
  // Sets `key` (normalised first) at the override level. Returns 0 and
  // writes "Set <name> to <val>" (the value masked for a secret option);
  // -ENOENT with "Configuration option not found: '<key>'"; -EINVAL with
  // "No key specified" for an empty key, and without a report for a null
  // value; or the parse error and its message. No report ends with a
  // newline. Observers are not told here.
  int set_val(ConfigValues& values, const ConfigTracker& tracker, std::string_view key,
              const char* val, std::ostream* err_ss = nullptr);
  // set_val, or a report on standard error and the end of the process
  // (exit status 1).
  void set_val_or_die(ConfigValues& values, const ConfigTracker& tracker, std::string_view key,
                      const std::string& val);
  // Removes the value at `level` of option `key` (exact name): 0, -EINVAL
  // for an unknown option, -ENOENT when that level holds nothing.
  int _rm_val(ConfigValues& values, std::string_view key, int level);
  int rm_val(ConfigValues& values, std::string_view key);

  // ---- Expansion of metavariables and option references.
  Option::value_t _expand_meta(const ConfigValues& values, const Option::value_t& in,
                               const Option* o, expand_stack_t* stack, std::ostream* err) const;
  void early_expand_meta(const ConfigValues& values, std::string& val, std::ostream* err) const;
  // Re-expands, after the fork, the options whose values used $pid. True
  // when some of them still do.
  bool finalize_reexpand_meta(ConfigValues& values, const ConfigTracker& tracker);

  // ---- The configuration file.
  std::list<std::string> get_conffile_paths(const ConfigValues& values, const char* conf_files,
                                            std::ostream* warnings, int flags) const;
  // 0; -ENOSYS once threads may start; -ENOENT when no file was loaded;
  // -EINVAL when the first readable candidate does not parse.
  int parse_config_files(ConfigValues& values, const ConfigTracker& tracker, const char* conf_files,
                         std::ostream* warnings, int flags);
  int parse_buffer(ConfigValues& values, const ConfigTracker& tracker, const char* buf,
                   std::size_t len, std::ostream* warnings);
  std::vector<std::string> get_my_sections(const ConfigValues& values) const;
  int _get_val_from_conf_file(const std::vector<std::string>& sections, std::string_view key,
                              std::string& out) const;
  int get_val_from_conf_file(const ConfigValues& values, const std::vector<std::string>& sections,
                             std::string_view key, std::string& out, bool expand) const;
  int get_all_sections(std::vector<std::string>& sections) const;
  void get_all_keys(std::vector<std::string>* keys) const;
  static std::string get_cluster_name(const char* conffile_path);
  void complain_about_parse_error(vexo::common::VexoContext* cct);

  // ---- Command line, environment, injected arguments.
  // argument vector: C strings, edited in place.
  int parse_argv(ConfigValues& values, const ConfigTracker& tracker, std::vector<const char*>& args,
                 int level);
  int parse_option(ConfigValues& values, const ConfigTracker& tracker,
                   std::vector<const char*>& args, std::vector<const char*>::iterator& i,
                   std::ostream* oss, int level);
  int parse_injectargs(ConfigValues& values, const ConfigTracker& tracker,
                       std::vector<const char*>& args, std::ostream* oss);
  int injectargs(ConfigValues& values, const ConfigTracker& tracker, const std::string& s,
                 std::ostream* oss);
  void parse_env(unsigned entity_type, ConfigValues& values, const ConfigTracker& tracker,
                 const char* args_var = nullptr);
  // Prints and ends the process when the command line asked for it.
  void do_argv_commands(const ConfigValues& values) const;

  // ---- Values from the monitors.
  using config_callback = std::function<bool(const std::string&, const std::string&)>;
  int set_mon_vals(vexo::common::VexoContext* cct, ConfigValues& values,
                   const ConfigTracker& tracker, const std::map<std::string, std::string>& kv,
                   const config_callback& config_cb);

  // ---- Dumps and encodings.
  void show_config(const ConfigValues& values, std::ostream& out) const;
  void show_config(const ConfigValues& values, vexo::Formatter* f) const;
  void _show_config(const ConfigValues& values, std::ostream* out, vexo::Formatter* f) const;
  void diff(const ConfigValues& values, vexo::Formatter* f, std::string name = {}) const;
  void get_config_bl(const ConfigValues& values, uint64_t have_version, vexo::bufferlist* bl,
                     uint64_t* got_version);
  void get_defaults_bl(const ConfigValues& values, vexo::bufferlist* bl);

  // The text of a published option, read without the proxy's lock: a
  // snapshot replaced whenever the option's effective value changes. Null
  // when `name` is not published. Serves code that may run while its thread
  // holds the configuration lock (the assertion failure path).
  std::shared_ptr<const std::string> get_published_str(std::string_view name) const;

  const bool is_daemon;
  // Every option, by name; views into the options themselves.
  std::map<std::string_view, const Option&> schema;
  std::map<std::string, std::string> unapplied_mon_values;
  // Each name at most once (see _expand_meta).
  mutable std::vector<std::string> pid_dependent_options;
  vexo::bufferlist values_encoding;
  uint64_t values_encoding_version = 0;
  vexo::bufferlist defaults_encoding;
  ConfFile config_file;
  std::string loaded_config_path;
  std::string config_file_error;
  bool safe_to_start_threads = false;
  bool show_config_requested = false;
  std::string show_config_value_name;
  std::vector<Option> debug_options;
  std::string data_dir_key;

 private:
  void note_pid_dependent(const Option& o) const;

  struct published_str {
    std::atomic<std::shared_ptr<const std::string>> text;
  };
  std::map<std::string_view, std::unique_ptr<published_str>> published;
};
