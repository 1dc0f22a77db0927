#include "tabrix/kern/xlsx/save/worksheet.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/result_format.hpp"
#include "tabrix/kern/workbook/sheet_objects.hpp"

namespace tabrix_kern {

namespace {

void write_sheet_view(std::string& out, const Sheet& sheet, bool selected) {
  const SheetFileSettings& kept = sheet.file_settings;
  out += "<sheetViews><sheetView";
  if (selected) out += " tabSelected=\"1\"";
  if (!sheet.show_gridlines) out += " showGridLines=\"0\"";
  if (kept.right_to_left) out += " rightToLeft=\"1\"";
  if (kept.top_left) out += " topLeftCell=\"" + pos_text(kept.top_left->row, kept.top_left->col) + "\"";
  out += " workbookViewId=\"0\"";
  const std::uint32_t rows = sheet.frozen_rows;
  const std::uint32_t cols = sheet.frozen_cols;
  if (rows == 0 && cols == 0 && kept.split) {
    // A split window as it was read; frozen panes set in the program win.
    const SplitPane& split = *kept.split;
    out += "><pane";
    if (split.x_split > 0) out += " xSplit=\"" + number_text(split.x_split) + "\"";
    if (split.y_split > 0) out += " ySplit=\"" + number_text(split.y_split) + "\"";
    if (split.top_left) out += " topLeftCell=\"" + pos_text(split.top_left->row, split.top_left->col) + "\"";
    if (!split.active_pane.empty()) out += " activePane=\"" + split.active_pane + "\"";
    out += "/></sheetView></sheetViews>";
    return;
  }
  if (rows == 0 && cols == 0) {
    out += "/></sheetViews>";
    return;
  }
  const char* pane = rows && cols ? "bottomRight" : rows ? "bottomLeft" : "topRight";
  out += "><pane";
  if (cols > 0) out += " xSplit=\"" + std::to_string(cols) + "\"";
  if (rows > 0) out += " ySplit=\"" + std::to_string(rows) + "\"";
  out += " topLeftCell=\"" + pos_text(std::min(rows, kLastRow), std::min(cols, kLastCol)) + "\"";
  out += " activePane=\"";
  out += pane;
  out += "\" state=\"frozen\"/><selection pane=\"";
  out += pane;
  out += "\"/></sheetView></sheetViews>";
}

struct ColEntry {
  std::uint32_t col = 0;
  bool custom = false;
  float width = 0;
  bool hidden = false;
  std::uint32_t style = 0;  // the column's own format, 0 for none
};

// The sheet's default sizes: as its file gave them (no element when it gave
// none), else the program's own.
void write_sheet_format(std::string& out, const Sheet& sheet) {
  const std::optional<SheetDefaults>& kept = sheet.file_settings.defaults;
  if (!kept) {
    out += "<sheetFormatPr baseColWidth=\"10\" defaultColWidth=\"" + number_text(11.2857) + "\" defaultRowHeight=\"" +
           number_text(16.5) + "\" customHeight=\"1\"/>";
    return;
  }
  if (!kept->base_col_width && !kept->col_width && !kept->row_height && !kept->custom_height) return;
  out += "<sheetFormatPr";
  if (kept->base_col_width) out += " baseColWidth=\"" + number_text(*kept->base_col_width) + "\"";
  if (kept->col_width) out += " defaultColWidth=\"" + number_text(*kept->col_width) + "\"";
  // The height is required; other programs take 15 points for a missing one.
  out += " defaultRowHeight=\"" + number_text(kept->row_height.value_or(15.0)) + "\"";
  if (kept->custom_height) out += " customHeight=\"1\"";
  out += "/>";
}

std::string width_chars(float pixels) {
  // Narrower than the cell margin is no width at all; a negative width is not one peers read.
  float chars = std::max((pixels - 5.0f) / 7.0f, 0.0f);
  return four_decimals_text(static_cast<double>(chars));
}

// The width of a column without one of its own: the file's default, else
// the program's, which the reader takes for the default too.
std::string default_width_chars(const Sheet& sheet) {
  const std::optional<SheetDefaults>& kept = sheet.file_settings.defaults;
  return number_text(kept && kept->col_width ? *kept->col_width : 11.2857);
}

void write_cols(std::string& out, const Sheet& sheet, SaveContext& ctx) {
  std::map<std::uint32_t, ColEntry> entries;
  for (const auto& [col, style] : sheet.col_styles) {
    auto& e = entries[col];
    e.col = col;
    e.style = ctx.style_id(style.get());
  }
  for (const auto& [col, width] : sheet.col_widths) {
    // A width that is no number has no form in the file ("#NUM!" there makes
    // peers refuse the file): the column keeps the default width.
    if (!std::isfinite(width)) continue;
    auto& e = entries[col];
    e.col = col;
    e.custom = true;
    e.width = width;
  }
  for (std::uint32_t col : sheet.hidden_cols) {
    auto& e = entries[col];
    e.col = col;
    e.hidden = true;
  }
  if (entries.empty()) return;
  out += "<cols>";
  const std::string default_width = default_width_chars(sheet);
  auto flush = [&](const ColEntry& first, std::uint32_t last) {
    // A column without a width of its own has the sheet's default width; a
    // formatted one states it, as some readers take a missing width for none
    // there (a hidden one keeps none, as files give it width 0).
    out += "<col min=\"" + std::to_string(std::uint64_t(first.col) + 1) + "\" max=\"" +
           std::to_string(std::uint64_t(last) + 1) + "\"";
    if (first.custom) out += " width=\"" + width_chars(first.width) + "\"";
    else if (first.style && !first.hidden) out += " width=\"" + default_width + "\"";
    if (first.style) out += " style=\"" + std::to_string(first.style) + "\"";
    if (first.hidden) out += " hidden=\"1\"";
    if (first.custom) out += " customWidth=\"1\"";
    out += "/>";
  };
  std::optional<ColEntry> run;
  std::uint32_t last = 0;
  for (const auto& [col, e] : entries) {
    if (run && std::uint64_t(col) == std::uint64_t(last) + 1 && e.custom == run->custom &&
        (!e.custom || e.width == run->width) && e.hidden == run->hidden && e.style == run->style) {
      last = col;
      continue;
    }
    if (run) flush(*run, last);
    run = e;
    last = col;
  }
  if (run) flush(*run, last);
  out += "</cols>";
}

struct Encoded {
  const char* type = nullptr;  // t attribute, or none
  std::string v;               // content of v, empty for none
};

Encoded encode_value(SaveContext& ctx, std::size_t sheet, Pos pos, const Value& value, bool formula_cell) {
  Encoded e;
  switch (value.kind()) {
    case ValueKind::Empty:
      break;
    case ValueKind::Number: {
      double x = value.as_number();
      if (std::isfinite(x)) {
        e.v = number_text(x);
      } else {
        e.type = "e";
        e.v = "#NUM!";
      }
      break;
    }
    case ValueKind::Text:
      if (formula_cell) {
        e.type = "str";
        std::string_view text = value.as_text();
        if (auto cut = cut_to_utf16_units(text, kMaxCellTextUnits)) {
          ctx.losses.push_back({SaveLossKind::TextCut, sheet, pos});
          e.v = escape_shared_string(*cut);
        } else {
          e.v = escape_shared_string(text);
        }
      } else {
        e.type = "s";
        e.v = std::to_string(ctx.shared_string_id(value.shared_text(), sheet, pos));
      }
      break;
    case ValueKind::Bool:
      e.type = "b";
      e.v = value.as_bool() ? "1" : "0";
      break;
    case ValueKind::Error:
      if (value.as_error() == ErrorCode::Circ) {
        e.v = "0";
      } else {
        e.type = "e";
        e.v = std::string(error_name(value.as_error(), false));
      }
      break;
  }
  return e;
}

}  // namespace

std::vector<std::uint32_t> filter_hidden_rows(const SaveContext& ctx, std::size_t index) {
  std::vector<std::uint32_t> rows;
  const Sheet& sheet = ctx.workbook.sheets[index];
  if (!sheet.filter) return rows;
  const Area& a = sheet.filter->area;
  auto used = sheet.used_area();
  std::uint32_t u = used ? used->r1 : a.r0;
  std::uint32_t last = std::min(std::max(u, a.r0), a.r1);
  bool any = false;
  for (const auto& fc : sheet.filter->columns) any = any || !fc.values.empty();
  if (!any) return rows;
  for (std::uint64_t r = std::uint64_t(a.r0) + 1; r <= last; ++r) {
    bool hide = false;
    for (const auto& fc : sheet.filter->columns) {
      if (fc.values.empty()) continue;
      std::uint64_t col = std::uint64_t(a.c0) + fc.col;
      if (col > kLastCol) continue;
      std::string text = cell_display_text(ctx.workbook, index, std::uint32_t(r), std::uint32_t(col),
                                           ctx.results.computed);
      if (std::find(fc.values.begin(), fc.values.end(), text) != fc.values.end()) {
        hide = true;
        break;
      }
    }
    if (hide) rows.push_back(std::uint32_t(r));
  }
  return rows;
}

void write_worksheet(std::string& out, SaveContext& ctx, std::size_t index, const std::vector<Area>& spill_areas,
                     const HeaderTexts& header_texts, RelList& rels, const std::string& tail) {
  const Sheet& sheet = ctx.workbook.sheets[index];
  out += "<worksheet xmlns=\"";
  out += kNsMain;
  out += "\" xmlns:r=\"";
  out += kNsOfficeRels;
  out += "\">";
  const SheetFileSettings& kept = sheet.file_settings;
  if (kept.tab_color || kept.properties) {
    KeptElement properties = kept.properties.value_or(KeptElement{"sheetPr", {}, {}, {}});
    // The tab colour comes first of the properties.
    if (kept.tab_color)
      properties.children.insert(properties.children.begin(),
                                 KeptElement{"tabColor", {{"rgb", color_argb_text(*kept.tab_color)}}, {}, {}});
    write_kept(out, properties);
  }
  out += "<dimension ref=\"";
  auto used = sheet.used_area();
  out += used ? range_ref_text(*used) : std::string("A1");
  out += "\"/>";
  write_sheet_view(out, sheet, index == first_shown_sheet(ctx.workbook));
  write_sheet_format(out, sheet);
  write_cols(out, sheet, ctx);

  // Rows and their columns: stored cells come sorted; the extras are few.
  std::vector<std::uint32_t> hidden_by_filter = filter_hidden_rows(ctx, index);
  std::map<std::uint32_t, std::vector<std::uint32_t>> rows;
  for (const auto& [pos, cell] : sheet.cells) rows[pos.row].push_back(pos.col);
  for (const auto& [pos, text] : header_texts) rows[pos.row].push_back(pos.col);
  for (const Area& a : spill_areas) {
    for (std::uint64_t r = a.r0; r <= a.r1; ++r) {
      auto& cols = rows[std::uint32_t(r)];
      for (std::uint64_t c = a.c0; c <= a.c1; ++c) cols.push_back(std::uint32_t(c));
    }
  }
  for (const auto& [row, height] : sheet.row_heights) rows.try_emplace(row);
  for (const auto& [row, style] : sheet.row_styles) rows.try_emplace(row);
  for (std::uint32_t row : sheet.hidden_rows) rows.try_emplace(row);
  for (std::uint32_t row : hidden_by_filter) rows.try_emplace(row);
  const bool extras = !header_texts.empty() || !spill_areas.empty();

  out += "<sheetData>";
  // Positions come in the cell map's order, so one walking iterator finds
  // every stored cell without a lookup per position.
  auto cell_it = sheet.cells.begin();
  const auto cell_end = sheet.cells.end();
  for (auto& [row, cols] : rows) {
    if (extras) {
      std::sort(cols.begin(), cols.end());
      cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    }
    out += "<row r=\"" + std::to_string(std::uint64_t(row) + 1) + "\"";
    // Heights that are no number or below zero are left out, as for widths.
    if (const float* h = sheet.row_heights.get(row); h && std::isfinite(*h) && *h >= 0.0f) {
      float pt = *h * 0.75f;
      out += " ht=\"" + four_decimals_text(static_cast<double>(pt)) + "\"";
      if (!sheet.auto_height_rows.contains(row)) out += " customHeight=\"1\"";
    }
    if (sheet.hidden_rows.contains(row) ||
        std::binary_search(hidden_by_filter.begin(), hidden_by_filter.end(), row)) {
      out += " hidden=\"1\"";
    }
    if (const StyleRef* style = sheet.row_styles.get(row))
      out += " s=\"" + std::to_string(ctx.style_id(style->get())) + "\" customFormat=\"1\"";
    out += ">";
    for (std::uint32_t col : cols) {
      const Pos pos{row, col};
      while (cell_it != cell_end && cell_it->first < pos) ++cell_it;
      const SheetCell* cell = (cell_it != cell_end && cell_it->first == pos) ? &cell_it->second : nullptr;
      const Formula* formula = cell ? cell->content.formula() : nullptr;
      Value value;
      const Value* computed = ctx.results.computed ? ctx.results.computed(CellKey{index, row, col}) : nullptr;
      if (computed) {
        value = *computed;
      } else if (cell && !formula) {
        value = cell->content.value();
      }
      std::uint32_t s = ctx.style_id(cell ? cell->style.get() : sheet.base_style(row, col).get());
      // A formula cell without a format of its own whose result shows as a
      // date (or takes a looked-up cell's format) is written with that
      // format, so other programs show what the grid shows; one that states
      // a format (a file's General too) keeps it.
      if (formula && value.is_number()) {
        const CellStyle& own = cell->style.get();
        if (auto shown = shown_number_format(ctx.workbook, index, row, col, value); shown && !own.number_format) {
          CellStyle implied = own;
          implied.number_format = SharedText(*shown);
          s = ctx.style_id(implied);
        }
      }
      out += "<c r=\"";
      append_column_letters(out, col);
      out += std::to_string(std::uint64_t(row) + 1);
      out += '"';
      if (s != 0) out += " s=\"" + std::to_string(s) + "\"";
      auto header = header_texts.find(pos);
      if (header != header_texts.end()) {
        out += " t=\"s\"><v>";
        out += std::to_string(ctx.shared_string_id(SharedText(header->second), index, pos));
        out += "</v></c>";
        continue;
      }
      Encoded e = encode_value(ctx, index, pos, value, formula != nullptr);
      if (e.type) {
        out += " t=\"";
        out += e.type;
        out += '"';
      }
      if (formula) {
        auto spill = formula->legacy ? std::nullopt : ctx.spill_area_at(index, row, col);
        if (formula->array.fills_area()) {
          // A legacy array formula keeps its area (the cell alone when its
          // result could not fill it) and no dynamic-array mark.
          out += "><f t=\"array\" ref=\"" + range_ref_text(spill ? *spill : Area::cell(row, col)) + "\">";
          out += xml_text(cell_formula_for_save(*formula));
          out += "</f>";
          if (!e.v.empty() || (e.type && std::string_view(e.type) == "str")) out += "<v>" + e.v + "</v>";
          out += "</c>";
          continue;
        }
        // Unmarked formulas keep the older meaning in every program; one of
        // ours that needs whole ranges, and one its file marked, are marked
        // as a one-cell dynamic array.
        if (!spill && !formula->legacy &&
            (formula->array.dynamic ||
             (ctx.results.dynamic_mark && ctx.results.dynamic_mark(CellKey{index, row, col}))))
          spill = Area::cell(row, col);
        if (spill) {
          ctx.dynamic_arrays = true;
          out += " cm=\"1\"><f t=\"array\" ref=\"" + range_ref_text(*spill) + "\">";
        } else {
          out += "><f>";
        }
        out += xml_text(cell_formula_for_save(*formula));
        out += "</f>";
        if (!e.v.empty() || (e.type && std::string_view(e.type) == "str")) out += "<v>" + e.v + "</v>";
        out += "</c>";
        continue;
      }
      if (e.v.empty()) {
        out += "/>";
      } else {
        out += "><v>" + e.v + "</v></c>";
      }
    }
    out += "</row>";
  }
  out += "</sheetData>";
  if (kept.protection) write_kept(out, *kept.protection);

  write_auto_filter(out, ctx, index);
  if (kept.sort_state) write_kept(out, *kept.sort_state);
  write_merge_cells(out, sheet);
  write_conditional_formats(out, ctx, sheet);
  write_validations(out, ctx, index);
  write_hyperlinks(out, sheet, rels);
  for (const KeptElement& e : kept.print_setup) write_kept(out, e);
  out += tail;
  out += "</worksheet>";
}

}  // namespace tabrix_kern
