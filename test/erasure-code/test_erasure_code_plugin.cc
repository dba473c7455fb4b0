#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "erasure-code/ErasureCodePlugin.h"
#include "include/vexo_ver.h"

namespace test_erasure_code_plugin {

using vexo::ErasureCodeInterfaceRef;
using vexo::ErasureCodePlugin;
using vexo::ErasureCodePluginRegistry;
using vexo::ErasureCodeProfile;

const std::string dir = VEXO_TEST_EC_PLUGIN_DIR;

std::string path_of(const std::string& name) {
  return dir + "/libec_" + name + ".so";
}

bool is_loaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    return false;
  }
  dlclose(handle);
  return true;
}

// The registry is process-wide: every test leaves it empty.
class ErasureCodeRegistryTest : public testing::Test {
 protected:
  ErasureCodePluginRegistry& registry = ErasureCodePluginRegistry::instance();

  void SetUp() override { ASSERT_TRUE(registry.plugins.empty()); }
  void TearDown() override {
    std::lock_guard l(registry.lock);
    while (!registry.plugins.empty()) {
      EXPECT_EQ(0, registry.remove(registry.plugins.begin()->first));
    }
  }

  int load(const std::string& name, std::string* message,
           ErasureCodePlugin** plugin_out = nullptr) {
    std::ostringstream ss;
    ErasureCodePlugin* plugin = nullptr;
    int r;
    {
      std::lock_guard l(registry.lock);
      r = registry.load(name, dir, &plugin, &ss);
    }
    *message = ss.str();
    if (plugin_out != nullptr) {
      *plugin_out = plugin;
    }
    return r;
  }
};

using erasure_code_registry = ErasureCodeRegistryTest;

// A plug-in object that lives in the test itself.
struct LocalPlugin : ErasureCodePlugin {
  int factory(const std::string&, ErasureCodeProfile&, ErasureCodeInterfaceRef*,
              std::ostream*) override {
    return -ENOSYS;
  }
};

TEST_F(erasure_code_registry, LoadOpensDirectoryLibecName) {
  std::string message;
  ErasureCodePlugin* plugin = nullptr;
  ASSERT_EQ(0, load("good", &message, &plugin));
  EXPECT_EQ("load: good ", message);
  std::lock_guard l(registry.lock);
  ASSERT_NE(nullptr, plugin);
  EXPECT_EQ(plugin, registry.get("good"));
  EXPECT_NE(nullptr, plugin->library);
  EXPECT_TRUE(is_loaded(path_of("good")));
}

