#include "common/hobject.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "common/vexo_hash.h"
#include "include/buffer_error.h"
#include "include/encoding.h"
#include "support/json_formatter.h"
#include "support/value_text.h"

namespace hobject_test {

using vexo::test::text_of;
using vexo::test::json_of;
using vexo::test::samples_of;

// Pool 1, hash 0x12345678, name foo, no key or namespace, head.
hobject_t foo() {
  return hobject_t(object_t("foo"), "", VEXO_NOSNAP, 0x12345678, 1, "");
}

TEST(hobject, BitReversal) {
  EXPECT_EQ(reverse_bits(0x12345678), 0x1E6A2C48u);
  EXPECT_EQ(reverse_bits(0), 0u);
  EXPECT_EQ(reverse_bits(1), 0x80000000u);
  EXPECT_EQ(reverse_nibbles(0x12345678), 0x87654321u);
  EXPECT_EQ(reverse_nibbles(0xf), 0xf0000000u);
  std::mt19937 rng(7);
  for (int i = 0; i < 1000; ++i) {
    const uint32_t v = rng();
    uint32_t slow = 0;
    for (int b = 0; b < 32; ++b) {
      slow |= ((v >> b) & 1u) << (31 - b);
    }
    ASSERT_EQ(reverse_bits(v), slow) << v;
    ASSERT_EQ(reverse_nibbles(reverse_nibbles(v)), v);
  }
}

TEST(hobject, ModelAndCaches) {
  hobject_t h = foo();
  EXPECT_EQ(h.get_bitwise_key_u32(), 0x1E6A2C48u);
  EXPECT_EQ(h.get_nibblewise_key_u32(), 0x87654321u);
  h.set_hash(0x1);
  EXPECT_EQ(h.get_bitwise_key_u32(), 0x80000000u);
  EXPECT_EQ(h.get_nibblewise_key_u32(), 0x10000000u);

  // The key is stored only when it differs from the name.
  hobject_t same_key(object_t("n"), "n", 1, 2, 3, "");
  EXPECT_EQ(same_key.get_key(), "");
  EXPECT_EQ(same_key.get_effective_key(), "n");
  hobject_t other_key(object_t("n"), "k", 1, 2, 3, "");
  EXPECT_EQ(other_key.get_key(), "k");
  EXPECT_EQ(other_key.get_effective_key(), "k");

  hobject_t min;
  EXPECT_TRUE(min.is_min());
  EXPECT_FALSE(min.is_max());
  EXPECT_EQ(min.pool, INT64_MIN);
  EXPECT_TRUE(hobject_t::get_max().is_max());
  EXPECT_FALSE(hobject_t::get_max().is_snap());
  EXPECT_FALSE(foo().is_snap());
  EXPECT_TRUE(hobject_t(object_t("c"), "", 4, 0, 1, "").is_snap());

  for (int64_t pool : {INT64_MIN, int64_t{-1}, int64_t{0}, int64_t{5}}) {
    EXPECT_FALSE(hobject_t(object_t("t"), "", 1, 0, pool, "").is_temp()) << pool;
  }
  for (int64_t pool : {INT64_MIN + 1, int64_t{-2}, int64_t{-100}}) {
    hobject_t t(object_t("t"), "", 1, 0, pool, "");
    EXPECT_TRUE(t.is_temp()) << pool;
  }
  const hobject_t temp = foo().make_temp_hobject("tmp");
  EXPECT_EQ(temp.pool, -3);
  EXPECT_EQ(temp.get_logical_pool(), 1);
}

// Name hash XOR the low word of Wang's hash of the snap; pool -1.
TEST(hobject, FromNameAndSnap) {
  const hobject_t h(sobject_t(object_t("osdmap.5"), 0));
  EXPECT_EQ(h.pool, -1);
  EXPECT_EQ(h.get_key(), "");
  EXPECT_EQ(h.nspace, "");
  EXPECT_EQ(h.snap, 0u);
  EXPECT_EQ(h.get_hash(), vexo_str_hash_linux("osdmap.5", 8) ^ 0xF01BCA90u);
  EXPECT_EQ(h.get_bitwise_key_u32(), reverse_bits(h.get_hash()));

  const hobject_t empty(sobject_t(object_t(""), 0));
  EXPECT_EQ(empty.get_hash(), 0xF01BCA90u);
  const hobject_t head(sobject_t(object_t(""), VEXO_NOSNAP));
  EXPECT_EQ(head.get_hash(), static_cast<uint32_t>(vexo::detail::wang_hash64(VEXO_NOSNAP)));
  EXPECT_NE(head.get_hash(), empty.get_hash());
}

// Ascending order, each item strictly after the one before.
TEST(hobject, Order) {
  const std::vector<hobject_t> ascending = {
      hobject_t(),
      hobject_t(object_t("a"), "", 1, 0xffffffff, -1, ""),
      // Bit-reversed key decides before any string: 0x80000000 reversed is 1.
      hobject_t(object_t("z"), "", 1, 0x00000000, 0, ""),
      hobject_t(object_t("a"), "", 1, 0x80000000, 0, ""),
      hobject_t(object_t("a"), "", 1, 0x00000001, 0, ""),
      // Namespace, then the effective key, then the name.
      hobject_t(object_t("z"), "", 1, 0x00000001, 0, "n"),
      hobject_t(object_t("z"), "", 1, 0x00000001, 0, "na"),
      hobject_t(object_t("y"), "k", 1, 0x00000001, 0, "nb"),
      hobject_t(object_t("a"), "l", 1, 0x00000001, 0, "nb"),
      hobject_t(object_t("m"), "", 1, 0x00000001, 0, "nb"),
      // Snap last: clones, head, snapdir.
      hobject_t(object_t("m"), "", 2, 0x00000001, 0, "nb"),
      hobject_t(object_t("m"), "", VEXO_NOSNAP, 0x00000001, 0, "nb"),
      hobject_t(object_t("m"), "", SNAPDIR, 0x00000001, 0, "nb"),
      hobject_t(object_t(""), "", 0, 0, 1, ""),
      hobject_t(object_t("a"), "", 0, 0, INT64_MAX, ""),
      hobject_t::get_max(),
  };
  for (size_t i = 0; i < ascending.size(); ++i) {
    for (size_t j = 0; j < ascending.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << ascending[i] << " vs " << ascending[j]);
      const int expected = i < j ? -1 : (i == j ? 0 : 1);
      EXPECT_EQ(cmp(ascending[i], ascending[j]), expected);
      EXPECT_EQ(ascending[i] <=> ascending[j], expected <=> 0);
    }
  }
  // A key equal to the name and no key compare equal (same effective key),
  // even when the stored key was set behind the constructor's back.
  hobject_t with_key(object_t("n"), "", 1, 5, 0, "");
  hobject_t keyed(object_t("n"), "x", 1, 5, 0, "");
  keyed.set_key("n");
  EXPECT_EQ(with_key, keyed);
  EXPECT_EQ(hobject_t::get_max(), hobject_t::get_max());
}

