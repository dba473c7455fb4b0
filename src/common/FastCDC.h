// Content-defined chunking with a rolling gear hash (FastCDC): a piece ends
// where the hash of the bytes before a position matches a bit mask. The
// mask has more bits (cuts are rarer) below half the target size and fewer
// above twice the target size, and pieces are bounded by 2^min_bits and
// 2^max_bits (except the last, which may be shorter).
//
// The gear table and the masks come from MT19937-64 with its default seed
// 5489: every process and every object with the same bits computes the same
// pieces.
#pragma once

#include <array>
#include <cstdint>

#include "common/CDC.h"

class FastCDC : public CDC {
 public:
  explicit FastCDC(int target = 18, int window_bits = 0) { _setup(target, window_bits); }

  void calc_chunks(const vexo::bufferlist& inputdata,
                   std::vector<std::pair<uint64_t, uint64_t>>* chunks) const override;
  void set_target_bits(int target, int window_bits = 2) override { _setup(target, window_bits); }

  int get_target_bits() const { return target_bits; }
  int get_min_bits() const { return min_bits; }
  int get_max_bits() const { return max_bits; }
  uint64_t get_target_mask() const { return target_mask; }
  uint64_t get_strict_mask() const { return strict_mask; }
  uint64_t get_loose_mask() const { return loose_mask; }
  const std::array<uint64_t, 256>& get_gear() const { return gear; }

 private:
  // Valid parameters: min_bits >= 6 (the 64-byte window fits the smallest
  // piece), 3 <= target_bits, max_bits <= 30. Others are brought into
  // range: target_bits to 3..29, min_bits up to 6, max_bits down to 30
  // (and never below min_bits); window bits of 0 or less mean 2.
  void _setup(int target, int window_bits);

  int target_bits = 0;
  int min_bits = 0;
  int max_bits = 0;
  uint64_t target_mask = 0;  // target_bits one-bits
  uint64_t strict_mask = 0;  // target_bits + 2, a superset of target_mask
  uint64_t loose_mask = 0;   // target_bits - 2, a subset of target_mask
  std::array<uint64_t, 256> gear{};
  // Bytes hashed before the first possible cut of a piece.
  const uint64_t window = 64;
};
