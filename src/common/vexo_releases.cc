#include "common/vexo_releases.h"

#include <array>
#include <ostream>

namespace vexo_releases {

constexpr int newest = static_cast<int>(vexo_release_t::max) - 1;

// Indexed by release number; entry 0 is the unknown release.
constexpr std::array<const char*, newest + 1> names = {
    "unknown", "vurmelto",   "quessan", "zorbimanti", "kavrilto", "tuvossa",  "oblanta",  "peldo",
    "wistra",  "sobrevanti", "tormi",   "fessil",     "ostravel", "drovo",    "zellomir", "ruvanta",
    "helmoor", "gavrel",     "yolm",    "brann",      "mirozel",  "cavotine",
};
static_assert(vexo_release() == vexo_release_t::cavotine && newest == 21);

// Each step adds feature bits to the one before it.
constexpr std::uint64_t mask_up_to_3 = 1ull << 18;
constexpr std::uint64_t mask_4 = mask_up_to_3 | (1ull << 25) | (1ull << 30);
constexpr std::uint64_t mask_6 = mask_4 | (1ull << 35) | (1ull << 41);
constexpr std::uint64_t mask_8 = mask_6 | (1ull << 48);
constexpr std::uint64_t mask_10 = mask_8 | (1ull << 58);
constexpr std::uint64_t mask_11 = mask_10 | (1ull << 59);
constexpr std::uint64_t mask_12 = mask_11 | (1ull << 21) | (1ull << 57);
constexpr std::uint64_t mask_18 = mask_12 | (1ull << 28) | (1ull << 31);
constexpr std::uint64_t mask_19 = mask_18 | (1ull << 38);
static_assert(mask_4 == 0x42040000ull && mask_6 == 0x20842040000ull &&
              mask_8 == 0x1020842040000ull && mask_10 == 0x401020842040000ull &&
              mask_11 == 0xc01020842040000ull && mask_12 == 0xe01020842240000ull &&
              mask_18 == 0xe010208d2240000ull && mask_19 == 0xe010248d2240000ull);

}  // namespace vexo_releases

const char* vexo_release_name(int release) {
  if (release < 0) {
    return "unspecified";
  }
  if (release > vexo_releases::newest) {
    return "unknown";
  }
  return vexo_releases::names[release];
}

vexo_release_t vexo_release_from_name(std::string_view name) {
  for (int r = 1; r <= vexo_releases::newest; ++r) {
    if (name == vexo_releases::names[r]) {
      return static_cast<vexo_release_t>(r);
    }
  }
  return vexo_release_t::unknown;
}

std::uint64_t vexo_release_features(int release) {
  using namespace vexo_releases;
  if (release <= 3) {
    return mask_up_to_3;
  }
  if (release <= 5) {
    return mask_4;
  }
  if (release <= 7) {
    return mask_6;
  }
  if (release <= 9) {
    return mask_8;
  }
  if (release == 10) {
    return mask_10;
  }
  if (release == 11) {
    return mask_11;
  }
  if (release <= 17) {
    return mask_12;
  }
  if (release == 18) {
    return mask_18;
  }
  return mask_19;
}

int vexo_release_from_features(std::uint64_t features) {
  int candidate = vexo_releases::newest;
  for (int n = 1; n <= vexo_releases::newest + 1; ++n) {
    if ((vexo_release_features(n) & ~features) != 0) {
      candidate = n - 1;
      break;
    }
  }
  while (candidate > 1 &&
         vexo_release_features(candidate - 1) == vexo_release_features(candidate)) {
    --candidate;
  }
  return candidate;
}

std::ostream& operator<<(std::ostream& out, vexo_release_t release) {
  return out << vexo_release_name(static_cast<std::uint8_t>(release));
}

bool can_upgrade_from(vexo_release_t from, std::string_view from_name, std::ostream& err) {
  if (from == vexo_release_t::unknown) {
    return true;
  }
  const auto from_byte = static_cast<std::uint8_t>(from);
  const auto cutoff = static_cast<vexo_release_t>(static_cast<std::uint8_t>(from_byte + 2));
  const vexo_release_t to = vexo_release();
  if (!(cutoff < to)) {
    return true;
  }
  err << "recorded " << from_name << " " << static_cast<int>(from_byte) << " (" << from << ") "
      << "is more than two releases older than installed " << static_cast<int>(to) << " (" << to
      << "); "
      << "you can only upgrade 2 releases at a time\n"
      << "you should first upgrade to ";
  // The two releases after `from`, counted in bytes. The count bound keeps
  // the walk finite where the cutoff is 255 and the byte would wrap past it.
  auto r = static_cast<std::uint8_t>(from_byte + 1);
  for (int listed = 0; listed < 2 && r <= static_cast<std::uint8_t>(cutoff); ++listed, ++r) {
    const auto release = static_cast<vexo_release_t>(r);
    err << static_cast<int>(r) << " (" << release << ")" << (release < cutoff ? " or " : "\n");
  }
  return false;
}
