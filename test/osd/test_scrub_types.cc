#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/encoding.h"
#include "osd/osd_types.h"
#include "osd/scrub_types.h"
#include "support/encoding_check.h"

namespace libkorva {
// Failure messages show the records in their text forms.
void PrintTo(const shard_info_t& s, std::ostream* os) {
  *os << fmt::format("{}", s);
}
void PrintTo(const inconsistent_obj_t& o, std::ostream* os) {
  *os << fmt::format("{}", o);
}
void PrintTo(const object_id_t& o, std::ostream* os) {
  *os << fmt::format("{}", o);
}
void PrintTo(const inconsistent_snapset_t& s, std::ostream* os) {
  *os << fmt::format("errors {:#x} object {} clones {} missing {} snapset_bytes {}", s.errors,
                     s.object, s.clones.size(), s.missing.size(), s.snapset_bytes.length());
}
}  // namespace libkorva

namespace test_scrub_types {

using libkorva::err_t;
using libkorva::obj_err_t;
using vexo::test::bytes_of;
using vexo::test::hex_of;

const std::string obj_decode_sig =
    "void inconsistent_obj_wrapper::decode(vexo::buffer::v15_2_0::list::const_iterator&)";

vexo::bufferlist bytes_list(const std::string& s) {
  vexo::bufferlist bl;
  bl.append(s);
  return bl;
}

// Encodes v and decodes it from each input layout of the encoding check
// helper: every copy must equal v, end where the value ends and encode to
// the same bytes.
template <typename T>
::testing::AssertionResult round_trips(const T& v) {
  vexo::bufferlist bl;
  v.encode(bl);
  const std::string bytes = bytes_of(bl);
  for (auto l : {vexo::test::input_layout::contiguous, vexo::test::input_layout::fragmented,
                 vexo::test::input_layout::large}) {
    const vexo::bufferlist in = vexo::test::layout_of(bytes, l);
    T out;
    auto it = in.cbegin();
    out.decode(it);
    if (it.get_off() != bytes.size()) {
      return ::testing::AssertionFailure() << vexo::test::layout_name(l) << ": ended at "
                                           << it.get_off() << " of " << bytes.size();
    }
    if (!(out == v)) {
      return ::testing::AssertionFailure() << vexo::test::layout_name(l) << ": value differs";
    }
    vexo::bufferlist again;
    out.encode(again);
    if (bytes_of(again) != bytes) {
      return ::testing::AssertionFailure() << vexo::test::layout_name(l) << ": re-encoding differs";
    }
  }
  return ::testing::AssertionSuccess();
}

// The what() of the exception decode throws, or "" when it does not throw
// a malformed_input.
template <typename T>
std::string malformed_text(const vexo::bufferlist& bl) {
  T out;
  auto it = bl.cbegin();
  try {
    out.decode(it);
  } catch (const vexo::buffer::malformed_input& e) {
    return e.what();
  }
  return "";
}

hobject_t hobj(const std::string& name, const std::string& key = "", const std::string& ns = "",
               uint64_t snap = VEXO_NOSNAP) {
  return hobject_t(object_t(name), key, snapid_t(snap), 0x1234, 3, ns);
}

shard_info_wrapper sample_shard() {
  shard_info_wrapper s;
  s.set_stat_error();
  s.attrs["_"] = bytes_list("oi");
  s.attrs["snapset"] = bytes_list(std::string("\0\1", 2));
  s.size = 4096;
  s.omap_digest_present = true;
  s.omap_digest = 0xdeadbeef;
  s.data_digest_present = true;
  s.data_digest = 7;
  s.selected_auth = true;
  s.primary = true;
  return s;
}

// Three shards for set_auth_missing; b's map lacks the object.
class scrub_types : public ::testing::Test {
 protected:
  const hobject_t oid = hobj("victim", "", "ns", 4);
  const pg_shard_t a{0, shard_id_t::NO_SHARD};
  const pg_shard_t b{1, shard_id_t::NO_SHARD};
  const pg_shard_t c{2, shard_id_t::NO_SHARD};
  std::map<pg_shard_t, ScrubMap> maps;
  std::map<pg_shard_t, shard_info_wrapper> shard_map;
  int shallow = 0;
  int deep = 0;

