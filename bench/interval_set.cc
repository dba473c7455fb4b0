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

namespace {

using steady = std::chrono::steady_clock;

// One measured operation against its baseline. Both run once per call and
// must feed their result to benchmark::DoNotOptimize.
struct RatioTarget {
  std::string name;
  double min_ratio;
  std::function<void()> measured;
  std::function<void()> baseline;
};

// Seconds per call: the best of `rounds` samples, each long enough to
// swamp the clock's resolution.
class Timer {
 public:
  explicit Timer(std::function<void()> op) : op_(std::move(op)) {
    // The first call warms caches and pages; one that long needs no
    // calibration.
    if (sample() >= min_sample_seconds) {
      return;
    }
    for (iterations_ = 1;; iterations_ *= 2) {
      if (sample() * iterations_ >= min_sample_seconds) {
        break;
      }
    }
  }
  void round() { best_ = std::min(best_, sample()); }
  double best() const { return best_; }

 private:
  static constexpr double min_sample_seconds = 0.002;
  double sample() {
    const auto start = steady::now();
    for (unsigned i = 0; i < iterations_; ++i) {
      op_();
    }
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(steady::now() - start).count() / iterations_;
  }
  std::function<void()> op_;
  unsigned iterations_ = 1;
  double best_ = 1e30;
};

// Baseline time over measured time, both best of `rounds`, interleaved so
// that drifts of the clock speed hit both alike.
double measure_ratio(const RatioTarget& t, int rounds) {
  Timer measured(t.measured);
  Timer baseline(t.baseline);
  for (int r = 0; r < rounds; ++r) {
    if (r & 1) {
      measured.round();
      baseline.round();
    } else {
      baseline.round();
      measured.round();
    }
  }
  return baseline.best() / measured.best();
}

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
  out.push_back({"union_insert of 1M random 4 KiB extents vs std::map::insert", 0.5,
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
  out.push_back({"intersection_of 16 x 1M intervals vs 1M x 1M (lopsided)", 100.0,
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

int usage(const char* argv0) {
  std::fprintf(stderr, "usage: %s [--check] [--rounds N]\n", argv0);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
      if (rounds < 1) {
        return usage(argv[0]);
      }
    } else {
      return usage(argv[0]);
    }
  }

  bool failed = false;
  for (const RatioTarget& t : interval_set_targets()) {
    const double ratio = measure_ratio(t, rounds);
    const bool ok = ratio >= t.min_ratio;
    failed |= !ok;
    std::printf("%s: ratio %.2f (target >= %g) %s\n", t.name.c_str(), ratio, t.min_ratio,
                ok ? "ok" : "FAIL");
    std::fflush(stdout);
  }
  return check && failed ? 1 : 0;
}
