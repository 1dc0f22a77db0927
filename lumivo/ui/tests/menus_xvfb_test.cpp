// The real program on its own X server (Xvfb): the title row with the
// ribbon and with the compact toolbar, the drop-downs of the toolbar, the
// file backstage, the program menu, the context menus, the colour picker,
// the settings window (both pages), the About window and the start window,
// light and dark, German and English. Where to click comes from the same
// window laid out headless at the same size. Each step waits until the
// screen shows its effect and has settled. Screenshots stay under
// build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/menus/menus.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "lumivo/ui/windows/settings_window.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

constexpr gui::Vec2 kWindow{1360, 860};
const gui::ViewportId kSettings = gui::Id::from_text("settings");

class LumivoMenusXvfb : public test::ProgramOnXvfb {
 public:
  LumivoMenusXvfb() : ProgramOnXvfb("menus", kWindow) {}
  using ProgramOnXvfb::click_at;
  using ProgramOnXvfb::tool;
};

// One run of the program: its settings, the headless twin that tells where
// things are, and the real window.
struct ProgramRun {
  LumivoMenusXvfb& t;
  std::string name;
  std::unique_ptr<test::UiWindow> layout;
  gui::Vec2 at{};
  std::string window{};

  gui::Vec2 screen(gui::Vec2 p) const { return {at.x + p.x, at.y + p.y}; }

  // Clicks the control in both windows.
  bool press(gui::Role role, std::string_view label, int button = 1) {
    layout->frames(1);
    auto n = layout->find(role, label);
    if (!n || !n->rect) return false;
    layout->hb->move_pointer(gui::kRootViewport, n->rect->center());
    layout->frames(1);
    layout->hb->click(gui::kRootViewport, n->rect->center(),
                      button == 3 ? gui::PointerButton::Secondary : gui::PointerButton::Primary);
    layout->frames(3);
    t.click_at(screen(n->rect->center()), button);
    return true;
  }
  // Closes what is open with a click on the empty canvas, in both windows.
  void close_popups() {
    const gui::Vec2 p{40, kWindow.y - 60};
    layout->hb->click(gui::kRootViewport, p);
    layout->frames(3);
    t.click_at(screen(p));
  }
};

// A language and light or dark: each a test of its own, on an X server of
// its own, so that each fits its time on a busy machine.
struct Look {
  std::string code;
  bool dark;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.code << (look.dark ? " dark" : " light"); }

class LumivoMenuLooksXvfb : public LumivoMenusXvfb, public ::testing::WithParamInterface<Look> {};

