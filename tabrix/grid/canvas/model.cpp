/*
 * Finds the tables of a sheet and gives tables, charts and text boxes their places on the canvas.
 * Filled cells are grouped into blocks, `sheet_tables` adds a derived table for each block that no
 * stored table touches, and `canvas_layout` turns the result into items whose `index` points into
 * the list of their kind. Tables passed to the layout must therefore be the list later used with
 * its items. The blocks are remembered per thread between calls, as long as the same places stay
 * filled.
 */
#include "tabrix/grid/canvas/model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tabrix/app/translate.hpp"

namespace tabrix_grid {

using tabrix_kern::Area;
using tabrix_kern::Sheet;
using tabrix_kern::Table;

bool areas_intersect(const Area& a, const Area& b) {
  // Both ends belong to an area, so sharing one cell is enough. Rows 0 to 4 and 5 to 9 do not
  // meet, as 5 is greater than 4.
  return std::max(a.r0, b.r0) <= std::min(a.r1, b.r1) && std::max(a.c0, b.c0) <= std::min(a.c1, b.c1);
}

namespace {

// A formula fills its cell whatever its result, so a block does not fall apart when a formula
// yields nothing.
bool filled(const tabrix_kern::SheetCell& cell) { return cell.content.is_formula() || !cell.content.is_empty(); }

// Blocks of filled cells: each run of rows without an empty row between
// them splits into blocks at the columns none of its rows fills.
std::vector<Area> compute_blocks(const Sheet& sheet) {
  std::vector<Area> out;
  // A column's first and last filled row within the current run; gaps in between do not matter.
  struct Column {
    std::uint32_t col, r0, r1;
  };
  std::vector<Column> run;  // the columns the run fills, left to right
  std::uint32_t run_last_row = 0;
  auto flush = [&] {
    for (std::size_t i = 0; i < run.size();) {
      Area a{run[i].r0, run[i].col, run[i].r1, run[i].col};
      std::size_t j = i + 1;
      // Neighbouring columns join and the block spans all their rows. Columns 2, 3 and 5 give the
      // blocks 2 to 3 and 5; if column 2 fills rows 0 to 3 and column 3 rows 2 to 5, their block
      // has rows 0 to 5.
      for (; j < run.size() && run[j].col == run[j - 1].col + 1; ++j) {
        a.r0 = std::min(a.r0, run[j].r0);
        a.r1 = std::max(a.r1, run[j].r1);
        a.c1 = run[j].col;
      }
      out.push_back(a);
      i = j;
    }
    run.clear();
  };
  for (const auto& [pos, cell] : sheet.cells) {
    if (!filled(cell)) continue;
    // Relies on the cells arriving row by row. After row 3, a cell in row 5 ends the run because
    // row 4 was empty; one in row 4 continues it.
    if (!run.empty() && pos.row > run_last_row + 1) flush();
    run_last_row = pos.row;
    auto at = std::lower_bound(run.begin(), run.end(), pos.col, [](const Column& c, std::uint32_t col) { return c.col < col; });
    if (at != run.end() && at->col == pos.col) at->r1 = pos.row;
    else run.insert(at, Column{pos.col, pos.row, pos.row});
  }
  // The last run has no later cell to close it.
  flush();
  // Blocks of one row run come out left to right already; runs top to bottom.
  return out;
}

// Single-entry memo on the main thread: the canvas asks for the blocks of
// the same cell map every frame, and a large sheet takes a while to scan.
struct BlockMemo {
  tabrix_kern::CellMap cells;
  std::vector<Area> blocks;
  bool valid = false;
};
thread_local BlockMemo t_memo;

// Whether `after` fills the same places as `before`: an edit that only
// changed values leaves the blocks as they were. Costs what the edit changed.
bool same_filled_places(const tabrix_kern::CellMap& before, const tabrix_kern::CellMap& after) {
  using Entry = std::pair<tabrix_kern::Pos, tabrix_kern::SheetCell>;
  return after.for_each_difference(before, [](const tabrix_kern::Pos&, const Entry* now, const Entry* was) {
    // A side without an entry counts as not filled. Changing 1 to 2 or adding an empty cell thus
    // keeps the blocks, while clearing a value does not.
    return (now && filled(now->second)) == (was && filled(was->second));
  });
}

}  // namespace

std::vector<Area> table_layouts(const Sheet& sheet) {
  if (!t_memo.valid || !same_filled_places(t_memo.cells, sheet.cells)) t_memo.blocks = compute_blocks(sheet);
  // Stored even when the blocks were reused, so the next comparison covers just what has changed
  // since this call.
  t_memo.cells = sheet.cells;
  t_memo.valid = true;
  return t_memo.blocks;
}

std::vector<Table> sheet_tables(const Sheet& sheet) {
  std::vector<Table> out = sheet.tables;
  const std::vector<Area> blocks = table_layouts(sheet);
  // The sheet lends its name to a derived table just when that is its sole table; otherwise tables
  // are numbered.
  const bool one_block = sheet.tables.empty() && blocks.size() == 1;
  std::size_t k = 0;
  for (const Area& b : blocks) {
    if (std::any_of(sheet.tables.begin(), sheet.tables.end(), [&](const Table& t) { return areas_intersect(t.area, b); }))
      continue;
    // Counts just the blocks that become tables. With two stored tables, the first free block gets
    // number 3, however many blocks were skipped before it.
    ++k;
    Table t;
    t.name = one_block ? sheet.name : tabrix_app::translate_ui_fmt("Tabelle {}", sheet.tables.size() + k);
    t.area = b;
    // A header needs a row below it, and its row may hold just text or empty cells; one number or
    // formula there makes it data.
    bool header = b.r1 > b.r0;
    for (std::uint32_t c = b.c0; header && c <= b.c1; ++c) {
      const auto& content = sheet.content_at(b.r0, c);
      if (content.is_formula()) header = false;
      else if (!content.is_empty() && !content.value().is_text()) header = false;
    }
    t.header_rows = header ? 1 : 0;
    t.banded = true;
    t.title = true;
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<CanvasItem> canvas_layout(const Sheet& sheet, const std::vector<Table>& tables, float wrap) {
  std::vector<CanvasItem> items, charts;
  // Marks charts already set beside a table, so one whose data touches two tables goes with the
  // first.
  std::vector<bool> placed(sheet.charts.size(), false);
  float y_flow = kCanvasMargin;
  for (std::size_t ti = 0; ti < tables.size(); ++ti) {
    const Table& t = tables[ti];
    // The offset just past the last column minus that of the first gives the width of all columns,
    // both ends included.
    const float width = sheet.column_offset(std::min(t.area.c1 + 1, tabrix_kern::kLastCol + 1)) -
                        sheet.column_offset(t.area.c0);
    const float height = sheet.row_offset(std::min(t.area.r1 + 1, tabrix_kern::kLastRow + 1)) -
                         sheet.row_offset(t.area.r0);
    const float th = t.title ? kTitleBand : kLetterBand;
    float x = kCanvasMargin, y = y_flow;
    if (t.at) x = t.at->first, y = t.at->second;
    CanvasItem item{CanvasItem::Kind::Table, ti, {{x, y}, {x + width, y + th + height}}, {{x, y + th}, {x + width, y + th + height}}};
    items.push_back(item);
    float bottom = item.frame.max.y;
    float x_r = item.frame.max.x + kCanvasGap, y_r = y, y_b = item.frame.max.y + kCanvasGap;
    for (std::size_t ci = 0; ci < sheet.charts.size(); ++ci) {
      const auto& ch = sheet.charts[ci];
      if (placed[ci] || ch.at || !areas_intersect(ch.data, t.area)) continue;
      const float w = ch.size.first, h = ch.size.second;
      float cx, cy;
      // Charts stack downwards to the right of their table while they fit, otherwise below it.
      // With the limit at 900 and `x_r` at 600, a width of 300 still fits and 320 goes below.
      if (x_r + w <= wrap - kChartReserve) {
        cx = x_r, cy = y_r;
        y_r += h + kCanvasGap;
      } else {
        cx = x, cy = y_b;
        y_b += h + kCanvasGap;
      }
      gui::Rect r{{cx, cy}, {cx + w, cy + h}};
      charts.push_back({CanvasItem::Kind::Chart, ci, r, r});
      placed[ci] = true;
      bottom = std::max(bottom, r.max.y);
    }
    // A table with its own position can push the flow down but not pull it up: at a flow of 400,
    // one that ends at 250 with its gap leaves 400.
    if (t.at) y_flow = std::max(y_flow, bottom + kCanvasGap);
    else y_flow = bottom + kCanvasGap;
  }
  // What remains are charts with a position of their own and those whose data touches no table;
  // just the latter take up room in the flow.
  for (std::size_t ci = 0; ci < sheet.charts.size(); ++ci) {
    if (placed[ci]) continue;
    const auto& ch = sheet.charts[ci];
    float cx = kCanvasMargin, cy = y_flow;
    if (ch.at) {
      cx = ch.at->first, cy = ch.at->second;
    } else {
      y_flow += ch.size.second + kCanvasGap;
    }
    gui::Rect r{{cx, cy}, {cx + ch.size.first, cy + ch.size.second}};
    charts.push_back({CanvasItem::Kind::Chart, ci, r, r});
  }
  // Charts follow the tables and text boxes come last; the hit test in `canvas_body` depends on
  // this order.
  items.insert(items.end(), charts.begin(), charts.end());
  for (std::size_t bi = 0; bi < sheet.text_boxes.size(); ++bi) {
    const auto& b = sheet.text_boxes[bi];
    const float h = b.size * kTextBoxLineHeight * float(text_box_lines(b.text));
    gui::Rect r{{b.at.first, b.at.second}, {b.at.first + b.width, b.at.second + h}};
    items.push_back({CanvasItem::Kind::TextBox, bi, r, r});
  }
  return items;
}

// An empty text has one line, and a closing line break opens another: "a\n" counts two.
std::size_t text_box_lines(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')) + 1; }

float canvas_extent(const Sheet& sheet) {
  float bottom = kCanvasMargin;
  // With an infinite wrap width, automatically placed charts stay to the right of their tables.
  // Items with an endless or undefined bottom are left out.
  for (const auto& item : canvas_layout(sheet, sheet_tables(sheet), std::numeric_limits<float>::infinity()))
    if (std::isfinite(item.frame.max.y)) bottom = std::max(bottom, item.frame.max.y);
  return bottom;
}

std::optional<Area> table_area_at(const Sheet& sheet, std::uint32_t row, std::uint32_t col) {
  // Looks at the blocks of filled cells, not at the areas of stored tables.
  for (const Area& a : table_layouts(sheet))
    if (row >= a.r0 && row <= a.r1 && col >= a.c0 && col <= a.c1) return a;
  return std::nullopt;
}

gui::Rect table_cell_rect(const Sheet& sheet, std::uint32_t r0, std::uint32_t c0, gui::Vec2 origin, std::uint32_t row,
                          std::uint32_t col, float zoom) {
  auto own = [&](std::uint32_t r, std::uint32_t c) {
    // Differences of positions, in doubles: a table far down keeps whole pixels.
    const double x = (double(sheet.column_offset(c)) - double(sheet.column_offset(c0))) * zoom + origin.x;
    const double y = (double(sheet.row_offset(r)) - double(sheet.row_offset(r0))) * zoom + origin.y;
    return gui::Rect::from_min_size({float(x), float(y)}, {sheet.column_width(c) * zoom, sheet.row_height(r) * zoom});
  };
  gui::Rect r = own(row, col);
  for (const Area& m : sheet.merges) {
    // The top-left cell of a merge gets the rectangle of the whole merge; other cells in it keep
    // their own.
    if (m.r0 == row && m.c0 == col) {
      gui::Rect last = own(m.r1, m.c1);
      return {r.min, last.max};
    }
  }
  return r;
}

gui::Vec2 canvas_content_size(const std::vector<CanvasItem>& items) {
  float w = 0, h = 0;
  for (const auto& i : items) {
    // An undefined edge is skipped, so one bad position does not spoil the size of the scroll
    // area.
    if (!std::isnan(i.frame.max.x)) w = std::max(w, i.frame.max.x);
    if (!std::isnan(i.frame.max.y)) h = std::max(h, i.frame.max.y);
  }
  return {w + kContentPadX, h + kContentPadY};
}

}  // namespace tabrix_grid
