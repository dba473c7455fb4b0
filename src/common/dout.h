// The front of log statements.
#pragma once

#include <string>

namespace vexo::common {
class VexoContext;
}

// Writes `str` unchanged (no line end added) to standard error at once. It
// takes no lock and allocates nothing, so it serves where the log cannot:
// assertion failures, fatal signals. A null C string writes nothing.
void dout_emergency(const char* str);
void dout_emergency(const std::string& str);

// Whether a statement of `priority` in log subsystem `subsys` is composed:
// true when the subsystem's gather threshold is at least the priority, so
// priority -1 (errors) always is. A null context gathers nothing.
// REQUIRES: subsys is a subsystem number (0 "none", 2 "context", ...).
bool should_gather(const vexo::common::VexoContext* cct, unsigned subsys, int priority);
