#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/container/small_vector.hpp>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "include/buffer.h"
#include "include/buffer_error.h"

using vexo::bufferlist;
using vexo::bufferptr;
namespace buffer = vexo::buffer;

namespace test_buffer_io_cc {

// A scratch directory removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/buffer_io.XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (made != nullptr) {
      dir = made;
    }
  }
  ~TempDir() {
    if (!dir.empty()) {
      const std::string cmd = "rm -rf '" + dir + "'";
      [[maybe_unused]] const int r = std::system(cmd.c_str());
    }
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A list of `count` one-node segments holding distinct bytes.
bufferlist segments(unsigned count, unsigned size) {
  bufferlist bl;
  for (unsigned i = 0; i < count; ++i) {
    bl.append(bufferptr(buffer::create(size, static_cast<char>('A' + i % 26))));
  }
  return bl;
}

// Reads a descriptor to its end in a thread.
class Drain {
 public:
  explicit Drain(int fd)
      : thread([this, fd] {
          char buf[4096];
          ssize_t r;
          while ((r = ::read(fd, buf, sizeof(buf))) > 0) {
            data.append(buf, static_cast<size_t>(r));
          }
        }) {}
  std::string finish() {
    thread.join();
    return data;
  }

 private:
  std::string data;
  std::thread thread;
};

// Replaces standard input for a scope.
class StdinFrom {
 public:
  explicit StdinFrom(int fd) : saved(::dup(STDIN_FILENO)) { ::dup2(fd, STDIN_FILENO); }
  ~StdinFrom() {
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
  }

 private:
  int saved;
};

}  // namespace test_buffer_io_cc

using test_buffer_io_cc::TempDir;

TEST(buffer_io, ReadFile) {
  TempDir tmp;
  ASSERT_FALSE(tmp.dir.empty());
  const std::string empty = tmp.path("empty");
  test_buffer_io_cc::write_text(empty, "");
  bufferlist bl;
  std::string error;
  EXPECT_EQ(bl.read_file(empty.c_str(), &error), 0);
  EXPECT_EQ(bl.get_num_buffers(), 1u);
  EXPECT_EQ(bl.length(), 0u);
  EXPECT_EQ(error, "");

  const std::string full = tmp.path("full");
  const std::string content(10000, 'f');
  test_buffer_io_cc::write_text(full, content);
  bl.append("prefix:");
  EXPECT_EQ(bl.read_file(full.c_str(), &error), 0);
  EXPECT_EQ(bl.to_str(), "prefix:" + content);

  const std::string missing = tmp.path("missing");
  bufferlist none;
  EXPECT_EQ(none.read_file(missing.c_str(), &error), -ENOENT);
  EXPECT_EQ(error.rfind("can't open " + missing + ": (2) ", 0), 0u) << error;
  EXPECT_EQ(none.length(), 0u);

  // A directory opens but cannot be read.
  bufferlist dir;
  const int r = dir.read_file(tmp.dir.c_str(), &error);
  EXPECT_LT(r, 0);
  EXPECT_NE(error.find("bufferlist::read_file(" + tmp.dir + "): read error:("), std::string::npos)
      << error;
}

TEST(buffer_io, ReadFileOfStdinReadsToEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // More than one read chunk, written while the list reads.
  const std::string content(200000, 'k');
  std::thread writer([&] {
    size_t done = 0;
    while (done < content.size()) {
      const ssize_t w = ::write(fds[1], content.data() + done, content.size() - done);
      if (w <= 0) {
        break;
      }
      done += static_cast<size_t>(w);
    }
    ::close(fds[1]);
  });
  bufferlist bl;
  std::string error;
  {
    test_buffer_io_cc::StdinFrom redirect(fds[0]);
    EXPECT_EQ(bl.read_file("-", &error), 0);
  }
  writer.join();
  ::close(fds[0]);
  EXPECT_EQ(error, "");
  EXPECT_EQ(bl.to_str(), content);

  // A regular file as standard input is read by its size.
  TempDir tmp;
  const std::string path = tmp.path("stdin");
  test_buffer_io_cc::write_text(path, "key ring\n");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  bufferlist file;
  {
    test_buffer_io_cc::StdinFrom redirect(fd);
    EXPECT_EQ(file.read_file("-", &error), 0);
  }
  ::close(fd);
  EXPECT_EQ(file.to_str(), "key ring\n");
}

