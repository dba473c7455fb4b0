#include "common/hobject.h"

#include <cstdio>
#include <ostream>
#include <string_view>

#include <fmt/format.h>
#include <boost/json/value.hpp>

#include "common/Formatter.h"
#include "common/vexo_hash.h"
#include "include/encoding.h"
#include "include/vexo_assert.h"

namespace hobject {

constexpr char lower_hex[] = "0123456789abcdef";

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// The printer's escaping: 0x20..0x7e except "%", "/" and ":" as they are,
// every other byte as "%" and two lower-case hexadecimal digits.
void append_escaped(std::string& out, std::string_view in) {
  for (unsigned char c : in) {
    if (c >= 0x20 && c <= 0x7e && c != '%' && c != '/' && c != ':') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(lower_hex[c >> 4]);
      out.push_back(lower_hex[c & 0xf]);
    }
  }
}

// to_str()'s escaping: "%" "." "_" as %p %e %u, every other byte as is.
void append_key_escaped(std::string& out, std::string_view in) {
  for (char c : in) {
    switch (c) {
      case '%':
        out.append("%p");
        break;
      case '.':
        out.append("%e");
        break;
      case '_':
        out.append("%u");
        break;
      default:
        out.push_back(c);
        break;
    }
  }
}

void append_snap(std::string& out, snapid_t snap) {
  if (snap == VEXO_NOSNAP) {
    out.append("head");
  } else if (snap == SNAPDIR) {
    out.append("snapdir");
  } else {
    fmt::format_to(std::back_inserter(out), "{:x}", snap.val);
  }
}

// The printer's form with the pool written by `pool_text`.
std::string to_text(const hobject_t& o, bool pool_unsigned) {
  if (o.is_max()) {
    return "MAX";
  }
  if (o.is_min()) {
    return "MIN";
  }
  std::string out;
  if (pool_unsigned) {
    fmt::format_to(std::back_inserter(out), "{}", static_cast<uint64_t>(o.pool));
  } else {
    fmt::format_to(std::back_inserter(out), "{}", o.pool);
  }
  fmt::format_to(std::back_inserter(out), ":{:08x}:", o.get_bitwise_key_u32());
  append_escaped(out, o.nspace);
  out.push_back(':');
  append_escaped(out, o.get_key());
  out.push_back(':');
  append_escaped(out, o.oid.name);
  out.push_back(':');
  append_snap(out, o.snap);
  return out;
}

std::string to_text(const ghobject_t& o) {
  if (o.is_max()) {
    return "GHMAX";
  }
  if (o.is_min()) {
    return "GHMIN";
  }
  std::string out;
  if (!o.is_no_shard()) {
    fmt::format_to(std::back_inserter(out), "{:x}", static_cast<uint8_t>(o.shard_id.id));
  }
  out.push_back('#');
  out.append(to_text(o.hobj, false));
  out.push_back('#');
  if (!o.is_no_gen()) {
    fmt::format_to(std::back_inserter(out), "{:x}", o.generation);
  }
  return out;
}

// Reads hexadecimal digits [p, end) into `value`; false when there are
// none, when one is no hexadecimal digit, or when the value exceeds `limit`.
bool read_hex(std::string_view digits, uint64_t limit, uint64_t& value) {
  if (digits.empty()) {
    return false;
  }
  uint64_t v = 0;
  for (char c : digits) {
    const int d = hex_value(c);
    if (d < 0 || v > (limit >> 4)) {
      return false;
    }
    v = (v << 4) | static_cast<uint64_t>(d);
    if (v > limit) {
      return false;
    }
  }
  value = v;
  return true;
}

// A field up to the next ":" of `s` from `pos`, unescaped. Moves `pos`
// past the ":". False when there is no ":" or an escape is not "%" and two
// hexadecimal digits before that ":".
bool read_escaped_field(std::string_view s, size_t& pos, std::string& out) {
  const size_t end = s.find(':', pos);
  if (end == std::string_view::npos) {
    return false;
  }
  out.clear();
  for (size_t i = pos; i < end; ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    if (end - i < 3) {
      return false;
    }
    const int hi = hex_value(s[i + 1]);
    const int lo = hex_value(s[i + 2]);
    if (hi < 0 || lo < 0) {
      return false;
    }
    out.push_back(static_cast<char>((hi << 4) | lo));
    i += 2;
  }
  pos = end + 1;
  return true;
}

// A signed decimal number as "%lld" reads it (leading blanks, a sign), up
// to the first non-digit; false without digits or on overflow.
bool read_signed_decimal(std::string_view s, size_t& pos, int64_t& value) {
  size_t i = pos;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) {
    ++i;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const size_t first_digit = i;
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    const auto d = static_cast<uint64_t>(s[i] - '0');
    if (magnitude > (limit - d) / 10) {
      return false;
    }
    magnitude = magnitude * 10 + d;
    ++i;
  }
  if (i == first_digit) {
    return false;
  }
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  pos = i;
  return true;
}

