#include "include/msgr_types.h"

#include <arpa/inet.h>

#include <bit>
#include <ostream>

#include <fmt/format.h>

#include "common/Formatter.h"
#include "include/vexo_assert.h"

// The in-memory order of type and nonce is part of the address order.
static_assert(std::endian::native == std::endian::little);

namespace msgr_types {

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads a run of decimal digits at `*p` whose value is at most `limit`.
// Advances `*p` past the digits on success. False when there is no digit or
// the value exceeds `limit`.
bool read_decimal(const char** p, uint64_t limit, uint64_t* value) {
  const char* s = *p;
  if (!is_digit(*s)) {
    return false;
  }
  uint64_t v = 0;
  for (; is_digit(*s); ++s) {
    v = v * 10 + static_cast<uint64_t>(*s - '0');
    if (v > limit) {
      return false;
    }
  }
  *p = s;
  *value = v;
  return true;
}

// Copies the longest run (at most `max` characters) of characters accepted
// by `accept` into `out`, NUL-terminated.
template <typename Accept>
size_t copy_candidate(const char* s, char* out, size_t max, Accept accept) {
  size_t n = 0;
  while (n < max && s[n] != '\0' && accept(s[n])) {
    out[n] = s[n];
    ++n;
  }
  out[n] = '\0';
  return n;
}

std::string ip_text(const entity_addr_t& a) {
  char buf[INET6_ADDRSTRLEN];
  const char* r = nullptr;
  switch (a.get_family()) {
    case AF_INET:
      r = inet_ntop(AF_INET, &a.u.sin.sin_addr, buf, sizeof(buf));
      break;
    case AF_INET6:
      r = inet_ntop(AF_INET6, &a.u.sin6.sin6_addr, buf, sizeof(buf));
      break;
    default:
      break;
  }
  return r ? std::string(r) : std::string();
}

// "ip:port", "[ip]:port" or "(unrecognized address family N)".
void append_sockaddr_text(std::string& out, const entity_addr_t& a) {
  switch (a.get_family()) {
    case AF_INET:
      fmt::format_to(std::back_inserter(out), "{}:{}", ip_text(a), a.get_port());
      break;
    case AF_INET6:
      fmt::format_to(std::back_inserter(out), "[{}]:{}", ip_text(a), a.get_port());
      break;
    default:
      fmt::format_to(std::back_inserter(out), "(unrecognized address family {})", a.get_family());
      break;
  }
}

std::string addr_text(const entity_addr_t& a) {
  std::string out;
  if (a.type == entity_addr_t::ADDR_TYPE_NONE) {
    out = "-";
    return out;
  }
  if (a.type != entity_addr_t::ADDR_TYPE_ANY) {
    out += entity_addr_t::get_type_name(a.type);
    out += ':';
  }
  append_sockaddr_text(out, a);
  fmt::format_to(std::back_inserter(out), "/{}", a.nonce);
  return out;
}

std::string addrvec_text(const entity_addrvec_t& v) {
  if (v.v.empty()) {
    return {};
  }
  if (v.v.size() == 1) {
    return addr_text(v.v.front());
  }
  std::string out = "[";
  for (size_t i = 0; i < v.v.size(); ++i) {
    if (i != 0) {
      out += ',';
    }
    out += addr_text(v.v[i]);
  }
  out += ']';
  return out;
}

std::string name_text(const entity_name_t& n) {
  if (n.num < 0) {
    return fmt::format("{}.?", n.type_str());
  }
  return fmt::format("{}.{}", n.type_str(), n.num);
}

}  // namespace msgr_types

// entity_name_t

bool entity_name_t::parse(std::string_view s) {
  struct Prefix {
    std::string_view text;
    uint8_t type;
  };
  static constexpr Prefix prefixes[] = {
      {"mon.", ENTITY_TYPE_MON},       {"osd.", ENTITY_TYPE_OSD}, {"mds.", ENTITY_TYPE_MDS},
      {"client.", ENTITY_TYPE_CLIENT}, {"mgr.", ENTITY_TYPE_MGR},
  };
  const Prefix* found = nullptr;
  for (const Prefix& p : prefixes) {
    if (s.starts_with(p.text)) {
      found = &p;
      break;
    }
  }
  if (found == nullptr) {
    return false;
  }
  std::string_view rest = s.substr(found->text.size());
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) {
    return false;
  }
  // The magnitude of INT64_MIN is one more than INT64_MAX.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t magnitude = 0;
  for (char c : rest) {
    if (!msgr_types::is_digit(c)) {
      return false;
    }
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    if (magnitude > limit) {
      return false;
    }
  }
  type = found->type;
  num = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

void entity_name_t::dump(vexo::Formatter* f) const {
  f->dump_string("type", type_str());
  f->dump_unsigned("num", static_cast<uint64_t>(num));
}

std::ostream& operator<<(std::ostream& out, const entity_name_t& n) {
  return out << msgr_types::name_text(n);
}

fmt::format_context::iterator fmt::formatter<entity_name_t>::format(
    const entity_name_t& n, fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(msgr_types::name_text(n), ctx);
}

