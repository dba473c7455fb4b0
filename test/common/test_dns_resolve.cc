#include <arpa/inet.h>
#include <arpa/nameser.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/dns_resolve.h"
#include "common/vexo_context.h"
#include "log/Log.h"

namespace test_dns_resolve {

using vexo::DNSResolver;
using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

void put_name(Bytes& b, const std::string& name) {
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t dot = name.find('.', start);
    if (dot == std::string::npos) {
      dot = name.size();
    }
    b.push_back(static_cast<uint8_t>(dot - start));
    b.insert(b.end(), name.begin() + static_cast<long>(start),
             name.begin() + static_cast<long>(dot));
    start = dot + 1;
  }
  b.push_back(0);
}

Bytes a_data(const char* text) {
  Bytes b(4);
  EXPECT_EQ(1, inet_pton(AF_INET, text, b.data()));
  return b;
}
Bytes aaaa_data(const char* text) {
  Bytes b(16);
  EXPECT_EQ(1, inet_pton(AF_INET6, text, b.data()));
  return b;
}
Bytes name_data(const std::string& name) {
  Bytes b;
  put_name(b, name);
  return b;
}
Bytes srv_data(unsigned priority, unsigned weight, unsigned port, const std::string& target) {
  Bytes b;
  put16(b, priority);
  put16(b, weight);
  put16(b, port);
  put_name(b, target);
  return b;
}

struct Rr {
  std::string name;
  unsigned type;
  Bytes data;
};

// A response: header, one question, the answer records.
Bytes response(const std::string& qname, unsigned qtype, const std::vector<Rr>& answers) {
  Bytes b;
  put16(b, 0x1234);  // id
  put16(b, 0x8180);  // response, recursion desired and available, NOERROR
  put16(b, 1);
  put16(b, static_cast<unsigned>(answers.size()));
  put16(b, 0);
  put16(b, 0);
  put_name(b, qname);
  put16(b, qtype);
  put16(b, ns_c_in);
  for (const auto& rr : answers) {
    put_name(b, rr.name);
    put16(b, rr.type);
    put16(b, ns_c_in);
    put16(b, 0);
    put16(b, 300);  // time to live
    put16(b, static_cast<unsigned>(rr.data.size()));
    b.insert(b.end(), rr.data.begin(), rr.data.end());
  }
  return b;
}

struct Query {
  std::string function;
  std::string name;
  int type;
};

// Canned answers by (name, type); anything else fails like the library.
class FakeResolv : public vexo::ResolvHWrapper {
 public:
  int res_nquery(struct __res_state*, const char* name, int cls, int type, unsigned char* buf,
                 int bufsz) override {
    return answer("res_nquery", name, cls, type, buf, bufsz);
  }
  int res_nsearch(struct __res_state*, const char* name, int cls, int type, unsigned char* buf,
                  int bufsz) override {
    return answer("res_nsearch", name, cls, type, buf, bufsz);
  }

  std::map<std::pair<std::string, int>, Bytes> answers;
  // Added to the reported length, as the library does for cut answers.
  int overstate = 0;
  std::vector<Query> queries;

 private:
  int answer(const char* function, const char* name, int cls, int type, unsigned char* buf,
             int bufsz) {
    queries.push_back({function, name, type});
    EXPECT_EQ(ns_c_in, cls);
    auto a = answers.find({name, type});
    if (a == answers.end()) {
      return -1;
    }
    const int n = std::min(static_cast<int>(a->second.size()), bufsz);
    std::memcpy(buf, a->second.data(), static_cast<std::size_t>(n));
    return static_cast<int>(a->second.size()) + overstate;
  }
};

class DnsTest : public testing::Test {
 protected:
  void SetUp() override {
    fake = new FakeResolv;
    resolver = DNSResolver::get_instance(fake);
    idle_before = resolver->idle_states();
  }
  void TearDown() override { DNSResolver::get_instance(new vexo::ResolvHWrapper); }

  void set_ipv6(bool on) { ASSERT_EQ(0, cct._conf.set_val("ms_bind_ipv6", on ? "true" : "false")); }

  std::vector<std::string> errors() {
    std::vector<std::string> lines;
    for (const auto& e : cct._log->get_queued()) {
      if (e.m_prio == -1) {
        lines.emplace_back(e.strv());
      }
    }
    return lines;
  }

  vexo::common::VexoContext cct;
  FakeResolv* fake = nullptr;
  DNSResolver* resolver = nullptr;
  std::size_t idle_before = 0;
};

using dns = DnsTest;

