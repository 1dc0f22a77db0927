// The edits of the menu, ribbon and shortcut commands: each is one
// operation handed to SheetDoc::edit, so each is one undo step followed by
// a recalculation, or, refused, none. Whole rows, whole columns and the
// whole sheet cost what they hold: formats become those of the rows and
// columns, clearing visits the stored cells, and what writes a cell per
// position (fill, typed input, a repeated paste) writes each one or, past
// the kernel's bound, nothing (tabrix/kern/workbook/area_edits.hpp).

#include <algorithm>

#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/app/sheet_tools.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/workbook/area_edits.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/workbook/fill.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"
#include "tabrix/kern/workbook/sheets.hpp"

namespace tabrix_app {
namespace {

using tabrix_kern::Axis;
using tabrix_kern::Border;
using tabrix_kern::Pos;
using tabrix_kern::Sheet;

// Corners are inclusive, so rows 2..4 and columns 1..2 give 3 * 2 = 6. Both spans are widened
// before the multiplication, which keeps the product for a very large area from wrapping at 32
// bits.
std::uint64_t cell_count(const Area& a) { return std::uint64_t(a.r1 - a.r0 + 1) * std::uint64_t(a.c1 - a.c0 + 1); }

// Large areas end at the sheet's used cells.
Area clamp_to_used(const Sheet& sheet, const Area& a) { return tabrix_kern::edit_bounds(sheet, a); }

// Inclusive on both ends, so sharing a single cell is enough: rows 0..2 and 2..5 meet (2 <= 2),
// rows 0..2 and 3..5 do not (3 <= 2 fails).
bool overlaps(const Area& a, const Area& b) {
  return std::max(a.r0, b.r0) <= std::min(a.r1, b.r1) && std::max(a.c0, b.c0) <= std::min(a.c1, b.c1);
}

// The returned function refers to the results and does not copy them, so they must outlive it. The
// callers here use it only as an argument inside an edit.
tabrix_kern::ComputedValues computed_of(const RecalcResult& results) {
  return [&results](const tabrix_kern::CellKey& key) { return results.value_at(key); };
}

}  // namespace

// Only Duplicates fills in the rule's style; Scale and Bar carry their colours inside the kind
// itself.
tabrix_kern::CondFormat rule_preset(RulePreset preset, const Area& area) {
  tabrix_kern::CondFormat rule;
  rule.area = area;
  switch (preset) {
    case RulePreset::Duplicates:
      rule.kind = tabrix_kern::cond::DuplicateValues{};
      rule.style.fill_color = tabrix_kern::Rgb{0xF9, 0xD7, 0xD5};
      rule.style.text_color = tabrix_kern::Rgb{0x9C, 0x1C, 0x14};
      break;
    case RulePreset::Scale:
      rule.kind = tabrix_kern::cond::ColorScale{{0xF8, 0x69, 0x6B}, tabrix_kern::Rgb{0xFF, 0xEB, 0x84}, {0x63, 0xBE, 0x7B}};
      break;
    case RulePreset::Bar: rule.kind = tabrix_kern::cond::DataBar{{0x63, 0x8E, 0xC6}}; break;
  }
  return rule;
}

// ---------------------------------------------------------------------------
// Cells

void SheetDoc::edit_clear_contents(const Area& area) {
  // The last flag is the whole difference between this command and edit_clear_all, which passes
  // true.
  edit([&](EditScope s) { tabrix_kern::clear_range(s.workbook, s.active_sheet, area, true, false); });
}

void SheetDoc::edit_clear_all(const Area& area) {
  edit([&](EditScope s) { tabrix_kern::clear_range(s.workbook, s.active_sheet, area, true, true); });
}

void SheetDoc::edit_fill(const Area& source, const Area& target) {
  edit([&](EditScope s) {
    if (auto done = tabrix_kern::fill_series(s.workbook, s.active_sheet, source, target); !done) s.refuse(done.error());
  });
}

// Returns true only when set_input_in_area accepted the input. The flag starts as false and is set
// after the refusal check, so a refused input reports false to the caller.
bool SheetDoc::edit_set_formula(const Area& area, const tabrix_kern::TypedInput& input) {
  bool done = false;
  edit([&](EditScope s) {
    if (auto set = tabrix_kern::set_input_in_area(s.workbook.sheets[s.active_sheet], area, input); !set)
      return s.refuse(set.error());
    done = true;
  });
  return done;
}

// Pastes in one of three ways: the cells of a clip, text turned on its side, or plain text. An
// order with a clip leaves its text unread, and its mode goes to paste_cells, so the Transposed
// branch below handles text only.
Area SheetDoc::edit_paste(const PasteOrder& order) {
  Area written = Area::cell(order.target.r0, order.target.c0);
  std::uint64_t left_out = 0;
  edit([&](EditScope s) {
    const std::int32_t year = today_local();
    if (order.clip) {
      tabrix_kern::PasteReport report;
      written = tabrix_kern::paste_cells(s.workbook, s.active_sheet, order.target, *order.clip, order.mode,
                                         computed_of(order.results), order.source_sheet, &report);
      // Leaving here skips both the left-out count and the new selection, so a refused paste keeps
      // the selection and reports only its refusal.
      if (report.refused) return s.refuse(*report.refused);
      left_out = report.left_out;
    } else if (order.mode == tabrix_kern::PasteMode::Transposed) {
      const tabrix_kern::TextGrid grid = tabrix_kern::parse_tsv(order.text);
      std::size_t cols = 0;
      for (const auto& row : grid) cols = std::max(cols, row.size());
      // A transposed paste cannot be wider than the sheet: what lies beyond
      // is left out here already.
      cols = std::min<std::size_t>(cols, tabrix_kern::kMaxRows);
      // Rows of the text become columns of the sheet, so their number is held to the column limit,
      // just as the text's columns are held to the row limit above.
      const std::size_t rows = std::min<std::size_t>(grid.size(), tabrix_kern::kMaxCols);
      // Rows of the text may differ in length. The longest sets the height, and gaps stay empty
      // strings: rows {a, b, c} and {d} become {a, d}, {b, ""}, {c, ""}.
      tabrix_kern::TextGrid flipped(cols, std::vector<std::string>(rows));
      for (std::size_t r = 0; r < grid.size(); ++r)
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
          // The bounds are tested for each cell because the grid itself was not cut. A cell beyond
          // them counts as left out only if it holds text, so blank cells cause no message.
          if (r < rows && c < cols) flipped[c][r] = grid[r][c];
          else left_out += !grid[r][c].empty();
        }
      written = tabrix_kern::paste_grid(s.workbook, s.active_sheet, order.target.r0, order.target.c0, flipped, year,
                                        &left_out);
    } else {
      written = tabrix_kern::paste_text(s.workbook, s.active_sheet, order.target.r0, order.target.c0, order.text, year,
                                        &left_out);
    }
    // The selection follows the area reported as written, not the target in the order.
    s.selection = SheetSelection{written.r0, written.c0, written.r1, written.c1};
  });
  // A notice already set during the edit, such as a refusal, or a lack of memory takes precedence
  // over the left-out message.
  if (left_out && !out_of_memory && !edit_notice) edit_notice = tabrix_kern::paste_left_out_message(left_out);
  return written;
}

