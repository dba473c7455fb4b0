#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/config_proxy.h"
#include "common/vexo_context.h"
#include "log/Entry.h"
#include "log/Log.h"

using vexo::common::ConfigProxy;

namespace test_config_proxy {

// Records every call; optionally blocks inside a call until released.
class RecordingObserver : public ConfigProxy::obs_t {
 public:
  explicit RecordingObserver(std::vector<std::string> keys) : keys(std::move(keys)) {}

  std::vector<std::string> get_tracked_keys() const noexcept override { return keys; }
  void handle_conf_change(const ConfigProxy& conf, const std::set<std::string>& changed) override {
    {
      std::unique_lock l(m);
      calls.emplace_back(changed.begin(), changed.end());
      entered = true;
      cv.notify_all();
      cv.wait(l, [this] { return !block; });
    }
    // The lock is not held during a call: reads work.
    last_backfills = conf.get_val<uint64_t>("osd_max_backfills");
  }

  std::vector<std::vector<std::string>> get_calls() {
    std::lock_guard l(m);
    return calls;
  }

  std::vector<std::string> keys;
  std::mutex m;
  std::condition_variable cv;
  bool block = false;
  bool entered = false;
  std::vector<std::vector<std::string>> calls;
  std::atomic<uint64_t> last_backfills{0};
};

}  // namespace test_config_proxy

using test_config_proxy::RecordingObserver;

TEST(config_proxy, DispatchWaitsForTheClusterNameAndBatchesNames) {
  ConfigProxy conf;
  RecordingObserver obs({"osd_recovery_sleep", "osd_max_backfills", "debug_osd"});
  conf.add_observer(&obs);

  ASSERT_EQ(0, conf.set_val("osd_max_backfills", "3"));
  ASSERT_EQ(0, conf.set_val("osd_recovery_sleep", "0.5"));
  ASSERT_EQ(0, conf.set_val("debug_osd", "20"));
  conf.apply_changes(nullptr);
  EXPECT_TRUE(obs.get_calls().empty());

  conf.set_cluster("vexo");
  conf.apply_changes(nullptr);
  ASSERT_EQ(1u, obs.get_calls().size());
  // One call, names sorted; the debug option never reaches observers.
  EXPECT_EQ((std::vector<std::string>{"osd_max_backfills", "osd_recovery_sleep"}),
            obs.get_calls()[0]);
  EXPECT_EQ(3u, obs.last_backfills.load());

  // Nothing changed: nobody is called.
  conf.apply_changes(nullptr);
  EXPECT_EQ(1u, obs.get_calls().size());

  conf.call_all_observers();
  ASSERT_EQ(2u, obs.get_calls().size());
  EXPECT_EQ((std::vector<std::string>{"debug_osd", "osd_max_backfills", "osd_recovery_sleep"}),
            obs.get_calls()[1]);
  conf.remove_observer(&obs);
}

TEST(config_proxy, GatherReportNamesUnobservedChangesAndMasksSecrets) {
  ConfigProxy conf;
  conf.set_cluster("vexo");
  RecordingObserver obs({"osd_max_backfills"});
  conf.add_observer(&obs);
  std::ostringstream report;
  EXPECT_EQ(0, conf.injectargs("--osd_max_backfills 4 --log_max_recent 9 --key s3cr3t", &report));
  EXPECT_EQ(
      "key = '<redacted>' (not observed, change may require restart) "
      "log_max_recent = '9' (not observed, change may require restart) "
      "osd_max_backfills = '4' ",
      report.str());
  EXPECT_EQ("s3cr3t", conf.get_val<std::string>("key"));
  ASSERT_EQ(1u, obs.get_calls().size());
  conf.remove_observer(&obs);
}

