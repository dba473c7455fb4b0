#include "include/mempool.h"

#include <cxxabi.h>
#include <sched.h>

#include <bit>
#include <cstdlib>
#include <thread>

#include "common/Formatter.h"
#include "include/vexo_assert.h"

namespace mempool {

shard_t shards[max_shards];

std::atomic<bool> debug_mode{false};

namespace mempool_cc {

const char* const pool_names[num_pools] = {
#define VEXO_MEMPOOL_NAME_(name) #name,
    VEXO_MEMPOOL_POOLS(VEXO_MEMPOOL_NAME_)
#undef VEXO_MEMPOOL_NAME_
};

// The demangled form of a run-time type name, or the name itself when it
// cannot be demangled.
std::string demangle(const char* name) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status != 0 || demangled == nullptr) {
    return name;
  }
  std::string out(demangled);
  std::free(demangled);
  return out;
}

int64_t sum_items(pool_index_t ix) noexcept {
  int64_t sum = 0;
  const std::size_t n = get_num_shards();
  for (std::size_t i = 0; i < n; ++i) {
    sum += shards[i].pools[ix].items.load(std::memory_order_relaxed);
  }
  return sum;
}

int64_t sum_bytes(pool_index_t ix) noexcept {
  int64_t sum = 0;
  const std::size_t n = get_num_shards();
  for (std::size_t i = 0; i < n; ++i) {
    sum += shards[i].pools[ix].bytes.load(std::memory_order_relaxed);
  }
  return sum;
}

}  // namespace mempool_cc

std::size_t num_shards_for(unsigned hardware_threads) noexcept {
  if (hardware_threads == 0) {
    return 32;
  }
  if (hardware_threads >= max_shards) {
    return max_shards;
  }
  return std::bit_ceil(static_cast<std::size_t>(hardware_threads));
}

std::size_t get_num_shards() noexcept {
  static const std::size_t count = num_shards_for(std::thread::hardware_concurrency());
  return count;
}

std::size_t get_num_shard_bits() noexcept {
  return static_cast<std::size_t>(std::countr_zero(get_num_shards()));
}

std::size_t pick_a_shard_int() noexcept {
  const int cpu = sched_getcpu();
  // sched_getcpu fails only where the kernel cannot tell; any shard will do.
  const std::size_t n = cpu < 0 ? 0 : static_cast<std::size_t>(cpu);
  return n & (get_num_shards() - 1);
}

void set_debug_mode(bool on) noexcept {
  debug_mode.store(on, std::memory_order_relaxed);
}

void stats_t::dump(vexo::Formatter* f) const {
  f->dump_int("items", items);
  f->dump_int("bytes", bytes);
}

std::size_t pool_t::allocated_bytes() const noexcept {
  const int64_t sum = mempool_cc::sum_bytes(pool_index);
  return sum < 0 ? 0 : static_cast<std::size_t>(sum);
}

std::size_t pool_t::allocated_items() const noexcept {
  const int64_t sum = mempool_cc::sum_items(pool_index);
  return sum < 0 ? 0 : static_cast<std::size_t>(sum);
}

type_t* pool_t::get_type(const std::type_info& ti, std::size_t item_size) {
  const char* key = ti.name();
  if (*key == '*') {
    ++key;
  }
  std::lock_guard<std::mutex> guard(lock);
  auto [it, inserted] = type_map.try_emplace(key);
  if (inserted) {
    type_t& type = it->second;
    type.type_name = key;
    type.item_size = item_size;
    type.shards = std::make_unique<type_shard_t[]>(get_num_shards());
  }
  return &it->second;
}

void pool_t::get_stats(stats_t* total, std::map<std::string, stats_t>* by_type) const {
  if (total != nullptr) {
    total->items += mempool_cc::sum_items(pool_index);
    total->bytes += mempool_cc::sum_bytes(pool_index);
  }
  if (by_type == nullptr || !debug_mode.load(std::memory_order_relaxed)) {
    return;
  }
  const std::size_t n = get_num_shards();
  std::lock_guard<std::mutex> guard(lock);
  for (const auto& [key, type] : type_map) {
    // Two records whose names demangle alike (one type seen through two
    // type_info objects) are added up, not overwritten.
    stats_t& stats = (*by_type)[mempool_cc::demangle(type.type_name)];
    for (std::size_t i = 0; i < n; ++i) {
      const int64_t items = type.shards[i].items.load(std::memory_order_relaxed);
      stats.items += items;
      stats.bytes += items * static_cast<int64_t>(type.item_size);
    }
  }
}

void pool_t::dump(vexo::Formatter* f, stats_t* total) const {
  stats_t pool_total;
  std::map<std::string, stats_t> by_type;
  get_stats(&pool_total, &by_type);
  if (total != nullptr) {
    *total += pool_total;
  }
  pool_total.dump(f);
  if (!by_type.empty()) {
    f->open_object_section("by_type");
    for (const auto& [name, stats] : by_type) {
      f->open_object_section(name);
      stats.dump(f);
      f->close_section();
    }
    f->close_section();
  }
}

pool_t& get_pool(pool_index_t ix) {
  // Never destroyed: containers with static storage duration give their
  // memory back during exit and still reach their pool then.
  static pool_t* const table = [] {
    auto* pools = new pool_t[num_pools];
    for (int i = 0; i < num_pools; ++i) {
      pools[i].pool_index = static_cast<pool_index_t>(i);
    }
    return pools;
  }();
  vexo_assert(ix >= 0 && ix < num_pools);
  return table[ix];
}

const char* get_pool_name(pool_index_t ix) {
  vexo_assert(ix >= 0 && ix < num_pools);
  return mempool_cc::pool_names[ix];
}

void dump(vexo::Formatter* f) {
  stats_t total;
  f->open_object_section("mempool");
  f->open_object_section("by_pool");
  for (int i = 0; i < num_pools; ++i) {
    const auto ix = static_cast<pool_index_t>(i);
    f->open_object_section(get_pool_name(ix));
    get_pool(ix).dump(f, &total);
    f->close_section();
  }
  f->close_section();
  f->open_object_section("total");
  total.dump(f);
  f->close_section();
  f->close_section();
}

}  // namespace mempool
