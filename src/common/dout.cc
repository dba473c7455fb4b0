#include "common/dout.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/config_proxy.h"
#include "common/vexo_context.h"
#include "log/SubsystemMap.h"

namespace dout_cc {
void write_stderr(const char* p, size_t n) {
  while (n > 0) {
    const ssize_t r = ::write(STDERR_FILENO, p, n);
    if (r < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;  // nowhere left to report it
    }
    p += r;
    n -= static_cast<size_t>(r);
  }
}
}  // namespace dout_cc

void dout_emergency(const char* str) {
  if (str != nullptr) {
    dout_cc::write_stderr(str, std::strlen(str));
  }
}

void dout_emergency(const std::string& str) {
  dout_cc::write_stderr(str.data(), str.size());
}

bool should_gather(const vexo::common::VexoContext* cct, unsigned subsys, int priority) {
  if (cct == nullptr) {
    return false;
  }
  return cct->_conf->subsys.should_gather(subsys, priority);
}
