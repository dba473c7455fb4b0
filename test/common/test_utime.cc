#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <list>
#include <memory>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "include/utime.h"
#include "include/utime_fmt.h"
#include "scoped_tz.h"
#include "support/json_formatter.h"

namespace test_utime {

constexpr uint32_t u32_max = 4294967295u;

uint32_t utc_seconds(int year, int mon, int mday, int hour = 0, int min = 0, int sec = 0) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = mon - 1;
  tm.tm_mday = mday;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  return static_cast<uint32_t>(timegm(&tm));
}

void expect_parts(const utime_t& t, uint32_t sec, uint32_t nsec) {
  EXPECT_EQ(t.sec(), sec);
  EXPECT_EQ(t.nsec(), nsec);
}

TEST(utime, ConstructionNormalisesAtOneSecondOfNanoseconds) {
  struct Case {
    uint32_t sec, nsec, want_sec, want_nsec;
  } cases[] = {
      {5, 999999999, 5, 999999999},
      {5, 1000000000, 6, 0},  // exactly one second carries too
      {5, 1500000000, 6, 500000000},
      {0, u32_max, 4, 294967295},
      {u32_max, 999999999, u32_max, 999999999},
      {u32_max, 1000000000, u32_max, 0},  // seconds stop at the 32-bit maximum
      {u32_max - 1, u32_max, u32_max, 294967295},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sec << "," << c.nsec);
    expect_parts(utime_t(c.sec, c.nsec), c.want_sec, c.want_nsec);
  }
  // No value built from parts prints a ten-digit fraction.
  std::ostringstream ss;
  ss << utime_t(5, 1000000000);
  EXPECT_EQ(ss.str(), "6.000000");
}

TEST(utime, RealClockAndWireConversions) {
  const uint64_t ns = uint64_t{1700000000} * 1000000000 + 123456789;
  utime_t t{vexo::real_time(vexo::timespan(ns))};
  expect_parts(t, 1700000000, 123456789);
  EXPECT_EQ(t.to_real_time().time_since_epoch().count(), ns);
  EXPECT_EQ(t.to_nsec(), ns);

  // Seconds beyond 32 bits keep their low 32 bits.
  utime_t far{vexo::real_time(vexo::timespan((uint64_t{1} << 32 | 9) * 1000000000 + 1))};
  expect_parts(far, 9, 1);

  vexo_timespec ts;
  t.encode_timeval(&ts);
  EXPECT_EQ(ts.tv_sec, 1700000000u);
  EXPECT_EQ(ts.tv_nsec, 123456789u);
  utime_t back;
  back.decode_timeval(&ts);
  EXPECT_EQ(back, t);
  EXPECT_EQ(utime_t(ts), t);

  utime_t now = utime_t::now();
  EXPECT_GT(now.sec(), utc_seconds(2020, 1, 1));
  EXPECT_LT(now.nsec(), 1000000000u);
}

TEST(utime, DoubleConversions) {
  expect_parts(utime_t(1.5), 1, 500000000);
  expect_parts(utime_t(1700000000.25), 1700000000, 250000000);
  EXPECT_DOUBLE_EQ(utime_t(3, 250000000).to_double(), 3.25);
  EXPECT_DOUBLE_EQ(static_cast<double>(utime_t(3, 250000000)), 3.25);
  // Out-of-range doubles are clamped, never converted with undefined results.
  expect_parts(utime_t(-1.5), 0, 0);
  expect_parts(utime_t(std::nan("")), 0, 0);
  expect_parts(utime_t(1e20), u32_max, 0);
  expect_parts(utime_t(std::numeric_limits<double>::infinity()), u32_max, 0);

  utime_t t(5, 900000000);
  t += 1.25;
  expect_parts(t, 7, 150000000);
  t -= 0.5;
  expect_parts(t, 6, 650000000);
  t += -1.0;
  expect_parts(t, 5, 650000000);
  utime_t capped(u32_max - 1, 900000000);
  capped += 10.5;
  expect_parts(capped, u32_max, 400000000);
  utime_t inf(7, 5);
  inf += std::numeric_limits<double>::infinity();
  expect_parts(inf, u32_max, 5);
  expect_parts(utime_t(2, 0) + 0.75, 2, 750000000);
  expect_parts(utime_t(2, 0) - 0.75, 1, 250000000);
}

