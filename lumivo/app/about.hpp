#pragma once
// Lumivo's separate windows drawn by the shell: the about window and the
// settings window, each an immediate viewport of the toolkit next to the
// document window. (The presenter window of a running show is the slide
// show's own; it closes only through the system's close button.)
//
// Escape and Ctrl+W in the window's own input, or the system's close
// button, set the window's close flag; the opener closes it when it sees the
// flag. The about window's opening fades are functions of the seconds since
// it opened, and it asks for repaints only while they run (one second).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shared/gui/texture.hpp"

namespace gui {
class Context;
class Frame;
}

namespace lumivo_app {

class App;

inline constexpr std::string_view kProgramName = "Lumivo";
inline constexpr std::string_view kProgramVersion = "1.0.0";
inline constexpr std::string_view kBuildDate = "2026.11.28";
inline constexpr float kAboutWidth = 420;

// 1 - (1 - p)^3 with p = t held to 0..1.
float ease_out_cubic(float t);

// Every element of the about box at `t` seconds after opening.
struct AboutFades {
  float glow = 0;      // alpha factor of the glow rings
  float icon = 0;      // the icon's fade
  float icon_size = 0; // side in points
  float icon_drop = 0; // how far it sits lower
  float name = 0, version = 0, tagline = 0, rule = 0;
};
AboutFades about_fades(double t);
// Still animating (repaint wanted) at `t`.
bool about_animating(double t);
// The inner height: 520 while the credits are shown, else 340.
float about_inner_height(bool credits);

// A close request of a separate window in this frame: the system's, or
// (with `keys`) Escape or Ctrl+W in the window's own input, which are
// consumed.
bool window_close_requested(gui::Frame& window, bool keys);

// A separate window's title follows its text in the current language: the
// title it opened with stays until it is told another.
void follow_window_title(gui::Frame& window, const std::string& title);

// The program's icon registered as the texture "app-icon"; none when the
// stored picture does not decode. The about window asks on each opening and
// keeps the handle until it closes.
std::optional<gui::TextureHandle> icon_texture(gui::Context& ctx);
// The same for any PNG bytes.
std::optional<gui::TextureHandle> icon_texture_of(gui::Context& ctx, std::span<const std::uint8_t> png);

// The window, each frame while open. (The settings window is the interface
// library's, through the menu hooks.)
void about_window(App& app, gui::Frame& frame);

}  // namespace lumivo_app
