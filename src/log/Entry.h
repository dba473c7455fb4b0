// Log entries: MutableEntry while a statement composes its text,
// ConcreteEntry once the log has taken its own copy.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "common/StackStringStream.h"
#include "log/LogClock.h"

namespace vexo::logging {

class Entry {
 public:
  // Stamps the entry with the selected clock and the calling thread's id
  // and name (at most 15 characters).
  Entry(short priority, short subsystem);
  Entry(const Entry&) = default;
  Entry& operator=(const Entry&) = default;
  virtual ~Entry() = default;

  // The text of the entry.
  virtual std::string_view strv() const = 0;
  virtual std::size_t size() const = 0;

  // The clock every entry constructor reads; log_clock::coarse_now until
  // the log selects another.
  inline static std::atomic<log_time (*)()> clock{&log_clock::coarse_now};

  log_time m_stamp;
  pthread_t m_thread;
  short m_prio;
  short m_subsys;
  char m_thread_name[16];
};

// The entry of a statement being composed; write the text into
// get_ostream(). Its stream returns to the thread's cache on destruction.
class MutableEntry : public Entry {
 public:
  MutableEntry(short priority, short subsystem) : Entry(priority, subsystem) {}
  MutableEntry(const MutableEntry&) = delete;
  MutableEntry& operator=(const MutableEntry&) = delete;

  std::ostream& get_ostream() { return *cos; }
  std::string_view strv() const override { return cos.strv(); }
  std::size_t size() const override { return cos.strv().size(); }

 private:
  CachedStackStringStream cos;
};

// The stored form of an entry: the header and an owned copy of the text.
class ConcreteEntry : public Entry {
 public:
  explicit ConcreteEntry(const Entry& e) : Entry(e), m_text(e.strv()) {}
  ConcreteEntry(const ConcreteEntry&) = default;
  ConcreteEntry& operator=(const ConcreteEntry&) = default;
  // Leaves the source with an empty text.
  ConcreteEntry(ConcreteEntry&& e) noexcept : Entry(e), m_text(std::move(e.m_text)) {
    e.m_text.clear();
  }
  ConcreteEntry& operator=(ConcreteEntry&& e) noexcept {
    Entry::operator=(e);
    m_text = std::move(e.m_text);
    e.m_text.clear();
    return *this;
  }

  std::string_view strv() const override { return m_text; }
  std::size_t size() const override { return m_text.size(); }

 private:
  std::string m_text;
};

}  // namespace vexo::logging
