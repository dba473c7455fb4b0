// A compressor test plug-in. The plug-in name chosen at load time picks the
// behaviour: "testcomp" gives a working compressor, "failfactory" a factory
// that reports an error (leaving a compressor anyway), "notcompressor" a
// plug-in object that is not a compression plug-in.
//
// The "compressed" form: the input length (4 bytes, little-endian), then
// each input byte XOR 0x5A. The compressor message is always 7.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "common/Compressor.h"
#include "common/vexo_context.h"
#include "include/vexo_ver.h"

namespace compressor_plugin {

constexpr int32_t message = 7;
constexpr char mask = 0x5A;

class XorCompressor : public vexo::Compressor {
 public:
  XorCompressor() : Compressor(COMP_ALG_NONE, "testcomp") {}

  int compress(const vexo::bufferlist& in, vexo::bufferlist& out,
               std::optional<int32_t>& compressor_message) override {
    const uint32_t n = in.length();
    for (int i = 0; i < 4; ++i) {
      out.append(static_cast<char>(n >> (8 * i)));
    }
    for (auto p = in.begin(); !p.end(); ++p) {
      out.append(static_cast<char>(*p ^ mask));
    }
    compressor_message = message;
    return 0;
  }

  int decompress(const vexo::bufferlist& in, vexo::bufferlist& out,
                 std::optional<int32_t> compressor_message) override {
    auto p = in.begin();
    return decompress(p, in.length(), out, compressor_message);
  }

  int decompress(vexo::bufferlist::const_iterator& p, size_t compressed_len, vexo::bufferlist& out,
                 std::optional<int32_t> compressor_message) override {
    if (compressor_message != message || compressed_len < 4 || p.get_remaining() < compressed_len) {
      return -EINVAL;
    }
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i, ++p) {
      n |= static_cast<uint32_t>(static_cast<unsigned char>(*p)) << (8 * i);
    }
    if (n != compressed_len - 4) {
      return -EINVAL;
    }
    for (uint32_t i = 0; i < n; ++i, ++p) {
      out.append(static_cast<char>(*p ^ mask));
    }
    return 0;
  }
};

class TestCompressionPlugin : public vexo::CompressionPlugin {
 public:
  TestCompressionPlugin(vexo::common::VexoContext* cct, bool fail)
      : CompressionPlugin(cct), fail(fail) {}

  int factory(vexo::CompressorRef* cs, std::ostream* ss) override {
    *cs = std::make_shared<XorCompressor>();
    if (fail) {
      *ss << "failfactory always fails";
      return -EOPNOTSUPP;
    }
    return 0;
  }

 private:
  bool fail;
};

}  // namespace compressor_plugin

extern "C" const char* __vexo_plugin_version() {
  return VEXO_GIT_NICE_VER;
}

extern "C" int __vexo_plugin_init(vexo::common::VexoContext* cct, const std::string& type,
                                  const std::string& name) {
  vexo::Plugin* plugin = nullptr;
  if (name == "notcompressor") {
    plugin = new vexo::Plugin(cct);
  } else {
    plugin = new compressor_plugin::TestCompressionPlugin(cct, name == "failfactory");
  }
  const int r = cct->get_plugin_registry()->add(type, name, plugin);
  if (r != 0) {
    delete plugin;
  }
  return r;
}
