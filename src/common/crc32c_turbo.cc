// The zero-run table: row r advances a register over 2^r zero bytes.
#include "common/crc32c_routines.h"
#include "common/crc32c_table_gen.h"

namespace crc32c_turbo_detail {

constexpr vexo_crc32c_turbo_table_t make_turbo_table() {
  vexo_crc32c_turbo_table_t t{};
  t[0] = vexo::crc32c_gen::zeros_matrix(1);
  for (size_t r = 1; r < t.size(); ++r) {
    t[r] = vexo::crc32c_gen::square(t[r - 1]);
  }
  return t;
}

}  // namespace crc32c_turbo_detail

constexpr vexo_crc32c_turbo_table_t crc_turbo_table =
    crc32c_turbo_detail::make_turbo_table();

void create_turbo_table(uint32_t table[32][32]) {
  for (int i = 0; i < 32; ++i) {
    table[0][i] = vexo_crc32c_sctp(uint32_t{1} << i, nullptr, 1);
  }
  for (int r = 1; r < 32; ++r) {
    for (int j = 0; j < 32; ++j) {
      uint32_t x = 0;
      for (int i = 0; i < 32; ++i) {
        if ((table[r - 1][j] >> i) & 1) {
          x ^= table[r - 1][i];
        }
      }
      table[r][j] = x;
    }
  }
}
