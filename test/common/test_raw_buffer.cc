#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "common/page.h"
#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/mempool.h"

using vexo::buffer::ptr;
namespace buffer = vexo::buffer;

namespace test_raw_buffer_cc {

mempool::stats_t pool_stats(mempool::pool_index_t ix) {
  mempool::stats_t total;
  mempool::get_pool(ix).get_stats(&total, nullptr);
  return total;
}

// Counter deltas of one pool across a scope.
struct PoolDelta {
  explicit PoolDelta(mempool::pool_index_t ix) : ix(ix), before(pool_stats(ix)) {}
  int64_t items() const { return pool_stats(ix).items - before.items; }
  int64_t bytes() const { return pool_stats(ix).bytes - before.bytes; }
  mempool::pool_index_t ix;
  mempool::stats_t before;
};

bool aligned_to(const void* p, uintptr_t align) {
  return reinterpret_cast<uintptr_t>(p) % align == 0;
}

struct CountingDeleter : buffer::deleter::impl {
  explicit CountingDeleter(int* destroyed) : destroyed(destroyed) {}
  ~CountingDeleter() override { ++*destroyed; }
  int* destroyed;
};

}  // namespace test_raw_buffer_cc

using test_raw_buffer_cc::PoolDelta;

TEST(raw_buffer, KindAndPoolFollowSizeAndAlignment) {
  const unsigned page = vexo::_page_size;
  struct Case {
    unsigned len;
    unsigned align;
    bool counts_to_asked_pool;
  };
  const Case cases[] = {
      {100, 8, true},            // combined, in the asked pool
      {0, 8, true},              // combined of length 0
      {2 * page - 1, 64, true},  // still below two pages
      {2 * page, 8, false},      // posix-aligned from two pages on
      {3 * page, 8, false},
      {100, page, false},  // page alignment always gives posix-aligned
      {100, 0, false},     // 0 is a multiple of the page size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "len " << c.len << " align " << c.align);
    PoolDelta asked(mempool::mempool_unittest_1);
    PoolDelta anon(mempool::mempool_buffer_anon);
    {
      ptr p(buffer::create_aligned_in_mempool(c.len, c.align, mempool::mempool_unittest_1));
      ASSERT_NE(p.c_str(), nullptr);
      EXPECT_EQ(p.length(), c.len);
      EXPECT_EQ(p.raw_nref(), 1);
      EXPECT_TRUE(test_raw_buffer_cc::aligned_to(p.c_str(), std::max(c.align, 8u)));
      const auto& counted = c.counts_to_asked_pool ? asked : anon;
      const auto& other = c.counts_to_asked_pool ? anon : asked;
      EXPECT_EQ(counted.items(), 1);
      EXPECT_EQ(counted.bytes(), c.len);
      EXPECT_EQ(other.bytes(), 0);
      EXPECT_EQ(p.get_mempool(), c.counts_to_asked_pool ? mempool::mempool_unittest_1
                                                        : mempool::mempool_buffer_anon);
    }
    EXPECT_EQ(asked.items(), 0);
    EXPECT_EQ(asked.bytes(), 0);
    EXPECT_EQ(anon.items(), 0);
    EXPECT_EQ(anon.bytes(), 0);
  }
}

