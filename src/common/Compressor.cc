#include "common/Compressor.h"

#include <array>
#include <sstream>
#include <utility>

#include "common/dout_submit.h"
#include "common/random.h"
#include "common/vexo_context.h"
#include "log/Log.h"
#include "log/SubsystemMap.h"

namespace compressor_cc {

constexpr std::array<const char*, vexo::Compressor::COMP_ALG_LAST> alg_names = {
    "none", "snappy", "zlib", "zstd", "lz4"};
constexpr std::array<const char*, 4> mode_names = {"none", "passive", "aggressive", "force"};

template <typename Fn>
void log_error(vexo::common::VexoContext* cct, Fn&& compose) {
  vexo::dout_submit(cct, vexo::logging::subsys_none, -1, std::forward<Fn>(compose));
}

}  // namespace compressor_cc

namespace vexo {

Compressor::~Compressor() = default;

CompressionPlugin::~CompressionPlugin() = default;

const char* Compressor::get_comp_alg_name(int a) {
  if (a < 0 || a >= COMP_ALG_LAST) {
    return "???";
  }
  return compressor_cc::alg_names[static_cast<std::size_t>(a)];
}

std::optional<Compressor::CompressionAlgorithm> Compressor::get_comp_alg_type(std::string_view s) {
  for (std::size_t i = 0; i < compressor_cc::alg_names.size(); ++i) {
    if (s == compressor_cc::alg_names[i]) {
      return static_cast<CompressionAlgorithm>(i);
    }
  }
  return std::nullopt;
}

const char* Compressor::get_comp_mode_name(int m) {
  if (m < 0 || static_cast<std::size_t>(m) >= compressor_cc::mode_names.size()) {
    return "???";
  }
  return compressor_cc::mode_names[static_cast<std::size_t>(m)];
}

std::optional<Compressor::CompressionMode> Compressor::get_comp_mode_type(std::string_view s) {
  for (std::size_t i = 0; i < compressor_cc::mode_names.size(); ++i) {
    if (s == compressor_cc::mode_names[i]) {
      return static_cast<CompressionMode>(i);
    }
  }
  return std::nullopt;
}

CompressorRef Compressor::create(common::VexoContext* cct, const std::string& type) {
  if (type == "random") {
    const int alg = util::generate_random_number<int>(0, COMP_ALG_LAST - 1);
    if (alg == COMP_ALG_NONE) {
      return {};
    }
    return create(cct, alg);
  }

  CompressorRef cs;
  auto* plugin = dynamic_cast<CompressionPlugin*>(
      cct->get_plugin_registry()->get_with_load("compressor", type));
  if (plugin == nullptr) {
    compressor_cc::log_error(cct, [&](std::ostream& out) {
      out << "create"
          << " cannot load compressor of type " << type;
    });
    return {};
  }
  std::stringstream ss;
  if (const int r = plugin->factory(&cs, &ss); r != 0) {
    compressor_cc::log_error(cct, [&](std::ostream& out) {
      out << "create"
          << " factory return error " << r;
    });
  }
  return cs;
}

CompressorRef Compressor::create(common::VexoContext* cct, int alg) {
  if (alg < 0 || alg >= COMP_ALG_LAST) {
    compressor_cc::log_error(cct, [&](std::ostream& out) {
      out << "create"
          << " invalid algorithm value:" << alg;
    });
    return {};
  }
  return create(cct, std::string(get_comp_alg_name(alg)));
}

}  // namespace vexo
