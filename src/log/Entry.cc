#include "log/Entry.h"

#include <cstring>

#include "common/compat.h"

namespace vexo::logging {

Entry::Entry(short priority, short subsystem)
    : m_stamp(clock.load(std::memory_order_relaxed)()),
      m_thread(pthread_self()),
      m_prio(priority),
      m_subsys(subsystem) {
  std::memset(m_thread_name, 0, sizeof(m_thread_name));
  // A failed query leaves the name empty.
  (void)vexo_pthread_getname(m_thread_name, sizeof(m_thread_name));
}

}  // namespace vexo::logging
