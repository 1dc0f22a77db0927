#pragma once
// The window's colours and the bodies of its panels (frame.cpp lays them
// out; panels.cpp draws them).

#include <array>

#include "shared/gui/context.hpp"
#include "vantrel/app/doc_app.hpp"

namespace vantrel_app {

// The ten interface colours: 0 bar fill, 1 panel fill, 2 page area, 3 border
// (also the pressed fill), 4 text, 5 secondary text, 6 accent, 7 selected
// fill, 8 hover fill, 9 field background.
struct FramePalette {
  std::array<gui::Color32, 10> c{};
  bool dark = false;
  gui::Color32 bar() const { return c[0]; }
  gui::Color32 panel() const { return c[1]; }
  gui::Color32 page_area() const { return c[2]; }
  gui::Color32 border() const { return c[3]; }
  gui::Color32 text() const { return c[4]; }
  gui::Color32 secondary() const { return c[5]; }
  gui::Color32 accent() const { return c[6]; }
  gui::Color32 selected() const { return c[7]; }
  gui::Color32 hover() const { return c[8]; }
  gui::Color32 field() const { return c[9]; }
};

// Dark look → the dark set; else the white look → the white set; else light.
FramePalette frame_palette(bool dark, bool white);

// The GUI toolkit's look: text sizes, corner radii and the selection colour.
void apply_ui_look(bool dark);

// Panel bodies.
void title_row(gui::Frame& frame, gui::Rect row, DocApp& app, const FramePalette& pal);
void status_row(gui::Frame& frame, gui::Rect row, DocApp& app, const FramePalette& pal);
void ruler(gui::Frame& frame, gui::Rect strip, const DocApp& app, const FramePalette& pal);
void gallery_panel(gui::Frame& frame, gui::Rect area, DocApp& app, const FramePalette& pal);
void notice_label(gui::Frame& frame, gui::Rect area, std::string_view text, gui::Color32 color);
// The failed-message row with its OK button (clears `open_error`).
void failed_panel(gui::Frame& frame, gui::Rect area, DocApp& app, gui::Color32 text, const FramePalette& pal);

// The dialogs of the window, drawn last (dialog_router.cpp).
void dialog_router(DocApp& app, gui::Frame& frame, const FramePalette& pal);
// Makes picture bytes embeddable: PNG, JPEG and GIF as they are, other
// formats decoded and written as PNG; none when nothing reads them.
std::optional<std::vector<std::uint8_t>> picture_from_file(std::vector<std::uint8_t> bytes);

}  // namespace vantrel_app