TEST(utime, ArithmeticCarriesAndBorrows) {
  struct Case {
    utime_t a, b;
    uint32_t diff_sec, diff_nsec;
  } cases[] = {
      {utime_t(5, 100), utime_t(3, 200), 1, 999999900},
      {utime_t(5, 200), utime_t(3, 100), 2, 100},
      {utime_t(5, 0), utime_t(5, 0), 0, 0},
      {utime_t(3, 0), utime_t(5, 0), u32_max - 1, 0},  // earlier minus later wraps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.a.sec() << "," << c.a.nsec() << " - " << c.b.sec() << "," << c.b.nsec());
    expect_parts(c.a - c.b, c.diff_sec, c.diff_nsec);
    utime_t d = c.a;
    d -= c.b;
    EXPECT_EQ(d, c.a - c.b);
  }
  // A decoded value may carry more than a second of nanoseconds.
  utime_t raw;
  raw.nsec_ref() = u32_max;
  expect_parts(raw - utime_t(1, 0), 3, 294967295);

  expect_parts(utime_t(1, 600000000) + utime_t(2, 600000000), 4, 200000000);
  expect_parts(utime_t(u32_max, 600000000) + utime_t(0, 600000000), u32_max, 200000000);
  utime_t sum(1, 0);
  sum += utime_t(0, 999999999);
  expect_parts(sum, 1, 999999999);
}

TEST(utime, OrderingAndZero) {
  EXPECT_LT(utime_t(1, 999999999), utime_t(2, 0));
  EXPECT_LT(utime_t(2, 0), utime_t(2, 1));
  EXPECT_EQ(utime_t(2, 1), utime_t(2, 1));
  EXPECT_TRUE(utime_t().is_zero());
  EXPECT_FALSE(utime_t(0, 1).is_zero());
  EXPECT_FALSE(utime_t(1, 0).is_zero());
}

enum class Printer {
  gmtime,
  gmtime_legacy,
  gmtime_nsec,
  asctime,
  localtime,
  localtime_legacy,
  stream
};

void print_to(std::ostream& out, const utime_t& t, Printer p) {
  switch (p) {
    case Printer::gmtime:
      t.gmtime(out);
      break;
    case Printer::gmtime_legacy:
      t.gmtime(out, true);
      break;
    case Printer::gmtime_nsec:
      t.gmtime_nsec(out);
      break;
    case Printer::asctime:
      t.asctime(out);
      break;
    case Printer::localtime:
      t.localtime(out);
      break;
    case Printer::localtime_legacy:
      t.localtime(out, true);
      break;
    case Printer::stream:
      out << t;
      break;
  }
}

std::string print(const utime_t& t, Printer p) {
  std::ostringstream ss;
  print_to(ss, t, p);
  return ss.str();
}

TEST(utime, RelativeValuesPrintAsSecondsWithEveryPrinter) {
  vexo::test::ScopedTZ tz(vexo::test::tz_plus_one);
  for (Printer p : {Printer::gmtime, Printer::gmtime_legacy, Printer::gmtime_nsec, Printer::asctime,
                    Printer::localtime, Printer::localtime_legacy, Printer::stream}) {
    SCOPED_TRACE(static_cast<int>(p));
    EXPECT_EQ(print(utime_t(315359999, 0), p), "315359999.000000");
    EXPECT_EQ(print(utime_t(5, 1000), p), "5.000001");
    EXPECT_EQ(print(utime_t(0, 999999999), p), "0.999999");
  }
}

