#pragma once
// The painted galleries of the window: a layout's tile with its placeholders,
// a design's tile, one group of shape buttons, and the grids the ribbon and
// the inspector open around them (layouts in rows of three, designs in rows
// of two, the transition kinds in the ribbon's order and in value order).
//
// Tiles write their choice into the owner's slot (layouts, shapes) or its
// pending list (designs) and close the enclosing pop-up; the transition
// grids change the current slide at once, each click one undo step, even a
// click on the kind the slide already has.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumivo/app/app.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/widgets.hpp"

namespace lumivo_ui {

using lumivo_edit::Command;

// ---- layout tiles

// The outline of a layout tile: 2.0 pt in the hover colour while hovered,
// else 0.7 pt in the normal colour.
struct TileOutline {
  gui::Color32 color;
  float width = 0;
  friend bool operator==(const TileOutline&, const TileOutline&) = default;
};
TileOutline layout_tile_outline(bool hovered, gui::Color32 normal, gui::Color32 hover);

struct TileResponse {
  bool clicked = false;
  bool hovered = false;
  gui::Rect rect;       // the area that reacts to clicks
  TileOutline outline;  // as drawn this frame
};

// A `size` area showing the layout's placeholders on an otherwise empty
// slide of the deck, outlined in the border colour (the highlight while
// hovered), its translated name in 11 pt below. A click puts the new-slide
// command with the layout's id into `slot` and closes the pop-up.
TileResponse layout_tile(lumivo_app::App& app, gui::Frame& f, const Colors& c, gui::Vec2 size,
                         const lumivo_model::Layout& layout, const lumivo_model::Deck& deck,
                         std::optional<Command>& slot);

// One tile per layout of the deck, in deck order, three to a row; each tile
// `tile_width` wide and as high as the deck's proportions make it.
void layout_grid(lumivo_app::App& app, gui::Frame& f, const Colors& c, const lumivo_model::Deck& deck,
                 float tile_width, std::optional<Command>& slot);

// ---- design tiles

inline constexpr float kDesignTileWidth = 112;

// The design's preview (the start window's thumbnail, selected when `name`
// is the design in use) with its translated name below. A click on another
// design appends the apply-design command to `pending`; a click on the
// design in use appends nothing. True when clicked.
bool design_tile(lumivo_app::App& app, gui::Frame& f, const Colors& c, std::size_t design, std::string_view name,
                 std::string_view in_use, std::vector<Command>& pending, float width = kDesignTileWidth);

// The eight built-in designs of the design table, two to a row.
void design_grid(lumivo_app::App& app, gui::Frame& f, const Colors& c, std::vector<Command>& pending,
                 float tile_width = kDesignTileWidth);

// ---- shape buttons

// The preset's stroke (#D9822B) and fill (the same at 80 %; premultiplied
// 174, 104, 34, 204), as the painter takes them (straight alpha).
gui::Color32 shape_button_stroke();
gui::Color32 shape_button_fill();

// One group of the shape menu: a row of 34 x 30 buttons, 4 pt apart, that
// wraps at `row_width` (0: the room left on the line), each painting its
// preset 6 pt inside with the translated name as hover text. A click puts
// the insert-shape command with the preset into `slot` and closes the
// pop-up.
void shape_buttons(gui::Frame& f, const Colors& c, std::span<const lumivo_model::CatalogueEntry> presets,
                   std::optional<Command>& slot, float row_width = 0);

// Crop to shape: the eight presets of crop_shape_rows; a click makes every
// selected picture that shape, filled with its picture, as one undo step.
void shape_gallery(lumivo_app::App& app, gui::Frame& f, const Colors& c);

// ---- transitions

// The ribbon's gallery: the 21 kinds in ribbon order, seven to a row, 11 pt
// labels on buttons at least 74 x 20. Each answers the kind clicked.
std::optional<lumivo_model::TransitionKind> transition_gallery_grid(lumivo_app::App& app, gui::Frame& f, const Colors& c);
// The inspector's list: the kinds in value order, two to a row, buttons at
// least 112 x 26.
std::optional<lumivo_model::TransitionKind> transition_list(lumivo_app::App& app, gui::Frame& f, const Colors& c);
// What a click on a transition kind does: one undo step (coalescing ended
// first) that sets the current slide's kind; the rest of its transition
// stays.
void choose_transition(lumivo_app::App& app, lumivo_model::TransitionKind kind);

}  // namespace lumivo_ui
