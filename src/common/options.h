// The schema record of one configuration option: its name, type, level,
// descriptions, defaults, limits, allowed values, flags, services, tags,
// related options and validator, plus the behaviour shared by every option
// (parsing a value text, checking a value, printing and dumping). Values
// themselves live in ConfigValues.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "include/msgr_types.h"
#include "include/uuid.h"

namespace vexo {
class Formatter;
}

struct Option {
  enum type_t : int32_t {
    TYPE_UINT = 0,
    TYPE_INT = 1,
    TYPE_STR = 2,
    TYPE_FLOAT = 3,
    TYPE_BOOL = 4,
    TYPE_ADDR = 5,
    TYPE_ADDRVEC = 6,
    TYPE_UUID = 7,
    TYPE_SIZE = 8,
    TYPE_SECS = 9,
    TYPE_MILLISECS = 10,
  };

  // "uint", "int", "str", "float", "bool", "addr", "addrvec", "uuid",
  // "size", "secs", "millisecs"; "unknown" for any other number.
  static const char* type_to_str(type_t t);

  enum level_t : int32_t {
    LEVEL_BASIC = 0,
    LEVEL_ADVANCED = 1,
    LEVEL_DEV = 2,
  };

  // "basic", "advanced", "dev"; "unknown" for any other number.
  static const char* level_to_str(level_t l);

  enum flag_t : uint32_t {
    FLAG_RUNTIME = 0x1,
    FLAG_NO_MON_UPDATE = 0x2,
    FLAG_STARTUP = 0x4,
    FLAG_CLUSTER_CREATE = 0x8,
    FLAG_CREATE = 0x10,
    // Only FLAG_RUNTIME makes the option changeable at run time; its type
    // alone does not. Never dumped.
    FLAG_EXPLICIT_RUNTIME = 0x20,
  };

  // The name under which a flag bit is dumped ("runtime", "no_mon_update",
  // "startup", "cluster_create", "create"); null for any other bit.
  static const char* flag_name(uint32_t bit);

  // A byte count; parsed with binary unit suffixes, where a "uint" value
  // takes decimal ones.
  struct size_t {
    uint64_t value = 0;

    friend bool operator==(const size_t&, const size_t&) = default;
    friend auto operator<=>(const size_t&, const size_t&) = default;
  };

  // Values of different alternatives order by their position here; the
  // order is part of the value semantics and must not change.
  using value_t = std::variant<std::monostate,             // 0: no value
                               std::string,                // 1
                               uint64_t,                   // 2
                               int64_t,                    // 3
                               double,                     // 4
                               bool,                       // 5
                               entity_addr_t,              // 6
                               entity_addrvec_t,           // 7
                               std::chrono::seconds,       // 8
                               std::chrono::milliseconds,  // 9
                               size_t,                     // 10
                               uuid_d>;                    // 11

  // Runs on a value text before it is parsed; may rewrite *value. Returns 0
  // to accept, or a negative errno after writing a message into *error.
  using validator_fn_t = std::function<int(std::string* value, std::string* error)>;

  // Sets default_value to the zero value of `type`; every other field is
  // empty, flags 0 and log_subsystem -1. An unknown type aborts.
  Option(std::string&& name, type_t type, level_t level);

  Option(const Option&) = default;
  Option(Option&&) noexcept = default;
  Option& operator=(const Option&) = default;
  Option& operator=(Option&&) noexcept = default;
  ~Option() = default;

  // Typed setters for the four value slots (default_value, daemon_default,
  // min, max). A text always lands in the string alternative, whatever the
  // type; a double or a bool is stored unchanged.
  Option& set_value(value_t& v, const char* new_value);
  Option& set_value(value_t& v, const std::string& new_value);
  Option& set_value(value_t& v, double new_value);
  Option& set_value(value_t& v, bool new_value);

  // An integer is converted by the option's type: uint and size take its
  // bits as unsigned 64-bit (-1 becomes 2^64 - 1), int, secs and millisecs
  // as signed 64-bit, float the nearest double, bool true for non-zero.
  // Counts are stored unscaled. On a str, addr, addrvec or uuid option (or
  // an unknown type) the process writes "Bad type in set_value: <name>:
  // <code of T>" to standard error and aborts; the slot is not touched.
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  Option& set_value(value_t& v, T new_value) {
    switch (type) {
      case TYPE_UINT:
        v = static_cast<uint64_t>(new_value);
        return *this;
      case TYPE_INT:
        v = static_cast<int64_t>(new_value);
        return *this;
      case TYPE_FLOAT:
        v = static_cast<double>(new_value);
        return *this;
      case TYPE_BOOL:
        v = new_value != 0;
        return *this;
      case TYPE_SIZE:
        v = size_t{static_cast<uint64_t>(new_value)};
        return *this;
      case TYPE_SECS:
        v = std::chrono::seconds{static_cast<int64_t>(new_value)};
        return *this;
      case TYPE_MILLISECS:
        v = std::chrono::milliseconds{static_cast<int64_t>(new_value)};
        return *this;
      default:
        bad_set_value_type(typeid(T).name(), __FILE__, __LINE__, __PRETTY_FUNCTION__);
    }
  }

