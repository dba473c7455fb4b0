#include "include/entity_name.h"

#include <cerrno>
#include <ostream>

#include <fmt/format.h>

#include "common/Formatter.h"

namespace entity_name {

struct TypeEntry {
  uint32_t type;
  std::string_view name;
};

// The type table, in the order get_valid_types_as_str lists it.
constexpr TypeEntry type_table[] = {
    {ENTITY_TYPE_AUTH, "auth"}, {ENTITY_TYPE_MON, "mon"}, {ENTITY_TYPE_OSD, "osd"},
    {ENTITY_TYPE_MDS, "mds"},   {ENTITY_TYPE_MGR, "mgr"}, {ENTITY_TYPE_CLIENT, "client"},
};

}  // namespace entity_name

void EntityName::set(uint8_t new_type, std::string_view new_id) {
  type = new_type;
  id.assign(new_id);
  if (type == 0) {
    type_id.clear();
  } else {
    type_id = fmt::format("{}.{}", vexo::detail::entity_type_name(type), id);
  }
}

int EntityName::set(std::string_view type_name, std::string_view new_id) {
  uint32_t t = str_to_vexo_entity_type(type_name);
  if (t == TYPE_UNKNOWN) {
    return -EINVAL;
  }
  set(static_cast<uint8_t>(t), new_id);
  return 0;
}

bool EntityName::from_str(std::string_view s) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) {
    return false;
  }
  return set(s.substr(0, dot), s.substr(dot + 1)) == 0;
}

uint32_t EntityName::str_to_vexo_entity_type(std::string_view s) {
  for (const auto& e : entity_name::type_table) {
    if (e.name == s) {
      return e.type;
    }
  }
  return TYPE_UNKNOWN;
}

const char* EntityName::vexo_entity_type_to_str(uint32_t t) {
  for (const auto& e : entity_name::type_table) {
    if (e.type == t) {
      return e.name.data();
    }
  }
  return "???";
}

std::string EntityName::get_valid_types_as_str() {
  std::string out;
  for (const auto& e : entity_name::type_table) {
    if (!out.empty()) {
      out += ", ";
    }
    out += e.name;
  }
  return out;
}

void EntityName::dump(vexo::Formatter* f) const {
  f->dump_int("type", type);
  f->dump_string("type_str", get_type_str());
  f->dump_string("id", id);
}

std::ostream& operator<<(std::ostream& out, const EntityName& n) {
  return out << n.to_str();
}

fmt::format_context::iterator fmt::formatter<EntityName>::format(const EntityName& n,
                                                                 fmt::format_context& ctx) const {
  return fmt::formatter<std::string_view>::format(n.to_str(), ctx);
}
