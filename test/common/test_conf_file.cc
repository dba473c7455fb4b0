#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ConfUtils.h"
#include "include/buffer.h"

namespace test_conf_file {

// Every test gets a scratch folder, readable by all users.
class conf_file : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/conf_file_test.XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(tmpl));
    dir = tmpl;
    ASSERT_EQ(0, ::chmod(dir.c_str(), 0755));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string write_file(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A sparse file of `size` bytes starting with `head`.
  std::string sparse_file(const std::string& name, off_t size, const std::string& head) {
    std::string path = dir + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(static_cast<ssize_t>(head.size()), ::write(fd, head.data(), head.size()));
    EXPECT_EQ(0, ::ftruncate(fd, size));
    ::close(fd);
    return path;
  }

  std::string dir;
};

// The printed form of a text's parse, or the error message.
struct parse_outcome {
  bool ok;
  std::string text;
};

parse_outcome parse(std::string_view text) {
  ConfFile cf;
  std::ostringstream err;
  bool ok = cf.parse_buffer(text, &err);
  if (!ok) {
    return {false, err.str()};
  }
  EXPECT_EQ("", err.str());
  std::ostringstream out;
  out << cf;
  return {true, out.str()};
}

struct conf_case {
  const char* what;
  std::string text;
  const char* printed;
};

