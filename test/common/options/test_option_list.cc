#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "common/config.h"
#include "common/options.h"
#include "common/options/build_options.h"

namespace test_option_list_cc {

using names = std::vector<std::string>;

names names_of(const std::vector<const char*>& v) {
  return names(v.begin(), v.end());
}

constexpr size_t full_list_size = 2131;

const Option* find(const std::vector<Option>& list, std::string_view name) {
  for (const Option& o : list) {
    if (o.name == name) {
      return &o;
    }
  }
  return nullptr;
}

// The value alternative that an option of `type` holds.
size_t alternative_of(Option::type_t type) {
  const Option probe("probe", type, Option::LEVEL_DEV);
  return probe.default_value.index();
}


TEST(option_list, AssemblyOrderAndServiceTagging) {
  const std::vector<Option> global = get_global_options();
  const std::vector<Option> list = build_options();
  ASSERT_EQ(853u, global.size());
  ASSERT_GE(list.size(), global.size());

  // The global list leads, unchanged (no service is added).
  for (size_t i = 0; i < global.size(); ++i) {
    SCOPED_TRACE(global[i].name);
    EXPECT_EQ(global[i].name, list[i].name);
    EXPECT_EQ(names_of(global[i].services), names_of(list[i].services));
  }
  EXPECT_EQ("host", list.front().name);

  // Then each service list in order, each record tagged exactly once.
  struct Step {
    std::vector<Option> (*build)();
    const char* service;
    size_t count;
  };
  const Step steps[] = {
      {get_tulvane_options, "osd", 43},
      {get_mgr_options, "mgr", 53},
      {get_mon_options, "mon", 158},
      {get_osd_options, "osd", 159},
      {get_qxg_options, "qxg", 444},
      {get_vkq_options, "vkq", 97},
      {get_vkq_mirror_options, "vkq-mirror", 24},
      {get_immutable_object_cache_options, "immutable-object-cache", 13},
      {get_mds_options, "mds", 194},
      {get_mds_client_options, "mds_client", 70},
      {get_vexofs_mirror_options, "vexofs-mirror", 15},
      {get_vexo_exporter_options, "vexo-exporter", 8},
  };
  size_t pos = global.size();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.service);
    const std::vector<Option> records = step.build();
    EXPECT_EQ(step.count, records.size());
    ASSERT_LE(pos + records.size(), list.size());
    for (const Option& own : records) {
      const Option& got = list[pos++];
      ASSERT_EQ(own.name, got.name);
      names expected = names_of(own.services);
      bool present = false;
      for (const std::string& s : expected) {
        present = present || s == step.service;
      }
      if (!present) {
        expected.push_back(step.service);
      }
      EXPECT_EQ(expected, names_of(got.services)) << got.name;
      // Everything else moves unchanged.
      EXPECT_EQ(own.type, got.type);
      EXPECT_EQ(own.flags, got.flags);
      EXPECT_EQ(own.default_value, got.default_value);
      EXPECT_EQ(own.desc, got.desc);
    }
  }
  EXPECT_EQ(full_list_size, pos);
  EXPECT_EQ(pos, list.size());
  EXPECT_EQ("exporter_sort_metrics", list.back().name);

  // Tagging by text, not by pointer: a record's own equal name is kept.
  struct Tagged {
    const char* name;
    names services;
  };
  const Tagged tagged[] = {
      {"osd_deep_scrub_large_omap_object_key_threshold", {"osd", "mds"}},
      {"mon_osd_warn_op_age", {"mgr", "mon"}},
      {"mgr_initial_modules", {"mon", "common", "mgr"}},
      {"tulvane_allow_pg_split", {"osd", "mon"}},
      {"log_max_recent", {}},
  };
  for (const Tagged& t : tagged) {
    SCOPED_TRACE(t.name);
    const Option* o = find(list, t.name);
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(t.services, names_of(o->services));
  }
}

TEST(option_list, ProcessWideListIsBuiltOnceBeforeMain) {
  // The list was built during static initialisation; every use sees the
  // same storage, never reallocated.
  const std::vector<Option>& a = vexo_options;
  const std::vector<Option>& b = vexo_options.get();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.data(), vexo_options.get().data());
  EXPECT_EQ(build_options().size(), vexo_options.size());
  EXPECT_EQ("host", vexo_options.front().name);
  EXPECT_EQ(&vexo_options[1], &*(vexo_options.begin() + 1));
}

