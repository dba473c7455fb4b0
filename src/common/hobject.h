// Object identifiers: hobject_t names an object inside a pool, ghobject_t
// is the key of the local object store.
//
// hobject_t wire form (envelope v4, compat 3; the decoder takes records
// without compat byte or length below v3):
//   key     string      (from v1)
//   oid     string
//   snap    u64
//   hash    u32
//   max     u8 bool     (from v2)
//   nspace  string      (from v4)
//   pool    s64         (from v4)
// ghobject_t wire form (envelope v6, compat 3): the seven hobject_t fields
// inline, then generation u64 (from v5), shard_id s8 (from v5) and the
// store's max u8 bool (from v6).
//
// Order (hobject_t): max, pool (signed), bit-reversed hash, namespace, the
// effective key (only when either side has a key), name, snap. The objects
// of one placement group, one value of the low hash bits, are thus one run.
// Order (ghobject_t): max, shard, hobj, generation.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include <fmt/core.h>
#include <boost/json/fwd.hpp>

#include "include/buffer.h"
#include "include/object.h"
#include "include/types.h"

namespace vexo {
class Formatter;
}

// The 32 bits in reverse order: 0x12345678 gives 0x1E6A2C48.
extern "C" inline uint32_t reverse_bits(uint32_t v) {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0f0f0f0fu) | ((v & 0x0f0f0f0fu) << 4);
  return __builtin_bswap32(v);
}

// The eight hexadecimal digits in reverse order: 0x12345678 gives
// 0x87654321.
extern "C" inline uint32_t reverse_nibbles(uint32_t v) {
  v = ((v >> 4) & 0x0f0f0f0fu) | ((v & 0x0f0f0f0fu) << 4);
  return __builtin_bswap32(v);
}

struct hobject_t {
  // Pool of an identifier built from a plain name and snapshot.
  static constexpr int64_t POOL_META = -1;
  // The pool of the minimum (and of the default identifier).
  static constexpr int64_t POOL_MIN = std::numeric_limits<int64_t>::min();

  object_t oid;
  snapid_t snap;

 private:
  uint32_t hash = 0;
  bool max = false;
  // Caches of reverse_nibbles(hash) and reverse_bits(hash).
  uint32_t nibblewise_key_cache = 0;
  uint32_t hash_reverse_bits = 0;

 public:
  int64_t pool = POOL_MIN;
  std::string nspace;

 private:
  // Empty when it would equal the name.
  std::string key;

 public:
  // The minimum.
  hobject_t() = default;
  hobject_t(object_t oid, const std::string& key, snapid_t snap, uint32_t hash, int64_t pool,
            std::string nspace)
      : oid(std::move(oid)), snap(snap), pool(pool), nspace(std::move(nspace)) {
    set_key(key);
    set_hash(hash);
  }
  // A metadata object of the daemon: pool -1, hash = the Linux string hash
  // of the name XOR the low 32 bits of Wang's 64-bit hash of the snap.
  explicit hobject_t(const sobject_t& o);

  // The single maximum.
  static hobject_t get_max() {
    hobject_t h;
    h.max = true;
    return h;
  }

  uint32_t get_hash() const { return hash; }
  void set_hash(uint32_t value) {
    hash = value;
    build_hash_cache();
  }
  // REQUIRES: not the maximum.
  uint32_t get_nibblewise_key_u32() const;
  uint32_t get_bitwise_key_u32() const;
  // As the _u32 forms, with the maximum above every hash.
  uint32_t get_nibblewise_key() const { return max ? 0xffffffffu : nibblewise_key_cache; }
  uint64_t get_bitwise_key() const { return max ? 0x100000000ull : hash_reverse_bits; }

  const std::string& get_key() const { return key; }
  void set_key(const std::string& k) {
    if (k == oid.name) {
      key.clear();
    } else {
      key = k;
    }
  }
  // The key when there is one, else the name.
  const std::string& get_effective_key() const { return key.empty() ? oid.name : key; }
  const std::string& get_namespace() const { return nspace; }

  // Asserts that a maximum has every other field at its default.
  bool is_max() const;
  bool is_min() const;
  // A clone: false for the maximum, else snap below VEXO_NOSNAP.
  bool is_snap() const;
  bool is_head() const { return snap == VEXO_NOSNAP; }
  bool is_snapdir() const { return snap == SNAPDIR; }
  // INT64_MIN < pool <= -2.
  bool is_temp() const { return pool <= -2 && pool != POOL_MIN; }
  bool is_meta() const { return pool == POOL_META; }

