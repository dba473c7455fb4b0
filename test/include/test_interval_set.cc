#include "include/interval_set.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <boost/container/flat_map.hpp>

#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/encoding.h"
#include "include/mempool_flat_map.h"
#include "os/radoderaz/StupidAllocator.h"

namespace interval_set_test {

using u64_set = interval_set<uint64_t>;
using u64_loose = interval_set<uint64_t, std::map, false>;
using u64_flat = interval_set<uint64_t, boost::container::flat_map, false>;
using u64_btree = StupidAllocator::interval_set_t;
using u32_set = interval_set<uint32_t>;
using snap_set = interval_set<snapid_t>;
using snap_osdmap = interval_set<snapid_t, mempool::osdmap::flat_map>;
using ino_set = interval_set<inodeno_t>;

// Whether the instance is strict: only strict sets have insert.
template <typename Set>
constexpr bool is_strict = requires(Set& s, typename Set::offset_type t) {
  s.insert(t, t);
};

using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;

template <typename Set>
Set make(const Pairs& pairs) {
  using T = typename Set::offset_type;
  Set s;
  for (auto [start, len] : pairs) {
    s.union_insert(T(start), T(len));
  }
  return s;
}

template <typename Set>
Pairs pairs_of(const Set& s) {
  Pairs out;
  for (const auto& [start, len] : s) {
    out.emplace_back(uint64_t(start), uint64_t(len));
  }
  return out;
}

template <typename Set>
std::string text(const Set& s) {
  std::ostringstream out;
  out << s;
  return out.str();
}

// --- model test -------------------------------------------------------------

// The covered points of a set, with the model's own view of intervals.
using Points = std::set<uint64_t>;

Pairs runs_of(const Points& p) {
  Pairs out;
  for (uint64_t x : p) {
    if (!out.empty() && out.back().first + out.back().second == x) {
      ++out.back().second;
    } else {
      out.emplace_back(x, 1);
    }
  }
  return out;
}

Points points_of(const Pairs& pairs) {
  Points p;
  for (auto [start, len] : pairs) {
    for (uint64_t x = start; x < start + len; ++x) {
      p.insert(x);
    }
  }
  return p;
}

bool covers(const Points& p, uint64_t start, uint64_t len) {
  for (uint64_t x = start; x < start + len; ++x) {
    if (!p.count(x)) {
      return false;
    }
  }
  return true;
}

bool touches(const Points& p, uint64_t start, uint64_t len) {
  auto it = p.lower_bound(start);
  return it != p.end() && *it < start + len;
}

// Values stay far below the range of every value type.
constexpr uint64_t universe = 300;

class Model {
 public:
  explicit Model(uint64_t seed) : rng(seed) {}

  uint64_t pick(uint64_t n) { return n == 0 ? 0 : rng() % n; }

  // Either a few short ranges or many long ones, so that intersections and
  // subset tests meet both total-length ratios (below and above 10).
  Pairs random_pairs() {
    Pairs out;
    const bool sparse = pick(2) == 0;
    const uint64_t count = sparse ? pick(3) + 1 : pick(25) + 1;
    for (uint64_t i = 0; i < count; ++i) {
      out.emplace_back(pick(universe), sparse ? pick(4) + 1 : pick(40));
    }
    return out;
  }

