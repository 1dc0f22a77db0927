#pragma once
// The start screen: a modal window over an empty Lumivo window in which the
// user picks one of the eight built-in designs from thumbnails and creates a
// presentation in it (command 1 with the design's name), or opens a file.
// Each design is previewed by the first slide of a sample deck in that
// design with a translated title and subtitle; the preview decks are built
// once per process and interface language.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "shared/gui/types.hpp"

namespace gui {
class Frame;
}

namespace lumivo_app {

class App;

// Appends one preview deck per design name, in order: the first text shape
// of the first slide says "Präsentationstitel", every further one
// "Untertitel der Präsentation", translated, in the style of its body.
void build_design_preview_decks(std::span<const std::string_view> designs, std::vector<lumivo_model::Deck>& out);
// The preview decks of the current interface language (German also for any
// unknown language byte), built on first use.
const std::vector<lumivo_model::Deck>& design_previews();

struct ThumbnailResponse {
  bool clicked = false;
  bool double_clicked = false;
  bool hovered = false;
};

// A design's preview at `r` with its frame: selected 3.0 wide in the
// accent, hovered 1.5 wide in the accent times 0.6, else 0.6 in the outline.
ThumbnailResponse design_thumbnail(App& app, gui::Frame& frame, std::size_t design, gui::Rect r, bool selected);

// Shows the start screen while the window's `start_design` is set.
void start_screen(App& app, gui::Frame& frame);

}  // namespace lumivo_app