TEST_F(conf_file, AcceptedTexts) {
  const std::vector<conf_case> cases = {
      {"empty", "", ""},
      {"empty lines", "\n\n\r\n", ""},
      {"comments only", "# a\n; b\n   # indented\n", ""},
      {"trailing comment, no line end", "[s]\nk = v\n# end", "[s]\n\tk = \"v\"\n"},
      {"single key line", "foo = bar\n", "[global]\n\tfoo = \"bar\"\n"},
      {"single key line, indented, then comments", "  foo=bar\n\n# c\n",
       "[global]\n\tfoo = \"bar\"\n"},
      {"last line wins", "[s]\na = 1\na = 2\n", "[s]\n\ta = \"2\"\n"},
      {"sections merge", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\na=4\n",
       "[s]\n\ta = \"4\"\n\tc = \"3\"\n[t]\n\tb = \"2\"\n"},
      {"blanks in heading kept", "[ my sec ]\nk=v\n", "[ my sec ]\n\tk = \"v\"\n"},
      {"escape in heading", "[a\\]b]\nk=v\n", "[a]b]\n\tk = \"v\"\n"},
      {"heading with comment", "[s] # c\nk=v ; d\n", "[s]\n\tk = \"v\"\n"},
      {"key words joined", "[s]\nkey  words\t here = v\n", "[s]\n\tkey_words_here = \"v\"\n"},
      {"dash kept", "[s]\nkey-word = v\n", "[s]\n\tkey-word = \"v\"\n"},
      {"key escape kept raw", "[s]\na\\=b = c\n", "[s]\n\ta\\=b = \"c\"\n"},
      {"continuation in key", "[s]\nab\\\ncd = v\n", "[s]\n\tab\\_cd = \"v\"\n"},
      {"double quotes trimmed", "[s]\nk = \"  quoted v  \"\n", "[s]\n\tk = \"quoted v\"\n"},
      {"single quotes", "[s]\nk = 'it\"s'\n", "[s]\n\tk = \"it\"s\"\n"},
      {"escaped hash in quotes", "[s]\nk = \"a\\#b\"\n", "[s]\n\tk = \"a#b\"\n"},
      {"escaped quote in quotes", "[s]\nk = \"a\\\"b\"\n", "[s]\n\tk = \"a\"b\"\n"},
      {"comment after quotes", "[s]\nk = \"v\" # c\n", "[s]\n\tk = \"v\"\n"},
      {"comment after value", "[s]\nk = some value   # c\n", "[s]\n\tk = \"some value\"\n"},
      {"semicolon comment", "[s]\nk = value;c\n", "[s]\n\tk = \"value\"\n"},
      {"escaped comment mark", "[s]\nk = a\\;b\n", "[s]\n\tk = \"a;b\"\n"},
      {"unquoted specials", "[s]\nk = a=b\"c[d]'\n", "[s]\n\tk = \"a=b\"c[d]'\"\n"},
      {"empty value", "[s]\nk =\nj = # c\n", "[s]\n\tj = \"\"\n\tk = \"\"\n"},
      {"continuation joins", "[s]\nk = abc\\\ndef\n", "[s]\n\tk = \"abcdef\"\n"},
      {"continuation keeps next blanks", "[s]\nk = abc \\\n  def\n",
       "[s]\n\tk = \"abc   def\"\n"},
      {"continuation in heading", "[ab\\\ncd]\n", "[abcd]\n"},
      {"escaped blank", "[s]\nk = a\\ b\n", "[s]\n\tk = \"a b\"\n"},
      {"lines after heading", "[s]\n\n   \n# c\n  ; d\n  k = v  \n\n",
       "[s]\n\tk = \"v\"\n"},
      {"CRLF", "[s]\r\nk = v\r\n\r\nj = w\r\n", "[s]\n\tj = \"w\"\n\tk = \"v\"\n"},
      {"CR", "[s]\rk = v\r", "[s]\n\tk = \"v\"\n"},
      {"empty key not printed", "[s]\n\v = v\nk = w\n", "[s]\n\tk = \"w\"\n"},
      {"UTF-8", "[s]\nk = \xc3\xa9t\xc3\xa9\n", "[s]\n\tk = \"\xc3\xa9t\xc3\xa9\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = parse(c.text);
    EXPECT_TRUE(r.ok) << r.text;
    EXPECT_EQ(c.printed, r.text);
  }
}

std::string expected(const char* what, int line, int pos) {
  return std::string("parse error: expected '") + what + "' in line " + std::to_string(line) +
         " at position " + std::to_string(pos) + "\n";
}

TEST_F(conf_file, GrammarErrors) {
  const char* eoi = "<eoi>";
  const char* empty_line = "<empty_line>";
  const char* dquote = "\"\"\"";
  const char* squote = "\"'\"";
  const char* name = "<difference><unnamed-rule>\"]\"";
  const char* bracket = "\"]\"";
  const std::vector<conf_case> cases = {
      {"second heading-less key line", "a = 1\nb = 2\n", nullptr},
      {"comment before heading-less key line", "# c\na = 1\n", nullptr},
      {"heading after heading-less key line", "a = 1\n[s]\n", nullptr},
      {"blank line before first heading", "   \n[s]\n", nullptr},
      {"indented heading", "[s]\nk=v\n  [t]\n", nullptr},
      {"line without =", "[s]\nfoo\n", nullptr},
      {"last key line without line end", "[s]\nk = v", nullptr},
      {"last key line with comment, no line end", "[s]\nk = v # c", nullptr},
      {"last heading without line end", "[s]", nullptr},
      {"heading followed by text", "[s] x\n", nullptr},
      {"quoted value followed by text", "[s]\nk = \"v\" x\n", nullptr},
      {"heading without ]", "[s\n", nullptr},
      {"empty heading", "[]\n", nullptr},
      {"hash in double quotes", "[s]\nk = \"ab#c\"\n", nullptr},
      {"line end in single quotes", "[s]\nk = 'ab\n", nullptr},
      {"tab stops", "[s]\nk\t= \"v\n", nullptr},
      {"CRLF line count", "[s]\r\n\r\nk = v\r\nbad\r\n", nullptr},
      {"LF CR counts once", "[s]\n\rbad\n", nullptr},
      {"CR line count", "[s]\rk = v\rbad\r", nullptr},
      {"continuation swallows the last line end", "[s]\nk = a\\\n", nullptr},
  };
  const std::vector<std::string> messages = {
      expected(eoi, 2, 1),         expected(eoi, 2, 1),        expected(eoi, 2, 1),
      expected(eoi, 1, 1),         expected(eoi, 3, 1),        expected(eoi, 2, 1),
      expected(empty_line, 2, 6),  expected(empty_line, 2, 10), expected(empty_line, 1, 4),
      expected(empty_line, 1, 4),  expected(empty_line, 2, 8), expected(bracket, 1, 3),
      expected(name, 1, 2),        expected(dquote, 2, 8),     expected(squote, 2, 8),
      expected(dquote, 2, 9),      expected(eoi, 4, 1),        expected(eoi, 2, 1),
      expected(eoi, 3, 1),         expected(empty_line, 3, 1),
  };
  ASSERT_EQ(cases.size(), messages.size());
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(cases[n].what);
    auto r = parse(cases[n].text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(messages[n], r.text);
  }
}

TEST_F(conf_file, InvalidUtf8ParsesNothing) {
  ConfFile cf;
  std::ostringstream err;
  ASSERT_TRUE(cf.parse_buffer("[old]\nk=v\n", &err));
  EXPECT_FALSE(cf.parse_buffer("[s]\nk=v\nj=\xff\n[t]\n", &err));
  EXPECT_EQ("parse error: invalid UTF-8 found at line 3", err.str());
  // Overlong and surrogate forms are refused too.
  for (const char* bad : {"k=\xc0\x80\n", "k=\xed\xa0\x80\n"}) {
    std::ostringstream e;
    EXPECT_FALSE(cf.parse_buffer(bad, &e));
    EXPECT_EQ("parse error: invalid UTF-8 found at line 1", e.str());
  }
}

TEST_F(conf_file, SuccessfulParseReplacesContent) {
  ConfFile cf;
  std::ostringstream err;
  ASSERT_TRUE(cf.parse_buffer("[a]\nx=1\n", &err));
  ASSERT_TRUE(cf.parse_buffer("[b]\ny=2\n", &err));
  EXPECT_EQ(1u, cf.size());
  EXPECT_EQ(0u, cf.count("a"));
  ASSERT_TRUE(cf.parse_buffer("z = 3\n", &err));
  ASSERT_EQ(1u, cf.size());
  EXPECT_EQ("global", cf.begin()->first);
  EXPECT_EQ("global", cf.begin()->second.name);
}

TEST_F(conf_file, Read) {
  ConfFile cf;
  std::ostringstream err;
  ASSERT_TRUE(cf.parse_buffer("[osd.0]\nosd data  dir = /var/x\n[ spaced ]\nk = v\n", &err));
  std::string val = "untouched";
  EXPECT_EQ(0, cf.read("osd.0", "  osd \t data dir ", val));
  EXPECT_EQ("/var/x", val);
  EXPECT_EQ(0, cf.read("osd.0", "osd_data_dir", val));
  val = "untouched";
  EXPECT_EQ(-ENOENT, cf.read("osd.0", "osd-data-dir", val));
  EXPECT_EQ(-ENOENT, cf.read("OSD.0", "osd_data_dir", val));
  EXPECT_EQ(-ENOENT, cf.read("osd.1", "osd_data_dir", val));
  EXPECT_EQ(-ENOENT, cf.read("spaced", "k", val));
  EXPECT_EQ("untouched", val);
  EXPECT_EQ(0, cf.read(" spaced ", "k", val));
  EXPECT_EQ("v", val);
  // Lookups by string view find sections without copying names.
  std::string_view name = "osd.0";
  EXPECT_NE(cf.end(), cf.find(name));
}

TEST_F(conf_file, NormalizeKeyName) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"osd_data", "osd_data"},     {"  osd   data \t", "osd_data"},
      {"a\t \nb", "a_b"},           {"Mixed-Case_key", "Mixed-Case_key"},
      {" \t \n", ""},               {"", ""},
      {"a  b  c", "a_b_c"},         {"a__b", "a__b"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(out, ConfFile::normalize_key_name(in)) << "'" << in << "'";
  }
  EXPECT_EQ(conf_line_t("a  b", "x").key, conf_line_t("a_b", "y").key);
  EXPECT_EQ(conf_line_t("a  b", "x"), conf_line_t("a_b", "y"));
  EXPECT_EQ("v w", conf_line_t("k", " \t v w \r\n").val);
}

