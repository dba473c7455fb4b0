#include "common/errno.h"

#include <climits>
#include <string>

#include "common/compat.h"

std::string cpp_strerror(int err) {
  // -INT_MIN does not fit an int: keep the magnitude as long long and ask
  // the system about INT_MIN itself, which it reports as unknown.
  const long long magnitude = err < 0 ? -static_cast<long long>(err) : err;
  const int number = err == INT_MIN ? INT_MIN : static_cast<int>(magnitude);
  char buf[128];
  const char* message = vexo_strerror_r(number, buf, sizeof(buf));
  return "(" + std::to_string(magnitude) + ") " + message;
}
