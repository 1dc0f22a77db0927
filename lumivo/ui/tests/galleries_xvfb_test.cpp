// The real program on a real X server (Xvfb): the ribbon's "Neue Folie"
// layout grid (with a hovered tile), its "Formen" shape menu, the
// transitions tab's gallery, and the inspector's design grid and transition
// list, light and dark, German and English (a test each). Where to point
// comes from the same window laid out headless at the same size; every step
// waits until the window shows its effect. Screenshots stay under
// build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"

namespace lumivo_ui {
namespace {

constexpr gui::Vec2 kWindow{1360, 900};

// A language and light or dark: each a test of its own, on an X server of
// its own, so that each fits its time on a busy machine.
struct Look {
  std::string code;
  bool dark;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.code << (look.dark ? " dark" : " light"); }

class LumivoGalleriesXvfb : public test::ProgramOnXvfb, public ::testing::WithParamInterface<Look> {
 protected:
  LumivoGalleriesXvfb() : ProgramOnXvfb("galleries", kWindow, {"convert"}) {}
};

// One step: press (or only point at) a control found by role and German
// name in the headless twin; a shot name keeps the picture after it.
struct Step {
  gui::Role role;
  std::string_view control;
  std::string shot;
  bool hover_only = false;
};

TEST_P(LumivoGalleriesXvfb, LayoutsShapesTransitionsAndDesigns) {
  // Pointing at a tile shows its hover look; the pop-up then closes with a
  // click beside it.
  const Step steps[] = {
      {gui::Role::Button, "Neue Folie", "neue-folie"},
      {gui::Role::MenuItem, "Vergleich", "neue-folie-zeigen", true},
      {gui::Role::Tab, "Einfügen|Reiter", ""},
      {gui::Role::Button, "Formen", "formen"},
      {gui::Role::MenuItem, "Herz", "formen-herz", true},
      {gui::Role::Tab, "Übergänge", "uebergaenge"},
      {gui::Role::Button, "Verblassen", "uebergaenge-verblassen"},
      {gui::Role::RadioButton, "Dokument", "inspektor-designs"},
      {gui::Role::RadioButton, "Animieren", "inspektor-uebergaenge"},
  };
  const Look& look = GetParam();
  const std::string run = look.code + (look.dark ? "-dunkel" : "-hell");
  lumivo_edit::Prefs prefs = test::look_prefs(look.code, look.dark);
  prefs.ribbon = true;
  prefs.inspector = lumivo_edit::InspectorTab::Format;
  const std::string settings = write_prefs(run, prefs);

  test::UiWindow layout(kWindow, {deck_file()}, settings);
  layout.frames(4);

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window for " << run;
  std::string before;
  const std::optional<gui::Vec2> at = placed(window, before);
  ASSERT_TRUE(at) << run;

  for (const Step& step : steps) {
    const std::string what = run + " " + std::string(step.control);
    layout.frames(2);
    auto control = layout.find(step.role, tr(step.control));
    ASSERT_TRUE(control && control->rect) << what;
    const gui::Vec2 p = control->rect->center();
    layout.hb->advance(1);  // no double click with the click before
    layout.hb->move_pointer(gui::kRootViewport, p);
    layout.frames(1);
    if (!step.hover_only) {
      layout.hb->click(gui::kRootViewport, p);
      layout.frames(4);
    }
    before = act_and_settle({at->x + p.x, at->y + p.y}, *at, before, what, step.hover_only);
    if (!step.shot.empty()) keep(before, "galerien-" + run + "-" + step.shot + ".png");
    if (step.hover_only) {
      // Close the pop-up with a click on the navigator's empty foot.
      const gui::Vec2 away{40, kWindow.y - 60};
      layout.hb->click(gui::kRootViewport, away);
      layout.frames(4);
      before = act_and_settle({at->x + away.x, at->y + away.y}, *at, before, what + " closing", false);
    }
  }
  EXPECT_EQ(lumivo_edit::current_slide(*layout.app).transition.kind, lumivo_model::TransitionKind::Fade);
  stop_program();
  lumivo_app::set_ui_language(lumivo_app::kGerman);
}

INSTANTIATE_TEST_SUITE_P(Looks, LumivoGalleriesXvfb,
                         ::testing::Values(Look{"de", false}, Look{"de", true}, Look{"en", false}, Look{"en", true}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                           return info.param.code + (info.param.dark ? "Dark" : "Light");
                         });

}  // namespace
}  // namespace lumivo_ui
