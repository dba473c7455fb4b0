#include "common/config.h"

#include <cerrno>
#include <ostream>

#include "common/config_values.h"
#include "include/vexo_assert.h"

namespace config_cc {

// The options the process knows so far.
std::vector<Option> least_options() {
  std::vector<Option> opts;
  opts.emplace_back("vexo_assert_supresssions", Option::TYPE_STR, Option::LEVEL_DEV)
      .set_default(std::string())
      .set_description(
          "Suppress specific vexo_assert instances to let the execution continue with unknown, "
          "potentially DESTRUCTIVE consequences.");
  opts.emplace_back("fatal_signal_handlers", Option::TYPE_BOOL, Option::LEVEL_ADVANCED)
      .set_default(true)
      .set_description(
          "Whether to register signal handlers for SIGABRT etc that dump a stack trace");
  opts.emplace_back("plugin_dir", Option::TYPE_STR, Option::LEVEL_ADVANCED)
      .set_default(std::string("/usr/lib/vexo"))
      .set_flag(Option::FLAG_STARTUP)
      .set_description("Base directory for dynamically loaded plugins");
  opts.emplace_back("ms_bind_ipv6", Option::TYPE_BOOL, Option::LEVEL_ADVANCED)
      .set_default(false)
      .set_description("Bind servers to IPv6 address(es)");
  return opts;
}

// Text options readable without the configuration lock.
constexpr const char* published_options[] = {"vexo_assert_supresssions"};

// White space trimmed at both ends, each inner run of it made one "_".
std::string normalize_key_name(std::string_view key) {
  auto is_space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  std::string out;
  bool pending_space = false;
  for (char c : key) {
    if (is_space(c)) {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) {
      out.push_back('_');
      pending_space = false;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace config_cc

md_config_t::md_config_t(ConfigValues& values, bool is_daemon)
    : options(config_cc::least_options()), is_daemon(is_daemon) {
  for (const auto& opt : options) {
    schema.emplace(opt.name, &opt);
  }
  for (const char* name : config_cc::published_options) {
    const Option* opt = find_option(name);
    vexo_assert(opt != nullptr && opt->type == Option::TYPE_STR);
    published.emplace(opt->name, std::make_unique<published_str>());
  }
  for (const auto& opt : options) {
    _refresh(values, opt);
  }
  values.changed.clear();
}

md_config_t::~md_config_t() = default;

const Option* md_config_t::find_option(std::string_view name) const {
  auto found = schema.find(name);
  return found == schema.end() ? nullptr : found->second;
}

Option::value_t md_config_t::_get_val(const ConfigValues& values, const Option& opt) const {
  if (auto [v, found] = values.get_value(opt.name, -1); found) {
    return v;
  }
  if (is_daemon && !std::holds_alternative<std::monostate>(opt.daemon_default)) {
    return opt.daemon_default;
  }
  return opt.default_value;
}

Option::value_t md_config_t::get_val_generic(const ConfigValues& values,
                                             std::string_view key) const {
  if (key.empty()) {
    return {};
  }
  const Option* opt = find_option(config_cc::normalize_key_name(key));
  if (opt == nullptr) {
    return {};
  }
  return _get_val(values, *opt);
}

int md_config_t::get_val(const ConfigValues& values, std::string_view key, std::string* out) const {
  Option::value_t v = get_val_generic(values, key);
  if (std::holds_alternative<std::monostate>(v)) {
    return -ENOENT;
  }
  *out = Option::to_str(v);
  return 0;
}

int md_config_t::set_val(ConfigValues& values, std::string_view key, const char* val,
                         std::ostream* err_ss) {
  if (key.empty()) {
    if (err_ss) {
      *err_ss << "No key specified";
    }
    return -EINVAL;
  }
  if (val == nullptr) {
    return -EINVAL;
  }
  const Option* opt = find_option(config_cc::normalize_key_name(key));
  if (opt == nullptr) {
    if (err_ss) {
      *err_ss << "Configuration option not found: '" << key << "'";
    }
    return -ENOENT;
  }
  std::string error_message;
  const int r = _set_val(values, val, *opt, SOURCE_OVERRIDE, &error_message);
  if (r < 0) {
    if (err_ss) {
      *err_ss << error_message;
    }
    return r;
  }
  if (err_ss) {
    *err_ss << "Set " << opt->name << " to " << val;
  }
  return 0;
}

int md_config_t::rm_val(ConfigValues& values, std::string_view key) {
  const Option* opt = find_option(key);
  if (opt == nullptr) {
    return -EINVAL;
  }
  const int r = values.rm_val(opt->name, SOURCE_OVERRIDE);
  if (r < 0) {
    return r;
  }
  if (r == ConfigValues::VALUE_EFFECTIVE) {
    _refresh(values, *opt);
  }
  return 0;
}

int md_config_t::_set_val(ConfigValues& values, const std::string& raw_val, const Option& opt,
                          int level, std::string* error_message) {
  vexo_assert(error_message != nullptr);
  Option::value_t new_value;
  if (const int r = opt.parse_value(raw_val, &new_value, error_message); r < 0) {
    return r;
  }
  const auto result = values.set_value(opt.name, std::move(new_value), level);
  if (result == ConfigValues::VALUE_EFFECTIVE) {
    _refresh(values, opt);
  }
  return result;
}

void md_config_t::_refresh(ConfigValues& values, const Option& opt) {
  update_legacy_val(values, opt);
  if (auto p = published.find(opt.name); p != published.end()) {
    p->second->text.store(
        std::make_shared<const std::string>(std::get<std::string>(_get_val(values, opt))));
  }
  values.changed.insert(opt.name);
}

void md_config_t::update_legacy_val(ConfigValues& values, const Option& opt) const {
  if (auto member = legacy_values.find(opt.name); member != legacy_values.end()) {
    write_legacy_member(values, member->second, _get_val(values, opt));
  }
}

void md_config_t::update_legacy_vals(ConfigValues& values) const {
  for (const auto& [name, member] : legacy_values) {
    write_legacy_member(values, member, _get_val(values, *schema.at(name)));
  }
}

std::shared_ptr<const std::string> md_config_t::get_published_str(std::string_view name) const {
  auto p = published.find(name);
  if (p == published.end()) {
    return nullptr;
  }
  return p->second->text.load();
}
