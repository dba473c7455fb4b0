#include "include/frag.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "common/Formatter.h"
#include "common/dout.h"
#include "common/dout_submit.h"
#include "common/vexo_context.h"
#include "include/buffer_error.h"
#include "include/encoding.h"
#include "log/Entry.h"
#include "log/Log.h"
#include "log/SubsystemMap.h"

namespace frag_cc {

constexpr int log_priority = 10;

// Composes one entry of force_to_leaf's progress when it is gathered.
template <typename... Args>
void log_line(vexo::common::VexoContext* cct, const Args&... args) {
  vexo::dout_submit(cct, vexo::logging::subsys_none, log_priority,
                    [&](std::ostream& out) { (out << ... << args); });
}

const fragtree_t::split_map empty_splits;

}  // namespace frag_cc

// ---- frag_t

frag_t frag_t::parent() const {
  vexo_assert(bits() > 0);
  return frag_t(value() & mask_of(bits() - 1), bits() - 1);
}

frag_t frag_t::make_child(int i, int nb) const {
  vexo_assert(nb >= 1);
  vexo_assert(bits() + static_cast<unsigned>(nb) <= max_bits);
  vexo_assert(i >= 0 && i < (1 << nb));
  const unsigned child_bits = bits() + static_cast<unsigned>(nb);
  return frag_t(value() | (static_cast<uint32_t>(i) << (max_bits - child_bits)), child_bits);
}

frag_t frag_t::get_sibling() const {
  vexo_assert(!is_root());
  return frag_t(value() ^ (1u << mask_shift()), bits());
}

bool frag_t::parse(const char* s) {
  unsigned v = 0;
  int b = 0;
  if (std::sscanf(s, "%x/%d", &v, &b) != 2) {
    return false;
  }
  if (b < 0 || b > static_cast<int>(max_bits)) {
    return false;
  }
  *this = frag_t(v, static_cast<unsigned>(b));
  return true;
}

void frag_t::encode(vexo::bufferlist& bl) const {
  vexo::encode(_enc, bl);
}

void frag_t::decode(vexo::bufferlist::const_iterator& p) {
  uint32_t word = 0;
  vexo::decode(word, p);
  if (is_valid_word(word)) {
    _enc = word;
    return;
  }
  const uint32_t swapped = __builtin_bswap32(word);
  if (!is_valid_word(swapped)) {
    throw vexo::buffer::malformed_input(fmt::format("Invalid frag_t(0x{:08x})", word));
  }
  std::ostringstream note;
  note << "correcting byte swapped " << fmt::format("frag_t(0x{:08x})", word) << " to "
       << fmt::format("frag_t(0x{:08x})", swapped) << " aka " << from_word(swapped) << "\n";
  dout_emergency(note.str());
  _enc = swapped;
}

void frag_t::dump(vexo::Formatter* f) const {
  f->dump_unsigned("value", value());
  f->dump_unsigned("bits", bits());
}

std::ostream& operator<<(std::ostream& out, const frag_t& f) {
  if (f.is_root()) {
    return out << '*';
  }
  return out << fmt::format("{0:0{1}b}*", f.value() >> f.mask_shift(), f.bits());
}

// ---- fragtree_t

fragtree_t::fragtree_t(const fragtree_t& o)
    : _splits(o._splits ? std::make_unique<split_map>(*o._splits) : nullptr) {}

fragtree_t& fragtree_t::operator=(const fragtree_t& o) {
  if (this != &o) {
    _splits = o._splits ? std::make_unique<split_map>(*o._splits) : nullptr;
  }
  return *this;
}

bool fragtree_t::operator==(const fragtree_t& o) const {
  return get_splits() == o.get_splits();
}

const fragtree_t::split_map& fragtree_t::get_splits() const {
  return _splits ? *_splits : frag_cc::empty_splits;
}

fragtree_t::split_map& fragtree_t::splits_for_insert() {
  if (!_splits) {
    _splits = std::make_unique<split_map>();
  }
  return *_splits;
}

void fragtree_t::erase_split(frag_t x) {
  if (_splits) {
    _splits->erase(x);
    if (_splits->empty()) {
      _splits.reset();
    }
  }
}

int fragtree_t::get_split(frag_t x) const {
  if (!_splits) {
    return 0;
  }
  auto p = _splits->find(x);
  return p == _splits->end() ? 0 : p->second;
}

