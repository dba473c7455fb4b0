#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "common/arch_probe.h"
#include "common/crc32c.h"
#include "common/crc32c_routines.h"

namespace {

// Bit-at-a-time reference, independent of every table.
uint32_t reference_crc(uint32_t crc, unsigned char const* data, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    crc ^= data ? data[i] : 0;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ ((crc & 1) ? 0x82F63B78u : 0);
    }
  }
  return crc;
}

struct Routine {
  const char* name;
  vexo_crc32c_func_t fn;
  bool available;  // the processor has the features the routine needs
};

std::vector<Routine> all_routines() {
  vexo_arch_probe();
  return {
      {"vexo_crc32c_sctp", vexo_crc32c_sctp, true},
      {"vexo_crc32c_intel_baseline", vexo_crc32c_intel_baseline, true},
      {"vexo_crc32c_intel_fast", vexo_crc32c_intel_fast, vexo_arch_intel_sse42 != 0},
      {"vexo_crc32c_intel_fast_pclmul", vexo_crc32c_intel_fast_pclmul,
       vexo_arch_intel_sse42 && vexo_arch_intel_pclmul},
      {"vexo_crc32c_intel_fast_avx512_vpclmul", vexo_crc32c_intel_fast_avx512_vpclmul,
       vexo_arch_intel_avx512_vpclmul != 0},
      {"vexo_crc32c_func", vexo_crc32c_func, true},
  };
}

// Lengths 0 to 7, and around each block and stream boundary of the
// processor routines (3,600 = 1,920 + 960 + 480 + 240).
std::vector<unsigned> interesting_lengths() {
  std::vector<unsigned> out;
  for (unsigned n = 0; n < 8; ++n) {
    out.push_back(n);
  }
  for (unsigned center : {16u, 200u, 240u, 256u, 480u, 960u, 1920u, 3072u, 3600u, 5760u}) {
    for (unsigned n = center - 9; n <= center + 9; ++n) {
      out.push_back(n);
    }
  }
  return out;
}

const uint32_t kSeeds[] = {0, 0xFFFFFFFF, 1, 0x80000000, 0xDEADBEEF};

std::vector<unsigned char> random_bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<unsigned char> v(n);
  for (auto& b : v) {
    b = static_cast<unsigned char>(rng());
  }
  return v;
}

const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

// Pins the processor flags for the choice and restores them afterwards.
class crc32c : public testing::Test {
 protected:
  void SetUp() override {
    vexo_arch_probe();
    saved_ = {vexo_arch_intel_sse42, vexo_arch_intel_pclmul, vexo_arch_intel_avx512_vpclmul};
  }
  void TearDown() override {
    vexo_arch_intel_sse42 = saved_[0];
    vexo_arch_intel_pclmul = saved_[1];
    vexo_arch_intel_avx512_vpclmul = saved_[2];
  }
  vexo_crc32c_func_t choose(int sse42, int pclmul, int avx512) {
    vexo_arch_intel_sse42 = sse42;
    vexo_arch_intel_pclmul = pclmul;
    vexo_arch_intel_avx512_vpclmul = avx512;
    return vexo_choose_crc32();
  }
  std::array<int, 3> saved_{};
};

TEST_F(crc32c, CheckValues) {
  const std::vector<unsigned char> zeros(16, 0);
  for (const Routine& r : all_routines()) {
    SCOPED_TRACE(r.name);
    if (!r.available) {
      continue;
    }
    EXPECT_EQ(0xC9B4C048u, r.fn(0xFFFFFFFF, bytes("abc"), 3));
    EXPECT_EQ(0x562F9CCDu, r.fn(0, bytes("abc"), 3));
    EXPECT_EQ(0xBD8F6515u, r.fn(0xFFFFFFFF, zeros.data(), 16));
    EXPECT_EQ(0xBD8F6515u, r.fn(0xFFFFFFFF, nullptr, 16));
    // The standard check value with the usual seed and final inversion.
    EXPECT_EQ(0xE3069283u, ~r.fn(0xFFFFFFFF, bytes("123456789"), 9));
  }
  EXPECT_EQ(0xC9B4C048u, vexo_crc32c(0xFFFFFFFF, "abc", 3));
  EXPECT_EQ(0x562F9CCDu, vexo_crc32c(0, "abc", 3));
}

TEST_F(crc32c, LengthZeroReturnsSeedAndSeedZeroStaysZeroOverZeros) {
  const unsigned char byte = 0x5A;
  for (const Routine& r : all_routines()) {
    SCOPED_TRACE(r.name);
    if (!r.available) {
      continue;
    }
    for (uint32_t seed : kSeeds) {
      EXPECT_EQ(seed, r.fn(seed, &byte, 0));
      EXPECT_EQ(seed, r.fn(seed, nullptr, 0));
    }
    for (unsigned n : {1u, 7u, 240u, 4099u}) {
      EXPECT_EQ(0u, r.fn(0, nullptr, n)) << n;
    }
  }
}