// ---------------------------------------------------------------------------
// Rows and columns

void SheetDoc::shift_and_note(EditScope s, Axis axis, std::uint32_t position, std::int64_t count, bool& shifted,
                              tabrix_kern::ShiftReport* report) {
  // Stands in when the caller wants no report, because the rewritten cells are needed below in
  // either case.
  tabrix_kern::ShiftReport own;
  if (!report) report = &own;
  shifted = tabrix_kern::shift_cells(s.workbook, s.active_sheet, axis, position, count, report).has_value();
  // The results follow only a shift that happened, and only in the next
  // update, which sees this workbook.
  pending_shift.reset();
  // The sign of count tells the two directions apart: edit_insert_rows_cols passes n,
  // edit_delete_rows_cols passes -n.
  if (shifted) pending_shift = tabrix_kern::StructureShift{s.active_sheet, axis, position, count, report->rewritten};
}

// The area only supplies how many rows or columns to insert; index says where. Rows 4..6 insert
// three, with at most 1000 rows or 100 columns in one step.
void SheetDoc::edit_insert_rows_cols(Axis axis, std::uint32_t index, const Area& area) {
  const bool rows = axis == Axis::Rows;
  const std::int64_t n = rows ? std::min<std::int64_t>(area.r1 - area.r0 + 1, 1000)
                              : std::min<std::int64_t>(area.c1 - area.c0 + 1, 100);
  // Deleting the inserted rows or columns again gives the workbook before:
  // the step keeps that instead of a copy of every shifted cell.
  const std::uint64_t sheet_index = active_sheet;
  tabrix_kern::ShiftReport report;
  bool inserted = false;
  // Captures by value because the undo step keeps this function after the call has returned. The
  // check below captures locals by reference, so it is valid only during the call, and it depends
  // on the edit having filled inserted and report first.
  auto rebuild = [sheet_index, axis, index, n](Workbook& wb) {
    if (sheet_index < wb.sheets.size()) (void)tabrix_kern::shift_cells(wb, sheet_index, axis, index, -n);
  };
  // The deletion gives back every cell the insertion moved whole (see
  // ShiftReport): whether it gives back the rest is seen by applying it to
  // the workbook without those cells.
  auto undone_exactly = [&](const Workbook& before, const Workbook& after) {
    if (!inserted || sheet_index >= after.sheets.size() || sheet_index >= before.sheets.size()) return false;
    const tabrix_kern::CellMap& now = after.sheets[sheet_index].cells;
    const tabrix_kern::CellMap& was = before.sheets[sheet_index].cells;
    // Deleting empty inserted rows or columns neither restores nor removes a stored cell, so
    // differing counts already rule out an exact undo.
    if (now.size() != was.size()) return false;
    tabrix_kern::CellMap::Builder now_rest, was_rest;
    for (const tabrix_kern::Pos& pos : report.rewritten) {
      tabrix_kern::Pos back = pos;
      std::uint32_t& x = rows ? back.row : back.col;
      // Rewritten positions are those after the insertion, so they are mapped back to find the
      // earlier cell. With index 5 and n 3, position 9 was 6 before, while position 2 did not
      // move.
      if (x >= index + n) x -= std::uint32_t(n);
      auto a = now.find(pos);
      auto b = was.find(back);
      if (a == now.end() || b == was.end()) return false;
      now_rest.append(pos, a->second);
      was_rest.append(back, b->second);
    }
    // Both copies keep everything except the active sheet's cells, which are reduced to the
    // rewritten ones. The comparison therefore also covers the other sheets and the sheet's
    // remaining data, and it runs the same function that the step would keep.
    Workbook check = after, expected = before;
    check.sheets[sheet_index].cells = now_rest.finish();
    expected.sheets[sheet_index].cells = was_rest.finish();
    rebuild(check);
    return same_workbook(check, expected);
  };
  edit_keeping_rebuild(
      [&](EditScope s) { shift_and_note(s, axis, index, n, inserted, &report); },
      rebuild, undone_exactly);
  if (inserted && report.pushed_off) edit_notice = tabrix_kern::pushed_off_message(report.pushed_off);
}

