// What the configuration state asks of the observer registry: whether some
// observer follows an option (such an option may change after thread start
// even when its schema forbids run-time changes).
#pragma once

#include <string>

class ConfigTracker {
 public:
  virtual ~ConfigTracker() = default;
  virtual bool is_tracking(const std::string& name) const = 0;
};
