#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/PluginRegistry.h"
#include "common/vexo_context.h"
#include "include/vexo_ver.h"
#include "log/Log.h"

namespace test_plugin_registry {

using vexo::Plugin;
using vexo::PluginRegistry;
using vexo::common::VexoContext;

const std::string plugin_dir = VEXO_TEST_PLUGIN_DIR;
const std::string type = "testtype";

std::string typed_path(const std::string& name) {
  return plugin_dir + "/" + type + "/libvexo_" + name + ".so";
}
std::string base_path(const std::string& name) {
  return plugin_dir + "/libvexo_" + name + ".so";
}

// Whether the library at `path` is mapped into the process now.
bool is_loaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    return false;
  }
  dlclose(handle);
  return true;
}

std::string library_path(void* handle) {
  link_map* map = nullptr;
  if (handle == nullptr || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0) {
    return {};
  }
  return map->l_name;
}

struct Line {
  int prio;
  int subsys;
  std::string text;
};

// Counts its destructions, so tests see who deleted what.
struct CountedPlugin : Plugin {
  CountedPlugin(VexoContext* cct, int* deaths) : Plugin(cct), deaths(deaths) {}
  ~CountedPlugin() override { ++*deaths; }
  int* deaths;
};

class PluginRegistryTest : public testing::Test {
 protected:
  void SetUp() override { make_context(plugin_dir); }

  void make_context(const std::string& dir) {
    cct = std::make_unique<VexoContext>();
    ASSERT_EQ(0, cct->_conf.set_val("plugin_dir", dir));
    registry = cct->get_plugin_registry();
  }

  // The log lines written since the last call.
  std::vector<Line> take_lines() {
    std::vector<Line> lines;
    const auto queued = cct->_log->get_queued();
    for (std::size_t i = seen; i < queued.size(); ++i) {
      lines.push_back({queued[i].m_prio, queued[i].m_subsys, std::string(queued[i].strv())});
    }
    seen = queued.size();
    return lines;
  }

  // The single error line (priority -1, subsystem 0) since the last call.
  std::string error_line() {
    std::string found;
    int errors = 0;
    for (const auto& line : take_lines()) {
      if (line.prio == -1) {
        EXPECT_EQ(0, line.subsys);
        found = line.text;
        ++errors;
      }
    }
    EXPECT_EQ(1, errors);
    return found;
  }

  int load(const std::string& t, const std::string& name) {
    std::lock_guard l(registry->lock);
    return registry->load(t, name);
  }

  std::unique_ptr<VexoContext> cct;
  PluginRegistry* registry = nullptr;
  std::size_t seen = 0;
};

using plugin_registry = PluginRegistryTest;

TEST_F(plugin_registry, LoadLooksInTheTypeFolderFirst) {
  ASSERT_EQ(0, load(type, "both"));
  std::vector<std::string> info;
  for (const auto& line : take_lines()) {
    EXPECT_EQ(1, line.prio) << line.text;
    EXPECT_EQ(2, line.subsys) << line.text;
    info.push_back(line.text);
  }
  // load, the init's add, load's own get, success.
  ASSERT_EQ(4u, info.size());
  EXPECT_EQ("load testtype both", info[0]);
  EXPECT_EQ("add testtype both ", info[1].substr(0, 18));
  EXPECT_EQ("get testtype both = ", info[2].substr(0, 20));
  EXPECT_EQ("load: testtype both loaded and registered", info[3]);

  ASSERT_EQ(0, load(type, "rootonly"));
  std::lock_guard l(registry->lock);
  Plugin* plugin = registry->get(type, "both");
  ASSERT_NE(nullptr, plugin);
  EXPECT_EQ(typed_path("both"), library_path(plugin->library));
  EXPECT_EQ(cct.get(), plugin->context);
  plugin = registry->get(type, "rootonly");
  ASSERT_NE(nullptr, plugin);
  EXPECT_EQ(base_path("rootonly"), library_path(plugin->library));
}

