#pragma once
// What the PPTX reader and writer share of DrawingML: the names of the
// theme's colour slots, the colour element as written (and read back by
// read_drawingml_color), and the characters of a media part name.

#include <optional>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

// "dk1" ... "folHlink"; none for another name.
std::optional<lumivo_model::Slot> slot_from_name(std::string_view name);

// The scheme colour name the writer gives a slot under the standard colour
// map: "tx1", "bg1", "tx2", "bg2", "accent1" ... "folHlink".
std::string_view scheme_color_name(lumivo_model::Slot slot);

// Appends the colour element (a:srgbClr or a:schemeClr with its modifiers).
void color_xml(const lumivo_model::Color& color, std::string& out);

// Appends `text` with every character other than ASCII letters, digits,
// '-', '.' and '_' turned into one '_'.
void part_name_chars(std::string_view text, std::string& out);

}  // namespace lumivo_pptx
