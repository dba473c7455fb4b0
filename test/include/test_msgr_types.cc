#include "include/msgr_types.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <sstream>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/json_formatter.h"

namespace msgr_types_test {

constexpr uint32_t NONE = entity_addr_t::ADDR_TYPE_NONE;
constexpr uint32_t V1 = entity_addr_t::ADDR_TYPE_V1;
constexpr uint32_t V2 = entity_addr_t::ADDR_TYPE_V2;
constexpr uint32_t ANY = entity_addr_t::ADDR_TYPE_ANY;

template <typename T>
std::string streamed(const T& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

template <typename T>
std::string dumped(const T& v) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("x");
  v.dump(&f);
  f.close_section();
  return f.str();
}

entity_addr_t ipv4(const char* ip, int port, uint32_t nonce, uint32_t type) {
  entity_addr_t a(type, nonce);
  a.u.sin.sin_family = AF_INET;
  EXPECT_EQ(inet_pton(AF_INET, ip, &a.u.sin.sin_addr), 1);
  a.set_port(port);
  return a;
}

struct AddrCase {
  const char* text;
  uint32_t default_type;
  bool ok;
  // Characters consumed (where the end pointer stops); 0 on failure.
  size_t consumed;
  const char* printed;
};

// Printed forms round-trip through parse with any default type.
const AddrCase addr_cases[] = {
    {"-", V2, true, 1, "-"},
    {"-1.2.3.4", V2, true, 1, "-"},
    {"v2:-", V2, false, 0, nullptr},
    {"1.2.3.4", V2, true, 7, "v2:1.2.3.4:0/0"},
    {"1.2.3.4", V1, true, 7, "v1:1.2.3.4:0/0"},
    {"1.2.3.4", NONE, true, 7, "-"},
    {"v1:1.2.3.4:6789/42", V2, true, 18, "v1:1.2.3.4:6789/42"},
    {"v2:10.0.0.1:6800/12345", V1, true, 22, "v2:10.0.0.1:6800/12345"},
    {"any:1.2.3.4:0/0", V2, true, 15, "1.2.3.4:0/0"},
    {"1.2.3.4/7", V2, true, 9, "v2:1.2.3.4:0/7"},
    {"[1.2.3.4]:80", V2, true, 12, "v2:1.2.3.4:80/0"},
    {"[::1]:6789", V2, true, 10, "v2:[::1]:6789/0"},
    {"v2:[2001:db8::1]:3300/7", V2, true, 23, "v2:[2001:db8::1]:3300/7"},
    // Without brackets the port digits belong to the IPv6 address, which
    // inet_ntop prints with a dotted tail.
    {"::1:6789", V2, true, 8, "v2:[::0.1.103.137]:0/0"},
    // IPv4-mapped addresses read back in the form they print in.
    {"::ffff:1.2.3.4", V2, true, 14, "v2:[::ffff:1.2.3.4]:0/0"},
    {"v1:[::ffff:10.0.0.1]:6789/3", V2, true, 27, "v1:[::ffff:10.0.0.1]:6789/3"},
    {"::1.2", V2, true, 3, "v2:[::1]:0/0"},
    {"1.2.3.4:65535", V2, true, 13, "v2:1.2.3.4:65535/0"},
    {"1.2.3.4/4294967295", V2, true, 18, "v2:1.2.3.4:0/4294967295"},
    {"1.2.3.4:6789 rest", V2, true, 12, "v2:1.2.3.4:6789/0"},
    {"1.2.3.4,5.6.7.8", V2, true, 7, "v2:1.2.3.4:0/0"},
    {"1.2.3.4:06789", V2, true, 13, "v2:1.2.3.4:6789/0"},
    {"[::1", V2, false, 0, nullptr},
    {"[::1)", V2, false, 0, nullptr},
    {"[fe80::1%eth0]", V2, false, 0, nullptr},
    {"1.2.3.4:65536", V2, false, 0, nullptr},
    // Out-of-range, signed or missing numbers are refused, not wrapped.
    {"1.2.3.4:4294967376", V2, false, 0, nullptr},
    {"1.2.3.4:-1", V2, false, 0, nullptr},
    {"1.2.3.4:+80", V2, false, 0, nullptr},
    {"1.2.3.4: 80", V2, false, 0, nullptr},
    {"1.2.3.4:", V2, false, 0, nullptr},
    {"1.2.3.4/", V2, false, 0, nullptr},
    {"1.2.3.4/4294967296", V2, false, 0, nullptr},
    {"1.2.3.4/-1", V2, false, 0, nullptr},
    {"", V2, false, 0, nullptr},
    {"foo", V2, false, 0, nullptr},
    {"1.2.3", V2, false, 0, nullptr},
    {"1.2.3.4.5", V2, false, 0, nullptr},
    {"1.2.3.256", V2, false, 0, nullptr},
    {"v3:1.2.3.4", V2, false, 0, nullptr},
    {"V2:1.2.3.4", V2, false, 0, nullptr},
    {" 1.2.3.4", V2, false, 0, nullptr},
};

TEST(entity_addr, ParseTable) {
  for (const AddrCase& c : addr_cases) {
    SCOPED_TRACE(c.text);
    entity_addr_t a = ipv4("9.9.9.9", 9, 9, V1);  // parse must reset it
    const char* end = reinterpret_cast<const char*>(1);
    bool ok = a.parse(c.text, &end, c.default_type);
    ASSERT_EQ(ok, c.ok);
    EXPECT_EQ(end, c.text + c.consumed);
    if (!ok) {
      EXPECT_EQ(a, entity_addr_t());
      continue;
    }
    EXPECT_EQ(streamed(a), c.printed);
    EXPECT_EQ(fmt::format("{}", a), c.printed);

    // The whole-text form accepts exactly the texts consumed to their end.
    entity_addr_t whole;
    EXPECT_EQ(whole.parse(std::string_view(c.text), c.default_type),
              c.consumed == std::strlen(c.text));
    if (c.consumed == std::strlen(c.text)) {
      EXPECT_EQ(whole, a);
    }

    // The printed form reads back as the same address.
    if (a.get_type() != NONE) {
      entity_addr_t again;
      ASSERT_TRUE(again.parse(std::string_view(c.printed), a.get_type()));
      EXPECT_EQ(again, a);
    }
  }
}

TEST(entity_addr, ParsedFields) {
  entity_addr_t a;
  ASSERT_TRUE(a.parse("v1:1.2.3.4:6789/42"));
  EXPECT_EQ(a.get_type(), V1);
  EXPECT_EQ(a.get_family(), AF_INET);
  EXPECT_EQ(a.get_port(), 6789);
  EXPECT_EQ(a.u.sin.sin_port, htons(6789));
  EXPECT_EQ(a.get_nonce(), 42u);
  EXPECT_EQ(a.get_sockaddr_len(), 16u);
  EXPECT_EQ(a.ip_only_to_str(), "1.2.3.4");

  ASSERT_TRUE(a.parse("[::1]:6789", nullptr, V1));
  EXPECT_EQ(a.get_type(), V1);
  EXPECT_EQ(a.get_family(), AF_INET6);
  EXPECT_EQ(a.get_port(), 6789);
  EXPECT_EQ(a.get_sockaddr_len(), 28u);
  EXPECT_EQ(a.ip_only_to_str(), "::1");
  EXPECT_EQ(a.ip_n_port_to_str(), "[::1]:6789");

  // The blank address has no family and the default type does not apply.
  ASSERT_TRUE(a.parse("-", nullptr, V2));
  EXPECT_EQ(a, entity_addr_t());

  // The whole-text form stops at an embedded NUL and so refuses it.
  std::string with_nul("1.2.3.4\0", 8);
  EXPECT_FALSE(a.parse(std::string_view(with_nul)));
  EXPECT_FALSE(a.parse(std::string_view("1.2.3.4 ")));
  EXPECT_FALSE(a.parse(nullptr));
}

TEST(entity_addr, TextForms) {
  entity_addr_t a = ipv4("10.0.0.1", 6800, 12345, V2);
  EXPECT_EQ(streamed(a), "v2:10.0.0.1:6800/12345");
  EXPECT_EQ(a.get_legacy_str(), "10.0.0.1:6800/12345");
  EXPECT_EQ(a.ip_n_port_to_str(), "10.0.0.1:6800");
  EXPECT_EQ(fmt::format("<{:>24}>", a), "<  v2:10.0.0.1:6800/12345>");

  a.set_type(7);
  EXPECT_EQ(streamed(a), "???:10.0.0.1:6800/12345");
  a.set_type(entity_addr_t::ADDR_TYPE_CIDR);
  EXPECT_EQ(streamed(a), "cidr:10.0.0.1:6800/12345");

  entity_addr_t no_family(V2, 0);
  EXPECT_EQ(streamed(no_family), "v2:(unrecognized address family 0)/0");
  EXPECT_EQ(no_family.ip_n_port_to_str(), ":0");
  EXPECT_EQ(no_family.ip_only_to_str(), "");
  EXPECT_EQ(no_family.get_port(), 0);
  EXPECT_EQ(no_family.get_sockaddr_len(), 28u);
  no_family.set_family(AF_UNIX);
  EXPECT_EQ(streamed(no_family), fmt::format("v2:(unrecognized address family {})/0", AF_UNIX));
}

TEST(entity_addr, Dump) {
  EXPECT_EQ(dumped(ipv4("10.0.0.1", 6800, 12345, V2)),
            R"({"type":"v2","addr":"10.0.0.1:6800","nonce":12345})");
  EXPECT_EQ(dumped(entity_addr_t()),
            R"J({"type":"none","addr":"(unrecognized address family 0)","nonce":0})J");
}

TEST(entity_addr, SetPortAndSockaddr) {
  entity_addr_t a;
  ASSERT_TRUE(a.parse("[::1]"));
  a.set_port(65535);
  EXPECT_EQ(a.get_port(), 65535);

  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_port = htons(80);
  sin.sin_addr.s_addr = htonl(0x01020304);
  ASSERT_TRUE(a.set_sockaddr(reinterpret_cast<const sockaddr*>(&sin)));
  EXPECT_EQ(a.ip_n_port_to_str(), "1.2.3.4:80");
  // The IPv6 tail of the previous address is gone.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&a.u) + sizeof(sin),
                        std::string(28 - sizeof(sin), '\0').data(), 28 - sizeof(sin)),
            0);

  sockaddr other{};
  other.sa_family = AF_UNIX;
  EXPECT_FALSE(a.set_sockaddr(&other));
  EXPECT_EQ(a.ip_n_port_to_str(), "1.2.3.4:80");
}