  hobject_t get_head() const {
    hobject_t h(*this);
    h.snap = VEXO_NOSNAP;
    return h;
  }
  hobject_t get_snapdir() const {
    hobject_t h(*this);
    h.snap = SNAPDIR;
    return h;
  }
  // The temporary pool of `pool` is -2 - pool; this maps it back.
  int64_t get_logical_pool() const { return is_temp() ? -2 - pool : pool; }
  // A temporary object of the same placement.
  hobject_t make_temp_hobject(const std::string& name) const {
    return hobject_t(object_t(name), "", VEXO_NOSNAP, hash, -2 - pool, nspace);
  }
  // The first identifier with this pool and hash, before every object of
  // them.
  hobject_t get_boundary() const {
    if (is_max()) {
      return *this;
    }
    hobject_t h;
    h.pool = pool;
    h.set_hash(hash);
    return h;
  }

  // Flat key string, sortable by pool then nibble-reversed hash:
  // <pool %016llX>.<nibblewise key %08X>.<snap>.<name>.<key>.<namespace>
  // with "%" "." "_" escaped as %p %e %u. REQUIRES: not the maximum.
  std::string to_str() const;
  // Reads the printer's form ("MIN", "MAX" or
  // <pool>:<bit-reversed hash>:<ns>:<key>:<name>:<snap>). Returns false and
  // leaves the identifier unchanged on malformed text, including a "%" not
  // followed by two hexadecimal digits.
  [[nodiscard]] bool parse(const std::string& s);
  // The to_str() prefixes that cover the objects of `pool` whose hash
  // agrees with `mask` in its low `bits` bits. More than 32 bits aborts.
  static std::set<std::string> get_prefixes(uint32_t bits, uint32_t mask, int64_t pool);

  // REQUIRES (asserted): a maximum has every other field at its default.
  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
  // From a JSON object as dump() writes it; the members it knows replace
  // the fields, others are ignored; a non-object or a member of the wrong
  // JSON type throws the JSON library's error. "pool" is read as signed
  // 64-bit.
  void decode(const boost::json::value& v);
  // "oid", "key", "snapid" (signed), "hash", "max" (0/1), "pool",
  // "namespace".
  void dump(vexo::Formatter* f) const;
  // The minimum and named objects with and without key and namespace in
  // pools -1, 0 and 1. `List` holds pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new hobject_t);
    o.push_back(new hobject_t(object_t("oname"), "", 1, 234, -1, ""));
    o.push_back(new hobject_t(object_t("oname2"), "okey", VEXO_NOSNAP, 67, 0, "n1"));
    o.push_back(new hobject_t(object_t("oname3"), "oname3", SNAPDIR, 910, 1, ""));
    o.push_back(new hobject_t(object_t("o:n/a%m\x01"), "k", 5, 0x12345678, 1, "n:s"));
  }

  friend int cmp(const hobject_t& l, const hobject_t& r);
  std::strong_ordering operator<=>(const hobject_t& r) const;
  bool operator==(const hobject_t& r) const;

  friend struct ghobject_t;
  friend struct std::hash<hobject_t>;

 private:
  void build_hash_cache() {
    nibblewise_key_cache = reverse_nibbles(hash);
    hash_reverse_bits = reverse_bits(hash);
  }
  void decode_fields(vexo::bufferlist::const_iterator& bl, uint8_t struct_v);
  void encode_fields(vexo::bufferlist& bl) const;
};

namespace vexo::detail {
inline int cmp_strings(const std::string& l, const std::string& r) {
  const int c = l.compare(r);
  return (c > 0) - (c < 0);
}
}  // namespace vexo::detail

// -1, 0 or 1 in the order of hobject_t. Inline: sorts and ordered maps of
// identifiers spend their time here.
inline int cmp(const hobject_t& l, const hobject_t& r) {
  if (l.max != r.max) {
    return l.max ? 1 : -1;
  }
  if (l.pool != r.pool) {
    return l.pool < r.pool ? -1 : 1;
  }
  if (!l.max && l.hash_reverse_bits != r.hash_reverse_bits) {
    return l.hash_reverse_bits < r.hash_reverse_bits ? -1 : 1;
  }
  if (int c = vexo::detail::cmp_strings(l.nspace, r.nspace); c != 0) {
    return c;
  }
  if (!l.key.empty() || !r.key.empty()) {
    if (int c = vexo::detail::cmp_strings(l.get_effective_key(), r.get_effective_key()); c != 0) {
      return c;
    }
  }
  if (int c = vexo::detail::cmp_strings(l.oid.name, r.oid.name); c != 0) {
    return c;
  }
  if (l.snap != r.snap) {
    return l.snap < r.snap ? -1 : 1;
  }
  return 0;
}

inline std::strong_ordering hobject_t::operator<=>(const hobject_t& r) const {
  return cmp(*this, r) <=> 0;
}
inline bool hobject_t::operator==(const hobject_t& r) const {
  return cmp(*this, r) == 0;
}

