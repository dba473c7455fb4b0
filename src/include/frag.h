// Directory fragments: cuts of the 24-bit hash space of a directory's
// entry names.
//
// frag_t is one 32-bit word: bits 24-31 hold b, the number of significant
// bits (0 to 24); bits 0-23 hold v, whose top b bits are significant and
// whose lower bits are zero. The root (word 0) covers every hash. Fragments
// order by v, then by b, so a fragment sorts before its descendants that
// share its value: *, 0*, 00*, 01*, 1*, 10*, 11*.
//
// Wire forms (no envelope, little-endian):
//   frag_t      u32 word
//   fragtree_t  u32 count, then per entry in fragment order the frag_t word
//               and the split count as s32
//   fragset_t   u32 count, then the frag_t words in order
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>

#include <boost/container/small_vector.hpp>

#include "include/buffer.h"
#include "include/vexo_assert.h"

namespace vexo {
class Formatter;
namespace common {
class VexoContext;
}
}  // namespace vexo

class frag_t {
 public:
  static constexpr unsigned max_bits = 24;

  // The significant-bit mask of a b-bit fragment within the 24-bit field.
  static constexpr uint32_t mask_of(unsigned b) {
    return b == 0 ? 0 : (0xffffffu << (max_bits - b)) & 0xffffffu;
  }
  // Whether `w` is a valid word: b at most 24, no value bit outside mask(b).
  static constexpr bool is_valid_word(uint32_t w) {
    const uint32_t b = w >> 24;
    return b <= max_bits && (w & 0xffffffu & ~mask_of(b)) == 0;
  }

  constexpr frag_t() = default;
  // The value is masked to `b` significant bits. REQUIRES: b <= 24 (asserted).
  frag_t(uint32_t v, unsigned b) {
    vexo_assert(b <= max_bits);
    _enc = (b << 24) | (v & mask_of(b));
  }
  // REQUIRES: is_valid_word(word).
  static constexpr frag_t from_word(uint32_t word) {
    frag_t f;
    f._enc = word;
    return f;
  }

  uint32_t get_word() const { return _enc; }
  unsigned value() const { return _enc & 0xffffffu; }
  unsigned bits() const { return _enc >> 24; }
  uint32_t mask() const { return mask_of(bits()); }
  unsigned mask_shift() const { return max_bits - bits(); }
  bool is_root() const { return bits() == 0; }

  bool operator==(const frag_t& o) const { return _enc == o._enc; }
  bool operator<(const frag_t& o) const {
    return value() < o.value() || (value() == o.value() && bits() < o.bits());
  }

  // Whether the 24-bit hash `h` falls in this fragment.
  bool contains(unsigned h) const { return (h & mask()) == value(); }
  // Whether `sub` lies within this fragment (or is it).
  bool contains(frag_t sub) const {
    return sub.bits() >= bits() && (sub.value() & mask()) == value();
  }

  // REQUIRES: !is_root() (asserted).
  frag_t parent() const;
  // Child `i` of a split by `nb` bits. REQUIRES: 0 <= i < 2^nb, nb >= 1 and
  // bits() + nb <= 24 (asserted).
  frag_t make_child(int i, int nb) const;
  // Appends the 2^nb children in order 0 .. 2^nb - 1.
  template <typename Container>
  void split(int nb, Container& out) const {
    vexo_assert(nb >= 1);
    vexo_assert(bits() + static_cast<unsigned>(nb) <= max_bits);
    for (int i = 0; i < (1 << nb); ++i) {
      out.push_back(make_child(i, nb));
    }
  }
  // The fragment with the lowest significant bit flipped.
  // REQUIRES: !is_root() (asserted).
  frag_t get_sibling() const;

  // Reads "%x/%d": the value in hexadecimal, "/", the bit count. Returns
  // false, leaving the fragment unchanged, when either number is missing or
  // the bit count is outside 0..24.
  bool parse(const char* s);

  void encode(vexo::bufferlist& bl) const;
  // Accepts a byte-swapped word, noting the correction on standard error;
  // throws malformed_input "Invalid frag_t(0x<8 hex digits>)" for a word
  // valid in neither order.
  void decode(vexo::bufferlist::const_iterator& p);
  // "value", "bits".
  void dump(vexo::Formatter* f) const;

