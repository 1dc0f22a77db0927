#pragma once
// Native windows ("viewports"): how one is described, the commands code may
// send to it and what the frame knows about it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shared/gui/types.hpp"

namespace gui {

using ViewportId = Id;
// The first window a context opens. Fixed, so code can address it by value.
inline constexpr ViewportId kRootViewport = Id::from_text("gui-root-viewport");

// Straight RGBA pixels, row after row.
struct IconData {
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
};

// The description of a window to create.
struct ViewportBuilder {
  std::string title;
  std::string app_id;                       // the desktop's class / application id (the first window's holds for all)
  std::shared_ptr<const IconData> icon;     // none: the system's default
  std::optional<Vec2> inner_size;           // points; default 800 x 600
  std::optional<Vec2> min_inner_size;
  std::optional<Vec2> position;             // outer top-left in points
  bool decorations = true;                  // false: borderless, own title bar
  bool resizable = true;
  bool visible = true;
  bool fullscreen = false;
  bool maximized = false;
};

// Where a window goes on the usable part of a screen, `work` (screen
// coordinates, points). Its inner size shrinks to the area where it is
// larger, never below `min_size`; a window given a place keeps it where it
// fits and otherwise first gives up size (down to its minimum), then moves
// until it lies wholly on the area; one without a place is centred on it.
// Only a window whose minimum is larger than the area reaches past it, from
// the area's top-left corner.
struct Placement {
  Vec2 position;  // the inner area's top-left corner
  Vec2 size;      // inner size
};
Placement place_on(Rect work, Vec2 size, std::optional<Vec2> position, std::optional<Vec2> min_size);

enum class ResizeDirection : std::uint8_t {
  North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest
};

enum class CursorIcon : std::uint8_t {
  Default, Text, PointingHand, Crosshair, Move,
  ResizeHorizontal, ResizeVertical, ResizeNeSw, ResizeNwSe,
  ResizeNorth, ResizeEast, ResizeSouth, ResizeWest,
  ResizeNorthEast, ResizeNorthWest, ResizeSouthEast, ResizeSouthWest,
  Copy, NotAllowed, None
};

// The resize cursor that belongs to a border direction.
CursorIcon resize_cursor(ResizeDirection dir);

// Commands a frame sends to a window. They are carried out after the frame
// that sent them, in the order sent.
namespace cmd {
struct Close {};        // asks to close: the next frame reports a close request
struct CancelClose {};  // keeps the window after a close request in this frame
struct Title { std::string title; };
struct Visible { bool visible = true; };
struct Focus {};
struct Minimized { bool minimized = true; };
struct Maximized { bool maximized = true; };
struct Fullscreen { bool fullscreen = true; };
struct Icon { std::shared_ptr<const IconData> icon; };
struct MinInnerSize { Vec2 size; };
// Gives the window this inner size (points); nothing when it has it already.
struct InnerSize { Vec2 size; };
// Starts a system resize. With SDL the press that would start it already goes
// to the window manager through the window's hit regions (Frame::add_hit_region),
// so there the command is only recorded.
struct BeginResize { ResizeDirection direction = ResizeDirection::SouthEast; };
// Moves the window with the pointer while the primary button stays down, as
// dragging a title bar does; the window keeps its place under the pointer.
// Sent while a press is held (a drag on the program's own bar).
struct BeginMove {};
}  // namespace cmd

using ViewportCommand =
    std::variant<cmd::Close, cmd::CancelClose, cmd::Title, cmd::Visible, cmd::Focus,
                 cmd::Minimized, cmd::Maximized, cmd::Fullscreen, cmd::Icon, cmd::MinInnerSize, cmd::InnerSize,
                 cmd::BeginResize, cmd::BeginMove>;

enum class Focus : std::uint8_t { Unknown, Yes, No };

// What is known about a window at the start of its frame.
struct ViewportInfo {
  std::string title;
  bool close_requested = false;
  Focus focused = Focus::Unknown;
  std::optional<bool> minimized;
  std::optional<bool> maximized;
  std::optional<bool> fullscreen;
  bool visible = true;
  std::optional<Rect> outer_rect;  // screen coordinates, points
  std::optional<Rect> inner_rect;  // screen coordinates, points
  float pixels_per_point = 1;
  std::optional<Vec2> min_inner_size;
  std::shared_ptr<const IconData> icon;
  std::vector<ResizeDirection> resize_requests;  // BeginResize commands received
  std::uint32_t move_requests = 0;               // BeginMove commands received
};

// What the window manager should do with a press at a point of a borderless
// window: move it, resize it or leave the press to the program.
enum class HitRegion : std::uint8_t {
  Normal, Drag,
  ResizeNorth, ResizeNorthEast, ResizeEast, ResizeSouthEast,
  ResizeSouth, ResizeSouthWest, ResizeWest, ResizeNorthWest
};

struct HitZone {
  Rect rect;  // window coordinates, points
  HitRegion region = HitRegion::Normal;
};

HitRegion resize_region(ResizeDirection dir);
// The border direction a region resizes in; none for Normal and Drag.
std::optional<ResizeDirection> resize_direction(HitRegion region);
// The window's rectangle after its border in `dir` was dragged by `moved`:
// the opposite borders stay, and it keeps at least `min_size`.
Rect resized(Rect window, ResizeDirection dir, Vec2 moved, Vec2 min_size);

// The region of the last zone that contains `p` (later zones lie on top);
// Normal when none does.
HitRegion hit_test(const std::vector<HitZone>& zones, Vec2 p);

}  // namespace gui
