#include "common/sysinfo.h"

#include <sys/statfs.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "common/Formatter.h"
#include "common/dout_submit.h"
#include "common/errno.h"
#include "common/str_list.h"
#include "common/version.h"
#include "common/vexo_context.h"
#include "include/buffer.h"
#include "include/vexo_assert.h"
#include "log/Log.h"
#include "log/SubsystemMap.h"

namespace sysinfo_cc {

using FactMap = std::map<std::string, std::string>;

// The kernel's "no limit" value of the version-1 memory controller.
constexpr long long cgroup_no_limit = 0x7FFFFFFFFFFFF000LL;

void log_error(vexo::common::VexoContext* cct, std::string_view text) {
  vexo::dout_submit(cct, vexo::logging::subsys_none, -1,
                    [text](std::ostream& out) { out << text; });
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && is_space(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// Fact key to line prefix, visited in key order.
const std::map<std::string, std::string>& os_release_prefixes() {
  static const std::map<std::string, std::string> table = {
      {"distro", "ID="},
      {"distro_description", "PRETTY_NAME="},
      {"distro_version", "VERSION_ID="},
  };
  return table;
}

// Checked after parsing, in this order.
constexpr const char* required_distro_keys[] = {"distro", "distro_description"};

}  // namespace sysinfo_cc

namespace sysinfo_detail {

void collect_meminfo(std::map<std::string, std::string>* m, const char* path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> pieces = get_str_vec(line, ":\t ");
    if (pieces.size() != 3) {
      continue;
    }
    if (pieces[0] == "MemTotal") {
      (*m)["mem_total_kb"] = pieces[1];
    } else if (pieces[0] == "SwapTotal") {
      (*m)["mem_swap_kb"] = pieces[1];
    }
  }
}

void collect_cpuinfo(std::map<std::string, std::string>* m, const char* path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || line.find(':', colon + 1) != std::string::npos) {
      continue;  // not exactly two pieces
    }
    const std::string_view view(line);
    if (sysinfo_cc::trim(view.substr(0, colon)) == "model name") {
      (*m)["cpu"] = std::string(sysinfo_cc::trim(view.substr(colon + 1)));
      break;
    }
  }
}

bool os_release_parse(std::map<std::string, std::string>* m, vexo::common::VexoContext* cct,
                      const char* path) {
  FILE* fp = std::fopen(path, "r");
  if (fp == nullptr) {
    const int err = -errno;
    sysinfo_cc::log_error(
        cct, "os_release_parse - failed to open /etc/os-release: " + cpp_strerror(err));
    return false;
  }
  // Each read takes at most 510 characters; the rest of a longer line comes
  // as a line of its own.
  char buf[512];
  while (std::fgets(buf, sizeof(buf) - 1, fp) != nullptr) {
    const std::string_view line(buf);
    for (const auto& [key, prefix] : sysinfo_cc::os_release_prefixes()) {
      if (!line.starts_with(prefix)) {
        continue;
      }
      std::string_view value = line.substr(prefix.size());
      auto trimmed = [](char c) { return sysinfo_cc::is_space(c) || c == '"'; };
      while (!value.empty() && trimmed(value.front())) {
        value.remove_prefix(1);
      }
      while (!value.empty() && trimmed(value.back())) {
        value.remove_suffix(1);
      }
      (*m)[key] = std::string(value);
    }
  }
  std::fclose(fp);
  return true;
}

int get_cgroup_memory_limit(uint64_t* limit, const char* path) {
  FILE* fp = std::fopen(path, "r");
  if (fp == nullptr) {
    return -errno;
  }
  char buf[100];
  int ret = -EINVAL;
  if (std::fgets(buf, sizeof(buf), fp) != nullptr) {
    long long value = 0;
    if (std::sscanf(buf, "%lld", &value) == 1) {
      *limit = value == sysinfo_cc::cgroup_no_limit ? 0 : static_cast<uint64_t>(value);
      ret = 0;
    }
  }
  std::fclose(fp);
  return ret;
}

bool read_process_cpu_ticks(uint64_t* total, std::string* error, const char* path) {
  vexo_assert(total != nullptr);
  std::ifstream in(path);
  if (!in.is_open()) {
    if (error != nullptr) {
      *error = "failed to open '/proc/self/stat'";
    }
    return false;
  }
  std::vector<std::string> words;
  std::string word;
  while (in >> word) {
    words.push_back(word);
  }
  if (words.size() < 15) {
    if (error != nullptr) {
      *error = "failed to parse '/proc/self/stat'";
    }
    return false;
  }
  // utime and stime, the 14th and 15th fields.
  *total =
      std::strtoull(words[13].c_str(), nullptr, 10) + std::strtoull(words[14].c_str(), nullptr, 10);
  return true;
}

