#pragma once
// The styles part: one cell format per distinct cell style in order of first
// use, fonts, fills, borders and custom number formats shared by the exact
// text of their XML, and the conditional-format styles as written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/workbook/model.hpp"
#include "tabrix/kern/xlsx/save/context.hpp"

namespace tabrix_kern {

// The position of the first equal entry, or the text appended.
std::uint32_t intern_text(std::vector<std::string>& list, std::string_view text);
// What a cell without a font of its own is written with: the file's
// default font where it gave one (its size, name, colour and the hints that
// come with the name), else Calibri 11.
struct FontDefaults {
  std::string size = "11";
  std::string name = "Calibri";
  std::vector<KeptElement> color;
  std::vector<KeptElement> name_hints;  // family, charset, scheme
  static FontDefaults of(const Workbook& workbook);
};
std::string write_font(const CellStyle& style, const FontDefaults& defaults = {});
std::string write_border_side(std::string_view side, const Border& slot);
std::string write_border(const CellStyle& style);
std::string write_section(std::string_view name, const std::vector<std::string>& items);
std::string write_color_list(const std::vector<Rgb>& colors);
// The id of a built-in number format whose code this is, byte for byte.
std::optional<std::uint32_t> builtin_number_format_id(std::string_view code);

std::string write_styles_part(const SaveContext& ctx);

}  // namespace tabrix_kern
