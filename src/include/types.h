// Small value types carried in records and messages.
//
// Wire forms (no envelope, little-endian):
//   client_t                 signed 64-bit
//   shard_id_t               signed 8-bit
//   errorcode32_t            signed 32-bit, the Linux errno numbering,
//                            unchanged
//   vexo_mon_subscribe_item  9 packed bytes: start (64-bit), flags (8-bit)
// weightf_t, si_u_t and byte_u_t exist only to choose a printer.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <type_traits>

namespace vexo {
class Formatter;
}

static_assert(std::endian::native == std::endian::little,
              "the packed wire records are copied as they are in memory");

// A client id.
struct client_t {
  int64_t v = -2;

  constexpr client_t() = default;
  constexpr client_t(int64_t v) : v(v) {}  // NOLINT: a wrapped integer

  constexpr auto operator<=>(const client_t&) const = default;
  constexpr bool operator==(const client_t&) const = default;

  // Wire form (include/denc.h): s64.
  template <class Self, class Field>
  static void denc_members(Self& c, Field&& field) {
    field(c.v);
  }

  // "id".
  void dump(vexo::Formatter* f) const;
  // -2, 1 and 123. `List` holds pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new client_t(-2));
    o.push_back(new client_t(1));
    o.push_back(new client_t(123));
  }
};

// Signed decimal.
std::ostream& operator<<(std::ostream& out, const client_t& c);

// The shard of an erasure-coded placement group; NO_SHARD for replicated
// pools. Ordered as a signed number, so NO_SHARD comes first.
struct shard_id_t {
  int8_t id = 0;

  constexpr shard_id_t() = default;
  explicit constexpr shard_id_t(int8_t i) : id(i) {}

  constexpr operator int8_t() const { return id; }  // NOLINT

  static const shard_id_t NO_SHARD;

  constexpr auto operator<=>(const shard_id_t&) const = default;
  constexpr bool operator==(const shard_id_t&) const = default;

  // Wire form (include/denc.h): s8.
  template <class Self, class Field>
  static void denc_members(Self& s, Field&& field) {
    field(s.id);
  }

  // "id".
  void dump(vexo::Formatter* f) const;
  // 1 and 2.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new shard_id_t(1));
    o.push_back(new shard_id_t(2));
  }
};

inline constexpr shard_id_t shard_id_t::NO_SHARD{-1};

// The id as an unsigned 8-bit decimal number: NO_SHARD prints 255.
std::ostream& operator<<(std::ostream& out, const shard_id_t& s);

// An error number in a wire record: 0 or a negative errno.
struct errorcode32_t {
  int32_t code = 0;

  constexpr errorcode32_t() = default;
  constexpr errorcode32_t(int32_t c) : code(c) {}  // NOLINT: a wrapped integer

  constexpr operator int32_t() const { return code; }  // NOLINT

  // Wire form (include/denc.h): s32, the number unchanged.
  template <class Self, class Field>
  static void denc_members(Self& e, Field&& field) {
    field(e.code);
  }

  // "code".
  void dump(vexo::Formatter* f) const;
  // 1 and 2.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new errorcode32_t(1));
    o.push_back(new errorcode32_t(2));
  }
};

// A weight for display.
struct weightf_t {
  float v = 0;
  constexpr weightf_t() = default;
  explicit constexpr weightf_t(float v) : v(v) {}
};

// "-" below -0.01, "0" below 0.000001, else fixed with 5 decimals; the
// precision is restored and the stream stays in fixed notation.
std::ostream& operator<<(std::ostream& out, const weightf_t& w);

// A count printed with decimal units: 999, 1k, 1.50k, 1000.0k, 18.45E.
struct si_u_t {
  uint64_t v = 0;
  explicit constexpr si_u_t(uint64_t v) : v(v) {}
};

// A byte count printed with binary units: 1023 B, 1 KiB, 1.5 KiB, 16 EiB.
struct byte_u_t {
  uint64_t v = 0;
  explicit constexpr byte_u_t(uint64_t v) : v(v) {}
};

std::ostream& operator<<(std::ostream& out, const si_u_t& u);
std::ostream& operator<<(std::ostream& out, const byte_u_t& u);

// Bit 0 of vexo_mon_subscribe_item::flags: deliver once.
inline constexpr uint8_t VEXO_SUBSCRIBE_ONETIME = 1;

// One item of a monitor subscription: the first version wanted.
struct __attribute__((packed)) vexo_mon_subscribe_item {
  uint64_t start;
  uint8_t flags;

  // Wire form (include/denc.h): start, then flags. Packed members cannot be
  // bound to references, so they travel through copies.
  template <class Self, class Field>
  static void denc_members(Self& i, Field&& field) {
    uint64_t s = i.start;
    uint8_t f = i.flags;
    field(s);
    field(f);
    if constexpr (!std::is_const_v<Self>) {
      i.start = s;
      i.flags = f;
    }
  }
};
static_assert(sizeof(vexo_mon_subscribe_item) == 9);

// `start` as signed decimal, then "+" unless the one-time flag is set.
std::ostream& operator<<(std::ostream& out, const vexo_mon_subscribe_item& i);

template <>
struct std::hash<client_t> {
  size_t operator()(const client_t& c) const noexcept { return std::hash<int64_t>()(c.v); }
};

template <>
struct std::hash<shard_id_t> {
  size_t operator()(const shard_id_t& s) const noexcept { return std::hash<int8_t>()(s.id); }
};
