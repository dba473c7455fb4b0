// The reference-counted storage behind every buffer pointer.
//
// A raw buffer owns (or borrows) `len` bytes at `data`, counts them in one
// memory pool and caches one CRC-32C over a byte range of itself. Pointers
// (buffer::ptr) hold counts of `nref`; the buffer is destroyed, through its
// virtual destructor, when the last count goes. Kinds live in
// common/buffer.cc; other layers may derive their own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "include/buffer_fwd.h"

namespace vexo {

// Owning handle of a freshly made object that nothing refers to yet. The
// object is destroyed with the handle unless release() hands it on.
template <typename T>
class unique_leakable_ptr {
 public:
  constexpr unique_leakable_ptr() noexcept = default;
  explicit unique_leakable_ptr(T* p) noexcept : p(p) {}
  template <typename U>
  unique_leakable_ptr(unique_leakable_ptr<U>&& other) noexcept : p(other.release()) {}
  unique_leakable_ptr(unique_leakable_ptr&& other) noexcept : p(other.release()) {}
  unique_leakable_ptr& operator=(unique_leakable_ptr&& other) noexcept {
    reset(other.release());
    return *this;
  }
  unique_leakable_ptr(const unique_leakable_ptr&) = delete;
  unique_leakable_ptr& operator=(const unique_leakable_ptr&) = delete;
  ~unique_leakable_ptr() { delete p; }

  T* get() const noexcept { return p; }
  T* operator->() const noexcept { return p; }
  T& operator*() const noexcept { return *p; }
  explicit operator bool() const noexcept { return p != nullptr; }
  [[nodiscard]] T* release() noexcept { return std::exchange(p, nullptr); }
  void reset(T* np = nullptr) noexcept { delete std::exchange(p, np); }

 private:
  T* p = nullptr;
};

namespace buffer {
inline namespace v15_2_0 {

// Index of the "buffer_anon" memory pool (include/mempool.h), where data
// bytes are counted unless a creation function names another pool.
inline constexpr int buffer_anon_pool_index = 18;

class raw {
  // The CRC cache comes first so that it shares a cache line with the
  // object's start (a combined buffer's object sits behind its data, one
  // page per buffer): one (range, seed, result) triple. Writers take the
  // sequence word as a spin lock (odd while held, a few stores long);
  // readers copy the triple without writing and retry when a writer ran
  // meanwhile.
  std::atomic<uint32_t> crc_seq{0};
  std::atomic<uint64_t> crc_range{no_crc};  // from << 32 | to
  std::atomic<uint64_t> crc_value{0};       // seed << 32 | result

 public:
  raw(const raw&) = delete;
  raw& operator=(const raw&) = delete;
  // Uncounts one item and `len` bytes from the pool in force.
  virtual ~raw();

  // Moves the item and its bytes to `pool` when it differs from the current
  // one.
  void reassign_to_mempool(int pool);
  // The same, only out of "buffer_anon" into another pool.
  void try_assign_to_mempool(int pool);

  // Ranges are byte offsets [first, second) within the buffer.
  bool get_crc(const std::pair<size_t, size_t>& range,
               std::pair<uint32_t, uint32_t>* seed_and_result) const {
    const uint64_t wanted = pack_range(range);
    if (wanted == no_crc) {
      return false;
    }
    for (;;) {
      const uint32_t before = crc_seq.load(std::memory_order_acquire);
      if ((before & 1) == 0) {
        const uint64_t cached_range = crc_range.load(std::memory_order_relaxed);
        const uint64_t value = crc_value.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (crc_seq.load(std::memory_order_relaxed) == before) {
          if (cached_range != wanted) {
            return false;
          }
          seed_and_result->first = static_cast<uint32_t>(value >> 32);
          seed_and_result->second = static_cast<uint32_t>(value);
          return true;
        }
      }
    }
  }
  void set_crc(const std::pair<size_t, size_t>& range,
               const std::pair<uint32_t, uint32_t>& seed_and_result) {
    const uint32_t held = lock_crc();
    crc_range.store(pack_range(range), std::memory_order_relaxed);
    crc_value.store((uint64_t{seed_and_result.first} << 32) | seed_and_result.second,
                    std::memory_order_relaxed);
    unlock_crc(held);
  }
  void invalidate_crc() {
    const uint32_t held = lock_crc();
    crc_range.store(no_crc, std::memory_order_relaxed);
    unlock_crc(held);
  }

  char* data;
  uint32_t len;
  // Counts of the pointers holding this buffer; 0 while its creation handle
  // still holds it.
  std::atomic<uint32_t> nref{0};
  int mempool;

 protected:
  // Counts one item and `len` bytes to `pool`.
  raw(char* data, uint32_t len, int pool);

 private:
  // No range: offsets within a buffer fit 32 bits, and no cached range is
  // the empty one at 2^32 - 1.
  static constexpr uint64_t no_crc = ~uint64_t{0};

  static uint64_t pack_range(const std::pair<size_t, size_t>& range) noexcept {
    if (range.first > UINT32_MAX || range.second > UINT32_MAX) {
      return no_crc;
    }
    return (uint64_t{range.first} << 32) | range.second;
  }

  // Returns the odd value now held.
  uint32_t lock_crc() noexcept {
    uint32_t seq = crc_seq.load(std::memory_order_relaxed);
    for (;;) {
      if ((seq & 1) == 0 &&
          crc_seq.compare_exchange_weak(seq, seq + 1, std::memory_order_acquire,
                                        std::memory_order_relaxed)) {
        // Later stores must not be seen before the odd value.
        std::atomic_thread_fence(std::memory_order_release);
        return seq + 1;
      }
      seq = crc_seq.load(std::memory_order_relaxed);
    }
  }
  void unlock_crc(uint32_t held) noexcept {
    crc_seq.store(held + 1, std::memory_order_release);
  }
};

// The release action of a buffer handed in with claim_buffer, in one word:
// 0 does nothing; a word with bit 0 set is a malloc block at (word & ~1);
// any other word is an impl* whose count is dropped on release.
class deleter {
 public:
  struct impl {
    std::atomic<uint32_t> refs{1};
    virtual ~impl() = default;
  };

  constexpr deleter() noexcept = default;
  // Takes over one count of `i`.
  explicit deleter(impl* i) noexcept : word(reinterpret_cast<uintptr_t>(i)) {}
  // A deleter that frees `block` (from malloc).
  static deleter from_malloc(void* block) noexcept {
    deleter d;
    d.word = reinterpret_cast<uintptr_t>(block) | 1;
    return d;
  }
  deleter(deleter&& other) noexcept : word(std::exchange(other.word, 0)) {}
  deleter& operator=(deleter&& other) noexcept {
    if (this != &other) {
      reset();
      word = std::exchange(other.word, 0);
    }
    return *this;
  }
  deleter(const deleter&) = delete;
  deleter& operator=(const deleter&) = delete;
  ~deleter() { reset(); }

  // A second handle on the same impl (one more count); a malloc block or an
  // empty deleter cannot be shared and gives an empty deleter.
  deleter share() const noexcept;
  void reset() noexcept;
  explicit operator bool() const noexcept { return word != 0; }

 private:
  uintptr_t word = 0;
};

}  // namespace v15_2_0
}  // namespace buffer
}  // namespace vexo
