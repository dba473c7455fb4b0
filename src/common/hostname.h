// The name of the host the daemon runs on.
#pragma once

#include <string>

// The value of the environment variable "NODE_NAME" when it is set and not
// empty (the node a container runs on), else the system host name; empty
// when neither is known.
std::string vexo_get_hostname();

// vexo_get_hostname() cut before its first period.
std::string vexo_get_short_hostname();
