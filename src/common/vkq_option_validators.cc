#include "common/vkq_option_validators.h"

// g++ 12 warns falsely inside the standard library's regex compiler (a
// std::function member of a moved state) when optimising with sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <cerrno>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>

#include "common/strtol.h"
#include "common/vkq_features.h"

namespace vexo::options {
namespace vkq_option_validators_cc {

// A pool name may not contain '@' or '/'. A whole match of "^[^@/]+$" is the
// same as a non-empty text in which "[@/]" finds nothing; the search form is
// used because a whole match recurses once per character in the standard
// library's matcher and overflows the stack on a long enough text.
bool has_pool_separator(const std::string& name)
{
  return std::regex_search(name, std::regex("[@/]"));
}

// Rewrites *value as a decimal mask; -EINVAL when the parser reported
// anything. The report itself is dropped and *error left as it was.
template <typename Parser>
int rewrite_as_mask(std::string* value, Parser parse)
{
  std::ostringstream messages;
  const uint64_t mask = parse(*value, &messages);
  *value = std::to_string(mask);
  return messages.tellp() > 0 ? -EINVAL : 0;
}

}  // namespace vkq_option_validators_cc

int validate_vkq_default_pool(std::string* value, std::string* error)
{
  if (value->empty() || vkq_option_validators_cc::has_pool_separator(*value)) {
    *value = "vkq";
    *error = "invalid VKQ default pool, resetting to 'vkq'";
  }
  return 0;
}

int validate_vkq_default_data_pool(std::string* value, std::string* error)
{
  if (vkq_option_validators_cc::has_pool_separator(*value)) {
    value->clear();
    *error = "ignoring invalid VKQ data pool";
  }
  return 0;
}

int validate_vkq_default_features(std::string* value, std::string* /*error*/)
{
  return vkq_option_validators_cc::rewrite_as_mask(value, libvkq::vkq_features_from_string);
}

int validate_vkq_qos_exclude_ops(std::string* value, std::string* /*error*/)
{
  return vkq_option_validators_cc::rewrite_as_mask(value,
                                                   libvkq::io::vkq_io_operations_from_string);
}

int validate_vkq_discard_granularity_bytes(std::string* value, std::string* error)
{
  const unsigned long bytes = strict_si_cast<unsigned long>(*value, error);
  if (!error->empty()) {
    return -EINVAL;
  }
  if (bytes == 0 || (bytes & (bytes - 1)) != 0) {
    *error = "value must be a power of two";
    return -EINVAL;
  }
  return 0;
}

}  // namespace vexo::options

#pragma GCC diagnostic pop