// The snapshot field: "head", "snapdir", or hexadecimal as "%llx" reads it
// (one leading blank or sign allowed), all of it up to the end.
bool read_snap(std::string_view s, snapid_t& snap) {
  if (s == "head") {
    snap = VEXO_NOSNAP;
    return true;
  }
  if (s == "snapdir") {
    snap = SNAPDIR;
    return true;
  }
  if (s.empty()) {
    return false;
  }
  bool negative = false;
  if (hex_value(s[0]) < 0) {
    if (s[0] == '-') {
      negative = true;
    } else if (s[0] != '+' && s[0] != ' ' && (s[0] < '\t' || s[0] > '\r')) {
      return false;
    }
    s.remove_prefix(1);
  }
  uint64_t v = 0;
  if (!read_hex(s, std::numeric_limits<uint64_t>::max(), v)) {
    return false;
  }
  snap = negative ? 0 - v : v;
  return true;
}

bool is_hex_digit(char c) {
  return hex_value(c) >= 0;
}

// Integer members of a JSON object: the library's own type error for
// anything but an integer; values are taken modulo 2^64.
uint64_t json_u64(const boost::json::value& v) {
  if (v.is_uint64()) {
    return v.get_uint64();
  }
  return static_cast<uint64_t>(v.as_int64());
}

int64_t json_s64(const boost::json::value& v) {
  return static_cast<int64_t>(json_u64(v));
}

std::string json_string(const boost::json::value& v) {
  const auto& s = v.as_string();
  return std::string(s.data(), s.size());
}

}  // namespace hobject

hobject_t::hobject_t(const sobject_t& o) : oid(o.oid), snap(o.snap), pool(POOL_META) {
  const auto name_hash =
      vexo_str_hash_linux(oid.name.data(), static_cast<uint32_t>(oid.name.size()));
  set_hash(name_hash ^ static_cast<uint32_t>(vexo::detail::wang_hash64(snap.val)));
}

bool hobject_t::is_max() const {
  vexo_assert(!max || (*this == hobject_t(hobject_t::get_max())));
  return max;
}

bool hobject_t::is_min() const {
  // Every field at its default.
  return !max && pool == POOL_MIN && hash == 0 && snap == 0 && oid.name.empty() && key.empty() &&
         nspace.empty();
}

bool hobject_t::is_snap() const {
  vexo_assert(!max || (*this == hobject_t(hobject_t::get_max())));
  if (max) {
    return false;
  }
  return snap < VEXO_NOSNAP;
}

uint32_t hobject_t::get_nibblewise_key_u32() const {
  vexo_assert(!max);
  return nibblewise_key_cache;
}

uint32_t hobject_t::get_bitwise_key_u32() const {
  vexo_assert(!max);
  return hash_reverse_bits;
}

int cmp(const ghobject_t& l, const ghobject_t& r) {
  if (l.max != r.max) {
    return l.max ? 1 : -1;
  }
  if (l.shard_id != r.shard_id) {
    return l.shard_id < r.shard_id ? -1 : 1;
  }
  if (int c = cmp(l.hobj, r.hobj); c != 0) {
    return c;
  }
  if (l.generation != r.generation) {
    return l.generation < r.generation ? -1 : 1;
  }
  return 0;
}

std::string hobject_t::to_str() const {
  vexo_assert(!max);
  std::string out =
      fmt::format("{:016X}.{:08X}.", static_cast<uint64_t>(pool), nibblewise_key_cache);
  hobject::append_snap(out, snap);
  out.push_back('.');
  hobject::append_key_escaped(out, oid.name);
  out.push_back('.');
  hobject::append_key_escaped(out, key);
  out.push_back('.');
  hobject::append_key_escaped(out, nspace);
  return out;
}