TEST(raw_buffer, CreationFunctions) {
  ptr filled(buffer::create(5, 'x'));
  EXPECT_EQ(std::string(filled.c_str(), 5), "xxxxx");
  ptr copied(buffer::copy("hello", 5));
  EXPECT_EQ(std::string(copied.c_str(), 5), "hello");
  EXPECT_EQ(ptr("abc", 3).cmp(ptr(std::string_view("abc"))), 0);

  ptr small(buffer::create_small_page_aligned(100));
  EXPECT_TRUE(test_raw_buffer_cc::aligned_to(small.c_str(), 4096));
  ptr paged(buffer::create_page_aligned(10));
  EXPECT_TRUE(test_raw_buffer_cc::aligned_to(paged.c_str(), vexo::_page_size));

  // Length 0: combined buffers still have data, malloc ones do not.
  EXPECT_NE(ptr(buffer::create(0)).raw_c_str(), nullptr);
  EXPECT_EQ(ptr(buffer::create_malloc(0)).raw_c_str(), nullptr);
  ptr m(buffer::create_malloc(10));
  EXPECT_NE(m.c_str(), nullptr);

  char* block = static_cast<char*>(std::malloc(7));
  ptr claimed(buffer::claim_malloc(7, block));  // freed with the buffer
  EXPECT_EQ(claimed.c_str(), block);

  char mine[4] = {'a', 'b', 'c', 'd'};
  ptr borrowed(buffer::claim_char(4, mine));
  EXPECT_EQ(borrowed.c_str(), mine);
  static char text[] = "static";
  ptr st(buffer::create_static(6, text));
  EXPECT_EQ(st.c_str(), text);
}

TEST(raw_buffer, RefusedAlignmentCountsNothing) {
  const unsigned page = vexo::_page_size;
  for (unsigned align : {24u, 3 * page, 100u}) {
    SCOPED_TRACE(align);
    PoolDelta anon(mempool::mempool_buffer_anon);
    PoolDelta meta(mempool::mempool_buffer_meta);
    EXPECT_THROW(buffer::create_aligned(100, align), buffer::bad_alloc);
    EXPECT_THROW(buffer::create_aligned(3 * page, align), buffer::bad_alloc);
    EXPECT_EQ(anon.items(), 0);
    EXPECT_EQ(anon.bytes(), 0);
    EXPECT_EQ(meta.items(), 0);
    EXPECT_EQ(meta.bytes(), 0);
  }
}

TEST(raw_buffer, MetaPoolCountsRawObjectsPerKind) {
  const bool saved = mempool::debug_mode.load();
  mempool::set_debug_mode(true);
  auto kind_items = [] {
    std::map<std::string, mempool::stats_t> by_type;
    mempool::stats_t total;
    mempool::get_pool(mempool::mempool_buffer_meta).get_stats(&total, &by_type);
    std::map<std::string, int64_t> items;
    for (const auto& [name, stats] : by_type) {
      for (const char* kind : {"raw_malloc", "raw_posix_aligned", "raw_claimed_char", "raw_static"}) {
        if (name.find(kind) != std::string::npos &&
            name.find(std::string(kind) + "_") == std::string::npos) {
          items[kind] += stats.items;
        }
      }
    }
    return items;
  };
  const auto before = kind_items();
  // Registered at start, whatever the debug mode then.
  EXPECT_EQ(before.size(), 4u);
  char buf[8];
  static char text[] = "x";
  {
    ptr a(buffer::create_malloc(10));
    ptr b(buffer::create_page_aligned(10));
    ptr c(buffer::claim_char(8, buf));
    ptr d(buffer::create_static(1, text));
    ptr e(buffer::create(10));  // combined: no object of its own
    auto during = kind_items();
    for (const auto& [kind, items] : during) {
      EXPECT_EQ(items - before.at(kind), 1) << kind;
    }
  }
  auto after = kind_items();
  EXPECT_EQ(after, before);
  mempool::set_debug_mode(saved);
}

TEST(raw_buffer, ClaimBufferReleasesItsDeleter) {
  int destroyed = 0;
  char data[16] = {};
  {
    buffer::deleter d(new test_raw_buffer_cc::CountingDeleter(&destroyed));
    buffer::deleter second = d.share();
    ptr a(buffer::claim_buffer(16, data, std::move(d)));
    {
      ptr b(buffer::claim_buffer(16, data, std::move(second)));
    }
    EXPECT_EQ(destroyed, 0);  // one count still held by a
  }
  EXPECT_EQ(destroyed, 1);

  // A malloc block tagged in the word is freed (the leak checker would
  // report it otherwise).
  void* block = std::malloc(32);
  ptr owned(buffer::claim_buffer(32, static_cast<char*>(block), buffer::deleter::from_malloc(block)));
  EXPECT_FALSE(buffer::deleter().share());
}

