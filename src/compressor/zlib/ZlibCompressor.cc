// The "zlib" compressor plug-in (algorithm 2).
//
// Format: one deflate stream (RFC 1951) as zlib's deflateInit2 makes it for
// the window bits of `compressor_zlib_winsize`: -15 to -9 a raw stream
// without header or trailer (the default, -15), 8 to 15 with the zlib
// header and Adler-32 trailer (RFC 1950; 8 is written as 9, as deflate
// has no 256-byte window), 25 to 31 with the gzip header and trailer
// (RFC 1952); any other value is refused. `compressor_zlib_level` is
// the level (-1 zlib's default, 0 stored, 1 to 9), with memory level 8 and
// the default strategy. With `compressor_zlib_isal` set, ISA-L's deflate
// writes the same kind of stream, at ISA-L level (zlib level) / 3, -1
// counting as 6.
//
// The compressor message is the window bits the data is to be read with
// (those it was written with, but 15 for ISA-L's zlib streams); it is
// what decompress uses, so stored data stays readable whatever the
// setting becomes. Without a message (as on the wire) decompress uses the
// current setting. The stream must take exactly the given bytes: missing
// bytes (truncation) and bytes after its end are errors.
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

#include "compressor/plugin_support.h"

namespace zlib_compressor {

using vexo::bufferlist;
using vexo::compressor::InputRuns;
using vexo::compressor::OutputSink;

// Room asked of the sink per deflate/inflate call.
constexpr size_t step = 64 * 1024;
// A run handed to zlib in one go (its lengths are 32-bit).
constexpr size_t max_run = 1u << 30;

// Feeds a deflate stream (zlib's or ISA-L's) from the input runs: once it
// has taken all it was given, hands it the next piece of at most max_run
// bytes, fetching the next run as soon as one is used up, so that the
// answer (whether all input has now been handed over) is known before the
// last call. Runs are never empty.
template <typename Stream>
bool feed_deflate(Stream& s, InputRuns& runs, const char*& data, size_t& n) {
  if (s.avail_in == 0 && n > 0) {
    const size_t take = n < max_run ? n : max_run;
    s.next_in = reinterpret_cast<decltype(s.next_in)>(const_cast<char*>(data));
    s.avail_in = static_cast<decltype(s.avail_in)>(take);
    data += take;
    n -= take;
    if (n == 0) {
      runs.next(&data, &n);
    }
  }
  return n == 0;
}

class DeflateStream {
 public:
  DeflateStream() = default;
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;
  ~DeflateStream() {
    if (open) {
      deflateEnd(&strm);
    }
  }
  int init(int level, int window_bits) {
    const int r = deflateInit2(&strm, level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    open = r == Z_OK;
    return r;
  }
  z_stream strm{};

 private:
  bool open = false;
};

class InflateStream {
 public:
  InflateStream() = default;
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  ~InflateStream() {
    if (open) {
      inflateEnd(&strm);
    }
  }
  int init(int window_bits) {
    const int r = inflateInit2(&strm, window_bits);
    open = r == Z_OK;
    return r;
  }
  z_stream strm{};

 private:
  bool open = false;
};

int zlib_compress(const bufferlist& in, OutputSink& sink, int level, int window_bits) {
  DeflateStream d;
  switch (d.init(level, window_bits)) {
    case Z_OK:
      break;
    case Z_MEM_ERROR:
      return -ENOMEM;
    default:  // a level or window size deflate does not take
      return -EINVAL;
  }
  z_stream& s = d.strm;
  InputRuns runs(in.begin(), in.length());
  const char* data = nullptr;
  size_t n = 0;
  runs.next(&data, &n);
  for (;;) {
    const bool last = feed_deflate(s, runs, data, n);
    size_t avail = 0;
    char* dst = sink.room(1, &avail);
    if (dst == nullptr) {
      return -EFBIG;
    }
    s.next_out = reinterpret_cast<Bytef*>(dst);
    s.avail_out = static_cast<uInt>(avail < step ? avail : step);
    const uInt before = s.avail_out;
    const int r = deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
    sink.commit(before - s.avail_out);
    if (r == Z_STREAM_END) {
      return 0;
    }
    if (r != Z_OK && r != Z_BUF_ERROR) {
      return -EINVAL;
    }
  }
}

// Compression through ISA-L: the same deflate format. ISA-L's zlib header
// always announces a 15-bit window, whatever window it used: *read_bits is
// what inflate must be set up with.
int isal_compress(const bufferlist& in, OutputSink& sink, int level, int window_bits,
                  int* read_bits) {
  // isal_deflate_init leaves parts of the stream as it finds them, and
  // the stream is some 80 KiB: zeroed, and not on the stack.
  const auto stream = std::make_unique<isal_zstream>();
  isal_zstream& s = *stream;
  isal_deflate_init(&s);
  *read_bits = window_bits;
  if (window_bits >= -15 && window_bits <= -9) {
    s.gzip_flag = 0;
    s.hist_bits = static_cast<uint16_t>(-window_bits);
  } else if (window_bits >= 9 && window_bits <= 15) {
    s.gzip_flag = IGZIP_ZLIB;
    s.hist_bits = static_cast<uint16_t>(window_bits);
    *read_bits = 15;
  } else if (window_bits >= 25 && window_bits <= 31) {
    s.gzip_flag = IGZIP_GZIP;
    s.hist_bits = static_cast<uint16_t>(window_bits - 16);
  } else {
    return -EINVAL;
  }
  if (level < -1 || level > 9) {
    return -EINVAL;
  }
  const int isal_level = (level < 0 ? 6 : level) / 3;
  static_assert(9 / 3 == ISAL_DEF_MAX_LEVEL);
  static constexpr size_t level_buf_sizes[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT,
                                               ISAL_DEF_LVL2_DEFAULT, ISAL_DEF_LVL3_DEFAULT};
  const size_t level_buf_size = level_buf_sizes[isal_level];
  std::unique_ptr<uint8_t[]> level_buf(new uint8_t[level_buf_size]);
  s.level = static_cast<uint32_t>(isal_level);
  s.level_buf = level_buf.get();
  s.level_buf_size = static_cast<uint32_t>(level_buf_size);

  InputRuns runs(in.begin(), in.length());
  const char* data = nullptr;
  size_t n = 0;
  runs.next(&data, &n);
  for (;;) {
    s.end_of_stream = feed_deflate(s, runs, data, n) ? 1 : 0;
    size_t avail = 0;
    char* dst = sink.room(1, &avail);
    if (dst == nullptr) {
      return -EFBIG;
    }
    s.next_out = reinterpret_cast<uint8_t*>(dst);
    s.avail_out = static_cast<uint32_t>(avail < step ? avail : step);
    const uint32_t before = s.avail_out;
    const int r = isal_deflate(&s);
    sink.commit(before - s.avail_out);
    if (r != COMP_OK) {
      return -EINVAL;
    }
    if (s.internal_state.state == ZSTATE_END) {
      return 0;
    }
  }
}

class ZlibCompressor : public vexo::compressor::CompressorBase {
 public:
  explicit ZlibCompressor(vexo::common::VexoContext* cct)
      : CompressorBase(cct, COMP_ALG_ZLIB, "zlib") {}