TEST_F(conf_file, ConstructorsMerge) {
  ConfFile cf({conf_section_t("s", {conf_line_t("a", "1"), conf_line_t("b", "2")}),
               conf_section_t("s", {conf_line_t("a", "3")}),
               conf_section_t("t", {conf_line_t("a", "4")})});
  std::ostringstream out;
  out << cf;
  EXPECT_EQ("[s]\n\ta = \"3\"\n\tb = \"2\"\n[t]\n\ta = \"4\"\n", out.str());

  std::ostringstream line;
  line << conf_line_t(" my key ", " my value ");
  EXPECT_EQ("conf_line_t(key = 'my_key', val='my value')", line.str());

  // Nothing is escaped.
  std::ostringstream raw;
  raw << ConfFile(conf_line_t("k", "a\"b\\c"));
  EXPECT_EQ("[global]\n\tk = \"a\"b\\c\"\n", raw.str());
}

TEST_F(conf_file, OldStyleSectionNames) {
  const std::vector<std::string> prefixes = {"mds", "mon", "osd"};
  struct old_style_case {
    std::vector<const char*> sections;
    const char* message;
  };
  const std::vector<old_style_case> cases = {
      {{"osd.0", "osd", "global", "mon.a", "client.admin"}, ""},
      {{"osd0", "mon_a", "osd.1", "mds"},
       "ERROR! old-style section name(s) found: mon_a, osd0. Please use the new style "
       "section names that include a period."},
  };
  for (const auto& c : cases) {
    std::vector<conf_section_t> sections;
    for (const char* name : c.sections) {
      sections.emplace_back(name, std::vector<conf_line_t>{});
    }
    ConfFile cf(sections);
    std::ostringstream out;
    cf.check_old_style_section_names(prefixes, out);
    EXPECT_EQ(c.message, out.str());
    EXPECT_EQ(c.sections.size(), cf.size());
  }
  // A prefix longer than 3 characters still tests index 3.
  ConfFile cf({conf_section_t("osd.x", {})});
  std::ostringstream out;
  cf.check_old_style_section_names({"osd.x"}, out);
  EXPECT_EQ("", out.str());
}

