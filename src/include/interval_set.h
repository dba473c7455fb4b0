// interval_set<T, C, strict>: a set of half-open ranges [start, start + len)
// over an ordered integer-like value type T, kept as a map C<T, T> from start
// to length beside the total length of all ranges.
//
// Invariants kept by every editing operation: the ranges are disjoint, every
// length is above 0 and size() is the sum of the lengths. insert and
// union_insert also merge ranges that touch, so a set built by them never
// holds two adjacent ranges. A decoded set may hold adjacent ranges (the
// encoder writes whatever the map holds); the decoder refuses anything else
// that breaks the invariants.
//
// `strict` selects the editing rules. A strict set accepts insert only for
// ranges that do not overlap it and erase only for ranges inside one of its
// ranges, and aborts through vexo_assert otherwise. A non-strict set has no
// insert; its erase and subtract remove whatever part of a range is present.
//
// The map kind C must be a sorted unique-key map template taking (key,
// value, ...). Maps whose edits invalidate iterators (flat maps, B-trees)
// are fine: no operation keeps an iterator across an edit of its own map.
//
// Wire form (no envelope of its own): the map, i.e. a 32-bit little-endian
// count, then count pairs of start and length, each in T's own encoding, in
// ascending start order. decode_nohead reads the pairs of a record that
// keeps the count elsewhere. Decoding needs contiguous input.
//
// The decoder replaces the set and drops a pair whose start it already
// holds (the first one read stays); the total is the sum of the lengths
// kept. Anything else that would break the invariants is refused with
// buffer::malformed_input and leaves the set empty: a length of 0, a range
// whose end lies beyond the largest value of T, a start below the previous
// start, or a range beginning inside the previous one. Touching ranges are
// kept as they are, unmerged.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <type_traits>
#include <utility>

#include <fmt/core.h>

#include "include/denc.h"
#include "include/inodeno.h"
#include "include/object.h"
#include "include/vexo_assert.h"

template <typename T, template <typename, typename, typename...> class C = std::map,
          bool strict = true>
class interval_set {
 public:
  using Map = C<T, T>;
  using value_type = typename Map::value_type;
  using offset_type = T;
  using length_type = T;
  using size_type = typename Map::size_type;

  // Iterates (start, length) pairs in ascending start order.
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = typename Map::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    explicit const_iterator(typename Map::const_iterator it) : it(it) {}

    reference operator*() const { return *it; }
    pointer operator->() const { return &*it; }
    T get_start() const { return it->first; }
    T get_len() const { return it->second; }
    T get_end() const { return T(it->first + it->second); }

    const_iterator& operator++() {
      ++it;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(it++); }
    const_iterator& operator--() {
      --it;
      return *this;
    }
    const_iterator operator--(int) { return const_iterator(it--); }
    bool operator==(const const_iterator& o) const { return it == o.it; }

