#include "include/CompatSet.h"

#include <cstdint>
#include <list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/buffer_error.h"
#include "include/encoding.h"
#include "support/json_formatter.h"

namespace compat_set_test {

using Feature = CompatSet::Feature;
using FeatureSet = CompatSet::FeatureSet;

FeatureSet make_set(std::initializer_list<uint64_t> ids) {
  FeatureSet fs;
  for (uint64_t id : ids) {
    fs.insert(Feature(id, "f" + std::to_string(id)));
  }
  return fs;
}

std::string bytes_of(const vexo::bufferlist& bl) {
  std::string s;
  for (auto it = bl.begin(); it != bl.end(); ++it) {
    s.push_back(*it);
  }
  return s;
}

// A stored feature set: mask, then the names map, as written by hand.
vexo::bufferlist stored_set(uint64_t mask,
                            const std::vector<std::pair<uint64_t, std::string>>& names) {
  vexo::bufferlist bl;
  vexo::encode(mask, bl);
  vexo::encode(static_cast<uint32_t>(names.size()), bl);
  for (const auto& [id, name] : names) {
    vexo::encode(id, bl);
    vexo::encode(name, bl);
  }
  return bl;
}

template <typename T>
std::string text_of(const T& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

TEST(compat_set, InsertAndMasks) {
  FeatureSet fs;
  EXPECT_EQ(fs.mask, 1u);
  EXPECT_TRUE(fs.empty());
  fs.insert(Feature(1, "one"));
  fs.insert(Feature(3, "three"));
  EXPECT_EQ(fs.mask, 0xbu);
  EXPECT_TRUE(fs.contains(3));
  EXPECT_FALSE(fs.contains(2));
  EXPECT_FALSE(fs.contains(64));
  // The same id twice: the second name, one bit.
  fs.insert(Feature(3, "drei"));
  EXPECT_EQ(fs.mask, 0xbu);
  EXPECT_EQ(fs.get_name(3), "drei");
  EXPECT_EQ(fs.names.size(), 2u);
  fs.insert(Feature(63, "top"));
  EXPECT_EQ(fs.mask, 0x800000000000000bu);
  fs.remove(3);
  EXPECT_EQ(fs.mask, 0x8000000000000003u);
  EXPECT_FALSE(fs.contains(3));
}

TEST(compat_set, FatalMisuse) {
  FeatureSet fs;
  EXPECT_DEATH(fs.insert(Feature(0, "zero")), "f.id > 0");
  EXPECT_DEATH(fs.insert(Feature(64, "big")), "f.id < 64");
  EXPECT_DEATH(fs.get_name(5), "i != names.end\\(\\)");
}

TEST(compat_set, Encoding) {
  // An empty set: eight zero bytes and a zero count; back to mask 1.
  vexo::bufferlist bl;
  FeatureSet().encode(bl);
  EXPECT_EQ(bytes_of(bl), std::string(12, '\0'));
  FeatureSet back = make_set({5});
  auto it = bl.cbegin();
  back.decode(it);
  EXPECT_EQ(back.mask, 1u);
  EXPECT_TRUE(back.names.empty());

  // Features 1 and 3: in memory 0xb, on the wire 0xa.
  const FeatureSet one_three = make_set({1, 3});
  vexo::bufferlist b13;
  one_three.encode(b13);
  EXPECT_EQ(bytes_of(b13), bytes_of(stored_set(0xa, {{1, "f1"}, {3, "f3"}})));
  FeatureSet d13;
  auto it13 = b13.cbegin();
  d13.decode(it13);
  EXPECT_EQ(d13, one_three);
  EXPECT_EQ(it13.get_off(), b13.length());

  // Whole compat sets round-trip, each class in turn.
  std::list<CompatSet*> samples;
  CompatSet::generate_test_instances(samples);
  for (CompatSet* s : samples) {
    vexo::bufferlist sb;
    s->encode(sb);
    CompatSet d;
    d.compat.insert(Feature(9, "stale"));
    auto sit = sb.cbegin();
    d.decode(sit);
    EXPECT_EQ(d, *s) << *s;
    EXPECT_TRUE(sit.end());
    delete s;
  }
}

// A stored mask with bit 0 set is rebuilt from the names.
TEST(compat_set, DecodeRebuildsMaskFromNames) {
  vexo::bufferlist bl = stored_set(0x7, {{2, "two"}});
  FeatureSet fs;
  auto it = bl.cbegin();
  fs.decode(it);
  EXPECT_EQ(fs.mask, 0x5u);
  ASSERT_EQ(fs.names.size(), 1u);
  EXPECT_EQ(fs.get_name(2), "two");
}

// Corrupt records give a decode error, never an abort, and leave the set
// unchanged.
TEST(compat_set, DecodeRejectsBadIds) {
  const std::vector<std::vector<std::pair<uint64_t, std::string>>> bad = {
      {{0, "zero"}},
      {{64, "sixty-four"}},
      {{1, "one"}, {UINT64_MAX, "huge"}},
  };
  for (const auto& names : bad) {
    SCOPED_TRACE(names.back().first);
    vexo::bufferlist bl = stored_set(0x3, names);
    FeatureSet fs = make_set({4});
    const FeatureSet before = fs;
    auto it = bl.cbegin();
    EXPECT_THROW(fs.decode(it), vexo::buffer::malformed_input);
    EXPECT_EQ(fs, before);
  }
  // A short record: end_of_buffer, the set unchanged.
  vexo::bufferlist full = stored_set(0x2, {{1, "one"}});
  vexo::bufferlist shorter;
  full.begin().copy(full.length() - 1, shorter);
  FeatureSet fs = make_set({4});
  const FeatureSet before = fs;
  auto it = shorter.cbegin();
  EXPECT_THROW(fs.decode(it), vexo::buffer::end_of_buffer);
  EXPECT_EQ(fs, before);
}

TEST(compat_set, MergeAndUnsupported) {
  CompatSet base(make_set({1}), make_set({}), make_set({1, 2}));
  CompatSet self = base;
  EXPECT_FALSE(self.merge(base));
  EXPECT_EQ(self, base);

  // Only an ro_compat feature added: compat and incompat stay.
  CompatSet more = base;
  more.ro_compat.insert(Feature(5, "five"));
  CompatSet merged = base;
  EXPECT_TRUE(merged.merge(more));
  EXPECT_EQ(merged.ro_compat, more.ro_compat);
  EXPECT_EQ(merged.compat, base.compat);
  EXPECT_EQ(merged.incompat, base.incompat);

  CompatSet diff = base.unsupported(more);
  EXPECT_EQ(text_of(diff), "compat={},rocompat={5=five},incompat={}");
  EXPECT_TRUE(more.unsupported(base).compat.empty());

  // A bit without a name: unsupported throws; merge throws too, instead of
  // ending the process, and changes nothing.
  CompatSet broken = base;
  broken.incompat.mask |= 1ull << 9;
  EXPECT_THROW(static_cast<void>(base.unsupported(broken)), std::out_of_range);
  CompatSet target = base;
  EXPECT_THROW(target.merge(broken), std::out_of_range);
  EXPECT_EQ(target, base);
}

TEST(compat_set, SupportedAndWriteable) {
  const CompatSet exe(make_set({1, 2}), make_set({1}), make_set({1, 2, 3}));
  // Equal masks, other names: supported both ways.
  CompatSet renamed = exe;
  renamed.incompat.names[3] = "other";
  EXPECT_TRUE(exe.supports(renamed));
  EXPECT_TRUE(renamed.supports(exe));
  // A set that only adds features supports the smaller one.
  const CompatSet disk(make_set({1}), make_set({}), make_set({1}));
  EXPECT_TRUE(exe.supports(disk));
  EXPECT_FALSE(disk.supports(exe));

  const struct {
    const char* what;
    CompatSet other;
    bool supported;
    bool writeable;
  } cases[] = {
      {"compat only", CompatSet(make_set({1, 2, 9}), make_set({1}), make_set({1, 2, 3})), false,
       true},
      {"ro_compat", CompatSet(make_set({1}), make_set({1, 9}), make_set({1})), false, false},
      {"incompat", CompatSet(make_set({}), make_set({}), make_set({9})), false, false},
      {"subset", disk, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(exe.supports(c.other), c.supported);
    EXPECT_EQ(exe.writeable(c.other), c.writeable);
  }
}

TEST(compat_set, TextAndDump) {
  const CompatSet cs(make_set({1, 2}), make_set({}), make_set({}));
  std::ostringstream lite;
  cs.printlite(lite);
  lite << " " << 255;
  EXPECT_EQ(lite.str(), "{c=[7],r=[1],i=[1]} 255");
  EXPECT_EQ(text_of(cs), "compat={1=f1,2=f2},rocompat={},incompat={}");
  EXPECT_EQ(text_of(Feature(3, "x y")), "F(3, \"x y\")");

  vexo::test::TestJSONFormatter f;
  f.open_object_section("");
  CompatSet(make_set({1}), make_set({12}), make_set({})).dump(&f);
  f.close_section();
  EXPECT_EQ(f.str(), R"({"compat":{"feature_1":"f1"},"ro_compat":{"feature_12":"f12"},)"
                     R"("incompat":{}})");
}

}  // namespace compat_set_test
