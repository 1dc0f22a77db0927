/*
 * Reads cell references typed or pointed at by the user, and edits the autofilter. Both reference
 * functions cut the sheet name at the last '!' and leave the rest to parse_area. goto_reference
 * also moves the document's selection, while edit_filter_condition runs inside doc.edit.
 */
#include "tabrix/grid/shell.hpp"

#include <algorithm>

#include "tabrix/grid/services.hpp"

namespace tabrix_grid {

// ---------------------------------------------------------------------------
// The cell editor

std::optional<std::pair<std::uint32_t, std::uint32_t>> editor_reference_anchor(const CellEditorState& e) {
  // The offsets are checked before the view is built on them; end may equal the text's size, for a
  // reference at the very end.
  if (e.state != CellEditorState::State::Pointing || e.start > e.end || e.end > e.text.size()) return std::nullopt;
  std::string_view ref(e.text.data() + e.start, e.end - e.start);
  // The last '!' counts, as a quoted sheet name may hold one itself: 'A!B'!C3 leaves C3.
  if (auto bang = ref.rfind('!'); bang != std::string_view::npos) ref.remove_prefix(bang + 1);
  auto a = tabrix_kern::parse_area(ref);
  if (!a) return std::nullopt;
  return std::pair{a->r0, a->c0};
}

// ---------------------------------------------------------------------------
// The name box

bool goto_reference(SheetApp& app, std::string_view text) {
  SheetDoc& doc = app.doc;
  std::string_view ref = text;
  while (!ref.empty() && ref.front() == ' ') ref.remove_prefix(1);
  while (!ref.empty() && ref.back() == ' ') ref.remove_suffix(1);
  std::optional<std::size_t> sheet;
  if (auto bang = ref.rfind('!'); bang != std::string_view::npos) {
    std::string name(ref.substr(0, bang));
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
      name = name.substr(1, name.size() - 2);
      // Erasing at i leaves the pair's second quote there, and ++i steps over it. So It''s becomes
      // It's, and four quotes in a row become two, not one.
      for (std::size_t i = 0; (i = name.find("''", i)) != std::string::npos; ++i) name.erase(i, 1);
    }
    sheet = doc.workbook.sheet_index_by_name(name);
    if (!sheet) return false;
    ref.remove_prefix(bang + 1);
  }
  auto area = tabrix_kern::parse_area(ref);
  if (!area) return false;
  // The document is written from here on only, after sheet and area have both been read, so a
  // failed jump leaves it untouched.
  if (sheet) doc.active_sheet = *sheet;
  doc.selection = {area->r0, area->c0, area->r1, area->c1};
  doc.selected_object = tabrix_app::SelectedObject::none();
  return true;
}

// ---------------------------------------------------------------------------
// Document edits

void edit_filter_condition(SheetDoc& doc, std::uint32_t col_offset, const std::vector<std::string>& hidden) {
  // A copy taken before the edit: the filter compares the display texts of these results, whatever
  // happens to doc.results meanwhile.
  const tabrix_kern::RecalcResult results = doc.results;
  doc.edit([&](tabrix_app::EditScope s) {
    auto& sheet = s.workbook.sheets[std::size_t(s.active_sheet)];
    if (!sheet.filter) return;
    auto& columns = sheet.filter->columns;
    // Erasing before adding keeps at most one condition for this offset; an empty hidden list
    // leaves none.
    std::erase_if(columns, [&](const tabrix_kern::FilterColumn& c) { return c.col == col_offset; });
    if (!hidden.empty()) columns.push_back({col_offset, hidden});
    apply_filter(s.workbook, results, std::size_t(s.active_sheet));
  });
}

}  // namespace tabrix_grid
