#pragma once
// The small subset of inline CSS that mail bodies are read with: a style
// attribute cut into declarations, colours, lengths, font sizes, legacy
// font sizes, alignment keywords, the properties that change the walk's
// inherited style, the declarations that hide an element and those that draw
// a visible border. Pure text functions, run on the worker building a body.
// Names and keywords compare ASCII case-insensitively.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orbisk/html/model.hpp"

namespace orbisk_html {

// One declaration; both texts trimmed and non-empty, slices of the attribute.
struct StyleDeclaration {
  std::string_view name;
  std::string_view value;  // without a trailing "!important"
};

// The style an element hands to its children during the HTML walk.
struct InheritedStyle {
  std::optional<std::uint32_t> quote_container;  // walk depth of the quote container
  std::optional<float> font_size;
  std::shared_ptr<const std::string> link;
  std::optional<BodyColor> text_color;
  std::optional<BodyColor> highlight;           // painted behind runs
  std::optional<BodyColor> background;          // in force, for the invisible-text test
  std::optional<BodyColor> painted_background;  // nearest painted inline background
  std::uint8_t heading_level = 0;
  bool bold = false, italic = false, underline = false, strike = false, code = false;
  bool hidden_text = false;  // a font size below 2 px
  BlockAlign align = BlockAlign::Left;
  std::uint8_t quote_depth = 0;
};

std::vector<StyleDeclaration> parse_style_declarations(std::string_view attribute);
// The value of the last declaration named `name`.
std::optional<std::string_view> find_declaration(const std::vector<StyleDeclaration>& decls, std::string_view name);

std::optional<BodyColor> parse_css_color(std::string_view value);
std::optional<BodyColor> parse_css_hex_color(std::string_view digits);
// A colour anywhere in a "background" shorthand (url(...) tokens skipped).
std::optional<BodyColor> color_from_shorthand(std::string_view value);
// The leading number and the rest as the unit, lower-cased.
std::optional<std::pair<float, std::string>> parse_number_with_unit(std::string_view value);
std::optional<float> parse_css_length(std::string_view value);
std::optional<float> parse_font_size(std::string_view value, float base);
// The "size" attribute of a font element: 1..7, or relative to 3 with a sign.
std::optional<float> legacy_font_size(std::string_view value);
std::optional<BlockAlign> parse_text_align(std::string_view value);

// 0.299 R + 0.587 G + 0.114 B.
float luminance(BodyColor c);

void apply_style_declarations(const std::vector<StyleDeclaration>& decls, bool is_block, InheritedStyle& style);
bool style_hides_element(const std::vector<StyleDeclaration>& decls);
bool has_visible_border(const std::vector<StyleDeclaration>& decls);

// The named colours understood, in their table order (73 names).
struct NamedColor {
  std::string_view name;
  BodyColor color;
};
const std::vector<NamedColor>& named_colors();

}  // namespace orbisk_html
