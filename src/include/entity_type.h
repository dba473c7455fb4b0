// Entity type codes: what kind of party a name belongs to. The numbers are
// fixed by the wire forms of entity_name_t and EntityName.
#pragma once

#include <cstdint>

inline constexpr uint8_t ENTITY_TYPE_MON = 0x01;
inline constexpr uint8_t ENTITY_TYPE_MDS = 0x02;
inline constexpr uint8_t ENTITY_TYPE_OSD = 0x04;
inline constexpr uint8_t ENTITY_TYPE_CLIENT = 0x08;
inline constexpr uint8_t ENTITY_TYPE_MGR = 0x10;
inline constexpr uint8_t ENTITY_TYPE_AUTH = 0x20;

namespace vexo::detail {
// "mon", "mds", "osd", "client", "mgr" or "auth"; "unknown" for any other
// number. A static text. Same answers as vexo_entity_type_name of common,
// kept here so that the value types need no link to common.
const char* entity_type_name(int type);
}  // namespace vexo::detail