// The table routines against the bitwise reference, everything else against
// the table routine, for every start offset modulo 8.
TEST_F(crc32c, EveryRoutineMatchesTheTableRoutine) {
  const auto lengths = interesting_lengths();
  const auto data = random_bytes(6000 + 8, 42);
  const std::vector<unsigned char> zeros(6000, 0);
  for (const Routine& r : all_routines()) {
    SCOPED_TRACE(r.name);
    if (!r.available) {
      GTEST_LOG_(INFO) << "skipping " << r.name << ": processor lacks its features";
      continue;
    }
    const bool is_table = r.fn == vexo_crc32c_sctp || r.fn == vexo_crc32c_intel_baseline;
    for (unsigned offset = 0; offset < 8; ++offset) {
      for (unsigned n : lengths) {
        for (uint32_t seed : kSeeds) {
          const unsigned char* p = data.data() + offset;
          const uint32_t want = is_table ? reference_crc(seed, p, n)
                                         : vexo_crc32c_sctp(seed, p, n);
          ASSERT_EQ(want, r.fn(seed, p, n))
              << "offset " << offset << " length " << n << " seed " << seed;
        }
      }
    }
    for (unsigned n : lengths) {
      for (uint32_t seed : kSeeds) {
        const uint32_t want = is_table ? reference_crc(seed, zeros.data(), n)
                                       : vexo_crc32c_sctp(seed, zeros.data(), n);
        ASSERT_EQ(want, r.fn(seed, nullptr, n)) << "null, length " << n << " seed " << seed;
      }
    }
  }
}

TEST_F(crc32c, ChecksumsChain) {
  const auto data = random_bytes(5000, 7);
  const uint32_t whole = vexo_crc32c(0xFFFFFFFF, data.data(), data.size());
  for (unsigned cut : {0u, 1u, 3u, 239u, 1920u, 2500u, 4999u, 5000u}) {
    SCOPED_TRACE(cut);
    const uint32_t head = vexo_crc32c(0xFFFFFFFF, data.data(), cut);
    EXPECT_EQ(whole, vexo_crc32c(head, data.data() + cut, data.size() - cut));
  }
}

TEST_F(crc32c, ZerosMatchesNullPointerChecksum) {
  std::mt19937 rng(3);
  std::vector<uint32_t> seeds(std::begin(kSeeds), std::end(kSeeds));
  for (int i = 0; i < 4; ++i) {
    seeds.push_back(rng());
  }
  const std::vector<unsigned char> zeros(1048579, 0);
  for (unsigned n : {0u, 1u, 15u, 16u, 17u, 31u, 4096u, 65535u, 1048579u}) {
    for (uint32_t seed : seeds) {
      SCOPED_TRACE(testing::Message() << "length " << n << " seed " << seed);
      const uint32_t want = vexo_crc32c(seed, nullptr, n);
      EXPECT_EQ(want, vexo_crc32c_zeros(seed, n));
      EXPECT_EQ(want, vexo_crc32c_sctp(seed, zeros.data(), n));
    }
  }
}

TEST_F(crc32c, ZerosOverTheLongestRun) {
  // Every row of the zero-run table, against the CRC32-instruction routine.
  vexo_arch_probe();
  if (!vexo_arch_intel_sse42) {
    GTEST_SKIP() << "processor lacks SSE 4.2";
  }
  for (uint32_t seed : {0xFFFFFFFFu, 0x12345678u}) {
    EXPECT_EQ(crc32_iscsi_zero_00(nullptr, 0xFFFFFFFFu, seed),
              vexo_crc32c_zeros(seed, 0xFFFFFFFFu));
  }
}

TEST_F(crc32c, Tables) {
  EXPECT_EQ(0xF26B8303u, sctp_crc_tableil8_o32[1]);
  EXPECT_EQ(0x493C7D27u, sctp_crc_tableil8_o88[1]);
  const vexo_crc32c_table_t* slicing[] = {
      &sctp_crc_tableil8_o32, &sctp_crc_tableil8_o40, &sctp_crc_tableil8_o48,
      &sctp_crc_tableil8_o56, &sctp_crc_tableil8_o64, &sctp_crc_tableil8_o72,
      &sctp_crc_tableil8_o80, &sctp_crc_tableil8_o88};
  for (unsigned k = 0; k < 8; ++k) {
    for (unsigned i = 0; i < 256; ++i) {
      unsigned char in[8] = {static_cast<unsigned char>(i)};
      ASSERT_EQ(reference_crc(0, in, k + 1), (*slicing[k])[i]) << "table " << k << " entry " << i;
    }
  }
  for (unsigned i = 0; i < 256; ++i) {
    ASSERT_EQ(uint64_t{sctp_crc_tableil8_o32[i]}, crc32_table_iscsi_base[i]) << i;
  }

  const uint32_t merge_entry_1[] = {0x39D3B296, 0x878A92A7, 0xBAC2FD7B, 0x6B749FB2,
                                    0xDD66CBBB};
  for (size_t t = 0; t < crc32c_zero_merge_tables.size(); ++t) {
    SCOPED_TRACE(crc32c_zero_merge_shifts[t]);
    EXPECT_EQ(merge_entry_1[t], crc32c_zero_merge_tables[t][1]);
    for (unsigned i = 0; i < 256; i += 17) {
      EXPECT_EQ(reference_crc(i, nullptr, crc32c_zero_merge_shifts[t]),
                crc32c_zero_merge_tables[t][i]) << i;
    }
  }
}