TEST(entity_addr, SetPortOnOtherFamilyAborts) {
  entity_addr_t a(V2, 0);
  EXPECT_DEATH(a.set_port(6789), "abort\\(\\) called");
}

TEST(entity_addr, OrderIsByteOrderOfTheRecord) {
  // Type and nonce compare as little-endian words, byte by byte: a nonce of
  // 256 sorts before a nonce of 1, and the type decides before the nonce.
  entity_addr_t n1(V2, 1), n256(V2, 256);
  EXPECT_LT(n256, n1);
  EXPECT_LT(entity_addr_t(V1, 5), entity_addr_t(V2, 0));
  entity_addr_t low = ipv4("1.2.3.4", 80, 0, V2);
  entity_addr_t high = ipv4("1.2.3.5", 80, 0, V2);
  EXPECT_LT(low, high);
  EXPECT_NE(low, high);
  EXPECT_EQ(low, ipv4("1.2.3.4", 80, 0, V2));

  // The default is all zero bytes.
  entity_addr_t zero;
  EXPECT_EQ(std::memcmp(&zero, std::string(sizeof(zero), '\0').data(), sizeof(zero)), 0);

  std::list<entity_addr_t*> samples;
  entity_addr_t::generate_test_instances(samples);
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(streamed(*samples.back()), "v1:127.0.1.2:2/5");
  EXPECT_EQ(samples.front()->get_nonce(), 0u);
  EXPECT_EQ((*std::next(samples.begin()))->get_nonce(), 1u);
  for (auto* p : samples) {
    delete p;
  }
}

