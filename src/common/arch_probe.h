// Processor features, read once by CPUID and XGETBV while the program loads.
// Each flag is 0 or 1 and stays 0 until the probe has run.
#pragma once

#include <cstdint>

extern int vexo_arch_probed;

extern int vexo_arch_intel_pclmul;
extern int vexo_arch_intel_sse42;
extern int vexo_arch_intel_sse41;
extern int vexo_arch_intel_ssse3;
extern int vexo_arch_intel_sse3;
extern int vexo_arch_intel_sse2;
extern int vexo_arch_intel_aesni;
// AVX-512 F, DQ, CD, BW and VL with VBMI2, GFNI, VAES, VPCLMULQDQ, VNNI,
// BITALG and VPOPCNTDQ, and the operating system saving their state.
extern int vexo_arch_intel_avx512_vpclmul;

// Runs vexo_arch_intel_probe unless it has run already; returns 1.
int vexo_arch_probe();
// Sets the flags; returns 1 when the processor lacks the basic feature leaf
// (no flag set), else 0.
int vexo_arch_intel_probe();
// The extended control register `index`. REQUIRES: the operating system
// enabled XSAVE (CPUID leaf 1, ECX bit 27).
uint64_t vexo_xgetbv(uint32_t index);
