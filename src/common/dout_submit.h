// Submitting one composed log entry, for code that logs outside a log
// statement macro.
#pragma once

#include <utility>

#include "common/dout.h"
#include "common/vexo_context.h"
#include "log/Entry.h"
#include "log/Log.h"

namespace vexo {

// Composes and submits one entry of `priority` in log subsystem `subsys`
// when the context gathers it (priority -1 always is, given a context).
// `compose` receives the entry's output stream.
template <typename Compose>
void dout_submit(common::VexoContext* cct, unsigned subsys, int priority, Compose&& compose) {
  if (!should_gather(cct, subsys, priority)) {
    return;
  }
  logging::MutableEntry e(static_cast<short>(priority), static_cast<short>(subsys));
  std::forward<Compose>(compose)(e.get_ostream());
  cct->_log->submit_entry(std::move(e));
}

}  // namespace vexo
