#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/errno.h"
#include "common/escape.h"
#include "common/hex.h"
#include "common/url_escape.h"
#include "common/utf8.h"

namespace test_escape {

using namespace std::string_literals;

std::string xml_buffer(const std::string& in) {
  std::vector<char> out(escape_xml_attr_len(in.c_str()));
  escape_xml_attr(in.c_str(), out.data());
  EXPECT_EQ(std::strlen(out.data()) + 1, out.size()) << "length function disagrees";
  return out.data();
}

std::string json_buffer(const std::string& in) {
  std::vector<char> out(escape_json_attr_len(in.data(), in.size()));
  escape_json_attr(in.data(), in.size(), out.data());
  EXPECT_EQ(std::strlen(out.data()) + 1, out.size()) << "length function disagrees";
  return out.data();
}

template <typename Escaper>
std::string stream_escape(const std::string& in) {
  std::ostringstream os;
  os << Escaper(in);
  return os.str();
}

std::string bytes(std::initializer_list<unsigned> values) {
  std::string s;
  for (unsigned v : values) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

TEST(escape, CppStrerror) {
  const std::string text = cpp_strerror(2);
  EXPECT_EQ(text, "(2) " + std::string(strerror(2)));
  EXPECT_EQ(cpp_strerror(-2), text);
  EXPECT_EQ(cpp_strerror(0).rfind("(0) ", 0), 0u);
  EXPECT_EQ(cpp_strerror(-123456).rfind("(123456) ", 0), 0u);
  // The magnitude of INT_MIN does not fit an int.
  EXPECT_EQ(cpp_strerror(INT_MIN).rfind("(2147483648) ", 0), 0u);
}

TEST(escape, XmlAttr) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"\t\n\r\x7f", "\t\n&#x0d;&#x7f;"},
      {"\x01\x08\x0b\x1f", "&#x01;&#x08;&#x0b;&#x1f;"},
      {"\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
      {"a<b>c", "a&lt;b&gt;c"},
      {bytes({0x80, 0xc3, 0xa9, 0xff}), bytes({0x80, 0xc3, 0xa9, 0xff})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input '" + c.in + "'");
    EXPECT_EQ(xml_buffer(c.in), c.out);
    EXPECT_EQ(stream_escape<xml_stream_escaper>(c.in), c.out);
  }
  // A view may hold NUL, which the buffer form cannot see.
  EXPECT_EQ(stream_escape<xml_stream_escaper>("a\0b"s), "a&#x00;b");
  EXPECT_EQ(escape_xml_attr_len("\x01\"&'<>a"), 6u + 6 + 5 + 6 + 4 + 4 + 1 + 1);
}

TEST(escape, JsonAttr) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"plain/text", "plain/text"},
      {"\\\"\t\x01", "\\\\\\\"\\t\\u0001"},
      {"\r\n", "\\u000d\\n"},
      {"\x08\x0b\x1f\x7f", "\\u0008\\u000b\\u001f\\u007f"},
      {"a\0b"s, "a\\u0000b"},
      {bytes({0x80, 0xc3, 0xa9, 0xff}), bytes({0x80, 0xc3, 0xa9, 0xff})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input '" + c.in + "'");
    EXPECT_EQ(json_buffer(c.in), c.out);
    EXPECT_EQ(stream_escape<json_stream_escaper>(c.in), c.out);
  }
  EXPECT_EQ(escape_json_attr_len("", 0), 1u);
  EXPECT_EQ(escape_json_attr_len("\x01\t\"\\a", 5), 6u + 2 + 2 + 2 + 1 + 1);
}

// The escapers must neither be disturbed by nor disturb the caller's
// formatting: left alignment, upper-case hex and a shown base would all
// corrupt a numeric escape.
TEST(escape, StreamEscapersKeepStreamFormatting) {
  std::ostringstream os;
  os << std::left << std::uppercase << std::showbase << std::oct << std::setfill('*');
  const auto flags = os.flags();
  os << xml_stream_escaper("\x01<") << '|' << json_stream_escaper("\x1b\"");
  EXPECT_EQ(os.str(), "&#x01;&lt;|\\u001b\\\"");
  EXPECT_EQ(os.flags(), flags);
  EXPECT_EQ(os.fill(), '*');
  os << std::setw(4) << 8;
  EXPECT_EQ(os.str(), "&#x01;&lt;|\\u001b\\\"010*");
}

