#include <cerrno>
#include <sstream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "common/config_proxy.h"

using vexo::common::ConfigProxy;

TEST(config, TypedReadsOfTheBuiltInSettings) {
  ConfigProxy conf;
  EXPECT_EQ("", conf.get_val<std::string>("vexo_assert_supresssions"));
  EXPECT_EQ("/usr/lib/vexo", conf.get_val<std::string>("plugin_dir"));
  EXPECT_TRUE(conf.get_val<bool>("fatal_signal_handlers"));
  EXPECT_FALSE(conf.get_val<bool>("ms_bind_ipv6"));
  EXPECT_TRUE(conf->fatal_signal_handlers);
  EXPECT_FALSE(conf->ms_bind_ipv6);

  // A text read of a setting that is not text, or of no setting, throws.
  EXPECT_THROW(conf.get_val<std::string>("fatal_signal_handlers"), std::bad_variant_access);
  EXPECT_THROW(conf.get_val<std::string>("no_such_option"), std::bad_variant_access);
  EXPECT_THROW(conf.get_val<std::string>(""), std::bad_variant_access);
  EXPECT_THROW(conf.get_val<bool>("plugin_dir"), std::bad_variant_access);
}

TEST(config, SetValReportsAndRefreshesPlainMembers) {
  ConfigProxy conf;
  std::ostringstream err;
  EXPECT_EQ(0, conf.set_val("fatal_signal_handlers", "false", &err));
  EXPECT_EQ("Set fatal_signal_handlers to false", err.str());
  EXPECT_FALSE(conf->fatal_signal_handlers);

  // Keys are normalised: blank runs stand for underscores.
  err.str("");
  EXPECT_EQ(0, conf.set_val("  ms bind\t ipv6 ", "true", &err));
  EXPECT_EQ("Set ms_bind_ipv6 to true", err.str());
  EXPECT_TRUE(conf->ms_bind_ipv6);
  EXPECT_TRUE(conf.get_val<bool>("ms_bind_ipv6"));

  // Removing the override restores the default, members included.
  EXPECT_EQ(0, conf.rm_val("ms_bind_ipv6"));
  EXPECT_FALSE(conf->ms_bind_ipv6);
  EXPECT_EQ(-ENOENT, conf.rm_val("ms_bind_ipv6"));
  EXPECT_EQ(-EINVAL, conf.rm_val("no_such_option"));
}

TEST(config, SetValErrors) {
  ConfigProxy conf;
  struct Case {
    const char* key;
    const char* value;
    int result;
    const char* report;
  };
  const Case cases[] = {
      {"no_such_option", "1", -ENOENT, "Configuration option not found: 'no_such_option'"},
      {"", "1", -EINVAL, "No key specified"},
      {"fatal_signal_handlers", "maybe", -EINVAL, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::ostringstream err;
    EXPECT_EQ(c.result, conf.set_val(c.key, c.value, &err));
    if (c.report != nullptr) {
      EXPECT_EQ(c.report, err.str());
    } else {
      EXPECT_FALSE(err.str().empty());
    }
  }
  // A refused value changes nothing.
  EXPECT_TRUE(conf->fatal_signal_handlers);
  EXPECT_TRUE(conf.get_val<bool>("fatal_signal_handlers"));
}

TEST(config, PublishedTextFollowsEveryChange) {
  ConfigProxy conf;
  auto initial = conf.get_published_str("vexo_assert_supresssions");
  ASSERT_TRUE(initial);
  EXPECT_EQ("", *initial);

  ASSERT_EQ(0, conf.set_val("vexo_assert_supresssions", "a;b"));
  EXPECT_EQ("a;b", *conf.get_published_str("vexo_assert_supresssions"));
  // An earlier snapshot stays valid and unchanged.
  EXPECT_EQ("", *initial);

  ASSERT_EQ(0, conf.rm_val("vexo_assert_supresssions"));
  EXPECT_EQ("", *conf.get_published_str("vexo_assert_supresssions"));

  // Only published options have a snapshot.
  EXPECT_FALSE(conf.get_published_str("plugin_dir"));
}
