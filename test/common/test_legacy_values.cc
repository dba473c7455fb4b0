#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "common/config.h"
#include "common/config_values.h"

namespace legacy_values_test {

enum member_kind : size_t {
  k_int,
  k_uint,
  k_str,
  k_double,
  k_bool,
  k_addr,
  k_addrvec,
  k_uuid,
};

entity_addr_t addr(const char* text) {
  entity_addr_t a;
  EXPECT_TRUE(a.parse(text));
  return a;
}

entity_addrvec_t addrvec(const char* text) {
  entity_addrvec_t v;
  EXPECT_TRUE(v.parse(text));
  return v;
}

uuid_d uuid(const char* text) {
  uuid_d u;
  EXPECT_TRUE(u.parse(text));
  return u;
}

// Calls f(name, member) for every line of the list, kind by kind.
template <typename F>
void for_each_listed_member(F&& f) {
  struct line {
    const char* name;
    legacy_member_ptr member;
  };
#define LEGACY_INT(n) {#n, &ConfigValues::n},
#define LEGACY_UINT(n) {#n, &ConfigValues::n},
#define LEGACY_STR(n) {#n, &ConfigValues::n},
#define LEGACY_DOUBLE(n) {#n, &ConfigValues::n},
#define LEGACY_BOOL(n) {#n, &ConfigValues::n},
#define LEGACY_ADDR(n) {#n, &ConfigValues::n},
#define LEGACY_ADDRVEC(n) {#n, &ConfigValues::n},
#define LEGACY_UUID(n) {#n, &ConfigValues::n},
  static const line lines[] = {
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
  for (const auto& l : lines) {
    f(l.name, l.member);
  }
}

}  // namespace legacy_values_test

TEST(legacy_values, CountsPerKindAndNameOrder) {
  const auto& table = md_config_t::legacy_values;
  ASSERT_EQ(1323u, table.size());
  std::array<size_t, std::variant_size_v<legacy_member_ptr>> counts{};
  std::string_view previous;
  for (const auto& [name, member] : table) {
    ++counts[member.index()];
    // Byte order: a name sorts after every proper prefix of it.
    EXPECT_LT(previous, name);
    previous = name;
  }
  const std::array<size_t, 8> expected{276, 305, 214, 162, 361, 3, 1, 1};
  EXPECT_EQ(expected, counts);
  EXPECT_EQ("admin_socket", table.begin()->first);
  EXPECT_EQ(table.end(), table.find("fsid"));
  EXPECT_THROW(table.at("fsid"), std::out_of_range);
}

TEST(legacy_values, NamesMapToTheirOwnMembers) {
  using namespace legacy_values_test;
  // Every line of the list maps its name to the member of that name and
  // kind, and no two names share a member.
  ConfigValues values;
  std::map<const void*, std::string_view> seen;
  size_t lines = 0;
  for_each_listed_member([&](const char* name, const legacy_member_ptr& member) {
    SCOPED_TRACE(name);
    ++lines;
    const legacy_member_ptr& found = md_config_t::legacy_values.at(name);
    EXPECT_TRUE(found == member);
    std::visit([&](auto m) { EXPECT_TRUE(seen.emplace(&(values.*m), name).second); }, member);
  });
  EXPECT_EQ(1323u, lines);

  // A few names of each kind, from outside the list.
  const std::pair<const char*, member_kind> samples[] = {
      {"log_max_recent", k_int},
      {"qxg_redis_connection_pool_size", k_int},
      {"ms_tcp_rcvbuf", k_uint},
      {"qxg_ratelimit_interval", k_uint},
      {"host", k_str},
      {"admin_socket", k_str},
      {"qxg_d4n_backend_address", k_str},
      {"log_stop_at_utilization", k_double},
      {"qxg_shard_warning_threshold", k_double},
      {"daemonize", k_bool},
      {"fatal_signal_handlers", k_bool},
      {"qxg_sigv4_insecure", k_bool},
      {"public_addr", k_addr},
      {"cluster_addr", k_addr},
      {"public_addrv", k_addrvec},
      {"osd_uuid", k_uuid},
  };
  for (auto [name, kind] : samples) {
    SCOPED_TRACE(name);
    auto found = md_config_t::legacy_values.find(name);
    ASSERT_NE(md_config_t::legacy_values.end(), found);
    EXPECT_EQ(kind, found->second.index());
  }
}

TEST(legacy_values, NumericWriteRule) {
  constexpr uint64_t all_ones = std::numeric_limits<uint64_t>::max();
  struct Case {
    Option::value_t value;
    int64_t as_signed;
    uint64_t as_unsigned;
  };
  const Case cases[] = {
      {int64_t{7}, 7, all_ones},
      {int64_t{-7}, -7, all_ones},
      {uint64_t{7}, -1, 7},
      {uint64_t{1} << 63, -1, uint64_t{1} << 63},
      {Option::size_t{4096}, 4096, 4096},
      {Option::size_t{all_ones}, -1, all_ones},
      {std::chrono::seconds{30}, -1, all_ones},
      {std::chrono::milliseconds{30}, -1, all_ones},
      {std::string("7"), -1, all_ones},
      {7.0, -1, all_ones},
      {true, -1, all_ones},
      {Option::value_t{}, -1, all_ones},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.index());
    ConfigValues values;
    values.log_max_recent.store(123);
    values.ms_tcp_rcvbuf.store(123);
    md_config_t::write_legacy_member(values, &ConfigValues::log_max_recent, c.value);
    md_config_t::write_legacy_member(values, &ConfigValues::ms_tcp_rcvbuf, c.value);
    EXPECT_EQ(c.as_signed, values.log_max_recent);
    EXPECT_EQ(c.as_unsigned, values.ms_tcp_rcvbuf);
  }
}

