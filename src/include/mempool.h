// Memory accounting by named pool.
//
// Every container built on mempool::pool_allocator and every buffer assigned
// to a pool adds its bytes and items to one of a fixed set of pools. The
// counters are sharded by processor: an update is two relaxed atomic
// additions on the caller's shard, with no lock. A free may land on another
// shard than its allocation, so one shard's counter can be negative; only the
// sums over all shards mean anything.
//
// In debug mode (or for an allocator made with force_register) each
// allocator also counts items per element type, in a type record that the
// pool keeps under its lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vexo {
class Formatter;
}

namespace mempool {

// The pools in index order; the names are those that get_pool_name gives
// and that the dump shows.
#define VEXO_MEMPOOL_POOLS(f)    \
  f(bloom_filter)                \
  f(radoderaz_alloc)             \
  f(radoderaz_cache_data)        \
  f(radoderaz_cache_onode)       \
  f(radoderaz_cache_meta)        \
  f(radoderaz_cache_other)       \
  f(radoderaz_cache_buffer)      \
  f(radoderaz_extent)            \
  f(radoderaz_blob)              \
  f(radoderaz_shared_blob)       \
  f(radoderaz_inline_bl)         \
  f(radoderaz_fsck)              \
  f(radoderaz_txc)               \
  f(radoderaz_writing_deferred)  \
  f(radoderaz_writing)           \
  f(derazfs)                     \
  f(derazfs_file_reader)         \
  f(derazfs_file_writer)         \
  f(buffer_anon)                 \
  f(buffer_meta)                 \
  f(osd)                         \
  f(osd_mapbl)                   \
  f(osd_pglog)                   \
  f(osdmap)                      \
  f(osdmap_mapping)              \
  f(pgmap)                       \
  f(mds_co)                      \
  f(ec_extent_cache)             \
  f(unittest_1)                  \
  f(unittest_2)

enum pool_index_t : int {
#define VEXO_MEMPOOL_INDEX_(name) mempool_##name,
  VEXO_MEMPOOL_POOLS(VEXO_MEMPOOL_INDEX_)
#undef VEXO_MEMPOOL_INDEX_
  num_pools
};

// Upper bound of the shard count; counters of shards at or above
// get_num_shards() stay zero.
inline constexpr std::size_t max_shards = 128;

// One pool's counters within one shard.
struct shard_pool_counters_t {
  std::atomic<int64_t> items{0};
  std::atomic<int64_t> bytes{0};
};

// One shard: the counters of every pool, in index order.
struct alignas(128) shard_t {
  shard_pool_counters_t pools[num_pools];
};

// The shard table. It is constant-initialised (zero before any code runs)
// and never destroyed, so counting is safe during static initialisation and
// exit alike.
extern shard_t shards[max_shards];

// The shard count for `hardware_threads` processors: the smallest power of
// two not below it, at most 128; 32 when the system reports 0.
std::size_t num_shards_for(unsigned hardware_threads) noexcept;
// The process's shard count (a power of two), fixed at the first call.
std::size_t get_num_shards() noexcept;
// Base-2 logarithm of get_num_shards().
std::size_t get_num_shard_bits() noexcept;
// The calling thread's shard: its processor number masked to the shard count.
std::size_t pick_a_shard_int() noexcept;

// Per-type statistics switch: allocators created while it is on register
// their element type. Off at start.
extern std::atomic<bool> debug_mode;
void set_debug_mode(bool on) noexcept;

struct stats_t {
  int64_t items = 0;
  int64_t bytes = 0;

  stats_t& operator+=(const stats_t& other) noexcept {
    items += other.items;
    bytes += other.bytes;
    return *this;
  }
  // Writes "items" and "bytes".
  void dump(vexo::Formatter* f) const;
};

// A per-shard item counter of a type record.
struct alignas(128) type_shard_t {
  std::atomic<int64_t> items{0};
};

// Per-type statistics of one pool. Never removed once created.
struct type_t {
  const char* type_name = nullptr;  // the run-time type name
  std::size_t item_size = 0;
  std::unique_ptr<type_shard_t[]> shards;  // get_num_shards() entries
};

namespace detail {
// Adds the deltas to the caller's shard of pool `ix` and, when `type` is
// set, to the type's counter of that shard.
inline void count(pool_index_t ix, type_t* type, int64_t items, int64_t bytes) noexcept {
  const std::size_t shard = pick_a_shard_int();
  auto& counters = shards[shard].pools[ix];
  counters.items.fetch_add(items, std::memory_order_relaxed);
  counters.bytes.fetch_add(bytes, std::memory_order_relaxed);
  if (type != nullptr) {
    type->shards[shard].items.fetch_add(items, std::memory_order_relaxed);
  }
}
}  // namespace detail

class pool_t {
 public:
  pool_t() = default;
  pool_t(const pool_t&) = delete;
  pool_t& operator=(const pool_t&) = delete;

  pool_index_t get_index() const noexcept { return pool_index; }

  // Adds both deltas to the calling thread's shard of this pool.
  void adjust_count(int64_t items, int64_t bytes) noexcept {
    detail::count(pool_index, nullptr, items, bytes);
  }

  // Sums over all shards; a negative sum reads as 0. Approximate while
  // other threads count.
  std::size_t allocated_bytes() const noexcept;
  std::size_t allocated_items() const noexcept;

  // The record of the type named by `ti` (one leading '*' of the name
  // skipped), created with `item_size` when absent. Records are keyed by the
  // address of the name, not by its text. The pointer stays valid for the
  // life of the process.
  type_t* get_type(const std::type_info& ti, std::size_t item_size);

