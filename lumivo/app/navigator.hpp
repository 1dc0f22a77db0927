#pragma once
// The slide navigator (the left panel: numbered thumbnails under collapsible
// section headers, or the outline of titles and bodies) and the slide sorter
// (the same slides as a wrapped grid in place of the canvas). Neither changes
// the deck: every action is queued as a command on the window's pending list.
//
// The decisions (drop index, move target, header text) are plain functions
// over numbers; the panels only lay out, paint the visible thumbnails and
// report. The slide being dragged lives in the toolkit's per-id store under
// "nav-drag", shared by the navigator and the sorter.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/gui/types.hpp"
#include "shared/gui/viewport.hpp"

namespace gui {
class Frame;
class Context;
}  // namespace gui

namespace lumivo_model {
struct Deck;
}

namespace lumivo_app {

class App;

// A visible thumbnail of this frame: its slide index and rectangle.
struct DropTarget {
  std::size_t slide = 0;
  gui::Rect rect;
};

// Navigator: the largest slide + 1 over the targets whose vertical centre
// lies above the pointer; 0 when there is none.
std::size_t navigator_drop_index(std::span<const DropTarget> targets, float pointer_y);
// Sorter: the largest slide + 1 over the cells the pointer is below, or
// below the top of and right of the centre of; 0 when there is none.
std::size_t sorter_drop_index(std::span<const DropTarget> targets, gui::Vec2 pointer);
// Where a slide dragged to a drop index lands.
std::size_t move_target(std::size_t dragged, std::size_t drop_index);

// "▾ Name  (3)" for an expanded, "▸ Name  (3)" for a collapsed section.
std::string section_header_text(bool collapsed, std::string_view name, std::size_t count);

// The dragged slide of the window, if any.
std::optional<std::size_t> dragged_slide(gui::Context& ctx, gui::ViewportId viewport);

void navigator_panel(App& app, gui::Frame& frame);
void slide_sorter_view(App& app, gui::Frame& frame, const gui::Rect& area);

// A slide painted into `r` (the slide's proportions) at the opacity.
void paint_thumbnail(App& app, gui::Frame& frame, const lumivo_model::Deck& deck, std::size_t index,
                     gui::Rect r, float opacity);
// A slide of the window's deck as the lists show it: painted into `r`, faded
// while hidden, framed in the accent when it is the current slide.
void slide_thumbnail(App& app, gui::Frame& frame, std::size_t index, gui::Rect r, bool current);

// What the sorter hands the tile of one slide, which the interface library
// draws at the layout cursor (PanelHooks::sorter_tile).
struct SorterTile {
  std::size_t slide = 0;
  float width = 0;     // of the thumbnail
  gui::Color32 label;  // of the slide number
  // The sorter's dragged slide: a drag that starts on a tile sets it while
  // it is empty.
  std::optional<std::size_t>* dragged = nullptr;
  // Each tile adds its rectangle, for the drop index.
  std::vector<DropTarget>* tiles = nullptr;
};
// The room under a sorter tile's thumbnail for the slide number.
inline constexpr float kSorterLabelHeight = 22;

}  // namespace lumivo_app
