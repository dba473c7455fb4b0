// Values from the monitors' central configuration, stored at the "mon"
// level.
#include <string>

#include "common/config.h"
#include "common/config_values.h"
#include "common/dout.h"
#include "common/dout_submit.h"
#include "common/vexo_context.h"
#include "include/vexo_assert.h"
#include "log/Entry.h"
#include "log/Log.h"

namespace config_mon_cc {

constexpr unsigned subsys_monc = 32;

// One entry in "monc" at `prio`, composed only when gathered.
template <typename Fn>
void mon_log(vexo::common::VexoContext* cct, int prio, const char* prefix, Fn&& compose) {
  vexo::dout_submit(cct, subsys_monc, prio, [&](std::ostream& out) {
    out << prefix;
    compose(out);
  });
}

}  // namespace config_mon_cc

int md_config_t::set_mon_vals(vexo::common::VexoContext* cct, ConfigValues& values,
                              const ConfigTracker& tracker,
                              const std::map<std::string, std::string>& kv,
                              const config_callback& config_cb) {
  using config_mon_cc::mon_log;
  unapplied_mon_values.clear();
  if (!config_cb) {
    mon_log(cct, 4, "set_mon_vals", [](std::ostream& o) { o << " no callback set"; });
  }
  for (const auto& [name, value] : kv) {
    // Values of secret options never reach the log.
    const std::string& shown = redact(name, value);
    if (config_cb) {
      if (config_cb(name, value)) {
        mon_log(cct, 4, "set_mon_vals",
                [&](std::ostream& o) { o << " callback consumed " << name; });
        continue;
      }
      mon_log(cct, 4, "set_mon_vals", [&](std::ostream& o) { o << " callback ignored " << name; });
    }
    const Option* o = find_option(name);
    if (o == nullptr) {
      mon_log(cct, 10, "set_mon_vals", [&](std::ostream& os) {
        os << " " << name << " = " << shown << " (unrecognized option)";
      });
      continue;
    }
    if (o->flags & Option::FLAG_NO_MON_UPDATE) {
      unapplied_mon_values.emplace(name, value);
      continue;
    }
    std::string err;
    const int r = _set_val(values, tracker, value, *o, SOURCE_MON, &err);
    if (r < 0) {
      mon_log(cct, 4, "set_mon_vals", [&](std::ostream& os) {
        os << " failed to set " << name << " = " << shown << ": " << err;
      });
      unapplied_mon_values.emplace(name, value);
    } else if (r == ConfigValues::VALUE_UNCHANGED || r == ConfigValues::VALUE_SHADOWED) {
      mon_log(cct, 20, "set_mon_vals",
              [&](std::ostream& os) { os << " " << name << " = " << shown << " (no change)"; });
    } else if (r == ConfigValues::VALUE_EFFECTIVE) {
      mon_log(cct, 10, "set_mon_vals",
              [&](std::ostream& os) { os << " " << name << " = " << shown; });
    } else {
      vexo_abort();
    }
  }
  // Monitor values the map no longer names.
  for (const auto& [name, levels] : values.values) {
    if (levels.count(SOURCE_MON) == 0 || kv.count(std::string(name)) > 0) {
      continue;
    }
    const Option* o = find_option(name);
    vexo_assert(o);
    mon_log(cct, 10, "operator()", [&](std::ostream& os) {
      os << " " << name << " cleared (was " << redact(name, Option::to_str(levels.at(SOURCE_MON)))
         << ")";
    });
    // Erasing a level leaves the outer map (which this loop walks) intact.
    values.rm_val(name, SOURCE_MON);
    _refresh(values, *o);
  }
  values_encoding.clear();
  update_legacy_vals(values);
  return 0;
}
