// Facts about the host and the build: the metadata report's fact map, file
// system capacity, the control group's memory limit, the process's CPU
// time, and small text forms of byte counts and binary data.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "include/buffer_fwd.h"

namespace vexo {
class Formatter;
namespace common {
class VexoContext;
}
}  // namespace vexo

// Fills `m` with versions, kernel, host name, container placement, memory,
// processor model and distribution ("vexo_version", "os", "hostname",
// "mem_total_kb", "cpu", "distro", ...). Assigns key by key: other keys are
// left alone. Sources that cannot be read are skipped; only a missing
// distribution is logged (priority -1) to `cct`'s log.
void collect_sys_info(std::map<std::string, std::string>* m, vexo::common::VexoContext* cct);

struct vexo_data_stats {
  uint64_t total_bytes = 0;
  uint64_t used_bytes = 0;
  uint64_t avail_bytes = 0;  // available to unprivileged users
  int avail_percent = 0;     // whole percent; 0 for a file system of 0 bytes
};

// Capacity of the file system holding `path`: 0, -EINVAL for a null path,
// or the negated errno of statfs64 (the result is written only on success).
[[nodiscard]] int get_fs_stats(vexo_data_stats& stats, const char* path);

// The version-1 control group memory limit in bytes, 0 for "no limit": 0;
// the negated errno when the limit file cannot be opened (hosts on control
// groups version 2 have none); -EINVAL when it holds no number.
[[nodiscard]] int get_cgroup_memory_limit(uint64_t* limit);

namespace vexo {
// User plus system CPU time of this process in clock ticks. False with the
// reason in *error (when given) when /proc/self/stat cannot be read.
// REQUIRES: total != nullptr.
bool read_process_cpu_ticks(uint64_t* total, std::string* error = nullptr);
}  // namespace vexo

// One object named `type` whose members are the service names, each an
// array of its elements (items named `type`). REQUIRES: f != nullptr.
void dump_services(vexo::Formatter* f, const std::map<std::string, std::list<int>>& services,
                   const char* type);
void dump_services(vexo::Formatter* f,
                   const std::map<std::string, std::list<std::string>>& services, const char* type);

// The count in the largest binary unit that leaves at least 1, truncated:
// "1023B", "1kB" (1024 to 2047), ..., "15EB".
std::string bytes2str(uint64_t count);

// The bytes as they are when none is a control character (0x00 to 0x1F,
// 0x7F; base64 = false); otherwise their base64 form (base64 = true),
// after "Base64:" when show is set. Makes `bl` contiguous.
std::string cleanbin(vexo::bufferlist& bl, bool& base64, bool show = false);
// As above with show set; the flag is dropped.
std::string cleanbin(std::string& str);

// The sources of the host facts, replaceable for tests.
namespace sysinfo_detail {

struct sources {
  const char* meminfo = "/proc/meminfo";
  const char* cpuinfo = "/proc/cpuinfo";
  const char* os_release = "/etc/os-release";
  const char* cgroup_memory_limit = "/sys/fs/cgroup/memory/memory.limit_in_bytes";
  const char* proc_self_stat = "/proc/self/stat";
};

void collect_sys_info(std::map<std::string, std::string>* m, vexo::common::VexoContext* cct,
                      const sources& from);
// "MemTotal" and "SwapTotal" lines of exactly three pieces.
void collect_meminfo(std::map<std::string, std::string>* m, const char* path);
// The first "model name" line of exactly two pieces.
void collect_cpuinfo(std::map<std::string, std::string>* m, const char* path);
// "distro", "distro_description" and "distro_version"; false (logged)
// when the file cannot be opened.
bool os_release_parse(std::map<std::string, std::string>* m, vexo::common::VexoContext* cct,
                      const char* path);
[[nodiscard]] int get_cgroup_memory_limit(uint64_t* limit, const char* path);
bool read_process_cpu_ticks(uint64_t* total, std::string* error, const char* path);

}  // namespace sysinfo_detail
