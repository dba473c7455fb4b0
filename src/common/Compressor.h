// The compression front: algorithm and mode names and numbers, the
// compressor interface, and compressor creation through the plug-in
// registry (plug-in type "compressor").
//
// Algorithm numbers are stored in compression headers on disk and exchanged
// by the messenger: never renumber them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/PluginRegistry.h"
#include "include/buffer.h"

namespace vexo {

namespace common {
class VexoContext;
}

class Compressor;
using CompressorRef = std::shared_ptr<Compressor>;

class Compressor {
 public:
  enum CompressionAlgorithm : int {
    COMP_ALG_NONE = 0,
    COMP_ALG_SNAPPY = 1,
    COMP_ALG_ZLIB = 2,
    COMP_ALG_ZSTD = 3,
    COMP_ALG_LZ4 = 4,
    COMP_ALG_LAST  // the number of algorithms
  };

  enum CompressionMode : int {
    COMP_NONE = 0,        // never compress
    COMP_PASSIVE = 1,     // compress when hinted compressible
    COMP_AGGRESSIVE = 2,  // compress unless hinted incompressible
    COMP_FORCE = 3,       // always compress
  };

  // "none", "snappy", "zlib", "zstd", "lz4"; "???" for any other number.
  static const char* get_comp_alg_name(int a);
  // Exact, case-sensitive match of one of the names above.
  static std::optional<CompressionAlgorithm> get_comp_alg_type(std::string_view s);
  // "none", "passive", "aggressive", "force"; "???" for any other number.
  static const char* get_comp_mode_name(int m);
  static std::optional<CompressionMode> get_comp_mode_type(std::string_view s);

  // A compressor of the plug-in named `type` ("random": of a random
  // algorithm), loaded on first use; empty when none could be made.
  static CompressorRef create(common::VexoContext* cct, const std::string& type);
  // By algorithm number; an empty reference for a number outside 0 to 4.
  static CompressorRef create(common::VexoContext* cct, int alg);

  Compressor(CompressionAlgorithm a, std::string t) : alg(a), type(std::move(t)) {}
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  virtual ~Compressor();

  // The algorithm number; a caller that picks a compressor by the number
  // stored with some data checks it equals that number.
  int get_type() const { return alg; }
  const std::string& get_type_name() const { return type; }

  // 0 or a negative errno. compress may set the message; the caller keeps
  // it beside the compressed bytes and hands it back to decompress.
  virtual int compress(const bufferlist& in, bufferlist& out,
                       std::optional<int32_t>& compressor_message) = 0;
  virtual int decompress(const bufferlist& in, bufferlist& out,
                         std::optional<int32_t> compressor_message) = 0;
  // Reads exactly `compressed_len` bytes from `p`.
  virtual int decompress(bufferlist::const_iterator& p, size_t compressed_len, bufferlist& out,
                         std::optional<int32_t> compressor_message) = 0;

 protected:
  int alg;
  std::string type;
};

// A plug-in of type "compressor".
class CompressionPlugin : public Plugin {
 public:
  explicit CompressionPlugin(common::VexoContext* cct) : Plugin(cct) {}
  ~CompressionPlugin() override;

  // Leaves a compressor in *cs; 0 or a negative errno, with its reason
  // written to *ss.
  virtual int factory(CompressorRef* cs, std::ostream* ss) = 0;
};

}  // namespace vexo