  std::mt19937_64 rng;
};

// Checks the invariants every editing operation keeps (including the
// absence of adjacent ranges) and that the set covers exactly `model`.
template <typename Set>
void expect_matches(const Set& s, const Points& model) {
  uint64_t sum = 0;
  bool have_prev = false;
  uint64_t prev_end = 0;
  for (auto it = s.begin(); it != s.end(); ++it) {
    ASSERT_GT(uint64_t(it.get_len()), 0u);
    if (have_prev) {
      ASSERT_GT(uint64_t(it.get_start()), prev_end) << text(s);
    }
    have_prev = true;
    prev_end = uint64_t(it.get_end());
    sum += uint64_t(it.get_len());
  }
  ASSERT_EQ(s.size(), sum);
  ASSERT_EQ(pairs_of(s), runs_of(model)) << text(s);
}

template <typename Set>
void run_model(uint64_t seed, int steps) {
  using T = typename Set::offset_type;
  Model r(seed);
  Set s;
  Points model;

  for (int step = 0; step < steps; ++step) {
    const int op = static_cast<int>(r.pick(12));
    SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " set " << text(s));
    const uint64_t start = r.pick(universe);
    const uint64_t len = r.pick(30);
    switch (op) {
      case 0: {
        s.union_insert(T(start), T(len));
        for (uint64_t x = start; x < start + len; ++x) {
          model.insert(x);
        }
        break;
      }
      case 1: {
        // insert of a free range (strict), or non-strict erase of anything.
        if constexpr (is_strict<Set>) {
          if (len == 0 || touches(model, start, len)) {
            break;
          }
          T out_start{}, out_len{};
          s.insert(T(start), T(len), &out_start, &out_len);
          for (uint64_t x = start; x < start + len; ++x) {
            model.insert(x);
          }
          // The outputs name the run that now holds the range.
          bool found = false;
          for (auto [rs, rl] : runs_of(model)) {
            if (rs <= start && start < rs + rl) {
              EXPECT_EQ(uint64_t(out_start), rs);
              EXPECT_EQ(uint64_t(out_len), rl);
              found = true;
            }
          }
          EXPECT_TRUE(found);
        } else {
          s.erase(T(start), T(len));
          for (uint64_t x = start; x < start + len; ++x) {
            model.erase(x);
          }
        }
        break;
      }
      case 2: {
        // Erase a piece of one range; strict sets may hand the remnants to a
        // claim callback.
        if (s.empty()) {
          break;
        }
        auto it = s.begin();
        std::advance(it, r.pick(s.num_intervals()));
        const uint64_t rs = uint64_t(it.get_start());
        const uint64_t rl = uint64_t(it.get_len());
        const uint64_t off = rs + r.pick(rl);
        const uint64_t n = r.pick(rs + rl - off) + 1;
        if constexpr (is_strict<Set>) {
          const bool with_claim = r.pick(2) == 0;
          const bool take_before = r.pick(2) == 0;
          const bool take_after = r.pick(2) == 0;
          Pairs offered;
          std::function<bool(T, T)> claim;
          if (with_claim) {
            claim = [&](T cs, T cl) {
              offered.emplace_back(uint64_t(cs), uint64_t(cl));
              return uint64_t(cs) < off ? take_before : take_after;
            };
          }
          s.erase(T(off), T(n), claim);
          for (uint64_t x = off; x < off + n; ++x) {
            model.erase(x);
          }
          Pairs expected_offers;
          if (with_claim && off > rs) {
            expected_offers.emplace_back(rs, off - rs);
          }
          if (with_claim && off + n < rs + rl) {
            expected_offers.emplace_back(off + n, rs + rl - off - n);
          }
          EXPECT_EQ(offered, expected_offers);
          for (auto [cs, cl] : offered) {
            if (cs < off ? take_before : take_after) {
              for (uint64_t x = cs; x < cs + cl; ++x) {
                model.erase(x);
              }
            }
          }
        } else {
          s.erase(T(off), T(n));
          for (uint64_t x = off; x < off + n; ++x) {
            model.erase(x);
          }
        }
        break;
      }
      case 3: {
        // subtract: for strict sets one piece of each of some ranges.
        Set other;
        if constexpr (is_strict<Set>) {
          for (auto it = s.begin(); it != s.end(); ++it) {
            if (r.pick(2) == 0) {
              continue;
            }
            const uint64_t rs = uint64_t(it.get_start());
            const uint64_t rl = uint64_t(it.get_len());
            const uint64_t off = rs + r.pick(rl);
            other.insert(T(off), T(r.pick(rs + rl - off) + 1));
          }
        } else {
          other = make<Set>(r.random_pairs());
        }
        s.subtract(other);
        for (const auto& [os, ol] : other) {
          for (uint64_t x = os; x < uint64_t(os) + uint64_t(ol); ++x) {
            model.erase(x);
          }
        }
        break;
      }
      case 4: {
        const Pairs pairs = r.random_pairs();
        const Set other = make<Set>(pairs);
        const Points other_points = points_of(pairs);
        Points both;
        for (uint64_t x : model) {
          if (other_points.count(x)) {
            both.insert(x);
          }
        }
        if (r.pick(2) == 0) {
          s.intersection_of(other);
        } else {
          // Both argument orders must give the same set.
          Set copy = s;
          Set result;
          if (r.pick(2) == 0) {
            result.intersection_of(copy, other);
          } else {
            result.intersection_of(other, copy);
          }
          s.swap(result);
        }
        model = both;
        break;
      }
      case 5: {
        const Pairs pairs = r.random_pairs();
        const Set other = make<Set>(pairs);
        if (r.pick(2) == 0) {
          s.union_of(other);
        } else {
          Set copy = s;
          s.union_of(other, copy);
        }
        for (uint64_t x : points_of(pairs)) {
          model.insert(x);
        }
        break;
      }
      case 6: {
        Set span;
        span.span_of(s, T(start), T(len));
        Points first;
        for (auto it = model.lower_bound(start); it != model.end() && first.size() < len; ++it) {
          first.insert(*it);
        }
        expect_matches(span, first);
        break;
      }
      case 7: {
        if (r.pick(4) != 0) {
          break;  // keep the sets from filling up
        }
        const uint64_t al = r.pick(7) + 1;
        s.align(T(al));
        Points widened;
        for (auto [rs, rl] : runs_of(model)) {
          const uint64_t lo = rs / al * al;
          const uint64_t hi = (rs + rl + al - 1) / al * al;
          for (uint64_t x = lo; x < hi; ++x) {
            widened.insert(x);
          }
        }
        model = widened;
        break;
      }
      case 8: {
        const bool contained = len > 0 ? covers(model, start, len) : model.count(start) > 0;
        EXPECT_EQ(s.contains(T(start), T(len)), contained) << start << "~" << len;
        if (len > 0) {
          EXPECT_EQ(s.intersects(T(start), T(len)), touches(model, start, len))
              << start << "~" << len;
        }
        break;
      }
      case 9: {
        // Subsets of both ratio classes: a piece of the set itself or a
        // random set.
        Pairs pairs;
        if (r.pick(2) == 0 && !s.empty()) {
          for (auto it = s.begin(); it != s.end(); ++it) {
            if (r.pick(3) == 0) {
              pairs.emplace_back(uint64_t(it.get_start()), r.pick(uint64_t(it.get_len())) + 1);
            }
          }
        } else {
          pairs = r.random_pairs();
        }
        const Set small = make<Set>(pairs);
        Points small_points = points_of(pairs);
        bool subset = true;
        for (uint64_t x : small_points) {
          subset = subset && model.count(x) > 0;
        }
        EXPECT_EQ(small.subset_of(s), subset) << text(small);
        break;
      }
      case 10: {
        auto it = s.find_inc(T(start));
        auto want = model.lower_bound(start);
        if (want == model.end()) {
          EXPECT_TRUE(it == s.end());
        } else {
          ASSERT_TRUE(it != s.end());
          EXPECT_LE(uint64_t(it.get_start()), *want);
          EXPECT_GT(uint64_t(it.get_end()), *want);
        }
        break;
      }
      case 11: {
        if (r.pick(20) == 0) {
          s.clear();
          model.clear();
        }
        break;
      }
    }
    expect_matches(s, model);
    if (testing::Test::HasFatalFailure()) {
      return;
    }
  }
  // The encoding round-trips, ending exactly behind the set.
  if constexpr (vexo::denc_supported<T>) {
    vexo::bufferlist bl;
    vexo::encode(s, bl);
    vexo::encode(uint32_t{0xfeedf00d}, bl);
    size_t bound = 0;
    vexo::denc(s, bound);
    EXPECT_GE(bound, bl.length() - 4);
    Set back = make<Set>({{1, 1}});
    auto it = bl.cbegin();
    vexo::decode(back, it);
    EXPECT_TRUE(back == s) << text(back);
    uint32_t trailer = 0;
    vexo::decode(trailer, it);
    EXPECT_EQ(trailer, 0xfeedf00du);
  }
  // The two printers agree for integer values in decimal.
  if constexpr (std::is_integral_v<T>) {
    EXPECT_EQ(fmt::format("{}", s), text(s));
  }
}

