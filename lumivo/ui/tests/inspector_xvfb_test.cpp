// The real program on a real X server (Xvfb) with the inspector open: every
// Format page (slide, shape style, text and arrange, table, chart, picture),
// the Animate tab for a shape and for the slide, and the Document tab, light
// and dark, in the four languages. Where to click comes from the same window
// laid out headless at the same size; every step waits until the screen
// shows its effect. Screenshots stay under build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
namespace lm = lumivo_model;
using namespace gui::testing;

constexpr gui::Vec2 kWindow{1360, 900};

// Slide 1: title and subtitle; slide 2: a table; slide 3: a chart; slide 4:
// a picture, each over the middle of its slide.
lm::Deck sample_deck() {
  lm::Deck deck = lm::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  deck.slides[0].shapes[0].text->set_text_keep_styles("Quartalsbericht");
  deck.slides[0].comments.push_back({"Ana", "Bitte die Zahlen prüfen", 0, 0, "2024-03-02T10:00:00Z", {}, false});
  const lm::Rect middle{deck.width * 0.2f, deck.height * 0.2f, deck.width * 0.6f, deck.height * 0.6f};
  platform::picture::Image image;
  image.width = 48;
  image.height = 32;
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x)
      image.rgba.insert(image.rgba.end(), {std::uint8_t(x * 5), std::uint8_t(90 + y * 4), 200, 255});
  const std::string media = deck.add_media(*platform::picture::encode_png(image), "png");
  for (int i = 0; i < 3; ++i) {
    lm::Slide slide;
    slide.id = deck.new_id();
    slide.layout = deck.slides[0].layout;
    lm::Shape shape;
    shape.id = deck.new_id();
    shape.frame = middle;
    if (i == 0) {
      lm::Table table;
      table.cols.assign(3, middle.w / 3);
      table.rows.assign(3, lm::Row{middle.h / 3, std::vector<lm::Cell>(3)});
      table.border.color = lm::Color::rgb(90, 90, 90);
      shape.kind = {table};
    } else if (i == 1) {
      lm::Chart chart;
      chart.categories = {"Q1", "Q2", "Q3"};
      chart.series = {{"Umsatz", {3, 5, 4}, std::nullopt}};
      shape.kind = {chart};
    } else {
      shape.kind = {lm::KindPicture{media, {}}};
      shape.name = "Bild 1";
    }
    slide.shapes.push_back(shape);
    deck.slides.push_back(slide);
  }
  return deck;
}

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LumivoInspectorXvfb : public test::ProgramOnXvfb {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-inspector-xvfb-"));
    auto bytes = lm::save_native(sample_deck());
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(
        deck_file(), std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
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

  // Clicks, moves the pointer away, and waits (up to 90 s on a loaded
  // machine) until the window differs from `before`, then until it holds
  // still (a blinking caret never does: then the latest picture). A click
  // that shows nothing for 20 s is given again, as a person would.
  std::string click_and_settle(gui::Vec2 screen, gui::Vec2 at, const std::string& before, const std::string& what) {
    std::string last = before;
    for (int attempt = 0; attempt < 4 && (last == before || last.empty()); ++attempt) {
      EXPECT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(screen.x)), std::to_string(int(screen.y)),
                        "click", "1"}));
      EXPECT_TRUE(tool({"xdotool", "mousemove", std::to_string(int(at.x + 600)), std::to_string(int(at.y + 880))}));
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(attempt == 3 ? 30 : 20);
      do {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        last = grab(at);
      } while ((last == before || last.empty()) && std::chrono::steady_clock::now() < deadline);
    }
    if (last == before || last.empty()) {
      ADD_FAILURE() << what << ": the screen did not change";
      return last;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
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
    fs::path folder = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_ui";
    EXPECT_TRUE(keep_artefact(png, folder, name)) << name;
  }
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

TEST_F(LumivoInspectorXvfb, EveryPageLightAndDarkInFourLanguages) {
  struct Look {
    lumivo_app::Language language;
    std::string code;
  } languages[] = {{lumivo_app::kGerman, "de"}, {lumivo_app::kEnglish, "en"}, {lumivo_app::kTurkish, "tr"},
                   {lumivo_app::kPolish, "pl"}};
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

  for (const auto& look : languages) {
    for (bool dark : {false, true}) {
      const std::string run = look.code + (dark ? "-dunkel" : "-hell");
      lumivo_edit::Prefs prefs;
      prefs.lang = look.code;
      prefs.appearance = dark ? lumivo_edit::Appearance::Dark : lumivo_edit::Appearance::Light;
      prefs.asked_layout = true;
      prefs.inspector = lumivo_edit::InspectorTab::Format;
      const std::string settings = lumivo_edit::serialize_prefs(prefs);
      fs::create_directories(home(run) / ".config" / "Lumivo");
      ASSERT_TRUE(platform::replace_file(home(run) / ".config" / "Lumivo" / "einstellungen.json", settings));

      test::UiWindow layout(kWindow, {deck_file()}, settings);
      layout.frames(4);
      ASSERT_EQ(layout.app->doc.deck.slides.size(), 4u) << "the headless window opened the deck";

      const pid_t pid = spawn({LUMIVO_PROGRAM, deck_file().string()}, env(run));
      ASSERT_GT(pid, 0);
      spawned.push_back(pid);
      const std::string window = wait_for_window_titled(x.display, "Bericht");
      ASSERT_FALSE(window.empty()) << "no window for " << run;
      std::optional<gui::Vec2> at;
      std::string before;
      // The window is placed and drawn once its picture holds still.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
      while (std::chrono::steady_clock::now() < deadline) {
        at = origin(window);
        if (at) {
          std::string now = grab(*at);
          if (!now.empty() && now == before) break;
          before = std::move(now);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      ASSERT_TRUE(at) << run;
      const auto screen = [&](gui::Vec2 p) { return gui::Vec2{at->x + p.x, at->y + p.y}; };
      std::string what;
      const auto press = [&](gui::Vec2 p) {
        layout.hb->advance(1);  // no double click with the click before
        layout.hb->move_pointer(gui::kRootViewport, p);
        layout.frames(1);
        layout.hb->click(gui::kRootViewport, p);
        layout.frames(4);
        before = click_and_settle(screen(p), *at, before, what);
      };

      for (const Step& step : steps) {
        what = run + " " + step.shot;
        if (step.slide) {
          const auto count = std::to_string(layout.app->doc.deck.slides.size());
          auto thumb = layout.find(gui::Role::Button, lumivo_app::translate_fill(
                                                          "Folie {} von {}", {std::to_string(*step.slide + 1), count}));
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
          ASSERT_TRUE(control && control->rect) << run << ": no " << tr(step.control) << " among " << seen
                                                << " selected " << layout.app->selection.size();
          press(control->rect->center());
        }
        for (const auto& n : layout.access().nodes())
          EXPECT_EQ(n.name.find('|'), std::string::npos) << run << " " << step.shot << ": " << n.name;
        keep(before, run + "-" + step.shot + ".png");
      }
      ::kill(pid, SIGTERM);
      wait_for(pid, 20);
      lumivo_app::set_ui_language(lumivo_app::kGerman);
    }
  }
}

}  // namespace
}  // namespace lumivo_ui
