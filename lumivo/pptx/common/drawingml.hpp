#pragma once
// What the PPTX reader and writer share of DrawingML: the names of the
// theme's colour slots, the colour element as written (and read back by
// read_drawingml_color), and the characters of a media part name.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_pptx {

// "dk1" ... "folHlink"; none for another name.
std::optional<lumivo_model::Slot> slot_from_name(std::string_view name);

// The scheme colour name the writer gives a slot: under the standard colour
// map "tx1", "bg1", "tx2", "bg2", "accent1" ... "folHlink"; the first four
// as a SchemeColors scope names them.
std::string_view scheme_color_name(lumivo_model::Slot slot);

// For one part of an export on this thread: the names of Dk1, Lt1, Dk2 and
// Lt2 under the colour map the part is read with (a design kept as read may
// map them otherwise), and, for a part whose master has a theme of its own,
// the deck's theme that colours and fonts are written out from; the
// enclosing scope's again when it ends.
class SchemeColors {
 public:
  explicit SchemeColors(std::array<std::string_view, 4> names, const lumivo_model::Theme* resolve = nullptr);
  ~SchemeColors();
  SchemeColors(const SchemeColors&) = delete;
  SchemeColors& operator=(const SchemeColors&) = delete;

 private:
  std::array<std::string_view, 4> names_before_;
  const lumivo_model::Theme* resolve_before_;
};
// The theme colours and theme fonts are written out from in this scope;
// null where they are written as references.
const lumivo_model::Theme* resolving_theme();

// Appends the colour element (a:srgbClr or a:schemeClr with its modifiers);
// a theme colour as RGB where the scope resolves it.
void color_xml(const lumivo_model::Color& color, std::string& out);

// Appends `text` with every character other than ASCII letters, digits,
// '-', '.' and '_' turned into one '_'.
void part_name_chars(std::string_view text, std::string& out);

}  // namespace lumivo_pptx