TEST(hobject, GhobjectOrderAndHash) {
  const hobject_t h = foo();
  const std::vector<ghobject_t> ascending = {
      ghobject_t(),
      ghobject_t(h),  // NO_SHARD first
      ghobject_t(hobject_t::get_max()),
      ghobject_t(hobject_t(), 0, shard_id_t(0)),
      ghobject_t(h, 0, shard_id_t(0)),
      ghobject_t(h, 7, shard_id_t(0)),
      ghobject_t(h, ghobject_t::NO_GEN, shard_id_t(0)),
      ghobject_t(h, 0, shard_id_t(1)),
      ghobject_t::get_max(),
  };
  for (size_t i = 0; i < ascending.size(); ++i) {
    for (size_t j = 0; j < ascending.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << ascending[i] << " vs " << ascending[j]);
      EXPECT_EQ(cmp(ascending[i], ascending[j]), i < j ? -1 : (i == j ? 0 : 1));
      EXPECT_EQ(ascending[i] == ascending[j], i == j);
    }
  }
  EXPECT_EQ(ghobject_t::NO_GEN, UINT64_MAX);

  const ghobject_t meta = ghobject_t::make_pgmeta(3, 0xabc, shard_id_t(2));
  EXPECT_TRUE(meta.is_pgmeta());
  EXPECT_EQ(meta.hobj.pool, 3);
  EXPECT_EQ(meta.hobj.get_hash(), 0xabcu);
  EXPECT_EQ(meta.hobj.snap, VEXO_NOSNAP);
  EXPECT_TRUE(meta.is_no_gen());
  EXPECT_EQ(meta.shard_id, shard_id_t(2));
  EXPECT_FALSE(ghobject_t().is_pgmeta());

  // Hash values: W(hash ^ snap) and W(W(hash ^ snap) ^ generation); the
  // shard does not enter.
  const uint64_t inner = vexo::detail::wang_hash64(uint64_t{0x12345678} ^ VEXO_NOSNAP);
  EXPECT_EQ(std::hash<hobject_t>()(h), inner);
  EXPECT_EQ(std::hash<ghobject_t>()(ghobject_t(h, 7, shard_id_t(1))),
            vexo::detail::wang_hash64(inner ^ 7));
  EXPECT_EQ(std::hash<ghobject_t>()(ghobject_t(h, 7, shard_id_t(1))),
            std::hash<ghobject_t>()(ghobject_t(h, 7, shard_id_t(2))));
  std::unordered_set<hobject_t> set;
  for (const auto& s : samples_of<hobject_t>()) {
    set.insert(s);
  }
  EXPECT_EQ(set.size(), samples_of<hobject_t>().size());
}

