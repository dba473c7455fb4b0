#include <gtest/gtest.h>

#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "common/Cycles.h"

namespace test_cycles {

// Starts and ends every test uncalibrated, so tests do not see each other's
// rate. Named after the suite.
class cycles : public ::testing::Test {
 protected:
  void SetUp() override { Cycles::reset_for_testing(); }
  void TearDown() override { Cycles::reset_for_testing(); }
};

// A simulated clock and counter. Every wall-clock read advances time by
// 3 ms; the counter runs at `rate_before` cycles per microsecond until
// `switch_us`, then at `rate_after`. With this step a calibration pass is
// five clock reads: one start and four reads to pass 10 ms.
class FakeSource : public Cycles::Source {
 public:
  FakeSource(double rate_before, double rate_after, uint64_t switch_us)
      : rate_before(rate_before), rate_after(rate_after), switch_us(switch_us) {}

  int read_wall_clock(struct timeval* tv) override {
    ++clock_reads;
    if (clock_reads == fail_at_read) {
      errno = EFAULT;
      return -1;
    }
    counter += step_us * (now_us < switch_us ? rate_before : rate_after);
    now_us += step_us;
    tv->tv_sec = static_cast<time_t>(start_sec + now_us / 1000000);
    tv->tv_usec = static_cast<suseconds_t>(now_us % 1000000);
    return 0;
  }
  uint64_t read_counter() override {
    ++counter_reads;
    return zero_counter ? 0 : static_cast<uint64_t>(counter);
  }

  static constexpr uint64_t step_us = 3000;
  // Starts just before a second boundary, so microseconds wrap in pass one.
  static constexpr uint64_t start_sec = 1700000000;
  double rate_before;
  double rate_after;
  uint64_t switch_us;
  uint64_t now_us = 994000;
  double counter = 1e6;
  int clock_reads = 0;
  int counter_reads = 0;
  int fail_at_read = 0;  // 0: never
  bool zero_counter = false;
};

TEST_F(cycles, ConversionsWithAnExplicitRate) {
  const double rate = 2e9;
  EXPECT_EQ(Cycles::to_nanoseconds(3, rate), 2u);      // 1.5 rounds half up
  EXPECT_EQ(Cycles::to_nanoseconds(1, rate), 1u);      // 0.5 rounds up
  EXPECT_EQ(Cycles::to_microseconds(2999, rate), 1u);  // 1499.5 -> 1500 ns -> 1 us
  EXPECT_EQ(Cycles::to_microseconds(1999, rate), 1u);
  EXPECT_EQ(Cycles::to_microseconds(1998, rate), 0u);
  EXPECT_EQ(Cycles::from_nanoseconds(1, rate), 2u);
  EXPECT_EQ(Cycles::from_nanoseconds(1000, 1.0005e9), 1001u);  // 1000.5 rounds up
  EXPECT_DOUBLE_EQ(Cycles::to_seconds(2000000000, rate), 1.0);
  EXPECT_DOUBLE_EQ(Cycles::to_seconds(1, 4.0), 0.25);
  EXPECT_EQ(Cycles::from_seconds(1.0, rate), 2000000000u);
  EXPECT_EQ(Cycles::from_seconds(0.25, 3.0), 1u);  // 0.75 + 0.5 -> 1
  // Nothing was calibrated by any of this.
  EXPECT_EQ(Cycles::per_second(), 0);
}

TEST_F(cycles, LargeAndOutOfRangeResults) {
  // Results at and above 2^63 keep their value.
  EXPECT_EQ(Cycles::from_nanoseconds(uint64_t(1) << 62, 2e9), uint64_t(1) << 63);
  EXPECT_EQ(Cycles::from_seconds(9223372036854775808.0 * 1.5, 1.0),
            (uint64_t(1) << 63) + (uint64_t(1) << 62));
  EXPECT_EQ(Cycles::to_nanoseconds(uint64_t(1) << 63, 1e9), uint64_t(1) << 63);
  // Beyond 64 bits saturates; below zero gives 0.
  EXPECT_EQ(Cycles::to_nanoseconds(UINT64_MAX, 1.0), UINT64_MAX);
  EXPECT_EQ(Cycles::from_seconds(1e30, 1e9), UINT64_MAX);
  EXPECT_EQ(Cycles::from_seconds(-1.0, 1e9), 0u);
  EXPECT_EQ(Cycles::to_nanoseconds(10, -1e9), 0u);
}

TEST_F(cycles, NoRateGivesZeroNotADivisionByZero) {
  EXPECT_EQ(Cycles::to_seconds(12345), 0.0);
  EXPECT_EQ(Cycles::to_nanoseconds(12345), 0u);
  EXPECT_EQ(Cycles::to_microseconds(12345), 0u);
  EXPECT_EQ(Cycles::from_nanoseconds(12345), 0u);
  EXPECT_EQ(Cycles::from_seconds(1.0), 0u);
  Cycles::sleep(1000);  // no rate: nothing to wait for
}

// Calibration ends once two successive passes agree within 0.1%; the rate
// of the last pass is kept.
TEST_F(cycles, CalibrationRunsUntilTwoPassesAgree) {
  struct Case {
    double before;  // cycles per microsecond during pass one
    double after;   // from pass two on
    int passes;
  };
  const Case cases[] = {
      {2000, 2000, 2},   {2000, 2001.9, 2},  // 0.095% apart
      {2000, 1998.1, 2}, {2000, 2002.1, 3},  // 0.105% apart
      {2100, 2000, 3},   {1000, 3000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.after));
    Cycles::reset_for_testing();
    FakeSource source(c.before, c.after, 1009000);  // the end of pass one
    Cycles::init(source);
    EXPECT_EQ(source.clock_reads, 5 * c.passes);
    EXPECT_NEAR(Cycles::per_second(), c.after * 1e6, 1.0);
  }
  // The process-wide rate now serves conversions that pass no rate.
  const double rate = Cycles::per_second();
  EXPECT_DOUBLE_EQ(Cycles::to_seconds(static_cast<uint64_t>(rate)), 1.0);
  EXPECT_EQ(Cycles::from_seconds(1.0), static_cast<uint64_t>(rate + 0.5));
  EXPECT_EQ(Cycles::to_nanoseconds(static_cast<uint64_t>(rate / 1000)), 1000000u);
}

