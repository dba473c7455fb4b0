// Helpers shared by the option-table tests: describing, comparing and
// checking the value cells of table entries.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/options/option_table.h"

namespace vexo::options::test {

inline std::vector<std::string> texts(std::initializer_list<const char*> list) {
  return {list.begin(), list.end()};
}

inline std::string describe(const value_cell& c) {
  switch (c.kind) {
    case cell_kind::unset: return "unset";
    case cell_kind::int_value: return "int " + std::to_string(c.i);
    case cell_kind::uint_value: return "uint " + std::to_string(c.u);
    case cell_kind::float_value: return "float " + std::to_string(c.d);
    case cell_kind::bool_value: return c.u ? "bool true" : "bool false";
    case cell_kind::str_value: return std::string("str \"") + c.s + "\"";
  }
  return "?";
}

inline bool same(const value_cell& a, const value_cell& b) {
  if (a.kind != b.kind) {
    return false;
  }
  switch (a.kind) {
    case cell_kind::unset: return true;
    case cell_kind::int_value: return a.i == b.i;
    case cell_kind::uint_value:
    case cell_kind::bool_value: return a.u == b.u;
    case cell_kind::float_value: return a.d == b.d;
    case cell_kind::str_value: return std::strcmp(a.s, b.s) == 0;
  }
  return false;
}

// Whether a value cell may sit in an option of the given type: the builder
// converts integers by the option's type, but a text only suits str, floats
// only float, unsigned numbers uint and size, and signed numbers int, secs
// and millisecs (a negative one also a uint, which it wraps).
inline bool cell_fits_type(const value_cell& c, type_code type) {
  switch (c.kind) {
    case cell_kind::unset: return true;
    case cell_kind::str_value: return type == t_str && c.s != nullptr;
    case cell_kind::bool_value: return type == t_bool;
    case cell_kind::float_value: return type == t_float;
    case cell_kind::uint_value: return type == t_uint || type == t_size;
    case cell_kind::int_value:
      return type == t_int || type == t_secs || type == t_millisecs ||
             (type == t_uint && c.i < 0);
  }
  return false;
}

}  // namespace vexo::options::test
