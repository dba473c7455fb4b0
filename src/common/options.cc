#include "common/options.h"

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "common/Formatter.h"
#include "common/str_join.h"
#include "common/stringify.h"
#include "common/strtol.h"
#include "common/vexo_time.h"
#include "include/vexo_assert.h"

namespace options_cc {

Option::value_t zero_value(Option::type_t type) {
  switch (type) {
    case Option::TYPE_UINT:
      return uint64_t{0};
    case Option::TYPE_INT:
      return int64_t{0};
    case Option::TYPE_STR:
      return std::string();
    case Option::TYPE_FLOAT:
      return 0.0;
    case Option::TYPE_BOOL:
      return false;
    case Option::TYPE_ADDR:
      return entity_addr_t();
    case Option::TYPE_ADDRVEC:
      return entity_addrvec_t();
    case Option::TYPE_UUID:
      return uuid_d();
    case Option::TYPE_SIZE:
      return Option::size_t{0};
    case Option::TYPE_SECS:
      return std::chrono::seconds{0};
    case Option::TYPE_MILLISECS:
      return std::chrono::milliseconds{0};
  }
  vexo_abort();
}

// The standard text-to-unsigned-long-long reading: leading white space and
// a sign skipped, digits read, the rest ignored; a leading minus negates.
bool parse_millisecs(const std::string& text, int64_t* out) {
  try {
    *out = static_cast<int64_t>(std::stoull(text));
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  } catch (const std::out_of_range&) {
    return false;
  }
}

// The value printer for one alternative.
struct ValuePrinter {
  std::ostream& out;

  void operator()(std::monostate) const {}
  void operator()(const std::string& s) const { out << s; }
  void operator()(uint64_t u) const { out << u; }
  void operator()(int64_t i) const { out << i; }
  void operator()(double d) const {
    out << std::fixed << d;
    out.unsetf(std::ios_base::floatfield);
  }
  void operator()(bool b) const { out << (b ? "true" : "false"); }
  void operator()(const entity_addr_t& a) const { out << a; }
  void operator()(const entity_addrvec_t& a) const { out << a; }
  void operator()(std::chrono::seconds s) const { out << s.count(); }
  void operator()(std::chrono::milliseconds ms) const { out << ms.count(); }
  void operator()(Option::size_t s) const { out << s.value; }
  void operator()(const uuid_d& u) const { out << u; }
};

// The alternative that a value of `type` holds.
constexpr size_t alternative_of(Option::type_t type) {
  switch (type) {
    case Option::TYPE_UINT:
      return 2;
    case Option::TYPE_INT:
      return 3;
    case Option::TYPE_STR:
      return 1;
    case Option::TYPE_FLOAT:
      return 4;
    case Option::TYPE_BOOL:
      return 5;
    case Option::TYPE_ADDR:
      return 6;
    case Option::TYPE_ADDRVEC:
      return 7;
    case Option::TYPE_SECS:
      return 8;
    case Option::TYPE_MILLISECS:
      return 9;
    case Option::TYPE_SIZE:
      return 10;
    case Option::TYPE_UUID:
      return 11;
  }
  return 0;
}

void dump_names(vexo::Formatter* f, const char* section, const char* entry,
                const std::vector<const char*>& names) {
  f->open_array_section(section);
  for (const char* n : names) {
    f->dump_string(entry, n);
  }
  f->close_section();
}

void print_names(std::ostream& out, const char* label, const std::vector<const char*>& names) {
  if (names.empty()) {
    return;
  }
  out << label << "[" << joinify(names.begin(), names.end(), ",") << "]\n";
}

}  // namespace options_cc

const char* Option::type_to_str(type_t t) {
  switch (t) {
    case TYPE_UINT:
      return "uint";
    case TYPE_INT:
      return "int";
    case TYPE_STR:
      return "str";
    case TYPE_FLOAT:
      return "float";
    case TYPE_BOOL:
      return "bool";
    case TYPE_ADDR:
      return "addr";
    case TYPE_ADDRVEC:
      return "addrvec";
    case TYPE_UUID:
      return "uuid";
    case TYPE_SIZE:
      return "size";
    case TYPE_SECS:
      return "secs";
    case TYPE_MILLISECS:
      return "millisecs";
  }
  return "unknown";
}

const char* Option::level_to_str(level_t l) {
  switch (l) {
    case LEVEL_BASIC:
      return "basic";
    case LEVEL_ADVANCED:
      return "advanced";
    case LEVEL_DEV:
      return "dev";
  }
  return "unknown";
}

