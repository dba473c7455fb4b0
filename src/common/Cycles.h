// Short intervals measured with the processor's time-stamp counter.
//
// One process-wide rate (counter cycles per second) is measured once by
// Cycles::init against the wall clock. Every conversion takes a rate; 0
// selects the process-wide one. While no rate is known (0 and never
// calibrated) conversions from cycles give 0, never a division by zero.
// Results that do not fit in 64 unsigned bits saturate; negative or
// non-finite ones give 0.
#pragma once

#include <cstdint>

struct timeval;

class Cycles {
 public:
  // What calibration reads. The default reads gettimeofday and the counter;
  // tests substitute their own.
  class Source {
   public:
    virtual ~Source() = default;
    // 0, or -1 with errno set.
    virtual int read_wall_clock(struct timeval* tv) = 0;
    virtual uint64_t read_counter() = 0;
  };

  // Calibrates the process-wide rate: repeated passes of a little over
  // 10 ms each, until two successive estimates agree within 0.1%. Returns at
  // once when a rate is already known or the counter reads 0 (no counter).
  // A failing wall clock aborts the process ("couldn't read clock").
  // Not for concurrent first calls: run it before threads that convert.
  static void init();
  static void init(Source& source);

  // The raw counter; 0 where the processor has none.
  static uint64_t rdtsc();

  // The process-wide rate; 0 before calibration.
  static double per_second();

  static double to_seconds(uint64_t cycles, double cycles_per_sec = 0);
  static uint64_t from_seconds(double seconds, double cycles_per_sec = 0);
  static uint64_t to_nanoseconds(uint64_t cycles, double cycles_per_sec = 0);
  static uint64_t to_microseconds(uint64_t cycles, double cycles_per_sec = 0);
  static uint64_t from_nanoseconds(uint64_t ns, double cycles_per_sec = 0);

  // Busy-waits `us` microseconds on the counter, yielding nothing.
  static void sleep(uint64_t us);

  // Forgets the calibration, so that init() measures again. Tests only.
  static void reset_for_testing();

 private:
  static double cycles_per_sec;
};