void SheetDoc::edit_delete_rows_cols(Axis axis, const Area& area) {
  edit([&](EditScope s) {
    const bool rows = axis == Axis::Rows;
    // Unlike the insertion, the count has no cap here: the full span of the area is deleted.
    const std::int64_t n = rows ? std::int64_t(area.r1 - area.r0 + 1) : std::int64_t(area.c1 - area.c0 + 1);
    bool deleted = false;
    shift_and_note(s, axis, rows ? area.r0 : area.c0, -n, deleted);
    if (rows) {
      const bool whole = area.c0 == 0 && area.c1 == kLastCol;
      // The cursor lands where the deleted rows began. Deleting whole rows 4..6 gives row 4,
      // column 0; with an area of only some columns the cursor keeps its column.
      s.selection = SheetSelection::at(area.r0, whole ? 0 : s.selection.cursor_col);
    } else {
      const bool whole = area.r0 == 0 && area.r1 == kLastRow;
      s.selection = SheetSelection::at(whole ? 0 : s.selection.cursor_row, area.c0);
    }
  });
}

void SheetDoc::edit_set_rows_cols_hidden(Axis axis, std::uint32_t first, std::uint32_t last, bool hide) {
  edit([&](EditScope s) {
    Sheet& sheet = s.workbook.sheets[s.active_sheet];
    tabrix_kern::IndexSet& set = axis == Axis::Rows ? sheet.hidden_rows : sheet.hidden_cols;
    // Needed before the loop below, which inserts first and tests for the end afterwards: with
    // last below first it would run past last and hide rows or columns nobody chose.
    if (last < first) return;
    if (hide) {
      // The end is tested before the increment, so the loop also stops when last is the largest
      // 32-bit value, where i <= last would stay true forever.
      for (std::uint32_t i = first;; ++i) {
        set.insert(i);
        if (i == last) break;
      }
      return;
    }
    // Collected first so that the set is not changed while it is being walked. Starting at
    // lower_bound visits only the indexes that are hidden, however wide the range is.
    std::vector<std::uint32_t> shown;
    for (auto it = set.lower_bound(first); it != set.end() && *it <= last; ++it) shown.push_back(*it);
    for (std::uint32_t i : shown) set.erase(i);
  });
}

