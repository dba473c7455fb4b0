#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "common/TextTable.h"
#include "common/bit_str.h"
#include "support/json_formatter.h"

namespace test_text_table {

std::string print(const TextTable& t) {
  std::ostringstream out;
  out << t;
  return out.str();
}

TEST(text_table, ColumnsWidenToTheWidestCell) {
  TextTable t;
  t.define_column("A", TextTable::LEFT, TextTable::LEFT);
  t.define_column("BB", TextTable::LEFT, TextTable::RIGHT);
  t << 1 << 22 << TextTable::row_end;
  t << 333 << 4 << TextTable::end_row;
  EXPECT_EQ(print(t),
            "A    BB\n"
            "1    22\n"
            "333   4\n");
}

// Fits each text into a column made `width` wide by its heading; the
// heading is left-aligned so that the cell line shows the alignment alone.
TEST(text_table, Alignment) {
  struct Case {
    TextTable::Align align;
    std::string text;
    int width;
    std::string line;
  };
  const Case cases[] = {
      {TextTable::LEFT, "ab", 5, "ab   "},
      {TextTable::CENTER, "ab", 5, " ab  "},
      {TextTable::RIGHT, "ab", 5, "   ab"},
      {TextTable::CENTER, "abc", 6, "  abc "},  // 6/2 - 3/2 = 2 before
      {TextTable::CENTER, "abc", 3, "abc"},
      {TextTable::CENTER, "", 4, "    "},
      {static_cast<TextTable::Align>(7), "ab", 5, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width) + " align " +
                 std::to_string(int(c.align)));
    TextTable t;
    t.define_column(std::string(c.width, 'H'), TextTable::LEFT, c.align);
    t << c.text << TextTable::row_end;
    EXPECT_EQ(print(t), std::string(c.width, 'H') + "\n" + c.line + "\n");
  }
  // The heading follows its own alignment.
  TextTable t;
  t.define_column("ab", TextTable::CENTER, TextTable::LEFT);
  t << "12345" << TextTable::row_end;
  EXPECT_EQ(print(t), " ab  \n12345\n");
}

TEST(text_table, IndentSeparatorAndCellTexts) {
  TextTable t;
  t.define_column("K", TextTable::LEFT, TextTable::LEFT);
  t.define_column("V", TextTable::LEFT, TextTable::LEFT);
  t.indent = 2;
  t.separator = "|";
  const char* null_text = nullptr;
  char* mutable_null = nullptr;
  t << "x" << std::string("yy") << TextTable::row_end;
  t << 'c' << 1.5 << TextTable::row_end;
  t << null_text << mutable_null << TextTable::row_end;
  t << "only" << TextTable::row_end;  // the missing cell stays empty
  EXPECT_EQ(print(t),
            "  K   |  V  \n"
            "  x   |  yy \n"
            "  c   |  1.5\n"
            "      |     \n"
            "  only|     \n");
}

TEST(text_table, ClearKeepsColumnsAndSeparator) {
  TextTable t;
  t.define_column("N", TextTable::RIGHT, TextTable::RIGHT);
  t.define_column("M", TextTable::LEFT, TextTable::LEFT);
  t.separator = ":";
  t.indent = 1;
  t << "wide cell"
    << "m" << TextTable::row_end;
  t << "x";  // a row left unfinished
  t.clear();
  EXPECT_EQ(print(t), "N:M\n");
  // Cells start again at the first column of the first row.
  t << "a"
    << "b" << TextTable::row_end;
  EXPECT_EQ(print(t), "N:M\na:b\n");
}

TEST(text_table, NoColumnsPrintsOneEmptyLine) {
  TextTable t;
  EXPECT_EQ(print(t), "\n");
}

TEST(text_table, TooManyCellsInARowFails) {
  TextTable t;
  t.define_column("A", TextTable::LEFT, TextTable::LEFT);
  t.define_column("B", TextTable::LEFT, TextTable::LEFT);
  t << 1 << 2;
  EXPECT_DEATH(t << 3, "FAILED vexo_assert\\(curcol \\+ 1 <= col.size\\(\\)\\)");
  TextTable empty;
  EXPECT_DEATH(empty << "x", "curcol \\+ 1 <= col.size\\(\\)");
}

const char* letter_name(uint64_t bit) {
  switch (bit) {
    case 1:
      return "a";
    case 2:
      return "b";
    case 4:
      return "c";
    case uint64_t(1) << 63:
      return "top";
    default:
      return nullptr;
  }
}

TEST(text_table, BitStrNamesTheSetBits) {
  struct Case {
    uint64_t bits;
    bool show_values;
    std::string text;
  };
  const Case cases[] = {
      {0, false, "none"},  {0, true, "none"},
      {5, false, "a,c"},   {5, true, "a(1),c(4)"},
      {7, false, "a,b,c"}, {(uint64_t(1) << 63) | 2, true, "b(2),top(9223372036854775808)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    std::ostringstream out;
    print_bit_str(c.bits, out, letter_name, c.show_values);
    EXPECT_EQ(out.str(), c.text);
    EXPECT_TRUE(out.good());
  }
}

TEST(text_table, BitStrUnnamedBitFailsTheStream) {
  std::ostringstream out;
  print_bit_str(1 | 8 | (uint64_t(1) << 63), out, letter_name, true);
  EXPECT_EQ(out.str(), "a(1),");
  EXPECT_TRUE(out.fail());
}

TEST(text_table, BitStrDumpWritesOneEntryPerSetBit) {
  struct Case {
    uint64_t bits;
    bool show_values;
    std::string json;
  };
  const Case cases[] = {
      {0, true, "{}"},
      {5, false, R"j({"bit_flag":"a","bit_flag":"c"})j"},
      {5, true, R"j({"bit_flag":"a(1)","bit_flag":"c(4)"})j"},
      {9, true, R"j({"bit_flag":"a(1)","bit_flag":"(8)"})j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    vexo::test::TestJSONFormatter f;
    f.open_object_section("flags");
    dump_bit_str(c.bits, &f, letter_name, c.show_values);
    f.close_section();
    EXPECT_EQ(f.str(), c.json);
  }
}

TEST(text_table, BitStrDumpNeedsAFormatter) {
  EXPECT_DEATH(dump_bit_str(1, nullptr, letter_name), "f != __null");
}

}  // namespace test_text_table