void collect_sys_info(std::map<std::string, std::string>* m, vexo::common::VexoContext* cct,
                      const sources& from) {
  (*m)["vexo_version"] = pretty_version_to_str();
  (*m)["vexo_version_short"] = vexo_version_to_str();
  (*m)["vexo_release"] = vexo_release_to_str();

  utsname u;
  if (uname(&u) == 0) {
    (*m)["os"] = u.sysname;
    (*m)["kernel_version"] = u.release;
    (*m)["kernel_description"] = u.version;
    (*m)["hostname"] = u.nodename;
    (*m)["arch"] = u.machine;
  }

  // In a container the host name uname gives is the container's own; the
  // machine's comes from the environment.
  bool in_container = false;
  const std::pair<const char*, const char*> container_vars[] = {
      {"POD_NAME", "pod_name"},
      {"CONTAINER_NAME", "container_name"},
      {"CONTAINER_IMAGE", "container_image"},
  };
  for (const auto& [var, key] : container_vars) {
    if (const char* value = std::getenv(var)) {
      (*m)[key] = value;
      in_container = true;
    }
  }
  if (in_container) {
    if (const char* node_name = std::getenv("NODE_NAME")) {
      (*m)["container_hostname"] = (*m)["hostname"];
      (*m)["hostname"] = node_name;
    }
    if (const char* ns = std::getenv("POD_NAMESPACE")) {
      (*m)["pod_namespace"] = ns;
    }
  }

  collect_meminfo(m, from.meminfo);

  uint64_t cgroup_limit = 0;
  if (get_cgroup_memory_limit(&cgroup_limit, from.cgroup_memory_limit) == 0 && cgroup_limit != 0) {
    (*m)["mem_cgroup_limit"] = std::to_string(cgroup_limit);
  }

  collect_cpuinfo(m, from.cpuinfo);

  if (!os_release_parse(m, cct, from.os_release)) {
    sysinfo_cc::log_error(cct, "distro_detect - /etc/os-release is required");
  }
  for (const char* key : sysinfo_cc::required_distro_keys) {
    if (!m->contains(key)) {
      sysinfo_cc::log_error(cct, std::string("distro_detect - can't detect ") + key);
    }
  }
}

}  // namespace sysinfo_detail

void collect_sys_info(std::map<std::string, std::string>* m, vexo::common::VexoContext* cct) {
  sysinfo_detail::collect_sys_info(m, cct, sysinfo_detail::sources{});
}

int get_fs_stats(vexo_data_stats& stats, const char* path) {
  if (path == nullptr) {
    return -EINVAL;
  }
  struct statfs64 st;
  if (statfs64(path, &st) < 0) {
    return -errno;
  }
  const uint64_t bsize = static_cast<uint64_t>(st.f_bsize);
  stats.total_bytes = static_cast<uint64_t>(st.f_blocks) * bsize;
  stats.used_bytes = static_cast<uint64_t>(st.f_blocks - st.f_bfree) * bsize;
  stats.avail_bytes = static_cast<uint64_t>(st.f_bavail) * bsize;
  stats.avail_percent = stats.total_bytes == 0
                            ? 0
                            : static_cast<int>(static_cast<float>(stats.avail_bytes) /
                                               static_cast<float>(stats.total_bytes) * 100);
  return 0;
}

int get_cgroup_memory_limit(uint64_t* limit) {
  return sysinfo_detail::get_cgroup_memory_limit(limit,
                                                 sysinfo_detail::sources{}.cgroup_memory_limit);
}

namespace vexo {
bool read_process_cpu_ticks(uint64_t* total, std::string* error) {
  return sysinfo_detail::read_process_cpu_ticks(total, error,
                                                sysinfo_detail::sources{}.proc_self_stat);
}
}  // namespace vexo

namespace sysinfo_cc {
template <typename List, typename Dump>
void dump_services_impl(vexo::Formatter* f, const std::map<std::string, List>& services,
                        const char* type, Dump&& dump) {
  vexo_assert(f);
  f->open_object_section(type);
  for (const auto& [name, items] : services) {
    f->open_array_section(name);
    for (const auto& item : items) {
      dump(item);
    }
    f->close_section();
  }
  f->close_section();
}
}  // namespace sysinfo_cc

void dump_services(vexo::Formatter* f, const std::map<std::string, std::list<int>>& services,
                   const char* type) {
  sysinfo_cc::dump_services_impl(f, services, type, [&](int item) { f->dump_int(type, item); });
}

void dump_services(vexo::Formatter* f,
                   const std::map<std::string, std::list<std::string>>& services,
                   const char* type) {
  sysinfo_cc::dump_services_impl(f, services, type,
                                 [&](const std::string& item) { f->dump_string(type, item); });
}

std::string bytes2str(uint64_t count) {
  static constexpr const char* units[] = {"", "k", "M", "G", "T", "P", "E", ""};
  constexpr std::size_t last_unit = 6;
  std::size_t unit = 0;
  while (count >= 1024 && unit < last_unit) {
    count >>= 10;
    ++unit;
  }
  char buf[128];
  std::snprintf(buf, sizeof(buf), "%" PRIu64 "%sB", count, units[unit]);
  return buf;
}

std::string cleanbin(vexo::bufferlist& bl, bool& base64, bool show) {
  bool control = false;
  for (auto p = std::as_const(bl).begin(); !p.end(); ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) {
      control = true;
      break;
    }
  }
  if (!control) {
    base64 = false;
    if (bl.length() == 0) {
      return {};
    }
    return std::string(bl.c_str(), bl.length());
  }
  vexo::bufferlist b64;
  bl.encode_base64(b64);
  base64 = true;
  return (show ? "Base64:" : "") + b64.to_str();
}

std::string cleanbin(std::string& str) {
  bool base64;
  vexo::bufferlist bl;
  bl.append(str);
  return cleanbin(bl, base64, true);
}