TEST_F(plugin_registry, LoadFailuresAreReportedAndCloseTheLibrary) {
  const std::string no_file = ": cannot open shared object file: No such file or directory";
  struct Case {
    std::string name;
    int result;
    std::string expected;  // the whole error line, or its start when prefix is set
    bool prefix;
  };
  const std::string ctx = [&] {
    std::ostringstream os;
    os << static_cast<const void*>(cct.get());
    return os.str();
  }();
  const Case cases[] = {
      {"missing", -5,
       "load failed dlopen(): \"" + typed_path("missing") + no_file + "\" or \"" +
           base_path("missing") + no_file + "\"",
       false},
      {"noversion", -18, "load code_version == NULL", true},
      {"badversion", -18,
       "load plugin " + typed_path("badversion") + " version 0.0.1-not-this-build != expected " +
           VEXO_GIT_NICE_VER,
       false},
      {"noinit", -2,
       "load " + typed_path("noinit") + " dlsym(__vexo_plugin_init): " + typed_path("noinit") +
           ": undefined symbol: __vexo_plugin_init",
       false},
      {"initfail", -22,
       "load " + typed_path("initfail") + " __vexo_plugin_init(" + ctx +
           ",testtype,initfail): (22) Invalid argument",
       false},
      {"noregister", -9,
       "load " + typed_path("noregister") +
           " __vexo_plugin_init() did not register plugin type testtype name noregister",
       false},
      // The init registered something else, or failed after registering:
      // nothing of the closed library may stay registered.
      {"wrongname", -9,
       "load " + typed_path("wrongname") +
           " __vexo_plugin_init() did not register plugin type testtype name wrongname",
       false},
      {"initfail_registered", -22,
       "load " + typed_path("initfail_registered") + " __vexo_plugin_init(" + ctx +
           ",testtype,initfail_registered): (22) Invalid argument",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    take_lines();
    EXPECT_EQ(c.result, load(type, c.name));
    const std::string line = error_line();
    if (c.prefix) {
      EXPECT_EQ(c.expected, line.substr(0, c.expected.size()));
    } else {
      EXPECT_EQ(c.expected, line);
    }
    EXPECT_FALSE(is_loaded(typed_path(c.name)));
    EXPECT_TRUE(registry->plugins.empty());
  }
}

TEST_F(plugin_registry, NamesThatCouldLeaveThePluginFolderAreRefused) {
  struct Case {
    std::string type;
    std::string name;
  };
  const Case cases[] = {
      {type, ""},   {type, "../testtype/libvexo_good"}, {type, "a/b"}, {type, "good\n"},
      {"", "good"}, {"..", "testtype/libvexo_good"},    {".", "good"}, {"../testtype", "good"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + "|" + c.name);
    take_lines();
    EXPECT_EQ(-22, load(c.type, c.name));
    EXPECT_NE(std::string::npos, error_line().find("invalid plugin"));
  }
  EXPECT_TRUE(registry->plugins.empty());
  // Dots, dashes and underscores are fine where they cannot climb.
  EXPECT_TRUE(vexo::is_valid_plugin_name("zstd-1.5_x.y"));
  EXPECT_TRUE(vexo::is_valid_plugin_name(".."));
  EXPECT_FALSE(vexo::is_valid_plugin_type(".."));
}

TEST_F(plugin_registry, AddGetRemove) {
  int deaths = 0;
  auto* first = new CountedPlugin(cct.get(), &deaths);
  auto* second = new CountedPlugin(cct.get(), &deaths);
  std::lock_guard l(registry->lock);
  take_lines();

  EXPECT_EQ(0, registry->add("t", "n", first));
  EXPECT_EQ(-17, registry->add("t", "n", second));
  EXPECT_EQ(first, registry->get("t", "n"));
  EXPECT_EQ(0, registry->add("t", "other", second));

  std::ostringstream p1;
  p1 << static_cast<const void*>(first);
  std::vector<std::string> texts;
  for (const auto& line : take_lines()) {
    EXPECT_EQ(1, line.prio);
    EXPECT_EQ(2, line.subsys);
    texts.push_back(line.text);
  }
  ASSERT_EQ(3u, texts.size()) << "a refused add logs nothing";
  EXPECT_EQ("add t n " + p1.str(), texts[0]);
  EXPECT_EQ("get t n = " + p1.str(), texts[1]);

  EXPECT_EQ(-2, registry->remove("nosuchtype", "n"));
  EXPECT_EQ(-2, registry->remove("t", "nosuchname"));
  EXPECT_EQ(0, registry->remove("t", "n"));
  EXPECT_EQ(1, deaths);
  EXPECT_EQ(1u, registry->plugins.count("t"));
  EXPECT_EQ(0, registry->remove("t", "other"));
  EXPECT_EQ(2, deaths);
  EXPECT_EQ(0u, registry->plugins.count("t")) << "the last remove erases the type";

  take_lines();
  EXPECT_EQ(nullptr, registry->get("t", "n"));
  const auto lines = take_lines();
  ASSERT_EQ(1u, lines.size());
  std::ostringstream null_text;
  null_text << static_cast<const void*>(nullptr);
  EXPECT_EQ("get t n = " + null_text.str(), lines[0].text);
}

TEST_F(plugin_registry, GetWithLoad) {
  // A registered pair is handed out without looking at any file: the
  // plug-in folder does not even exist.
  make_context("/nonexistent/plugin/dir");
  int deaths = 0;
  auto* manual = new CountedPlugin(cct.get(), &deaths);
  {
    std::lock_guard l(registry->lock);
    ASSERT_EQ(0, registry->add(type, "good", manual));
  }
  take_lines();
  EXPECT_EQ(manual, registry->get_with_load(type, "good"));
  for (const auto& line : take_lines()) {
    EXPECT_EQ(std::string::npos, line.text.find("load")) << line.text;
  }
  EXPECT_EQ(nullptr, registry->get_with_load(type, "other"));
  EXPECT_TRUE(registry->lock.try_lock()) << "the lock is released on every path";
  registry->lock.unlock();

  // Not registered: loaded on first use, then found.
  make_context(plugin_dir);
  EXPECT_EQ(1, deaths) << "the old context's registry deleted its object";
  Plugin* loaded = registry->get_with_load(type, "good");
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(loaded, registry->get_with_load(type, "good"));
  EXPECT_EQ(nullptr, registry->get_with_load(type, "initfail"));
  EXPECT_TRUE(registry->lock.try_lock());
  registry->lock.unlock();
}

TEST_F(plugin_registry, DestructionUnloadsUnlessKeptOpen) {
  ASSERT_EQ(0, load(type, "good"));
  EXPECT_TRUE(is_loaded(typed_path("good")));
  cct.reset();
  EXPECT_FALSE(is_loaded(typed_path("good")));

  make_context(plugin_dir);
  ASSERT_EQ(0, load(type, "good"));
  Plugin* plugin = nullptr;
  {
    std::lock_guard l(registry->lock);
    plugin = registry->get(type, "good");
  }
  ASSERT_NE(nullptr, plugin);
  void* library = plugin->library;
  registry->keep_libraries_open = true;
  cct.reset();
  EXPECT_TRUE(is_loaded(typed_path("good")));
  // Kept open means left alone: the object is still ours to delete.
  delete plugin;
  dlclose(library);
  EXPECT_FALSE(is_loaded(typed_path("good")));
}

TEST_F(plugin_registry, RemoveClosesTheLibraryAndALoadOfARegisteredPairFails) {
  ASSERT_EQ(0, load(type, "good"));
  // The init meets the taken pair in add and reports it.
  EXPECT_EQ(-17, load(type, "good"));
  EXPECT_TRUE(is_loaded(typed_path("good")));
  {
    std::lock_guard l(registry->lock);
    EXPECT_EQ(0, registry->remove(type, "good"));
  }
  EXPECT_FALSE(is_loaded(typed_path("good")));
}

}  // namespace test_plugin_registry
