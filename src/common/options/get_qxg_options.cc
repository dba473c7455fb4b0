#include "common/options/build_options.h"
#include "common/options/option_builder.h"
#include "common/options/option_tables.h"

std::vector<Option> get_qxg_options() {
  return vexo::options::make_options(vexo::options::qxg_options());
}
