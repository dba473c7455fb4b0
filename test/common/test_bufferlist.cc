#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/crc32c.h"
#include "common/page.h"
#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/mempool.h"

using vexo::bufferlist;
using vexo::bufferptr;
namespace buffer = vexo::buffer;

namespace test_bufferlist_cc {

// Every cache hit in this binary is checked against a fresh computation.
[[maybe_unused]] const bool verify_on = (buffer::verify_cached_crc(true), true);

// The raw object's size: tail buffers are sized so that object and data
// fill a multiple of 4096 bytes.
constexpr unsigned raw_object = sizeof(buffer::raw);

bufferlist from_nodes(const std::vector<std::string>& parts) {
  bufferlist bl;
  for (const auto& part : parts) {
    bl.append(bufferptr(part.data(), static_cast<unsigned>(part.size())));
  }
  return bl;
}

// As from_nodes, but an empty part becomes an empty node (a reservation).
bufferlist with_empty_nodes(const std::vector<std::string>& parts) {
  bufferlist bl;
  for (const auto& part : parts) {
    if (part.empty()) {
      bl.reserve(bl.get_append_buffer_unused_tail_length() + 1);
    } else {
      bl.append(bufferptr(part.data(), static_cast<unsigned>(part.size())));
    }
  }
  return bl;
}

std::vector<unsigned> node_lengths(const bufferlist& bl) {
  std::vector<unsigned> lengths;
  for (const auto& node : bl.buffers()) {
    lengths.push_back(node.length());
  }
  return lengths;
}

uint32_t flat_crc(const bufferlist& bl, uint32_t seed) {
  const std::string s = bl.to_str();
  return vexo_crc32c(seed, s.data(), static_cast<unsigned>(s.size()));
}

// Turns tracking on for a scope and reports the counter movements.
struct CrcCounters {
  CrcCounters() { buffer::track_cached_crc(true); }
  ~CrcCounters() { buffer::track_cached_crc(false); }
  int hits() const { return buffer::get_cached_crc() - hits0; }
  int adjusted() const { return buffer::get_cached_crc_adjusted() - adjusted0; }
  int misses() const { return buffer::get_missed_crc() - misses0; }
  int hits0 = buffer::get_cached_crc();
  int adjusted0 = buffer::get_cached_crc_adjusted();
  int misses0 = buffer::get_missed_crc();
};

}  // namespace test_bufferlist_cc

using test_bufferlist_cc::from_nodes;
using test_bufferlist_cc::node_lengths;

TEST(bufferlist, ShapeOfAnEmptyList) {
  bufferlist bl;
  EXPECT_EQ(bl.length(), 0u);
  EXPECT_EQ(bl.get_num_buffers(), 0u);
  EXPECT_TRUE(bl.is_contiguous());
  EXPECT_EQ(bl.get_append_buffer_unused_tail_length(), 0u);
  EXPECT_EQ(bl.get_mempool(), mempool::mempool_buffer_anon);
  EXPECT_EQ(bl.c_str(), nullptr);
  EXPECT_EQ(bl.crc32c(1234), 1234u);
  EXPECT_EQ(bl.get_wasted_space(), 0u);
  EXPECT_THROW(bl[0], buffer::end_of_buffer);
  EXPECT_TRUE(bl.begin() == bl.end());
}

TEST(bufferlist, TailBuffersGrowByDoubling) {
  bufferlist bl;
  bl.append('x');
  ASSERT_EQ(bl.get_num_buffers(), 1u);
  EXPECT_EQ(bl.back().raw_length() + test_bufferlist_cc::raw_object, 4096u);

  bl.append(std::string(5000, 'y'));
  ASSERT_EQ(bl.get_num_buffers(), 2u);
  EXPECT_EQ(bl.back().raw_length() + test_bufferlist_cc::raw_object, 8192u);
  EXPECT_EQ(bl.length(), 5001u);
  EXPECT_EQ(bl.to_str(), "x" + std::string(5000, 'y'));

  // Small appends never grow a tail buffer beyond 256 KiB.
  bufferlist many;
  const std::string piece(100, 'p');
  for (int i = 0; i < 20000; ++i) {
    many.append(piece);
  }
  std::vector<unsigned> totals;
  for (const auto& node : many.buffers()) {
    totals.push_back(node.raw_length() + test_bufferlist_cc::raw_object);
    EXPECT_EQ(totals.back() % 4096, 0u);
    EXPECT_LE(totals.back(), 256u * 1024);
  }
  EXPECT_EQ(totals[0], 4096u);
  EXPECT_EQ(totals[1], 8192u);
  EXPECT_EQ(totals[2], 16384u);
  EXPECT_EQ(totals.back(), 256u * 1024);

  // One big append gets one buffer of about its size.
  bufferlist big;
  big.append(std::string(1 << 20, 'b'));
  ASSERT_EQ(big.get_num_buffers(), 1u);
  EXPECT_GE(big.front().raw_length(), 1u << 20);
  EXPECT_LT(big.front().raw_length(), (1u << 20) + 4096);
  EXPECT_FALSE(big.front().is_zero_fast());
}

TEST(bufferlist, TailBuffersCountToTheListsPool) {
  bufferlist bl;
  bl.append("abc");
  bl.reassign_to_mempool(mempool::mempool_unittest_1);
  EXPECT_EQ(bl.get_mempool(), mempool::mempool_unittest_1);
  bl.append(std::string(8000, 'z'));
  EXPECT_EQ(bl.get_num_buffers(), 2u);
  EXPECT_EQ(bl.back().get_mempool(), mempool::mempool_unittest_1);
  bufferlist other;
  other.append("x");
  other.try_assign_to_mempool(mempool::mempool_unittest_2);
  EXPECT_EQ(other.get_mempool(), mempool::mempool_unittest_2);
}