  void SetUp() override {
    ScrubMap::object entry;
    entry.size = 100;
    entry.digest = 5;
    entry.digest_present = true;
    maps[a].objects[oid] = entry;
    maps[b].objects[hobj("other")] = entry;  // b lacks the object
    maps[c].objects[oid] = entry;
  }
};

// ---------------------------------------------------------------------------
// Error words and text forms.

TEST_F(scrub_types, ShardErrorBitsNamesAndClasses) {
  enum class cls { shallow, deep };
  struct row {
    void (shard_info_wrapper::*setter)();
    uint64_t bit;
    const char* name;
    cls c;
  };
  const row rows[] = {
      {&shard_info_wrapper::set_missing, 0x2, "SHARD_MISSING", cls::shallow},
      {&shard_info_wrapper::set_stat_error, 0x4, "SHARD_STAT_ERR", cls::shallow},
      {&shard_info_wrapper::set_read_error, 0x8, "SHARD_READ_ERR", cls::deep},
      {&shard_info_wrapper::set_data_digest_mismatch_info, 0x200, "DATA_DIGEST_MISMATCH_INFO",
       cls::deep},
      {&shard_info_wrapper::set_omap_digest_mismatch_info, 0x400, "OMAP_DIGEST_MISMATCH_INFO",
       cls::deep},
      {&shard_info_wrapper::set_size_mismatch_info, 0x800, "SIZE_MISMATCH_INFO", cls::shallow},
      {&shard_info_wrapper::set_ec_hash_mismatch, 0x1000, "SHARD_EC_HASH_MISMATCH", cls::deep},
      {&shard_info_wrapper::set_ec_size_mismatch, 0x2000, "SHARD_EC_SIZE_MISMATCH", cls::deep},
      {&shard_info_wrapper::set_info_missing, 0x4000, "INFO_MISSING", cls::shallow},
      {&shard_info_wrapper::set_info_corrupted, 0x8000, "INFO_CORRUPTED", cls::shallow},
      {&shard_info_wrapper::set_snapset_missing, 0x10000, "SNAPSET_MISSING", cls::shallow},
      {&shard_info_wrapper::set_snapset_corrupted, 0x20000, "SNAPSET_CORRUPTED", cls::shallow},
      {&shard_info_wrapper::set_obj_size_info_mismatch, 0x40000, "OBJ_SIZE_INFO_MISMATCH",
       cls::shallow},
      {&shard_info_wrapper::set_hinfo_missing, 0x80000, "HINFO_MISSING", cls::shallow},
      {&shard_info_wrapper::set_hinfo_corrupted, 0x100000, "HINFO_CORRUPTED", cls::shallow},
  };
  uint64_t deep_mask = 0;
  uint64_t shallow_mask = 0;
  uint64_t all = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    shard_info_wrapper s;
    (s.*r.setter)();
    EXPECT_EQ(r.bit, s.errors);
    EXPECT_EQ(r.name, fmt::format("{}", err_t{r.bit}));
    EXPECT_EQ(r.c == cls::deep, s.has_deep_errors());
    EXPECT_EQ(r.c == cls::shallow, s.has_shallow_errors());
    (r.c == cls::deep ? deep_mask : shallow_mask) |= r.bit;
    all |= r.bit;
  }
  EXPECT_EQ(0x3608u, deep_mask);
  EXPECT_EQ(0x1FC806u, shallow_mask);
  EXPECT_EQ(deep_mask, err_t::DEEP_ERRORS);
  EXPECT_EQ(shallow_mask, err_t::SHALLOW_ERRORS);

  // Ascending order, one "|" between names; unnamed bits print nothing.
  EXPECT_EQ("", fmt::format("{}", err_t{}));
  EXPECT_EQ("SHARD_MISSING|SHARD_STAT_ERR", fmt::format("{}", err_t{0x6}));
  EXPECT_EQ("", fmt::format("{}", err_t{0x1 | 0x10 | 0x100 | (uint64_t{1} << 63)}));
  EXPECT_EQ("SHARD_READ_ERR|HINFO_CORRUPTED", fmt::format("{}", err_t{0x100008 | 0x1f0}));
  EXPECT_EQ(std::string(fmt::format("{}", err_t{all})).find("||"), std::string::npos);
}

