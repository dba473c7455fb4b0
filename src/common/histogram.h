// pow2_hist_t: counts of non-negative 32-bit values in power-of-two buckets.
//
// Bucket of v: its number of significant bits (0 for 0, 1 for 1, 2 for 2
// and 3, 3 for 4 to 7, ...; a negative value lands in bucket 32).
//
// Stored form: envelope v1 compat 1; body the counts as a sequence (u32
// bucket count, then each count as a signed 32-bit little-endian integer).
//
// Every operation that changes counts drops trailing zero counts, so an
// all-zero histogram is empty; a decoded one is kept as it was read.
#pragma once

#include <cstdint>
#include <vector>

#include "include/buffer.h"

namespace vexo {
class Formatter;
}

struct pow2_hist_t {
  // Bucket 0 first.
  std::vector<int32_t> h;

  bool operator==(const pow2_hist_t&) const = default;

  static int calc_bits_of(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return u == 0 ? 0 : 32 - __builtin_clz(u);
  }

  bool empty() const { return h.empty(); }
  void clear() { h.clear(); }

  void add(int32_t v);
  void add(const pow2_hist_t& other);
  // Shifts every count right by `bits` (modulo 32), arithmetic.
  void decay(int bits);
  // Drops trailing zero counts.
  void _contract();

  // Where `v` falls, in millionths: *lower the share of the counts in the
  // buckets below v's, *upper of those up to and including v's. Leaves both
  // outputs unchanged for a negative v or an empty histogram.
  void position_micro(int32_t v, uint64_t* lower, uint64_t* upper) const;

  // 1 << (number of buckets); INT32_MAX from 31 buckets on, where the power
  // of two no longer fits.
  int32_t upper_bound() const;

  // "histogram" (array of "count"), then "upper_bound".
  void dump(vexo::Formatter* f) const;
  void encode(vexo::bufferlist& bl) const;
  void decode(vexo::bufferlist::const_iterator& p);

  // An empty histogram and one holding 0, 1, 2, 3 and 4. `List` holds
  // pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new pow2_hist_t);
    auto* p = new pow2_hist_t;
    for (int32_t v = 0; v <= 4; ++v) {
      p->add(v);
    }
    o.push_back(p);
  }
};