TEST(bufferlist, AppendBufferAcrossSharedAppends) {
  bufferlist a;
  a.append("0123456789");
  const buffer::raw* tail_raw = a.back().get_raw();
  const unsigned room = a.get_append_buffer_unused_tail_length();

  // Shared appends leave the append buffer where it is ...
  bufferlist b;
  b.append(bufferptr("BBBB", 4));
  a.claim_append(b);
  EXPECT_EQ(b.length(), 0u);
  EXPECT_EQ(b.get_num_buffers(), 0u);
  EXPECT_EQ(a.get_num_buffers(), 2u);
  EXPECT_EQ(a.get_append_buffer_unused_tail_length(), room);

  // ... and the next byte lands in a new node behind B's, over the old raw.
  a.append('!');
  EXPECT_EQ(a.get_num_buffers(), 3u);
  EXPECT_EQ(a.back().get_raw(), tail_raw);
  EXPECT_EQ(a.to_str(), "0123456789BBBB!");
  EXPECT_EQ(a.get_append_buffer_unused_tail_length(), room - 1);

  // append(const ptr&) keeps it, append(ptr&&) drops it.
  const bufferptr shared("c", 1);
  a.append(shared);
  EXPECT_EQ(a.get_append_buffer_unused_tail_length(), room - 1);
  bufferptr moved("m", 1);
  a.append(std::move(moved));
  EXPECT_FALSE(moved.have_raw());
  EXPECT_EQ(a.get_append_buffer_unused_tail_length(), 0u);
  a.append('z');
  EXPECT_NE(a.back().get_raw(), tail_raw);
  EXPECT_EQ(a.to_str(), "0123456789BBBB!cmz");

  // Zero-length pointers add nothing.
  const unsigned count = a.get_num_buffers();
  a.append(bufferptr());
  a.append(bufferptr(buffer::create(0)));
  EXPECT_EQ(a.get_num_buffers(), count);
}

TEST(bufferlist, AdjacentSlicesMerge) {
  bufferptr p("abcdefgh", 8);
  bufferlist bl;
  bl.append(p, 0, 3);
  bl.append(p, 3, 2);
  EXPECT_EQ(bl.get_num_buffers(), 1u);
  bl.append(p, 6, 2);  // not adjacent
  EXPECT_EQ(bl.get_num_buffers(), 2u);
  EXPECT_EQ(bl.to_str(), "abcdegh");
  EXPECT_EQ(p.raw_nref(), 3);
  EXPECT_DEATH(bl.append(p, 6, 3), "FAILED vexo_assert\\(len\\+off <= bp.length\\(\\)\\)");
  EXPECT_DEATH(bl.append(p, 1, 0xffffffffu), "FAILED vexo_assert\\(len\\+off <= bp.length\\(\\)\\)");
}

TEST(bufferlist, ZerosHolesAndReservations) {
  bufferlist bl;
  bl.append_zero(10);
  bl.append_zero(10000);
  EXPECT_EQ(bl.length(), 10010u);
  EXPECT_TRUE(bl.is_zero());
  for (const auto& node : bl.buffers()) {
    EXPECT_FALSE(node.is_zero_fast());
  }

  const unsigned zero_len = buffer::list::always_zeroed_bptr().length();
  bufferlist z;
  z.append("a");
  const unsigned room = z.get_append_buffer_unused_tail_length();
  z.append_zero2(2 * zero_len + 5);
  EXPECT_EQ(node_lengths(z), (std::vector<unsigned>{1, zero_len, zero_len, 5}));
  EXPECT_TRUE(z.back().is_zero_fast());
  EXPECT_EQ(z.get_append_buffer_unused_tail_length(), room);
  z.zero();  // read-only zero nodes are left alone
  z.zero(0, z.length());
  EXPECT_TRUE(z.is_zero());

  bufferlist p;
  p.append("tail");
  p.prepend_zero(3);
  EXPECT_EQ(p.to_str(), std::string("\0\0\0tail", 7));
  EXPECT_EQ(p.get_num_buffers(), 2u);

  bufferlist h;
  h.append("<");
  auto filler = h.append_hole(4);
  h.append(">");
  filler.copy_in(2, "ab");
  filler.copy_in(2, "cd");
  EXPECT_EQ(h.to_str(), "<abcd>");
  EXPECT_EQ(h.get_num_buffers(), 1u);
  auto big_hole = h.append_hole(10000);
  std::memset(big_hole.c_str(), 'h', 10000);
  EXPECT_EQ(h.length(), 10006u);
  EXPECT_EQ(h.get_num_buffers(), 2u);
  EXPECT_EQ(h.back().length(), 10000u);

  bufferlist r;
  r.reserve(100);
  EXPECT_EQ(r.get_num_buffers(), 1u);
  EXPECT_EQ(r.length(), 0u);
  EXPECT_GE(r.get_append_buffer_unused_tail_length(), 100u);
  r.append(std::string(100, 'r'));
  EXPECT_EQ(r.get_num_buffers(), 1u);
  r.reserve(10);
  EXPECT_EQ(r.get_num_buffers(), 2u);
}

TEST(bufferlist, ContiguousSpaceAndAppenders) {
  bufferlist bl;
  // Asking for 0 bytes on an empty list is harmless.
  auto empty_space = bl.obtain_contiguous_space(0);
  EXPECT_NE(empty_space.bp_data, nullptr);
  EXPECT_EQ(bl.length(), 0u);

  auto space = bl.obtain_contiguous_space(6);
  std::memcpy(space.bp_data, "abcdef", 6);
  *space.bp_len += 6;
  *space.bl_len += 6;
  EXPECT_EQ(bl.to_str(), "abcdef");

  bufferlist shared;
  shared.append(bufferptr("SHARED", 6));
  {
    auto app = bl.get_contiguous_appender(64);
    app.append("12", 2);
    std::memcpy(app.get_pos_add(2), "34", 2);
    app.append(shared);  // by reference
    app.append("56", 2);
    app.append(bufferptr("p", 1));
    EXPECT_EQ(app.get_out_of_band_offset(), 7u);
    EXPECT_EQ(app.get_logical_offset(), 13u);
  }
  EXPECT_EQ(bl.to_str(), "abcdef1234SHARED56p");
  bool shares = false;
  for (const auto& node : bl.buffers()) {
    shares |= node.get_raw() == shared.front().get_raw();
  }
  EXPECT_TRUE(shares);

  bufferlist deep;
  {
    auto app = deep.get_contiguous_appender(32, true);
    app.append("x", 1);
    app.append(shared);
    app.append(bufferptr("y", 1));
    EXPECT_EQ(app.get_out_of_band_offset(), 0u);
  }
  EXPECT_EQ(deep.to_str(), "xSHAREDy");
  EXPECT_EQ(deep.get_num_buffers(), 1u);

  bufferlist paged;
  auto pa = paged.get_page_aligned_appender(2);
  const std::string text(3 * vexo::_page_size, 'q');
  pa.append(text.data(), 10);
  pa.append(text.data(), text.size());
  EXPECT_EQ(paged.length(), 10 + text.size());
  EXPECT_TRUE(paged.is_page_aligned());
  EXPECT_EQ(paged.front().raw_length(), 2 * vexo::_page_size);
}

