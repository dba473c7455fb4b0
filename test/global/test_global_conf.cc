#include <gtest/gtest.h>

#include <string>

#include "common/config_proxy.h"
#include "common/vexo_context.h"
#include "global/global_conf.h"
#include "global/global_context.h"

namespace test_global_conf {

namespace g = vexo::global;

TEST(compressor, GlobalConfWithoutAndWithAContext) {
  vexo::common::VexoContext* const saved = g::g_vexo_context;
  g::g_vexo_context = nullptr;
  EXPECT_EQ(0, g::g_conf_set_val("ms_bind_ipv6", "true"));
  EXPECT_EQ(0, g::g_conf_set_val("no_such_option", "1"));
  EXPECT_EQ(0, g::g_conf_rm_val("no_such_option"));

  vexo::common::VexoContext cct;
  g::g_vexo_context = &cct;
  EXPECT_EQ(&cct._conf, &g::g_conf());
  EXPECT_EQ(0, g::g_conf_set_val("ms_bind_ipv6", "true"));
  EXPECT_TRUE(cct._conf->ms_bind_ipv6);
  EXPECT_TRUE(g::g_conf().get_val<bool>("ms_bind_ipv6"));
  EXPECT_EQ(-2, g::g_conf_set_val("no_such_option", "1"));
  EXPECT_EQ(-22, g::g_conf_set_val("ms_bind_ipv6", "maybe"));
  EXPECT_TRUE(cct._conf->ms_bind_ipv6);
  EXPECT_EQ(0, g::g_conf_rm_val("ms_bind_ipv6"));
  EXPECT_FALSE(cct._conf->ms_bind_ipv6);
  EXPECT_EQ(-22, g::g_conf_rm_val("no_such_option"));
  g::g_vexo_context = saved;
}

TEST(compressor, NoteIoErrorEventKeepsTerminatedTexts) {
  const std::string long_dev(2000, 'd');
  const std::string long_path(5000, 'p');
  g::note_io_error_event(long_dev.c_str(), long_path.c_str(), -5, 1, 4096, 512);
  EXPECT_TRUE(g::g_eio);
  EXPECT_EQ(std::string(1023, 'd'), g::g_eio_devname);
  EXPECT_EQ(std::string(4095, 'p'), g::g_eio_path);
  EXPECT_EQ(-5, g::g_eio_error);
  EXPECT_EQ(1, g::g_eio_iotype);
  EXPECT_EQ(4096u, g::g_eio_offset);
  EXPECT_EQ(512u, g::g_eio_length);

  g::note_io_error_event("sdb", nullptr, -61, 2, 1, 2);
  EXPECT_STREQ("sdb", g::g_eio_devname);
  EXPECT_EQ(std::string(4095, 'p'), g::g_eio_path) << "a null path keeps the previous one";
  g::note_io_error_event(nullptr, "/dev/sdb", -61, 2, 1, 2);
  EXPECT_STREQ("sdb", g::g_eio_devname);
  EXPECT_STREQ("/dev/sdb", g::g_eio_path);
  EXPECT_EQ(-61, g::g_eio_error);
}

}  // namespace test_global_conf
