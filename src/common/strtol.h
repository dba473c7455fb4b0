// Strict number parsing: the whole text must be a number. On failure the
// error text is set and the result is zero; nothing throws except on memory
// exhaustion. Callers decide by testing the error text for emptiness.
//
// REQUIRES: err is not null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Base as for strtoll (0 picks it from a 0x, 0b or 0 prefix; 2 and 16 accept
// their 0b and 0x prefixes). Leading white space and a sign are accepted.
// Errors: "Expected option value to be integer, got '<text>'" when the text
// is not entirely a number, "The option value '<text>' seems to be invalid"
// on overflow or a bad base. Clears err on success.
long long strict_strtoll(std::string_view str, int base, std::string* err);

// As strict_strtoll, limited to the range of int.
int strict_strtol(std::string_view str, int base, std::string* err);
int strict_strtol(const char* str, int base, std::string* err);

// As strict_strtoll with the unsigned conversion: a leading minus sign
// negates modulo 2^64, so "-1" gives the largest value.
unsigned long long strict_strtoull(std::string_view str, int base, std::string* err);

// Errors: "strict_strtod: floating point overflow or underflow parsing
// '<text>'", "strict_strtod: expected double, got: '<text>'" and
// "strict_strtod: garbage at end of string. got: '<text>'"; strict_strtof
// says strict_strtof and "expected float".
double strict_strtod(std::string_view str, std::string* err);
float strict_strtof(std::string_view str, std::string* err);

// "true" and "false" in any case (err untouched); otherwise an integer
// parsed by strict_strtol, where non-zero means true.
bool strict_strtob(std::string_view str, std::string* err);

// Decimal (SI) unit suffix as the last byte: K 10^3, M 10^6, G 10^9,
// T 10^12, P 10^15, E 10^18, B 1 (upper case only). Instantiated for int,
// unsigned int, long, unsigned long, long long and unsigned long long.
template <typename T>
T strict_si_cast(std::string_view str, std::string* err);

// Binary (IEC) unit suffix: 4K, 4Ki, 4KB and 4KiB all mean 4096; B alone
// means 1. Instantiated for the same types as strict_si_cast.
template <typename T>
T strict_iec_cast(std::string_view str, std::string* err);

// strict_iec_cast for 64-bit unsigned.
uint64_t strict_iecstrtoll(std::string_view str, std::string* err);

extern template int strict_si_cast<int>(std::string_view, std::string*);
extern template unsigned int strict_si_cast<unsigned int>(std::string_view, std::string*);
extern template long strict_si_cast<long>(std::string_view, std::string*);
extern template unsigned long strict_si_cast<unsigned long>(std::string_view, std::string*);
extern template long long strict_si_cast<long long>(std::string_view, std::string*);
extern template unsigned long long strict_si_cast<unsigned long long>(std::string_view,
                                                                      std::string*);
extern template int strict_iec_cast<int>(std::string_view, std::string*);
extern template unsigned int strict_iec_cast<unsigned int>(std::string_view, std::string*);
extern template long strict_iec_cast<long>(std::string_view, std::string*);
extern template unsigned long strict_iec_cast<unsigned long>(std::string_view, std::string*);
extern template long long strict_iec_cast<long long>(std::string_view, std::string*);
extern template unsigned long long strict_iec_cast<unsigned long long>(std::string_view,
                                                                       std::string*);
