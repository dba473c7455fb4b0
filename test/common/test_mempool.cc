#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "include/mempool.h"
#include "include/mempool_flat_map.h"
#include "support/json_formatter.h"

namespace test_mempool {

struct Item112 {
  char bytes[112];
};
static_assert(sizeof(Item112) == 112);

struct alignas(128) Aligned128 {
  uint64_t value;
};

// Types used by one test each, so that their type records hold only that
// test's counts.
struct DumpedType {
  uint64_t a, b, c;
};
struct ForcedType {
  uint32_t a;
};
struct SharedRecordType {
  uint16_t a;
};
struct SwappedType {
  uint64_t a;
};

// Sets debug mode for a scope and restores it.
class DebugMode {
 public:
  explicit DebugMode(bool on) : saved(mempool::debug_mode.load()) { mempool::set_debug_mode(on); }
  ~DebugMode() { mempool::set_debug_mode(saved); }
  DebugMode(const DebugMode&) = delete;
  DebugMode& operator=(const DebugMode&) = delete;

 private:
  bool saved;
};

// Signed sums over all shards, without the clamping of allocated_*.
struct Sums {
  int64_t items = 0;
  int64_t bytes = 0;
};

Sums sums(mempool::pool_index_t ix) {
  mempool::stats_t total;
  mempool::get_pool(ix).get_stats(&total, nullptr);
  return {total.items, total.bytes};
}

int64_t type_items(const mempool::type_t* type) {
  int64_t items = 0;
  for (std::size_t i = 0; i < mempool::get_num_shards(); ++i) {
    items += type->shards[i].items.load();
  }
  return items;
}

// The pool's dump, as a JSON object (a top-level section's name is not shown).
boost::json::value dump_pool_json(mempool::pool_index_t ix) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("pool");
  mempool::get_pool(ix).dump(&f);
  f.close_section();
  return boost::json::parse(f.str());
}

TEST(mempool, PoolsInIndexOrder) {
  const char* const names[] = {
      "bloom_filter",         "radoderaz_alloc",        "radoderaz_cache_data",
      "radoderaz_cache_onode", "radoderaz_cache_meta",   "radoderaz_cache_other",
      "radoderaz_cache_buffer", "radoderaz_extent",      "radoderaz_blob",
      "radoderaz_shared_blob", "radoderaz_inline_bl",    "radoderaz_fsck",
      "radoderaz_txc",        "radoderaz_writing_deferred", "radoderaz_writing",
      "derazfs",              "derazfs_file_reader",    "derazfs_file_writer",
      "buffer_anon",          "buffer_meta",            "osd",
      "osd_mapbl",            "osd_pglog",              "osdmap",
      "osdmap_mapping",       "pgmap",                  "mds_co",
      "ec_extent_cache",      "unittest_1",             "unittest_2",
  };
  static_assert(std::size(names) == mempool::num_pools);
  for (int i = 0; i < mempool::num_pools; ++i) {
    const auto ix = static_cast<mempool::pool_index_t>(i);
    SCOPED_TRACE(i);
    EXPECT_STREQ(names[i], mempool::get_pool_name(ix));
    EXPECT_EQ(ix, mempool::get_pool(ix).get_index());
    EXPECT_EQ(&mempool::get_pool(ix), &mempool::get_pool(ix));
  }
  EXPECT_EQ(0, mempool::bloom_filter::id);
  EXPECT_EQ(23, mempool::osdmap::id);
  EXPECT_EQ(&mempool::get_pool(mempool::mempool_osd_pglog), &mempool::osd_pglog::get_pool());
}

TEST(mempool, ShardCount) {
  const std::pair<unsigned, std::size_t> cases[] = {
      {0, 32}, {1, 1}, {2, 2}, {3, 4}, {6, 8}, {64, 64}, {65, 128}, {128, 128}, {129, 128}, {200, 128},
  };
  for (const auto& [threads, expected] : cases) {
    EXPECT_EQ(expected, mempool::num_shards_for(threads)) << threads;
  }
  const std::size_t n = mempool::get_num_shards();
  EXPECT_EQ(mempool::num_shards_for(std::thread::hardware_concurrency()), n);
  EXPECT_EQ(n, std::size_t{1} << mempool::get_num_shard_bits());
  EXPECT_LT(mempool::pick_a_shard_int(), n);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(&mempool::shards[1]) % 128);
}

