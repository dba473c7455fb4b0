#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/strtol.h"
#include "common/vexo_time.h"
#include "common/vexo_time_fmt.h"
#include "scoped_tz.h"

namespace test_clock {

using namespace std::chrono_literals;
using vexo::signedspan;
using vexo::timespan;

constexpr uint64_t ns_per_s = 1000000000;

uint64_t utc_epoch(int year, int mon, int mday, int hour, int min, int sec) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = mday;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  return static_cast<uint64_t>(timegm(&tm));
}

template <typename T>
std::string stream_text(const T& v) {
  std::ostringstream ss;
  ss << v;
  return ss.str();
}

TEST(clock, NowReadsTheNamedClockSources) {
  static_assert(sizeof(vexo_timespec) == 8);
  static_assert(!vexo::real_clock::is_steady && vexo::mono_clock::is_steady);

  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const int64_t before = ts.tv_sec * int64_t{1000000000} + ts.tv_nsec;
  const int64_t real = vexo::real_clock::now().time_since_epoch().count();
  const int64_t coarse_real = vexo::coarse_real_clock::now().time_since_epoch().count();
  EXPECT_GE(real, before);
  // The coarse clock lags by at most a tick; a generous bound keeps this
  // independent of the kernel's HZ.
  EXPECT_LT(std::abs(coarse_real - real), int64_t{1000000000});

  auto m1 = vexo::mono_clock::now();
  auto m2 = vexo::mono_clock::now();
  EXPECT_LE(m1, m2);
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const int64_t mono = ts.tv_sec * int64_t{1000000000} + ts.tv_nsec;
  EXPECT_GE(mono, m2.time_since_epoch().count());
  EXPECT_LT(std::abs(vexo::coarse_mono_clock::now().time_since_epoch().count() - mono),
            int64_t{1000000000});
}

TEST(clock, WireTimespecRoundTripsBelow2To32Seconds) {
  const uint64_t max_exact = 0xffffffffull * ns_per_s + 999999999;
  for (uint64_t ns :
       {uint64_t{0}, uint64_t{1}, uint64_t{1700000000} * ns_per_s + 123456789, max_exact}) {
    SCOPED_TRACE(ns);
    vexo::real_time t{timespan(ns)};
    vexo_timespec by_value = vexo::real_clock::to_vexo_timespec(t);
    vexo_timespec by_ref;
    vexo::real_clock::to_vexo_timespec(t, by_ref);
    EXPECT_EQ(by_value.tv_sec, ns / ns_per_s);
    EXPECT_EQ(by_value.tv_nsec, ns % ns_per_s);
    EXPECT_EQ(by_ref.tv_sec, by_value.tv_sec);
    EXPECT_EQ(by_ref.tv_nsec, by_value.tv_nsec);
    EXPECT_EQ(vexo::real_clock::from_vexo_timespec(by_value), t);

    vexo::coarse_real_time c{timespan(ns)};
    EXPECT_EQ(
        vexo::coarse_real_clock::from_vexo_timespec(vexo::coarse_real_clock::to_vexo_timespec(c)),
        c);
  }
  // 2^32 s and beyond: the seconds are cut to 32 bits.
  vexo::real_time far{timespan((uint64_t{1} << 32) * ns_per_s + 7)};
  vexo_timespec ts = vexo::real_clock::to_vexo_timespec(far);
  EXPECT_EQ(ts.tv_sec, 0u);
  EXPECT_EQ(ts.tv_nsec, 7u);
  EXPECT_NE(vexo::real_clock::from_vexo_timespec(ts), far);
}

TEST(clock, MonotonicPointsPrintAsFixedSeconds) {
  vexo::mono_time m{signedspan(12345678901)};
  EXPECT_EQ(stream_text(m), "12.345679s");
  EXPECT_EQ(stream_text(vexo::coarse_mono_time{signedspan(12345678901)}), "12.345679s");

  // The stream's precision is used, and fixed notation stays set.
  std::ostringstream ss;
  ss.precision(2);
  ss << m << ' ' << 0.5;
  EXPECT_EQ(ss.str(), "12.35s 0.50");
}