TEST(buffer_io, PreadFile) {
  TempDir tmp;
  const std::string path = tmp.path("data");
  test_buffer_io_cc::write_text(path, "0123456789");
  struct Case {
    uint64_t off;
    uint64_t len;
    const char* expect;
    unsigned nodes;
    const char* error_end;
  };
  const Case cases[] = {
      {0, 10, "0123456789", 1, ""},
      {3, 4, "3456", 1, ""},
      {8, 100, "89", 1, ""},  // clipped to the end, no warning
      {10, 5, "", 1, ""},     // offset = size: one empty segment
      {11, 5, "", 0, "): read error: size < offset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.off << "~" << c.len);
    bufferlist bl;
    std::string error;
    EXPECT_EQ(bl.pread_file(path.c_str(), c.off, c.len, &error), 0);
    EXPECT_EQ(bl.to_str(), c.expect);
    EXPECT_EQ(bl.get_num_buffers(), c.nodes);
    const std::string end = c.error_end;
    EXPECT_TRUE(error.size() >= end.size() && error.compare(error.size() - end.size(), end.size(), end) == 0)
        << error;
    if (!end.empty()) {
      EXPECT_EQ(error, "bufferlist::read_file(" + path + "): read error: size < offset");
    }
  }
  bufferlist bl;
  std::string error;
  EXPECT_EQ(bl.pread_file(tmp.path("nope").c_str(), 0, 1, &error), -ENOENT);
  EXPECT_EQ(error.rfind("can't open ", 0), 0u);
}

TEST(buffer_io, ReadFdLimits) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "abc", 3), 3);
  ::close(fds[1]);
  bufferlist bl;
  EXPECT_EQ(bl.read_fd(fds[0], 1ull << 32), -EFBIG);
  EXPECT_EQ(bl.get_num_buffers(), 0u);
  EXPECT_EQ(bl.read_fd(fds[0], 10), 3);
  EXPECT_EQ(bl.read_fd(fds[0], 10), 0);  // end of file still pushes a node
  EXPECT_EQ(bl.get_num_buffers(), 2u);
  EXPECT_EQ(bl.to_str(), "abc");
  bl.append("d");  // the last read's buffer is the append buffer
  EXPECT_EQ(bl.get_num_buffers(), 2u);
  EXPECT_EQ(bl.to_str(), "abcd");
  ::close(fds[0]);
  EXPECT_EQ(bl.read_fd(-1, 4), -EBADF);
}

TEST(buffer_io, WriteFdGathersAndCopesWithPartialWrites) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // A small pipe makes every writev partial.
  ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
  bufferlist bl = test_buffer_io_cc::segments(3000, 7);
  bl.append(bufferptr(buffer::create(0)));
  bl.reserve(10);  // an empty node among them
  bl.append(bufferptr("tail", 4));
  test_buffer_io_cc::Drain drain(fds[0]);
  EXPECT_EQ(bl.write_fd(fds[1]), 0);
  EXPECT_EQ(bl.send_fd(fds[1]), 0);
  ::close(fds[1]);
  const std::string once = bl.to_str();
  EXPECT_EQ(drain.finish(), once + once);
  ::close(fds[0]);

  bufferlist empty;
  EXPECT_EQ(empty.write_fd(-1), 0);  // nothing written, no call made
  EXPECT_EQ(bl.write_fd(-1), -EBADF);
}

TEST(buffer_io, WriteFdAtOffset) {
  TempDir tmp;
  const std::string path = tmp.path("at");
  test_buffer_io_cc::write_text(path, "0123456789");
  bufferlist bl = test_buffer_io_cc::segments(2100, 3);
  bl.reserve(5);
  bl.append(bufferptr("END", 3));
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(bl.write_fd(fd, 4), 0);
  ::close(fd);
  EXPECT_EQ(test_buffer_io_cc::read_text(path), "0123" + bl.to_str());
  EXPECT_EQ(bl.write_fd(-1, 0), -EBADF);
}

