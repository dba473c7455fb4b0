#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/addr_parsing.h"
#include "common/safe_io.h"

namespace test_safe_io {

// A fresh directory under the system's temporary folder, removed with all
// its contents at the end of the test.
class TempDirTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "safe_io.XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data())) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  void put_file(const std::string& name, const std::string& contents) const {
    const int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, safe_write(fd, contents.data(), contents.size()));
    ::close(fd);
  }

  std::string get_file(const std::string& name) const {
    char buf[4096];
    const int r = safe_read_file(dir_.c_str(), name.c_str(), buf, sizeof(buf));
    return r >= 0 ? std::string(buf, r) : "error " + std::to_string(r);
  }

  ino_t inode(const std::string& name) const {
    struct stat st {};
    return ::stat(path(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }

  std::string dir_;
};

// Owns a descriptor pair for the test's duration.
struct FdPair {
  int fd[2] = {-1, -1};
  ~FdPair() {
    for (int f : fd) {
      if (f >= 0) {
        ::close(f);
      }
    }
  }
};

std::atomic<int> interrupts{0};
void count_interrupt(int) {
  interrupts.fetch_add(1);
}

}  // namespace test_safe_io

using test_safe_io::FdPair;
// Every test of the suite gets a fresh temporary directory.
using safe_io = test_safe_io::TempDirTest;

TEST_F(safe_io, ReadAndPreadStopAtEndOfFile) {
  put_file("f", "0123456789");
  const int fd = ::open(path("f").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  char buf[32] = {};
  EXPECT_EQ(10, safe_read(fd, buf, sizeof(buf)));
  EXPECT_EQ("0123456789", std::string(buf, 10));
  EXPECT_EQ(0, safe_read(fd, buf, sizeof(buf)));
  EXPECT_EQ(4, safe_pread(fd, buf, sizeof(buf), 6));
  EXPECT_EQ("6789", std::string(buf, 4));

  EXPECT_EQ(0, safe_pread_exact(fd, buf, 5, 2));
  EXPECT_EQ("23456", std::string(buf, 5));
  EXPECT_EQ(-EDOM, safe_pread_exact(fd, buf, 9, 2));
  ASSERT_EQ(0, ::lseek(fd, 0, SEEK_SET));
  EXPECT_EQ(-EDOM, safe_read_exact(fd, buf, 11));
  ASSERT_EQ(0, ::lseek(fd, 0, SEEK_SET));
  EXPECT_EQ(0, safe_read_exact(fd, buf, 10));

  // pwrite writes at the offset and leaves the file position alone.
  ASSERT_EQ(3, ::lseek(fd, 3, SEEK_SET));
  EXPECT_EQ(0, safe_pwrite(fd, "ab", 2, 12));
  EXPECT_EQ(3, ::lseek(fd, 0, SEEK_CUR));
  EXPECT_EQ(14, safe_pread(fd, buf, sizeof(buf), 0));
  EXPECT_EQ(std::string("0123456789\0\0ab", 14), std::string(buf, 14));
  ::close(fd);
}

TEST_F(safe_io, ErrorsComeBackAsNegativeErrno) {
  char buf[4];
  loff_t off = 0;
  EXPECT_EQ(-EBADF, safe_read(-1, buf, 4));
  EXPECT_EQ(-EBADF, safe_read_exact(-1, buf, 4));
  const int not_socket = ::open("/dev/null", O_RDWR);
  ASSERT_GE(not_socket, 0);
  EXPECT_EQ(-ENOTSOCK, safe_recv(not_socket, buf, 4));
  EXPECT_EQ(-ENOTSOCK, safe_send(not_socket, buf, 4));
  ::close(not_socket);
  EXPECT_EQ(-EBADF, safe_write(-1, buf, 4));
  EXPECT_EQ(-EBADF, safe_send(-1, buf, 4));
  EXPECT_EQ(-EBADF, safe_pread(-1, buf, 4, 0));
  EXPECT_EQ(-EBADF, safe_pwrite(-1, buf, 4, 0));
  EXPECT_EQ(-EBADF, safe_splice(-1, nullptr, -1, &off, 4, 0));
  EXPECT_EQ(-EBADF, safe_splice_exact(-1, nullptr, -1, &off, 4, 0));
  // A count of zero makes no system call, so even a bad descriptor passes.
  EXPECT_EQ(0, safe_read(-1, buf, 0));
  EXPECT_EQ(0, safe_write(-1, buf, 0));
  EXPECT_EQ(0, safe_pwrite(-1, buf, 0, 0));
  EXPECT_EQ(0, safe_splice(-1, nullptr, -1, nullptr, 0, 0));
}

// A transfer larger than the pipe's buffer needs many partial calls.
TEST_F(safe_io, LargeTransfersThroughPipe) {
  FdPair p;
  ASSERT_EQ(0, ::pipe(p.fd));
  std::vector<char> out(1 << 20);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char>(i * 7);
  }
  std::vector<char> in(out.size());
  ssize_t read_result = -1;
  std::thread reader([&] { read_result = safe_read_exact(p.fd[0], in.data(), in.size()); });
  EXPECT_EQ(0, safe_write(p.fd[1], out.data(), out.size()));
  reader.join();
  EXPECT_EQ(0, read_result);
  EXPECT_EQ(out, in);
}