// Random operations on every instance against a set of covered points. The
// seed is printed and can be set with VEXO_INTERVAL_SET_SEED.
TEST(interval_set, RandomOperationsMatchAPointModel) {
  uint64_t seed = std::random_device()();
  if (const char* env = std::getenv("VEXO_INTERVAL_SET_SEED")) {
    seed = std::strtoull(env, nullptr, 10);
  }
  std::cout << "VEXO_INTERVAL_SET_SEED=" << seed << std::endl;
  SCOPED_TRACE(testing::Message() << "VEXO_INTERVAL_SET_SEED=" << seed);
  constexpr int steps = 3000;
  {
    SCOPED_TRACE("u64 std::map strict");
    run_model<u64_set>(seed, steps);
  }
  {
    SCOPED_TRACE("u64 std::map non-strict");
    run_model<u64_loose>(seed, steps);
  }
  {
    SCOPED_TRACE("u64 flat_map non-strict");
    run_model<u64_flat>(seed, steps);
  }
  {
    SCOPED_TRACE("u64 btree strict");
    run_model<u64_btree>(seed, steps);
  }
  {
    SCOPED_TRACE("u32 std::map strict");
    run_model<u32_set>(seed, steps);
  }
  {
    SCOPED_TRACE("snapid_t std::map strict");
    run_model<snap_set>(seed, steps);
  }
  {
    SCOPED_TRACE("snapid_t osdmap flat_map strict");
    run_model<snap_osdmap>(seed, steps);
  }
  {
    SCOPED_TRACE("inodeno_t std::map strict");
    run_model<ino_set>(seed, steps);
  }
}