struct VecCase {
  const char* text;
  bool ok;
  size_t count;
  size_t consumed;
  const char* printed;
};

const VecCase vec_cases[] = {
    {"[v2:1.2.3.4:3300/0,v1:1.2.3.4:6789/0]", true, 2, 37, "[v2:1.2.3.4:3300/0,v1:1.2.3.4:6789/0]"},
    {"[v2:1.2.3.4:3300/0,v1:1.2.3.4:6789/0] tail", true, 2, 37,
     "[v2:1.2.3.4:3300/0,v1:1.2.3.4:6789/0]"},
    {"[v2:1.2.3.4:3300/0,v1:1.2.3.4:6789/0", false, 0, 0, ""},
    {"[v2:1.2.3.4:3300/0,", false, 0, 0, ""},
    {"[v2:1.2.3.4:3300/0;v1:1.2.3.4:6789/0]", false, 0, 0, ""},
    {"[v2:1.2.3.4:3300/0,bogus]", false, 0, 0, ""},
    {"[::1]:6789", true, 1, 10, "v2:[::1]:6789/0"},
    {"[::1,1.2.3.4]", true, 2, 13, "[v2:[::1]:0/0,v2:1.2.3.4:0/0]"},
    {"[1.2.3.4]", true, 1, 9, "v2:1.2.3.4:0/0"},
    {"[[::1]:1,v1:[::2]:2]", true, 2, 20, "[v2:[::1]:1/0,v1:[::2]:2/0]"},
    {"1.2.3.4:6789 more", true, 1, 12, "v2:1.2.3.4:6789/0"},
    {"v1:1.2.3.4,5.6.7.8", true, 1, 10, "v1:1.2.3.4:0/0"},
    {"-", true, 1, 1, "-"},
    {"[", false, 0, 0, ""},
    {"[]", false, 0, 0, ""},
    {"", false, 0, 0, ""},
    {"bogus", false, 0, 0, ""},
};