TEST(buffer_io, WriteFile) {
  TempDir tmp;
  const std::string path = tmp.path("out");
  bufferlist bl = test_buffer_io_cc::segments(5, 100);
  EXPECT_EQ(bl.write_file(path.c_str(), 0600), 0);
  EXPECT_EQ(test_buffer_io_cc::read_text(path), bl.to_str());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  bufferlist shorter;
  shorter.append("short");
  EXPECT_EQ(shorter.write_file(path.c_str()), 0);  // truncates
  EXPECT_EQ(test_buffer_io_cc::read_text(path), "short");

  const std::string bad = tmp.path("no/such/dir");
  testing::internal::CaptureStderr();
  EXPECT_EQ(bl.write_file(bad.c_str()), -ENOENT);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "bufferlist::write_file(" + bad + "): failed to open file: (2) No such file or directory\n");

  if (::access("/dev/full", W_OK) == 0) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(bl.write_file("/dev/full"), -ENOSPC);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "bufferlist::write_fd(/dev/full): write_fd error: (28) No space left on device\n");
  }
}

TEST(buffer_io, PrepareIovs) {
  struct Case {
    unsigned segments;
    std::vector<size_t> group_sizes;
  };
  const Case cases[] = {
      {0, {0}},
      {3, {3}},
      {1024, {1024, 0}},
      {1025, {1024, 1}},
      {3000, {1024, 1024, 952}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.segments);
    const bufferlist bl = test_buffer_io_cc::segments(c.segments, 5);
    const auto groups = bl.prepare_iovs();
    ASSERT_EQ(groups.size(), c.group_sizes.size());
    uint64_t offset = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      EXPECT_EQ(groups[g].iov.size(), c.group_sizes[g]);
      EXPECT_EQ(groups[g].length, 5 * c.group_sizes[g]);
      EXPECT_EQ(groups[g].offset, c.group_sizes[g] == 0 ? 0 : offset);
      offset += groups[g].length;
    }
    if (c.segments > 0) {
      EXPECT_EQ(groups[0].iov[0].iov_base, bl.front().c_str());
      EXPECT_EQ(groups[0].iov[0].iov_len, 5u);
    }
  }
}

TEST(buffer_io, PrepareIov) {
  const bufferlist bl = test_buffer_io_cc::segments(6, 3);
  boost::container::small_vector<iovec, 4> small;
  bl.prepare_iov(&small);
  std::vector<iovec> vec;
  bl.prepare_iov(&vec);
  ASSERT_EQ(small.size(), 6u);
  ASSERT_EQ(vec.size(), 6u);
  unsigned i = 0;
  for (const auto& node : bl.buffers()) {
    EXPECT_EQ(small[i].iov_base, node.c_str());
    EXPECT_EQ(vec[i].iov_len, node.length());
    ++i;
  }
  const bufferlist too_many = test_buffer_io_cc::segments(1025, 1);
  EXPECT_DEATH(too_many.prepare_iov(&vec), "FAILED vexo_assert\\(_num <= 1024\\)");
}

TEST(buffer_io, StreamsAndStrings) {
  bufferlist bl;
  bl.append(bufferptr("abc", 3));
  bl.reserve(4);
  bl.append(bufferptr("defg", 4));
  std::ostringstream all;
  bl.write_stream(all);
  EXPECT_EQ(all.str(), "abcdefg");
  std::ostringstream part;
  bl.write(2, 3, part);
  EXPECT_EQ(part.str(), "cde");
  std::ostringstream beyond;
  EXPECT_THROW(bl.write(5, 3, beyond), buffer::end_of_buffer);
  EXPECT_EQ(bl.to_str(), "abcdefg");
}

