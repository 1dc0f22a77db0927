#pragma once
// Format edits of cell ranges: every change of a cell's format is one style
// operation, a change of one CellStyle that depends neither on the cell's
// content nor on its position. `apply_to_range` runs one operation over an
// area of a sheet; SheetDoc::apply_style (sheet_doc.hpp) turns the selection
// into an area and runs it as one edit.
//
// Values an operation writes are fixed before the first cell is visited, so
// every cell of one call gets the same values.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tabrix/kern/numfmt/format_codes.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"
#include "tabrix/kern/workbook/model.hpp"

namespace tabrix_app {

using tabrix_kern::Area;
using tabrix_kern::CellStyle;
using tabrix_kern::Rgb;

// A change of one cell style.
using StyleOp = std::function<void(CellStyle&)>;

// Applies the operation to every position of the area on the sheet
// (tabrix_kern::restyle_area): whole rows, whole columns and the whole sheet
// get formats of their own rows and columns, other positions their cells.
// An area too large for that changes nothing and gives the message why.
std::expected<void, std::string> apply_to_range(tabrix_kern::Workbook& workbook, std::size_t sheet, Area area,
                                                const StyleOp& op);

// The five toggled flags.
enum class StyleFlag : std::uint8_t { Bold, Italic, Underline, Strike, Wrap };
bool& style_flag(CellStyle& style, StyleFlag flag);
bool style_flag(const CellStyle& style, StyleFlag flag);

// Horizontal: 0 by value kind, 1 left, 2 centre, 3 right.
// Vertical: 0 bottom, 1 middle, 2 top.
enum class HAlign : std::uint8_t { General = 0, Left = 1, Center = 2, Right = 3 };
enum class VAlign : std::uint8_t { Bottom = 0, Middle = 1, Top = 2 };

// ---- the style operations
StyleOp set_style_flag(StyleFlag flag, bool value);
StyleOp set_h_align(HAlign align);
StyleOp set_v_align(VAlign align);
StyleOp set_font_size(float points);
StyleOp set_text_color(std::optional<Rgb> color);
StyleOp set_fill_color(std::optional<Rgb> color);
StyleOp set_number_format(std::optional<std::string> code);
StyleOp replace_style(CellStyle style);

// The bottom lines of the named styles "heading" and "total".
struct NamedStyleLines {
  tabrix_kern::Border heading{1, {0x2F, 0x7A, 0x4F}};
  tabrix_kern::Border total{3, {0x3A, 0x3A, 0x3C}};
};
// "good", "bad", "neutral", "title", "heading", "total"; every other name
// (the empty one too) resets the style and keeps only its number format.
StyleOp apply_named_style(std::string name, NamedStyleLines lines = {});

// What the AI format tool hands over: only the given fields change.
struct StylePatch {
  // A colour field: keep, or set (none clears it).
  using ColorChange = std::optional<std::optional<Rgb>>;
  // The number format: keep (none), clear (General) or set.
  struct FormatChange {
    enum class Kind : std::uint8_t { Keep, Clear, Set } kind = Kind::Keep;
    std::string code;
  };
  std::optional<bool> bold, italic, underline, wrap;
  std::optional<double> font_size;
  std::optional<HAlign> h_align;
  FormatChange number_format;
  ColorChange fill_color, text_color;
};
// Font sizes of a patch are kept finite and within 1 to 409 points.
StyleOp apply_style_patch(StylePatch patch);

// ---- values the commands fix from the cursor cell before the edit
// min(96, max(6, base + step)), base 12 when the cell has no size.
float stepped_font_size(const CellStyle& cursor_style, int step);

// ---- number-format codes of the ribbon and inspector (the kernel's)
using tabrix_kern::NumberFormatKind;
using tabrix_kern::number_format_code;
using tabrix_kern::number_format_with_decimals;

}  // namespace tabrix_app
