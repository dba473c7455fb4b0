#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/sysinfo.h"
#include "common/version.h"
#include "common/vexo_context.h"
#include "include/buffer.h"
#include "log/Log.h"
#include "support/json_formatter.h"

namespace test_sysinfo {

namespace fs = std::filesystem;
using FactMap = std::map<std::string, std::string>;

const char* const container_env[] = {"POD_NAME", "CONTAINER_NAME", "CONTAINER_IMAGE", "NODE_NAME",
                                     "POD_NAMESPACE"};

// A folder of crafted host files, and a clean container environment that is
// put back afterwards.
class SysInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vexo-sysinfo-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir = tmpl;
    for (const char* var : container_env) {
      const char* value = std::getenv(var);
      saved_env[var] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(var);
    }
    src.meminfo = keep(write("meminfo",
                             "MemTotal:       16333520 kB\n"
                             "MemFree:\t\t 5\n"
                             "SwapTotal:       2097148 kB\n"
                             "SwapTotal: 99\n"
                             "HugePages_Total:       0\n"));
    src.cpuinfo = keep(write("cpuinfo",
                             "processor\t: 0\n"
                             "model name\t: Odd: Processor\n"
                             "processor\t: 1\n"
                             "model name\t:   Real Processor 9000  \n"
                             "model name\t: Third\n"));
    src.os_release = keep(write("os-release",
                                "NAME=\"Debian GNU/Linux\"\n"
                                "ID_LIKE=notthis\n"
                                "ID=debian\n"
                                "PRETTY_NAME=\" Debian GNU/Linux 12 (bookworm) \"  \n"
                                "VERSION_ID=\"12\"\n"));
    src.cgroup_memory_limit = keep(write("limit", "9223372036854771712\n"));
  }

  void TearDown() override {
    for (const auto& [var, value] : saved_env) {
      if (value) {
        setenv(var.c_str(), value->c_str(), 1);
      } else {
        unsetenv(var.c_str());
      }
    }
    fs::remove_all(dir);
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  const char* keep(std::string path) { return paths.emplace_back(std::move(path)).c_str(); }

  std::vector<std::string> errors() {
    std::vector<std::string> lines;
    const auto queued = cct._log->get_queued();
    for (std::size_t i = seen; i < queued.size(); ++i) {
      if (queued[i].m_prio == -1) {
        lines.emplace_back(queued[i].strv());
      }
    }
    seen = queued.size();
    return lines;
  }

  std::string dir;
  std::map<std::string, std::optional<std::string>> saved_env;
  // Stable addresses: sources point into it.
  std::deque<std::string> paths;
  sysinfo_detail::sources src;
  vexo::common::VexoContext cct;
  std::size_t seen = 0;
};

using sys_info = SysInfoTest;

TEST_F(sys_info, CollectFromCraftedSources) {
  FactMap m{{"osd_data", "/var/lib/x"}, {"hostname", "stale"}};
  sysinfo_detail::collect_sys_info(&m, &cct, src);

  utsname u;
  ASSERT_EQ(0, uname(&u));
  const FactMap expected = {
      {"osd_data", "/var/lib/x"},
      {"vexo_version", pretty_version_to_str()},
      {"vexo_version_short", vexo_version_to_str()},
      {"vexo_release", vexo_release_to_str()},
      {"os", u.sysname},
      {"kernel_version", u.release},
      {"kernel_description", u.version},
      {"hostname", u.nodename},
      {"arch", u.machine},
      {"mem_total_kb", "16333520"},
      {"mem_swap_kb", "2097148"},
      {"cpu", "Real Processor 9000"},
      {"distro", "debian"},
      {"distro_description", "Debian GNU/Linux 12 (bookworm)"},
      {"distro_version", "12"},
  };
  EXPECT_EQ(expected, m);
  EXPECT_TRUE(errors().empty());

  // A real limit is reported in bytes.
  src.cgroup_memory_limit = keep(write("limit2", "1073741824\n"));
  sysinfo_detail::collect_sys_info(&m, &cct, src);
  EXPECT_EQ("1073741824", m["mem_cgroup_limit"]);
}

