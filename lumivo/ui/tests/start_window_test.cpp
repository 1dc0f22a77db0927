// The start window's bottom row: the toolbar style, the recent files and
// the buttons that create or cancel.

#include <gtest/gtest.h>

#include "lumivo/app/settings.hpp"
#include "lumivo/app/tests/harness.hpp"
#include "lumivo/ui/install.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
using lumivo_edit::Command;

// A start window with the panel hooks installed. press() is for tests that look at the effect of a
// click, press_queued() for those that look at the command it sends.
struct StartWindow : lumivo_app::test::Window {
  // The comma expression installs the hooks while the base's arguments are evaluated, so they are
  // in place before the base constructor builds the window.
  explicit StartWindow(std::optional<std::string> settings = std::nullopt)
      : Window({}, std::move(settings), true, (install_panel_hooks(), gui::Vec2{1280, 800})) {
    frames(3);
  }
  bool press(gui::Role role, std::string_view name) {
    frames(1);
    auto n = find(role, name);
    if (!n || !n->rect) return false;
    // The pointer rests on the control for one frame before the click, so that the control has
    // been laid out with the pointer over it.
    hb->move_pointer(gui::kRootViewport, n->rect->center());
    frames(1);
    hb->click(gui::kRootViewport, n->rect->center());
    frames(1);
    return true;
  }
  // Clicks and returns what the click queued before a frame runs it.
  std::vector<Command> press_queued(gui::Role role, std::string_view name) {
    frames(1);
    auto n = find(role, name);
    if (!n || !n->rect) return {};
    hb->move_pointer(gui::kRootViewport, n->rect->center());
    frames(1);
    // Commands left from earlier are dropped here, so what is returned comes from this click or
    // the frames after it.
    app->pending.clear();
    hb->click(gui::kRootViewport, n->rect->center());
    // The command may take a few frames to appear, so up to four are tried. The exchange empties
    // the queue, and a later frame does not find the command there. An empty result means that
    // nothing was queued.
    for (int i = 0; i < 4; ++i) {
      frames(1);
      if (!app->pending.empty()) return std::exchange(app->pending, {});
    }
    return {};
  }
};

TEST(LumivoStartWindow, TheToolbarStyleIsChosenAndWritten) {
  StartWindow w;
  ASSERT_TRUE(w.find(gui::Role::Dialog, "start"));
  EXPECT_TRUE(w.app->prefs.ribbon);
  ASSERT_TRUE(w.press(gui::Role::RadioButton, "Symbolleiste"));
  w.frames(2);
  EXPECT_FALSE(w.app->prefs.ribbon);
  // Read back from the settings directory, so the choice is checked as stored and not just in the
  // running window's memory.
  const auto stored = lumivo_app::load_prefs(w.settings_dir());
  EXPECT_FALSE(stored.ribbon);
  EXPECT_TRUE(stored.asked_layout);
}

TEST(LumivoStartWindow, RecentFilesByNameOpenTheirPath) {
  // With no recent files in the settings, the button itself is absent.
  StartWindow empty(std::string(R"({"lang": "de"})"));
  EXPECT_FALSE(empty.find(gui::Role::Button, "Zuletzt geöffnet"));

  StartWindow w(std::string(R"({"lang": "de", "recent": ["/tmp/weg/Vortrag.pptx", "/tmp/Plan.lumivo"]})"));
  ASSERT_TRUE(w.press(gui::Role::Button, "Zuletzt geöffnet"));
  w.frames(2);
  auto entry = w.find(gui::Role::MenuItem, "Vortrag.pptx");
  ASSERT_TRUE(entry);
  const auto queued = w.press_queued(gui::Role::MenuItem, "Vortrag.pptx");
  ASSERT_FALSE(queued.empty());
  // The menu shows just the file name, while the command has to carry the full path from the
  // settings.
  EXPECT_EQ(queued.front(), Command::path(code::kOpenPath, "/tmp/weg/Vortrag.pptx"));
  EXPECT_FALSE(w.app->start_design) << "the chooser gives way to the file";
}

TEST(LumivoStartWindow, CancelCreatesNothing) {
  StartWindow w;
  ASSERT_TRUE(w.press(gui::Role::Button, "Abbrechen"));
  w.frames(2);
  // Cancelling closes the chooser and leaves no command waiting that could still create a
  // document.
  EXPECT_FALSE(w.app->start_design);
  EXPECT_TRUE(w.app->pending.empty());
}

}  // namespace
}  // namespace lumivo_ui
