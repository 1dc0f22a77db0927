// The real program on its own X server (Xvfb): the status bar's
// "Foliensortierung" switches to the slide sorter, and a double click on a
// tile brings back the normal view on that slide, light and dark, German and
// English. Where to click comes from the same window laid out headless at
// the same size. Each step waits until the screen shows its effect and holds
// still. Screenshots stay under build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <signal.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
using namespace gui::testing;
using Clock = std::chrono::steady_clock;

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
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "compare"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-sorter-xvfb-"));
    auto bytes = lumivo_model::save_native(four_slides());
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(
        deck_file(), std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  }
  void TearDown() override {
    ProgramOnXvfb::TearDown();
    lumivo_app::set_ui_language(lumivo_app::kGerman);
  }

  fs::path deck_file() const { return dir.path() / "Bericht.lumivo"; }

  fs::path grab() {
    const fs::path shot = dir.path() / ("grab-" + std::to_string(++grabs) + ".png");
    EXPECT_TRUE(tool({"import", "-window", "root", shot.string()}));
    return shot;
  }
  // The number of pixels that differ between two pictures (a little colour
  // noise forgiven); none when they could not be compared.
  std::optional<long> differing(const fs::path& a, const fs::path& b) {
    auto r = tool({"compare", "-metric", "AE", "-fuzz", "2%", a.string(), b.string(), "null:"});
    if (!r || r->exit_code < 0 || r->exit_code > 1) return std::nullopt;
    try {
      return std::stol(r->err);
    } catch (...) {
      return std::nullopt;
    }
  }
  // Waits until the screen differs from `before` (unless `before` is empty)
  // and then holds still for three more pictures; returns the last one.
  // Generous: the machine may be busy.
  fs::path settled_after(const fs::path& before) {
    const auto deadline = Clock::now() + std::chrono::seconds(90);
    fs::path last;
    bool changed = before.empty();
    int same = 0;
    while (Clock::now() < deadline) {
      const fs::path p = grab();
      if (!changed) changed = differing(before, p).value_or(1) > 0;
      same = !last.empty() && differing(last, p) == 0 ? same + 1 : 0;
      if (!last.empty()) fs::remove(last);
      last = p;
      if (changed && same >= 3) return p;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ADD_FAILURE() << "the screen did not " << (changed ? "settle" : "change");
    return last;
  }

  void keep(const fs::path& shot, const std::string& name) {
    EXPECT_TRUE(keep_artefact(shot, fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_ui", name)) << name;
  }

  // Starts the program on the deck; a first start whose window never shows
  // on a busy server is ended and tried once more.
  std::string start_program(const std::string& run) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const pid_t pid = spawn({LUMIVO_PROGRAM, deck_file().string()}, env(run));
      if (pid <= 0) continue;
      spawned.push_back(pid);
      if (std::string id = wait_for_window_titled(x.display, "Bericht", 90); !id.empty()) {
        last_pid = pid;
        return id;
      }
      ::kill(pid, SIGKILL);
      wait_for(pid, 30);
    }
    return {};
  }
  void stop_program() {
    if (last_pid <= 0) return;
    ::kill(last_pid, SIGTERM);
    if (!wait_for(last_pid, 30)) ::kill(last_pid, SIGKILL);
    last_pid = 0;
  }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_TRUE(tool(std::move(args)));
  }

  int grabs = 0;
  pid_t last_pid = 0;
};

TEST_F(LumivoSorterXvfb, SorterAndBackByDoubleClickLightAndDarkGermanAndEnglish) {
  struct Look {
    std::string code;
    bool dark;
  } looks[] = {{"de", false}, {"de", true}, {"en", false}, {"en", true}};
  for (const auto& look : looks) {
    const std::string run = look.code + (look.dark ? "-dunkel" : "-hell") + "-sortierung";
    SCOPED_TRACE(run);
    lumivo_edit::Prefs prefs;
    prefs.lang = look.code;
    prefs.appearance = look.dark ? lumivo_edit::Appearance::Dark : lumivo_edit::Appearance::Light;
    prefs.asked_layout = true;
    prefs.ribbon = true;
    const std::string settings = lumivo_edit::serialize_prefs(prefs);
    fs::create_directories(home(run) / ".config" / "Lumivo");
    ASSERT_TRUE(platform::replace_file(home(run) / ".config" / "Lumivo" / "einstellungen.json", settings));

    // The headless twin tells where things are and what they did.
    test::UiWindow twin(kWindow, {deck_file()}, settings);
    twin.frames(4);
    const std::string window = start_program(run);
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

    const fs::path opened = settled_after({});
    keep(opened, run + "-normal.png");
    // Slide 3 made current in the navigator: the normal view to come back to.
    click(tile(2), 1);
    const fs::path on_third = settled_after(opened);
    ASSERT_EQ(lumivo_edit::current_slide_index(*twin.app), 2u);

    // The status bar's view button switches to the sorter.
    twin.frames(1);
    const auto button = twin.find(gui::Role::Button, tr("Foliensortierung"));
    ASSERT_TRUE(button && button->rect);
    click(button->rect->center(), 1);
    ASSERT_TRUE(twin.app->sorter_view);
    const fs::path sorter = settled_after(on_third);
    keep(sorter, run + ".png");

    // A double click on the third tile: the normal view on that slide, as it
    // was before. A double click the busy machine split into two clicks
    // leaves the sorter showing; it is given once more.
    const gui::Vec2 third = tile(2);
    fs::path back;
    for (int attempt = 0; attempt < 3; ++attempt) {
      click(third, 2, attempt == 0);
      back = settled_after(sorter);
      if (differing(back, on_third).value_or(-1) == 0) break;
    }
    EXPECT_FALSE(twin.app->sorter_view);
    EXPECT_EQ(lumivo_edit::current_slide_index(*twin.app), 2u);
    EXPECT_EQ(differing(back, on_third), 0) << "the normal view on the third slide";
    keep(back, run + "-zurueck.png");
    stop_program();
    lumivo_app::set_ui_language(lumivo_app::kGerman);
  }
}

}  // namespace
}  // namespace lumivo_ui
