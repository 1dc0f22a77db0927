/*
 * Wraps a SheetApp in a gui context without a display, so tests can queue input and read back
 * state. The constructor builds the context first, then the app from it, and then puts in the
 * program's painters. key() and text() only queue events; frames() makes the app see them.
 */
#pragma once
// One headless window around a SheetApp, for tests that drive the frame
// with synthetic input; it draws the program's own panels.

#include "shared/gui/headless.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/main/painters.hpp"

namespace tabrix_app::test {

struct Window : gui::App {
  // Declared before `app`, so it is destroyed after the app built from it; `hb` is borrowed from
  // it and not owned.
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::unique_ptr<SheetApp> app;
  bool alive = true;

  explicit Window(SheetDoc doc) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1240, 780};
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
    app = SheetApp::init(*ctx, std::move(doc));
    app->painters = std::make_shared<const SheetPainters>(tabrix_main::program_painters());
  }
  void update(gui::Frame& f) override { app->update(f); }
  void raw_input_hook(gui::Context&, gui::RawInput& raw) override { app->raw_input_hook(raw); }
  // Asks for a repaint each round so that an idle window still draws, and stops once run_once
  // returns false.
  void frames(int n = 1) {
    for (int i = 0; i < n && alive; ++i) {
      ctx->request_repaint_of(gui::kRootViewport);
      alive = ctx->run_once(*this, false);
    }
  }
  void key(gui::Key k, gui::Modifiers m = {}) {
    hb->push(gui::kRootViewport, gui::KeyEvent{k, std::nullopt, true, false, m});
    hb->push(gui::kRootViewport, gui::KeyEvent{k, std::nullopt, false, false, m});
  }
  void text(std::string t) { hb->push(gui::kRootViewport, gui::TextEvent{std::move(t)}); }
};

inline gui::Modifiers ctrl() { return gui::Modifiers::from_keys(false, true, false); }
inline gui::Modifiers shift() { return gui::Modifiers::from_keys(false, false, true); }

}  // namespace tabrix_app::test