TEST(hobject, Text) {
  EXPECT_EQ(text_of(foo()), "1:1e6a2c48:::foo:head");
  EXPECT_EQ(text_of(hobject_t()), "MIN");
  EXPECT_EQ(text_of(hobject_t::get_max()), "MAX");
  const hobject_t escaped(object_t("a:b/c%d"), "K\x01", 0x7b, 0, -1, "n s\x7f");
  EXPECT_EQ(text_of(escaped), "-1:00000000:n s%7f:K%01:a%3ab%2fc%25d:7b");
  // The log formatter writes the pool unsigned.
  EXPECT_EQ(fmt::format("{}", escaped),
            "18446744073709551615:00000000:n s%7f:K%01:a%3ab%2fc%25d:7b");
  EXPECT_EQ(fmt::format("{}", foo()), "1:1e6a2c48:::foo:head");
  EXPECT_EQ(fmt::format("{}", hobject_t::get_max()), "MAX");
  // The stream is left in decimal.
  std::ostringstream out;
  out << hobject_t(object_t("x"), "", 0xff, 0, 2, "") << " " << 255;
  EXPECT_EQ(out.str(), "2:00000000:::x:ff 255");

  EXPECT_EQ(text_of(ghobject_t(foo(), 5, shard_id_t(2))), "2#1:1e6a2c48:::foo:head#5");
  EXPECT_EQ(text_of(ghobject_t(foo())), "#1:1e6a2c48:::foo:head#");
  EXPECT_EQ(text_of(ghobject_t(foo(), 0x1f, shard_id_t(12))), "c#1:1e6a2c48:::foo:head#1f");
  EXPECT_EQ(text_of(ghobject_t()), "GHMIN");
  EXPECT_EQ(text_of(ghobject_t::get_max()), "GHMAX");
  EXPECT_EQ(fmt::format("{}", ghobject_t(foo(), 5, shard_id_t(2))), "2#1:1e6a2c48:::foo:head#5");
}

TEST(hobject, ToStr) {
  EXPECT_EQ(foo().to_str(), "0000000000000001.87654321.head.foo..");
  const hobject_t h(object_t("a.b_c%d"), "k.y", 0x7b, 0x1, -1, "n_s");
  EXPECT_EQ(h.to_str(), "FFFFFFFFFFFFFFFF.10000000.7b.a%eb%uc%pd.k%ey.n%us");
  EXPECT_EQ(hobject_t(object_t("x"), "", SNAPDIR, 0, 0, "").to_str(),
            "0000000000000000.00000000.snapdir.x..");
  // Exactly five unescaped "." separate the six fields.
  const std::string s = h.to_str();
  EXPECT_EQ(std::count(s.begin(), s.end(), '.'), 5);
}