const char* Option::flag_name(uint32_t bit) {
  switch (bit) {
    case FLAG_RUNTIME:
      return "runtime";
    case FLAG_NO_MON_UPDATE:
      return "no_mon_update";
    case FLAG_STARTUP:
      return "startup";
    case FLAG_CLUSTER_CREATE:
      return "cluster_create";
    case FLAG_CREATE:
      return "create";
    default:
      return nullptr;
  }
}

Option::Option(std::string&& name, type_t type, level_t level)
    : name(std::move(name)), type(type), level(level) {
  if (static_cast<uint32_t>(type) > TYPE_MILLISECS) {
    vexo_abort();
  }
  default_value = options_cc::zero_value(type);
}

Option& Option::set_value(value_t& v, const char* new_value) {
  v = std::string(new_value);
  return *this;
}

Option& Option::set_value(value_t& v, const std::string& new_value) {
  v = new_value;
  return *this;
}

Option& Option::set_value(value_t& v, double new_value) {
  v = new_value;
  return *this;
}

Option& Option::set_value(value_t& v, bool new_value) {
  v = new_value;
  return *this;
}

void Option::bad_set_value_type(const char* type_code, const char* file, int line,
                                const char* function) const {
  std::cerr << "Bad type in set_value: " << name << ": " << type_code << std::endl;
  vexo::__vexo_abort(file, line, function, "abort() called");
}

int Option::pre_validate(std::string* value, std::string* error_message) const {
  if (!validator) {
    return 0;
  }
  return validator(value, error_message);
}

int Option::parse_value(const std::string& raw_val, value_t* out, std::string* error_message,
                        std::string* normalized_value) const {
  std::string val = raw_val;
  if (const int r = pre_validate(&val, error_message); r != 0) {
    return r;
  }

  // The text up to its first NUL, for the parsers that read a C string.
  const std::string_view c_text(val.c_str());
  std::string err;
  value_t parsed;
  switch (type) {
    case TYPE_UINT: {
      const uint64_t u = strict_si_cast<uint64_t>(val, &err);
      if (err.empty()) {
        parsed = u;
      }
      break;
    }
    case TYPE_INT: {
      const int64_t i = strict_si_cast<int64_t>(val, &err);
      if (err.empty()) {
        parsed = i;
      }
      break;
    }
    case TYPE_STR:
      parsed = val;
      break;
    case TYPE_FLOAT: {
      const double d = strict_strtod(c_text, &err);
      if (err.empty()) {
        parsed = d;
      }
      break;
    }
    case TYPE_BOOL: {
      const bool b = strict_strtob(c_text, &err);
      if (err.empty()) {
        parsed = b;
      }
      break;
    }
    case TYPE_ADDR: {
      entity_addr_t addr;
      if (!addr.parse(std::string_view(val), entity_addr_t::ADDR_TYPE_V2)) {
        return -EINVAL;
      }
      parsed = addr;
      break;
    }
    case TYPE_ADDRVEC: {
      entity_addrvec_t addrs;
      if (!addrs.parse(val.c_str(), nullptr)) {
        return -EINVAL;
      }
      parsed = std::move(addrs);
      break;
    }
    case TYPE_UUID: {
      uuid_d uuid;
      if (!uuid.parse(val.c_str())) {
        return -EINVAL;
      }
      parsed = uuid;
      break;
    }
    case TYPE_SIZE: {
      const uint64_t bytes = strict_iecstrtoll(val, &err);
      if (err.empty()) {
        parsed = size_t{bytes};
      }
      break;
    }
    case TYPE_SECS:
      try {
        parsed = vexo::parse_timespan(val);
      } catch (const std::exception& e) {
        err = e.what();
        if (err.empty()) {
          err = "invalid time span";
        }
      }
      break;
    case TYPE_MILLISECS: {
      int64_t ms = 0;
      if (options_cc::parse_millisecs(val, &ms)) {
        parsed = std::chrono::milliseconds{ms};
      } else {
        err = "stoull";
      }
      break;
    }
    default:
      vexo_abort();
  }
  if (!err.empty()) {
    *error_message = std::move(err);
    return -EINVAL;
  }

  *out = std::move(parsed);
  if (const int r = validate(*out, error_message); r != 0) {
    return r;
  }
  if (normalized_value) {
    *normalized_value = to_str(*out);
  }
  return 0;
}

int Option::validate(const value_t& value, std::string* error_message) const {
  if (!std::holds_alternative<std::monostate>(min) && value < min) {
    *error_message = "Value '" + to_str(value) + "' is below minimum " + to_str(min);
    return -EINVAL;
  }
  if (!std::holds_alternative<std::monostate>(max) && value > max) {
    *error_message = "Value '" + to_str(value) + "' exceeds maximum " + to_str(max);
    return -EINVAL;
  }
  if (!enum_values.empty() && type == TYPE_STR) {
    const std::string text = to_str(value);
    for (const char* allowed : enum_values) {
      if (text == allowed) {
        return 0;
      }
    }
    *error_message = "'" + text + "' is not one of the permitted values: " +
                     joinify(enum_values.begin(), enum_values.end(), ", ");
    return -EINVAL;
  }
  return 0;
}

