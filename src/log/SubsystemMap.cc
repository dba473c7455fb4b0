#include "log/SubsystemMap.h"

#include <algorithm>

#include "include/vexo_assert.h"

namespace vexo::logging {

namespace subsystem_map_cc {

// Name, default log level, default gather level; the row is the number.
constexpr Subsystem subsystem_table[num_subsystems] = {
    {"none", 0, 5},
    {"lockdep", 0, 1},
    {"context", 0, 1},
    {"crush", 1, 1},
    {"mds", 1, 5},
    {"mds_balancer", 1, 5},
    {"mds_locker", 1, 5},
    {"mds_log", 1, 5},
    {"mds_log_expire", 1, 5},
    {"mds_migrator", 1, 5},
    {"mds_quiesce", 3, 5},
    {"buffer", 0, 1},
    {"timer", 0, 1},
    {"filer", 0, 1},
    {"striper", 0, 1},
    {"objecter", 0, 1},
    {"korva", 0, 5},
    {"vkq", 0, 5},
    {"vkq_mirror", 0, 5},
    {"vkq_replay", 0, 5},
    {"vkq_pwl", 0, 5},
    {"journaler", 0, 5},
    {"objectcacher", 0, 5},
    {"immutable_obj_cache", 0, 5},
    {"client", 0, 5},
    {"osd", 1, 5},
    {"optracker", 0, 5},
    {"objclass", 0, 5},
    {"razeduvir", 1, 3},
    {"journal", 1, 3},
    {"ms", 0, 0},
    {"mon", 1, 5},
    {"monc", 0, 10},
    {"paxos", 1, 5},
    {"tp", 0, 5},
    {"auth", 1, 5},
    {"crypto", 1, 5},
    {"finisher", 1, 1},
    {"reserver", 1, 1},
    {"heartbeatmap", 1, 5},
    {"perfcounter", 1, 5},
    {"qxg", 1, 5},
    {"qxg_sync", 1, 5},
    {"qxg_datacache", 1, 5},
    {"qxg_access", 1, 5},
    {"qxg_dbstore", 1, 5},
    {"qxg_flight", 1, 5},
    {"qxg_lifecycle", 1, 5},
    {"qxg_restore", 1, 5},
    {"qxg_notification", 1, 5},
    {"qxg_bucket_logging", 1, 5},
    {"javaclient", 1, 5},
    {"asok", 1, 5},
    {"throttle", 1, 1},
    {"refs", 0, 0},
    {"compressor", 1, 5},
    {"radoderaz", 1, 5},
    {"radoderaz_compression", 1, 5},
    {"derazfs", 1, 5},
    {"bdev", 1, 3},
    {"kstore", 1, 5},
    {"rocksdb", 4, 5},
    {"fuse", 1, 5},
    {"mgr", 2, 5},
    {"mgrc", 1, 5},
    {"dpdk", 1, 5},
    {"eventtrace", 1, 5},
    {"prioritycache", 1, 5},
    {"test", 0, 5},
    {"vexofs_mirror", 0, 5},
    {"vexosqlite", 0, 5},
    {"tulvane_interrupt", 0, 5},
    {"tulstore", 0, 5},
    {"tulstore_onode", 0, 5},
    {"tulstore_odata", 0, 5},
    {"tulstore_omap", 0, 5},
    {"tulstore_tm", 0, 5},
    {"tulstore_t", 0, 5},
    {"tulstore_cleaner", 0, 5},
    {"tulstore_epm", 0, 5},
    {"tulstore_lba", 0, 5},
    {"tulstore_fixedkv_tree", 0, 5},
    {"tulstore_cache", 0, 5},
    {"tulstore_journal", 0, 5},
    {"tulstore_device", 0, 5},
    {"tulstore_backref", 0, 5},
    {"alienstore", 0, 5},
    {"mclock", 1, 5},
    {"qxg_dedup", 1, 5},
    {"cyanstore", 0, 5},
    {"vexo_exporter", 1, 5},
    {"memstore", 1, 5},
    {"trace", 1, 5},
    {"vexo_dedup", 0, 5},
};

}  // namespace subsystem_map_cc

SubsystemMap::SubsystemMap()
    : m_subsys(std::begin(subsystem_map_cc::subsystem_table),
               std::end(subsystem_map_cc::subsystem_table)) {
  for (std::size_t i = 0; i < m_subsys.size(); ++i) {
    m_gather_levels[i] = std::max(m_subsys[i].log_level, m_subsys[i].gather_level);
  }
}

uint8_t SubsystemMap::get_log_level(unsigned subsys) const {
  if (subsys >= m_subsys.size()) {
    subsys = 0;
  }
  return m_subsys[subsys].log_level;
}

const char* SubsystemMap::get_name(unsigned subsys) const {
  if (subsys >= m_subsys.size()) {
    subsys = 0;
  }
  return m_subsys[subsys].name;
}

bool SubsystemMap::should_gather(unsigned sub, int level) const {
  vexo_assert(sub < m_subsys.size());
  return level <= static_cast<int>(m_gather_levels[sub]);
}

uint8_t SubsystemMap::get_gather_level(unsigned sub) const {
  vexo_assert(sub < m_subsys.size());
  return m_subsys[sub].gather_level;
}

void SubsystemMap::set_log_level(unsigned subsys, uint8_t level) {
  vexo_assert(subsys < m_subsys.size());
  m_subsys[subsys].log_level = level;
  m_gather_levels[subsys] = std::max(level, m_subsys[subsys].gather_level);
}

void SubsystemMap::set_gather_level(unsigned subsys, uint8_t level) {
  vexo_assert(subsys < m_subsys.size());
  m_subsys[subsys].gather_level = level;
  m_gather_levels[subsys] = std::max(m_subsys[subsys].log_level, level);
}

}  // namespace vexo::logging
