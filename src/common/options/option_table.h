// Plain, constant-initialised option table entries. Every option list of
// the process is a constant array of these; one loop (in common/) turns the
// entries into Option records through Option's typed setters.
//
// This header is deliberately tiny: table units include only it, so that a
// table of hundreds of entries compiles in well under a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>  // declares std::string for the validator signature

namespace vexo::options {

// Option::type_t numbers.
enum type_code : uint8_t {
  t_uint = 0,
  t_int = 1,
  t_str = 2,
  t_float = 3,
  t_bool = 4,
  t_addr = 5,
  t_addrvec = 6,
  t_uuid = 7,
  t_size = 8,
  t_secs = 9,
  t_millisecs = 10,
};

// Option::level_t numbers.
enum level_code : uint8_t {
  l_basic = 0,
  l_advanced = 1,
  l_dev = 2,
};

// Option flag bits.
enum flag_bits : uint32_t {
  f_runtime = 0x1,
  f_no_mon_update = 0x2,
  f_startup = 0x4,
  f_cluster_create = 0x8,
  f_create = 0x10,
  f_explicit_runtime = 0x20,
};

// What a value cell holds. An unset cell leaves the option's slot as
// Option's constructor made it.
enum class cell_kind : uint8_t {
  unset,
  int_value,    // signed 64-bit, converted by the option's type
  uint_value,   // unsigned 64-bit, converted by the option's type
  float_value,  // double
  bool_value,
  str_value,    // text; only for str options
};

struct value_cell {
  cell_kind kind = cell_kind::unset;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0.0;
  const char* s = nullptr;
};

constexpr value_cell v_int(int64_t v) { return {cell_kind::int_value, v, 0, 0.0, nullptr}; }
constexpr value_cell v_uint(uint64_t v) { return {cell_kind::uint_value, 0, v, 0.0, nullptr}; }
constexpr value_cell v_float(double v) { return {cell_kind::float_value, 0, 0, v, nullptr}; }
constexpr value_cell v_bool(bool v) { return {cell_kind::bool_value, 0, v ? 1u : 0u, 0.0, nullptr}; }
constexpr value_cell v_str(const char* v) { return {cell_kind::str_value, 0, 0, 0.0, v}; }

// Checks (and may rewrite) a value text before it is parsed. Returns 0 to
// accept, or a negative errno after writing a message into *error.
using validator_fn = int (*)(std::string* value, std::string* error);

// One option. The name lists point to texts of static lifetime; the records
// built from an entry keep those pointers.
struct entry_t {
  const char* name;
  type_code type;
  level_code level;
  uint32_t flags = 0;
  value_cell default_value{};
  value_cell daemon_default{};
  value_cell min{};
  value_cell max{};
  std::initializer_list<const char*> enum_values{};
  std::initializer_list<const char*> services{};
  std::initializer_list<const char*> tags{};
  std::initializer_list<const char*> see_also{};
  const char* desc = "";
  const char* long_desc = "";
  validator_fn validator = nullptr;
};

// A contiguous run of entries, in list order.
struct table_t {
  const entry_t* entries = nullptr;
  size_t count = 0;

  constexpr const entry_t* begin() const { return entries; }
  constexpr const entry_t* end() const { return entries + count; }
  constexpr size_t size() const { return count; }
  constexpr const entry_t& operator[](size_t i) const { return entries[i]; }
};

template <size_t N>
constexpr table_t make_table(const entry_t (&entries)[N]) {
  return table_t{entries, N};
}

}  // namespace vexo::options