  // The root, (0x400000, 2) and (0x200000, 3). `List` holds pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new frag_t);
    o.push_back(new frag_t(0x400000, 2));
    o.push_back(new frag_t(0x200000, 3));
  }

 private:
  uint32_t _enc = 0;
};

// "*" for the root, otherwise the significant bits in binary and "*"
// ("01*" for (0x400000, 2)).
std::ostream& operator<<(std::ostream& out, const frag_t& f);

// Room for four fragments in place: shallow trees are walked without
// allocating.
using frag_vec_t = boost::container::small_vector<frag_t, 4>;

// How a directory is cut: fragment -> split count nb (cut into 2^nb
// children). The map exists only while it has entries.
class fragtree_t {
 public:
  using split_map = std::map<frag_t, int32_t>;

  fragtree_t() = default;
  fragtree_t(const fragtree_t& o);
  fragtree_t& operator=(const fragtree_t& o);
  fragtree_t(fragtree_t&&) noexcept = default;
  fragtree_t& operator=(fragtree_t&&) noexcept = default;

  bool operator==(const fragtree_t& o) const;

  bool empty() const { return !_splits; }
  void clear() { _splits.reset(); }
  // The split entries, empty when there are none.
  const split_map& get_splits() const;

  // x's split count, 0 when x has no entry.
  int get_split(frag_t x) const;
  bool is_leaf(frag_t x) const;
  // The first fragment from x upward with a count above 0; the root if none.
  frag_t get_branch(frag_t x) const;
  // get_branch of x's parent; the root for the root.
  frag_t get_branch_above(frag_t x) const;
  // The child of x's branch that contains x, or the branch itself when its
  // split reaches below x.
  frag_t get_branch_or_leaf(frag_t x) const;
  // Appends the leaves within x, in descending fragment order.
  void get_leaves_under(frag_t x, frag_vec_t& ls) const;

  // REQUIRES: x is a leaf, nb >= 1, x.bits() + nb <= 24 (asserted).
  void split(frag_t x, int nb, bool simplify = true);
  // REQUIRES: x is not a leaf and is split by exactly nb (asserted).
  void merge(frag_t x, int nb, bool simplify = true);
  // When all children of x are split by one count, folds their splits into
  // x's. One level only.
  void try_assimilate_children(frag_t x);
  // Makes x a leaf, merging below it and splitting above it; returns whether
  // the tree changed. Progress goes to cct's log at priority 10 of the
  // general subsystem.
  bool force_to_leaf(vexo::common::VexoContext* cct, frag_t x);

  // The multi-line view, one fragment per line indented by its bit count.
  void print(std::ostream& out) const;

  void encode(vexo::bufferlist& bl) const;
  // Throws malformed_input for a negative split count or one that would
  // cut below 24 bits; such counts would drive the walks' shifts out of
  // range.
  void decode(vexo::bufferlist::const_iterator& p);
  void encode_nohead(vexo::bufferlist& bl) const;
  // Reads `n` entries into an emptied map; n = 0 leaves the tree as it was.
  void decode_nohead(uint32_t n, vexo::bufferlist::const_iterator& p);
  // "splits": an array of "split" objects with "frag" and "children".
  void dump(vexo::Formatter* f) const;

  // Two empty trees. `List` holds pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new fragtree_t);
    o.push_back(new fragtree_t);
  }

 private:
  split_map& splits_for_insert();
  void erase_split(frag_t x);
  void decode_entries(uint32_t n, vexo::bufferlist::const_iterator& p);

  std::unique_ptr<split_map> _splits;
};

// "fragtree_t(*^2 01*^1)".
std::ostream& operator<<(std::ostream& out, const fragtree_t& ft);

// An ordered set of fragments.
class fragset_t {
 public:
  const std::set<frag_t>& get() const { return _set; }
  bool empty() const { return _set.empty(); }
  bool contains(frag_t f) const { return _set.count(f) != 0; }
  void insert(frag_t f) { _set.insert(f); }
  void erase(frag_t f) { _set.erase(f); }
  bool operator==(const fragset_t&) const = default;

  // Replaces sibling pairs by their parent, cascading upward, until no
  // sibling pair is left.
  void simplify();

  void encode(vexo::bufferlist& bl) const;
  // Empties the set first; a repeated fragment is kept once.
  void decode(vexo::bufferlist::const_iterator& p);

 private:
  std::set<frag_t> _set;
};

// "fragset_t(0*,10*)".
std::ostream& operator<<(std::ostream& out, const fragset_t& fs);
