#include <cstdint>
#include <iomanip>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/buffer_error.h"
#include "include/encoding.h"
#include "include/object.h"
#include "include/types.h"
#include "support/encoding_check.h"
#include "support/json_formatter.h"
#include "support/value_text.h"

namespace small_types_test {

using vexo::test::text_of;
using vexo::test::json_of;
using vexo::test::samples_of;

TEST(small_types, SnapidText) {
  const struct {
    uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {255, "ff"},
      {0x7b, "7b"},
      {VEXO_NOSNAP, "head"},
      {SNAPDIR, "snapdir"},
      {VEXO_NOSNAP - 1, "fffffffffffffffd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The stream goes back to decimal afterwards.
    std::ostringstream out;
    out << snapid_t(c.value) << " " << 10;
    EXPECT_EQ(out.str(), std::string(c.text) + " 10");
  }
  EXPECT_EQ(NOSNAP, VEXO_NOSNAP);
  EXPECT_EQ(VEXO_NOSNAP, 0xfffffffffffffffeull);
  // Ordered as unsigned numbers: clones, then the head, then the directory.
  EXPECT_LT(snapid_t(5), snapid_t(VEXO_NOSNAP));
  EXPECT_LT(snapid_t(VEXO_NOSNAP), snapid_t(SNAPDIR));
}

TEST(small_types, ObjectNamesTextAndDump) {
  EXPECT_EQ(text_of(object_t("a b:c")), "a b:c");
  EXPECT_EQ(text_of(sobject_t(object_t("myobject"), 123)), "myobject/7b");
  EXPECT_EQ(text_of(sobject_t(object_t("x"), VEXO_NOSNAP)), "x/head");
  EXPECT_EQ(json_of(object_t("myobject")), R"({"name":"myobject"})");
  EXPECT_EQ(json_of(sobject_t(object_t("myobject"), 123)), R"({"oid":"myobject","snap":"7b"})");
  // A proper prefix sorts first; order is bytewise (0x80 after 'z').
  EXPECT_LT(object_t("abc"), object_t("abcd"));
  EXPECT_LT(object_t("z"), object_t("\x80"));
  EXPECT_LT(sobject_t(object_t("a"), 9), sobject_t(object_t("b"), 1));
  EXPECT_LT(sobject_t(object_t("a"), 1), sobject_t(object_t("a"), VEXO_NOSNAP));

  auto objects = samples_of<object_t>();
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects.front().name, "");
  EXPECT_EQ(objects.back().name, "myobject");
  auto sobjects = samples_of<sobject_t>();
  ASSERT_EQ(sobjects.size(), 2u);
  EXPECT_EQ(sobjects.back(), sobject_t(object_t("myobject"), 123));
}

TEST(small_types, FileObjectText) {
  file_object_t f(0x10000000000ull, 1);
  const char* first = f.c_str();
  EXPECT_STREQ(first, "10000000000.00000001");
  // Cached: the same buffer, even after the fields change.
  f.bno = 2;
  EXPECT_EQ(f.c_str(), first);
  EXPECT_STREQ(f.c_str(), "10000000000.00000001");

  file_object_t widest(UINT64_MAX, UINT64_MAX);
  EXPECT_STREQ(widest.c_str(), "ffffffffffffffff.ffffffffffffffff");
  EXPECT_STREQ(file_object_t(0, 0x123456789ull).c_str(), "0.123456789");
  EXPECT_EQ(object_t(file_object_t(1, 2)).name, "1.00000002");
}

TEST(small_types, SmallIdsTextAndDump) {
  EXPECT_EQ(text_of(client_t(-2)), "-2");
  EXPECT_EQ(text_of(client_t(123)), "123");
  EXPECT_EQ(json_of(client_t(-2)), R"({"id":-2})");
  EXPECT_EQ(text_of(shard_id_t(2)), "2");
  EXPECT_EQ(text_of(shard_id_t::NO_SHARD), "255");
  EXPECT_EQ(json_of(shard_id_t::NO_SHARD), R"({"id":-1})");
  EXPECT_EQ(json_of(errorcode32_t(-5)), R"({"code":-5})");
  // Shards order as signed numbers: NO_SHARD first.
  EXPECT_LT(shard_id_t::NO_SHARD, shard_id_t(0));
  EXPECT_LT(shard_id_t(0), shard_id_t(127));

  auto clients = samples_of<client_t>();
  EXPECT_EQ(clients, (std::vector<client_t>{client_t(-2), client_t(1), client_t(123)}));
  auto shards = samples_of<shard_id_t>();
  EXPECT_EQ(shards, (std::vector<shard_id_t>{shard_id_t(1), shard_id_t(2)}));
  auto codes = samples_of<errorcode32_t>();
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes.front().code, 1);
  EXPECT_EQ(codes.back().code, 2);
}

