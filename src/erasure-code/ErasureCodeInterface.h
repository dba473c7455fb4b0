// Erasure-code instances, as the plug-in registry sees them: made by a
// plug-in from a profile, and able to say which profile that was.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace vexo {

// Text keys to text values ("k", "m", "plugin", "technique", ...).
using ErasureCodeProfile = std::map<std::string, std::string>;

class ErasureCodeInterface {
 public:
  virtual ~ErasureCodeInterface() = default;

  // The profile the instance was built with, as the plug-in completed it.
  virtual const ErasureCodeProfile& get_profile() const = 0;
};

using ErasureCodeInterfaceRef = std::shared_ptr<ErasureCodeInterface>;

}  // namespace vexo
