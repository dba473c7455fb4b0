// Numbered features of persistent state, in three classes: compat (any
// reader may ignore them), ro_compat (a reader without them may read but not
// write) and incompat (a reader without them must not read).
//
// FeatureSet wire form (no envelope):
//   mask   u64, bit 0 clear
//   names  u32 count, then per entry in id order: id u64, name string
// CompatSet wire form: compat, ro_compat, incompat, one after another.
//
// In memory bit 0 of a mask is always set (an empty set has mask 1).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>

#include "include/buffer.h"

namespace vexo {
class Formatter;
}

struct CompatSet {
  struct Feature {
    uint64_t id;
    std::string name;

    Feature(uint64_t id, std::string name) : id(id), name(std::move(name)) {}
  };

  class FeatureSet {
   public:
    // Bit `id` set for every feature present, and bit 0.
    uint64_t mask = 1;
    std::map<uint64_t, std::string> names;

    FeatureSet() = default;

    // REQUIRES (asserted): 0 < f.id < 64. Replaces a name already stored
    // under the id.
    void insert(const Feature& f);
    bool contains(const Feature& f) const { return contains(f.id); }
    bool contains(uint64_t id) const { return id < 64 && (mask & (uint64_t{1} << id)) != 0; }
    // REQUIRES (asserted): the id has a name.
    const std::string& get_name(uint64_t id) const;
    void remove(uint64_t id);
    void remove(const Feature& f) { remove(f.id); }
    bool empty() const { return mask == 1; }

    void encode(vexo::bufferlist& bl) const;
    // A stored mask with bit 0 set is rebuilt from the names. A name id of
    // 0 or of 64 and more in such a record throws malformed_input. On any
    // error the set is left unchanged.
    void decode(vexo::bufferlist::const_iterator& bl);
    // One string per feature, key "feature_<id>", value the name.
    void dump(vexo::Formatter* f) const;

    bool operator==(const FeatureSet&) const = default;
  };

  FeatureSet compat;
  FeatureSet ro_compat;
  FeatureSet incompat;

  CompatSet() = default;
  CompatSet(FeatureSet c, FeatureSet r, FeatureSet i)
      : compat(std::move(c)), ro_compat(std::move(r)), incompat(std::move(i)) {}

  // False when state carrying `other` uses a feature, of any class, that
  // this set lacks (and the masks are not all equal).
  bool supports(const CompatSet& other) const;
  // True when every incompat and ro_compat feature of `other` is in this
  // set; compat features do not matter.
  bool writeable(const CompatSet& other) const;

  // Adds the features of `other` that this set lacks; true when there were
  // any. A feature bit of `other` without a name throws std::out_of_range
  // before anything is changed.
  bool merge(const CompatSet& other);
  // The features of `other` that this set lacks. A feature bit of `other`
  // without a name throws std::out_of_range.
  CompatSet unsupported(const CompatSet& other) const;

  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& bl);
  // Object sections "compat", "ro_compat", "incompat".
  void dump(vexo::Formatter* f) const;
  // {c=[<mask>],r=[<mask>],i=[<mask>]} with the in-memory masks in
  // hexadecimal; the stream is left in decimal.
  std::ostream& printlite(std::ostream& out) const;
  // An empty set and one with features in every class. `List` holds
  // pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new CompatSet);
    o.push_back(new CompatSet);
    o.back()->compat.insert(Feature(1, "one"));
    o.back()->compat.insert(Feature(2, "two"));
    o.back()->ro_compat.insert(Feature(4, "four"));
    o.back()->incompat.insert(Feature(3, "three"));
    o.back()->incompat.insert(Feature(63, "sixty-three"));
  }

  bool operator==(const CompatSet&) const = default;
};

// F(<id>, "<name>")
std::ostream& operator<<(std::ostream& out, const CompatSet::Feature& f);
// {<id>=<name>,...}
std::ostream& operator<<(std::ostream& out, const CompatSet::FeatureSet& fs);
// compat=<set>,rocompat=<set>,incompat=<set>
std::ostream& operator<<(std::ostream& out, const CompatSet& cs);