  // Declaration steps; each returns the record so that steps chain.
  template <typename T>
  Option& set_default(const T& v) {
    return set_value(default_value, v);
  }
  template <typename T>
  Option& set_daemon_default(const T& v) {
    return set_value(daemon_default, v);
  }
  template <typename T>
  Option& set_min(const T& v) {
    return set_value(min, v);
  }
  template <typename T>
  Option& set_max(const T& v) {
    return set_value(max, v);
  }
  template <typename T>
  Option& set_min_max(const T& lo, const T& hi) {
    set_value(min, lo);
    return set_value(max, hi);
  }
  Option& set_description(const char* d) {
    desc = d;
    return *this;
  }
  Option& set_long_description(const char* d) {
    long_desc = d;
    return *this;
  }
  Option& set_flag(uint32_t f) {
    flags |= f;
    return *this;
  }
  // The texts must have static lifetime: the record keeps the pointers.
  Option& add_service(const char* service) {
    services.push_back(service);
    return *this;
  }
  Option& add_service(std::initializer_list<const char*> list) {
    services.insert(services.end(), list);
    return *this;
  }
  Option& add_tag(const char* tag) {
    tags.push_back(tag);
    return *this;
  }
  Option& add_tag(std::initializer_list<const char*> list) {
    tags.insert(tags.end(), list);
    return *this;
  }
  Option& add_see_also(const char* name) {
    see_also.push_back(name);
    return *this;
  }
  Option& add_see_also(std::initializer_list<const char*> list) {
    see_also.insert(see_also.end(), list);
    return *this;
  }
  // Replaces any earlier list.
  Option& set_enum_allowed(std::vector<const char*> allowed) {
    enum_values = std::move(allowed);
    return *this;
  }
  Option& set_validator(validator_fn_t f) {
    validator = std::move(f);
    return *this;
  }

  // 0 when there is no validator; otherwise the validator's result, with
  // whatever it wrote into *value and *error_message.
  int pre_validate(std::string* value, std::string* error_message) const;

  // Runs the validator on a copy of raw_val (a non-zero result is returned
  // unchanged, *out untouched), parses the possibly rewritten copy by type
  // into *out and validates it. A failed parse returns -EINVAL with the
  // parser's message (none for addr, addrvec and uuid) and leaves *out
  // untouched. On success, *normalized_value (when given) is to_str(*out).
  int parse_value(const std::string& raw_val, value_t* out, std::string* error_message,
                  std::string* normalized_value = nullptr) const;

  // 0, or -EINVAL with "Value '<v>' is below minimum <min>", "Value '<v>'
  // exceeds maximum <max>" or "'<v>' is not one of the permitted values:
  // <allowed, joined by ", ">" (str options only).
  int validate(const value_t& value, std::string* error_message) const;

  // The value printer's text: decimal numbers and counts without units,
  // doubles in fixed notation with six decimals, "true"/"false", the
  // address and UUID text forms; the empty text for no value.
  static std::string to_str(const value_t& v);

  // One formatter entry for `v` as this option's type would hold it; an
  // empty value is an empty text.
  void dump_value(const char* field_name, const value_t& v, vexo::Formatter* f) const;
  // The whole definition, into the section the caller opened.
  void dump(vexo::Formatter* f) const;
  // The definition as lines of text.
  void print(std::ostream* out) const;

  // False when "startup", "cluster_create" or "create" is set; else true
  // with "runtime"; else false with explicit_runtime; else true exactly for
  // the numeric, bool, size and duration types.
  bool can_update_at_runtime() const;

  std::string name;
  type_t type;
  level_t level;
  std::string desc;
  std::string long_desc;
  uint32_t flags = 0;
  // The log subsystem whose levels this option sets, or -1.
  int32_t log_subsystem = -1;
  value_t default_value;
  // Replaces default_value in daemon processes when set.
  value_t daemon_default;
  // Texts of static lifetime; copying a record copies the pointers.
  std::vector<const char*> services;
  std::vector<const char*> tags;
  std::vector<const char*> see_also;
  value_t min;
  value_t max;
  // Allowed values of a str option; ignored for other types.
  std::vector<const char*> enum_values;
  validator_fn_t validator;

 private:
  [[noreturn]] void bad_set_value_type(const char* type_code, const char* file, int line,
                                       const char* function) const;
};

// The value printer (see Option::to_str). Doubles print in fixed notation
// with the stream's precision, and the stream's float format is reset
// afterwards.
std::ostream& operator<<(std::ostream& out, const Option::value_t& v);
std::ostream& operator<<(std::ostream& out, Option::type_t t);
std::ostream& operator<<(std::ostream& out, Option::level_t l);