TEST(entity_addr, VecParseTable) {
  for (const VecCase& c : vec_cases) {
    SCOPED_TRACE(c.text);
    entity_addrvec_t v(entity_addr_t(V1, 3));  // parse must empty it
    const char* end = nullptr;
    ASSERT_EQ(v.parse(c.text, &end), c.ok);
    EXPECT_EQ(v.size(), c.count);
    EXPECT_EQ(end, c.text + c.consumed);
    EXPECT_EQ(streamed(v), c.printed);
    EXPECT_EQ(fmt::format("{}", v), c.printed);
  }
}

TEST(entity_addr, VecLegacyAndLookup) {
  entity_addr_t v1a = ipv4("1.2.3.4", 6789, 0, V1);
  entity_addr_t v2a = ipv4("1.2.3.4", 3300, 0, V2);
  entity_addr_t anya = ipv4("1.2.3.4", 7000, 0, ANY);

  entity_addrvec_t both;
  both.v = {v2a, v1a};
  EXPECT_EQ(both.front(), v2a);
  EXPECT_EQ(both.addr_of_type(V1), v1a);
  EXPECT_EQ(both.addr_of_type(ANY), entity_addr_t());
  EXPECT_EQ(both.as_legacy_addr(), v1a);

  entity_addrvec_t any_and_v2;
  any_and_v2.v = {v2a, anya};
  entity_addr_t expect = anya;
  expect.set_type(V1);
  EXPECT_EQ(any_and_v2.as_legacy_addr(), expect);

  entity_addrvec_t only_v2(v2a);
  expect = v2a;
  expect.set_type(V1);
  EXPECT_EQ(only_v2.as_legacy_addr(), expect);

  entity_addrvec_t empty;
  EXPECT_EQ(empty.front(), entity_addr_t());
  EXPECT_EQ(empty.as_legacy_addr(), entity_addr_t(V1, 0));

  entity_addrvec_t single_v1(v1a);
  EXPECT_TRUE(single_v1.legacy_equals(both));
  EXPECT_TRUE(both.legacy_equals(single_v1));
  EXPECT_TRUE(both.legacy_equals(both));
  EXPECT_FALSE(only_v2.legacy_equals(both));
  EXPECT_FALSE(single_v1.legacy_equals(only_v2));
  EXPECT_FALSE(single_v1.legacy_equals(empty));
  EXPECT_TRUE(empty.legacy_equals(entity_addrvec_t()));
}

