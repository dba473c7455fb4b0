#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/buffer.h"
#include "include/buffer_error.h"
#include "include/filepath.h"
#include "support/json_formatter.h"

namespace test_filepath {

std::string text_of(const filepath& p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

std::vector<std::string> dentries(const filepath& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.depth(); ++i) {
    out.push_back(p[i]);
  }
  return out;
}

filepath path_of(const std::string& text) {
  filepath p;
  p.set_path(text);
  return p;
}

TEST(filepath, SetPathTakesOneLeadingSlashAsTheRoot) {
  struct Case {
    std::string text;
    uint64_t ino;
    std::string path;
    int depth;
  };
  const Case cases[] = {
      {"/a/b", 1, "a/b", 2}, {"a/b", 0, "a/b", 2}, {"//a", 1, "/a", 1},
      {"", 0, "", 0},        {"/", 1, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    filepath p = path_of("x/y/z");
    ASSERT_EQ(3, p.depth());  // the cache is filled, and must be dropped
    p.set_path(c.text);
    EXPECT_EQ(c.ino, p.get_ino());
    EXPECT_EQ(c.path, p.get_path());
    EXPECT_EQ(c.depth, p.depth());
  }
}

TEST(filepath, LocalPathsDropEmptyComponents) {
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), dentries(path_of("a//b")));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), dentries(path_of("a/b/")));
  EXPECT_EQ((std::vector<std::string>{"a"}), dentries(path_of("//a")));
  EXPECT_EQ((std::vector<std::string>{"a"}), dentries(filepath("/a/", 0)));
  EXPECT_EQ(0, filepath().depth());
}

TEST(filepath, PushAndPop) {
  filepath p = path_of("a/b");
  p.push_dentry("c");
  EXPECT_EQ("a/b/c", p.get_path());
  EXPECT_EQ("c", p.last_dentry());

  filepath e;
  e.push_dentry("c");
  EXPECT_EQ("c", e.get_path());
  EXPECT_EQ(1, e.depth());

  filepath f = path_of("a/b");
  f.push_front_dentry("x");
  EXPECT_EQ("x/a/b", f.get_path());
  EXPECT_EQ((std::vector<std::string>{"x", "a", "b"}), dentries(f));

  filepath g = path_of("a/b");
  g.pop_dentry();
  EXPECT_EQ("a", g.get_path());
  g.pop_dentry();
  EXPECT_EQ("", g.get_path());
  EXPECT_EQ(0, g.depth());

  // A locally built path with doubled slashes is normalised by a rebuild.
  filepath h = path_of("/a//b//c");
  h.pop_dentry();
  EXPECT_EQ("a/b", h.get_path());
  EXPECT_EQ(1u, h.get_ino());
}

TEST(filepath, AppendPrefixAndPostfix) {
  filepath p = path_of("/a/b");
  EXPECT_EQ("#0x1/a/b", text_of(p));
  EXPECT_EQ("#0x1/a", text_of(p.prefixpath(1)));
  EXPECT_EQ("#0x1", text_of(p.prefixpath(0)));
  const filepath post = p.postfixpath(1);
  EXPECT_EQ("b", text_of(post));
  EXPECT_TRUE(post.pure_relative());
  EXPECT_EQ("", p.postfixpath(2).get_path());

  filepath q = path_of("x");
  q.append(path_of("y/z"));
  EXPECT_EQ("x/y/z", q.get_path());
  EXPECT_EQ(3, q.depth());
}

TEST(filepath, CallerErrorsAreFatal) {
  EXPECT_DEATH(filepath().last_dentry(), "FAILED vexo_assert\\(!bits.empty\\(\\)\\)");
  filepath q = path_of("x");
  EXPECT_DEATH(q.append(path_of("/y")), "FAILED vexo_assert\\(a.pure_relative\\(\\)\\)");
  EXPECT_DEATH(filepath().pop_dentry(), "FAILED vexo_assert");
  EXPECT_DEATH(path_of("a/b").prefixpath(3), "FAILED vexo_assert");
}

TEST(filepath, LastDotOrDotdot) {
  const std::pair<std::string, bool> cases[] = {
      {"a/..", true}, {"a/.", true}, {"..", true}, {"a/...", false}, {"", false}, {"a/b", false},
  };
  for (const auto& [text, want] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(want, path_of(text).is_last_dot_or_dotdot());
  }
}

