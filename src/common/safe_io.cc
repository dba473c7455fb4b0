#include "common/safe_io.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace safe_io {

// Repeats a reading call until count bytes arrived or the input ended.
template <typename ReadOnce>
ssize_t read_loop(size_t count, ReadOnce read_once) {
  size_t done = 0;
  while (done < count) {
    const ssize_t r = read_once(done);
    if (r < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -errno;
    }
    if (r == 0) {
      break;
    }
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

// Repeats a writing call until every byte went out.
template <typename WriteOnce>
ssize_t write_loop(size_t count, WriteOnce write_once) {
  size_t done = 0;
  while (done < count) {
    const ssize_t r = write_once(done);
    if (r < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -errno;
    }
    done += static_cast<size_t>(r);
  }
  return 0;
}

ssize_t exact(ssize_t result, size_t count) {
  if (result < 0) {
    return result;
  }
  return static_cast<size_t>(result) == count ? 0 : -EDOM;
}

void close_retrying(int fd) {
  while (::close(fd) < 0 && errno == EINTR) {
  }
}

// "<base>/<file><suffix>" into out; false when it does not fit.
bool join_path(char (&out)[PATH_MAX], const char* base, const char* file, const char* suffix) {
  const int n = std::snprintf(out, sizeof(out), "%s/%s%s", base, file, suffix);
  return n >= 0 && static_cast<size_t>(n) < sizeof(out);
}

// The longest contents compared before a rewrite; a longer file is always
// rewritten.
constexpr size_t unchanged_check_limit = 80;

}  // namespace safe_io

ssize_t safe_read(int fd, void* buf, size_t count) {
  auto* p = static_cast<char*>(buf);
  return safe_io::read_loop(count, [&](size_t done) { return ::read(fd, p + done, count - done); });
}

ssize_t safe_recv(int fd, void* buf, size_t count) {
  auto* p = static_cast<char*>(buf);
  return safe_io::read_loop(count,
                            [&](size_t done) { return ::recv(fd, p + done, count - done, 0); });
}

ssize_t safe_read_exact(int fd, void* buf, size_t count) {
  return safe_io::exact(safe_read(fd, buf, count), count);
}

ssize_t safe_recv_exact(int fd, void* buf, size_t count) {
  return safe_io::exact(safe_recv(fd, buf, count), count);
}

ssize_t safe_write(int fd, const void* buf, size_t count) {
  const auto* p = static_cast<const char*>(buf);
  return safe_io::write_loop(count,
                             [&](size_t done) { return ::write(fd, p + done, count - done); });
}

ssize_t safe_send(int fd, const void* buf, size_t count) {
  const auto* p = static_cast<const char*>(buf);
  return safe_io::write_loop(
      count, [&](size_t done) { return ::send(fd, p + done, count - done, MSG_NOSIGNAL); });
}

ssize_t safe_pread(int fd, void* buf, size_t count, off_t offset) {
  auto* p = static_cast<char*>(buf);
  return safe_io::read_loop(count, [&](size_t done) {
    return ::pread(fd, p + done, count - done, offset + static_cast<off_t>(done));
  });
}

ssize_t safe_pread_exact(int fd, void* buf, size_t count, off_t offset) {
  return safe_io::exact(safe_pread(fd, buf, count, offset), count);
}

ssize_t safe_pwrite(int fd, const void* buf, size_t count, off_t offset) {
  const auto* p = static_cast<const char*>(buf);
  return safe_io::write_loop(count, [&](size_t done) {
    return ::pwrite(fd, p + done, count - done, offset + static_cast<off_t>(done));
  });
}

ssize_t safe_splice(int fd_in, loff_t* off_in, int fd_out, loff_t* off_out, size_t len,
                    unsigned int flags) {
  size_t done = 0;
  while (done < len) {
    const ssize_t r = ::splice(fd_in, off_in, fd_out, off_out, len - done, flags);
    if (r < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN) {
        break;
      }
      return -errno;
    }
    if (r == 0) {
      break;
    }
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

ssize_t safe_splice_exact(int fd_in, loff_t* off_in, int fd_out, loff_t* off_out, size_t len,
                          unsigned int flags) {
  return safe_io::exact(safe_splice(fd_in, off_in, fd_out, off_out, len, flags), len);
}

int safe_read_file(const char* base, const char* file, char* val, size_t vallen) {
  if (base == nullptr || file == nullptr) {
    return -EINVAL;
  }
  char path[PATH_MAX];
  if (!safe_io::join_path(path, base, file, "")) {
    return -ENAMETOOLONG;
  }
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return -errno;
  }
  // The result must fit an int.
  const ssize_t r = safe_read(fd, val, std::min<size_t>(vallen, INT_MAX));
  safe_io::close_retrying(fd);
  return static_cast<int>(r);
}

int safe_write_file(const char* base, const char* file, const char* val, size_t vallen,
                    unsigned mode) {
  if (base == nullptr || file == nullptr) {
    return -EINVAL;
  }
  char path[PATH_MAX];
  char tmp[PATH_MAX];
  if (!safe_io::join_path(path, base, file, "") || !safe_io::join_path(tmp, base, file, ".tmp")) {
    return -ENAMETOOLONG;
  }

  if (vallen <= safe_io::unchanged_check_limit) {
    // One byte more than the limit, so that a longer file whose first bytes
    // equal the new contents is not taken for unchanged.
    char current[safe_io::unchanged_check_limit + 1];
    const int r = safe_read_file(base, file, current, sizeof(current));
    if (r >= 0 && static_cast<size_t>(r) == vallen &&
        (vallen == 0 || std::memcmp(current, val, vallen) == 0)) {
      return 0;
    }
  }

  int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    return -errno;
  }
  const ssize_t w = safe_write(fd, val, vallen);
  if (w < 0) {
    safe_io::close_retrying(fd);
    ::unlink(tmp);
    return static_cast<int>(w);
  }
  const int synced = ::fsync(fd);
  const int sync_errno = errno;
  safe_io::close_retrying(fd);
  if (synced < 0) {
    ::unlink(tmp);
    return -sync_errno;
  }
  if (::rename(tmp, path) < 0) {
    const int rename_errno = errno;
    ::unlink(tmp);
    return -rename_errno;
  }

  fd = ::open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return -errno;
  }
  int result = 0;
  if (::fsync(fd) < 0) {
    result = -errno;
  }
  safe_io::close_retrying(fd);
  return result;
}