// entity_addr_t

const char* entity_addr_t::get_type_name(uint32_t t) {
  switch (t) {
    case ADDR_TYPE_NONE:
      return "none";
    case ADDR_TYPE_V1:
      return "v1";
    case ADDR_TYPE_V2:
      return "v2";
    case ADDR_TYPE_ANY:
      return "any";
    case ADDR_TYPE_CIDR:
      return "cidr";
    default:
      return "???";
  }
}

bool entity_addr_t::set_sockaddr(const sockaddr* sa) {
  switch (sa->sa_family) {
    case AF_INET:
      std::memset(&u, 0, sizeof(u));
      std::memcpy(&u.sin, sa, sizeof(u.sin));
      return true;
    case AF_INET6:
      std::memset(&u, 0, sizeof(u));
      std::memcpy(&u.sin6, sa, sizeof(u.sin6));
      return true;
    default:
      return false;
  }
}

int entity_addr_t::get_port() const {
  switch (get_family()) {
    case AF_INET:
      return ntohs(u.sin.sin_port);
    case AF_INET6:
      return ntohs(u.sin6.sin6_port);
    default:
      return 0;
  }
}

void entity_addr_t::set_port(int port) {
  switch (get_family()) {
    case AF_INET:
      u.sin.sin_port = htons(static_cast<uint16_t>(port));
      break;
    case AF_INET6:
      u.sin6.sin6_port = htons(static_cast<uint16_t>(port));
      break;
    default:
      vexo_abort();
  }
}

bool entity_addr_t::parse(const char* s, const char** end, uint32_t default_type) {
  *this = entity_addr_t();
  if (end) {
    *end = s;
  }
  if (s == nullptr) {
    return false;
  }

  uint32_t new_type = default_type;
  if (std::strncmp("v1:", s, 3) == 0) {
    s += 3;
    new_type = ADDR_TYPE_V1;
  } else if (std::strncmp("v2:", s, 3) == 0) {
    s += 3;
    new_type = ADDR_TYPE_V2;
  } else if (std::strncmp("any:", s, 4) == 0) {
    s += 4;
    new_type = ADDR_TYPE_ANY;
  } else if (*s == '-') {
    // The blank address: type none, only the "-" consumed.
    if (end) {
      *end = s + 1;
    }
    return true;
  }

  const bool brackets = *s == '[';
  if (brackets) {
    ++s;
  }

  // Candidate texts for inet_pton, tried in this order: a dotted IPv4
  // address; an IPv6 address ending in a dotted quad (the form inet_ntop
  // prints for IPv4-mapped addresses, so printed addresses read back); a
  // plain IPv6 address.
  char v4_text[40];
  char v6_dotted_text[65];
  char v6_text[65];
  size_t v4_len = msgr_types::copy_candidate(
      s, v4_text, sizeof(v4_text) - 1, [](char c) { return msgr_types::is_digit(c) || c == '.'; });
  size_t v6_dotted_len = msgr_types::copy_candidate(
      s, v6_dotted_text, sizeof(v6_dotted_text) - 1,
      [](char c) { return msgr_types::is_hex_digit(c) || c == ':' || c == '.'; });
  size_t v6_len = msgr_types::copy_candidate(s, v6_text, sizeof(v6_text) - 1, [](char c) {
    return msgr_types::is_hex_digit(c) || c == ':';
  });

  entity_addr_t parsed;
  if (inet_pton(AF_INET, v4_text, &parsed.u.sin.sin_addr) == 1) {
    parsed.u.sin.sin_family = AF_INET;
    s += v4_len;
  } else if (v6_dotted_len != v6_len &&
             inet_pton(AF_INET6, v6_dotted_text, &parsed.u.sin6.sin6_addr) == 1) {
    parsed.u.sin6.sin6_family = AF_INET6;
    s += v6_dotted_len;
  } else if (inet_pton(AF_INET6, v6_text, &parsed.u.sin6.sin6_addr) == 1) {
    parsed.u.sin6.sin6_family = AF_INET6;
    s += v6_len;
  } else {
    return false;
  }

  if (brackets) {
    if (*s != ']') {
      return false;
    }
    ++s;
  }

  // Port and nonce take plain decimal digits only: no sign, no blank, and
  // no silent wrap of a value too large for the field.
  if (*s == ':') {
    ++s;
    uint64_t port = 0;
    if (!msgr_types::read_decimal(&s, 65535, &port)) {
      return false;
    }
    parsed.set_port(static_cast<int>(port));
  }
  if (*s == '/') {
    ++s;
    uint64_t nonce = 0;
    if (!msgr_types::read_decimal(&s, UINT32_MAX, &nonce)) {
      return false;
    }
    parsed.nonce = static_cast<uint32_t>(nonce);
  }

  parsed.type = new_type;
  *this = parsed;
  if (end) {
    *end = s;
  }
  return true;
}

bool entity_addr_t::parse(std::string_view s, uint32_t default_type) {
  // A NUL inside the view ends the C-string parse early, so such a view is
  // never consumed whole.
  std::string text(s);
  const char* end = nullptr;
  entity_addr_t parsed;
  if (!parsed.parse(text.c_str(), &end, default_type) || end != text.c_str() + text.size()) {
    *this = entity_addr_t();
    return false;
  }
  *this = parsed;
  return true;
}