// Signals that interrupt a blocked read make it restart, not fail.
TEST_F(safe_io, InterruptedReadIsRepeated) {
  struct sigaction sa {};
  struct sigaction old {};
  sa.sa_handler = test_safe_io::count_interrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: the read sees EINTR
  ASSERT_EQ(0, ::sigaction(SIGUSR1, &sa, &old));
  test_safe_io::interrupts = 0;

  FdPair p;
  ASSERT_EQ(0, ::pipe(p.fd));
  char buf[6] = {};
  ssize_t result = -1;
  std::thread reader([&] { result = safe_read(p.fd[0], buf, sizeof(buf)); });
  const pthread_t handle = reader.native_handle();
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::pthread_kill(handle, SIGUSR1);
  }
  ASSERT_EQ(0, safe_write(p.fd[1], "abc", 3));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::pthread_kill(handle, SIGUSR1);
  ASSERT_EQ(0, safe_write(p.fd[1], "def", 3));
  reader.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  EXPECT_GT(test_safe_io::interrupts.load(), 0);
  EXPECT_EQ(6, result);
  EXPECT_EQ("abcdef", std::string(buf, 6));
}

TEST_F(safe_io, SocketRecvAndSend) {
  FdPair s;
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, s.fd));
  EXPECT_EQ(0, safe_send(s.fd[0], "hello", 5));
  char buf[8] = {};
  EXPECT_EQ(0, safe_recv_exact(s.fd[1], buf, 5));
  EXPECT_EQ("hello", std::string(buf, 5));
  EXPECT_EQ(0, safe_send(s.fd[0], "xy", 2));
  ::shutdown(s.fd[0], SHUT_WR);
  EXPECT_EQ(2, safe_recv(s.fd[1], buf, sizeof(buf)));
  EXPECT_EQ(-EDOM, safe_recv_exact(s.fd[1], buf, 1));
  // A closed peer is an error result, not a SIGPIPE.
  ::close(s.fd[1]);
  s.fd[1] = -1;
  EXPECT_EQ(-EPIPE, safe_send(s.fd[0], "z", 1));
}

