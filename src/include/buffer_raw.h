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
  // The CRC cache: one entry, two words side by side in the 16-byte aligned
  // half of crc_area (the object itself is only 8-byte aligned: a combined
  // buffer's object sits right behind its data): the range [from, to) as
  // from | (to - from) << 32, the word of a slice's offset and length, and
  // the value as seed << 32 | result. Writers hold crc_lock, and a new
  // entry first clears the range, then stores the value, then the range,
  // so that the pair as a whole never shows a value under another range.
  // Readers take the lock too, except where one aligned 16-byte load reads
  // the pair atomically (crc_pair_atomic; stores are seen in order there):
  // then a list checksum's hits neither write to shared lines nor wait.
  // Being aligned, the pair never straddles a cache line.
  uint64_t crc_area[3];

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
               std::pair<uint32_t, uint32_t>* seed_and_result) const;
  void set_crc(const std::pair<size_t, size_t>& range,
               const std::pair<uint32_t, uint32_t>& seed_and_result);
  void invalidate_crc();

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
  // Held by writers, and by readers where crc_pair_atomic is false: a
  // busy-waiting one-byte exchange, held for a few loads or stores.
  mutable std::atomic<uint8_t> crc_lock{0};

  // The range of an empty cache. The mapping of ranges is one to one on
  // 32-bit pairs; the range it gives no_crc, [2^32 - 1, 2^32 - 2), is
  // backwards and never asked for, and ranges beyond 32 bits are never
  // cached.
  static constexpr uint64_t no_crc = ~uint64_t{0};

  static uint64_t pack_range(const std::pair<size_t, size_t>& range) noexcept {
    if (range.first > UINT32_MAX || range.second > UINT32_MAX) {
      return no_crc;
    }
    const auto from = static_cast<uint32_t>(range.first);
    const auto span = static_cast<uint32_t>(range.second) - from;
    return (uint64_t{span} << 32) | from;
  }

  // Whether an aligned 16-byte load is one atomic access here (x86
  // processors of Intel and AMD that have AVX guarantee it). Set while the
  // program loads; false before that, which only means locked reads.
  static bool crc_pair_atomic;

  // The range word, followed by the value word.
  uint64_t* crc_words() const noexcept {
    return reinterpret_cast<uint64_t*>((reinterpret_cast<uintptr_t>(crc_area) + 8) &
                                       ~uintptr_t{15});
  }
  void lock_crc() const noexcept {
    while (crc_lock.exchange(1, std::memory_order_acquire) != 0) {
    }
  }
  void unlock_crc() const noexcept { crc_lock.store(0, std::memory_order_release); }
  // Under the lock.
  void store_crc(uint64_t range, uint64_t value) noexcept {
    std::atomic_ref<uint64_t> range_word(crc_words()[0]);
    std::atomic_ref<uint64_t> value_word(crc_words()[1]);
    range_word.store(no_crc, std::memory_order_relaxed);
    value_word.store(value, std::memory_order_release);
    range_word.store(range, std::memory_order_release);
  }
  void fill_crc(uint64_t range, uint64_t value) noexcept {
    lock_crc();
    store_crc(range, value);
    unlock_crc();
  }

  struct crc_pair {
    uint64_t range;
    uint64_t value;
  };
  // Under the lock, or where crc_pair_atomic without it.
  crc_pair load_crc_pair() const noexcept;

  friend class list;
  // The list checksum's lock-free read of the entry, only where
  // crc_pair_atomic: *value gets the cached seed << 32 | result, and the
  // answer is 0 exactly when the entry holds the slice `off_len`
  // (offset | length << 32).
  uint64_t crc_peek(uint64_t off_len, uint64_t* value) const noexcept {
    const crc_pair pair = load_crc_pair();
    *value = pair.value;
    return pair.range ^ off_len;
  }
};

#if defined(__x86_64__)
// One instruction, which the compiler must not split.
inline raw::crc_pair raw::load_crc_pair() const noexcept {
  using pair_bytes = long long __attribute__((vector_size(16)));
  pair_bytes v;
  asm volatile("movdqa %1, %0"
               : "=x"(v)
               : "m"(*reinterpret_cast<const pair_bytes*>(crc_words())));
  return {static_cast<uint64_t>(v[0]), static_cast<uint64_t>(v[1])};
}
#else
inline raw::crc_pair raw::load_crc_pair() const noexcept {
  return {std::atomic_ref<uint64_t>(crc_words()[0]).load(std::memory_order_relaxed),
          std::atomic_ref<uint64_t>(crc_words()[1]).load(std::memory_order_relaxed)};
}
#endif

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