TEST_F(dns, ResolveIpAddrAsksForTheFamilyOfMsBindIpv6) {
  fake->answers[{"v4.example.com", ns_t_a}] =
      response("v4.example.com", ns_t_a, {{"v4.example.com", ns_t_a, a_data("192.0.2.10")}});
  fake->answers[{"v6.example.com", ns_t_aaaa}] = response(
      "v6.example.com", ns_t_aaaa, {{"v6.example.com", ns_t_aaaa, aaaa_data("2001:db8::7")}});

  entity_addr_t addr;
  ASSERT_EQ(0, resolver->resolve_ip_addr(&cct, "v4.example.com", &addr));
  EXPECT_EQ(AF_INET, addr.get_family());
  EXPECT_EQ("192.0.2.10", addr.ip_only_to_str());
  EXPECT_EQ(0, addr.get_port());
  EXPECT_EQ(entity_addr_t::ADDR_TYPE_V2, addr.get_type());
  EXPECT_EQ(-1, resolver->resolve_ip_addr(&cct, "v6.example.com", &addr));

  set_ipv6(true);
  ASSERT_EQ(0, resolver->resolve_ip_addr(&cct, "v6.example.com", &addr));
  EXPECT_EQ(AF_INET6, addr.get_family());
  EXPECT_EQ("2001:db8::7", addr.ip_only_to_str());
  EXPECT_EQ(-1, resolver->resolve_ip_addr(&cct, "v4.example.com", &addr));

  ASSERT_EQ(4u, fake->queries.size());
  const int types[] = {ns_t_a, ns_t_a, ns_t_aaaa, ns_t_aaaa};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ("res_nquery", fake->queries[i].function);
    EXPECT_EQ(types[i], fake->queries[i].type);
  }
  EXPECT_EQ((std::vector<std::string>{"res_query() failed", "res_query() failed"}), errors());
  EXPECT_EQ(std::max<std::size_t>(idle_before, 1), resolver->idle_states())
      << "every lookup gives its state back";
}

TEST_F(dns, ResolveIpAddrReadsOnlyAddressRecords) {
  // An alias answer lists the canonical name before the address.
  fake->answers[{"alias.example.com", ns_t_a}] =
      response("alias.example.com", ns_t_a,
               {{"alias.example.com", ns_t_cname, name_data("real.example.com")},
                {"real.example.com", ns_t_a, a_data("198.51.100.4")}});
  fake->answers[{"empty.example.com", ns_t_a}] = response("empty.example.com", ns_t_a, {});
  fake->answers[{"short.example.com", ns_t_a}] =
      response("short.example.com", ns_t_a, {{"short.example.com", ns_t_a, {10, 0, 0}}});
  Bytes garbage = response("garbage.example.com", ns_t_a, {});
  garbage[7] = 3;  // three answers announced, none there
  fake->answers[{"garbage.example.com", ns_t_a}] = garbage;

  entity_addr_t addr;
  ASSERT_EQ(0, resolver->resolve_ip_addr(&cct, "alias.example.com", &addr));
  EXPECT_EQ("198.51.100.4", addr.ip_only_to_str());
  EXPECT_EQ(-1, resolver->resolve_ip_addr(&cct, "empty.example.com", &addr));
  EXPECT_EQ(-1, resolver->resolve_ip_addr(&cct, "short.example.com", &addr));
  EXPECT_EQ(-1, resolver->resolve_ip_addr(&cct, "garbage.example.com", &addr));
  EXPECT_EQ(std::vector<std::string>{"error while parsing DNS record"}, errors());
}

TEST_F(dns, AnswerLengthsBeyondTheBufferAreCut) {
  // The library reports the untruncated length; reading that far would
  // leave the buffer.
  fake->overstate = 100000;
  fake->answers[{"v4.example.com", ns_t_a}] =
      response("v4.example.com", ns_t_a, {{"v4.example.com", ns_t_a, a_data("192.0.2.10")}});
  entity_addr_t addr;
  EXPECT_EQ(-1, resolver->resolve_ip_addr(&cct, "v4.example.com", &addr));

  // A canonical-name answer filling the 1,024-byte buffer whose owner name
  // points at a label crossing its end.
  Bytes endless = response("c.example.com", ns_t_cname, {});
  endless[7] = 1;
  endless.push_back(0xC3);  // compression pointer to offset 1020
  endless.push_back(0xFC);
  endless.resize(1020);
  endless.push_back(20);
  endless.insert(endless.end(), 3, 'a');
  ASSERT_EQ(1024u, endless.size());
  fake->answers[{"c.example.com", ns_t_cname}] = endless;
  std::string cname;
  bool found = true;
  EXPECT_EQ(0, resolver->resolve_cname(&cct, "c.example.com", &cname, &found));
  EXPECT_FALSE(found);
}