// Runs once the whole list is present: distinct names, every see-also name
// resolving, every non-empty value slot holding its type's alternative, and
// every legacy member naming an option of a matching type.
TEST(option_list, WholeListIsConsistent) {
  if (vexo_options.size() < full_list_size) {
    GTEST_SKIP() << "the option list is not complete yet";
  }
  ASSERT_EQ(full_list_size, vexo_options.size());

  std::map<std::string_view, const Option*> by_name;
  for (const Option& o : vexo_options) {
    EXPECT_TRUE(by_name.emplace(o.name, &o).second) << "duplicate name " << o.name;
  }
  for (const Option& o : vexo_options) {
    SCOPED_TRACE(o.name);
    for (const char* other : o.see_also) {
      EXPECT_TRUE(by_name.count(other)) << "see-also " << other << " does not resolve";
    }
    const size_t alt = alternative_of(o.type);
    for (const Option::value_t* v : {&o.default_value, &o.daemon_default, &o.min, &o.max}) {
      if (!std::holds_alternative<std::monostate>(*v)) {
        EXPECT_EQ(alt, v->index()) << "a value of " << Option::type_to_str(o.type)
                                   << " option holds " << Option::to_str(*v);
      }
    }
    EXPECT_EQ(-1, o.log_subsystem);
  }

  // Member kinds in legacy_member_ptr order, with the option types each
  // kind takes.
  const std::vector<std::set<Option::type_t>> kind_types = {
      {Option::TYPE_INT, Option::TYPE_SIZE},   // signed 64-bit
      {Option::TYPE_UINT, Option::TYPE_SIZE},  // unsigned 64-bit
      {Option::TYPE_STR},
      {Option::TYPE_FLOAT},
      {Option::TYPE_BOOL},
      {Option::TYPE_ADDR},
      {Option::TYPE_ADDRVEC},
      {Option::TYPE_UUID},
  };
  ASSERT_EQ(std::variant_size_v<legacy_member_ptr>, kind_types.size());
  EXPECT_EQ(1323u, md_config_t::legacy_values.size());
  for (const auto& [name, member] : md_config_t::legacy_values) {
    SCOPED_TRACE(std::string(name));
    auto found = by_name.find(name);
    ASSERT_NE(by_name.end(), found) << "legacy member without an option";
    EXPECT_TRUE(kind_types[member.index()].count(found->second->type))
        << Option::type_to_str(found->second->type) << " option, member kind " << member.index();
  }
}

TEST(option_list, GlobalSpotChecks) {
  using std::chrono::milliseconds;
  const std::vector<Option> global = get_global_options();
  EXPECT_EQ("host", global.front().name);
  EXPECT_EQ("perf", global[82].name);
  EXPECT_EQ("service_unique_id", global.back().name);

  struct Spot {
    const char* name;
    Option::type_t type;
    Option::value_t default_value;
    Option::value_t daemon_default;
    Option::value_t min;
    Option::value_t max;
  };
  const Spot spots[] = {
      {"log_max_recent", Option::TYPE_INT, int64_t{500}, int64_t{10000}, int64_t{1}, {}},
      {"log_to_stderr", Option::TYPE_BOOL, true, false, {}, {}},
      {"daemonize", Option::TYPE_BOOL, false, true, {}, {}},
      {"admin_socket", Option::TYPE_STR, std::string(), std::string("$run_dir/$cluster-$name.asok"),
       {}, {}},
      {"log_file", Option::TYPE_STR, std::string(),
       std::string("/var/log/vexo/$cluster-$name.log"), {}, {}},
      {"tmp_file_template", Option::TYPE_STR, std::string(),
       std::string("$tmp_dir/$cluster-$name.XXXXXX"), {}, {}},
      {"compressor_zlib_winsize", Option::TYPE_INT, int64_t{-15}, {}, int64_t{-15}, int64_t{32}},
      {"ms_shutdown_timeout", Option::TYPE_MILLISECS, milliseconds{120000}, {}, milliseconds{1},
       {}},
      {"keyring", Option::TYPE_STR,
       std::string("/etc/vexo/$cluster.$name.keyring,/etc/vexo/$cluster.keyring,"
                   "/etc/vexo/keyring,/etc/vexo/keyring.bin"),
       {}, {}, {}},
      {"fsid", Option::TYPE_UUID, uuid_d(), {}, {}, {}},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.name);
    const Option* o = find(global, s.name);
    ASSERT_NE(nullptr, o);
    EXPECT_EQ(s.type, o->type);
    EXPECT_EQ(s.default_value, o->default_value);
    EXPECT_EQ(s.daemon_default, o->daemon_default);
    EXPECT_EQ(s.min, o->min);
    EXPECT_EQ(s.max, o->max);
  }
  const Option* daemonize = find(global, "daemonize");
  ASSERT_NE(nullptr, daemonize);
  EXPECT_EQ((names{"pid_file", "chdir"}), names_of(daemonize->see_also));
  EXPECT_EQ(Option::FLAG_NO_MON_UPDATE | Option::FLAG_STARTUP, daemonize->flags);
}

TEST(option_list, RealOptionsParseAndValidate) {
  struct Case {
    const char* name;
    const char* text;
    int result;
    const char* normalized_or_error;
  };
  const Case cases[] = {
      {"ms_shutdown_timeout", "250", 0, "250"},
      {"ms_shutdown_timeout", "0", -EINVAL, "Value '0' is below minimum 1"},
      {"compressor_zlib_winsize", "-15", 0, "-15"},
      {"compressor_zlib_winsize", "-16", -EINVAL, "Value '-16' is below minimum -15"},
      {"compressor_zlib_winsize", "33", -EINVAL, "Value '33' exceeds maximum 32"},
      {"log_max_recent", "0", -EINVAL, "Value '0' is below minimum 1"},
      {"log_max_recent", "10K", 0, "10000"},
      {"daemonize", "TRUE", 0, "true"},
      {"fsid", "not-a-uuid", -EINVAL, ""},
      {"public_addr", "v1:10.0.0.1:6789", 0, "v1:10.0.0.1:6789/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " '" + c.text + "'");
    auto found = std::find_if(vexo_options.begin(), vexo_options.end(),
                              [&](const Option& o) { return o.name == c.name; });
    ASSERT_NE(vexo_options.end(), found);
    Option::value_t value;
    std::string error;
    std::string normalized;
    EXPECT_EQ(c.result, found->parse_value(c.text, &value, &error, &normalized));
    EXPECT_EQ(c.normalized_or_error, c.result == 0 ? normalized : error);
  }
}

}  // namespace test_option_list_cc
