#include "common/addr_parsing.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace addr_parsing {

constexpr int text_chunk = 128;

// Frees a getaddrinfo result list on every way out.
struct AddrInfoList {
  addrinfo* head = nullptr;
  ~AddrInfoList() {
    if (head != nullptr) {
      freeaddrinfo(head);
    }
  }
};

// Appends the numeric forms of one name's addresses to the result text.
// Returns false (after printing why) when the name does not resolve.
bool append_name(char* name, char** result, int* capacity, int* length) {
  char* host = name;
  const char* port = nullptr;
  char* first_colon = std::strchr(name, ':');
  if (first_colon != nullptr && std::strchr(first_colon + 1, ':') == nullptr) {
    *first_colon = '\0';
    port = first_colon + 1;
  } else if (char* bracket_colon = std::strstr(name, "]:")) {
    bracket_colon[1] = '\0';
    port = bracket_colon + 2;
  }
  if (port != nullptr && *port == '\0') {
    port = nullptr;
  }

  bool bracketed = false;
  const size_t host_len = std::strlen(host);
  if (host_len >= 2 && host[0] == '[' && host[host_len - 1] == ']') {
    host[host_len - 1] = '\0';
    ++host;
    bracketed = true;
  }

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  AddrInfoList found;
  const int r = getaddrinfo(host, port, &hints, &found.head);
  if (r != 0) {
    std::printf("server name not found: %s (%s)\n", host, gai_strerror(r));
    return false;
  }

  for (const addrinfo* ai = found.head; ai != nullptr; ai = ai->ai_next) {
    // Full-size buffers: a scoped IPv6 address does not fit a short one.
    char numeric_host[NI_MAXHOST];
    char numeric_service[NI_MAXSERV];
    const int n =
        getnameinfo(ai->ai_addr, ai->ai_addrlen, numeric_host, sizeof(numeric_host),
                    numeric_service, sizeof(numeric_service), NI_NUMERICHOST | NI_NUMERICSERV);
    if (n != 0) {
      std::printf("server name not found: %s (%s)\n", host, gai_strerror(n));
      return false;
    }
    if (ai != found.head) {
      *length = safe_cat(result, capacity, *length, ",");
    }
    if (ai->ai_family == AF_INET6 || bracketed) {
      bracketed = true;
      *length = safe_cat(result, capacity, *length, "[");
      *length = safe_cat(result, capacity, *length, numeric_host);
      *length = safe_cat(result, capacity, *length, "]");
    } else {
      *length = safe_cat(result, capacity, *length, numeric_host);
    }
    if (port != nullptr) {
      *length = safe_cat(result, capacity, *length, ":");
      *length = safe_cat(result, capacity, *length, numeric_service);
    }
  }
  return true;
}

}  // namespace addr_parsing

int safe_cat(char** pstr, int* plen, int pos, const char* src) {
  if (src == nullptr) {
    src = "";
  }
  const int src_len = static_cast<int>(std::strlen(src));
  if (*plen < pos + src_len + 1) {
    const int needed = pos + src_len;
    const int capacity = (needed / addr_parsing::text_chunk + 1) * addr_parsing::text_chunk;
    char* grown = static_cast<char*>(std::realloc(*pstr, capacity));
    if (grown == nullptr) {
      std::printf("Out of memory\n");
      std::exit(1);
    }
    *pstr = grown;
    *plen = capacity;
  }
  std::memcpy(*pstr + pos, src, src_len + 1);
  return pos + src_len;
}

char* resolve_addrs(const char* orig_str) {
  if (orig_str == nullptr) {
    return nullptr;
  }
  int capacity = addr_parsing::text_chunk;
  char* result = static_cast<char*>(std::malloc(capacity));
  if (result == nullptr) {
    return nullptr;
  }
  result[0] = '\0';
  int length = 0;

  char* copy = strdup(orig_str);
  if (copy == nullptr) {
    std::free(result);
    return nullptr;
  }
  char* save = nullptr;
  bool first = true;
  for (char* name = strtok_r(copy, ",; ", &save); name != nullptr;
       name = strtok_r(nullptr, ",; ", &save)) {
    if (!first) {
      length = safe_cat(&result, &capacity, length, ",");
    }
    first = false;
    if (!addr_parsing::append_name(name, &result, &capacity, &length)) {
      std::free(copy);
      std::free(result);
      return nullptr;
    }
  }
  std::free(copy);
  return result;
}
