#include "common/arch_probe.h"

#include <cpuid.h>
#include <immintrin.h>

int vexo_arch_probed = 0;

int vexo_arch_intel_pclmul = 0;
int vexo_arch_intel_sse42 = 0;
int vexo_arch_intel_sse41 = 0;
int vexo_arch_intel_ssse3 = 0;
int vexo_arch_intel_sse3 = 0;
int vexo_arch_intel_sse2 = 0;
int vexo_arch_intel_aesni = 0;
int vexo_arch_intel_avx512_vpclmul = 0;

namespace arch_probe_detail {

// XCR0: SSE, AVX, opmask, ZMM0-15 upper halves and ZMM16-31 state.
constexpr uint64_t xcr0_avx512_state = (1u << 1) | (1u << 2) | (1u << 5) |
                                       (1u << 6) | (1u << 7);
// CPUID leaf 7 EBX: AVX512F, AVX512DQ, AVX512CD, AVX512BW, AVX512VL.
constexpr unsigned leaf7_ebx_avx512 = 0xD0030000;
// CPUID leaf 7 ECX: VBMI2, GFNI, VAES, VPCLMULQDQ, VNNI, BITALG, VPOPCNTDQ.
constexpr unsigned leaf7_ecx_avx512 = 0x5F40;

constexpr int bit(unsigned reg, int n) { return (reg >> n) & 1; }

}  // namespace arch_probe_detail

__attribute__((target("xsave"))) uint64_t vexo_xgetbv(uint32_t index) {
  return _xgetbv(index);
}

int vexo_arch_intel_probe() {
  using namespace arch_probe_detail;
  const unsigned max_leaf = __get_cpuid_max(0, nullptr);
  if (max_leaf == 0) {
    return 1;
  }
  unsigned eax, ebx, ecx, edx;
  __cpuid(1, eax, ebx, ecx, edx);
  vexo_arch_intel_pclmul = bit(ecx, 1);
  vexo_arch_intel_sse42 = bit(ecx, 20);
  vexo_arch_intel_sse41 = bit(ecx, 19);
  vexo_arch_intel_ssse3 = bit(ecx, 9);
  vexo_arch_intel_sse3 = bit(ecx, 0);
  vexo_arch_intel_aesni = bit(ecx, 25);
  vexo_arch_intel_sse2 = bit(edx, 26);

  // XGETBV faults unless the operating system enabled XSAVE, so OSXSAVE is
  // tested before the register is read.
  const bool os_saves_state = bit(ecx, 27);
  bool avx512 = os_saves_state &&
                (vexo_xgetbv(0) & xcr0_avx512_state) == xcr0_avx512_state &&
                max_leaf >= 7;
  if (avx512) {
    unsigned eax7, ebx7, ecx7, edx7;
    __cpuid_count(7, 0, eax7, ebx7, ecx7, edx7);
    avx512 = (ebx7 & leaf7_ebx_avx512) == leaf7_ebx_avx512 &&
             (ecx7 & leaf7_ecx_avx512) == leaf7_ecx_avx512;
  }
  vexo_arch_intel_avx512_vpclmul = avx512;
  return 0;
}

int vexo_arch_probe() {
  if (!__atomic_load_n(&vexo_arch_probed, __ATOMIC_ACQUIRE)) {
    vexo_arch_intel_probe();
    __atomic_store_n(&vexo_arch_probed, 1, __ATOMIC_RELEASE);
  }
  return 1;
}

namespace arch_probe_detail {
// Probes while the program loads. The CRC-32C choice probes by itself as
// well, since the order of the two initialisers is not fixed.
[[maybe_unused]] const int probed_at_load = vexo_arch_probe();
}  // namespace arch_probe_detail
