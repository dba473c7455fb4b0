#include "osd/scrub_types.h"

#include <source_location>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "include/buffer_error.h"
#include "include/encoding.h"
#include "include/encoding_containers.h"

namespace scrub_types_cc {

struct bit_name {
  uint64_t bit;
  const char* name;
};

// Ascending bit order: the text forms follow it.
constexpr bit_name shard_error_names[] = {
    {libkorva::err_t::SHARD_MISSING, "SHARD_MISSING"},
    {libkorva::err_t::SHARD_STAT_ERR, "SHARD_STAT_ERR"},
    {libkorva::err_t::SHARD_READ_ERR, "SHARD_READ_ERR"},
    {libkorva::err_t::DATA_DIGEST_MISMATCH_INFO, "DATA_DIGEST_MISMATCH_INFO"},
    {libkorva::err_t::OMAP_DIGEST_MISMATCH_INFO, "OMAP_DIGEST_MISMATCH_INFO"},
    {libkorva::err_t::SIZE_MISMATCH_INFO, "SIZE_MISMATCH_INFO"},
    {libkorva::err_t::SHARD_EC_HASH_MISMATCH, "SHARD_EC_HASH_MISMATCH"},
    {libkorva::err_t::SHARD_EC_SIZE_MISMATCH, "SHARD_EC_SIZE_MISMATCH"},
    {libkorva::err_t::INFO_MISSING, "INFO_MISSING"},
    {libkorva::err_t::INFO_CORRUPTED, "INFO_CORRUPTED"},
    {libkorva::err_t::SNAPSET_MISSING, "SNAPSET_MISSING"},
    {libkorva::err_t::SNAPSET_CORRUPTED, "SNAPSET_CORRUPTED"},
    {libkorva::err_t::OBJ_SIZE_INFO_MISMATCH, "OBJ_SIZE_INFO_MISMATCH"},
    {libkorva::err_t::HINFO_MISSING, "HINFO_MISSING"},
    {libkorva::err_t::HINFO_CORRUPTED, "HINFO_CORRUPTED"},
};

constexpr bit_name object_error_names[] = {
    {libkorva::obj_err_t::OBJECT_INFO_INCONSISTENCY, "OBJECT_INFO_INCONSISTENCY"},
    {libkorva::obj_err_t::DATA_DIGEST_MISMATCH, "DATA_DIGEST_MISMATCH"},
    {libkorva::obj_err_t::OMAP_DIGEST_MISMATCH, "OMAP_DIGEST_MISMATCH"},
    {libkorva::obj_err_t::SIZE_MISMATCH, "SIZE_MISMATCH"},
    {libkorva::obj_err_t::ATTR_VALUE_MISMATCH, "ATTR_VALUE_MISMATCH"},
    {libkorva::obj_err_t::ATTR_NAME_MISMATCH, "ATTR_NAME_MISMATCH"},
    {libkorva::obj_err_t::SNAPSET_INCONSISTENCY, "SNAPSET_INCONSISTENCY"},
    {libkorva::obj_err_t::HINFO_INCONSISTENCY, "HINFO_INCONSISTENCY"},
    {libkorva::obj_err_t::SIZE_TOO_LARGE, "SIZE_TOO_LARGE"},
};

template <size_t N>
std::string names_of(uint64_t word, const bit_name (&table)[N]) {
  std::string out;
  for (const auto& [bit, name] : table) {
    if (word & bit) {
      if (!out.empty()) {
        out += '|';
      }
      out += name;
    }
  }
  return out;
}

// The encoders work on the records, so that a record held in another
// record (the object id, the shard map) is written without a wrapper copy.

void encode_record(const libkorva::object_id_t& o, vexo::bufferlist& bl) {
  auto env = vexo::encode_start(1, 1, bl);
  vexo::encode(o.name, bl);
  vexo::encode(o.nspace, bl);
  vexo::encode(o.locator, bl);
  vexo::encode(o.snap, bl);
  vexo::encode_finish(env, bl);
}

void encode_record(const libkorva::osd_shard_t& s, vexo::bufferlist& bl) {
  auto env = vexo::encode_start(1, 1, bl);
  vexo::encode(s.osd, bl);
  vexo::encode(s.shard, bl);
  vexo::encode_finish(env, bl);
}

void encode_record(const libkorva::shard_info_t& s, vexo::bufferlist& bl) {
  auto env = vexo::encode_start(3, 3, bl);
  vexo::encode(s.errors, bl);
  vexo::encode(s.primary, bl);
  if (!s.has_shard_missing()) {
    vexo::encode(s.attrs, bl);
    vexo::encode(s.size, bl);
    vexo::encode(s.omap_digest_present, bl);
    vexo::encode(s.omap_digest, bl);
    vexo::encode(s.data_digest_present, bl);
    vexo::encode(s.data_digest, bl);
    vexo::encode(s.selected_auth, bl);
  }
  vexo::encode_finish(env, bl);
}

std::string text_of(const libkorva::object_id_t& o) {
  return fmt::format("{}/{}/{}", o.locator, o.nspace, o.name);
}

std::string text_of(const libkorva::osd_shard_t& s) {
  return fmt::format("osd_shard_t(osd: {}, shard: {})", s.osd, static_cast<int>(s.shard));
}

std::string text_of(const libkorva::shard_info_t& s) {
  return fmt::format(
      "shard_info_t(error: {}, size: {}, omap_digest_present: {}, omap_digest: {}, "
      "data_digest_present: {}, data_digest: {}, selected_io: {}, primary: {})",
      names_of(s.errors, shard_error_names), s.size, s.omap_digest_present, s.omap_digest,
      s.data_digest_present, s.data_digest, s.selected_auth, s.primary);
}

}  // namespace scrub_types_cc

