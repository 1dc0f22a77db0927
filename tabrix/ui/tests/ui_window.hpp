/*
 * Tests change the document or queue input, run frames, and then read the outcome from the
 * accessibility nodes, the recorded lists or the document itself. Input helpers push events to the
 * backend and run the frames that deliver them, all through frames(). Node lookups see only the
 * last drawn frame, so at least one must have run after a direct change to the document. Language
 * is separate and switches the process-wide interface language for a scope.
 */
#pragma once
// One headless Tabrix window with the real frame and this library's
// panels, a dispatcher that records the command ids it is handed (and can
// pass them on to the real one) and a message box that only records.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/gui/headless.hpp"
#include "tabrix/app/frame.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/grid/grid_view.hpp"
#include "tabrix/grid/panels.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/ui/host.hpp"
#include "tabrix/ui/panels.hpp"

namespace tabrix_ui::test {

inline std::shared_ptr<const tabrix_app::SheetPainters> ui_painters() {
  return std::make_shared<const tabrix_app::SheetPainters>(shell_painters());
}

struct UiWindow : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  // Declared after `ctx`, so it is destroyed before the context it was initialised with.
  std::unique_ptr<tabrix_app::SheetApp> app;
  std::vector<std::string> ran;                                // ids handed to the dispatcher
  std::vector<std::pair<std::string, std::string>> boxes;      // text, title
  bool pass_through = false;                                   // also run them

  explicit UiWindow(tabrix_kern::Workbook wb = tabrix_kern::Workbook::new_blank(), gui::Vec2 size = {1240, 780}) {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = size;
    o.headless_screen = {size.x, size.y};
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
    app = tabrix_app::SheetApp::init(*ctx, tabrix_app::SheetDoc(std::move(wb)));
    app->painters = ui_painters();
    UiHost host;
    // The callbacks hold `this`, so the window must stay at its address as long as the host can
    // call them.
    host.run_command = [this](tabrix_app::SheetApp& a, gui::Context& c, std::string_view id) {
      ran.emplace_back(id);
      if (pass_through) a.run_command(c, id);
    };
    host.message_box = [this](std::string_view text, std::string_view title) { boxes.emplace_back(text, title); };
    set_ui_host(*ctx, std::move(host));
  }
  void update(gui::Frame& f) override { app->update(f); }
  void raw_input_hook(gui::Context&, gui::RawInput& raw) override { app->raw_input_hook(raw); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      hb->advance(0.02);
      ctx->request_repaint_of(gui::kRootViewport);
      ctx->run_once(*this, false);
    }
  }
  std::vector<gui::AccessNode> nodes() const {
    const gui::AccessRecorder* a = ctx->last_access(gui::kRootViewport);
    // Empty before the first recorded frame, so lookups then find nothing instead of failing.
    return a ? a->nodes() : std::vector<gui::AccessNode>{};
  }
  // The last-recorded node of that role and name.
  std::optional<gui::AccessNode> node(gui::Role role, std::string_view name) const {
    std::optional<gui::AccessNode> found;
    // Each match overwrites the one before, so the last wins. Nodes without a rectangle are passed
    // over, which lets callers use `rect` unchecked once a node is found.
    for (const auto& n : nodes())
      if (n.role == role && n.name == name && n.rect) found = n;
    return found;
  }
  std::optional<gui::AccessNode> first_node(gui::Role role, std::string_view name) const {
    for (const auto& n : nodes())
      if (n.role == role && n.name == name && n.rect) return n;
    return std::nullopt;
  }
  void move(gui::Vec2 p) {
    hb->move_pointer(gui::kRootViewport, p);
    frames();
  }
  void press(gui::Vec2 p, int clicks = 1, gui::PointerButton b = gui::PointerButton::Primary) {
    // The pointer arrives in a frame of its own, so the control has seen the hover before the
    // button goes down.
    hb->move_pointer(gui::kRootViewport, p);
    frames();
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, b, true, clicks, {}});
    frames();
  }
  void release(gui::Vec2 p, gui::PointerButton b = gui::PointerButton::Primary) {
    hb->move_pointer(gui::kRootViewport, p);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{p, b, false, 1, {}});
    frames();
  }
  void click(gui::Vec2 p, gui::PointerButton b = gui::PointerButton::Primary) {
    // Takes three frames in all: move, press, release.
    press(p, 1, b);
    release(p, b);
  }
  // Clicks the node; false when it is not shown.
  bool click(gui::Role role, std::string_view name, gui::PointerButton b = gui::PointerButton::Primary) {
    auto n = node(role, name);
    if (!n) return false;
    click(n->rect->center(), b);
    return true;
  }
  void key(gui::Key k, gui::Modifiers m = {}) {
    // Press and release are queued together and delivered by the same call to frames().
    hb->push(gui::kRootViewport, gui::KeyEvent{k, std::nullopt, true, false, m});
    hb->push(gui::kRootViewport, gui::KeyEvent{k, std::nullopt, false, false, m});
    frames();
  }
  void type(const std::string& t) {
    hb->push(gui::kRootViewport, gui::TextEvent{t});
    frames();
  }
  void put(const char* ref, const char* text, std::size_t sheet = 0) {
    // Input is read as English whatever Language the test has set, so cell texts need not change
    // with the interface under test.
    tabrix_kern::ScopedUiLanguage en(tabrix_kern::UiLanguage::English);
    auto pos = tabrix_kern::parse_pos(ref);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(pos) << ref;
    ASSERT_TRUE(tabrix_kern::set_cell_input(app->doc.workbook, sheet, pos->row, pos->col, text, 2024));
    // Recalculates at once, so a test can read results without running a frame.
    app->doc.recalc();
  }
};

// German interface for the test's scope (the process default otherwise).
struct Language {
  std::uint8_t saved;
  // Takes any language byte, not only German: the tests use 0 for German, 1 English, 2 Turkish and
  // 3 Polish. The old byte is saved before the new one is set.
  explicit Language(std::uint8_t byte) : saved(tabrix_app::ui_language_byte()) { tabrix_app::set_ui_language_byte(byte); }
  ~Language() { tabrix_app::set_ui_language_byte(saved); }
};

}  // namespace tabrix_ui::test