TEST_P(LumivoMenuLooksXvfb, MenusPickersAndWindowsWithRibbonAndToolbar) {
  const Look& look = GetParam();
  {
    for (bool ribbon : {true, false}) {
      const std::string run_name =
          look.code + (look.dark ? "-dunkel" : "-hell") + (ribbon ? "-menueband" : "-symbolleiste");
      lumivo_edit::Prefs prefs = test::look_prefs(look.code, look.dark);
      prefs.ribbon = ribbon;
      prefs.recent = {deck_file().string()};
      const std::string settings = write_prefs(run_name, prefs);

      ProgramRun r{*this, run_name, std::make_unique<test::UiWindow>(kWindow, std::vector<fs::path>{deck_file()}, settings)};
      r.layout->frames(4);
      r.window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run_name, "Bericht");
      ASSERT_FALSE(r.window.empty()) << "no window for " << run_name;
      const auto at = origin(r.window);
      ASSERT_TRUE(at) << run_name;
      r.at = *at;
      const auto shot = [&](const std::string& what, const fs::path& p) { keep(p, run_name + "-" + what + ".png"); };

      // The window as it opened, once it has drawn and holds still: every
      // control of its title row and ribbon or toolbar labelled where the
      // twin lays it out.
      const gui::Rect top{{0, 0}, {kWindow.x, 200}};
      auto labelled = [&](const gui::testing::Picture& p) {
        auto missing = unmarked(p, r.at, r.layout->access(), {gui::Role::Button, gui::Role::Tab, gui::Role::Menu}, top);
        // Buttons named by their ids ("rb-color") show an icon or a swatch
        // in the look's own colours, which may stand out little.
        std::erase_if(missing, [](const std::string& n) { return n.starts_with("rb-"); });
        return missing;
      };
      const auto opened = gui::testing::picture_until(
          [&] {
            const fs::path p = settled_after({}, false);
            shot("titelzeile", p);
            return p;
          },
          [&](const auto& p) { return labelled(p).empty(); });
      EXPECT_EQ(labelled(opened), std::vector<std::string>{}) << run_name << ": drawn without these";

      if (ribbon) {
        shot("datei", step([&] { ASSERT_TRUE(r.press(gui::Role::Button, tr("Datei"))); }));
        r.close_popups();
        shot("programmmenue", step([&] { ASSERT_TRUE(r.press(gui::Role::Menu, "Lumivo")); }));
        r.close_popups();
        // The colour picker of the font colour, with the title selected.
        auto page = r.layout->find(gui::Role::Image, "Folie");
        ASSERT_TRUE(page && page->rect);
        const auto& title = lumivo_edit::current_slide(*r.layout->app).shapes.front();
        const float scale = page->rect->width() / r.layout->app->doc.deck.width;
        const gui::Vec2 middle{page->rect->min.x + (title.frame.x + title.frame.w / 2) * scale,
                               page->rect->min.y + (title.frame.y + title.frame.h / 2) * scale};
        step([&] {
          r.layout->hb->click(gui::kRootViewport, middle);
          r.layout->frames(3);
          click_at(r.screen(middle));
        });
        shot("farbwahl", step([&] { ASSERT_TRUE(r.press(gui::Role::Button, "rb-color")); }));
        r.close_popups();
        shot("kontextmenue-folie", step([&] {
               const gui::Vec2 empty{page->rect->min.x + 12, page->rect->max.y - 12};
               r.layout->hb->click(gui::kRootViewport, empty, gui::PointerButton::Secondary);
               r.layout->frames(3);
               click_at(r.screen(empty), 3);
             }));
        r.close_popups();
        const std::string thumb =
            lumivo_app::translate_fill("Folie {} von {}", {"1", std::to_string(r.layout->app->doc.deck.slides.size())});
        shot("kontextmenue-navigator", step([&] { ASSERT_TRUE(r.press(gui::Role::Button, thumb, 3)); }));
        r.close_popups();
        // The program menu's About and settings windows.
        step([&] { ASSERT_TRUE(r.press(gui::Role::Menu, "Lumivo")); });
        shot("ueber", step([&] { ASSERT_TRUE(r.press(gui::Role::MenuItem, tr_fill("Über {}", {"Lumivo"}))); }));
        // The new window has the keyboard: Escape closes it.
        step([&] { tool({"xdotool", "key", "Escape"}); }, false);
        step([&] { ASSERT_TRUE(r.press(gui::Role::Menu, "Lumivo")); });
        shot("einstellungen", step([&] { ASSERT_TRUE(r.press(gui::Role::MenuItem, tr("Einstellungen …"))); }));
        // Its title is plain ASCII in both languages, which xdotool's search matches.
        const std::string prefs_window = wait_for_window_titled(x.display, std::string(tr("Einstellungen")), 90);
        ASSERT_FALSE(prefs_window.empty());
        // "Konto" from the headless twin's settings window.
        r.layout->app->settings_open = true;
        r.layout->frames(3);
        const auto* access = r.layout->ctx->last_access(kSettings);
        ASSERT_TRUE(access);
        auto konto = access->find(gui::Role::RadioButton, tr("Konto"));
        const auto window_at = origin(prefs_window);
        ASSERT_TRUE(konto && konto->rect && window_at);
        shot("einstellungen-konto", step([&] {
               click_at({window_at->x + konto->rect->center().x, window_at->y + konto->rect->center().y});
             }));
        step([&] { tool({"xdotool", "windowfocus", "--sync", prefs_window, "key", "Escape"}); }, false);
      } else {
        const std::string zoom = tr_fill("{} %", {std::to_string(zoom_percent(
                                                     r.layout->app->view_state.zoom, r.layout->app->view_state.fit_zoom))});
        const std::pair<std::string, std::string> menus[] = {
            {"ansicht", std::string(tr("Ansicht"))}, {"zoom", zoom},
            {"folie", std::string(tr("Folie"))},     {"tabelle", std::string(tr("Tabelle"))},
            {"diagramm", std::string(tr("Diagramm"))}, {"form", std::string(tr("Form"))},
            {"medien", std::string(tr("Medien"))}};
        for (const auto& [what, label] : menus) {
          shot("symbolleiste-" + what, step([&] { ASSERT_TRUE(r.press(gui::Role::Button, label)) << label; }));
          r.close_popups();
        }
      }
      stop_program();
      lumivo_app::set_ui_language(lumivo_app::kGerman);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, LumivoMenuLooksXvfb,
                         ::testing::Values(Look{"de", false}, Look{"de", true}, Look{"en", false}, Look{"en", true}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return info.param.code + (info.param.dark ? "Dark" : "Light");
                         });

// Escape closes a menu, a gallery and the table grid, and the click after it
// reaches the side panel's tab instead of only closing what was open.
TEST_F(LumivoMenusXvfb, EscapeClosesWhatIsOpenAndTheNextClickCounts) {
  lumivo_edit::Prefs prefs = test::look_prefs("de", false);
  prefs.ribbon = true;
  prefs.inspector = lumivo_edit::InspectorTab::Format;
  const std::string run_name = "escape";
  const std::string settings = write_prefs(run_name, prefs);
  ProgramRun r{*this, run_name, std::make_unique<test::UiWindow>(kWindow, std::vector<fs::path>{deck_file()}, settings)};
  r.layout->frames(4);
  r.window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run_name, "Bericht");
  ASSERT_FALSE(r.window.empty());
  const auto at = origin(r.window);
  ASSERT_TRUE(at);
  r.at = *at;
  settled_after({});
  // The pointer rests on the empty status bar, where nothing shows a hover.
  const gui::Vec2 rest{kWindow.x / 2, kWindow.y - 12};
  const auto rest_pointer = [&] {
    r.layout->hb->move_pointer(gui::kRootViewport, rest);
    r.layout->frames(2);
    ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(r.at.x + rest.x)), std::to_string(int(r.at.y + rest.y))}));
  };
  struct Case {
    std::string_view tab;  // the ribbon tab to choose first, if any
    gui::Role role;
    std::string_view opener;
    std::string_view side_tab;  // clicked after Escape
  } cases[] = {
      {"", gui::Role::Menu, "Ablage", "Animieren"},
      {"", gui::Role::Button, "Neue Folie", "Dokument"},
      {"Einfügen|Reiter", gui::Role::Button, "Tabelle", "Animieren"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opener));
    if (!c.tab.empty()) step([&] { ASSERT_TRUE(r.press(gui::Role::Tab, tr(c.tab))); });
    const fs::path before = step(rest_pointer, false);
    const fs::path opened = step([&] { ASSERT_TRUE(r.press(c.role, tr(c.opener))); });
    keep(opened, "escape-" + std::string(c.opener) + "-offen.png");
    const fs::path closed = step([&] {
      rest_pointer();
      r.layout->hb->press_key(gui::kRootViewport, gui::Key::Escape);
      r.layout->frames(3);
      ASSERT_TRUE(to_window(r.window, {"key", "Escape"}));
    });
    keep(closed, "escape-" + std::string(c.opener) + "-geschlossen.png");
    EXPECT_LT(differing(closed, before).value_or(1 << 30), 50) << "Escape left something open";
    const fs::path clicked = step([&] { ASSERT_TRUE(r.press(gui::Role::RadioButton, tr(c.side_tab))); });
    keep(clicked, "escape-" + std::string(c.opener) + "-klick.png");
    EXPECT_GT(differing(clicked, before).value_or(0), 500) << "the click after Escape did not reach the tab";
  }
  stop_program();
}