void SheetDoc::edit_sort(const Area& area, std::uint32_t key_col, bool ascending, bool header,
                         const RecalcResult& results) {
  edit([&](EditScope s) {
    // Cut to the used cells, so sorting whole columns does not work through all the empty rows
    // below the data.
    const Area a = clamp_to_used(s.workbook.sheets[s.active_sheet], area);
    tabrix_kern::sort_range(s.workbook, s.active_sheet, a, key_col, ascending, header, computed_of(results));
  });
}

// ---------------------------------------------------------------------------
// View state of a sheet

void SheetDoc::edit_freeze(std::uint32_t rows, std::uint32_t cols) {
  edit([&](EditScope s) {
    Sheet& sheet = s.workbook.sheets[s.active_sheet];
    // Values beyond the sheet's size are cut to it; zero for both leaves nothing frozen.
    sheet.frozen_rows = std::min(rows, tabrix_kern::kMaxRows);
    sheet.frozen_cols = std::min(cols, tabrix_kern::kMaxCols);
  });
}

void SheetDoc::edit_toggle_gridlines() {
  edit([](EditScope s) {
    Sheet& sheet = s.workbook.sheets[s.active_sheet];
    sheet.show_gridlines = !sheet.show_gridlines;
  });
}

void SheetDoc::edit_merge(const Area& area) {
  edit([&](EditScope s) {
    std::vector<Area>& merges = s.workbook.sheets[s.active_sheet].merges;
    // Works as a toggle. If the area touches an existing merge, the first one found is removed and
    // nothing is added; otherwise an area of more than one cell is merged. With A1:B2 merged, a
    // call for B2:C3 only unmerges A1:B2. A new merge is therefore never laid over an old one.
    auto hit = std::find_if(merges.begin(), merges.end(), [&](const Area& m) { return overlaps(m, area); });
    if (hit != merges.end())
      merges.erase(hit);
    else if (cell_count(area) > 1)
      merges.push_back(area);
  });
}