TEST_F(scrub_types, ObjectErrorNames) {
  const std::pair<uint64_t, const char*> rows[] = {
      {0x2, "OBJECT_INFO_INCONSISTENCY"}, {0x10, "DATA_DIGEST_MISMATCH"},
      {0x20, "OMAP_DIGEST_MISMATCH"},     {0x40, "SIZE_MISMATCH"},
      {0x80, "ATTR_VALUE_MISMATCH"},      {0x100, "ATTR_NAME_MISMATCH"},
      {0x200, "SNAPSET_INCONSISTENCY"},   {0x400, "HINFO_INCONSISTENCY"},
      {0x800, "SIZE_TOO_LARGE"},
  };
  for (const auto& [bit, name] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name, fmt::format("{}", obj_err_t{bit}));
  }
  EXPECT_EQ("", fmt::format("{}", obj_err_t{0x1 | 0x4 | 0x8 | 0x1000}));
  EXPECT_EQ("DATA_DIGEST_MISMATCH|SIZE_TOO_LARGE", fmt::format("{}", obj_err_t{0x810}));
}

TEST_F(scrub_types, IdTextForms) {
  // locator/nspace/name, both slashes even when the first two are empty.
  EXPECT_EQ("//foo", fmt::format("{}", object_id_wrapper(hobj("foo"))));
  EXPECT_EQ("k/ns/foo", fmt::format("{}", object_id_wrapper(hobj("foo", "k", "ns"))));
  // A key equal to the name is no key.
  EXPECT_EQ("/ns/foo", fmt::format("{}", object_id_wrapper(hobj("foo", "foo", "ns"))));

  const object_id_wrapper id(hobj("bar", "key", "space", 5));
  EXPECT_EQ("bar", id.name);
  EXPECT_EQ("space", id.nspace);
  EXPECT_EQ("key", id.locator);
  EXPECT_EQ(5u, id.snap);

  EXPECT_EQ("osd_shard_t(osd: 3, shard: -1)",
            fmt::format("{}", osd_shard_wrapper(pg_shard_t(3, shard_id_t::NO_SHARD))));
  EXPECT_EQ("osd_shard_t(osd: -7, shard: 2)",
            fmt::format("{}", libkorva::osd_shard_t{-7, 2}));
}

TEST_F(scrub_types, ShardIdOrder) {
  // osd first, then the shard as a signed number: no shard (-1) sorts first.
  const libkorva::osd_shard_t ordered[] = {{-1, 5}, {0, -1}, {0, 0}, {0, 127}, {1, -128}};
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(ordered[i], ordered[i + 1]);
  }
  EXPECT_LT(pg_shard_t(2, shard_id_t::NO_SHARD), pg_shard_t(2, shard_id_t(0)));
  EXPECT_LT(pg_shard_t(1, shard_id_t(9)), pg_shard_t(2, shard_id_t::NO_SHARD));

  const std::pair<pg_shard_t, const char*> texts[] = {
      {pg_shard_t(), "?"},
      {pg_shard_t(-1, shard_id_t(2)), "?"},
      {pg_shard_t(3, shard_id_t::NO_SHARD), "3"},
      {pg_shard_t(4, shard_id_t(2)), "4(2)"},
      {pg_shard_t(pg_shard_t::NO_OSD, shard_id_t(1)), "NONE(1)"},
  };
  for (const auto& [pgs, text] : texts) {
    std::ostringstream out;
    out << pgs;
    EXPECT_EQ(text, out.str());
  }
}

