// Base64 armor (RFC 4648 standard alphabet, "=" padding).
//
// Buffers are given as begin and end pointers. No NUL is written. Results
// are counts or -errno; nothing throws.
#pragma once

// The 64-character encoding alphabet.
extern const char* pem_key;

// Encodes [src, end) into [dst, dst_end). After each group of four
// characters a newline is written when the characters since the last
// newline number exactly line_width (0: no newlines; a width that is not a
// multiple of 4 never breaks). Returns the characters written, newlines
// included, or -ERANGE when the destination is too small (what was written
// so far stays in it).
[[nodiscard]] int vexo_armor_line_break(char* dst, const char* dst_end, const char* src,
                                        const char* end, int line_width);

// vexo_armor_line_break without newlines.
[[nodiscard]] int vexo_armor(char* dst, const char* dst_end, const char* src, const char* end);

// Decodes [src, end) into [dst, dst_end). Accepts the URL-safe "-" and "_"
// for "+" and "/", and newlines only between groups of four. The first
// padded group ends the text; anything after it is ignored. Returns the
// bytes decoded, -EINVAL for malformed text or -ERANGE when the destination
// is too small.
[[nodiscard]] int vexo_unarmor(char* dst, const char* dst_end, const char* src, const char* end);