TEST(legacy_values, OtherKindsTakeOnlyTheirOwnAlternative) {
  using namespace legacy_values_test;
  ConfigValues values;
  struct Case {
    const char* name;
    Option::value_t own;
    std::vector<Option::value_t> refused;
  };
  const Case cases[] = {
      {"host", std::string("node-1"), {int64_t{1}, Option::value_t{}, uuid_d{}}},
      {"mon_lease", 2.5, {int64_t{2}, uint64_t{2}, std::string("2.5"), false}},
      {"daemonize", true, {int64_t{1}, uint64_t{1}, std::string("true"), 1.0}},
      {"public_addr", addr("v2:10.0.0.1:3300/7"), {addrvec("v2:10.0.0.1:3300/7"), std::string()}},
      {"public_addrv",
       addrvec("[v2:10.0.0.1:3300/0,v1:10.0.0.1:6789/0]"),
       {addr("v2:10.0.0.1:3300/0"), Option::value_t{}}},
      {"osd_uuid", uuid("01234567-89ab-cdef-0123-456789abcdef"),
       {std::string("01234567-89ab-cdef-0123-456789abcdef"), uint64_t{0}}},
  };
  // The member's current value, as a value_t, to see it unchanged.
  auto read = [&](const legacy_member_ptr& member) {
    return std::visit([&](auto m) { return Option::value_t((values.*m).get()); }, member);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const legacy_member_ptr& member = md_config_t::legacy_values.at(c.name);
    md_config_t::write_legacy_member(values, member, c.own);
    EXPECT_EQ(c.own, read(member));
    for (const auto& v : c.refused) {
      SCOPED_TRACE(v.index());
      EXPECT_THROW(md_config_t::write_legacy_member(values, member, v), std::bad_variant_access);
      EXPECT_EQ(c.own, read(member));
    }
  }
}

TEST(legacy_values, SnapshotsOutliveRewrites) {
  ConfigValues values;
  // Never written: the zero value, not a null pointer.
  ASSERT_TRUE(values.host.load());
  EXPECT_EQ("", values.host.get());
  EXPECT_TRUE(values.osd_uuid.get().is_zero());
  EXPECT_TRUE(values.public_addrv.load()->empty());

  values.host.store("first value, long enough to live on the heap");
  auto held = values.host.load();
  values.host.store("second value, also long enough to live on the heap");
  EXPECT_EQ("first value, long enough to live on the heap", *held);
  EXPECT_EQ("second value, also long enough to live on the heap", values.host.get());
}

namespace legacy_values_test {

// One writer rewrites a member through the configuration's write path
// while readers read it without a lock; every read must give one of the
// written values whole. With a plain member a reader would copy a value
// whose memory the writer has just freed, which the address sanitizer
// reports and which can crash outright.
template <typename T, typename Member>
void rewrite_while_reading(Member ConfigValues::*member, const std::vector<T>& written) {
  ConfigValues values;
  md_config_t::write_legacy_member(values, member, Option::value_t(written.front()));
  std::atomic<bool> done{false};
  std::atomic<size_t> bad_reads{0};
  std::atomic<size_t> reads{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      size_t n = 0;
      // At least some reads even if the writer finishes first.
      while (!done.load(std::memory_order_acquire) || n < 1000) {
        const T copy = (values.*member).get();
        const auto snapshot = (values.*member).load();
        bool known_copy = false;
        bool known_snapshot = false;
        for (const auto& w : written) {
          known_copy = known_copy || copy == w;
          known_snapshot = known_snapshot || *snapshot == w;
        }
        if (!known_copy || !known_snapshot) {
          bad_reads.fetch_add(1);
        }
        ++n;
      }
      reads.fetch_add(n);
    });
  }
  for (int i = 0; i < 20000; ++i) {
    md_config_t::write_legacy_member(values, member, Option::value_t(written[i % written.size()]));
  }
  done.store(true, std::memory_order_release);
  for (auto& t : readers) {
    t.join();
  }
  EXPECT_EQ(0u, bad_reads.load());
  EXPECT_GE(reads.load(), 3000u);
}

}  // namespace legacy_values_test

TEST(legacy_values, ConcurrentRewriteOfTextNeverTears) {
  using namespace legacy_values_test;
  rewrite_while_reading<std::string>(
      &ConfigValues::admin_socket,
      {std::string(40, 'a'), std::string(400, 'b'), std::string(), std::string(4000, 'c')});
}

TEST(legacy_values, ConcurrentRewriteOfAddressesNeverTears) {
  using namespace legacy_values_test;
  rewrite_while_reading<entity_addrvec_t>(
      &ConfigValues::public_addrv,
      {addrvec("v2:10.0.0.1:3300/0"),
       addrvec("[v2:10.0.0.2:3300/0,v1:10.0.0.2:6789/0]"),
       addrvec("[v2:[::1]:3300/0,v1:[::1]:6789/0,v2:10.0.0.3:3300/9]")});
}
