#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "include/buffer_error.h"
#include "include/denc_varint.h"
#include "include/encoding.h"
#include "include/encoding_containers.h"
#include "include/mempool.h"
#include "include/utime.h"
#include "include/uuid.h"
#include "support/encoding_check.h"

using vexo::bufferlist;
using vexo::bufferptr;
using vexo::test::bytes_of;
using vexo::test::hex_of;
namespace buffer = vexo::buffer;

namespace test_encoding_cc {

// A list over the bytes given in hex ("ac 02").
bufferlist from_hex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    i += 2;
  }
  bufferlist bl;
  bl.append(bytes);
  return bl;
}

template <typename T>
bufferlist encoded(const T& v) {
  bufferlist bl;
  vexo::encode(v, bl);
  return bl;
}

template <typename T>
T decoded(const bufferlist& bl) {
  T v{};
  auto it = bl.cbegin();
  vexo::decode(v, it);
  EXPECT_EQ(it.get_off(), bl.length());
  return v;
}

// The text of a malformed_input, without the error code's rendering.
std::string malformed_text(const buffer::malformed_input& e) {
  const std::string what = e.what();
  const std::string suffix = ": Malformed input [buffer:3]";
  EXPECT_TRUE(what.ends_with(suffix)) << what;
  return what.substr(0, what.size() - suffix.size());
}

// Runs f, which must throw malformed_input, and returns its text.
template <typename F>
std::string malformed_from(F&& f) {
  try {
    f();
  } catch (const buffer::malformed_input& e) {
    return malformed_text(e);
  }
  ADD_FAILURE() << "no malformed_input";
  return {};
}

enum class small_enum : uint16_t { a = 0x0102 };
enum plain_enum : int32_t { plain_value = -2 };

// ---------------------------------------------------------------------------
// Field layouts.

struct LayoutCase {
  const char* name;
  std::function<void(bufferlist&)> encode;
  const char* hex;
};

