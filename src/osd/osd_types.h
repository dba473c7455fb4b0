// Placement-group member ids and scrub maps, as far as the scrub
// inconsistency records use them.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "common/hobject.h"
#include "include/buffer.h"
#include "include/types.h"

// One member of a placement group: a daemon and the shard it holds
// (NO_SHARD for a replicated pool). Ordered by osd, then shard, both signed.
struct pg_shard_t {
  // 0x7fffffff: the placement function's "no daemon".
  static constexpr int32_t NO_OSD = 0x7fffffff;

  int32_t osd = -1;
  shard_id_t shard = shard_id_t::NO_SHARD;

  constexpr pg_shard_t() = default;
  constexpr pg_shard_t(int32_t osd, shard_id_t shard) : osd(osd), shard(shard) {}

  bool is_undefined() const { return osd == -1; }

  constexpr auto operator<=>(const pg_shard_t&) const = default;
  constexpr bool operator==(const pg_shard_t&) const = default;
};

// "?" for osd -1; else the osd in decimal or "NONE" for NO_OSD, then
// "(<shard>)" unless the shard is NO_SHARD: 4, 4(2), NONE(0).
std::ostream& operator<<(std::ostream& out, const pg_shard_t& s);

// What one shard reports for a chunk of a scrub.
struct ScrubMap {
  // One scanned object.
  struct object {
    std::map<std::string, vexo::bufferlist, std::less<>> attrs;
    // All ones: unknown.
    uint64_t size = UINT64_MAX;
    uint32_t omap_digest = 0;
    // The data digest.
    uint32_t digest = 0;

    bool negative : 1 = false;
    bool digest_present : 1 = false;
    bool omap_digest_present : 1 = false;
    bool read_error : 1 = false;
    bool stat_error : 1 = false;
    bool ec_hash_mismatch : 1 = false;
    bool ec_size_mismatch : 1 = false;
    bool large_omap_object_found : 1 = false;
  };

  std::map<hobject_t, object> objects;
};