#ifndef NDEBUG
TEST(bufferlist, AppenderRefusesToPassItsBound) {
  EXPECT_DEATH(
      {
        bufferlist bl;
        auto app = bl.get_contiguous_appender(4);
        app.append("12345", 5);
      },
      "FAILED vexo_assert");
}
#endif

TEST(bufferlist, ClaimAppendMovesNodes) {
  bufferlist a = from_nodes({"ab", "cd"});
  bufferlist b = test_bufferlist_cc::with_empty_nodes({"ef", "", "gh"});
  const auto* first_of_b = &b.front();
  a.claim_append(b);
  EXPECT_EQ(a.to_str(), "abcdefgh");
  EXPECT_EQ(a.get_num_buffers(), 5u);
  EXPECT_EQ(b.get_num_buffers(), 0u);
  EXPECT_EQ(b.length(), 0u);
  int found = 0;
  for (const auto& node : a.buffers()) {
    found += &node == first_of_b;
  }
  EXPECT_EQ(found, 1);  // the very node, not a copy
  b.append("new");
  EXPECT_EQ(b.to_str(), "new");
  bufferlist empty;
  a.claim_append(empty);
  EXPECT_EQ(a.length(), 8u);
}

TEST(bufferlist, StaticListsShareTheCallersBytes) {
  char text[] = "static text";
  bufferlist a = bufferlist::static_from_cstring(text);
  EXPECT_EQ(a.c_str(), text);
  EXPECT_TRUE(a.is_provided_buffer(text));
  std::string s = "from string";
  bufferlist b = bufferlist::static_from_string(s);
  EXPECT_EQ(b.c_str(), s.data());
  EXPECT_EQ(b.get_append_buffer_unused_tail_length(), 0u);
  b.append("!");
  EXPECT_EQ(b.to_str(), "from string!");
  EXPECT_EQ(s, "from string");
  char mem[4] = {'m', 'e', 'm', '\0'};
  bufferlist c = bufferlist::static_from_mem(mem, 3);
  EXPECT_EQ(c.length(), 3u);
  EXPECT_FALSE(c.is_provided_buffer(mem + 1));
}

TEST(bufferlist, AppendFromStream) {
  std::istringstream in("a\n\nb");
  bufferlist bl;
  bl.append(in);
  EXPECT_EQ(bl.to_str(), "a\nb\n");
  std::istringstream trailing("line one\nline two\n");
  bufferlist t;
  t.append(trailing);
  EXPECT_EQ(t.to_str(), "line one\nline two\n");
}

TEST(bufferlist, CopiesShareAndMovesTake) {
  bufferlist a = from_nodes({"abc", "def"});
  bufferlist copy(a);
  EXPECT_EQ(copy.to_str(), "abcdef");
  EXPECT_EQ(a.front().raw_nref(), 2);
  EXPECT_EQ(copy.get_append_buffer_unused_tail_length(), 0u);

  bufferlist moved(std::move(copy));
  EXPECT_EQ(copy.length(), 0u);
  EXPECT_EQ(copy.get_num_buffers(), 0u);
  EXPECT_EQ(moved.to_str(), "abcdef");
  moved.append("g");  // the moved chain is linked to its new owner
  EXPECT_EQ(moved.to_str(), "abcdefg");

  bufferlist c;
  c.append("xyz");
  c.swap(moved);
  EXPECT_EQ(c.to_str(), "abcdefg");
  EXPECT_EQ(moved.to_str(), "xyz");
  moved.append("1");
  c.append("2");
  EXPECT_EQ(c.to_str(), "abcdefg2");
  EXPECT_EQ(moved.to_str(), "xyz1");

  std::vector<bufferlist> v;
  for (int i = 0; i < 50; ++i) {
    v.emplace_back();
    v.back().append(std::to_string(i));
  }
  EXPECT_EQ(v[7].to_str(), "7");
  EXPECT_EQ(v[49].to_str(), "49");

  c = a;
  EXPECT_EQ(c.to_str(), "abcdef");
  c = std::move(moved);
  EXPECT_EQ(c.to_str(), "xyz1");
  c.clear();
  EXPECT_EQ(c.length(), 0u);
  c.append("after clear");
  EXPECT_EQ(c.to_str(), "after clear");
}

TEST(bufferlist, SubstrOf) {
  const bufferlist src = test_bufferlist_cc::with_empty_nodes({"abc", "", "defg", "hi"});
  struct Case {
    unsigned off;
    unsigned len;
    const char* expect;
  };
  const Case cases[] = {
      {0, 0, ""}, {0, 9, "abcdefghi"}, {3, 4, "defg"}, {2, 3, "cde"},
      {4, 5, "efghi"}, {8, 1, "i"}, {9, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.off << "~" << c.len);
    bufferlist out;
    out.append("old");
    out.substr_of(src, c.off, c.len);
    EXPECT_EQ(out.to_str(), c.expect);
    EXPECT_EQ(out.length(), std::string(c.expect).size());
    for (const auto& node : out.buffers()) {
      EXPECT_EQ(node.get_raw()->nref.load() > 1, true);  // shared
    }
  }
  bufferlist keep;
  keep.append("kept");
  EXPECT_THROW(keep.substr_of(src, 5, 5), buffer::end_of_buffer);
  EXPECT_THROW(keep.substr_of(src, 1, 0xffffffffu), buffer::end_of_buffer);
  EXPECT_EQ(keep.to_str(), "kept");
  keep.substr_of(keep, 1, 2);
  EXPECT_EQ(keep.to_str(), "ep");
}

