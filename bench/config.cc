// Typed reads through the configuration proxy against a plain locked map
// lookup, measured in the same run. After the benchmarks it prints
//   get_val/baseline ratio: <baseline time / get_val time> (target >= 0.5) ok|FAIL
// (speed of get_val relative to the baseline). --check exits 1 below the
// target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/config_proxy.h"
#include "common/options/build_options.h"

namespace bench_config {

using steady = std::chrono::steady_clock;

constexpr std::string_view key = "osd_max_backfills";

// The same names as the schema, each mapped to a number.
struct Baseline {
  explicit Baseline(const vexo::common::ConfigProxy& conf) {
    for (const Option& o : vexo_options) {
      names.push_back(o.name);
    }
    for (unsigned i = 0; i < vexo::logging::num_subsystems; ++i) {
      names.push_back(std::string("debug_") + conf->subsys.get_name(i));
    }
    for (const auto& n : names) {
      map.emplace(n, 1);
    }
  }
  uint64_t get(std::string_view k) {
    std::lock_guard l(lock);
    const std::string copy(k);
    return map.find(copy)->second;
  }
  std::vector<std::string> names;
  std::map<std::string_view, uint64_t> map;
  std::mutex lock;
};

vexo::common::ConfigProxy& proxy() {
  static vexo::common::ConfigProxy conf(true);
  return conf;
}

Baseline& baseline() {
  static Baseline b(proxy());
  return b;
}

void BM_get_val(benchmark::State& state) {
  auto& conf = proxy();
  for (auto _ : state) {
    benchmark::DoNotOptimize(conf.get_val<uint64_t>(key));
  }
}
BENCHMARK(BM_get_val);

void BM_get_val_baseline(benchmark::State& state) {
  auto& b = baseline();
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.get(key));
  }
}
BENCHMARK(BM_get_val_baseline);

// Seconds per call, best of `rounds`.
template <typename Fn>
double best_time(Fn&& fn, int rounds) {
  constexpr unsigned calls = 200000;
  double best = 1e9;
  for (int r = 0; r < rounds; ++r) {
    const auto start = steady::now();
    for (unsigned i = 0; i < calls; ++i) {
      benchmark::DoNotOptimize(fn());
    }
    best = std::min(best, std::chrono::duration<double>(steady::now() - start).count() / calls);
  }
  return best;
}

}  // namespace bench_config

int main(int argc, char** argv) {
  bool check = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto& conf = bench_config::proxy();
  auto& base = bench_config::baseline();
  const double t_get =
      bench_config::best_time([&] { return conf.get_val<uint64_t>(bench_config::key); }, 9);
  const double t_base = bench_config::best_time([&] { return base.get(bench_config::key); }, 9);
  const double ratio = t_base / t_get;
  const bool ok = ratio >= 0.5;
  std::printf("get_val/baseline ratio: %.2f (target >= 0.5) %s\n", ratio, ok ? "ok" : "FAIL");
  return check && !ok ? 1 : 0;
}
