#include "common/FastCDC.h"

#include <algorithm>
#include <random>

#include "include/buffer.h"
#include "include/vexo_assert.h"

namespace fastcdc_cc {

// Walks the segments of a buffer list in place.
class SegmentCursor {
 public:
  explicit SegmentCursor(const vexo::bufferlist& bl)
      : it(bl.buffers().begin()), end(bl.buffers().end()) {}

  // Makes the current range non-empty, unless the list is exhausted.
  void fill() {
    while (pos == stop && it != end) {
      if (it->length() > 0) {
        pos = reinterpret_cast<const unsigned char*>(it->c_str());
        stop = pos + it->length();
      }
      ++it;
    }
  }
  void skip(uint64_t n) {
    while (n > 0) {
      fill();
      const uint64_t k = std::min<uint64_t>(n, static_cast<uint64_t>(stop - pos));
      pos += k;
      n -= k;
    }
  }

  vexo::bufferlist::buffers_t::const_iterator it;
  vexo::bufferlist::buffers_t::const_iterator end;
  const unsigned char* pos = nullptr;
  const unsigned char* stop = nullptr;
};

}  // namespace fastcdc_cc

void FastCDC::_setup(int target, int window_bits) {
  if (window_bits <= 0) {
    window_bits = 2;
  }
  target_bits = std::clamp(target, 3, 29);
  min_bits = std::max(target_bits - window_bits, 6);
  max_bits = std::max(std::min(target_bits + window_bits, 30), min_bits);

  std::mt19937_64 engine;  // default seed 5489
  for (auto& g : gear) {
    g = engine();
  }

  // Nested masks from one sequence of distinct random bits.
  loose_mask = target_mask = strict_mask = 0;
  uint64_t mask = 0;
  int bits = 0;
  while (bits < target_bits + 2) {
    const uint64_t bit = uint64_t(1) << (engine() % 64);
    if (mask & bit) {
      continue;
    }
    mask |= bit;
    ++bits;
    if (bits == target_bits - 2) {
      loose_mask = mask;
    } else if (bits == target_bits) {
      target_mask = mask;
    } else if (bits == target_bits + 2) {
      strict_mask = mask;
    }
  }
}

void FastCDC::calc_chunks(const vexo::bufferlist& inputdata,
                          std::vector<std::pair<uint64_t, uint64_t>>* chunks) const {
  const uint64_t len = inputdata.length();
  const uint64_t min_size = uint64_t(1) << min_bits;
  fastcdc_cc::SegmentCursor cur(inputdata);
  uint64_t start = 0;
  while (start < len) {
    if (min_size >= len - start) {
      chunks->emplace_back(start, len - start);
      break;
    }
    // Bytes before the window cannot end a piece: skip them unhashed.
    cur.skip(min_size - window);
    uint64_t h = 0;
    for (uint64_t i = 0; i < window;) {
      cur.fill();
      const uint64_t n = std::min<uint64_t>(window - i, static_cast<uint64_t>(cur.stop - cur.pos));
      for (uint64_t k = 0; k < n; ++k) {
        h = (h << 1) ^ gear[cur.pos[k]];
      }
      cur.pos += n;
      i += n;
    }
    uint64_t pos = start + min_size;
    vexo_assert(pos < len);

    // Tests each position before hashing its byte; true at a cut.
    auto phase = [&](uint64_t limit, uint64_t mask) {
      limit = std::min(limit, len);
      while (pos < limit) {
        cur.fill();
        const unsigned char* p = cur.pos;
        const uint64_t n = std::min<uint64_t>(limit - pos, static_cast<uint64_t>(cur.stop - p));
        for (uint64_t k = 0; k < n; ++k) {
          if ((h & mask) == mask) {
            cur.pos = p + k;
            pos += k;
            return true;
          }
          h = (h << 1) ^ gear[p[k]];
        }
        cur.pos = p + n;
        pos += n;
      }
      return false;
    };
    if (!phase(start + (uint64_t(1) << (target_bits - 1)), strict_mask) &&
        !phase(start + (uint64_t(1) << (target_bits + 1)), target_mask)) {
      phase(start + (uint64_t(1) << max_bits), loose_mask);
    }
    chunks->emplace_back(start, pos - start);
    start = pos;
  }
}
