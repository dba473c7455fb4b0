#include "common/config.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

#include <fmt/format.h>

#include "common/Formatter.h"
#include "common/config_expand.h"
#include "common/config_tracker.h"
#include "common/config_values.h"
#include "common/dout.h"
#include "common/options/build_options.h"
#include "include/vexo_assert.h"

namespace config_cc {

// Text options readable without the configuration lock.
constexpr const char* published_options[] = {"vexo_assert_supresssions"};

// Options whose values are key material, passwords or bearer tokens.
// Sorted (binary search).
constexpr std::array<std::string_view, 8> secret_options = {
    "key",
    "qxg_crypt_default_encryption_key",
    "qxg_crypt_kmip_password",
    "qxg_keystone_admin_password",
    "qxg_keystone_barbican_password",
    "qxg_opa_token",
    "qxg_sts_client_secret",
    "qxg_sts_key",
};

constexpr const char* debug_long_desc =
    "The value takes the form 'N' or 'N/M' where N and M are values between 0 and 99.  N is the "
    "debug level to log (all values below this are included), and M is the level to gather and "
    "buffer in memory.  In the event of a crash, the most recent items <= M are dumped to the log "
    "file.";

[[noreturn]] void schema_abort(const std::string& message) {
  dout_emergency(message);
  vexo_abort_msg("abort() called");
}

bool has_space(std::string_view key) {
  return std::any_of(key.begin(), key.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

}  // namespace config_cc

const char* VEXO_CONF_FILE_DEFAULT =
    "$data_dir/config,/etc/vexo/$cluster.conf,$home/.vexo/$cluster.conf,$cluster.conf";

int render_value(const Option::value_t& v, std::string* out) {
  if (std::holds_alternative<std::monostate>(v)) {
    return -ENOENT;
  }
  *out = Option::to_str(v);
  return 0;
}

bool md_config_t::is_secret(std::string_view name) {
  return std::binary_search(config_cc::secret_options.begin(), config_cc::secret_options.end(),
                            name);
}

const std::string& md_config_t::redact(std::string_view name, const std::string& text) {
  static const std::string redacted(config_redacted_text);
  return is_secret(name) ? redacted : text;
}

int md_config_t::debug_level_validator(std::string* value, std::string* error_message) {
  // "%d/%d" as scanf reads it, except that a number beyond int is out of
  // range rather than cut to its low bits (which could land in [0, 99]).
  auto scan = [](const char* text, long* out, const char** end) {
    char* stop = nullptr;
    errno = 0;
    const long v = std::strtol(text, &stop, 10);
    if (stop == text) {
      return false;
    }
    *out = (errno == ERANGE || v < INT_MIN || v > INT_MAX) ? LONG_MAX : v;
    *end = stop;
    return true;
  };
  long m = 0;
  long n = 0;
  const char* rest = nullptr;
  if (!scan(value->c_str(), &m, &rest)) {
    *error_message = "value must take the form N or N/M, where N and M are integers";
    return -EINVAL;
  }
  if (m < 0 || m > 99) {
    *error_message = "value must be in range [0, 99]";
    return -ERANGE;
  }
  const char* ignored = nullptr;
  if (*rest != '/' || !scan(rest + 1, &n, &ignored)) {
    *value = fmt::format("{}/{}", m, m);
    return 0;
  }
  if (n < 0 || n > 99) {
    *error_message = "value must be in range [0, 99]";
    return -ERANGE;
  }
  return 0;
}

md_config_t::md_config_t(ConfigValues& values, const ConfigTracker& tracker, bool is_daemon)
    : is_daemon(is_daemon), config_file(std::vector<conf_section_t>{}) {
  for (const Option& opt : vexo_options) {
    if (schema.count(opt.name) > 0) {
      config_cc::schema_abort("Duplicate config key in schema: '" + opt.name + "'\n");
    }
    schema.emplace(opt.name, opt);
  }

  // Reserved once: the schema refers into this vector.
  const std::size_t nsub = values.subsys.get_num();
  debug_options.reserve(nsub);
  for (unsigned i = 0; i < nsub; ++i) {
    const char* sub = values.subsys.get_name(i);
    Option opt(fmt::format("debug_{}", sub), Option::TYPE_STR, Option::LEVEL_ADVANCED);
    opt.set_default(
        fmt::format("{}/{}", values.subsys.get_log_level(i), values.subsys.get_gather_level(i)));
    opt.desc = fmt::format("Debug level for {}", sub);
    opt.long_desc = config_cc::debug_long_desc;
    opt.set_flag(Option::FLAG_RUNTIME);
    opt.log_subsystem = static_cast<int32_t>(i);
    opt.set_validator(&md_config_t::debug_level_validator);
    debug_options.push_back(std::move(opt));
  }
  for (const Option& opt : debug_options) {
    schema.emplace(opt.name, opt);  // a name already present keeps its first definition
  }

  validate_schema();

  for (const auto& [name, opt] : schema) {
    if (opt.type != Option::TYPE_STR) {
      continue;
    }
    const Option::value_t& def = _get_val_default(opt);
    const std::string* text = std::get_if<std::string>(&def);
    const std::string original = text ? *text : std::string();
    std::string val = original;
    std::string err;
    if (opt.pre_validate(&val, &err) != 0) {
      config_cc::schema_abort("Default value " + std::string(name) + "=" + original +
                              " is invalid: " + err + "\n");
    }
    if (val != original) {
      set_val_default(values, tracker, name, val);
    }
  }

  for (const char* name : config_cc::published_options) {
    const Option* opt = find_option(name);
    vexo_assert(opt != nullptr && opt->type == Option::TYPE_STR);
    published.emplace(opt->name, std::make_unique<published_str>());
  }

  update_legacy_vals(values);
  for (auto& [name, p] : published) {
    std::string text;
    render_value(_get_val(values, schema.at(name)), &text);
    p->text.store(std::make_shared<const std::string>(std::move(text)));
  }
  // Construction changed nothing the observers could know of.
  values.changed.clear();
}

md_config_t::~md_config_t() = default;

void md_config_t::validate_schema() const {
  for (const auto& [name, opt] : schema) {
    for (const char* see : opt.see_also) {
      if (schema.count(see) == 0) {
        config_cc::schema_abort("Non-existent see-also key '" + std::string(see) + "' on option '" +
                                opt.name + "'\n");
      }
    }
  }
  for (const auto& [name, member] : legacy_values) {
    if (schema.count(name) == 0) {
      config_cc::schema_abort("Schema is missing legacy field '" + std::string(name) + "'\n");
    }
  }
}

void md_config_t::config_options(vexo::Formatter* f) const {
  f->open_array_section("options");
  for (const auto& [name, opt] : schema) {
    f->open_object_section("option");
    opt.dump(f);
    f->close_section();
  }
  f->close_section();
}

const Option* md_config_t::find_option(std::string_view name) const {
  auto found = schema.find(name);
  return found == schema.end() ? nullptr : &found->second;
}

const Option::value_t& md_config_t::_get_val_default(const Option& o) const {
  if (is_daemon && !std::holds_alternative<std::monostate>(o.daemon_default)) {
    return o.daemon_default;
  }
  return o.default_value;
}

std::optional<std::string> md_config_t::get_val_default(std::string_view name) const {
  const Option* o = find_option(name);
  if (o == nullptr) {
    return std::nullopt;
  }
  std::string text;
  if (render_value(_get_val_default(*o), &text) < 0) {
    return std::nullopt;
  }
  return text;
}

Option::value_t md_config_t::_get_val_nometa(const ConfigValues& values, const Option& o) const {
  if (auto [v, found] = values.get_value(o.name, -1); found) {
    return std::move(v);
  }
  return _get_val_default(o);
}

Option::value_t md_config_t::_get_val(const ConfigValues& values, const Option& o,
                                      expand_stack_t* stack, std::ostream* err) const {
  const Option::value_t raw = _get_val_nometa(values, o);
  // Only text holding "$" needs the stack.
  const auto* text = std::get_if<std::string>(&raw);
  if (text == nullptr || text->find('$') == std::string::npos) {
    return raw;
  }
  expand_stack_t local;
  return _expand_meta(values, raw, &o, stack ? stack : &local, err);
}

Option::value_t md_config_t::_get_val(const ConfigValues& values, std::string_view key,
                                      expand_stack_t* stack, std::ostream* err) const {
  if (key.empty()) {
    return {};
  }
  // Keys without white space need no normalised copy.
  const Option* o =
      config_cc::has_space(key) ? find_option(ConfFile::normalize_key_name(key)) : find_option(key);
  if (o == nullptr) {
    return {};
  }
  return _get_val(values, *o, stack, err);
}

Option::value_t md_config_t::get_val_generic(const ConfigValues& values,
                                             std::string_view key) const {
  return _get_val(values, key, nullptr, nullptr);
}

int md_config_t::get_val(const ConfigValues& values, std::string_view key, std::string* out) const {
  return render_value(get_val_generic(values, key), out);
}

int md_config_t::get_val(const ConfigValues& values, std::string_view key, char** buf,
                         int len) const {
  if (key.empty()) {
    return -EINVAL;
  }
  return _get_val_cstr(values, ConfFile::normalize_key_name(key), buf, len);
}

int md_config_t::_get_val_cstr(const ConfigValues& values, std::string_view key, char** buf,
                               int len) const {
  if (key.empty()) {
    return -EINVAL;
  }
  std::string text;
  if (render_value(_get_val(values, key, nullptr, nullptr), &text) < 0) {
    return -ENOENT;
  }
  const std::size_t n = text.size() + 1;
  if (len == -1) {
    *buf = static_cast<char*>(std::malloc(n));
    if (*buf == nullptr) {
      return -ENOMEM;
    }
    std::memcpy(*buf, text.c_str(), n);
    return 0;
  }
  // A zero or negative size is no room at all.
  if (len <= 0) {
    return -ENAMETOOLONG;
  }
  const std::size_t room = static_cast<std::size_t>(len);
  const std::size_t copy = std::min(room - 1, text.size());
  std::memcpy(*buf, text.data(), copy);
  (*buf)[copy] = '\0';
  return n > room ? -ENAMETOOLONG : 0;
}

void md_config_t::update_legacy_val(ConfigValues& values, const Option& o,
                                    const legacy_member_ptr& member) {
  write_legacy_member(values, member, _get_val(values, o));
}

void md_config_t::update_legacy_vals(ConfigValues& values) {
  for (const auto& [name, member] : legacy_values) {
    update_legacy_val(values, schema.at(name), member);
  }
}

void md_config_t::_refresh(ConfigValues& values, const Option& o) {
  if (auto member = legacy_values.find(o.name); member != legacy_values.end()) {
    update_legacy_val(values, o, member->second);
  }
  if (auto p = published.find(o.name); p != published.end()) {
    std::string text;
    render_value(_get_val(values, o), &text);
    p->second->text.store(std::make_shared<const std::string>(std::move(text)));
  }
  if (o.log_subsystem < 0) {
    values.changed.insert(o.name);
  } else {
    std::string text;
    render_value(_get_val(values, o), &text);
    values.set_logging(o.log_subsystem, text.c_str());
  }
}

int md_config_t::_set_val(ConfigValues& values, const ConfigTracker& tracker,
                          const std::string& raw_val, const Option& o, int level,
                          std::string* error_message) {
  vexo_assert(error_message);
  Option::value_t new_value;
  if (const int r = o.parse_value(raw_val, &new_value, error_message); r < 0) {
    return r;
  }
  if (!o.can_update_at_runtime() && safe_to_start_threads && !tracker.is_tracking(o.name)) {
    if (_get_val_nometa(values, o) != new_value) {
      *error_message = "Configuration option '" + o.name + "' may not be modified at runtime";
      return -EPERM;
    }
  }
  const auto result = values.set_value(o.name, std::move(new_value), level);
  switch (result) {
    case ConfigValues::VALUE_SHADOWED:
      values_encoding.clear();
      break;
    case ConfigValues::VALUE_EFFECTIVE:
      values_encoding.clear();
      _refresh(values, o);
      break;
    case ConfigValues::VALUE_UNCHANGED:
      break;
  }
  return result;
}

void md_config_t::set_val_default(ConfigValues& values, const ConfigTracker& tracker,
                                  std::string_view name, const std::string& val) {
  const Option* o = find_option(name);
  vexo_assert(o);
  std::string err;
  [[maybe_unused]] const int r = _set_val(values, tracker, val, *o, SOURCE_DEFAULT, &err);
  vexo_assert(r >= 0);
}

int md_config_t::set_val(ConfigValues& values, const ConfigTracker& tracker, std::string_view key,
                         const char* val, std::ostream* err_ss) {
  if (key.empty()) {
    if (err_ss) {
      *err_ss << "No key specified";
    }
    return -EINVAL;
  }
  if (val == nullptr) {
    return -EINVAL;
  }
  const Option* o = find_option(ConfFile::normalize_key_name(key));
  if (o == nullptr) {
    if (err_ss) {
      *err_ss << "Configuration option not found: '" << key << "'";
    }
    return -ENOENT;
  }
  std::string error_message;
  const int r = _set_val(values, tracker, val, *o, SOURCE_OVERRIDE, &error_message);
  if (r < 0) {
    if (err_ss) {
      *err_ss << error_message;
    }
    return r;
  }
  if (err_ss) {
    *err_ss << "Set " << o->name << " to " << redact(o->name, val);
  }
  return 0;
}

void md_config_t::set_val_or_die(ConfigValues& values, const ConfigTracker& tracker,
                                 std::string_view key, const std::string& val) {
  std::ostringstream err;
  if (set_val(values, tracker, key, val.c_str(), &err) != 0) {
    std::cerr << "set_val_or_die(" << key << "): " << err.str();
    // At once, like the other start-up failures: exit handlers could call
    // back into the configuration, whose lock the caller holds.
    std::cerr.flush();
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(1);
  }
}

int md_config_t::_rm_val(ConfigValues& values, std::string_view key, int level) {
  const Option* o = find_option(key);
  if (o == nullptr) {
    return -EINVAL;
  }
  const int r = values.rm_val(o->name, level);
  if (r < 0) {
    return r;
  }
  if (r == ConfigValues::VALUE_EFFECTIVE) {
    _refresh(values, *o);
  }
  values_encoding.clear();
  return 0;
}

int md_config_t::rm_val(ConfigValues& values, std::string_view key) {
  return _rm_val(values, key, SOURCE_OVERRIDE);
}

std::shared_ptr<const std::string> md_config_t::get_published_str(std::string_view name) const {
  auto p = published.find(name);
  if (p == published.end()) {
    return nullptr;
  }
  return p->second->text.load();
}
