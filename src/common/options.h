// The schema record of one configuration option: its name, type, level,
// description, flags and defaults. Values themselves live in ConfigValues.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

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

  enum level_t : int32_t {
    LEVEL_BASIC = 0,
    LEVEL_ADVANCED = 1,
    LEVEL_DEV = 2,
  };

  enum flag_t : uint32_t {
    FLAG_RUNTIME = 0x1,
    FLAG_NO_MON_UPDATE = 0x2,
    FLAG_STARTUP = 0x4,
    FLAG_CLUSTER_CREATE = 0x8,
    FLAG_CREATE = 0x10,
    FLAG_EXPLICIT_RUNTIME = 0x20,
  };

  // Values of different alternatives compare by position, so alternatives
  // are only ever appended: entity_addr_t, entity_addrvec_t, seconds,
  // milliseconds, size and uuid_d follow bool.
  using value_t = std::variant<std::monostate, std::string, uint64_t, int64_t, double, bool>;

  // The default is the zero value of the type.
  Option(std::string name, type_t type, level_t level);

  Option& set_default(value_t v) {
    default_value = std::move(v);
    return *this;
  }
  Option& set_daemon_default(value_t v) {
    daemon_default = std::move(v);
    return *this;
  }
  Option& set_description(const char* d) {
    desc = d;
    return *this;
  }
  Option& set_flag(flag_t f) {
    flags |= f;
    return *this;
  }

  // Turns a value text into a value of this option's type. Returns 0, or a
  // negative errno with *error_message set.
  int parse_value(const std::string& raw, value_t* out, std::string* error_message) const;

  std::string name;
  type_t type;
  level_t level;
  std::string desc;
  std::string long_desc;
  uint32_t flags = 0;
  // The log subsystem whose levels this option sets, or -1.
  int32_t log_subsystem = -1;
  value_t default_value;
  value_t daemon_default;
};
