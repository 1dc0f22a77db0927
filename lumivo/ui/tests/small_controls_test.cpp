/*
 * Checks small pieces of the interface on two levels: plain functions called with hand-made state,
 * and the about window driven through headless frames. The window tests set the app's flags, run
 * frames so the window is laid out, then read its access record to find labels and click buttons.
 * A record shows the last frame drawn, so frames must run between a click and the check of its
 * effect. The interface language is shared between tests, and the one that switches to English
 * sets German again at its end.
 */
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

TEST(LumivoSmallControls, GoToResultShowsItsSlideAndClosesTheCheck) {
  lumivo_edit::EditState s;
  s.doc.deck.slides.resize(3);
  // A selected shape and an unset inspector tab are put in place first, so the checks below can
  // tell that the call changed both.
  s.selection = {7};
  s.prefs.inspector.reset();
  bool open = true;
  // The third value is the slide's index and the second the shape's id; here the jump goes to
  // index 2, the last of three slides.
  go_to_result(s, {0, 0, 2, "x"}, open);
  EXPECT_EQ(s.current_slide, 2u);
  EXPECT_TRUE(s.selection.empty()) << "a slide result selects nothing";
  EXPECT_EQ(s.prefs.inspector, lumivo_edit::InspectorTab::Format);
  EXPECT_FALSE(open);
  open = true;
  // Text editing is switched on so that its end can be seen when the result for shape 42 is
  // followed.
  s.text_edit = lumivo_edit::TextEditState{};
  go_to_result(s, {1, 42, 1, "y"}, open);
  EXPECT_EQ(s.selection, lumivo_edit::ShapeSelection{42});
  EXPECT_FALSE(s.text_edit) << "text editing ends in the same click";
  // Index 9 lies past the three slides and is limited to 2. The result before it named slide 1, so
  // staying put would not pass.
  go_to_result(s, {0, 0, 9, "z"}, open);
  EXPECT_EQ(s.current_slide, 2u) << "a slide that has gone since: the last one";
}

TEST(LumivoSmallControls, CreditsEndWithAnEntryWithoutLicence) {
  const auto credits = credits_table();
  // The exact count is fixed here, so adding or removing a component means changing this number
  // too.
  ASSERT_EQ(credits.size(), 15u);
  EXPECT_TRUE(credits.back().licence.empty());
  // The line joins author and licence with a comma and a space; with an empty licence the
  // separator must go as well.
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
  // Indices count from 0, so these are the fifth and sixth slides; the search from index 3 passes
  // over 4 and 5 and stops at 6.
  slides[4].hidden = slides[5].hidden = true;
  EXPECT_EQ(lumivo_canvas::next_visible_slide(slides, 3), 6u) << "slides 5 and 6 are skipped";
  EXPECT_EQ(lumivo_canvas::next_visible_slide(slides, 6), std::nullopt) << "the end";
  slides[6].hidden = true;
  EXPECT_EQ(lumivo_canvas::next_visible_slide(slides, 3), std::nullopt) << "only hidden slides follow";
}

// The about window's lower part: "Danksagungen" shows the components with
// their authors and licences, the maker's page beside it, a second click
// hides them again.
TEST(LumivoAboutCredits, TheAboutWindowShowsAndHidesThem) {
  test::UiWindow w;
  w.app->start_design.reset();
  w.app->about_open = true;
  w.frames(3);
  const gui::ViewportId about = gui::Id::from_text("lumivo-about");
  // Gives nothing both when the about window has no record and when the control is missing, so an
  // absence means something only once the window is known to be there.
  const auto find = [&](gui::Role role, std::string_view name) -> std::optional<gui::AccessNode> {
    const auto* access = w.ctx->last_access(about);
    if (!access) return std::nullopt;
    return access->find(role, name);
  };
  // Finding the link also proves that the window was drawn, which gives the following check for a
  // missing label its worth.
  ASSERT_TRUE(find(gui::Role::Link, kMakerAddress)) << "the maker's page";
  EXPECT_FALSE(find(gui::Role::Label, "Dear ImGui"));
  auto button = find(gui::Role::Button, "Danksagungen");
  ASSERT_TRUE(button && button->rect);
  w.hb->click(about, button->rect->center());
  w.frames(3);
  EXPECT_TRUE(w.app->credits_open);
  w.frames(3);  // the window grows for them
  EXPECT_TRUE(find(gui::Role::Label, "Dear ImGui"));
  EXPECT_TRUE(find(gui::Role::Label, "Omar Cornut und Mitwirkende, MIT-Lizenz"));
  EXPECT_TRUE(find(gui::Role::Label, "Das Quenloft-Team")) << "the entry without a licence has no comma";
  // The toggle is looked up afresh because its label has changed and the grown window may have
  // moved it.
  button = find(gui::Role::Button, "Danksagungen ausblenden");
  ASSERT_TRUE(button && button->rect);
  w.hb->click(about, button->rect->center());
  w.frames(3);
  EXPECT_FALSE(w.app->credits_open);
  EXPECT_FALSE(find(gui::Role::Label, "Dear ImGui"));
}

// In English the names stay, authors and licences are translated where the
// table has them (not "Niels Lohmann"); the buttons fit their labels.
TEST(LumivoAboutCredits, EnglishAuthorsAndLicencesAndButtonsThatFitTheirLabels) {
  test::UiWindow w;
  // Set before the frames that lay out the about window, so the record read below holds the
  // English labels.
  lumivo_app::set_ui_language(lumivo_app::kEnglish);
  w.app->start_design.reset();
  w.app->about_open = true;
  w.app->credits_open = true;
  w.frames(4);
  const gui::ViewportId about = gui::Id::from_text("lumivo-about");
  const auto* access = w.ctx->last_access(about);
  ASSERT_TRUE(access);
  for (std::string_view label : {"Dear ImGui", "Omar Cornut and contributors, MIT License", "JSON for Modern C++",
                                 "Niels Lohmann, MIT License", "The Quenloft team"})
    EXPECT_TRUE(access->find(gui::Role::Label, label)) << label;
  const auto hide = access->find(gui::Role::Button, "Hide Acknowledgements");
  const auto page = access->find(gui::Role::Link, kMakerAddress);
  ASSERT_TRUE(hide && hide->rect && page && page->rect);
  EXPECT_GE(hide->rect->width(), 130);
  EXPECT_GT(page->rect->width(), 100) << "the address is longer than the least width";
  // The link may touch the toggle's right edge but not overlap it.
  EXPECT_GE(page->rect->min.x, hide->rect->max.x) << "beside the toggle";
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

}  // namespace
}  // namespace lumivo_ui