std::string Option::to_str(const value_t& v) {
  return stringify(v);
}

void Option::dump_value(const char* field_name, const value_t& v, vexo::Formatter* f) const {
  if (std::holds_alternative<std::monostate>(v)) {
    f->dump_string(field_name, "");
    return;
  }
  // A value that does not hold its type's alternative (a table fault) is
  // written as text rather than misread.
  if (v.index() != options_cc::alternative_of(type)) {
    f->dump_stream(field_name) << v;
    return;
  }
  switch (type) {
    case TYPE_UINT:
      f->dump_unsigned(field_name, std::get<uint64_t>(v));
      break;
    case TYPE_INT:
      f->dump_int(field_name, std::get<int64_t>(v));
      break;
    case TYPE_STR:
      f->dump_string(field_name, std::get<std::string>(v));
      break;
    case TYPE_BOOL:
      f->dump_bool(field_name, std::get<bool>(v));
      break;
    case TYPE_FLOAT:
      f->dump_float(field_name, std::get<double>(v));
      break;
    default:
      f->dump_stream(field_name) << v;
      break;
  }
}

void Option::dump(vexo::Formatter* f) const {
  f->dump_string("name", name);
  f->dump_string("type", type_to_str(type));
  f->dump_string("level", level_to_str(level));
  f->dump_string("desc", desc);
  f->dump_string("long_desc", long_desc);
  dump_value("default", default_value, f);
  dump_value("daemon_default", daemon_default, f);
  options_cc::dump_names(f, "tags", "tag", tags);
  options_cc::dump_names(f, "services", "service", services);
  options_cc::dump_names(f, "see_also", "see_also", see_also);
  if (type == TYPE_STR) {
    options_cc::dump_names(f, "enum_values", "enum_value", enum_values);
  }
  dump_value("min", min, f);
  dump_value("max", max, f);
  f->dump_bool("can_update_at_runtime", can_update_at_runtime());
  f->open_array_section("flags");
  for (uint32_t bit = FLAG_RUNTIME; bit <= FLAG_CREATE; bit <<= 1) {
    if (flags & bit) {
      f->dump_string("option", flag_name(bit));
    }
  }
  f->close_section();
}

void Option::print(std::ostream* out) const {
  std::ostream& os = *out;
  os << name << " - " << desc << "\n";
  os << "  (" << type_to_str(type) << ", " << level_to_str(level) << ")\n";
  if (!std::holds_alternative<std::monostate>(daemon_default)) {
    os << "  Default (non-daemon): " << to_str(default_value) << "\n";
    os << "  Default (daemon): " << to_str(daemon_default) << "\n";
  } else {
    os << "  Default: " << to_str(default_value) << "\n";
  }
  if (!enum_values.empty()) {
    os << "  Possible values: ";
    for (const char* allowed : enum_values) {
      os << " " << allowed;
    }
    os << "\n";
  }
  if (!std::holds_alternative<std::monostate>(min)) {
    os << "  Minimum: " << to_str(min) << "\n";
    os << "  Maximum: " << to_str(max) << "\n";
  }
  os << "  Can update at runtime: " << (can_update_at_runtime() ? "true" : "false") << "\n";
  options_cc::print_names(os, "  Services: ", services);
  options_cc::print_names(os, "  Tags: ", tags);
  options_cc::print_names(os, "  See also: ", see_also);
  if (!long_desc.empty()) {
    os << "\n" << long_desc << "\n";
  }
}

bool Option::can_update_at_runtime() const {
  if (flags & (FLAG_STARTUP | FLAG_CLUSTER_CREATE | FLAG_CREATE)) {
    return false;
  }
  if (flags & FLAG_RUNTIME) {
    return true;
  }
  if (flags & FLAG_EXPLICIT_RUNTIME) {
    return false;
  }
  switch (type) {
    case TYPE_UINT:
    case TYPE_INT:
    case TYPE_FLOAT:
    case TYPE_BOOL:
    case TYPE_SIZE:
    case TYPE_SECS:
    case TYPE_MILLISECS:
      return true;
    default:
      return false;
  }
}

std::ostream& operator<<(std::ostream& out, const Option::value_t& v) {
  std::visit(options_cc::ValuePrinter{out}, v);
  return out;
}

std::ostream& operator<<(std::ostream& out, Option::type_t t) {
  return out << Option::type_to_str(t);
}

std::ostream& operator<<(std::ostream& out, Option::level_t l) {
  return out << Option::level_to_str(l);
}
