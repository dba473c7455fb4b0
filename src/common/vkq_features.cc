#include "common/vkq_features.h"

#include <cctype>
#include <ostream>
#include <span>
#include <string_view>

namespace libvkq {
namespace vkq_features_cc {

struct name_bit_t {
  std::string_view name;
  uint64_t bit;
};

// Both tables are in byte-wise order of the names: the listing order.
constexpr name_bit_t feature_names[] = {
    {"data-pool", 128},     {"deep-flatten", 32}, {"dirty-cache", 2048}, {"exclusive-lock", 4},
    {"fast-diff", 16},      {"journaling", 64},   {"layering", 1},       {"migrating", 512},
    {"non-primary", 1024},  {"object-map", 8},    {"operations", 256},   {"striping", 2},
};

constexpr name_bit_t operation_names[] = {
    {"compare_and_write", 16}, {"discard", 4}, {"read", 1}, {"write", 2}, {"write_same", 8},
};

struct codec_t {
  std::span<const name_bit_t> names;
  uint64_t default_mask;
  std::string_view unknown_mask_to_string;  // formatting, unknown bits
  std::string_view unknown_name;            // parsing, unknown list item
};

constexpr codec_t feature_codec{feature_names, VKQ_FEATURES_DEFAULT,
                                "ignoring unknown feature mask 0x", "ignoring unknown feature "};
constexpr codec_t operation_codec{operation_names, io::VKQ_IO_OPERATIONS_DEFAULT,
                                  "ignoring unknown io operation mask 0x",
                                  "ignoring unknown operation "};

std::string_view trim(std::string_view text)
{
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// An optional sign, then one or more decimal digits and nothing else, within
// 64 bits; a minus sign negates modulo 2^64.
bool parse_decimal(std::string_view text, uint64_t* out)
{
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) {
    return false;
  }
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      return false;
    }
    value = value * 10 + digit;
  }
  *out = negative ? 0 - value : value;
  return true;
}

void write_hex(std::ostream& err, std::string_view prefix, uint64_t bits)
{
  err << prefix << std::hex << bits << std::dec;
}

std::string to_string(const codec_t& codec, uint64_t mask, std::ostream* err)
{
  std::string text;
  for (const auto& entry : codec.names) {
    if ((mask & entry.bit) != 0) {
      if (!text.empty()) {
        text += ',';
      }
      text += entry.name;
      mask &= ~entry.bit;
    }
  }
  if (mask != 0 && err != nullptr) {
    write_hex(*err, codec.unknown_mask_to_string, mask);
  }
  return text;
}

uint64_t names_to_mask(const codec_t& codec, std::string_view list, std::ostream* err)
{
  uint64_t mask = 0;
  bool reported = false;
  while (true) {
    const size_t comma = list.find(',');
    const std::string_view item = trim(list.substr(0, comma));
    bool found = false;
    for (const auto& entry : codec.names) {
      if (entry.name == item) {
        mask |= entry.bit;
        found = true;
        break;
      }
    }
    if (!found && err != nullptr) {
      if (reported) {
        *err << ", ";
      }
      *err << codec.unknown_name << item;
      reported = true;
    }
    if (comma == std::string_view::npos) {
      break;
    }
    list.remove_prefix(comma + 1);
  }
  return mask;
}

}  // namespace vkq_features_cc

std::string vkq_features_to_string(uint64_t features, std::ostream* err)
{
  return vkq_features_cc::to_string(vkq_features_cc::feature_codec, features, err);
}

uint64_t vkq_features_from_string(const std::string& str, std::ostream* err)
{
  using namespace vkq_features_cc;
  const std::string_view text = trim(str);
  if (text.empty()) {
    return VKQ_FEATURES_DEFAULT;
  }
  uint64_t value = 0;
  if (!parse_decimal(text, &value)) {
    return names_to_mask(feature_codec, text, err);
  }
  const uint64_t unknown = value & ~VKQ_FEATURES_ALL;
  const uint64_t internal = value & VKQ_FEATURES_INTERNAL;
  if (err != nullptr) {
    if (unknown != 0) {
      write_hex(*err, "ignoring unknown feature mask 0x", unknown);
    }
    if (internal != 0) {
      write_hex(*err, "ignoring feature mask 0x", internal);
    }
  }
  return value & VKQ_FEATURES_ALL & ~VKQ_FEATURES_INTERNAL;
}

namespace io {

std::string vkq_io_operations_to_string(uint64_t operations, std::ostream* err)
{
  return vkq_features_cc::to_string(vkq_features_cc::operation_codec, operations, err);
}

uint64_t vkq_io_operations_from_string(const std::string& str, std::ostream* err)
{
  using namespace vkq_features_cc;
  const std::string_view text = trim(str);
  if (text.empty()) {
    return VKQ_IO_OPERATIONS_DEFAULT;
  }
  uint64_t value = 0;
  if (!parse_decimal(text, &value)) {
    return names_to_mask(operation_codec, text, err);
  }
  const uint64_t unknown = value & ~VKQ_IO_OPERATIONS_ALL;
  if (unknown != 0 && err != nullptr) {
    write_hex(*err, "ignoring unknown operation mask 0x", unknown);
  }
  return value & VKQ_IO_OPERATIONS_ALL;
}

}  // namespace io
}  // namespace libvkq
