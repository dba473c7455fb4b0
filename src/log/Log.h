// The process log. Threads submit finished entries; they wait in a queue
// until a flush moves them into the ring of recent entries, which
// dump_recent writes out after a crash or on request.
//
// Least form: no flush thread and no sinks yet (file, syslog, stderr,
// journald, Graylog). Entries stay in memory: in the queue until flush() or
// dump_recent(), then in the recent ring. The waiting rule of submit_entry
// and the lock order (flush lock before queue lock) are already those of the
// threaded log.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "log/Entry.h"

namespace vexo::logging {

class SubsystemMap;

class Log {
 public:
  // `subs` is not owned and must outlive the log.
  explicit Log(const SubsystemMap* subs);
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  virtual ~Log();

  // Copies the entry into the queue. Waits while the flush thread runs, the
  // queue holds more than the queue bound and the log is not stopping;
  // without a running flush thread it never waits. Never fails.
  void submit_entry(Entry&& e);

  // Moves the queued entries, in order, into the recent ring.
  void flush();

  // Flushes the queued entries, then writes the recent ring to the log's
  // outputs (none yet) before returning.
  void dump_recent();

  // Whether the calling thread is inside the queue lock or the flush lock:
  // then submit_entry, flush and dump_recent would deadlock.
  bool is_inside_log_lock() const;

  // How many queued entries make submitters wait (log_max_new).
  void set_max_new(std::size_t n);
  // The capacity of the recent ring (log_max_recent); shrinking keeps the
  // oldest entries.
  void set_max_recent(std::size_t n);

  bool is_started() const { return m_started; }

  // Copies of the queued entries and of the recent ring, oldest first.
  std::vector<ConcreteEntry> get_queued() const;
  std::vector<ConcreteEntry> get_recent() const;

 private:
  // REQUIRES: m_flush_mutex held. Moves a batch into the recent ring.
  void _flush(std::vector<ConcreteEntry>& batch, bool crash);
  // REQUIRES: m_flush_mutex held; takes the queue lock for the swap.
  void _swap_queue_into_batch();

  const SubsystemMap* m_subs;

  mutable std::mutex m_queue_mutex;
  mutable std::mutex m_flush_mutex;
  std::condition_variable m_cond_loggers;
  std::condition_variable m_cond_flusher;
  std::atomic<pthread_t> m_queue_mutex_holder{0};
  std::atomic<pthread_t> m_flush_mutex_holder{0};

  // Guarded by m_queue_mutex.
  std::vector<ConcreteEntry> m_new;
  bool m_stop = false;
  std::size_t m_max_new = 100;

  // Guarded by m_flush_mutex.
  std::vector<ConcreteEntry> m_flush;
  std::deque<ConcreteEntry> m_recent;
  std::size_t m_max_recent = 10000;

  // Set while the flush thread runs; no thread exists yet.
  bool m_started = false;
};

}  // namespace vexo::logging
