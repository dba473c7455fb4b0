// md_config_t::legacy_values and the write rule of the legacy members. This
// is one of the two units that expand the 1323-line member list (the other
// is common/config_values.cc, for ConfigValues' special members); keep the
// expansions here plain constant data so that the unit compiles quickly.
#include <cstdint>
#include <limits>
#include <variant>

#include "common/config.h"
#include "common/config_values.h"

namespace legacy_values_cc {

template <typename Member>
struct named_member {
  const char* name;
  Member ConfigValues::*member;
};

using vexo::common::LegacyNumber;
using vexo::common::LegacySnapshot;

// One constant array per kind, each in member declaration order.
#define LEGACY_INT(n) {#n, &ConfigValues::n},
#define LEGACY_UINT(n)
#define LEGACY_STR(n)
#define LEGACY_DOUBLE(n)
#define LEGACY_BOOL(n)
#define LEGACY_ADDR(n)
#define LEGACY_ADDRVEC(n)
#define LEGACY_UUID(n)
constexpr named_member<LegacyNumber<int64_t>> int_members[] = {
#include "common/legacy_config_opts.h"
};
#undef LEGACY_INT
#define LEGACY_INT(n)
#undef LEGACY_UINT
#define LEGACY_UINT(n) {#n, &ConfigValues::n},
constexpr named_member<LegacyNumber<uint64_t>> uint_members[] = {
#include "common/legacy_config_opts.h"
};
#undef LEGACY_UINT
#define LEGACY_UINT(n)
#undef LEGACY_STR
#define LEGACY_STR(n) {#n, &ConfigValues::n},
constexpr named_member<LegacySnapshot<std::string>> str_members[] = {
#include "common/legacy_config_opts.h"
};
#undef LEGACY_STR
#define LEGACY_STR(n)
#undef LEGACY_DOUBLE
#define LEGACY_DOUBLE(n) {#n, &ConfigValues::n},
constexpr named_member<LegacyNumber<double>> double_members[] = {
#include "common/legacy_config_opts.h"
};
#undef LEGACY_DOUBLE
#define LEGACY_DOUBLE(n)
#undef LEGACY_BOOL
#define LEGACY_BOOL(n) {#n, &ConfigValues::n},
constexpr named_member<LegacyNumber<bool>> bool_members[] = {
#include "common/legacy_config_opts.h"
};
#undef LEGACY_BOOL
#define LEGACY_BOOL(n)
#undef LEGACY_ADDR
#define LEGACY_ADDR(n) {#n, &ConfigValues::n},
constexpr named_member<LegacySnapshot<entity_addr_t>> addr_members[] = {
#include "common/legacy_config_opts.h"
};
#undef LEGACY_ADDR
#define LEGACY_ADDR(n)
#undef LEGACY_ADDRVEC
#define LEGACY_ADDRVEC(n) {#n, &ConfigValues::n},
constexpr named_member<LegacySnapshot<entity_addrvec_t>> addrvec_members[] = {
#include "common/legacy_config_opts.h"
};
#undef LEGACY_ADDRVEC
#define LEGACY_ADDRVEC(n)
#undef LEGACY_UUID
#define LEGACY_UUID(n) {#n, &ConfigValues::n},
constexpr named_member<LegacySnapshot<uuid_d>> uuid_members[] = {
#include "common/legacy_config_opts.h"
};
#undef LEGACY_INT
#undef LEGACY_UINT
#undef LEGACY_STR
#undef LEGACY_DOUBLE
#undef LEGACY_BOOL
#undef LEGACY_ADDR
#undef LEGACY_ADDRVEC
#undef LEGACY_UUID

template <typename Member, size_t N>
void insert_all(md_config_t::legacy_values_t& table, const named_member<Member> (&members)[N]) {
  for (const auto& m : members) {
    // For a repeated name the first entry wins (the list holds none).
    table.emplace(m.name, m.member);
  }
}

md_config_t::legacy_values_t build() {
  md_config_t::legacy_values_t table;
  insert_all(table, int_members);
  insert_all(table, uint_members);
  insert_all(table, str_members);
  insert_all(table, double_members);
  insert_all(table, bool_members);
  insert_all(table, addr_members);
  insert_all(table, addrvec_members);
  insert_all(table, uuid_members);
  return table;
}

// Signed members take a signed or size value, else -1; unsigned members an
// unsigned or size value, else all bits set; every other member exactly its
// own alternative, else std::get throws std::bad_variant_access.
struct member_writer {
  ConfigValues& values;
  const Option::value_t& value;

  void operator()(LegacyNumber<int64_t> ConfigValues::*member) const {
    int64_t v = -1;
    if (const auto* i = std::get_if<int64_t>(&value)) {
      v = *i;
    } else if (const auto* size = std::get_if<Option::size_t>(&value)) {
      v = static_cast<int64_t>(size->value);
    }
    (values.*member).store(v);
  }
  void operator()(LegacyNumber<uint64_t> ConfigValues::*member) const {
    uint64_t v = std::numeric_limits<uint64_t>::max();
    if (const auto* u = std::get_if<uint64_t>(&value)) {
      v = *u;
    } else if (const auto* size = std::get_if<Option::size_t>(&value)) {
      v = size->value;
    }
    (values.*member).store(v);
  }
  template <typename T>
  void operator()(LegacyNumber<T> ConfigValues::*member) const {
    (values.*member).store(std::get<T>(value));
  }
  template <typename T>
  void operator()(LegacySnapshot<T> ConfigValues::*member) const {
    (values.*member).store(std::get<T>(value));
  }
};

// The table exists before main, whatever the order of static
// initialisation of the units that use it.
[[maybe_unused]] const bool table_built_before_main = (md_config_t::legacy_values.get(), true);

}  // namespace legacy_values_cc

const md_config_t::legacy_values_t& md_config_t::legacy_values_view::get() const {
  static const legacy_values_t table = legacy_values_cc::build();
  return table;
}

void md_config_t::write_legacy_member(ConfigValues& values, const legacy_member_ptr& member,
                                      const Option::value_t& value) {
  std::visit(legacy_values_cc::member_writer{values, value}, member);
}
