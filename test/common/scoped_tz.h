// Sets TZ for the life of a scope and restores the former value, so that
// tests printing local time do not depend on the host's zone.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vexo::test {

class ScopedTZ {
 public:
  explicit ScopedTZ(const char* tz) {
    if (const char* old = std::getenv("TZ")) {
      old_ = old;
    }
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTZ() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTZ(const ScopedTZ&) = delete;
  ScopedTZ& operator=(const ScopedTZ&) = delete;

 private:
  std::optional<std::string> old_;
};

// POSIX zone strings, read without the host's zone files.
inline constexpr const char* tz_utc = "UTC0";
// One hour east of UTC, no daylight saving.
inline constexpr const char* tz_plus_one = "VXT-1";

}  // namespace vexo::test