void SheetDoc::edit_borders(const Area& a, std::string_view kind, Border line) {
  edit([&](EditScope s) {
    // Each side is a change of the positions along it, so the outline of
    // whole rows or columns is a format of the rows or columns at its edges.
    std::vector<std::pair<Area, StyleOp>> parts;
    // The text selects the sides, and any kind other than "all", "outside" and "bottom" ends in
    // the last branch, which ignores line and removes every border, diagonals included.
    if (kind == "all") {
      parts.emplace_back(a, [line](tabrix_kern::CellStyle& st) {
        st.border_top = st.border_bottom = st.border_left = st.border_right = line;
      });
    } else if (kind == "outside") {
      // Four strips, each setting one side and leaving the others alone, so corners add up. For
      // rows 1..3 and columns 2..4, cell (1, 2) lies in the top and the left strip and gets both
      // borders.
      parts.emplace_back(Area{a.r0, a.c0, a.r0, a.c1}, [line](tabrix_kern::CellStyle& st) { st.border_top = line; });
      parts.emplace_back(Area{a.r1, a.c0, a.r1, a.c1}, [line](tabrix_kern::CellStyle& st) { st.border_bottom = line; });
      parts.emplace_back(Area{a.r0, a.c0, a.r1, a.c0}, [line](tabrix_kern::CellStyle& st) { st.border_left = line; });
      parts.emplace_back(Area{a.r0, a.c1, a.r1, a.c1}, [line](tabrix_kern::CellStyle& st) { st.border_right = line; });
    } else if (kind == "bottom") {
      parts.emplace_back(Area{a.r1, a.c0, a.r1, a.c1}, [line](tabrix_kern::CellStyle& st) { st.border_bottom = line; });
    } else {
      parts.emplace_back(a, [](tabrix_kern::CellStyle& st) {
        st.border_top = st.border_bottom = st.border_left = st.border_right = st.border_diagonal = Border{};
        st.diagonals = 0;
      });
    }
    for (const auto& [part, op] : parts)
      if (auto done = apply_to_range(s.workbook, s.active_sheet, part, op); !done) return s.refuse(done.error());
  });
}

// ---------------------------------------------------------------------------
// Tables, objects and sheets

void SheetDoc::edit_insert_table(std::uint8_t style) {
  edit([&](EditScope s) {
    const Area sel = s.selection.area();
    std::optional<std::size_t> index;
    // A selection of several cells becomes the table, cut to the used cells. A single cell leaves
    // the choice of the place to name_table_headers.
    if (cell_count(sel) > 1) {
      index = tabrix_kern::add_table(s.workbook, s.active_sheet, clamp_to_used(s.workbook.sheets[s.active_sheet], sel),
                                     style);
    } else if (auto made = tabrix_kern::name_table_headers(s.workbook, s.active_sheet, 6, 4, style)) {
      index = *made;
    }
    // Without a table the selection stays as it was.
    if (!index) return;
    const Area t = s.workbook.sheets[s.active_sheet].tables[*index].area;
    // Puts the cursor in the table's second row, or in the first if it has no other: a table in
    // rows 3..8 gives row 4, one in row 3 alone gives row 3.
    s.selection = SheetSelection::at(std::min(t.r1, t.r0 + 1), t.c0);
  });
}

void SheetDoc::edit_insert_text_box(float y) {
  edit([&](EditScope s) {
    tabrix_kern::TextBox box;
    // Translated once and stored in the workbook as ordinary text, so a later change of the
    // interface language does not alter it.
    box.text = std::string(translate_ui("Text"));
    box.at = {48.0f, y};
    box.width = 320.0f;
    box.size = 18.0f;
    box.bold = true;
    s.workbook.sheets[s.active_sheet].text_boxes.push_back(std::move(box));
  });
}

void SheetDoc::edit_create_chart(tabrix_kern::ChartKind kind, const Area& data) {
  edit([&](EditScope s) { tabrix_kern::add_chart(s.workbook, s.active_sheet, kind, data); });
}