std::string entity_addr_t::get_legacy_str() const {
  std::string out;
  msgr_types::append_sockaddr_text(out, *this);
  fmt::format_to(std::back_inserter(out), "/{}", nonce);
  return out;
}

std::string entity_addr_t::ip_only_to_str() const {
  return msgr_types::ip_text(*this);
}

std::string entity_addr_t::ip_n_port_to_str() const {
  if (get_family() == AF_INET6) {
    return fmt::format("[{}]:{}", msgr_types::ip_text(*this), get_port());
  }
  return fmt::format("{}:{}", msgr_types::ip_text(*this), get_port());
}

void entity_addr_t::dump(vexo::Formatter* f) const {
  f->dump_string("type", get_type_name(type));
  std::string text;
  msgr_types::append_sockaddr_text(text, *this);
  f->dump_stream("addr") << text;
  f->dump_unsigned("nonce", nonce);
}

entity_addr_t* entity_addr_t::make_test_instance() {
  auto* a = new entity_addr_t(ADDR_TYPE_V1, 5);
  a->u.sin.sin_family = AF_INET;
  a->u.sin.sin_addr.s_addr = htonl(0x7f000102);  // 127.0.1.2
  a->set_port(2);
  return a;
}

std::ostream& operator<<(std::ostream& out, const entity_addr_t& a) {
  return out << msgr_types::addr_text(a);
}

fmt::format_context::iterator fmt::formatter<entity_addr_t>::format(
    const entity_addr_t& a, fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(msgr_types::addr_text(a), ctx);
}

// entity_addrvec_t

entity_addr_t entity_addrvec_t::addr_of_type(uint32_t type) const {
  for (const entity_addr_t& a : v) {
    if (a.type == type) {
      return a;
    }
  }
  return entity_addr_t();
}

entity_addr_t entity_addrvec_t::as_legacy_addr() const {
  for (const entity_addr_t& a : v) {
    if (a.is_legacy()) {
      return a;
    }
  }
  entity_addr_t legacy;
  bool found_any = false;
  for (const entity_addr_t& a : v) {
    if (a.is_any()) {
      legacy = a;
      found_any = true;
      break;
    }
  }
  if (!found_any && !v.empty()) {
    legacy = v.front();
  }
  legacy.type = entity_addr_t::ADDR_TYPE_V1;
  return legacy;
}

bool entity_addrvec_t::legacy_equals(const entity_addrvec_t& o) const {
  if (v == o.v) {
    return true;
  }
  if (v.size() == 1 && v.front().is_legacy() &&
      v.front() == o.addr_of_type(entity_addr_t::ADDR_TYPE_V1)) {
    return true;
  }
  if (o.v.size() == 1 && o.v.front().is_legacy() &&
      o.v.front() == addr_of_type(entity_addr_t::ADDR_TYPE_V1)) {
    return true;
  }
  return false;
}

bool entity_addrvec_t::parse(const char* s, const char** end) {
  const char* const start = s;
  if (end) {
    *end = s;
  }
  v.clear();
  if (s == nullptr) {
    return false;
  }

  bool list = false;
  if (*s == '[') {
    entity_addr_t a;
    const char* p = nullptr;
    if (a.parse(s, &p, entity_addr_t::ADDR_TYPE_V2) && a.get_family() == AF_INET6) {
      // "[ipv6]..." is one address, not a list.
      v.push_back(a);
      if (end) {
        *end = p;
      }
      return true;
    }
    list = true;
    ++s;
  }
  if (*s == '\0') {
    return false;
  }

  if (!list) {
    entity_addr_t a;
    const char* p = nullptr;
    if (!a.parse(s, &p, entity_addr_t::ADDR_TYPE_V2)) {
      return false;
    }
    v.push_back(a);
    if (end) {
      *end = p;
    }
    return true;
  }

  for (;;) {
    entity_addr_t a;
    const char* p = nullptr;
    if (!a.parse(s, &p, entity_addr_t::ADDR_TYPE_V2)) {
      break;
    }
    v.push_back(a);
    s = p;
    if (*s == ',' && s[1] != '\0') {
      ++s;
      continue;
    }
    if (*s == ']') {
      if (end) {
        *end = s + 1;
      }
      return true;
    }
    break;
  }
  v.clear();
  if (end) {
    *end = start;
  }
  return false;
}

void entity_addrvec_t::dump(vexo::Formatter* f) const {
  f->open_array_section("addrvec");
  for (const entity_addr_t& a : v) {
    f->open_object_section("addr");
    a.dump(f);
    f->close_section();
  }
  f->close_section();
}

std::ostream& operator<<(std::ostream& out, const entity_addrvec_t& v) {
  return out << msgr_types::addrvec_text(v);
}

fmt::format_context::iterator fmt::formatter<entity_addrvec_t>::format(
    const entity_addrvec_t& v, fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(msgr_types::addrvec_text(v), ctx);
}
