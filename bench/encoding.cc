// Speed of the encodings against hand-written baselines, measured in the
// same run. Prints one line per target:
//   <name>: ratio <baseline time / measured time> (target >= <min>) ok|FAIL
// Options: --check exits 1 when a ratio is below its target; --rounds N sets
// the number of timed rounds (best of N, default 15); --filter TEXT measures
// only the targets whose name contains TEXT.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/hobject.h"
#include "include/encoding.h"

#include "ratio_bench.h"

namespace {

using vexo::bench::RatioTarget;

// ---------------------------------------------------------------------------
// Records: eight integers of mixed widths and a 16-byte string in one
// envelope (v1, compat 1), 56 bytes. The same record on the denc path and on
// the classic path.

constexpr size_t record_count = 1'000'000;
constexpr size_t distinct_records = 1024;
constexpr size_t record_bytes = 56;

struct fields_t {
  uint8_t a = 0;
  uint16_t b = 0;
  uint32_t c = 0;
  uint64_t d = 0;
  int8_t e = 0;
  int16_t f = 0;
  int32_t g = 0;
  int64_t h = 0;
  std::string s;
};

struct denc_record : fields_t {
  DENC(denc_record, v, p) {
    DENC_START(1, 1, p);
    vexo::denc(v.a, p);
    vexo::denc(v.b, p);
    vexo::denc(v.c, p);
    vexo::denc(v.d, p);
    vexo::denc(v.e, p);
    vexo::denc(v.f, p);
    vexo::denc(v.g, p);
    vexo::denc(v.h, p);
    vexo::denc(v.s, p);
    DENC_FINISH(p);
  }
};

struct classic_record : fields_t {
  void encode(vexo::bufferlist& bl) const {
    auto env = vexo::encode_start(1, 1, bl);
    vexo::encode(a, bl);
    vexo::encode(b, bl);
    vexo::encode(c, bl);
    vexo::encode(d, bl);
    vexo::encode(e, bl);
    vexo::encode(f, bl);
    vexo::encode(g, bl);
    vexo::encode(h, bl);
    vexo::encode(s, bl);
    vexo::encode_finish(env, bl);
  }
};

// The baselines: memcpy of the same bytes, no bounds checks.
template <typename T>
inline void put(char*& out, const T& v) {
  std::memcpy(out, &v, sizeof(T));
  out += sizeof(T);
}
template <typename T>
inline void take(const char*& in, T& v) {
  std::memcpy(&v, in, sizeof(T));
  in += sizeof(T);
}

inline void memcpy_encode(const fields_t& r, char*& out) {
  const uint8_t v = 1;
  const uint8_t compat = 1;
  const auto len = static_cast<uint32_t>(record_bytes - 6);
  put(out, v);
  put(out, compat);
  put(out, len);
  put(out, r.a);
  put(out, r.b);
  put(out, r.c);
  put(out, r.d);
  put(out, r.e);
  put(out, r.f);
  put(out, r.g);
  put(out, r.h);
  const auto slen = static_cast<uint32_t>(r.s.size());
  put(out, slen);
  std::memcpy(out, r.s.data(), slen);
  out += slen;
}

inline void memcpy_decode(const char*& in, fields_t& r) {
  uint8_t v;
  uint8_t compat;
  uint32_t len;
  take(in, v);
  take(in, compat);
  take(in, len);
  take(in, r.a);
  take(in, r.b);
  take(in, r.c);
  take(in, r.d);
  take(in, r.e);
  take(in, r.f);
  take(in, r.g);
  take(in, r.h);
  uint32_t slen;
  take(in, slen);
  r.s.assign(in, slen);
  in += slen;
}

struct RecordData {
  std::vector<denc_record> denc;
  std::vector<classic_record> classic;
  std::vector<char> flat;       // the baseline encoder's output, preallocated
  vexo::bufferlist one_buffer;  // all records in one buffer
  vexo::bufferlist segments;    // the same bytes in 64-byte segments

