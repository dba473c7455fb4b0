// Pieces of a fixed power-of-two size; the last one takes the rest.
#pragma once

#include "common/CDC.h"

class FixedCDC : public CDC {
 public:
  explicit FixedCDC(int target = 18) { set_target_bits(target, 0); }

  void calc_chunks(const vexo::bufferlist& inputdata,
                   std::vector<std::pair<uint64_t, uint64_t>>* chunks) const override;
  // chunk_size = 2^target; the window bits are ignored. Bits outside 0 to 62
  // are taken as the nearest of them.
  void set_target_bits(int target, int windowbits = 0) override;

  uint64_t get_chunk_size() const { return chunk_size; }

 private:
  uint64_t chunk_size = 0;
};
