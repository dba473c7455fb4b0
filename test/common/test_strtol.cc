#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "common/strtol.h"

namespace test_strtol {

template <typename T>
struct Case {
  std::string_view text;
  T value;
  std::string_view err;  // empty: success expected
};

// Runs every case through fn and checks value and error text. The error
// text starts out non-empty so that success must clear it.
template <typename T, typename Fn>
void run_cases(Fn fn, std::initializer_list<Case<T>> cases) {
  for (const Case<T>& c : cases) {
    SCOPED_TRACE(std::string("text '") + std::string(c.text) + "'");
    std::string err = "stale";
    const T value = fn(c.text, &err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(value, c.err.empty() ? c.value : T(0));
  }
}

template <typename T>
auto base10(T (*fn)(std::string_view, int, std::string*)) {
  return [fn](std::string_view s, std::string* err) { return fn(s, 10, err); };
}

long long strtoll_base(std::string_view s, int base, std::string* err) {
  return strict_strtoll(s, base, err);
}

TEST(strict_num, StrtollWholeTextAndRange) {
  run_cases<long long>(
      base10<long long>(strict_strtoll),
      {
          {"12", 12, ""},
          {" 12", 12, ""},
          {"+12", 12, ""},
          {"-12", -12, ""},
          {"12 ", 0, "Expected option value to be integer, got '12 '"},
          {"12abc", 0, "Expected option value to be integer, got '12abc'"},
          {"abc", 0, "Expected option value to be integer, got 'abc'"},
          {"", 0, "Expected option value to be integer, got ''"},
          {"-", 0, "Expected option value to be integer, got '-'"},
          {"9223372036854775807", LLONG_MAX, ""},
          {"-9223372036854775808", LLONG_MIN, ""},
          {"9223372036854775808", 0, "The option value '9223372036854775808' seems to be invalid"},
          {"-9223372036854775809", 0,
           "The option value '-9223372036854775809' seems to be invalid"},
      });
}

TEST(strict_num, StrtollBasesAndPrefixes) {
  struct BaseCase {
    std::string_view text;
    int base;
    long long value;
    bool ok;
  };
  const BaseCase cases[] = {
      {"0x1f", 0, 31, true},  {"0x1f", 16, 31, true}, {"1f", 16, 31, true},    {"017", 0, 15, true},
      {"017", 10, 17, true},  {"0b101", 0, 5, true},  {"0B101", 2, 5, true},   {"101", 2, 5, true},
      {"-0b11", 0, -3, true}, {" +0b1", 0, 1, true},  {"0b101", 10, 0, false}, {"0b2", 0, 0, false},
      {"0b", 0, 0, false},    {"0x", 16, 0, false},   {"z", 36, 35, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " base " + std::to_string(c.base));
    std::string err;
    EXPECT_EQ(strict_strtoll(c.text, c.base, &err), c.value);
    EXPECT_EQ(err.empty(), c.ok) << err;
  }
  for (int base : {-1, 1, 37}) {
    std::string err;
    EXPECT_EQ(strict_strtoll("12", base, &err), 0);
    EXPECT_EQ(err, "The option value '12' seems to be invalid");
  }
}

// Only the bytes of the view count, whatever follows them in memory.
TEST(strict_num, ViewEndsTheNumber) {
  const std::string backing = "123456";
  std::string err;
  EXPECT_EQ(strict_strtoll(std::string_view(backing).substr(0, 3), 10, &err), 123);
  EXPECT_EQ(err, "");
  EXPECT_EQ(strict_strtoull(std::string_view(backing).substr(0, 2), 10, &err), 12u);
  EXPECT_EQ(strict_strtol(std::string_view(backing).substr(1, 2), 10, &err), 23);
  EXPECT_EQ(strict_strtod(std::string_view("1.25e3").substr(0, 4), &err), 1.25);
  EXPECT_EQ(strict_si_cast<int>(std::string_view("5K0").substr(0, 2), &err), 5000);
  EXPECT_EQ(strict_iec_cast<int>(std::string_view("4KiB0").substr(0, 3), &err), 4096);
  EXPECT_EQ(err, "");

  const std::string_view with_nul("12\0", 3);
  EXPECT_EQ(strict_strtoll(with_nul, 10, &err), 0);
  EXPECT_EQ(
      err, std::string("Expected option value to be integer, got '") + std::string(with_nul) + "'");
}

TEST(strict_num, StrtolAndStrtoullRanges) {
  run_cases<int>(base10<int>(strict_strtol),
                 {
                     {"2147483647", INT_MAX, ""},
                     {"-2147483648", INT_MIN, ""},
                     {"2147483648", 0, "The option value '2147483648' seems to be invalid"},
                     {"-2147483649", 0, "The option value '-2147483649' seems to be invalid"},
                     {"99999999999999999999", 0,
                      "The option value '99999999999999999999' seems to be invalid"},
                     {"1 ", 0, "Expected option value to be integer, got '1 '"},
                 });
  std::string err = "stale";
  EXPECT_EQ(strict_strtol(" 12", 10, &err), 12);  // the C-string overload
  EXPECT_EQ(err, "");

  run_cases<unsigned long long>(base10<unsigned long long>(strict_strtoull),
                                {
                                    {" 12", 12, ""},
                                    {"18446744073709551615", ULLONG_MAX, ""},
                                    {"-1", ULLONG_MAX, ""},
                                    {"18446744073709551616", 0,
                                     "The option value '18446744073709551616' seems to be invalid"},
                                    {"12 ", 0, "Expected option value to be integer, got '12 '"},
                                    {"", 0, "Expected option value to be integer, got ''"},
                                });
}

TEST(strict_num, FloatingPoint) {
  run_cases<double>(
      strict_strtod,
      {
          {"12", 12.0, ""},
          {" 12", 12.0, ""},
          {"-1.5e3", -1500.0, ""},
          {"1e999", 0, "strict_strtod: floating point overflow or underflow parsing '1e999'"},
          {"1e-999", 0, "strict_strtod: floating point overflow or underflow parsing '1e-999'"},
          {"abc", 0, "strict_strtod: expected double, got: 'abc'"},
          {"", 0, "strict_strtod: expected double, got: ''"},
          {"1.5x", 0, "strict_strtod: garbage at end of string. got: '1.5x'"},
          {"12 ", 0, "strict_strtod: garbage at end of string. got: '12 '"},
      });
  run_cases<float>(
      strict_strtof,
      {
          {"12", 12.0f, ""},
          {"0.5", 0.5f, ""},
          {"1e39", 0, "strict_strtof: floating point overflow or underflow parsing '1e39'"},
          {"abc", 0, "strict_strtof: expected float, got: 'abc'"},
          {"1.5x", 0, "strict_strtof: garbage at end of string. got: '1.5x'"},
      });
}

TEST(strict_num, Booleans) {
  struct BoolCase {
    std::string_view text;
    bool value;
    std::string_view err;
  };
  const BoolCase cases[] = {
      {"TRUE", true, ""},
      {"true", true, ""},
      {"False", false, ""},
      {"fAlSe", false, ""},
      {"2", true, ""},
      {"-1", true, ""},
      {"0", false, ""},
      {"12", true, ""},
      {"yes", false, "Expected option value to be integer, got 'yes'"},
      {"truex", false, "Expected option value to be integer, got 'truex'"},
      {"", false, "Expected option value to be integer, got ''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::string err;
    EXPECT_EQ(strict_strtob(c.text, &err), c.value);
    EXPECT_EQ(err, c.err);
  }
}

TEST(strict_num, SiCast) {
  constexpr std::string_view not_recognized = "strict_si_cast: unit prefix not recognized";
  constexpr std::string_view out_of_range = "strict_sistrtoll: value out of range";
  constexpr std::string_view negative = "strict_sistrtoll: value should not be negative";
  run_cases<int>(strict_si_cast<int>,
                 {
                     {"12", 12, ""},
                     {"2G", 2'000'000'000, ""},
                     {"-2G", -2'000'000'000, ""},
                     {"3G", 0, out_of_range},
                     {"-3G", 0, out_of_range},
                     {"100B", 100, ""},
                     {"7K", 7000, ""},
                     {"+7M", 7'000'000, ""},
                     {"", 0, "strict_sistrtoll: value not specified"},
                     {" 12", 0, not_recognized},
                     {"12 ", 0, not_recognized},
                     {"10k", 0, not_recognized},
                     {"1.5K", 0, "Expected option value to be integer, got '1.5'"},
                     {"B", 0, "Expected option value to be integer, got ''"},
                     {"1KK", 0, "Expected option value to be integer, got '1K'"},
                     {"2147483648", 0, out_of_range},
                 });
  run_cases<unsigned>(strict_si_cast<unsigned>, {
                                                    {"4G", 4'000'000'000u, ""},
                                                    {"5G", 0, out_of_range},
                                                    {"-1", 0, negative},
                                                    {"-0", 0, ""},
                                                });
  run_cases<long long>(strict_si_cast<long long>, {
                                                      {"9E", 9'000'000'000'000'000'000LL, ""},
                                                      {"-9E", -9'000'000'000'000'000'000LL, ""},
                                                      {"10E", 0, out_of_range},
                                                      {"9223372036854775807", LLONG_MAX, ""},
                                                      {"5P", 5'000'000'000'000'000LL, ""},
                                                      {"5T", 5'000'000'000'000LL, ""},
                                                  });
  run_cases<long>(strict_si_cast<long>, {{"9E", 9'000'000'000'000'000'000L, ""}});
  run_cases<unsigned long long>(strict_si_cast<unsigned long long>,
                                {
                                    {"18E", 18'000'000'000'000'000'000ULL, ""},
                                    {"19E", 0, out_of_range},
                                    {"-1", 0, negative},
                                });
  run_cases<unsigned long>(strict_si_cast<unsigned long>,
                           {{"18E", 18'000'000'000'000'000'000UL, ""}, {"-5K", 0, negative}});
}

TEST(strict_num, IecCast) {
  constexpr std::string_view too_long = "strict_iecstrtoll: illegal prefix (length > 2)";
  constexpr std::string_view too_large = "strict_iecstrtoll: value seems to be too large";
  constexpr std::string_view too_small = "strict_iecstrtoll: value seems to be too small";
  constexpr std::string_view prefix_too_large =
      "strict_iecstrtoll: the IEC prefix is too large for the designated type";
  constexpr std::string_view negative = "strict_iecstrtoll: value should not be negative";
  run_cases<long long>(strict_iec_cast<long long>,
                       {
                           {"12", 12, ""},
                           {"4K", 4096, ""},
                           {"4Ki", 4096, ""},
                           {"4KB", 4096, ""},
                           {"4KiB", 4096, ""},
                           {"100B", 100, ""},
                           {"3M", 3LL << 20, ""},
                           {"3GiB", 3LL << 30, ""},
                           {"2T", 2LL << 40, ""},
                           {"2Pi", 2LL << 50, ""},
                           {"7E", 7LL << 60, ""},
                           {"8E", 0, too_large},
                           {"-8E", LLONG_MIN, ""},
                           {"-9E", 0, too_small},
                           {"1Bi", 0, "strict_iecstrtoll: illegal prefix \"Bi\""},
                           {"1KiBB", 0, too_long},
                           {"1KK", 0, "strict_iecstrtoll: illegal prefix 'KK' "},
                           {"1Xi", 0, "strict_iecstrtoll: unit prefix not recognized 'Xi' "},
                           {"1X", 0, "strict_iecstrtoll: unit prefix not recognized 'X' "},
                           {"1k", 0, "strict_iecstrtoll: unit prefix not recognized 'k' "},
                           {"12 ", 0, "strict_iecstrtoll: unit prefix not recognized ' ' "},
                           {" 12", 0, too_long},
                           {"1.5K", 0, too_long},
                           {"", 0, "strict_iecstrtoll: value not specified"},
                           {"K", 0, "Expected option value to be integer, got ''"},
                           {"1-2K", 0, "Expected option value to be integer, got '1-2'"},
                       });
  run_cases<int>(strict_iec_cast<int>, {
                                           {"1Gi", 1 << 30, ""},
                                           {"2Gi", 0, too_large},
                                           {"-2Gi", INT_MIN, ""},
                                           {"-3Gi", 0, too_small},
                                           {"1Ti", 0, prefix_too_large},
                                           {"2147483648", 0, too_large},
                                       });
  run_cases<unsigned>(strict_iec_cast<unsigned>, {
                                                     {"3Gi", 3u << 30, ""},
                                                     {"4Gi", 0, too_large},
                                                     {"-1K", 0, negative},
                                                     {"1P", 0, prefix_too_large},
                                                 });
  run_cases<unsigned long long>(strict_iec_cast<unsigned long long>, {
                                                                         {"15E", 15ULL << 60, ""},
                                                                         {"16E", 0, too_large},
                                                                         {"-1K", 0, negative},
                                                                     });
  run_cases<long>(strict_iec_cast<long>, {{"7Ei", 7L << 60, ""}});
  run_cases<uint64_t>(strict_iecstrtoll, {{"1MiB", 1u << 20, ""}, {"-1", 0, negative}});
}

// The error text of an earlier failure must not survive a later success.
TEST(strict_num, SuccessClearsEarlierError) {
  std::string err;
  EXPECT_EQ(strict_si_cast<int>("x", &err), 0);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(strict_si_cast<int>("2K", &err), 2000);
  EXPECT_EQ(err, "");
  EXPECT_EQ(strict_iec_cast<int>("x", &err), 0);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(strict_iec_cast<int>("2K", &err), 2048);
  EXPECT_EQ(err, "");
}

}  // namespace test_strtol
