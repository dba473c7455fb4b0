#include "log/Log.h"

#include <utility>

namespace vexo::logging {

Log::Log(const SubsystemMap* subs) : m_subs(subs) {}

Log::~Log() = default;

void Log::submit_entry(Entry&& e) {
  std::unique_lock lock(m_queue_mutex);
  m_queue_mutex_holder = pthread_self();
  while (m_started && m_new.size() > m_max_new && !m_stop) {
    m_queue_mutex_holder = 0;
    m_cond_loggers.wait(lock);
    m_queue_mutex_holder = pthread_self();
  }
  m_new.emplace_back(e);
  m_cond_flusher.notify_all();
  m_queue_mutex_holder = 0;
}

void Log::_swap_queue_into_batch() {
  std::unique_lock lock(m_queue_mutex);
  m_queue_mutex_holder = pthread_self();
  m_flush.swap(m_new);
  m_cond_loggers.notify_all();
  m_queue_mutex_holder = 0;
}

void Log::flush() {
  std::unique_lock lock(m_flush_mutex);
  m_flush_mutex_holder = pthread_self();
  _swap_queue_into_batch();
  _flush(m_flush, false);
  m_flush_mutex_holder = 0;
}

void Log::_flush(std::vector<ConcreteEntry>& batch, bool /*crash*/) {
  // The sinks will write each entry here, before it enters the ring.
  for (auto& e : batch) {
    if (m_max_recent == 0) {
      continue;
    }
    if (m_recent.size() >= m_max_recent) {
      m_recent.pop_front();
    }
    m_recent.emplace_back(std::move(e));
  }
  batch.clear();
}

void Log::dump_recent() {
  std::unique_lock lock(m_flush_mutex);
  m_flush_mutex_holder = pthread_self();
  _swap_queue_into_batch();
  _flush(m_flush, false);

  // The whole ring is written in crash mode and returns to the ring in the
  // same order.
  std::vector<ConcreteEntry> dump;
  dump.reserve(m_recent.size());
  for (auto& e : m_recent) {
    dump.emplace_back(std::move(e));
  }
  m_recent.clear();
  _flush(dump, true);
  m_flush_mutex_holder = 0;
}

bool Log::is_inside_log_lock() const {
  const pthread_t self = pthread_self();
  return self == m_queue_mutex_holder.load() || self == m_flush_mutex_holder.load();
}

void Log::set_max_new(std::size_t n) {
  std::lock_guard lock(m_queue_mutex);
  m_max_new = n;
}

void Log::set_max_recent(std::size_t n) {
  std::lock_guard lock(m_flush_mutex);
  m_max_recent = n;
  while (m_recent.size() > m_max_recent) {
    m_recent.pop_back();
  }
}

std::vector<ConcreteEntry> Log::get_queued() const {
  std::lock_guard lock(m_queue_mutex);
  return m_new;
}

std::vector<ConcreteEntry> Log::get_recent() const {
  std::lock_guard lock(m_flush_mutex);
  return {m_recent.begin(), m_recent.end()};
}

}  // namespace vexo::logging
