#pragma once
// One slide's tile in the slide sorter: the thumbnail, the slide number under
// it, and what the pointer does on it. The sorter (lumivo_app) lays the tiles
// out in a grid, holds the drag and moves the slide on the drop.

#include "lumivo/app/app.hpp"
#include "lumivo/app/navigator.hpp"

namespace lumivo_ui {

// Draws the tile at the layout cursor. A click makes the slide current, a
// double click also leaves the sorter for the normal view, a drag makes it
// the dragged slide, a secondary click opens the slide's menu; the tile's
// rectangle joins `tile.tiles`.
void sorter_tile(lumivo_app::App& app, gui::Frame& f, lumivo_app::SorterTile& tile);

}  // namespace lumivo_ui
