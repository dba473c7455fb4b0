#include "common/bloom_filter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "common/Formatter.h"
#include "include/buffer_error.h"
#include "include/encoding.h"
#include "include/vexo_assert.h"

namespace bloom_filter_cc {

constexpr std::size_t predef_salt_count = 128;

constexpr bloom_filter::bloom_type predef_salt[predef_salt_count] = {
    0xAAAAAAAA, 0x55555555, 0x33333333, 0xCCCCCCCC, 0x66666666, 0x99999999, 0xB5B5B5B5,
    0x4B4B4B4B, 0xAA55AA55, 0x55335533, 0x33CC33CC, 0xCC66CC66, 0x66996699, 0x99B599B5,
    0xB54BB54B, 0x4BAA4BAA, 0xAA33AA33, 0x55CC55CC, 0x33663366, 0xCC99CC99, 0x66B566B5,
    0x994B994B, 0xB5AAB5AA, 0xAAAAAA33, 0x555555CC, 0x33333366, 0xCCCCCC99, 0x666666B5,
    0x9999994B, 0xB5B5B5AA, 0xFFFFFFFF, 0xFFFF0000, 0xB823D5EB, 0xC1191CDF, 0xF623AEB3,
    0xDB58499F, 0xC8D42E70, 0xB173F616, 0xA91A5967, 0xDA427D63, 0xB1E8A2EA, 0xF6C0D155,
    0x4909FEA3, 0xA68CC6A7, 0xC395E782, 0xA26057EB, 0x0CD5DA28, 0x467C5492, 0xF15E6982,
    0x61C6FAD3, 0x9615E352, 0x6E9E355A, 0x689B563E, 0x0C9831A8, 0x6753C18B, 0xA622689B,
    0x8CA63C47, 0x42CC2884, 0x8E89919B, 0x6EDBD7D3, 0x15B6796C, 0x1D6FDFE4, 0x63FF9092,
    0xE7401432, 0xEFFE9412, 0xAEAEDF79, 0x9F245A31, 0x83C136FC, 0xC3DA4A8C, 0xA5112C8C,
    0x5271F491, 0x9A948DAB, 0xCEE59A8D, 0xB5F525AB, 0x59D13217, 0x24E7C331, 0x697C2103,
    0x84B0A460, 0x86156DA9, 0xAEF2AC68, 0x23243DA5, 0x3F649643, 0x5FA495A8, 0x67710DF8,
    0x9A6C499E, 0xDCFB0227, 0x46A43433, 0x1832B07A, 0xC46AFF3C, 0xB9C8FFF0, 0xC9500467,
    0x34431BDF, 0xB652432B, 0xE367F12B, 0x427F4C1B, 0x224C006E, 0x2E7E5A89, 0x96F99AA5,
    0x0BEB452A, 0x2FD87C39, 0x74B2E1FB, 0x222EFD24, 0xF357F60C, 0x440FCB1E, 0x8BBE030F,
    0x6704DC29, 0x1144D12F, 0x948B1355, 0x6D8FD7E9, 0x1C11A014, 0xADD1592F, 0xFB3C712E,
    0xFC77642F, 0xF9C4CE8C, 0x31312FB9, 0x08B0DD79, 0x318FA6E7, 0xC040D23D, 0xC0589AA7,
    0x0CA5C075, 0xF874B172, 0x0CF914D5, 0x784D3280, 0x4E8CFEBC, 0xC569F575, 0xCDB2A091,
    0x2CC016B4, 0x5C5F4421};

using bloom_type = bloom_filter::bloom_type;

// The two step kinds of the hash, on one byte each.
inline void step_odd(bloom_type& h, unsigned char b) {
  h ^= (h << 7) ^ (static_cast<bloom_type>(b) * (h >> 3));
}
inline void step_even(bloom_type& h, unsigned char b) {
  h ^= ~((h << 11) + (static_cast<bloom_type>(b) ^ (h >> 5)));
}

// The C library's rand() sequence after srand(seed), drawn from a private
// state so that the process-wide sequence is left alone. A 128-byte state is
// the one srand and rand use.
class private_rand {
 public:
  explicit private_rand(unsigned seed) {
    std::memset(&data, 0, sizeof(data));
    std::memset(state, 0, sizeof(state));
    int r = initstate_r(seed, state, sizeof(state), &data);
    vexo_assert(r == 0);
    r = srandom_r(seed, &data);
    vexo_assert(r == 0);
  }
  private_rand(const private_rand&) = delete;
  private_rand& operator=(const private_rand&) = delete;