TEST_F(scrub_types, RecordTextForms) {
  EXPECT_EQ(
      "shard_info_t(error: , size: 18446744073709551615, omap_digest_present: false, "
      "omap_digest: 0, data_digest_present: false, data_digest: 0, selected_io: false, "
      "primary: false)",
      fmt::format("{}", shard_info_wrapper()));

  inconsistent_obj_wrapper o(hobj("obj", "", "ns"));
  EXPECT_EQ("inconsistent_obj_t(error: , object: /ns/obj, version: 0, shards: {}, union_shards: )",
            fmt::format("{}", o));

  o.errors = obj_err_t::DATA_DIGEST_MISMATCH;
  o.version = 12;
  shard_info_wrapper missing;
  missing.set_missing();
  o.add_shard(pg_shard_t(4, shard_id_t(1)), missing);
  o.add_shard(pg_shard_t(2, shard_id_t(0)), sample_shard());
  EXPECT_EQ(
      "inconsistent_obj_t(error: DATA_DIGEST_MISMATCH, object: /ns/obj, version: 12, shards: {"
      "osd_shard_t(osd: 2, shard: 0): shard_info_t(error: SHARD_STAT_ERR, size: 4096, "
      "omap_digest_present: true, omap_digest: 3735928559, data_digest_present: true, "
      "data_digest: 7, selected_io: true, primary: true), "
      "osd_shard_t(osd: 4, shard: 1): shard_info_t(error: SHARD_MISSING, "
      "size: 18446744073709551615, omap_digest_present: false, omap_digest: 0, "
      "data_digest_present: false, data_digest: 0, selected_io: false, primary: false)}, "
      "union_shards: SHARD_MISSING|SHARD_STAT_ERR)",
      fmt::format("{}", o));
}

// ---------------------------------------------------------------------------
// Shard records.

TEST_F(scrub_types, ShardRecordLayout) {
  shard_info_wrapper s;
  s.set_stat_error();
  s.attrs["a"] = bytes_list("xy");
  s.size = 0x0102;
  s.omap_digest_present = true;
  s.omap_digest = 0x0a0b0c0d;
  s.data_digest = 5;
  s.selected_auth = true;
  vexo::bufferlist bl;
  s.encode(bl);
  EXPECT_EQ(
      "03 03 2b 00 00 00 "                                  // v3 compat 3, 43 body bytes
      "04 00 00 00 00 00 00 00 00 "                         // errors, primary
      "01 00 00 00 01 00 00 00 61 02 00 00 00 78 79 "       // attrs
      "02 01 00 00 00 00 00 00 "                            // size
      "01 0d 0c 0b 0a 00 05 00 00 00 01",                   // digests, selected_auth
      hex_of(bl));
  EXPECT_TRUE(round_trips(s));
  EXPECT_TRUE(round_trips(sample_shard()));
  EXPECT_TRUE(round_trips(shard_info_wrapper()));
}

TEST_F(scrub_types, MissingShardCarriesOnlyErrorsAndPrimary) {
  shard_info_wrapper s = sample_shard();
  s.set_missing();
  vexo::bufferlist bl;
  s.encode(bl);
  EXPECT_EQ("03 03 09 00 00 00 06 00 00 00 00 00 00 00 01", hex_of(bl));

  // A new record keeps its unknown size and everything else but the two
  // fields read.
  shard_info_wrapper fresh;
  auto it = bl.cbegin();
  fresh.decode(it);
  EXPECT_EQ(bl.length(), it.get_off());
  EXPECT_EQ(0x6u, fresh.errors);
  EXPECT_TRUE(fresh.primary);
  EXPECT_EQ(UINT64_MAX, fresh.size);
  EXPECT_TRUE(fresh.attrs.empty());
  EXPECT_FALSE(fresh.selected_auth);

  // A filled record keeps the fields the encoding leaves out.
  shard_info_wrapper filled = sample_shard();
  filled.primary = false;
  auto again = bl.cbegin();
  filled.decode(again);
  shard_info_wrapper expected = sample_shard();
  expected.errors = 0x6;
  expected.primary = true;
  EXPECT_EQ(expected, filled);
}

