#include <gtest/gtest.h>

#include "lumivo/ui/status_bar.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/talvo-konto/tests/test_util.hpp"

namespace lumivo_ui {
namespace {

namespace code = lumivo_edit::code;

TEST(LumivoStatusBar, PercentTextsPerLanguage) {
  struct Case {
    lumivo_app::Language language;
    float zoom;
    std::string_view text;
  } cases[] = {{lumivo_app::kGerman, 2.5f, "250 %"},
               {lumivo_app::kEnglish, 2.5f, "250%"},
               {lumivo_app::kTurkish, 0.5f, "%50"},
               {lumivo_app::kPolish, 1.006f, "101%"}};
  for (const auto& c : cases) {
    lumivo_app::set_ui_language(c.language);
    EXPECT_EQ(zoom_percent_text(c.zoom), c.text);
  }
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

TEST(LumivoStatusBar, DraggedValuesSnapToSimpleNumbers) {
  struct Case {
    float in, out;
  } cases[] = {{10.4f, 10}, {33.3f, 33}, {47.6f, 48}, {101.7f, 100}, {248, 250}, {399, 400}};
  for (const auto& c : cases) EXPECT_EQ(snap_zoom_percent(c.in), c.out) << c.in;
}

// The slider writes the zoom only when the user moves it: an 800 % zoom
// from the zoom command stays until then.
TEST(LumivoStatusBar, ZoomOutsideTheSliderRangeIsNotClampedWithoutInput) {
  test::UiWindow w;
  w.app->view_state.zoom = 8.0f;
  w.frames(3);
  EXPECT_EQ(w.app->view_state.zoom, 8.0f);
  EXPECT_TRUE(w.find(gui::Role::Label, "800 %"));
  w.app->view_state.zoom = 2.5f;
  w.frames(2);
  EXPECT_TRUE(w.find(gui::Role::Label, "250 %"));
  // A click on the slider's left end sets a manual zoom at the bottom.
  auto slider = w.find(gui::Role::Slider, "Zoom");
  ASSERT_TRUE(slider && slider->rect);
  w.hb->click(gui::kRootViewport, {slider->rect->min.x + 1, slider->rect->center().y});
  w.frames(3);
  ASSERT_TRUE(w.app->view_state.zoom);
  EXPECT_NEAR(*w.app->view_state.zoom, 0.1f, 0.02f);
  const auto fit = w.press(gui::Role::Button, "Folie an aktuelles Fenster anpassen");
  EXPECT_TRUE(fit && *fit == lumivo_edit::Command::plain(code::kZoomFit));
}

}  // namespace
}  // namespace lumivo_ui

namespace lumivo_ui {
namespace {

// The left texts: the position of the current slide, then the text
// language 14 pt to its right, in both languages. Without text at a caret
// it is the language new text takes, the interface's.
TEST(LumivoStatusBar, ThreeSlidesOnTheSecondShowItsPosition) {
  // A system that names no region: the languages' own.
  const talvo_konto::test::ScopedEnv language("LANGUAGE", std::nullopt), all("LC_ALL", std::nullopt),
      messages("LC_MESSAGES", std::nullopt), lang("LANG", "C.UTF-8");
  EXPECT_EQ(slide_position_text(1, 3), "Folie 2 von 3");
  test::UiWindow w;
  for (int i = 0; i < 2; ++i)
    w.app->run_command(lumivo_edit::Command::optional_index(code::kNewSlide, std::nullopt));
  w.app->run_command(lumivo_edit::Command::index(code::kGoToSlide, 1));
  w.frames(2);
  for (const auto language : {lumivo_app::kGerman, lumivo_app::kEnglish}) {
    lumivo_app::set_ui_language(language);
    w.frames(2);
    const auto position = w.find(gui::Role::Label, slide_position_text(1, 3));
    const auto tongue = w.find(gui::Role::Label, language == lumivo_app::kGerman ? "Deutsch (Deutschland)"
                                                                                  : "English (United Kingdom)");
    ASSERT_TRUE(position && position->rect && tongue && tongue->rect) << slide_position_text(1, 3);
    EXPECT_NEAR(tongue->rect->min.x - position->rect->max.x, 14, 0.5);
    EXPECT_NEAR(tongue->rect->center().y, position->rect->center().y, 0.5);
  }
  EXPECT_EQ(slide_position_text(1, 3), "Slide 2 of 3");
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

// With the caret in text read from a file, the bar names that text's
// language; a tag it has no name for stands as it is; text the file gave no
// language shows none (it is saved without one).
TEST(LumivoStatusBar, ShowsTheLanguageOfTheTextAtTheCaret) {
  test::UiWindow w;
  auto& deck = w.app->doc.deck;
  ASSERT_FALSE(deck.slides.empty());
  lumivo_model::Shape box = deck.new_text_box({40, 40, 300, 60}, "colour color");
  box.text->paras[0].runs[0].text = "colour ";
  box.text->paras[0].runs[0].style.lang = "en-GB";
  lumivo_model::Run us = box.text->paras[0].runs[0];
  us.text = "color";
  us.style.lang = "en-US";
  box.text->paras[0].runs.push_back(us);
  lumivo_model::Run none = us;
  none.text = " ohne";
  none.style.lang = "";
  box.text->paras[0].runs.push_back(none);
  const std::uint64_t id = box.id;
  deck.slides[lumivo_edit::current_slide_index(*w.app)].shapes.push_back(box);
  const struct {
    std::size_t caret;
    std::string_view shown;
  } cases[] = {{3, "Englisch (Vereinigtes Königreich)"}, {10, "Englisch (Vereinigte Staaten)"}};
  for (const auto& c : cases) {
    lumivo_edit::begin_text_edit(*w.app, *w.app, id, lumivo_edit::TextTarget{}, false);
    ASSERT_TRUE(w.app->text_edit);
    w.app->text_edit->caret = w.app->text_edit->anchor = c.caret;
    w.frames(2);
    EXPECT_TRUE(w.find(gui::Role::Label, c.shown)) << c.shown;
  }
  w.app->text_edit->caret = w.app->text_edit->anchor = 15;
  w.frames(2);
  EXPECT_FALSE(w.find(gui::Role::Label, "Englisch (Vereinigte Staaten)"));
  EXPECT_FALSE(w.find(gui::Role::Label, "Deutsch (Deutschland)"));
  EXPECT_EQ(text_language_name("pt-BR"), "pt-BR");
  lumivo_app::set_ui_language(lumivo_app::kEnglish);
  EXPECT_EQ(text_language_name("en-us"), "English (United States)");
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

}  // namespace
}  // namespace lumivo_ui