bool hobject_t::parse(const std::string& text) {
  if (text == "MIN") {
    *this = hobject_t();
    return true;
  }
  if (text == "MAX") {
    *this = hobject_t::get_max();
    return true;
  }
  const std::string_view s(text);
  size_t pos = 0;
  int64_t new_pool = 0;
  if (!hobject::read_signed_decimal(s, pos, new_pool) || pos >= s.size() || s[pos] != ':') {
    return false;
  }
  ++pos;
  const size_t hash_end = s.find(':', pos);
  if (hash_end == std::string_view::npos) {
    return false;
  }
  uint64_t bitwise_key = 0;
  if (!hobject::read_hex(s.substr(pos, hash_end - pos), 0xffffffffu, bitwise_key)) {
    return false;
  }
  pos = hash_end + 1;
  std::string new_nspace;
  std::string new_key;
  std::string new_name;
  if (!hobject::read_escaped_field(s, pos, new_nspace) ||
      !hobject::read_escaped_field(s, pos, new_key) ||
      !hobject::read_escaped_field(s, pos, new_name)) {
    return false;
  }
  snapid_t new_snap;
  if (!hobject::read_snap(s.substr(pos), new_snap)) {
    return false;
  }
  max = false;
  pool = new_pool;
  set_hash(reverse_bits(static_cast<uint32_t>(bitwise_key)));
  nspace = std::move(new_nspace);
  oid.name = std::move(new_name);
  set_key(new_key);
  snap = new_snap;
  return true;
}

std::set<std::string> hobject_t::get_prefixes(uint32_t bits, uint32_t mask, int64_t pool) {
  if (bits > 32) {
    vexo_abort();
  }
  const uint32_t len = (bits + 3) & ~3u;
  std::set<uint32_t> from;
  from.insert(bits < 32 ? mask & ((uint32_t{1} << bits) - 1) : mask);
  for (uint32_t i = bits; i < len; ++i) {
    std::set<uint32_t> next;
    for (uint32_t j : from) {
      next.insert(j);
      next.insert(j | (uint32_t{1} << i));
    }
    from.swap(next);
  }
  const std::string pool_part = fmt::format("{:016X}.", static_cast<uint64_t>(pool));
  std::set<std::string> out;
  for (uint32_t j : from) {
    const std::string digits = fmt::format("{:08X}", reverse_nibbles(j));
    out.insert(pool_part + digits.substr(0, len / 4));
  }
  return out;
}

void hobject_t::dump(vexo::Formatter* f) const {
  f->dump_string("oid", oid.name);
  f->dump_string("key", key);
  f->dump_int("snapid", static_cast<int64_t>(snap.val));
  f->dump_int("hash", hash);
  f->dump_int("max", max ? 1 : 0);
  f->dump_int("pool", pool);
  f->dump_string("namespace", nspace);
}

void hobject_t::decode(const boost::json::value& v) {
  for (const auto& member : v.as_object()) {
    const std::string_view name(member.key().data(), member.key().size());
    const auto& value = member.value();
    if (name == "oid") {
      oid.name = hobject::json_string(value);
    } else if (name == "key") {
      key = hobject::json_string(value);
    } else if (name == "snapid") {
      snap = hobject::json_u64(value);
    } else if (name == "hash") {
      hash = static_cast<uint32_t>(hobject::json_u64(value));
    } else if (name == "max") {
      max = static_cast<uint32_t>(hobject::json_u64(value)) != 0;
    } else if (name == "pool") {
      pool = hobject::json_s64(value);
    } else if (name == "namespace") {
      nspace = hobject::json_string(value);
    }
  }
  // A maximum has no other fields: normalised as the binary decoder does,
  // so that input can never reach the assertion of is_max() or encode().
  if (max) {
    *this = get_max();
  } else {
    build_hash_cache();
  }
}

void hobject_t::encode_fields(vexo::bufferlist& bl) const {
  vexo::encode(key, bl);
  vexo::encode(oid, bl);
  vexo::encode(snap, bl);
  vexo::encode(hash, bl);
  vexo::encode(max, bl);
  vexo::encode(nspace, bl);
  vexo::encode(pool, bl);
}

// The fields present in a record of version `struct_v`; the others keep
// their values, except max (false below v2).
void hobject_t::decode_fields(vexo::bufferlist::const_iterator& bl, uint8_t struct_v) {
  if (struct_v >= 1) {
    vexo::decode(key, bl);
  }
  vexo::decode(oid, bl);
  vexo::decode(snap, bl);
  vexo::decode(hash, bl);
  if (struct_v >= 2) {
    vexo::decode(max, bl);
  } else {
    max = false;
  }
  if (struct_v >= 4) {
    vexo::decode(nspace, bl);
    vexo::decode(pool, bl);
    // Older encoders wrote the minimum with pool -1.
    if (!max && pool == POOL_META && snap == 0 && hash == 0 && oid.name.empty()) {
      pool = POOL_MIN;
    }
  }
}

void hobject_t::encode(vexo::bufferlist& bl) const {
  vexo_assert(!max || (*this == hobject_t(hobject_t::get_max())));
  auto env = vexo::encode_start(4, 3, bl);
  encode_fields(bl);
  vexo::encode_finish(env, bl);
}

