// Scrub inconsistency records: what a scrub found wrong with one object
// (one entry per shard) or with one object's snapshot set, and the listing
// request and reply through which clients page through them.
//
// The records of namespace libkorva are the client-visible values; the
// wrappers add no fields, only the daemon's operations (construction from
// an hobject_t, setters, encoding).
//
// Stored forms, each in the versioned envelope (u8 struct_v, u8 compat,
// u32 length), little-endian:
//   object id         v1 c1  name str, nspace str, locator str, snap u64
//   shard id          v1 c1  osd s32, shard s8
//   shard record      v3 c3  errors u64, primary u8; unless SHARD_MISSING
//                            is set: attrs (map str -> bytes), size u64,
//                            omap_digest_present u8, omap_digest u32,
//                            data_digest_present u8, data_digest u32,
//                            selected_auth u8
//   object record     v2 c2  errors u64, object id, version u64,
//                            shards (u32 count, shard id + shard record),
//                            union_shards u64; v1 records are refused
//   snapshot-set rec  v2 c1  errors u64, object id, clones (u32 count,
//                            u64 each), missing (same), snapset_bytes
//                            bytes (from v2)
//   listing request   v1 c1  interval u32, want_snapsets u32, name str,
//                            nspace str and snap u64 of start_after (its
//                            locator does not travel), max_return u64
//   listing result    v1 c1  interval u32, records (u32 count, bytes each)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "include/buffer.h"
#include "include/object.h"
#include "osd/osd_types.h"

namespace libkorva {

struct object_id_t {
  std::string name;
  std::string nspace;
  std::string locator;
  uint64_t snap = 0;

  object_id_t() = default;
  object_id_t(std::string name, std::string nspace, std::string locator, uint64_t snap)
      : name(std::move(name)),
        nspace(std::move(nspace)),
        locator(std::move(locator)),
        snap(snap) {}

  bool operator==(const object_id_t&) const = default;
};

// Ordered by osd, then shard (signed).
struct osd_shard_t {
  int32_t osd = 0;
  int8_t shard = 0;

  auto operator<=>(const osd_shard_t&) const = default;
  bool operator==(const osd_shard_t&) const = default;
};

// The error word of one shard.
struct err_t {
  enum : uint64_t {
    SHARD_MISSING = 1 << 1,
    SHARD_STAT_ERR = 1 << 2,
    SHARD_READ_ERR = 1 << 3,
    DATA_DIGEST_MISMATCH_INFO = 1 << 9,
    OMAP_DIGEST_MISMATCH_INFO = 1 << 10,
    SIZE_MISMATCH_INFO = 1 << 11,
    SHARD_EC_HASH_MISMATCH = 1 << 12,
    SHARD_EC_SIZE_MISMATCH = 1 << 13,
    INFO_MISSING = 1 << 14,
    INFO_CORRUPTED = 1 << 15,
    SNAPSET_MISSING = 1 << 16,
    SNAPSET_CORRUPTED = 1 << 17,
    OBJ_SIZE_INFO_MISMATCH = 1 << 18,
    HINFO_MISSING = 1 << 19,
    HINFO_CORRUPTED = 1 << 20,
  };
  static constexpr uint64_t DEEP_ERRORS = SHARD_READ_ERR | DATA_DIGEST_MISMATCH_INFO |
                                          OMAP_DIGEST_MISMATCH_INFO | SHARD_EC_HASH_MISMATCH |
                                          SHARD_EC_SIZE_MISMATCH;
  static constexpr uint64_t SHALLOW_ERRORS =
      SHARD_MISSING | SHARD_STAT_ERR | SIZE_MISMATCH_INFO | INFO_MISSING | INFO_CORRUPTED |
      SNAPSET_MISSING | SNAPSET_CORRUPTED | OBJ_SIZE_INFO_MISMATCH | HINFO_MISSING |
      HINFO_CORRUPTED;

  uint64_t errors = 0;

  bool has_shard_missing() const { return errors & SHARD_MISSING; }
  bool has_stat_error() const { return errors & SHARD_STAT_ERR; }
  bool has_read_error() const { return errors & SHARD_READ_ERR; }
  bool has_deep_errors() const { return errors & DEEP_ERRORS; }
  bool has_shallow_errors() const { return errors & SHALLOW_ERRORS; }

  bool operator==(const err_t&) const = default;
};
static_assert(err_t::DEEP_ERRORS == 0x3608);
static_assert(err_t::SHALLOW_ERRORS == 0x1FC806);

struct shard_info_t : err_t {
  std::map<std::string, vexo::bufferlist> attrs;
  // All ones: unknown.
  uint64_t size = UINT64_MAX;
  bool omap_digest_present = false;
  uint32_t omap_digest = 0;
  bool data_digest_present = false;
  uint32_t data_digest = 0;
  bool selected_auth = false;
  bool primary = false;

