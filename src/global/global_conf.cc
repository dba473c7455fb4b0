#include "global/global_conf.h"

#include <cstring>

#include "common/config_proxy.h"
#include "common/vexo_context.h"
#include "global/global_context.h"
#include "include/vexo_assert.h"

namespace vexo::global {

bool g_eio = false;
char g_eio_devname[1024] = "";
char g_eio_path[4096] = "";
int g_eio_error = 0;
int g_eio_iotype = 0;
uint64_t g_eio_offset = 0;
uint64_t g_eio_length = 0;

vexo::common::ConfigProxy& g_conf() {
  vexo_assert(g_vexo_context != nullptr);
  return g_vexo_context->_conf;
}

int g_conf_set_val(const std::string& key, const std::string& value) {
  if (g_vexo_context == nullptr) {
    return 0;
  }
  return g_vexo_context->_conf.set_val(key, value, nullptr);
}

int g_conf_rm_val(const std::string& key) {
  if (g_vexo_context == nullptr) {
    return 0;
  }
  return g_vexo_context->_conf.rm_val(key);
}

namespace global_conf_cc {
template <std::size_t N>
void copy_text(char (&dst)[N], const char* src) {
  if (src == nullptr) {
    return;
  }
  const std::size_t n = strnlen(src, N - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}
}  // namespace global_conf_cc

void note_io_error_event(const char* devname, const char* path, int error, int iotype,
                         uint64_t offset, uint64_t length) {
  g_eio = true;
  global_conf_cc::copy_text(g_eio_devname, devname);
  global_conf_cc::copy_text(g_eio_path, path);
  g_eio_error = error;
  g_eio_iotype = iotype;
  g_eio_offset = offset;
  g_eio_length = length;
}

}  // namespace vexo::global