TEST(mempool, ContainersCountBytesAndItems) {
  {
    const Sums before = sums(mempool::mempool_bloom_filter);
    auto v = std::make_unique<mempool::bloom_filter::vector<uint8_t>>(100);
    const Sums during = sums(mempool::mempool_bloom_filter);
    EXPECT_EQ(100, during.bytes - before.bytes);
    EXPECT_EQ(100, during.items - before.items);
    v.reset();
    const Sums after = sums(mempool::mempool_bloom_filter);
    EXPECT_EQ(before.bytes, after.bytes);
    EXPECT_EQ(before.items, after.items);
  }
  {
    const Sums before = sums(mempool::mempool_unittest_1);
    auto v = std::make_unique<mempool::unittest_1::vector<Item112>>(3);
    EXPECT_EQ(336, sums(mempool::mempool_unittest_1).bytes - before.bytes);
    EXPECT_EQ(3, sums(mempool::mempool_unittest_1).items - before.items);
    v.reset();
    EXPECT_EQ(before.bytes, sums(mempool::mempool_unittest_1).bytes);
  }
  {
    // Over-aligned elements get storage of their alignment.
    const Sums before = sums(mempool::mempool_unittest_2);
    auto v = std::make_unique<mempool::unittest_2::vector<Aligned128>>(5);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(v->data()) % 128);
    EXPECT_EQ(5 * 128, sums(mempool::mempool_unittest_2).bytes - before.bytes);
    v.reset();
    EXPECT_EQ(before.bytes, sums(mempool::mempool_unittest_2).bytes);
    EXPECT_EQ(before.items, sums(mempool::mempool_unittest_2).items);
  }
}

TEST(mempool, NodeContainersReturnEverything) {
  const Sums before = sums(mempool::mempool_unittest_1);
  {
    mempool::unittest_1::map<int, std::string> m;
    mempool::unittest_1::list<int> l;
    mempool::unittest_1::set<int> s;
    mempool::unittest_1::unordered_map<int, int> u;
    for (int i = 0; i < 100; ++i) {
      m.emplace(i, "x");
      l.push_back(i);
      s.insert(i);
      u[i] = i;
    }
    const Sums during = sums(mempool::mempool_unittest_1);
    // 400 nodes plus the hash table's bucket arrays.
    EXPECT_GT(during.items - before.items, 400);
    EXPECT_GT(during.bytes - before.bytes, 400 * static_cast<int64_t>(sizeof(int)));
    // Copies share the pool.
    auto m2 = m;
    EXPECT_EQ(100u, m2.size());
  }
  const Sums after = sums(mempool::mempool_unittest_1);
  EXPECT_EQ(before.items, after.items);
  EXPECT_EQ(before.bytes, after.bytes);
}

TEST(mempool, OsdmapFlatMapIsSortedAndCounted) {
  const Sums before = sums(mempool::mempool_osdmap);
  {
    mempool::osdmap::flat_map<int64_t, int64_t> fm;
    for (int64_t k = 50; k > 0; --k) {
      fm[k] = -k;
    }
    EXPECT_GE(sums(mempool::mempool_osdmap).bytes - before.bytes,
              static_cast<int64_t>(50 * sizeof(std::pair<int64_t, int64_t>)));
    int64_t expect = 1;
    for (const auto& [k, v] : fm) {
      ASSERT_EQ(expect, k);
      ASSERT_EQ(-expect, v);
      ++expect;
    }
  }
  EXPECT_EQ(before.bytes, sums(mempool::mempool_osdmap).bytes);
  EXPECT_EQ(before.items, sums(mempool::mempool_osdmap).items);
}

TEST(mempool, FailedAllocationCountsNothing) {
  mempool::unittest_2::pool_allocator<Item112> alloc;
  const Sums before = sums(mempool::mempool_unittest_2);
  EXPECT_THROW((void)alloc.allocate(alloc.max_size() + 1), std::bad_array_new_length);
  const Sums after = sums(mempool::mempool_unittest_2);
  EXPECT_EQ(before.items, after.items);
  EXPECT_EQ(before.bytes, after.bytes);
}

TEST(mempool, AdjustCountAndClampedTotals) {
  mempool::pool_t& pool = mempool::get_pool(mempool::mempool_unittest_2);
  const Sums before = sums(mempool::mempool_unittest_2);
  pool.adjust_count(7, 4096);
  EXPECT_EQ(before.items + 7, sums(mempool::mempool_unittest_2).items);
  EXPECT_EQ(static_cast<std::size_t>(before.bytes + 4096), pool.allocated_bytes());
  EXPECT_EQ(static_cast<std::size_t>(before.items + 7), pool.allocated_items());
  // A negative sum reads as 0.
  pool.adjust_count(-(before.items + 7) - 5, -(before.bytes + 4096) - 5);
  EXPECT_EQ(0u, pool.allocated_bytes());
  EXPECT_EQ(0u, pool.allocated_items());
  EXPECT_EQ(-5, sums(mempool::mempool_unittest_2).bytes);
  pool.adjust_count(before.items + 5, before.bytes + 5);
  EXPECT_EQ(before.bytes, sums(mempool::mempool_unittest_2).bytes);
  EXPECT_EQ(before.items, sums(mempool::mempool_unittest_2).items);
}

