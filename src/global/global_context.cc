#include "global/global_context.h"

namespace vexo::global {

vexo::common::VexoContext* g_vexo_context = nullptr;

}  // namespace vexo::global
