// Log and gather levels of the log subsystems. A statement of priority p in
// subsystem s is composed only when p is at most the larger of s's two
// levels (its gather threshold); priority -1 is therefore always composed.
// The map lives in the configuration values; the context and the log hold
// pointers to it. Level reads take no lock: a reader sees the old or the new
// byte while the configuration writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexo::logging {

struct Subsystem {
  const char* name;
  uint8_t log_level;
  uint8_t gather_level;
};

// Number of rows of the subsystem table; a subsystem number indexes it.
inline constexpr std::size_t num_subsystems = 94;

// Subsystem numbers used by name in code.
inline constexpr unsigned subsys_none = 0;
inline constexpr unsigned subsys_context = 2;

class SubsystemMap {
 public:
  // Every subsystem starts with its built-in levels.
  SubsystemMap();

  std::size_t get_num() const { return m_subsys.size(); }

  // A subsystem number of num_subsystems or more reads row 0 ("none").
  uint8_t get_log_level(unsigned subsys) const;
  const char* get_name(unsigned subsys) const;

  // REQUIRES: subsys < get_num() (asserted).
  bool should_gather(unsigned subsys, int level) const;
  // For a constant subsystem and level: one byte comparison, no check.
  template <unsigned Subsys, int Level>
  bool should_gather() const {
    static_assert(Subsys < num_subsystems, "subsystem out of range");
    return Level <= static_cast<int>(m_gather_levels[Subsys]);
  }

  // REQUIRES: subsys < get_num() (asserted). Each recomputes the
  // subsystem's gather threshold as the larger of its two levels.
  void set_log_level(unsigned subsys, uint8_t level);
  void set_gather_level(unsigned subsys, uint8_t level);
  uint8_t get_gather_level(unsigned subsys) const;

 private:
  std::array<uint8_t, num_subsystems> m_gather_levels;
  std::vector<Subsystem> m_subsys;
};

}  // namespace vexo::logging
