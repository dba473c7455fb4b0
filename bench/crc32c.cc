// Speed of the CRC-32C routines against their baselines, measured in the same
// run. Prints one line per target:
//   <name>: ratio <baseline time / measured time> (target >= <min>) ok|FAIL
// Options: --check exits 1 when a ratio is below its target; --rounds N sets
// the number of timed rounds (best of N, default 15).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/arch_probe.h"
#include "common/crc32c.h"
#include "common/crc32c_routines.h"
#include "include/buffer.h"

namespace {

using steady = std::chrono::steady_clock;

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

// Seconds per call: the best of `rounds` samples, each long enough to
// swamp the clock's resolution.
class Timer {
 public:
  explicit Timer(std::function<void()> op, std::function<void()> prepare = {})
      : op_(std::move(op)), prepare_(std::move(prepare)) {
    op_();  // warm caches and pages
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
    if (prepare_) {
      prepare_();
    }
    const auto start = steady::now();
    for (unsigned i = 0; i < iterations_; ++i) {
      op_();
    }
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(steady::now() - start).count() / iterations_;
  }
  std::function<void()> op_;
  std::function<void()> prepare_;
  unsigned iterations_ = 1;
  double best_ = 1e30;
};

// Baseline time over measured time, both best of `rounds`, interleaved so
// that drifts of the clock speed hit both alike.
double measure_ratio(const RatioTarget& t, int rounds) {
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
  return baseline.best() / measured.best();
}

constexpr unsigned flat_size = 4u << 20;

struct Buffers {
  std::vector<unsigned char> data;
  std::vector<unsigned char> zeros;
  Buffers() : data(flat_size), zeros(flat_size, 0) {
    std::mt19937 rng(1);
    for (auto& b : data) {
      b = static_cast<unsigned char>(rng());
    }
  }
};

// Flat-buffer targets of the routines and the zero-run routine.
std::vector<RatioTarget> crc32c_targets(Buffers& b) {
  unsigned char* data = b.data.data();
  unsigned char* zeros = b.zeros.data();
  vexo_arch_probe();
  std::vector<RatioTarget> out;
  out.push_back({"vexo_crc32c 4 MiB vs ISA-L crc32_iscsi", 0.9, "",
                 [=] { benchmark::DoNotOptimize(vexo_crc32c(0xFFFFFFFF, data, flat_size)); },
                 [=] { benchmark::DoNotOptimize(crc32_iscsi(data, flat_size, 0xFFFFFFFF)); }});
  out.push_back(
      {"vexo_crc32c_intel_fast 4 MiB vs ISA-L crc32_iscsi_00", 0.7,
       vexo_arch_intel_sse42 ? "" : "processor lacks SSE 4.2",
       [=] { benchmark::DoNotOptimize(vexo_crc32c_intel_fast(0xFFFFFFFF, data, flat_size)); },
       [=] { benchmark::DoNotOptimize(crc32_iscsi_00(data, flat_size, 0xFFFFFFFF)); }});
  out.push_back(
      {"vexo_crc32c_sctp 4 MiB vs vexo_crc32c_intel_baseline", 3.0, "",
       [=] { benchmark::DoNotOptimize(vexo_crc32c_sctp(0xFFFFFFFF, data, flat_size)); },
       [=] {
         benchmark::DoNotOptimize(vexo_crc32c_intel_baseline(0xFFFFFFFF, data, flat_size));
       }});
  // The seed changes from call to call so that no call can be hoisted.
  auto seed = std::make_shared<uint32_t>(0xFFFFFFFF);
  out.push_back({"vexo_crc32c_zeros 4 MiB vs vexo_crc32c of 4 MiB of zero bytes", 100.0, "",
                 [=] {
                   *seed = vexo_crc32c_zeros(*seed, flat_size) + 1;
                   benchmark::DoNotOptimize(*seed);
                 },
                 [=] {
                   *seed = vexo_crc32c(*seed, zeros, flat_size) + 1;
                   benchmark::DoNotOptimize(*seed);
                 }});
  return out;
}

// list::crc32c over 1,024 nodes of 4 KiB with its per-buffer cache. Lists
// A and B cover the same raw buffers at ranges 8 bytes apart, so checksumming
// them in turn misses on every node without any invalidation being timed.
// Each list is built on its own, as a list received or assembled by one
// owner is; building the two in lockstep would interleave their nodes in
// memory.
struct CrcLists {
  vexo::bufferlist a;
  vexo::bufferlist b;
  unsigned turn = 0;
  uint32_t seed = 1;
  explicit CrcLists(const Buffers& buffers) {
    constexpr unsigned node = 4096;
    for (unsigned i = 0; i < flat_size / node; ++i) {
      vexo::bufferptr p(vexo::buffer::create(node + 8));
      std::memcpy(p.c_str(), buffers.data.data() + i * node, node);
      std::memcpy(p.c_str() + node, buffers.data.data(), 8);
      a.append(p, 0, node);
    }
    for (const auto& p : a.buffers()) {
      vexo::bufferptr whole(p);
      whole.set_length(node + 8);
      b.append(whole, 8, node);
    }
  }
};

std::vector<RatioTarget> list_crc_targets(Buffers& b) {
  unsigned char* data = b.data.data();
  auto lists = std::make_shared<CrcLists>(b);
  auto cold = [lists] {
    const vexo::bufferlist& bl = (lists->turn++ & 1) ? lists->b : lists->a;
    benchmark::DoNotOptimize(bl.crc32c(0xFFFFFFFF));
  };
  std::vector<RatioTarget> out;
  out.push_back({"list::crc32c 1,024 x 4 KiB cold cache vs flat vexo_crc32c of 4 MiB", 0.8, "",
                 cold,
                 [=] { benchmark::DoNotOptimize(vexo_crc32c(0xFFFFFFFF, data, flat_size)); }});
  // The cold samples in between leave the buffers' entries to whichever
  // list they checksummed last, so each warm sample starts after one
  // untimed call on A: every timed call is a second call on the same list,
  // with the same seed (all hits) or with a new one (all adjusted hits).
  auto fill_a = [lists] { benchmark::DoNotOptimize(lists->a.crc32c(0xFFFFFFFF)); };
  out.push_back({"list::crc32c 1,024 x 4 KiB warm cache vs cold cache", 50.0, "",
                 [lists] { benchmark::DoNotOptimize(lists->a.crc32c(0xFFFFFFFF)); }, cold,
                 fill_a});
  out.push_back({"list::crc32c 1,024 x 4 KiB another seed (adjusted hits) vs cold cache", 10.0, "",
                 [lists] { benchmark::DoNotOptimize(lists->a.crc32c(++lists->seed)); }, cold,
                 fill_a});
  return out;
}

int usage(const char* argv0) {
  std::fprintf(stderr, "usage: %s [--check] [--rounds N]\n", argv0);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  int rounds = 15;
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

  Buffers buffers;
  // Every group of targets measured by this program.
  std::vector<RatioTarget> targets = crc32c_targets(buffers);
  for (RatioTarget& t : list_crc_targets(buffers)) {
    targets.push_back(std::move(t));
  }

  bool failed = false;
  for (const RatioTarget& t : targets) {
    if (!t.unavailable.empty()) {
      std::printf("%s: skipped (%s)\n", t.name.c_str(), t.unavailable.c_str());
      continue;
    }
    const double ratio = measure_ratio(t, rounds);
    const bool ok = ratio >= t.min_ratio;
    failed |= !ok;
    std::printf("%s: ratio %.2f (target >= %g) %s\n", t.name.c_str(), ratio, t.min_ratio,
                ok ? "ok" : "FAIL");
    std::fflush(stdout);
  }
  return check && failed ? 1 : 0;
}
