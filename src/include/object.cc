#include "include/object.h"

#include <cstdio>
#include <ostream>

#include "common/Formatter.h"

std::ostream& operator<<(std::ostream& out, const object_t& o) {
  return out << o.name;
}

std::ostream& operator<<(std::ostream& out, snapid_t s) {
  if (s.val == VEXO_NOSNAP) {
    return out << "head";
  }
  if (s.val == SNAPDIR) {
    return out << "snapdir";
  }
  return out << std::hex << s.val << std::dec;
}

std::ostream& operator<<(std::ostream& out, const sobject_t& o) {
  return out << o.oid << "/" << o.snap;
}

void object_t::dump(vexo::Formatter* f) const {
  f->dump_string("name", name);
}

void sobject_t::dump(vexo::Formatter* f) const {
  f->dump_stream("oid") << oid;
  f->dump_stream("snap") << snap;
}

const char* file_object_t::c_str() const {
  if (buf[0] == '\0') {
    std::snprintf(buf, sizeof(buf), "%llx.%08llx", static_cast<unsigned long long>(ino),
                  static_cast<unsigned long long>(bno));
  }
  return buf;
}
