#pragma once
// Characters of the symbol fonts Word files name for bullets and signs
// (Symbol, Wingdings). Their glyphs stand at the codes of letters, written
// as those codes or in the private-use range U+F020-U+F0FF; shown in any
// other font they need the character Unicode gives the glyph.

#include <optional>
#include <string>
#include <string_view>

namespace vantrel_doc {

// `text` as Unicode characters: in Symbol or Wingdings (any ASCII case)
// each character by the font's own map; in any other font unchanged. None
// when a character has no Unicode counterpart known here, such as the codes
// of other symbol fonts (Wingdings 2, Webdings).
std::optional<std::string> symbol_font_text(std::string_view font, std::string_view text);

}  // namespace vantrel_doc