TEST(encoding, ScalarAndStringLayouts) {
  const bufferlist payload = from_hex("78 79");
  const LayoutCase cases[] = {
      {"u8", [](bufferlist& bl) { vexo::encode(uint8_t{0xab}, bl); }, "ab"},
      {"s8", [](bufferlist& bl) { vexo::encode(int8_t{-1}, bl); }, "ff"},
      {"char", [](bufferlist& bl) { vexo::encode('A', bl); }, "41"},
      {"u16", [](bufferlist& bl) { vexo::encode(uint16_t{0x1234}, bl); }, "34 12"},
      {"s16", [](bufferlist& bl) { vexo::encode(int16_t{-2}, bl); }, "fe ff"},
      {"u32", [](bufferlist& bl) { vexo::encode(uint32_t{0x12345678}, bl); }, "78 56 34 12"},
      {"s32", [](bufferlist& bl) { vexo::encode(int32_t{-1}, bl); }, "ff ff ff ff"},
      {"u64", [](bufferlist& bl) { vexo::encode(uint64_t{0x0102030405060708}, bl); },
       "08 07 06 05 04 03 02 01"},
      {"s64 min",
       [](bufferlist& bl) { vexo::encode(std::numeric_limits<int64_t>::min(), bl); },
       "00 00 00 00 00 00 00 80"},
      {"bool true", [](bufferlist& bl) { vexo::encode(true, bl); }, "01"},
      {"bool false", [](bufferlist& bl) { vexo::encode(false, bl); }, "00"},
      {"float", [](bufferlist& bl) { vexo::encode(1.0f, bl); }, "00 00 80 3f"},
      {"double", [](bufferlist& bl) { vexo::encode(-2.0, bl); }, "00 00 00 00 00 00 00 c0"},
      {"enum class", [](bufferlist& bl) { vexo::encode(small_enum::a, bl); }, "02 01"},
      {"plain enum", [](bufferlist& bl) { vexo::encode(plain_value, bl); }, "fe ff ff ff"},
      {"empty string", [](bufferlist& bl) { vexo::encode(std::string(), bl); }, "00 00 00 00"},
      {"string", [](bufferlist& bl) { vexo::encode(std::string("abc"), bl); },
       "03 00 00 00 61 62 63"},
      {"string_view", [](bufferlist& bl) { vexo::encode(std::string_view("ab"), bl); },
       "02 00 00 00 61 62"},
      {"text", [](bufferlist& bl) { vexo::encode("ab", bl); }, "02 00 00 00 61 62"},
      {"buffer list", [&](bufferlist& bl) { vexo::encode(payload, bl); }, "02 00 00 00 78 79"},
      {"empty buffer list", [](bufferlist& bl) { vexo::encode(bufferlist(), bl); },
       "00 00 00 00"},
      {"buffer ptr", [](bufferlist& bl) { vexo::encode(bufferptr("xyz", 3), bl); },
       "03 00 00 00 78 79 7a"},
      {"utime_t", [](bufferlist& bl) { vexo::encode(utime_t(0x01020304, 5), bl); },
       "04 03 02 01 05 00 00 00"},
      {"uuid_d",
       [](bufferlist& bl) {
         uuid_d u;
         ASSERT_TRUE(u.parse("01234567-89ab-cdef-0123-456789abcdef"));
         vexo::encode(u, bl);
       },
       "01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bufferlist bl;
    c.encode(bl);
    EXPECT_EQ(hex_of(bl), c.hex);
  }
}

TEST(encoding, ContainerLayouts) {
  const LayoutCase cases[] = {
      {"vector", [](bufferlist& bl) { vexo::encode(std::vector<uint16_t>{1, 2}, bl); },
       "02 00 00 00 01 00 02 00"},
      {"empty vector", [](bufferlist& bl) { vexo::encode(std::vector<uint64_t>{}, bl); },
       "00 00 00 00"},
      {"vector of strings",
       [](bufferlist& bl) { vexo::encode(std::vector<std::string>{"a", ""}, bl); },
       "02 00 00 00 01 00 00 00 61 00 00 00 00"},
      {"vector of bool",
       [](bufferlist& bl) { vexo::encode(std::vector<bool>{true, false}, bl); },
       "02 00 00 00 01 00"},
      {"list", [](bufferlist& bl) { vexo::encode(std::list<uint8_t>{7, 8}, bl); },
       "02 00 00 00 07 08"},
      {"deque", [](bufferlist& bl) { vexo::encode(std::deque<int16_t>{-1}, bl); },
       "01 00 00 00 ff ff"},
      {"set, ascending", [](bufferlist& bl) { vexo::encode(std::set<uint32_t>{3, 1}, bl); },
       "02 00 00 00 01 00 00 00 03 00 00 00"},
      {"map",
       [](bufferlist& bl) {
         vexo::encode(std::map<std::string, uint8_t>{{"b", 2}, {"a", 1}}, bl);
       },
       "02 00 00 00 01 00 00 00 61 01 01 00 00 00 62 02"},
      {"unordered_map",
       [](bufferlist& bl) { vexo::encode(std::unordered_map<uint8_t, bool>{{5, true}}, bl); },
       "01 00 00 00 05 01"},
      {"pair",
       [](bufferlist& bl) { vexo::encode(std::pair<uint8_t, uint16_t>{1, 2}, bl); },
       "01 02 00"},
      {"tuple",
       [](bufferlist& bl) {
         vexo::encode(std::tuple<uint8_t, std::string, bool>{9, "z", true}, bl);
       },
       "09 01 00 00 00 7a 01"},
      {"optional, empty", [](bufferlist& bl) { vexo::encode(std::optional<uint32_t>{}, bl); },
       "00"},
      {"optional, present",
       [](bufferlist& bl) { vexo::encode(std::optional<uint32_t>{7}, bl); }, "01 07 00 00 00"},
      {"array, no count",
       [](bufferlist& bl) { vexo::encode(std::array<uint16_t, 3>{1, 2, 3}, bl); },
       "01 00 02 00 03 00"},
      {"pool vector",
       [](bufferlist& bl) { vexo::encode(mempool::unittest_1::vector<uint16_t>{1, 2}, bl); },
       "02 00 00 00 01 00 02 00"},
      {"pool map",
       [](bufferlist& bl) {
         vexo::encode(mempool::unittest_1::map<uint8_t, std::string>{{1, "x"}}, bl);
       },
       "01 00 00 00 01 01 00 00 00 78"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bufferlist bl;
    c.encode(bl);
    EXPECT_EQ(hex_of(bl), c.hex);
  }
}

TEST(encoding, ValuesRoundTrip) {
  EXPECT_EQ(decoded<int64_t>(encoded(int64_t{-5})), -5);
  EXPECT_EQ(decoded<double>(encoded(0.25)), 0.25);
  EXPECT_EQ(decoded<small_enum>(encoded(small_enum::a)), small_enum::a);
  EXPECT_EQ(decoded<std::string>(encoded(std::string(300, 'q'))), std::string(300, 'q'));
  using nested = std::map<std::string, std::vector<std::pair<uint32_t, std::string>>>;
  const nested n{{"k", {{1, "a"}, {2, "b"}}}, {"l", {}}};
  EXPECT_EQ(decoded<nested>(encoded(n)), n);
  const std::unordered_map<uint64_t, std::set<std::string>> u{{1, {"x", "y"}}, {2, {}}};
  EXPECT_EQ((decoded<std::unordered_map<uint64_t, std::set<std::string>>>(encoded(u))), u);
  using mixed = std::tuple<std::optional<std::string>, std::array<uint8_t, 2>, bool>;
  const mixed t{"o", {1, 2}, false};
  EXPECT_EQ(decoded<mixed>(encoded(t)), t);
  const mempool::unittest_1::vector<uint32_t> pooled{1, 2, 3};
  EXPECT_EQ(decoded<std::vector<uint32_t>>(encoded(pooled)), (std::vector<uint32_t>{1, 2, 3}));
}

// Around the string's inline capacity and the inline copy's bounds, into an
// empty and into a long target, in every layout.
TEST(encoding, StringsOfEveryLength) {
  for (size_t len : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 100, 5000}) {
    std::string value;
    for (size_t i = 0; i < len; ++i) {
      value += static_cast<char>('a' + i % 26);
    }
    const std::string bytes = bytes_of(encoded(value));
    for (auto layout : {vexo::test::input_layout::contiguous,
                        vexo::test::input_layout::fragmented, vexo::test::input_layout::large}) {
      for (const std::string& before : {std::string(), std::string(40, 'z')}) {
        SCOPED_TRACE(testing::Message() << len << " " << vexo::test::layout_name(layout) << " "
                                        << before.size());
        const bufferlist in = vexo::test::layout_of(bytes, layout);
        std::string out = before;
        auto it = in.cbegin();
        vexo::decode(out, it);
        EXPECT_EQ(out, value);
        EXPECT_EQ(it.get_off(), bytes.size());
        // Inside a record, so that the denc decoders see it too.
        std::pair<uint8_t, std::string> rec{1, before};
        const bufferlist rec_in =
            vexo::test::layout_of(bytes_of(encoded(std::pair<uint8_t, std::string>{1, value})),
                                  layout);
        auto rit = rec_in.cbegin();
        vexo::decode(rec, rit);
        EXPECT_EQ(rec.second, value);
      }
    }
  }
}

TEST(encoding, BoolAcceptsAnyNonZeroByte) {
  const bufferlist two = from_hex("02");
  EXPECT_TRUE(decoded<bool>(two));
  EXPECT_FALSE(decoded<bool>(from_hex("00")));
  // In a vector, from a list cursor and from a pointer cursor.
  const bufferlist v = from_hex("03 00 00 00 00 02 ff");
  EXPECT_EQ(decoded<std::vector<bool>>(v), (std::vector<bool>{false, true, true}));
  bufferptr flat(v.front());
  auto pit = std::as_const(flat).begin();
  std::vector<bool> out;
  vexo::decode(out, pit);
  EXPECT_EQ(out, (std::vector<bool>{false, true, true}));
  // A presence byte other than 1 means present.
  EXPECT_EQ(decoded<std::optional<uint8_t>>(from_hex("05 2a")), std::optional<uint8_t>{42});
}

// ---------------------------------------------------------------------------
// Decoding semantics of containers.

TEST(encoding, DecodingReplacesTheTarget) {
  std::vector<std::string> v{"old", "values"};
  std::string s = "previous";
  bufferlist bufl = from_hex("aa bb");
  std::map<int32_t, int32_t> m{{9, 9}};
  bufferlist bl;
  vexo::encode(std::vector<std::string>{"n"}, bl);
  vexo::encode(std::string("x"), bl);
  vexo::encode(from_hex("01"), bl);
  vexo::encode(std::map<int32_t, int32_t>{{1, 2}}, bl);
  auto it = bl.cbegin();
  vexo::decode(v, it);
  vexo::decode(s, it);
  vexo::decode(bufl, it);
  vexo::decode(m, it);
  EXPECT_EQ(v, std::vector<std::string>{"n"});
  EXPECT_EQ(s, "x");
  EXPECT_EQ(hex_of(bufl), "01");
  EXPECT_EQ(m, (std::map<int32_t, int32_t>{{1, 2}}));
}

TEST(encoding, SetsCollapseAndMapsKeepTheLastValue) {
  EXPECT_EQ(decoded<std::set<uint8_t>>(from_hex("03 00 00 00 01 01 02")),
            (std::set<uint8_t>{1, 2}));
  EXPECT_EQ(decoded<std::multiset<uint8_t>>(from_hex("03 00 00 00 01 01 02")),
            (std::multiset<uint8_t>{1, 1, 2}));
  const bufferlist twice = from_hex("02 00 00 00 01 61 01 62");
  EXPECT_EQ((decoded<std::map<uint8_t, char>>(twice)), (std::map<uint8_t, char>{{1, 'b'}}));
  EXPECT_EQ((decoded<std::unordered_map<uint8_t, char>>(twice)),
            (std::unordered_map<uint8_t, char>{{1, 'b'}}));
  EXPECT_EQ((decoded<std::multimap<uint8_t, char>>(twice)).size(), 2u);
}

TEST(encoding, NoheadAndNoclearForms) {
  std::map<uint8_t, char> m{{1, 'z'}, {7, 'q'}};
  {
    const bufferlist bl = from_hex("02 00 00 00 01 61 02 62");
    auto it = bl.cbegin();
    vexo::decode_noclear(m, it);
    EXPECT_EQ(m, (std::map<uint8_t, char>{{1, 'a'}, {2, 'b'}, {7, 'q'}}));
  }
  // The count is carried elsewhere; fixed-width elements come in one copy.
  bufferlist bl;
  const std::vector<uint64_t> wide{1, 2, 3};
  const std::vector<std::string> names{"a", "bc"};
  vexo::encode_nohead(wide, bl);
  vexo::encode_nohead(names, bl);
  EXPECT_EQ(bl.length(), 3 * 8 + 4 + 1 + 4 + 2u);
  std::vector<uint64_t> wide_out{9};
  std::list<std::string> names_out{"stale"};
  std::set<uint64_t> none{5};
  auto it = bl.cbegin();
  vexo::decode_nohead(3, wide_out, it);
  vexo::decode_nohead(2, names_out, it);
  // A count of zero leaves an empty container, not the previous contents.
  vexo::decode_nohead(0, none, it);
  EXPECT_EQ(wide_out, wide);
  EXPECT_EQ(names_out, (std::list<std::string>{"a", "bc"}));
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(it.end());
}

// Counts taken from the data never size an allocation before the bytes are
// there: each decode below fails with end_of_buffer having allocated nothing
// in its pool.
TEST(encoding, CraftedCountsAllocateNothing) {
  auto& pool = mempool::unittest_2::get_pool();
  const size_t before = pool.allocated_bytes();
  const bufferlist huge = from_hex("ff ff ff ff 01 02 03 04 05 06 07 08");
  const bufferlist huge_ptr_input = huge;
  {
    mempool::unittest_2::vector<uint64_t> v;
    auto it = huge.cbegin();
    EXPECT_THROW(vexo::decode(v, it), buffer::end_of_buffer);
    mempool::unittest_2::vector<uint32_t> w;
    auto it2 = huge.begin(4);
    EXPECT_THROW(vexo::decode_nohead(0x40000000, w, it2), buffer::end_of_buffer);
    mempool::unittest_2::set<uint64_t> s;
    auto it3 = huge.cbegin();
    EXPECT_THROW(vexo::decode(s, it3), buffer::end_of_buffer);
    mempool::unittest_2::map<uint32_t, uint32_t> m;
    auto it4 = huge.cbegin();
    EXPECT_THROW(vexo::decode(m, it4), buffer::end_of_buffer);
    // From a pointer cursor too.
    bufferptr flat(huge_ptr_input.front());
    auto pit = std::as_const(flat).begin();
    EXPECT_THROW(vexo::decode(v, pit), buffer::end_of_buffer);
    EXPECT_EQ(pool.allocated_bytes(), before);
  }
  // Strings, buffer lists and elements of no fixed width: the data runs out
  // long before the count.
  const bufferlist huge_strings = from_hex("ff ff ff ff 01 00 00 00 61");
  std::string s;
  EXPECT_THROW(decoded<std::string>(huge), buffer::end_of_buffer);
  EXPECT_THROW(decoded<bufferlist>(huge), buffer::end_of_buffer);
  EXPECT_THROW(decoded<std::vector<std::string>>(huge_strings), buffer::end_of_buffer);
  EXPECT_THROW((decoded<std::map<std::string, std::string>>(huge_strings)),
               buffer::end_of_buffer);
}

TEST(encoding, UuidIsUnchangedByAShortRead) {
  uuid_d u;
  ASSERT_TRUE(u.parse("01234567-89ab-cdef-0123-456789abcdef"));
  const uuid_d before = u;
  for (auto layout : {vexo::test::input_layout::contiguous, vexo::test::input_layout::fragmented}) {
    SCOPED_TRACE(vexo::test::layout_name(layout));
    const bufferlist short_input = vexo::test::layout_of(std::string(10, '\x11'), layout);
    auto it = short_input.cbegin();
    EXPECT_THROW(vexo::decode(u, it), buffer::end_of_buffer);
    EXPECT_EQ(u, before);
  }
}

// ---------------------------------------------------------------------------
// The classic envelope. rec_v1 .. rec_v3 are one record at three versions:
// v1 {a}, v2 {a, b} compat 1, v3 {a, b, c} compat 3.

struct rec_v1 {
  uint32_t a = 0;
  void encode(bufferlist& bl) const {
    auto env = vexo::encode_start(1, 1, bl);
    vexo::encode(a, bl);
    vexo::encode_finish(env, bl);
  }
  void decode(bufferlist::const_iterator& p) {
    auto env = vexo::decode_start(1, p);
    vexo::decode(a, p);
    vexo::decode_finish(env, p);
  }
};

struct rec_v2 {
  uint32_t a = 0;
  std::string b = "default";
  void encode(bufferlist& bl) const {
    auto env = vexo::encode_start(2, 1, bl);
    vexo::encode(a, bl);
    vexo::encode(b, bl);
    vexo::encode_finish(env, bl);
  }
  void decode(bufferlist::const_iterator& p) {
    auto env = vexo::decode_start(2, p);
    vexo::decode(a, p);
    if (env.struct_v >= 2) {
      vexo::decode(b, p);
    }
    vexo::decode_finish(env, p);
  }
};

struct rec_v3 {
  uint32_t a = 0;
  std::string b;
  uint64_t c = 0;
  void encode(bufferlist& bl) const {
    auto env = vexo::encode_start(3, 3, bl);
    vexo::encode(a, bl);
    vexo::encode(b, bl);
    vexo::encode(c, bl);
    vexo::encode_finish(env, bl);
  }
};

// Reads one more field than the record holds: overruns its body.
struct greedy_rec {
  uint32_t a = 0;
  uint32_t extra = 0;
  void decode(bufferlist::const_iterator& p) {
    auto env = vexo::decode_start(1, p);
    vexo::decode(a, p);
    vexo::decode(extra, p);
    vexo::decode_finish(env, p);
  }
};

constexpr const char* rec_v1_decode =
    "void test_encoding_cc::rec_v1::decode(vexo::buffer::v15_2_0::list::const_iterator&)";

TEST(encoding, EnvelopeBytes) {
  rec_v2 r;
  r.a = 7;
  r.b = "hi";
  EXPECT_EQ(hex_of(encoded(r)), "02 01 0a 00 00 00 07 00 00 00 02 00 00 00 68 69");
}

TEST(encoding, OldReadsNewAndNewReadsOld) {
  // Old reads new: the fields it does not know are skipped, and the next
  // record in the same list decodes.
  rec_v2 newer;
  newer.a = 11;
  newer.b = "trailing";
  rec_v1 next;
  next.a = 12;
  bufferlist bl;
  vexo::encode(newer, bl);
  vexo::encode(next, bl);
  auto it = bl.cbegin();
  rec_v1 older;
  vexo::decode(older, it);
  EXPECT_EQ(older.a, 11u);
  EXPECT_EQ(it.get_off(), encoded(newer).length());
  vexo::decode(older, it);
  EXPECT_EQ(older.a, 12u);
  EXPECT_TRUE(it.end());

  // New reads old: the v2 field keeps its default.
  rec_v2 from_old;
  auto it2 = std::as_const(bl).begin(encoded(newer).length());
  vexo::decode(from_old, it2);
  EXPECT_EQ(from_old.a, 12u);
  EXPECT_EQ(from_old.b, "default");
}

TEST(encoding, EnvelopeRefusesWhatItCannotRead) {
  // struct_compat equal to the decoder's version decodes.
  rec_v1 r;
  EXPECT_NO_THROW(r = decoded<rec_v1>(from_hex("05 01 04 00 00 00 2a 00 00 00")));
  EXPECT_EQ(r.a, 42u);

  struct Case {
    const char* name;
    const char* hex;
    std::string text;
  };
  const Case cases[] = {
      {"compat one above", "03 02 04 00 00 00 2a 00 00 00",
       std::string("Decoder at '") + rec_v1_decode + "' v=1 cannot decode v=3 minimal_decoder=2"},
      {"length beyond the data", "01 01 05 00 00 00 2a 00 00 00",
       std::string(rec_v1_decode) + " decode past end of struct encoding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bufferlist bl = from_hex(c.hex);
    EXPECT_EQ(malformed_from([&] { decoded<rec_v1>(bl); }), c.text);
  }
  // A newer record that old decoders must not read.
  rec_v3 v3;
  const bufferlist bl = encoded(v3);
  EXPECT_EQ(malformed_from([&] { decoded<rec_v2>(bl); }),
            "Decoder at 'void test_encoding_cc::rec_v2::decode(vexo::buffer::v15_2_0::list::"
            "const_iterator&)' v=2 cannot decode v=3 minimal_decoder=3");
  // A body shorter than the fields read fails at decode_finish.
  const bufferlist short_body = from_hex("01 01 04 00 00 00 2a 00 00 00 2b 00 00 00");
  EXPECT_EQ(malformed_from([&] { decoded<greedy_rec>(short_body); }),
            "void test_encoding_cc::greedy_rec::decode(vexo::buffer::v15_2_0::list::"
            "const_iterator&) decode past end of struct encoding");
}

// Legacy envelopes: compat from v3, length from v5.
struct legacy_rec {
  uint16_t a = 0;
  uint8_t struct_v = 0;
  void decode(bufferlist::const_iterator& p) {
    auto env = vexo::decode_start_legacy(6, 3, 5, p);
    vexo::decode(a, p);
    struct_v = env.struct_v;
    vexo::decode_finish(env, p);
  }
};

TEST(encoding, LegacyEnvelope) {
  struct Case {
    const char* hex;
    uint8_t struct_v;
    unsigned consumed;
  };
  const Case cases[] = {
      {"02 34 12 ff", 2, 3},                    // version byte only
      {"04 03 34 12 ff", 4, 4},                 // and compat
      {"05 05 03 00 00 00 34 12 ff ee", 5, 9},  // full header; the trailing byte is skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const bufferlist bl = from_hex(c.hex);
    legacy_rec r;
    auto it = bl.cbegin();
    vexo::decode(r, it);
    EXPECT_EQ(r.a, 0x1234);
    EXPECT_EQ(r.struct_v, c.struct_v);
    EXPECT_EQ(it.get_off(), c.consumed);
  }
  EXPECT_EQ(malformed_from([] { decoded<legacy_rec>(from_hex("09 07 34 12")); }),
            "Decoder at 'void test_encoding_cc::legacy_rec::decode(vexo::buffer::v15_2_0::list::"
            "const_iterator&)' v=6 cannot decode v=9 minimal_decoder=7");
}

// Encoders pass the feature word on; a type that needs it does not encode
// without it.
constexpr uint64_t feature_wide = 1;

struct featured_rec {
  uint32_t value = 0;
  bool operator==(const featured_rec&) const = default;
  DENC_FEATURED(featured_rec, v, p, f) {
    DENC_START(1, 1, p);
    if (f & feature_wide) {
      uint64_t wide = v.value;
      vexo::denc(wide, p, f);
    } else {
      vexo::denc(v.value, p, f);
    }
    DENC_FINISH(p);
  }
};

struct classic_featured {
  uint16_t value = 0;
  void encode(bufferlist& bl, uint64_t features) const {
    if (features & feature_wide) {
      vexo::encode(uint32_t{value}, bl);
    } else {
      vexo::encode(value, bl);
    }
  }
};

template <typename T>
concept encodes_without_features = requires(const T& v, bufferlist& bl) { vexo::encode(v, bl); };
template <typename T>
concept encodes_with_features =
    requires(const T& v, bufferlist& bl, uint64_t f) { vexo::encode(v, bl, f); };

static_assert(!encodes_without_features<featured_rec>);
static_assert(!encodes_without_features<std::vector<featured_rec>>);
static_assert(!encodes_without_features<classic_featured>);
static_assert(encodes_with_features<std::vector<classic_featured>>);
static_assert(encodes_without_features<rec_v2> && encodes_with_features<rec_v2>);
static_assert(vexo::denc_traits<std::vector<featured_rec>>::featured);

TEST(encoding, FeatureWordReachesNestedEncoders) {
  const std::vector<featured_rec> recs{{5}};
  EXPECT_EQ(hex_of([&] {
              bufferlist bl;
              vexo::encode(recs, bl, uint64_t{0});
              return bl;
            }()),
            "01 00 00 00 01 01 04 00 00 00 05 00 00 00");
  EXPECT_EQ(hex_of([&] {
              bufferlist bl;
              vexo::encode(recs, bl, feature_wide);
              return bl;
            }()),
            "01 00 00 00 01 01 08 00 00 00 05 00 00 00 00 00 00 00");
  const std::map<std::string, classic_featured> classic{{"k", {3}}};
  bufferlist bl;
  vexo::encode(classic, bl, feature_wide);
  EXPECT_EQ(hex_of(bl), "01 00 00 00 01 00 00 00 6b 03 00 00 00");
  EXPECT_TRUE(vexo::test::denc_round_trip(recs, uint64_t{0}));
}

// ---------------------------------------------------------------------------
// The denc path.

// A record of every field kind, at two versions: v1 has the fields up to
// `when`, v2 adds `tail`.
struct wide_rec {
  uint8_t u8 = 0;
  int64_t s64 = 0;
  bool flag = false;
  std::string name;
  bufferlist data;
  std::vector<uint32_t> ids;
  std::map<std::string, std::vector<std::string>> attrs;
  std::optional<std::pair<uint16_t, std::string>> maybe;
  std::set<int32_t> numbers;
  utime_t when;
  uuid_d id;
  uint64_t varint = 0;
  uint32_t znib = 0;
  uint64_t lba = 0;
  std::string tail;

  DENC(wide_rec, v, p) {
    DENC_START(2, 1, p);
    vexo::denc(v.u8, p);
    vexo::denc(v.s64, p);
    vexo::denc(v.flag, p);
    vexo::denc(v.name, p);
    vexo::denc(v.data, p);
    vexo::denc(v.ids, p);
    vexo::denc(v.attrs, p);
    vexo::denc(v.maybe, p);
    vexo::denc(v.numbers, p);
    vexo::denc(v.when, p);
    vexo::denc(v.id, p);
    vexo::denc_varint(v.varint, p);
    vexo::nibble_shift_varint(v.znib, p);
    vexo::block_address_word(v.lba, p);
    if (struct_v >= 2) {
      vexo::denc(v.tail, p);
    }
    DENC_FINISH(p);
  }

  bool operator==(const wide_rec& o) const {
    return u8 == o.u8 && s64 == o.s64 && flag == o.flag && name == o.name &&
           bytes_of(data) == bytes_of(o.data) && ids == o.ids && attrs == o.attrs &&
           maybe == o.maybe && numbers == o.numbers && when == o.when && id == o.id &&
           varint == o.varint && znib == o.znib && lba == o.lba && tail == o.tail;
  }

  static void generate_test_instances(std::vector<wide_rec*>& o) {
    o.push_back(new wide_rec);
    auto* r = new wide_rec;
    r->u8 = 200;
    r->s64 = -77;
    r->flag = true;
    r->name = "object name";
    r->data.append(std::string(100, 'd'));
    r->ids = {1, 2, 3, 0xffffffff};
    r->attrs = {{"a", {"x", "y"}}, {"b", {}}};
    r->maybe = std::pair<uint16_t, std::string>{9, "nine"};
    r->numbers = {-1, 0, 1};
    r->when = utime_t(1700000000, 5);
    r->id.bytes[0] = 0xfe;
    r->varint = std::numeric_limits<uint64_t>::max();
    r->znib = 0x10000;
    r->lba = (uint64_t{1} << 50) | 0x5000;
    r->tail = "v2 only";
    o.push_back(r);
    auto* big = new wide_rec(*r);
    big->ids.assign(5000, 7);
    big->name.assign(3000, 'n');
    o.push_back(big);
  }
};

// The same record as its v1 decoder knows it.
struct wide_rec_v1 {
  wide_rec fields;
  DENC(wide_rec_v1, v, p) {
    DENC_START(1, 1, p);
    vexo::denc(v.fields.u8, p);
    vexo::denc(v.fields.s64, p);
    vexo::denc(v.fields.flag, p);
    vexo::denc(v.fields.name, p);
    vexo::denc(v.fields.data, p);
    vexo::denc(v.fields.ids, p);
    vexo::denc(v.fields.attrs, p);
    vexo::denc(v.fields.maybe, p);
    vexo::denc(v.fields.numbers, p);
    vexo::denc(v.fields.when, p);
    vexo::denc(v.fields.id, p);
    vexo::denc_varint(v.fields.varint, p);
    vexo::nibble_shift_varint(v.fields.znib, p);
    vexo::block_address_word(v.fields.lba, p);
    DENC_FINISH(p);
  }
};

// Needs its bytes in one piece.
struct blob_t {
  std::string text;
  bool operator==(const blob_t&) const = default;
};

}  // namespace test_encoding_cc

template <>
struct vexo::denc_traits<test_encoding_cc::blob_t> {
  static constexpr bool supported = true;
  static constexpr bool featured = false;
  static constexpr bool bounded = false;
  static constexpr bool need_contiguous = true;
  static void bound_encode(const test_encoding_cc::blob_t& b, size_t& p) {
    p += 4 + b.text.size();
  }
  static void encode(const test_encoding_cc::blob_t& b, buffer::list::contiguous_appender& p) {
    vexo::denc(b.text, p);
  }
  static void decode(test_encoding_cc::blob_t& b, buffer::ptr::const_iterator& p) {
    const uint32_t len = denc_detail::get_u32(p);
    b.text.assign(p.get_pos_add(len), len);
  }
};

namespace test_encoding_cc {

// Each field list, its bounds and the three input layouts.
TEST(encoding, DencSamplesRoundTripInEveryLayout) {
  vexo::test::check_denc_samples<wide_rec>();
  vexo::test::check_denc_samples<utime_t>();
  vexo::test::check_denc_samples<uuid_d>();
  const std::vector<blob_t> blobs{{"one"}, {std::string(5000, 'b')}};
  EXPECT_TRUE(vexo::test::denc_round_trip(blobs));
}

TEST(encoding, BoundOfFixedWidthVectorsIsExact) {
  const std::vector<uint64_t> v(1000, 3);
  size_t bound = 0;
  vexo::denc(v, bound);
  EXPECT_EQ(bound, 4 + 8 * 1000u);
  EXPECT_EQ(encoded(v).length(), bound);
  const std::vector<std::pair<uint32_t, uint16_t>> pairs(10);
  bound = 0;
  vexo::denc(pairs, bound);
  EXPECT_EQ(bound, 4 + 6 * 10u);
}

// Which decode path ran shows in the decoded buffer-list field: a view of
// the input, or of a copy of it.
TEST(encoding, TopLevelDecodeChoosesItsPath) {
  wide_rec r;
  r.data.append(std::string(64, 'p'));
  const std::string bytes = bytes_of(encoded(r));
  struct Case {
    vexo::test::input_layout layout;
    bool shares_input;
  };
  for (const Case c : {Case{vexo::test::input_layout::contiguous, true},
                       Case{vexo::test::input_layout::fragmented, false},
                       Case{vexo::test::input_layout::large, true}}) {
    SCOPED_TRACE(vexo::test::layout_name(c.layout));
    const bufferlist in = vexo::test::layout_of(bytes, c.layout);
    std::set<const buffer::raw*> input_raws;
    for (const auto& node : in.buffers()) {
      input_raws.insert(node.get_raw());
    }
    wide_rec out;
    auto it = in.cbegin();
    vexo::decode(out, it);
    EXPECT_EQ(it.get_off(), bytes.size());
    ASSERT_EQ(out.data.length(), 64u);
    for (const auto& node : out.data.buffers()) {
      EXPECT_EQ(input_raws.count(node.get_raw()) == 1, c.shares_input);
    }
  }
}

// Encoding appends nested lists by reference and decoding takes them by
// reference.
TEST(encoding, BufferListsAreShared) {
  bufferlist payload;
  payload.append(std::string(50, 'x'));
  const buffer::raw* source = payload.front().get_raw();
  std::vector<bufferlist> v{payload};
  bufferlist bl;
  vexo::encode(v, bl);
  bool referenced = false;
  for (const auto& node : bl.buffers()) {
    referenced |= node.get_raw() == source;
  }
  EXPECT_TRUE(referenced);
  EXPECT_EQ(bl.length(), 4 + 4 + 50u);
  EXPECT_TRUE(vexo::test::denc_round_trip(v));
  bufferptr empty = decoded<bufferptr>(from_hex("00 00 00 00"));
  EXPECT_EQ(empty.length(), 0u);
}

TEST(encoding, TopLevelEncodeReservesSensibly) {
  // Nothing to write: an empty list is not asked for room.
  bufferlist none;
  vexo::encode(std::tuple<>{}, none);
  vexo::encode(std::array<uint32_t, 0>{}, none);
  EXPECT_EQ(none.length(), 0u);
  EXPECT_EQ(none.get_num_buffers(), 0u);
  // One record into an empty list: one buffer. A run of small records
  // shares buffers.
  wide_rec r;
  r.name = "n";
  bufferlist one;
  vexo::encode(r, one);
  EXPECT_EQ(one.get_num_buffers(), 1u);
  bufferlist many;
  for (int i = 0; i < 1000; ++i) {
    vexo::encode(r, many);
  }
  EXPECT_EQ(many.length(), 1000 * one.length());
  EXPECT_LT(many.get_num_buffers(), 40u);
  auto it = many.cbegin();
  for (int i = 0; i < 1000; ++i) {
    wide_rec out;
    vexo::decode(out, it);
    ASSERT_EQ(out, r);
  }
  EXPECT_TRUE(it.end());
}

// Records read one after another from many small segments (1 to 7 bytes,
// some empty, more than a page in all) each leave the list cursor right
// after them, ready for a plain read: the field-by-field path while much
// remains, the copying path near the end.
TEST(encoding, PiecewiseReadsLeaveTheCursorAfterEachRecord) {
  std::vector<wide_rec> recs(300);
  std::string bytes;
  std::vector<size_t> ends;
  for (size_t i = 0; i < recs.size(); ++i) {
    wide_rec& r = recs[i];
    r.u8 = static_cast<uint8_t>(i);
    r.s64 = -static_cast<int64_t>(i) * 1000003;
    r.name.assign(i % 23, static_cast<char>('a' + i % 26));
    r.data.append(std::string(i % 11, 'd'));
    r.ids.assign(i % 5, static_cast<uint32_t>(i));
    r.attrs["k" + std::to_string(i % 3)] = {std::string(i % 7, 'v')};
    r.varint = uint64_t{1} << (i % 64);
    r.tail = std::string(i % 4, 't');
    bytes += bytes_of(encoded(r));
    bytes += static_cast<char>(0x80 | (i & 0x7f));
    ends.push_back(bytes.size());
  }
  ASSERT_GT(bytes.size(), 2 * size_t{vexo::_page_size});
  bufferlist in;
  size_t off = 0;
  for (unsigned seg = 0; off < bytes.size(); ++seg) {
    if (seg % 9 == 4) {
      in.reserve(16);  // an append buffer nothing is written to
    }
    const auto n = std::min<size_t>(1 + seg % 7, bytes.size() - off);
    in.append(bufferptr(bytes.data() + off, static_cast<unsigned>(n)));
    off += n;
  }
  ASSERT_EQ(in.length(), bytes.size());
  size_t empty_nodes = 0;
  for (const auto& node : in.buffers()) {
    empty_nodes += node.length() == 0 ? 1 : 0;
  }
  EXPECT_GT(empty_nodes, 0u);

  auto it = in.cbegin();
  for (size_t i = 0; i < recs.size(); ++i) {
    SCOPED_TRACE(i);
    wide_rec out;
    vexo::decode(out, it);
    ASSERT_EQ(out, recs[i]);
    char marker = 0;
    it.copy(1, &marker);
    ASSERT_EQ(static_cast<unsigned char>(marker), 0x80 | (i & 0x7f));
    ASSERT_EQ(it.get_off(), ends[i]);
  }
  EXPECT_TRUE(it.end());
  wide_rec past;
  EXPECT_THROW(vexo::decode(past, it), buffer::end_of_buffer);
}

TEST(encoding, DecodingAtTheEndThrowsEndOfBuffer) {
  const bufferlist bl = encoded(uint32_t{1});
  auto it = bl.begin(4);
  wide_rec r;
  EXPECT_THROW(vexo::decode(r, it), buffer::end_of_buffer);
  blob_t b;
  EXPECT_THROW(vexo::decode(b, it), buffer::end_of_buffer);
  uint8_t u;
  EXPECT_THROW(vexo::decode(u, it), buffer::end_of_buffer);
}

// The denc envelope in every layout: old reads new, and the failure texts
// name the type's _denc_start and _denc_finish whichever path decodes.
TEST(encoding, DencEnvelopeCompatibility) {
  wide_rec newer;
  newer.name = "shared";
  newer.tail = "skipped by v1";
  newer.lba = 0x1000;
  const std::string record = bytes_of(encoded(newer));
  const std::string two = record + bytes_of(encoded(uint32_t{0xfeedf00d}));
  for (auto layout : {vexo::test::input_layout::contiguous, vexo::test::input_layout::fragmented,
                      vexo::test::input_layout::large}) {
    SCOPED_TRACE(vexo::test::layout_name(layout));
    const bufferlist in = vexo::test::layout_of(two, layout);
    auto it = in.cbegin();
    wide_rec_v1 older;
    vexo::decode(older, it);
    EXPECT_EQ(older.fields.name, "shared");
    EXPECT_EQ(older.fields.lba, 0x1000u);
    EXPECT_EQ(it.get_off(), record.size());
    uint32_t next = 0;
    vexo::decode(next, it);
    EXPECT_EQ(next, 0xfeedf00du);
  }

  const std::string prefix = "static void test_encoding_cc::wide_rec_v1::";
  std::string too_new = record;
  too_new[0] = 3;
  too_new[1] = 2;
  // A body length shorter than what v1 reads.
  std::string overrun = record;
  const uint32_t short_len = 3;
  std::memcpy(&overrun[2], &short_len, 4);
  // A body length beyond the data.
  std::string truncated = record;
  const uint32_t long_len = 1u << 30;
  std::memcpy(&truncated[2], &long_len, 4);
  for (auto layout : {vexo::test::input_layout::contiguous, vexo::test::input_layout::fragmented,
                      vexo::test::input_layout::large}) {
    SCOPED_TRACE(vexo::test::layout_name(layout));
    EXPECT_EQ(malformed_from([&] {
                decoded<wide_rec_v1>(vexo::test::layout_of(too_new, layout));
              }),
              "Decoder at '" + prefix +
                  "_denc_start(vexo::buffer::v15_2_0::ptr::const_iterator&, __u8*, __u8*, "
                  "char**, uint32_t*)' v=1 cannot decode v=3 minimal_decoder=2");
    EXPECT_EQ(malformed_from([&] {
                decoded<wide_rec_v1>(vexo::test::layout_of(overrun, layout));
              }),
              prefix + "_denc_finish(vexo::buffer::v15_2_0::ptr::const_iterator&, char**, "
                       "uint32_t*)");
    EXPECT_THROW(decoded<wide_rec_v1>(vexo::test::layout_of(truncated, layout)),
                 buffer::end_of_buffer);
  }
}

// ---------------------------------------------------------------------------
// Variable-length integers.

TEST(encoding, VarintForms) {
  struct Case {
    const char* form;
    uint64_t value;
    const char* hex;
  };
  const Case cases[] = {
      {"varint", 0, "00"},
      {"varint", 127, "7f"},
      {"varint", 128, "80 01"},
      {"varint", 300, "ac 02"},
      {"varint", std::numeric_limits<uint64_t>::max(), "ff ff ff ff ff ff ff ff ff 01"},
      {"znib", 0, "00"},
      {"znib", 1, "04"},
      {"znib", 0x1000, "07"},
      {"znib", 0x10000, "43"},
      {"znib", 0x10000000, "83 80 10"},
      {"znib", std::numeric_limits<uint64_t>::max(), "fc ff ff ff ff ff ff ff ff 07"},
      {"lba", 0, "07 00 00 00"},
      {"lba", 1, "0f 00 00 00"},
      {"lba", 0x1000, "02 00 00 00"},
      {"lba", 0x2000, "04 00 00 00"},
      {"lba", 0x10000, "05 00 00 00"},
      {"lba", 0x100000, "0b 00 00 00"},
      // z = 3 above 2^48: bit 31 set, the rest in the tail.
      {"lba", (uint64_t{1} << 50) | 0x5000, "0a 00 00 80 80 02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.form << " " << c.value);
    const std::string form = c.form;
    bufferlist bl;
    if (form == "varint") {
      vexo::encode_varint(c.value, bl);
    } else if (form == "znib") {
      vexo::encode_varint_znib(c.value, bl);
    } else {
      vexo::encode_lba(c.value, bl);
    }
    EXPECT_EQ(hex_of(bl), c.hex);
    uint64_t out = 0;
    auto it = bl.cbegin();
    if (form == "varint") {
      vexo::decode_varint(out, it);
    } else if (form == "znib") {
      vexo::decode_varint_znib(out, it);
    } else {
      vexo::decode_lba(out, it);
    }
    EXPECT_EQ(out, c.value);
    EXPECT_TRUE(it.end());
  }
}

// Every value round-trips, through both cursors, within the bound.
struct varints {
  uint64_t a = 0;
  uint64_t b = 0;
  uint64_t c = 0;
  uint32_t d = 0;
  bool operator==(const varints&) const = default;
  DENC(varints, v, p) {
    vexo::denc_varint(v.a, p);
    vexo::denc_varint_znib(v.b, p);
    vexo::denc_lba(v.c, p);
    vexo::nibble_shift_varint(v.d, p);
  }
};

TEST(encoding, VarintsRoundTrip) {
  std::mt19937_64 rng(4);
  std::vector<uint64_t> values{0, 1, 0xf, 0x10, 0xfff, 0x1000, 0xffff, 0x10000, 0x100000,
                               0xfffffff, 0x10000000, uint64_t{1} << 48, uint64_t{3} << 62,
                               std::numeric_limits<uint64_t>::max()};
  for (int i = 0; i < 2000; ++i) {
    const uint64_t x = rng();
    values.push_back(x >> (x % 64));
    values.push_back((x >> (x % 64)) << (4 * (x % 16)));
  }
  for (uint64_t x : values) {
    SCOPED_TRACE(x);
    varints r;
    r.a = r.b = r.c = x;
    r.d = static_cast<uint32_t>(x);
    ASSERT_TRUE(vexo::test::denc_round_trip(r));
  }
}

TEST(encoding, OverlongVarintsAreMalformed) {
  EXPECT_EQ(malformed_from([] {
              uint64_t v;
              const bufferlist bl = from_hex("ff ff ff ff ff ff ff ff ff ff 01");
              auto it = bl.cbegin();
              vexo::decode_varint(v, it);
            }),
            "varint longer than 10 bytes");
  EXPECT_EQ(malformed_from([] {
              uint64_t v;
              const bufferlist bl = from_hex("0f 00 00 80 ff ff ff ff ff ff 01");
              auto it = bl.cbegin();
              vexo::decode_lba(v, it);
            }),
            "block address tail longer than 64 bits");
  uint64_t v;
  const bufferlist cut = from_hex("80 80");
  auto it = cut.cbegin();
  EXPECT_THROW(vexo::decode_varint(v, it), buffer::end_of_buffer);
}

}  // namespace test_encoding_cc
