// The real program on a real X server (Xvfb) with the ribbon: every tab,
// the contextual tabs of a shape, a table and a chart, and the status bar,
// light and dark, in the four languages (a test each). Where to click comes
// from the same window laid out headless at the same size (the layout is the
// same code and the same fonts). Screenshots stay under
// build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/ribbon/frame.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "lumivo/ui/widgets.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace lumivo_ui {
namespace {

constexpr gui::Vec2 kWindow{1360, 860};

struct Shot {
  std::string name;                    // file name part
  std::optional<std::size_t> slide;    // the slide to show first
  bool select = false;                 // click the slide's middle (a shape there)
  std::string_view tab;                // German label of the tab to choose
};

class LumivoUiXvfb : public test::ProgramOnXvfb {
 protected:
  LumivoUiXvfb() : ProgramOnXvfb("ui", kWindow) {}
  std::optional<lumivo_model::Deck> sample() const override { return test::objects_deck(false); }

  void click(const std::string& window, gui::Vec2 at) {
    ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at.x)), std::to_string(int(at.y)), "click", "1"}));
    // Once the window has taken the click, away from the controls, so no
    // hover colour is in the picture.
    ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
    ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at.x)), "990"}));
  }
};

// A language, light or dark: each a test of its own, on an X server of its
// own, so that each fits its time on a busy machine.
struct Look {
  std::string code;
  bool dark;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.code << (look.dark ? " dark" : " light"); }

class LumivoUiTabsXvfb : public LumivoUiXvfb, public ::testing::WithParamInterface<Look> {};

TEST_P(LumivoUiTabsXvfb, EveryTab) {
  std::vector<Shot> shots;
  for (std::string_view tab : kFixedTabs) shots.push_back({std::string(tab), std::nullopt, false, tab});
  shots.push_back({"Formformat", 0, true, "Formformat"});
  shots.push_back({"Tabellenentwurf", 1, true, "Tabellenentwurf"});
  shots.push_back({"Diagrammentwurf", 2, true, "Diagrammentwurf"});

  const Look& look = GetParam();
  const bool dark = look.dark;
  const std::string run = look.code + (dark ? "-dunkel" : "-hell");
  const std::string settings = write_prefs(run, test::look_prefs(look.code, dark));

  // The same window laid out headless tells where each control is.
  test::UiWindow layout(kWindow, {deck_file()}, settings);
  layout.frames(4);
  ASSERT_EQ(layout.app->doc.deck.slides.size(), 3u) << "the headless window opened the deck";

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window for " << run;
  std::string drawn;
  const auto at = placed(window, drawn);
  ASSERT_TRUE(at) << run;
  const auto screen = [&](gui::Vec2 p) { return gui::Vec2{at->x + p.x, at->y + p.y}; };
  // The chosen tab's label and underline are in the highlight colour;
  // Start's are not once another tab is chosen.
  const gui::Color32 h = colors_of(dark ? lumivo_app::kDarkPalette : lumivo_app::kLightPalette).highlight;
  const auto highlighted = [&](const gui::testing::Picture& p, std::string_view tab) {
    auto n = layout.find(gui::Role::Tab, tr(tab));
    if (!n || !n->rect) return -1L;
    const gui::Rect& r = *n->rect;
    return gui::testing::count_colour(p, {int(r.min.x), int(r.min.y), int(r.max.x), int(r.max.y)}, {h.r, h.g, h.b}, 20);
  };
  gui::testing::Picture last;

  for (const Shot& shot : shots) {
    if (shot.slide) {
      const auto count = std::to_string(layout.app->doc.deck.slides.size());
      auto thumb = layout.find(gui::Role::Button, lumivo_app::translate_fill(
                                                      "Folie {} von {}", {std::to_string(*shot.slide + 1), count}));
      ASSERT_TRUE(thumb && thumb->rect) << run << " " << shot.name;
      layout.hb->click(gui::kRootViewport, thumb->rect->center());
      layout.frames(3);
      click(window, screen(thumb->rect->center()));
    }
    if (shot.select) {
      auto page = layout.find(gui::Role::Image, "Folie");
      ASSERT_TRUE(page && page->rect);
      const auto& shape = lumivo_edit::current_slide(*layout.app).shapes.front();
      const float scale = page->rect->width() / layout.app->doc.deck.width;
      const gui::Vec2 p{page->rect->min.x + (shape.frame.x + shape.frame.w / 2) * scale,
                        page->rect->min.y + (shape.frame.y + shape.frame.h / 2) * scale};
      layout.hb->click(gui::kRootViewport, p);
      layout.frames(3);
      click(window, screen(p));
    }
    auto tab = layout.find(gui::Role::Tab, tr(shot.tab));
    ASSERT_TRUE(tab && tab->rect) << run << " " << shot.name << ": no tab " << tr(shot.tab);
    layout.hb->click(gui::kRootViewport, tab->rect->center());
    layout.frames(3);
    click(window, screen(tab->rect->center()));
    std::string file = shot.name;
    for (char& ch : file)
      if (ch == '|') ch = '-';
    const auto chosen = [&](const gui::testing::Picture& p) {
      return highlighted(p, shot.tab) > 40 && (shot.tab == "Start" || highlighted(p, "Start") < 10);
    };
    last = screenshot_until(run + "-" + file + ".png", chosen, *at);
    EXPECT_GT(highlighted(last, shot.tab), 40) << run << ": " << shot.name << " is not drawn chosen";
    if (shot.tab != "Start") { EXPECT_LT(highlighted(last, "Start"), 10) << run << ": Start is still chosen"; }
  }
  // The status bar's tooltip, hovered.
  auto fit = layout.find(gui::Role::Button, tooltip_text("Folie an aktuelles Fenster anpassen"));
  ASSERT_TRUE(fit && fit->rect);
  const gui::Vec2 p = screen(fit->rect->center());
  ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(p.x)), std::to_string(int(p.y))}));
  // The tooltip shows beside the button, above the status bar.
  const gui::Rect& b = *fit->rect;
  const gui::testing::Area around{int(b.min.x) - 250, int(b.min.y) - 60, int(b.max.x) + 20, int(b.min.y) - 2};
  const auto tip = screenshot_until(run + "-Statusleiste.png", [&](const auto& pic) {
    return gui::testing::count_changed(last, pic, around) > 300;
  }, *at);
  EXPECT_GT(gui::testing::count_changed(last, tip, around), 300) << run << ": no tooltip";

  stop_program();
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

