// Clocks, spans and their text forms.
//
// Every clock counts nanoseconds in a 64-bit integer: the real clocks
// unsigned from the Unix epoch, the monotonic clocks signed from the kernel's
// monotonic origin. The coarse clocks read the kernel's tick-granular sources,
// which are cheaper and advance in steps of the tick.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <string>

// A wall-clock time point on the wire: 8 bytes, seconds since the Unix epoch
// then nanoseconds within the second (below 1,000,000,000), each an unsigned
// 32-bit little-endian integer. The fields are held in host order; the
// encoder writes them little-endian.
struct vexo_timespec {
  uint32_t tv_sec = 0;
  uint32_t tv_nsec = 0;
};

namespace vexo {

using timespan = std::chrono::duration<uint64_t, std::nano>;
using signedspan = std::chrono::duration<int64_t, std::nano>;

namespace time_detail {
// Seconds × 1,000,000,000 + nanoseconds of `clock_id`. The result of
// clock_gettime is not checked: the clocks used here cannot fail.
inline int64_t read_clock_ns(clockid_t clock_id) noexcept {
  struct timespec ts;
  clock_gettime(clock_id, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
}  // namespace time_detail

// Wall clock (CLOCK_REALTIME).
class real_clock {
 public:
  using duration = timespan;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<real_clock>;
  static constexpr bool is_steady = false;

  static time_point now() noexcept {
    return time_point(duration(time_detail::read_clock_ns(CLOCK_REALTIME)));
  }

  // Seconds are cut to 32 bits: the wire form holds times below 2^32 s.
  static void to_vexo_timespec(const time_point& t, vexo_timespec& ts);
  static vexo_timespec to_vexo_timespec(const time_point& t);
  static time_point from_vexo_timespec(const vexo_timespec& ts);
};

// Wall clock at tick granularity (CLOCK_REALTIME_COARSE).
class coarse_real_clock {
 public:
  using duration = timespan;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<coarse_real_clock>;
  static constexpr bool is_steady = false;

  static time_point now() noexcept {
    return time_point(duration(time_detail::read_clock_ns(CLOCK_REALTIME_COARSE)));
  }

  static void to_vexo_timespec(const time_point& t, vexo_timespec& ts);
  static vexo_timespec to_vexo_timespec(const time_point& t);
  static time_point from_vexo_timespec(const vexo_timespec& ts);
};

// Monotonic clock (CLOCK_MONOTONIC), for timers and timeouts.
class mono_clock {
 public:
  using duration = signedspan;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<mono_clock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept {
    return time_point(duration(time_detail::read_clock_ns(CLOCK_MONOTONIC)));
  }
};

// Monotonic clock at tick granularity (CLOCK_MONOTONIC_COARSE).
class coarse_mono_clock {
 public:
  using duration = signedspan;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<coarse_mono_clock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept {
    return time_point(duration(time_detail::read_clock_ns(CLOCK_MONOTONIC_COARSE)));
  }
};

using real_time = real_clock::time_point;
using coarse_real_time = coarse_real_clock::time_point;
using mono_time = mono_clock::time_point;
using coarse_mono_time = coarse_mono_clock::time_point;

// Monotonic points print as seconds with the stream's precision and an "s"
// ("12.345679s"); they leave the stream in fixed notation.
std::ostream& operator<<(std::ostream& out, const mono_time& t);
std::ostream& operator<<(std::ostream& out, const coarse_mono_time& t);
// Wall-clock points print as local time with microseconds and the zone
// offset: "2024-03-05T07:08:09.012345+0100". The fill character is restored
// afterwards and right adjustment cleared.
std::ostream& operator<<(std::ostream& out, const real_time& t);
std::ostream& operator<<(std::ostream& out, const coarse_real_time& t);

// One rounded unit, for operators: below 2 s whole seconds ("0s" for half a
// second), then m, h, d, w, M (30 days) and, from 730 days, y (365 days).
std::string to_pretty_timedelta(timespan t);
// As to_pretty_timedelta, except that below 2 s the seconds are shown with six
// significant digits ("1e-09s") and years begin at 720 days.
std::string timespan_str(timespan t);
// Every non-zero unit from the largest down, without separators: "2m59s",
// "62m5.25s", "2d60m"; empty for a zero span. A unit is written only from
// the threshold of its step upward (90 days for months, 14 days for weeks,
// 2 days, 2 hours, 120 seconds); what lies below is carried to the next unit.
std::string exact_timespan_str(timespan t);

// Reads a sum of whole numbers with optional unit words ("1h30m",
// "5 min 10", "2 weeks"); a number without a unit counts seconds.
// Units: s sec second seconds, m min minute minutes, h hr hour hours,
// d day days, w wk week weeks, mo month months (30 days), y yr year years
// (365 days); case-sensitive.
// Throws std::invalid_argument with "expected digit", "unexpected trailing
// '<rest>'", "unrecogized unit '<word>'", the strict_strtoll error text, or
// "time span '<text>' is out of range" when the total does not fit.
std::chrono::seconds parse_timespan(const std::string& s);

}  // namespace vexo

// Duration printers, in std so that they are found for the standard types.
// Nanosecond and millisecond spans print as single-precision seconds with
// nine decimals ("1.500000000s"); whole seconds print as "30s".
namespace std {
ostream& operator<<(ostream& out, const vexo::timespan& t);
ostream& operator<<(ostream& out, const vexo::signedspan& t);
ostream& operator<<(ostream& out, const chrono::seconds& t);
ostream& operator<<(ostream& out, const chrono::milliseconds& t);
}  // namespace std
