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

#include "ratio_bench.h"

namespace {

using vexo::bench::RatioTarget;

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

}  // namespace

int main(int argc, char** argv) {
  Buffers buffers;
  return vexo::bench::run_ratio_targets(
      argc, argv, 15,
      {[&] { return crc32c_targets(buffers); }, [&] { return list_crc_targets(buffers); }});
}