TEST(mempool, TypeRecordsOnlyInDebugModeOrForced) {
  {
    DebugMode off(false);
    mempool::unittest_1::pool_allocator<ForcedType> plain;
    EXPECT_EQ(nullptr, plain.get_type());
    mempool::unittest_1::pool_allocator<ForcedType> forced(true);
    ASSERT_NE(nullptr, forced.get_type());
    EXPECT_EQ(sizeof(ForcedType), forced.get_type()->item_size);
    EXPECT_EQ(typeid(ForcedType).name(), forced.get_type()->type_name);

    ForcedType* p = forced.allocate(4);
    EXPECT_EQ(4, type_items(forced.get_type()));
    forced.deallocate(p, 4);
    EXPECT_EQ(0, type_items(forced.get_type()));
  }
  {
    DebugMode on(true);
    mempool::unittest_1::pool_allocator<SharedRecordType> a;
    mempool::unittest_1::pool_allocator<SharedRecordType> b;
    ASSERT_NE(nullptr, a.get_type());
    EXPECT_EQ(a.get_type(), b.get_type());
    // A record is per pool.
    mempool::unittest_2::pool_allocator<SharedRecordType> other;
    EXPECT_NE(a.get_type(), other.get_type());
    // Rebinding registers the new element type.
    mempool::unittest_1::pool_allocator<Item112> rebound(a);
    ASSERT_NE(nullptr, rebound.get_type());
    EXPECT_EQ(sizeof(Item112), rebound.get_type()->item_size);
  }
}

TEST(mempool, TypeCountsFollowSwapAndMove) {
  using Vec = mempool::unittest_1::vector<SwappedType>;
  std::optional<Vec> counted;
  {
    DebugMode on(true);
    counted.emplace(5);
  }
  const mempool::type_t* record = counted->get_allocator().get_type();
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(5, type_items(record));
  {
    Vec plain(2);
    ASSERT_EQ(nullptr, plain.get_allocator().get_type());
    plain.swap(*counted);
  }
  // `plain` took the counted storage together with its allocator and freed
  // it through the record that counted it.
  EXPECT_EQ(0, type_items(record));
  {
    DebugMode on(true);
    counted.emplace(3);
  }
  Vec target(1);
  target = std::move(*counted);
  counted.reset();
  EXPECT_EQ(3, type_items(record));
  target = Vec();
  EXPECT_EQ(0, type_items(record));
}

TEST(mempool, PoolDumpByType) {
  {
    DebugMode off(false);
    mempool::unittest_2::vector<DumpedType> v(3);
    const auto json = dump_pool_json(mempool::mempool_unittest_2);
    const auto& pool = json.as_object();
    ASSERT_EQ(2u, pool.size()) << boost::json::serialize(json);
    EXPECT_EQ(sums(mempool::mempool_unittest_2).items, pool.at("items").as_int64());
    EXPECT_EQ(sums(mempool::mempool_unittest_2).bytes, pool.at("bytes").as_int64());
  }
  DebugMode on(true);
  mempool::unittest_2::vector<DumpedType> v1(3);
  mempool::unittest_2::vector<DumpedType> v2(4);
  const auto json = dump_pool_json(mempool::mempool_unittest_2);
  SCOPED_TRACE(boost::json::serialize(json));
  const auto& by_type = json.at("by_type").as_object();
  const auto& entry = by_type.at("test_mempool::DumpedType").as_object();
  EXPECT_EQ(7, entry.at("items").as_int64());
  EXPECT_EQ(7 * static_cast<int64_t>(sizeof(DumpedType)), entry.at("bytes").as_int64());
  // Type names appear in sorted order.
  std::string last;
  for (const auto& kv : by_type) {
    const std::string name(kv.key());
    EXPECT_LT(last, name);
    last = name;
  }
}

TEST(mempool, DumpListsEveryPoolAndTheTotal) {
  mempool::unittest_1::vector<char> keep(1234);
  vexo::test::TestJSONFormatter f;
  mempool::dump(&f);
  // {"by_pool":{...},"total":{...}}: the top-level "mempool" name is not shown.
  const auto json = boost::json::parse(f.str());
  const auto& by_pool = json.at("by_pool").as_object();
  ASSERT_EQ(static_cast<std::size_t>(mempool::num_pools), by_pool.size());
  int64_t items = 0;
  int64_t bytes = 0;
  int i = 0;
  for (const auto& kv : by_pool) {
    EXPECT_EQ(mempool::get_pool_name(static_cast<mempool::pool_index_t>(i)), kv.key());
    items += kv.value().at("items").as_int64();
    bytes += kv.value().at("bytes").as_int64();
    ++i;
  }
  EXPECT_GE(by_pool.at("unittest_1").at("bytes").as_int64(), 1234);
  const auto& total = json.at("total").as_object();
  EXPECT_EQ(items, total.at("items").as_int64());
  EXPECT_EQ(bytes, total.at("bytes").as_int64());
}