// Without a file the program opens on the start window.
TEST_F(LumivoMenusXvfb, TheStartWindowLightAndDark) {
  for (const std::string code : {"de", "en"}) {
    for (bool dark : {false, true}) {
      const std::string run_name = code + (dark ? "-dunkel" : "-hell") + "-start";
      // The layout question is not answered yet.
      lumivo_edit::Prefs prefs = test::look_prefs(code, dark);
      prefs.asked_layout = false;
      prefs.recent = {deck_file().string()};
      lumivo_app::set_ui_language(code == "de" ? lumivo_app::kGerman : lumivo_app::kEnglish);
      const std::string settings = write_prefs(run_name, prefs);
      const std::string window =
          start_program({LUMIVO_PROGRAM}, run_name, std::string(lumivo_app::translate("Ohne Titel")));
      ASSERT_FALSE(window.empty()) << run_name;
      const auto at = origin(window);
      ASSERT_TRUE(at) << run_name;
      // The start window's buttons are labelled where its twin (a window
      // that keeps its start window) lays them out.
      install_panel_hooks();
      lumivo_app::test::Window twin({}, settings, true, kWindow);
      twin.frames(4);
      ASSERT_TRUE(twin.find(gui::Role::Dialog, "start")) << "the twin shows the start window";
      // Its card is centred in the window, over the dimmed editor.
      const gui::Rect card{{kWindow.x / 2 - 420, kWindow.y / 2 - 220}, {kWindow.x / 2 + 420, kWindow.y / 2 + 220}};
      auto labelled = [&](const gui::testing::Picture& p) {
        return unmarked(p, *at, twin.access(), {gui::Role::Button}, card);
      };
      const auto opened = gui::testing::picture_until(
          [&] {
            const fs::path p = settled_after({}, false);
            keep(p, run_name + ".png");
            return p;
          },
          [&](const auto& p) { return labelled(p).empty(); });
      EXPECT_EQ(labelled(opened), std::vector<std::string>{}) << run_name << ": drawn without these";
      stop_program();
      lumivo_app::set_ui_language(lumivo_app::kGerman);
    }
  }
}

}  // namespace
}  // namespace lumivo_ui
