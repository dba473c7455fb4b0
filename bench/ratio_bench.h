// The harness of the ratio benchmarks: each target times an operation
// against a baseline in the same run and prints one line
//   <name>: ratio <baseline time / measured time> (target >= <min>) ok|FAIL [<measured> ms vs <baseline> ms]
// Options: --check exits 1 when a ratio is below its target; --rounds N
// sets the number of timed rounds (best of N); --filter TEXT runs only the
// targets whose name contains TEXT.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vexo::bench {

// One measured operation against its baseline. Both run once per call and
// must feed their result to benchmark::DoNotOptimize. `prepare`, when set,
// runs untimed before every timed sample of `measured`, to put back state
// that the baseline's samples in between destroy.
struct RatioTarget {
  std::string name;
  double min_ratio;
  std::string unavailable;  // non-empty: why the target is skipped here
  std::function<void()> measured;
  std::function<void()> baseline;
  std::function<void()> prepare = {};
};

// Seconds per call: the best of the rounds' samples, each long enough to
// swamp the clock's resolution.
class Timer {
 public:
  explicit Timer(std::function<void()> op, std::function<void()> prepare = {})
      : op_(std::move(op)), prepare_(std::move(prepare)) {
    // The first call warms caches and pages; one that long needs no
    // calibration.
    if (sample() >= min_sample_seconds) {
      return;
    }
    for (iterations_ = 2;; iterations_ *= 2) {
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
    if (prepare_) {
      prepare_();
    }
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < iterations_; ++i) {
      op_();
    }
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           iterations_;
  }
  std::function<void()> op_;
  std::function<void()> prepare_;
  unsigned iterations_ = 1;
  double best_ = 1e30;
};

struct Times {
  double measured;
  double baseline;
};

// Best times of both over `rounds` rounds, interleaved so that drifts of
// the clock speed hit both alike.
inline Times measure(const RatioTarget& t, int rounds) {
  Timer measured(t.measured, t.prepare);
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
  return {measured.best(), baseline.best()};
}

// A group builds its targets (and their data) when called.
using TargetGroup = std::function<std::vector<RatioTarget>()>;

// Parses the options, runs every group's targets in order and prints their
// lines. Returns the process exit status.
inline int run_ratio_targets(int argc, char** argv, int default_rounds,
                             const std::vector<TargetGroup>& groups) {
  bool check = false;
  int rounds = default_rounds;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc &&
               std::atoi(argv[i + 1]) >= 1) {
      rounds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--filter") == 0 && i + 1 < argc) {
      filter = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--check] [--rounds N] [--filter TEXT]\n", argv[0]);
      return 2;
    }
  }

  bool failed = false;
  for (const TargetGroup& group : groups) {
    for (const RatioTarget& t : group()) {
      if (t.name.find(filter) == std::string::npos) {
        continue;
      }
      if (!t.unavailable.empty()) {
        std::printf("%s: skipped (%s)\n", t.name.c_str(), t.unavailable.c_str());
        continue;
      }
      const Times times = measure(t, rounds);
      const double ratio = times.baseline / times.measured;
      const bool ok = ratio >= t.min_ratio;
      failed |= !ok;
      std::printf("%s: ratio %.2f (target >= %g) %s [%.4g ms vs %.4g ms]\n", t.name.c_str(),
                  ratio, t.min_ratio, ok ? "ok" : "FAIL", times.measured * 1e3,
                  times.baseline * 1e3);
      std::fflush(stdout);
    }
  }
  return check && failed ? 1 : 0;
}

}  // namespace vexo::bench
