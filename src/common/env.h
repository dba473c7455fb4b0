#pragma once

// True when the environment variable is set and its value is none of "off",
// "no", "false" and "0" (compared without regard to case); false when unset.
bool get_env_bool(const char* key);
