// Thin wrappers over system calls: descriptors created with close-on-exec
// set atomically, file-space reservation with a manual fallback, a
// thread-safe strerror, a zeroing the compiler keeps, the page size, the
// running executable's path and cached thread names.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// Reserves [offset, offset + len) of the file. On ZFS (file-system type
// 0xDE), which does not reserve, the range is written with a fill pattern
// instead. Returns 0 or a POSITIVE error number (as posix_fallocate does).
[[nodiscard]] int vexo_posix_fallocate(int fd, off_t offset, off_t len);

// As socket(2) and socketpair(2) with SOCK_CLOEXEC added to the type:
// the descriptor, or 0, or -1 with errno.
int socket_cloexec(int domain, int type, int protocol);
int socketpair_cloexec(int domain, int type, int protocol, int sv[2]);

// As accept(2), the new descriptor having close-on-exec set; a descriptor
// that cannot get the flag is closed again, never leaked. -1 with errno on
// failure.
int accept_cloexec(int sockfd, struct sockaddr* addr, socklen_t* addrlen);

extern "C" {

// As pipe2(2) with O_CLOEXEC added to the flags: 0, or -1 with errno.
int pipe_cloexec(int pipefd[2], int flags);

// The message of an error number: in buf, or a constant text.
char* vexo_strerror_r(int errnum, char* buf, size_t buflen);

// Zeroes count bytes at dest with a store the compiler may not remove.
// Returns 0; EINVAL when dest is null (and count is not 0) or when count
// exceeds destsz, in which case only destsz bytes are zeroed.
int vexo_memzero_s(void* dest, size_t destsz, size_t count);

// sysconf(_SC_PAGESIZE).
unsigned get_page_size(void);

// Places the path of the running executable (not NUL-terminated) in at
// most buflen - 1 bytes of path, leaving room for the caller's terminator.
// Returns the bytes placed, or -1 with errno (EINVAL for buflen < 1).
int get_self_exe_path(char* path, int buflen);

// Names the calling thread. The full name, up to 255 bytes, is kept in a
// per-thread cache even when the kernel refuses it (over 15 bytes: ERANGE).
// Returns 0 or pthread_setname_np's error number (EINVAL for a null name).
int vexo_pthread_setname(const char* name);

// The calling thread's name from the cache (filled from the kernel when
// still empty), cut to len - 1 bytes and NUL-terminated. Returns 0 or the
// kernel query's error number; len 0 writes nothing.
int vexo_pthread_getname(char* name, size_t len);

}  // extern "C"

namespace vexo::compat_detail {

// The size of one piece of the manual fill and its byte value.
inline constexpr size_t manual_fill_piece = 131072;
inline constexpr unsigned char manual_fill_byte = 0x42;

// Whether the descriptor's file system is ZFS.
bool on_zfs(int fd);

// Writes [offset, offset + len) with the fill pattern from that position
// (the file position is left after the range). 0, or a positive error
// number from lseek or write. len <= 0 writes nothing.
[[nodiscard]] int manual_fallocate(int fd, int64_t offset, int64_t len);

// Sets FD_CLOEXEC on a just-accepted descriptor through set_fd_flags (an
// fcntl(F_SETFD) stand-in). On failure the descriptor is closed, errno is
// that of the failed call and -1 is returned; otherwise fd.
using set_fd_flags_fn = int (*)(int fd, int flags);
int adopt_cloexec(int fd, set_fd_flags_fn set_fd_flags);

}  // namespace vexo::compat_detail