// --- exact examples ---------------------------------------------------------

struct EditCase {
  const char* name;
  Pairs before;
  std::function<void(u64_set&)> edit;
  Pairs after;
  uint64_t total;
};

TEST(interval_set, EditingExamples) {
  uint64_t out_start = 99, out_len = 99;
  const std::vector<EditCase> cases = {
      {"insert merges with the range before",
       {{0, 10}},
       [](u64_set& s) { s.insert(10, 5); },
       {{0, 15}},
       15},
      {"insert bridges two ranges",
       {{0, 5}, {10, 5}},
       [&](u64_set& s) { s.insert(5, 5, &out_start, &out_len); },
       {{0, 15}},
       15},
      {"insert merges with the range after",
       {{10, 5}},
       [](u64_set& s) { s.insert(5, 5); },
       {{5, 10}},
       10},
      {"insert stays apart",
       {{0, 5}, {20, 5}},
       [](u64_set& s) { s.insert(10, 5); },
       {{0, 5}, {10, 5}, {20, 5}},
       15},
      {"union_insert swallows and merges",
       {{0, 10}, {12, 5}},
       [](u64_set& s) { s.union_insert(5, 10); },
       {{0, 17}},
       17},
      {"union_insert of length 0",
       {{0, 10}},
       [](u64_set& s) { s.union_insert(20, 0); },
       {{0, 10}},
       10},
      {"union_insert touching",
       {{0, 10}},
       [](u64_set& s) { s.union_insert(10, 5); },
       {{0, 15}},
       15},
      {"union_insert over several from before",
       {{2, 2}, {6, 2}, {10, 2}, {20, 1}},
       [](u64_set& s) { s.union_insert(0, 11); },
       {{0, 12}, {20, 1}},
       13},
      {"union_insert inside one range",
       {{0, 10}},
       [](u64_set& s) { s.union_insert(2, 3); },
       {{0, 10}},
       10},
      {"strict erase splits", {{0, 10}}, [](u64_set& s) { s.erase(3, 4); }, {{0, 3}, {7, 3}}, 6},
      {"strict erase with a claim taking every piece",
       {{0, 10}},
       [](u64_set& s) { s.erase(3, 4, [](uint64_t, uint64_t) { return true; }); },
       {},
       0},
      {"strict erase with a claim taking the tail only",
       {{0, 10}, {20, 5}},
       [](u64_set& s) { s.erase(3, 4, [](uint64_t start, uint64_t) { return start == 7; }); },
       {{0, 3}, {20, 5}},
       8},
      {"strict erase of a whole range",
       {{0, 10}, {20, 5}},
       [](u64_set& s) { s.erase(0, 10); },
       {{20, 5}},
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    u64_set s = make<u64_set>(c.before);
    c.edit(s);
    EXPECT_EQ(pairs_of(s), c.after);
    EXPECT_EQ(s.size(), c.total);
  }
  EXPECT_EQ(out_start, 0u);
  EXPECT_EQ(out_len, 15u);
}

TEST(interval_set, NonStrictEraseAndSubtract) {
  u64_loose s = make<u64_loose>({{0, 10}, {20, 10}});
  s.erase(5, 20);
  EXPECT_EQ(pairs_of(s), (Pairs{{0, 5}, {25, 5}}));
  EXPECT_EQ(s.size(), 10u);
  s.erase(40, 5);
  EXPECT_EQ(pairs_of(s), (Pairs{{0, 5}, {25, 5}}));
  EXPECT_EQ(s.size(), 10u);
  s.erase(2, 0);
  EXPECT_EQ(pairs_of(s), (Pairs{{0, 5}, {25, 5}}));

  u64_loose t = make<u64_loose>({{0, 100}});
  t.subtract(make<u64_loose>({{10, 10}, {50, 10}, {95, 50}, {200, 5}}));
  EXPECT_EQ(pairs_of(t), (Pairs{{0, 10}, {20, 30}, {60, 35}}));
  EXPECT_EQ(t.size(), 75u);
  t.subtract(u64_loose());
  EXPECT_EQ(t.size(), 75u);
  t.subtract(t);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.size(), 0u);

  u64_set strict = make<u64_set>({{0, 100}});
  strict.subtract(make<u64_set>({{10, 10}, {50, 10}}));
  EXPECT_EQ(pairs_of(strict), (Pairs{{0, 10}, {20, 30}, {60, 40}}));
}

