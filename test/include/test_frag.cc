#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dout.h"
#include "common/vexo_context.h"
#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/frag.h"
#include "log/Log.h"
#include "log/SubsystemMap.h"
#include "support/json_formatter.h"

namespace test_frag {

template <typename T>
std::string text_of(const T& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

frag_t parsed(const char* s) {
  frag_t f;
  EXPECT_TRUE(f.parse(s)) << s;
  return f;
}

std::vector<std::string> texts(const frag_vec_t& v) {
  std::vector<std::string> out;
  for (const frag_t& f : v) {
    out.push_back(text_of(f));
  }
  return out;
}

const frag_t root;
const frag_t f0(0x000000, 1);
const frag_t f1(0x800000, 1);
const frag_t f00(0x000000, 2);
const frag_t f01(0x400000, 2);
const frag_t f10(0x800000, 2);
const frag_t f11(0xc00000, 2);

TEST(frag, WordLayoutAndText) {
  struct Case {
    uint32_t value;
    unsigned bits;
    uint32_t word;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 0x00000000, "*"},        {0x400000, 2, 0x02400000, "01*"},
      {0x800000, 1, 0x01800000, "1*"}, {0x200000, 3, 0x03200000, "001*"},
      {0x7fffff, 1, 0x01000000, "0*"}, {0xabcdef, 24, 0x18abcdef, "101010111100110111101111*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const frag_t f(c.value, c.bits);
    EXPECT_EQ(c.word, f.get_word());
    EXPECT_EQ(c.text, text_of(f));
  }
  std::ostringstream out;
  out << f01 << " " << 10;  // the stream's base is untouched
  EXPECT_EQ("01* 10", out.str());
}

TEST(frag, Relations) {
  // Order: by value, then by bits.
  const std::vector<frag_t> sorted = {root, f0, f00, f01, f1, f10, f11};
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
    EXPECT_TRUE(sorted[i] < sorted[i + 1]) << i;
    EXPECT_FALSE(sorted[i + 1] < sorted[i]) << i;
  }
  EXPECT_TRUE(root.contains(f11));
  EXPECT_TRUE(f0.contains(f01));
  EXPECT_TRUE(f0.contains(f0));
  EXPECT_FALSE(f0.contains(f10));
  EXPECT_FALSE(f01.contains(f0));
  EXPECT_TRUE(f1.contains(0xabcdefu));
  EXPECT_FALSE(f0.contains(0xabcdefu));

  EXPECT_EQ(f0, f01.parent());
  EXPECT_EQ(root, f1.parent());
  EXPECT_EQ(f00, f01.get_sibling());
  EXPECT_EQ(f0, f1.get_sibling());
  EXPECT_EQ(f11, f1.make_child(1, 1));
  frag_vec_t kids;
  root.split(2, kids);
  EXPECT_EQ((std::vector<std::string>{"00*", "01*", "10*", "11*"}), texts(kids));

  EXPECT_DEATH(root.parent(), "FAILED vexo_assert");
  EXPECT_DEATH(root.get_sibling(), "FAILED vexo_assert");
  EXPECT_DEATH(f0.make_child(2, 1), "FAILED vexo_assert");
  EXPECT_DEATH(frag_t(0, 25), "FAILED vexo_assert");
}

TEST(frag, Parse) {
  EXPECT_EQ("01*", text_of(parsed("400000/2")));
  EXPECT_EQ("0*", text_of(parsed("7fffff/1")));
  EXPECT_EQ("*", text_of(parsed("0/0")));
  for (const char* bad : {"10", "", "x/1", "400000/", "0/25", "0/-1"}) {
    SCOPED_TRACE(bad);
    frag_t f = f11;
    EXPECT_FALSE(f.parse(bad));
    EXPECT_EQ(f11, f);
  }
}

TEST(frag, DumpAndSamples) {
  vexo::test::TestJSONFormatter f;
  f.open_object_section("");
  f01.dump(&f);
  f.close_section();
  EXPECT_EQ(R"({"value":4194304,"bits":2})", f.str());

  std::list<frag_t*> samples;
  frag_t::generate_test_instances(samples);
  std::vector<std::string> t;
  for (frag_t* s : samples) {
    t.push_back(text_of(*s));
    delete s;
  }
  EXPECT_EQ((std::vector<std::string>{"*", "01*", "001*"}), t);
}

TEST(frag, EmptyTree) {
  fragtree_t t;
  EXPECT_TRUE(t.empty());
  frag_vec_t ls;
  t.get_leaves_under(root, ls);
  EXPECT_EQ((std::vector<std::string>{"*"}), texts(ls));
  EXPECT_TRUE(t.is_leaf(root));
  EXPECT_FALSE(t.is_leaf(f0));  // not a leaf: it lies within one
  EXPECT_EQ(root, t.get_branch_or_leaf(f01));
  EXPECT_EQ("fragtree_t()", text_of(t));
}

TEST(frag, SplitAndLeaves) {
  fragtree_t t;
  t.split(root, 2);
  EXPECT_EQ(2, t.get_split(root));
  frag_vec_t ls;
  t.get_leaves_under(root, ls);
  EXPECT_EQ((std::vector<std::string>{"11*", "10*", "01*", "00*"}), texts(ls));
  ls.clear();
  t.get_leaves_under(f0, ls);
  EXPECT_EQ((std::vector<std::string>{"01*", "00*"}), texts(ls));
  ls.clear();
  t.get_leaves_under(frag_t(0x600000, 3), ls);  // below a leaf: nothing
  EXPECT_TRUE(ls.empty());

  EXPECT_EQ(f01, t.get_branch_or_leaf(frag_t(0x600000, 3)));
  EXPECT_EQ(root, t.get_branch_or_leaf(f0));
  EXPECT_EQ(root, t.get_branch(f01));
  EXPECT_EQ(root, t.get_branch_above(f01));
  EXPECT_EQ(root, t.get_branch_above(root));
  EXPECT_TRUE(t.is_leaf(f01));
  EXPECT_FALSE(t.is_leaf(root));

  t.split(f01, 1);
  EXPECT_EQ("fragtree_t(*^2 01*^1)", text_of(t));
  EXPECT_EQ(f01, t.get_branch(frag_t(0x600000, 3)));

  EXPECT_DEATH(t.split(root, 1), "FAILED vexo_assert\\(is_leaf\\(x\\)\\)");
  EXPECT_DEATH(t.merge(f01, 2), "FAILED vexo_assert\\(get_split\\(x\\) == nb\\)");
  EXPECT_DEATH(t.merge(f00, 1), "FAILED vexo_assert\\(!is_leaf\\(x\\)\\)");
}

TEST(frag, MergeReleasesTheMap) {
  fragtree_t t;
  t.split(root, 1);
  t.split(f1, 1);
  t.merge(f1, 1);
  t.merge(root, 1);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(fragtree_t(), t);
}

TEST(frag, AssimilateChildren) {
  fragtree_t t;
  t.split(root, 1, false);
  t.split(f0, 1, false);
  t.split(f1, 1, false);
  EXPECT_EQ("fragtree_t(*^1 0*^1 1*^1)", text_of(t));
  t.try_assimilate_children(root);
  EXPECT_EQ("fragtree_t(*^2)", text_of(t));

  fragtree_t u;
  u.split(root, 1, false);
  u.split(f0, 1, false);
  u.split(f1, 2, false);
  const fragtree_t before = u;
  u.try_assimilate_children(root);
  EXPECT_EQ(before, u);

  // With simplification, the last sibling's split folds upward at once.
  fragtree_t v;
  v.split(root, 1);
  v.split(f0, 1);
  v.split(f1, 1);
  EXPECT_EQ("fragtree_t(*^2)", text_of(v));
}

// A context that gathers priority 10 of the general subsystem, and the
// entries queued in its log.
class LoggingContext {
 public:
  // The values object is not const; the proxy only hands it out read-only.
  LoggingContext() {
    const_cast<vexo::logging::SubsystemMap&>(cct._conf->subsys).set_gather_level(0, 10);
  }