TEST(bufferlist, Splice) {
  bufferlist bl;
  bl.append("abcdefgh");
  bufferlist claimed;
  bl.splice(2, 3, &claimed);
  EXPECT_EQ(bl.to_str(), "abfgh");
  EXPECT_EQ(node_lengths(bl), (std::vector<unsigned>{2, 3}));
  EXPECT_EQ(claimed.to_str(), "cde");
  EXPECT_EQ(claimed.front().get_raw(), bl.front().get_raw());

  EXPECT_THROW(bl.splice(5, 1), buffer::end_of_buffer);
  bl.splice(0, 0);
  EXPECT_EQ(bl.to_str(), "abfgh");

  // Across nodes, without a claimant.
  bufferlist multi = from_nodes({"012", "345", "678"});
  multi.splice(1, 6);
  EXPECT_EQ(multi.to_str(), "078");
  EXPECT_EQ(multi.length(), 3u);
  EXPECT_EQ(multi.get_num_buffers(), 2u);

  // Removing the whole append buffer keeps it, empty, as the last node.
  bufferlist tail;
  tail.append(bufferptr("head", 4));
  tail.append("appended");
  const buffer::raw* raw = tail.back().get_raw();
  tail.splice(4, 8);
  EXPECT_EQ(tail.to_str(), "head");
  EXPECT_EQ(tail.get_num_buffers(), 2u);
  EXPECT_EQ(tail.back().length(), 0u);
  tail.append("more");
  EXPECT_EQ(tail.back().get_raw(), raw);
  EXPECT_EQ(tail.to_str(), "headmore");
}

TEST(bufferlist, RebuildAndCStr) {
  bufferlist bl = from_nodes({"ab", "cd", "ef"});
  char* p = bl.c_str();
  EXPECT_EQ(bl.get_num_buffers(), 1u);
  EXPECT_EQ(std::string(p, 6), "abcdef");
  EXPECT_EQ(bl.c_str(), p);  // no second rebuild
  bl.append("g");            // the rebuilt buffer is the append buffer
  EXPECT_EQ(bl.to_str(), "abcdefg");

  bufferlist paged = from_nodes({std::string(vexo::_page_size, 'a'), std::string(vexo::_page_size, 'b')});
  paged.rebuild();
  EXPECT_TRUE(paged.is_page_aligned());
  EXPECT_EQ(paged.get_num_buffers(), 1u);

  bufferlist empties = from_nodes({"", ""});
  empties.rebuild();
  EXPECT_EQ(empties.get_num_buffers(), 0u);
  EXPECT_EQ(empties.c_str(), nullptr);

  // The first node holding everything is enough.
  bufferlist first = test_bufferlist_cc::with_empty_nodes({"all", ""});
  const char* f = first.front().c_str();
  EXPECT_EQ(first.c_str(), f);
  EXPECT_EQ(first.get_num_buffers(), 2u);
}

TEST(bufferlist, RebuildAlignedSizeAndMemory) {
  bufferptr aligned(buffer::create_aligned(4096, 4096));
  bufferptr misfit(buffer::create(4096));
  bufferlist bl;
  bl.append(aligned);
  bl.append(misfit, 0, 100);
  bl.append(bufferptr(buffer::create(3996)));
  EXPECT_TRUE(bl.rebuild_aligned_size_and_memory(4096, 4096));
  ASSERT_EQ(bl.get_num_buffers(), 2u);
  EXPECT_EQ(bl.front().get_raw(), aligned.get_raw());
  EXPECT_EQ(bl.back().length(), 4096u);
  EXPECT_TRUE(bl.is_aligned_size_and_memory(4096, 4096));

  // Already aligned: nothing copied, nothing changed.
  const buffer::raw* before = bl.back().get_raw();
  EXPECT_FALSE(bl.rebuild_aligned_size_and_memory(4096, 4096));
  EXPECT_EQ(bl.back().get_raw(), before);
  EXPECT_FALSE(bl.rebuild_page_aligned() && vexo::_page_size == 4096);

  // A single misaligned node is copied; a single aligned short node kept.
  bufferlist one;
  bufferptr odd(buffer::create(100));
  one.append(odd, 1, 64);
  EXPECT_TRUE(one.rebuild_aligned(64));
  EXPECT_TRUE(one.is_aligned(64));

  // At most about max_buffers pieces.
  bufferlist pieces;
  for (int i = 0; i < 64; ++i) {
    pieces.append(bufferptr(buffer::create(100, 'a' + i % 26)));
  }
  const std::string content = pieces.to_str();
  EXPECT_TRUE(pieces.rebuild_aligned_size_and_memory(1, 8, 4));
  EXPECT_LE(pieces.get_num_buffers(), 4u);
  EXPECT_EQ(pieces.to_str(), content);

  // The append buffer may be gathered: later appends still land at the end.
  bufferlist tail;
  tail.append(std::string(10, 't'));
  tail.rebuild_aligned(4096);
  tail.append("end");
  EXPECT_EQ(tail.to_str(), std::string(10, 't') + "end");
}

TEST(bufferlist, WastedSpace) {
  bufferptr shared(buffer::create(4008));
  bufferlist bl;
  bl.append(shared, 0, 500);
  bl.append(shared, 600, 500);
  EXPECT_EQ(bl.get_num_buffers(), 2u);
  EXPECT_EQ(bl.get_wasted_space(), 3008u);

  bufferlist single;
  single.append(shared, 8, 8);
  EXPECT_EQ(single.get_wasted_space(), 4000u);
}

