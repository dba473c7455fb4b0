// Text forms of block-image feature masks and image I/O operation masks.
//
// A list is comma-separated names; formatting lists them in byte-wise order
// of the names. Parsing takes a list or an unsigned decimal number. What a
// function ignores (unknown names or bits) is reported to the optional error
// stream; the result is the same with or without a stream. Nothing throws
// for bad text, and the caller's stream is left in decimal mode.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace libvkq {

// "layering" 1, "striping" 2, "exclusive-lock" 4, "object-map" 8,
// "fast-diff" 16, "deep-flatten" 32, "journaling" 64, "data-pool" 128, and
// the internal features "operations" 256, "migrating" 512, "non-primary"
// 1024, "dirty-cache" 2048.
inline constexpr uint64_t VKQ_FEATURES_ALL = 0xfff;
inline constexpr uint64_t VKQ_FEATURES_INTERNAL = 0xf00;
// layering, exclusive-lock, object-map, fast-diff, deep-flatten.
inline constexpr uint64_t VKQ_FEATURES_DEFAULT = 61;

// Names of the known bits of features; unknown bits are reported as
// "ignoring unknown feature mask 0x<hex>".
std::string vkq_features_to_string(uint64_t features, std::ostream* err);

// Blank text gives VKQ_FEATURES_DEFAULT. A number keeps its low eight bits;
// unknown bits give "ignoring unknown feature mask 0x<hex>" and internal
// bits then "ignoring feature mask 0x<hex>", with no separator. A list takes
// every known name, internal ones included; each unknown item (an empty one
// too) gives "ignoring unknown feature <item>", reports joined by ", ".
uint64_t vkq_features_from_string(const std::string& str, std::ostream* err);

namespace io {

// "read" 1, "write" 2, "discard" 4, "write_same" 8, "compare_and_write" 16.
inline constexpr uint64_t VKQ_IO_OPERATIONS_ALL = 0x1f;
inline constexpr uint64_t VKQ_IO_OPERATIONS_DEFAULT = 0;

// As vkq_features_to_string; unknown bits give
// "ignoring unknown io operation mask 0x<hex>".
std::string vkq_io_operations_to_string(uint64_t operations, std::ostream* err);

// As vkq_features_from_string, with default 0, the number's low five bits
// kept, "ignoring unknown operation mask 0x<hex>" for other bits and
// "ignoring unknown operation <item>" for unknown names.
uint64_t vkq_io_operations_from_string(const std::string& str, std::ostream* err);

}  // namespace io
}  // namespace libvkq
