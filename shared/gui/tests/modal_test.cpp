/*
 * Runs modal dialogs through a headless context and checks their layout, clicks, keys and
 * lifetime. Stack draws a button under one or two modals and keeps their responses; ModalRun owns
 * the context and steps it frame by frame. A test queues input on the headless backend, runs
 * frames so that the app sees it, then reads the app's fields or the widget positions recorded in
 * the last frame.
 */
#include "shared/gui/modal.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/widgets.hpp"

namespace gui {
namespace {

// A window with a button under the backdrop and up to two stacked modals.
struct Stack : App {
  bool second = false;
  int under_clicks = 0, ok_clicks = 0;
  bool backdrop = false;
  ModalResponse first_response, second_response;
  void update(Frame& f) override {
    CentralPanel().show(f, [&](const Rect&) {
      if (button(f, "Under").clicked) ++under_clicks;
    });
    ModalStyle s;
    s.content_width = 300;
    first_response = modal(f, "first", s, [&] {
      if (button(f, "OK").clicked) ++ok_clicks;
    });
    // Each update overwrites first_response, so this flag gathers a click seen in any frame until
    // the test resets it.
    backdrop = backdrop || first_response.backdrop_clicked;
    if (second) second_response = modal(f, "second", s, [&] { ImGui::Dummy(ImVec2(100, 40)); });
  }
};

struct ModalRun {
  std::unique_ptr<Context> ctx;
  HeadlessBackend* hb = nullptr;
  Stack app;
  ModalRun() {
    Options o;
    o.headless = true;
    o.root.inner_size = Vec2{800, 600};
    ctx = std::move(*Context::create(o));
    hb = ctx->headless_backend();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint_of(kRootViewport);
      ctx->run_once(app, false);
    }
  }
};

TEST(Modal, CardIsCentredAndTheBackdropTakesTheClicksOutsideIt) {
  ModalRun r;
  r.frames(3);
  const Rect card = r.app.first_response.card;
  EXPECT_NEAR(card.center().x, 400, 1);
  EXPECT_NEAR(card.center().y, 300, 1);
  EXPECT_NEAR(card.width(), 300 + 2 * 20, 1) << "the fixed content width plus the margins";
  auto under = r.ctx->last_access(kRootViewport)->find(Role::Button, "Under");
  ASSERT_TRUE(under);
  r.hb->click(kRootViewport, under->rect->center());
  r.frames(2);
  EXPECT_EQ(r.app.under_clicks, 0);
  EXPECT_TRUE(r.app.backdrop);
  auto ok = r.ctx->last_access(kRootViewport)->find(Role::Button, "OK");
  ASSERT_TRUE(ok);
  r.hb->click(kRootViewport, ok->rect->center());
  // The earlier click left the flag set and update never clears it, so it has to be reset before
  // the frames that take this click.
  r.app.backdrop = false;
  r.frames(2);
  EXPECT_EQ(r.app.ok_clicks, 1);
  EXPECT_FALSE(r.app.backdrop) << "a click on the card is no backdrop click";
}

TEST(Modal, EscapeAndEnterReachOnlyTheTopmostModal) {
  ModalRun r;
  r.app.second = true;
  r.frames(3);
  r.hb->press_key(kRootViewport, Key::Escape);
  // One frame only: the next update overwrites both responses, which could lose the key press.
  r.ctx->run_once(r.app, false);
  EXPECT_FALSE(r.app.first_response.escape);
  EXPECT_TRUE(r.app.second_response.escape);
  EXPECT_FALSE(r.app.first_response.first_frame);
  // From here second_response is no longer written and keeps its old values, so only
  // first_response can be checked.
  r.app.second = false;
  r.frames(2);
  r.hb->press_key(kRootViewport, Key::Enter);
  r.ctx->run_once(r.app, false);
  EXPECT_TRUE(r.app.first_response.enter) << "the first modal is the topmost again";
}

TEST(Modal, ShownIsTrueWhileAModalIsUpAndAFrameAfter) {
  ModalRun r;
  r.frames(1);
  bool seen = false;
  // update asks modal_shown before it calls modal, so the answer can come only from earlier
  // frames. That is why the first frame without the modal still expects true and the second
  // expects false.
  struct Probe : App {
    bool show = true;
    bool* seen;
    void update(Frame& f) override {
      *seen = modal_shown(f.context());
      if (show) modal(f, "m", ModalStyle{}, [] {});
    }
  } probe;
  probe.seen = &seen;
  r.ctx->request_repaint_of(kRootViewport);
  r.ctx->run_once(probe, false);
  r.ctx->request_repaint_of(kRootViewport);
  r.ctx->run_once(probe, false);
  EXPECT_TRUE(seen);
  probe.show = false;
  r.ctx->request_repaint_of(kRootViewport);
  r.ctx->run_once(probe, false);
  EXPECT_TRUE(seen) << "the frame after the last one still counts";
  r.ctx->request_repaint_of(kRootViewport);
  r.ctx->run_once(probe, false);
  EXPECT_FALSE(seen);
}

}  // namespace
}  // namespace gui
