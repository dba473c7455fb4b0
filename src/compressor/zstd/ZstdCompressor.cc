// The "zstd" compressor plug-in (algorithm 3).
//
// Format: one Zstandard frame (RFC 8878) at the level of
// `compressor_zstd_level` (zstd clamps it to the levels it has), with the
// content size in the frame header and the content checksum (the low 32
// bits of XXH64 of the uncompressed bytes) at its end. No compressor
// message.
//
// Decompression takes exactly one frame covering exactly the given bytes,
// with zstd's default limit on the window a frame may ask for (128 MiB):
// a short frame, a bad checksum and bytes after the frame are errors.
#include <zstd.h>
#include <zstd_errors.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "compressor/plugin_support.h"

namespace zstd_compressor {

using vexo::bufferlist;
using vexo::compressor::InputRuns;
using vexo::compressor::OutputSink;

class CompressionContext {
 public:
  CompressionContext() : ctx(ZSTD_createCCtx()) {}
  CompressionContext(const CompressionContext&) = delete;
  CompressionContext& operator=(const CompressionContext&) = delete;
  ~CompressionContext() { ZSTD_freeCCtx(ctx); }
  ZSTD_CCtx* ctx;
};

class DecompressionContext {
 public:
  DecompressionContext() : ctx(ZSTD_createDCtx()) {}
  DecompressionContext(const DecompressionContext&) = delete;
  DecompressionContext& operator=(const DecompressionContext&) = delete;
  ~DecompressionContext() { ZSTD_freeDCtx(ctx); }
  ZSTD_DCtx* ctx;
};

int zstd_error(size_t code) {
  return ZSTD_getErrorCode(code) == ZSTD_error_memory_allocation ? -ENOMEM : -EINVAL;
}

int zstd_compress(const bufferlist& in, OutputSink& sink, int level) {
  CompressionContext c;
  if (c.ctx == nullptr) {
    return -ENOMEM;
  }
  for (const size_t r : {ZSTD_CCtx_setParameter(c.ctx, ZSTD_c_compressionLevel, level),
                         ZSTD_CCtx_setParameter(c.ctx, ZSTD_c_checksumFlag, 1),
                         ZSTD_CCtx_setParameter(c.ctx, ZSTD_c_contentSizeFlag, 1),
                         ZSTD_CCtx_setPledgedSrcSize(c.ctx, in.length())}) {
    if (ZSTD_isError(r)) {
      return zstd_error(r);
    }
  }
  const size_t step = ZSTD_CStreamOutSize();
  InputRuns runs(in.begin(), in.length());
  const char* data = nullptr;
  size_t n = 0;
  runs.next(&data, &n);
  ZSTD_inBuffer input{data, n, 0};
  for (;;) {
    if (input.pos == input.size && n > 0) {
      // The current run is used up; move to the next one.
      n = 0;
      runs.next(&data, &n);
      input = ZSTD_inBuffer{data, n, 0};
    }
    // Runs are never empty: with no run in hand all input was given.
    const ZSTD_EndDirective mode = n == 0 ? ZSTD_e_end : ZSTD_e_continue;
    size_t avail = 0;
    char* dst = sink.room(1, &avail);
    if (dst == nullptr) {
      return -EFBIG;
    }
    ZSTD_outBuffer output{dst, avail < step ? avail : step, 0};
    const size_t r = ZSTD_compressStream2(c.ctx, &output, &input, mode);
    if (ZSTD_isError(r)) {
      return zstd_error(r);
    }
    sink.commit(output.pos);
    if (mode == ZSTD_e_end && r == 0) {
      return 0;
    }
  }
}

int zstd_decompress(InputRuns& runs, OutputSink& sink) {
  DecompressionContext d;
  if (d.ctx == nullptr) {
    return -ENOMEM;
  }
  const size_t step = ZSTD_DStreamOutSize();
  const char* data = nullptr;
  size_t n = 0;
  ZSTD_inBuffer input{nullptr, 0, 0};
  for (;;) {
    if (input.pos == input.size && runs.next(&data, &n)) {
      input = ZSTD_inBuffer{data, n, 0};
    }
    size_t avail = 0;
    char* dst = sink.room(1, &avail);
    if (dst == nullptr) {
      return -EFBIG;
    }
    ZSTD_outBuffer output{dst, avail < step ? avail : step, 0};
    const size_t before = input.pos;
    const size_t r = ZSTD_decompressStream(d.ctx, &output, &input);
    if (ZSTD_isError(r)) {
      return zstd_error(r);
    }
    sink.commit(output.pos);
    if (r == 0) {
      // The frame is complete and flushed; bytes after it (another
      // frame, or anything else) are not ours to ignore.
      return input.pos == input.size && runs.done() ? 0 : -EINVAL;
    }
    if (input.pos == before && output.pos == 0 && input.pos == input.size && runs.done()) {
      // The frame wants more and there is none: truncated.
      return -EINVAL;
    }
  }
}

class ZstdCompressor : public vexo::compressor::CompressorBase {
 public:
  explicit ZstdCompressor(vexo::common::VexoContext* cct)
      : CompressorBase(cct, COMP_ALG_ZSTD, "zstd") {}

  int compress(const bufferlist& in, bufferlist& out,
               std::optional<int32_t>& /*compressor_message*/) override {
    int64_t level = vexo::compressor::get_setting<int64_t>(cct, "compressor_zstd_level", 1);
    // Beyond zstd's own range either way; zstd clamps the rest.
    if (level < INT32_MIN) {
      level = INT32_MIN;
    } else if (level > INT32_MAX) {
      level = INT32_MAX;
    }
    return vexo::compressor::compress_into(out, [&](OutputSink& sink) {
      return zstd_compress(in, sink, static_cast<int>(level));
    });
  }

  int decompress(bufferlist::const_iterator& p, size_t compressed_len, bufferlist& out,
                 std::optional<int32_t> /*compressor_message*/) override {
    return vexo::compressor::decompress_from(p, compressed_len, out, zstd_decompress);
  }
};

}  // namespace zstd_compressor

VEXO_COMPRESSOR_PLUGIN(zstd_compressor::ZstdCompressor)