TEST_F(scrub_types, SetObjectCopiesTheScrubEntry) {
  ScrubMap::object entry;
  entry.attrs["_"] = bytes_list("info");
  entry.attrs["user.x"] = bytes_list("");
  entry.size = 77;
  entry.omap_digest = 11;
  entry.omap_digest_present = true;
  entry.digest = 22;

  shard_info_wrapper s;
  s.attrs["stale"] = bytes_list("gone");
  s.data_digest_present = true;
  s.data_digest = 99;
  s.set_read_error();
  s.selected_auth = true;
  s.primary = true;
  s.set_object(entry);

  EXPECT_EQ((std::map<std::string, vexo::bufferlist>{{"_", bytes_list("info")},
                                                     {"user.x", bytes_list("")}}),
            s.attrs);
  EXPECT_EQ(77u, s.size);
  EXPECT_TRUE(s.omap_digest_present);
  EXPECT_EQ(11u, s.omap_digest);
  // The entry has no data digest: the record's stays.
  EXPECT_TRUE(s.data_digest_present);
  EXPECT_EQ(99u, s.data_digest);
  EXPECT_EQ(err_t::SHARD_READ_ERR, s.errors);
  EXPECT_TRUE(s.selected_auth);
  EXPECT_TRUE(s.primary);

  entry.digest_present = true;
  s.set_object(entry);
  EXPECT_EQ(22u, s.data_digest);
}

// ---------------------------------------------------------------------------
// Object records.

TEST_F(scrub_types, AddShardKeepsFirstRecordButUnitesErrors) {
  inconsistent_obj_wrapper o(hobj("obj"));
  const pg_shard_t pgs(1, shard_id_t(2));
  shard_info_wrapper first;
  first.set_read_error();
  first.size = 10;
  shard_info_wrapper second;
  second.set_info_missing();
  second.size = 20;
  o.add_shard(pgs, first);
  o.add_shard(pgs, second);
  ASSERT_EQ(1u, o.shards.size());
  const auto& kept = o.shards.at(libkorva::osd_shard_t{1, 2});
  EXPECT_EQ(10u, kept.size);
  EXPECT_EQ(err_t::SHARD_READ_ERR, kept.errors);
  EXPECT_EQ(err_t::SHARD_READ_ERR | err_t::INFO_MISSING, o.union_shards.errors);
}

TEST_F(scrub_types, AuthMissingShardIsOneShallowError) {
  inconsistent_obj_wrapper o(oid);
  o.set_auth_missing(oid, maps, shard_map, shallow, deep, c);
  EXPECT_EQ(1, shallow);
  EXPECT_EQ(0, deep);
  EXPECT_EQ(err_t::SHARD_MISSING, o.union_shards.errors);
  ASSERT_EQ(3u, shard_map.size());
  ASSERT_EQ(3u, o.shards.size());

  EXPECT_EQ(err_t::SHARD_MISSING, shard_map[b].errors);
  EXPECT_EQ(UINT64_MAX, shard_map[b].size);
  EXPECT_EQ(100u, shard_map[a].size);
  EXPECT_TRUE(shard_map[a].data_digest_present);
  EXPECT_EQ(5u, shard_map[a].data_digest);
  // Only the primary (same daemon and shard) is marked.
  EXPECT_FALSE(shard_map[a].primary);
  EXPECT_FALSE(shard_map[b].primary);
  EXPECT_TRUE(shard_map[c].primary);
  for (const auto& [pgs, rec] : shard_map) {
    SCOPED_TRACE(pgs);
    EXPECT_EQ(rec, o.shards.at(osd_shard_wrapper(pgs)));
  }
}

TEST_F(scrub_types, AuthMissingCountsPriorErrorsOnceDeepFirst) {
  // a: read and stat errors before the call: one deep error, not shallow.
  shard_map[a].set_read_error();
  shard_map[a].set_stat_error();
  // c: a shallow error before the call; the primary test needs the shard
  // number too, so c(0) is not the primary c.
  shard_map[c].set_info_corrupted();
  shard_map[c].primary = true;
  inconsistent_obj_wrapper o(oid);
  // A record already in the object's map stays as it was.
  shard_info_wrapper earlier;
  earlier.size = 1;
  o.add_shard(c, earlier);

  o.set_auth_missing(oid, maps, shard_map, shallow, deep, pg_shard_t(2, shard_id_t(0)));
  EXPECT_EQ(1, deep);
  EXPECT_EQ(2, shallow);
  EXPECT_FALSE(shard_map[c].primary);
  EXPECT_EQ(err_t::SHARD_READ_ERR | err_t::SHARD_STAT_ERR | err_t::SHARD_MISSING |
                err_t::INFO_CORRUPTED,
            o.union_shards.errors);
  EXPECT_EQ(1u, o.shards.at(osd_shard_wrapper(c)).size);
  EXPECT_EQ(0u, o.shards.at(osd_shard_wrapper(c)).errors);
}

