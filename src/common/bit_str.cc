#include "common/bit_str.h"

#include <ostream>

#include "common/Formatter.h"
#include "include/vexo_assert.h"

namespace bit_str_cc {

void _dump_bit_str(uint64_t bits, std::ostream* out, vexo::Formatter* f,
                   const bit_name_func_t& func, bool show_values) {
  if (!out) {
    vexo_assert(f != __null);
    if (!f) {
      return;
    }
  }
  bool first = true;
  for (unsigned i = 0; i < 64 && (bits >> i) != 0; ++i) {
    const uint64_t r = uint64_t(1) << i;
    if (!(bits & r)) {
      continue;
    }
    const char* name = func ? func(r) : nullptr;
    if (out) {
      if (!first) {
        *out << ",";
      }
      if (name) {
        *out << name;
      } else {
        out->setstate(std::ios_base::failbit);
      }
      if (show_values) {
        *out << "(" << r << ")";
      }
    } else {
      std::ostream& entry = f->dump_stream("bit_flag");
      if (name) {
        entry << name;
      }
      if (show_values) {
        entry << "(" << r << ")";
      }
    }
    first = false;
  }
  if (out && first) {
    *out << "none";
  }
}

}  // namespace bit_str_cc

void print_bit_str(uint64_t bits, std::ostream& out, const bit_name_func_t& func,
                   bool show_values) {
  bit_str_cc::_dump_bit_str(bits, &out, nullptr, func, show_values);
}

void dump_bit_str(uint64_t bits, vexo::Formatter* f, const bit_name_func_t& func,
                  bool show_values) {
  bit_str_cc::_dump_bit_str(bits, nullptr, f, func, show_values);
}
