#pragma once
// The grid view: the active sheet as an endless grid with column letters,
// row numbers, frozen panes, the painted cells, the selection with its fill
// handle, the frames of a formula's references, spill and copy marquees,
// charts, the grid's own fading scroll bars, the cell pop-ups and the
// in-cell editor. `grid_view` draws it once per frame; the pointer handling
// (grid_pointer.hpp) runs inside it before anything is painted.
//
// Also the small input and painting helpers the canvas view shares.
//
// [SECTION] state   [SECTION] shared helpers   [SECTION] the view

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shared/gui/context.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/grid/axis.hpp"
#include "tabrix/grid/draw_list.hpp"
#include "tabrix/grid/geometry.hpp"
#include "tabrix/grid/shell.hpp"
#include "tabrix/grid/theme.hpp"

namespace tabrix_grid {

// ---------------------------------------------------------------------------
// [SECTION] state

// The drag in progress; which fields count depends on the kind.
struct GridDrag {
  enum Kind : std::uint8_t {
    None = 0,
    SelectCells = 1,
    SelectColumns = 2,
    SelectRows = 3,
    Point = 4,         // pick a range into the formula: row, col = anchor
    Fill = 5,          // fill handle: row, col = target
    ColumnWidth = 6,   // index = column
    RowHeight = 7,     // index = row
    MoveChart = 8,     // index = chart, grab = pointer − chart corner
    ResizeChart = 9,   // index = chart
    HScroll = 10,      // grab.x = pointer − thumb start
    VScroll = 11,      // grab.y
  };
  Kind kind = None;
  std::uint32_t row = 0, col = 0;
  std::size_t index = 0;
  gui::Vec2 grab;
  gui::Vec2 start;  // where the press began
};

struct GridViewState {
  GridDrag drag;
  std::optional<tabrix_app::UndoSnapshot> pending;  // taken when a resize or chart drag began
  // Screen-pixel offsets per sheet index, kept while the program runs.
  std::unordered_map<std::uint64_t, std::pair<double, double>> scroll;
  double last_scroll_time = -1e9;  // input clock of the last wheel or bar scroll
  AxisCache axes;                  // the row and column lookups between frames
  float row_header_w = kRowHeaderWidth;  // as wide as the shown row numbers need
  std::optional<gui::Rect> editor_rect;  // where the in-cell editor stood last frame
  // The cells of the last two primary presses (none: not on a cell): a
  // double click opens the editor only where both fell on one cell.
  std::optional<tabrix_kern::Pos> press_cell, previous_press_cell;
  ShellHooks hooks;
};

// The app's grid state (kept in its grid slot, made on first use).
GridViewState& grid_view_state(tabrix_app::SheetApp& app);

// ---------------------------------------------------------------------------
// [SECTION] shared helpers

struct PointerSnapshot {
  std::optional<gui::Vec2> pos;
  bool pressed = false;  // primary button went down this frame
  bool down = false;
  bool released_after_move = false;  // see gui::Input::pointer_released_after_move
  bool shift = false;
  bool ctrl = false;
  // A drag follows the pointer while the button is held, and to where it
  // was let go when the last move came with the release.
  bool dragging() const { return down || released_after_move; }
};
PointerSnapshot pointer_snapshot(gui::Frame& frame);

inline constexpr float kWheelLine = 40;  // points per wheel line

struct ScrollZoom {
  gui::Vec2 delta;  // points; positive y scrolls up
  float zoom = 1;   // this frame's zoom factor (Ctrl + wheel)
};
ScrollZoom scroll_zoom_input(gui::Frame& frame);

struct SlideKeys {
  bool next = false, previous = false, leave = false;
};
SlideKeys slide_keys(gui::Frame& frame);

// Takes the keyboard focus from whatever field holds it.
void clear_keyboard_focus(gui::Frame& frame);

// A text centred in a rectangle and clipped to it.
void paint_centered_label(DrawList& out, gui::TextEngine& engine, gui::Rect rect, std::string_view text, float size,
                          Color colour);

// The selection S with the active cell A: S filled (unless it is A),
// framed 2 px in the accent, A framed 1 px at 60 %, and the fill handle.
void paint_selection(DrawList& out, gui::Rect selection, gui::Rect active, const SheetPalette& palette,
                     bool fill_handle);

struct FormulaReference {
  std::optional<std::string> sheet;
  tabrix_kern::Area area;
};
// The references of a formula being typed, in order; an unfinished formula
// is tried with ")", "))", ")))", "0" and "0)" appended.
std::vector<FormulaReference> edited_formula_references(std::string_view text);

// The references to frame on a sheet: those naming it (ASCII case-
// insensitive) and, while the editor edits this sheet, those naming none.
// Each keeps the colour index of its place in the formula, so a skipped
// reference still uses up its colour.
struct ReferenceFrame {
  std::size_t colour = 0;
  tabrix_kern::Area area;
};
std::vector<ReferenceFrame> reference_frames(const std::vector<FormulaReference>& refs, std::string_view sheet_name,
                                             bool editor_on_this_sheet);

// The six colours of a formula's references, in order.
Color reference_colour(std::size_t i);
inline constexpr Color kSpillColour{0x2A, 0x6F, 0xD6, 255};

// A rectangle grown by `d` on every side.
gui::Rect grown(gui::Rect r, float d);

// ---------------------------------------------------------------------------
// [SECTION] the view

// The central panel in grid mode; `panel` is the panel's rectangle.
void grid_view(tabrix_app::SheetApp& app, gui::Frame& frame, const gui::Rect& panel);

// The geometry grid_view uses for the active sheet in `panel` this frame.
GridGeometry grid_geometry(tabrix_app::SheetApp& app, const gui::Rect& panel);

// Whether the scroll bars show: full while hovered near the edge or dragged,
// else full for 0.8 s after the last scroll, gone 0.4 s later.
float scroll_bar_strength(double since_scroll, bool near_edge, bool dragging);

}  // namespace tabrix_grid
