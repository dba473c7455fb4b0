// EntityName: the authenticated name of a participant, a type and an id
// text, written "<type>.<id>" ("osd.0", "client.admin").
//
// Wire form (little-endian, no envelope): type widened to uint32, uint32
// length of the id, the id bytes.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "include/entity_type.h"

namespace vexo {
class Formatter;
}

class EntityName {
 public:
  // The result of a failed type-name lookup.
  static constexpr uint32_t TYPE_UNKNOWN = 255;

  EntityName() = default;

  // Sets type and id and rebuilds the text form.
  void set(uint8_t type, std::string_view id);
  // Looks `type` up in the type table; -EINVAL, name unchanged, for an
  // unknown type name; else 0.
  [[nodiscard]] int set(std::string_view type, std::string_view id);
  void set_type(uint8_t type) { set(type, id); }
  [[nodiscard]] int set_type(std::string_view type) { return set(type, id); }
  void set_id(std::string_view new_id) { set(type, new_id); }

  // "<type>.<id>": the type name is what precedes the first "."; the id is
  // everything after it (more periods allowed, may be empty). False, name
  // unchanged, for an empty text, a text without "." or an unknown type name
  // (names are case-sensitive).
  [[nodiscard]] bool from_str(std::string_view s);

  // "<type name>.<id>", or "" while the type is 0. A type outside the table
  // shows as "unknown".
  const std::string& to_str() const { return type_id; }
  const char* to_cstr() const { return type_id.c_str(); }

  uint32_t get_type() const { return type; }
  const std::string& get_id() const { return id; }
  // "unknown" for a type outside the table.
  const char* get_type_str() const { return vexo::detail::entity_type_name(type); }
  std::string_view get_type_name() const { return get_type_str(); }
  bool has_default_id() const { return id == "admin"; }

  bool is_mon() const { return type == ENTITY_TYPE_MON; }
  bool is_osd() const { return type == ENTITY_TYPE_OSD; }
  bool is_mds() const { return type == ENTITY_TYPE_MDS; }
  bool is_mgr() const { return type == ENTITY_TYPE_MGR; }
  bool is_client() const { return type == ENTITY_TYPE_CLIENT; }

  // The number of the table entry named exactly `s`, or TYPE_UNKNOWN.
  static uint32_t str_to_vexo_entity_type(std::string_view s);
  // The table's name for `type`, or "???" (unlike get_type_str).
  static const char* vexo_entity_type_to_str(uint32_t type);
  // "auth, mon, osd, mds, mgr, client": the table in its order.
  static std::string get_valid_types_as_str();

  // "type" (integer), "type_str" (name or "unknown"), "id".
  void dump(vexo::Formatter* f) const;
  // An empty name, osd.0 and mds.a. `List` holds pointers.
  template <typename List>
  static void generate_test_instances(List& o) {
    o.push_back(new EntityName());
    o.push_back(new EntityName());
    o.back()->set(ENTITY_TYPE_OSD, "0");
    o.push_back(new EntityName());
    o.back()->set(ENTITY_TYPE_MDS, "a");
  }

  // By type (unsigned), then id bytes (a proper prefix first).
  friend std::strong_ordering operator<=>(const EntityName& a, const EntityName& b) {
    if (auto c = a.type <=> b.type; c != 0) {
      return c;
    }
    return a.id.compare(b.id) <=> 0;
  }
  friend bool operator==(const EntityName& a, const EntityName& b) {
    return a.type == b.type && a.id == b.id;
  }

  // encode(bufferlist&) and decode(const_iterator&) join here with the
  // encoding templates; decode keeps the low 8 bits of the stored type and
  // checks nothing else.

 private:
  uint8_t type = 0;
  std::string id;
  // Cached text form; every setter rebuilds it.
  std::string type_id;
};

// Writes to_str().
std::ostream& operator<<(std::ostream& out, const EntityName& n);

template <>
struct fmt::formatter<EntityName> : fmt::formatter<std::string_view> {
  fmt::format_context::iterator format(const EntityName& n, fmt::format_context& ctx) const;
};
