#pragma once
// The selection pane (a right panel listing the current slide's top-level
// shapes, topmost first, with show/hide, select, rename, show all, hide all
// and the layer buttons) and the status bar (slide position, text language,
// view buttons and zoom). The pane's entries are rebuilt every frame; the
// open flag, the selection and the rename in progress live in the App.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumivo/edit/state.hpp"

namespace gui {
class Frame;
}

namespace lumivo_app {

class App;

struct PaneEntry {
  std::string name;
  std::uint64_t id = 0;
  bool hidden = false;
  friend bool operator==(const PaneEntry&, const PaneEntry&) = default;
};

// The top-level shapes of the slide at the current index (held to the last
// slide), the shape drawn last first.
std::vector<PaneEntry> pane_entries(const lumivo_edit::EditState& s);

// "Alle anzeigen" / "Alle ausblenden": one undo step; hiding also clears
// the selection and ends text editing.
void show_all_shapes(lumivo_edit::EditState& s);
void hide_all_shapes(lumivo_edit::EditState& s);
// The eye of one row: one undo step, the hidden flag inverted, the id out of
// the selection, and the shape's text editing ended.
void toggle_shape_visibility(lumivo_edit::EditState& s, std::uint64_t id);
// The rename field lost the focus: the trimmed text becomes the name unless
// Escape was pressed or it is empty.
void finish_pane_rename(App& app, bool escape);

void selection_pane_panel(App& app, gui::Frame& frame);
void status_bar_panel(App& app, gui::Frame& frame);

}  // namespace lumivo_app
