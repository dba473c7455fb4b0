#include "common/version.h"

#include <cstdlib>

#include "common/vexo_releases.h"
#include "include/vexo_ver.h"

static_assert(VEXO_RELEASE_NUM == static_cast<int>(vexo_release()),
              "the major version number must be the release number of this program");
static_assert(sizeof(VEXO_GIT_VER) == 41, "the source revision is 40 hexadecimal digits");

const char* vexo_version_to_str() {
  if (const char* forced = std::getenv("vexo_debug_version_for_testing")) {
    return forced;
  }
  return VEXO_GIT_NICE_VER;
}

const char* vexo_release_to_str() {
  return vexo_release_name(VEXO_RELEASE_NUM);
}

const char* git_version_to_str() {
  return VEXO_GIT_VER;
}

const char* vexo_release_type() {
  return VEXO_RELEASE_TYPE;
}

std::string pretty_version_to_str() {
  std::string out = "vexo version ";
  out += VEXO_GIT_NICE_VER;
  out += " (";
  out += VEXO_GIT_VER;
  out += ") ";
  out += vexo_release_to_str();
  out += " (";
  out += VEXO_RELEASE_TYPE;
  out += " - ";
  out += VEXO_BUILD_KIND;
  out += ")";
  return out;
}
