// The real program on a real X server (Xvfb) with the inspector open: every
// Format page (slide, shape style, text and arrange, table, chart, picture),
// the Animate tab for a shape and for the slide, and the Document tab, light
// and dark, in the four languages. Where to click comes from the same window
// laid out headless at the same size; every step waits until the screen
// shows its effect. Screenshots stay under build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

namespace lm = lumivo_model;

constexpr gui::Vec2 kWindow{1360, 900};

// Slide 1: title and subtitle; slide 2: a table; slide 3: a chart; slide 4:
// a picture, each over the middle of its slide.
lm::Deck sample_deck() {
  lm::Deck deck = test::objects_deck(true);
  deck.slides[0].comments.push_back({"Ana", "Bitte die Zahlen prüfen", 0, 0, "2024-03-02T10:00:00Z", {}, false});
  return deck;
}

// A language, light or dark: each a test of its own, on an X server of its
// own, so that each fits its time on a busy machine.
struct Look {
  std::string code;
  bool dark;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.code << (look.dark ? " dark" : " light"); }

class LumivoInspectorXvfb : public test::ProgramOnXvfb, public ::testing::WithParamInterface<Look> {
 protected:
  LumivoInspectorXvfb() : ProgramOnXvfb("inspector", kWindow, {"convert"}) { rest_after_click = {600, 880}; }
  std::optional<lm::Deck> sample() const override { return sample_deck(); }
};

// What one step does: show a slide, select its shape, or press a control of
// the inspector (by role and German name).
struct Step {
  std::string shot;                  // file name part; empty: no picture
  std::optional<std::size_t> slide;  // click the slide's thumbnail
  bool select = false;               // click the middle of the slide's first shape
  gui::Role role = gui::Role::RadioButton;
  std::string_view control;          // German name of the control to press
};

TEST_P(LumivoInspectorXvfb, EveryPage) {
  const Step steps[] = {
      {"Format-Folie", std::nullopt, false, gui::Role::RadioButton, {}},
      {"Format-Form-Stil", std::nullopt, true, gui::Role::RadioButton, {}},
      {"Format-Form-Text", std::nullopt, false, gui::Role::RadioButton, "Text"},
      {"Format-Form-Anordnen", std::nullopt, false, gui::Role::RadioButton, "Anordnen"},
      {"Format-Tabelle", 1, true, gui::Role::RadioButton, {}},
      {"Format-Diagramm", 2, true, gui::Role::RadioButton, {}},
      {"Format-Bild", 3, true, gui::Role::RadioButton, {}},
      {"Format-Bild-Stil", std::nullopt, false, gui::Role::RadioButton, "Stil"},
      {"Animieren-Effekte", std::nullopt, false, gui::Role::RadioButton, "Animieren"},
      {"Animieren-Uebergang", 0, false, gui::Role::RadioButton, {}},
      {"Dokument", std::nullopt, false, gui::Role::RadioButton, "Dokument"},
  };

  const Look& look = GetParam();
  const bool dark = look.dark;
  const std::string run = look.code + (dark ? "-dunkel" : "-hell");
  lumivo_edit::Prefs prefs = test::look_prefs(look.code, dark);
  prefs.inspector = lumivo_edit::InspectorTab::Format;
  const std::string settings = write_prefs(run, prefs);

  test::UiWindow layout(kWindow, {deck_file()}, settings);
  layout.frames(4);
  ASSERT_EQ(layout.app->doc.deck.slides.size(), 4u) << "the headless window opened the deck";

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window for " << run;
  std::string before;
  const std::optional<gui::Vec2> at = placed(window, before);
  ASSERT_TRUE(at) << run;
  const auto screen = [&](gui::Vec2 p) { return gui::Vec2{at->x + p.x, at->y + p.y}; };
  std::string what;
  const auto press = [&](gui::Vec2 p) {
    layout.hb->advance(1);  // no double click with the click before
    layout.hb->move_pointer(gui::kRootViewport, p);
    layout.frames(1);
    layout.hb->click(gui::kRootViewport, p);
    layout.frames(4);
    before = act_and_settle(screen(p), *at, before, what);
  };

  for (const Step& step : steps) {
    what = run + " " + step.shot;
    if (step.slide) {
      const auto count = std::to_string(layout.app->doc.deck.slides.size());
      auto thumb = layout.find(gui::Role::Button,
                               lumivo_app::translate_fill("Folie {} von {}", {std::to_string(*step.slide + 1), count}));
      ASSERT_TRUE(thumb && thumb->rect) << run << " " << step.shot;
      press(thumb->rect->center());
    }
    if (step.select) {
      auto page = layout.find(gui::Role::Image, "Folie");
      ASSERT_TRUE(page && page->rect);
      const auto& shape = lumivo_edit::current_slide(*layout.app).shapes.front();
      const float scale = page->rect->width() / layout.app->doc.deck.width;
      press({page->rect->min.x + (shape.frame.x + shape.frame.w / 2) * scale,
             page->rect->min.y + (shape.frame.y + shape.frame.h / 2) * scale});
    }
    if (!step.control.empty()) {
      layout.frames(2);
      auto control = layout.find(step.role, tr(step.control));
      std::string seen;
      for (const auto& n : layout.access().nodes())
        if (n.role == step.role) seen += n.name + "; ";
      ASSERT_TRUE(control && control->rect)
          << run << ": no " << tr(step.control) << " among " << seen << " selected " << layout.app->selection.size();
      press(control->rect->center());
    }
    for (const auto& n : layout.access().nodes())
      EXPECT_EQ(n.name.find('|'), std::string::npos) << run << " " << step.shot << ": " << n.name;
    keep(before, run + "-" + step.shot + ".png");
    // Every step but the first waited for its change; the first page is
    // the slide's, its controls labelled where the twin puts them.
    if (&step == &steps[0]) {
      const gui::testing::Picture first = window_picture(before);
      const gui::Rect panel{{kWindow.x - 320, 0}, {kWindow.x, kWindow.y - 40}};
      EXPECT_EQ(unmarked(first, {0, 0}, layout.access(), {gui::Role::RadioButton}, panel), std::vector<std::string>{})
          << what << ": drawn without these";
    }
  }
  stop_program();
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

INSTANTIATE_TEST_SUITE_P(Looks, LumivoInspectorXvfb,
                         ::testing::Values(Look{"de", false}, Look{"de", true}, Look{"en", false}, Look{"en", true},
                                           Look{"tr", false}, Look{"tr", true}, Look{"pl", false}, Look{"pl", true}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return info.param.code + (info.param.dark ? "Dark" : "Light");
                         });

}  // namespace
}  // namespace lumivo_ui