TEST_F(conf_file, ParsesFile) {
  std::string path = write_file("vexo.conf", "[global]\nfsid = 1234\n[osd]\n\tosd data = /d\n");
  ConfFile cf;
  std::ostringstream warnings;
  ASSERT_EQ(0, cf.parse_file(path, &warnings)) << warnings.str();
  std::string val;
  EXPECT_EQ(0, cf.read("osd", "osd_data", val));
  EXPECT_EQ("/d", val);

  // A failed parse is -EINVAL with the parser's message; a new parse empties
  // the object first.
  path = write_file("bad.conf", "[global]\nfsid = 1234");
  EXPECT_EQ(-EINVAL, cf.parse_file(path, &warnings));
  EXPECT_EQ(expected("<empty_line>", 2, 12), warnings.str());
}

TEST_F(conf_file, FileSystemErrors) {
  ConfFile cf;
  {
    std::ostringstream warnings;
    EXPECT_EQ(-ENOENT, cf.parse_file(dir + "/missing.conf", &warnings));
    EXPECT_EQ("parse_file: No such file or directory", warnings.str());
  }
  {
    std::ostringstream warnings;
    EXPECT_EQ(-EISDIR, cf.parse_file(dir, &warnings));
    EXPECT_EQ("parse_file: Is a directory", warnings.str());
  }
  // Devices, pipes and sockets read as empty.
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  for (const std::string& path : {std::string("/dev/null"), fifo}) {
    SCOPED_TRACE(path);
    std::ostringstream warnings;
    cf.emplace("stale", conf_section_t());
    EXPECT_EQ(0, cf.parse_file(path, &warnings));
    EXPECT_TRUE(cf.empty());
    EXPECT_EQ("", warnings.str());
  }
}

