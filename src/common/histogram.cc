#include "common/histogram.h"

#include <limits>

#include "common/Formatter.h"
#include "include/encoding.h"

void pow2_hist_t::_contract() {
  while (!h.empty() && h.back() == 0) {
    h.pop_back();
  }
}

// Counts are summed modulo 2^32: decoded counts are arbitrary, and adding
// two of them must not be undefined.
void pow2_hist_t::add(int32_t v) {
  const auto bin = static_cast<std::size_t>(calc_bits_of(v));
  if (h.size() <= bin) {
    h.resize(bin + 1, 0);
  }
  h[bin] = static_cast<int32_t>(static_cast<uint32_t>(h[bin]) + 1u);
  _contract();
}

void pow2_hist_t::add(const pow2_hist_t& other) {
  if (h.size() < other.h.size()) {
    h.resize(other.h.size(), 0);
  }
  for (std::size_t i = 0; i < other.h.size(); ++i) {
    h[i] = static_cast<int32_t>(static_cast<uint32_t>(h[i]) + static_cast<uint32_t>(other.h[i]));
  }
  _contract();
}

void pow2_hist_t::decay(int bits) {
  const int shift = bits & 31;
  for (auto& c : h) {
    c >>= shift;
  }
  _contract();
}

void pow2_hist_t::position_micro(int32_t v, uint64_t* lower, uint64_t* upper) const {
  if (v < 0) {
    return;
  }
  const auto bin = static_cast<std::size_t>(calc_bits_of(v));
  int64_t total = 0;
  int64_t below = 0;
  int64_t upto = 0;
  for (std::size_t i = 0; i < h.size(); ++i) {
    total += h[i];
    if (i < bin) {
      below += h[i];
    }
    if (i <= bin) {
      upto += h[i];
    }
  }
  if (total > 0) {
    *lower = static_cast<uint64_t>(below) * 1000000 / static_cast<uint64_t>(total);
    *upper = static_cast<uint64_t>(upto) * 1000000 / static_cast<uint64_t>(total);
  }
}

int32_t pow2_hist_t::upper_bound() const {
  if (h.size() >= 31) {
    return std::numeric_limits<int32_t>::max();
  }
  return int32_t{1} << h.size();
}

void pow2_hist_t::dump(vexo::Formatter* f) const {
  f->open_array_section("histogram");
  for (int32_t c : h) {
    f->dump_int("count", c);
  }
  f->close_section();
  f->dump_int("upper_bound", upper_bound());
}

void pow2_hist_t::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(1, 1, bl);
  vexo::encode(h, bl);
  vexo::encode_finish(env, bl);
}

void pow2_hist_t::decode(vexo::bufferlist::const_iterator& p) {
  auto env = vexo::decode_start(1, p);
  vexo::decode(h, p);
  vexo::decode_finish(env, p);
}