TEST(filepath, Trimming) {
  filepath p = path_of("a/b");
  p.set_trimmed();
  p.set_trimmed();
  EXPECT_EQ("a/b...", p.get_path());
  EXPECT_TRUE(p.is_trimmed());

  std::string eleven = "c0";
  for (int i = 1; i <= 10; ++i) {
    eleven += "/c" + std::to_string(i);
  }
  EXPECT_EQ(".../c1/c2/c3/c4/c5/c6/c7/c8/c9/c10", path_of(eleven).get_trimmed_path());
  const std::string ten = eleven.substr(eleven.find('/') + 1);  // nine slashes
  EXPECT_EQ(ten, path_of(ten).get_trimmed_path());
  EXPECT_EQ("/a/b", filepath("/a/b", 0).get_trimmed_path());
  // Ten slashes, the tenth from the end at the start.
  const std::string rooted = "/" + ten;
  EXPECT_EQ("..." + rooted, filepath(rooted, 0).get_trimmed_path());
  // Consecutive slashes count one by one.
  EXPECT_EQ("...//////////x", filepath("a//////////x", 0).get_trimmed_path());
}

TEST(filepath, PrinterAndDump) {
  EXPECT_EQ("#0x10", text_of(filepath("", 0x10)));
  EXPECT_EQ("a/b", text_of(filepath("a/b", 0)));
  EXPECT_EQ("#0x65/foo/bar", text_of(filepath("foo/bar", 101)));
  std::ostringstream out;
  out << filepath("x", 255) << " " << 10;
  EXPECT_EQ("#0xff/x 10", out.str());

  vexo::test::TestJSONFormatter f;
  f.open_object_section("");
  filepath("a \"q\"", 5).dump(&f);
  f.close_section();
  EXPECT_EQ(R"({"base_ino":5,"relative_path":"a \"q\""})", f.str());

  std::list<filepath*> samples;
  filepath::generate_test_instances(samples);
  std::vector<std::string> texts;
  for (filepath* s : samples) {
    texts.push_back(text_of(*s));
    delete s;
  }
  EXPECT_EQ((std::vector<std::string>{"", "/usr/bin", "#0x1//usr/sbin", "#0x1/var/log",
                                      "#0x65/foo/bar"}),
            texts);
}

std::string encoded(const filepath& p) {
  vexo::bufferlist bl;
  p.encode(bl);
  return bl.to_str();
}

filepath decoded(const std::string& bytes) {
  vexo::bufferlist bl;
  bl.append(bytes);
  auto it = bl.cbegin();
  filepath p;
  p.decode(it);
  EXPECT_TRUE(it.end());
  return p;
}

TEST(filepath, Encoding) {
  const std::string bytes("\x01"
                          "\x01\x00\x00\x00\x00\x00\x00\x00"
                          "\x03\x00\x00\x00"
                          "a/b",
                          16);
  EXPECT_EQ(bytes, encoded(path_of("/a/b")));
  const filepath p = decoded(bytes);
  EXPECT_EQ("#0x1/a/b", text_of(p));
  EXPECT_EQ(2, p.depth());

  // The version byte is read and ignored.
  std::string other = bytes;
  other[0] = '\x07';
  EXPECT_EQ("#0x1/a/b", text_of(decoded(other)));

  // trimmed is neither encoded nor changed by decoding.
  filepath t = path_of("x");
  t.set_trimmed();
  vexo::bufferlist bl;
  bl.append(bytes);
  auto it = bl.cbegin();
  t.decode(it);
  t.set_trimmed();
  EXPECT_EQ("a/b", t.get_path());
}

TEST(filepath, DecodedPathsKeepEmptyComponents) {
  struct Case {
    std::string path;
    std::vector<std::string> local;
    std::vector<std::string> wire;
  };
  const Case cases[] = {
      {"a//b", {"a", "b"}, {"a", "", "b"}},
      {"a/b/", {"a", "b"}, {"a", "b"}},
      {"/a", {"a"}, {"", "a"}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const filepath local(c.path, 5);
    EXPECT_EQ(c.local, dentries(local));
    const filepath wire = decoded(encoded(local));
    EXPECT_EQ(c.wire, dentries(wire));
    EXPECT_EQ(c.path, wire.get_path());
  }
  // A decoded path rebuilt from its dentries keeps the doubled slash.
  filepath p = decoded(encoded(filepath("a//b", 0)));
  p.push_dentry("c");
  EXPECT_EQ("a//b/c", p.get_path());
  p.pop_dentry();
  EXPECT_EQ("a//b", p.get_path());
}

TEST(filepath, TruncatedRecordsFail) {
  const std::string bytes = encoded(filepath("abc", 7));
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    vexo::bufferlist bl;
    bl.append(bytes.substr(0, n));
    auto it = bl.cbegin();
    filepath p;
    EXPECT_THROW(p.decode(it), vexo::buffer::end_of_buffer);
  }
}

}  // namespace test_filepath
