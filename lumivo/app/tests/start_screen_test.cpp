#include "lumivo/app/start_screen.hpp"

#include <gtest/gtest.h>

#include "lumivo/app/tests/harness.hpp"
#include "lumivo/edit/names.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;
using test::Window;

std::string first_text(const lumivo_model::Deck& deck, std::size_t nth) {
  std::size_t seen = 0;
  for (const auto& shape : deck.slides.at(0).shapes)
    if (shape.text && seen++ == nth) return shape.text->plain_text();
  return {};
}

TEST(LumivoStartScreen, PreviewsReadInTheInterfaceLanguageAndStayBuilt) {
  set_ui_language(kEnglish);
  const auto& english = design_previews();
  ASSERT_EQ(english.size(), 8u);
  EXPECT_EQ(first_text(english[0], 0), "Presentation Title");
  EXPECT_EQ(first_text(english[0], 1), "Presentation Subtitle");
  set_ui_language(kGerman);
  const auto& german = design_previews();
  EXPECT_EQ(first_text(german[3], 0), "Präsentationstitel");
  set_ui_language(kEnglish);
  EXPECT_EQ(&design_previews(), &english) << "the English list is kept";
  set_ui_language(kGerman);
}

TEST(LumivoStartScreen, ADoubleClickOnNachtQueuesItsCreation) {
  Window w;
  w.frames(3);
  ASSERT_TRUE(w.find(gui::Role::Dialog, "start"));
  const auto nacht = w.find(gui::Role::Button, "Nacht");
  ASSERT_TRUE(nacht && nacht->rect);
  w.hb->click(gui::kRootViewport, nacht->rect->center());
  w.frames(3);
  EXPECT_EQ(w.app->start_design, 3u);
  w.hb->click(gui::kRootViewport, nacht->rect->center(), gui::PointerButton::Primary, 2);
  // One pass at a time, so the queued command is seen before a frame runs it.
  for (int i = 0; i < 4 && w.app->start_design; ++i) w.frames(1);
  ASSERT_FALSE(w.app->start_design) << "created at once";
  ASSERT_EQ(w.app->pending.size(), 1u);
  EXPECT_TRUE(w.app->pending[0].same_as(Command::text(code::kNewInDesign, "Nacht")));
}

TEST(LumivoStartScreen, CreateWithoutAClickUsesThePreselectedDesignAndEscapeCloses) {
  Window w({}, std::string(R"({"design": "Wald", "lang": "de"})"));
  w.frames(3);
  ASSERT_EQ(w.app->start_design, 5u);
  ASSERT_TRUE(w.click_on(gui::Role::Button, "Erstellen"));
  w.frames(3);
  EXPECT_FALSE(w.app->start_design);
  EXPECT_EQ(w.app->doc.deck.theme.name, "Wald");

  Window e;
  e.frames(3);
  e.key(gui::Key::Escape);
  e.frames(2);
  EXPECT_FALSE(e.app->start_design);
  EXPECT_TRUE(e.app->pending.empty()) << "closing creates nothing";
}

// The arrow keys move the choice through the grid of four to a row and stop
// at its edges; presses that come in one frame count one after the other.
TEST(LumivoStartScreen, ArrowKeysMoveTheChoice) {
  Window w;
  w.frames(3);
  ASSERT_EQ(w.app->start_design, 0u);
  const struct {
    std::vector<gui::Key> keys;
    std::size_t design;
  } steps[] = {
      {{gui::Key::ArrowRight}, 1},
      {{gui::Key::ArrowDown}, 5},
      {{gui::Key::ArrowDown, gui::Key::ArrowRight}, 6},
      {{gui::Key::ArrowUp, gui::Key::ArrowLeft, gui::Key::ArrowLeft, gui::Key::ArrowLeft}, 0},
      {{gui::Key::ArrowLeft, gui::Key::ArrowUp}, 0},
  };
  for (const auto& step : steps) {
    for (gui::Key k : step.keys) w.hb->press_key(gui::kRootViewport, k);
    // A press of another key than the one before takes a frame of its own.
    w.frames(int(step.keys.size()) + 1);
    EXPECT_EQ(w.app->start_design, step.design);
  }
  w.key(gui::Key::Enter);
  for (int i = 0; i < 4 && w.app->start_design; ++i) w.frames(1);
  ASSERT_EQ(w.app->pending.size(), 1u);
  EXPECT_TRUE(w.app->pending[0].same_as(Command::text(code::kNewInDesign, "Talvo")));
}

}  // namespace
}  // namespace lumivo_app