TEST(entity_addr, VecOrderAndDump) {
  entity_addr_t a = ipv4("1.2.3.4", 1, 0, V2);
  entity_addr_t b = ipv4("1.2.3.5", 1, 0, V2);
  entity_addrvec_t va(a), vb(b), vab;
  vab.v = {a, b};
  EXPECT_LT(entity_addrvec_t(), va);  // a shorter prefix first
  EXPECT_LT(va, vab);
  EXPECT_LT(vab, vb);
  EXPECT_EQ(vab, vab);

  EXPECT_EQ(dumped(vab), R"({"addrvec":[{"type":"v2","addr":"1.2.3.4:1","nonce":0},)"
                         R"({"type":"v2","addr":"1.2.3.5:1","nonce":0}]})");
  EXPECT_EQ(dumped(entity_addrvec_t()), R"({"addrvec":[]})");
}

struct NameCase {
  const char* text;
  bool ok;
  uint8_t type;
  int64_t num;
};

const NameCase name_cases[] = {
    {"osd.12", true, ENTITY_TYPE_OSD, 12},
    {"mon.0", true, ENTITY_TYPE_MON, 0},
    {"mds.7", true, ENTITY_TYPE_MDS, 7},
    {"mgr.+5", true, ENTITY_TYPE_MGR, 5},
    {"client.-3", true, ENTITY_TYPE_CLIENT, -3},
    {"mon.9223372036854775807", true, ENTITY_TYPE_MON, INT64_MAX},
    {"mon.-9223372036854775808", true, ENTITY_TYPE_MON, INT64_MIN},
    {"mon.9223372036854775808", false, 0, 0},
    {"mon.-9223372036854775809", false, 0, 0},
    {"osd.", false, 0, 0},
    {"osd. 1", false, 0, 0},
    {"osd.1x", false, 0, 0},
    {"osd.1 ", false, 0, 0},
    {"osd.-", false, 0, 0},
    {"osd.+-1", false, 0, 0},
    {"OSD.1", false, 0, 0},
    {"xosd.1", false, 0, 0},
    {"auth.1", false, 0, 0},
    {"osd", false, 0, 0},
    {"", false, 0, 0},
};

TEST(entity_addr, EntityNameTParseTable) {
  for (const NameCase& c : name_cases) {
    SCOPED_TRACE(c.text);
    entity_name_t n;
    ASSERT_EQ(n.parse(c.text), c.ok);
    if (c.ok) {
      EXPECT_EQ(n, entity_name_t(c.type, c.num));
    }
  }
}

TEST(entity_addr, EntityNameTTextOrderDump) {
  EXPECT_EQ(streamed(entity_name_t::OSD(12)), "osd.12");
  EXPECT_EQ(streamed(entity_name_t::CLIENT(-3)), "client.?");
  EXPECT_EQ(fmt::format("{}", entity_name_t(3, 1)), "unknown.1");
  EXPECT_EQ(fmt::format("{}", entity_name_t::MON()), "mon.?");
  EXPECT_EQ(dumped(entity_name_t::CLIENT(-3)), R"({"type":"client","num":18446744073709551613})");

  // By type as an unsigned byte, then by signed number.
  EXPECT_LT(entity_name_t::MON(100), entity_name_t::OSD(0));
  EXPECT_LT(entity_name_t::OSD(-1), entity_name_t::OSD(0));
  EXPECT_LT(entity_name_t::CLIENT(5), entity_name_t(ENTITY_TYPE_AUTH, 0));

  std::list<entity_name_t*> samples;
  entity_name_t::generate_test_instances(samples);
  std::string texts;
  for (auto* p : samples) {
    texts += fmt::format("{} ", *p);
    delete p;
  }
  EXPECT_EQ(texts, "mon.? mon.1 osd.1 client.1 ");
}

}  // namespace msgr_types_test
