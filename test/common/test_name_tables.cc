#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/vexo_strings.h"

namespace test_name_tables {

using NameFn = const char* (*)(int);

// Every code of a 16-bit space that has a name, with its name.
std::map<int, std::string> named_codes(NameFn fn) {
  std::map<int, std::string> named;
  for (int code = 0; code <= 0xffff; ++code) {
    const std::string name = fn(code);
    if (name != "???")
      named.emplace(code, name);
  }
  return named;
}

TEST(name_tables, OsdOpCodes) {
  const std::map<int, std::string> named = named_codes(vexo_osd_op_name);
  EXPECT_EQ(named.size(), 81u);
  std::set<std::string> names;
  for (const auto& [code, name] : named) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
    // Only the nine groups carry names.
    EXPECT_TRUE(
        std::set<int>({0x12, 0x13, 0x14, 0x15, 0x22, 0x23, 0x32, 0x40, 0x82}).count(code >> 8));
  }
  // First and last entries of every group, and codes just outside them.
  const std::map<int, const char*> expected = {
      {0x1201, "read"},
      {0x120b, "sync_read"},
      {0x1214, "omap-get-vals-by-keys"},
      {0x1221, "get-internal-versions"},
      {0x1222, "???"},
      {0x1200, "???"},
      {0x1301, "getxattr"},
      {0x1303, "cmpxattr"},
      {0x1401, "call"},
      {0x1402, "???"},
      {0x1501, "pgls"},
      {0x1507, "scrubls"},
      {0x2201, "write"},
      {0x220a, "???"},
      {0x2223, "set-alloc-hint"},
      {0x222d, "copy-from2"},
      {0x2301, "setxattr"},
      {0x2304, "rmxattr"},
      {0x320a, "tmapup"},
      {0x3222, "tmap2omap"},
      {0x4001, "pull"},
      {0x4008, "???"},
      {0x4009, "scrub-map"},
      {0x821f, "cache-flush"},
      {0x8220, "cache-evict"},
      {0x822c, "tier-evict"},
      {0x11201, "???"},
      {-0x1201, "???"},
      {INT_MIN, "???"},
      {INT_MAX, "???"},
  };
  for (const auto& [code, name] : expected) {
    SCOPED_TRACE(code);
    EXPECT_STREQ(vexo_osd_op_name(code), name);
  }
}

TEST(name_tables, MdsOpCodes) {
  const std::map<int, std::string> named = named_codes(vexo_mds_op_name);
  EXPECT_EQ(named.size(), 43u);
  std::set<std::string> names;
  for (const auto& [code, name] : named) {
    EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
  }
  const std::map<int, const char*> expected = {
      {0x0100, "lookup"},     {0x0110, "getfilelock"},   {0x0302, "open"},    {0x0402, "lssnap"},
      {0x1107, "setlayou"},   {0x110a, "setdirlayout"},  {0x1222, "symlink"}, {0x1301, "create"},
      {0x1406, "snap_md_op"}, {0x150b, "uninline_data"}, {0x1506, "???"},     {0x0000, "???"},
      {-0x0100, "???"},       {0x10100, "???"},
  };
  for (const auto& [code, name] : expected) {
    SCOPED_TRACE(code);
    EXPECT_STREQ(vexo_mds_op_name(code), name);
  }
}

struct SmallTable {
  const char* fn_name;
  NameFn fn;
  const char* fallback;
  // Every named number of the table, in order.
  std::vector<std::pair<int, const char*>> names;
};

const char* osd_op_flag_name_int(int f) {
  return vexo_osd_op_flag_name(static_cast<unsigned>(f));
}

