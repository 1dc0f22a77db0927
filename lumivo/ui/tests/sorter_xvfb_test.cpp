// The real program on its own X server (Xvfb): the status bar's
// "Foliensortierung" switches to the slide sorter, and a double click on a
// tile brings back the normal view on that slide, light and dark, German and
// English. Where to click comes from the same window laid out headless at
// the same size. Each step waits until the screen shows its effect and holds
// still. Screenshots stay under build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;

constexpr gui::Vec2 kWindow{1360, 860};

// Four slides, each with its own title.
lumivo_model::Deck four_slides() {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  const lumivo_model::Slide first = deck.slides[0];
  const char* titles[] = {"Quartalsbericht", "Umsatz", "Kunden", "Ausblick"};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) {
      lumivo_model::Slide s = first;
      s.id = deck.new_id();
      for (auto& shape : s.shapes) shape.id = deck.new_id();
      deck.slides.push_back(std::move(s));
    }
    deck.slides[i].shapes[0].text->set_text_keep_styles(titles[i]);
  }
  return deck;
}

class LumivoSorterXvfb : public test::ProgramOnXvfb {
 public:
  LumivoSorterXvfb() : ProgramOnXvfb("sorter", kWindow, {"compare"}) { fuzzy = true; }
  std::optional<lumivo_model::Deck> sample() const override { return four_slides(); }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_TRUE(tool(std::move(args)));
  }
};

TEST_F(LumivoSorterXvfb, SorterAndBackByDoubleClickLightAndDarkGermanAndEnglish) {
  struct Look {
    std::string code;
    bool dark;
  } looks[] = {{"de", false}, {"de", true}, {"en", false}, {"en", true}};
  for (const auto& look : looks) {
    const std::string run = look.code + (look.dark ? "-dunkel" : "-hell") + "-sortierung";
    SCOPED_TRACE(run);
    lumivo_edit::Prefs prefs = test::look_prefs(look.code, look.dark);
    prefs.ribbon = true;
    const std::string settings = write_prefs(run, prefs);

    // The headless twin tells where things are and what they did.
    test::UiWindow twin(kWindow, {deck_file()}, settings);
    twin.frames(4);
    const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
    ASSERT_FALSE(window.empty()) << "no window";
    const auto at = origin(window);
    ASSERT_TRUE(at);
    const auto screen = [&](gui::Vec2 p) {
      return std::vector<std::string>{std::to_string(int(at->x + p.x)), std::to_string(int(at->y + p.y))};
    };
    // A spot of the status bar without controls, where the pointer rests
    // before each picture so that nothing shows a hover.
    const gui::Vec2 rest{kWindow.x / 2, kWindow.y - 13};
    const auto click = [&](gui::Vec2 p, int clicks, bool in_twin = true) {
      if (in_twin) {
        twin.hb->move_pointer(gui::kRootViewport, p);
        twin.frames(1);
        for (int i = 1; i <= clicks; ++i) {
          twin.hb->click(gui::kRootViewport, p, gui::PointerButton::Primary, i);
          twin.frames(2);
        }
        twin.hb->move_pointer(gui::kRootViewport, rest);
        twin.frames(3);
      }
      auto args = screen(p);
      args.insert(args.begin(), "mousemove");
      for (auto s : {"click", "--repeat", clicks == 2 ? "2" : "1", "--delay", "90", "1", "mousemove"})
        args.push_back(s);
      for (auto& s : screen(rest)) args.push_back(s);
      xdotool(args);
    };
    const auto tile = [&](std::size_t i) {
      twin.frames(1);
      auto n = twin.find(gui::Role::Button, lumivo_app::translate_fill("Folie {} von {}", {std::to_string(i + 1), "4"}));
      EXPECT_TRUE(n && n->rect);
      return n && n->rect ? n->rect->center() : rest;
    };

    // The normal view as it opened: the ribbon's tabs and the navigator's
    // four tiles drawn where the twin lays them out.
    auto labelled = [&](const gui::testing::Picture& p) {
      auto missing = unmarked(p, *at, twin.access(), {gui::Role::Tab}, {{0, 0}, kWindow});
      for (auto& n : unmarked(p, *at, twin.access(), {gui::Role::Button}, {{0, 200}, {280, kWindow.y - 30}}))
        missing.push_back(std::move(n));
      return missing;
    };
    fs::path opened;
    const auto normal = gui::testing::picture_until(
        [&] {
          opened = settled_after({});
          keep(opened, run + "-normal.png");
          return opened;
        },
        [&](const auto& p) { return labelled(p).empty(); });
    EXPECT_EQ(labelled(normal), std::vector<std::string>{}) << "drawn without these";
    // Slide 3 made current in the navigator: the normal view to come back to.
    const gui::Vec2 in_navigator = tile(2);
    const fs::path on_third =
        settled_after_retrying([&](int attempt) { click(in_navigator, 1, attempt == 0); }, opened);
    ASSERT_EQ(lumivo_edit::current_slide_index(*twin.app), 2u);

    // The status bar's view button switches to the sorter.
    twin.frames(1);
    const auto button = twin.find(gui::Role::Button, tr("Foliensortierung"));
    ASSERT_TRUE(button && button->rect);
    const fs::path sorter =
        settled_after_retrying([&](int attempt) { click(button->rect->center(), 1, attempt == 0); }, on_third);
    ASSERT_TRUE(twin.app->sorter_view);
    keep(sorter, run + ".png");

    // A double click on the third tile: the normal view on that slide, as it
    // was before. A double click the busy machine split into two clicks
    // leaves the sorter showing; it is given again.
    const gui::Vec2 third = tile(2);
    const fs::path back = settled_after_retrying([&](int attempt) { click(third, 2, attempt == 0); }, sorter);
    EXPECT_FALSE(twin.app->sorter_view);
    EXPECT_EQ(lumivo_edit::current_slide_index(*twin.app), 2u);
    // A stray pixel or two may differ; another view differs in thousands.
    EXPECT_LE(differing(back, on_third).value_or(1 << 20), 20) << "the normal view on the third slide";
    keep(back, run + "-zurueck.png");
    stop_program();
    lumivo_app::set_ui_language(lumivo_app::kGerman);
  }
}