TEST_F(sys_info, ContainerPlacement) {
  utsname u;
  ASSERT_EQ(0, uname(&u));
  struct Case {
    std::map<std::string, std::string> env;
    FactMap expected_subset;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      // Outside a container NODE_NAME and POD_NAMESPACE are ignored.
      {{{"NODE_NAME", "node1"}, {"POD_NAMESPACE", "ns"}},
       {{"hostname", u.nodename}},
       {"container_hostname", "pod_namespace", "pod_name"}},
      {{{"POD_NAME", "pod-7"}, {"NODE_NAME", "node1"}, {"POD_NAMESPACE", "ns"}},
       {{"hostname", "node1"},
        {"container_hostname", u.nodename},
        {"pod_name", "pod-7"},
        {"pod_namespace", "ns"}},
       {"container_name", "container_image"}},
      {{{"CONTAINER_IMAGE", "img:1"}},
       {{"hostname", u.nodename}, {"container_image", "img:1"}},
       {"container_hostname", "pod_namespace"}},
      {{{"CONTAINER_NAME", "c"}, {"NODE_NAME", "n2"}},
       {{"hostname", "n2"}, {"container_name", "c"}, {"container_hostname", u.nodename}},
       {"pod_namespace"}},
  };
  for (const auto& c : cases) {
    for (const char* var : container_env) {
      unsetenv(var);
    }
    std::string trace;
    for (const auto& [var, value] : c.env) {
      setenv(var.c_str(), value.c_str(), 1);
      trace += var + "=" + value + " ";
    }
    SCOPED_TRACE(trace);
    FactMap m;
    sysinfo_detail::collect_sys_info(&m, &cct, src);
    for (const auto& [key, value] : c.expected_subset) {
      EXPECT_EQ(value, m[key]) << key;
    }
    for (const auto& key : c.absent) {
      EXPECT_FALSE(m.contains(key)) << key;
    }
  }
}

TEST_F(sys_info, MissingSourcesAddNothingAndTheDistributionIsReported) {
  src.meminfo = "/nonexistent/meminfo";
  src.cpuinfo = "/nonexistent/cpuinfo";
  src.os_release = "/nonexistent/os-release";
  src.cgroup_memory_limit = "/nonexistent/limit";
  FactMap m;
  sysinfo_detail::collect_sys_info(&m, &cct, src);
  for (const char* key : {"mem_total_kb", "mem_swap_kb", "cpu", "mem_cgroup_limit", "distro"}) {
    EXPECT_FALSE(m.contains(key)) << key;
  }
  EXPECT_EQ(
      (std::vector<std::string>{
          "os_release_parse - failed to open /etc/os-release: (2) No such file or directory",
          "distro_detect - /etc/os-release is required", "distro_detect - can't detect distro",
          "distro_detect - can't detect distro_description"}),
      errors());

  src.os_release = keep(write("partial", "VERSION_ID=12\nID=\"\"\n"));
  m.clear();
  sysinfo_detail::collect_sys_info(&m, &cct, src);
  EXPECT_EQ("", m["distro"]);
  EXPECT_EQ(std::vector<std::string>{"distro_detect - can't detect distro_description"}, errors());
}

TEST_F(sys_info, OsReleaseReadsAtMost510CharactersAtATime) {
  // The rest of a long line is read as a line of its own, and here it
  // begins with a prefix.
  FactMap m;
  const std::string pretty = "PRETTY_NAME=" + std::string(498, 'y');
  ASSERT_EQ(510u, pretty.size());
  const char* path = keep(write("long", pretty + "ID=\" fake \"\nVERSION_ID=\"\"\"\n"));
  ASSERT_TRUE(sysinfo_detail::os_release_parse(&m, &cct, path));
  EXPECT_EQ(std::string(498, 'y'), m["distro_description"]);
  EXPECT_EQ("fake", m["distro"]);
  EXPECT_EQ("", m["distro_version"]);
}

