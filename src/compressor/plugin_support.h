// What the compressor plug-in libraries share: walking a byte range of a
// list segment by segment, an output sink that grows a list in fresh
// buffers, the plug-in object and the library entry points.
//
// Every plug-in library resolves the daemon's own symbols (buffers,
// configuration, registry) against the program that loads it; it links only
// its compression library.
//
// Contract of the compressors built on this:
//   - compress and decompress append to `out` only on success; on failure
//     `out` is unchanged and the result is a negative errno: -EINVAL for
//     input that does not decode (corrupt, truncated, followed by stray
//     bytes, or asking for more than the cursor holds), -EFBIG when the
//     output would take the list to 4 GiB, -ENOMEM when memory runs out.
//   - the cursor form reads exactly `compressed_len` bytes: on success the
//     cursor has moved past them; on failure it has not moved.
//   - one compressor object may be used from several threads at once.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/Compressor.h"
#include "common/PluginRegistry.h"
#include "common/vexo_context.h"
#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/vexo_ver.h"

namespace vexo::compressor {

// The next `len` bytes after a cursor, as runs of contiguous bytes.
// REQUIRES: the cursor has at least `len` bytes left.
class InputRuns {
 public:
  InputRuns(bufferlist::const_iterator p, size_t len) : pos(p), left(len) {}

  // The next run; false once all `len` bytes were handed out.
  bool next(const char** data, size_t* n) {
    if (left == 0) {
      return false;
    }
    const size_t got = pos.get_ptr_and_advance(left, data);
    if (got == 0) {
      left = 0;
      return false;
    }
    left -= got;
    *n = got;
    return true;
  }

  bool done() const noexcept { return left == 0; }
  // Just past the runs handed out so far.
  const bufferlist::const_iterator& position() const noexcept { return pos; }

 private:
  bufferlist::const_iterator pos;
  size_t left;
};

// Collects a codec's output in fresh buffers, for appending to `out` once
// the whole operation succeeded. The total is kept below what `out` can
// still take (a list holds less than 4 GiB).
class OutputSink {
 public:
  explicit OutputSink(const bufferlist& out) : limit(UINT32_MAX - out.length()) {}

  // At least `min` contiguous writable bytes (*avail of them, `min` or
  // more); null when the output would pass the limit.
  char* room(size_t min, size_t* avail) {
    const size_t allowed = limit - total;
    if (min > allowed) {
      *avail = 0;
      return nullptr;
    }
    if (used == cur.length() || cur.length() - used < min) {
      flush_current();
      // Buffers grow with the output: few pieces for large data, little
      // slack for small data.
      size_t size = total < min_chunk ? min_chunk : (total < max_chunk ? total : max_chunk);
      if (size < min) {
        size = min;
      }
      if (size > allowed) {
        size = allowed;
      }
      if (size == 0) {
        *avail = 0;
        return nullptr;
      }
      cur = bufferptr(static_cast<unsigned>(size));
      used = 0;
    }
    const size_t free_bytes = cur.length() - used;
    *avail = free_bytes < allowed ? free_bytes : allowed;
    return cur.c_str() + used;
  }

  // The codec wrote `n` bytes at the last room().
  void commit(size_t n) {
    used += n;
    total += n;
  }

  // Appends everything written to `out`.
  void finish(bufferlist& out) {
    flush_current();
    out.claim_append(collected);
  }

 private:
  static constexpr size_t min_chunk = 64 * 1024;
  static constexpr size_t max_chunk = 4 * 1024 * 1024;

  void flush_current() {
    if (!cur.have_raw()) {
      return;
    }
    if (used > 0) {
      if (used < cur.length() / 2) {
        // Mostly empty: keep a right-sized copy rather than the slack.
        collected.append(bufferptr(cur.c_str(), static_cast<unsigned>(used)));
      } else {
        cur.set_length(static_cast<unsigned>(used));
        collected.append(std::move(cur));
      }
    }
    cur = bufferptr();
    used = 0;
  }

