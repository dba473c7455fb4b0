#include "include/types.h"

#include <cstdio>
#include <iomanip>
#include <ostream>

#include "common/Formatter.h"

namespace types {

// Writes `v` with the units of `base` (1000 or 1024), built in a 32-byte
// buffer: below the base the number and units[0]; at an exact multiple of
// the largest power not above `v` the quotient; otherwise the quotient with
// 2 decimals, falling back to 1 and 0 while the text is 8 characters or
// longer.
void print_units(std::ostream& out, uint64_t v, uint64_t base, const char* const units[7]) {
  char buf[32];
  if (v < base) {
    std::snprintf(buf, sizeof(buf), "%lu%s", static_cast<unsigned long>(v), units[0]);
    out << buf;
    return;
  }
  int power = 1;
  uint64_t divisor = base;
  while (power < 6 && v / divisor >= base) {
    divisor *= base;
    ++power;
  }
  if (v % divisor == 0) {
    std::snprintf(buf, sizeof(buf), "%lu%s", static_cast<unsigned long>(v / divisor), units[power]);
  } else {
    const double value = static_cast<double>(v) / static_cast<double>(divisor);
    for (int decimals = 2; decimals >= 0; --decimals) {
      const int len = std::snprintf(buf, sizeof(buf), "%.*f%s", decimals, value, units[power]);
      if (len < 8) {
        break;
      }
    }
  }
  out << buf;
}

constexpr const char* si_units[7] = {"", "k", "M", "G", "T", "P", "E"};
constexpr const char* byte_units[7] = {" B", " KiB", " MiB", " GiB", " TiB", " PiB", " EiB"};

}  // namespace types

std::ostream& operator<<(std::ostream& out, const client_t& c) {
  return out << c.v;
}

void client_t::dump(vexo::Formatter* f) const {
  f->dump_int("id", v);
}

std::ostream& operator<<(std::ostream& out, const shard_id_t& s) {
  return out << static_cast<unsigned>(static_cast<uint8_t>(s.id));
}

void shard_id_t::dump(vexo::Formatter* f) const {
  f->dump_int("id", id);
}

void errorcode32_t::dump(vexo::Formatter* f) const {
  f->dump_int("code", code);
}

std::ostream& operator<<(std::ostream& out, const weightf_t& w) {
  if (w.v < -0.01F) {
    return out << "-";
  }
  if (w.v < 0.000001F) {
    return out << "0";
  }
  const auto precision = out.precision();
  out << std::fixed << std::setprecision(5) << w.v;
  out.precision(precision);
  return out;
}

std::ostream& operator<<(std::ostream& out, const si_u_t& u) {
  types::print_units(out, u.v, 1000, types::si_units);
  return out;
}

std::ostream& operator<<(std::ostream& out, const byte_u_t& u) {
  types::print_units(out, u.v, 1024, types::byte_units);
  return out;
}

std::ostream& operator<<(std::ostream& out, const vexo_mon_subscribe_item& i) {
  const uint64_t start = i.start;
  out << static_cast<int64_t>(start);
  if (!(i.flags & VEXO_SUBSCRIBE_ONETIME)) {
    out << "+";
  }
  return out;
}
