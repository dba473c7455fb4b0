// String streams for composing log texts without allocating in the common
// case: SIZE bytes of in-object storage, moved to the heap only when a text
// outgrows them, and a per-thread cache that recycles whole streams.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

template <std::size_t SIZE>
class StackStringBuf : public std::basic_streambuf<char> {
 public:
  StackStringBuf() { reset(); }
  StackStringBuf(const StackStringBuf&) = delete;
  StackStringBuf& operator=(const StackStringBuf&) = delete;

  // Empties the text. A heap block grown earlier is kept for reuse.
  void reset() {
    char* base = data();
    setp(base, base + SIZE);
  }

  // The characters written so far.
  std::string_view strv() const { return std::string_view(pbase(), pptr() - pbase()); }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::streamsize room = epptr() - pptr();
    if (n <= room) {
      std::memcpy(pptr(), s, n);
      pbump(static_cast<int>(n));
      return n;
    }
    std::memcpy(pptr(), s, room);
    pbump(static_cast<int>(room));
    append_grown(s + room, static_cast<std::size_t>(n - room));
    return n;
  }

  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::eof();
    }
    const char ch = traits_type::to_char_type(c);
    append_grown(&ch, 1);
    return c;
  }

 private:
  char* data() { return heap.empty() ? inline_buf : heap.data(); }

  // The put area is full: move the text to a heap block of at least
  // 1.6 times the used size, append `n` more bytes and make the put area
  // span the whole block with the put position after the text.
  void append_grown(const char* s, std::size_t n) {
    const std::size_t used = pptr() - pbase();
    const std::size_t need = used + n;
    if (heap.empty()) {
      std::vector<char> grown(std::max(need, used + used * 3 / 5));
      std::memcpy(grown.data(), inline_buf, used);
      heap = std::move(grown);
    } else if (need > heap.size()) {
      heap.resize(std::max(need, heap.size() + heap.size() * 3 / 5));
    }
    std::memcpy(heap.data() + used, s, n);
    setp(heap.data(), heap.data() + heap.size());
    pbump(static_cast<int>(need));
  }

  char inline_buf[SIZE];
  std::vector<char> heap;
};

template <std::size_t SIZE>
class StackStringStream : public std::basic_ostream<char> {
 public:
  StackStringStream() : std::basic_ostream<char>(&ssb), default_flags(flags()) {}
  StackStringStream(const StackStringStream&) = delete;
  StackStringStream& operator=(const StackStringStream&) = delete;

  // Clears the state and text and restores the format flags of construction.
  void reset() {
    clear();
    flags(default_flags);
    ssb.reset();
  }

  std::string_view strv() const { return ssb.strv(); }

 private:
  StackStringBuf<SIZE> ssb;
  fmtflags default_flags;
};

// A StackStringStream<4096> taken from the calling thread's cache (or made
// new) on construction and given back on destruction. A thread keeps at most
// 8 idle streams; streams released while the thread is being torn down,
// after its cache is gone, are destroyed.
class CachedStackStringStream {
 public:
  using sss = StackStringStream<4096>;
  using osptr = std::unique_ptr<sss>;

  CachedStackStringStream() {
    if (!cache.destructed && !cache.c.empty()) {
      osp = std::move(cache.c.back());
      cache.c.pop_back();
      osp->reset();
    } else {
      osp = std::make_unique<sss>();
    }
  }
  CachedStackStringStream(const CachedStackStringStream&) = delete;
  CachedStackStringStream& operator=(const CachedStackStringStream&) = delete;
  CachedStackStringStream(CachedStackStringStream&&) = default;
  CachedStackStringStream& operator=(CachedStackStringStream&&) = default;

  ~CachedStackStringStream() {
    if (osp && !cache.destructed && cache.c.size() < max_elems) {
      cache.c.emplace_back(std::move(osp));
    }
  }

  sss& operator*() { return *osp; }
  const sss& operator*() const { return *osp; }
  sss* operator->() { return osp.get(); }
  const sss* operator->() const { return osp.get(); }
  sss* get() { return osp.get(); }
  const sss* get() const { return osp.get(); }

  std::string_view strv() const { return osp->strv(); }

  static constexpr std::size_t max_elems = 8;

 private:
  struct Cache {
    ~Cache() {
      destructed = true;
      c.clear();
    }
    std::vector<osptr> c;
    bool destructed = false;
  };

  static thread_local Cache cache;
  osptr osp;
};

inline thread_local CachedStackStringStream::Cache CachedStackStringStream::cache;
