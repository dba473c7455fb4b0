// A plain-text table: cells are entered row by row with operator<<, each
// column widens to its widest cell, and the table prints as a heading line
// followed by one line per row.
//
//   TextTable t;
//   t.define_column("NAME", TextTable::LEFT, TextTable::LEFT);
//   t.define_column("SIZE", TextTable::LEFT, TextTable::RIGHT);
//   t << "a" << 10 << TextTable::row_end;
//   out << t;
//
// Within a line every cell but the first is preceded by `separator`, every
// cell by `indent` spaces, and each is padded to its column's width.
#pragma once

#include <iosfwd>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

class TextTable {
 public:
  // Any other value adds no padding.
  enum Align : int { LEFT = 1, CENTER, RIGHT };

  struct TextTableColumn {
    std::string heading;
    // The widest of the heading and every cell entered since the last clear.
    int width;
    Align heading_align;
    Align cell_align;

    TextTableColumn(const std::string& h, int w, Align ha, Align ca)
        : heading(h), width(w), heading_align(ha), cell_align(ca) {}
  };

  // The end-of-row marker: entered with operator<<, it moves to the first
  // column of the next row. Cells not entered in a row stay empty.
  struct endrow_t {};
  static constexpr endrow_t row_end{};
  static constexpr endrow_t end_row{};

  // Spaces written before every cell; reset by clear().
  unsigned int indent = 0;
  // Written between two cells of a line.
  std::string separator = "  ";

  void define_column(const std::string& heading, Align heading_align, Align cell_align);

  // Enters one cell: the value as an output stream prints it. A null C string
  // gives an empty cell. Entering more cells in a row than there are columns
  // is a programming error (assertion).
  template <typename T>
  TextTable& operator<<(const T& item) {
    if constexpr (std::is_convertible_v<const T&, const char*>) {
      const char* text = item;
      add_cell(text ? std::string(text) : std::string());
    } else {
      std::ostringstream oss;
      oss << item;
      add_cell(oss.str());
    }
    return *this;
  }

  TextTable& operator<<(endrow_t) {
    curcol = 0;
    ++currow;
    return *this;
  }

  // Drops every row and resets the cursor, `indent` and the column widths;
  // the column definitions and `separator` stay.
  void clear();

  friend std::ostream& operator<<(std::ostream& out, const TextTable& t);

 private:
  void add_cell(std::string text);

  std::vector<TextTableColumn> col;
  unsigned int curcol = 0;
  unsigned int currow = 0;
  std::vector<std::vector<std::string>> cells;
};