TEST(raw_buffer, SharedZeroBuffer) {
  ptr z1 = buffer::list::always_zeroed_bptr();
  ptr z2 = buffer::list::always_zeroed_bptr();
  EXPECT_EQ(z1.raw_c_str(), z2.raw_c_str());
  EXPECT_EQ(z1.length(), 4 * vexo::_page_size);
  EXPECT_GE(z1.raw_nref(), 3);
  EXPECT_TRUE(z1.is_zero_fast());
  EXPECT_TRUE(z1.is_zero());
  EXPECT_TRUE(ptr(z1, 10, 20).is_zero_fast());

  ptr zeros(buffer::create(64, '\0'));
  EXPECT_TRUE(zeros.is_zero());
  EXPECT_FALSE(zeros.is_zero_fast());
  EXPECT_FALSE(ptr().is_zero_fast());
}

TEST(raw_buffer, ReferenceCounting) {
  PoolDelta anon(mempool::mempool_buffer_anon);
  {
    ptr a(buffer::create(20));
    EXPECT_EQ(a.raw_nref(), 1);
    a.set_offset(4);
    a.set_length(10);

    ptr slice(a, 2, 3);
    EXPECT_EQ(slice.offset(), 6u);
    EXPECT_EQ(slice.length(), 3u);
    EXPECT_EQ(a.raw_nref(), 2);

    ptr copy(a);
    EXPECT_EQ(a.raw_nref(), 3);
    ptr moved(std::move(copy));
    EXPECT_FALSE(copy.have_raw());
    EXPECT_EQ(copy.offset(), 0u);
    EXPECT_EQ(copy.length(), 0u);
    EXPECT_EQ(a.raw_nref(), 3);

    // Assigning a pointer without raw releases and clears the slice.
    moved = ptr();
    EXPECT_EQ(a.raw_nref(), 2);
    EXPECT_EQ(moved.offset(), 0u);
    EXPECT_EQ(moved.length(), 0u);

    // Self-assignment keeps the count.
    ptr& self = slice;
    slice = self;
    EXPECT_EQ(a.raw_nref(), 2);

    ptr other(buffer::create(5));
    other = a;
    EXPECT_EQ(a.raw_nref(), 3);
    other.swap(slice);
    EXPECT_EQ(other.length(), 3u);
    EXPECT_EQ(slice.length(), 10u);

    // (p, raw): p's slice over a new buffer.
    ptr rebased(a, buffer::create(20));
    EXPECT_EQ(rebased.offset(), 4u);
    EXPECT_EQ(rebased.length(), 10u);
    EXPECT_EQ(rebased.raw_nref(), 1);

    a.release();
    EXPECT_FALSE(a.have_raw());
    EXPECT_EQ(a.length(), 10u);  // release keeps the slice fields
    a.release();                 // nothing to release
    EXPECT_EQ(slice.raw_nref(), 2);
    EXPECT_EQ(anon.items(), 2);  // a's buffer and rebased's
    slice.release();
    other.release();
  }
  EXPECT_EQ(anon.items(), 0);
  EXPECT_EQ(anon.bytes(), 0);
}

