#include <gtest/gtest.h>

#include <imgui.h>
#include <unistd.h>

#include <fstream>

#include "lumivo/canvas/presenter.hpp"
#include "lumivo/canvas/show.hpp"
#include "lumivo/ui/ribbon/frame.hpp"
#include "lumivo/ui/small_controls.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;
namespace fs = std::filesystem;

TEST(LumivoSmallControls, SameFileThroughLinksAndDotDot) {
  auto dir = std::move(*platform::make_temp_folder("lumivo-ui-path-"));
  const fs::path file = dir.path() / "a" / "deck.lumivo";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
  fs::create_directory_symlink(dir.path() / "a", dir.path() / "link");
  const fs::path through_link = dir.path() / "link" / "deck.lumivo";
  const fs::path dotdot = dir.path() / "a" / ".." / "a" / "deck.lumivo";
  EXPECT_EQ(canonical_path_text(through_link.native()), canonical_path_text(file.native()));
  EXPECT_EQ(canonical_path_text(dotdot.native()), canonical_path_text(file.native()));
  EXPECT_TRUE(same_file(through_link, file));
  EXPECT_TRUE(same_file(dotdot, file));
  const fs::path missing = dir.path() / "nope" / ".." / "x.lumivo";
  EXPECT_EQ(canonical_path_text(missing.native()), missing.native()) << "unresolvable paths stay as given";
  std::ofstream(dir.path() / "b.lumivo") << "y";
  EXPECT_FALSE(same_file(dir.path() / "b.lumivo", file));
  // A hard link is the same file even though no text says so.
  fs::create_hard_link(file, dir.path() / "hard.lumivo");
  EXPECT_TRUE(same_file(dir.path() / "hard.lumivo", file));
}

TEST(LumivoSmallControls, GoToResultShowsItsSlideAndClosesTheCheck) {
  lumivo_edit::EditState s;
  s.doc.deck.slides.resize(3);
  s.selection = {7};
  s.prefs.inspector.reset();
  bool open = true;
  go_to_result(s, {0, 0, 2, "x"}, open);
  EXPECT_EQ(s.current_slide, 2u);
  EXPECT_TRUE(s.selection.empty()) << "a slide result selects nothing";
  EXPECT_EQ(s.prefs.inspector, lumivo_edit::InspectorTab::Format);
  EXPECT_FALSE(open);
  open = true;
  s.text_edit = lumivo_edit::TextEditState{};
  go_to_result(s, {1, 42, 1, "y"}, open);
  EXPECT_EQ(s.selection, lumivo_edit::ShapeSelection{42});
  EXPECT_FALSE(s.text_edit) << "text editing ends in the same click";
}

TEST(LumivoSmallControls, CreditsEndWithAnEntryWithoutLicence) {
  const auto credits = credits_table();
  ASSERT_EQ(credits.size(), 15u);
  EXPECT_TRUE(credits.back().licence.empty());
  EXPECT_EQ(credit_line(credits.back()).find(','), std::string::npos);
  EXPECT_NE(credit_line(credits.front()).find(", "), std::string::npos);
}

TEST(LumivoSmallControls, PresenterTimerAndNextSlide) {
  struct Case {
    double seconds;
    std::string_view text;
  } cases[] = {{65, "01:05"}, {603, "10:03"}, {7500, "125:00"}, {-3, "00:00"}};
  for (const auto& c : cases) EXPECT_EQ(lumivo_canvas::minutes_seconds(c.seconds), c.text);
  std::vector<lumivo_model::Slide> slides(7);
  slides[4].hidden = slides[5].hidden = true;
  EXPECT_EQ(lumivo_canvas::next_visible_slide(slides, 3), 6u) << "slides 5 and 6 are skipped";
  EXPECT_EQ(lumivo_canvas::next_visible_slide(slides, 6), std::nullopt) << "the end";
  slides[6].hidden = true;
  EXPECT_EQ(lumivo_canvas::next_visible_slide(slides, 3), std::nullopt) << "only hidden slides follow";
}

// The selection pane's arrows append straight to the pending list: ▲ then
// ▼ pressed in quick succession are both queued, in that order.
TEST(LumivoSmallControls, LayerArrowsQueueBothInOrder) {
  test::UiWindow w;
  bool pane_open = true, credits = false;
  lumivo_app::panel_hooks().ribbon = [&](lumivo_app::App& app, gui::Frame& f) {
    ribbon_panel(app, f);
    ImGui::SetNextWindowPos(ImVec2(600, 400));
    ImGui::Begin("pane", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    layer_order_arrows(f, colors_of(app.palette), app.pending);
    pane_close_button(f, pane_open);
    credits_toggle(f, credits);
    ImGui::End();
  };
  w.frames(2);
  auto up = w.find(gui::Role::Button, "▲"), down = w.find(gui::Role::Button, "▼");
  ASSERT_TRUE(up && down);
  std::vector<lumivo_edit::Command> seen;
  w.app->pending.clear();
  for (const auto& node : {up, down}) {
    w.hb->click(gui::kRootViewport, node->rect->center());
    for (int i = 0; i < 3; ++i) {
      w.frames(1);
      for (auto& c : std::exchange(w.app->pending, {})) seen.push_back(c);
    }
  }
  const std::vector<lumivo_edit::Command> expected = {lumivo_edit::Command::plain(code::kForward),
                                                      lumivo_edit::Command::plain(code::kBackward)};
  EXPECT_EQ(seen, expected);
  ASSERT_TRUE(w.click(gui::Role::Button, "Danksagungen"));
  EXPECT_TRUE(credits);
  w.frames(1);
  EXPECT_TRUE(w.find(gui::Role::Button, "Danksagungen ausblenden"));
  // The window's own close button has the same name: take the pane's.
  std::optional<gui::Rect> close;
  for (const auto& n : w.access().nodes())
    if (n.role == gui::Role::Button && n.name == "Schließen" && n.rect && n.rect->min.x >= 600) close = n.rect;
  ASSERT_TRUE(close);
  w.hb->click(gui::kRootViewport, close->center());
  w.frames(2);
  EXPECT_FALSE(pane_open);
  install_panel_hooks();
}

}  // namespace
}  // namespace lumivo_ui