// Each table is checked whole: its named numbers give their names and every
// other number in a wide window around them, and the extremes, give the
// fallback.
TEST(name_tables, SmallTablesAndFallbacks) {
  const SmallTable tables[] = {
      {"entity_type",
       vexo_entity_type_name,
       "unknown",
       {{1, "mon"}, {2, "mds"}, {4, "osd"}, {8, "client"}, {16, "mgr"}, {32, "auth"}}},
      {"con_mode", vexo_con_mode_name, "???", {{0, "unknown"}, {1, "crc"}, {2, "secure"}}},
      {"osd_state",
       vexo_osd_state_name,
       "???",
       {{0x1, "exists"},
        {0x2, "up"},
        {0x4, "autoout"},
        {0x8, "new"},
        {0x10, "full"},
        {0x20, "nearfull"},
        {0x40, "backfillfull"},
        {0x80, "destroyed"},
        {0x100, "noup"},
        {0x200, "nodown"},
        {0x400, "noin"},
        {0x800, "noout"},
        {0x1000, "stop"}}},
      {"osd_watch_op",
       vexo_osd_watch_op_name,
       "???",
       {{0, "unwatch"}, {3, "watch"}, {5, "reconnect"}, {7, "ping"}}},
      {"alloc_hint",
       vexo_osd_alloc_hint_flag_name,
       "???",
       {{0x1, "sequential_write"},
        {0x2, "random_write"},
        {0x4, "sequential_read"},
        {0x8, "random_read"},
        {0x10, "append_only"},
        {0x20, "immutable"},
        {0x40, "shortlived"},
        {0x80, "longlived"},
        {0x100, "compressible"},
        {0x200, "incompressible"},
        {0x400, "log"}}},
      {"osd_op_flag",
       osd_op_flag_name_int,
       "???",
       {{0x1, "excl"},
        {0x2, "failok"},
        {0x4, "fadvise_random"},
        {0x8, "fadvise_sequential"},
        {0x10, "fadvise_willneed"},
        {0x20, "fadvise_dontneed"},
        {0x40, "fadvise_nocache"},
        {0x80, "with_reference"},
        {0x100, "scrub"}}},
      {"mds_state",
       vexo_mds_state_name,
       "???",
       {{-10, "null"},
        {-9, "up:oneshot-replay"},
        {-8, "up:standby-replay"},
        {-7, "up:starting"},
        {-6, "up:creating"},
        {-5, "up:standby"},
        {-4, "up:boot"},
        {-1, "down:stopped"},
        {0, "down:dne"},
        {8, "up:replay"},
        {9, "up:resolve"},
        {10, "up:reconnect"},
        {11, "up:rejoin"},
        {12, "up:clientreplay"},
        {13, "up:active"},
        {14, "up:stopping"},
        {15, "down:damaged"}}},
      {"session_op",
       vexo_session_op_name,
       "???",
       {{0, "request_open"},
        {1, "open"},
        {2, "request_close"},
        {3, "close"},
        {4, "request_renewcaps"},
        {5, "renewcaps"},
        {6, "stale"},
        {7, "recall_state"},
        {8, "flushmsg"},
        {9, "flushmsg_ack"},
        {10, "force_ro"},
        {11, "reject"},
        {12, "request_flushmdlog"}}},
      {"cap_op",
       vexo_cap_op_name,
       "???",
       {{0, "grant"},
        {1, "revoke"},
        {2, "trunc"},
        {3, "export"},
        {4, "import"},
        {5, "update"},
        {6, "drop"},
        {7, "flush"},
        {8, "flush_ack"},
        {9, "flushsnap"},
        {10, "flushsnap_ack"},
        {11, "release"},
        {12, "renew"}}},
      {"lease_op",
       vexo_lease_op_name,
       "???",
       {{1, "revoke"}, {2, "release"}, {3, "renew"}, {4, "revoke_ack"}}},
      {"snap_op",
       vexo_snap_op_name,
       "???",
       {{0, "update"}, {1, "create"}, {2, "destroy"}, {3, "split"}}},
      {"watch_event",
       vexo_watch_event_name,
       "???",
       {{1, "notify"}, {2, "notify_complete"}, {3, "disconnect"}}},
      {"pool_op",
       vexo_pool_op_name,
       "???",
       {{0x01, "create"},
        {0x02, "delete"},
        {0x03, "auid change"},
        {0x11, "create snap"},
        {0x12, "delete snap"},
        {0x21, "create unmanaged snap"},
        {0x22, "delete unmanaged snap"}}},
      {"backoff_op",
       vexo_osd_backoff_op_name,
       "???",
       {{1, "block"}, {2, "ack-block"}, {3, "unblock"}}},
  };
  for (const SmallTable& t : tables) {
    SCOPED_TRACE(t.fn_name);
    const std::map<int, const char*> names(t.names.begin(), t.names.end());
    for (int n = -0x2000; n <= 0x2000; ++n) {
      const auto it = names.find(n);
      const char* want = it == names.end() ? t.fallback : it->second;
      ASSERT_STREQ(t.fn(n), want) << "number " << n;
    }
    for (int n : {INT_MIN, INT_MIN + 1, -0x10000, 0x10000, 0x10001, INT_MAX}) {
      EXPECT_STREQ(t.fn(n), t.fallback) << "number " << n;
    }
  }
  EXPECT_STREQ(vexo_osd_op_flag_name(0x80000000u), "???");
  EXPECT_STREQ(vexo_osd_op_flag_name(0x3u), "???");
}

}  // namespace test_name_tables