TEST(config_proxy, InjectargsReportsLeftoversAndRefusals) {
  ConfigProxy conf;
  conf.set_cluster("vexo");
  struct Case {
    const char* text;
    int result;
    const char* report;
  };
  const Case cases[] = {
      {"--debug_osd 20 --nosuch 1", -EINVAL, " failed to parse arguments: --nosuch,1\n"},
      {" --osd_max_backfills 2", -EINVAL, " failed to parse arguments: \n"},
      {"--osd_max_backfills lots", -EINVAL,
       "Parse error setting osd_max_backfills to 'lots' using injectargs"},
      {"--key=abc --osd_max_backfills=-1", -EINVAL, "Parse error setting osd_max_backfills"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ostringstream report;
    EXPECT_EQ(c.result, conf.injectargs(c.text, &report));
    EXPECT_NE(std::string::npos, report.str().find(c.report)) << report.str();
    EXPECT_EQ(std::string::npos, report.str().find("abc")) << report.str();
  }
  EXPECT_EQ(20, conf->subsys.get_log_level(
                    static_cast<unsigned>(conf.get_schema("debug_osd")->log_subsystem)));
  EXPECT_EQ(2u, conf.get_val<uint64_t>("osd_max_backfills"));
}

TEST(config_proxy, TypedReads) {
  ConfigProxy conf;
  EXPECT_THROW(conf.get_val<bool>("osd_memory_target"), std::bad_variant_access);
  EXPECT_EQ(4294967296u, conf.get_val<Option::size_t>("osd_memory_target").value);
  EXPECT_THROW(conf.get_val<uint64_t>("no_such_option"), std::bad_variant_access);
  EXPECT_EQ(conf->osd_max_backfills, conf.get_val<uint64_t>("osd_max_backfills"));
  EXPECT_EQ(&conf.get_values(), conf.operator->());
  EXPECT_EQ(static_cast<const void*>(&conf), static_cast<const void*>(conf.operator->()));
  EXPECT_NE(nullptr, conf.get_schema("host"));
  EXPECT_EQ(nullptr, conf.get_schema("host "));
}

TEST(config_proxy, ObserversMayFollowNonRuntimeOptionsAfterThreadStart) {
  ConfigProxy conf;
  conf.set_cluster("vexo");
  conf.set_safe_to_start_threads();
  std::ostringstream err;
  EXPECT_EQ(-1, conf.set_val("log_file", "/x", &err));
  EXPECT_EQ("Configuration option 'log_file' may not be modified at runtime", err.str());
  RecordingObserver obs({"log_file"});
  conf.add_observer(&obs);
  EXPECT_EQ(0, conf.set_val("log_file", "/x"));
  conf.apply_changes(nullptr);
  EXPECT_EQ(1u, obs.get_calls().size());
  conf.remove_observer(&obs);
}

TEST(config_proxy, CachersFollowChanges) {
  ConfigProxy conf;
  conf.set_cluster("vexo");
  md_config_cacher_t<uint64_t> backfills(conf, "osd_max_backfills");
  md_config_cacher_t<int64_t> recent(conf, "log_max_recent");
  md_config_cacher_t<bool> fast(conf, "osd_fast_shutdown");
  md_config_cacher_t<Option::size_t> target(conf, "osd_memory_target");
  std::ostringstream report;
  ASSERT_EQ(0, conf.injectargs("--osd_max_backfills 6 --log_max_recent 11 --no-osd_fast_shutdown "
                               "--osd_memory_target 1G",
                               &report));
  EXPECT_EQ(6u, static_cast<uint64_t>(backfills));
  EXPECT_EQ(11, static_cast<int64_t>(recent));
  EXPECT_FALSE(static_cast<bool>(fast));
  EXPECT_EQ(1073741824u, static_cast<Option::size_t>(target).value);
}

TEST(config_proxy, RemovalWaitsForTheCallInFlight) {
  ConfigProxy conf;
  conf.set_cluster("vexo");
  RecordingObserver obs({"osd_max_backfills"});
  obs.block = true;
  conf.add_observer(&obs);
  ASSERT_EQ(0, conf.set_val("osd_max_backfills", "5"));
  std::thread dispatcher([&] { conf.apply_changes(nullptr); });
  {
    std::unique_lock l(obs.m);
    obs.cv.wait(l, [&] { return obs.entered; });
  }
  std::atomic<bool> removed{false};
  std::thread remover([&] {
    conf.remove_observer(&obs);
    removed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(removed.load());
  // Readers are not blocked by the running call.
  EXPECT_EQ(5u, conf.get_val<uint64_t>("osd_max_backfills"));
  {
    std::lock_guard l(obs.m);
    obs.block = false;
    obs.cv.notify_all();
  }
  remover.join();
  dispatcher.join();
  EXPECT_TRUE(removed.load());
}

TEST(config_proxy, ConcurrentReadersWritersAndObservers) {
  ConfigProxy conf;
  conf.set_cluster("vexo");
  md_config_cacher_t<uint64_t> backfills(conf, "osd_max_backfills");
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      while (!stop) {
        const uint64_t v = conf.get_val<uint64_t>("osd_max_backfills");
        EXPECT_LE(v, 100u);
        const std::string host = conf->host;
        (void)host;
        (void)static_cast<uint64_t>(backfills);
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 200 && !stop; ++i) {
      RecordingObserver obs({"osd_max_backfills", "host"});
      conf.add_observer(&obs);
      conf.remove_observer(&obs);
    }
  });
  for (int i = 0; i < 300; ++i) {
    std::ostringstream report;
    conf.injectargs(
        "--osd_max_backfills " + std::to_string(i % 100) + " --host h" + std::to_string(i),
        &report);
  }
  stop = true;
  for (auto& t : threads) {
    t.join();
  }
  EXPECT_EQ(99u, static_cast<uint64_t>(backfills));
}

TEST(config_proxy, RemovingAnUnknownObserverAsserts) {
  ConfigProxy conf;
  RecordingObserver obs({"osd_max_backfills"});
  EXPECT_DEATH(conf.remove_observer(&obs), "found_obs");
}

namespace test_config_proxy {

// Calls back into the proxy from get_tracked_keys, which runs under the
// lock.
class ReentrantObserver : public ConfigProxy::obs_t {
 public:
  explicit ReentrantObserver(ConfigProxy& conf) : conf(conf) {}
  std::vector<std::string> get_tracked_keys() const noexcept override {
    (void)conf.get_val<uint64_t>("osd_max_backfills");
    return {"osd_max_backfills"};
  }
  void handle_conf_change(const ConfigProxy&, const std::set<std::string>&) override {}
  ConfigProxy& conf;
};

class SelfRemovingObserver : public ConfigProxy::obs_t {
 public:
  explicit SelfRemovingObserver(ConfigProxy& conf) : conf(conf) {}
  std::vector<std::string> get_tracked_keys() const noexcept override {
    return {"osd_max_backfills"};
  }
  void handle_conf_change(const ConfigProxy&, const std::set<std::string>&) override {
    conf.remove_observer(this);
  }
  ConfigProxy& conf;
};

}  // namespace test_config_proxy

TEST(config_proxy, KnownDeadlocksEndInAssertions) {
  ConfigProxy conf;
  conf.set_cluster("vexo");
  // The monitor callback runs under the lock.
  auto reenter = [&conf](const std::string&, const std::string&) {
    (void)conf.get_val<uint64_t>("osd_max_backfills");
    return false;
  };
  EXPECT_DEATH(conf.set_mon_vals(nullptr, {{"osd_max_backfills", "3"}}, reenter), "outer != proxy");
  test_config_proxy::ReentrantObserver reentrant(conf);
  EXPECT_DEATH(conf.add_observer(&reentrant), "outer != proxy");
  test_config_proxy::SelfRemovingObserver self(conf);
  conf.add_observer(&self);
  EXPECT_DEATH(conf.call_all_observers(), "observer_in_call != obs");
  conf.remove_observer(&self);

  // A callback that stays out of the proxy works; injected text without a
  // report stream too.
  EXPECT_EQ(0, conf.set_mon_vals(nullptr, {{"osd_max_backfills", "3"}},
                                 [](const std::string&, const std::string&) { return false; }));
  EXPECT_EQ(3u, conf.get_val<uint64_t>("osd_max_backfills"));
  EXPECT_EQ(-EINVAL, conf.injectargs("--osd_max_backfills 4 --nosuch", nullptr));
  EXPECT_EQ(4u, conf.get_val<uint64_t>("osd_max_backfills"));
}

TEST(config_proxy, ContextLogFollowsItsSettings) {
  vexo::common::VexoContext cct;
  cct._conf.set_cluster("vexo");
  std::ostringstream report;
  ASSERT_EQ(0, cct._conf.injectargs("--log_max_recent 2", &report));
  for (int i = 0; i < 5; ++i) {
    vexo::logging::MutableEntry e(-1, 0);
    e.get_ostream() << "entry " << i;
    cct._log->submit_entry(std::move(e));
  }
  cct._log->flush();
  EXPECT_EQ(2u, cct._log->get_recent().size());
}
