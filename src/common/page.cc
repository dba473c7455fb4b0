#include "common/page.h"

#include <unistd.h>

namespace vexo::page_detail {

const page_values_t& page_values() {
  static const page_values_t values =
      make_page_values(static_cast<uint32_t>(::sysconf(_SC_PAGESIZE)));
  return values;
}

}  // namespace vexo::page_detail

namespace page_cc {
// Computes the values during static initialisation, before main.
[[maybe_unused]] const bool computed_before_main = (vexo::page_detail::page_values(), true);
}  // namespace page_cc