TEST(mempool, ConcurrentCountsSumExactly) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 3000;
  using Vec = mempool::unittest_1::vector<uint64_t>;
  const Sums before = sums(mempool::mempool_unittest_1);

  std::vector<std::vector<Vec>> kept(kThreads);
  std::vector<Vec*> handed(kThreads * kRounds / 10, nullptr);
  std::atomic<int64_t> expected_items{0};
  std::atomic<int64_t> expected_bytes{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      int64_t items = 0;
      int64_t bytes = 0;
      mempool::pool_t& pool = mempool::get_pool(mempool::mempool_unittest_1);
      for (int r = 0; r < kRounds; ++r) {
        const std::size_t n = 1 + (r * 7 + t) % 64;
        Vec v(n);
        if (r % 5 == 0) {
          items += static_cast<int64_t>(n);
          bytes += static_cast<int64_t>(n * sizeof(uint64_t));
          kept[t].push_back(std::move(v));
        }
        if (r % 10 == 0) {
          // Allocated here, freed by another thread below.
          handed[(t * kRounds + r) / 10] = new Vec(n);
        }
        pool.adjust_count(2, 16);
        pool.adjust_count(-1, -8);
        items += 1;
        bytes += 8;
      }
      expected_items += items;
      expected_bytes += bytes;
    });
  }
  for (auto& th : threads) {
    th.join();
  }
  threads.clear();
  // Free the handed-over vectors from other threads.
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t i = t; i < handed.size(); i += kThreads) {
        delete handed[i];
      }
    });
  }
  for (auto& th : threads) {
    th.join();
  }
  const Sums during = sums(mempool::mempool_unittest_1);
  EXPECT_EQ(expected_items.load(), during.items - before.items);
  EXPECT_EQ(expected_bytes.load(), during.bytes - before.bytes);

  kept.clear();
  mempool::get_pool(mempool::mempool_unittest_1)
      .adjust_count(-kThreads * kRounds, -kThreads * kRounds * 8);
  const Sums after = sums(mempool::mempool_unittest_1);
  EXPECT_EQ(before.items, after.items);
  EXPECT_EQ(before.bytes, after.bytes);
}

// Pins the calling thread to `cpu`; false when that is not possible.
bool pin_to(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0 && sched_getcpu() == cpu;
}

TEST(mempool, FreeOnAnotherShardKeepsSumsExact) {
  const std::size_t mask = mempool::get_num_shards() - 1;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(0, sched_getaffinity(0, sizeof(allowed), &allowed));
  int cpu_a = -1;
  int cpu_b = -1;
  for (int c = 0; c < CPU_SETSIZE && cpu_b < 0; ++c) {
    if (!CPU_ISSET(c, &allowed)) {
      continue;
    }
    if (cpu_a < 0) {
      cpu_a = c;
    } else if ((static_cast<std::size_t>(c) & mask) != (static_cast<std::size_t>(cpu_a) & mask)) {
      cpu_b = c;
    }
  }
  if (cpu_b < 0) {
    GTEST_SKIP() << "needs two processors on different shards";
  }
  const std::size_t shard_a = static_cast<std::size_t>(cpu_a) & mask;
  const std::size_t shard_b = static_cast<std::size_t>(cpu_b) & mask;
  auto& counters_a = mempool::shards[shard_a].pools[mempool::mempool_unittest_2];
  auto& counters_b = mempool::shards[shard_b].pools[mempool::mempool_unittest_2];
  const int64_t a0 = counters_a.bytes.load();
  const int64_t b0 = counters_b.bytes.load();
  const Sums before = sums(mempool::mempool_unittest_2);

  mempool::unittest_2::vector<char>* v = nullptr;
  bool pinned_a = false;
  bool pinned_b = false;
  std::thread([&] {
    pinned_a = pin_to(cpu_a);
    v = new mempool::unittest_2::vector<char>(1000);
  }).join();
  std::thread([&] {
    pinned_b = pin_to(cpu_b);
    delete v;
  }).join();
  if (!pinned_a || !pinned_b) {
    GTEST_SKIP() << "could not pin threads";
  }
  EXPECT_EQ(1000, counters_a.bytes.load() - a0);
  EXPECT_EQ(-1000, counters_b.bytes.load() - b0);
  const Sums after = sums(mempool::mempool_unittest_2);
  EXPECT_EQ(before.bytes, after.bytes);
  EXPECT_EQ(before.items, after.items);
}

}  // namespace test_mempool