  std::vector<std::string> entries() {
    std::vector<std::string> out;
    for (const auto& e : cct._log->get_queued()) {
      EXPECT_EQ(10, e.m_prio);
      EXPECT_EQ(0, e.m_subsys);
      out.emplace_back(e.strv());
    }
    return out;
  }

  vexo::common::VexoContext cct;
};

TEST(frag, ForceToLeafSplitsAboveAndMergesBelow) {
  LoggingContext log;
  auto& cct = log.cct;
  ASSERT_TRUE(should_gather(&cct, 0, 10));
  fragtree_t t;
  t.split(root, 2);
  EXPECT_TRUE(t.force_to_leaf(&cct, f0));
  EXPECT_EQ("fragtree_t(*^1 1*^1)", text_of(t));
  EXPECT_TRUE(t.is_leaf(f0));
  EXPECT_EQ((std::vector<std::string>{
                "force_to_leaf 0* on {*=2}",
                "parent is *",
                "spread 1, parent splits by 2",
                "splitting intermediate 0* by 1",
                "splitting intermediate 1* by 1",
                "merging child 0* by 1",
                "force_to_leaf done",
            }),
            log.entries());

  EXPECT_FALSE(t.force_to_leaf(&cct, f0));
  EXPECT_EQ(7u, log.entries().size());
}

TEST(frag, ForceToLeafSplitsAnUnsplitParent) {
  LoggingContext log;
  auto& cct = log.cct;
  fragtree_t t;
  t.split(root, 1);
  EXPECT_TRUE(t.force_to_leaf(&cct, frag_t(0x200000, 3)));
  EXPECT_EQ("fragtree_t(*^1 0*^2)", text_of(t));
  EXPECT_EQ((std::vector<std::string>{
                "force_to_leaf 001* on {*=1}",
                "parent is 0*",
                "spread 2, parent splits by 0",
                "splitting parent 0* by spread 2",
            }),
            log.entries());
}

TEST(frag, ForceToLeafMergesEverythingBelow) {
  LoggingContext log;
  auto& cct = log.cct;
  fragtree_t t;
  t.split(root, 1);
  t.split(f0, 1);
  t.split(f01, 1);
  t.split(f1, 3);
  EXPECT_TRUE(t.force_to_leaf(&cct, f0));
  EXPECT_EQ("fragtree_t(*^1 1*^3)", text_of(t));
  EXPECT_EQ((std::vector<std::string>{
                "force_to_leaf 0* on {*=1,0*=1,01*=1,1*=3}",
                "parent is 0*",
                "merging child 0* by 1",
                "merging child 01* by 1",
                "force_to_leaf done",
            }),
            log.entries());
}

TEST(frag, ForceToLeafWithoutContextLogsNothing) {
  fragtree_t t;
  t.split(root, 2);
  EXPECT_TRUE(t.force_to_leaf(nullptr, f0));
  EXPECT_EQ("fragtree_t(*^1 1*^1)", text_of(t));
}

TEST(frag, MultiLinePrint) {
  fragtree_t t;
  t.split(root, 1);
  t.split(f1, 1);
  std::ostringstream out;
  t.print(out);
  EXPECT_EQ("fragtree_t(* %1\n 1* %1\n  11*\n  10*\n 0*)", out.str());

  std::ostringstream empty;
  fragtree_t().print(empty);
  EXPECT_EQ("fragtree_t(*)", empty.str());
}

TEST(frag, TreeDump) {
  fragtree_t t;
  t.split(root, 2);
  t.split(f01, 1);
  vexo::test::TestJSONFormatter f;
  f.open_object_section("");
  t.dump(&f);
  f.close_section();
  EXPECT_EQ(R"({"splits":[{"frag":"*","children":2},{"frag":"01*","children":1}]})", f.str());
}

TEST(frag, SetSimplify) {
  struct Case {
    std::vector<frag_t> in;
    std::string out;
  };
  const Case cases[] = {
      {{f00, f01, f1}, "fragset_t(*)"},
      {{f00, f1}, "fragset_t(00*,1*)"},
      {{f01, f10}, "fragset_t(01*,10*)"},
      {{f0, f10, f11}, "fragset_t(*)"},
      {{f00, f01, f10}, "fragset_t(0*,10*)"},
      {{root}, "fragset_t(*)"},
      {{}, "fragset_t()"},
  };
  for (const auto& c : cases) {
    fragset_t s;
    for (const frag_t& f : c.in) {
      s.insert(f);
    }
    SCOPED_TRACE(text_of(s));
    s.simplify();
    EXPECT_EQ(c.out, text_of(s));
  }
}

template <typename T>
std::string le(T v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof(v));
}

