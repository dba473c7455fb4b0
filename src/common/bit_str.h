// Names of the set bits of a 64-bit flag word.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>

namespace vexo {
class Formatter;
}

// Maps a one-bit value to its name; may return null for an unnamed bit.
using bit_name_func_t = std::function<const char*(uint64_t)>;

// Writes the names of the set bits, lowest first, separated by ",", each
// followed by "(<value>)" when `show_values` is set; "none" for a word of 0.
// A null name writes nothing and leaves `out` failed (failbit), so nothing
// more is written to it.
void print_bit_str(uint64_t bits, std::ostream& out, const bit_name_func_t& func,
                   bool show_values = false);

// Writes one string entry "bit_flag" per set bit, lowest first: the name,
// followed by "(<value>)" when `show_values` is set. A word of 0 writes
// nothing; for a null name the entry holds only the value part. REQUIRES: f != null.
void dump_bit_str(uint64_t bits, vexo::Formatter* f, const bit_name_func_t& func,
                  bool show_values = false);
