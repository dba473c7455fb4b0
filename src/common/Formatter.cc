#include "common/Formatter.h"

namespace vexo {

Formatter::~Formatter() = default;

void Formatter::dump_bool(std::string_view name, bool b) {
  dump_format_unquoted(name, "%s", b ? "true" : "false");
}

}  // namespace vexo
