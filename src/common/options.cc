#include "common/options.h"

#include <cerrno>

#include "common/strtol.h"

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
    default:
      return std::monostate{};
  }
}
}  // namespace options_cc

Option::Option(std::string name, type_t type, level_t level)
    : name(std::move(name)),
      type(type),
      level(level),
      default_value(options_cc::zero_value(type)) {}

int Option::parse_value(const std::string& raw, value_t* out, std::string* error_message) const {
  std::string err;
  switch (type) {
    case TYPE_STR:
      *out = raw;
      return 0;
    case TYPE_BOOL: {
      const bool b = strict_strtob(raw.c_str(), &err);
      if (err.empty()) {
        *out = b;
      }
      break;
    }
    case TYPE_INT: {
      const int64_t v = strict_strtoll(raw, 10, &err);
      if (err.empty()) {
        *out = v;
      }
      break;
    }
    case TYPE_UINT: {
      const uint64_t v = strict_strtoull(raw, 10, &err);
      if (err.empty()) {
        *out = v;
      }
      break;
    }
    case TYPE_FLOAT: {
      const double v = strict_strtod(raw, &err);
      if (err.empty()) {
        *out = v;
      }
      break;
    }
    default:
      err = "options of this type cannot be set yet";
      break;
  }
  if (!err.empty()) {
    *error_message = std::move(err);
    return -EINVAL;
  }
  return 0;
}
