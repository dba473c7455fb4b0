// Host addresses, canonical names and service (SRV) records from DNS,
// through the reentrant resolver library.
//
// One process-wide resolver keeps a first-in first-out pool of idle
// resolver states: a lookup takes one (making a new one when none is idle)
// and gives it back on every exit, so concurrent lookups never share a
// state and the lock is held only while the pool changes.
//
// Answers are parsed defensively: a reported answer length is cut to the
// buffer, and every record is checked against the end of the answer before
// it is read.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "include/msgr_types.h"

struct __res_state;

namespace vexo {

namespace common {
class VexoContext;
}

// The two query functions of the resolver library, behind a replaceable
// front. Both return the answer length or -1.
class ResolvHWrapper {
 public:
  virtual ~ResolvHWrapper() = default;

  virtual int res_nquery(struct __res_state* s, const char* hostname, int cls, int type,
                         unsigned char* buf, int bufsz);
  virtual int res_nsearch(struct __res_state* s, const char* hostname, int cls, int type,
                          unsigned char* buf, int bufsz);
};

class DNSResolver {
 public:
  enum class SRV_Protocol { TCP = 0, UDP = 1 };

  struct Record {
    uint16_t priority;
    uint16_t weight;
    entity_addr_t addr;
  };

  // The process-wide resolver, built on first use and destroyed at exit.
  static DNSResolver* get_instance();
  // For tests: the instance, now querying through `wrapper` (owned from
  // here on; the previous wrapper is deleted). No lookup may be running.
  static DNSResolver* get_instance(ResolvHWrapper* wrapper);

  DNSResolver(const DNSResolver&) = delete;
  DNSResolver& operator=(const DNSResolver&) = delete;

  // The first address of `hostname`: IPv6 (AAAA) when ms_bind_ipv6 is set,
  // otherwise IPv4 (A); port 0, type v2. 0; -1 when nothing is found or the
  // address cannot be read; the library's negative result.
  [[nodiscard]] int resolve_ip_addr(common::VexoContext* cct, const std::string& hostname,
                                    entity_addr_t* addr);
  // As above, on a state the caller holds.
  [[nodiscard]] int resolve_ip_addr(common::VexoContext* cct, struct __res_state* res,
                                    const std::string& hostname, entity_addr_t* addr);

  // The canonical name of `hostname`. 0 with *found telling whether one was
  // stored in *cname (a failed query finds nothing); -EINVAL or -EIO for a
  // malformed answer.
  [[nodiscard]] int resolve_cname(common::VexoContext* cct, const std::string& hostname,
                                  std::string* cname, bool* found);

  // The hosts of service records "_<service>._<tcp|udp>[.<domain>]", keyed
  // by host label (the target without the search domain). Targets that do
  // not resolve are skipped; a later record with the same label replaces an
  // earlier one. 0 (also when nothing is found); the library's negative
  // result; -EINVAL for a target outside the search domain.
  [[nodiscard]] int resolve_srv_hosts(common::VexoContext* cct, const std::string& service_name,
                                      SRV_Protocol trans_protocol,
                                      std::map<std::string, Record>* srv_hosts);
  [[nodiscard]] int resolve_srv_hosts(common::VexoContext* cct, const std::string& service_name,
                                      SRV_Protocol trans_protocol, const std::string& domain,
                                      std::map<std::string, Record>* srv_hosts);

  // A state from the pool, or a new one: 0, or -EINVAL when the library
  // cannot initialise one.
  [[nodiscard]] int get_state(common::VexoContext* cct, struct __res_state** ps);
  // Returns a state to the end of the pool.
  void put_state(struct __res_state* s);

  // The number of idle states in the pool.
  std::size_t idle_states();

 private:
  DNSResolver();
  ~DNSResolver();

  // Guards states.
  std::mutex lock;
  ResolvHWrapper* resolv_h;
  std::list<struct __res_state*> states;
};

}  // namespace vexo
