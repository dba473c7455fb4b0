#include "common/snap_types.h"

#include <cstdint>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "include/buffer_error.h"
#include "include/encoding.h"
#include "support/json_formatter.h"
#include "support/value_text.h"

namespace snap_context_test {

using vexo::test::text_of;
using vexo::test::json_of;
using vexo::test::samples_of;

std::string bytes_of(const vexo::bufferlist& bl) {
  std::string s;
  for (auto it = bl.begin(); it != bl.end(); ++it) {
    s.push_back(*it);
  }
  return s;
}

// Each sample encodes, decodes into a stale target to an equal value, and
// the cursor stops exactly at the end; a cut anywhere throws `Error`.
template <typename T, typename Error>
void check_round_trips(const T& stale) {
  for (const T& v : samples_of<T>()) {
    vexo::bufferlist bl;
    v.encode(bl);
    T back = stale;
    auto it = bl.cbegin();
    back.decode(it);
    EXPECT_EQ(back, v);
    EXPECT_TRUE(it.end());
    for (unsigned cut = 0; cut < bl.length(); ++cut) {
      vexo::bufferlist shorter;
      bl.cbegin().copy(cut, shorter);
      T partial;
      auto pit = shorter.cbegin();
      EXPECT_THROW(partial.decode(pit), Error) << cut;
    }
  }
}

TEST(snap_context, IsValid) {
  const struct {
    uint64_t seq;
    std::vector<snapid_t> snaps;
    bool valid;
  } cases[] = {
      {0, {}, true},           {5, {5, 3, 1}, true},     {7, {5}, true},
      {SNAPDIR - 2, {}, true}, {VEXO_NOSNAP, {}, false}, {SNAPDIR, {}, false},
      {4, {5}, false},         {5, {5, 5}, false},       {5, {3, 5}, false},
      {9, {8, 4, 4}, false},
  };
  for (const auto& c : cases) {
    SnapContext snapc(c.seq, c.snaps);
    SCOPED_TRACE(text_of(snapc));
    EXPECT_EQ(snapc.is_valid(), c.valid);
  }
}

TEST(snap_context, TextAndDump) {
  EXPECT_EQ(text_of(SnapContext(16, {16, 10})), "10=[10,a]");
  EXPECT_EQ(text_of(SnapContext()), "0=[]");
  EXPECT_EQ(text_of(SnapContext(VEXO_NOSNAP, {SNAPDIR})), "head=[snapdir]");
  EXPECT_EQ(json_of(SnapContext(16, {16, 10})), R"({"seq":16,"snaps":[16,10]})");
}

TEST(snap_context, Encoding) {
  vexo::bufferlist empty;
  SnapContext().encode(empty);
  EXPECT_EQ(bytes_of(empty), std::string(12, '\0'));

  vexo::bufferlist bl;
  SnapContext(16, {16, 10}).encode(bl);
  EXPECT_EQ(bytes_of(bl), std::string("\x10\0\0\0\0\0\0\0"
                                      "\x02\0\0\0"
                                      "\x10\0\0\0\0\0\0\0"
                                      "\x0a\0\0\0\0\0\0\0",
                                      28));
  // Decoding replaces the old snapshots and does not check validity.
  vexo::bufferlist invalid;
  SnapContext(4, {5, 9}).encode(invalid);
  SnapContext back(1, {1});
  auto it = invalid.cbegin();
  back.decode(it);
  EXPECT_EQ(back, SnapContext(4, {5, 9}));

  check_round_trips<SnapContext, vexo::buffer::end_of_buffer>(SnapContext(99, {9, 8, 7, 6}));

  // A huge stored count with no data behind it fails without allocating.
  vexo::bufferlist crafted;
  vexo::encode(uint64_t{5}, crafted);
  vexo::encode(uint32_t{0xfffffff0}, crafted);
  SnapContext victim;
  auto cit = crafted.cbegin();
  EXPECT_THROW(victim.decode(cit), vexo::buffer::end_of_buffer);
}

TEST(snap_context, RealmInfo) {
  // Stale counts in memory are rewritten from the lists.
  SnapRealmInfo info(0x1000, 3, 20, 4);
  info.h.parent = 7;
  info.my_snaps = {20, 12};
  info.prior_parent_snaps = {9};
  info.h.num_snaps = 99;
  info.h.num_prior_parent_snaps = 0;
  vexo::bufferlist bl;
  info.encode(bl);
  ASSERT_EQ(bl.length(), 48u + 3 * 8);
  const std::string bytes = bytes_of(bl);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\0\x10\0\0\0\0\0\0", 8));     // ino
  EXPECT_EQ(bytes.substr(8, 8), std::string("\x03\0\0\0\0\0\0\0", 8));     // created
  EXPECT_EQ(bytes.substr(16, 8), std::string("\x07\0\0\0\0\0\0\0", 8));    // parent
  EXPECT_EQ(bytes.substr(24, 8), std::string("\x04\0\0\0\0\0\0\0", 8));    // parent_since
  EXPECT_EQ(bytes.substr(32, 8), std::string("\x14\0\0\0\0\0\0\0", 8));    // seq
  EXPECT_EQ(bytes.substr(40, 8), std::string("\x02\0\0\0\x01\0\0\0", 8));  // counts
  EXPECT_EQ(bytes.substr(48), std::string("\x14\0\0\0\0\0\0\0\x0c\0\0\0\0\0\0\0"
                                          "\x09\0\0\0\0\0\0\0",
                                          24));

  check_round_trips<SnapRealmInfo, vexo::buffer::end_of_buffer>(SnapRealmInfo(5, 6, 7, 8));

  // Zero counts give empty lists, not the target's old ones.
  vexo::bufferlist no_snaps;
  SnapRealmInfo(1, 2, 3, 4).encode(no_snaps);
  SnapRealmInfo reused = info;
  auto zit = no_snaps.cbegin();
  reused.decode(zit);
  EXPECT_EQ(reused, SnapRealmInfo(1, 2, 3, 4));
  EXPECT_TRUE(reused.my_snaps.empty());
  EXPECT_TRUE(reused.prior_parent_snaps.empty());

  EXPECT_EQ(json_of(info), R"({"ino":4096,"parent":7,"seq":20,"parent_since":4,"created":3,)"
                           R"("snaps":[20,12],"prior_parent_snaps":[9]})");

  // A header count far beyond the data fails without allocating.
  vexo::bufferlist crafted;
  SnapRealmInfo().encode(crafted);
  std::string raw = bytes_of(crafted);
  raw[43] = '\x7f';  // num_snaps = 0x7f000000
  vexo::bufferlist bad;
  bad.append(raw);
  SnapRealmInfo victim;
  auto it = bad.cbegin();
  EXPECT_THROW(victim.decode(it), vexo::buffer::end_of_buffer);
}

TEST(snap_context, RealmInfoNew) {
  // A cut inside the body is a length beyond the data.
  check_round_trips<SnapRealmInfoNew, vexo::buffer::error>(
      SnapRealmInfoNew(SnapRealmInfo(1, 2, 3, 4), utime_t(5, 6), 7, 0));

  SnapRealmInfoNew visible(SnapRealmInfo(1, 2, 3, 4), utime_t(5, 6), 7,
                           SnapRealmInfoNew::FLAG_SNAPDIR_VISIBLE);
  vexo::bufferlist bl;
  visible.encode(bl);
  // Envelope v2 compat 1; body: realm (48), time (8), change_attr (8),
  // flags (4).
  const std::string bytes = bytes_of(bl);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x02\x01\x44\0\0\0", 6));
  EXPECT_EQ(bytes.size(), 6u + 48 + 8 + 8 + 4);

  // A v1 record (no flags) keeps the target's flags.
  vexo::bufferlist v1;
  v1.append(std::string("\x01\x01\x40\0\0\0", 6));
  SnapRealmInfo(1, 2, 3, 4).encode(v1);
  vexo::encode(utime_t(5, 6), v1);
  vexo::encode(uint64_t{7}, v1);
  SnapRealmInfoNew target;
  target.flags = 0x4;
  auto it = v1.cbegin();
  target.decode(it);
  EXPECT_EQ(target.flags, 0x4u);
  EXPECT_EQ(target.change_attr, 7u);
  EXPECT_EQ(target.info, SnapRealmInfo(1, 2, 3, 4));
  EXPECT_TRUE(it.end());

  // A record that needs a newer decoder.
  vexo::bufferlist future;
  future.append(std::string("\x04\x03\0\0\0\0", 6));
  auto fit = future.cbegin();
  try {
    target.decode(fit);
    FAIL() << "decoded a v4 compat 3 record";
  } catch (const vexo::buffer::malformed_input& e) {
    EXPECT_THAT(e.what(),
                ::testing::StartsWith(
                    "Decoder at 'void SnapRealmInfoNew::decode(vexo::buffer::v15_2_0::list::"
                    "const_iterator&)' v=2 cannot decode v=4 minimal_decoder=3: "));
  }

  const std::string json = json_of(visible);
  EXPECT_NE(json.find(R"("change_attr":7,"is_snapdir_visible":true})"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("last_modified":")"), std::string::npos) << json;
}

}  // namespace snap_context_test
