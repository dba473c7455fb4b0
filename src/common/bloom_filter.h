// Bloom filters: a probabilistic set of 32-bit values or byte strings.
//
// Stored form (hit sets keep their filters encoded, so the hashing below is
// part of the format). Integers little-endian.
//
//   bloom_filter, envelope v2 compat 2:
//     salt_count            u64
//     insert_count          u64
//     target_element_count  u64
//     random_seed           u64
//     bit table             u32 byte count, then the bytes
//   compressible_bloom_filter, envelope v2 compat 2:
//     the bloom_filter encoding, in its own envelope
//     table_sizes           u32 count, then u64 each
//
// The salts are never stored: they are derived again from salt_count and
// random_seed. Bit k of the table is bit (k % 8) of byte (k / 8), bit 0 the
// least significant.
//
// Decoding refuses a salt_count above 999 (more than the constructor ever
// picks) and, for the compressible filter, a size entry of 0 or a last size
// that differs from the table length: such a filter would loop, exhaust
// memory or divide by zero on lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "include/buffer.h"
#include "include/mempool.h"

namespace vexo {
class Formatter;
}

class bloom_filter {
 public:
  using bloom_type = uint32_t;
  using cell_type = unsigned char;
  // Every byte counts as one item and one byte of the "bloom_filter" pool.
  using table_type = mempool::bloom_filter::vector<cell_type>;

  // The most hash functions the constructor picks, and the most a decoded
  // filter may claim.
  static constexpr uint64_t max_salt_count = 999;
  // The seed that stands for a seed of 0.
  static constexpr uint64_t default_seed = 0xA5A5A5A5;

  // An empty filter (no salts, no table), the target of a decode.
  bloom_filter() = default;
  // Sized for `predicted_element_count` elements at `false_positive_probability`.
  // REQUIRES: false_positive_probability > 0 (asserted). Callers keep it
  // below 1 and insert only into filters sized for at least one element.
  bloom_filter(std::size_t predicted_element_count, double false_positive_probability,
               uint64_t random_seed);
  bloom_filter(const bloom_filter&) = default;
  bloom_filter& operator=(const bloom_filter&) = default;
  bloom_filter(bloom_filter&&) = default;
  bloom_filter& operator=(bloom_filter&&) = default;
  virtual ~bloom_filter();

  void insert(const unsigned char* key, std::size_t length);
  void insert(uint32_t value);
  void insert(std::string_view key) {
    insert(reinterpret_cast<const unsigned char*>(key.data()), key.size());
  }

  // False when the table is empty; true when there are no salts; otherwise
  // whether every salt's bit is set.
  virtual bool contains(uint32_t value) const;
  virtual bool contains(const unsigned char* key, std::size_t length) const;
  bool contains(std::string_view key) const {
    return contains(reinterpret_cast<const unsigned char*>(key.data()), key.size());
  }

  // The table size in bits.
  virtual std::size_t size() const;
  // target_element_count * 2 * density().
  virtual std::size_t approx_unique_element_count() const;

  // Set bits over all bits of the table; 0 for an empty table.
  double density() const;

  bool empty() const { return bit_table.empty(); }
  uint64_t element_count() const { return insert_count; }
  uint64_t get_salt_count() const { return salt_count; }
  uint64_t get_table_size() const { return table_size; }
  uint64_t get_target_element_count() const { return target_element_count; }
  uint64_t get_random_seed() const { return random_seed; }
  const std::vector<bloom_type>& get_salts() const { return salt; }
  const table_type& get_bit_table() const { return bit_table; }

  // The four-step hash of `key` under `seed`.
  static bloom_type hash_ap(const unsigned char* key, std::size_t length, bloom_type seed);
  static bloom_type hash_ap(uint32_t value, bloom_type seed);

  void encode(vexo::bufferlist& bl) const;
  // Throws malformed_input for a newer compat or a salt_count above 999,
  // end_of_buffer for short data; the filter is unchanged when it throws.
  void decode(vexo::bufferlist::const_iterator& p);
  // "salt_count", "table_size", "insert_count", "target_element_count",
  // "random_seed", "salt_table" (of "salt"), "bit_table" (of "byte").
  void dump(vexo::Formatter* f) const;

 protected:
  // The bit index of hash `h` and the bit within its byte.
  virtual void compute_indices(bloom_type h, std::size_t& bit_index, std::size_t& bit) const;

  // Appends the salts for salt_count and random_seed.
  // REQUIRES: salt is empty.
  void generate_unique_salt();

  // Parameters for the constructor: the hash count and table bytes.
  static void find_optimal_parameters(std::size_t predicted_element_count,
                                      double false_positive_probability, uint64_t& salt_count,
                                      uint64_t& table_size);

  // Reads the body of the base encoding into this filter.
  void decode_body(vexo::bufferlist::const_iterator& p);

  std::vector<bloom_type> salt;
  table_type bit_table;
  uint64_t salt_count = 0;
  uint64_t table_size = 0;
  uint64_t insert_count = 0;
  uint64_t target_element_count = 0;
  uint64_t random_seed = 0;
};

// A bloom filter whose table can be folded to a smaller size after the fact.
// Every size it went through is kept, so that a lookup reduces a hash
// through all of them and still finds what was inserted before folding.
class compressible_bloom_filter : public bloom_filter {
 public:
  compressible_bloom_filter() = default;
  compressible_bloom_filter(std::size_t predicted_element_count,
                            double false_positive_probability, uint64_t random_seed);
  compressible_bloom_filter(const compressible_bloom_filter&) = default;
  compressible_bloom_filter& operator=(const compressible_bloom_filter&) = default;
  compressible_bloom_filter(compressible_bloom_filter&&) = default;
  compressible_bloom_filter& operator=(compressible_bloom_filter&&) = default;
  ~compressible_bloom_filter() override;

  std::size_t size() const override;
  std::size_t approx_unique_element_count() const override;

  // Folds the table to (current size * target_ratio) bytes, ORing the bytes
  // beyond the new size onto it cyclically. Returns false, changing
  // nothing, when the table is empty, the ratio is not strictly between 0
  // and 1, or the new size would be 0 or no smaller.
  bool compress(double target_ratio);

  const std::vector<uint64_t>& get_table_sizes() const { return table_sizes; }

  void encode(vexo::bufferlist& bl) const;
  // Also throws malformed_input for a size entry of 0 or a last size that
  // differs from the table length (except the single size 0 of a filter
  // sized for no elements); the filter is unchanged when it throws.
  void decode(vexo::bufferlist::const_iterator& p);
  // The base keys, then "table_sizes" (of "size").
  void dump(vexo::Formatter* f) const;

 protected:
  void compute_indices(bloom_type h, std::size_t& bit_index, std::size_t& bit) const override;

  // First entry the size at construction, last the current table size.
  std::vector<uint64_t> table_sizes;
};
