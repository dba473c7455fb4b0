#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/compat.h"
#include "common/safe_io.h"

namespace test_syscall_shims {

// A fresh directory under the system's temporary folder, removed with all
// its contents at the end of the test.
class ShimsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "shims.XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data())) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Opens (creating) a file of the directory; closed by the fixture.
  int open_file(const std::string& name, int flags = O_RDWR | O_CREAT) {
    const int fd = ::open((dir_ + "/" + name).c_str(), flags, 0644);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    if (fd >= 0) {
      fds_.push_back(fd);
    }
    return fd;
  }

  // Takes ownership of descriptors the test made.
  void own(std::initializer_list<int> fds) {
    for (int fd : fds) {
      if (fd >= 0) {
        fds_.push_back(fd);
      }
    }
  }

  ~ShimsTest() override {
    for (int fd : fds_) {
      ::close(fd);
    }
  }

  std::string dir_;
  std::vector<int> fds_;
};

bool has_cloexec(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  return flags >= 0 && (flags & FD_CLOEXEC) != 0;
}

bool is_open(int fd) {
  return ::fcntl(fd, F_GETFD) >= 0 || errno != EBADF;
}

size_t open_descriptor_count() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++n;
  }
  return n;
}

std::string file_bytes(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) < 0) {
    return "";
  }
  std::string out(static_cast<size_t>(st.st_size), '\0');
  if (safe_pread_exact(fd, out.data(), out.size(), 0) != 0) {
    return "";
  }
  return out;
}

int fail_with_eperm(int, int) {
  errno = EPERM;
  return -1;
}

// Runs fn in a thread of its own, so that its thread-name cache starts
// empty and the test's name changes do not outlive the test.
template <typename Fn>
void in_new_thread(Fn fn) {
  std::thread t(fn);
  t.join();
}

}  // namespace test_syscall_shims

// Every test of the suite gets a fresh temporary directory.
using syscall_shims = test_syscall_shims::ShimsTest;
using test_syscall_shims::has_cloexec;

TEST_F(syscall_shims, DescriptorsAreCreatedCloseOnExec) {
  int p[2] = {-1, -1};
  ASSERT_EQ(0, pipe_cloexec(p, 0));
  own({p[0], p[1]});
  EXPECT_TRUE(has_cloexec(p[0]));
  EXPECT_TRUE(has_cloexec(p[1]));

  // The caller's flags are kept.
  int q[2] = {-1, -1};
  ASSERT_EQ(0, pipe_cloexec(q, O_NONBLOCK));
  own({q[0], q[1]});
  EXPECT_TRUE(has_cloexec(q[0]));
  EXPECT_NE(0, ::fcntl(q[0], F_GETFL) & O_NONBLOCK);

  const int s = socket_cloexec(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(s, 0);
  own({s});
  EXPECT_TRUE(has_cloexec(s));
  EXPECT_NE(0, ::fcntl(s, F_GETFL) & O_NONBLOCK);

  int sv[2] = {-1, -1};
  ASSERT_EQ(0, socketpair_cloexec(AF_UNIX, SOCK_STREAM, 0, sv));
  own({sv[0], sv[1]});
  EXPECT_TRUE(has_cloexec(sv[0]));
  EXPECT_TRUE(has_cloexec(sv[1]));
}

TEST_F(syscall_shims, CreationFailuresAreTheRawCalls) {
  int p[2] = {-1, -1};
  errno = 0;
  EXPECT_EQ(-1, pipe_cloexec(p, 0x7fff0000));
  EXPECT_EQ(EINVAL, errno);
  errno = 0;
  EXPECT_EQ(-1, socket_cloexec(AF_UNIX, 0x77, 0));
  EXPECT_EQ(EINVAL, errno);
  int sv[2] = {-1, -1};
  errno = 0;
  EXPECT_EQ(-1, socketpair_cloexec(AF_INET, SOCK_STREAM, 0, sv));
  EXPECT_EQ(EOPNOTSUPP, errno);
}

TEST_F(syscall_shims, AcceptSetsCloseOnExecAndNeverLeaks) {
  const int listener = socket_cloexec(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  own({listener});
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
  socklen_t len = sizeof(addr);
  ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len));

  // Not listening yet: a failure, and no descriptor left behind.
  const size_t open_before = test_syscall_shims::open_descriptor_count();
  errno = 0;
  EXPECT_EQ(-1, accept_cloexec(listener, nullptr, nullptr));
  EXPECT_EQ(EINVAL, errno);
  errno = 0;
  EXPECT_EQ(-1, accept_cloexec(-1, nullptr, nullptr));
  EXPECT_EQ(EBADF, errno);
  EXPECT_EQ(open_before, test_syscall_shims::open_descriptor_count());

  ASSERT_EQ(0, ::listen(listener, 1));
  const int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(client, 0);
  own({client});
  ASSERT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)));
  sockaddr_in peer{};
  socklen_t peer_len = sizeof(peer);
  const int accepted = accept_cloexec(listener, reinterpret_cast<sockaddr*>(&peer), &peer_len);
  ASSERT_GE(accepted, 0) << std::strerror(errno);
  own({accepted});
  EXPECT_TRUE(has_cloexec(accepted));
  EXPECT_EQ(sizeof(peer), peer_len);
  EXPECT_EQ(htonl(INADDR_LOOPBACK), peer.sin_addr.s_addr);
}