bool fragtree_t::is_leaf(frag_t x) const {
  frag_vec_t ls;
  get_leaves_under(x, ls);
  return ls.size() == 1 && ls.front() == x;
}

frag_t fragtree_t::get_branch(frag_t x) const {
  while (true) {
    if (get_split(x) > 0 || x.is_root()) {
      return x;
    }
    x = x.parent();
  }
}

frag_t fragtree_t::get_branch_above(frag_t x) const {
  if (x.is_root()) {
    return x;
  }
  return get_branch(x.parent());
}

frag_t fragtree_t::get_branch_or_leaf(frag_t x) const {
  const frag_t branch = get_branch(x);
  const int nb = get_split(branch);
  if (nb > 0 && branch.bits() + static_cast<unsigned>(nb) <= x.bits()) {
    return frag_t(x.value(), branch.bits() + static_cast<unsigned>(nb));
  }
  return branch;
}

void fragtree_t::get_leaves_under(frag_t x, frag_vec_t& ls) const {
  frag_vec_t q;
  q.push_back(get_branch_or_leaf(x));
  while (!q.empty()) {
    const frag_t t = q.back();
    q.pop_back();
    if (t.bits() >= x.bits() && !x.contains(t)) {
      continue;
    }
    const int nb = get_split(t);
    if (nb > 0) {
      t.split(nb, q);
    } else if (x.contains(t)) {
      ls.push_back(t);
    }
  }
}

void fragtree_t::split(frag_t x, int nb, bool simplify) {
  vexo_assert(is_leaf(x));
  vexo_assert(nb >= 1);
  vexo_assert(x.bits() + static_cast<unsigned>(nb) <= frag_t::max_bits);
  splits_for_insert()[x] = nb;
  if (simplify) {
    try_assimilate_children(get_branch_above(x));
  }
}

void fragtree_t::merge(frag_t x, int nb, bool simplify) {
  vexo_assert(!is_leaf(x));
  vexo_assert(get_split(x) == nb);
  erase_split(x);
  if (simplify) {
    try_assimilate_children(get_branch_above(x));
  }
}

void fragtree_t::try_assimilate_children(frag_t x) {
  const int nb = get_split(x);
  if (nb <= 0) {
    return;
  }
  frag_vec_t children;
  x.split(nb, children);
  int childbits = 0;
  for (const frag_t& c : children) {
    const int cb = get_split(c);
    if (cb == 0) {
      return;
    }
    if (childbits != 0 && cb != childbits) {
      return;
    }
    childbits = cb;
  }
  for (const frag_t& c : children) {
    _splits->erase(c);
  }
  (*_splits)[x] += childbits;
}

bool fragtree_t::force_to_leaf(vexo::common::VexoContext* cct, frag_t x) {
  using frag_cc::log_line;
  if (is_leaf(x)) {
    return false;
  }

  if (should_gather(cct, vexo::logging::subsys_none, frag_cc::log_priority)) {
    std::ostringstream m;
    m << '{';
    bool first = true;
    for (const auto& [f, nb] : get_splits()) {
      if (!first) {
        m << ',';
      }
      first = false;
      m << f << '=' << nb;
    }
    m << '}';
    log_line(cct, "force_to_leaf ", x, " on ", m.str());
  }

  const frag_t parent = get_branch_or_leaf(x);
  vexo_assert(parent.bits() <= x.bits());
  log_line(cct, "parent is ", parent);

  if (parent.bits() < x.bits()) {
    const int spread = static_cast<int>(x.bits() - parent.bits());
    const int nb = get_split(parent);
    log_line(cct, "spread ", spread, ", parent splits by ", nb);
    if (nb == 0) {
      log_line(cct, "splitting parent ", parent, " by spread ", spread);
      split(parent, spread);
      vexo_assert(is_leaf(x));
      return true;
    }
    vexo_assert(nb > spread);
    merge(parent, nb, false);
    split(parent, spread, false);
    frag_vec_t subs;
    parent.split(spread, subs);
    for (const frag_t& c : subs) {
      log_line(cct, "splitting intermediate ", c, " by ", nb - spread);
      split(c, nb - spread, false);
    }
  }

  frag_vec_t q;
  q.push_back(x);
  while (!q.empty()) {
    const frag_t t = q.back();
    q.pop_back();
    const int nb = get_split(t);
    if (nb > 0) {
      log_line(cct, "merging child ", t, " by ", nb);
      merge(t, nb, false);
      t.split(nb, q);
    }
  }

  log_line(cct, "force_to_leaf done");
  vexo_assert(is_leaf(x));
  return true;
}

