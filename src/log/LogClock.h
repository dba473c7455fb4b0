// Time stamps of log entries.
#pragma once

#include <cstdint>

namespace vexo::logging {

struct log_time {
  // Nanoseconds since the Unix epoch (wall clock).
  int64_t ns = 0;
  // Read from the coarse clock: the log line shows milliseconds.
  bool coarse = false;
};

struct log_clock {
  // CLOCK_REALTIME_COARSE; sets coarse.
  static log_time coarse_now();
  // CLOCK_REALTIME; clears coarse.
  static log_time fine_now();
};

}  // namespace vexo::logging
