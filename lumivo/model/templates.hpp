#pragma once
// Built-in designs, the nine built-in layouts, the new-deck builder and the
// builders of new slides, text boxes and preset shapes (the last ones are
// Deck members, see deck.hpp).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"

namespace lumivo_model {

// Decides layout backgrounds, text colours and decoration shapes.
enum class DesignStyle : uint8_t { Plain = 0, Banded = 1, Dark = 2, Shaded = 3 };

struct ThemeTemplate {
  std::string_view name;
  std::array<std::string_view, kSlotCount> colors;  // "RRGGBB" in Slot order
  std::string_view heading_font;
  std::string_view body_font;
  DesignStyle style = DesignStyle::Plain;
};

// The eight built-in designs; the position is the design index the user
// interface shows.
std::span<const ThemeTemplate> theme_templates();

// Exact, case-sensitive name match; anything else is design 0 ("Talvo").
const ThemeTemplate& theme_template_by_name(std::string_view name);
Theme theme_from_template(const ThemeTemplate& t);

// The nine layouts for a slide of width x height; every id is ++counter.
std::vector<Layout> build_layouts(const ThemeTemplate& t, float width, float height, uint64_t& counter);
TextBody placeholder_body(const RunStyle& style, Align align, Anchor anchor, bool list);
Shape placeholder_shape(uint64_t& counter, PhKind kind, uint32_t idx, Rect frame, TextBody body);

// A complete new presentation of the design: 960 x 540, nine layouts and one
// title slide.
Deck new_deck(std::string_view design, std::string_view author, std::string_view timestamp);

// The layout of `deck` that a slide made on `source` (a layout of this deck
// or of another) takes: the one with the slide's layout `id` where it has
// the source's name, else the first of that name, else the first with the
// same kinds of placeholders; none when none matches.
const Layout* matching_layout(const Deck& deck, const Layout& source, uint64_t id);
// A slide moved from layout `from` to layout `to`, as a slide pasted into
// another deck: each placeholder's frame, anchor and text style (font, size,
// bold, italic, colour) that is still `from`'s becomes `to`'s; what the user
// set on the slide stays.
void restyle_placeholders(Slide& slide, const Layout& from, const Layout& to);

struct CatalogueEntry {
  std::string_view preset;  // DrawingML preset name
  std::string_view name;    // default shape name
};
struct CatalogueGroup {
  std::string_view title;
  std::span<const CatalogueEntry> entries;
};
// The insert gallery's six groups in order.
std::span<const CatalogueGroup> shape_catalogue();

}  // namespace lumivo_model
