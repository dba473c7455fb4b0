// The "snappy" compressor plug-in (algorithm 1).
//
// Format: snappy's raw format, as snappy::Compress writes it: the
// uncompressed length as a little-endian base-128 varint, then the
// literal/copy elements. No framing, no checksum; no compressor message.
//
// Decompression first validates the whole input (elements well formed,
// copies within the output, output exactly the announced length, input
// ending with the last element) and only then allocates the announced
// length, so a corrupt length cannot make it allocate more than the input
// can produce.
#include <snappy-sinksource.h>
#include <snappy.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "compressor/plugin_support.h"

namespace snappy_compressor {

using vexo::bufferlist;
using vexo::bufferptr;
using vexo::compressor::InputRuns;
using vexo::compressor::OutputSink;

// `len` bytes after a cursor, as a snappy source.
class RunSource : public snappy::Source {
 public:
  RunSource(bufferlist::const_iterator p, size_t len) : runs(p, len), left(len) {}

  size_t Available() const override { return left; }

  const char* Peek(size_t* len) override {
    if (held == 0 && !runs.next(&data, &held)) {
      held = 0;
    }
    *len = held;
    return held > 0 ? data : nullptr;
  }

  void Skip(size_t n) override {
    while (n > 0) {
      if (held == 0 && !runs.next(&data, &held)) {
        return;
      }
      const size_t take = n < held ? n : held;
      data += take;
      held -= take;
      left -= take;
      n -= take;
    }
  }

  const bufferlist::const_iterator& position() const noexcept { return runs.position(); }

 private:
  InputRuns runs;
  const char* data = nullptr;
  size_t held = 0;  // bytes of the current run not yet skipped
  size_t left;      // bytes not yet skipped
};

// Appends snappy's output to a sink.
class SinkAdapter : public snappy::Sink {
 public:
  explicit SinkAdapter(OutputSink& sink) : sink(sink) {}

  void Append(const char* bytes, size_t n) override {
    if (failed) {
      return;
    }
    if (bytes == pending && n <= pending_len) {
      // Written in place, in the room handed out by GetAppendBuffer.
      sink.commit(n);
      pending = nullptr;
      return;
    }
    pending = nullptr;
    while (n > 0) {
      size_t avail = 0;
      char* dst = sink.room(1, &avail);
      if (dst == nullptr) {
        failed = true;
        return;
      }
      const size_t take = n < avail ? n : avail;
      std::memcpy(dst, bytes, take);
      sink.commit(take);
      bytes += take;
      n -= take;
    }
  }

  char* GetAppendBuffer(size_t length, char* scratch) override {
    size_t avail = 0;
    char* dst = failed ? nullptr : sink.room(length, &avail);
    if (dst == nullptr) {
      pending = nullptr;
      return scratch;
    }
    pending = dst;
    pending_len = avail;
    return dst;
  }

  bool failed = false;

 private:
  OutputSink& sink;
  char* pending = nullptr;
  size_t pending_len = 0;
};

class SnappyCompressor : public vexo::compressor::CompressorBase {
 public:
  explicit SnappyCompressor(vexo::common::VexoContext* cct)
      : CompressorBase(cct, COMP_ALG_SNAPPY, "snappy") {}

  int compress(const bufferlist& in, bufferlist& out,
               std::optional<int32_t>& /*compressor_message*/) override {
    return vexo::compressor::guarded([&] {
      RunSource source(in.begin(), in.length());
      OutputSink sink(out);
      SinkAdapter adapter(sink);
      snappy::Compress(&source, &adapter);
      if (adapter.failed) {
        return -EFBIG;
      }
      sink.finish(out);
      return 0;
    });
  }

  int decompress(bufferlist::const_iterator& p, size_t compressed_len, bufferlist& out,
                 std::optional<int32_t> /*compressor_message*/) override {
    if (p.get_remaining() < compressed_len) {
      return -EINVAL;
    }
    return vexo::compressor::guarded([&] {
      uint32_t length = 0;
      {
        RunSource source(p, compressed_len);
        if (!snappy::GetUncompressedLength(&source, &length)) {
          return -EINVAL;
        }
      }
      {
        RunSource source(p, compressed_len);
        if (!snappy::IsValidCompressed(&source)) {
          return -EINVAL;
        }
      }
      if (length > UINT32_MAX - out.length()) {
        return -EFBIG;
      }
      bufferptr bp(length);
      RunSource source(p, compressed_len);
      if (length > 0 && !snappy::RawUncompress(&source, bp.c_str())) {
        return -EINVAL;
      }
      if (length > 0) {
        out.append(std::move(bp));
      }
      p.advance(static_cast<unsigned>(compressed_len));
      return 0;
    });
  }
};

}  // namespace snappy_compressor

VEXO_COMPRESSOR_PLUGIN(snappy_compressor::SnappyCompressor)
