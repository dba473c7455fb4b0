#include "include/CompatSet.h"

#include <array>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>

#include "common/Formatter.h"
#include "include/buffer_error.h"
#include "include/encoding.h"
#include "include/encoding_containers.h"
#include "include/vexo_assert.h"

namespace compat_set {

using Classes = std::array<CompatSet::FeatureSet CompatSet::*, 3>;
constexpr Classes classes = {&CompatSet::compat, &CompatSet::ro_compat, &CompatSet::incompat};

}  // namespace compat_set

void CompatSet::FeatureSet::insert(const Feature& f) {
  vexo_assert(f.id > 0);
  vexo_assert(f.id < 64);
  mask |= uint64_t{1} << f.id;
  names[f.id] = f.name;
}

const std::string& CompatSet::FeatureSet::get_name(uint64_t id) const {
  auto i = names.find(id);
  vexo_assert(i != names.end());
  return i->second;
}

void CompatSet::FeatureSet::remove(uint64_t id) {
  if (id > 0 && id < 64) {
    mask &= ~(uint64_t{1} << id);
  }
  names.erase(id);
}

void CompatSet::FeatureSet::encode(vexo::bufferlist& bl) const {
  vexo::encode(mask & ~uint64_t{1}, bl);
  vexo::encode(names, bl);
}

void CompatSet::FeatureSet::decode(vexo::bufferlist::const_iterator& bl) {
  uint64_t stored_mask;
  std::map<uint64_t, std::string> stored_names;
  vexo::decode(stored_mask, bl);
  vexo::decode(stored_names, bl);
  uint64_t new_mask = stored_mask | 1;
  if (stored_mask & 1) {
    // A stored mask with bit 0 set is not trusted: the names rebuild it.
    new_mask = 1;
    for (const auto& entry : stored_names) {
      if (entry.first == 0 || entry.first >= 64) {
        throw vexo::buffer::malformed_input("CompatSet feature id " + std::to_string(entry.first) +
                                            " out of range");
      }
      new_mask |= uint64_t{1} << entry.first;
    }
  }
  mask = new_mask;
  names = std::move(stored_names);
}

void CompatSet::FeatureSet::dump(vexo::Formatter* f) const {
  for (const auto& [id, name] : names) {
    // Keys are cut to 17 characters.
    char key[18];
    std::snprintf(key, sizeof(key), "feature_%llu", static_cast<unsigned long long>(id));
    f->dump_string(key, name);
  }
}

bool CompatSet::supports(const CompatSet& other) const {
  for (auto cls : compat_set::classes) {
    if ((other.*cls).mask & ~(this->*cls).mask) {
      return false;
    }
  }
  return true;
}

bool CompatSet::writeable(const CompatSet& other) const {
  return (other.incompat.mask & ~incompat.mask) == 0 &&
         (other.ro_compat.mask & ~ro_compat.mask) == 0;
}

bool CompatSet::merge(const CompatSet& other) {
  std::array<uint64_t, 3> added{};
  bool any = false;
  for (size_t c = 0; c < compat_set::classes.size(); ++c) {
    const auto cls = compat_set::classes[c];
    added[c] = (other.*cls).mask & ~(this->*cls).mask;
    any = any || added[c] != 0;
  }
  if (!any) {
    return false;
  }
  // Every new bit must have a name before anything changes.
  for (size_t c = 0; c < compat_set::classes.size(); ++c) {
    const auto& names = (other.*compat_set::classes[c]).names;
    for (uint64_t id = 1; id < 64; ++id) {
      if ((added[c] & (uint64_t{1} << id)) && names.find(id) == names.end()) {
        throw std::out_of_range("map::at");
      }
    }
  }
  for (uint64_t id = 1; id < 64; ++id) {
    for (size_t c = 0; c < compat_set::classes.size(); ++c) {
      if (added[c] & (uint64_t{1} << id)) {
        const auto cls = compat_set::classes[c];
        (this->*cls).insert(Feature(id, (other.*cls).get_name(id)));
      }
    }
  }
  return true;
}

CompatSet CompatSet::unsupported(const CompatSet& other) const {
  CompatSet diff;
  for (uint64_t id = 1; id < 64; ++id) {
    const uint64_t bit = uint64_t{1} << id;
    for (auto cls : compat_set::classes) {
      if (((other.*cls).mask & bit) && !((this->*cls).mask & bit)) {
        (diff.*cls).insert(Feature(id, (other.*cls).names.at(id)));
      }
    }
  }
  return diff;
}

void CompatSet::encode(vexo::bufferlist& bl) const {
  compat.encode(bl);
  ro_compat.encode(bl);
  incompat.encode(bl);
}

void CompatSet::decode(vexo::bufferlist::const_iterator& bl) {
  CompatSet decoded;
  decoded.compat.decode(bl);
  decoded.ro_compat.decode(bl);
  decoded.incompat.decode(bl);
  *this = std::move(decoded);
}

void CompatSet::dump(vexo::Formatter* f) const {
  f->open_object_section("compat");
  compat.dump(f);
  f->close_section();
  f->open_object_section("ro_compat");
  ro_compat.dump(f);
  f->close_section();
  f->open_object_section("incompat");
  incompat.dump(f);
  f->close_section();
}

std::ostream& CompatSet::printlite(std::ostream& out) const {
  return out << std::hex << "{c=[" << compat.mask << "]"
             << ",r=[" << ro_compat.mask << "]"
             << ",i=[" << incompat.mask << "]}" << std::dec;
}

std::ostream& operator<<(std::ostream& out, const CompatSet::Feature& f) {
  return out << "F(" << f.id << ", \"" << f.name << "\")";
}

std::ostream& operator<<(std::ostream& out, const CompatSet::FeatureSet& fs) {
  out << "{";
  bool first = true;
  for (const auto& [id, name] : fs.names) {
    if (!first) {
      out << ",";
    }
    first = false;
    out << id << "=" << name;
  }
  return out << "}";
}

std::ostream& operator<<(std::ostream& out, const CompatSet& cs) {
  return out << "compat=" << cs.compat << ",rocompat=" << cs.ro_compat
             << ",incompat=" << cs.incompat;
}