// Twelve slides, the list scrolled to the last; Ctrl+M adds a thirteenth
// after it and the list follows: the new slide's thumbnail shows whole, in
// the current slide's frame.
TEST_F(LumivoSorterXvfb, TheSlideListFollowsCtrlMToTheNewSlide) {
  lumivo_model::Deck deck = four_slides();
  while (deck.slides.size() < 12) {
    lumivo_model::Slide s = deck.slides[1];
    s.id = deck.new_id();
    for (auto& shape : s.shapes) shape.id = deck.new_id();
    deck.slides.push_back(std::move(s));
  }
  write_deck(deck_file(), deck);
  const std::string run = "neue-folie";
  const std::string settings = write_prefs(run, test::look_prefs("de", false));
  test::UiWindow twin(kWindow, {deck_file()}, settings);
  twin.frames(4);
  const auto first = twin.find(gui::Role::Button, lumivo_app::translate_fill("Folie {} von {}", {"1", "12"}));
  ASSERT_TRUE(first && first->rect);

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  const auto at = origin(window);
  ASSERT_TRUE(at);
  const fs::path opened = settled_after({});
  const auto answering = [&] {
    ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  };
  // The list of slides, on the screen, and the current slide's frame in it.
  const gui::testing::Area list{int(at->x), int(at->y + first->rect->min.y - 6), int(at->x + first->rect->max.x + 6),
                                int(at->y + kWindow.y - 40)};
  const gui::Color32 accent = lumivo_app::kLightPalette.accent();
  const auto framed = [&](const fs::path& shot) {
    return gui::testing::count_colour(gui::testing::read_picture(shot), list, {accent.r, accent.g, accent.b}, 40);
  };
  click_at(*at + first->rect->center());
  answering();
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(to_window(window, {"key", "Next"}));
    answering();
  }
  const fs::path last = settled_after(opened);
  keep(last, "neue-folie-vorher.png");
  const long before = framed(last);
  ASSERT_GT(before, 200) << "the twelfth slide shows in its frame";
  ASSERT_TRUE(to_window(window, {"key", "--clearmodifiers", "ctrl+m"}));
  const fs::path added = settled_after(last);
  keep(added, "neue-folie-nachher.png");
  EXPECT_GT(framed(added), before * 6 / 10) << "the new slide's frame shows whole in the list";
  EXPECT_FALSE(gui::testing::wait_for_window_titled(x.display, "Bericht \\(bearbeitet\\)", 30).empty())
      << "the slide was added";
}

}  // namespace
}  // namespace lumivo_ui
