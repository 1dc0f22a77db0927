/*
 * Feeds input to a headless backend and runs the frame that handles it, so a test can read the
 * app's state right after each call. The input helpers queue their events first and then call
 * frame(), which leads through update() to the view under test. Time moves only in frame(), by a
 * fixed step.
 */
#pragma once
// Scripted headless frames of one view on a real SheetApp: the view fills
// the window's central panel; tests press, drag, type and read the state.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "tabrix/app/sheet_app.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_grid::testing {

using ViewFn = std::function<void(tabrix_app::SheetApp&, gui::Frame&, const gui::Rect&)>;

struct ViewHarness : gui::App {
  std::unique_ptr<gui::Context> ctx;
  // Borrowed from ctx, so valid only as long as the context lives.
  gui::HeadlessBackend* hb = nullptr;
  tabrix_app::SheetApp app;
  ViewFn view;
  gui::Rect panel;

  explicit ViewHarness(ViewFn v, tabrix_kern::Workbook wb = tabrix_kern::Workbook::new_blank())
      : app(tabrix_app::SheetDoc(std::move(wb))), view(std::move(v)) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{1000, 700};
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
  }
  void update(gui::Frame& f) override {
    gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect& r) {
      // Kept so that tests can aim at positions relative to the view.
      panel = r;
      view(app, f, r);
    });
  }
  // Advances the clock by 16 ms per frame and asks for a repaint each time, so a frame is due even
  // without input.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      hb->advance(0.016);
      ctx->request_repaint();
      ctx->run_once(*this, false);
    }
  }
  void move(gui::Vec2 p) {
    hb->move_pointer(gui::kRootViewport, p);
    frame();
  }
  // Leaves the button down; it stays so over later frames until release() is called.
  void press(gui::Vec2 p, bool shift = false, int clicks = 1) {
    hb->move_pointer(gui::kRootViewport, p);
    gui::PointerButtonEvent e{p, gui::PointerButton::Primary, true, clicks, gui::Modifiers::from_keys(false, false, shift)};
    hb->push(gui::kRootViewport, e);
    frame();
  }
  void release(gui::Vec2 p) {
    hb->move_pointer(gui::kRootViewport, p);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, gui::PointerButton::Primary, false, 1, {}});
    frame();
  }
  void click(gui::Vec2 p, bool shift = false) {
    press(p, shift);
    release(p);
  }
  // Goes through the midpoint, so the view sees movement with the button held before the end
  // point: from (0, 0) to (100, 40) it passes (50, 20). Takes four frames in all.
  void drag(gui::Vec2 from, gui::Vec2 to) {
    press(from);
    move({(from.x + to.x) / 2, (from.y + to.y) / 2});
    move(to);
    release(to);
  }
  void wheel(gui::Vec2 at, gui::Vec2 lines) {
    hb->move_pointer(gui::kRootViewport, at);
    hb->push(gui::kRootViewport, gui::WheelEvent{lines, {}});
    frame();
  }
  void zoom(gui::Vec2 at, float factor) {
    hb->move_pointer(gui::kRootViewport, at);
    hb->push(gui::kRootViewport, gui::ZoomEvent{factor});
    frame();
  }
  void key(gui::Key k) {
    hb->press_key(gui::kRootViewport, k);
    frame();
  }
  void type(const std::string& text) {
    hb->type_text(gui::kRootViewport, text);
    frame();
  }
  // The centre of a cell of the grid at zoom 1 with no scrolling and no sizes set.
  static gui::Vec2 cell(std::uint32_t row, std::uint32_t col) { return {44 + 84.f * col + 42, 22 + 22.f * row + 11}; }
  // Looked up anew on each call, so it follows a change of the active sheet.
  tabrix_kern::Sheet& sheet() { return app.doc.workbook.sheets[std::size_t(app.doc.active_sheet)]; }
  // Writes to the document directly and recalculates, without running a frame; call frame() before
  // checking what the view makes of it.
  void put(const char* ref, const char* text) {
    tabrix_kern::ScopedUiLanguage en(tabrix_kern::UiLanguage::English);
    auto pos = tabrix_kern::parse_pos(ref);
    ASSERT_TRUE(pos) << ref;
    ASSERT_TRUE(tabrix_kern::set_cell_input(app.doc.workbook, std::size_t(app.doc.active_sheet), pos->row, pos->col,
                                            text, 2024));
    app.doc.recalc();
  }
};

}  // namespace tabrix_grid::testing
