// The real program on a real X server (Xvfb): the ribbon's "Neue Folie"
// layout grid (with a hovered tile), its "Formen" shape menu, the
// transitions tab's gallery, and the inspector's design grid and transition
// list, light and dark, German and English. Where to point comes from the
// same window laid out headless at the same size; every step waits until
// the window shows its effect. Screenshots stay under
// build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/edit/state.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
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
using Clock = std::chrono::steady_clock;

constexpr gui::Vec2 kWindow{1360, 900};

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LumivoGalleriesXvfb : public test::ProgramOnXvfb {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-galleries-xvfb-"));
    lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
    deck.slides[0].shapes[0].text->set_text_keep_styles("Quartalsbericht");
    auto bytes = lumivo_model::save_native(deck);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(
        deck_file(), std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  }
  void TearDown() override {
    ProgramOnXvfb::TearDown();
    lumivo_app::set_ui_language(lumivo_app::kGerman);
  }

  fs::path deck_file() const { return dir.path() / "Bericht.lumivo"; }

  // The window's pixels as raw RGB (stable bytes to compare).
  std::string grab(gui::Vec2 at) {
    const fs::path raw = dir.path() / "grab.rgb";
    fs::remove(raw);
    const std::string crop = std::to_string(int(kWindow.x)) + "x" + std::to_string(int(kWindow.y)) + "+" +
                             std::to_string(int(at.x)) + "+" + std::to_string(int(at.y));
    auto r = tool({"import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "rgb:" + raw.string()});
    if (!r || r->exit_code != 0) return {};
    return read_bytes(raw);
  }

  // Points at `screen` (and clicks unless `hover_only`), then waits (up to
  // 90 s on a loaded machine) until the window differs from `before` and
  // holds still. A click that shows nothing for 20 s is given again.
  std::string act_and_settle(gui::Vec2 screen, gui::Vec2 at, const std::string& before, const std::string& what,
                             bool hover_only) {
    std::string last = before;
    for (int attempt = 0; attempt < 4 && (last == before || last.empty()); ++attempt) {
      std::vector<std::string> argv = {"xdotool", "mousemove", std::to_string(int(screen.x)),
                                       std::to_string(int(screen.y))};
      if (!hover_only) argv.insert(argv.end(), {"click", "1"});
      EXPECT_TRUE(tool(argv));
      // Off the control again after a click, so its hover look does not stay.
      if (!hover_only)
        EXPECT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at.x + 700)), std::to_string(int(at.y + 880))}));
      const auto deadline = Clock::now() + std::chrono::seconds(attempt == 3 ? 30 : 20);
      do {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        last = grab(at);
      } while ((last == before || last.empty()) && Clock::now() < deadline);
      if (hover_only && (last == before || last.empty()))  // nudge the pointer for a fresh motion event
        tool({"xdotool", "mousemove_relative", "--", "1", "1"});
    }
    if (last == before || last.empty()) {
      ADD_FAILURE() << what << ": the screen did not change";
      return last;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      std::string now = grab(at);
      if (now == last) break;
      last = std::move(now);
    }
    return last;
  }

  void keep(const std::string& pixels, const std::string& name) {
    const fs::path raw = dir.path() / "keep.rgb";
    {
      std::ofstream out(raw, std::ios::binary);
      out << pixels;
    }
    const fs::path png = dir.path() / "keep.png";
    const std::string size = std::to_string(int(kWindow.x)) + "x" + std::to_string(int(kWindow.y));
    auto r = tool({"convert", "-size", size, "-depth", "8", "rgb:" + raw.string(), png.string()});
    ASSERT_TRUE(r && r->exit_code == 0) << name;
    EXPECT_TRUE(keep_artefact(png, fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_ui", name)) << name;
  }
};

// One step: press (or only point at) a control found by role and German
// name in the headless twin; a shot name keeps the picture after it.
struct Step {
  gui::Role role;
  std::string_view control;
  std::string shot;
  bool hover_only = false;
};

TEST_F(LumivoGalleriesXvfb, LayoutsShapesTransitionsAndDesignsLightAndDarkGermanAndEnglish) {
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
  struct Look {
    std::string code;
    bool dark;
  } looks[] = {{"de", false}, {"de", true}, {"en", false}, {"en", true}};
  for (const auto& look : looks) {
    const std::string run = look.code + (look.dark ? "-dunkel" : "-hell");
    lumivo_edit::Prefs prefs;
    prefs.lang = look.code;
    prefs.appearance = look.dark ? lumivo_edit::Appearance::Dark : lumivo_edit::Appearance::Light;
    prefs.asked_layout = true;
    prefs.ribbon = true;
    prefs.inspector = lumivo_edit::InspectorTab::Format;
    const std::string settings = lumivo_edit::serialize_prefs(prefs);
    fs::create_directories(home(run) / ".config" / "Lumivo");
    ASSERT_TRUE(platform::replace_file(home(run) / ".config" / "Lumivo" / "einstellungen.json", settings));

    test::UiWindow layout(kWindow, {deck_file()}, settings);
    layout.frames(4);

    const pid_t pid = spawn({LUMIVO_PROGRAM, deck_file().string()}, env(run));
    ASSERT_GT(pid, 0);
    spawned.push_back(pid);
    const std::string window = wait_for_window_titled(x.display, "Bericht", 90);
    ASSERT_FALSE(window.empty()) << "no window for " << run;
    std::optional<gui::Vec2> at;
    std::string before;
    // The window is placed and drawn once its picture holds still.
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    while (Clock::now() < deadline) {
      at = origin(window);
      if (at) {
        std::string now = grab(*at);
        if (!now.empty() && now == before) break;
        before = std::move(now);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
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
    ::kill(pid, SIGTERM);
    wait_for(pid, 20);
    lumivo_app::set_ui_language(lumivo_app::kGerman);
  }
}

}  // namespace
}  // namespace lumivo_ui