// The fallback that sets the flag after a plain accept closes a descriptor
// it cannot mark, and reports the marking call's errno.
TEST_F(syscall_shims, AdoptCloexecClosesOnFailure) {
  int p[2] = {-1, -1};
  ASSERT_EQ(0, ::pipe(p));
  own({p[1]});
  errno = 0;
  EXPECT_EQ(-1, vexo::compat_detail::adopt_cloexec(p[0], test_syscall_shims::fail_with_eperm));
  EXPECT_EQ(EPERM, errno);
  EXPECT_FALSE(test_syscall_shims::is_open(p[0]));

  int q[2] = {-1, -1};
  ASSERT_EQ(0, ::pipe(q));
  own({q[0], q[1]});
  EXPECT_EQ(q[0], vexo::compat_detail::adopt_cloexec(
                      q[0], [](int fd, int flags) { return ::fcntl(fd, F_SETFD, flags); }));
  EXPECT_TRUE(has_cloexec(q[0]));
}

TEST_F(syscall_shims, FallocateReservesOrReportsPositiveErrors) {
  const int fd = open_file("reserved");
  ASSERT_GE(fd, 0);
  struct statfs fs {};
  ASSERT_EQ(0, ::fstatfs(fd, &fs));
  if (fs.f_type == 0xDE) {
    GTEST_SKIP() << "temporary folder is on ZFS";
  }
  EXPECT_FALSE(vexo::compat_detail::on_zfs(fd));

  // Whatever posix_fallocate says about this file system comes back as is.
  const int raw = ::posix_fallocate(fd, 0, 8192);
  EXPECT_EQ(raw, vexo_posix_fallocate(fd, 4096, 8192));
  if (raw == 0) {
    struct stat st {};
    ASSERT_EQ(0, ::fstat(fd, &st));
    EXPECT_EQ(12288, st.st_size);
  }

  const int read_only = open_file("reserved", O_RDONLY);
  EXPECT_EQ(EBADF, vexo_posix_fallocate(read_only, 0, 4096));
  EXPECT_EQ(EINVAL, vexo_posix_fallocate(fd, 0, 0));
  int p[2] = {-1, -1};
  ASSERT_EQ(0, ::pipe(p));
  own({p[0], p[1]});
  EXPECT_EQ(ESPIPE, vexo_posix_fallocate(p[1], 0, 4096));
}

TEST_F(syscall_shims, ManualFillWritesThePatternInPlace) {
  const int fd = open_file("filled");
  ASSERT_GE(fd, 0);
  const std::string before(2000, 'x');
  ASSERT_EQ(0, safe_write(fd, before.data(), before.size()));

  // Two whole pieces and a last one of 37856 bytes.
  ASSERT_EQ(0, vexo::compat_detail::manual_fallocate(fd, 1000, 300000));
  EXPECT_EQ(301000, ::lseek(fd, 0, SEEK_CUR));
  const std::string bytes = test_syscall_shims::file_bytes(fd);
  ASSERT_EQ(301000u, bytes.size());
  EXPECT_EQ(std::string(1000, 'x'), bytes.substr(0, 1000));
  EXPECT_EQ(std::string(300000, '\x42'), bytes.substr(1000));

  // Exactly one piece, inside the file: the rest stays.
  ASSERT_EQ(0, vexo::compat_detail::manual_fallocate(fd, 0, 131072));
  EXPECT_EQ(301000u, test_syscall_shims::file_bytes(fd).size());

  // Nothing to write, but the position is still set.
  EXPECT_EQ(0, vexo::compat_detail::manual_fallocate(fd, 7, 0));
  EXPECT_EQ(0, vexo::compat_detail::manual_fallocate(fd, 9, -5));
  EXPECT_EQ(9, ::lseek(fd, 0, SEEK_CUR));
  EXPECT_EQ(301000u, test_syscall_shims::file_bytes(fd).size());
}

TEST_F(syscall_shims, ManualFillErrorsArePositive) {
  const int fd = open_file("f");
  EXPECT_EQ(EINVAL, vexo::compat_detail::manual_fallocate(fd, -1, 10));
  const int read_only = open_file("f", O_RDONLY);
  EXPECT_EQ(EBADF, vexo::compat_detail::manual_fallocate(read_only, 0, 10));
  int p[2] = {-1, -1};
  ASSERT_EQ(0, ::pipe(p));
  own({p[0], p[1]});
  EXPECT_EQ(ESPIPE, vexo::compat_detail::manual_fallocate(p[1], 0, 10));
}