  bufferlist collected;
  bufferptr cur;
  size_t used = 0;
  size_t total = 0;
  size_t limit;
};

// Runs a codec operation, turning allocation failures into -ENOMEM and any
// other buffer error into -EIO.
template <typename Fn>
int guarded(Fn&& fn) {
  try {
    return fn();
  } catch (const buffer::bad_alloc&) {
    return -ENOMEM;
  } catch (const buffer::error&) {
    return -EIO;
  } catch (const std::bad_alloc&) {
    return -ENOMEM;
  }
}

// Runs `codec(sink)` over an output sink on `out`; the output is appended
// to `out` only when the codec returns 0.
template <typename Codec>
int compress_into(bufferlist& out, Codec&& codec) {
  return guarded([&] {
    OutputSink sink(out);
    const int r = codec(sink);
    if (r == 0) {
      sink.finish(out);
    }
    return r;
  });
}

// Runs `codec(runs, sink)` over the next `compressed_len` bytes after `p`;
// on success the output is appended to `out` and `p` moves past the input.
template <typename Codec>
int decompress_from(bufferlist::const_iterator& p, size_t compressed_len, bufferlist& out,
                    Codec&& codec) {
  if (p.get_remaining() < compressed_len) {
    return -EINVAL;
  }
  return guarded([&] {
    InputRuns runs(p, compressed_len);
    OutputSink sink(out);
    const int r = codec(runs, sink);
    if (r == 0) {
      sink.finish(out);
      p = runs.position();
    }
    return r;
  });
}

// The value of a setting, or `fallback` (its documented default) when the
// configuration does not hold one of type T under that name.
template <typename T>
T get_setting(common::VexoContext* cct, std::string_view key, T fallback) {
  try {
    return cct->_conf.get_val<T>(key);
  } catch (const std::bad_variant_access&) {
    return fallback;
  }
}

// A compressor whose cursor-free decompress reads the whole list.
class CompressorBase : public Compressor {
 public:
  CompressorBase(common::VexoContext* cct, CompressionAlgorithm a, const char* name)
      : Compressor(a, name), cct(cct) {}

  int decompress(const bufferlist& in, bufferlist& out,
                 std::optional<int32_t> compressor_message) override {
    auto p = in.begin();
    return decompress(p, in.length(), out, compressor_message);
  }
  using Compressor::decompress;

 protected:
  common::VexoContext* cct;
};

// The plug-in object: each factory call makes a fresh compressor.
template <typename C>
class SimpleCompressionPlugin final : public CompressionPlugin {
 public:
  using CompressionPlugin::CompressionPlugin;

  int factory(CompressorRef* cs, std::ostream* /*ss*/) override {
    *cs = std::make_shared<C>(context);
    return 0;
  }
};

// The body of the library's init entry point: registers a plug-in object
// for C under the type and name it was loaded as. Only the type
// "compressor" is served.
template <typename C>
int init_plugin(common::VexoContext* cct, const std::string& type, const std::string& name) {
  if (type != "compressor") {
    return -ENOENT;
  }
  auto* plugin = new SimpleCompressionPlugin<C>(cct);
  const int r = cct->get_plugin_registry()->add(type, name, plugin);
  if (r != 0) {
    delete plugin;
  }
  return r;
}

}  // namespace vexo::compressor

// The two entry points of a compressor plug-in library; `C` is its
// compressor class.
#define VEXO_COMPRESSOR_PLUGIN(C)                                                           \
  extern "C" const char* __vexo_plugin_version() {                                          \
    return VEXO_GIT_NICE_VER;                                                               \
  }                                                                                         \
  extern "C" int __vexo_plugin_init(vexo::common::VexoContext* cct, const std::string& type, \
                                    const std::string& name) {                              \
    return vexo::compressor::init_plugin<C>(cct, type, name);                               \
  }