  // Adds this pool's sums to `total`. In debug mode also fills `by_type`
  // (when given) with the demangled name of every type record.
  void get_stats(stats_t* total, std::map<std::string, stats_t>* by_type) const;

  // Writes "items", "bytes" and, when there are per-type statistics, an
  // object "by_type" with one object per type name in sorted order. Adds the
  // pool's sums to `total` when given.
  void dump(vexo::Formatter* f, stats_t* total = nullptr) const;

 private:
  friend pool_t& get_pool(pool_index_t ix);

  mutable std::mutex lock;
  std::unordered_map<const char*, type_t> type_map;  // guarded by lock
  pool_index_t pool_index = num_pools;
};

// The pool of index `ix`. The pool table is made at the first call and kept
// until the process ends.
pool_t& get_pool(pool_index_t ix);
const char* get_pool_name(pool_index_t ix);

// Writes the object "mempool": "by_pool" with every pool in index order, then
// "total".
void dump(vexo::Formatter* f);

// The standard-library allocator of pool `pool_ix`. Every allocation and
// deallocation moves the pool's item and byte counters by n and n * sizeof(T)
// on the caller's shard. Allocators of one pool are interchangeable.
template <pool_index_t pool_ix, typename T>
class pool_allocator {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  // Allocators travel with the memory they made, so that a type record's
  // counts go down on the record that counted them up.
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  template <typename U>
  struct rebind {
    using other = pool_allocator<pool_ix, U>;
  };

  pool_allocator() { init(false); }
  // `force_register` counts the element type even outside debug mode.
  explicit pool_allocator(bool force_register) { init(force_register); }
  template <typename U>
  pool_allocator(const pool_allocator<pool_ix, U>&) {
    init(false);
  }
  pool_allocator(const pool_allocator&) = default;
  pool_allocator& operator=(const pool_allocator&) = default;

  void init(bool force_register) {
    pool = &mempool::get_pool(pool_ix);
    type = nullptr;
    if (force_register || debug_mode.load(std::memory_order_relaxed)) {
      type = pool->get_type(typeid(T), sizeof(T));
    }
  }

  [[nodiscard]] T* allocate(size_type n) {
    if (n > max_size()) {
      throw std::bad_array_new_length();
    }
    const size_type total = n * sizeof(T);
    void* p;
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      p = ::operator new(total, std::align_val_t{alignof(T)});
    } else {
      p = ::operator new(total);
    }
    // Counted only once the memory is there: a failed allocation leaves the
    // counters as they were.
    detail::count(pool_ix, type, static_cast<int64_t>(n), static_cast<int64_t>(total));
    return static_cast<T*>(p);
  }

  // `n` must be the count given to allocate.
  void deallocate(T* p, size_type n) noexcept {
    const size_type total = n * sizeof(T);
    detail::count(pool_ix, type, -static_cast<int64_t>(n), -static_cast<int64_t>(total));
    if (p == nullptr) {
      return;
    }
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      ::operator delete(p, total, std::align_val_t{alignof(T)});
    } else {
      ::operator delete(p, total);
    }
  }

  size_type max_size() const noexcept {
    return static_cast<size_type>(PTRDIFF_MAX) / sizeof(T);
  }

  pool_t& get_pool() const noexcept { return *pool; }
  // The type record counted into, or null.
  type_t* get_type() const noexcept { return type; }

  template <typename U>
  bool operator==(const pool_allocator<pool_ix, U>&) const noexcept {
    return true;
  }

 private:
  pool_t* pool = nullptr;
  type_t* type = nullptr;
};

// Per pool, mempool::<pool name>::id and its allocator and container kinds.
// Flat maps and sets are in include/mempool_flat_map.h.
#define VEXO_MEMPOOL_NAMESPACE_(name)                                                   \
  namespace name {                                                                      \
  inline constexpr pool_index_t id = mempool_##name;                                    \
  template <typename T>                                                                 \
  using pool_allocator = ::mempool::pool_allocator<id, T>;                              \
  template <typename T>                                                                 \
  using vector = std::vector<T, pool_allocator<T>>;                                     \
  template <typename T>                                                                 \
  using list = std::list<T, pool_allocator<T>>;                                         \
  template <typename K, typename V, typename C = std::less<K>>                          \
  using map = std::map<K, V, C, pool_allocator<std::pair<const K, V>>>;                 \
  template <typename K, typename V, typename C = std::less<K>>                          \
  using multimap = std::multimap<K, V, C, pool_allocator<std::pair<const K, V>>>;       \
  template <typename K, typename C = std::less<K>>                                      \
  using set = std::set<K, C, pool_allocator<K>>;                                        \
  template <typename K, typename C = std::less<K>>                                      \
  using multiset = std::multiset<K, C, pool_allocator<K>>;                              \
  template <typename K, typename V, typename H = std::hash<K>,                          \
            typename E = std::equal_to<K>>                                              \
  using unordered_map = std::unordered_map<K, V, H, E, pool_allocator<std::pair<const K, V>>>; \
  template <typename K, typename V, typename H = std::hash<K>,                          \
            typename E = std::equal_to<K>>                                              \
  using unordered_multimap =                                                            \
      std::unordered_multimap<K, V, H, E, pool_allocator<std::pair<const K, V>>>;       \
  template <typename K, typename H = std::hash<K>, typename E = std::equal_to<K>>       \
  using unordered_set = std::unordered_set<K, H, E, pool_allocator<K>>;                 \
  inline pool_t& get_pool() { return ::mempool::get_pool(id); }                         \
  }

VEXO_MEMPOOL_POOLS(VEXO_MEMPOOL_NAMESPACE_)
#undef VEXO_MEMPOOL_NAMESPACE_

}  // namespace mempool