TEST_F(crc32c, TurboTable) {
  EXPECT_EQ(0xF26B8303u, crc_turbo_table[0][0]);
  EXPECT_EQ(0x00800000u, crc_turbo_table[31][31]);
  uint32_t made[32][32];
  create_turbo_table(made);
  for (int r = 0; r < 32; ++r) {
    for (int i = 0; i < 32; ++i) {
      ASSERT_EQ(crc_turbo_table[r][i], made[r][i]) << "row " << r << " entry " << i;
    }
  }
  // The low rows by their definition.
  for (int r = 0; r <= 12; ++r) {
    for (int i = 0; i < 32; i += 5) {
      ASSERT_EQ(vexo_crc32c_sctp(uint32_t{1} << i, nullptr, 1u << r), crc_turbo_table[r][i])
          << "row " << r << " entry " << i;
    }
  }
}

TEST_F(crc32c, ChoiceFirstMatchWins) {
  EXPECT_EQ(vexo_crc32c_sctp, choose(0, 0, 0));
  EXPECT_EQ(vexo_crc32c_sctp, choose(0, 1, 0));
  EXPECT_EQ(vexo_crc32c_intel_fast, choose(1, 0, 0));
  EXPECT_EQ(vexo_crc32c_intel_fast_pclmul, choose(1, 1, 0));
  EXPECT_EQ(vexo_crc32c_intel_fast_avx512_vpclmul, choose(1, 1, 1));
}

TEST_F(crc32c, ProbeAndLoadTimeChoice) {
  vexo_arch_probe();
  EXPECT_EQ(1, vexo_arch_probed);
  EXPECT_EQ(__builtin_cpu_supports("sse4.2") ? 1 : 0, vexo_arch_intel_sse42);
  EXPECT_EQ(__builtin_cpu_supports("pclmul") ? 1 : 0, vexo_arch_intel_pclmul);
  EXPECT_EQ(__builtin_cpu_supports("sse2") ? 1 : 0, vexo_arch_intel_sse2);
  EXPECT_EQ(__builtin_cpu_supports("aes") ? 1 : 0, vexo_arch_intel_aesni);
  if (vexo_arch_intel_avx512_vpclmul) {
    EXPECT_TRUE(__builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw") &&
                __builtin_cpu_supports("vpclmulqdq"));
  }
  EXPECT_EQ(vexo_choose_crc32(), vexo_crc32c_func);
}

namespace {
// Checksummed while the program loads, possibly before the choice is made.
const uint32_t crc_at_load = vexo_crc32c(0xFFFFFFFF, "abc", 3);
}  // namespace

TEST_F(crc32c, ChoosesOnFirstUse) {
  EXPECT_EQ(0xC9B4C048u, crc_at_load);
  const vexo_crc32c_func_t chosen = vexo_crc32c_func;
  vexo_crc32c_func = vexo_crc32c_first_use;
  EXPECT_EQ(0x562F9CCDu, vexo_crc32c(0, "abc", 3));
  EXPECT_EQ(chosen, vexo_crc32c_func);
}

// ISA-L takes an int length, so runs of 2 GiB or more must be split.
TEST_F(crc32c, RunsOfTwoGibOrMore) {
  const size_t length = (size_t{1} << 31) + 4099;
  void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
  ASSERT_NE(MAP_FAILED, map) << strerror(errno);
  const auto* zeros = static_cast<const unsigned char*>(map);
  const uint32_t want = vexo_crc32c_zeros(0xFFFFFFFF, length);
  for (const Routine& r : all_routines()) {
    SCOPED_TRACE(r.name);
    if (!r.available || r.fn == vexo_crc32c_sctp || r.fn == vexo_crc32c_intel_baseline) {
      continue;  // the table routines take a while and have no int in the way
    }
    EXPECT_EQ(want, r.fn(0xFFFFFFFF, zeros, length));
  }
  munmap(map, length);
}
