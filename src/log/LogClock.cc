#include "log/LogClock.h"

#include <time.h>

namespace vexo::logging {

namespace log_clock_cc {
log_time read_clock(clockid_t id, bool coarse) {
  timespec ts{};
  ::clock_gettime(id, &ts);
  return log_time{static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec, coarse};
}
}  // namespace log_clock_cc

log_time log_clock::coarse_now() {
  return log_clock_cc::read_clock(CLOCK_REALTIME_COARSE, true);
}

log_time log_clock::fine_now() {
  return log_clock_cc::read_clock(CLOCK_REALTIME, false);
}

}  // namespace vexo::logging