TEST(interval_set, IntersectionBothWalks) {
  struct Case {
    const char* name;
    Pairs a;
    Pairs b;
    Pairs want;
  };
  const std::vector<Case> cases = {
      {"merge walk (ratio 5)", {{0, 100}}, {{10, 10}, {50, 10}}, {{10, 10}, {50, 10}}},
      {"lopsided (ratio 100)", {{0, 1000}}, {{10, 10}}, {{10, 10}}},
      {"lopsided, pieces over several ranges",
       {{0, 10}, {20, 10}, {40, 1000}},
       {{5, 20}, {35, 10}},
       {{5, 5}, {20, 5}, {40, 5}}},
      {"lopsided, identical runs",
       {{0, 10}, {20, 10}, {40, 1000}},
       {{0, 10}, {20, 10}},
       {{0, 10}, {20, 10}}},
      {"merge walk, identical runs then overlap",
       {{0, 10}, {20, 10}, {40, 10}},
       {{0, 10}, {20, 10}, {45, 20}},
       {{0, 10}, {20, 10}, {45, 5}}},
      {"disjoint", {{0, 10}}, {{10, 10}}, {}},
      {"one side empty", {{0, 10}}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const u64_set a = make<u64_set>(c.a);
    const u64_set b = make<u64_set>(c.b);
    for (bool swap_args : {false, true}) {
      u64_set r = make<u64_set>({{500, 1}});  // replaced, not added to
      r.intersection_of(swap_args ? b : a, swap_args ? a : b);
      EXPECT_EQ(pairs_of(r), c.want);
      u64_set in_place = a;
      in_place.intersection_of(b);
      EXPECT_EQ(pairs_of(in_place), c.want);
    }
  }
}

TEST(interval_set, QueriesExamples) {
  EXPECT_TRUE(u64_set().subset_of(u64_set()));
  EXPECT_TRUE(u64_set().subset_of(make<u64_set>({{0, 10}})));
  EXPECT_TRUE(make<u64_set>({{2, 3}}).subset_of(make<u64_set>({{0, 10}})));
  EXPECT_FALSE(make<u64_set>({{8, 3}}).subset_of(make<u64_set>({{0, 10}})));
  EXPECT_TRUE(make<u64_set>({{20, 1}}).subset_of(make<u64_set>({{0, 1000}})));    // lookups
  EXPECT_FALSE(make<u64_set>({{999, 2}}).subset_of(make<u64_set>({{0, 1000}})));  // range end

  u64_set a = make<u64_set>({{0, 10}, {20, 10}});
  EXPECT_TRUE(a.contains(2, 8));
  EXPECT_FALSE(a.contains(5, 10));
  EXPECT_FALSE(a.contains(10, 5));
  EXPECT_TRUE(a.intersects(5, 10));
  EXPECT_FALSE(a.intersects(10, 10));
  EXPECT_TRUE(a.intersects(29, 100));
  EXPECT_EQ(a.range_start(), 0u);
  EXPECT_EQ(a.range_end(), 30u);
  EXPECT_EQ(a.num_intervals(), 2u);
  EXPECT_EQ(a.find_inc(12).get_start(), 20u);
  EXPECT_EQ(a.find_inc(9).get_start(), 0u);
  EXPECT_TRUE(a.find_inc(30) == a.end());

  u64_set span;
  span.span_of(a, 5, 10);
  EXPECT_EQ(pairs_of(span), (Pairs{{5, 5}, {20, 5}}));
  span.span_of(a, 5, 0);
  EXPECT_TRUE(span.empty());
  span.span_of(a, 12, 100);
  EXPECT_EQ(pairs_of(span), (Pairs{{20, 10}}));

  u64_flat f = make<u64_flat>({{100, 10}, {5000, 10}});
  f.align(4096);
  EXPECT_EQ(pairs_of(f), (Pairs{{0, 8192}}));
  EXPECT_EQ(f.size(), 8192u);
  u64_flat g = make<u64_flat>({{4, 1}, {12, 1}});
  g.align(3);  // any alignment, not only powers of two
  EXPECT_EQ(pairs_of(g), (Pairs{{3, 3}, {12, 3}}));
}

TEST(interval_set, Printers) {
  u64_set s = make<u64_set>({{0, 4096}, {8192, 4096}});
  EXPECT_EQ(text(s), "[0~4096,8192~4096]");
  EXPECT_EQ(fmt::format("{}", s), "[0~4096,8192~4096]");
  EXPECT_EQ(text(u64_set()), "[]");
  EXPECT_EQ(fmt::format("{}", u64_set()), "[]");

  // The stream's number base applies; fmt is always decimal.
  std::ostringstream hex;
  hex << std::hex << s;
  EXPECT_EQ(hex.str(), "[0~1000,2000~1000]");

  // Values print in their type's own form.
  snap_set snaps = make<snap_set>({{16, 4}});
  snaps.union_insert(snapid_t(VEXO_NOSNAP), snapid_t(1));
  EXPECT_EQ(text(snaps), "[10~4,head~1]");
  EXPECT_EQ(fmt::format("{}", snaps), "[16~4,18446744073709551614~1]");
  ino_set inos = make<ino_set>({{0x100, 0x10}});
  EXPECT_EQ(text(inos), "[0x100~0x10]");
  EXPECT_EQ(fmt::format("{}", inos), "[256~16]");

  std::ostringstream after;
  after << inodeno_t(255) << " " << 255;
  EXPECT_EQ(after.str(), "0xff 255");
}

// --- contract checks --------------------------------------------------------

TEST(interval_set, ContractViolationsAbort) {
  struct Case {
    const char* condition_regex;
    std::function<void()> misuse;
  };
  const std::vector<Case> cases = {
      {"false",
       [] {
         make<u64_set>({{0, 10}}).insert(5, 10);
       }},
      {"p->first > start\\+len",
       [] {
         make<u64_set>({{10, 10}}).insert(5, 10);
       }},
      {"p->first > start\\+len",
       [] {
         make<u64_set>({{10, 10}}).insert(10, 5);
       }},
      {"n == m.end\\(\\) \\|\\| start \\+ len < n->first",
       [] {
         make<u64_set>({{0, 10}, {12, 5}}).insert(10, 5);
       }},
      {"len > 0",
       [] {
         make<u64_set>({{0, 10}}).insert(20, 0);
       }},
      {"len > 0",
       [] {
         (void)make<u64_set>({{0, 10}}).intersects(20, 0);
       }},
      {"p != m.end\\(\\)",
       [] {
         make<u64_set>({{0, 10}}).erase(20, 1);
       }},
      {"p->first <= start",
       [] {
         make<u64_set>({{10, 10}}).erase(5, 10);
       }},
      {"p->second >= before\\+len",
       [] {
         make<u64_set>({{0, 10}}).erase(5, 10);
       }},
      {"!empty\\(\\)", [] { (void)u64_set().range_start(); }},
      {"!empty\\(\\)", [] { (void)u64_set().range_end(); }},
      {"&a != this",
       [] {
         u64_set s = make<u64_set>({{0, 10}});
         s.intersection_of(s, make<u64_set>({{0, 1}}));
       }},
      {"&b != this",
       [] {
         u64_set s = make<u64_set>({{0, 10}});
         s.intersection_of(make<u64_set>({{0, 1}}), s);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition_regex);
    EXPECT_DEATH(c.misuse(), std::string("FAILED vexo_assert\\(") + c.condition_regex + "\\)");
  }
}

// --- encoding ---------------------------------------------------------------

// The wire bytes of a count and 64-bit pairs, written by hand.
vexo::bufferlist wire(uint32_t count, const Pairs& pairs) {
  vexo::bufferlist bl;
  vexo::encode(count, bl);
  for (auto [start, len] : pairs) {
    vexo::encode(start, bl);
    vexo::encode(len, bl);
  }
  return bl;
}

std::string hex_of(const vexo::bufferlist& bl) {
  std::string out;
  for (char c : bl.to_str()) {
    out += fmt::format("{:02x}", static_cast<uint8_t>(c));
  }
  return out;
}

TEST(interval_set, EncodingIsTheBareMap) {
  vexo::bufferlist bl;
  vexo::encode(make<u64_set>({{0, 4096}, {8192, 4096}}), bl);
  EXPECT_EQ(hex_of(bl),
            "02000000"
            "0000000000000000"
            "0010000000000000"
            "0020000000000000"
            "0010000000000000");
  bl.clear();
  vexo::encode(make<u32_set>({{1, 2}}), bl);
  EXPECT_EQ(hex_of(bl),
            "01000000"
            "01000000"
            "02000000");
  bl.clear();
  vexo::encode(make<ino_set>({{0x1000, 0x10}}), bl);
  EXPECT_EQ(hex_of(bl),
            "01000000"
            "0010000000000000"
            "1000000000000000");
  bl.clear();
  vexo::encode(make<snap_osdmap>({{2, 1}}), bl);
  EXPECT_EQ(hex_of(bl),
            "01000000"
            "0200000000000000"
            "0100000000000000");
  bl.clear();
  vexo::encode(u64_flat(), bl);
  EXPECT_EQ(hex_of(bl), "00000000");
}

TEST(interval_set, DecodeKeepsFirstOfRepeatedStartsAndTouchingRanges) {
  struct Case {
    const char* name;
    Pairs wire_pairs;
    Pairs want;
    uint64_t total;
  };
  const std::vector<Case> cases = {
      {"repeated start", {{0, 10}, {0, 20}}, {{0, 10}}, 10},
      {"repeated start further back", {{0, 10}, {20, 5}, {0, 7}}, {{0, 10}, {20, 5}}, 15},
      {"touching ranges stay apart", {{0, 5}, {5, 5}}, {{0, 5}, {5, 5}}, 10},
      {"a range ending at the largest value", {{UINT64_MAX - 10, 10}}, {{UINT64_MAX - 10, 10}}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vexo::bufferlist bl = wire(static_cast<uint32_t>(c.wire_pairs.size()), c.wire_pairs);
    u64_set s = make<u64_set>({{100, 1}});
    auto it = bl.cbegin();
    vexo::decode(s, it);
    EXPECT_TRUE(it.end());
    EXPECT_EQ(pairs_of(s), c.want);
    EXPECT_EQ(s.size(), c.total);
  }

  // A decoded pair of touching ranges answers queries correctly.
  vexo::bufferlist bl = wire(2, {{0, 5}, {5, 5}});
  u64_set touching;
  auto it = bl.cbegin();
  vexo::decode(touching, it);
  EXPECT_FALSE(make<u64_set>({{0, 10}}).subset_of(touching));
  EXPECT_TRUE(make<u64_set>({{1, 3}}).subset_of(touching));
  u64_set both;
  both.intersection_of(touching, make<u64_set>({{3, 4}}));
  EXPECT_EQ(pairs_of(both), (Pairs{{3, 2}, {5, 2}}));
}

// Pairs that would break the invariants come from corrupt data or a peer;
// they are refused at decode instead of failing a check on a later edit.
TEST(interval_set, DecodeRefusesBrokenIntervals) {
  struct Case {
    const char* name;
    Pairs wire_pairs;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"zero length", {{0, 10}, {20, 0}}, "interval_set decode: zero-length interval 20~0"},
      {"overlap", {{0, 10}, {5, 10}}, "interval_set decode: overlapping interval 5~10"},
      {"out of order", {{20, 5}, {0, 5}}, "interval_set decode: out-of-order interval 0~5"},
      {"past the largest value",
       {{UINT64_MAX - 5, 10}},
       "interval_set decode: wrapping interval 18446744073709551610~10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vexo::bufferlist bl = wire(static_cast<uint32_t>(c.wire_pairs.size()), c.wire_pairs);
    u64_set s = make<u64_set>({{100, 1}});
    auto it = bl.cbegin();
    try {
      vexo::decode(s, it);
      ADD_FAILURE() << "decoded " << text(s);
    } catch (const vexo::buffer::malformed_input& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    // The set is left empty and consistent, so editing it is safe.
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.size(), 0u);
    s.insert(0, 1);
    EXPECT_EQ(s.size(), 1u);

    u64_flat f;
    auto fit = bl.cbegin();
    EXPECT_THROW(vexo::decode(f, fit), vexo::buffer::malformed_input);
    EXPECT_TRUE(f.empty());
  }
}

TEST(interval_set, DecodeOfShortDataThrowsEndOfBuffer) {
  const vexo::bufferlist full = wire(3, {{0, 10}, {20, 10}, {40, 10}});
  for (unsigned cut : {0u, 3u, 4u, 11u, 36u, 51u}) {
    SCOPED_TRACE(cut);
    vexo::bufferlist shorter;
    full.cbegin().copy(cut, shorter);
    u64_set s;
    auto it = shorter.cbegin();
    EXPECT_THROW(vexo::decode(s, it), vexo::buffer::end_of_buffer);
  }
  // A crafted count costs nothing beyond the data that is there.
  vexo::bufferlist huge = wire(0xffffffffu, {{0, 10}});
  u64_flat f;
  auto it = huge.cbegin();
  EXPECT_THROW(vexo::decode(f, it), vexo::buffer::end_of_buffer);
}

TEST(interval_set, DecodeNoheadAndFragmentedInput) {
  const u64_set s = make<u64_set>({{0, 10}, {20, 10}, {1000, 1}});
  vexo::bufferlist bl;
  s.encode_nohead(bl);
  vexo::encode(uint16_t{0xbeef}, bl);
  EXPECT_EQ(bl.length(), 3u * 16 + 2);

  // One byte per segment behind a page of padding: the pairs are copied
  // into one pointer and the cursor ends right behind them.
  vexo::bufferlist pieces;
  pieces.append(std::string(8192, 'p'));
  for (char c : bl.to_str()) {
    pieces.append(vexo::bufferptr(&c, 1));
  }
  for (vexo::bufferlist* input : {&bl, &pieces}) {
    auto it = input->cbegin();
    if (input == &pieces) {
      it += 8192;
    }
    u64_set back = make<u64_set>({{5000, 5}});
    back.decode_nohead(3, it);
    EXPECT_TRUE(back == s) << text(back);
    uint16_t trailer = 0;
    vexo::decode(trailer, it);
    EXPECT_EQ(trailer, 0xbeef);

    auto again = input->cbegin();
    if (input == &pieces) {
      again += 8192;
    }
    back.decode_nohead(0, again);
    EXPECT_TRUE(back.empty());
  }
  vexo::bufferlist nothing;
  auto none = nothing.cbegin();
  u64_set back;
  EXPECT_THROW(back.decode_nohead(1, none), vexo::buffer::end_of_buffer);

  // The counted form through a fragmented list.
  vexo::bufferlist counted;
  vexo::encode(s, counted);
  vexo::bufferlist fragmented;
  for (char c : counted.to_str()) {
    fragmented.append(vexo::bufferptr(&c, 1));
  }
  auto it = fragmented.cbegin();
  vexo::decode(back, it);
  EXPECT_TRUE(back == s);
  EXPECT_TRUE(it.end());
}

// --- map kinds --------------------------------------------------------------

TEST(interval_set, PooledMapKindsAreCounted) {
  auto& alloc_pool = mempool::radoderaz_alloc::get_pool();
  auto& osdmap_pool = mempool::osdmap::get_pool();
  const auto alloc_before = alloc_pool.allocated_bytes();
  const auto osdmap_before = osdmap_pool.allocated_bytes();
  {
    u64_btree free_extents;
    snap_osdmap queue;
    for (uint64_t i = 0; i < 1000; ++i) {
      free_extents.insert(i * 8192, 4096);
      queue.insert(snapid_t(i * 3), snapid_t(1));
    }
    EXPECT_GT(alloc_pool.allocated_bytes(), alloc_before);
    EXPECT_GT(osdmap_pool.allocated_bytes(), osdmap_before);
    EXPECT_EQ(free_extents.num_intervals(), 1000u);
    EXPECT_EQ(queue.size(), 1000u);
  }
  EXPECT_EQ(alloc_pool.allocated_bytes(), alloc_before);
  EXPECT_EQ(osdmap_pool.allocated_bytes(), osdmap_before);
}

}  // namespace interval_set_test