TEST_F(cycles, InitMeasuresOnlyOnce) {
  FakeSource first(2000, 2000, 0);
  Cycles::init(first);
  const double rate = Cycles::per_second();
  ASSERT_NE(rate, 0);
  FakeSource second(5000, 5000, 0);
  Cycles::init(second);
  EXPECT_EQ(second.clock_reads, 0);
  EXPECT_EQ(second.counter_reads, 0);
  EXPECT_EQ(Cycles::per_second(), rate);
}

TEST_F(cycles, NoCounterLeavesTheRateUnset) {
  FakeSource source(2000, 2000, 0);
  source.zero_counter = true;
  Cycles::init(source);
  EXPECT_EQ(Cycles::per_second(), 0);
  EXPECT_EQ(source.clock_reads, 0);
}

TEST_F(cycles, ClockFailureAborts) {
  for (int fail_at : {1, 3, 6}) {  // a pass start, inside the loop, pass two
    SCOPED_TRACE(fail_at);
    EXPECT_DEATH(
        {
          FakeSource source(2100, 2000, 1009000);
          source.fail_at_read = fail_at;
          Cycles::init(source);
        },
        "couldn't read clock");
  }
}

// The real counter: calibration finds a rate, and sleep waits at least as
// many cycles as it was asked for. No wall-clock accuracy is checked.
TEST_F(cycles, HardwareCounter) {
  if (Cycles::rdtsc() == 0) {
    GTEST_SKIP() << "no time-stamp counter";
  }
  Cycles::init();
  ASSERT_GT(Cycles::per_second(), 0);
  const uint64_t start = Cycles::rdtsc();
  Cycles::sleep(200);
  EXPECT_GE(Cycles::rdtsc() - start, Cycles::from_nanoseconds(200000));
}

}  // namespace test_cycles
