// UTF-8 encoding, decoding and validation, and control-character checks.
// C linkage, so that plug-ins can call them too.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Writes cp in the 31-bit UTF-8 scheme (1 to 6 bytes) to buf, which holds at
// least 6 bytes. Returns the byte count, or -1 (nothing written) for
// cp > 0x7fffffff. Surrogates are not refused.
int encode_utf8(unsigned long cp, unsigned char* buf);

// Decodes exactly nbytes bytes as one character. Returns 0xffffffff for
// invalid input: a wrong lead byte or length, a bad continuation byte,
// 0xfffe, 0xffff or a surrogate. Overlong forms are not refused.
unsigned long decode_utf8(const unsigned char* buf, int nbytes);

// 0 when len bytes of buf are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF); otherwise 1 + the offset of the
// first byte of the first bad sequence.
int check_utf8(const char* buf, int len);
int check_utf8_cstr(const char* buf);

// Nonzero for 1 to 31 and 127; NUL is not a control character.
int is_control_character(int c);

// 0, or the 1-based position of the first control character.
int check_for_control_characters(const char* buf, int len);
int check_for_control_characters_cstr(const char* buf);

#ifdef __cplusplus
}
#endif
