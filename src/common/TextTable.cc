#include "common/TextTable.h"

#include <ostream>

#include "include/vexo_assert.h"

namespace text_table_cc {

// `text` padded with spaces to `width` by `align`; any other alignment value
// adds nothing.
void write_fitted(std::ostream& out, const std::string& text, int width, TextTable::Align align) {
  const int len = static_cast<int>(text.size());
  const int room = width > len ? width - len : 0;
  switch (align) {
    case TextTable::LEFT:
      out << text << std::string(room, ' ');
      break;
    case TextTable::CENTER: {
      int before = width / 2 - len / 2;
      if (before < 0) {
        before = 0;
      }
      if (before > room) {
        before = room;
      }
      out << std::string(before, ' ') << text << std::string(room - before, ' ');
      break;
    }
    case TextTable::RIGHT:
      out << std::string(room, ' ') << text;
      break;
    default:
      out << text;
      break;
  }
}

}  // namespace text_table_cc

void TextTable::define_column(const std::string& heading, Align heading_align, Align cell_align) {
  col.emplace_back(heading, static_cast<int>(heading.size()), heading_align, cell_align);
}

void TextTable::add_cell(std::string text) {
  if (cells.size() < currow + 1) {
    cells.resize(currow + 1);
  }
  std::vector<std::string>& row = cells[currow];
  if (row.size() < col.size()) {
    row.resize(col.size());
  }
  vexo_assert(curcol + 1 <= col.size());
  if (curcol >= col.size()) {
    return;  // the failure was suppressed: drop the cell
  }
  TextTableColumn& column = col[curcol];
  if (static_cast<int>(text.size()) > column.width) {
    column.width = static_cast<int>(text.size());
  }
  row[curcol] = std::move(text);
  ++curcol;
}

void TextTable::clear() {
  currow = 0;
  curcol = 0;
  indent = 0;
  cells.clear();
  for (TextTableColumn& column : col) {
    column.width = static_cast<int>(column.heading.size());
  }
}

std::ostream& operator<<(std::ostream& out, const TextTable& t) {
  const std::string pad(t.indent, ' ');
  for (size_t i = 0; i < t.col.size(); ++i) {
    if (i) {
      out << t.separator;
    }
    out << pad;
    text_table_cc::write_fitted(out, t.col[i].heading, t.col[i].width, t.col[i].heading_align);
  }
  out << std::endl;
  for (const auto& row : t.cells) {
    for (size_t i = 0; i < row.size() && i < t.col.size(); ++i) {
      if (i) {
        out << t.separator;
      }
      out << pad;
      text_table_cc::write_fitted(out, row[i], t.col[i].width, t.col[i].cell_align);
    }
    out << '\n';
  }
  return out;
}
