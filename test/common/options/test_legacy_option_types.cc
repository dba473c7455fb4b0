// The legacy members against the process-wide option list: every member
// names an option whose type its kind takes.
#include <map>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>

#include "common/config.h"
#include "common/options/build_options.h"

namespace test_legacy_option_types {

// The types whose values each member kind takes (in the order of the
// legacy_member_ptr alternatives): signed members integer options,
// unsigned members unsigned and size options, every other kind its own type.
bool kind_takes(size_t kind, Option::type_t type) {
  switch (kind) {
    case 0:
      return type == Option::TYPE_INT;
    case 1:
      return type == Option::TYPE_UINT || type == Option::TYPE_SIZE;
    case 2:
      return type == Option::TYPE_STR;
    case 3:
      return type == Option::TYPE_FLOAT;
    case 4:
      return type == Option::TYPE_BOOL;
    case 5:
      return type == Option::TYPE_ADDR;
    case 6:
      return type == Option::TYPE_ADDRVEC;
    case 7:
      return type == Option::TYPE_UUID;
  }
  return false;
}

}  // namespace test_legacy_option_types

TEST(legacy_values, EveryLegacyNameIsAnOptionOfItsKind) {
  using test_legacy_option_types::kind_takes;
  std::map<std::string_view, const Option*> by_name;
  for (const Option& opt : vexo_options) {
    by_name.emplace(opt.name, &opt);
  }

  // Types are checked for every legacy option the list holds so far.
  size_t present = 0;
  for (const auto& [name, member] : md_config_t::legacy_values) {
    auto found = by_name.find(name);
    if (found == by_name.end()) {
      continue;
    }
    ++present;
    SCOPED_TRACE(name);
    EXPECT_TRUE(kind_takes(member.index(), found->second->type))
        << "member kind " << member.index() << ", option type "
        << Option::type_to_str(found->second->type);
  }

  if (vexo_options.size() < 2131) {
    GTEST_SKIP() << "the option list is not complete yet (" << vexo_options.size()
                 << " records); " << present << " legacy options checked";
  }
  EXPECT_EQ(md_config_t::legacy_values.size(), present);
  for (const auto& [name, member] : md_config_t::legacy_values) {
    EXPECT_EQ(1u, by_name.count(name)) << name << " is not an option";
  }
  // An option without a member.
  EXPECT_EQ(1u, by_name.count("fsid"));
  EXPECT_EQ(md_config_t::legacy_values.end(), md_config_t::legacy_values.find("fsid"));
}