TEST_F(dns, ResolveCname) {
  const std::string q = "www.example.com";
  const Bytes good = response(q, ns_t_cname, {{q, ns_t_cname, name_data("web.cdn.example.net")}});
  Bytes bad_question_name = good;
  bad_question_name[12] = 60;  // a label running past the end
  bad_question_name.resize(30);
  const std::size_t question_end = 12 + name_data(q).size();

  struct Case {
    const char* what;
    Bytes answer;
    bool answered;
    int result;
    bool found;
    std::string cname;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"found", good, true, 0, true, "web.cdn.example.net", {}},
      {"no record", response(q, ns_t_cname, {}), true, 0, false, "", {}},
      {"query fails", {}, false, 0, false, "", {"res_query() failed"}},
      {"short header",
       Bytes(good.begin(), good.begin() + 5),
       true,
       -5,
       false,
       "",
       {"ERROR: bad reply"}},
      {"bad question name", bad_question_name, true, -22, false, "", {"ERROR: dn_expand() failed"}},
      {"question cut",
       Bytes(good.begin(), good.begin() + static_cast<long>(question_end) + 3),
       true,
       -5,
       false,
       "",
       {"ERROR: bad reply"}},
      {"wrong type",
       response(q, ns_t_a, {{q, ns_t_cname, name_data("x.example.net")}}),
       true,
       -5,
       false,
       "",
       {"ERROR: failed response type: type=1 (was expecting 5)"}},
      {"answer cut",
       Bytes(good.begin(), good.begin() + static_cast<long>(question_end) + 4 +
                               static_cast<long>(name_data(q).size()) + 9),
       true,
       -5,
       false,
       "",
       {"ERROR: bad reply"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vexo::common::VexoContext local;
    fake->answers.clear();
    if (c.answered) {
      fake->answers[{q, ns_t_cname}] = c.answer;
    }
    std::string cname;
    bool found = !c.found;
    EXPECT_EQ(c.result, resolver->resolve_cname(&local, q, &cname, &found));
    EXPECT_EQ(c.found, found);
    EXPECT_EQ(c.cname, cname);
    std::vector<std::string> lines;
    for (const auto& e : local._log->get_queued()) {
      if (e.m_prio == -1) {
        lines.emplace_back(e.strv());
      }
    }
    EXPECT_EQ(c.errors, lines);
  }
}

class DnsSrvTest : public DnsTest {
 protected:
  void add_host(const std::string& name, const char* ip) {
    fake->answers[{name, ns_t_a}] = response(name, ns_t_a, {{name, ns_t_a, a_data(ip)}});
  }
};

using dns_srv = DnsSrvTest;

TEST_F(dns_srv, QueryNames) {
  struct Case {
    std::string service;
    DNSResolver::SRV_Protocol protocol;
    std::string domain;
    std::string query;
  };
  const Case cases[] = {
      {"vexo-mon", DNSResolver::SRV_Protocol::TCP, "", "_vexo-mon._tcp"},
      {"vexo-mon", DNSResolver::SRV_Protocol::TCP, "example.com", "_vexo-mon._tcp.example.com"},
      {"x", DNSResolver::SRV_Protocol::UDP, "d", "_x._udp.d"},
      {"x", static_cast<DNSResolver::SRV_Protocol>(7), "", "_x._"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    fake->queries.clear();
    std::map<std::string, DNSResolver::Record> hosts;
    EXPECT_EQ(-1, resolver->resolve_srv_hosts(&cct, c.service, c.protocol, c.domain, &hosts));
    ASSERT_EQ(1u, fake->queries.size());
    EXPECT_EQ("res_nsearch", fake->queries[0].function);
    EXPECT_EQ(c.query, fake->queries[0].name);
    EXPECT_EQ(ns_t_srv, fake->queries[0].type);
    EXPECT_EQ("failed for service " + c.query, errors().back());
  }
}

TEST_F(dns_srv, ResolvableTargetsByLabelLaterRecordsWin) {
  const std::string owner = "_vexo-mon._tcp.example.com";
  fake->answers[{"_vexo-mon._tcp", ns_t_srv}] =
      response(owner, ns_t_srv,
               {{owner, ns_t_srv, srv_data(10, 60, 6789, "mon1.example.com")},
                {owner, ns_t_srv, srv_data(20, 30, 3300, "mon2.example.com")},
                {owner, ns_t_srv, srv_data(30, 10, 3300, "gone.example.com")},
                {owner, ns_t_srv, srv_data(40, 5, 7000, "mon1.example.com")}});
  add_host("mon1.example.com", "192.0.2.1");
  add_host("mon2.example.com", "192.0.2.2");

  std::map<std::string, DNSResolver::Record> hosts;
  hosts["kept"] = DNSResolver::Record{1, 1, entity_addr_t()};
  ASSERT_EQ(0,
            resolver->resolve_srv_hosts(&cct, "vexo-mon", DNSResolver::SRV_Protocol::TCP, &hosts));
  ASSERT_EQ(3u, hosts.size());
  EXPECT_TRUE(hosts.contains("kept")) << "entries are added, never removed";
  const auto& mon1 = hosts.at("mon1");
  EXPECT_EQ(40, mon1.priority);
  EXPECT_EQ(5, mon1.weight);
  EXPECT_EQ(7000, mon1.addr.get_port());
  EXPECT_EQ("192.0.2.1", mon1.addr.ip_only_to_str());
  const auto& mon2 = hosts.at("mon2");
  EXPECT_EQ(20, mon2.priority);
  EXPECT_EQ(30, mon2.weight);
  EXPECT_EQ(3300, mon2.addr.get_port());
  EXPECT_TRUE(errors().size() == 1u && errors()[0] == "res_query() failed")
      << "only the unresolvable target's own lookup complains";
}

TEST_F(dns_srv, TargetOutsideTheSearchDomainFailsTheLookup) {
  const std::string owner = "_vexo-mon._tcp.example.com";
  fake->answers[{"_vexo-mon._tcp.example.com", ns_t_srv}] =
      response(owner, ns_t_srv, {{owner, ns_t_srv, srv_data(1, 1, 6789, "mon1.other.org")}});
  add_host("mon1.other.org", "192.0.2.9");
  std::map<std::string, DNSResolver::Record> hosts;
  EXPECT_EQ(-22, resolver->resolve_srv_hosts(&cct, "vexo-mon", DNSResolver::SRV_Protocol::TCP,
                                             "example.com", &hosts));
  EXPECT_TRUE(hosts.empty());
  EXPECT_EQ(std::vector<std::string>{"resolved target not in search domain: mon1.other.org / "
                                     ".example.com"},
            errors());
}

TEST_F(dns_srv, MalformedRecordsAreSkipped) {
  const std::string owner = "_vexo-mon._tcp.example.com";
  Bytes short_data = srv_data(1, 1, 1, "");
  short_data.resize(5);
  fake->answers[{"_vexo-mon._tcp", ns_t_srv}] =
      response(owner, ns_t_srv,
               {{owner, ns_t_srv, short_data},
                {"mon.example.com", ns_t_srv, srv_data(1, 1, 1, "bad.example.com")},  // no "_tcp"
                {owner, ns_t_a, a_data("192.0.2.99")},
                {owner, ns_t_srv, srv_data(5, 6, 7, "mon3.example.com")}});
  add_host("bad.example.com", "192.0.2.8");
  add_host("mon3.example.com", "192.0.2.3");
  std::map<std::string, DNSResolver::Record> hosts;
  ASSERT_EQ(0,
            resolver->resolve_srv_hosts(&cct, "vexo-mon", DNSResolver::SRV_Protocol::TCP, &hosts));
  ASSERT_EQ(1u, hosts.size());
  EXPECT_EQ(7, hosts.at("mon3").addr.get_port());

  // Nothing found: the map stays as it was.
  hosts.clear();
  fake->answers[{"_vexo-mon._tcp", ns_t_srv}] = response(owner, ns_t_srv, {});
  EXPECT_EQ(0,
            resolver->resolve_srv_hosts(&cct, "vexo-mon", DNSResolver::SRV_Protocol::TCP, &hosts));
  fake->answers[{"_vexo-mon._tcp", ns_t_srv}] = Bytes{1, 2, 3};
  EXPECT_EQ(0,
            resolver->resolve_srv_hosts(&cct, "vexo-mon", DNSResolver::SRV_Protocol::TCP, &hosts));
  EXPECT_TRUE(hosts.empty());
}

TEST_F(dns, StatePoolIsFirstInFirstOut) {
  struct __res_state* a = nullptr;
  struct __res_state* b = nullptr;
  // Drain what earlier lookups left, then two fresh states.
  std::vector<struct __res_state*> drained;
  while (resolver->idle_states() > 0) {
    struct __res_state* s = nullptr;
    ASSERT_EQ(0, resolver->get_state(&cct, &s));
    drained.push_back(s);
  }
  ASSERT_EQ(0, resolver->get_state(&cct, &a));
  ASSERT_EQ(0, resolver->get_state(&cct, &b));
  EXPECT_NE(a, b);
  resolver->put_state(a);
  resolver->put_state(b);
  struct __res_state* first = nullptr;
  struct __res_state* second = nullptr;
  ASSERT_EQ(0, resolver->get_state(&cct, &first));
  ASSERT_EQ(0, resolver->get_state(&cct, &second));
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, second);
  resolver->put_state(first);
  resolver->put_state(second);
  for (auto* s : drained) {
    resolver->put_state(s);
  }
  EXPECT_EQ(resolver, DNSResolver::get_instance());
}

}  // namespace test_dns_resolve
