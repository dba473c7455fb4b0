#include "common/dns_resolve.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "common/config_proxy.h"
#include "common/dout.h"
#include "common/dout_submit.h"
#include "common/vexo_context.h"
#include "log/Log.h"
#include "log/SubsystemMap.h"

namespace dns_resolve_cc {

using vexo::common::VexoContext;

// The largest DNS message.
constexpr int answer_buffer_size = NS_MAXMSG;
// Canonical-name answers.
constexpr int cname_buffer_size = 1024;
constexpr int cname_name_size = 256;

// Errors: priority -1 of "none", always.
template <typename Fn>
void log_error(VexoContext* cct, Fn&& compose) {
  vexo::dout_submit(cct, vexo::logging::subsys_none, -1, std::forward<Fn>(compose));
}

// Empty results and traces: level 20 of "none", when gathered.
template <typename Fn>
void log_debug(VexoContext* cct, Fn&& compose) {
  vexo::dout_submit(cct, vexo::logging::subsys_none, 20, std::forward<Fn>(compose));
}

// The library reports the full answer length even when the answer was cut
// to fit the buffer: never read past the buffer.
int clamp_length(int len, int bufsz) {
  return std::min(len, bufsz);
}

const char* protocol_label(vexo::DNSResolver::SRV_Protocol p) {
  switch (p) {
    case vexo::DNSResolver::SRV_Protocol::TCP:
      return "tcp";
    case vexo::DNSResolver::SRV_Protocol::UDP:
      return "udp";
  }
  return "";
}

// Gives a state back to the pool on every exit of a lookup.
class StateHolder {
 public:
  explicit StateHolder(vexo::DNSResolver* resolver) : resolver(resolver) {}
  StateHolder(const StateHolder&) = delete;
  StateHolder& operator=(const StateHolder&) = delete;
  ~StateHolder() {
    if (state != nullptr) {
      resolver->put_state(state);
    }
  }
  struct __res_state* state = nullptr;

 private:
  vexo::DNSResolver* resolver;
};

}  // namespace dns_resolve_cc

