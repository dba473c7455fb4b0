// Entity names and network addresses of the messenger.
//
// entity_name_t: entity type (8 bits) and number (signed 64 bits; negative
// means unknown).
//
// entity_addr_t: 36 bytes in memory, no padding:
//   0  type   uint32  ADDR_TYPE_*
//   4  nonce  uint32  incarnation of the endpoint bound at this address
//   8  28-byte socket address laid out as sockaddr_in6: family (host order),
//      port (network order), then the IPv4 address and zeros, or flow info,
//      IPv6 address and scope id.
// Equality and order compare these 36 bytes as unsigned bytes in memory
// order (so type and nonce compare as little-endian words).
//
// entity_addrvec_t: the addresses one endpoint listens on, one per protocol.
// Vectors order element by element, a shorter prefix first.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

#include "include/entity_type.h"

namespace vexo {
class Formatter;
}

struct entity_name_t {
  uint8_t type = 0;
  int64_t num = 0;

  constexpr entity_name_t() = default;
  constexpr entity_name_t(uint8_t t, int64_t n) : type(t), num(n) {}

  static constexpr entity_name_t MON(int64_t n = -1) { return {ENTITY_TYPE_MON, n}; }
  static constexpr entity_name_t MDS(int64_t n = -1) { return {ENTITY_TYPE_MDS, n}; }
  static constexpr entity_name_t OSD(int64_t n = -1) { return {ENTITY_TYPE_OSD, n}; }
  static constexpr entity_name_t CLIENT(int64_t n = -1) { return {ENTITY_TYPE_CLIENT, n}; }
  static constexpr entity_name_t MGR(int64_t n = -1) { return {ENTITY_TYPE_MGR, n}; }

  // "unknown" for a type outside the table.
  const char* type_str() const { return vexo::detail::entity_type_name(type); }

  // Accepts exactly "mon.", "osd.", "mds.", "client." or "mgr." followed by
  // a signed 64-bit decimal number (optional sign, no blank, nothing after
  // it). On false the name may be partly changed.
  [[nodiscard]] bool parse(std::string_view s);

  // "type": the type name; "num": the number as unsigned 64 bits.
  void dump(vexo::Formatter* f) const;
  // mon.-1, mon.1, osd.1, client.1. `List` holds pointers (push_back(new T)).
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new entity_name_t(MON()));
    o.push_back(new entity_name_t(MON(1)));
    o.push_back(new entity_name_t(OSD(1)));
    o.push_back(new entity_name_t(CLIENT(1)));
  }

  // Type as an unsigned byte, then number.
  constexpr auto operator<=>(const entity_name_t&) const = default;
  constexpr bool operator==(const entity_name_t&) const = default;

  // Wire form (9 bytes): type byte, number as signed 64-bit little-endian.
  // encode() and decode() join here with the encoding templates.
};

// "{type}.{num}", or "{type}.?" when the number is negative.
std::ostream& operator<<(std::ostream& out, const entity_name_t& n);

struct entity_addr_t {
  // The protocol an address speaks.
  enum type_t : uint32_t {
    ADDR_TYPE_NONE = 0,  // blank; prints "-"
    ADDR_TYPE_V1 = 1,    // legacy protocol
    ADDR_TYPE_V2 = 2,    // version 2 protocol
    ADDR_TYPE_ANY = 3,   // either; printed without a prefix
    ADDR_TYPE_CIDR = 4,  // a network range, not one endpoint
  };
  // "none", "v1", "v2", "any", "cidr"; "???" otherwise.
  static const char* get_type_name(uint32_t t);

  uint32_t type;
  uint32_t nonce;
  union {
    sockaddr sa;
    sockaddr_in sin;
    sockaddr_in6 sin6;
  } u;

  // All zeros: type none, nonce 0, family 0.
  entity_addr_t() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
  entity_addr_t(uint32_t t, uint32_t n) : entity_addr_t() {
    type = t;
    nonce = n;
  }

  uint32_t get_type() const { return type; }
  void set_type(uint32_t t) { type = t; }
  bool is_none() const { return type == ADDR_TYPE_NONE; }
  bool is_legacy() const { return type == ADDR_TYPE_V1; }
  bool is_msgr2() const { return type == ADDR_TYPE_V2; }
  bool is_any() const { return type == ADDR_TYPE_ANY; }

  uint32_t get_nonce() const { return nonce; }
  void set_nonce(uint32_t n) { nonce = n; }

  int get_family() const { return u.sa.sa_family; }
  void set_family(int f) { u.sa.sa_family = static_cast<sa_family_t>(f); }
  bool is_ip() const { return get_family() == AF_INET || get_family() == AF_INET6; }

  const sockaddr* get_sockaddr() const { return &u.sa; }
  const sockaddr_in* in4_addr() const { return &u.sin; }
  const sockaddr_in6* in6_addr() const { return &u.sin6; }
  // 16 for AF_INET, 28 for every other family (0 included).
  size_t get_sockaddr_len() const {
    return get_family() == AF_INET ? sizeof(u.sin) : sizeof(u.sin6);
  }
  // Copies an AF_INET or AF_INET6 socket address (its length taken from its
  // family) and clears the rest; false, address unchanged, for any other
  // family.
  [[nodiscard]] bool set_sockaddr(const sockaddr* sa);