TEST_F(safe_io, SpliceReturnsWhatMovedWhenPipeRunsDry) {
  FdPair p;
  ASSERT_EQ(0, ::pipe2(p.fd, O_NONBLOCK));
  const std::string data(100, 'k');
  ASSERT_EQ(0, safe_write(p.fd[1], data.data(), data.size()));
  const int out = ::open(path("spliced").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(out, 0);
  loff_t out_off = 10;
  EXPECT_EQ(100, safe_splice(p.fd[0], nullptr, out, &out_off, 1000, SPLICE_F_NONBLOCK));
  EXPECT_EQ(110, out_off);

  ASSERT_EQ(0, safe_write(p.fd[1], data.data(), 40));
  EXPECT_EQ(-EDOM, safe_splice_exact(p.fd[0], nullptr, out, &out_off, 41, SPLICE_F_NONBLOCK));
  EXPECT_EQ(150, out_off);
  ASSERT_EQ(0, safe_write(p.fd[1], data.data(), 40));
  EXPECT_EQ(0, safe_splice_exact(p.fd[0], nullptr, out, &out_off, 40, SPLICE_F_NONBLOCK));
  ::close(out);
  EXPECT_EQ(std::string(10, '\0') + std::string(180, 'k'), get_file("spliced"));
}

TEST_F(safe_io, ReadFile) {
  put_file("meta", "hello world");
  char buf[5];
  EXPECT_EQ(5, safe_read_file(dir_.c_str(), "meta", buf, sizeof(buf)));
  EXPECT_EQ("hello", std::string(buf, 5));
  EXPECT_EQ(-ENOENT, safe_read_file(dir_.c_str(), "missing", buf, sizeof(buf)));
  EXPECT_EQ(-EISDIR, safe_read_file(dir_.c_str(), ".", buf, sizeof(buf)));
  EXPECT_EQ(-EINVAL, safe_read_file(nullptr, "meta", buf, sizeof(buf)));
  EXPECT_EQ(-EINVAL, safe_read_file(dir_.c_str(), nullptr, buf, sizeof(buf)));
}

TEST_F(safe_io, WriteFileReplacesAtomically) {
  EXPECT_EQ(0, safe_write_file(dir_.c_str(), "fsid", "first", 5, 0600));
  EXPECT_EQ("first", get_file("fsid"));
  struct stat st {};
  ASSERT_EQ(0, ::stat(path("fsid").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  EXPECT_FALSE(std::filesystem::exists(path("fsid.tmp")));

  // New contents arrive through a new file renamed over the old one.
  const ino_t before = inode("fsid");
  EXPECT_EQ(0, safe_write_file(dir_.c_str(), "fsid", "second", 6, 0600));
  EXPECT_EQ("second", get_file("fsid"));
  EXPECT_NE(before, inode("fsid"));
  EXPECT_FALSE(std::filesystem::exists(path("fsid.tmp")));

  EXPECT_EQ(0, safe_write_file(dir_.c_str(), "empty", "", 0, 0644));
  EXPECT_EQ("", get_file("empty"));
}

TEST_F(safe_io, UnchangedSmallFileIsNotRewritten) {
  const struct {
    size_t size;
    bool rewritten;
  } cases[] = {{0, false}, {1, false}, {80, false}, {81, true}, {200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string contents(c.size, 'm');
    ASSERT_EQ(0, safe_write_file(dir_.c_str(), "whoami", contents.data(), contents.size(), 0644));
    const ino_t before = inode("whoami");
    ASSERT_EQ(0, safe_write_file(dir_.c_str(), "whoami", contents.data(), contents.size(), 0644));
    EXPECT_EQ(c.rewritten, before != inode("whoami"));
    EXPECT_EQ(contents, get_file("whoami"));
  }
}

// A longer file whose first 80 bytes equal the new contents is not
// unchanged: it must be cut to the new contents.
TEST_F(safe_io, LongerFileWithEqualPrefixIsRewritten) {
  const std::string contents(80, 'p');
  put_file("magic", contents + "tail");
  ASSERT_EQ(0, safe_write_file(dir_.c_str(), "magic", contents.data(), contents.size(), 0644));
  EXPECT_EQ(contents, get_file("magic"));
}

TEST_F(safe_io, FailedWriteFileLeavesNoTemporary) {
  // A non-empty directory in the way makes the rename fail.
  std::filesystem::create_directories(path("busy/inner"));
  EXPECT_EQ(-EISDIR, safe_write_file(dir_.c_str(), "busy", "data", 4, 0644));
  EXPECT_FALSE(std::filesystem::exists(path("busy.tmp")));
  EXPECT_TRUE(std::filesystem::is_directory(path("busy/inner")));

  EXPECT_EQ(-ENOENT, safe_write_file(path("no/such").c_str(), "f", "data", 4, 0644));
  EXPECT_EQ(-EINVAL, safe_write_file(nullptr, "f", "data", 4, 0644));
  EXPECT_EQ(-EINVAL, safe_write_file(dir_.c_str(), nullptr, "data", 4, 0644));
}

// A path that does not fit is refused, never cut short to name another file.
TEST_F(safe_io, TooLongPathsAreRefused) {
  // base + "/" + file is exactly the given length; components of 200 bytes
  // stay under the file-name limit, so the kernel answers ENOENT for any
  // path the functions pass on.
  auto base_for = [&](size_t total, size_t file_len) {
    std::string base = dir_ + "/nonexistent";
    while (base.size() + 1 + file_len < total) {
      base += "/" + std::string(std::min<size_t>(200, total - file_len - base.size() - 2), 'd');
    }
    return base;
  };
  const std::string file(10, 'f');
  char buf[8];
  const struct {
    size_t total;
    int read_result;
    int write_result;  // the temporary name is 4 bytes longer
  } cases[] = {
      {PATH_MAX - 5, -ENOENT, -ENOENT},
      {PATH_MAX - 4, -ENOENT, -ENAMETOOLONG},
      {PATH_MAX - 1, -ENOENT, -ENAMETOOLONG},
      {PATH_MAX, -ENAMETOOLONG, -ENAMETOOLONG},
      {PATH_MAX + 300, -ENAMETOOLONG, -ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    const std::string base = base_for(c.total, file.size());
    ASSERT_EQ(c.total, base.size() + 1 + file.size());
    EXPECT_EQ(c.read_result, safe_read_file(base.c_str(), file.c_str(), buf, sizeof(buf)));
    EXPECT_EQ(c.write_result, safe_write_file(base.c_str(), file.c_str(), "x", 1, 0644));
  }
  EXPECT_FALSE(std::filesystem::exists(path("nonexistent")));
}

TEST_F(safe_io, SafeCatGrowsInStepsOf128) {
  int capacity = 128;
  char* text = static_cast<char*>(std::malloc(capacity));
  ASSERT_NE(nullptr, text);
  text[0] = '\0';
  int length = safe_cat(&text, &capacity, 0, std::string(127, 'a').c_str());
  EXPECT_EQ(127, length);
  EXPECT_EQ(128, capacity);
  length = safe_cat(&text, &capacity, length, "b");
  EXPECT_EQ(128, length);
  EXPECT_EQ(256, capacity);
  length = safe_cat(&text, &capacity, length, std::string(300, 'c').c_str());
  EXPECT_EQ(428, length);
  EXPECT_EQ(512, capacity);
  EXPECT_EQ(std::string(127, 'a') + "b" + std::string(300, 'c'), std::string(text));
  EXPECT_EQ(428, safe_cat(&text, &capacity, length, ""));
  std::free(text);
}

namespace test_safe_io {

// The resolver's result as a string; "(null)" for a null result.
std::string resolved(const char* names) {
  char* r = resolve_addrs(names);
  if (r == nullptr) {
    return "(null)";
  }
  std::string out(r);
  std::free(r);
  return out;
}

}  // namespace test_safe_io

TEST_F(safe_io, ResolveNumericAddresses) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"10.0.0.1 10.0.0.2", "10.0.0.1,10.0.0.2"},
      {"10.0.0.1:6789;10.0.0.2", "10.0.0.1:6789,10.0.0.2"},
      {",, ;10.0.0.1 ,;", "10.0.0.1"},
      {"", ""},
      {"[::1]:6789", "[::1]:6789"},
      {"[::1]", "[::1]"},
      {"::1", "[::1]"},
      {"fe80::1:2", "[fe80::1:2]"},
      {"[127.0.0.1]:3300", "[127.0.0.1]:3300"},
      {"127.0.0.1:", "127.0.0.1"},
      {"[10.0.0.1]:", "[10.0.0.1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, test_safe_io::resolved(c.in));
  }
  EXPECT_EQ(nullptr, resolve_addrs(nullptr));

  // A result longer than the first 128-byte buffer.
  std::string many;
  std::string expected;
  for (int i = 1; i <= 40; ++i) {
    const std::string addr = "192.168.1." + std::to_string(i) + ":6800";
    many += addr + " ";
    expected += (i > 1 ? "," : "") + addr;
  }
  EXPECT_EQ(expected, test_safe_io::resolved(many.c_str()));
}

TEST_F(safe_io, ResolveFailureFailsTheWholeList) {
  for (const char* in : {"127.0.0.1:no-such-service-x", "10.0.0.1,127.0.0.1:no-such-service-x"}) {
    SCOPED_TRACE(in);
    testing::internal::CaptureStdout();
    char* r = resolve_addrs(in);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, r);
    std::free(r);
    EXPECT_EQ(0u, printed.rfind("server name not found: 127.0.0.1 (", 0)) << printed;
    EXPECT_EQ('\n', printed.back());
  }
}

TEST_F(safe_io, ResolveLocalhost) {
  const std::string r = test_safe_io::resolved("localhost:6789");
  ASSERT_NE("(null)", r);
  const std::set<std::string> allowed = {"[::1]:6789", "127.0.0.1:6789", "[127.0.0.1]:6789"};
  bool bracketed = false;
  size_t start = 0;
  while (start <= r.size()) {
    const size_t comma = std::min(r.find(',', start), r.size());
    const std::string item = r.substr(start, comma - start);
    EXPECT_TRUE(allowed.count(item)) << r;
    // Once one address of a name was bracketed, all later ones are.
    if (bracketed) {
      EXPECT_EQ('[', item.front()) << r;
    }
    bracketed = bracketed || item.front() == '[';
    start = comma + 1;
  }
}