TEST(utime, AbsoluteForms) {
  const utime_t stamp(utc_seconds(2024, 1, 2, 3, 4, 5), 123456789);
  struct Case {
    const char* tz;
    utime_t t;
    Printer p;
    const char* text;
  } cases[] = {
      {vexo::test::tz_utc, utime_t(315360000, 0), Printer::gmtime, "1979-12-30T00:00:00.000000Z"},
      {vexo::test::tz_utc, stamp, Printer::gmtime, "2024-01-02T03:04:05.123456Z"},
      {vexo::test::tz_utc, stamp, Printer::gmtime_legacy, "2024-01-02 03:04:05.123456Z"},
      {vexo::test::tz_utc, stamp, Printer::stream, "2024-01-02T03:04:05.123456+0000"},
      {vexo::test::tz_utc, utime_t(1700000000, 5), Printer::gmtime_nsec,
       "2023-11-14T22:13:20.000000005Z"},
      {vexo::test::tz_utc, utime_t(1700000000, 0), Printer::asctime, "Tue Nov 14 22:13:20 2023"},
      {vexo::test::tz_plus_one, stamp, Printer::gmtime, "2024-01-02T03:04:05.123456Z"},
      {vexo::test::tz_plus_one, stamp, Printer::asctime, "Tue Jan  2 03:04:05 2024"},
      {vexo::test::tz_plus_one, stamp, Printer::localtime, "2024-01-02T04:04:05.123456+0100"},
      {vexo::test::tz_plus_one, stamp, Printer::stream, "2024-01-02T04:04:05.123456+0100"},
      {vexo::test::tz_plus_one, stamp, Printer::localtime_legacy, "2024-01-02 04:04:05.123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    vexo::test::ScopedTZ tz(c.tz);
    EXPECT_EQ(print(c.t, c.p), c.text);
  }
}

TEST(utime, PrintersRestoreFillAndClearRight) {
  vexo::test::ScopedTZ tz(vexo::test::tz_utc);
  for (Printer p : {Printer::gmtime, Printer::gmtime_nsec, Printer::asctime, Printer::localtime}) {
    for (const utime_t& t : {utime_t(5, 0), utime_t(1700000000, 0)}) {
      SCOPED_TRACE(static_cast<int>(p));
      std::ostringstream ss;
      ss.fill('*');
      print_to(ss, t, p);
      EXPECT_EQ(ss.fill(), '*');
      EXPECT_FALSE(ss.flags() & std::ios::right);
    }
  }
}

TEST(utime, LogFormatForms) {
  const utime_t stamp(utc_seconds(2024, 1, 2, 3, 4, 5), 123456789);
  {
    vexo::test::ScopedTZ tz(vexo::test::tz_utc);
    EXPECT_EQ(fmt::format("{}", stamp), "2024-01-02T03:04:05.123456+0000");
    EXPECT_EQ(fmt::format("{:s}", stamp), "2024-01-02T03:04:05.123");
  }
  {
    vexo::test::ScopedTZ tz(vexo::test::tz_plus_one);
    EXPECT_EQ(fmt::format("{}", stamp), "2024-01-02T04:04:05.123456+0100");
    EXPECT_EQ(fmt::format("{:s}", utime_t(stamp.sec(), 7000000)), "2024-01-02T04:04:05.007");
    EXPECT_EQ(fmt::format("{} {:s}", utime_t(315359999, 999999), utime_t(12, 3000)),
              "315359999.000999 12.000003");
  }
  EXPECT_THROW((void)fmt::format(fmt::runtime("{:x}"), stamp), fmt::format_error);
}

TEST(utime, DumpWritesSecondsAndNanoseconds) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("t");
  utime_t(4000000000u, 5).dump(&f);
  f.close_section();
  EXPECT_EQ(f.str(), R"({"seconds":4000000000,"nanoseconds":5})");
}

TEST(utime, TestInstances) {
  std::list<utime_t*> o;
  utime_t::generate_test_instances(o);
  ASSERT_EQ(o.size(), 3u);
  auto it = o.begin();
  expect_parts(**it++, 0, 0);
  expect_parts(**it++, u32_max, 0);
  expect_parts(**it++, 0, u32_max);  // kept as decoded, not normalised
  for (utime_t* p : o) {
    delete p;
  }
}

struct ParseCase {
  std::string text;
  uint32_t epoch;
  uint64_t nsec;
  const char* date;
  const char* time;
};