// ---------------------------------------------------------------------------
// Object and shard ids.

object_id_wrapper::object_id_wrapper(const hobject_t& hoid)
    : libkorva::object_id_t(hoid.oid.name, hoid.nspace, hoid.get_key(), hoid.snap.val) {}

void object_id_wrapper::encode(vexo::bufferlist& bl) const {
  scrub_types_cc::encode_record(*this, bl);
}

void object_id_wrapper::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start(1, bl);
  vexo::decode(name, bl);
  vexo::decode(nspace, bl);
  vexo::decode(locator, bl);
  vexo::decode(snap, bl);
  vexo::decode_finish(env, bl);
}

void osd_shard_wrapper::encode(vexo::bufferlist& bl) const {
  scrub_types_cc::encode_record(*this, bl);
}

void osd_shard_wrapper::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start(1, bl);
  vexo::decode(osd, bl);
  vexo::decode(shard, bl);
  vexo::decode_finish(env, bl);
}

// ---------------------------------------------------------------------------
// Shard records.

void shard_info_wrapper::set_object(const ScrubMap::object& object) {
  attrs = std::map<std::string, vexo::bufferlist>(object.attrs.begin(), object.attrs.end());
  size = object.size;
  if (object.omap_digest_present) {
    omap_digest_present = true;
    omap_digest = object.omap_digest;
  }
  if (object.digest_present) {
    data_digest_present = true;
    data_digest = object.digest;
  }
}

void shard_info_wrapper::encode(vexo::bufferlist& bl) const {
  scrub_types_cc::encode_record(*this, bl);
}

void shard_info_wrapper::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start(3, bl);
  vexo::decode(errors, bl);
  vexo::decode(primary, bl);
  if (!has_shard_missing()) {
    vexo::decode(attrs, bl);
    vexo::decode(size, bl);
    vexo::decode(omap_digest_present, bl);
    vexo::decode(omap_digest, bl);
    vexo::decode(data_digest_present, bl);
    vexo::decode(data_digest, bl);
    vexo::decode(selected_auth, bl);
  }
  vexo::decode_finish(env, bl);
}

// ---------------------------------------------------------------------------
// Object records.

inconsistent_obj_wrapper::inconsistent_obj_wrapper(const hobject_t& hoid) {
  object = object_id_wrapper(hoid);
}

void inconsistent_obj_wrapper::add_shard(const pg_shard_t& pgs,
                                         const libkorva::shard_info_t& shard) {
  union_shards.errors |= shard.errors;
  shards.try_emplace(osd_shard_wrapper(pgs), shard);
}

void inconsistent_obj_wrapper::set_auth_missing(const hobject_t& hoid,
                                                const std::map<pg_shard_t, ScrubMap>& maps,
                                                std::map<pg_shard_t, shard_info_wrapper>& shard_map,
                                                int& shallow_errors, int& deep_errors,
                                                const pg_shard_t& primary) {
  for (const auto& [pgs, smap] : maps) {
    shard_info_wrapper& shard = shard_map[pgs];
    shard.primary = pgs == primary;
    if (auto found = smap.objects.find(hoid); found == smap.objects.end()) {
      shard.set_missing();
    } else {
      shard.set_object(found->second);
    }
    if (shard.has_deep_errors()) {
      ++deep_errors;
    } else if (shard.has_shallow_errors()) {
      ++shallow_errors;
    }
    add_shard(pgs, shard);
  }
}

void inconsistent_obj_wrapper::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(2, 2, bl);
  vexo::encode(errors, bl);
  scrub_types_cc::encode_record(object, bl);
  vexo::encode(version, bl);
  vexo::encode(static_cast<uint32_t>(shards.size()), bl);
  for (const auto& [id, shard] : shards) {
    scrub_types_cc::encode_record(id, bl);
    scrub_types_cc::encode_record(shard, bl);
  }
  vexo::encode(union_shards.errors, bl);
  vexo::encode_finish(env, bl);
}

vexo::bufferlist inconsistent_obj_wrapper::encode() const {
  vexo::bufferlist bl;
  encode(bl);
  return bl;
}