TEST(bufferlist, ComparisonsAndZeroing) {
  const bufferlist a = from_nodes({"ab", "cdef", "g"});
  const bufferlist b = test_bufferlist_cc::with_empty_nodes({"abcd", "", "efg"});
  const bufferlist c = from_nodes({"abcdefh"});
  EXPECT_TRUE(a.contents_equal(b));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.contents_equal(c));
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a == from_nodes({"abcdef"}));
  EXPECT_TRUE(a.contents_equal("abcdefg", 7));
  EXPECT_FALSE(a.contents_equal("abcdefh", 7));
  EXPECT_FALSE(a.contents_equal("abcdef", 6));
  EXPECT_EQ(a[4], 'e');
  EXPECT_THROW(a[7], buffer::end_of_buffer);

  struct Case {
    unsigned off;
    unsigned len;
  };
  for (const Case& z : {Case{0, 0}, Case{0, 7}, Case{1, 2}, Case{2, 4}, Case{5, 2}, Case{6, 1}}) {
    SCOPED_TRACE(testing::Message() << z.off << "~" << z.len);
    bufferlist bl = from_nodes({"ab", "cdef", "g"});
    bl.zero(z.off, z.len);
    std::string expect = "abcdefg";
    std::fill_n(expect.begin() + z.off, z.len, '\0');
    EXPECT_EQ(bl.to_str(), expect);
    EXPECT_EQ(bl.is_zero(), z.len == 7);
  }
  bufferlist bl = from_nodes({"ab", "cd"});
  EXPECT_DEATH(bl.zero(3, 2), "FAILED vexo_assert\\(o\\+l <= _len\\)");
  bl.zero();
  EXPECT_TRUE(bl.is_zero());
}

TEST(bufferlist, AlignmentQueries) {
  bufferptr page(buffer::create_page_aligned(2 * vexo::_page_size));
  bufferlist bl;
  bl.append(page, 0, vexo::_page_size);
  bl.append(page, vexo::_page_size, vexo::_page_size);
  EXPECT_TRUE(bl.is_page_aligned());
  EXPECT_TRUE(bl.is_n_page_sized());
  bl.append(page, 0, 8);
  EXPECT_TRUE(bl.is_aligned(vexo::_page_size));
  EXPECT_FALSE(bl.is_n_page_sized());
  EXPECT_TRUE(bl.is_n_align_sized(8));
  bufferlist off;
  off.append(page, 4, 8);
  EXPECT_TRUE(off.is_aligned(4));
  EXPECT_FALSE(off.is_aligned(8));
  EXPECT_FALSE(off.is_aligned_size_and_memory(8, 8));
}

TEST(bufferlist, CrcUsesAndFillsTheCache) {
  test_bufferlist_cc::CrcCounters counters;
  bufferlist bl = from_nodes({std::string(100, 'a'), std::string(5, 'b'), "", std::string(3000, 'c')});
  const uint32_t expect = test_bufferlist_cc::flat_crc(bl, 0xffffffff);
  EXPECT_EQ(bl.crc32c(0xffffffff), expect);
  EXPECT_EQ(counters.misses(), 3);
  EXPECT_EQ(bl.crc32c(0xffffffff), expect);
  EXPECT_EQ(counters.hits(), 3);
  for (uint32_t seed : {0u, 1u, 0x12345678u}) {
    EXPECT_EQ(bl.crc32c(seed), test_bufferlist_cc::flat_crc(bl, seed));
  }
  // The first node hits or adjusts; the others follow its running value.
  EXPECT_EQ(counters.adjusted() + counters.hits() + counters.misses(), 3 + 3 + 9);
  EXPECT_GE(counters.adjusted(), 3);
  EXPECT_EQ(counters.misses(), 3);

  // Without tracking nothing moves.
  buffer::track_cached_crc(false);
  const int hits = buffer::get_cached_crc();
  (void)bl.crc32c(7);
  EXPECT_EQ(buffer::get_cached_crc(), hits);
}

TEST(bufferlist, TwoNodesOfOneRawMissInTurn) {
  test_bufferlist_cc::CrcCounters counters;
  bufferptr shared("0123456789", 10);
  bufferlist bl;
  bl.append(shared, 0, 4);
  bl.append(bufferptr("x", 1));
  bl.append(shared, 6, 4);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(bl.crc32c(round), test_bufferlist_cc::flat_crc(bl, round));
  }
  // The two slices evict each other; the middle node hits after its miss.
  EXPECT_EQ(counters.misses(), 3 * 2 + 1);
}

