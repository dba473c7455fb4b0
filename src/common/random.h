// Per-thread random numbers.
//
// Every thread draws from its own engine, created on the thread's first use
// and seeded at once from the system random device, so no lock is taken.
// The default engine is the minimal-standard linear congruential generator
// (multiplier 16807, increment 0, modulus 2^31 - 1). Not for secrets.
#pragma once

#include <cstdint>
#include <random>
#include <type_traits>
#include <utility>

namespace vexo::util {
inline namespace version_1_0_3 {
namespace detail {

using minstd_engine = std::linear_congruential_engine<unsigned long, 16807ul, 0ul, 2147483647ul>;

// One 32-bit value of the system random device (token "default"). Should
// the device be unusable, a value mixed from the clocks and the thread.
uint32_t random_device_seed();

// Seeds `e` with `value`. For a linear congruential engine the value is
// reduced modulo the engine's modulus first, and a result of 0, which would
// leave a multiplicative generator stuck at 0, becomes 1.
template <typename EngineT>
void seed_rng(EngineT& e, uint64_t value) {
  if constexpr (requires { EngineT::modulus; }) {
    if constexpr (EngineT::modulus != 0) {
      value %= EngineT::modulus;
    }
    if (value == 0) {
      value = 1;
    }
  }
  e.seed(static_cast<typename EngineT::result_type>(value));
}

// The calling thread's engine of type EngineT, seeded from the random
// device on the thread's first use.
template <typename EngineT = minstd_engine>
EngineT& engine() {
  thread_local EngineT e = [] {
    EngineT fresh;
    seed_rng(fresh, random_device_seed());
    return fresh;
  }();
  return e;
}

// Reseeds the calling thread's engine from the system random device.
template <typename EngineT = minstd_engine>
void randomize_rng() {
  seed_rng(engine<EngineT>(), random_device_seed());
}

}  // namespace detail

// A number drawn uniformly from the closed range [min, max] (the bounds are
// swapped when given the wrong way round) with the standard uniform
// distribution over the calling thread's engine. Integer ranges wider than
// the engine's span combine several draws.
template <typename NumberT, typename EngineT = detail::minstd_engine>
NumberT generate_random_number(NumberT min, NumberT max) {
  static_assert(std::is_arithmetic_v<NumberT>);
  if (max < min) {
    std::swap(min, max);
  }
  if constexpr (std::is_integral_v<NumberT>) {
    std::uniform_int_distribution<NumberT> dist(min, max);
    return dist(detail::engine<EngineT>());
  } else {
    std::uniform_real_distribution<NumberT> dist(min, max);
    return dist(detail::engine<EngineT>());
  }
}

// A number drawn uniformly from [0, max].
template <typename NumberT, typename EngineT = detail::minstd_engine>
NumberT generate_random_number(NumberT max) {
  return generate_random_number<NumberT, EngineT>(NumberT(0), max);
}

}  // namespace version_1_0_3
}  // namespace vexo::util