INSTANTIATE_TEST_SUITE_P(Looks, LumivoUiTabsXvfb,
                         ::testing::Values(Look{"de", false}, Look{"de", true}, Look{"en", false}, Look{"en", true},
                                           Look{"tr", false}, Look{"tr", true}, Look{"pl", false}, Look{"pl", true}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return info.param.code + (info.param.dark ? "Dark" : "Light");
                         });

// A window at its narrowest: the group row scrolls sideways, the tab strip
// stays on one line.
TEST_F(LumivoUiXvfb, NarrowWindowScrollsTheGroupRow) {
  test::UiWindow w({900, 560});
  std::optional<float> tab_y;
  for (const auto& n : w.access().nodes()) {
    if (n.role != gui::Role::Tab || !n.rect) continue;
    if (!tab_y) tab_y = n.rect->min.y;
    EXPECT_EQ(n.rect->min.y, *tab_y) << n.name << " wrapped";
  }
  auto designer = w.find(gui::Role::Panel, "Designer");
  ASSERT_TRUE(designer && designer->rect);
  EXPECT_GT(designer->rect->min.x, 900) << "the last group lies past the window's edge, not squeezed";
  auto first = w.find(gui::Role::Panel, "Zwischenablage");
  ASSERT_TRUE(first && first->rect);
  const float before = first->rect->min.x;
  // A wheel turned sideways over the group row scrolls it.
  w.hb->move_pointer(gui::kRootViewport, {first->rect->center().x, first->rect->center().y});
  w.frames(1);
  for (int i = 0; i < 10; ++i) {
    w.hb->push(gui::kRootViewport, gui::WheelEvent{{-3, 0}, {}});
    w.frames(1);
  }
  w.frames(2);
  auto after = w.find(gui::Role::Panel, "Zwischenablage");
  ASSERT_TRUE(after && after->rect);
  EXPECT_LT(after->rect->min.x, before) << "the row moved left";

  // The same on the real display, for a person to look at.
  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, "schmal", "Bericht");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(tool({"xdotool", "windowsize", "--sync", window, "900", "560"}));
  std::string drawn;
  const auto at = placed(window, drawn);
  ASSERT_TRUE(at);
  // Each tab's label within the window stands where a twin of that size
  // (not scrolled) puts it, on one line, and so does each group's caption
  // below its row.
  test::UiWindow fresh({900, 560});
  const auto labelled = [&](const gui::testing::Picture& p) {
    auto missing = unmarked(p, {0, 0}, fresh.access(), {gui::Role::Tab}, {{0, 0}, {900, 560}});
    for (const auto& n : fresh.access().nodes())
      if (n.role == gui::Role::Panel && n.rect && n.rect->max.x <= 900 && n.rect->max.y < 200 && n.rect->width() < 600 &&
          gui::testing::count_marks(p, {int(n.rect->min.x), int(n.rect->max.y) + 4, int(n.rect->max.x), int(n.rect->max.y) + 22}) < 8)
        missing.push_back(n.name);
    return missing;
  };
  EXPECT_EQ(labelled(screenshot_until("de-hell-schmal.png", [&](const auto& p) { return labelled(p).empty(); }, *at,
                                      gui::Vec2{900, 560})),
            std::vector<std::string>{})
      << "tab labels not where the narrow layout puts them";
  stop_program();
}

}  // namespace
}  // namespace lumivo_ui
