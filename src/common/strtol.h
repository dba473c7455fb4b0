// Strict number parsing: the whole text must be a number. On failure the
// error text is set, and the result is zero; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

long long strict_strtoll(std::string_view str, int base, std::string* err);
int strict_strtol(std::string_view str, int base, std::string* err);
int strict_strtol(const char* str, int base, std::string* err);
unsigned long long strict_strtoull(std::string_view str, int base, std::string* err);
double strict_strtod(std::string_view str, std::string* err);
float strict_strtof(std::string_view str, std::string* err);
bool strict_strtob(const char* str, std::string* err);

// Decimal (SI) unit suffixes: K, M, G, T, P, E and B. Instantiated for int,
// long, long long, unsigned long long and unsigned int.
template <typename T>
T strict_si_cast(std::string_view str, std::string* err);

// Binary (IEC) unit suffixes: 4K, 4Ki, 4KB and 4KiB all mean 4096.
// Instantiated for the same five types.
template <typename T>
T strict_iec_cast(std::string_view str, std::string* err);

uint64_t strict_iecstrtoll(std::string_view str, std::string* err);

extern template int strict_si_cast<int>(std::string_view, std::string*);
extern template long strict_si_cast<long>(std::string_view, std::string*);
extern template long long strict_si_cast<long long>(std::string_view, std::string*);
extern template unsigned long long strict_si_cast<unsigned long long>(std::string_view, std::string*);
extern template unsigned int strict_si_cast<unsigned int>(std::string_view, std::string*);
extern template int strict_iec_cast<int>(std::string_view, std::string*);
extern template long strict_iec_cast<long>(std::string_view, std::string*);
extern template long long strict_iec_cast<long long>(std::string_view, std::string*);
extern template unsigned long long strict_iec_cast<unsigned long long>(std::string_view, std::string*);
extern template unsigned int strict_iec_cast<unsigned int>(std::string_view, std::string*);
