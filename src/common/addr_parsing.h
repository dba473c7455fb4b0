// Host-name lists to numeric address lists.
#pragma once

// Appends the NUL-terminated src at position pos of the malloc'ed text
// *pstr whose recorded capacity is *plen, growing it with realloc to a
// multiple of 128 bytes when needed, and keeps it NUL-terminated. Returns
// the new length. Out of memory ends the process with status 1 after
// printing "Out of memory".
int safe_cat(char** pstr, int* plen, int pos, const char* src);

// Resolves a list of host names separated by ",", ";" or " ", each with an
// optional ":port" ("host:port", "[v6addr]:port", "[v6addr]"), into the
// numeric addresses, joined by ",". IPv6 addresses (and every address of a
// name given in brackets) are bracketed; a name given with a port keeps it
// on each of its addresses. Example: "10.0.0.1 10.0.0.2" gives
// "10.0.0.1,10.0.0.2".
//
// Returns a malloc'ed text the caller frees with free(), or null when any
// name does not resolve (after printing "server name not found: <host>
// (<reason>)" to standard output), on a null list or out of memory.
char* resolve_addrs(const char* orig_str);
