// Version texts of this build.
#pragma once

#include <string>

// The version number, or the value of the environment variable
// "vexo_debug_version_for_testing" when that is set.
const char* vexo_version_to_str();
// The release name of this build.
const char* vexo_release_to_str();
// The 40-digit source revision.
const char* git_version_to_str();
// A short word for the kind of release.
const char* vexo_release_type();
// "vexo version <number> (<revision>) <release> (<type> - <build kind>)",
// always with the build's own version number.
std::string pretty_version_to_str();
