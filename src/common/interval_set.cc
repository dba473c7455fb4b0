#include "include/interval_set.h"

#include <fmt/format.h>

#include "include/buffer_error.h"

template class interval_set<uint64_t, std::map, true>;
template class interval_set<uint64_t, std::map, false>;
template class interval_set<uint32_t, std::map, true>;
template class interval_set<snapid_t, std::map, true>;
template class interval_set<inodeno_t, std::map, true>;

namespace interval_set_detail {

void throw_bad_interval(const char* why, uint64_t start, uint64_t len) {
  throw vexo::buffer::malformed_input(
      fmt::format("interval_set decode: {} interval {}~{}", why, start, len));
}

}  // namespace interval_set_detail