TEST(escape, Url) {
  struct Case {
    std::string raw;
    std::string escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"a b", "a%20b"},
      {"/path/to-file_1.txt~", "/path/to-file_1.txt~"},
      {bytes({0xc3, 0xa9}), "%c3%a9"},
      {"a+b=c&d?%", "a%2bb%3dc%26d%3f%25"},
      {"\0\x7f"s, "%00%7f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("raw '" + c.raw + "'");
    EXPECT_EQ(url_escape(c.raw), c.escaped);
    EXPECT_EQ(url_unescape(c.escaped), c.raw);
  }
  EXPECT_EQ(url_unescape("%2F%2f"), "//");
  EXPECT_EQ(url_unescape("a+b"), "a+b");
}

TEST(escape, UrlUnescapeRejectsBadEscapes) {
  struct Case {
    std::string in;
    size_t pos;
  };
  const Case cases[] = {
      {"ab%2", 4}, {"ab%", 3}, {"%g0", 1}, {"%0g", 2}, {"x%%41", 2}, {"%-1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input '" + c.in + "'");
    try {
      url_unescape(c.in);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                "invalid escaped string at pos " + std::to_string(c.pos) + " of '" + c.in + "'");
    }
  }
}

TEST(escape, EncodeDecodeUtf8) {
  struct Case {
    unsigned long cp;
    std::string encoded;
  };
  const Case cases[] = {
      {0x00, bytes({0x00})},
      {0x41, "A"},
      {0x7f, bytes({0x7f})},
      {0x80, bytes({0xc2, 0x80})},
      {0xe9, bytes({0xc3, 0xa9})},
      {0x7ff, bytes({0xdf, 0xbf})},
      {0x800, bytes({0xe0, 0xa0, 0x80})},
      {0x20ac, bytes({0xe2, 0x82, 0xac})},
      {0x1f600, bytes({0xf0, 0x9f, 0x98, 0x80})},
      {0x10ffff, bytes({0xf4, 0x8f, 0xbf, 0xbf})},
      {0x1fffff, bytes({0xf7, 0xbf, 0xbf, 0xbf})},
      {0x200000, bytes({0xf8, 0x88, 0x80, 0x80, 0x80})},
      {0x3ffffff, bytes({0xfb, 0xbf, 0xbf, 0xbf, 0xbf})},
      {0x4000000, bytes({0xfc, 0x84, 0x80, 0x80, 0x80, 0x80})},
      {0x7fffffff, bytes({0xfd, 0xbf, 0xbf, 0xbf, 0xbf, 0xbf})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp);
    unsigned char buf[6] = {};
    const int n = encode_utf8(c.cp, buf);
    ASSERT_EQ(n, static_cast<int>(c.encoded.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), c.encoded);
    EXPECT_EQ(decode_utf8(buf, n), c.cp);
  }
  unsigned char buf[6] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
  EXPECT_EQ(encode_utf8(0x80000000UL, buf), -1);
  EXPECT_EQ(encode_utf8(~0UL, buf), -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "UUUUUU");
  // Surrogates encode, but do not decode.
  EXPECT_EQ(encode_utf8(0xd800, buf), 3);
  EXPECT_EQ(decode_utf8(buf, 3), 0xffffffffUL);
}

TEST(escape, DecodeUtf8RejectsBadInput) {
  struct Case {
    std::string in;
    int n;
    unsigned long cp;
  };
  const unsigned long bad = 0xffffffffUL;
  const Case cases[] = {
      {bytes({0xc0, 0x80}), 2, 0},  // overlong forms are not refused here
      {bytes({0xc3, 0xa9}), 2, 0xe9},
      {bytes({0x41}), 0, bad},
      {bytes({0x41}), -1, bad},
      {bytes({0x80}), 1, bad},
      {bytes({0x41, 0x80}), 2, bad},  // lead below 0x80
      {bytes({0xc3, 0xa9}), 3, bad},  // count does not match the lead
      {bytes({0xe2, 0x82, 0xac}), 2, bad},
      {bytes({0x80, 0x80}), 2, bad},        // one leading bit
      {bytes({0xc3, 0x29}), 2, bad},        // bad continuation
      {bytes({0xef, 0xbf, 0xbe}), 3, bad},  // U+FFFE
      {bytes({0xef, 0xbf, 0xbf}), 3, bad},  // U+FFFF
      {bytes({0xed, 0xbf, 0xbf}), 3, bad},  // U+DFFF
      {bytes({0xfe, 0x83, 0xbf, 0xbf, 0xbf, 0xbf, 0xbf}), 7, bad},
      {bytes({0xff, 0xbf, 0xbf, 0xbf, 0xbf, 0xbf, 0xbf, 0xbf}), 8, bad},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(decode_utf8(reinterpret_cast<const unsigned char*>(c.in.data()), c.n), c.cp);
  }
}