  bool operator==(const shard_info_t&) const = default;
};

// The error word of one object, set by the scrub backend.
struct obj_err_t {
  enum : uint64_t {
    OBJECT_INFO_INCONSISTENCY = 1 << 1,
    DATA_DIGEST_MISMATCH = 1 << 4,
    OMAP_DIGEST_MISMATCH = 1 << 5,
    SIZE_MISMATCH = 1 << 6,
    ATTR_VALUE_MISMATCH = 1 << 7,
    ATTR_NAME_MISMATCH = 1 << 8,
    SNAPSET_INCONSISTENCY = 1 << 9,
    HINFO_INCONSISTENCY = 1 << 10,
    SIZE_TOO_LARGE = 1 << 11,
  };

  uint64_t errors = 0;

  bool operator==(const obj_err_t&) const = default;
};

struct inconsistent_obj_t : obj_err_t {
  object_id_t object;
  uint64_t version = 0;
  std::map<osd_shard_t, shard_info_t> shards;
  err_t union_shards;

  bool operator==(const inconsistent_obj_t&) const = default;
};

struct inconsistent_snapset_t {
  enum : uint64_t {
    SNAPSET_MISSING = 1 << 0,
    SNAPSET_CORRUPTED = 1 << 1,
    CLONE_MISSING = 1 << 2,
    SNAP_ERROR = 1 << 3,
    // Bit 4 is not used.
    HEADLESS_CLONE = 1 << 5,
    SIZE_MISMATCH = 1 << 6,
    OI_MISSING = 1 << 7,
    OI_CORRUPTED = 1 << 8,
    EXTRA_CLONES = 1 << 9,
  };

  uint64_t errors = 0;
  object_id_t object;
  std::vector<uint64_t> clones;
  std::vector<uint64_t> missing;
  // The head's encoded snapshot-set attribute, when the producer had one.
  vexo::bufferlist snapset_bytes;

  bool operator==(const inconsistent_snapset_t&) const = default;
};

}  // namespace libkorva

struct object_id_wrapper : libkorva::object_id_t {
  object_id_wrapper() = default;
  explicit object_id_wrapper(const libkorva::object_id_t& o) : libkorva::object_id_t(o) {}
  // Name, namespace, key and snap; pool and hash are not carried.
  explicit object_id_wrapper(const hobject_t& hoid);

  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
};

struct osd_shard_wrapper : libkorva::osd_shard_t {
  osd_shard_wrapper() = default;
  explicit osd_shard_wrapper(const libkorva::osd_shard_t& s) : libkorva::osd_shard_t(s) {}
  explicit osd_shard_wrapper(const pg_shard_t& s) : libkorva::osd_shard_t{s.osd, s.shard.id} {}

  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
};

struct shard_info_wrapper : libkorva::shard_info_t {
  shard_info_wrapper() = default;
  explicit shard_info_wrapper(const libkorva::shard_info_t& s) : libkorva::shard_info_t(s) {}
  explicit shard_info_wrapper(libkorva::shard_info_t&& s)
      : libkorva::shard_info_t(std::move(s)) {}

  // Copies the entry's attributes and size, and each digest the entry
  // marks present (setting its present flag). A digest the entry lacks
  // leaves the record's digest and flag as they were; errors,
  // selected_auth and primary are not touched.
  void set_object(const ScrubMap::object& object);

  void set_missing() { errors |= SHARD_MISSING; }
  void set_stat_error() { errors |= SHARD_STAT_ERR; }
  void set_read_error() { errors |= SHARD_READ_ERR; }
  void set_data_digest_mismatch_info() { errors |= DATA_DIGEST_MISMATCH_INFO; }
  void set_omap_digest_mismatch_info() { errors |= OMAP_DIGEST_MISMATCH_INFO; }
  void set_size_mismatch_info() { errors |= SIZE_MISMATCH_INFO; }
  void set_ec_hash_mismatch() { errors |= SHARD_EC_HASH_MISMATCH; }
  void set_ec_size_mismatch() { errors |= SHARD_EC_SIZE_MISMATCH; }
  void set_info_missing() { errors |= INFO_MISSING; }
  void set_info_corrupted() { errors |= INFO_CORRUPTED; }
  void set_snapset_missing() { errors |= SNAPSET_MISSING; }
  void set_snapset_corrupted() { errors |= SNAPSET_CORRUPTED; }
  void set_obj_size_info_mismatch() { errors |= OBJ_SIZE_INFO_MISMATCH; }
  void set_hinfo_missing() { errors |= HINFO_MISSING; }
  void set_hinfo_corrupted() { errors |= HINFO_CORRUPTED; }

  // With SHARD_MISSING set only errors and primary are written, and
  // decoding such a record leaves the other fields as they were.
  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
};

struct inconsistent_obj_wrapper : libkorva::inconsistent_obj_t {
  inconsistent_obj_wrapper() = default;
  explicit inconsistent_obj_wrapper(const hobject_t& hoid);

  // ORs the shard's errors into union_shards; the first record added for a
  // shard id is the one kept.
  void add_shard(const pg_shard_t& pgs, const libkorva::shard_info_t& shard);