TEST(clock, WallClockStreamAndFmtForms) {
  vexo::test::ScopedTZ tz(vexo::test::tz_plus_one);
  const uint64_t base = utc_epoch(2024, 3, 5, 6, 8, 9) * ns_per_s;
  struct Case {
    uint64_t frac_ns;
    const char* stream;
    const char* fmt;
  } cases[] = {
      {12345678, "2024-03-05T07:08:09.012345+0100", "2024-03-05T07:08:09:012345+0100"},
      {999999999, "2024-03-05T07:08:09.999999+0100", "2024-03-05T07:08:09:999999+0100"},
      {0, "2024-03-05T07:08:09.000000+0100", "2024-03-05T07:08:09:000000+0100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stream);
    vexo::real_time r{timespan(base + c.frac_ns)};
    vexo::coarse_real_time cr{timespan(base + c.frac_ns)};
    EXPECT_EQ(stream_text(r), c.stream);
    EXPECT_EQ(stream_text(cr), c.stream);
    EXPECT_EQ(fmt::format("{}", r), c.fmt);
    EXPECT_EQ(fmt::format("{}", cr), c.fmt);
  }
  EXPECT_THROW((void)fmt::format(fmt::runtime("{:x}"), vexo::real_time{}), fmt::format_error);
}

TEST(clock, WallClockPrinterRestoresFillAndClearsRight) {
  vexo::test::ScopedTZ tz(vexo::test::tz_plus_one);
  std::ostringstream ss;
  ss.fill('*');
  ss << vexo::real_time{timespan(utc_epoch(2024, 3, 5, 6, 8, 9) * ns_per_s)};
  EXPECT_EQ(ss.fill(), '*');
  EXPECT_FALSE(ss.flags() & std::ios::right);
  ss.str("");
  ss.width(4);
  ss << 7;
  EXPECT_EQ(ss.str(), "***7");
}

TEST(clock, DurationPrinters) {
  EXPECT_EQ(stream_text(timespan(1500000000)), "1.500000000s");
  EXPECT_EQ(stream_text(signedspan(100000000)), "0.100000001s");  // float digits show
  EXPECT_EQ(stream_text(signedspan(-1500000000)), "-1.500000000s");
  EXPECT_EQ(stream_text(std::chrono::milliseconds(1500)), "1.500000000s");
  EXPECT_EQ(stream_text(std::chrono::seconds(30)), "30s");
  EXPECT_EQ(stream_text(std::chrono::seconds(-4)), "-4s");
}

TEST(clock, RoundedSpanTexts) {
  constexpr uint64_t day = 86400;
  struct Case {
    timespan span;
    const char* pretty;
    const char* str;
  } cases[] = {
      {timespan(1), "0s", "1e-09s"},
      {500ms, "0s", "0.5s"},
      {timespan(999999999), "0s", "1s"},  // single-precision rounding
      {1999ms, "1s", "1.999s"},
      {2s, "2s", "2s"},
      {119s, "119s", "119s"},
      {120s, "2m", "2m"},
      {7199s, "119m", "119m"},
      {2h, "2h", "2h"},
      {47h, "47h", "47h"},
      {48h, "2d", "2d"},
      {std::chrono::seconds(14 * day - 1), "13d", "13d"},
      {std::chrono::seconds(14 * day), "2w", "2w"},
      {std::chrono::seconds(84 * day - 1), "11w", "11w"},
      {std::chrono::seconds(84 * day), "2M", "2M"},
      {std::chrono::seconds(719 * day), "23M", "23M"},
      {std::chrono::seconds(720 * day), "24M", "1y"},
      {std::chrono::seconds(725 * day), "24M", "1y"},
      {std::chrono::seconds(730 * day), "2y", "2y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span.count());
    EXPECT_EQ(vexo::to_pretty_timedelta(c.span), c.pretty);
    EXPECT_EQ(vexo::timespan_str(c.span), c.str);
  }
}

TEST(clock, ExactSpanTexts) {
  constexpr uint64_t day = 86400;
  struct Case {
    timespan span;
    const char* text;
  } cases[] = {
      {timespan(0), ""},
      {100s, "100s"},
      {179s, "2m59s"},
      {3725250ms, "62m5.25s"},
      {50h, "2d2h"},
      {49h, "2d60m"},
      {36h, "36h"},
      {timespan(59999999999), "60s"},  // the fraction is added in single precision
      {100500ms, "100.5s"},
      {std::chrono::seconds(89 * day), "12w5d"},
      {std::chrono::seconds(90 * day), "3mo"},
      {std::chrono::seconds(365 * day + 2 * day + 3600 + 1), "1y2d60m1s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vexo::exact_timespan_str(c.span), c.text);
  }
}

TEST(clock, ExactSpanTextParsesBackForWholeSeconds) {
  for (int64_t secs : {int64_t{1}, int64_t{59}, int64_t{119}, int64_t{120}, int64_t{7199},
                       int64_t{7200}, int64_t{172799}, int64_t{172800}, int64_t{1209599},
                       int64_t{1209600}, int64_t{7775999}, int64_t{7776000}, int64_t{31535999},
                       int64_t{31536000}, int64_t{38898367}, int64_t{987654321}}) {
    std::string text = vexo::exact_timespan_str(std::chrono::seconds(secs));
    SCOPED_TRACE(text);
    EXPECT_EQ(vexo::parse_timespan(text).count(), secs);
  }
  EXPECT_THROW(vexo::parse_timespan(vexo::exact_timespan_str(1500ms)), std::invalid_argument);
}

TEST(clock, ParseTimespanAcceptsUnitWordsAndSums) {
  struct Case {
    const char* text;
    int64_t secs;
  } cases[] = {
      {"", 0},
      {"  ", 0},
      {"10", 10},
      {"1h30m", 5400},
      {" 5 min 10 ", 310},
      {"5 m 30", 330},
      {"2 weeks", 1209600},
      {"1y2mo3w4d5h6m7s", 38898367},
      {"1s 1sec 1second 1seconds", 4},
      {"1m1min1minute1minutes", 240},
      {"1h1hr1hour1hours", 14400},
      {"1d1day1days", 259200},
      {"1w1wk1week1weeks", 2419200},
      {"1mo1month1months", 7776000},
      {"1y1yr1year1years", 126144000},
      {"9223372036854775807", INT64_MAX},
      {"292471208677y", 292471208677 * int64_t{31536000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vexo::parse_timespan(c.text), std::chrono::seconds(c.secs));
  }
}

TEST(clock, ParseTimespanErrorTexts) {
  std::string range_err;
  (void)strict_strtoll("99999999999999999999", 10, &range_err);
  ASSERT_FALSE(range_err.empty());
  struct Case {
    std::string text;
    std::string what;
  } cases[] = {
      {"5mins", "unrecogized unit 'mins'"},
      {"1M", "unrecogized unit 'M'"},
      {"1ms", "unrecogized unit 'ms'"},
      {"1.5h", "unexpected trailing '.5h'"},
      {"10 20", "unexpected trailing '20'"},
      {"5s x", "expected digit"},
      {"-5s", "expected digit"},
      {"s", "expected digit"},
      {"\xe9", "expected digit"},
      {"99999999999999999999s", range_err},
      // Totals that do not fit 64 bits are refused, not wrapped.
      {"292471208678y", "time span '292471208678y' is out of range"},
      {"9223372036854775807s 1s", "time span '9223372036854775807s 1s' is out of range"},
      {"9223372036854775807s 1", "time span '9223372036854775807s 1' is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)vexo::parse_timespan(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.what);
    }
  }
}

}  // namespace test_clock