  RecordData() : flat(record_count * record_bytes) {
    std::mt19937_64 rng(7);
    for (size_t i = 0; i < distinct_records; ++i) {
      denc_record r;
      r.a = static_cast<uint8_t>(rng());
      r.b = static_cast<uint16_t>(rng());
      r.c = static_cast<uint32_t>(rng());
      r.d = rng();
      r.e = static_cast<int8_t>(rng());
      r.f = static_cast<int16_t>(rng());
      r.g = static_cast<int32_t>(rng());
      r.h = static_cast<int64_t>(rng());
      r.s.assign(16, static_cast<char>('a' + i % 26));
      denc.push_back(r);
      classic.push_back(classic_record{static_cast<const fields_t&>(r)});
    }
    char* out = flat.data();
    for (size_t i = 0; i < record_count; ++i) {
      memcpy_encode(denc[i % distinct_records], out);
    }
    for (size_t i = 0; i < record_count; ++i) {
      vexo::encode(denc[i % distinct_records], one_buffer);
    }
    one_buffer.rebuild();
    for (size_t off = 0; off < flat.size(); off += 64) {
      segments.append(vexo::bufferptr(flat.data() + off, 64));
    }
  }
};

// Every path must give the baseline's bytes and values, or the ratios mean
// nothing.
void check_records(const RecordData& d) {
  vexo::bufferlist classic;
  for (size_t i = 0; i < record_count; ++i) {
    vexo::encode(d.classic[i % distinct_records], classic);
  }
  const bool same = d.one_buffer.contents_equal(d.flat.data(), d.flat.size()) &&
                    classic.contents_equal(d.flat.data(), d.flat.size()) &&
                    d.segments.contents_equal(d.flat.data(), d.flat.size());
  denc_record r;
  auto it = d.segments.cbegin();
  bool decoded = true;
  for (size_t i = 0; i < record_count && decoded; ++i) {
    vexo::decode(r, it);
    decoded = r.d == d.denc[i % distinct_records].d && r.s == d.denc[i % distinct_records].s;
  }
  if (!same || !decoded || !it.end()) {
    std::fprintf(stderr, "record encodings disagree with the baseline\n");
    std::exit(2);
  }
}

std::vector<RatioTarget> record_targets() {
  auto d = std::make_shared<RecordData>();
  check_records(*d);
  auto baseline_encode = [d] {
    char* out = d->flat.data();
    benchmark::DoNotOptimize(out);
    for (size_t i = 0; i < record_count; ++i) {
      memcpy_encode(d->denc[i % distinct_records], out);
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  };
  auto baseline_decode = [d] {
    fields_t r;
    const char* in = d->flat.data();
    benchmark::DoNotOptimize(in);
    for (size_t i = 0; i < record_count; ++i) {
      memcpy_decode(in, r);
      benchmark::DoNotOptimize(r);
    }
  };
  auto decode_from = [d](const vexo::bufferlist* bl) {
    return [d, bl] {
      denc_record r;
      auto it = bl->cbegin();
      for (size_t i = 0; i < record_count; ++i) {
        vexo::decode(r, it);
        benchmark::DoNotOptimize(r);
      }
    };
  };
  std::vector<RatioTarget> out;
  out.push_back({"denc encode of 1M records vs memcpy encoder", 0.5, "",
                 [d] {
                   vexo::bufferlist bl;
                   for (size_t i = 0; i < record_count; ++i) {
                     vexo::encode(d->denc[i % distinct_records], bl);
                   }
                   benchmark::DoNotOptimize(bl.length());
                 },
                 baseline_encode});
  out.push_back({"classic encode of 1M records vs memcpy encoder", 0.3, "",
                 [d] {
                   vexo::bufferlist bl;
                   for (size_t i = 0; i < record_count; ++i) {
                     vexo::encode(d->classic[i % distinct_records], bl);
                   }
                   benchmark::DoNotOptimize(bl.length());
                 },
                 baseline_encode});
  out.push_back({"decode of 1M records from one buffer vs memcpy parser", 0.5, "",
                 decode_from(&d->one_buffer), baseline_decode});
  out.push_back({"decode of 1M records from 64-byte segments vs memcpy parser", 0.2, "",
                 decode_from(&d->segments), baseline_decode});
  return out;
}

// ---------------------------------------------------------------------------
// A vector of 1M 64-bit integers, encoded and decoded, against two memcpys
// of its 8 MB into preallocated memory.

std::vector<RatioTarget> vector_targets() {
  struct VectorData {
    std::vector<uint64_t> v;
    std::vector<uint64_t> out;
    std::vector<char> flat;
  };
  auto d = std::make_shared<VectorData>();
  d->v.resize(1'000'000);
  std::iota(d->v.begin(), d->v.end(), uint64_t{1} << 40);
  d->out.resize(d->v.size());
  d->flat.resize(d->v.size() * sizeof(uint64_t));
  auto round_trip = [d] {
    vexo::bufferlist bl;
    vexo::encode(d->v, bl);
    auto it = bl.cbegin();
    vexo::decode(d->out, it);
    benchmark::DoNotOptimize(d->out.data());
  };
  round_trip();
  if (d->out != d->v) {
    std::fprintf(stderr, "vector round trip disagrees\n");
    std::exit(2);
  }
  std::vector<RatioTarget> out;
  out.push_back({"denc encode and decode of vector<uint64_t> of 1M vs two memcpys", 0.7, "",
                 round_trip,
                 [d] {
                   const size_t n = d->v.size() * sizeof(uint64_t);
                   std::memcpy(d->flat.data(), d->v.data(), n);
                   benchmark::ClobberMemory();
                   std::memcpy(d->out.data(), d->flat.data(), n);
                   benchmark::DoNotOptimize(d->out.data());
                 }});
  return out;
}

// ---------------------------------------------------------------------------
// Sorting 1M object identifiers (two pools, random hashes, names of 10 to
// 40 bytes) against sorting the same keys as tuples of the fields the order
// compares: pool, bit-reversed hash, namespace, key, name, snap. Each call
// copies the unsorted values into a work vector, whose strings keep their
// storage from call to call, and sorts it.

std::vector<RatioTarget> hobject_sort_targets() {
  using TupleKey = std::tuple<int64_t, uint32_t, std::string, std::string, std::string, uint64_t>;
  struct SortData {
    std::vector<hobject_t> objects;
    std::vector<TupleKey> tuples;
    std::vector<hobject_t> work_objects;
    std::vector<TupleKey> work_tuples;
  };
  constexpr size_t count = 1'000'000;
  auto d = std::make_shared<SortData>();
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<int> length(10, 40);
  std::uniform_int_distribution<int> letter('a', 'z');
  d->objects.reserve(count);
  d->tuples.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string name(static_cast<size_t>(length(rng)), ' ');
    for (char& c : name) {
      c = static_cast<char>(letter(rng));
    }
    const auto hash = static_cast<uint32_t>(rng());
    const int64_t pool = static_cast<int64_t>(rng() & 1) + 1;
    d->objects.emplace_back(object_t(name), "", VEXO_NOSNAP, hash, pool, "");
    d->tuples.emplace_back(pool, reverse_bits(hash), "", "", name, VEXO_NOSNAP);
  }
  d->work_objects = d->objects;
  d->work_tuples = d->tuples;
  std::vector<RatioTarget> out;
  out.push_back({"sort of 1M hobject_t vs sort of 1M std::tuple keys", 0.5, "",
                 [d] {
                   std::copy(d->objects.begin(), d->objects.end(), d->work_objects.begin());
                   std::sort(d->work_objects.begin(), d->work_objects.end());
                   benchmark::DoNotOptimize(d->work_objects.data());
                 },
                 [d] {
                   std::copy(d->tuples.begin(), d->tuples.end(), d->work_tuples.begin());
                   std::sort(d->work_tuples.begin(), d->work_tuples.end());
                   benchmark::DoNotOptimize(d->work_tuples.data());
                 }});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  return vexo::bench::run_ratio_targets(argc, argv, 15,
                                        {record_targets, vector_targets, hobject_sort_targets});
}