   private:
    typename Map::const_iterator it{};
  };
  using iterator = const_iterator;

  // The claim callback of strict erase: offered a remnant (start, length) of
  // the split range; returning true takes it out of the set.
  using claim_t = std::function<bool(T, T)>;

  interval_set() = default;

  // --- read-only --------------------------------------------------------

  // The total length of all ranges, not their number.
  uint64_t size() const { return total_len; }
  size_type num_intervals() const { return m.size(); }
  bool empty() const { return m.empty(); }

  const_iterator begin() const { return const_iterator(m.begin()); }
  const_iterator end() const { return const_iterator(m.end()); }

  // The first start. REQUIRES: !empty().
  T range_start() const {
    vexo_assert(!empty());
    return m.begin()->first;
  }
  // The end of the last range. REQUIRES: !empty().
  T range_end() const {
    vexo_assert(!empty());
    auto p = std::prev(m.end());
    return T(p->first + p->second);
  }

  // The range holding `start`, else the first range beginning after it,
  // else end().
  const_iterator find_inc(T start) const { return const_iterator(find_inc_in(m, start)); }

  // Whether [start, start + len) lies inside one range.
  bool contains(T start, T len) const {
    auto p = find_inc_in(m, start);
    return p != m.end() && p->first <= start && p->first + p->second >= start + len;
  }

  // Whether any range overlaps [start, start + len). REQUIRES: len > 0.
  bool intersects(T start, T len) const {
    vexo_assert(len > 0);
    auto p = find_inc_in(m, start);
    return p != m.end() && p->first < start + len;
  }

  // Whether every range of this set lies inside a range of `big`.
  bool subset_of(const interval_set& big) const;

  bool operator==(const interval_set& o) const { return total_len == o.total_len && m == o.m; }

  // --- editing ----------------------------------------------------------

  void clear() {
    m.clear();
    total_len = 0;
  }
  void swap(interval_set& o) noexcept {
    using std::swap;
    swap(total_len, o.total_len);
    m.swap(o.m);
  }

  // Adds a range that must not overlap the set (checked); merges it with
  // the ranges it touches. The outputs, when given, receive the start and
  // length of the range that now holds it. REQUIRES: len > 0.
  void insert(T start, T len, T* pstart = nullptr, T* plen = nullptr) requires strict;

  // Adds [off, off + len), merging with whatever it overlaps or touches. A
  // length of 0 changes nothing.
  void union_insert(T off, T len);
  void union_of(const interval_set& other);
  // This set becomes the union of a and b.
  void union_of(const interval_set& a, const interval_set& b);

  // Removes a range that must lie inside one range of the set (checked).
  // With a claim callback the remnants left of the split range are offered
  // to it first.
  void erase(T start, T len, claim_t claim = {}) requires strict;
  // Removes whatever part of [start, start + len) is in the set.
  void erase(T start, T len) requires(!strict);

  // Strict: erases every range of `other`, each of which must lie inside a
  // range of this set. Non-strict: removes whatever of `other` is present.
  void subtract(const interval_set& other);

  // This set becomes the intersection of a and b, neither of which may be
  // this set.
  void intersection_of(const interval_set& a, const interval_set& b);
  void intersection_of(const interval_set& other);

  // This set becomes the first `len` units of other's coverage at or after
  // `start`.
  void span_of(const interval_set& other, T start, T len);

  // Widens every range to multiples of `al` (any al > 0), merging ranges
  // that meet.
  void align(T al);

  // --- encoding (through vexo::encode / vexo::decode or vexo::denc) -----

  void bound_encode(size_t& p) const {
    p += sizeof(uint32_t);
    bound_encode_nohead(p);
  }
  void bound_encode_nohead(size_t& p) const {
    if constexpr (vexo::denc_traits<T>::bounded) {
      if (!m.empty()) {
        size_t one = 0;
        vexo::denc(m.begin()->first, one);
        p += 2 * one * m.size();
      }
    } else {
      for (const auto& [start, len] : m) {
        vexo::denc(start, p);
        vexo::denc(len, p);
      }
    }
  }
  void encode(vexo::buffer::list::contiguous_appender& p) const {
    vexo::denc_detail::put_u32(static_cast<uint32_t>(m.size()), p);
    encode_nohead(p);
  }
  // The pairs without their count.
  void encode_nohead(vexo::buffer::list::contiguous_appender& p) const {
    for (const auto& [start, len] : m) {
      vexo::denc(start, p);
      vexo::denc(len, p);
    }
  }
  void encode_nohead(vexo::buffer::list& bl) const {
    size_t bound = 0;
    bound_encode_nohead(bound);
    if (bound > 0) {
      auto p = bl.get_contiguous_appender(bound);
      encode_nohead(p);
    }
  }
  void decode(vexo::buffer::ptr::const_iterator& p) {
    const uint32_t n = vexo::denc_detail::get_u32(p);
    decode_nohead(n, p);
  }
  // Reads n pairs; the count is kept elsewhere in the record.
  void decode_nohead(size_t n, vexo::buffer::ptr::const_iterator& p);
  // As above, from one pointer over the rest of the list (shared when it
  // lies in one segment, else copied); advances p over the pairs read.
  void decode_nohead(size_t n, vexo::buffer::list::const_iterator& p) {
    clear();
    if (n == 0) {
      return;
    }
    if (p.get_remaining() == 0) [[unlikely]] {
      vexo::buffer::throw_end_of_buffer();
    }
    vexo::buffer::ptr rest;
    auto t = p;
    t.copy_shallow(p.get_remaining(), rest);
    vexo::buffer::ptr::const_iterator cp(&rest, 0, false);
    decode_nohead(n, cp);
    p += static_cast<unsigned>(cp.get_offset());
  }

 private:
  // Adds one decoded pair behind the others, or refuses it.
  void append_decoded(T start, T len);

  template <typename M>
  static auto find_inc_in(M& map, T start) {
    auto p = map.lower_bound(start);
    if (p != map.begin() && (p == map.end() || p->first > start)) {
      auto q = std::prev(p);
      if (q->first + q->second > start) {
        return q;
      }
    }
    return p;
  }
  // As find_inc_in, but also takes the range before when it ends exactly at
  // `start`.
  template <typename M>
  static auto find_adj_in(M& map, T start) {
    auto p = map.lower_bound(start);
    if (p != map.begin() && (p == map.end() || p->first > start)) {
      auto q = std::prev(p);
      if (q->first + q->second >= start) {
        return q;
      }
    }
    return p;
  }
  // The lopsided intersection: lookups in `l` for each range of `s`.
  void intersection_size_asym(const interval_set& s, const interval_set& l);

  uint64_t total_len = 0;
  Map m;
};

