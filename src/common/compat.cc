#include "common/compat.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/safe_io.h"

namespace compat {

constexpr long zfs_super_magic = 0xDE;

// Every thread's full name; the last byte always stays NUL.
constexpr size_t thread_name_cache_size = 256;
thread_local char thread_name_cache[thread_name_cache_size];

const std::vector<unsigned char>& fill_pattern() {
  static const std::vector<unsigned char> pattern(vexo::compat_detail::manual_fill_piece,
                                                  vexo::compat_detail::manual_fill_byte);
  return pattern;
}

int set_fd_flags(int fd, int flags) {
  return ::fcntl(fd, F_SETFD, flags);
}

void close_retrying(int fd) {
  while (::close(fd) < 0 && errno == EINTR) {
  }
}

}  // namespace compat

namespace vexo::compat_detail {

bool on_zfs(int fd) {
  struct statfs fs {};
  if (::fstatfs(fd, &fs) < 0) {
    return false;
  }
  return fs.f_type == compat::zfs_super_magic;
}

int manual_fallocate(int fd, int64_t offset, int64_t len) {
  if (::lseek(fd, offset, SEEK_SET) < 0) {
    return errno;
  }
  const auto& pattern = compat::fill_pattern();
  const auto piece = static_cast<int64_t>(pattern.size());
  for (int64_t written = 0; written < len;) {
    const int64_t now = written + piece <= len ? piece : len - written;
    const ssize_t r = safe_write(fd, pattern.data(), static_cast<size_t>(now));
    if (r < 0) {
      return static_cast<int>(-r);
    }
    written += now;
  }
  return 0;
}

int adopt_cloexec(int fd, set_fd_flags_fn set_fd_flags) {
  if (set_fd_flags(fd, FD_CLOEXEC) < 0) {
    const int saved = errno;
    compat::close_retrying(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace vexo::compat_detail

int vexo_posix_fallocate(int fd, off_t offset, off_t len) {
  if (vexo::compat_detail::on_zfs(fd)) {
    return vexo::compat_detail::manual_fallocate(fd, offset, len);
  }
  return ::posix_fallocate(fd, offset, len);
}

int socket_cloexec(int domain, int type, int protocol) {
  return ::socket(domain, type | SOCK_CLOEXEC, protocol);
}

int socketpair_cloexec(int domain, int type, int protocol, int sv[2]) {
  return ::socketpair(domain, type | SOCK_CLOEXEC, protocol, sv);
}

int accept_cloexec(int sockfd, struct sockaddr* addr, socklen_t* addrlen) {
  // accept4 sets the flag in the same call, so no child forked meanwhile
  // inherits the descriptor; accept and fcntl only where it is missing.
  const int fd = ::accept4(sockfd, addr, addrlen, SOCK_CLOEXEC);
  if (fd >= 0 || errno != ENOSYS) {
    return fd;
  }
  const int plain = ::accept(sockfd, addr, addrlen);
  if (plain < 0) {
    return -1;
  }
  return vexo::compat_detail::adopt_cloexec(plain, compat::set_fd_flags);
}

extern "C" {

int pipe_cloexec(int pipefd[2], int flags) {
  return ::pipe2(pipefd, O_CLOEXEC | flags);
}

char* vexo_strerror_r(int errnum, char* buf, size_t buflen) {
  return ::strerror_r(errnum, buf, buflen);
}

int vexo_memzero_s(void* dest, size_t destsz, size_t count) {
  if (count == 0) {
    return 0;
  }
  if (dest == nullptr) {
    return EINVAL;
  }
  if (count > destsz) {
    ::explicit_bzero(dest, destsz);
    return EINVAL;
  }
  ::explicit_bzero(dest, count);
  return 0;
}

unsigned get_page_size(void) {
  return static_cast<unsigned>(::sysconf(_SC_PAGESIZE));
}

int get_self_exe_path(char* path, int buflen) {
  if (path == nullptr || buflen < 1) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(::readlink("/proc/self/exe", path, static_cast<size_t>(buflen) - 1));
}

int vexo_pthread_setname(const char* name) {
  if (name == nullptr) {
    return EINVAL;
  }
  std::strncpy(compat::thread_name_cache, name, compat::thread_name_cache_size - 1);
  compat::thread_name_cache[compat::thread_name_cache_size - 1] = '\0';
  return ::pthread_setname_np(::pthread_self(), name);
}

int vexo_pthread_getname(char* name, size_t len) {
  if (compat::thread_name_cache[0] == '\0') {
    const int r = ::pthread_getname_np(::pthread_self(), compat::thread_name_cache,
                                       compat::thread_name_cache_size);
    if (r != 0) {
      return r;
    }
  }
  if (len == 0 || name == nullptr) {
    return 0;
  }
  std::strncpy(name, compat::thread_name_cache, len);
  name[len - 1] = '\0';
  return 0;
}

}  // extern "C"