TEST(raw_buffer, CallerErrorsAreAssertions) {
  struct Case {
    const char* condition_regex;
    std::function<void()> misuse;
  };
  const Case cases[] = {
      {"o\\+l <= p\\._len", [] { ptr p(buffer::create(10)); ptr s(p, 8, 3); }},
      {"o\\+l <= p\\._len", [] { ptr p(buffer::create(10)); ptr s(p, 1, 0xffffffffu); }},
      {"_raw", [] { ptr p; (void)p.c_str(); }},
      {"n < _len", [] { ptr p(buffer::create(4)); (void)p[4]; }},
      {"1 <= unused_tail_length\\(\\)", [] { ptr p(buffer::create(4)); p.append('x'); }},
      {"l <= unused_tail_length\\(\\)",
       [] {
         ptr p(buffer::create(4));
         p.set_length(2);
         p.append("abc", 3);
       }},
      {"o\\+l <= _len", [] { ptr p(buffer::create(4)); p.copy_in(2, 3, "abc"); }},
      {"o\\+l <= _len", [] { ptr p(buffer::create(4)); p.copy_in(1, 0xffffffffu, "abc"); }},
      {"o <= _len", [] { ptr p(buffer::create(4)); p.copy_in(5, 0, "abc"); }},
      {"o\\+l <= _len", [] { ptr p(buffer::create(4)); p.zero(3, 2); }},
      {"raw_length\\(\\) >= o", [] { ptr p(buffer::create(4)); p.set_offset(5); }},
      {"raw_length\\(\\) >= l", [] { ptr p(buffer::create(4)); p.set_length(5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition_regex);
    EXPECT_DEATH(c.misuse(), std::string("FAILED vexo_assert\\(") + c.condition_regex + "\\)");
  }
}

TEST(raw_buffer, WritesAndCopies) {
  ptr p(buffer::create(16));
  p.set_length(0);
  EXPECT_EQ(p.unused_tail_length(), 16u);
  EXPECT_EQ(p.append('a'), 1u);
  EXPECT_EQ(p.append("bcd", 3), 4u);
  EXPECT_EQ(p.append_zeros(2), 6u);
  EXPECT_EQ(p.unused_tail_length(), 10u);
  EXPECT_EQ(p.wasted(), 10u);
  EXPECT_EQ(std::string(p.c_str(), 6), std::string("abcd\0\0", 6));

  p.copy_in(1, 2, "XY");
  EXPECT_EQ(std::string(p.c_str(), 4), "aXYd");
  p.zero(0, 1);
  EXPECT_EQ(p[0], '\0');
  EXPECT_EQ(p.end_c_str(), p.c_str() + 6);

  char out[4] = {'-', '-', '-', '-'};
  p.copy_out(1, 3, out);
  EXPECT_EQ(std::string(out, 4), "XYd-");
  // Past the end: throws and copies nothing.
  char untouched[3] = {'u', 'u', 'u'};
  ptr ten(buffer::create(10, 'z'));
  EXPECT_THROW(ten.copy_out(8, 3, untouched), buffer::end_of_buffer);
  EXPECT_THROW(ten.copy_out(1, 0xffffffffu, untouched), buffer::end_of_buffer);
  EXPECT_EQ(std::string(untouched, 3), "uuu");
}

TEST(raw_buffer, CrcResetOnWrites) {
  ptr p(buffer::create(32, 'a'));
  const std::pair<size_t, size_t> range(0, 32);
  std::pair<uint32_t, uint32_t> value;
  auto cached = [&] { return p.get_raw()->get_crc(range, &value); };

  p.get_raw()->set_crc(range, {1, 2});
  ASSERT_TRUE(cached());
  EXPECT_EQ(value, std::make_pair(1u, 2u));
  p.copy_in(0, 1, "b", false);
  EXPECT_TRUE(cached());
  p.copy_in(0, 1, "b");
  EXPECT_FALSE(cached());

  p.get_raw()->set_crc(range, {1, 2});
  p.zero(false);
  EXPECT_TRUE(cached());
  p.zero();
  EXPECT_FALSE(cached());

  p.get_raw()->set_crc(range, {1, 2});
  p.zero(0, 4, true);
  EXPECT_FALSE(cached());
  EXPECT_FALSE(p.get_raw()->get_crc({0, 31}, &value));
}

TEST(raw_buffer, Compare) {
  struct Case {
    ptr a;
    ptr b;
    int sign;
  };
  const Case cases[] = {
      {ptr("ab", 2), ptr("abc", 3), -1},
      {ptr("abc", 3), ptr("ab", 2), 1},
      {ptr("abc", 3), ptr("abc", 3), 0},
      {ptr("abd", 3), ptr("abc", 3), 1},
      {ptr("a", 1), ptr("b", 1), -1},
      {ptr(), ptr(), 0},
      {ptr(), ptr("a", 1), -1},
  };
  for (const auto& c : cases) {
    const int r = c.a.cmp(c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(raw_buffer, IsZeroFindsEveryByte) {
  ptr big(buffer::create(200, '\0'));
  for (unsigned off : {0u, 1u, 3u, 15u, 16u, 17u}) {
    for (unsigned len : {0u, 1u, 3u, 4u, 15u, 16u, 17u, 31u, 33u, 64u, 100u}) {
      ptr slice(big, off, len);
      ASSERT_TRUE(slice.is_zero()) << off << " " << len;
      for (unsigned at = 0; at < len; ++at) {
        big.c_str()[off + at] = 1;
        EXPECT_FALSE(slice.is_zero()) << off << " " << len << " " << at;
        big.c_str()[off + at] = 0;
      }
    }
  }
}

TEST(raw_buffer, PointerCursor) {
  ptr p("0123456789", 10);
  auto it = p.begin();
  EXPECT_EQ(it.get_pos_add(8), p.c_str());
  EXPECT_EQ(it.get_offset(), 8u);
  EXPECT_THROW(it.get_pos_add(3), buffer::end_of_buffer);

  auto shallow = p.begin(2);
  ptr shared = shallow.get_ptr(3);
  EXPECT_EQ(shared.get_raw(), p.get_raw());
  EXPECT_EQ(std::string(shared.c_str(), 3), "234");
  EXPECT_EQ(shallow.get_remaining(), 5u);

  auto deep = p.begin_deep(2);
  ptr copied = deep.get_ptr(3);
  EXPECT_NE(copied.get_raw(), p.get_raw());
  EXPECT_EQ(std::string(copied.c_str(), 3), "234");
  EXPECT_THROW(deep.get_ptr(6), buffer::end_of_buffer);

  auto whole = p.cbegin();
  whole += 10;
  EXPECT_TRUE(whole.end());
  EXPECT_THROW(whole += 1, buffer::end_of_buffer);
}

TEST(raw_buffer, NodesAreNeverInsideTheirBuffer) {
  auto node = buffer::ptr_node::create(buffer::create(10));
  EXPECT_FALSE(buffer::ptr_node::dispose_if_hypercombined(node.get()));
  auto hyper = buffer::ptr_node::create_hypercombined(buffer::create(10));
  EXPECT_EQ(hyper->length(), 10u);
  EXPECT_NE(static_cast<const void*>(hyper.get()), hyper->raw_c_str() + 16);
  auto slice = buffer::ptr_node::create(*node, 2u, 3u);
  EXPECT_EQ(node->raw_nref(), 2);
}

TEST(raw_buffer, MempoolReassignment) {
  PoolDelta one(mempool::mempool_unittest_1);
  PoolDelta two(mempool::mempool_unittest_2);
  ptr p(buffer::create(100));
  p.try_assign_to_mempool(mempool::mempool_unittest_1);
  EXPECT_EQ(one.bytes(), 100);
  p.try_assign_to_mempool(mempool::mempool_unittest_2);  // only out of anon
  EXPECT_EQ(two.bytes(), 0);
  p.reassign_to_mempool(mempool::mempool_unittest_2);
  EXPECT_EQ(one.bytes(), 0);
  EXPECT_EQ(two.bytes(), 100);
  EXPECT_EQ(two.items(), 1);
  p.release();
  EXPECT_EQ(two.bytes(), 0);
  EXPECT_EQ(two.items(), 0);
  ptr none;
  none.reassign_to_mempool(mempool::mempool_unittest_2);
  EXPECT_EQ(none.get_mempool(), mempool::mempool_buffer_anon);
}
