// Whole-request descriptor I/O and small-file replacement.
//
// Every loop repeats its system call until the request is done or fails;
// calls interrupted by a signal (EINTR) are repeated. Errors come back as
// -errno; bytes already moved before an error are not reported. Nothing
// throws.
#pragma once

#include <sys/types.h>

#include <cstddef>

// Reads up to count bytes; fewer only at end of file. A count of 0 makes no
// system call.
[[nodiscard]] ssize_t safe_read(int fd, void* buf, size_t count);
// As safe_read, through recv(2).
[[nodiscard]] ssize_t safe_recv(int fd, void* buf, size_t count);
// 0 when exactly count bytes were read, -EDOM on a short read, or -errno.
[[nodiscard]] ssize_t safe_read_exact(int fd, void* buf, size_t count);
[[nodiscard]] ssize_t safe_recv_exact(int fd, void* buf, size_t count);

// 0 when every byte was written, or -errno.
[[nodiscard]] ssize_t safe_write(int fd, const void* buf, size_t count);
// As safe_write, through send(2) with MSG_NOSIGNAL: a closed peer gives
// -EPIPE instead of raising SIGPIPE.
[[nodiscard]] ssize_t safe_send(int fd, const void* buf, size_t count);

// As safe_read and safe_write, at offset + the bytes already transferred;
// the file position is not used.
[[nodiscard]] ssize_t safe_pread(int fd, void* buf, size_t count, off_t offset);
[[nodiscard]] ssize_t safe_pread_exact(int fd, void* buf, size_t count, off_t offset);
[[nodiscard]] ssize_t safe_pwrite(int fd, const void* buf, size_t count, off_t offset);

// Moves up to len bytes with splice(2); the kernel advances the offsets it
// is given. Returns the bytes moved: fewer when the input ends or when a
// non-blocking end reports EAGAIN (the bytes moved so far are returned).
[[nodiscard]] ssize_t safe_splice(int fd_in, loff_t* off_in, int fd_out, loff_t* off_out,
                                  size_t len, unsigned int flags);
// 0 when len bytes moved, -EDOM when fewer, or -errno.
[[nodiscard]] ssize_t safe_splice_exact(int fd_in, loff_t* off_in, int fd_out, loff_t* off_out,
                                        size_t len, unsigned int flags);

// Reads the file "<base>/<file>" into val; returns the bytes read (at most
// vallen and INT_MAX, no NUL added) or -errno. A path longer than PATH_MAX - 1 bytes
// gives -ENAMETOOLONG; a null base or file gives -EINVAL.
[[nodiscard]] int safe_read_file(const char* base, const char* file, char* val, size_t vallen);

// Replaces "<base>/<file>" atomically with vallen bytes of val: unless the
// file already holds exactly these bytes (checked for contents of at most
// 80 bytes, in which case nothing is written), writes "<base>/<file>.tmp"
// with the given creation mode, syncs it, renames it over the file and syncs
// the directory. On failure no temporary file is left behind and the old
// file is untouched. Returns 0 or -errno; -ENAMETOOLONG when a path does not
// fit in PATH_MAX bytes, -EINVAL for a null base or file.
[[nodiscard]] int safe_write_file(const char* base, const char* file, const char* val,
                                  size_t vallen, unsigned mode);
