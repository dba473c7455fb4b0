#include "common/random.h"

#include <pthread.h>

#include <chrono>
#include <exception>

namespace vexo::util {
inline namespace version_1_0_3 {
namespace detail {

uint32_t random_device_seed() {
  try {
    std::random_device device("default");
    return static_cast<uint32_t>(device());
  } catch (const std::exception&) {
    // No entropy source: fall back to values that differ between threads and
    // between runs, which is all that seeding needs.
    const uint64_t t =
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const uint64_t id = static_cast<uint64_t>(pthread_self());
    uint64_t x = t ^ (id * 0x9E3779B97F4A7C15ull);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return static_cast<uint32_t>(x);
  }
}

}  // namespace detail
}  // namespace version_1_0_3
}  // namespace vexo::util
