// The window's cloud side: the assistant's calls reach this window's deck,
// and its side panel sits at the right edge, 340 wide at first.

#include <cstdlib>

#include <gtest/gtest.h>

#include "lumivo/app/tests/harness.hpp"
#include "lumivo/cloud/assistant.hpp"
#include "lumivo/cloud/tools.hpp"
#include "shared/gui/panels.hpp"

namespace lumivo_app {
namespace {

// Windows of these tests never ask the real update feed.
[[maybe_unused]] const int kNoUpdateChecks = ::setenv("QUENLOFT_KEINE_UPDATES", "1", 0);

TEST(LumivoCloudHost, ToolCallsChangeThisWindowsDeck) {
  test::Window w({}, std::nullopt, false);
  w.frames(1);
  const std::size_t slides = w.app->doc.deck.slides.size();
  auto out = w.app->ai_execute_tool("add_slide", nlohmann::json::parse(R"({"title":"Ziele"})"));
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(w.app->doc.deck.slides.size(), slides + 1);
  EXPECT_TRUE(w.app->doc.dirty);
  EXPECT_FALSE(w.app->is_signed_in()) << "no session in a test window";
  EXPECT_TRUE(w.frames(2));
}

TEST(LumivoCloudHost, SidePanelAtTheRightEdge) {
  test::Window w({}, std::nullopt, false);
  platform::TempFolder konto = std::move(*platform::make_temp_folder("lumivo-konto-"));
  ::setenv("TALVO_KONTO_DIR", konto.path().c_str(), 1);
  w.app->cloud = lumivo_cloud::start_talvo_session(*w.ctx, kGerman);
  ::unsetenv("TALVO_KONTO_DIR");
  auto backend = std::make_shared<talvo_konto_ui::AiBackend>();
  backend->available = [] { return std::expected<bool, std::string>(true); };
  backend->request = [](const nlohmann::json&) { return std::expected<nlohmann::json, std::string>(nlohmann::json::object()); };
  w.app->cloud.ai->set_backend(backend);
  w.app->cloud.ai->availability = talvo_konto_ui::AiPanel::kAvailable;
  w.app->cloud.ai->open = true;
  ASSERT_TRUE(w.frames(1));
  EXPECT_EQ(gui::panel_size(*w.ctx, lumivo_cloud::kAiPanelId), lumivo_cloud::kAiPanelWidth);
  EXPECT_EQ(w.app->cloud.ai->tools.size(), 19u);
  w.app->cloud.ai->availability = talvo_konto_ui::AiPanel::kNotAvailable;
  ASSERT_TRUE(w.frames(2));
  EXPECT_FALSE(w.app->cloud.ai->open) << "the panel goes when the assistant is not available";
  w.app->cloud = {};
}

}  // namespace
}  // namespace lumivo_app
