// Read-outs of the configuration: the value listing, the per-level diff and
// the two encodings sent to the managers.
#include <cstdint>
#include <ostream>

#include "common/Formatter.h"
#include "common/config.h"
#include "common/config_values.h"

namespace config_dump_cc {

void put_u32(vexo::bufferlist& bl, uint32_t v) {
  char b[4];
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  }
  bl.append(b, 4);
}

void put_str(vexo::bufferlist& bl, std::string_view s) {
  put_u32(bl, static_cast<uint32_t>(s.size()));
  bl.append(s.data(), static_cast<unsigned>(s.size()));
}

bool left_out(std::string_view name) {
  return name == "fsid" || name == "host";
}

// One level of a diff entry: numbers and bools typed, the rest as text.
// Secret values are masked.
void diff_level_entry(vexo::Formatter* f, std::string_view option, int level,
                      const Option::value_t& v) {
  const char* key = vexo_conf_level_name(level);
  if (md_config_t::is_secret(option)) {
    f->dump_stream(key) << config_redacted_text;
  } else if (const auto* b = std::get_if<bool>(&v)) {
    f->dump_bool(key, *b);
  } else if (const auto* i = std::get_if<int64_t>(&v)) {
    f->dump_int(key, *i);
  } else if (const auto* u = std::get_if<uint64_t>(&v)) {
    f->dump_unsigned(key, *u);
  } else if (const auto* d = std::get_if<double>(&v)) {
    f->dump_float(key, *d);
  } else {
    f->dump_stream(key) << Option::to_str(v);
  }
}

}  // namespace config_dump_cc

void md_config_t::show_config(const ConfigValues& values, std::ostream& out) const {
  _show_config(values, &out, nullptr);
}

void md_config_t::show_config(const ConfigValues& values, vexo::Formatter* f) const {
  _show_config(values, nullptr, f);
}

void md_config_t::_show_config(const ConfigValues& values, std::ostream* out,
                               vexo::Formatter* f) const {
  if (out) {
    *out << "name = " << values.name << std::endl;
    *out << "cluster = " << values.cluster << std::endl;
  }
  if (f) {
    f->dump_string("name", values.name.to_str());
    f->dump_string("cluster", values.cluster);
  }
  for (const auto& [name, opt] : schema) {
    std::string text;
    render_value(_get_val(values, opt), &text);
    const std::string& shown = redact(name, text);
    if (out) {
      *out << name << " = " << shown << std::endl;
    }
    if (f) {
      f->dump_string(name, shown);
    }
  }
}

void md_config_t::diff(const ConfigValues& values, vexo::Formatter* f, std::string) const {
  for (const auto& [name, levels] : values.values) {
    if (levels.empty()) {
      continue;
    }
    const Option* o = find_option(name);
    f->open_object_section(name);
    if (levels.begin()->first != SOURCE_DEFAULT) {
      config_dump_cc::diff_level_entry(f, name, SOURCE_DEFAULT, _get_val_default(*o));
    }
    for (const auto& [level, v] : levels) {
      config_dump_cc::diff_level_entry(f, name, level, v);
    }
    config_dump_cc::diff_level_entry(f, name, SOURCE_FINAL, _get_val(values, *o));
    f->close_section();
  }
}

void md_config_t::get_config_bl(const ConfigValues& values, uint64_t have_version,
                                vexo::bufferlist* bl, uint64_t* got_version) {
  using namespace config_dump_cc;
  if (values_encoding.length() == 0) {
    vexo::bufferlist entries;
    uint32_t n = 0;
    for (const auto& [name, levels] : values.values) {
      if (left_out(name)) {
        continue;
      }
      ++n;
      put_str(entries, name);
      put_u32(entries, static_cast<uint32_t>(levels.size()));
      for (const auto& [level, v] : levels) {
        put_u32(entries, static_cast<uint32_t>(level));
        put_str(entries, Option::to_str(v));
      }
    }
    for (const auto& [name, value] : unapplied_mon_values) {
      if (left_out(name) || values.contains(name)) {
        continue;
      }
      const Option* o = find_option(name);
      if (o == nullptr) {
        continue;
      }
      ++n;
      put_str(entries, name);
      put_u32(entries, 1);
      put_u32(entries, SOURCE_DEFAULT);
      std::string def;
      render_value(o->default_value, &def);
      put_str(entries, def);
    }
    put_u32(values_encoding, n);
    values_encoding.claim_append(entries);
    put_u32(values_encoding, static_cast<uint32_t>(unapplied_mon_values.size()));
    for (const auto& [name, value] : unapplied_mon_values) {
      put_str(values_encoding, name);
      put_str(values_encoding, value);
    }
    ++values_encoding_version;
  }
  if (have_version != values_encoding_version) {
    *bl = values_encoding;
    *got_version = values_encoding_version;
  }
}

void md_config_t::get_defaults_bl(const ConfigValues& values, vexo::bufferlist* bl) {
  using namespace config_dump_cc;
  if (defaults_encoding.length() == 0) {
    vexo::bufferlist pairs;
    for (const auto& [name, opt] : schema) {
      put_str(pairs, name);
      std::string text;
      if (auto [v, found] = values.get_value(name, SOURCE_DEFAULT); found) {
        text = Option::to_str(v);
      } else {
        render_value(_get_val_default(opt), &text);
      }
      put_str(pairs, text);
    }
    put_u32(defaults_encoding, static_cast<uint32_t>(schema.size()));
    defaults_encoding.claim_append(pairs);
  }
  *bl = defaults_encoding;
}
