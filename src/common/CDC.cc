#include "common/CDC.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "common/FastCDC.h"
#include "common/FixedCDC.h"
#include "include/buffer.h"

std::unique_ptr<CDC> CDC::create(const std::string& type, int bits, int windowbits) {
  if (type == "fastcdc") {
    return std::make_unique<FastCDC>(bits, windowbits);
  }
  if (type == "fixed") {
    return std::make_unique<FixedCDC>(bits);
  }
  return nullptr;
}

void generate_buffer(int size, vexo::bufferlist* outbl, int seed) {
  // The seed is sign-extended to 64 bits.
  const auto seed64 = static_cast<std::mt19937_64::result_type>(static_cast<int64_t>(seed));
  std::mt19937_64 data(seed64);
  std::mt19937_64 sizes(seed64);
  outbl->clear();
  uint64_t left = size > 0 ? static_cast<uint64_t>(size) : 0;
  while (left > 0) {
    const uint64_t n = std::min<uint64_t>(left, (sizes() & 0xFFFF0) + 16);
    vexo::bufferptr p(static_cast<unsigned>(n));
    char* out = p.c_str();
    const uint64_t words = n / 8;
    for (uint64_t i = 0; i < words; ++i) {
      const uint64_t v = data();
      for (int b = 0; b < 8; ++b) {
        out[i * 8 + b] = static_cast<char>(v >> (8 * b));
      }
    }
    std::memset(out + words * 8, 0, n - words * 8);
    outbl->append(std::move(p));
    left -= n;
  }
}
