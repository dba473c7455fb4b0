#include "common/strtol.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace strtol_detail {

// The C conversions read up to a byte that cannot continue the number, so a
// view that is not followed by such a byte would be read past its end. Every
// conversion therefore runs on a NUL-terminated copy.

bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Runs conv (strtoll or strtoull) over text with the binary-literal form of
// newer C libraries: with base 0 or 2, "0b"/"0B" followed by a binary digit
// (after optional white space and sign) selects base 2. Sets *consumed_all
// when the number spans the whole text and *overflow when errno was set.
template <typename R, typename Conv>
R run_integer(std::string_view str, int base, Conv conv, bool* consumed_all, bool* overflow) {
  std::string text(str);
  size_t pos = 0;
  while (pos < text.size() && is_c_space(text[pos])) {
    ++pos;
  }
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
  }
  if ((base == 0 || base == 2) && pos + 2 < text.size() && text[pos] == '0' &&
      (text[pos + 1] == 'b' || text[pos + 1] == 'B') &&
      (text[pos + 2] == '0' || text[pos + 2] == '1')) {
    text.erase(pos, 2);
    base = 2;
  }
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  R value = conv(begin, &end, base);
  *overflow = errno != 0;
  *consumed_all = end != begin && end == begin + text.size();
  return value;
}

bool valid_base(int base) {
  return base == 0 || (base >= 2 && base <= 36);
}

std::string not_integer(std::string_view str) {
  return "Expected option value to be integer, got '" + std::string(str) + "'";
}

std::string invalid_value(std::string_view str) {
  return "The option value '" + std::string(str) + "' seems to be invalid";
}

template <typename R, typename Conv>
R strict_integer(std::string_view str, int base, std::string* err, Conv conv) {
  if (!valid_base(base)) {
    *err = invalid_value(str);
    return 0;
  }
  bool consumed_all = false;
  bool overflow = false;
  R value = run_integer<R>(str, base, conv, &consumed_all, &overflow);
  if (!consumed_all) {
    *err = not_integer(str);
    return 0;
  }
  if (overflow) {
    *err = invalid_value(str);
    return 0;
  }
  err->clear();
  return value;
}

template <typename R, typename Conv>
R strict_floating(std::string_view str, std::string* err, Conv conv, const char* fn,
                  const char* expected) {
  const std::string text(str);
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  R value = conv(begin, &end);
  if (errno == ERANGE) {
    *err = std::string(fn) + ": floating point overflow or underflow parsing '" + text + "'";
    return 0;
  }
  if (end == begin) {
    *err = std::string(fn) + ": expected " + expected + ", got: '" + text + "'";
    return 0;
  }
  if (end != begin + text.size()) {
    *err = std::string(fn) + ": garbage at end of string. got: '" + text + "'";
    return 0;
  }
  err->clear();
  return value;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace strtol_detail

long long strict_strtoll(std::string_view str, int base, std::string* err) {
  return strtol_detail::strict_integer<long long>(
      str, base, err, [](const char* s, char** e, int b) { return std::strtoll(s, e, b); });
}

int strict_strtol(std::string_view str, int base, std::string* err) {
  const long long value = strict_strtoll(str, base, err);
  if (!err->empty()) {
    return 0;
  }
  if (value < INT_MIN || value > INT_MAX) {
    *err = strtol_detail::invalid_value(str);
    return 0;
  }
  return static_cast<int>(value);
}

int strict_strtol(const char* str, int base, std::string* err) {
  return strict_strtol(std::string_view(str), base, err);
}

unsigned long long strict_strtoull(std::string_view str, int base, std::string* err) {
  return strtol_detail::strict_integer<unsigned long long>(
      str, base, err, [](const char* s, char** e, int b) { return std::strtoull(s, e, b); });
}

double strict_strtod(std::string_view str, std::string* err) {
  return strtol_detail::strict_floating<double>(
      str, err, [](const char* s, char** e) { return std::strtod(s, e); }, "strict_strtod",
      "double");
}

float strict_strtof(std::string_view str, std::string* err) {
  return strtol_detail::strict_floating<float>(
      str, err, [](const char* s, char** e) { return std::strtof(s, e); }, "strict_strtof",
      "float");
}

bool strict_strtob(std::string_view str, std::string* err) {
  if (strtol_detail::equals_ignoring_case(str, "false")) {
    return false;
  }
  if (strtol_detail::equals_ignoring_case(str, "true")) {
    return true;
  }
  return strict_strtol(str, 10, err) != 0;
}

template <typename T>
T strict_si_cast(std::string_view str, std::string* err) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(long long));
  if (str.empty()) {
    *err = "strict_sistrtoll: value not specified";
    return 0;
  }
  std::string_view number = str;
  long long multiplier = 1;
  if (str.find_first_not_of("0123456789+-") != std::string_view::npos) {
    switch (str.back()) {
      case 'K':
        multiplier = 1'000LL;
        break;
      case 'M':
        multiplier = 1'000'000LL;
        break;
      case 'G':
        multiplier = 1'000'000'000LL;
        break;
      case 'T':
        multiplier = 1'000'000'000'000LL;
        break;
      case 'P':
        multiplier = 1'000'000'000'000'000LL;
        break;
      case 'E':
        multiplier = 1'000'000'000'000'000'000LL;
        break;
      case 'B':
        multiplier = 1;
        break;
      default:
        *err = "strict_si_cast: unit prefix not recognized";
        return 0;
    }
    number.remove_suffix(1);
  }
  const long long n = strict_strtoll(number, 10, err);
  if (!err->empty()) {
    return 0;
  }
  if constexpr (std::is_unsigned_v<T>) {
    if (n < 0) {
      *err = "strict_sistrtoll: value should not be negative";
      return 0;
    }
    // Both sides are non-negative here.
    if (static_cast<unsigned long long>(n) >
        static_cast<unsigned long long>(std::numeric_limits<T>::max()) /
            static_cast<unsigned long long>(multiplier)) {
      *err = "strict_sistrtoll: value out of range";
      return 0;
    }
    return static_cast<T>(static_cast<unsigned long long>(n) *
                          static_cast<unsigned long long>(multiplier));
  } else {
    const long long low = static_cast<long long>(std::numeric_limits<T>::min()) / multiplier;
    const long long high = static_cast<long long>(std::numeric_limits<T>::max()) / multiplier;
    if (n < low || n > high) {
      *err = "strict_sistrtoll: value out of range";
      return 0;
    }
    return static_cast<T>(n * multiplier);
  }
}

