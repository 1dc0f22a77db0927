#pragma once
// A headless window for tests of drawing functions: each frame runs `body`
// inside the central panel (or `whole` instead of it); clicks, keys and text
// are scripted through the headless backend and time moves only when told.
// Header-only, for test programs of any folder.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"

namespace gui::testing {

struct Harness : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::function<void(gui::Frame&)> body;
  std::function<void(gui::Frame&)> before_central;  // panels along the edges
  std::function<void(gui::Frame&)> whole;           // instead of the central panel
  float margin = 8;                                  // of the central panel

  explicit Harness(gui::Vec2 size = {1000, 760}) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = size;
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
  }
  void update(gui::Frame& f) override {
    if (whole) {
      whole(f);
      return;
    }
    if (before_central) before_central(f);
    gui::CentralPanel().inner_margin(gui::Margin::same(margin)).show(f, [&](const gui::Rect&) {
      if (body) body(f);
    });
  }
  // Runs `n` frames, asking for each.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(*this, false);
    }
  }
  // Frames with the clock moved on by `seconds` in `steps` equal parts.
  void advance(double seconds, int steps = 10) {
    for (int i = 0; i < steps; ++i) {
      hb->advance(seconds / steps);
      frames(1);
    }
  }
  const gui::AccessRecorder& access() const { return *ctx->last_access(gui::kRootViewport); }
  std::optional<gui::AccessNode> find(gui::Role role, std::string_view name) const { return access().find(role, name); }
  void click(gui::Vec2 p, gui::PointerButton b = gui::PointerButton::Primary) {
    hb->click(gui::kRootViewport, p, b);
    frames(3);
  }
  void move(gui::Vec2 p) {
    hb->move_pointer(gui::kRootViewport, p);
    frames(2);
  }
  // Clicks the centre of the widget with this role and name; false when it is not shown.
  bool click_on(gui::Role role, std::string_view name) {
    auto n = find(role, name);
    if (!n || !n->rect) return false;
    click(n->rect->center());
    return true;
  }
  void key(gui::Key k, gui::Modifiers m = {}) {
    hb->press_key(gui::kRootViewport, k, m);
    frames(2);
  }
  void type(std::string_view text) {
    hb->type_text(gui::kRootViewport, std::string(text));
    frames(2);
  }
};

}  // namespace gui::testing