  // Host order; 0 for a family other than AF_INET and AF_INET6.
  int get_port() const;
  // REQUIRES: family AF_INET or AF_INET6; any other family aborts the
  // process ("abort() called").
  void set_port(int port);

  // Parses one address at the start of `s`:
  //   ["v1:" | "v2:" | "any:"] ["["] ip ["]"] [":" port] ["/" nonce]
  // or "-" (without a prefix) for the blank address. Without a prefix the
  // type is `default_type`. ip is a dotted IPv4 address or an IPv6 address
  // (which may end in a dotted quad); an IPv6 address followed by a port
  // needs the brackets. port is
  // 1 to 5 decimal digits up to 65535, nonce decimal digits up to
  // 4294967295.
  // The address is reset first. `*end` (when given) is set to the first
  // character not consumed, and stays at `s` on failure. Returns false,
  // leaving the blank address, when no address is there.
  [[nodiscard]] bool parse(const char* s, const char** end = nullptr,
                           uint32_t default_type = ADDR_TYPE_V2);
  // As above, but true only when the whole of `s` is one address.
  [[nodiscard]] bool parse(std::string_view s, uint32_t default_type = ADDR_TYPE_V2);

  // The socket-address text, "/", the nonce: no type prefix.
  std::string get_legacy_str() const;
  // The inet_ntop text of the IP address alone; empty for other families.
  std::string ip_only_to_str() const;
  // "[ip]:port" for AF_INET6, "ip:port" for AF_INET, ":0" otherwise.
  std::string ip_n_port_to_str() const;

  // "type" (type name), "addr" (socket-address text), "nonce" (unsigned).
  void dump(vexo::Formatter* f) const;
  // The blank address, one with nonce 1 only, and v1:127.0.1.2:2/5.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new entity_addr_t());
    o.push_back(new entity_addr_t(ADDR_TYPE_NONE, 1));
    o.push_back(make_test_instance());
  }

  friend bool operator==(const entity_addr_t& a, const entity_addr_t& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
  }
  friend std::strong_ordering operator<=>(const entity_addr_t& a, const entity_addr_t& b) {
    return std::memcmp(&a, &b, sizeof(a)) <=> 0;
  }

  // Wire forms (legacy 136 bytes, or versioned by peer feature bit 59):
  // encode(bufferlist&, uint64_t features) and decode(const_iterator&) join
  // here with the encoding templates.

 private:
  static entity_addr_t* make_test_instance();
};

static_assert(sizeof(sockaddr_in6) == 28);
static_assert(sizeof(entity_addr_t) == 36);
static_assert(offsetof(entity_addr_t, u) == 8);

// "-" for a blank address; "{addr}/{nonce}" for type any; otherwise
// "{type}:{addr}/{nonce}". addr is "ip:port" (IPv4), "[ip]:port" (IPv6) or
// "(unrecognized address family N)".
std::ostream& operator<<(std::ostream& out, const entity_addr_t& a);

struct entity_addrvec_t {
  std::vector<entity_addr_t> v;

  entity_addrvec_t() = default;
  explicit entity_addrvec_t(const entity_addr_t& a) : v(1, a) {}

  size_t size() const { return v.size(); }
  bool empty() const { return v.empty(); }

  // The first address, or a blank one.
  entity_addr_t front() const { return v.empty() ? entity_addr_t() : v.front(); }
  // The first address of type `type`, or a blank one.
  entity_addr_t addr_of_type(uint32_t type) const;
  // The first v1 address; else the first any address, or else the first
  // address, with its type made v1; a blank v1 address for an empty vector.
  entity_addr_t as_legacy_addr() const;
  // Equal element by element, or one side is a single v1 address equal to
  // the other side's first v1 address.
  bool legacy_equals(const entity_addrvec_t& o) const;

  // Parses one address (default type v2), or "[" a list of addresses
  // separated by "," "]". "[" opening a bracketed IPv6 address is read as
  // that single address. `*end` (when given) is set past the address or the
  // "]"; text after it is not examined. A malformed list leaves the vector
  // empty and `*end` at `s`. True when at least one address was read.
  [[nodiscard]] bool parse(const char* s, const char** end = nullptr);

  // An array "addrvec" of objects "addr", each the address's dump.
  void dump(vexo::Formatter* f) const;
  // Empty, one blank address, two blank addresses.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new entity_addrvec_t());
    o.push_back(new entity_addrvec_t(entity_addr_t()));
    o.push_back(new entity_addrvec_t());
    o.back()->v.resize(2);
  }

  auto operator<=>(const entity_addrvec_t&) const = default;
  bool operator==(const entity_addrvec_t&) const = default;

  // Wire form (marker 2, count, versioned addresses; or one legacy address
  // for peers without feature bit 59): encode() and decode() join here with
  // the encoding templates.
};

// Nothing for an empty vector, the address alone for one, "[a,b,...]" for
// more.
std::ostream& operator<<(std::ostream& out, const entity_addrvec_t& v);

// fmt gives the same texts as the stream printers; width and alignment
// apply to the whole text.
template <>
struct fmt::formatter<entity_name_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const entity_name_t& n, fmt::format_context& ctx) const;
};
template <>
struct fmt::formatter<entity_addr_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const entity_addr_t& a, fmt::format_context& ctx) const;
};
template <>
struct fmt::formatter<entity_addrvec_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const entity_addrvec_t& v, fmt::format_context& ctx) const;
};
