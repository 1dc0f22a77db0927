#pragma once
// Colours, the theme and the styles part on reading: every colour element
// resolves to plain RGB at read time; cell formats become CellStyle values,
// built once per style index and shared by the cells that name them.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "tabrix/kern/numfmt/number_format.hpp"
#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/xml_read.hpp"

namespace tabrix_kern::xlsx {

// The twelve theme colours in the index order colour references use:
// light 1, dark 1, light 2, dark 2, accents 1 to 6, hyperlink, followed link.
// The colours a file names by reference: the theme's slots, and the
// numbered palette, which a workbook may define for itself.
struct ThemeColors {
  std::array<Rgb, 12> slots = default_slots();
  std::optional<std::array<Rgb, 64>> palette;  // none: the standard one
  static std::array<Rgb, 12> default_slots();
};

// One colour element (rgb, else theme, else indexed; then tint), or none.
std::optional<Rgb> read_color(const XmlElement& element, const ThemeColors& theme);
// The first "color" child that gives a colour.
std::optional<Rgb> first_color_child(const XmlElement& element, const ThemeColors& theme);
Rgb apply_tint(Rgb color, double tint);
// "FF4472C4" or "4472C4": the last six bytes as hexadecimal.
std::optional<Rgb> parse_rgb_hex(std::string_view text);

// Defaults without bytes; the damaged-file message for malformed XML.
Read<ThemeColors> read_theme(const std::optional<std::string_view>& bytes);

struct Styles {
  std::vector<CellStyle> cell_formats;
  std::vector<DiffFormat> diff_formats;
  // Per cell format: it shows something a CellStyle cannot hold (a pattern
  // or gradient fill, a border line or diagonal, an alignment, indent or
  // rotation the model has not), which a cell using it loses.
  std::vector<bool> unheld_cell_formats;
  // Per differential format: it has italic, underline, strike, a number
  // format, borders or a pattern fill, which a DiffFormat cannot hold.
  std::vector<bool> unheld_diff_formats;
  // The file's own palette of numbered colours, for the colours of the
  // worksheets too.
  std::optional<std::array<Rgb, 64>> palette;
  std::optional<KeptElement> default_font;  // the first font, as read
  bool custom_table_styles = false;         // table styles of the file's own, which tables lose
};

Read<Styles> read_styles(const std::optional<std::string_view>& bytes, const ThemeColors& theme);

// The reader's own codes for the built-in number formats; none for General
// and the ids it leaves unset.
std::optional<std::string_view> builtin_format_code(std::uint32_t id);

}  // namespace tabrix_kern::xlsx
