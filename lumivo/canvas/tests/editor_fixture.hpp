#pragma once
// A headless toolkit context, the fake window and a pointer that plays
// presses, moves and releases into drag_canvas at a view of scale 1 with
// the slide's top-left at (100, 50) on screen.

#include <gtest/gtest.h>

#include <memory>

#include "lumivo/canvas/manipulation.hpp"
#include "lumivo/canvas/tests/fake_editor.hpp"
#include "shared/gui/context.hpp"

namespace lumivo_canvas::testing {

struct Mods {
  bool alt = false, shift = false, command = false;
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dejavu_catalog() || dejavu_catalog()->faces().empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    gui::Options o;
    o.headless = true;
    auto made = gui::Context::create(o);
    ASSERT_TRUE(made.has_value());
    ctx = std::move(*made);
    host.deck_ = blank_deck();
  }

  gui::Vec2 screen(gui::Vec2 slide_point) const { return view.to_screen(slide_point); }

  std::optional<gui::CursorIcon> frame(std::optional<gui::Vec2> at, bool pressed, bool down, Mods m = {}) {
    PointerInput in;
    in.pos = at;
    in.hovered = at.has_value();
    in.pressed = pressed;
    in.down = down;
    in.alt = m.alt;
    in.shift = m.shift;
    in.command = m.command;
    in.time = time;
    return drag_canvas(host, *ctx, state, in, view);
  }
  // Slide points in, like a user's pointer.
  void press(gui::Vec2 p, Mods m = {}) { frame(screen(p), true, true, m); }
  void move(gui::Vec2 p, Mods m = {}) { frame(screen(p), false, true, m); }
  void release(gui::Vec2 p, Mods m = {}) { frame(screen(p), false, false, m); }
  void click(gui::Vec2 p, Mods m = {}) {
    press(p, m);
    release(p, m);
    time += 1;  // no double click unless asked for
  }
  void drag(gui::Vec2 from, gui::Vec2 to, Mods m = {}) {
    press(from, m);
    move(from + (to - from) * 0.5f, m);
    move(to, m);
    release(to, m);
    time += 1;
  }
  lumivo_model::Shape& shape(std::size_t i) { return host.deck_.slides[host.current].shapes.at(i); }

  std::unique_ptr<gui::Context> ctx;
  FakeEditor host;
  CanvasState state;
  CanvasView view{{100, 50}, 1.0f};
  double time = 10;
};

}  // namespace lumivo_canvas::testing
