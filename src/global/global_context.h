// The process-wide context.
#pragma once

namespace vexo::common {
class VexoContext;
}

namespace vexo::global {

// Null until the process context is created.
extern vexo::common::VexoContext* g_vexo_context;

}  // namespace vexo::global
