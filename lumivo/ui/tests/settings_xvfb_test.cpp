// The settings window of the real program on its own X server (Xvfb):
// switching the interface language in it retitles the window at once. Where
// to click comes from the same window laid out headless at the same size.

#include <gtest/gtest.h>

#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
// Last: its X11 names would clash with the interface headers above.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;

constexpr gui::Vec2 kWindow{1360, 860};
const gui::ViewportId kSettings = gui::Id::from_text("settings");

class LumivoSettingsXvfb : public test::ProgramOnXvfb {
 public:
  LumivoSettingsXvfb() : ProgramOnXvfb("settings", kWindow) {}
};

TEST_F(LumivoSettingsXvfb, ALanguageSwitchRetitlesTheWindow) {
  const std::string settings = write_prefs("de", test::look_prefs("de", false));
  test::UiWindow twin(kWindow, std::vector<fs::path>{deck_file()}, settings);
  twin.frames(4);
  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, "de", "Bericht");
  ASSERT_FALSE(window.empty());
  const auto at = origin(window);
  ASSERT_TRUE(at);
  // The program menu's entry, in both windows.
  const auto press = [&](gui::Role role, std::string_view label) {
    twin.frames(1);
    auto node = twin.find(role, label);
    ASSERT_TRUE(node && node->rect) << label;
    twin.hb->click(gui::kRootViewport, node->rect->center());
    twin.frames(3);
    click_at({at->x + node->rect->center().x, at->y + node->rect->center().y});
  };
  press(gui::Role::Menu, "Lumivo");
  press(gui::Role::MenuItem, "Einstellungen …");
  const std::string prefs_window = gui::testing::wait_for_window_titled(x.display, "Einstellungen", 90);
  ASSERT_FALSE(prefs_window.empty()) << "the settings window opened";
  // The window manager places the window after it is mapped; once the
  // program answers, the window stands where it will be clicked.
  ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window)));
  const auto prefs_at = origin(prefs_window);
  ASSERT_TRUE(prefs_at);

  // The language drop-down and its English entry, in both windows.
  const auto press_in_settings = [&](gui::Role role, std::string_view label) {
    twin.frames(2);
    const auto* access = twin.ctx->last_access(kSettings);
    ASSERT_TRUE(access);
    auto node = access->find(role, label);
    ASSERT_TRUE(node && node->rect) << label;
    twin.hb->click(kSettings, node->rect->center());
    twin.frames(3);
    click_at({prefs_at->x + node->rect->center().x, prefs_at->y + node->rect->center().y});
    ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << label;
  };
  press_in_settings(gui::Role::ComboBox, "Deutsch");
  press_in_settings(gui::Role::MenuItem, "English");
  ASSERT_EQ(lumivo_app::current_language(), lumivo_app::kEnglish) << "the twin switched";
  EXPECT_FALSE(gui::testing::wait_for_window_titled(x.display, "Settings", 60).empty())
      << "the settings window is titled in the language chosen";
  keep(grab(), "einstellungen-englisch.png");
  stop_program();
}

}  // namespace
}  // namespace lumivo_ui
