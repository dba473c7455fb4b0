// String hashes of object placement and of the daemon's own objects.
//
// Pool records store the hash type number, and placement depends on the
// exact bits: both functions must stay bit-for-bit stable. They read
// exactly `length` bytes, one at a time (no alignment needed, embedded NULs
// hashed like any byte, every byte taken as unsigned).
#pragma once

#include <cstdint>

inline constexpr int VEXO_STR_HASH_LINUX = 1;
inline constexpr int VEXO_STR_HASH_RJENKINS = 2;

// Jenkins lookup2 with initial value 0.
uint32_t vexo_str_hash_rjenkins(const char* s, uint32_t length);
// Linux directory-entry hash: h = (h + (c << 4) + (c >> 4)) * 11 per byte.
uint32_t vexo_str_hash_linux(const char* s, uint32_t length);
// The hash of `type`; 0xffffffff for an unknown type.
uint32_t vexo_str_hash(int type, const char* s, uint32_t length);
// "linux", "rjenkins" or "unknown".
const char* vexo_str_hash_name(int type);
// True exactly for VEXO_STR_HASH_LINUX and VEXO_STR_HASH_RJENKINS.
bool vexo_str_hash_valid(int type);
