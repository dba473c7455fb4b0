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

#include "ratio_bench.h"

namespace {

using vexo::bench::RatioTarget;
using vexo::bufferlist;
using vexo::bufferptr;
namespace buffer = vexo::buffer;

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

}  // namespace

int main(int argc, char** argv) {
  Fixture fixture;
  return vexo::bench::run_ratio_targets(argc, argv, 15,
                                        {[&] { return buffer_targets(fixture); }});
}