  int32_t next() {
    int32_t v = 0;
    // Fails only for a null state or result, which cannot happen here.
    (void)random_r(&data, &v);
    return v;
  }

 private:
  random_data data;
  char state[128];
};

}  // namespace bloom_filter_cc

bloom_filter::bloom_filter(std::size_t predicted_element_count,
                           double false_positive_probability, uint64_t seed)
    : insert_count(0),
      target_element_count(predicted_element_count),
      random_seed(seed ? seed : default_seed) {
  vexo_assert(false_positive_probability > 0.0);
  find_optimal_parameters(predicted_element_count, false_positive_probability, salt_count,
                          table_size);
  generate_unique_salt();
  bit_table.assign(table_size, 0);
}

bloom_filter::~bloom_filter() = default;

void bloom_filter::find_optimal_parameters(std::size_t n, double p, uint64_t& k_out,
                                           uint64_t& bytes_out) {
  double min_m = std::numeric_limits<double>::infinity();
  double min_k = 1.0;
  const double dn = static_cast<double>(n);
  for (double k = 1.0; k < 1000.0; k += 1.0) {
    const double m = (-k * dn) / std::log(1.0 - std::pow(p, 1.0 / k));
    // Sizes that are not finite and non-negative are rounding artifacts (a
    // probability so small that 1 - p^(1/k) is 1) or come from p > 1; they
    // are never chosen.
    if (std::isfinite(m) && m >= 0.0 && m < min_m) {
      min_m = m;
      min_k = k;
    }
  }
  if (!std::isfinite(min_m)) {
    min_m = 0.0;
  }
  // Beyond any table that could be allocated; keeps the conversion defined.
  constexpr double max_bits = 0x1p63;
  uint64_t bits = min_m < max_bits ? static_cast<uint64_t>(min_m) : static_cast<uint64_t>(max_bits);
  if (bits % 8 != 0) {
    bits += 8 - bits % 8;
  }
  k_out = static_cast<uint64_t>(min_k);
  bytes_out = bits / 8;
}

void bloom_filter::generate_unique_salt() {
  using bloom_filter_cc::predef_salt;
  using bloom_filter_cc::predef_salt_count;
  const bloom_type seed32 = static_cast<bloom_type>(random_seed);
  if (salt_count <= predef_salt_count) {
    salt.assign(predef_salt, predef_salt + salt_count);
    const std::size_t count = salt.size();
    for (std::size_t i = 0; i < count; ++i) {
      // Entries already updated in this pass are used updated.
      salt[i] = salt[i] * salt[(i + 3) % count] + seed32;
    }
    return;
  }
  salt.assign(predef_salt, predef_salt + predef_salt_count);
  salt.reserve(salt_count);
  bloom_filter_cc::private_rand rng(static_cast<unsigned>(random_seed));
  while (salt.size() < salt_count) {
    const bloom_type a = static_cast<bloom_type>(rng.next());
    const bloom_type b = static_cast<bloom_type>(rng.next());
    const bloom_type v = a * b;
    if (v == 0 || std::find(salt.begin(), salt.end(), v) != salt.end()) {
      continue;
    }
    salt.push_back(v);
  }
}

bloom_filter::bloom_type bloom_filter::hash_ap(const unsigned char* key, std::size_t length,
                                               bloom_type h) {
  using bloom_filter_cc::step_even;
  using bloom_filter_cc::step_odd;
  while (length >= 4) {
    step_odd(h, key[0]);
    step_even(h, key[1]);
    step_odd(h, key[2]);
    step_even(h, key[3]);
    key += 4;
    length -= 4;
  }
  if (length >= 2) {
    step_odd(h, key[0]);
    step_even(h, key[1]);
    key += 2;
    length -= 2;
  }
  if (length > 0) {
    step_odd(h, key[0]);
  }
  return h;
}

bloom_filter::bloom_type bloom_filter::hash_ap(uint32_t value, bloom_type seed) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
      static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  return hash_ap(bytes, sizeof(bytes), seed);
}