inconsistent_obj_wrapper sample_object() {
  inconsistent_obj_wrapper o(hobj("obj", "loc", "ns", 3));
  o.errors = obj_err_t::SIZE_MISMATCH | obj_err_t::ATTR_NAME_MISMATCH;
  o.version = 1234;
  shard_info_wrapper missing;
  missing.set_missing();
  missing.primary = true;
  o.add_shard(pg_shard_t(0, shard_id_t(0)), missing);
  o.add_shard(pg_shard_t(5, shard_id_t(1)), sample_shard());
  o.add_shard(pg_shard_t(5, shard_id_t::NO_SHARD), shard_info_wrapper());
  return o;
}

TEST_F(scrub_types, ObjectRecordRoundTrips) {
  EXPECT_TRUE(round_trips(inconsistent_obj_wrapper()));
  EXPECT_TRUE(round_trips(inconsistent_obj_wrapper(hobj("x"))));
  const inconsistent_obj_wrapper o = sample_object();
  EXPECT_TRUE(round_trips(o));
  // The argument-less form gives the same bytes.
  vexo::bufferlist bl;
  o.encode(bl);
  EXPECT_EQ(bytes_of(bl), bytes_of(o.encode()));
  EXPECT_EQ("02 02", hex_of(bl).substr(0, 5));

  // Decoding replaces what the record held.
  inconsistent_obj_wrapper target = sample_object();
  target.shards[libkorva::osd_shard_t{9, 9}] = sample_shard();
  const vexo::bufferlist empty = inconsistent_obj_wrapper(hobj("y")).encode();
  auto it = empty.cbegin();
  target.decode(it);
  EXPECT_EQ(inconsistent_obj_wrapper(hobj("y")), target);
}

// The object record's bytes with the shard map written by hand.
vexo::bufferlist object_with_shards(const std::vector<std::pair<libkorva::osd_shard_t,
                                                                shard_info_wrapper>>& shards,
                                    uint8_t v = 2, uint8_t compat = 2) {
  vexo::bufferlist bl;
  auto env = vexo::encode_start(v, compat, bl);
  vexo::encode(uint64_t{0}, bl);
  object_id_wrapper(hobj("dup")).encode(bl);
  vexo::encode(uint64_t{8}, bl);
  vexo::encode(static_cast<uint32_t>(shards.size()), bl);
  for (const auto& [id, rec] : shards) {
    osd_shard_wrapper(id).encode(bl);
    rec.encode(bl);
  }
  vexo::encode(uint64_t{0}, bl);
  vexo::encode_finish(env, bl);
  return bl;
}

TEST_F(scrub_types, RepeatedShardKeyDecodesOverTheEarlierEntry) {
  shard_info_wrapper missing;
  missing.set_missing();
  const libkorva::osd_shard_t id{3, 1};
  const vexo::bufferlist bl = object_with_shards({{id, sample_shard()}, {id, missing}});
  inconsistent_obj_wrapper o;
  auto it = bl.cbegin();
  o.decode(it);
  EXPECT_EQ(bl.length(), it.get_off());
  ASSERT_EQ(1u, o.shards.size());
  // Errors and primary from the second; the rest from the first.
  shard_info_wrapper expected = sample_shard();
  expected.errors = err_t::SHARD_MISSING;
  expected.primary = false;
  EXPECT_EQ(expected, o.shards.at(id));
}