// --- editing ----------------------------------------------------------------

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::insert(T start, T len, T* pstart, T* plen) requires strict {
  vexo_assert(len > 0);
  total_len += len;
  auto p = find_adj_in(m, start);
  if (p == m.end()) {
    m.emplace_hint(m.end(), start, len);
    if (pstart) {
      *pstart = start;
    }
    if (plen) {
      *plen = len;
    }
    return;
  }
  if (p->first < start) {
    if (p->first + p->second != start) {
      vexo_assert(false);  // overlaps p
    }
    p->second += len;
    auto n = std::next(p);
    T out_start = p->first;
    if (n != m.end() && start + len == n->first) {
      p->second += n->second;
      T out_len = p->second;
      m.erase(n);
      if (pstart) {
        *pstart = out_start;
      }
      if (plen) {
        *plen = out_len;
      }
      return;
    }
    vexo_assert(n == m.end() || start + len < n->first);
    if (pstart) {
      *pstart = out_start;
    }
    if (plen) {
      *plen = p->second;
    }
    return;
  }
  if (p->first == start + len) {
    T merged = T(len + p->second);
    auto hint = m.erase(p);
    m.emplace_hint(hint, start, merged);
    if (pstart) {
      *pstart = start;
    }
    if (plen) {
      *plen = merged;
    }
    return;
  }
  // The condition's spelling is the failure text.
  // clang-format off
  vexo_assert(p->first > start+len);
  // clang-format on
  m.emplace_hint(p, start, len);
  if (pstart) {
    *pstart = start;
  }
  if (plen) {
    *plen = len;
  }
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::union_insert(T off, T len) {
  if (len == 0) {
    return;
  }
  const T end = T(off + len);
  auto p = find_adj_in(m, off);
  if (p == m.end()) {
    m.emplace_hint(p, off, len);
    total_len += len;
    return;
  }
  if (p->first < off) {
    // p reaches off: it grows over [off, end) and everything that meets it.
    T new_end = std::max<T>(T(p->first + p->second), end);
    uint64_t removed = p->second;
    auto n = std::next(p);
    auto last = n;
    while (last != m.end() && last->first <= new_end) {
      new_end = std::max<T>(new_end, T(last->first + last->second));
      removed += last->second;
      ++last;
    }
    p->second = T(new_end - p->first);
    total_len = total_len - removed + p->second;
    if (n != last) {
      m.erase(n, last);  // after the write to p: the erase may invalidate p
    }
    return;
  }
  // Every range from p on that begins at or before end is replaced by one
  // range [off, largest end).
  T new_end = end;
  uint64_t removed = 0;
  auto last = p;
  while (last != m.end() && last->first <= new_end) {
    new_end = std::max<T>(new_end, T(last->first + last->second));
    removed += last->second;
    ++last;
  }
  auto hint = m.erase(p, last);
  m.emplace_hint(hint, off, T(new_end - off));
  total_len = total_len - removed + (new_end - off);
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::union_of(const interval_set& other) {
  if (&other == this) {
    return;
  }
  for (const auto& [start, len] : other.m) {
    union_insert(start, len);
  }
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::union_of(const interval_set& a, const interval_set& b) {
  if (&a == this) {
    union_of(b);
    return;
  }
  if (&b == this) {
    union_of(a);
    return;
  }
  *this = a;
  union_of(b);
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::erase(T start, T len, claim_t claim) requires strict {
  total_len -= len;
  auto p = find_inc_in(m, start);
  vexo_assert(p != m.end());
  vexo_assert(p->first <= start);
  const T before = T(start - p->first);
  // The condition's spelling is the failure text.
  // clang-format off
  vexo_assert(p->second >= before+len);
  // clang-format on
  const T after = T(p->second - before - len);
  if (before == 0) {
    m.erase(p);
  } else if (claim && claim(p->first, before)) {
    total_len -= before;
    m.erase(p);
  } else {
    p->second = before;
  }
  if (after > 0) {
    if (claim && claim(T(start + len), after)) {
      total_len -= after;
    } else {
      m.emplace(T(start + len), after);
    }
  }
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::erase(T start, T len) requires(!strict) {
  if (len == 0) {
    return;
  }
  const T end = T(start + len);
  auto p = find_inc_in(m, start);
  while (p != m.end() && p->first < end) {
    const T p_start = p->first;
    const T p_end = T(p->first + p->second);
    total_len -= std::min(p_end, end) - std::max(p_start, start);
    if (p_start < start) {
      p->second = T(start - p_start);
      ++p;
    } else {
      p = m.erase(p);
    }
    if (p_end > end) {
      // The tail of the last range touched survives; nothing after it can
      // begin before end.
      m.emplace_hint(p, end, T(p_end - end));
      return;
    }
  }
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::subtract(const interval_set& other) {
  if (&other == this) {
    clear();
    return;
  }
  if constexpr (strict) {
    for (const auto& [start, len] : other.m) {
      erase(start, len);
    }
  } else {
    if (empty() || other.empty()) {
      return;
    }
    const T start = range_start();
    const T end = range_end();
    for (auto p = find_inc_in(other.m, start); p != other.m.end() && p->first <= end; ++p) {
      erase(p->first, p->second);
    }
  }
}

// --- queries ----------------------------------------------------------------

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::intersection_of(const interval_set& a, const interval_set& b) {
  vexo_assert(&a != this);
  vexo_assert(&b != this);
  clear();

  const interval_set* s = &a;
  const interval_set* l = &b;
  if (a.total_len > b.total_len) {
    std::swap(s, l);
  }
  if (s->total_len == 0) {
    return;
  }
  if (l->total_len / s->total_len >= 10) {
    intersection_size_asym(*s, *l);
    return;
  }

  auto pa = a.m.begin();
  auto pb = b.m.begin();
  while (pa != a.m.end() && pb != b.m.end()) {
    if (pa->first + pa->second <= pb->first) {
      ++pa;
      continue;
    }
    if (pb->first + pb->second <= pa->first) {
      ++pb;
      continue;
    }
    if (*pa == *pb) {
      do {
        m.emplace_hint(m.end(), pa->first, pa->second);
        total_len += pa->second;
        ++pa;
        ++pb;
      } while (pa != a.m.end() && pb != b.m.end() && *pa == *pb);
      continue;
    }
    const T start = std::max(pa->first, pb->first);
    const T en = std::min<T>(T(pa->first + pa->second), T(pb->first + pb->second));
    vexo_assert(en > start);
    m.emplace_hint(m.end(), start, T(en - start));
    total_len += en - start;
    if (pa->first + pa->second > pb->first + pb->second) {
      ++pb;
    } else {
      ++pa;
    }
  }
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::intersection_size_asym(const interval_set& s,
                                                        const interval_set& l) {
  auto ps = s.m.begin();
  vexo_assert(ps != s.m.end());
  T offset = ps->first;
  while (true) {
    auto pl = find_inc_in(l.m, offset);
    if (pl == l.m.end()) {
      break;
    }
    while (ps != s.m.end() && ps->first + ps->second <= pl->first) {
      ++ps;
    }
    if (ps == s.m.end()) {
      break;
    }
    offset = T(pl->first + pl->second);
    if (offset <= ps->first) {
      offset = ps->first;
      continue;
    }
    if (*ps == *pl) {
      do {
        m.emplace_hint(m.end(), ps->first, ps->second);
        total_len += ps->second;
        ++ps;
        ++pl;
      } while (ps != s.m.end() && pl != l.m.end() && *ps == *pl);
      if (ps == s.m.end()) {
        break;
      }
      offset = ps->first;
      continue;
    }
    const T start = std::max(ps->first, pl->first);
    const T en = std::min<T>(T(ps->first + ps->second), offset);
    vexo_assert(en > start);
    m.emplace_hint(m.end(), start, T(en - start));
    total_len += en - start;
    if (ps->first + ps->second <= offset) {
      ++ps;
      if (ps == s.m.end()) {
        break;
      }
      offset = ps->first;
    }
  }
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::intersection_of(const interval_set& other) {
  interval_set tmp;
  tmp.swap(*this);
  intersection_of(tmp, other);
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
bool interval_set<T, C, strict>::subset_of(const interval_set& big) const {
  if (empty()) {
    return true;
  }
  if (total_len > big.total_len) {
    return false;
  }
  if (range_end() > big.range_end()) {
    return false;
  }
  if (big.total_len / total_len < 10) {
    auto pb = big.m.begin();
    for (auto p = m.begin(); p != m.end();) {
      while (pb != big.m.end() && pb->first + pb->second <= p->first) {
        ++pb;
      }
      if (pb == big.m.end()) {
        return false;
      }
      if (*p == *pb) {
        ++p;
        ++pb;
        continue;
      }
      if (p->first < pb->first || p->first + p->second > pb->first + pb->second) {
        return false;
      }
      ++p;
    }
    return true;
  }
  for (const auto& [start, len] : m) {
    if (!big.contains(start, len)) {
      return false;
    }
  }
  return true;
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::span_of(const interval_set& other, T start, T len) {
  clear();
  if (len == 0) {
    return;
  }
  auto p = find_inc_in(other.m, start);
  if (p == other.m.end()) {
    return;
  }
  if (p->first < start) {
    const T head_end = std::min<T>(T(p->first + p->second), T(start + len));
    union_insert(start, T(head_end - start));
    len -= head_end - start;
    ++p;
  }
  for (; p != other.m.end() && len > 0; ++p) {
    if (p->second < len) {
      union_insert(p->first, p->second);
      len -= p->second;
    } else {
      union_insert(p->first, len);
      return;
    }
  }
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::align(T al) {
  vexo_assert(al > 0);
  interval_set aligned;
  for (const auto& [start, len] : m) {
    const T lo = T(start - start % al);
    T hi = T(start + len);
    if (const T rem = T(hi % al); rem != 0) {
      hi += al - rem;
    }
    aligned.union_insert(lo, T(hi - lo));
  }
  swap(aligned);
}

// --- decoding ---------------------------------------------------------------

namespace interval_set_detail {
// Throws buffer::malformed_input with "interval_set decode: <why> interval
// <start>~<len>".
[[noreturn, gnu::cold]] void throw_bad_interval(const char* why, uint64_t start, uint64_t len);

template <typename T>
constexpr T max_value() {
  if constexpr (std::is_integral_v<T>) {
    return std::numeric_limits<T>::max();
  } else {
    return T(std::numeric_limits<uint64_t>::max());
  }
}
}  // namespace interval_set_detail

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::decode_nohead(size_t n, vexo::buffer::ptr::const_iterator& p) {
  clear();
  for (size_t i = 0; i < n; ++i) {
    T start{};
    T len{};
    vexo::denc(start, p);
    vexo::denc(len, p);
    append_decoded(start, len);
  }
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
void interval_set<T, C, strict>::append_decoded(T start, T len) {
  const char* refused = nullptr;
  if (!m.empty()) {
    auto last = std::prev(m.end());
    if (start == last->first) {
      return;  // a repeated start: the first pair read stays
    }
    if (start < last->first) {
      if (m.find(start) != m.end()) {
        return;
      }
      refused = "out-of-order";
    } else if (start < last->first + last->second) {
      refused = "overlapping";
    }
  }
  if (!refused && len == 0) {
    refused = "zero-length";
  }
  if (!refused && len > interval_set_detail::max_value<T>() - start) {
    refused = "wrapping";
  }
  if (refused) [[unlikely]] {
    clear();
    interval_set_detail::throw_bad_interval(refused, uint64_t(start), uint64_t(len));
  }
  m.emplace_hint(m.end(), start, len);
  total_len += len;
}

template <typename T, template <typename, typename, typename...> class C, bool strict>
struct vexo::denc_traits<interval_set<T, C, strict>> {
  using set_type = interval_set<T, C, strict>;
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = true;
  static void bound_encode(const set_type& s, size_t& p) { s.bound_encode(p); }
  static void encode(const set_type& s, vexo::buffer::list::contiguous_appender& p) { s.encode(p); }
  static void decode(set_type& s, vexo::buffer::ptr::const_iterator& p) { s.decode(p); }
};

// --- text forms -------------------------------------------------------------

// "[start~len,...]", values in T's own text form and the stream's number
// base; "[]" when empty.
template <typename T, template <typename, typename, typename...> class C, bool strict>
std::ostream& operator<<(std::ostream& out, const interval_set<T, C, strict>& s) {
  out << "[";
  bool first = true;
  for (const auto& [start, len] : s) {
    if (!first) {
      out << ",";
    }
    first = false;
    out << start << "~" << len;
  }
  return out << "]";
}

// The same text, values always in decimal (a snapid_t or inodeno_t prints
// as its number).
template <typename T, template <typename, typename, typename...> class C, bool strict>
struct fmt::formatter<interval_set<T, C, strict>> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }

  template <typename FormatContext>
  auto format(const interval_set<T, C, strict>& s, FormatContext& ctx) const {
    auto out = ctx.out();
    *out++ = '[';
    bool first = true;
    for (const auto& [start, len] : s) {
      if (!first) {
        *out++ = ',';
      }
      first = false;
      out = fmt::format_to(out, "{}~{}", decimal(start), decimal(len));
    }
    *out++ = ']';
    return out;
  }

 private:
  static auto decimal(T v) {
    if constexpr (std::is_integral_v<T>) {
      return v;
    } else {
      return static_cast<uint64_t>(v);
    }
  }
};

// The instances used across the daemon over std::map are compiled once, in
// common/interval_set.cc.
extern template class interval_set<uint64_t, std::map, true>;
extern template class interval_set<uint64_t, std::map, false>;
extern template class interval_set<uint32_t, std::map, true>;
extern template class interval_set<snapid_t, std::map, true>;
extern template class interval_set<inodeno_t, std::map, true>;
