#include "common/env.h"

#include <strings.h>

#include <cstdlib>

bool get_env_bool(const char* key) {
  const char* value = std::getenv(key);
  if (!value) {
    return false;
  }
  static constexpr const char* negatives[] = {"off", "no", "false", "0"};
  for (const char* no : negatives) {
    if (strcasecmp(value, no) == 0) {
      return false;
    }
  }
  return true;
}