TEST_F(scrub_types, ObjectRecordRefusals) {
  // Version 1 is refused although its compat would allow it.
  const std::string v1 = malformed_text<inconsistent_obj_wrapper>(object_with_shards({}, 1, 1));
  EXPECT_EQ(0u, v1.rfind(obj_decode_sig + " no longer understands old encoding version v < 2", 0))
      << v1;
  const std::string newer = malformed_text<inconsistent_obj_wrapper>(object_with_shards({}, 3, 3));
  EXPECT_EQ(0u, newer.rfind("Decoder at '" + obj_decode_sig +
                                "' v=2 cannot decode v=3 minimal_decoder=3",
                            0))
      << newer;
  // A newer record that an old decoder may read: the added tail is skipped.
  vexo::bufferlist future = object_with_shards({}, 3, 2);
  EXPECT_EQ("", malformed_text<inconsistent_obj_wrapper>(future));

  // A shard record of compat 4 inside the map names its own decoder.
  vexo::bufferlist inner = object_with_shards({{{1, 0}, shard_info_wrapper()}});
  std::string bytes = bytes_of(inner);
  // Header 6, errors 8, object id (6 + 4 + 3 + 4 + 4 + 8), version 8,
  // count 4, shard id 11: then the shard record's compat byte.
  const size_t compat_at = 6 + 8 + 29 + 8 + 4 + 11 + 1;
  ASSERT_EQ('\x03', bytes[compat_at]);
  bytes[compat_at] = '\x04';
  const std::string inner_text = malformed_text<inconsistent_obj_wrapper>(bytes_list(bytes));
  EXPECT_EQ(0u, inner_text.rfind("Decoder at 'void shard_info_wrapper::decode(", 0)) << inner_text;
}