void bloom_filter::compute_indices(bloom_type h, std::size_t& bit_index,
                                   std::size_t& bit) const {
  bit_index = h % (table_size * 8);
  bit = bit_index % 8;
}

void bloom_filter::insert(const unsigned char* key, std::size_t length) {
  // A table of 0 bytes (a filter sized for no elements) has no bit to set.
  if (!bit_table.empty()) {
    std::size_t bit_index = 0;
    std::size_t bit = 0;
    for (bloom_type s : salt) {
      compute_indices(hash_ap(key, length, s), bit_index, bit);
      bit_table[bit_index / 8] |= static_cast<cell_type>(1u << bit);
    }
  }
  ++insert_count;
}

void bloom_filter::insert(uint32_t value) {
  if (!bit_table.empty()) {
    std::size_t bit_index = 0;
    std::size_t bit = 0;
    for (bloom_type s : salt) {
      compute_indices(hash_ap(value, s), bit_index, bit);
      bit_table[bit_index / 8] |= static_cast<cell_type>(1u << bit);
    }
  }
  ++insert_count;
}

bool bloom_filter::contains(const unsigned char* key, std::size_t length) const {
  if (table_size == 0 || bit_table.empty()) {
    return false;
  }
  std::size_t bit_index = 0;
  std::size_t bit = 0;
  for (bloom_type s : salt) {
    compute_indices(hash_ap(key, length, s), bit_index, bit);
    if ((bit_table[bit_index / 8] & (1u << bit)) == 0) {
      return false;
    }
  }
  return true;
}

bool bloom_filter::contains(uint32_t value) const {
  if (table_size == 0 || bit_table.empty()) {
    return false;
  }
  std::size_t bit_index = 0;
  std::size_t bit = 0;
  for (bloom_type s : salt) {
    compute_indices(hash_ap(value, s), bit_index, bit);
    if ((bit_table[bit_index / 8] & (1u << bit)) == 0) {
      return false;
    }
  }
  return true;
}

std::size_t bloom_filter::size() const {
  return table_size * 8;
}

double bloom_filter::density() const {
  const std::size_t bytes = std::min<std::size_t>(table_size, bit_table.size());
  if (table_size == 0) {
    return 0.0;
  }
  std::size_t set = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    set += static_cast<std::size_t>(std::popcount(bit_table[i]));
  }
  return static_cast<double>(set) / static_cast<double>(table_size * 8);
}

std::size_t bloom_filter::approx_unique_element_count() const {
  return static_cast<std::size_t>(static_cast<double>(target_element_count) * 2.0 * density());
}

void bloom_filter::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(2, 2, bl);
  vexo::encode(salt_count, bl);
  vexo::encode(insert_count, bl);
  vexo::encode(target_element_count, bl);
  vexo::encode(random_seed, bl);
  vexo::encode(bit_table, bl);
  vexo::encode_finish(env, bl);
}

void bloom_filter::decode_body(vexo::bufferlist::const_iterator& p) {
  vexo::decode(salt_count, p);
  vexo::decode(insert_count, p);
  vexo::decode(target_element_count, p);
  vexo::decode(random_seed, p);
  // Each salt is drawn with a duplicate check over the others: a corrupt
  // count would hang or exhaust memory.
  if (salt_count > max_salt_count) {
    throw vexo::buffer::malformed_input(
        fmt::format("bloom_filter salt_count {} exceeds {}", salt_count, max_salt_count));
  }
  salt.clear();
  generate_unique_salt();
  vexo::decode(bit_table, p);
  table_size = bit_table.size();
}

void bloom_filter::decode(vexo::bufferlist::const_iterator& p) {
  auto env = vexo::decode_start(2, p);
  bloom_filter decoded;
  decoded.decode_body(p);
  vexo::decode_finish(env, p);
  bloom_filter::operator=(std::move(decoded));
}

