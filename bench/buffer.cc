// Speed of buffer lists against plain-memory baselines, measured in the same
// run. Prints one line per target:
//   <name>: ratio <baseline time / measured time> (target >= <min>) ok|FAIL
// Options: --check exits 1 when a ratio is below its target; --rounds N sets
// the number of timed rounds (best of N, default 15).
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/buffer.h"

namespace {

using steady = std::chrono::steady_clock;
using vexo::bufferlist;
using vexo::bufferptr;
namespace buffer = vexo::buffer;

struct RatioTarget {
  std::string name;
  double min_ratio;
  std::string unavailable;  // non-empty: why the target is skipped here
  std::function<void()> measured;
  std::function<void()> baseline;
};

// Seconds per call: the best of `rounds` samples, each long enough to
// swamp the clock's resolution.
class Timer {
 public:
  explicit Timer(std::function<void()> op) : op_(std::move(op)) {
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

constexpr unsigned chunk = 4096;
constexpr unsigned chunks = 1024;
constexpr unsigned list_bytes = chunk * chunks;  // 4 MiB
constexpr unsigned append_total = 64u << 20;

// A list of 1,024 separate 4 KiB buffers, and the same bytes flat.
struct Fixture {
  bufferlist segmented;
  std::vector<char> flat;
  std::vector<char> scratch;
  Fixture() : flat(list_bytes), scratch(list_bytes) {
    for (unsigned i = 0; i < list_bytes; ++i) {
      flat[i] = static_cast<char>(i * 131 + (i >> 12));
    }
    for (unsigned i = 0; i < chunks; ++i) {
      segmented.append(bufferptr(flat.data() + i * chunk, chunk));
    }
  }
};

std::vector<RatioTarget> buffer_targets(Fixture& f) {
  std::vector<RatioTarget> out;
  char* flat = f.flat.data();
  char* scratch = f.scratch.data();
  bufferlist* seg = &f.segmented;

  out.push_back({"append 8-byte values to 64 MiB vs std::string::append (reserved)", 0.8, "",
                 [] {
                   bufferlist bl;
                   for (uint64_t v = 0; v < append_total / 8; ++v) {
                     bl.append(reinterpret_cast<const char*>(&v), 8);
                   }
                   benchmark::DoNotOptimize(bl.length());
                 },
                 [] {
                   std::string s;
                   s.reserve(append_total);
                   for (uint64_t v = 0; v < append_total / 8; ++v) {
                     s.append(reinterpret_cast<const char*>(&v), 8);
                   }
                   benchmark::DoNotOptimize(s.data());
                 }});

  // Both sides copy the bytes in and out once.
  out.push_back({"append and iterate 4 KiB chunks vs memcpy in and out", 0.5, "",
                 [=] {
                   bufferlist bl;
                   for (unsigned i = 0; i < chunks; ++i) {
                     bl.append(flat + i * chunk, chunk);
                   }
                   auto it = bl.cbegin();
                   for (unsigned i = 0; i < chunks; ++i) {
                     it.copy(chunk, scratch + i * chunk);
                   }
                   benchmark::DoNotOptimize(scratch);
                 },
                 [=] {
                   std::unique_ptr<char[]> copy(new char[list_bytes]);
                   for (unsigned i = 0; i < chunks; ++i) {
                     std::memcpy(copy.get() + i * chunk, flat + i * chunk, chunk);
                   }
                   benchmark::DoNotOptimize(copy.get());
                   for (unsigned i = 0; i < chunks; ++i) {
                     std::memcpy(scratch + i * chunk, copy.get() + i * chunk, chunk);
                   }
                   benchmark::DoNotOptimize(scratch);
                 }});

  auto memcpy_all = [=] {
    std::memcpy(scratch, flat, list_bytes);
    benchmark::DoNotOptimize(scratch);
  };
  out.push_back({"append(const list&) of 1,024 x 4 KiB vs memcpy of 4 MiB", 5.0, "",
                 [=] {
                   bufferlist bl;
                   bl.append(*seg);
                   benchmark::DoNotOptimize(bl.length());
                 },
                 memcpy_all});
  out.push_back({"claim_append of 1,024 x 4 KiB vs memcpy of 4 MiB", 100.0, "",
                 [=] {
                   bufferlist bl;
                   bl.claim_append(*seg);
                   seg->claim_append(bl);
                   benchmark::DoNotOptimize(seg->length());
                 },
                 memcpy_all});

  constexpr unsigned mib = 1u << 20;
  out.push_back({"substr_of and splice of 1 MiB from the middle vs memcpy of 1 MiB", 5.0, "",
                 [=] {
                   bufferlist part;
                   part.substr_of(*seg, list_bytes / 2 - mib / 2 + 100, mib);
                   bufferlist claimed;
                   part.splice(0, mib, &claimed);
                   benchmark::DoNotOptimize(claimed.length());
                 },
                 [=] {
                   std::memcpy(scratch, flat + list_bytes / 2 - mib / 2 + 100, mib);
                   benchmark::DoNotOptimize(scratch);
                 }});

  out.push_back({"create(4096) and release vs malloc(4096) and free", 0.33, "",
                 [] {
                   bufferptr p(buffer::create(4096));
                   benchmark::DoNotOptimize(p.c_str());
                 },
                 [] {
                   void* p = std::malloc(4096);
                   benchmark::DoNotOptimize(p);
                   std::free(p);
                 }});

  // A file on tmpfs, rewritten from its start each time.
  const char* shm = "/dev/shm";
  std::string unavailable;
  auto fd = std::make_shared<int>(-1);
  if (::access(shm, W_OK) == 0) {
    std::string path = std::string(shm) + "/bench_buffer.XXXXXX";
    *fd = ::mkstemp(path.data());
    if (*fd >= 0) {
      ::unlink(path.c_str());
    }
  }
  if (*fd < 0) {
    unavailable = "no writable tmpfs at /dev/shm";
  }
  out.push_back({"write_fd of 1,024 x 4 KiB to tmpfs vs one write of 4 MiB", 0.8, unavailable,
                 [=] {
                   if (::lseek(*fd, 0, SEEK_SET) != 0 || seg->write_fd(*fd) != 0) {
                     std::abort();
                   }
                 },
                 [=] {
                   if (::lseek(*fd, 0, SEEK_SET) != 0 ||
                       ::write(*fd, flat, list_bytes) != static_cast<ssize_t>(list_bytes)) {
                     std::abort();
                   }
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

  Fixture fixture;
  std::vector<RatioTarget> targets = buffer_targets(fixture);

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
