#include <string>

#include <gtest/gtest.h>

#include "common/dout.h"
#include "common/vexo_context.h"

TEST(dout, EmergencyWritesTextUnchanged) {
  testing::internal::CaptureStderr();
  dout_emergency(static_cast<const char*>(nullptr));
  dout_emergency("line one\n");
  dout_emergency(std::string("no newline"));
  dout_emergency(std::string("a\0b", 3));
  EXPECT_EQ(std::string("line one\nno newlinea\0b", 22), testing::internal::GetCapturedStderr());
}

TEST(dout, ShouldGatherFollowsTheSubsystemThresholds) {
  vexo::common::VexoContext cct;
  struct Case {
    unsigned subsys;
    int priority;
    bool gathered;
  };
  const Case cases[] = {
      {0, -1, true},  {0, 0, true},    {0, 5, true},   {0, 6, false},  // "none": 0/5
      {2, 1, true},   {2, 2, false},                                   // "context": 0/1
      {54, -1, true}, {54, 0, true},   {54, 1, false},                 // "refs": 0/0
      {32, 10, true}, {32, 11, false},                                 // "monc": 0/10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.subsys << "/" << c.priority);
    EXPECT_EQ(c.gathered, should_gather(&cct, c.subsys, c.priority));
  }
  EXPECT_FALSE(should_gather(nullptr, 0, -1));
}

TEST(dout, ShouldGatherRefusesUnknownSubsystems) {
  vexo::common::VexoContext cct;
  EXPECT_DEATH(should_gather(&cct, 94, 0), "FAILED vexo_assert\\(sub < m_subsys.size\\(\\)\\)");
}
