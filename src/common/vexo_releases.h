// Releases: their numbers, names, required feature masks and the upgrade
// rule for stores recorded by an older release.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

// A release number, one byte: 0 is unknown, 1 to 21 are the releases in
// order. Bytes of 0x80 and above read as negative numbers ("unspecified")
// and order before every release (see the relational operators below).
enum class vexo_release_t : std::uint8_t {
  unknown = 0,
  vurmelto = 1,
  quessan = 2,
  zorbimanti = 3,
  kavrilto = 4,
  tuvossa = 5,
  oblanta = 6,
  peldo = 7,
  wistra = 8,
  sobrevanti = 9,
  tormi = 10,
  fessil = 11,
  ostravel = 12,
  drovo = 13,
  zellomir = 14,
  ruvanta = 15,
  helmoor = 16,
  gavrel = 17,
  yolm = 18,
  brann = 19,
  mirozel = 20,
  cavotine = 21,
  max,  // one past the newest release
};

// Release ordering: x is older than y when x read as a signed byte is
// negative; otherwise not when y read as a signed byte is negative;
// otherwise the unsigned values decide. Equality is the plain byte equality.
constexpr bool operator<(vexo_release_t x, vexo_release_t y) {
  const auto sx = static_cast<std::int8_t>(x);
  const auto sy = static_cast<std::int8_t>(y);
  if (sx < 0) {
    return true;
  }
  if (sy < 0) {
    return false;
  }
  return static_cast<std::uint8_t>(x) < static_cast<std::uint8_t>(y);
}
constexpr bool operator>(vexo_release_t x, vexo_release_t y) {
  return y < x;
}
constexpr bool operator<=(vexo_release_t x, vexo_release_t y) {
  return !(y < x);
}
constexpr bool operator>=(vexo_release_t x, vexo_release_t y) {
  return !(x < y);
}

// Writes the release name of the byte taken as 0 to 255: the name for 1 to
// 21, "unknown" otherwise (the number itself is never written).
std::ostream& operator<<(std::ostream& out, vexo_release_t release);

// The release of this program, the newest of the table.
constexpr vexo_release_t vexo_release() {
  return vexo_release_t::cavotine;
}

// The name of releases 1 to 21, "unspecified" for any negative number and
// "unknown" for 0 and numbers above 21. Static text.
const char* vexo_release_name(int release);

// The exact name (same bytes, case-sensitive) of a release gives its
// number; anything else gives vexo_release_t::unknown.
vexo_release_t vexo_release_from_name(std::string_view name);

// The cluster feature bits a release requires of its peers. Numbers at or
// below 3, including 0 and negatives, share the oldest mask; numbers from 19
// up share the newest.
std::uint64_t vexo_release_features(int release);

// The oldest release among those whose mask equals that of the newest
// release the given mask supports; 0 when it lacks even the oldest mask.
int vexo_release_from_features(std::uint64_t features);

// Whether a store recorded by release `from` (under the setting or key
// `from_name`, e.g. "require_osd_release") may be opened by this release:
// unknown and releases at most two older are accepted. A refusal writes the
// explanation and the releases to upgrade to first into `err`.
[[nodiscard]] bool can_upgrade_from(vexo_release_t from, std::string_view from_name,
                                    std::ostream& err);
