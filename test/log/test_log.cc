#include <pthread.h>

#include <algorithm>
#include <iomanip>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/StackStringStream.h"
#include "common/compat.h"
#include "log/Entry.h"
#include "log/Log.h"
#include "log/SubsystemMap.h"

using vexo::logging::ConcreteEntry;
using vexo::logging::Log;
using vexo::logging::MutableEntry;
using vexo::logging::SubsystemMap;

TEST(log, StreamTextGrowsPastItsInlineBuffer) {
  for (std::size_t len : {4095u, 4096u, 4097u, 10000u}) {
    SCOPED_TRACE(len);
    StackStringStream<4096> ss;
    const std::string text(len, 'q');
    // Both one large write and character-by-character writes.
    ss << text.substr(0, len / 2);
    for (std::size_t i = len / 2; i < len; ++i) {
      ss << 'q';
    }
    EXPECT_EQ(text, ss.strv());

    ss.reset();
    EXPECT_EQ("", ss.strv());
    ss << "after reset";
    EXPECT_EQ("after reset", ss.strv());
  }
}

TEST(log, CachedStreamsComeBackReset) {
  std::thread([] {
    const void* first;
    {
      CachedStackStringStream cos;
      first = cos.get();
      *cos << std::hex << 255 << std::string(5000, 'x');
    }
    {
      // The same stream, emptied and with its format flags restored.
      CachedStackStringStream cos;
      EXPECT_EQ(first, cos.get());
      EXPECT_EQ("", cos.strv());
      *cos << 255;
      EXPECT_EQ("255", cos.strv());
    }
  }).join();
}

TEST(log, SubmittedEntriesAreCopiedInOrder) {
  SubsystemMap subs;
  Log log(&subs);
  std::thread([&] {
    vexo_pthread_setname("log-test-writer");
    for (int i = 0; i < 3; ++i) {
      MutableEntry e(i - 1, 25);
      e.get_ostream() << "entry " << i;
      log.submit_entry(std::move(e));
    }
  }).join();

  const auto queued = log.get_queued();
  ASSERT_EQ(3u, queued.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ("entry " + std::to_string(i), queued[i].strv());
    EXPECT_EQ(i - 1, queued[i].m_prio);
    EXPECT_EQ(25, queued[i].m_subsys);
    EXPECT_STREQ("log-test-writer", queued[i].m_thread_name);
  }
  EXPECT_GT(queued[0].m_stamp.ns, 0);
  EXPECT_TRUE(log.get_recent().empty());

  log.dump_recent();
  EXPECT_TRUE(log.get_queued().empty());
  const auto recent = log.get_recent();
  ASSERT_EQ(3u, recent.size());
  EXPECT_EQ("entry 2", recent[2].strv());
}

TEST(log, RecentRingKeepsItsCapacity) {
  SubsystemMap subs;
  Log log(&subs);
  auto submit = [&](int n) {
    MutableEntry e(0, 0);
    e.get_ostream() << n;
    log.submit_entry(std::move(e));
  };
  log.set_max_recent(3);
  for (int i = 0; i < 5; ++i) {
    submit(i);
  }
  log.flush();
  auto texts = [&] {
    std::string s;
    for (const auto& e : log.get_recent()) {
      s += e.strv();
    }
    return s;
  };
  EXPECT_EQ("234", texts());

  // Shrinking keeps the oldest; later entries replace them one by one.
  log.set_max_recent(2);
  EXPECT_EQ("23", texts());
  submit(5);
  log.flush();
  EXPECT_EQ("35", texts());

  log.set_max_recent(0);
  submit(6);
  log.dump_recent();
  EXPECT_EQ("", texts());
}

TEST(log, ConcreteEntryMoveEmptiesTheSource) {
  MutableEntry m(1, 2);
  m.get_ostream() << std::string(3000, 'z');
  ConcreteEntry a(m);
  ConcreteEntry b(std::move(a));
  EXPECT_EQ(3000u, b.size());
  EXPECT_EQ(0u, a.size());
  EXPECT_EQ(1, b.m_prio);
}

TEST(log, SubsystemLevels) {
  SubsystemMap subs;
  EXPECT_EQ(94u, subs.get_num());
  EXPECT_STREQ("none", subs.get_name(0));
  EXPECT_STREQ("context", subs.get_name(2));
  EXPECT_STREQ("osd", subs.get_name(25));
  EXPECT_STREQ("vexo_dedup", subs.get_name(93));
  EXPECT_STREQ("none", subs.get_name(94));
  EXPECT_EQ(subs.get_log_level(0), subs.get_log_level(static_cast<unsigned>(-1)));

  subs.set_log_level(25, 3);
  subs.set_gather_level(25, 20);
  EXPECT_TRUE(subs.should_gather(25, 20));
  EXPECT_FALSE(subs.should_gather(25, 21));
  subs.set_gather_level(25, 0);
  EXPECT_TRUE(subs.should_gather(25, 3));
  EXPECT_FALSE(subs.should_gather(25, 4));
  EXPECT_TRUE((subs.should_gather<25, 3>()));
}

TEST(log, SubsystemSettersRefuseUnknownSubsystems) {
  SubsystemMap subs;
  EXPECT_DEATH(subs.set_log_level(94, 1), "FAILED vexo_assert\\(subsys < m_subsys.size\\(\\)\\)");
  EXPECT_DEATH(subs.set_gather_level(94, 1), "FAILED vexo_assert\\(subsys < m_subsys.size\\(\\)\\)");
}
