// Buffer list file and socket I/O, dumps, base64 and printers.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "common/armor.h"
#include "common/buffer_internal.h"
#include "common/errno.h"
#include "common/safe_io.h"
#include "include/buffer.h"
#include "include/buffer_error.h"

namespace vexo::buffer {
inline namespace v15_2_0 {

namespace buffer_io_cc {

// The system's limit of vectors per gathered write.
constexpr unsigned max_iov = 1024;
// Reads of descriptors whose size is unknown go in pieces of this size.
constexpr size_t eof_read_chunk = 64 * 1024;

int open_retrying(const char* fn, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(fn, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// "-" is standard input, duplicated so that closing it leaves fd 0 open.
int open_for_read(const char* fn) {
  if (std::strcmp(fn, "-") == 0) {
    int fd;
    do {
      fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    } while (fd < 0 && errno == EINTR);
    return fd;
  }
  return open_retrying(fn, O_RDONLY | O_CLOEXEC);
}

// Returns 0 or -errno.
int close_retrying(int fd) {
  while (::close(fd) < 0) {
    if (errno != EINTR) {
      return -errno;
    }
  }
  return 0;
}

void close_quietly(int fd) {
  // The descriptor was only read: a failed close loses nothing.
  [[maybe_unused]] const int r = close_retrying(fd);
}

// Writes every byte of the vectors, dropping or shortening those partly
// written. Returns 0 or -errno.
int writev_all(int fd, ::iovec* vec, int count, uint64_t bytes) {
  while (bytes > 0) {
    const ssize_t r = ::writev(fd, vec, count);
    if (r < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -errno;
    }
    if (r == 0) {
      return -EIO;
    }
    bytes -= static_cast<uint64_t>(r);
    size_t done = static_cast<size_t>(r);
    while (count > 0 && done >= vec->iov_len) {
      done -= vec->iov_len;
      ++vec;
      --count;
    }
    if (done > 0) {
      vec->iov_base = static_cast<char*>(vec->iov_base) + done;
      vec->iov_len -= done;
    }
  }
  return 0;
}

int pwritev_all(int fd, ::iovec* vec, int count, uint64_t bytes, uint64_t offset) {
  while (bytes > 0) {
    const ssize_t r = ::pwritev(fd, vec, count, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) {
        continue;
      }
      return -errno;
    }
    if (r == 0) {
      return -EIO;
    }
    bytes -= static_cast<uint64_t>(r);
    offset += static_cast<uint64_t>(r);
    size_t done = static_cast<size_t>(r);
    while (count > 0 && done >= vec->iov_len) {
      done -= vec->iov_len;
      ++vec;
      --count;
    }
    if (done > 0) {
      vec->iov_base = static_cast<char*>(vec->iov_base) + done;
      vec->iov_len -= done;
    }
  }
  return 0;
}

std::string read_file_prefix(const char* fn) {
  return std::string("bufferlist::read_file(") + fn + "): ";
}

// Opens `fn` for reading and stats it. Returns the descriptor, or a negative
// errno with the error text in *error (nothing left open).
int open_and_stat(const char* fn, struct stat* st, std::string* error) {
  const int fd = open_for_read(fn);
  if (fd < 0) {
    const int err = errno;
    *error = std::string("can't open ") + fn + ": " + cpp_strerror(err);
    return -err;
  }
  std::memset(st, 0, sizeof(*st));
  if (::fstat(fd, st) < 0) {
    const int err = errno;
    *error = read_file_prefix(fn) + "stat error: " + cpp_strerror(err);
    close_quietly(fd);
    return -err;
  }
  return fd;
}

}  // namespace buffer_io_cc

int64_t list::read_into_node(int fd, size_t len, bool use_recv) {
  if (len > internal::max_length || _len + uint64_t{len} > internal::max_length) {
    return -EFBIG;
  }
  auto node = ptr_node::create(create(static_cast<unsigned>(len)));
  const ssize_t r = use_recv ? safe_recv(fd, node->c_str(), len) : safe_read(fd, node->c_str(), len);
  if (r >= 0) {
    node->set_length(static_cast<unsigned>(r));
    _carriage = node.get();
    push_node(std::move(node));
    _len += static_cast<unsigned>(r);
  }
  return r;
}

int64_t list::read_fd(int fd, size_t len) { return read_into_node(fd, len, false); }

int64_t list::recv_fd(int fd, size_t len) { return read_into_node(fd, len, true); }

int list::read_file(const char* fn, std::string* error) {
  std::string ignored;
  if (error == nullptr) {
    error = &ignored;
  }
  struct stat st;
  const int fd = buffer_io_cc::open_and_stat(fn, &st, error);
  if (fd < 0) {
    return fd;
  }
  if (!S_ISREG(st.st_mode)) {
    // A pipe, a terminal or a device reports no useful size: read to its
    // end.
    for (;;) {
      const int64_t r = read_fd(fd, buffer_io_cc::eof_read_chunk);
      if (r < 0) {
        *error = buffer_io_cc::read_file_prefix(fn) + "read error:" + cpp_strerror(static_cast<int>(r));
        buffer_io_cc::close_quietly(fd);
        return static_cast<int>(r);
      }
      if (static_cast<size_t>(r) < buffer_io_cc::eof_read_chunk) {
        break;
      }
    }
    buffer_io_cc::close_quietly(fd);
    return 0;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  const int64_t r = read_fd(fd, size);
  if (r < 0) {
    *error = buffer_io_cc::read_file_prefix(fn) + "read error:" + cpp_strerror(static_cast<int>(r));
    buffer_io_cc::close_quietly(fd);
    return static_cast<int>(r);
  }
  if (static_cast<uint64_t>(r) != size) {
    *error = buffer_io_cc::read_file_prefix(fn) + "warning: got premature EOF.";
  }
  buffer_io_cc::close_quietly(fd);
  return 0;
}

int list::pread_file(const char* fn, uint64_t off, uint64_t len, std::string* error) {
  std::string ignored;
  if (error == nullptr) {
    error = &ignored;
  }
  struct stat st;
  const int fd = buffer_io_cc::open_and_stat(fn, &st, error);
  if (fd < 0) {
    return fd;
  }
  // Only a regular file's size bounds the read.
  if (S_ISREG(st.st_mode)) {
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size < off) {
      *error = buffer_io_cc::read_file_prefix(fn) + "read error: size < offset";
      buffer_io_cc::close_quietly(fd);
      return 0;
    }
    len = std::min(len, size - off);
  }
  if (S_ISREG(st.st_mode) || off != 0) {
    if (off > static_cast<uint64_t>(INT64_MAX) ||
        ::lseek(fd, static_cast<off_t>(off), SEEK_SET) != static_cast<off_t>(off)) {
      const int err = off > static_cast<uint64_t>(INT64_MAX) ? EINVAL : errno;
      buffer_io_cc::close_quietly(fd);
      return -err;
    }
  }
  const int64_t r = read_fd(fd, len);
  if (r < 0) {
    *error = buffer_io_cc::read_file_prefix(fn) + "read error:" + cpp_strerror(static_cast<int>(r));
    buffer_io_cc::close_quietly(fd);
    return static_cast<int>(r);
  }
  if (static_cast<uint64_t>(r) != len) {
    *error = buffer_io_cc::read_file_prefix(fn) + "warning: got premature EOF.";
  }
  buffer_io_cc::close_quietly(fd);
  return 0;
}

int list::write_fd(int fd) const {
  ::iovec iov[buffer_io_cc::max_iov];
  int count = 0;
  uint64_t bytes = 0;
  for (const auto& node : _buffers) {
    if (node.length() == 0) {
      continue;
    }
    iov[count].iov_base = const_cast<char*>(node.c_str());
    iov[count].iov_len = node.length();
    bytes += node.length();
    if (++count == static_cast<int>(buffer_io_cc::max_iov)) {
      const int r = buffer_io_cc::writev_all(fd, iov, count, bytes);
      if (r < 0) {
        return r;
      }
      count = 0;
      bytes = 0;
    }
  }
  if (count > 0) {
    return buffer_io_cc::writev_all(fd, iov, count, bytes);
  }
  return 0;
}

int list::send_fd(int fd) const { return write_fd(fd); }

int list::write_fd(int fd, uint64_t offset) const {
  ::iovec iov[buffer_io_cc::max_iov];
  auto node = _buffers.begin();
  unsigned left = _num;
  while (left > 0) {
    const unsigned batch = std::min(left, buffer_io_cc::max_iov);
    uint64_t bytes = 0;
    for (unsigned i = 0; i < batch; ++i, ++node) {
      iov[i].iov_base = node->length() > 0 ? const_cast<char*>(node->c_str()) : nullptr;
      iov[i].iov_len = node->length();
      bytes += node->length();
    }
    if (bytes > 0) {
      const int r =
          buffer_io_cc::pwritev_all(fd, iov, static_cast<int>(batch), bytes, offset);
      if (r < 0) {
        return r;
      }
    }
    offset += bytes;
    left -= batch;
  }
  return 0;
}

int list::write_file(const char* fn, int mode) {
  const int fd = buffer_io_cc::open_retrying(fn, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                                             static_cast<mode_t>(mode));
  if (fd < 0) {
    const int err = errno;
    std::cerr << "bufferlist::write_file(" << fn
              << "): failed to open file: " << cpp_strerror(err) << std::endl;
    return -err;
  }
  const int r = write_fd(fd);
  if (r != 0) {
    std::cerr << "bufferlist::write_fd(" << fn << "): write_fd error: " << cpp_strerror(r)
              << std::endl;
    buffer_io_cc::close_quietly(fd);
    return r;
  }
  const int c = buffer_io_cc::close_retrying(fd);
  if (c < 0) {
    std::cerr << "bufferlist::write_file(" << fn << "): close error: " << cpp_strerror(c)
              << std::endl;
    return c;
  }
  return 0;
}

list::iov_vec_t list::prepare_iovs() const {
  iov_vec_t groups(_num / buffer_io_cc::max_iov + 1);
  uint64_t offset = 0;
  unsigned index = 0;
  unsigned left = _num;
  iovec_t* group = nullptr;
  for (const auto& node : _buffers) {
    const unsigned slot = index % buffer_io_cc::max_iov;
    if (slot == 0) {
      group = &groups[index / buffer_io_cc::max_iov];
      group->offset = offset;
      group->length = 0;
      group->iov.resize(std::min(left, buffer_io_cc::max_iov));
    }
    group->iov[slot].iov_base = node.length() > 0 ? const_cast<char*>(node.c_str()) : nullptr;
    group->iov[slot].iov_len = node.length();
    group->length += node.length();
    offset += node.length();
    ++index;
    --left;
  }
  return groups;
}

void list::write_stream(std::ostream& out) const {
  for (const auto& node : _buffers) {
    if (node.length() > 0) {
      out.write(node.c_str(), node.length());
    }
  }
}

void list::write(int off, int len, std::ostream& out) const {
  list part;
  part.substr_of(*this, static_cast<unsigned>(off), static_cast<unsigned>(len));
  part.write_stream(out);
}

std::string list::to_str() const {
  std::string s;
  s.reserve(_len);
  for (const auto& node : _buffers) {
    if (node.length() > 0) {
      s.append(node.c_str(), node.length());
    }
  }
  return s;
}

void list::hexdump(std::ostream& out, bool trailing_newline) const {
  if (_len == 0) {
    return;
  }
  constexpr unsigned per_row = 16;
  const std::ios_base::fmtflags saved = out.flags();
  out.setf(std::ios::right);
  out.fill('0');

  auto cursor = begin();
  unsigned char row[per_row];
  char run_byte = (*this)[0];
  bool previous_run = false;
  bool star_printed = false;
  for (unsigned o = 0; o < _len; o += per_row) {
    const unsigned n = std::min(per_row, _len - o);
    cursor.copy(n, reinterpret_cast<char*>(row));
    if (o + per_row < _len) {
      if (static_cast<char>(row[0]) != run_byte) {
        run_byte = static_cast<char>(row[0]);
        previous_run = false;
        star_printed = false;
      }
      const bool is_run = std::all_of(row, row + n, [run_byte](unsigned char c) {
        return static_cast<char>(c) == run_byte;
      });
      if (is_run) {
        if (previous_run) {
          if (!star_printed) {
            out << "\n*";
            star_printed = true;
          }
          continue;
        }
        previous_run = true;
      } else {
        previous_run = false;
        star_printed = false;
      }
    }
    if (o != 0) {
      out << "\n";
    }
    out << std::hex << std::setw(8) << o << " ";
    for (unsigned i = 0; i < per_row; ++i) {
      if (i == 8) {
        out << ' ';
      }
      if (i < n) {
        out << " " << std::setw(2) << static_cast<unsigned>(row[i]);
      } else {
        out << "   ";
      }
    }
    out << "  |";
    for (unsigned i = 0; i < n; ++i) {
      const bool printable = row[i] >= 0x20 && row[i] <= 0x7e;
      out << (printable ? static_cast<char>(row[i]) : '.');
    }
    out << "|" << std::dec;
  }
  if (trailing_newline) {
    out << "\n" << std::hex << std::setw(8) << _len << "\n";
  }
  out.flags(saved);
}

void list::encode_base64(list& o) {
  // 64-bit: length * 4 overflows 32 bits from 1 GiB on.
  const uint64_t room = uint64_t{_len} * 4 / 3 + 3;
  if (room > INT_MAX) {
    throw bad_alloc();
  }
  ptr bp(create(static_cast<unsigned>(room)));
  const char* src = c_str();
  const int l = vexo_armor(bp.c_str(), bp.c_str() + room, src, src + _len);
  if (l < 0) {
    throw bad_alloc();
  }
  bp.set_length(static_cast<unsigned>(l));
  if (l > 0) {
    o.append(std::move(bp));
  }
}

void list::decode_base64(list& e) {
  const uint64_t room = uint64_t{e.length()} * 3 / 4 + 4;
  ptr bp(create(static_cast<unsigned>(room)));
  const char* src = e.c_str();
  const int l = vexo_unarmor(bp.c_str(), bp.c_str() + room, src, src + e.length());
  if (l < 0) {
    std::ostringstream oss;
    oss << "decode_base64: decoding failed:\n";
    hexdump(oss);
    throw malformed_input(oss.str());
  }
  vexo_assert(l <= (int)bp.length());
  bp.set_length(static_cast<unsigned>(l));
  if (l > 0) {
    append(std::move(bp));
  }
}

}  // namespace v15_2_0

std::ostream& operator<<(std::ostream& out, const raw& r) {
  return out << "buffer::raw(" << static_cast<const void*>(r.data) << " len " << r.len << " nref "
             << r.nref.load() << ")";
}

std::ostream& operator<<(std::ostream& out, const ptr& bp) {
  if (bp.have_raw()) {
    const raw* r = bp.get_raw();
    out << "buffer::ptr(" << bp.offset() << "~" << bp.length() << " "
        << static_cast<const void*>(r->data + bp.offset()) << " in raw "
        << static_cast<const void*>(r->data) << " len " << r->len << " nref " << r->nref.load()
        << ")";
  } else {
    out << "buffer:ptr(" << bp.offset() << "~" << bp.length() << " no raw)";
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const list& bl) {
  out << "buffer::list(len=" << bl.length() << ",\n";
  const auto& buffers = bl.buffers();
  for (auto it = buffers.begin(); it != buffers.end();) {
    out << "\t" << static_cast<const ptr&>(*it);
    if (++it != buffers.end()) {
      out << ",\n";
    }
  }
  return out << "\n)";
}

}  // namespace vexo::buffer