TEST(escape, CheckUtf8) {
  struct Case {
    std::string in;
    int result;
  };
  const Case cases[] = {
      {"", 0},
      {"plain ascii", 0},
      {bytes({0xc3, 0xa9}), 0},
      {bytes({0xf4, 0x8f, 0xbf, 0xbf}), 0},
      {bytes({0xe0, 0xa0, 0x80, 0xed, 0x9f, 0xbf}), 0},
      {bytes({0xc0, 0x80}), 1},              // overlong
      {bytes({0xc1, 0xbf}), 1},              // overlong
      {bytes({0xe0, 0x9f, 0xbf}), 1},        // overlong
      {bytes({0xf0, 0x8f, 0xbf, 0xbf}), 1},  // overlong
      {bytes({0xed, 0xa0, 0x80}), 1},        // surrogate
      {bytes({0xf4, 0x90, 0x80, 0x80}), 1},  // above U+10FFFF
      {bytes({0xf5, 0x80, 0x80, 0x80}), 1},
      {bytes({0x41, 0xf0, 0x9f, 0x98}), 2},  // cut short
      {bytes({0x41, 0x42, 0x80}), 3},        // stray continuation
      {bytes({0xc3, 0xa9, 0xc3}), 3},
      {bytes({0xc3, 0xa9, 0xe2, 0x28, 0xac}), 3},  // bad second byte
      {bytes({0xfe}), 1},
      {"a\0b"s, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    EXPECT_EQ(check_utf8(c.in.data(), static_cast<int>(c.in.size())), c.result);
  }
  EXPECT_EQ(check_utf8_cstr("\xc3\xa9"
                            "a\xc0"),
            4);
  EXPECT_EQ(check_utf8_cstr(""), 0);
}

TEST(escape, ControlCharacters) {
  EXPECT_FALSE(is_control_character(0));
  for (int c = 1; c <= 31; ++c) {
    EXPECT_TRUE(is_control_character(c)) << c;
  }
  EXPECT_TRUE(is_control_character(127));
  for (int c : {32, 65, 126, 128, 255, -1}) {
    EXPECT_FALSE(is_control_character(c)) << c;
  }

  struct Case {
    std::string in;
    int result;
  };
  const Case cases[] = {
      {"", 0},
      {"ab\x1b", 3},
      {"a\0b"s, 0},  // NUL is not a hit
      {"\0\0\t"s, 3},
      {"abc\x7f", 4},
      {bytes({0x80, 0xff, 0x9b}), 0},  // high bytes are not control characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(check_for_control_characters(c.in.data(), static_cast<int>(c.in.size())), c.result);
  }
  EXPECT_EQ(check_for_control_characters_cstr("abc\ndef"), 4);
  EXPECT_EQ(check_for_control_characters_cstr("abc"), 0);
}

TEST(escape, Hex2str) {
  std::string data;
  for (int i = 0; i <= 0x10; ++i) {
    data.push_back(static_cast<char>(i));
  }
  const std::string full = "00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f  \n10 ";

  struct Case {
    int buflen;
    std::string out;
  };
  const Case cases[] = {
      {200, full},
      {static_cast<int>(full.size()) + 1, full},
      {static_cast<int>(full.size()), full.substr(0, full.size() - 1)},
      {5, "00 0"},
      {4, "00 "},
      {1, ""},
      {26, full.substr(0, 25)},  // stops inside the extra space run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buflen);
    std::vector<char> buf(c.buflen + 8, '#');
    hex2str(data.data(), static_cast<int>(data.size()), buf.data(), c.buflen);
    EXPECT_EQ(std::string(buf.data()), c.out);
    for (size_t i = c.buflen; i < buf.size(); ++i) {
      EXPECT_EQ(buf[i], '#') << "written past the buffer at " << i;
    }
  }

  char untouched[4] = {'#', '#', '#', '\0'};
  hex2str(data.data(), 0, untouched, 4);
  hex2str(data.data(), 3, untouched, 0);
  EXPECT_STREQ(untouched, "###");

  // Bytes at and above 0x80 print as two digits.
  char buf[16];
  hex2str("\x80\xff", 2, buf, sizeof(buf));
  EXPECT_STREQ(buf, "80 ff ");

  EXPECT_EQ(hexdump("ignored", data.data(), static_cast<int>(data.size())), full);
  EXPECT_EQ(hexdump("ignored", "\xab", 1), "ab ");
  EXPECT_EQ(hexdump("ignored", data.data(), 0), "");
  // 32 bytes: the layout's densest case still fits 4 bytes per input byte.
  const std::string line(32, 'A');
  const std::string dumped = hexdump("", line.data(), 32);
  EXPECT_EQ(dumped.size(), 16u * 3 + 1 + 2 + 16 * 3 + 1);
  EXPECT_EQ(dumped.substr(dumped.size() - 3), "41 ");
}

}  // namespace test_escape
