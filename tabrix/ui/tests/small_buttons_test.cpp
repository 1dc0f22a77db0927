/*
 * Drives two small widgets through a headless window. A test stores its widget call in `body`,
 * which runs once per frame inside one fixed ImGui window, then reads names, enabled states and
 * places from the accessibility nodes of the last frame. Clicks go to the backend and reach the
 * captured variables only when further frames run.
 */
#include "tabrix/ui/small_buttons.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include "tabrix/ui/tests/ui_window.hpp"

namespace tabrix_ui {
namespace {

struct Harness : gui::App {
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::function<void(gui::Frame&)> body;
  Harness() {
    gui::Options o;
    o.headless = true;
    o.root.inner_size = {600, 300};
    ctx = std::move(*gui::Context::create(o));
    hb = ctx->headless_backend();
  }
  void update(gui::Frame& f) override {
    f.ui();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({600, 300});
    ImGui::Begin("h");
    // `body` must be set before the first frame, since calling an empty std::function throws.
    body(f);
    ImGui::End();
  }
  void frame() {
    ctx->request_repaint();
    ctx->run_once(*this, false);
  }
  std::optional<gui::AccessNode> node(std::string_view name) {
    // Reads the last recorded frame, so one must have run; the first match wins.
    for (const auto& n : ctx->last_access(gui::kRootViewport)->nodes())
      if (n.name == name) return n;
    return std::nullopt;
  }
};

TEST(Stepper, BoundsDisableTheButtons) {
  struct Case {
    std::uint32_t value, lo, hi;
    bool minus, plus;
  };
  const Case cases[] = {{5, 0, 10, true, true}, {0, 0, 10, false, true}, {10, 0, 10, true, false}, {3, 3, 3, false, false}};
  for (const Case& c : cases) {
    Harness h;
    std::optional<std::uint32_t> result;
    // The value itself is const here, so a step arrives only through `result`: from 5, a click on
    // plus yields 6.
    h.body = [&](gui::Frame& f) { stepper(f, "s", c.value, c.lo, c.hi, result); };
    h.frame();
    h.frame();
    EXPECT_EQ(h.node("\u2212")->enabled, c.minus) << c.value;
    EXPECT_EQ(h.node("+")->enabled, c.plus) << c.value;
    // Clicked even where plus is disabled: at 10 of 0 to 10, `result` must stay empty.
    h.hb->click(gui::kRootViewport, h.node("+")->rect->center());
    h.frame();
    h.frame();
    EXPECT_EQ(result.has_value(), c.plus);
    if (result) { EXPECT_EQ(*result, c.value + 1); }
  }
}

TEST(DialogFooter, LabelsAndConfirmRequest) {
  test::Language german(0);
  Harness h;
  bool confirmed = false, open = true, request = false;
  std::optional<std::string_view> label;
  h.body = [&](gui::Frame& f) { dialog_footer(f, label, request, confirmed, open); };
  h.frame();
  EXPECT_TRUE(h.node("Schließen"));
  EXPECT_FALSE(h.node("Abbrechen"));
  label = "Suchen";
  h.frame();
  EXPECT_TRUE(h.node("Abbrechen"));
  EXPECT_TRUE(h.node("Suchen"));
  EXPECT_FALSE(confirmed);
  request = true;
  h.frame();
  EXPECT_TRUE(confirmed) << "a confirm request without a click";
  h.hb->click(gui::kRootViewport, h.node("Abbrechen")->rect->center());
  h.frame();
  h.frame();
  EXPECT_FALSE(open);
}

}  // namespace
}  // namespace tabrix_ui