TEST(hobject, ParseRoundTrips) {
  std::vector<hobject_t> objects = samples_of<hobject_t>();
  objects.push_back(foo());
  objects.push_back(hobject_t::get_max());
  objects.push_back(
      hobject_t(object_t(std::string("\0\xff:%/ x", 7)), "%", 0, 0xdeadbeef, INT64_MIN + 1, "::"));
  objects.push_back(hobject_t(object_t("n"), "", SNAPDIR, 1, INT64_MAX, ""));
  for (const auto& o : objects) {
    const std::string text = text_of(o);
    SCOPED_TRACE(text);
    hobject_t parsed(object_t("junk"), "k", 1, 2, 3, "ns");
    ASSERT_TRUE(parsed.parse(text));
    EXPECT_EQ(parsed, o);
    EXPECT_EQ(text_of(parsed), text);
    if (!o.is_max()) {
      EXPECT_EQ(parsed.get_key(), o.get_key());
      EXPECT_EQ(parsed.get_bitwise_key_u32(), o.get_bitwise_key_u32());
      EXPECT_EQ(parsed.get_nibblewise_key_u32(), o.get_nibblewise_key_u32());
    }
  }
  // Upper-case escapes and a key equal to the name (stored as none).
  hobject_t h;
  ASSERT_TRUE(h.parse("5:0000000f:N%3A:a%3A:a%3A:1f"));
  EXPECT_EQ(h.pool, 5);
  EXPECT_EQ(h.get_hash(), reverse_bits(0xf));
  EXPECT_EQ(h.nspace, "N:");
  EXPECT_EQ(h.oid.name, "a:");
  EXPECT_EQ(h.get_key(), "");
  EXPECT_EQ(h.snap, 0x1fu);
}

TEST(hobject, ParseRejectsAndLeavesUnchanged) {
  for (const char* text : {
           "",
           "MINX",
           "1:1e6a2c48:::foo:headx",             // "head" followed by more
           "1:1e6a2c48:::foo:",                  // no snap
           "1:1e6a2c48:::foo",                   // no snap separator
           "1:1e6a2c48::foo:head",               // a field missing
           "1:1e6a2c4g:::foo:head",              // hash not hexadecimal
           "1:0x12:::foo:head",                  // prefix in the hash
           "1::::foo:head",                      // empty hash
           "1:100000000:::foo:head",             // hash beyond 32 bits
           "x:1e6a2c48:::foo:head",              // no pool
           "1;1e6a2c48:::foo:head",              // wrong separator
           "99999999999999999999:0:::foo:head",  // pool overflow
           "1:1e6a2c48:::foo%:head",             // "%" without two digits
           "1:1e6a2c48:::foo%4:head",
           "1:1e6a2c48:::foo:head%",
           "1:1e6a2c48:::foo%",        // "%" at the very end
           "1:1e6a2c48:::fo%zz:head",  // escape not hexadecimal
           "1:1e6a2c48:::foo:7g",      // snap not hexadecimal
           "1:1e6a2c48:::foo:0x7",
           "1:1e6a2c48:::foo:10000000000000000",  // snap beyond 64 bits
       }) {
    SCOPED_TRACE(text);
    hobject_t h = foo();
    EXPECT_FALSE(h.parse(text));
    EXPECT_EQ(text_of(h), "1:1e6a2c48:::foo:head");
  }
}

TEST(hobject, GhobjectParse) {
  std::vector<ghobject_t> objects = samples_of<ghobject_t>();
  objects.push_back(ghobject_t(foo(), 5, shard_id_t(2)));
  objects.push_back(ghobject_t(foo()));
  objects.push_back(ghobject_t(foo(), 0xfffffffffffffffeull, shard_id_t(127)));
  for (const auto& o : objects) {
    const std::string text = text_of(o);
    SCOPED_TRACE(text);
    ghobject_t parsed(foo(), 9, shard_id_t(9));
    ASSERT_TRUE(parsed.parse(text));
    EXPECT_EQ(parsed, o);
    EXPECT_EQ(text_of(parsed), text);
  }
  ghobject_t g;
  ASSERT_TRUE(g.parse("2#1:1e6a2c48:::foo:head#5"));
  EXPECT_EQ(g, ghobject_t(foo(), 5, shard_id_t(2)));

  for (const char* text : {
           "",
           "2",
           "#",
           "##",
           "2#1:1e6a2c48:::foo:head",
           "#1:1e6a2c48:::foo:head",
           "#1:1e6a2c48:::foo:headx#",
           "#1:1e6a2c48:::foo:head#5x",
           "#1:1e6a2c48:::foo:head#10000000000000000",
       }) {
    SCOPED_TRACE(text);
    ghobject_t before(foo(), 3, shard_id_t(1));
    ghobject_t h = before;
    EXPECT_FALSE(h.parse(text));
    EXPECT_EQ(h, before);
  }
}