TEST(buffer_io, Hexdump) {
  auto dump = [](const bufferlist& bl, bool trailing) {
    std::ostringstream out;
    out << std::hex;  // the stream's own flags come back afterwards
    bl.hexdump(out, trailing);
    EXPECT_TRUE(out.flags() & std::ios::hex);
    return out.str();
  };
  bufferlist zeros;
  zeros.append_zero(48);
  EXPECT_EQ(dump(zeros, true),
            "00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|\n"
            "*\n"
            "00000020  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|\n"
            "00000030\n");

  bufferlist twelve;
  twelve.append("Hello, world");
  EXPECT_EQ(dump(twelve, false),
            "00000000  48 65 6c 6c 6f 2c 20 77  6f 72 6c 64              |Hello, world|");

  // A run of a new byte starts its own folding; the last row is printed.
  bufferlist mixed;
  mixed.append(std::string(16, 'a'));
  mixed.append(std::string(48, 'b'));
  mixed.append(std::string(16, 'b'));
  mixed.append("\x01\x7f~ ");
  EXPECT_EQ(dump(mixed, true),
            "00000000  61 61 61 61 61 61 61 61  61 61 61 61 61 61 61 61  |aaaaaaaaaaaaaaaa|\n"
            "00000010  62 62 62 62 62 62 62 62  62 62 62 62 62 62 62 62  |bbbbbbbbbbbbbbbb|\n"
            "*\n"
            "00000050  01 7f 7e 20                                       |..~ |\n"
            "00000054\n");

  EXPECT_EQ(dump(bufferlist(), true), "");
}

TEST(buffer_io, Base64) {
  bufferlist plain = test_buffer_io_cc::segments(3, 5);
  plain.append("!");
  const std::string text = plain.to_str();
  bufferlist encoded;
  plain.encode_base64(encoded);
  EXPECT_EQ(encoded.to_str(), "QUFBQUFCQkJCQkNDQ0NDIQ==");
  EXPECT_EQ(encoded.get_append_buffer_unused_tail_length(), 0u);
  EXPECT_EQ(plain.to_str(), text);

  bufferlist decoded;
  decoded.decode_base64(encoded);
  EXPECT_EQ(decoded.to_str(), text);

  bufferlist empty;
  bufferlist nothing;
  empty.encode_base64(nothing);
  EXPECT_EQ(nothing.get_num_buffers(), 0u);

  bufferlist bad;
  bad.append("not*base64");
  bufferlist target;
  try {
    target.decode_base64(bad);
    FAIL() << "no exception";
  } catch (const buffer::malformed_input& e) {
    EXPECT_EQ(std::string(e.what()),
              "decode_base64: decoding failed:\n: Malformed input [buffer:3]");
  }
  bufferlist nonempty;
  nonempty.append("AB");
  try {
    nonempty.decode_base64(bad);
    FAIL() << "no exception";
  } catch (const buffer::malformed_input& e) {
    EXPECT_EQ(std::string(e.what()),
              "decode_base64: decoding failed:\n"
              "00000000  41 42                                             |AB|\n"
              "00000002\n"
              ": Malformed input [buffer:3]");
  }
}

TEST(buffer_io, Printers) {
  std::ostringstream none;
  none << bufferptr();
  EXPECT_EQ(none.str(), "buffer:ptr(0~0 no raw)");

  bufferptr p("0123456789", 10);
  bufferptr slice(p, 2, 3);
  std::ostringstream sp;
  sp << slice;
  std::ostringstream expect;
  expect << "buffer::ptr(2~3 " << static_cast<const void*>(p.c_str() + 2) << " in raw "
         << static_cast<const void*>(p.c_str()) << " len 10 nref 2)";
  EXPECT_EQ(sp.str(), expect.str());

  std::ostringstream raw;
  raw << *p.get_raw();
  EXPECT_EQ(raw.str(), "buffer::raw(" + [&] {
    std::ostringstream a;
    a << static_cast<const void*>(p.c_str());
    return a.str();
  }() + " len 10 nref 2)");

  bufferlist bl;
  bl.append(p, 0, 2);
  bl.append(slice);
  std::ostringstream lp;
  lp << bl;
  std::ostringstream first;
  first << static_cast<const buffer::ptr&>(bl.front());
  std::ostringstream second;
  second << static_cast<const buffer::ptr&>(bl.back());
  EXPECT_EQ(lp.str(), "buffer::list(len=5,\n\t" + first.str() + ",\n\t" + second.str() + "\n)");
  std::ostringstream empty;
  empty << bufferlist();
  EXPECT_EQ(empty.str(), "buffer::list(len=0,\n\n)");
}