TEST_F(scrub_types, TruncatedRecordsThrow) {
  const std::string obj = bytes_of(sample_object().encode());
  inconsistent_snapset_wrapper ss(hobj("s"));
  ss.set_clone(4);
  ss.snapset_bytes = bytes_list("snapset");
  const std::string snap = bytes_of(ss.encode());
  for (const std::string* bytes : {&obj, &snap}) {
    for (size_t n = 0; n < bytes->size(); ++n) {
      SCOPED_TRACE(n);
      const vexo::bufferlist bl = bytes_list(bytes->substr(0, n));
      auto it = bl.cbegin();
      if (bytes == &obj) {
        inconsistent_obj_wrapper o;
        EXPECT_THROW(o.decode(it), vexo::buffer::error);
      } else {
        inconsistent_snapset_wrapper s;
        EXPECT_THROW(s.decode(it), vexo::buffer::error);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Snapshot-set records.

TEST_F(scrub_types, SnapsetSettersAndRoundTrip) {
  struct row {
    void (inconsistent_snapset_wrapper::*setter)();
    uint64_t bit;
  };
  const row rows[] = {
      {&inconsistent_snapset_wrapper::set_snapset_missing, 0x1},
      {&inconsistent_snapset_wrapper::set_snapset_corrupted, 0x2},
      {&inconsistent_snapset_wrapper::set_snapset_error, 0x8},
      {&inconsistent_snapset_wrapper::set_headless, 0x20},
      {&inconsistent_snapset_wrapper::set_size_mismatch, 0x40},
      {&inconsistent_snapset_wrapper::set_info_missing, 0x80},
      {&inconsistent_snapset_wrapper::set_info_corrupted, 0x100},
  };
  inconsistent_snapset_wrapper s(hobj("head", "", "ns"));
  uint64_t expected = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.bit);
    inconsistent_snapset_wrapper one;
    (one.*r.setter)();
    EXPECT_EQ(r.bit, one.errors);
    (s.*r.setter)();
    expected |= r.bit;
  }
  s.set_clone_missing(snapid_t(7));
  s.set_clone(snapid_t(3));
  s.set_clone(snapid_t(9));
  s.set_clone_missing(snapid_t(8));
  EXPECT_EQ(expected | 0x4 | 0x200, s.errors);
  EXPECT_EQ((std::vector<uint64_t>{3, 9}), s.clones);
  EXPECT_EQ((std::vector<uint64_t>{7, 8}), s.missing);
  EXPECT_EQ("head", s.object.name);
  EXPECT_EQ("ns", s.object.nspace);

  s.snapset_bytes = bytes_list(std::string("\0ss\xff", 4));
  EXPECT_TRUE(round_trips(s));
  EXPECT_TRUE(round_trips(inconsistent_snapset_wrapper()));
  EXPECT_EQ("02 01", hex_of(s.encode()).substr(0, 5));
}

// A snapshot-set record as a v1 writer lays it out: no byte list.
vexo::bufferlist snapset_v1(const inconsistent_snapset_wrapper& s) {
  vexo::bufferlist bl;
  auto env = vexo::encode_start(1, 1, bl);
  vexo::encode(s.errors, bl);
  object_id_wrapper(s.object).encode(bl);
  vexo::encode(s.clones, bl);
  vexo::encode(s.missing, bl);
  vexo::encode_finish(env, bl);
  return bl;
}

TEST_F(scrub_types, SnapsetBytesAreReadOnlyFromV2) {
  inconsistent_snapset_wrapper s(hobj("head"));
  s.set_clone(snapid_t(2));
  s.set_headless();
  const vexo::bufferlist old = snapset_v1(s);

  inconsistent_snapset_wrapper fresh;
  auto it = old.cbegin();
  fresh.decode(it);
  EXPECT_EQ(old.length(), it.get_off());
  EXPECT_EQ(s, fresh);
  EXPECT_EQ(0u, fresh.snapset_bytes.length());

  // An older record leaves the byte list as it was; a v2 one replaces it.
  inconsistent_snapset_wrapper held;
  held.snapset_bytes = bytes_list("kept");
  auto again = old.cbegin();
  held.decode(again);
  EXPECT_EQ(bytes_list("kept"), held.snapset_bytes);
  const vexo::bufferlist current = s.encode();
  auto third = current.cbegin();
  held.decode(third);
  EXPECT_EQ(0u, held.snapset_bytes.length());

  vexo::bufferlist newer;
  auto env = vexo::encode_start(3, 3, newer);
  vexo::encode_finish(env, newer);
  const std::string text = malformed_text<inconsistent_snapset_wrapper>(newer);
  EXPECT_EQ(0u, text.rfind("Decoder at 'void inconsistent_snapset_wrapper::decode("
                           "vexo::buffer::v15_2_0::list::const_iterator&)' v=2 cannot decode v=3 "
                           "minimal_decoder=3",
                           0))
      << text;
}

// ---------------------------------------------------------------------------
// Listing.

TEST_F(scrub_types, ListingRequestLeavesTheLocatorBehind) {
  scrub_ls_arg_t arg;
  arg.interval = 42;
  arg.want_snapsets = 1;
  arg.start_after = object_id_wrapper(hobj("after", "loc", "ns", 6));
  arg.max_return = 100;
  vexo::bufferlist bl;
  arg.encode(bl);
  EXPECT_EQ(
      "01 01 27 00 00 00 "
      "2a 00 00 00 01 00 00 00 "
      "05 00 00 00 61 66 74 65 72 02 00 00 00 6e 73 06 00 00 00 00 00 00 00 "
      "64 00 00 00 00 00 00 00",
      hex_of(bl));

  scrub_ls_arg_t out;
  out.start_after.locator = "previous";
  auto it = bl.cbegin();
  out.decode(it);
  EXPECT_EQ(bl.length(), it.get_off());
  EXPECT_EQ(42u, out.interval);
  EXPECT_EQ(1u, out.want_snapsets);
  EXPECT_EQ(100u, out.max_return);
  EXPECT_EQ("after", out.start_after.name);
  EXPECT_EQ("ns", out.start_after.nspace);
  EXPECT_EQ(6u, out.start_after.snap);
  EXPECT_EQ("previous", out.start_after.locator);
}

TEST_F(scrub_types, ListingResultCarriesStoredRecords) {
  scrub_ls_result_t r;
  r.interval = 9;
  r.records.push_back(sample_object().encode());
  r.records.push_back(inconsistent_snapset_wrapper(hobj("s")).encode());
  vexo::bufferlist bl;
  r.encode(bl);
  EXPECT_EQ("01 01", hex_of(bl).substr(0, 5));

  scrub_ls_result_t out;
  out.records.push_back(bytes_list("stale"));
  auto it = bl.cbegin();
  out.decode(it);
  EXPECT_EQ(bl.length(), it.get_off());
  EXPECT_EQ(9u, out.interval);
  ASSERT_EQ(2u, out.records.size());
  inconsistent_obj_wrapper o;
  auto first = out.records[0].cbegin();
  o.decode(first);
  EXPECT_EQ(sample_object(), o);
  inconsistent_snapset_wrapper s;
  auto second = out.records[1].cbegin();
  s.decode(second);
  EXPECT_EQ(inconsistent_snapset_wrapper(hobj("s")), s);
}

}  // namespace test_scrub_types