void fragtree_t::print(std::ostream& out) const {
  out << "fragtree_t(";
  frag_vec_t q;
  q.push_back(frag_t());
  while (!q.empty()) {
    const frag_t t = q.back();
    q.pop_back();
    if (!t.is_root()) {
      out << '\n';
      for (unsigned i = 0; i < t.bits(); ++i) {
        out << ' ';
      }
    }
    const int nb = get_split(t);
    if (nb > 0) {
      out << t << " %" << nb;
      t.split(nb, q);
    } else {
      out << t;
    }
  }
  out << ')';
}

void fragtree_t::encode(vexo::bufferlist& bl) const {
  vexo::encode(static_cast<uint32_t>(get_splits().size()), bl);
  encode_nohead(bl);
}

void fragtree_t::encode_nohead(vexo::bufferlist& bl) const {
  for (const auto& [f, nb] : get_splits()) {
    f.encode(bl);
    vexo::encode(nb, bl);
  }
}

void fragtree_t::decode_entries(uint32_t n, vexo::bufferlist::const_iterator& p) {
  // Built aside, so that a refused record leaves the tree as it was; an
  // entry needs 8 bytes, so a count beyond the data fails at the first
  // missing one without any reservation.
  split_map decoded;
  for (uint32_t i = 0; i < n; ++i) {
    frag_t f;
    f.decode(p);
    int32_t nb = 0;
    vexo::decode(nb, p);
    // The walks shift by the count and build children below the fragment.
    if (nb < 0 || f.bits() + static_cast<unsigned>(nb) > frag_t::max_bits) {
      std::ostringstream text;
      text << "fragtree_t: invalid split count " << nb << " for " << f;
      throw vexo::buffer::malformed_input(text.str());
    }
    decoded[f] = nb;
  }
  if (decoded.empty()) {
    _splits.reset();
  } else {
    _splits = std::make_unique<split_map>(std::move(decoded));
  }
}

void fragtree_t::decode(vexo::bufferlist::const_iterator& p) {
  uint32_t n = 0;
  vexo::decode(n, p);
  decode_entries(n, p);
}

void fragtree_t::decode_nohead(uint32_t n, vexo::bufferlist::const_iterator& p) {
  if (n == 0) {
    return;
  }
  decode_entries(n, p);
}

void fragtree_t::dump(vexo::Formatter* f) const {
  f->open_array_section("splits");
  for (const auto& [frag, nb] : get_splits()) {
    f->open_object_section("split");
    std::ostringstream text;
    text << frag;
    f->dump_string("frag", text.str());
    f->dump_int("children", nb);
    f->close_section();
  }
  f->close_section();
}

std::ostream& operator<<(std::ostream& out, const fragtree_t& ft) {
  out << "fragtree_t(";
  bool first = true;
  for (const auto& [f, nb] : ft.get_splits()) {
    if (!first) {
      out << ' ';
    }
    first = false;
    out << f << '^' << nb;
  }
  return out << ')';
}

// ---- fragset_t

void fragset_t::simplify() {
  auto it = _set.begin();
  while (it != _set.end()) {
    const frag_t f = *it;
    if (!f.is_root() && _set.count(f.get_sibling()) != 0) {
      _set.erase(f.get_sibling());
      it = _set.insert(f.parent()).first;
      _set.erase(f);
    } else {
      ++it;
    }
  }
}

void fragset_t::encode(vexo::bufferlist& bl) const {
  vexo::encode(static_cast<uint32_t>(_set.size()), bl);
  for (const frag_t& f : _set) {
    f.encode(bl);
  }
}

void fragset_t::decode(vexo::bufferlist::const_iterator& p) {
  uint32_t n = 0;
  vexo::decode(n, p);
  std::set<frag_t> decoded;
  for (uint32_t i = 0; i < n; ++i) {
    frag_t f;
    f.decode(p);
    decoded.insert(f);
  }
  _set.swap(decoded);
}

std::ostream& operator<<(std::ostream& out, const fragset_t& fs) {
  out << "fragset_t(";
  bool first = true;
  for (const frag_t& f : fs.get()) {
    if (!first) {
      out << ',';
    }
    first = false;
    out << f;
  }
  return out << ')';
}
