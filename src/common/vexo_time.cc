#include "common/vexo_time.h"

#include <cctype>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "common/strtol.h"
#include "common/vexo_time_fmt.h"

namespace vexo_time_cc {

constexpr uint64_t ns_per_sec = 1000000000;

// Local broken-down time of a wall-clock count, with its microseconds and
// the zone offset as strftime's "%z" gives it.
struct LocalStamp {
  std::tm tm{};
  uint32_t usec = 0;
  char zone[32] = {};
};

LocalStamp local_stamp(uint64_t ns) {
  LocalStamp st;
  time_t sec = static_cast<time_t>(ns / ns_per_sec);
  if (localtime_r(&sec, &st.tm) == nullptr) {
    st.tm = std::tm{};
  }
  st.usec = static_cast<uint32_t>((ns % ns_per_sec) / 1000);
  if (strftime(st.zone, sizeof(st.zone), "%z", &st.tm) == 0) {
    st.zone[0] = '\0';
  }
  return st;
}

std::ostream& print_wallclock(std::ostream& out, uint64_t ns) {
  LocalStamp st = local_stamp(ns);
  char old_fill = out.fill('0');
  out.setf(std::ios::right, std::ios::adjustfield);
  out << std::setw(4) << (st.tm.tm_year + 1900) << '-' << std::setw(2) << (st.tm.tm_mon + 1) << '-'
      << std::setw(2) << st.tm.tm_mday << 'T' << std::setw(2) << st.tm.tm_hour << ':'
      << std::setw(2) << st.tm.tm_min << ':' << std::setw(2) << st.tm.tm_sec << '.' << std::setw(6)
      << st.usec << st.zone;
  out.fill(old_fill);
  out.unsetf(std::ios::right);
  return out;
}

std::ostream& print_mono(std::ostream& out, int64_t ns) {
  return out << std::fixed << static_cast<double>(ns) / 1e9 << 's';
}

vexo_timespec to_wire(uint64_t ns) {
  vexo_timespec ts;
  ts.tv_sec = static_cast<uint32_t>(ns / ns_per_sec);
  ts.tv_nsec = static_cast<uint32_t>(ns % ns_per_sec);
  return ts;
}

uint64_t from_wire(const vexo_timespec& ts) {
  return static_cast<uint64_t>(ts.tv_sec) * ns_per_sec + ts.tv_nsec;
}

// Single-precision seconds with nine decimals, as the nanosecond and
// millisecond span printers show them.
std::ostream& print_float_seconds(std::ostream& out, std::chrono::duration<float> secs) {
  return out << fmt::format("{:.9}", secs);
}

// The unit of one rounded span text and the count in it.
struct RoundedSpan {
  uint64_t count;
  char unit;
};

// Picks the unit for to_pretty_timedelta and timespan_str; `year_days` is
// where years begin. Spans below 2 s are whole seconds here.
RoundedSpan round_span(uint64_t secs, uint64_t year_days) {
  constexpr uint64_t minute = 60, hour = 3600, day = 86400, week = 7 * day;
  constexpr uint64_t month = 30 * day, year = 365 * day;
  if (secs < 120) {
    return {secs, 's'};
  }
  if (secs < 2 * hour) {
    return {secs / minute, 'm'};
  }
  if (secs < 48 * hour) {
    return {secs / hour, 'h'};
  }
  if (secs < 14 * day) {
    return {secs / day, 'd'};
  }
  if (secs < 84 * day) {
    return {secs / week, 'w'};
  }
  if (secs < year_days * day) {
    return {secs / month, 'M'};
  }
  return {secs / year, 'y'};
}

const std::map<std::string, int32_t>& timespan_units() {
  static const std::map<std::string, int32_t> units = {
      {"s", 1},           {"sec", 1},          {"second", 1},     {"seconds", 1},
      {"m", 60},          {"min", 60},         {"minute", 60},    {"minutes", 60},
      {"h", 3600},        {"hr", 3600},        {"hour", 3600},    {"hours", 3600},
      {"d", 86400},       {"day", 86400},      {"days", 86400},   {"w", 604800},
      {"wk", 604800},     {"week", 604800},    {"weeks", 604800}, {"mo", 2592000},
      {"month", 2592000}, {"months", 2592000}, {"y", 31536000},   {"yr", 31536000},
      {"year", 31536000}, {"years", 31536000},
  };
  return units;
}

bool is_space_byte(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool is_digit_byte(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool is_alpha_byte(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace vexo_time_cc

namespace vexo {

void real_clock::to_vexo_timespec(const time_point& t, vexo_timespec& ts) {
  ts = vexo_time_cc::to_wire(t.time_since_epoch().count());
}

vexo_timespec real_clock::to_vexo_timespec(const time_point& t) {
  return vexo_time_cc::to_wire(t.time_since_epoch().count());
}

real_clock::time_point real_clock::from_vexo_timespec(const vexo_timespec& ts) {
  return time_point(duration(vexo_time_cc::from_wire(ts)));
}

void coarse_real_clock::to_vexo_timespec(const time_point& t, vexo_timespec& ts) {
  ts = vexo_time_cc::to_wire(t.time_since_epoch().count());
}

vexo_timespec coarse_real_clock::to_vexo_timespec(const time_point& t) {
  return vexo_time_cc::to_wire(t.time_since_epoch().count());
}

coarse_real_clock::time_point coarse_real_clock::from_vexo_timespec(const vexo_timespec& ts) {
  return time_point(duration(vexo_time_cc::from_wire(ts)));
}

std::ostream& operator<<(std::ostream& out, const mono_time& t) {
  return vexo_time_cc::print_mono(out, t.time_since_epoch().count());
}

std::ostream& operator<<(std::ostream& out, const coarse_mono_time& t) {
  return vexo_time_cc::print_mono(out, t.time_since_epoch().count());
}

std::ostream& operator<<(std::ostream& out, const real_time& t) {
  return vexo_time_cc::print_wallclock(out, t.time_since_epoch().count());
}

std::ostream& operator<<(std::ostream& out, const coarse_real_time& t) {
  return vexo_time_cc::print_wallclock(out, t.time_since_epoch().count());
}

namespace time_detail {

size_t format_wallclock(uint64_t ns, char* buf, size_t len) {
  vexo_time_cc::LocalStamp st = vexo_time_cc::local_stamp(ns);
  auto res =
      fmt::format_to_n(buf, len, "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}:{:06}{}",
                       st.tm.tm_year + 1900, st.tm.tm_mon + 1, st.tm.tm_mday, st.tm.tm_hour,
                       st.tm.tm_min, st.tm.tm_sec, st.usec, static_cast<const char*>(st.zone));
  return std::min(res.size, len);
}

}  // namespace time_detail

std::string to_pretty_timedelta(timespan t) {
  auto r = vexo_time_cc::round_span(t.count() / vexo_time_cc::ns_per_sec, 730);
  return fmt::format("{}{}", r.count, r.unit);
}

std::string timespan_str(timespan t) {
  std::ostringstream ss;
  if (t < std::chrono::seconds(2)) {
    ss << std::chrono::duration<float>(t).count() << 's';
  } else {
    auto r = vexo_time_cc::round_span(t.count() / vexo_time_cc::ns_per_sec, 720);
    ss << r.count << r.unit;
  }
  return ss.str();
}

std::string exact_timespan_str(timespan t) {
  constexpr uint64_t day = 86400;
  std::ostringstream ss;
  uint64_t s = t.count() / vexo_time_cc::ns_per_sec;
  uint64_t f = t.count() % vexo_time_cc::ns_per_sec;
  if (s >= 365 * day) {
    ss << s / (365 * day) << 'y';
    s %= 365 * day;
  }
  if (s >= 90 * day) {
    ss << s / (30 * day) << "mo";
    s %= 30 * day;
  }
  if (s >= 14 * day) {
    ss << s / (7 * day) << 'w';
    s %= 7 * day;
  }
  if (s >= 2 * day) {
    ss << s / day << 'd';
    s %= day;
  }
  if (s >= 7200) {
    ss << s / 3600 << 'h';
    s %= 3600;
  }
  if (s >= 120) {
    ss << s / 60 << 'm';
    s %= 60;
  }
  if (s != 0 || f != 0) {
    if (f == 0) {
      ss << s;
    } else {
      // The fraction is added in single precision, so 59.999999999 s shows
      // as 60.
      ss << static_cast<float>(f) / 1e9f + static_cast<float>(s);
    }
    ss << 's';
  }
  return ss.str();
}

std::chrono::seconds parse_timespan(const std::string& s) {
  using vexo_time_cc::is_alpha_byte;
  using vexo_time_cc::is_digit_byte;
  using vexo_time_cc::is_space_byte;
  const auto out_of_range = [&s] {
    return std::invalid_argument("time span '" + s + "' is out of range");
  };
  int64_t total = 0;
  size_t pos = 0;
  const size_t len = s.size();
  while (true) {
    while (pos < len && is_space_byte(s[pos])) {
      ++pos;
    }
    if (pos >= len) {
      break;
    }
    if (!is_digit_byte(s[pos])) {
      throw std::invalid_argument("expected digit");
    }
    size_t digits_end = pos;
    while (digits_end < len && is_digit_byte(s[digits_end])) {
      ++digits_end;
    }
    std::string err;
    long long num = strict_strtoll(std::string_view(s).substr(pos, digits_end - pos), 10, &err);
    if (!err.empty()) {
      throw std::invalid_argument(err);
    }
    pos = digits_end;
    while (pos < len && is_space_byte(s[pos])) {
      ++pos;
    }
    size_t word_end = pos;
    while (word_end < len && is_alpha_byte(s[word_end])) {
      ++word_end;
    }
    if (word_end == pos) {
      if (pos < len) {
        throw std::invalid_argument("unexpected trailing '" + s.substr(pos) + "'");
      }
      if (__builtin_add_overflow(total, num, &total)) {
        throw out_of_range();
      }
      break;
    }
    std::string word = s.substr(pos, word_end - pos);
    const auto& units = vexo_time_cc::timespan_units();
    auto unit = units.find(word);
    if (unit == units.end()) {
      throw std::invalid_argument("unrecogized unit '" + word + "'");
    }
    int64_t product;
    if (__builtin_mul_overflow(static_cast<int64_t>(num), static_cast<int64_t>(unit->second),
                               &product) ||
        __builtin_add_overflow(total, product, &total)) {
      throw out_of_range();
    }
    pos = word_end;
  }
  return std::chrono::seconds(total);
}

}  // namespace vexo

namespace std {

ostream& operator<<(ostream& out, const vexo::timespan& t) {
  return vexo_time_cc::print_float_seconds(out, chrono::duration<float>(t));
}

ostream& operator<<(ostream& out, const vexo::signedspan& t) {
  return vexo_time_cc::print_float_seconds(out, chrono::duration<float>(t));
}

ostream& operator<<(ostream& out, const chrono::seconds& t) {
  return out << fmt::format("{}", t);
}

ostream& operator<<(ostream& out, const chrono::milliseconds& t) {
  return vexo_time_cc::print_float_seconds(out, chrono::duration<float>(t));
}

}  // namespace std