void hobject_t::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start_legacy(4, 3, 3, bl);
  decode_fields(bl, env.struct_v);
  // There is one maximum, whatever else the record holds (or, below v4,
  // whatever namespace and pool the target had).
  if (max) {
    *this = get_max();
  }
  vexo::decode_finish(env, bl);
  build_hash_cache();
}

std::ostream& operator<<(std::ostream& out, const hobject_t& o) {
  return out << hobject::to_text(o, false);
}

fmt::format_context::iterator fmt::formatter<hobject_t>::format(const hobject_t& o,
                                                                fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(hobject::to_text(o, true), ctx);
}

size_t ghobject_t::encoded_size() const {
  return 49 + hobj.oid.name.size() + hobj.get_key().size() + hobj.nspace.size();
}

void ghobject_t::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(6, 3, bl);
  hobj.encode_fields(bl);
  vexo::encode(generation, bl);
  vexo::encode(shard_id, bl);
  vexo::encode(max, bl);
  vexo::encode_finish(env, bl);
}

void ghobject_t::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start_legacy(6, 3, 3, bl);
  hobj.decode_fields(bl, env.struct_v);
  // The object's own maximum flag is only ever set on the one maximum; a
  // record claiming otherwise is normalised rather than left to trip the
  // assertions of hobject_t.
  if (hobj.max) {
    hobj = hobject_t::get_max();
  }
  if (env.struct_v >= 5) {
    vexo::decode(generation, bl);
    vexo::decode(shard_id, bl);
  } else {
    generation = NO_GEN;
    shard_id = shard_id_t::NO_SHARD;
  }
  if (env.struct_v >= 6) {
    vexo::decode(max, bl);
  } else {
    max = false;
  }
  vexo::decode_finish(env, bl);
  hobj.build_hash_cache();
}

void ghobject_t::dump(vexo::Formatter* f) const {
  hobj.dump(f);
  if (generation != NO_GEN) {
    f->dump_int("generation", static_cast<int64_t>(generation));
  }
  if (shard_id != shard_id_t::NO_SHARD) {
    f->dump_int("shard_id", shard_id.id);
  }
  f->dump_int("max", max ? 1 : 0);
}

void ghobject_t::decode(const boost::json::value& v) {
  hobj.decode(v);
  // dump() leaves these out when there is none: absent means none.
  generation = NO_GEN;
  shard_id = shard_id_t::NO_SHARD;
  for (const auto& member : v.as_object()) {
    const std::string_view name(member.key().data(), member.key().size());
    const auto& value = member.value();
    if (name == "generation") {
      generation = hobject::json_u64(value);
    } else if (name == "shard_id") {
      shard_id = shard_id_t(static_cast<int8_t>(hobject::json_u64(value)));
    } else if (name == "max") {
      max = static_cast<uint32_t>(hobject::json_u64(value)) != 0;
    }
  }
}

bool ghobject_t::parse(const std::string& text) {
  if (text == "GHMIN") {
    *this = ghobject_t();
    return true;
  }
  if (text == "GHMAX") {
    *this = ghobject_t::get_max();
    return true;
  }
  const std::string_view s(text);
  size_t pos = 0;
  while (pos < s.size() && hobject::is_hex_digit(s[pos])) {
    ++pos;
  }
  shard_id_t new_shard = shard_id_t::NO_SHARD;
  if (pos > 0) {
    uint64_t v = 0;
    if (!hobject::read_hex(s.substr(0, pos), 0xffffffffu, v)) {
      return false;
    }
    new_shard = shard_id_t(static_cast<int8_t>(v & 0xff));
  }
  if (pos >= s.size()) {
    return false;
  }
  // The separator after the shard.
  const size_t hobj_begin = pos + 1;
  size_t gen_begin = s.size();
  while (gen_begin > hobj_begin && hobject::is_hex_digit(s[gen_begin - 1])) {
    --gen_begin;
  }
  if (gen_begin <= hobj_begin || s[gen_begin - 1] != '#') {
    return false;
  }
  gen_t new_gen = NO_GEN;
  if (gen_begin < s.size()) {
    if (!hobject::read_hex(s.substr(gen_begin), NO_GEN, new_gen)) {
      return false;
    }
  }
  hobject_t new_hobj;
  if (!new_hobj.parse(std::string(s.substr(hobj_begin, gen_begin - 1 - hobj_begin)))) {
    return false;
  }
  max = false;
  shard_id = new_shard;
  hobj = std::move(new_hobj);
  generation = new_gen;
  return true;
}

std::ostream& operator<<(std::ostream& out, const ghobject_t& o) {
  return out << hobject::to_text(o);
}

fmt::format_context::iterator fmt::formatter<ghobject_t>::format(const ghobject_t& o,
                                                                 fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(hobject::to_text(o), ctx);
}
