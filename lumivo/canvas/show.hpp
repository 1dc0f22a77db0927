#pragma once
// The slide show: a state machine over the toolkit's input clock and the
// frame's input. It steps through click groups and slides (with looping,
// kiosk mode and automatic advance), jumps to typed slide numbers, blanks
// the screen, draws ink, points with a laser, follows web and mail links,
// and measures a rehearsal. `step_show` is the whole logic of a frame and
// needs no window; `slide_show` is the frame: input, logic, then the
// audience view (audience.hpp) and the presenter window (presenter.hpp).
//
// The show lives in the window as an optional ShowState: present while a
// show runs, absent otherwise. Ink strokes belong to the show and never
// reach the deck.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivo/canvas/editing.hpp"
#include "lumivo/canvas/transitions.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/gui/input.hpp"

namespace gui {
class Frame;
}

namespace lumivo_canvas {

enum class ShowTool : std::uint8_t { Arrow = 0, Pen = 1, Highlighter = 2, Eraser = 3, Laser = 4 };

struct InkStroke {
  std::vector<gui::Vec2> points;  // slide points
  std::uint64_t slide = 0;
  bool highlighter = false;
};

struct ShowState {
  ShowTransition transition;
  std::vector<InkStroke> strokes;
  std::string goto_digits;  // digits typed since the last other key, at most 20
  // (slide index, seconds) per slide left; present only in a rehearsal.
  std::optional<std::vector<std::pair<std::uint64_t, double>>> timings;
  bool blank = false;
  gui::Color32 blank_color{0, 0, 0, 255};
  double slide_start = 0;  // when the current slide was entered
  std::uint64_t current = 0;
  std::uint64_t step = 0;  // click groups of the slide already triggered
  double step_time = 0;    // when the current step began
  double slide_shown_at = 0;
  double show_start = 0;
  double last_pointer_move = 0;
  gui::Vec2 last_pointer_pos;
  bool windowed = false;  // inside the window instead of full screen
  bool ended = false;     // the end screen
  bool was_maximized = false;  // the window is maximised again after the show
  ShowTool tool = ShowTool::Arrow;

  // The next click group, else the next visible slide (from the first again
  // when the deck loops or runs as a kiosk), else the end screen.
  void advance(const lumivo_model::Deck& deck, double now);
  // Off the end screen, one click group back (the rest shown finished), or
  // the previous visible slide fully built.
  void back(const std::vector<lumivo_model::Slide>& slides, double now);
  // To the slide at `index` without a transition, before its animations.
  void jump(std::size_t index, double now);
};

inline constexpr std::size_t kMaxGotoDigits = 20;
inline constexpr double kControlBarLinger = 3.0;  // seconds the bar shows after the pointer moved
inline constexpr double kCursorRest = 2.0;        // the arrow hides after this much rest
inline constexpr double kKioskAdvance = 5.0;      // a kiosk slide without advance time
inline constexpr float kEraserReach = 12;         // slide points
inline constexpr float kLinkTolerance = 2;        // slide points

// One key press of the frame; only the command modifier matters here.
struct ShowKey {
  gui::Key key = gui::Key::None;
  bool command = false;
};

// What the show takes from a frame's input.
struct ShowInput {
  std::vector<ShowKey> keys;       // presses, repeats included, in order
  std::optional<gui::Vec2> pointer;
  bool primary_click = false;      // released this frame
  bool secondary_click = false;    // released this frame
  bool primary_pressed = false;
  bool primary_held = false;
};
ShowInput show_input(const gui::Input& input);

// What a frame of the show asks of the window.
struct ShowOutcome {
  bool end = false;                 // the show ends in this frame
  std::optional<std::string> link;  // a web or mail link to open
};

// Forward: the first visible slide at or after `index`; backward: the last
// at or before min(index, count - 1).
std::optional<std::size_t> find_visible_slide(const std::vector<lumivo_model::Slide>& slides, std::size_t index,
                                              bool forward);
// The tool keys; false when the key was taken.
bool show_key_filter(ShowTool& tool, std::vector<InkStroke>& strokes, std::uint64_t current, gui::Key key,
                     bool command);
// Removes the current slide's strokes with a point within 12 slide points.
void erase_ink_strokes_at(std::vector<InkStroke>& strokes, std::uint64_t current, gui::Vec2 point);

// The slide letterboxed in the window: origin and pixels per point.
struct Letterbox {
  gui::Vec2 origin;
  float scale = 1;
  gui::Rect rect;  // the slide on screen
};
Letterbox letterbox(gui::Rect window, gui::Vec2 deck_size);

// The control bar's rectangle (edges included) and its five slots of 38 px.
gui::Rect control_bar_rect(gui::Rect window);

// A fresh show at the first visible slide at or after `start` (else the
// last before it); none when every slide is hidden.
std::optional<ShowState> new_show(const lumivo_model::Deck& deck, std::uint64_t start, bool windowed, double now);

// The logic of one frame (keys, clicks, tools, automatic advance); paints
// nothing.
ShowOutcome step_show(ShowState& show, const lumivo_model::Deck& deck, const ShowInput& input, gui::Rect window,
                      double now);

// ---- the window's show

// Starts a show (ending text editing); the window then goes full screen
// unless `windowed`. False when no slide can be shown.
bool start_slide_show(EditorHost& host, std::optional<ShowState>& show, std::uint64_t start, bool windowed, double now);
// Ends the show: the editor goes to the slide shown, a rehearsal reports
// its times. Returns whether the window should leave full screen.
bool finish_slide_show(EditorHost& host, std::optional<ShowState>& show, double now);
// One frame of a running show in the window: input, logic, painting and
// the presenter window.
void slide_show(gui::Frame& frame, EditorHost& host, std::optional<ShowState>& show);

// Minutes and seconds, each at least two digits ("03:07", "125:40");
// seconds cut, negative times 0.
std::string minutes_seconds(double seconds);

}  // namespace lumivo_canvas
