// utime_t: the daemon's time stamp and short duration.
//
// Wire form (8 bytes, no envelope): sec, then nsec, each an unsigned 32-bit
// little-endian integer. nsec is normally below 1,000,000,000; a decoded
// value may hold more and is kept as it is.
//
// A value whose sec is below 315,360,000 (ten years of 365 days) is taken to
// be a duration or a relative time and prints as "<sec>.<usec in 6 digits>";
// larger values print as dates.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "common/vexo_time.h"

namespace vexo {
class Formatter;
}

class utime_t {
 public:
  static constexpr uint32_t max_sec = 4294967295u;
  static constexpr uint32_t ns_per_sec = 1000000000u;
  // Seconds below this print as a duration.
  static constexpr uint32_t relative_limit = 315360000u;

  constexpr utime_t() = default;
  // Normalises: nanoseconds of 1,000,000,000 and more carry into the
  // seconds, which stop at max_sec.
  constexpr utime_t(uint32_t s, uint32_t ns) : sec_(s), nsec_(ns) { normalize(); }
  // sec is the low 32 bits of the whole seconds since the epoch.
  explicit constexpr utime_t(const vexo::real_time& t)
      : sec_(static_cast<uint32_t>(t.time_since_epoch().count() / ns_per_sec)),
        nsec_(static_cast<uint32_t>(t.time_since_epoch().count() % ns_per_sec)) {}
  // Whole part and fraction, both truncated. Seconds outside
  // [0, max_sec] (and NaN) are clamped to that range.
  explicit utime_t(double d) { set_from_double(d); }
  explicit constexpr utime_t(const vexo_timespec& ts) : sec_(ts.tv_sec), nsec_(ts.tv_nsec) {}

  // The current time of the real-time clock.
  static utime_t now() { return utime_t(vexo::real_clock::now()); }

  constexpr uint32_t sec() const { return sec_; }
  constexpr uint32_t nsec() const { return nsec_; }
  constexpr uint32_t usec() const { return nsec_ / 1000; }
  // Raw access, without normalisation (decoders, test instances).
  constexpr uint32_t& sec_ref() { return sec_; }
  constexpr uint32_t& nsec_ref() { return nsec_; }

  constexpr bool is_zero() const { return sec_ == 0 && nsec_ == 0; }

  void set_from_double(double d);
  // sec + nsec / 10^9.
  double to_double() const { return static_cast<double>(sec_) + static_cast<double>(nsec_) / 1e9; }
  explicit operator double() const { return to_double(); }
  constexpr uint64_t to_nsec() const { return uint64_t{sec_} * ns_per_sec + nsec_; }
  constexpr uint64_t to_usec() const { return uint64_t{sec_} * 1000000 + nsec_ / 1000; }
  constexpr uint64_t to_msec() const { return uint64_t{sec_} * 1000 + nsec_ / 1000000; }
  constexpr vexo::real_time to_real_time() const {
    return vexo::real_time(vexo::timespan(to_nsec()));
  }
  constexpr vexo::timespan to_timespan() const { return vexo::timespan(to_nsec()); }
  constexpr void encode_timeval(vexo_timespec* ts) const {
    ts->tv_sec = sec_;
    ts->tv_nsec = nsec_;
  }
  constexpr void decode_timeval(const vexo_timespec* ts) {
    sec_ = ts->tv_sec;
    nsec_ = ts->tv_nsec;
  }

  // The wire form's field list for the encoding templates (include/denc.h):
  // sec, then nsec. Decoding keeps the values as they are, unnormalised.
  template <typename Self, typename Field>
  static void denc_members(Self& v, Field&& field) {
    field(v.sec_);
    field(v.nsec_);
  }

  // Writes "seconds" and "nanoseconds" as unsigned integers.
  void dump(vexo::Formatter* f) const;
  // (0, 0), (max_sec, 0) and (0, 4294967295); the last one is not normalised.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new utime_t());
    o.push_back(new utime_t(max_sec, 0));
    o.push_back(new utime_t());
    o.back()->nsec_ref() = 4294967295u;
  }

  // Adds a number of seconds: the whole part to sec (capped at max_sec),
  // the fraction × 10^9 (truncated) to nsec, then normalises. A negative
  // number is subtracted.
  utime_t& operator+=(double d);
  // Subtracts a number of seconds as the difference with utime_t(d).
  utime_t& operator-=(double d);
  utime_t& operator+=(const utime_t& o);
  utime_t& operator-=(const utime_t& o);

  constexpr auto operator<=>(const utime_t& o) const = default;
  constexpr bool operator==(const utime_t& o) const = default;

  // The printers set the fill character to '0' and right adjustment while
  // they write, then restore the fill and clear right adjustment.
  //
  // UTC: 2024-01-02T03:04:05.123456Z, or 2024-01-02 03:04:05.123456Z with
  // `legacy`.
  std::ostream& gmtime(std::ostream& out, bool legacy = false) const;
  // UTC with nanoseconds: 2023-11-14T22:13:20.000000005Z.
  std::ostream& gmtime_nsec(std::ostream& out) const;
  // The C library's asctime text of the UTC time, without its newline.
  std::ostream& asctime(std::ostream& out) const;
  // Local time: 2024-01-02T03:04:05.123456+0100; with `legacy` a blank for
  // the "T" and no zone offset.
  std::ostream& localtime(std::ostream& out, bool legacy = false) const;

  // Reads "YYYY-MM-DD", optionally followed by " " or "T" and
  // "HH:MM:SS", a fraction of up to 9 significant digits and a numeric zone
  // ("+0100"); other text after the date, or after the seconds, must match
  // literally or is ignored as described in utime.cc. A text that is no date
  // is read as "<seconds since the epoch>.<microseconds>".
  // `epoch` gets the seconds since the epoch in UTC; `nsec`, `date`
  // ("%Y-%m-%d") and `time` ("%H:%M:%S", as written, before the zone offset)
  // may be null.
  // Returns 0, or -EINVAL with epoch, date and time unchanged and nsec 0.
  [[nodiscard]] static int parse_date(const std::string& text, uint64_t* epoch,
                                      uint64_t* nsec = nullptr, std::string* date = nullptr,
                                      std::string* time = nullptr);

  // The log-line form: "{}.{:06}" for a relative value, else local
  // "%FT%T" with milliseconds (`short_form`) or with microseconds and the
  // zone offset. Writes at most `len` bytes into `buf` and returns the full
  // length. Throws fmt::format_error("time_t value out of range") when the
  // local-time conversion fails.
  size_t format_log(bool short_form, char* buf, size_t len) const;
  // Longest text of format_log.
  static constexpr size_t log_text_max = 64;

 private:
  constexpr void normalize() {
    if (nsec_ >= ns_per_sec) {
      uint64_t s = uint64_t{sec_} + nsec_ / ns_per_sec;
      sec_ = s > max_sec ? max_sec : static_cast<uint32_t>(s);
      nsec_ %= ns_per_sec;
    }
  }

  uint32_t sec_ = 0;
  uint32_t nsec_ = 0;
};

// Sum with carry; seconds stop at utime_t::max_sec.
utime_t operator+(const utime_t& l, const utime_t& r);
// Difference with borrow; an earlier minus a later time wraps in 32 bits.
utime_t operator-(const utime_t& l, const utime_t& r);
utime_t operator+(const utime_t& l, double r);
utime_t operator-(const utime_t& l, double r);

// The local-time printer without the legacy flag.
std::ostream& operator<<(std::ostream& out, const utime_t& t);

inline utime_t vexo_clock_now() {
  return utime_t::now();
}
