#pragma once
// Decks built in code for screenshots, oracles and benchmarks, all in one
// place so that the same decks can later be saved as PowerPoint files and
// drawn by other programs as a fuzzy reference.

#include <cstddef>
#include <string>
#include <string_view>

#include "lumivo/model/deck.hpp"

namespace lumivo_canvas::testing {

// A new deck of the design with one slide per layout, placeholders filled
// with German text (the picture placeholder left empty).
lumivo_model::Deck design_deck(std::string_view design);

// What a PowerPoint deck tends to hold: lists, a merged table, the seven
// chart kinds, cropped and adjusted pictures, gradients, dashed arrows,
// shadows, rotated and flipped groups, empty placeholders.
lumivo_model::Deck showcase_deck();

// Every preset in the cells of the model's preset sheet (8 columns of 150 x
// 130 points, each shape 100 x 64 at (col*150+25, row*130+20)), filled and
// outlined in black on a white slide.
lumivo_model::Deck preset_sheet_deck();
// The same outlines as SVG, for rsvg-convert.
std::string preset_sheet_fills_svg();
inline constexpr int kSheetColumns = 8;
inline constexpr float kSheetCellW = 150, kSheetCellH = 130;
inline constexpr float kSheetLine = 2;  // outline width, points: edges on whole pixels
inline constexpr float kSheetLineOnly = 4;  // of the open-line presets, which have nothing else

// Linear gradients at 0, 45 and 90 degrees, a radial gradient, and the four
// dash patterns, on a white slide of 960 x 540; and the same as SVG.
lumivo_model::Deck gradient_dash_deck();
std::string gradient_dash_svg();
// A slide whose ground is a picture of a red and a blue half tiled at half
// size from the slide's centre (12 points a tile, a red half from 474), and a
// radial gradient from red at the top right to blue (600, 300, 300 x 200).
lumivo_model::Deck placed_fills_deck();

// One slide with `shapes` shapes of every common kind (presets with text,
// text boxes, lines with arrows, a picture, gradients) for benchmarks.
lumivo_model::Deck busy_deck(std::size_t shapes, std::size_t slides = 1);

// One blank slide holding a free-form shape of `points` points: a closed
// random walk over a 6 x 4 inch frame at (108, 72) with steps of a few
// percent of the frame, crossing itself at every turn; filled green
// (00B050), outlined dark blue (1F3864) a quarter point wide.
lumivo_model::Deck scribble_deck(std::size_t points);

// A slide for the canvas's overlays: a title, a rotated shape, a rotated
// text box, a table and two comments (one done); `canvas_shape_ids` names
// the shapes in that order.
lumivo_model::Deck canvas_deck();
struct CanvasShapeIds {
  std::uint64_t title = 0, rotated = 0, text = 0, table = 0;
};
CanvasShapeIds canvas_shape_ids(const lumivo_model::Deck& deck);

// Two clearly different slides for transitions: "A" on warm orange with a
// bar, "B" on dark blue with a circle.
lumivo_model::Deck transition_deck();

// A small PNG: a colour wheel-like pattern with a dark frame.
std::vector<std::uint8_t> test_png(int width, int height);

}  // namespace lumivo_canvas::testing
