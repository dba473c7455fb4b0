#include "common/page.h"

#include <unistd.h>

namespace vexo {

namespace page_cc {
uint32_t read_page_size() {
  return static_cast<uint32_t>(::sysconf(_SC_PAGESIZE));
}
}  // namespace page_cc

// Dynamic initialisation: set before main, but static initialisers of other
// files must not read them (they may run first); those call sysconf.
const uint32_t _page_size = page_cc::read_page_size();
const uint64_t _page_mask = ~static_cast<uint64_t>(_page_size - 1);
const uint32_t _page_shift = _get_bits_of(static_cast<int>(_page_size - 1));

}  // namespace vexo