void bloom_filter::dump(vexo::Formatter* f) const {
  f->dump_unsigned("salt_count", salt_count);
  f->dump_unsigned("table_size", table_size);
  f->dump_unsigned("insert_count", insert_count);
  f->dump_unsigned("target_element_count", target_element_count);
  f->dump_unsigned("random_seed", random_seed);
  f->open_array_section("salt_table");
  for (bloom_type s : salt) {
    f->dump_unsigned("salt", s);
  }
  f->close_section();
  f->open_array_section("bit_table");
  for (cell_type c : bit_table) {
    f->dump_unsigned("byte", c);
  }
  f->close_section();
}

compressible_bloom_filter::compressible_bloom_filter(std::size_t predicted_element_count,
                                                     double false_positive_probability,
                                                     uint64_t seed)
    : bloom_filter(predicted_element_count, false_positive_probability, seed) {
  table_sizes.push_back(table_size);
}

compressible_bloom_filter::~compressible_bloom_filter() = default;

std::size_t compressible_bloom_filter::size() const {
  return table_sizes.empty() ? 0 : table_sizes.back() * 8;
}

std::size_t compressible_bloom_filter::approx_unique_element_count() const {
  if (table_sizes.empty() || table_sizes.front() == 0) {
    return 0;
  }
  return bloom_filter::approx_unique_element_count() * table_sizes.back() / table_sizes.front();
}

void compressible_bloom_filter::compute_indices(bloom_type h, std::size_t& bit_index,
                                                std::size_t& bit) const {
  bit_index = h;
  for (uint64_t s : table_sizes) {
    bit_index %= s * 8;
  }
  bit = bit_index % 8;
}

bool compressible_bloom_filter::compress(double target_ratio) {
  if (bit_table.empty() || table_sizes.empty()) {
    return false;
  }
  // Written so that a NaN ratio is refused too.
  if (!(target_ratio > 0.0 && target_ratio < 1.0)) {
    return false;
  }
  const uint64_t old_size = table_sizes.back();
  const auto new_size =
      static_cast<std::size_t>(static_cast<double>(old_size) * target_ratio);
  if (new_size == 0 || new_size >= old_size) {
    return false;
  }
  table_type folded(bit_table.begin(), bit_table.begin() + static_cast<std::ptrdiff_t>(new_size));
  std::size_t cursor = 0;
  for (std::size_t i = new_size; i < bit_table.size(); ++i) {
    folded[cursor] |= bit_table[i];
    if (++cursor == new_size) {
      cursor = 0;
    }
  }
  bit_table.swap(folded);
  table_sizes.push_back(new_size);
  table_size = new_size;
  return true;
}

void compressible_bloom_filter::encode(vexo::bufferlist& bl) const {
  auto env = vexo::encode_start(2, 2, bl);
  bloom_filter::encode(bl);
  vexo::encode(table_sizes, bl);
  vexo::encode_finish(env, bl);
}

void compressible_bloom_filter::decode(vexo::bufferlist::const_iterator& p) {
  auto env = vexo::decode_start(2, p);
  compressible_bloom_filter decoded;
  decoded.bloom_filter::decode(p);
  vexo::decode(decoded.table_sizes, p);
  vexo::decode_finish(env, p);
  // A lookup reduces a hash modulo every size in turn and indexes the table
  // with the last: a size of 0 divides by zero, a last size other than the
  // table length reads out of bounds. A filter sized for no elements keeps
  // the single size 0 with an empty table, which no lookup reaches.
  const auto& sizes = decoded.table_sizes;
  const bool empty_filter = decoded.bit_table.empty() && sizes.size() == 1 && sizes[0] == 0;
  if (!empty_filter) {
    if (sizes.empty()) {
      throw vexo::buffer::malformed_input("compressible_bloom_filter has no table size");
    }
    for (uint64_t s : sizes) {
      if (s == 0) {
        throw vexo::buffer::malformed_input("compressible_bloom_filter table size of 0");
      }
    }
    if (sizes.back() != decoded.bit_table.size()) {
      throw vexo::buffer::malformed_input(
          fmt::format("compressible_bloom_filter last table size {} differs from table length {}",
                      sizes.back(), decoded.bit_table.size()));
    }
  }
  *this = std::move(decoded);
}

void compressible_bloom_filter::dump(vexo::Formatter* f) const {
  bloom_filter::dump(f);
  f->open_array_section("table_sizes");
  for (uint64_t s : table_sizes) {
    f->dump_unsigned("size", s);
  }
  f->close_section();
}