TEST(small_types, WeightText) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.0F, "1.00000"}, {0.5F, "0.50000"}, {-0.005F, "0"},     {-0.02F, "-"},
      {0.0000005F, "0"}, {0.0F, "0"},       {2.25F, "2.25000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_of(weightf_t(c.value)), c.text);
  }
  // The precision comes back; the stream stays fixed.
  std::ostringstream out;
  out << std::setprecision(2) << weightf_t(1.0F) << " " << 1.0 / 3;
  EXPECT_EQ(out.str(), "1.00000 0.33");
}

TEST(small_types, UnitText) {
  const struct {
    uint64_t value;
    const char* si;
    const char* bytes;
  } cases[] = {
      {0, "0", "0 B"},
      {999, "999", "999 B"},
      {1000, "1k", "1000 B"},
      {1023, "1.02k", "1023 B"},
      {1024, "1.02k", "1 KiB"},
      {1025, "1.02k", "1.0 KiB"},
      {1500, "1.50k", "1.5 KiB"},
      {1536, "1.54k", "1.5 KiB"},
      {5000, "5k", "4.9 KiB"},
      {10752, "10.75k", "10 KiB"},
      {12345, "12.35k", "12 KiB"},
      {999999, "1000.0k", "977 KiB"},
      {1048575, "1.05M", "1024 KiB"},
      {1234567, "1.23M", "1.2 MiB"},
      {5ull << 30, "5.37G", "5 GiB"},
      {UINT64_MAX, "18.45E", "16 EiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(text_of(si_u_t(c.value)), c.si);
    EXPECT_EQ(text_of(byte_u_t(c.value)), c.bytes);
  }
}

TEST(small_types, SubscribeItemText) {
  vexo_mon_subscribe_item item{5, 0};
  EXPECT_EQ(text_of(item), "5+");
  item.flags = VEXO_SUBSCRIBE_ONETIME;
  EXPECT_EQ(text_of(item), "5");
  item.start = UINT64_MAX;
  item.flags = 0;
  EXPECT_EQ(text_of(item), "-1+");
}

// The wire bytes of `v`, after the standing checks: the size bound covers
// them, and every input layout decodes back to an equal value that ends
// exactly at the end.
template <typename T>
std::string wire_of(const T& v) {
  EXPECT_TRUE(vexo::test::denc_round_trip(v));
  vexo::bufferlist bl;
  vexo::encode(v, bl);
  return vexo::test::bytes_of(bl);
}

TEST(small_types, Encodings) {
  EXPECT_EQ(wire_of(object_t("foo")), std::string("\x03\0\0\0foo", 7));
  EXPECT_EQ(wire_of(object_t()), std::string(4, '\0'));
  EXPECT_EQ(wire_of(snapid_t(VEXO_NOSNAP)), std::string("\xfe\xff\xff\xff\xff\xff\xff\xff", 8));
  EXPECT_EQ(wire_of(sobject_t(object_t("ab"), 0x7b)),
            std::string("\x02\0\0\0ab\x7b\0\0\0\0\0\0\0", 14));
  EXPECT_EQ(wire_of(client_t(-2)), std::string("\xfe\xff\xff\xff\xff\xff\xff\xff", 8));
  EXPECT_EQ(wire_of(shard_id_t::NO_SHARD), std::string("\xff"));
  EXPECT_EQ(wire_of(errorcode32_t(-2)), std::string("\xfe\xff\xff\xff", 4));
  // The Linux errno numbers travel unchanged.
  EXPECT_EQ(wire_of(errorcode32_t(-95)), std::string("\xa1\xff\xff\xff", 4));

  const vexo_mon_subscribe_item item{0x0102030405060708ull, VEXO_SUBSCRIBE_ONETIME};
  EXPECT_EQ(wire_of(item), std::string("\x08\x07\x06\x05\x04\x03\x02\x01\x01", 9));
  vexo::bufferlist bl;
  vexo::encode(item, bl);
  vexo_mon_subscribe_item back{0, 0};
  auto it = bl.cbegin();
  vexo::decode(back, it);
  EXPECT_EQ(back.start, item.start);
  EXPECT_EQ(back.flags, item.flags);

  vexo::test::check_denc_samples<object_t>();
  vexo::test::check_denc_samples<sobject_t>();
  vexo::test::check_denc_samples<client_t>();
  vexo::test::check_denc_samples<shard_id_t>();
  vexo::test::check_denc_samples<errorcode32_t>();

  // A vector of snapshot ids: 4 + 8 each, exactly.
  std::vector<snapid_t> snaps = {1, 2, VEXO_NOSNAP};
  size_t bound = 0;
  vexo::denc(snaps, bound);
  EXPECT_EQ(bound, 4u + 3 * 8);
}

TEST(small_types, TruncatedInput) {
  vexo::bufferlist bl;
  vexo::encode(sobject_t(object_t("myobject"), 123), bl);
  for (unsigned cut = 0; cut < bl.length(); ++cut) {
    vexo::bufferlist shorter;
    bl.cbegin().copy(cut, shorter);
    sobject_t back;
    auto it = shorter.cbegin();
    EXPECT_THROW(vexo::decode(back, it), vexo::buffer::end_of_buffer) << cut;
  }
}

}  // namespace small_types_test
