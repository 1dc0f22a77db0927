#pragma once
// A plain picture of a slide for the window's central area, the navigator
// and the design chooser until the slide painter takes over: the background
// colour, the layout's decorations, each shape's fill and frame, and its
// text through the toolkit's text engine. Rotation, pictures and effects are
// left out.

#include "lumivo/model/deck.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/gui/types.hpp"

struct ImDrawList;

namespace lumivo_app {

struct SlidePaintOptions {
  float pixels_per_point = 1;
  float opacity = 1;
  bool placeholder_frames = true;  // empty placeholders get a thin frame
};

// Paints the slide into `area` (window points), which should have the
// deck's aspect ratio.
void paint_slide_plain(ImDrawList* dl, gui::TextEngine& engine, const lumivo_model::Deck& deck,
                       const lumivo_model::Slide& slide, gui::Rect area, const SlidePaintOptions& options = {});

// The largest rectangle of the deck's aspect ratio centred in `bounds`.
gui::Rect fit_slide(const lumivo_model::Deck& deck, gui::Rect bounds);

// A model colour for painting.
gui::Color32 to_color32(const lumivo_model::Color& c, const lumivo_model::Theme& theme, float opacity = 1);

}  // namespace lumivo_app