// "MIN", "MAX" or <pool>:<bit-reversed hash %08x>:<ns>:<key>:<name>:<snap>
// with bytes outside 0x20..0x7e and "%", "/", ":" written as %xx.
std::ostream& operator<<(std::ostream& out, const hobject_t& o);

struct ghobject_t {
  using gen_t = uint64_t;
  // No generation; sorts after every generation.
  static constexpr gen_t NO_GEN = std::numeric_limits<gen_t>::max();

  bool max = false;
  shard_id_t shard_id = shard_id_t::NO_SHARD;
  hobject_t hobj;
  gen_t generation = NO_GEN;

  // The store minimum.
  ghobject_t() = default;
  explicit ghobject_t(const hobject_t& obj) : hobj(obj) {}
  ghobject_t(const hobject_t& obj, gen_t gen, shard_id_t shard)
      : shard_id(shard), hobj(obj), generation(gen) {}

  // The metadata object of a placement group.
  static ghobject_t make_pgmeta(int64_t pool, uint32_t hash, shard_id_t shard) {
    return ghobject_t(hobject_t(object_t(), "", VEXO_NOSNAP, hash, pool, ""), NO_GEN, shard);
  }
  // The store maximum.
  static ghobject_t get_max() {
    ghobject_t h;
    h.max = true;
    h.hobj = hobject_t::get_max();
    return h;
  }

  bool is_max() const { return max; }
  bool is_min() const { return *this == ghobject_t(); }
  bool is_pgmeta() const { return hobj.pool >= 0 && hobj.oid.name.empty(); }
  bool is_no_gen() const { return generation == NO_GEN; }
  bool is_no_shard() const { return shard_id == shard_id_t::NO_SHARD; }

  // 49 plus the lengths of the name, the key and the namespace.
  size_t encoded_size() const;
  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
  // hobj from the same object, then "generation", "shard_id" and "max";
  // an absent "generation" or "shard_id" means none, as dump() writes it.
  void decode(const boost::json::value& v);
  // The keys of hobj, then "generation" and "shard_id" when set, then
  // "max" (so "max" appears twice).
  void dump(vexo::Formatter* f) const;
  // Reads the printer's form ("GHMIN", "GHMAX" or
  // [<shard %x>]#<hobject_t form>#[<generation %llx>]); false, unchanged,
  // on malformed text.
  [[nodiscard]] bool parse(const std::string& s);
  // The hobject_t samples, with generations and shards.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new ghobject_t);
    o.push_back(new ghobject_t(hobject_t(object_t("oname"), "", 1, 234, -1, "")));
    o.push_back(new ghobject_t(hobject_t(object_t("oname2"), "okey", VEXO_NOSNAP, 67, 0, "n1"), 1,
                               shard_id_t(0)));
    o.push_back(new ghobject_t(hobject_t(object_t("oname3"), "oname3", SNAPDIR, 910, 1, ""),
                               0xfffffffe, shard_id_t(2)));
    o.push_back(new ghobject_t(get_max()));
  }

  friend int cmp(const ghobject_t& l, const ghobject_t& r);
  std::strong_ordering operator<=>(const ghobject_t& r) const { return cmp(*this, r) <=> 0; }
  bool operator==(const ghobject_t& r) const { return cmp(*this, r) == 0; }
};

int cmp(const ghobject_t& l, const ghobject_t& r);

// "GHMIN", "GHMAX" or [<shard %x>]#<hobject_t form>#[<generation %llx>].
std::ostream& operator<<(std::ostream& out, const ghobject_t& o);

namespace vexo::detail {
// Thomas Wang's 64-bit integer hash.
constexpr uint64_t wang_hash64(uint64_t x) {
  x = (~x) + (x << 21);
  x ^= x >> 24;
  x *= 265;
  x ^= x >> 14;
  x *= 21;
  x ^= x >> 28;
  x += x << 31;
  return x;
}
}  // namespace vexo::detail

template <>
struct std::hash<hobject_t> {
  size_t operator()(const hobject_t& o) const noexcept {
    return vexo::detail::wang_hash64(uint64_t{o.hash} ^ o.snap.val);
  }
};

template <>
struct std::hash<ghobject_t> {
  size_t operator()(const ghobject_t& o) const noexcept {
    return vexo::detail::wang_hash64(std::hash<hobject_t>()(o.hobj) ^ o.generation);
  }
};

// As the stream printer, except that the pool is written as an unsigned
// 64-bit number (pool -1 gives 18446744073709551615).
template <>
struct fmt::formatter<hobject_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const hobject_t& o, fmt::format_context& ctx) const;
};

// Exactly the stream form.
template <>
struct fmt::formatter<ghobject_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const ghobject_t& o, fmt::format_context& ctx) const;
};