namespace vexo {

int ResolvHWrapper::res_nquery(struct __res_state* s, const char* hostname, int cls, int type,
                               unsigned char* buf, int bufsz) {
  return ::res_nquery(s, hostname, cls, type, buf, bufsz);
}

int ResolvHWrapper::res_nsearch(struct __res_state* s, const char* hostname, int cls, int type,
                                unsigned char* buf, int bufsz) {
  return ::res_nsearch(s, hostname, cls, type, buf, bufsz);
}

DNSResolver::DNSResolver() : resolv_h(new ResolvHWrapper) {}

DNSResolver::~DNSResolver() {
  for (struct __res_state* s : states) {
    res_nclose(s);
    delete s;
  }
  delete resolv_h;
}

DNSResolver* DNSResolver::get_instance() {
  static DNSResolver instance;
  return &instance;
}

DNSResolver* DNSResolver::get_instance(ResolvHWrapper* wrapper) {
  DNSResolver* resolver = get_instance();
  if (wrapper != nullptr && wrapper != resolver->resolv_h) {
    delete std::exchange(resolver->resolv_h, wrapper);
  }
  return resolver;
}

int DNSResolver::get_state(common::VexoContext* cct, struct __res_state** ps) {
  {
    std::lock_guard l(lock);
    if (!states.empty()) {
      *ps = states.front();
      states.pop_front();
      return 0;
    }
  }
  // Value-initialised: every field zero, options included.
  auto s = std::make_unique<struct __res_state>();
  if (res_ninit(s.get()) < 0) {
    dns_resolve_cc::log_error(
        cct, [](std::ostream& out) { out << "ERROR: failed to call res_ninit()"; });
    return -EINVAL;
  }
  *ps = s.release();
  return 0;
}

void DNSResolver::put_state(struct __res_state* s) {
  std::lock_guard l(lock);
  states.push_back(s);
}

std::size_t DNSResolver::idle_states() {
  std::lock_guard l(lock);
  return states.size();
}

int DNSResolver::resolve_ip_addr(common::VexoContext* cct, const std::string& hostname,
                                 entity_addr_t* addr) {
  dns_resolve_cc::StateHolder holder(this);
  if (const int r = get_state(cct, &holder.state); r < 0) {
    return r;
  }
  return resolve_ip_addr(cct, holder.state, hostname, addr);
}

int DNSResolver::resolve_ip_addr(common::VexoContext* cct, struct __res_state* res,
                                 const std::string& hostname, entity_addr_t* addr) {
  using dns_resolve_cc::log_debug;
  using dns_resolve_cc::log_error;
  const bool ipv6 = cct->_conf->ms_bind_ipv6;
  const int family = ipv6 ? AF_INET6 : AF_INET;
  const int type = ipv6 ? ns_t_aaaa : ns_t_a;
  const unsigned address_size = ipv6 ? sizeof(in6_addr) : sizeof(in_addr);

  auto buf = std::make_unique<unsigned char[]>(dns_resolve_cc::answer_buffer_size);
  int len = resolv_h->res_nquery(res, hostname.c_str(), ns_c_in, type, buf.get(),
                                 dns_resolve_cc::answer_buffer_size);
  if (len < 0) {
    log_error(cct, [](std::ostream& out) { out << "res_query() failed"; });
    return len;
  }
  len = dns_resolve_cc::clamp_length(len, dns_resolve_cc::answer_buffer_size);
  auto not_found = [&] {
    log_debug(cct, [&](std::ostream& out) { out << "no address found for hostname " << hostname; });
    return -1;
  };
  if (len == 0) {
    return not_found();
  }

  ns_msg handle;
  if (ns_initparse(buf.get(), len, &handle) < 0) {
    log_error(cct, [](std::ostream& out) { out << "error while parsing DNS record"; });
    return -1;
  }
  const int count = ns_msg_count(handle, ns_s_an);
  if (count == 0) {
    return not_found();
  }
  // The first address record: an answer may begin with the aliases that led
  // to it, whose data is a name and not an address.
  const unsigned char* rdata = nullptr;
  for (int i = 0; i < count && rdata == nullptr; ++i) {
    ns_rr rr;
    if (const int r = ns_parserr(&handle, ns_s_an, i, &rr); r < 0) {
      log_error(cct, [](std::ostream& out) { out << "error while parsing DNS record"; });
      return r;
    }
    if (ns_rr_type(rr) == type && ns_rr_rdlen(rr) == address_size) {
      rdata = ns_rr_rdata(rr);
    }
  }
  if (rdata == nullptr) {
    return not_found();
  }

  char addr_buf[64];
  if (inet_ntop(family, rdata, addr_buf, sizeof(addr_buf)) == nullptr) {
    addr_buf[0] = '\0';
  }
  if (!addr->parse(addr_buf, nullptr, entity_addr_t::ADDR_TYPE_V2)) {
    log_error(cct, [&](std::ostream& out) {
      out << "failed to parse address '" << static_cast<const char*>(addr_buf) << "'";
    });
    return -1;
  }
  return 0;
}

int DNSResolver::resolve_cname(common::VexoContext* cct, const std::string& hostname,
                               std::string* cname, bool* found) {
  using dns_resolve_cc::log_debug;
  using dns_resolve_cc::log_error;
  *found = false;
  dns_resolve_cc::StateHolder holder(this);
  if (const int r = get_state(cct, &holder.state); r < 0) {
    return r;
  }

  unsigned char buf[dns_resolve_cc::cname_buffer_size];
  int len =
      resolv_h->res_nquery(holder.state, hostname.c_str(), ns_c_in, ns_t_cname, buf, sizeof(buf));
  if (len < 0) {
    log_error(cct, [](std::ostream& out) { out << "res_query() failed"; });
    return 0;
  }
  len = dns_resolve_cc::clamp_length(len, sizeof(buf));
  const unsigned char* const eom = buf + len;
  auto bad_reply = [&] {
    log_error(cct, [](std::ostream& out) { out << "ERROR: bad reply"; });
    return -EIO;
  };

  if (len < NS_HFIXEDSZ) {
    return bad_reply();
  }
  const unsigned char* pt = buf + NS_HFIXEDSZ;
  char host[dns_resolve_cc::cname_name_size];

  // The question: its name, type and class.
  int r = dn_expand(buf, eom, pt, host, sizeof(host));
  if (r < 0) {
    log_error(cct, [](std::ostream& out) { out << "ERROR: dn_expand() failed"; });
    return -EINVAL;
  }
  pt += r;
  if (eom - pt < 4) {
    return bad_reply();
  }
  const unsigned type = ns_get16(pt);
  if (type != ns_t_cname) {
    log_error(cct, [&](std::ostream& out) {
      out << "ERROR: failed response type: type=" << type << " (was expecting " << ns_t_cname
          << ")";
    });
    return -EIO;
  }
  pt += 4;

  // The answer: owner name, type, class, time to live, data length, data.
  r = dn_expand(buf, eom, pt, host, sizeof(host));
  if (r < 0) {
    return 0;
  }
  log_debug(cct, [&](std::ostream& out) { out << "name=" << static_cast<const char*>(host); });
  pt += r;
  if (eom - pt < 10) {
    return bad_reply();
  }
  pt += 10;
  r = dn_expand(buf, eom, pt, host, sizeof(host));
  if (r < 0) {
    return 0;
  }
  log_debug(cct,
            [&](std::ostream& out) { out << "cname host=" << static_cast<const char*>(host); });
  *cname = host;
  *found = true;
  return 0;
}

int DNSResolver::resolve_srv_hosts(common::VexoContext* cct, const std::string& service_name,
                                   SRV_Protocol trans_protocol,
                                   std::map<std::string, Record>* srv_hosts) {
  return resolve_srv_hosts(cct, service_name, trans_protocol, std::string(), srv_hosts);
}

int DNSResolver::resolve_srv_hosts(common::VexoContext* cct, const std::string& service_name,
                                   SRV_Protocol trans_protocol, const std::string& domain,
                                   std::map<std::string, Record>* srv_hosts) {
  using dns_resolve_cc::log_debug;
  using dns_resolve_cc::log_error;
  dns_resolve_cc::StateHolder holder(this);
  if (const int r = get_state(cct, &holder.state); r < 0) {
    return r;
  }

  const std::string proto_str = dns_resolve_cc::protocol_label(trans_protocol);
  std::string query_str = "_" + service_name + "._" + proto_str;
  if (!domain.empty()) {
    query_str += "." + domain;
  }

  auto buf = std::make_unique<unsigned char[]>(dns_resolve_cc::answer_buffer_size);
  int len = resolv_h->res_nsearch(holder.state, query_str.c_str(), ns_c_in, ns_t_srv, buf.get(),
                                  dns_resolve_cc::answer_buffer_size);
  if (len < 0) {
    log_error(cct, [&](std::ostream& out) { out << "failed for service " << query_str; });
    return len;
  }
  len = dns_resolve_cc::clamp_length(len, dns_resolve_cc::answer_buffer_size);
  auto none_found = [&] {
    log_debug(cct, [&](std::ostream& out) { out << "No hosts found for service " << query_str; });
    return 0;
  };
  if (len == 0) {
    return none_found();
  }

  ns_msg handle;
  if (ns_initparse(buf.get(), len, &handle) < 0) {
    // An answer the parser rejects finds nothing.
    log_error(cct, [](std::ostream& out) { out << "Error while parsing DNS record"; });
    return none_found();
  }
  const int num_hosts = ns_msg_count(handle, ns_s_an);
  if (num_hosts == 0) {
    return none_found();
  }

  const std::string label = "_" + proto_str;
  for (int i = 0; i < num_hosts; ++i) {
    ns_rr rr;
    if (const int r = ns_parserr(&handle, ns_s_an, i, &rr); r < 0) {
      log_error(cct, [](std::ostream& out) { out << "Error while parsing DNS record"; });
      return r;
    }
    // Service data: priority, weight and port (16 bits each), then the
    // target name. Records of other types, records too short for that and
    // owner names without the protocol label are skipped.
    if (ns_rr_type(rr) != ns_t_srv || ns_rr_rdlen(rr) < 3 * NS_INT16SZ + 1) {
      continue;
    }
    const std::string owner = ns_rr_name(rr);
    const auto label_pos = owner.find(label);
    if (label_pos == std::string::npos) {
      continue;
    }
    const std::string search_domain = owner.substr(label_pos + label.size());

    const unsigned char* rdata = ns_rr_rdata(rr);
    const uint16_t priority = ns_get16(rdata);
    const uint16_t weight = ns_get16(rdata + NS_INT16SZ);
    const uint16_t port = ns_get16(rdata + 2 * NS_INT16SZ);
    char full_target[NS_MAXDNAME];
    if (ns_name_uncompress(ns_msg_base(handle), ns_msg_end(handle), rdata + 3 * NS_INT16SZ,
                           full_target, sizeof(full_target)) < 0) {
      continue;
    }

    entity_addr_t addr;
    if (resolve_ip_addr(cct, holder.state, full_target, &addr) != 0) {
      continue;
    }
    addr.set_port(port);
    const std::string target = full_target;
    const auto end = target.find(search_domain);
    if (end == std::string::npos) {
      log_error(cct, [&](std::ostream& out) {
        out << "resolved target not in search domain: " << target << " / " << search_domain;
      });
      return -EINVAL;
    }
    (*srv_hosts)[target.substr(0, end)] = Record{priority, weight, addr};
  }
  return 0;
}

}  // namespace vexo
