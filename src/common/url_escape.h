#pragma once

#include <string>

// Percent-encoding: ASCII letters, digits and "-._~/" are kept, every other
// byte becomes "%" and two lower-case hex digits.
std::string url_escape(const std::string& s);

// Decodes "%" followed by two hex digits (either case); "+" stays "+".
// Throws std::runtime_error "invalid escaped string at pos <n> of '<s>'"
// for a missing or bad digit, n being its 0-based position (the length of
// s when s ends early).
std::string url_unescape(const std::string& s);
