#include "common/Cycles.h"

#include <sys/time.h>

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "include/vexo_assert.h"

double Cycles::cycles_per_sec = 0;

namespace cycles_cc {

class HardwareSource : public Cycles::Source {
 public:
  int read_wall_clock(struct timeval* tv) override { return gettimeofday(tv, nullptr); }
  uint64_t read_counter() override { return Cycles::rdtsc(); }
};

// A non-negative finite double rounded down to uint64_t, saturating.
uint64_t to_u64(double v) {
  if (!(v >= 0))
    return 0;  // negative or NaN
  if (v >= 18446744073709551616.0) {
    return UINT64_MAX;
  }
  return static_cast<uint64_t>(v);
}

}  // namespace cycles_cc

uint64_t Cycles::rdtsc() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return 0;
#endif
}

void Cycles::init() {
  cycles_cc::HardwareSource source;
  init(source);
}

void Cycles::init(Source& source) {
  if (cycles_per_sec != 0) {
    return;
  }
  if (source.read_counter() == 0) {
    return;
  }

  double old_cycles = 0;
  while (true) {
    struct timeval start_time, stop_time;
    if (source.read_wall_clock(&start_time) != 0) {
      vexo_abort_msg("couldn't read clock");
    }
    const uint64_t start_cycles = source.read_counter();
    uint64_t stop_cycles;
    double micros;
    do {
      if (source.read_wall_clock(&stop_time) != 0) {
        vexo_abort_msg("couldn't read clock");
      }
      stop_cycles = source.read_counter();
      micros = double(stop_time.tv_sec - start_time.tv_sec) * 1000000.0 +
               double(stop_time.tv_usec - start_time.tv_usec);
    } while (micros <= 10000);
    const double new_cycles = double(stop_cycles - start_cycles) * 1000000.0 / micros;
    cycles_per_sec = new_cycles;
    const double delta = new_cycles / 1000.0;
    if (old_cycles > new_cycles - delta && old_cycles < new_cycles + delta) {
      return;
    }
    old_cycles = new_cycles;
  }
}

double Cycles::per_second() {
  return cycles_per_sec;
}

double Cycles::to_seconds(uint64_t cycles, double rate) {
  if (rate == 0) {
    rate = cycles_per_sec;
  }
  if (rate == 0) {
    return 0;
  }
  return double(cycles) / rate;
}

uint64_t Cycles::from_seconds(double seconds, double rate) {
  if (rate == 0) {
    rate = cycles_per_sec;
  }
  return cycles_cc::to_u64(std::floor(rate * seconds + 0.5));
}

uint64_t Cycles::to_nanoseconds(uint64_t cycles, double rate) {
  if (rate == 0) {
    rate = cycles_per_sec;
  }
  if (rate == 0) {
    return 0;
  }
  return cycles_cc::to_u64(std::floor(double(cycles) * 1e9 / rate + 0.5));
}

uint64_t Cycles::to_microseconds(uint64_t cycles, double rate) {
  return to_nanoseconds(cycles, rate) / 1000;
}

uint64_t Cycles::from_nanoseconds(uint64_t ns, double rate) {
  if (rate == 0) {
    rate = cycles_per_sec;
  }
  return cycles_cc::to_u64(std::floor(rate * double(ns) / 1e9 + 0.5));
}

void Cycles::sleep(uint64_t us) {
  const uint64_t ns = us > UINT64_MAX / 1000 ? UINT64_MAX : us * 1000;
  const uint64_t start = rdtsc();
  const uint64_t wait = from_nanoseconds(ns);
  // A deadline beyond the counter's range waits until the counter's end.
  const uint64_t stop = wait > UINT64_MAX - start ? UINT64_MAX : start + wait;
  while (rdtsc() < stop) {
  }
}

void Cycles::reset_for_testing() {
  cycles_per_sec = 0;
}