TEST_F(conf_file, UnreadableFileIsAnError) {
  std::string path = write_file("secret.conf", "[global]\nk = v\n");
  ASSERT_EQ(0, ::chmod(path.c_str(), 0));
  // Run as an unprivileged user, in a child process.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) {
          ::_exit(100);
        }
        ConfFile cf;
        std::ostringstream warnings;
        int r = cf.parse_file(path, &warnings);
        fprintf(stderr, "%s\n", warnings.str().c_str());
        ::_exit(-r);
      },
      ::testing::ExitedWithCode(EACCES), "parse_file: Permission denied");
}

TEST_F(conf_file, SizeLimit) {
  ConfFile cf;
  std::string big = sparse_file("big.conf", ConfFile::max_file_size + 1, "[global]\n");
  std::ostringstream warnings;
  EXPECT_EQ(-EINVAL, cf.parse_file(big, &warnings));
  EXPECT_EQ("parse_file: config file '" + big +
                "' is 1073741825 bytes, but the maximum is 1073741824",
            warnings.str());

  // Exactly the limit is read; the bad first byte makes the parse fail at
  // once.
  std::string limit = sparse_file("limit.conf", ConfFile::max_file_size, "\xff");
  std::ostringstream limit_warnings;
  EXPECT_EQ(-EINVAL, cf.parse_file(limit, &limit_warnings));
  EXPECT_EQ("parse error: invalid UTF-8 found at line 1", limit_warnings.str());
}

TEST_F(conf_file, ParseBufferlist) {
  ConfFile cf;
  vexo::bufferlist empty;
  EXPECT_EQ(0, cf.parse_bufferlist(&empty, nullptr));
  EXPECT_TRUE(cf.empty());

  // Bytes spread over several segments.
  vexo::bufferlist bl;
  bl.append(vexo::bufferptr(vexo::buffer::create_static(5, const_cast<char*>("[s]\nk"))));
  bl.append(vexo::bufferptr(vexo::buffer::create_static(4, const_cast<char*>(" = v"))));
  bl.append("\n");
  ASSERT_EQ(0, cf.parse_bufferlist(&bl, nullptr));
  std::string val;
  EXPECT_EQ(0, cf.read("s", "k", val));
  EXPECT_EQ("v", val);

  vexo::bufferlist bad;
  bad.append("[s]\nk = v");
  EXPECT_EQ(-EINVAL, cf.parse_bufferlist(&bad, nullptr));
  std::ostringstream warnings;
  EXPECT_EQ(-EINVAL, cf.parse_bufferlist(&bad, &warnings));
  EXPECT_EQ(expected("<empty_line>", 2, 6), warnings.str());
}

TEST_F(conf_file, TextsOf2GiBAreRefused) {
  constexpr size_t size = size_t{1} << 31;
  // Address space only: nothing may be read from it.
  void* p = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(MAP_FAILED, p);
  ConfFile cf;
  std::ostringstream err;
  EXPECT_FALSE(cf.parse_buffer(std::string_view(static_cast<char*>(p), size), &err));
  EXPECT_EQ("parse error: text of 2147483648 bytes exceeds the maximum of 2147483647 bytes",
            err.str());

  vexo::bufferlist bl;
  bl.append(vexo::bufferptr(vexo::buffer::create_static(size / 2, static_cast<char*>(p))));
  bl.append(vexo::bufferptr(
      vexo::buffer::create_static(size / 2, static_cast<char*>(p) + size / 2)));
  std::ostringstream warnings;
  EXPECT_EQ(-EINVAL, cf.parse_bufferlist(&bl, &warnings));
  EXPECT_EQ(err.str(), warnings.str());
  bl.clear();
  ::munmap(p, size);
}

}  // namespace test_conf_file
