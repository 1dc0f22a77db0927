#pragma once
// A headless toolkit context with the test host (DejaVu Sans for every font,
// German texts), a picture cache and a deck of the first design, for tests
// that lay out or paint.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <imgui.h>

#include "lumivo/canvas/paint.hpp"
#include "lumivo/canvas/tests/test_host.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/headless.hpp"

namespace lumivo_canvas::testing {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dejavu_catalog() || dejavu_catalog()->faces().empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    gui::Options o;
    o.headless = true;
    auto made = gui::Context::create(o);
    ASSERT_TRUE(made.has_value());
    ctx = std::move(*made);
    deck = lumivo_model::new_deck("Talvo", "Test", "2024-03-01T09:00:00Z");
  }

  SlidePaint paint(ImDrawList* dl = nullptr, float scale = 1, gui::Vec2 origin = {}) {
    return SlidePaint{.painter = dl,
                      .ctx = *ctx,
                      .deck = deck,
                      .host = host,
                      .pictures = pictures,
                      .slide_number = 1,
                      .origin = origin,
                      .scale = scale};
  }

  // Runs one frame in which `body` draws into the background layer, and
  // returns that layer as the frame left it.
  ImDrawList* frame(const std::function<void(ImDrawList*)>& body) {
    app.body = body;
    ctx->request_repaint();
    ctx->run_once(app, false);
    return app.dl;
  }

  struct DrawApp : gui::App {
    std::function<void(ImDrawList*)> body;
    ImDrawList* dl = nullptr;
    void update(gui::Frame& f) override {
      f.ui();
      dl = ImGui::GetBackgroundDrawList();
      if (body) body(dl);
    }
  };

  std::unique_ptr<gui::Context> ctx;
  TestHost host{dejavu_catalog()};
  PictureCache pictures;
  lumivo_model::Deck deck;
  DrawApp app;
};

}  // namespace lumivo_canvas::testing
