#include "include/entity_name.h"

#include <cerrno>
#include <list>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/json_formatter.h"

namespace entity_name_test {

struct FromStrCase {
  const char* text;
  bool ok;
  uint32_t type;
  const char* id;
};

const FromStrCase from_str_cases[] = {
    {"client.admin", true, ENTITY_TYPE_CLIENT, "admin"},
    {"client.backup.host1", true, ENTITY_TYPE_CLIENT, "backup.host1"},
    {"osd.", true, ENTITY_TYPE_OSD, ""},
    {"osd.0", true, ENTITY_TYPE_OSD, "0"},
    {"auth.x", true, ENTITY_TYPE_AUTH, "x"},
    {"mds. a", true, ENTITY_TYPE_MDS, " a"},
    {"", false, 0, nullptr},
    {"osd", false, 0, nullptr},
    {".1", false, 0, nullptr},
    {"OSD.1", false, 0, nullptr},
    {"bogus.1", false, 0, nullptr},
    {"osdx.1", false, 0, nullptr},
    {" osd.1", false, 0, nullptr},
};

TEST(entity_name, FromStrTable) {
  for (const FromStrCase& c : from_str_cases) {
    SCOPED_TRACE(c.text);
    EntityName n;
    n.set(ENTITY_TYPE_MON, "a");
    ASSERT_EQ(n.from_str(c.text), c.ok);
    if (!c.ok) {
      EXPECT_EQ(n.to_str(), "mon.a");  // unchanged
      continue;
    }
    EXPECT_EQ(n.get_type(), c.type);
    EXPECT_EQ(n.get_id(), c.id);
    EXPECT_EQ(n.to_str(), c.text);
    EXPECT_STREQ(n.to_cstr(), c.text);
  }
}

TEST(entity_name, SettersKeepTextForm) {
  EntityName n;
  EXPECT_EQ(n.to_str(), "");
  EXPECT_EQ(n.get_type(), 0u);

  EXPECT_EQ(n.set("mgr", "x"), 0);
  EXPECT_EQ(n.to_str(), "mgr.x");
  EXPECT_EQ(n.set("bogus", "y"), -EINVAL);
  EXPECT_EQ(n.to_str(), "mgr.x");
  EXPECT_EQ(n.set_type("Mon"), -EINVAL);
  EXPECT_EQ(n.set_type("mon"), 0);
  EXPECT_EQ(n.to_str(), "mon.x");
  n.set_id("b");
  EXPECT_EQ(n.to_str(), "mon.b");

  // Types outside the table: the text form says "unknown", the table "???".
  n.set_type(3);
  EXPECT_EQ(n.to_str(), "unknown.b");
  EXPECT_STREQ(n.get_type_str(), "unknown");
  EXPECT_EQ(n.get_type_name(), "unknown");
  EXPECT_STREQ(EntityName::vexo_entity_type_to_str(3), "???");

  // Type 0 has no text form, whatever the id.
  n.set(0, "b");
  EXPECT_EQ(n.to_str(), "");
  EXPECT_EQ(n.get_id(), "b");

  n.set(ENTITY_TYPE_CLIENT, "admin");
  EXPECT_TRUE(n.has_default_id());
  EXPECT_TRUE(n.is_client());
  n.set_id("admin2");
  EXPECT_FALSE(n.has_default_id());
}

TEST(entity_name, TypeTable) {
  EXPECT_EQ(EntityName::get_valid_types_as_str(), "auth, mon, osd, mds, mgr, client");
  for (const char* name : {"auth", "mon", "osd", "mds", "mgr", "client"}) {
    SCOPED_TRACE(name);
    uint32_t t = EntityName::str_to_vexo_entity_type(name);
    ASSERT_NE(t, EntityName::TYPE_UNKNOWN);
    EXPECT_STREQ(EntityName::vexo_entity_type_to_str(t), name);
    EntityName n;
    n.set(static_cast<uint8_t>(t), "1");
    EXPECT_EQ(n.get_type_name(), name);
  }
  EXPECT_EQ(EntityName::str_to_vexo_entity_type(""), 255u);
  EXPECT_EQ(EntityName::str_to_vexo_entity_type("os"), 255u);
  EXPECT_EQ(EntityName::str_to_vexo_entity_type("osd "), 255u);
  EXPECT_EQ(EntityName::str_to_vexo_entity_type(std::string_view("osd\0", 4)), 255u);
}

TEST(entity_name, OrderAndPrinters) {
  EntityName mon_z, osd_10, osd_9, osd_empty;
  mon_z.set(ENTITY_TYPE_MON, "z");
  osd_10.set(ENTITY_TYPE_OSD, "10");
  osd_9.set(ENTITY_TYPE_OSD, "9");
  osd_empty.set(ENTITY_TYPE_OSD, "");
  EXPECT_LT(mon_z, osd_empty);
  EXPECT_LT(osd_empty, osd_10);
  EXPECT_LT(osd_10, osd_9);
  EXPECT_EQ(osd_9, osd_9);
  EXPECT_NE(osd_9, osd_10);
  // Id bytes compare unsigned.
  EntityName high;
  high.set(ENTITY_TYPE_OSD, "\xff");
  EXPECT_LT(osd_9, high);

  std::ostringstream out;
  out << osd_10;
  EXPECT_EQ(out.str(), "osd.10");
  EXPECT_EQ(fmt::format("[{:>7}]", osd_10), "[ osd.10]");
}

TEST(entity_name, DumpAndSamples) {
  std::list<EntityName*> samples;
  EntityName::generate_test_instances(samples);
  std::string json;
  for (EntityName* n : samples) {
    vexo::test::TestJSONFormatter f;
    f.open_object_section("n");
    n->dump(&f);
    f.close_section();
    json += f.str();
    delete n;
  }
  EXPECT_EQ(json, R"({"type":0,"type_str":"unknown","id":""})"
                  R"({"type":4,"type_str":"osd","id":"0"})"
                  R"({"type":2,"type_str":"mds","id":"a"})");
}

}  // namespace entity_name_test
