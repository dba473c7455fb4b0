// Shortcuts to the process-wide context's configuration, and the record of
// the last device I/O error that the fatal-signal handler's crash report
// shows.
#pragma once

#include <cstdint>
#include <string>

namespace vexo::common {
class ConfigProxy;
}

namespace vexo::global {

// REQUIRES: the process-wide context exists.
vexo::common::ConfigProxy& g_conf();

// Under the configuration lock, sets (or removes the override of) an option
// of the process-wide context; 0 without doing anything when there is no
// context yet. Observers learn of the change when pending changes are next
// applied.
[[nodiscard]] int g_conf_set_val(const std::string& key, const std::string& value);
[[nodiscard]] int g_conf_rm_val(const std::string& key);

// The last I/O error noted; g_eio is set once one was. Read only while a
// crash report is written.
extern bool g_eio;
extern char g_eio_devname[1024];
extern char g_eio_path[4096];
extern int g_eio_error;
extern int g_eio_iotype;
extern uint64_t g_eio_offset;
extern uint64_t g_eio_length;

// Records an unexpected I/O error just before the caller aborts. Texts are
// cut to fit (always terminated); a null text keeps the previous one.
// Takes no lock.
void note_io_error_event(const char* devname, const char* path, int error, int iotype,
                         uint64_t offset, uint64_t length);

}  // namespace vexo::global
