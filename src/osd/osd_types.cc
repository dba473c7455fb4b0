#include "osd/osd_types.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const pg_shard_t& s) {
  if (s.is_undefined()) {
    return out << "?";
  }
  if (s.osd == pg_shard_t::NO_OSD) {
    out << "NONE";
  } else {
    out << s.osd;
  }
  if (s.shard != shard_id_t::NO_SHARD) {
    out << "(" << static_cast<int>(s.shard.id) << ")";
  }
  return out;
}