  int compress(const bufferlist& in, bufferlist& out,
               std::optional<int32_t>& compressor_message) override {
    const int64_t level = setting_level();
    int64_t window_bits = setting_window_bits();
    const bool use_isal = vexo::compressor::get_setting(cct, "compressor_zlib_isal", false);
    if (level < INT32_MIN || level > INT32_MAX || window_bits < INT32_MIN ||
        window_bits > INT32_MAX) {
      return -EINVAL;
    }
    // deflate writes a zlib stream asked for with an 8-bit window with a
    // 9-bit one, and inflate set up for 8 bits refuses that: the message
    // must name what was written.
    if (window_bits == 8) {
      window_bits = 9;
    }
    int read_bits = static_cast<int>(window_bits);
    const int r = vexo::compressor::compress_into(out, [&](OutputSink& sink) {
      return use_isal ? isal_compress(in, sink, static_cast<int>(level),
                                      static_cast<int>(window_bits), &read_bits)
                      : zlib_compress(in, sink, static_cast<int>(level),
                                      static_cast<int>(window_bits));
    });
    if (r == 0) {
      compressor_message = read_bits;
    }
    return r;
  }

  int decompress(bufferlist::const_iterator& p, size_t compressed_len, bufferlist& out,
                 std::optional<int32_t> compressor_message) override {
    const int64_t window_bits = compressor_message ? *compressor_message : setting_window_bits();
    if (window_bits < INT32_MIN || window_bits > INT32_MAX) {
      return -EINVAL;
    }
    return vexo::compressor::decompress_from(
        p, compressed_len, out, [&](InputRuns& runs, OutputSink& sink) {
          return inflate_all(runs, sink, static_cast<int>(window_bits));
        });
  }

 private:
  int64_t setting_level() const {
    return vexo::compressor::get_setting<int64_t>(cct, "compressor_zlib_level", 5);
  }
  int64_t setting_window_bits() const {
    return vexo::compressor::get_setting<int64_t>(cct, "compressor_zlib_winsize", -15);
  }

  static int inflate_all(InputRuns& runs, OutputSink& sink, int window_bits) {
    InflateStream i;
    switch (i.init(window_bits)) {
      case Z_OK:
        break;
      case Z_MEM_ERROR:
        return -ENOMEM;
      default:  // a window size inflate does not take
        return -EINVAL;
    }
    z_stream& s = i.strm;
    const char* data = nullptr;
    size_t n = 0;
    for (;;) {
      if (s.avail_in == 0 && n == 0) {
        runs.next(&data, &n);
      }
      if (s.avail_in == 0 && n > 0) {
        const size_t take = n < max_run ? n : max_run;
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        s.avail_in = static_cast<uInt>(take);
        data += take;
        n -= take;
      }
      size_t avail = 0;
      char* dst = sink.room(1, &avail);
      if (dst == nullptr) {
        return -EFBIG;
      }
      s.next_out = reinterpret_cast<Bytef*>(dst);
      s.avail_out = static_cast<uInt>(avail < step ? avail : step);
      const uInt before = s.avail_out;
      const int r = inflate(&s, Z_NO_FLUSH);
      sink.commit(before - s.avail_out);
      switch (r) {
        case Z_OK:
          break;
        case Z_STREAM_END:
          // Bytes after the end of the stream are not ours to ignore.
          return s.avail_in == 0 && n == 0 && runs.done() ? 0 : -EINVAL;
        case Z_BUF_ERROR:
          // No progress with room to write and all input in hand: the
          // input ended before the stream did.
          return -EINVAL;
        case Z_MEM_ERROR:
          return -ENOMEM;
        default:  // Z_DATA_ERROR, Z_NEED_DICT, Z_STREAM_ERROR
          return -EINVAL;
      }
    }
  }
};

}  // namespace zlib_compressor

VEXO_COMPRESSOR_PLUGIN(zlib_compressor::ZlibCompressor)