TEST_F(sys_info, CgroupMemoryLimit) {
  struct Case {
    const char* content;  // null: no file
    int result;
    uint64_t limit;
  };
  const Case cases[] = {
      {"9223372036854771712\n", 0, 0},
      {"1048576\n", 0, 1048576},
      {"", -22, 7},
      {"max\n", -22, 7},
      {nullptr, -2, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(none)");
    const std::string path = c.content ? write("cg", c.content) : dir + "/absent";
    uint64_t limit = 7;
    EXPECT_EQ(c.result, sysinfo_detail::get_cgroup_memory_limit(&limit, path.c_str()));
    EXPECT_EQ(c.limit, limit);
  }
  uint64_t limit = 0;
  const int r = get_cgroup_memory_limit(&limit);
  EXPECT_TRUE(r == 0 || r < 0) << "any host answers one way or the other";
}

TEST_F(sys_info, ReadProcessCpuTicks) {
  uint64_t total = 0;
  std::string error = "old";
  EXPECT_TRUE(vexo::read_process_cpu_ticks(&total, &error));
  EXPECT_EQ("old", error);

  const std::string head = "1 (x) R 1 2 3 4 5 6 7 8 9 10 ";
  struct Case {
    std::string content;
    bool ok;
    uint64_t total;
    std::string error;
  };
  const Case cases[] = {
      {head + "7 8 0 0", true, 15, "old"},
      {head + "7 8", true, 15, "old"},
      {head + "x 8", true, 8, "old"},
      {head + "7", false, 0, "failed to parse '/proc/self/stat'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    error = "old";
    total = 0;
    const std::string path = write("stat", c.content);
    EXPECT_EQ(c.ok, sysinfo_detail::read_process_cpu_ticks(&total, &error, path.c_str()));
    EXPECT_EQ(c.total, total);
    EXPECT_EQ(c.error, error);
  }
  EXPECT_FALSE(sysinfo_detail::read_process_cpu_ticks(&total, &error, "/nonexistent/stat"));
  EXPECT_EQ("failed to open '/proc/self/stat'", error);
  EXPECT_FALSE(sysinfo_detail::read_process_cpu_ticks(&total, nullptr, "/nonexistent/stat"));
  EXPECT_DEATH(vexo::read_process_cpu_ticks(nullptr), "FAILED vexo_assert\\(total != nullptr\\)");
}

TEST_F(sys_info, GetFsStats) {
  vexo_data_stats stats;
  stats.total_bytes = 1;
  EXPECT_EQ(-22, get_fs_stats(stats, nullptr));
  EXPECT_EQ(-2, get_fs_stats(stats, "/nonexistent/path"));
  EXPECT_EQ(1u, stats.total_bytes) << "written only on success";
  ASSERT_EQ(0, get_fs_stats(stats, dir.c_str()));
  EXPECT_GT(stats.total_bytes, 0u);
  EXPECT_LE(stats.used_bytes, stats.total_bytes);
  EXPECT_LE(stats.avail_bytes, stats.total_bytes);
  EXPECT_GE(stats.avail_percent, 0);
  EXPECT_LE(stats.avail_percent, 100);
}

TEST(sys_info_text, DumpServices) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("meta");
  dump_services(&f, std::map<std::string, std::list<int>>{{"osd", {3, 1}}, {"mon", {}}}, "svc");
  dump_services(&f, std::map<std::string, std::list<std::string>>{{"mgr", {"x", "y"}}}, "name");
  f.close_section();
  EXPECT_EQ(R"({"svc":{"mon":[],"osd":[3,1]},"name":{"mgr":["x","y"]}})", f.str());
  EXPECT_DEATH(dump_services(nullptr, std::map<std::string, std::list<int>>{}, "svc"),
               "FAILED vexo_assert\\(f\\)");
}

TEST(sys_info_text, Bytes2Str) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0B"},
      {1023, "1023B"},
      {1024, "1kB"},
      {1535, "1kB"},
      {1048575, "1023kB"},
      {1048576, "1MB"},
      {uint64_t(5) << 40, "5TB"},
      {UINT64_MAX, "15EB"},
  };
  for (const auto& [count, text] : cases) {
    EXPECT_EQ(text, bytes2str(count)) << count;
  }
}

TEST(sys_info_text, Cleanbin) {
  struct Case {
    std::string bytes;
    bool show;
    std::string expected;
    bool base64;
  };
  const Case cases[] = {
      {"abc", true, "abc", false},
      {"", true, "", false},
      {"\xC3", true, "\xC3", false},
      {"~ tilde", false, "~ tilde", false},
      {"a\nb", true, "Base64:YQpi", true},
      {"a\nb", false, "YQpi", true},
      {std::string("\0", 1), false, "AA==", true},
      {"\x7F", false, "fw==", true},
      {"\x1F", false, "Hw==", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    vexo::bufferlist bl;
    // Two segments: the result must not depend on the layout.
    bl.append(c.bytes.substr(0, 1));
    bl.append(vexo::bufferptr(c.bytes.data() + std::min<std::size_t>(1, c.bytes.size()),
                              static_cast<unsigned>(c.bytes.size() > 0 ? c.bytes.size() - 1 : 0)));
    bool base64 = !c.base64;
    EXPECT_EQ(c.expected, cleanbin(bl, base64, c.show));
    EXPECT_EQ(c.base64, base64);
  }
  std::string text = "a\nb";
  EXPECT_EQ("Base64:YQpi", cleanbin(text));
  EXPECT_EQ("a\nb", text);
  std::string clean = "plain";
  EXPECT_EQ("plain", cleanbin(clean));
}

}  // namespace test_sysinfo
