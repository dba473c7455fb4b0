#include "include/utime.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <ostream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "common/Formatter.h"
#include "common/strtol.h"

namespace utime_cc {

// Sets the fill character to '0' and right adjustment while a printer
// writes; restores the fill and clears right adjustment afterwards.
class ZeroFill {
 public:
  explicit ZeroFill(std::ostream& out) : out_(out), old_fill_(out.fill('0')) {
    out_.setf(std::ios::right, std::ios::adjustfield);
  }
  ~ZeroFill() {
    out_.fill(old_fill_);
    out_.unsetf(std::ios::right);
  }
  ZeroFill(const ZeroFill&) = delete;
  ZeroFill& operator=(const ZeroFill&) = delete;

 private:
  std::ostream& out_;
  char old_fill_;
};

void print_relative(std::ostream& out, const utime_t& t) {
  out << t.sec() << '.' << std::setw(6) << t.usec();
}

// "YYYY-MM-DD<sep>HH:MM:SS" of a broken-down time.
void print_date_time(std::ostream& out, const std::tm& tm, char sep) {
  out << std::setw(4) << (tm.tm_year + 1900) << '-' << std::setw(2) << (tm.tm_mon + 1) << '-'
      << std::setw(2) << tm.tm_mday << sep << std::setw(2) << tm.tm_hour << ':' << std::setw(2)
      << tm.tm_min << ':' << std::setw(2) << tm.tm_sec;
}

std::tm utc_tm(uint32_t sec) {
  std::tm tm{};
  time_t tt = sec;
  if (gmtime_r(&tt, &tm) == nullptr) {
    tm = std::tm{};
  }
  return tm;
}

// Days since 1970-01-01 of a proleptic Gregorian date; `mon` may lie
// outside 0..11 and is carried into the year.
int64_t days_from_civil(int64_t year, int64_t mon, int64_t mday) {
  static constexpr int cumulative_days[2][12] = {
      {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
      {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
  };
  if (mon > 11) {
    year += mon / 12;
    mon %= 12;
  } else if (mon < 0) {
    year -= (11 - mon) / 12;
    mon = 11 - ((11 - mon) % 12);
  }
  const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
  const int64_t y = year - 1;
  const int64_t days_before_year = 365 * y + y / 4 - y / 100 + y / 400;
  const int64_t day_of_year = cumulative_days[leap ? 1 : 0][mon] + mday - 1;
  constexpr int64_t days_before_1970 = 719162;
  return days_before_year + day_of_year - days_before_1970;
}

// Reads an optionally signed decimal int as sscanf's "%d" does (leading
// white space skipped), refusing values that do not fit an int.
const char* scan_int(const char* p, int* value) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    return nullptr;
  }
  *value = static_cast<int>(v);
  return end;
}

bool is_digit_char(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string strftime_text(const std::tm& tm, const char* format) {
  char buf[64];
  size_t n = strftime(buf, sizeof(buf), format, &tm);
  return std::string(buf, n);
}

}  // namespace utime_cc

void utime_t::set_from_double(double d) {
  if (!(d > 0)) {  // also NaN
    sec_ = 0;
    nsec_ = 0;
    return;
  }
  if (d >= static_cast<double>(max_sec) + 1) {
    sec_ = max_sec;
    nsec_ = 0;
    return;
  }
  double whole = std::trunc(d);
  sec_ = static_cast<uint32_t>(whole);
  nsec_ = static_cast<uint32_t>((d - whole) * 1e9);
}

utime_t& utime_t::operator+=(double d) {
  if (std::isnan(d)) {
    return *this;
  }
  if (d < 0) {
    return *this -= -d;
  }
  const double whole = std::trunc(d);
  const double frac_ns = (d - whole) * 1e9;  // NaN for an infinite d
  const uint64_t s = whole >= static_cast<double>(max_sec)
                         ? max_sec
                         : uint64_t{sec_} + static_cast<uint64_t>(whole);
  sec_ = s > max_sec ? max_sec : static_cast<uint32_t>(s);
  uint64_t ns = nsec_;
  if (frac_ns > 0) {
    ns += static_cast<uint64_t>(frac_ns);
  }
  uint64_t carried = uint64_t{sec_} + ns / ns_per_sec;
  sec_ = carried > max_sec ? max_sec : static_cast<uint32_t>(carried);
  nsec_ = static_cast<uint32_t>(ns % ns_per_sec);
  return *this;
}

utime_t& utime_t::operator-=(double d) {
  if (std::isnan(d)) {
    return *this;
  }
  if (d < 0) {
    return *this += -d;
  }
  return *this -= utime_t(d);
}

utime_t& utime_t::operator+=(const utime_t& o) {
  return *this = *this + o;
}

utime_t& utime_t::operator-=(const utime_t& o) {
  return *this = *this - o;
}

utime_t operator+(const utime_t& l, const utime_t& r) {
  uint64_t ns = uint64_t{l.nsec()} + r.nsec();
  uint64_t s = uint64_t{l.sec()} + r.sec() + ns / utime_t::ns_per_sec;
  utime_t sum;
  sum.sec_ref() = s > utime_t::max_sec ? utime_t::max_sec : static_cast<uint32_t>(s);
  sum.nsec_ref() = static_cast<uint32_t>(ns % utime_t::ns_per_sec);
  return sum;
}

utime_t operator-(const utime_t& l, const utime_t& r) {
  // A decoded nsec may exceed 10^9: such a surplus is carried into the
  // seconds of its operand first, so that it is not lost to the wrap below.
  const uint64_t l_sec = uint64_t{l.sec()} + l.nsec() / utime_t::ns_per_sec;
  const uint64_t r_sec = uint64_t{r.sec()} + r.nsec() / utime_t::ns_per_sec;
  const uint32_t l_ns = l.nsec() % utime_t::ns_per_sec;
  const uint32_t r_ns = r.nsec() % utime_t::ns_per_sec;
  utime_t diff;
  if (l_ns < r_ns) {
    diff.nsec_ref() = l_ns + utime_t::ns_per_sec - r_ns;
    diff.sec_ref() = static_cast<uint32_t>(l_sec - r_sec - 1);
  } else {
    diff.nsec_ref() = l_ns - r_ns;
    diff.sec_ref() = static_cast<uint32_t>(l_sec - r_sec);
  }
  return diff;
}

utime_t operator+(const utime_t& l, double r) {
  utime_t t = l;
  return t += r;
}

utime_t operator-(const utime_t& l, double r) {
  utime_t t = l;
  return t -= r;
}

void utime_t::dump(vexo::Formatter* f) const {
  f->dump_unsigned("seconds", sec_);
  f->dump_unsigned("nanoseconds", nsec_);
}

std::ostream& utime_t::gmtime(std::ostream& out, bool legacy) const {
  utime_cc::ZeroFill fill(out);
  if (sec_ < relative_limit) {
    utime_cc::print_relative(out, *this);
  } else {
    utime_cc::print_date_time(out, utime_cc::utc_tm(sec_), legacy ? ' ' : 'T');
    out << '.' << std::setw(6) << usec() << 'Z';
  }
  return out;
}

std::ostream& utime_t::gmtime_nsec(std::ostream& out) const {
  utime_cc::ZeroFill fill(out);
  if (sec_ < relative_limit) {
    utime_cc::print_relative(out, *this);
  } else {
    utime_cc::print_date_time(out, utime_cc::utc_tm(sec_), 'T');
    out << '.' << std::setw(9) << nsec_ << 'Z';
  }
  return out;
}

std::ostream& utime_t::asctime(std::ostream& out) const {
  utime_cc::ZeroFill fill(out);
  if (sec_ < relative_limit) {
    utime_cc::print_relative(out, *this);
  } else {
    std::tm tm = utime_cc::utc_tm(sec_);
    char buf[128];
    if (asctime_r(&tm, buf) != nullptr) {
      size_t n = strlen(buf);
      if (n > 0 && buf[n - 1] == '\n') {
        buf[n - 1] = '\0';
      }
      out << buf;
    }
  }
  return out;
}

std::ostream& utime_t::localtime(std::ostream& out, bool legacy) const {
  utime_cc::ZeroFill fill(out);
  if (sec_ < relative_limit) {
    utime_cc::print_relative(out, *this);
  } else {
    std::tm tm{};
    time_t tt = sec_;
    if (localtime_r(&tt, &tm) == nullptr) {
      tm = std::tm{};
    }
    utime_cc::print_date_time(out, tm, legacy ? ' ' : 'T');
    out << '.' << std::setw(6) << usec();
    if (!legacy) {
      out << utime_cc::strftime_text(tm, "%z");
    }
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const utime_t& t) {
  return t.localtime(out, false);
}

size_t utime_t::format_log(bool short_form, char* buf, size_t len) const {
  fmt::format_to_n_result<char*> res;
  if (sec_ < relative_limit) {
    res = fmt::format_to_n(buf, len, "{}.{:06}", sec_, usec());
  } else {
    // fmt::localtime throws format_error("time_t value out of range") when
    // the conversion fails.
    std::tm tm = fmt::localtime(static_cast<time_t>(sec_));
    if (short_form) {
      res = fmt::format_to_n(buf, len, "{:%FT%T}.{:03}", tm, nsec_ / 1000000);
    } else {
      res = fmt::format_to_n(buf, len, "{:%FT%T}.{:06}{:%z}", tm, usec(), tm);
    }
  }
  return res.size;
}

// parse_date reads the time of day with strptime through a format built
// from the text itself: the text after " " or "T" is copied (at most 31
// characters) and "%H:%M" and "%S" are written over bytes 0-4 and 6-7, so
// byte 5 keeps the text's own sixth character, which must be ':'. A fraction
// ('.' at byte 8) and any "Z" stay in the format and must match literally;
// a '+' or '-' after them becomes "%z" for a numeric zone offset.
int utime_t::parse_date(const std::string& text, uint64_t* epoch, uint64_t* nsec, std::string* date,
                        std::string* time) {
  if (nsec != nullptr) {
    *nsec = 0;
  }
  if (epoch == nullptr) {
    return -EINVAL;
  }
  std::tm tm{};
  uint64_t frac_ns = 0;
  const char* s = text.c_str();
  const char* p = strptime(s, "%Y-%m-%d", &tm);
  if (p != nullptr) {
    if (*p == ' ' || *p == 'T') {
      const char* t = p + 1;
      // Two spare bytes beyond the 32 of the copied text, so that "%z" and
      // its terminating zero fit even after 31 copied characters.
      constexpr size_t copy_max = 31;
      char format[copy_max + 3] = {};
      memcpy(format, t, strnlen(t, copy_max));
      memcpy(format, "%H:%M", 5);
      memcpy(format + 6, "%S", 2);
      char* q = format + 8;
      const char* subsec = nullptr;
      if (*q == '.') {
        subsec = t + 9;
        ++q;
        while (utime_cc::is_digit_char(*q)) {
          ++q;
        }
      }
      if (*q == '+' || *q == '-') {
        memcpy(q, "%z", 3);
      }
      if (strptime(t, format, &tm) == nullptr) {
        return -EINVAL;
      }
      if (nsec != nullptr && subsec != nullptr) {
        char digits[10];
        size_t i = 0;
        for (; i < 9 && utime_cc::is_digit_char(subsec[i]); ++i) {
          digits[i] = subsec[i];
        }
        for (; i < 9; ++i) {
          digits[i] = '0';
        }
        digits[9] = '\0';
        std::string err;
        frac_ns = static_cast<uint64_t>(strict_strtoll(digits, 10, &err));
        if (!err.empty()) {
          return -EINVAL;
        }
      }
    }
  } else {
    int whole = 0;
    int usec = 0;
    const char* rest = utime_cc::scan_int(s, &whole);
    if (rest == nullptr || *rest != '.') {
      return -EINVAL;
    }
    rest = utime_cc::scan_int(rest + 1, &usec);
    // A negative count of microseconds is no time.
    if (rest == nullptr || usec < 0) {
      return -EINVAL;
    }
    time_t tt = whole;
    if (gmtime_r(&tt, &tm) == nullptr) {
      return -EINVAL;
    }
    frac_ns = static_cast<uint64_t>(usec) * 1000;
  }

  const int64_t zone_offset = tm.tm_gmtoff;
  tm.tm_gmtoff = 0;
  const int64_t days = utime_cc::days_from_civil(int64_t{tm.tm_year} + 1900, tm.tm_mon, tm.tm_mday);
  const int64_t secs =
      days * 86400 + int64_t{tm.tm_hour} * 3600 + int64_t{tm.tm_min} * 60 + tm.tm_sec - zone_offset;
  // The epoch output is unsigned: a time before 1970 is refused rather than
  // wrapped into the far future.
  if (secs < 0) {
    return -EINVAL;
  }

  *epoch = static_cast<uint64_t>(secs);
  if (nsec != nullptr) {
    *nsec = frac_ns;
  }
  if (date != nullptr) {
    *date = utime_cc::strftime_text(tm, "%Y-%m-%d");
  }
  if (time != nullptr) {
    *time = utime_cc::strftime_text(tm, "%H:%M:%S");
  }
  return 0;
}
