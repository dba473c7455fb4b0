// uuid_d: a 16-byte UUID, bytes in the order of its text form (byte 0 gives
// the first two hexadecimal digits). The nil UUID (all zero) is the default.
//
// Text form: 36 characters, lower-case hexadecimal in groups of 8, 4, 4, 4
// and 12 digits joined by "-". Order and equality compare the bytes, which
// is the same as comparing the text forms.
//
// Wire form: the 16 bytes as they stand, no length and no envelope.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include <fmt/core.h>

namespace vexo {
class Formatter;
}

struct uuid_d {
  static constexpr size_t text_len = 36;

  std::array<uint8_t, 16> bytes{};

  constexpr uuid_d() = default;
  explicit constexpr uuid_d(const std::array<uint8_t, 16>& b) : bytes(b) {}

  constexpr bool is_zero() const {
    for (uint8_t b : bytes) {
      if (b != 0) {
        return false;
      }
    }
    return true;
  }

  // Writes the 36-character text form and a NUL.
  // REQUIRES: `s` has room for text_len + 1 bytes.
  void print(char* s) const;
  std::string to_string() const;

  // Accepts exactly: an optional "{", then 16 pairs of hexadecimal digits
  // (either case), either with no "-" at all or with "-" after the 8th,
  // 12th, 16th and 20th digit, then "}" exactly when the text began with
  // "{", then the end of the text. Returns false, UUID unchanged, for any
  // other text (or a null pointer).
  [[nodiscard]] bool parse(const char* s);

  // Replaces the UUID with a random one of version 4 and the RFC 4122
  // variant, drawn from a per-thread generator seeded from the operating
  // system (and seeded again in a forked child).
  void generate_random();

  // "uuid": the text form.
  void dump(vexo::Formatter* f) const;
  // The nil UUID and 01234567-89ab-cdef-0123-456789abcdef. `List` holds
  // pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new uuid_d());
    o.push_back(
        new uuid_d(std::array<uint8_t, 16>{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01,
                                           0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}));
  }

  constexpr auto operator<=>(const uuid_d&) const = default;
  constexpr bool operator==(const uuid_d&) const = default;

  // The wire form's field list for the encoding templates (include/denc.h):
  // the 16 bytes. A decode with fewer than 16 bytes left throws
  // end_of_buffer and leaves the UUID unchanged.
  template <typename Self, typename Field>
  static void denc_members(Self& v, Field&& field) {
    field(v.bytes);
  }
};

// Writes the text form.
std::ostream& operator<<(std::ostream& out, const uuid_d& u);

template <>
struct fmt::formatter<uuid_d> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const uuid_d& u, fmt::format_context& ctx) const;
};
