// The out-of-line parts of the encoding templates: failure texts and the
// growth of lists filled by top-level denc encodes.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "include/buffer_error.h"
#include "include/denc.h"

namespace vexo::denc_detail {

void throw_version_mismatch(const char* signature, unsigned v, unsigned struct_v,
                            unsigned struct_compat) {
  throw buffer::malformed_input(fmt::format("Decoder at '{}' v={} cannot decode v={} minimal_decoder={}",
                                            signature, v, struct_v, struct_compat));
}

void throw_past_end(const char* signature) {
  throw buffer::malformed_input(std::string(signature) + " decode past end of struct encoding");
}

void throw_malformed(const char* text) {
  throw buffer::malformed_input(text);
}

void report_start(start_fn start, uint8_t v, uint8_t struct_v, uint8_t struct_compat) {
  buffer::ptr header(6u);
  header.zero(false);
  header[0] = static_cast<char>(struct_v);
  header[1] = static_cast<char>(struct_compat);
  ptr_cursor p(&header, 0, false);
  __u8 version = v;
  __u8 compat = 0;
  char* start_pos = nullptr;
  uint32_t struct_len = 0;
  start(p, &version, &compat, &start_pos, &struct_len);
  // Not reached: struct_compat is above v.
  throw_version_mismatch("_denc_start", v, struct_v, struct_compat);
}

void report_finish(finish_fn finish) {
  buffer::ptr body(1u);
  ptr_cursor p(&body, 1, false);
  char* start_pos = body.c_str();
  uint32_t struct_len = 0;
  finish(p, &start_pos, &struct_len);
  // Not reached: one byte was read of a body of none.
  throw_malformed("_denc_finish");
}

namespace encoding_cc {
// Chunks of a list filled record by record: from one allocation of 4 KiB
// (raw header included) up to 256 KiB, following the list's length.
constexpr size_t min_chunk = 4096;
constexpr size_t max_chunk = 256 * 1024;
}  // namespace encoding_cc

void make_room(buffer::list& bl, size_t len) {
  using encoding_cc::max_chunk;
  using encoding_cc::min_chunk;
  if (bl.length() == 0 || len >= max_chunk) {
    return;  // the appender asks for exactly len
  }
  const size_t chunk = std::clamp<size_t>(bl.length(), min_chunk, max_chunk) - sizeof(buffer::raw);
  bl.obtain_contiguous_space(static_cast<unsigned>(std::max(chunk, len)));
}

}  // namespace vexo::denc_detail