  // Records every shard's view of an object for which no authoritative
  // copy was found, in shard order: sets each shard record's primary flag
  // (creating the record when shard_map lacks it), marks SHARD_MISSING
  // where the shard's map lacks the object and copies the map's entry
  // otherwise, counts the shard once (deep errors before shallow ones, the
  // errors the record already had included) and adds it as add_shard does.
  void set_auth_missing(const hobject_t& hoid, const std::map<pg_shard_t, ScrubMap>& maps,
                        std::map<pg_shard_t, shard_info_wrapper>& shard_map,
                        int& shallow_errors, int& deep_errors, const pg_shard_t& primary);

  void encode(vexo::bufferlist& bl) const;
  // A new list holding the encoding.
  vexo::bufferlist encode() const;
  // Refuses a record older than v2 (malformed_input).
  void decode(vexo::bufferlist::const_iterator& bl);
};

struct inconsistent_snapset_wrapper : libkorva::inconsistent_snapset_t {
  inconsistent_snapset_wrapper() = default;
  explicit inconsistent_snapset_wrapper(const hobject_t& hoid);

  void set_snapset_missing() { errors |= SNAPSET_MISSING; }
  void set_snapset_corrupted() { errors |= SNAPSET_CORRUPTED; }
  void set_clone_missing(snapid_t snap) {
    errors |= CLONE_MISSING;
    missing.push_back(snap.val);
  }
  void set_snapset_error() { errors |= SNAP_ERROR; }
  void set_headless() { errors |= HEADLESS_CLONE; }
  void set_size_mismatch() { errors |= SIZE_MISMATCH; }
  void set_info_missing() { errors |= OI_MISSING; }
  void set_info_corrupted() { errors |= OI_CORRUPTED; }
  void set_clone(snapid_t snap) {
    errors |= EXTRA_CLONES;
    clones.push_back(snap.val);
  }

  void encode(vexo::bufferlist& bl) const;
  // A new list holding the encoding.
  vexo::bufferlist encode() const;
  // snapset_bytes is replaced only by a v2 or later record.
  void decode(vexo::bufferlist::const_iterator& bl);
};

static_assert(sizeof(object_id_wrapper) == sizeof(libkorva::object_id_t));
static_assert(sizeof(osd_shard_wrapper) == sizeof(libkorva::osd_shard_t));
static_assert(sizeof(shard_info_wrapper) == sizeof(libkorva::shard_info_t));
static_assert(sizeof(inconsistent_obj_wrapper) == sizeof(libkorva::inconsistent_obj_t));
static_assert(sizeof(inconsistent_snapset_wrapper) ==
              sizeof(libkorva::inconsistent_snapset_t));

struct scrub_ls_arg_t {
  // Epoch of the interval the listing belongs to; 0 means any.
  uint32_t interval = 0;
  // 0: object records; 1: snapshot-set records.
  uint32_t want_snapsets = 0;
  // The listing resumes after this object. Its locator does not travel,
  // and decoding leaves it as it was.
  libkorva::object_id_t start_after;
  uint64_t max_return = 0;

  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
};

struct scrub_ls_result_t {
  uint32_t interval = 0;
  // Each one encoded object or snapshot-set record.
  std::vector<vexo::bufferlist> records;

  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
};

// Text forms. Object id: "<locator>/<nspace>/<name>". Shard id:
// "osd_shard_t(osd: N, shard: N)". Error words: the names of the set bits
// in ascending order joined by "|", empty for none. Shard and object
// records: "shard_info_t(error: ..., ...)", "inconsistent_obj_t(...)".
template <>
struct fmt::formatter<libkorva::object_id_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const libkorva::object_id_t& o,
                                       fmt::format_context& ctx) const;
};
template <>
struct fmt::formatter<libkorva::osd_shard_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const libkorva::osd_shard_t& s,
                                       fmt::format_context& ctx) const;
};
template <>
struct fmt::formatter<libkorva::err_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const libkorva::err_t& e, fmt::format_context& ctx) const;
};
template <>
struct fmt::formatter<libkorva::obj_err_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const libkorva::obj_err_t& e,
                                       fmt::format_context& ctx) const;
};
template <>
struct fmt::formatter<libkorva::shard_info_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const libkorva::shard_info_t& s,
                                       fmt::format_context& ctx) const;
};
template <>
struct fmt::formatter<libkorva::inconsistent_obj_t> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const libkorva::inconsistent_obj_t& o,
                                       fmt::format_context& ctx) const;
};

// The wrappers print as their records.
template <>
struct fmt::formatter<object_id_wrapper> : fmt::formatter<libkorva::object_id_t> {};
template <>
struct fmt::formatter<osd_shard_wrapper> : fmt::formatter<libkorva::osd_shard_t> {};
template <>
struct fmt::formatter<shard_info_wrapper> : fmt::formatter<libkorva::shard_info_t> {};
template <>
struct fmt::formatter<inconsistent_obj_wrapper> : fmt::formatter<libkorva::inconsistent_obj_t> {};
