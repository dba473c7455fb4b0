// inodeno_t: a 64-bit inode number of the file system.
//
// Wire form (no envelope): 8 bytes, little-endian. Ordered as an unsigned
// number; converts to and from uint64_t so that it works as the value type
// of an interval set.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>

struct inodeno_t {
  uint64_t val = 0;

  constexpr inodeno_t() = default;
  constexpr inodeno_t(uint64_t v) : val(v) {}  // NOLINT: a wrapped integer

  constexpr operator uint64_t() const { return val; }  // NOLINT

  constexpr inodeno_t& operator++() {
    ++val;
    return *this;
  }
  constexpr inodeno_t operator++(int) { return inodeno_t(val++); }
  constexpr inodeno_t& operator--() {
    --val;
    return *this;
  }
  constexpr inodeno_t operator--(int) { return inodeno_t(val--); }
  constexpr inodeno_t& operator+=(uint64_t d) {
    val += d;
    return *this;
  }
  constexpr inodeno_t& operator-=(uint64_t d) {
    val -= d;
    return *this;
  }

  // The wire form's field list for the encoding templates (include/denc.h).
  template <typename Self, typename Field>
  static void denc_members(Self& v, Field&& field) {
    field(v.val);
  }
};

// "0x" and lower-case hexadecimal; the stream is left in decimal.
std::ostream& operator<<(std::ostream& out, inodeno_t ino);

template <>
struct std::hash<inodeno_t> {
  size_t operator()(inodeno_t i) const noexcept { return std::hash<uint64_t>()(i.val); }
};
