#include "common/hostname.h"

#include <unistd.h>

#include <cstdlib>

std::string vexo_get_hostname() {
  if (const char* node = std::getenv("NODE_NAME"); node && *node) {
    return node;
  }
  char buf[1024];
  if (gethostname(buf, sizeof(buf)) != 0) {
    return std::string();
  }
  // A name that fills the buffer may come back without its terminator.
  buf[sizeof(buf) - 1] = '\0';
  return buf;
}

std::string vexo_get_short_hostname() {
  std::string name = vexo_get_hostname();
  if (const auto dot = name.find('.'); dot != std::string::npos) {
    name.resize(dot);
  }
  return name;
}