TEST(hobject, Prefixes) {
  const std::set<std::string> five = hobject_t::get_prefixes(5, 0x13, 1);
  std::set<std::string> expected;
  for (const char* tail : {"31", "33", "35", "37", "39", "3B", "3D", "3F"}) {
    expected.insert(std::string("0000000000000001.") + tail);
  }
  EXPECT_EQ(five, expected);
  EXPECT_EQ(hobject_t::get_prefixes(0, 0x13, 1), (std::set<std::string>{"0000000000000001."}));
  EXPECT_EQ(hobject_t::get_prefixes(32, 0x12345678, 2),
            (std::set<std::string>{"0000000000000002.87654321"}));
  EXPECT_EQ(hobject_t::get_prefixes(8, 0x1ff, -1), (std::set<std::string>{"FFFFFFFFFFFFFFFF.FF"}));

  // Every object of the group, and no other, starts with one of the
  // prefixes.
  std::mt19937 rng(3);
  for (int i = 0; i < 2000; ++i) {
    const uint32_t hash = rng();
    const hobject_t h(object_t("o"), "", VEXO_NOSNAP, hash, 1, "");
    const std::string key = h.to_str();
    const bool in_group = (hash & 0x1f) == 0x13;
    bool covered = false;
    for (const auto& p : five) {
      covered = covered || key.compare(0, p.size(), p) == 0;
    }
    ASSERT_EQ(covered, in_group) << std::hex << hash;
  }
}

TEST(hobject, FatalMisuse) {
  EXPECT_DEATH(hobject_t::get_prefixes(33, 0, 1), "abort\\(\\) called");
  EXPECT_DEATH(hobject_t::get_max().to_str(), "!max");
  EXPECT_DEATH(hobject_t::get_max().get_bitwise_key_u32(), "!max");
}

TEST(hobject, JsonDump) {
  EXPECT_EQ(json_of(foo()),
            R"({"oid":"foo","key":"","snapid":-2,"hash":305419896,"max":0,"pool":1,)"
            R"("namespace":""})");
  EXPECT_EQ(json_of(ghobject_t(foo(), 5, shard_id_t(2))),
            R"({"oid":"foo","key":"","snapid":-2,"hash":305419896,"max":0,"pool":1,)"
            R"("namespace":"","generation":5,"shard_id":2,"max":0})");
  EXPECT_EQ(json_of(ghobject_t(foo())),
            R"({"oid":"foo","key":"","snapid":-2,"hash":305419896,"max":0,"pool":1,)"
            R"("namespace":"","max":0})");
}

// dump() then the JSON decode gives back the identifier, for every pool
// including INT64_MIN and pools of 2^31 and more.
TEST(hobject, JsonRoundTrip) {
  std::vector<hobject_t> objects = samples_of<hobject_t>();
  objects.push_back(hobject_t(object_t("big"), "k", SNAPDIR, 0xffffffff, int64_t{1} << 40, "n"));
  objects.push_back(hobject_t(object_t("neg"), "", 3, 1, INT64_MIN + 1, ""));
  objects.push_back(hobject_t::get_max());
  for (const auto& o : objects) {
    SCOPED_TRACE(text_of(o));
    vexo::test::TestJSONFormatter f;
    f.open_object_section("");
    o.dump(&f);
    f.close_section();
    hobject_t back(object_t("junk"), "x", 1, 2, 3, "y");
    back.decode(boost::json::parse(f.str()));
    EXPECT_EQ(back, o);
    if (!o.is_max()) {
      EXPECT_EQ(back.get_bitwise_key_u32(), o.get_bitwise_key_u32());
    }
  }
  for (const auto& o : samples_of<ghobject_t>()) {
    SCOPED_TRACE(text_of(o));
    vexo::test::TestJSONFormatter f;
    f.open_object_section("");
    o.dump(&f);
    f.close_section();
    ghobject_t back(foo(), 1, shard_id_t(1));
    back.decode(boost::json::parse(f.str()));
    EXPECT_EQ(back, o);
  }
}

