// The real program on a real X server (Xvfb) with the ribbon: every tab,
// the contextual tabs of a shape, a table and a chart, and the status bar,
// light and dark, in the four languages. Where to click comes from the same
// window laid out headless at the same size (the layout is the same code
// and the same fonts). Screenshots stay under build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/ribbon/frame.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

constexpr gui::Vec2 kWindow{1360, 860};

fs::path artefacts() {
  fs::path out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_ui";
  fs::create_directories(out);
  return out;
}

// Slide 1: title and subtitle; slide 2: a table over the middle of the
// slide; slide 3: a chart there.
lumivo_model::Deck sample_deck() {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  deck.slides[0].shapes[0].text->set_text_keep_styles("Quartalsbericht");
  const lumivo_model::Rect middle{deck.width * 0.2f, deck.height * 0.2f, deck.width * 0.6f, deck.height * 0.6f};
  for (int i = 0; i < 2; ++i) {
    lumivo_model::Slide slide;
    slide.id = deck.new_id();
    slide.layout = deck.slides[0].layout;
    lumivo_model::Shape shape;
    shape.id = deck.new_id();
    shape.frame = middle;
    if (i == 0) {
      lumivo_model::Table table;
      table.cols.assign(3, middle.w / 3);
      table.rows.assign(3, lumivo_model::Row{middle.h / 3, std::vector<lumivo_model::Cell>(3)});
      table.border.color = lumivo_model::Color::rgb(90, 90, 90);
      shape.kind = {table};
    } else {
      lumivo_model::Chart chart;
      chart.categories = {"Q1", "Q2", "Q3"};
      chart.series = {{"Umsatz", {3, 5, 4}, std::nullopt}};
      shape.kind = {chart};
    }
    slide.shapes.push_back(shape);
    deck.slides.push_back(slide);
  }
  return deck;
}

struct Shot {
  std::string name;                    // file name part
  std::optional<std::size_t> slide;    // the slide to show first
  bool select = false;                 // click the slide's middle (a shape there)
  std::string_view tab;                // German label of the tab to choose
};

class LumivoUiXvfb : public test::ProgramOnXvfb {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-ui-xvfb-"));
    auto bytes = lumivo_model::save_native(sample_deck());
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(
        deck_file(), std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  }

  fs::path deck_file() const { return dir.path() / "Bericht.lumivo"; }

  std::string wait_for_window(const std::string& title) {
    if (std::string id = gui::testing::wait_for_window_titled(x.display, title); !id.empty()) return id;
    return {};
  }

  void click(gui::Vec2 at) {
    ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at.x)), std::to_string(int(at.y)), "click", "1"}));
    // Away from the controls, so no hover colour is in the picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at.x)), "990"}));
  }

  void screenshot(const std::string& name, gui::Vec2 at) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the next frame is on screen
    const fs::path shot = artefacts() / name;
    fs::remove(shot);
    const std::string crop = std::to_string(int(kWindow.x)) + "x" + std::to_string(int(kWindow.y)) + "+" +
                             std::to_string(int(at.x)) + "+" + std::to_string(int(at.y));
    EXPECT_TRUE(tool({"import", "-window", "root", "-crop", crop, "+repage", shot.string()})) << name;
  }
};

