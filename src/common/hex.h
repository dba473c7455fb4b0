#pragma once

#include <string>

// Renders len bytes of s into buf as "%.2x " per byte, 16 bytes a line, one
// extra space between the eighth and ninth byte and a further space before
// each newline:
//   "00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f  \n10 "
// Writes at most dest_len bytes, always NUL-terminated; output stops when
// the buffer is full. Writes nothing when len or dest_len is 0 or less.
void hex2str(const char* s, int len, char* buf, int dest_len);

// hex2str of len bytes of s as a string; msg is not used. "" for len <= 0.
std::string hexdump(const std::string& msg, const char* s, int len);
