#pragma once
// The window's one modal dialog: the frame that takes the open dialog out of
// the window record, dims the window, draws it and puts it back, and the
// layout every dialog shares (heading, explanatory text, button row).
//
// A dialog answers only through two cells the frame owns for one frame:
// `keep_open` (cleared to close) and `emitted` (one Command, run by the
// window in the next frame; a later one replaces an earlier one). It may
// also call window operations directly, or store another dialog in the
// window record, which then wins over the one being drawn.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lumivo/edit/state.hpp"
#include "lumivo/ui/widgets.hpp"

namespace gui {
class Frame;
}
namespace lumivo_app {
class App;
}

namespace lumivo_ui {

using lumivo_edit::AppDialog;
using lumivo_edit::Command;

// What a dialog body gets for one frame.
struct DialogUi {
  lumivo_app::App& app;
  gui::Frame& f;
  Colors c;
  float width = 380;   // of the content
  bool& keep_open;
  std::optional<Command>& emitted;
  bool enter = false;   // Enter pressed this frame (read before any field took it)
  bool escape = false;  // likewise Escape
  bool tab = false;     // likewise Tab

  void close() { keep_open = false; }
  void emit(Command c) { emitted = std::move(c); }
};

// The content width of the variant: 460 for the accessibility check, 440
// for the command palette, else 380.
float dialog_width(const AppDialog& d);
// False only for the chart data, which a click beside it must not throw away.
bool closes_on_outside_click(const AppDialog& d);

// One frame of the window's dialog; nothing without one.
void dialog_frame(lumivo_app::App& app, gui::Frame& f);
// Draws the variant's heading, body and buttons. Called by dialog_frame.
void dialog_host(AppDialog& dialog, bool& keep_open, std::optional<Command>& emitted, lumivo_app::App& app,
                 const lumivo_app::UiPalette& palette, gui::Frame& f);

// ---- the shared layout
// The heading: already translated text in "ui-semibold" at 14 points.
void dialog_heading(const DialogUi& ui, std::string_view text);
// A wrapping explanatory text in the secondary colour (already translated).
void dialog_note(const DialogUi& ui, std::string_view text);
void dialog_gap(float points);

// A button of the bottom row: German label, primary or secondary.
struct RowButton {
  std::string_view german;
  bool primary = false;
  bool enabled = true;
};
// The bottom row: `left` from the left edge rightwards, `right` from the
// right edge leftwards (so its first entry is the rightmost). The index of
// the button pressed, counting `left` first, then `right`.
std::optional<std::size_t> button_row(const DialogUi& ui, std::span<const RowButton> left,
                                      std::span<const RowButton> right);

// A one-line field bound to `text`; `focus` asks for the keyboard focus
// while no field has it. True when Enter was pressed in it.
bool dialog_field(const DialogUi& ui, std::string_view id, std::string& text, float width, std::string_view hint,
                  std::string_view label, bool focus = false, bool enabled = true);
// A radio button noted under its translated name.
bool dialog_radio(const DialogUi& ui, std::string_view german, bool active, bool enabled = true);

}  // namespace lumivo_ui
