// The "lz4" compressor plug-in (algorithm 4).
//
// Format: one LZ4 frame (the LZ4 frame format, magic 0x184D2204) as
// liblz4's frame API writes it with its default 64 KiB linked blocks, the
// content size in the frame header and the content checksum (xxHash-32 of
// the uncompressed bytes) after the end mark. No compressor message.
//
// Decompression takes exactly one frame covering exactly the given bytes:
// a short frame, a bad checksum, a size other than the announced one and
// bytes after the frame are errors.
#include <lz4frame.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "compressor/plugin_support.h"

namespace lz4_compressor {

using vexo::bufferlist;
using vexo::compressor::InputRuns;
using vexo::compressor::OutputSink;

// Input handed to LZ4F_compressUpdate at a time: one block, so the bound
// asked of the sink stays small.
constexpr size_t piece = 64 * 1024;
// Room asked of the sink per decompress call.
constexpr size_t step = 64 * 1024;

class CompressionContext {
 public:
  CompressionContext() = default;
  CompressionContext(const CompressionContext&) = delete;
  CompressionContext& operator=(const CompressionContext&) = delete;
  ~CompressionContext() { LZ4F_freeCompressionContext(ctx); }
  LZ4F_cctx* ctx = nullptr;
};

class DecompressionContext {
 public:
  DecompressionContext() = default;
  DecompressionContext(const DecompressionContext&) = delete;
  DecompressionContext& operator=(const DecompressionContext&) = delete;
  ~DecompressionContext() { LZ4F_freeDecompressionContext(ctx); }
  LZ4F_dctx* ctx = nullptr;
};

int lz4_compress(const bufferlist& in, OutputSink& sink) {
  CompressionContext c;
  if (LZ4F_isError(LZ4F_createCompressionContext(&c.ctx, LZ4F_VERSION))) {
    return -ENOMEM;
  }
  LZ4F_preferences_t prefs{};
  prefs.frameInfo.contentSize = in.length();
  prefs.frameInfo.contentChecksumFlag = LZ4F_contentChecksumEnabled;

  size_t avail = 0;
  char* dst = sink.room(LZ4F_HEADER_SIZE_MAX, &avail);
  if (dst == nullptr) {
    return -EFBIG;
  }
  size_t r = LZ4F_compressBegin(c.ctx, dst, avail, &prefs);
  if (LZ4F_isError(r)) {
    return -EINVAL;
  }
  sink.commit(r);

  InputRuns runs(in.begin(), in.length());
  const char* data = nullptr;
  size_t n = 0;
  while (runs.next(&data, &n)) {
    while (n > 0) {
      const size_t take = n < piece ? n : piece;
      dst = sink.room(LZ4F_compressBound(take, &prefs), &avail);
      if (dst == nullptr) {
        return -EFBIG;
      }
      r = LZ4F_compressUpdate(c.ctx, dst, avail, data, take, nullptr);
      if (LZ4F_isError(r)) {
        return -EINVAL;
      }
      sink.commit(r);
      data += take;
      n -= take;
    }
  }
  dst = sink.room(LZ4F_compressBound(0, &prefs), &avail);
  if (dst == nullptr) {
    return -EFBIG;
  }
  r = LZ4F_compressEnd(c.ctx, dst, avail, nullptr);
  if (LZ4F_isError(r)) {
    return -EINVAL;
  }
  sink.commit(r);
  return 0;
}

int lz4_decompress(InputRuns& runs, OutputSink& sink) {
  DecompressionContext d;
  if (LZ4F_isError(LZ4F_createDecompressionContext(&d.ctx, LZ4F_VERSION))) {
    return -ENOMEM;
  }
  const char* data = nullptr;
  size_t n = 0;
  for (;;) {
    if (n == 0) {
      runs.next(&data, &n);
    }
    size_t avail = 0;
    char* dst = sink.room(1, &avail);
    if (dst == nullptr) {
      return -EFBIG;
    }
    size_t dst_size = avail < step ? avail : step;
    size_t src_size = n;
    const size_t r = LZ4F_decompress(d.ctx, dst, &dst_size, data, &src_size, nullptr);
    if (LZ4F_isError(r)) {
      return -EINVAL;
    }
    sink.commit(dst_size);
    data += src_size;
    n -= src_size;
    if (r == 0) {
      // The frame is complete; bytes after it are not ours to ignore.
      return n == 0 && runs.done() ? 0 : -EINVAL;
    }
    if (n == 0 && runs.done() && src_size == 0 && dst_size == 0) {
      // The frame wants more and there is none: truncated.
      return -EINVAL;
    }
  }
}

class LZ4Compressor : public vexo::compressor::CompressorBase {
 public:
  explicit LZ4Compressor(vexo::common::VexoContext* cct)
      : CompressorBase(cct, COMP_ALG_LZ4, "lz4") {}

  int compress(const bufferlist& in, bufferlist& out,
               std::optional<int32_t>& /*compressor_message*/) override {
    return vexo::compressor::compress_into(out, [&](OutputSink& sink) {
      return lz4_compress(in, sink);
    });
  }

  int decompress(bufferlist::const_iterator& p, size_t compressed_len, bufferlist& out,
                 std::optional<int32_t> /*compressor_message*/) override {
    return vexo::compressor::decompress_from(p, compressed_len, out, lz4_decompress);
  }
};

}  // namespace lz4_compressor

VEXO_COMPRESSOR_PLUGIN(lz4_compressor::LZ4Compressor)
