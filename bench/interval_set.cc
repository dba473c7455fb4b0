// Speed of the interval set on its hot paths against baselines measured in
// the same run. Prints one line per target:
//   <name>: ratio <baseline time / measured time> (target >= <min>) ok|FAIL
// Options: --check exits 1 when a ratio is below its target; --rounds N sets
// the number of timed rounds (best of N, default 3: one call of each
// operation on a million extents takes up to seconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "include/interval_set.h"

#include "ratio_bench.h"

namespace {

using vexo::bench::RatioTarget;

using extent_set = interval_set<uint64_t, std::map, true>;
using Extents = std::vector<std::pair<uint64_t, uint64_t>>;

constexpr uint64_t extent_len = 4096;
constexpr std::size_t extent_count = 1u << 20;

// 4 KiB extents on every other 8 KiB slot, so none touches another, in
// random order.
Extents random_extents(std::size_t count, uint64_t seed) {
  Extents out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    out.emplace_back(i * 2 * extent_len, extent_len);
  }
  std::shuffle(out.begin(), out.end(), std::mt19937_64(seed));
  return out;
}

std::vector<RatioTarget> interval_set_targets() {
  std::vector<RatioTarget> out;

  auto extents = std::make_shared<const Extents>(random_extents(extent_count, 1));
  out.push_back({"union_insert of 1M random 4 KiB extents vs std::map::insert", 0.5, "",
                 [=] {
                   extent_set s;
                   for (const auto& [off, len] : *extents) {
                     s.union_insert(off, len);
                   }
                   benchmark::DoNotOptimize(s.size());
                 },
                 [=] {
                   std::map<uint64_t, uint64_t> m;
                   for (const auto& e : *extents) {
                     m.insert(e);
                   }
                   benchmark::DoNotOptimize(m.size());
                 }});

  // Sixteen extents spread over the big set's range, half of them on its
  // extents and half in its gaps.
  auto big = std::make_shared<extent_set>();
  for (std::size_t i = 0; i < extent_count; ++i) {
    big->insert(i * 2 * extent_len, extent_len);
  }
  auto big_copy = std::make_shared<const extent_set>(*big);
  auto small = std::make_shared<extent_set>();
  for (std::size_t i = 0; i < 16; ++i) {
    const uint64_t slot = i * (extent_count / 16) * 2 + (i & 1);
    small->insert(slot * extent_len, extent_len);
  }
  out.push_back({"intersection_of 16 x 1M intervals vs 1M x 1M (lopsided)", 100.0, "",
                 [=] {
                   extent_set r;
                   r.intersection_of(*small, *big);
                   benchmark::DoNotOptimize(r.size());
                 },
                 [=] {
                   extent_set r;
                   r.intersection_of(*big, *big_copy);
                   benchmark::DoNotOptimize(r.size());
                 }});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // One call of each operation on a million extents takes up to seconds,
  // hence few rounds.
  return vexo::bench::run_ratio_targets(argc, argv, 3, {interval_set_targets});
}
