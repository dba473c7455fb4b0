#include "include/entity_type.h"

namespace vexo::detail {

const char* entity_type_name(int type) {
  switch (type) {
    case ENTITY_TYPE_MON:
      return "mon";
    case ENTITY_TYPE_MDS:
      return "mds";
    case ENTITY_TYPE_OSD:
      return "osd";
    case ENTITY_TYPE_CLIENT:
      return "client";
    case ENTITY_TYPE_MGR:
      return "mgr";
    case ENTITY_TYPE_AUTH:
      return "auth";
    default:
      return "unknown";
  }
}

}  // namespace vexo::detail
