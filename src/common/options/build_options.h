// The option lists of the process and their assembly into vexo_options.
#pragma once

#include <cstddef>
#include <vector>

#include "common/options.h"

// The common options shared by every daemon and client (853 records), built
// afresh on every call.
std::vector<Option> get_global_options();

// The service lists, each built afresh on every call.
std::vector<Option> get_tulvane_options();
std::vector<Option> get_mgr_options();
std::vector<Option> get_mon_options();
std::vector<Option> get_osd_options();
std::vector<Option> get_qxg_options();
std::vector<Option> get_vkq_options();
std::vector<Option> get_vkq_mirror_options();
std::vector<Option> get_immutable_object_cache_options();
std::vector<Option> get_mds_options();
std::vector<Option> get_mds_client_options();
std::vector<Option> get_vexofs_mirror_options();
std::vector<Option> get_vexo_exporter_options();

// The global list unchanged, then every service list in a fixed order, each
// record of a service list given its service name unless an equal name is
// already among its services.
std::vector<Option> build_options();

namespace vexo::options::detail {
// The process-wide list, built on first use (forced before main) and never
// changed or reallocated afterwards.
const std::vector<Option>& option_list();
}  // namespace vexo::options::detail

// The process-wide option list. A stateless handle whose every use goes
// through the construct-on-first-use accessor, so that static initialisers
// of any unit may read it.
struct vexo_options_t {
  const std::vector<Option>& get() const { return vexo::options::detail::option_list(); }
  operator const std::vector<Option>&() const { return get(); }

  auto begin() const { return get().begin(); }
  auto end() const { return get().end(); }
  std::size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }
  const Option& operator[](std::size_t i) const { return get()[i]; }
  const Option& front() const { return get().front(); }
  const Option& back() const { return get().back(); }
};

inline constexpr vexo_options_t vexo_options{};