TEST(utime, ParseDateForms) {
  const uint32_t midnight = utc_seconds(2024, 1, 2);
  const uint32_t stamp = utc_seconds(2024, 1, 2, 3, 4, 5);
  const ParseCase cases[] = {
      {"2024-01-02", midnight, 0, "2024-01-02", "00:00:00"},
      {"2024-01-02xyz", midnight, 0, "2024-01-02", "00:00:00"},
      {"2024-01-02T03:04:05", stamp, 0, "2024-01-02", "03:04:05"},
      {"2024-01-02 03:04:05", stamp, 0, "2024-01-02", "03:04:05"},
      {"2024-01-02T03:04:05Z", stamp, 0, "2024-01-02", "03:04:05"},
      {"2024-01-02T03:04:05.5", stamp, 500000000, "2024-01-02", "03:04:05"},
      {"2024-01-02T03:04:05.000000001", stamp, 1, "2024-01-02", "03:04:05"},
      {"2024-01-02T03:04:05.123456789123", stamp, 123456789, "2024-01-02", "03:04:05"},
      // The zone moves the epoch, not the time output.
      {"2024-01-02T03:04:05+0100", stamp - 3600, 0, "2024-01-02", "03:04:05"},
      {"2024-01-02T03:04:05-0230", stamp + 9000, 0, "2024-01-02", "03:04:05"},
      {"2024-01-02T03:04:05.25+0100", stamp - 3600, 250000000, "2024-01-02", "03:04:05"},
      // A fraction reaching the end of the 31 copied characters, then a zone.
      {"2024-01-02T03:04:05.123456789012345678901+0100", stamp - 3600, 123456789, "2024-01-02",
       "03:04:05"},
      {"2000-02-29T23:59:59", utc_seconds(2000, 2, 29, 23, 59, 59), 0, "2000-02-29", "23:59:59"},
      {"1970-01-01", 0, 0, "1970-01-01", "00:00:00"},
      // Seconds and microseconds.
      {"1700000000.25", 1700000000, 25000, "2023-11-14", "22:13:20"},
      {"0.0", 0, 0, "1970-01-01", "00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uint64_t epoch = 1, nsec = 1;
    std::string date, time;
    ASSERT_EQ(utime_t::parse_date(c.text, &epoch, &nsec, &date, &time), 0);
    EXPECT_EQ(epoch, c.epoch);
    EXPECT_EQ(nsec, c.nsec);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(time, c.time);
    uint64_t epoch_only = 0;
    ASSERT_EQ(utime_t::parse_date(c.text, &epoch_only), 0);
    EXPECT_EQ(epoch_only, c.epoch);
  }
}

TEST(utime, ParseDateRefusesAndLeavesOutputsAlone) {
  for (const char* text : {"", "abc", "1700000000", "2024-01-02T3:04:05", "2024-01-02T03:04:xx",
                           "2024-01-02Tnoon", "2024-13-02",
                           // Before the epoch: the unsigned epoch output cannot hold it.
                           "1969-12-31", "1970-01-01T00:30:00+0100", "-5.0",
                           // Negative or oversized numbers in the seconds.microseconds form.
                           "1700000000.-5", "99999999999.0", "5.99999999999"}) {
    SCOPED_TRACE(text);
    uint64_t epoch = 42, nsec = 7;
    std::string date = "d", time = "t";
    EXPECT_EQ(utime_t::parse_date(text, &epoch, &nsec, &date, &time), -EINVAL);
    EXPECT_EQ(epoch, 42u);
    EXPECT_EQ(nsec, 0u);
    EXPECT_EQ(date, "d");
    EXPECT_EQ(time, "t");
  }
  uint64_t nsec = 7;
  EXPECT_EQ(utime_t::parse_date("2024-01-02", nullptr, &nsec), -EINVAL);
}

TEST(utime, ParseDateMatchesTimegmAcrossCenturies) {
  // Steps of 37 days and 997 s from 1970 into 2200, crossing the leap-year
  // exceptions of 2000 (leap) and 2100 (not).
  for (int64_t k = 0; k < 2300; ++k) {
    const time_t t = k * 37 * 86400 + (k * 997) % 86400;
    std::tm tm{};
    ASSERT_NE(gmtime_r(&t, &tm), nullptr);
    char text[64];
    ASSERT_GT(strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &tm), 0u);
    SCOPED_TRACE(text);
    uint64_t epoch = 0;
    ASSERT_EQ(utime_t::parse_date(text, &epoch), 0);
    ASSERT_EQ(epoch, static_cast<uint64_t>(t));
  }
}

}  // namespace test_utime