TEST_F(syscall_shims, StrerrorMemzeroPageSize) {
  char buf[128];
  EXPECT_STREQ("No such file or directory", vexo_strerror_r(ENOENT, buf, sizeof(buf)));
  EXPECT_STREQ("Unknown error 123456", vexo_strerror_r(123456, buf, sizeof(buf)));

  unsigned char bytes[16];
  std::memset(bytes, 0xAB, sizeof(bytes));
  EXPECT_EQ(0, vexo_memzero_s(bytes, sizeof(bytes), 8));
  EXPECT_EQ(0, bytes[7]);
  EXPECT_EQ(0xAB, bytes[8]);
  // A count beyond the destination's size is refused and zeroes only up to
  // that size.
  std::memset(bytes, 0xAB, sizeof(bytes));
  EXPECT_EQ(EINVAL, vexo_memzero_s(bytes, 4, 12));
  EXPECT_EQ(0, bytes[3]);
  EXPECT_EQ(0xAB, bytes[4]);
  EXPECT_EQ(EINVAL, vexo_memzero_s(nullptr, 4, 4));
  EXPECT_EQ(0, vexo_memzero_s(nullptr, 0, 0));

  const unsigned page = get_page_size();
  EXPECT_EQ(static_cast<long>(page), ::sysconf(_SC_PAGESIZE));
  EXPECT_EQ(0u, page & (page - 1));
}

TEST_F(syscall_shims, SelfExePath) {
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  char buf[4096];
  const int n = get_self_exe_path(buf, sizeof(buf));
  ASSERT_GT(n, 0);
  EXPECT_EQ(exe, std::string(buf, n));

  // One byte is left for the caller's terminator.
  char small[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(3, get_self_exe_path(small, sizeof(small)));
  EXPECT_EQ(exe.substr(0, 3), std::string(small, 3));
  EXPECT_EQ('#', small[3]);

  for (int len : {0, -1}) {
    errno = 0;
    EXPECT_EQ(-1, get_self_exe_path(buf, len));
    EXPECT_EQ(EINVAL, errno);
  }
}

TEST_F(syscall_shims, ThreadNameKeepsTheFullName) {
  test_syscall_shims::in_new_thread([] {
    const std::string name = "osd_op_tp_worker_12";  // 19 bytes: too long for the kernel
    EXPECT_EQ(ERANGE, vexo_pthread_setname(name.c_str()));
    char buf[64];
    EXPECT_EQ(0, vexo_pthread_getname(buf, sizeof(buf)));
    EXPECT_EQ(name, buf);

    char small[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(0, vexo_pthread_getname(small, sizeof(small)));
    EXPECT_STREQ("osd", small);
    char untouched = '#';
    EXPECT_EQ(0, vexo_pthread_getname(&untouched, 0));
    EXPECT_EQ('#', untouched);

    // A short name also reaches the kernel.
    EXPECT_EQ(0, vexo_pthread_setname("msgr-worker-0"));
    char kernel[16];
    ASSERT_EQ(0, ::pthread_getname_np(::pthread_self(), kernel, sizeof(kernel)));
    EXPECT_STREQ("msgr-worker-0", kernel);
    EXPECT_EQ(0, vexo_pthread_getname(buf, sizeof(buf)));
    EXPECT_STREQ("msgr-worker-0", buf);

    // The cache holds at most 255 bytes.
    const std::string long_name(300, 'n');
    EXPECT_EQ(ERANGE, vexo_pthread_setname(long_name.c_str()));
    char big[512];
    EXPECT_EQ(0, vexo_pthread_getname(big, sizeof(big)));
    EXPECT_EQ(std::string(255, 'n'), big);

    EXPECT_EQ(EINVAL, vexo_pthread_setname(nullptr));
  });
}

TEST_F(syscall_shims, ThreadNameCacheIsPerThread) {
  test_syscall_shims::in_new_thread([] {
    ASSERT_EQ(ERANGE, vexo_pthread_setname("a-rather-long-thread-name"));
    test_syscall_shims::in_new_thread([] {
      // Named without the shim: the empty cache is filled from the kernel.
      ASSERT_EQ(0, ::pthread_setname_np(::pthread_self(), "kernel-name"));
      char buf[64];
      EXPECT_EQ(0, vexo_pthread_getname(buf, sizeof(buf)));
      EXPECT_STREQ("kernel-name", buf);
    });
    char buf[64];
    EXPECT_EQ(0, vexo_pthread_getname(buf, sizeof(buf)));
    EXPECT_STREQ("a-rather-long-thread-name", buf);
  });
}