template <typename T>
std::string encoded(const T& v) {
  vexo::bufferlist bl;
  v.encode(bl);
  return bl.to_str();
}

template <typename T>
void decode_all(T& v, const std::string& bytes) {
  vexo::bufferlist bl;
  bl.append(bytes);
  auto p = bl.cbegin();
  v.decode(p);
  EXPECT_TRUE(p.end());
}

// what() of a decode of `bytes` into a fresh T, or "" when it decodes.
template <typename T>
std::string refusal(const std::string& bytes) {
  T v;
  try {
    decode_all(v, bytes);
  } catch (const vexo::buffer::malformed_input& e) {
    return e.what();
  }
  return "";
}

TEST(frag, WordEncoding) {
  EXPECT_EQ(le<uint32_t>(0x02400000), encoded(f01));
  frag_t f;
  decode_all(f, le<uint32_t>(0x02400000));
  EXPECT_EQ(f01, f);

  // A byte-swapped word is corrected, with a note on standard error.
  testing::internal::CaptureStderr();
  frag_t g;
  decode_all(g, le<uint32_t>(0x00004002));
  EXPECT_EQ("correcting byte swapped frag_t(0x00004002) to frag_t(0x02400000) aka 01*\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(f01, g);

  const std::pair<uint32_t, const char*> invalid[] = {
      {0x19000000, "Invalid frag_t(0x19000000): "},
      {0x01400000, "Invalid frag_t(0x01400000): "},
      {0x0000abcd, "Invalid frag_t(0x0000abcd): "},
  };
  for (const auto& [word, text] : invalid) {
    SCOPED_TRACE(text);
    EXPECT_EQ(0u, refusal<frag_t>(le(word)).rfind(text, 0));
  }
  frag_t h;
  EXPECT_THROW(decode_all(h, "\x01\x02"), vexo::buffer::end_of_buffer);
}

TEST(frag, TreeEncoding) {
  fragtree_t t;
  t.split(root, 2);
  t.split(f01, 1);
  const std::string entries =
      le<uint32_t>(0) + le<int32_t>(2) + le<uint32_t>(0x02400000) + le<int32_t>(1);
  EXPECT_EQ(le<uint32_t>(2) + entries, encoded(t));
  fragtree_t d;
  decode_all(d, encoded(t));
  EXPECT_EQ(t, d);
  EXPECT_EQ("fragtree_t(*^2 01*^1)", text_of(d));

  vexo::bufferlist bl;
  t.encode_nohead(bl);
  EXPECT_EQ(entries, bl.to_str());
  fragtree_t n;
  n.split(root, 3);
  auto p = bl.cbegin();
  n.decode_nohead(2, p);
  EXPECT_EQ(t, n);
  auto q = bl.cbegin();
  n.decode_nohead(0, q);  // a count of 0 leaves the tree
  EXPECT_EQ(t, n);

  // A count of 0 releases the map; a repeated fragment keeps the last count.
  decode_all(d, le<uint32_t>(0));
  EXPECT_TRUE(d.empty());
  decode_all(d, le<uint32_t>(2) + le<uint32_t>(0) + le<int32_t>(1) + le<uint32_t>(0) +
                    le<int32_t>(3));
  EXPECT_EQ("fragtree_t(*^3)", text_of(d));
}

TEST(frag, TreeDecodeRefusesCountsTheWalksCannotTake) {
  struct Case {
    uint32_t word;
    int32_t count;
    const char* message;
  };
  const Case cases[] = {
      {0x00000000, 25, "fragtree_t: invalid split count 25 for *"},
      {0x00000000, -1, "fragtree_t: invalid split count -1 for *"},
      {0x02400000, 23, "fragtree_t: invalid split count 23 for 01*"},
      {0x00000000, 0x7fffffff, "fragtree_t: invalid split count 2147483647 for *"},
      {0x19000000, 1, "Invalid frag_t(0x19000000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    fragtree_t t;
    t.split(root, 1);
    const std::string bytes = le<uint32_t>(1) + le(c.word) + le(c.count);
    try {
      decode_all(t, bytes);
      ADD_FAILURE() << "decoded";
    } catch (const vexo::buffer::malformed_input& e) {
      EXPECT_EQ(0u, std::string(e.what()).rfind(c.message, 0)) << e.what();
    }
    EXPECT_EQ("fragtree_t(*^1)", text_of(t));
  }
  // The deepest cut is accepted.
  fragtree_t deep;
  decode_all(deep, le<uint32_t>(2) + le<uint32_t>(0) + le<int32_t>(1) + le<uint32_t>(0x01800000) +
                       le<int32_t>(23));
  EXPECT_EQ(23, deep.get_split(f1));
  EXPECT_TRUE(deep.is_leaf(f0));

  // A count beyond the data fails without reserving for it.
  fragtree_t t;
  EXPECT_THROW(decode_all(t, le<uint32_t>(0xffffffff)), vexo::buffer::end_of_buffer);
}

TEST(frag, SetEncoding) {
  fragset_t s;
  s.insert(f10);
  s.insert(f0);
  EXPECT_EQ(le<uint32_t>(2) + le<uint32_t>(0x01000000) + le<uint32_t>(0x02800000), encoded(s));
  fragset_t d;
  d.insert(f11);
  decode_all(d, le<uint32_t>(3) + le<uint32_t>(0x02800000) + le<uint32_t>(0x01000000) +
                    le<uint32_t>(0x02800000));
  EXPECT_EQ(s, d);
  EXPECT_EQ("fragset_t(0*,10*)", text_of(d));
  EXPECT_THROW(decode_all(d, le<uint32_t>(1) + le<uint32_t>(0x01400000)),
               vexo::buffer::malformed_input);
}

}  // namespace test_frag
