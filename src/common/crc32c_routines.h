// The individual CRC-32C routines behind vexo_crc32c_func, their tables and
// the ISA-L entry points they use. Every routine keeps the contract of
// common/crc32c.h and gives bit-identical results; the processor-specific
// ones may only be called when the processor has their features
// (common/arch_probe.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Portable slicing-by-8 table routine.
uint32_t vexo_crc32c_sctp(uint32_t crc, unsigned char const* data, unsigned length);
// Byte-at-a-time table routine.
uint32_t vexo_crc32c_intel_baseline(uint32_t crc, unsigned char const* data,
                                    unsigned length);
// SSE 4.2: three interleaved streams of the CRC32 instruction.
uint32_t vexo_crc32c_intel_fast(uint32_t crc, unsigned char const* data,
                                unsigned length);
// SSE 4.2 with carry-less multiply (ISA-L).
uint32_t vexo_crc32c_intel_fast_pclmul(uint32_t crc, unsigned char const* data,
                                       unsigned length);
// AVX-512 with VPCLMULQDQ and the feature set checked by the probe (ISA-L).
uint32_t vexo_crc32c_intel_fast_avx512_vpclmul(uint32_t crc,
                                               unsigned char const* data,
                                               unsigned length);
// 1: the routines above are built into this program.
int vexo_crc32c_intel_fast_exists();
int vexo_crc32c_intel_fast_avx512_vpclmul_exists();

// The register after `length` zero bytes, by the CRC32 instruction in three
// streams. `buffer` is not read. REQUIRES: SSE 4.2.
uint32_t crc32_iscsi_zero_00(unsigned char const* buffer, uint64_t length,
                             uint32_t crc);

// Installed in vexo_crc32c_func until the choice is made: chooses, installs
// the choice and runs it.
uint32_t vexo_crc32c_first_use(uint32_t crc, unsigned char const* data,
                               unsigned length);

// Slicing tables: entry i of sctp_crc_tableil8_oN is the register after the
// byte i followed by (N - 32) / 8 zero bytes, from register 0.
using vexo_crc32c_table_t = std::array<uint32_t, 256>;
extern const vexo_crc32c_table_t sctp_crc_tableil8_o32;
extern const vexo_crc32c_table_t sctp_crc_tableil8_o40;
extern const vexo_crc32c_table_t sctp_crc_tableil8_o48;
extern const vexo_crc32c_table_t sctp_crc_tableil8_o56;
extern const vexo_crc32c_table_t sctp_crc_tableil8_o64;
extern const vexo_crc32c_table_t sctp_crc_tableil8_o72;
extern const vexo_crc32c_table_t sctp_crc_tableil8_o80;
extern const vexo_crc32c_table_t sctp_crc_tableil8_o88;

// The byte table in the low half of each entry; the high half is 0.
extern const std::array<uint64_t, 256> crc32_table_iscsi_base;

// Merge tables of crc32_iscsi_zero_00, one per shift n in
// crc32c_zero_merge_shifts: entry i is the 32-bit operand w such that one
// 64-bit CRC32 step over w from register 0 gives the register i advanced over
// n + 8 zero bytes (that is, the register i advanced over n zero bytes).
inline constexpr std::array<unsigned, 5> crc32c_zero_merge_shifts = {
    72, 152, 312, 632, 1272};
extern const std::array<vexo_crc32c_table_t, 5> crc32c_zero_merge_tables;

// Zero-run table: entry [r][i] is the register with only bit i set advanced
// over 2^r zero bytes.
using vexo_crc32c_turbo_table_t = std::array<std::array<uint32_t, 32>, 32>;
extern const vexo_crc32c_turbo_table_t crc_turbo_table;
// Computes the zero-run table from vexo_crc32c_sctp.
void create_turbo_table(uint32_t table[32][32]);

// ISA-L's CRC-32C routines. Same contract as above except that the length is
// an int: callers split runs of 2 GiB or more. crc32_iscsi_01 and
// crc32_iscsi_by16_10 are exported by the library but not declared in its
// header. crc32_iscsi (the library's own dispatch) and crc32_iscsi_00 (CRC32
// instruction only) serve as benchmark baselines.
extern "C" {
unsigned int crc32_iscsi(unsigned char* buffer, int len, unsigned int init_crc);
unsigned int crc32_iscsi_00(unsigned char* buffer, int len, unsigned int init_crc);
unsigned int crc32_iscsi_01(unsigned char* buffer, int len, unsigned int init_crc);
unsigned int crc32_iscsi_by16_10(unsigned char* buffer, int len,
                                 unsigned int init_crc);
}
