// Snapshot state of a write and snapshot realm records.
//
// SnapContext wire form (no envelope):
//   seq    u64
//   snaps  u32 count, then count × u64
//
// SnapRealmInfo wire form (no envelope): the 48-byte vexo_mds_snap_realm
// header as it is in memory (little-endian, counts set from the lists),
// then num_snaps × u64 of my_snaps and num_prior_parent_snaps × u64 of
// prior_parent_snaps, without counts.
//
// SnapRealmInfoNew wire form (envelope v2, compat 1):
//   info           SnapRealmInfo
//   last_modified  utime_t (8 bytes)
//   change_attr    u64
//   flags          u32  (from v2)
#pragma once

#include <cstdint>
#include <iosfwd>
#include <utility>
#include <vector>

#include "include/buffer.h"
#include "include/object.h"
#include "include/utime.h"

namespace vexo {
class Formatter;
}

// The snapshots a write knows of: the newest sequence number and the
// existing snapshot ids, newest first.
struct SnapContext {
  snapid_t seq;
  std::vector<snapid_t> snaps;

  SnapContext() = default;
  SnapContext(snapid_t seq, std::vector<snapid_t> snaps) : seq(seq), snaps(std::move(snaps)) {}

  // seq is neither VEXO_NOSNAP nor SNAPDIR, seq >= snaps[0], and snaps is
  // strictly descending.
  bool is_valid() const;

  void clear() {
    seq = 0;
    snaps.clear();
  }
  bool empty() const { return seq == 0; }

  bool operator==(const SnapContext&) const = default;

  void encode(vexo::bufferlist& bl) const;
  // Does not check validity.
  void decode(vexo::bufferlist::const_iterator& bl);
  // "seq", then an array "snaps" of "snap".
  void dump(vexo::Formatter* f) const;
  // An empty context and two with a sequence and snapshots. `List` holds
  // pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new SnapContext);
    o.push_back(new SnapContext(snapid_t(10), {snapid_t(10), snapid_t(8), snapid_t(3)}));
    o.push_back(new SnapContext(snapid_t(20), {snapid_t(16), snapid_t(2)}));
  }
};

// <seq>=[<snap>,<snap>...], ids as the snapid_t printer writes them:
// 10=[10,a].
std::ostream& operator<<(std::ostream& out, const SnapContext& snapc);

// The fixed 48-byte header of a snapshot realm record.
struct __attribute__((packed)) vexo_mds_snap_realm {
  uint64_t ino;
  uint64_t created;
  uint64_t parent;
  uint64_t parent_since;
  uint64_t seq;
  uint32_t num_snaps;
  uint32_t num_prior_parent_snaps;
};
static_assert(sizeof(vexo_mds_snap_realm) == 48);

// A snapshot realm of the file system.
struct SnapRealmInfo {
  // The counts are rewritten from the lists by encode().
  mutable vexo_mds_snap_realm h{};
  std::vector<snapid_t> my_snaps;
  std::vector<snapid_t> prior_parent_snaps;

  SnapRealmInfo() = default;
  SnapRealmInfo(uint64_t ino, snapid_t created, snapid_t seq, snapid_t current_parent_since) {
    h.ino = ino;
    h.created = created;
    h.seq = seq;
    h.parent_since = current_parent_since;
  }

  uint64_t ino() const { return h.ino; }
  uint64_t parent() const { return h.parent; }
  snapid_t seq() const { return h.seq; }
  snapid_t parent_since() const { return h.parent_since; }
  snapid_t created() const { return h.created; }

  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
  // "ino", "parent", "seq", "parent_since", "created", then arrays "snaps"
  // and "prior_parent_snaps" of "snap".
  void dump(vexo::Formatter* f) const;
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new SnapRealmInfo);
    o.push_back(new SnapRealmInfo(1, 10, 10, 1));
    o.back()->my_snaps = {snapid_t(10), snapid_t(5), snapid_t(2)};
    o.push_back(new SnapRealmInfo(2, 12, 20, 15));
    o.back()->h.parent = 1;
    o.back()->my_snaps = {snapid_t(20), snapid_t(12)};
    o.back()->prior_parent_snaps = {snapid_t(9), snapid_t(3)};
  }

  bool operator==(const SnapRealmInfo& o) const;
};

// A snapshot realm with its change time, change counter and flags.
struct SnapRealmInfoNew {
  // The realm's snapshot directory is visible.
  static constexpr uint32_t FLAG_SNAPDIR_VISIBLE = 4;

  SnapRealmInfo info;
  utime_t last_modified;
  uint64_t change_attr = 0;
  uint32_t flags = 0;

  SnapRealmInfoNew() = default;
  SnapRealmInfoNew(const SnapRealmInfo& info, utime_t last_modified, uint64_t change_attr,
                   uint32_t flags = 0)
      : info(info), last_modified(last_modified), change_attr(change_attr), flags(flags) {}

  bool is_snapdir_visible() const { return (flags & FLAG_SNAPDIR_VISIBLE) != 0; }

  void encode(vexo::bufferlist& bl) const;
  // A v1 record keeps the current flags.
  void decode(vexo::bufferlist::const_iterator& bl);
  // The keys of SnapRealmInfo, then "last_modified", "change_attr" and
  // "is_snapdir_visible".
  void dump(vexo::Formatter* f) const;
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new SnapRealmInfoNew);
    o.push_back(new SnapRealmInfoNew(SnapRealmInfo(1, 10, 10, 1), utime_t(), 1));
    o.back()->info.my_snaps = {snapid_t(10), snapid_t(5), snapid_t(2)};
    o.push_back(new SnapRealmInfoNew(SnapRealmInfo(2, 12, 20, 15), utime_t(1700000000, 5), 2,
                                     FLAG_SNAPDIR_VISIBLE));
    o.back()->info.my_snaps = {snapid_t(20), snapid_t(12)};
    o.back()->info.prior_parent_snaps = {snapid_t(9), snapid_t(3)};
  }

  bool operator==(const SnapRealmInfoNew& o) const = default;
};