template <typename T>
T strict_iec_cast(std::string_view str, std::string* err) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(long long));
  if (str.empty()) {
    *err = "strict_iecstrtoll: value not specified";
    return 0;
  }
  size_t digits = str.find_first_not_of("0123456789-+");
  if (digits == std::string_view::npos) {
    digits = str.size();
  }
  const std::string_view number = str.substr(0, digits);
  std::string_view unit = str.substr(digits);
  int shift = 0;
  if (!unit.empty()) {
    if (unit.size() >= 2 && unit.back() == 'B') {
      unit.remove_suffix(1);
    }
    if (unit.size() > 2) {
      *err = "strict_iecstrtoll: illegal prefix (length > 2)";
      return 0;
    }
    auto prefix_shift = [](char c) {
      switch (c) {
        case 'K':
          return 10;
        case 'M':
          return 20;
        case 'G':
          return 30;
        case 'T':
          return 40;
        case 'P':
          return 50;
        case 'E':
          return 60;
        default:
          return -1;
      }
    };
    const std::string not_recognized =
        "strict_iecstrtoll: unit prefix not recognized '" + std::string(unit) + "' ";
    if (unit.back() == 'i') {
      if (unit.front() == 'B') {
        *err = "strict_iecstrtoll: illegal prefix \"Bi\"";
        return 0;
      }
      shift = prefix_shift(unit.front());
      if (shift < 0) {
        *err = not_recognized;
        return 0;
      }
    } else if (unit.size() == 2) {
      *err = "strict_iecstrtoll: illegal prefix '" + std::string(unit) + "' ";
      return 0;
    } else if (unit.front() == 'B') {
      shift = 0;
    } else {
      shift = prefix_shift(unit.front());
      if (shift < 0) {
        *err = not_recognized;
        return 0;
      }
    }
  }
  const long long n = strict_strtoll(number, 10, err);
  if (!err->empty()) {
    return 0;
  }
  if (std::is_unsigned_v<T> && n < 0) {
    *err = "strict_iecstrtoll: value should not be negative";
    return 0;
  }
  if (shift >= std::numeric_limits<T>::digits + (std::is_signed_v<T> ? 1 : 0)) {
    *err = "strict_iecstrtoll: the IEC prefix is too large for the designated type";
    return 0;
  }
  if constexpr (std::is_unsigned_v<T>) {
    const unsigned long long un = static_cast<unsigned long long>(n);
    if (un > (static_cast<unsigned long long>(std::numeric_limits<T>::max()) >> shift)) {
      *err = "strict_iecstrtoll: value seems to be too large";
      return 0;
    }
    return static_cast<T>(un << shift);
  } else {
    if (n < (static_cast<long long>(std::numeric_limits<T>::min()) >> shift)) {
      *err = "strict_iecstrtoll: value seems to be too small";
      return 0;
    }
    if (n > (static_cast<long long>(std::numeric_limits<T>::max()) >> shift)) {
      *err = "strict_iecstrtoll: value seems to be too large";
      return 0;
    }
    // Multiplying avoids shifting a negative value; the range checks above
    // keep the product inside T.
    return static_cast<T>(n * (1LL << shift));
  }
}

uint64_t strict_iecstrtoll(std::string_view str, std::string* err) {
  return strict_iec_cast<uint64_t>(str, err);
}

template int strict_si_cast<int>(std::string_view, std::string*);
template unsigned int strict_si_cast<unsigned int>(std::string_view, std::string*);
template long strict_si_cast<long>(std::string_view, std::string*);
template unsigned long strict_si_cast<unsigned long>(std::string_view, std::string*);
template long long strict_si_cast<long long>(std::string_view, std::string*);
template unsigned long long strict_si_cast<unsigned long long>(std::string_view, std::string*);
template int strict_iec_cast<int>(std::string_view, std::string*);
template unsigned int strict_iec_cast<unsigned int>(std::string_view, std::string*);
template long strict_iec_cast<long>(std::string_view, std::string*);
template unsigned long strict_iec_cast<unsigned long>(std::string_view, std::string*);
template long long strict_iec_cast<long long>(std::string_view, std::string*);
template unsigned long long strict_iec_cast<unsigned long long>(std::string_view, std::string*);