TEST_F(erasure_code_registry, LoadFailuresAreReportedAndCloseTheLibrary) {
  const std::string version = VEXO_GIT_NICE_VER;
  struct Case {
    std::string name;
    int result;
    std::string message;
  };
  const Case cases[] = {
      {"missing", -5,
       "load dlopen(" + path_of("missing") + "): " + path_of("missing") +
           ": cannot open shared object file: No such file or directory"},
      {"noversion", -18,
       "expected plugin " + path_of("noversion") + " version " + version +
           " but it claims to be an older version instead"},
      {"noinit", -2,
       "load dlsym(" + path_of("noinit") + ", __erasure_code_init): " + path_of("noinit") +
           ": undefined symbol: __erasure_code_init"},
      {"initfail", -22, "erasure_code_init(initfail," + dir + "): (22) Invalid argument"},
      {"noregister", -9, "load __erasure_code_init()did not register noregister"},
      // Whatever the failed init registered is dropped with its library.
      {"wrongname", -9, "load __erasure_code_init()did not register wrongname"},
      {"initfail_registered", -22,
       "erasure_code_init(initfail_registered," + dir + "): (22) Invalid argument"},
      // Names reach the file name unchecked otherwise.
      {"../ec/libec_good", -22, "load invalid plugin name '../ec/libec_good'"},
      {"", -22, "load invalid plugin name ''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message;
    EXPECT_EQ(c.result, load(c.name, &message));
    EXPECT_EQ(c.message, message);
    if (!c.name.empty() && c.name.find('/') == std::string::npos) {
      EXPECT_FALSE(is_loaded(path_of(c.name)));
    }
    EXPECT_TRUE(registry.plugins.empty());
  }
}

TEST_F(erasure_code_registry, VersionOverrideDoesNotChangeTheExpectedVersion) {
  // The version a plug-in must match is the build's, not the testing override.
  setenv("vexo_debug_version_for_testing", "1.2.3", 1);
  std::string message;
  const int r = load("good", &message);
  unsetenv("vexo_debug_version_for_testing");
  EXPECT_EQ(0, r) << message;
}

TEST_F(erasure_code_registry, AddGetRemove) {
  auto* first = new LocalPlugin;
  auto* second = new LocalPlugin;
  std::lock_guard l(registry.lock);
  EXPECT_EQ(0, registry.add("local", first));
  EXPECT_EQ(-17, registry.add("local", second));
  EXPECT_EQ(first, registry.get("local"));
  EXPECT_EQ(-22, registry.add("null", nullptr));
  EXPECT_EQ(nullptr, registry.get("null"));
  EXPECT_EQ(-2, registry.remove("absent"));
  EXPECT_EQ(0, registry.remove("local"));
  EXPECT_EQ(nullptr, registry.get("local"));
  delete second;
}

TEST_F(erasure_code_registry, PreloadStopsAtTheFirstFailure) {
  std::ostringstream ss;
  EXPECT_EQ(0, registry.preload("", dir, &ss));
  EXPECT_EQ(0, registry.preload("a,b c", dir, &ss));
  {
    std::lock_guard l(registry.lock);
    EXPECT_NE(nullptr, registry.get("a"));
    EXPECT_NE(nullptr, registry.get("b"));
    EXPECT_NE(nullptr, registry.get("c"));
    EXPECT_EQ(0, registry.remove("a"));
    EXPECT_EQ(0, registry.remove("b"));
    EXPECT_EQ(0, registry.remove("c"));
  }
  EXPECT_TRUE(registry.lock.try_lock());
  registry.lock.unlock();

  ss.str("");
  EXPECT_EQ(-9, registry.preload("a;noregister=\tc", dir, &ss));
  EXPECT_EQ("load: a load __erasure_code_init()did not register noregister", ss.str());
  std::lock_guard l(registry.lock);
  EXPECT_NE(nullptr, registry.get("a"));
  EXPECT_EQ(nullptr, registry.get("c"));
  EXPECT_FALSE(is_loaded(path_of("c")));
}

TEST_F(erasure_code_registry, PreloadOfARegisteredPluginMeetsTheTakenName) {
  std::ostringstream ss;
  ASSERT_EQ(0, registry.preload("good", dir, &ss));
  EXPECT_EQ(-17, registry.preload("good", dir, &ss));
  std::lock_guard l(registry.lock);
  EXPECT_NE(nullptr, registry.get("good"));
  EXPECT_TRUE(is_loaded(path_of("good")));
}

TEST_F(erasure_code_registry, FactoryLoadsOnFirstUseOnly) {
  ErasureCodeProfile profile{{"k", "4"}, {"m", "2"}, {"plugin", "good"}};
  ErasureCodeInterfaceRef ec;
  std::ostringstream ss;
  ASSERT_EQ(0, registry.factory("good", dir, profile, &ec, &ss)) << ss.str();
  ASSERT_NE(nullptr, ec);
  EXPECT_EQ(profile, ec->get_profile());
  EXPECT_EQ("true", profile["loading_at_init"]) << "loading is set while factory loads";
  EXPECT_FALSE(registry.loading);

  // Registered now: a second factory works even from a directory without it.
  ErasureCodeProfile again{{"k", "2"}};
  ErasureCodeInterfaceRef ec2;
  ASSERT_EQ(0, registry.factory("good", "/nonexistent", again, &ec2, &ss)) << ss.str();
  EXPECT_EQ("/nonexistent", ec2->get_profile().at("directory"));

  // A plug-in preloaded outside factory saw loading false.
  ASSERT_EQ(0, registry.preload("a", dir, &ss));
  ErasureCodeProfile p3;
  ErasureCodeInterfaceRef ec3;
  ASSERT_EQ(0, registry.factory("a", dir, p3, &ec3, &ss));
  EXPECT_EQ("false", p3["loading_at_init"]);
}

TEST_F(erasure_code_registry, FactoryFailures) {
  std::ostringstream ss;
  ErasureCodeInterfaceRef ec;

  ErasureCodeProfile profile{{"k", "4"}, {"m", "2"}, {"plugin", "x"}};
  EXPECT_EQ(-22, registry.factory("mismatch", dir, profile, &ec, &ss));
  EXPECT_EQ("load: mismatch factory profile {directory=" + dir +
                ",k=4,loading_at_init=true,m=2,plugin=x} != get_profile() {directory=" + dir +
                ",k=4,loading_at_init=true,m=2}\n",
            ss.str());

  ss.str("");
  ErasureCodeProfile empty;
  EXPECT_EQ(-7, registry.factory("factoryfail", dir, empty, &ec, &ss));
  EXPECT_EQ("load: factoryfail factoryfail refuses", ss.str());

  ss.str("");
  ec.reset();
  EXPECT_EQ(-22, registry.factory("noinstance", dir, empty, &ec, &ss));
  EXPECT_EQ(nullptr, ec);

  ss.str("");
  EXPECT_EQ(-5, registry.factory("missing", dir, empty, &ec, &ss));
  EXPECT_FALSE(registry.loading);
  EXPECT_TRUE(registry.lock.try_lock()) << "the lock is released on the failed load";
  registry.lock.unlock();

  EXPECT_EQ(-22, registry.factory("good", dir, empty, nullptr, &ss));
}

// factory builds the instance without the registry's lock.
struct BlockingPlugin : ErasureCodePlugin {
  struct Instance : vexo::ErasureCodeInterface {
    explicit Instance(ErasureCodeProfile p) : profile(std::move(p)) {}
    const ErasureCodeProfile& get_profile() const override { return profile; }
    ErasureCodeProfile profile;
  };
  int factory(const std::string&, ErasureCodeProfile& profile, ErasureCodeInterfaceRef* ec,
              std::ostream*) override {
    entered.set_value();
    release.get_future().wait();
    *ec = std::make_shared<Instance>(profile);
    return 0;
  }
  std::promise<void> entered;
  std::promise<void> release;
};

TEST_F(erasure_code_registry, FactoryReleasesTheLockWhileThePluginBuilds) {
  auto* plugin = new BlockingPlugin;
  {
    std::lock_guard l(registry.lock);
    ASSERT_EQ(0, registry.add("blocking", plugin));
  }
  auto entered = plugin->entered.get_future();
  std::thread builder([&] {
    ErasureCodeProfile profile{{"k", "2"}};
    ErasureCodeInterfaceRef ec;
    std::ostringstream ss;
    EXPECT_EQ(0, registry.factory("blocking", dir, profile, &ec, &ss));
  });
  entered.wait();
  EXPECT_TRUE(registry.lock.try_lock());
  registry.lock.unlock();
  plugin->release.set_value();
  builder.join();
}

}  // namespace test_erasure_code_plugin