// An index past the end deletes nothing, which covers a selection whose object has already gone.
// After a deletion the later objects move down by one, so a SelectedObject held for one of them no
// longer names it.
void SheetDoc::edit_delete_object(SelectedObject object) {
  edit([&](EditScope s) {
    Sheet& sheet = s.workbook.sheets[s.active_sheet];
    if (object.kind == SelectedObject::Kind::Chart && object.index < sheet.charts.size())
      sheet.charts.erase(sheet.charts.begin() + std::ptrdiff_t(object.index));
    if (object.kind == SelectedObject::Kind::TextBox && object.index < sheet.text_boxes.size())
      sheet.text_boxes.erase(sheet.text_boxes.begin() + std::ptrdiff_t(object.index));
  });
}

void SheetDoc::edit_add_sheet() {
  edit([](EditScope s) {
    // The new sheet's position is the one directly after the active sheet.
    tabrix_kern::add_sheet(s.workbook, s.active_sheet + 1);
    s.selection = SheetSelection::at(0, 0);
  });
}

void SheetDoc::edit_duplicate_sheet() {
  edit([](EditScope s) { tabrix_kern::duplicate_sheet(s.workbook, s.active_sheet); });
}

void SheetDoc::edit_delete_sheet() {
  edit([](EditScope s) {
    tabrix_kern::delete_sheet(s.workbook, s.active_sheet);
    // The old cursor belonged to the deleted sheet, so the selection starts again at the first
    // cell.
    s.selection = SheetSelection::at(0, 0);
  });
}

// Unlike [], at() checks the index, so a number without a table throws instead of reading past the
// end.
Area SheetDoc::table_area(std::size_t index) const { return sheet().tables.at(index).area; }

// ---------------------------------------------------------------------------
// Data tools and rules

void SheetDoc::edit_toggle_filter(const Area& area, const RecalcResult& results) {
  // Without a filter, sets one over the area with no column conditions yet. With one, removes it;
  // the area passed in then plays no part, because the rows to show come from the filter's own
  // area.
  edit([&](EditScope s) {
    Sheet& sheet = s.workbook.sheets[s.active_sheet];
    if (!sheet.filter) {
      sheet.filter = tabrix_kern::AutoFilter{{}, area};
    } else {
      // Copied before the reset below destroys the filter. All hidden rows from old.r0 to old.r1
      // are shown again, whatever hid them, while hidden rows outside stay hidden.
      const Area old = sheet.filter->area;
      std::vector<std::uint32_t> hidden;
      for (auto it = sheet.hidden_rows.lower_bound(old.r0); it != sheet.hidden_rows.end() && *it <= old.r1; ++it)
        hidden.push_back(*it);
      for (std::uint32_t r : hidden) sheet.hidden_rows.erase(r);
      sheet.filter.reset();
    }
    sheet_tools().apply_filter(s.workbook, results, s.active_sheet);
  });
}

void SheetDoc::edit_clear_filter(const RecalcResult& results) {
  edit([&](EditScope s) {
    Sheet& sheet = s.workbook.sheets[s.active_sheet];
    // Drops the conditions but keeps the filter and its area, unlike edit_toggle_filter, which
    // removes it. Applying the filter afterwards brings the hidden rows in line with the emptied
    // conditions.
    if (sheet.filter) sheet.filter->columns.clear();
    sheet_tools().apply_filter(s.workbook, results, s.active_sheet);
  });
}

// The count is carried out of the edit through a local that starts at zero.
std::size_t SheetDoc::edit_remove_duplicates(const Area& area, const RecalcResult& results, bool header) {
  std::size_t removed = 0;
  edit([&](EditScope s) {
    removed = sheet_tools().remove_duplicate_rows(s.workbook, results, s.active_sheet, area, header);
  });
  return removed;
}

void SheetDoc::edit_add_rule(tabrix_kern::CondFormat rule) {
  // The new rule goes behind the existing ones. It is moved out of the parameter, so this function
  // may run only once per call; a second run would add an emptied rule.
  edit([&](EditScope s) { s.workbook.sheets[s.active_sheet].conditional_formats.push_back(std::move(rule)); });
}

void SheetDoc::edit_clear_rules(const Area& area) {
  edit([&](EditScope s) { remove_overlapping_rules(s.workbook.sheets[s.active_sheet].conditional_formats, area); });
}

}  // namespace tabrix_app