TEST(hobject, JsonDecodeRules) {
  // Unknown members are ignored, absent ones keep their values.
  hobject_t h = foo();
  h.decode(boost::json::parse(R"({"oid":"bar","other":[1,2],"hash":4294967297})"));
  EXPECT_EQ(h.oid.name, "bar");
  EXPECT_EQ(h.get_hash(), 1u);
  EXPECT_EQ(h.get_bitwise_key_u32(), 0x80000000u);
  EXPECT_EQ(h.pool, 1);
  EXPECT_EQ(h.snap, VEXO_NOSNAP);

  // A maximum with other fields becomes the one maximum instead of
  // tripping the assertion later.
  h.decode(boost::json::parse(R"({"max":1,"oid":"x","pool":7})"));
  EXPECT_TRUE(h.is_max());
  EXPECT_EQ(text_of(h), "MAX");

  // The last "max" sets both flags of a ghobject_t.
  ghobject_t g;
  g.decode(boost::json::parse(R"({"oid":"a","pool":1,"max":0,"shard_id":3,"max":1})"));
  EXPECT_TRUE(g.max);
  EXPECT_TRUE(g.hobj.is_max());
  EXPECT_EQ(g.shard_id, shard_id_t(3));

  // Wrong JSON types raise the library's error.
  for (const char* bad : {R"([1])", R"("s")", R"({"oid":5})", R"({"pool":"1"})", R"({"hash":1.5})",
                          R"({"snapid":null})"}) {
    SCOPED_TRACE(bad);
    hobject_t x;
    EXPECT_ANY_THROW(x.decode(boost::json::parse(bad)));
  }
}

std::string bytes_of(const vexo::bufferlist& bl) {
  std::string s;
  for (auto it = bl.begin(); it != bl.end(); ++it) {
    s.push_back(*it);
  }
  return s;
}

vexo::bufferlist list_of(const std::string& bytes) {
  vexo::bufferlist bl;
  bl.append(bytes);
  return bl;
}

std::string u32(uint32_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 4);
}
std::string u64(uint64_t v) {
  return std::string(reinterpret_cast<const char*>(&v), 8);
}
std::string str(const std::string& s) {
  return u32(static_cast<uint32_t>(s.size())) + s;
}

// The body of foo(): empty key, name, head, hash, max clear.
const std::string foo_body_v2 = str("") + str("foo") + u64(VEXO_NOSNAP) + u32(0x12345678) + '\0';

template <typename T>
T decoded(const std::string& bytes, T target = T()) {
  vexo::bufferlist bl = list_of(bytes);
  auto it = bl.cbegin();
  target.decode(it);
  EXPECT_TRUE(it.end());
  return target;
}

TEST(hobject, EncodingBytes) {
  vexo::bufferlist bl;
  foo().encode(bl);
  const std::string expected =
      std::string("\x04\x03\x24\0\0\0", 6) + foo_body_v2 + str("") + u64(1);
  ASSERT_EQ(bl.length(), 42u);
  EXPECT_EQ(bytes_of(bl), expected);

  vexo::bufferlist gbl;
  ghobject_t(foo()).encode(gbl);
  ASSERT_EQ(gbl.length(), 52u);
  EXPECT_EQ(bytes_of(gbl), std::string("\x06\x03\x2e\0\0\0", 6) + foo_body_v2 + str("") + u64(1) +
                               u64(UINT64_MAX) + '\xff' + '\0');
  EXPECT_EQ(ghobject_t(foo()).encoded_size(), 52u);
}