void inconsistent_obj_wrapper::decode(vexo::bufferlist::const_iterator& bl) {
  const auto where = std::source_location::current();
  auto env = vexo::decode_start(2, bl, where);
  if (env.struct_v < 2) {
    throw vexo::buffer::malformed_input(std::string(where.function_name()) +
                                        " no longer understands old encoding version v < " +
                                        "2");
  }
  vexo::decode(errors, bl);
  object_id_wrapper id;
  id.decode(bl);
  object = std::move(id);
  vexo::decode(version, bl);
  uint32_t count = 0;
  vexo::decode(count, bl);
  shards.clear();
  for (uint32_t i = 0; i < count; ++i) {
    osd_shard_wrapper key;
    key.decode(bl);
    // A repeated key decodes over the earlier entry; a SHARD_MISSING record
    // keeps that entry's other fields.
    libkorva::shard_info_t& slot = shards[key];
    shard_info_wrapper shard(std::move(slot));
    shard.decode(bl);
    slot = std::move(shard);
  }
  vexo::decode(union_shards.errors, bl);
  vexo::decode_finish(env, bl, where);
}

// ---------------------------------------------------------------------------
// Snapshot-set records.

inconsistent_snapset_wrapper::inconsistent_snapset_wrapper(const hobject_t& hoid) {
  object = object_id_wrapper(hoid);
}

void inconsistent_snapset_wrapper::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(2, 1, bl);
  vexo::encode(errors, bl);
  scrub_types_cc::encode_record(object, bl);
  vexo::encode(clones, bl);
  vexo::encode(missing, bl);
  vexo::encode(snapset_bytes, bl);
  vexo::encode_finish(env, bl);
}

vexo::bufferlist inconsistent_snapset_wrapper::encode() const {
  vexo::bufferlist bl;
  encode(bl);
  return bl;
}

void inconsistent_snapset_wrapper::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start(2, bl);
  vexo::decode(errors, bl);
  object_id_wrapper id;
  id.decode(bl);
  object = std::move(id);
  vexo::decode(clones, bl);
  vexo::decode(missing, bl);
  if (env.struct_v >= 2) {
    vexo::decode(snapset_bytes, bl);
  }
  vexo::decode_finish(env, bl);
}

// ---------------------------------------------------------------------------
// Listing.

void scrub_ls_arg_t::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(1, 1, bl);
  vexo::encode(interval, bl);
  vexo::encode(want_snapsets, bl);
  vexo::encode(start_after.name, bl);
  vexo::encode(start_after.nspace, bl);
  vexo::encode(start_after.snap, bl);
  vexo::encode(max_return, bl);
  vexo::encode_finish(env, bl);
}

void scrub_ls_arg_t::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start(1, bl);
  vexo::decode(interval, bl);
  vexo::decode(want_snapsets, bl);
  vexo::decode(start_after.name, bl);
  vexo::decode(start_after.nspace, bl);
  vexo::decode(start_after.snap, bl);
  vexo::decode(max_return, bl);
  vexo::decode_finish(env, bl);
}

void scrub_ls_result_t::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(1, 1, bl);
  vexo::encode(interval, bl);
  vexo::encode(records, bl);
  vexo::encode_finish(env, bl);
}

void scrub_ls_result_t::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start(1, bl);
  vexo::decode(interval, bl);
  vexo::decode(records, bl);
  vexo::decode_finish(env, bl);
}

// ---------------------------------------------------------------------------
// Text forms.

fmt::format_context::iterator fmt::formatter<libkorva::object_id_t>::format(
    const libkorva::object_id_t& o, fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(scrub_types_cc::text_of(o), ctx);
}

fmt::format_context::iterator fmt::formatter<libkorva::osd_shard_t>::format(
    const libkorva::osd_shard_t& s, fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(scrub_types_cc::text_of(s), ctx);
}

fmt::format_context::iterator fmt::formatter<libkorva::err_t>::format(
    const libkorva::err_t& e, fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(
      scrub_types_cc::names_of(e.errors, scrub_types_cc::shard_error_names), ctx);
}

fmt::format_context::iterator fmt::formatter<libkorva::obj_err_t>::format(
    const libkorva::obj_err_t& e, fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(
      scrub_types_cc::names_of(e.errors, scrub_types_cc::object_error_names), ctx);
}

fmt::format_context::iterator fmt::formatter<libkorva::shard_info_t>::format(
    const libkorva::shard_info_t& s, fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(scrub_types_cc::text_of(s), ctx);
}

fmt::format_context::iterator fmt::formatter<libkorva::inconsistent_obj_t>::format(
    const libkorva::inconsistent_obj_t& o, fmt::format_context& ctx) const {
  std::string shards = "{";
  for (const auto& [id, shard] : o.shards) {
    if (shards.size() > 1) {
      shards += ", ";
    }
    shards += scrub_types_cc::text_of(id);
    shards += ": ";
    shards += scrub_types_cc::text_of(shard);
  }
  shards += "}";
  const std::string text = fmt::format(
      "inconsistent_obj_t(error: {}, object: {}, version: {}, shards: {}, union_shards: {})",
      scrub_types_cc::names_of(o.errors, scrub_types_cc::object_error_names),
      scrub_types_cc::text_of(o.object), o.version, shards,
      scrub_types_cc::names_of(o.union_shards.errors, scrub_types_cc::shard_error_names));
  return fmt::formatter<std::string_view>::format(text, ctx);
}
