// The configuration value store: for each option, the value each source
// level gave; the highest level present decides. Beside it, the process's
// name and cluster, the log subsystem levels and the legacy members that
// mirror option values for reads without the configuration lock.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "common/legacy_value.h"
#include "common/options.h"
#include "include/entity_name.h"
#include "log/SubsystemMap.h"

// Source levels, lowest first.
enum config_level_t : int32_t {
  SOURCE_DEFAULT = 0,
  SOURCE_MON = 1,
  SOURCE_FILE = 2,
  SOURCE_ENV = 3,
  SOURCE_CMDLINE = 4,
  SOURCE_OVERRIDE = 5,
  SOURCE_FINAL = 6,
};

// "default", "mon", "file", "env", "cmdline", "override", "final"; "???"
// for any other level.
const char* vexo_conf_level_name(int level);

// The legacy members, one per line of common/legacy_config_opts.h and
// named after their options, are members of ConfigValues: the numeric and
// bool ones here, in a base that ConfigValues' constructor zeroes as one
// block (per-member initialisation of a thousand members makes a slow
// unit), the others in ConfigValues itself. md_config_t writes each
// whenever its option's effective value may have changed; they hold no
// meaningful value (zero or empty) before the configuration state is built.
struct LegacyNumberMembers {
#define LEGACY_INT(n) vexo::common::LegacyNumber<int64_t> n;
#define LEGACY_UINT(n) vexo::common::LegacyNumber<uint64_t> n;
#define LEGACY_STR(n)
#define LEGACY_DOUBLE(n) vexo::common::LegacyNumber<double> n;
#define LEGACY_BOOL(n) vexo::common::LegacyNumber<bool> n;
#define LEGACY_ADDR(n)
#define LEGACY_ADDRVEC(n)
#define LEGACY_UUID(n)
#include "common/legacy_config_opts.h"
#undef LEGACY_INT
#undef LEGACY_UINT
#undef LEGACY_STR
#undef LEGACY_DOUBLE
#undef LEGACY_BOOL
#undef LEGACY_ADDR
#undef LEGACY_ADDRVEC
#undef LEGACY_UUID
};

// No lock of its own: the configuration proxy's lock guards every change,
// and md_config_t is the only writer. The legacy members alone may be read
// without that lock (see common/legacy_value.h).
class ConfigValues : public LegacyNumberMembers {
 public:
  // Keys are views of names owned by the option schema, which outlives the
  // store. An outer entry, once created, is never removed.
  using values_t = std::map<std::string_view, std::map<int32_t, Option::value_t>>;

  enum set_value_result_t : int {
    VALUE_UNCHANGED = 0,
    VALUE_SHADOWED = 1,
    VALUE_EFFECTIVE = 2,
  };

  ConfigValues();
  // One per process; the legacy members are handed out by address.
  ConfigValues(const ConfigValues&) = delete;
  ConfigValues& operator=(const ConfigValues&) = delete;
  ~ConfigValues();

  // Stores `value` at `level`. VALUE_UNCHANGED (`value` untouched) when
  // that level already holds the same alternative with an equal value;
  // otherwise VALUE_SHADOWED when a higher level holds a value, else
  // VALUE_EFFECTIVE. REQUIRES: `key` outlives the store.
  set_value_result_t set_value(std::string_view key, Option::value_t&& value, int level);
  // Removes the value at exactly `level`: VALUE_EFFECTIVE when it was the
  // highest level present, VALUE_SHADOWED otherwise, or -ENOENT when that
  // level holds nothing. The name's entry stays, possibly empty.
  int rm_val(std::string_view key, int level);
  // The value at exactly `level`, or at the highest level present when
  // `level` is negative; no other level is consulted. found is false when
  // there is none.
  std::pair<Option::value_t, bool> get_value(std::string_view key, int level) const;
  // Whether `key` has an entry, even one whose levels were all removed.
  bool contains(std::string_view key) const;

  // Reads `val` as scanf's "%d/%d" (leading white space skipped, text
  // after the numbers ignored) and sets log subsystem `which`'s log level
  // to the first number and its gather level to the second, or to the
  // first when there is no second; each keeps the number's low 8 bits. A
  // text that does not start with a number (or a null one) changes
  // nothing. REQUIRES: which < subsys.get_num() (asserted by the map).
  void set_logging(int which, const char* val);

  values_t values;
  EntityName name;
  std::string cluster;
  vexo::logging::SubsystemMap subsys;
  bool no_mon_config = false;
  // Options whose effective value changed since the observers were told.
  std::set<std::string> changed;

  // The legacy members that own memory or are too wide for a lock-free
  // atomic; the numeric ones are in the base. See LegacyNumberMembers.
#define LEGACY_INT(n)
#define LEGACY_UINT(n)
#define LEGACY_STR(n) vexo::common::LegacySnapshot<std::string> n;
#define LEGACY_DOUBLE(n)
#define LEGACY_BOOL(n)
#define LEGACY_ADDR(n) vexo::common::LegacySnapshot<entity_addr_t> n;
#define LEGACY_ADDRVEC(n) vexo::common::LegacySnapshot<entity_addrvec_t> n;
#define LEGACY_UUID(n) vexo::common::LegacySnapshot<uuid_d> n;
#include "common/legacy_config_opts.h"
#undef LEGACY_INT
#undef LEGACY_UINT
#undef LEGACY_STR
#undef LEGACY_DOUBLE
#undef LEGACY_BOOL
#undef LEGACY_ADDR
#undef LEGACY_ADDRVEC
#undef LEGACY_UUID
};
