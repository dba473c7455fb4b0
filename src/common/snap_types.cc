#include "common/snap_types.h"

#include <ostream>

#include "common/Formatter.h"
#include "include/encoding.h"

namespace snap_types {

void dump_snaps(vexo::Formatter* f, const char* name, const std::vector<snapid_t>& snaps) {
  f->open_array_section(name);
  for (snapid_t s : snaps) {
    f->dump_unsigned("snap", s);
  }
  f->close_section();
}

}  // namespace snap_types

bool SnapContext::is_valid() const {
  // seq must be a real snapshot id, neither the head nor the directory.
  if (seq > SNAPDIR - 2) {
    return false;
  }
  if (!snaps.empty()) {
    if (snaps[0] > seq) {
      return false;
    }
    for (size_t i = 1; i < snaps.size(); ++i) {
      if (snaps[i] >= snaps[i - 1]) {
        return false;
      }
    }
  }
  return true;
}

void SnapContext::encode(vexo::bufferlist& bl) const {
  vexo::encode(seq, bl);
  // One reservation of exactly 4 + 8 × count bytes.
  vexo::encode(snaps, bl);
}

void SnapContext::decode(vexo::bufferlist::const_iterator& bl) {
  vexo::decode(seq, bl);
  vexo::decode(snaps, bl);
}

void SnapContext::dump(vexo::Formatter* f) const {
  f->dump_unsigned("seq", seq);
  snap_types::dump_snaps(f, "snaps", snaps);
}

std::ostream& operator<<(std::ostream& out, const SnapContext& snapc) {
  out << snapc.seq << "=[";
  for (size_t i = 0; i < snapc.snaps.size(); ++i) {
    if (i > 0) {
      out << ",";
    }
    out << snapc.snaps[i];
  }
  return out << "]";
}

bool SnapRealmInfo::operator==(const SnapRealmInfo& o) const {
  return h.ino == o.h.ino && h.created == o.h.created && h.parent == o.h.parent &&
         h.parent_since == o.h.parent_since && h.seq == o.h.seq && my_snaps == o.my_snaps &&
         prior_parent_snaps == o.prior_parent_snaps;
}

void SnapRealmInfo::encode(vexo::bufferlist& bl) const {
  h.num_snaps = static_cast<uint32_t>(my_snaps.size());
  h.num_prior_parent_snaps = static_cast<uint32_t>(prior_parent_snaps.size());
  bl.append(reinterpret_cast<const char*>(&h), sizeof(h));
  vexo::encode_nohead(my_snaps, bl);
  vexo::encode_nohead(prior_parent_snaps, bl);
}

// The lists hold exactly as many ids as the header says: a count of zero
// gives an empty list, never what the target held before.
void SnapRealmInfo::decode(vexo::bufferlist::const_iterator& bl) {
  vexo_mds_snap_realm header;
  if (bl.get_remaining() < sizeof(header)) {
    vexo::buffer::throw_end_of_buffer();
  }
  bl.copy(sizeof(header), reinterpret_cast<char*>(&header));
  h = header;
  vexo::decode_nohead(h.num_snaps, my_snaps, bl);
  vexo::decode_nohead(h.num_prior_parent_snaps, prior_parent_snaps, bl);
}

void SnapRealmInfo::dump(vexo::Formatter* f) const {
  f->dump_unsigned("ino", ino());
  f->dump_unsigned("parent", parent());
  f->dump_unsigned("seq", seq());
  f->dump_unsigned("parent_since", parent_since());
  f->dump_unsigned("created", created());
  snap_types::dump_snaps(f, "snaps", my_snaps);
  snap_types::dump_snaps(f, "prior_parent_snaps", prior_parent_snaps);
}

void SnapRealmInfoNew::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(2, 1, bl);
  info.encode(bl);
  vexo::encode(last_modified, bl);
  vexo::encode(change_attr, bl);
  vexo::encode(flags, bl);
  vexo::encode_finish(env, bl);
}

void SnapRealmInfoNew::decode(vexo::bufferlist::const_iterator& bl) {
  auto env = vexo::decode_start(2, bl);
  info.decode(bl);
  vexo::decode(last_modified, bl);
  vexo::decode(change_attr, bl);
  if (env.struct_v >= 2) {
    vexo::decode(flags, bl);
  }
  vexo::decode_finish(env, bl);
}

void SnapRealmInfoNew::dump(vexo::Formatter* f) const {
  info.dump(f);
  f->dump_stream("last_modified") << last_modified;
  f->dump_unsigned("change_attr", change_attr);
  f->dump_bool("is_snapdir_visible", is_snapdir_visible());
}
