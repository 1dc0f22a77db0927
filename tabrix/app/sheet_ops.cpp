/*
 * Reads the document and the cell editor's state to answer small questions, and changes nothing
 * but the ColumnRange its caller passes in. That range carries the progress of a row test from one
 * call to the next.
 */
#include "tabrix/app/sheet_ops.hpp"

#include "tabrix/kern/input/typed_input.hpp"

namespace tabrix_app {

bool column_cells_next(ColumnRange& range, const SheetDoc& doc, std::uint32_t row) {
  if (range.exhausted || range.first > range.last) {
    range.exhausted = true;
    return false;
  }
  const tabrix_kern::Sheet& sheet = doc.sheet();
  while (!range.exhausted) {
    const std::uint32_t c = range.first;
    // The flag marks the last column as read, so first never steps past last and cannot wrap
    // around.
    if (range.first == range.last)
      range.exhausted = true;
    else
      ++range.first;
    const tabrix_kern::CellContent& content = sheet.content_at(row, c);
    if (content.is_formula() || !content.value().is_text()) return true;
  }
  return false;
}

std::string validation_list_text(const tabrix_kern::ListValidation& validation) {
  if (validation.source) return *validation.source;
  std::string out;
  for (std::size_t i = 0; i < validation.items.size(); ++i) {
    if (i) out += "; ";
    out += validation.items[i];
  }
  return out;
}

bool formula_expects_reference(const CellEditorState& editor) {
  if (editor.text.empty() || editor.text.front() != '=') return false;
  if (editor.state == CellEditorState::State::Pointing) return true;
  const std::string_view trimmed = tabrix_kern::trim_white_space(editor.text);
  if (trimmed.empty()) return false;
  // "=A1+" and "=SUM(" wait for a reference; "=A1" and "=SUM(A1)" do not.
  return std::string_view("-=*+/^&(;,:<>").find(trimmed.back()) != std::string_view::npos;
}

}  // namespace tabrix_app
