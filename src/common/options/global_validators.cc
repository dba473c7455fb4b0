#include "common/options/global_validators.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace vexo::options {
namespace global_validators_cc {

constexpr uint64_t min_split_read_size = 4096;

// The uint option reading: decimal with an optional trailing SI unit letter,
// with the same messages as the common strict parsers. This library sits
// below common/, so it carries its own copy of that reading. Returns false
// after setting *error.
bool parse_si_uint64(std::string_view text, uint64_t* out, std::string* error)
{
  if (text.empty()) {
    *error = "strict_sistrtoll: value not specified";
    return false;
  }
  std::string_view number = text;
  uint64_t multiplier = 1;
  if (text.find_first_not_of("0123456789+-") != std::string_view::npos) {
    switch (text.back()) {
      case 'K': multiplier = 1'000ULL; break;
      case 'M': multiplier = 1'000'000ULL; break;
      case 'G': multiplier = 1'000'000'000ULL; break;
      case 'T': multiplier = 1'000'000'000'000ULL; break;
      case 'P': multiplier = 1'000'000'000'000'000ULL; break;
      case 'E': multiplier = 1'000'000'000'000'000'000ULL; break;
      case 'B': multiplier = 1; break;
      default:
        *error = "strict_si_cast: unit prefix not recognized";
        return false;
    }
    number.remove_suffix(1);
  }

  // strtoll over a NUL-terminated copy: white space and a sign may lead,
  // nothing may follow.
  const std::string copy(number);
  const char* begin = copy.c_str();
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(begin, &end, 10);
  const bool overflow = errno != 0;
  if (end == begin || end != begin + copy.size()) {
    *error = "Expected option value to be integer, got '" + copy + "'";
    return false;
  }
  if (overflow) {
    *error = "The option value '" + copy + "' seems to be invalid";
    return false;
  }
  if (n < 0) {
    *error = "strict_sistrtoll: value should not be negative";
    return false;
  }
  if (static_cast<uint64_t>(n) > std::numeric_limits<uint64_t>::max() / multiplier) {
    *error = "strict_sistrtoll: value out of range";
    return false;
  }
  error->clear();
  *out = static_cast<uint64_t>(n) * multiplier;
  return true;
}

}  // namespace global_validators_cc

int validate_osd_min_split_replica_read_size(std::string* value, std::string* error)
{
  uint64_t size = 0;
  if (!global_validators_cc::parse_si_uint64(*value, &size, error)) {
    return -EINVAL;
  }
  if (size > 0 && size < global_validators_cc::min_split_read_size) {
    *error = "value must be 4096 or greater or set to zero to disable splitting";
    return -EINVAL;
  }
  return 0;
}

}  // namespace vexo::options
