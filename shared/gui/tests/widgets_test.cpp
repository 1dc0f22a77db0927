/*
 * Draws a small gallery headlessly, looks its widgets up by role and visible text, and clicks the
 * centres of the recorded rectangles. The app's own counters and flag then show which clicks took
 * effect.
 */
#include "shared/gui/widgets.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"

namespace gui {
namespace {

// The gallery: every widget of this layer in one window, found and used
// through the accessibility record as a person (or a screen reader) would.
struct Gallery : App {
  int saves = 0;
  int disabled_clicks = 0;
  bool wrap = false;
  void update(Frame& f) override {
    Panel::top("toolbar").exact_size(40).show(f, [&](const Rect&) {
      if (button(f, "Sichern").clicked) ++saves;
      ImGui::SameLine();
      // Counted separately, so a click that gets through the disabled state shows up.
      if (button(f, "Drucken", false).clicked) ++disabled_clicks;
    });
    CentralPanel().show(f, [&](const Rect&) {
      checkbox(f, "Zeilen umbrechen", wrap);
      label(f, "A label drawn by the text engine, long enough to wrap inside the central panel of the window.",
            {.size = 14}, 200);
    });
  }
};

TEST(Widgets, GalleryIsUsableThroughTheAccessibilityRecord) {
  Options o;
  o.headless = true;
  o.root.inner_size = Vec2{600, 400};
  auto ctx = std::move(*Context::create(o));
  auto* hb = ctx->headless_backend();
  Gallery app;
  // The first frame fills the record that the lookups below read.
  ctx->run_once(app, false);
  const AccessRecorder* rec = ctx->last_access(kRootViewport);
  auto save = rec->find(Role::Button, "Sichern");
  auto print = rec->find(Role::Button, "Drucken");
  auto wrap = rec->find(Role::CheckBox, "Zeilen umbrechen");
  auto text = rec->find(Role::Label, "A label drawn by the text engine, long enough to wrap inside the central panel of the window.");
  // Stops here if a widget is missing, since the lines below dereference all four.
  ASSERT_TRUE(save && print && wrap && text);
  EXPECT_TRUE(save->enabled);
  EXPECT_FALSE(print->enabled);
  EXPECT_GT(text->rect->height(), 30) << "the label wrapped into several rows";
  // The rectangles come from the first frame, so the clicks rely on the layout staying put.
  for (auto* n : {&*save, &*print, &*wrap}) {
    hb->click(kRootViewport, n->rect->center());
    // Dear ImGui reports a button click on release, so press and release get frames to take effect
    // before the next click.
    for (int i = 0; i < 3; ++i) ctx->run_once(app, false);
  }
  EXPECT_EQ(app.saves, 1);
  EXPECT_EQ(app.disabled_clicks, 0);
  EXPECT_TRUE(app.wrap);
}

}  // namespace
}  // namespace gui