TEST(hobject, EncodingRoundTrips) {
  std::vector<hobject_t> objects = samples_of<hobject_t>();
  objects.push_back(foo());
  objects.push_back(hobject_t::get_max());
  for (const auto& o : objects) {
    SCOPED_TRACE(text_of(o));
    vexo::bufferlist bl;
    o.encode(bl);
    // Decoded into a target holding other values.
    const hobject_t back = decoded(bytes_of(bl), hobject_t(object_t("x"), "k", 1, 2, 3, "n"));
    EXPECT_EQ(back, o);
    EXPECT_EQ(text_of(back), text_of(o));
    // Through the free functions and a vector of them.
    std::vector<hobject_t> many = {o, foo(), o};
    vexo::bufferlist vbl;
    vexo::encode(many, vbl);
    std::vector<hobject_t> many_back;
    auto vit = vbl.cbegin();
    vexo::decode(many_back, vit);
    EXPECT_EQ(many_back, many);
  }
  std::vector<ghobject_t> gobjects = samples_of<ghobject_t>();
  gobjects.push_back(ghobject_t(foo(), 5, shard_id_t(2)));
  for (const auto& o : gobjects) {
    SCOPED_TRACE(text_of(o));
    vexo::bufferlist bl;
    o.encode(bl);
    EXPECT_EQ(bl.length(), o.encoded_size());
    const ghobject_t back = decoded(bytes_of(bl), ghobject_t(foo(), 1, shard_id_t(1)));
    EXPECT_EQ(back, o);
    EXPECT_EQ(text_of(back), text_of(o));
  }
}

TEST(hobject, LegacyDecoding) {
  const hobject_t target(object_t("old"), "", 9, 9, 77, "kept");
  // v1: no compat byte, no length, no max.
  hobject_t v1 = decoded(std::string("\x01", 1) + str("k") + str("n") + u64(3) + u32(5), target);
  EXPECT_EQ(v1.get_key(), "k");
  EXPECT_EQ(v1.oid.name, "n");
  EXPECT_EQ(v1.snap, 3u);
  EXPECT_EQ(v1.get_hash(), 5u);
  EXPECT_EQ(v1.get_bitwise_key_u32(), reverse_bits(5));
  EXPECT_EQ(v1.nspace, "kept");
  EXPECT_EQ(v1.pool, 77);
  // v0: no key either; the target's stays.
  hobject_t v0 = decoded(std::string("\x00", 1) + str("n") + u64(3) + u32(5),
                         hobject_t(object_t("x"), "oldkey", 1, 1, 1, ""));
  EXPECT_EQ(v0.get_key(), "oldkey");
  // v3: compat byte and length, no namespace or pool.
  const std::string v3_body = foo_body_v2;
  hobject_t v3 = decoded(std::string("\x03\x03", 2) + u32(v3_body.size()) + v3_body, target);
  EXPECT_EQ(v3.oid.name, "foo");
  EXPECT_EQ(v3.nspace, "kept");
  EXPECT_EQ(v3.pool, 77);
  // v4 with the old minimum (pool -1) reads as the minimum.
  const std::string old_min = str("") + str("") + u64(0) + u32(0) + '\0' + str("") + u64(-1);
  hobject_t min = decoded(std::string("\x04\x03", 2) + u32(old_min.size()) + old_min, target);
  EXPECT_TRUE(min.is_min());
  EXPECT_EQ(text_of(min), "MIN");
  // A maximum is the one maximum, whatever else was written, at any version.
  const std::string max_body = str("k") + str("n") + u64(3) + u32(5) + '\x01' + str("ns") + u64(4);
  hobject_t max = decoded(std::string("\x04\x03", 2) + u32(max_body.size()) + max_body, target);
  EXPECT_TRUE(max.is_max());
  EXPECT_EQ(max, hobject_t::get_max());
  const std::string max_v2 = str("k") + str("n") + u64(3) + u32(5) + '\x01';
  EXPECT_TRUE(decoded(std::string("\x02", 1) + max_v2, target).is_max());
  // Trailing fields of a newer encoder are skipped, so the next record
  // decodes.
  const std::string v5_body = foo_body_v2 + str("") + u64(1) + "extra";
  vexo::bufferlist two = list_of(std::string("\x05\x03", 2) + u32(v5_body.size()) + v5_body);
  foo().encode(two);
  auto it = two.cbegin();
  hobject_t first;
  hobject_t second;
  first.decode(it);
  second.decode(it);
  EXPECT_EQ(first, foo());
  EXPECT_EQ(second, foo());
  EXPECT_TRUE(it.end());
}

