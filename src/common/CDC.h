// Chunkers: cut the bytes of a buffer list into consecutive pieces, each
// reported as (offset, length). The boundaries are a pure function of the
// content and the parameters, the same in every process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/buffer_fwd.h"

class CDC {
 public:
  virtual ~CDC() = default;

  // Appends the pieces of `inputdata` to *chunks in offset order, covering
  // it without gaps; nothing for an empty list. Never clears *chunks.
  virtual void calc_chunks(const vexo::bufferlist& inputdata,
                           std::vector<std::pair<uint64_t, uint64_t>>* chunks) const = 0;

  // Pieces of about 2^bits bytes; window_bits bounds FastCDC's pieces to
  // 2^(bits - window_bits) .. 2^(bits + window_bits) (0 means 2). Must not
  // run while calc_chunks does.
  virtual void set_target_bits(int bits, int windowbits = 2) = 0;

  // "fastcdc" or "fixed" (exactly); empty for any other name, which means
  // no chunking.
  static std::unique_ptr<CDC> create(const std::string& type, int bits, int windowbits = 0);
};

// Replaces *outbl with `size` pseudo-random bytes (MT19937-64 seeded with
// `seed`) in segments of 16 to 1,048,576 bytes, multiples of 16 except the
// last. The same size and seed give the same bytes and segments; the last
// size % 8 bytes are zero.
void generate_buffer(int size, vexo::bufferlist* outbl, int seed = 0);