TEST(bufferlist, CrcCacheIsInvalidatedByWrites) {
  struct Case {
    const char* name;
    std::function<void(bufferlist&)> write;
  };
  const Case cases[] = {
      {"zero", [](bufferlist& bl) { bl.zero(); }},
      {"zero range", [](bufferlist& bl) { bl.zero(3, 2); }},
      {"rebuild", [](bufferlist& bl) {
         // A buffer with a (bogus) entry for exactly the rebuilt range.
         auto nb = buffer::ptr_node::create(buffer::create(8));
         nb->get_raw()->set_crc({0, 8}, {0, 0xdeadbeef});
         bl.rebuild(std::move(nb));
       }},
      {"invalidate_crc", [](bufferlist& bl) {
         bl.c_str()[1] = 'Y';
         bl.invalidate_crc();
       }},
      {"ptr copy_in", [](bufferlist& bl) {
         bufferptr p(bl.front());
         p.copy_in(0, 2, "zz");
       }},
      {"ptr zero", [](bufferlist& bl) {
         bufferptr p(bl.front());
         p.zero(true);
       }},
      {"cursor copy_in", [](bufferlist& bl) {
         auto it = bl.begin(2);
         it.copy_in(3, "123");
       }},
      {"cursor copy_in list", [](bufferlist& bl) {
         auto it = bl.begin(1);
         it.copy_in(4, from_nodes({"LI", "ST!"}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bufferlist bl;
    bl.append("abcdefgh");
    (void)bl.crc32c(0);
    c.write(bl);
    // A stale entry would be caught by the verification switch too; check
    // the value directly as well.
    buffer::verify_cached_crc(false);
    EXPECT_EQ(bl.crc32c(0), test_bufferlist_cc::flat_crc(bl, 0));
    buffer::verify_cached_crc(true);
  }
}

TEST(bufferlist, CrcOfZeroRunsAndLongNodes) {
  bufferlist bl;
  bl.append_zero2(3 * buffer::list::always_zeroed_bptr().length() + 17);
  bl.append(std::string(70000, 'q'));
  for (uint32_t seed : {0u, 0xffffffffu, 99u}) {
    EXPECT_EQ(bl.crc32c(seed), test_bufferlist_cc::flat_crc(bl, seed));
    EXPECT_EQ(bl.crc32c(seed ^ 1), test_bufferlist_cc::flat_crc(bl, seed ^ 1));
  }
}

TEST(bufferlist, SizesNeverReach4GiB) {
  // Zero nodes by reference cost no data, so a list near 4 GiB is cheap.
  bufferlist big;
  big.append_zero2(0xffffffffu);
  EXPECT_EQ(big.length(), 0xffffffffu);
  EXPECT_THROW(big.append('x'), buffer::bad_alloc);
  EXPECT_THROW(big.append("xy", 2), buffer::bad_alloc);
  EXPECT_THROW(big.append_zero(1), buffer::bad_alloc);
  EXPECT_THROW(big.append_hole(1), buffer::bad_alloc);
  EXPECT_THROW(big.obtain_contiguous_space(1), buffer::bad_alloc);
  EXPECT_THROW(big.append(bufferptr("p", 1)), buffer::bad_alloc);
  EXPECT_THROW(big.prepend_zero(1), buffer::bad_alloc);
  bufferlist one;
  one.append("1");
  EXPECT_THROW(big.append(one), buffer::bad_alloc);
  EXPECT_THROW(big.claim_append(one), buffer::bad_alloc);
  EXPECT_EQ(one.length(), 1u);
  EXPECT_THROW(one.append_zero2(0xffffffffu), buffer::bad_alloc);
  EXPECT_EQ(big.length(), 0xffffffffu);
  EXPECT_EQ(one.length(), 1u);
  big.clear();

  // A tail buffer for nearly 4 GiB would not fit its length field.
  bufferlist hole;
  EXPECT_THROW(hole.append_hole(0xfffffff0u), buffer::bad_alloc);
  EXPECT_EQ(hole.length(), 0u);
}

// Cursors

// Segment nodes are recycled per thread: lists built on one thread and
// destroyed on another, then lists built from the recycled nodes, keep
// their contents, including after the first thread has ended.
TEST(bufferlist, NodesRecycledAcrossThreads) {
  auto build = [](char tag, unsigned segments) {
    bufferlist bl;
    for (unsigned i = 0; i < segments; ++i) {
      const char bytes[3] = {tag, static_cast<char>(i), static_cast<char>(i >> 8)};
      bl.append(bufferptr(bytes, sizeof(bytes)));
    }
    return bl;
  };
  auto intact = [](const bufferlist& bl, char tag, unsigned segments) {
    if (bl.get_num_buffers() != segments) {
      return false;
    }
    unsigned i = 0;
    for (const auto& node : bl.buffers()) {
      const char* p = node.c_str();
      if (node.length() != 3 || p[0] != tag || p[1] != static_cast<char>(i) ||
          p[2] != static_cast<char>(i >> 8)) {
        return false;
      }
      ++i;
    }
    return true;
  };
  std::vector<bufferlist> made;
  std::thread maker([&] {
    for (int k = 0; k < 4; ++k) {
      made.push_back(build(static_cast<char>('a' + k), 2500));
    }
  });
  maker.join();
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(intact(made[k], static_cast<char>('a' + k), 2500));
  }
  std::thread other([&] {
    made.clear();  // these nodes are now recycled by this thread
    std::vector<bufferlist> mine;
    for (int k = 0; k < 6; ++k) {
      mine.push_back(build(static_cast<char>('p' + k), 1700));
    }
    for (int k = 0; k < 6; ++k) {
      EXPECT_TRUE(intact(mine[k], static_cast<char>('p' + k), 1700));
    }
    made = std::move(mine);  // outlive this thread
  });
  other.join();
  for (int k = 0; k < 6; ++k) {
    EXPECT_TRUE(intact(made[k], static_cast<char>('p' + k), 1700));
  }
  const bufferlist here = build('z', 3000);
  EXPECT_TRUE(intact(here, 'z', 3000));
  made.clear();
}

TEST(bufferlist, CursorPositions) {
  const bufferlist bl =
      test_bufferlist_cc::with_empty_nodes({"", "abcdefgh", "", "ijklmnop", ""});
  ASSERT_EQ(bl.get_num_buffers(), 5u);
  auto at_end = bl.begin(16);
  EXPECT_TRUE(at_end.end());
  EXPECT_EQ(at_end.get_remaining(), 0u);
  EXPECT_THROW(bl.begin(17), buffer::end_of_buffer);

  auto it = bl.begin();
  EXPECT_FALSE(it.end());
  EXPECT_EQ(*it, 'a');  // the leading empty node is passed over
  it += 0;
  char four[4];
  it.seek(6);
  it.copy(4, four);
  EXPECT_EQ(std::string(four, 4), "ghij");
  EXPECT_EQ(it.get_off(), 10u);
  EXPECT_EQ(it.get_remaining(), 6u);
  EXPECT_EQ(it.get_current_ptr().length(), 6u);
  EXPECT_TRUE(it.is_pointing_same_raw(*std::next(bl.buffers().begin(), 3)));
  ++it;
  EXPECT_EQ(*it, 'l');
  it += 5;
  EXPECT_TRUE(it.end());  // trailing empty node passed over
  EXPECT_THROW(*it, buffer::end_of_buffer);
  EXPECT_THROW(++it, buffer::end_of_buffer);
  EXPECT_THROW(it.get_current_ptr(), buffer::end_of_buffer);
  EXPECT_THROW(it += 1, buffer::end_of_buffer);
  it.seek(0);
  EXPECT_EQ(*it, 'a');
  EXPECT_TRUE(bl.end().end());
  EXPECT_EQ(bl.end().get_off(), 16u);
}

TEST(bufferlist, CursorCopies) {
  const bufferlist bl = from_nodes({"abc", "defgh", "ij"});
  {
    auto it = bl.begin(1);
    bufferlist out;
    it.copy(6, out);  // shares, merging runs of one raw
    EXPECT_EQ(out.to_str(), "bcdefg");
    EXPECT_EQ(out.get_num_buffers(), 2u);
    EXPECT_EQ(out.front().get_raw(), bl.front().get_raw());
    std::string s = "<";
    it.copy(0, s);
    it.copy(3, s);
    EXPECT_EQ(s, "<hij");
  }
  {
    auto it = bl.begin(2);
    bufferlist all;
    it.copy_all(all);
    EXPECT_EQ(all.to_str(), "cdefghij");
    EXPECT_NE(all.front().get_raw(), bl.front().get_raw());
  }
  {
    bufferptr keep("keep", 4);
    auto it = bl.begin(1);
    it.copy_shallow(0, keep);
    EXPECT_EQ(std::string(keep.c_str(), 4), "keep");
    it.copy_shallow(2, keep);  // inside one node: shared
    EXPECT_EQ(keep.get_raw(), bl.front().get_raw());
    EXPECT_EQ(std::string(keep.c_str(), 2), "bc");
    it.copy_shallow(6, keep);  // across nodes: copied
    EXPECT_NE(keep.get_raw(), bl.front().get_raw());
    EXPECT_EQ(std::string(keep.c_str(), 6), "defghi");
    bufferptr deep;
    it.copy_deep(1, deep);
    EXPECT_EQ(std::string(deep.c_str(), 1), "j");
    EXPECT_NE(deep.get_raw(), bl.back().get_raw());
    EXPECT_THROW(it.copy_deep(1, deep), buffer::end_of_buffer);
    EXPECT_THROW(it.copy_shallow(1, deep), buffer::end_of_buffer);
  }
  {
    // Too few bytes: the runs taken stay in the destination.
    auto it = bl.begin(7);
    char out[5] = {'-', '-', '-', '-', '-'};
    EXPECT_THROW(it.copy(5, out), buffer::end_of_buffer);
    EXPECT_EQ(std::string(out, 3), "hij");
    EXPECT_TRUE(it.end());
    auto lit = bl.begin(8);
    bufferlist partial;
    EXPECT_THROW(lit.copy(4, partial), buffer::end_of_buffer);
    EXPECT_EQ(partial.to_str(), "ij");
  }
}

TEST(bufferlist, CursorAtEndSeesLaterAppendsOnlyThroughCopies) {
  bufferlist bl;
  bl.append("0123456789");
  auto it = bl.begin();
  it += 10;
  ASSERT_TRUE(it.end());
  bl.append("abcde");
  bufferptr p;
  EXPECT_THROW(it.copy_deep(5, p), buffer::end_of_buffer);
  EXPECT_THROW(it.copy_shallow(5, p), buffer::end_of_buffer);
  char out[5];
  it.copy(5, out);
  EXPECT_EQ(std::string(out, 5), "abcde");

  bufferlist more;
  more.append("xy");
  auto jt = more.begin(2);
  more.append(bufferptr("zw", 2));
  const char* data = nullptr;
  EXPECT_EQ(jt.get_ptr_and_advance(10, &data), 2u);
  EXPECT_EQ(std::string(data, 2), "zw");
  data = nullptr;
  EXPECT_EQ(jt.get_ptr_and_advance(10, &data), 0u);
  EXPECT_EQ(data, nullptr);
}

TEST(bufferlist, CursorCrcAndWrites) {
  bufferlist bl = test_bufferlist_cc::with_empty_nodes({"first", "", "second", "third"});
  for (uint32_t seed : {0u, 0xffffffffu}) {
    auto it = bl.cbegin();
    EXPECT_EQ(it.crc32c(1000, seed), test_bufferlist_cc::flat_crc(bl, seed));
    EXPECT_TRUE(it.end());
    auto part = bl.cbegin();
    part += 3;
    const std::string s = bl.to_str().substr(3, 7);
    EXPECT_EQ(part.crc32c(7, seed), vexo_crc32c(seed, s.data(), 7));
  }
  // The cursor's CRC does not touch the cache.
  std::pair<uint32_t, uint32_t> value;
  EXPECT_FALSE(bl.front().get_raw()->get_crc({0, 5}, &value));

  auto w = bl.begin(3);
  w.copy_in(4, "STSE");
  EXPECT_EQ(bl.to_str(), "firSTSEcondthird");
  auto l = bl.begin(10);
  l.copy_in(3, from_nodes({"A", "BCDE"}));
  EXPECT_EQ(bl.to_str(), "firSTSEconABCird");
  auto past = bl.begin(14);
  EXPECT_THROW(past.copy_in(3, "xyz"), buffer::end_of_buffer);
  EXPECT_EQ(bl.to_str(), "firSTSEconABCixy");
}

// Random operations against a std::string model. The seed is printed and
// can be set with VEXO_BUFFERLIST_SEED.
TEST(bufferlist, RandomOperationsMatchAStringModel) {
  uint64_t seed = std::random_device()();
  if (const char* env = std::getenv("VEXO_BUFFERLIST_SEED")) {
    seed = std::strtoull(env, nullptr, 10);
  }
  std::cout << "VEXO_BUFFERLIST_SEED=" << seed << std::endl;
  SCOPED_TRACE(testing::Message() << "VEXO_BUFFERLIST_SEED=" << seed);
  std::mt19937_64 rng(seed);
  auto pick = [&](uint64_t n) { return n == 0 ? 0 : rng() % n; };
  auto text = [&](size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) {
      c = static_cast<char>('a' + pick(26));
    }
    return s;
  };

  bufferlist bl;
  std::string model;
  for (int step = 0; step < 4000; ++step) {
    const int op = static_cast<int>(pick(14));
    SCOPED_TRACE(testing::Message() << "step " << step << " op " << op);
    switch (op) {
      case 0: {
        const std::string s = text(pick(300));
        bl.append(s.data(), static_cast<unsigned>(s.size()));
        model += s;
        break;
      }
      case 1: {
        const char c = static_cast<char>('A' + pick(26));
        bl.append(c);
        model += c;
        break;
      }
      case 2: {
        const std::string s = text(pick(50) + 1);
        bufferptr p(s.data(), static_cast<unsigned>(s.size()));
        const unsigned off = static_cast<unsigned>(pick(s.size()));
        const unsigned len = static_cast<unsigned>(pick(s.size() - off + 1));
        bl.append(p, off, len);
        model += s.substr(off, len);
        break;
      }
      case 3: {
        bufferlist other;
        const std::string s = text(pick(40));
        other.append(s);
        if (pick(2) != 0) {
          bl.claim_append(other);
        } else {
          bl.append(other);
        }
        model += s;
        break;
      }
      case 4: {
        const unsigned n = static_cast<unsigned>(pick(5000));
        if (pick(2) != 0) {
          bl.append_zero(n);
        } else {
          bl.append_zero2(n);
        }
        model.append(n, '\0');
        break;
      }
      case 5: {
        if (model.empty()) {
          break;
        }
        const unsigned off = static_cast<unsigned>(pick(model.size()));
        const unsigned len = static_cast<unsigned>(pick(model.size() - off) + 1);
        bufferlist claimed;
        bl.splice(off, len, pick(2) != 0 ? &claimed : nullptr);
        if (claimed.length() > 0) {
          ASSERT_EQ(claimed.to_str(), model.substr(off, len));
        }
        model.erase(off, len);
        break;
      }
      case 6: {
        const unsigned off = static_cast<unsigned>(pick(model.size() + 1));
        const unsigned len = static_cast<unsigned>(pick(model.size() - off + 1));
        bufferlist sub;
        sub.substr_of(bl, off, len);
        ASSERT_EQ(sub.to_str(), model.substr(off, len));
        if (pick(8) == 0) {
          bl.swap(sub);
          model = model.substr(off, len);
        }
        break;
      }
      case 7: {
        const unsigned off = static_cast<unsigned>(pick(model.size() + 1));
        const unsigned len = static_cast<unsigned>(pick(model.size() - off + 1));
        auto it = bl.cbegin();
        it.seek(off);
        std::string out;
        it.copy(len, out);
        ASSERT_EQ(out, model.substr(off, len));
        ASSERT_EQ(it.get_off(), off + len);
        break;
      }
      case 8: {
        const uint32_t seed32 = static_cast<uint32_t>(pick(4));
        ASSERT_EQ(bl.crc32c(seed32), vexo_crc32c(seed32, model.data(), static_cast<unsigned>(model.size())));
        break;
      }
      case 9: {
        if (pick(4) == 0) {
          bl.rebuild();
        } else {
          (void)bl.rebuild_aligned_size_and_memory(static_cast<unsigned>(1u << pick(6)),
                                                   static_cast<unsigned>(8u << pick(4)),
                                                   static_cast<unsigned>(pick(4)));
        }
        break;
      }
      case 10: {
        const unsigned n = static_cast<unsigned>(pick(100));
        const std::string s = text(n);
        auto filler = bl.append_hole(n);
        filler.copy_in(n, s.data());
        model += s;
        break;
      }
      case 11: {
        const std::string s = text(pick(200));
        {
          auto app = bl.get_contiguous_appender(s.size() + 10, pick(2) != 0);
          const size_t half = s.size() / 2;
          app.append(s.data(), half);
          bufferlist mid;
          mid.append("MID");
          app.append(mid);
          app.append(s.data() + half, s.size() - half);
        }
        model += s.substr(0, s.size() / 2) + "MID" + s.substr(s.size() / 2);
        break;
      }
      case 12: {
        if (model.empty()) {
          break;
        }
        const unsigned off = static_cast<unsigned>(pick(model.size()));
        const unsigned len = static_cast<unsigned>(pick(model.size() - off + 1));
        bl.zero(off, len);
        std::fill_n(model.begin() + off, len, '\0');
        break;
      }
      case 13: {
        if (pick(20) == 0) {
          bufferlist copy(bl);
          bl = std::move(copy);
        }
        break;
      }
    }
    ASSERT_EQ(bl.length(), model.size());
    unsigned sum = 0;
    for (const auto& node : bl.buffers()) {
      sum += node.length();
    }
    ASSERT_EQ(sum, bl.length());
    if (step % 50 == 0) {
      ASSERT_EQ(bl.to_str(), model);
    }
    if (model.size() > 200000) {
      bl.splice(0, 100000);
      model.erase(0, 100000);
    }
  }
  EXPECT_EQ(bl.to_str(), model);
  EXPECT_TRUE(bl.contents_equal(model.data(), model.size()));
}

// The inline hit path of the list checksum runs only while verification is
// off, so exercise it here against fresh computations: repeated calls
// (hits), other seeds (adjusted hits), slices sharing one raw buffer, and
// writes that must invalidate.
TEST(bufferlist, CachedCrcMatchesFreshWithVerificationOff) {
  struct VerifyOff {
    VerifyOff() { buffer::verify_cached_crc(false); }
    ~VerifyOff() { buffer::verify_cached_crc(true); }
  } verify_off;

  const char* env = std::getenv("VEXO_BUFFERLIST_SEED");
  const unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10))
                            : std::random_device{}();
  SCOPED_TRACE("VEXO_BUFFERLIST_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);

  for (int round = 0; round < 200; ++round) {
    buffer::ptr shared(8192);
    for (unsigned i = 0; i < shared.length(); ++i) {
      shared.c_str()[i] = static_cast<char>(rng());
    }
    bufferlist bl;
    const int nodes = 1 + static_cast<int>(rng() % 12);
    for (int n = 0; n < nodes; ++n) {
      if (rng() % 3 == 0) {
        bl.append(std::string(1 + rng() % 5000, static_cast<char>('a' + n)));
      } else {
        const unsigned off = rng() % 8000;
        const unsigned len = rng() % (8192 - off);
        bl.append(buffer::ptr(shared, off, len));
      }
    }
    const uint32_t seeds[] = {0u, static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng())};
    for (int pass = 0; pass < 2; ++pass) {
      for (uint32_t s : seeds) {
        ASSERT_EQ(bl.crc32c(s), test_bufferlist_cc::flat_crc(bl, s)) << "round " << round;
      }
    }
    if (bl.length() > 0) {
      const unsigned off = rng() % bl.length();
      bl.zero(off, std::min<unsigned>(bl.length() - off, 1 + rng() % 64));
      for (uint32_t s : seeds) {
        ASSERT_EQ(bl.crc32c(s), test_bufferlist_cc::flat_crc(bl, s)) << "round " << round;
      }
    }
  }
}