TEST(hobject, GhobjectLegacyDecoding) {
  const ghobject_t target(foo(), 3, shard_id_t(4));
  target.hobj.get_hash();
  const std::string hobj_body = foo_body_v2 + str("") + u64(1);
  ghobject_t v4 = decoded(std::string("\x04\x03", 2) + u32(hobj_body.size()) + hobj_body, target);
  EXPECT_EQ(v4, ghobject_t(foo()));
  EXPECT_TRUE(v4.is_no_gen());
  EXPECT_TRUE(v4.is_no_shard());
  const std::string v5_body = hobj_body + u64(7) + '\x02';
  ghobject_t v5 =
      decoded(std::string("\x05\x03", 2) + u32(v5_body.size()) + v5_body, ghobject_t::get_max());
  EXPECT_EQ(v5, ghobject_t(foo(), 7, shard_id_t(2)));
  EXPECT_FALSE(v5.max);
  // The old minimum fix-up applies.
  const std::string old_min = str("") + str("") + u64(0) + u32(0) + '\0' + str("") + u64(-1) +
                              u64(UINT64_MAX) + '\xff' + '\0';
  EXPECT_EQ(decoded(std::string("\x06\x03", 2) + u32(old_min.size()) + old_min, target),
            ghobject_t());
  // An object maximum with other fields cannot come back as anything but
  // the one maximum (printing it must not trip an assertion).
  const std::string bad_max = str("k") + str("n") + u64(3) + u32(5) + '\x01' + str("") + u64(4) +
                              u64(UINT64_MAX) + '\xff' + '\0';
  ghobject_t g = decoded(std::string("\x06\x03", 2) + u32(bad_max.size()) + bad_max, target);
  EXPECT_TRUE(g.hobj.is_max());
  EXPECT_EQ(text_of(g), "#MAX#");
}

TEST(hobject, DecodeErrors) {
  const std::string signature =
      "void hobject_t::decode(vexo::buffer::v15_2_0::list::const_iterator&)";
  hobject_t h = foo();
  try {
    decoded(std::string("\x07\x05", 2) + u32(0), h);
    FAIL() << "no error";
  } catch (const vexo::buffer::malformed_input& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("Decoder at '" + signature +
                                                "' v=4 cannot decode v=7 minimal_decoder=5"));
  }
  try {
    decoded(std::string("\x04\x03", 2) + u32(100) + foo_body_v2, h);
    FAIL() << "no error";
  } catch (const vexo::buffer::malformed_input& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith(signature + " decode past end of struct encoding"));
  }
  // A length shorter than the fields read.
  try {
    decoded(std::string("\x04\x03", 2) + u32(4) + foo_body_v2 + str("") + u64(1), h);
    FAIL() << "no error";
  } catch (const vexo::buffer::malformed_input& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith(signature + " decode past end of struct encoding"));
  }
  ghobject_t g;
  try {
    decoded(std::string("\x07\x07", 2) + u32(0), g);
    FAIL() << "no error";
  } catch (const vexo::buffer::malformed_input& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith(
                              "Decoder at 'void ghobject_t::decode(vexo::buffer::v15_2_0::list::"
                              "const_iterator&)' v=6 cannot decode v=7 minimal_decoder=7"));
  }
  // Truncated anywhere: end_of_buffer or, for a length beyond the data,
  // malformed_input; never anything else.
  vexo::bufferlist bl;
  ghobject_t(foo(), 5, shard_id_t(2)).encode(bl);
  const std::string bytes = bytes_of(bl);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    vexo::bufferlist shorter = list_of(bytes.substr(0, cut));
    auto it = shorter.cbegin();
    ghobject_t victim;
    EXPECT_THROW(victim.decode(it), vexo::buffer::error);
  }
}

}  // namespace hobject_test