TEST_F(LumivoUiXvfb, EveryTabLightAndDarkInFourLanguages) {
  struct Look {
    lumivo_app::Language language;
    std::string code;
  } languages[] = {{lumivo_app::kGerman, "de"}, {lumivo_app::kEnglish, "en"}, {lumivo_app::kTurkish, "tr"},
                   {lumivo_app::kPolish, "pl"}};
  std::vector<Shot> shots;
  for (std::string_view tab : kFixedTabs) shots.push_back({std::string(tab), std::nullopt, false, tab});
  shots.push_back({"Formformat", 0, true, "Formformat"});
  shots.push_back({"Tabellenentwurf", 1, true, "Tabellenentwurf"});
  shots.push_back({"Diagrammentwurf", 2, true, "Diagrammentwurf"});

  for (const auto& look : languages) {
    for (bool dark : {false, true}) {
      const std::string run = look.code + (dark ? "-dunkel" : "-hell");
      lumivo_edit::Prefs prefs;
      prefs.lang = look.code;
      prefs.appearance = dark ? lumivo_edit::Appearance::Dark : lumivo_edit::Appearance::Light;
      prefs.asked_layout = true;
      const std::string settings = lumivo_edit::serialize_prefs(prefs);
      fs::create_directories(home(run) / ".config" / "Lumivo");
      ASSERT_TRUE(platform::replace_file(home(run) / ".config" / "Lumivo" / "einstellungen.json", settings));

      // The same window laid out headless tells where each control is.
      test::UiWindow layout(kWindow, {deck_file()}, settings);
      layout.frames(4);
      ASSERT_EQ(layout.app->doc.deck.slides.size(), 3u) << "the headless window opened the deck";

      const pid_t pid = spawn({LUMIVO_PROGRAM, deck_file().string()}, env(run));
      ASSERT_GT(pid, 0);
      spawned.push_back(pid);
      const std::string window = wait_for_window("Bericht");
      ASSERT_FALSE(window.empty()) << "no window for " << run;
      std::this_thread::sleep_for(std::chrono::seconds(2));
      const auto at = origin(window);
      ASSERT_TRUE(at) << run;
      const auto screen = [&](gui::Vec2 p) { return gui::Vec2{at->x + p.x, at->y + p.y}; };

      for (const Shot& shot : shots) {
        if (shot.slide) {
          const auto count = std::to_string(layout.app->doc.deck.slides.size());
          auto thumb = layout.find(gui::Role::Button, lumivo_app::translate_fill(
                                                          "Folie {} von {}", {std::to_string(*shot.slide + 1), count}));
          ASSERT_TRUE(thumb && thumb->rect) << run << " " << shot.name;
          layout.hb->click(gui::kRootViewport, thumb->rect->center());
          layout.frames(3);
          click(screen(thumb->rect->center()));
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
          click(screen(p));
        }
        auto tab = layout.find(gui::Role::Tab, tr(shot.tab));
        ASSERT_TRUE(tab && tab->rect) << run << " " << shot.name << ": no tab " << tr(shot.tab);
        layout.hb->click(gui::kRootViewport, tab->rect->center());
        layout.frames(3);
        click(screen(tab->rect->center()));
        std::string file = shot.name;
        for (char& ch : file)
          if (ch == '|') ch = '-';
        screenshot(run + "-" + file + ".png", *at);
      }
      // The status bar's tooltip, hovered.
      auto fit = layout.find(gui::Role::Button, tooltip_text("Folie an aktuelles Fenster anpassen"));
      ASSERT_TRUE(fit && fit->rect);
      const gui::Vec2 p = screen(fit->rect->center());
      ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(p.x)), std::to_string(int(p.y))}));
      std::this_thread::sleep_for(std::chrono::milliseconds(900));
      screenshot(run + "-Statusleiste.png", *at);

      ::kill(pid, SIGTERM);
      wait_for(pid, 20);
      lumivo_app::set_ui_language(lumivo_app::kGerman);
    }
  }
}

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
  const pid_t pid = spawn({LUMIVO_PROGRAM, deck_file().string()}, env("schmal"));
  ASSERT_GT(pid, 0);
  spawned.push_back(pid);
  const std::string window = wait_for_window("Bericht");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(tool({"xdotool", "windowsize", "--sync", window, "900", "560"}));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto at = origin(window);
  ASSERT_TRUE(at);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const fs::path shot = artefacts() / "de-hell-schmal.png";
  fs::remove(shot);
  EXPECT_TRUE(tool({"import", "-window", "root", "-crop",
                    "900x560+" + std::to_string(int(at->x)) + "+" + std::to_string(int(at->y)), "+repage",
                    shot.string()}));
  ::kill(pid, SIGTERM);
  wait_for(pid, 20);
}

}  // namespace
}  // namespace lumivo_ui
