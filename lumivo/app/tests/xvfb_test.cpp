// Runs the real program on a real X server (Xvfb, Mesa's software GL) with a
// temporary home folder, drives it with xdotool and a stand-in for the
// desktop's dialog program, and checks the files it writes. Screenshots stay
// under build/test/artefacts/lumivo_app/ for a person to look at.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/zip.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

fs::path artefacts(std::string_view library = "lumivo_app") {
  fs::path out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / library;
  fs::create_directories(out);
  return out;
}

// Ends a program the test started when the test stops early, so no window
// outlives its test (and ctest does not wait for it).
struct Running {
  pid_t pid = -1;
  explicit Running(pid_t p) : pid(p) {}
  ~Running() {
    if (pid > 0) wait_for(pid, 0);
  }
  // Waits for the program to end by itself; it is not killed afterwards.
  std::optional<int> wait(int seconds) {
    auto rc = wait_for(pid, seconds);
    pid = -1;
    return rc;
  }
};

class LumivoXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-xvfb-"));
    fs::create_directories(home());
    const fs::path script = dir.path() / "zenity";
    ASSERT_TRUE(platform::replace_file(script,
                                       "#!/bin/sh\n"
                                       "printf '%s\\n' \"$*\" >> \"" + (dir.path() / "dialogs.log").string() + "\"\n"
                                       "answer=$(cat \"" + answer_file().string() + "\" 2>/dev/null)\n"
                                       "if [ -n \"$answer\" ]; then printf '%s\\n' \"$answer\"; exit 0; fi\n"
                                       "exit 1\n"));
    fs::permissions(script, fs::perms::owner_all);
  }

  // A failed check must not leave a program running: it would hold the test's
  // output open and stall the test runner.
  void TearDown() override {
    gui::testing::kill_all(spawned);
  }

  fs::path home() const { return dir.path() / "home"; }
  fs::path answer_file() const { return dir.path() / "answer"; }
  fs::path settings() const { return home() / ".config" / "Lumivo" / "einstellungen.json"; }
  void answer(const fs::path& p) { ASSERT_TRUE(platform::replace_file(answer_file(), p.string())); }

  std::vector<std::string> env() const {
    std::vector<std::string> e = gui::testing::display_env_without(
        x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "QUENLOFT_SYSTEMLEISTE=", "TALVO_SPRACHE=", "QUENLOFT_DIALOGS="});
    e.push_back("HOME=" + home().string());
    e.push_back("TALVO_SPRACHE=de");
    e.push_back("QUENLOFT_DIALOGS=" + (dir.path() / "zenity").string());
    e.push_back("QUENLOFT_KEINE_UPDATES=1");
    return e;
  }

  // A program on the display, with its output captured.
  platform::Result<platform::RunResult> tool(std::vector<std::string> argv) const {
    return gui::testing::on_display(x.display, std::move(argv));
  }

  // The window with exactly this title, once the program has drawn a frame
  // with it.
  std::string wait_for_window(const std::string& title) {
    if (std::string id = gui::testing::wait_for_window_titled(x.display, title); !id.empty()) return id;
    // Which windows there are instead, for the failure message.
    if (auto r = tool({"xdotool", "search", "--name", "."})) {
      std::string names;
      std::stringstream ids(r->out);
      for (std::string id; std::getline(ids, id);)
        if (auto n = tool({"xdotool", "getwindowname", id})) names += " [" + n->out.substr(0, n->out.find('\n')) + "]";
      ADD_FAILURE() << "no window titled " << title << "; windows:" << names;
    }
    return {};
  }

  void keys(const std::string& window, const std::string& combo) {
    ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
    ASSERT_TRUE(tool({"xdotool", "key", "--clearmodifiers", combo}));
  }
  void click(const std::string& window, int wx, int wy) {
    ASSERT_TRUE(tool({"xdotool", "mousemove", "--window", window, std::to_string(wx), std::to_string(wy), "click", "1"}));
  }

  static bool wait_for_file(const fs::path& p, int seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(p)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void screenshot(const std::string& name, std::string_view library = "lumivo_app") {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the next frame is on screen
    const fs::path shot = artefacts(library) / name;
    fs::remove(shot);
    EXPECT_TRUE(tool({"import", "-window", "root", shot.string()})) << name;
  }

  pid_t start(std::vector<std::string> args) {
    args.insert(args.begin(), LUMIVO_PROGRAM);
    pid_t pid = spawn(args, env());
    if (pid > 0) spawned.push_back(pid);
    return pid;
  }

  static void write_deck(const lumivo_model::Deck& deck, const fs::path& p) {
    auto bytes = lumivo_model::save_native(deck);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(p, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  }

  static lumivo_model::Deck read_deck(const fs::path& p) {
    auto bytes = platform::read_file(p, 1 << 26);
    EXPECT_TRUE(bytes) << p;
    auto deck = lumivo_model::load_native(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    EXPECT_TRUE(deck) << p;
    return deck ? *deck : lumivo_model::Deck{};
  }

  std::vector<std::string> recent() const {
    auto text = platform::read_file(settings(), 1 << 20);
    if (!text) return {};
    auto tree = platform::json::read(*text);
    if (!tree || !tree->contains("recent")) return {};
    return (*tree)["recent"].get<std::vector<std::string>>();
  }

  Xvfb x;
  platform::TempFolder dir;
  std::vector<pid_t> spawned;
};

// Saving under a new name keeps the deck; only the time of change differs.
void expect_same_deck(lumivo_model::Deck a, lumivo_model::Deck b) {
  a.props.modified = b.props.modified;
  EXPECT_TRUE(a == b);
}

TEST_F(LumivoXvfb, OpensSavesAsAndReopensAnEqualDeck) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Wald", "Ana", "2024-03-01T09:00:00Z");
  auto& shapes = deck.slides[0].shapes;
  ASSERT_GE(shapes.size(), 2u);
  shapes[0].text->set_text_keep_styles("Quartalsbericht");
  shapes[1].text->set_text_keep_styles("Zahlen und Ziele für das zweite Quartal");
  deck.insert_slide(deck.layouts[1].id, 1);
  const fs::path original = dir.path() / "Quartal.lumivo";
  auto bytes = lumivo_model::save_native(deck);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(platform::replace_file(original, std::string_view(reinterpret_cast<const char*>(bytes->data()),
                                                                bytes->size())));

  // First run: open, look at the File menu, save as.
  const fs::path copy = dir.path() / "Kopie" / "Bericht.lumivo";
  fs::create_directories(copy.parent_path());
  pid_t pid = start({original.string()});
  ASSERT_GT(pid, 0);
  std::string w = wait_for_window("Quartal");
  ASSERT_FALSE(w.empty()) << "the window shows the opened file";
  screenshot("01_geoeffnet.png");
  click(w, 102, 16);
  screenshot("02_menue_ablage.png");
  click(w, 800, 500);  // closes the menu
  answer(copy);
  keys(w, "ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(copy)) << "Ctrl+Shift+S saved through the dialog";
  ASSERT_FALSE(wait_for_window("Bericht").empty()) << "the title follows the new file";
  screenshot("03_gesichert_unter.png");
  keys(w, "ctrl+w");
  auto rc = wait_for(pid, 60);
  ASSERT_TRUE(rc) << "the window closed";
  EXPECT_EQ(*rc, 0);
  expect_same_deck(read_deck(original), read_deck(copy));
  EXPECT_EQ(recent(), std::vector<std::string>{original.string()}) << "the settings remember the opened file";
  EXPECT_NE(platform::read_file(dir.path() / "dialogs.log", 1 << 16)->find("/Quartal.lumivo --file-filter"),
            std::string::npos)
      << "the dialog proposed the document's name";

  // Second run: the copy reopens as the same deck and is saved once more.
  const fs::path again = dir.path() / "Kopie" / "Nochmal.lumivo";
  answer(again);
  pid = start({copy.string()});
  w = wait_for_window("Bericht");
  ASSERT_FALSE(w.empty());
  keys(w, "ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(again));
  keys(w, "ctrl+w");
  rc = wait_for(pid, 60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  expect_same_deck(read_deck(copy), read_deck(again));
  EXPECT_EQ(recent(), (std::vector<std::string>{copy.string(), original.string()}));
}

TEST_F(LumivoXvfb, NewInDesignNachtSavesANachtDeck) {
  pid_t pid = start({"--neu", "Nacht"});
  ASSERT_GT(pid, 0);
  std::string w = wait_for_window("Ohne Titel");
  ASSERT_FALSE(w.empty());
  const fs::path target = dir.path() / "Nacht.lumivo";
  answer(target);
  keys(w, "ctrl+s");
  ASSERT_TRUE(wait_for_file(target));
  ASSERT_FALSE(wait_for_window("Nacht").empty());
  screenshot("04_neu_nacht.png");
  keys(w, "ctrl+w");
  auto rc = wait_for(pid, 60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  const auto deck = read_deck(target);
  EXPECT_EQ(deck.theme.name, "Nacht");
  ASSERT_EQ(deck.slides.size(), 1u);
  EXPECT_NE(platform::read_file(settings(), 1 << 20)->find("\"design\": \"Nacht\""), std::string::npos);
}

TEST_F(LumivoXvfb, WithoutFilesTheDesignChooserShows) {
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  std::string w = wait_for_window("Ohne Titel");
  ASSERT_FALSE(w.empty());
  screenshot("05_designauswahl.png");
  keys(w, "Escape");
  keys(w, "ctrl+w");
  auto rc = wait_for(pid, 60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  EXPECT_TRUE(fs::exists(settings())) << "a clean close writes the settings";
}

// The edit commands in the real window: Ctrl+A selects the slide's shapes,
// Ctrl+B toggles bold, Ctrl+Plus zooms, Ctrl+Z and Ctrl+Y undo and redo; the
// saved files show each state.
TEST_F(LumivoXvfb, BoldZoomAndUndoInTheRealWindow) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Wald", "Ana", "2024-03-01T09:00:00Z");
  auto& shapes = deck.slides[0].shapes;
  ASSERT_GE(shapes.size(), 2u);
  shapes[0].text->set_text_keep_styles("Quartalsbericht");
  shapes[1].text->set_text_keep_styles("Zahlen und Ziele für das zweite Quartal");
  const bool bold_before = shapes[0].text->paras[0].runs[0].style.bold.value_or(false);
  const fs::path file = dir.path() / "Bericht.lumivo";
  write_deck(deck, file);
  auto bold_in_file = [&](std::size_t shape) {
    return read_deck(file).slides[0].shapes[shape].text->paras[0].runs[0].style.bold.value_or(false);
  };

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Bericht");
  ASSERT_FALSE(w.empty());
  screenshot("01_geoeffnet.png", "lumivo_edit");
  keys(w, "ctrl+a");
  keys(w, "ctrl+b");
  ASSERT_FALSE(wait_for_window("Bericht \\(bearbeitet\\)").empty()) << "bold changed the document";
  screenshot("02_fett.png", "lumivo_edit");
  keys(w, "ctrl+plus");
  keys(w, "ctrl+plus");
  screenshot("03_vergroessert.png", "lumivo_edit");
  keys(w, "ctrl+s");
  ASSERT_FALSE(wait_for_window("Bericht").empty());
  EXPECT_EQ(bold_in_file(0), !bold_before);
  EXPECT_EQ(bold_in_file(1), !bold_before) << "both selected shapes follow the first one's state";

  keys(w, "ctrl+z");
  ASSERT_FALSE(wait_for_window("Bericht \\(bearbeitet\\)").empty());
  keys(w, "ctrl+0");
  screenshot("04_rueckgaengig.png", "lumivo_edit");
  keys(w, "ctrl+s");
  ASSERT_FALSE(wait_for_window("Bericht").empty());
  EXPECT_EQ(bold_in_file(0), bold_before) << "undo took the bold back";

  keys(w, "ctrl+y");
  // The title says when the redo arrived; only then does the save carry it.
  ASSERT_FALSE(wait_for_window("Bericht \\(bearbeitet\\)").empty());
  keys(w, "ctrl+s");
  ASSERT_FALSE(wait_for_window("Bericht").empty());
  EXPECT_EQ(bold_in_file(0), !bold_before) << "redo brought it again";

  // Saved as PowerPoint, the deck reads back through the importer.
  const fs::path pptx = dir.path() / "Bericht-Kopie.pptx";
  answer(pptx);
  keys(w, "ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(pptx));
  ASSERT_FALSE(wait_for_window("Bericht-Kopie").empty());
  auto bytes = platform::read_file(pptx, 1 << 26);
  ASSERT_TRUE(bytes);
  auto imported = lumivo_pptx::import_pptx(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(imported) << imported.error().text();
  EXPECT_EQ(imported->deck.slides.at(0).title_text(), "Quartalsbericht");
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
}

// PowerPoint files open through the importer and show their slides as the
// painter draws them.
TEST_F(LumivoXvfb, PowerPointFilesShowTheirSlides) {
  const fs::path golden = fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/golden";
  int n = 6;
  for (std::string_view name : {"present1", "table-with-theme"}) {
    const fs::path file = dir.path() / (std::string(name) + ".pptx");
    fs::copy_file(golden / file.filename(), file);
    Running program(start({file.string()}));
    ASSERT_GT(program.pid, 0);
    std::string w = wait_for_window(std::string(name));
    ASSERT_FALSE(w.empty()) << name << " opened";
    screenshot("0" + std::to_string(n++) + "_powerpoint_" + std::string(name) + ".png");
    keys(w, "ctrl+w");
    auto rc = program.wait(60);
    ASSERT_TRUE(rc);
    EXPECT_EQ(*rc, 0);
  }
}

// A PowerPoint deck with a table in a built-in style, edited elsewhere and
// saved: the table keeps its style as read, and no cell gets the fill the
// program draws for that style written into the file.
TEST_F(LumivoXvfb, SavingAnEditedDeckKeepsItsTableStyleAsRead) {
  const fs::path file = dir.path() / "Tabelle.pptx";
  fs::copy_file(fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/golden/table-with-theme.pptx", file);
  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Tabelle");
  ASSERT_FALSE(w.empty());
  keys(w, "ctrl+a");
  keys(w, "ctrl+b");
  ASSERT_FALSE(wait_for_window("Tabelle \\(bearbeitet\\)").empty()) << "bold changed the document";
  screenshot("10_tabelle_fett.png");
  const fs::path saved = dir.path() / "Tabelle-Kopie.pptx";
  answer(saved);
  keys(w, "ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(saved));
  ASSERT_FALSE(wait_for_window("Tabelle-Kopie").empty());
  auto zip = platform::zip::Reader::open_file(saved);
  ASSERT_TRUE(zip);
  auto slide = zip->read(std::string_view("ppt/slides/slide1.xml"));
  ASSERT_TRUE(slide);
  const std::string xml(slide->begin(), slide->end());
  EXPECT_NE(xml.find("<a:tableStyleId>{69012ECD-51FC-41F1-AA8D-1B2483CD663E}</a:tableStyleId>"), std::string::npos)
      << "the style is written back as read";
  for (size_t at = 0; (at = xml.find("<a:tcPr", at)) != std::string::npos; ++at) {
    const std::string cell = xml.substr(at, xml.find("</a:tcPr>", at) - at);
    EXPECT_EQ(cell.find("Fill>"), std::string::npos) << "a cell got a fill of its own: " << cell;
  }
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
}

// The canvas and the show in the real program: a click into an empty
// title and typing, a move, a resize and a rotation each one undo step, and
// F5 with the presenter window beside the audience's.
TEST_F(LumivoXvfb, TypingDraggingAndTheShowWithThePresenterView) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  lumivo_model::Shape marker;
  marker.id = deck.new_id();
  marker.name = "Marke";
  marker.frame = {600, 330, 200, 100};
  marker.fill = lumivo_model::Fill::solid(lumivo_model::Color::rgb(0, 200, 0));
  deck.slides[0].shapes.push_back(marker);
  deck.slides[0].notes = "Zuerst die Zahlen des Quartals, dann die Ziele.";
  deck.insert_slide(deck.layouts[1].id, 1);
  const fs::path file = dir.path() / "Vortrag.lumivo";
  write_deck(deck, file);
  lumivo_edit::Prefs prefs;
  prefs.presenter_view = true;
  fs::create_directories(settings().parent_path());
  ASSERT_TRUE(platform::replace_file(settings(), lumivo_edit::serialize_prefs(prefs)));

  // Full screen and a second window need a window manager to carry them out.
  if (!on_path("openbox")) GTEST_SKIP() << "openbox is not installed";
  const pid_t wm = spawn({"openbox", "--sm-disable"}, env());
  ASSERT_GT(wm, 0);
  spawned.push_back(wm);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Vortrag");
  ASSERT_FALSE(w.empty());

  // Where the slide lies: the green marker's widest run of pixels gives scale
  // and origin (its thumbnail in the slide list is green too, and smaller).
  screenshot("real_01_geoeffnet.png", "lumivo_canvas");
  auto bytes = platform::read_file(artefacts("lumivo_canvas") / "real_01_geoeffnet.png", 1 << 26);
  ASSERT_TRUE(bytes);
  auto shot = platform::picture::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(shot);
  const auto green = [&](std::size_t x, std::size_t y) {
    const std::uint8_t* p = &shot->rgba[(y * shot->width + x) * 4];
    return p[0] < 20 && p[1] > 180 && p[2] < 20;
  };
  int x0 = 0, x1 = -1, row = -1;
  for (std::size_t y = 0; y < shot->height; ++y)
    for (std::size_t x = 0; x < shot->width;) {
      if (!green(x, y)) {
        ++x;
        continue;
      }
      std::size_t end = x;
      while (end < shot->width && green(end, y)) ++end;
      if (int(end - x) > x1 - x0 + 1) x0 = int(x), x1 = int(end) - 1, row = int(y);
      x = end;
    }
  ASSERT_GT(x1, x0) << "the green marker is on screen";
  int y0 = row;
  while (y0 > 0 && green(std::size_t(x0 + x1) / 2, std::size_t(y0 - 1))) --y0;
  const float scale = float(x1 - x0 + 1) / 200;
  const float ox = float(x0) - 600 * scale, oy = float(y0) - 330 * scale;
  const auto screen = [&](float sx, float sy) {
    return std::vector<std::string>{std::to_string(int(std::lround(ox + sx * scale))),
                                    std::to_string(int(std::lround(oy + sy * scale)))};
  };
  const auto mouse = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_TRUE(tool(args));
  };
  const auto drag = [&](float fx, float fy, float tx, float ty) {
    auto a = screen(fx, fy), b = screen(tx, ty), m = screen((fx + tx) / 2, (fy + ty) / 2);
    mouse({"mousemove", a[0], a[1]});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    mouse({"mousedown", "1"});
    for (const auto& step : {m, b}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      mouse({"mousemove", step[0], step[1]});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    mouse({"mouseup", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };

  // Typing into the empty title.
  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", w}));
  const auto& title = deck.slides[0].shapes[0];
  auto t = screen(title.frame.x + title.frame.w / 2, title.frame.y + title.frame.h / 2);
  mouse({"mousemove", t[0], t[1], "click", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_TRUE(tool({"xdotool", "type", "--delay", "40", "Quartalsbericht"}));
  screenshot("real_02_getippt.png", "lumivo_canvas");
  keys(w, "Escape");

  // A move, a resize from the bottom-right handle and a rotation, each
  // checked in the saved file.
  const auto save_and_read = [&] {
    EXPECT_FALSE(wait_for_window("Vortrag \\(bearbeitet\\)").empty()) << "the edit changed the document";
    keys(w, "ctrl+s");
    EXPECT_FALSE(wait_for_window("Vortrag").empty());
    const auto d = read_deck(file);
    const auto* m = d.slides.empty() ? nullptr : d.slides[0].find_shape(marker.id);
    return m ? *m : lumivo_model::Shape{};
  };
  const lumivo_model::Rect f0 = marker.frame;
  drag(f0.x + 100, f0.y + 50, f0.x, f0.y);
  const lumivo_model::Shape m1 = save_and_read();
  EXPECT_NEAR(m1.frame.x, f0.x - 100, 8) << "moved with the pointer (guides may pull a few points)";
  EXPECT_NEAR(m1.frame.y, f0.y - 50, 8);
  EXPECT_EQ(read_deck(file).slides[0].shapes[0].text->plain_text(), "Quartalsbericht");

  const lumivo_model::Rect f1 = m1.frame;
  drag(f1.x + f1.w, f1.y + f1.h, f1.x + f1.w + 60, f1.y + f1.h + 40);
  const lumivo_model::Shape m2 = save_and_read();
  EXPECT_NEAR(m2.frame.w, f1.w + 60, 4) << "resized from the corner";
  EXPECT_NEAR(m2.frame.h, f1.h + 40, 4);
  screenshot("real_03_gezogen.png", "lumivo_canvas");

  const lumivo_model::Rect f2 = m2.frame;
  const float cx = f2.x + f2.w / 2, cy = f2.y + f2.h / 2;
  drag(cx, f2.y - 22 / scale, cx + 150, cy);
  screenshot("real_04_gedreht.png", "lumivo_canvas");
  const lumivo_model::Shape m3 = save_and_read();
  EXPECT_NEAR(m3.rot, 90, 0.01) << "a quarter turn, snapped to 90";

  keys(w, "ctrl+z");
  const lumivo_model::Shape m4 = save_and_read();
  EXPECT_EQ(m4.rot, 0) << "one undo takes the whole rotation back";
  EXPECT_EQ(m4.frame, m2.frame) << "and nothing before it";

  // The show, with the presenter window beside the full-screen audience.
  keys(w, "F5");
  std::string presenter = wait_for_window("Moderatoransicht");
  ASSERT_FALSE(presenter.empty()) << "the presenter window opened";
  ASSERT_TRUE(tool({"xdotool", "windowmove", presenter, "560", "330"}));
  screenshot("real_05_praesentation_beide_fenster.png", "lumivo_canvas");
  keys(w, "Right");
  screenshot("real_06_folie_2.png", "lumivo_canvas");
  const fs::path alone = artefacts("lumivo_canvas") / "real_07_moderatoransicht.png";
  fs::remove(alone);
  EXPECT_TRUE(tool({"import", "-window", presenter, alone.string()}));
  keys(w, "Right");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  screenshot("real_08_ende.png", "lumivo_canvas");
  // A forward key at the end screen ends the show and closes the presenter.
  keys(w, "Right");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    auto r = tool({"xdotool", "search", "--name", "^Moderatoransicht$"});
    if (r && r->exit_code != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  auto gone = tool({"xdotool", "search", "--name", "^Moderatoransicht$"});
  EXPECT_TRUE(gone && gone->exit_code != 0) << "the presenter window closed with the show";
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  screenshot("real_09_nach_der_praesentation.png", "lumivo_canvas");
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0) << "closes clean after the show";
}

// One screen: F5 with the presenter view puts the presenter window in front
// of the full-screen show, and that window drives the show: Right goes on
// (its slide counter changes), a click goes on, Escape ends the show. After
// the show a maximised window is maximised again.
TEST_F(LumivoXvfb, PresenterViewOnOneScreenComesToTheFrontAndDrivesTheShow) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  deck.insert_slide(deck.layouts[1].id, 1);
  deck.insert_slide(deck.layouts[1].id, 2);
  const fs::path file = dir.path() / "Vortrag.lumivo";
  write_deck(deck, file);
  lumivo_edit::Prefs prefs;
  prefs.presenter_view = true;
  prefs.asked_layout = true;
  fs::create_directories(settings().parent_path());
  ASSERT_TRUE(platform::replace_file(settings(), lumivo_edit::serialize_prefs(prefs)));
  if (!on_path("openbox")) GTEST_SKIP() << "openbox is not installed";
  const pid_t wm = spawn({"openbox", "--sm-disable"}, env());
  ASSERT_GT(wm, 0);
  spawned.push_back(wm);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Vortrag");
  ASSERT_FALSE(w.empty());
  keys(w, "F5");
  const std::string presenter = wait_for_window("Moderatoransicht");
  ASSERT_FALSE(presenter.empty()) << "the presenter window opened";
  std::string active;
  for (int i = 0; i < 100; ++i) {
    auto r = tool({"xdotool", "getactivewindow"});
    active = r ? r->out.substr(0, r->out.find('\n')) : "";
    if (!active.empty() && std::stoul(active) == std::stoul(presenter)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(active.empty() ? 0 : std::stoul(active), std::stoul(presenter)) << "the presenter window is in front";
  const auto shot = [&](const std::string& name) {
    const fs::path p = artefacts("lumivo_canvas") / name;
    fs::remove(p);
    // The corner with "Folie n von m", away from the running clock.
    EXPECT_TRUE(tool({"import", "-window", presenter, "-crop", "320x50+0+0", "+repage", p.string()}));
    auto bytes = platform::read_file(p, 1 << 26);
    return bytes ? *bytes : std::string();
  };
  // The presenter's picture changes once the show has gone on.
  const auto after = [&](const std::string& before, const std::string& name, const std::function<void()>& act) {
    std::string now = before;
    for (int attempt = 0; attempt < 3 && now == before; ++attempt) {
      act();
      for (int i = 0; i < 40 && now == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        now = shot(name);
      }
    }
    return now;
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string first = shot("presenter_01_erste_folie.png");
  const std::string second = after(first, "presenter_02_rechts.png", [&] {
    ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", presenter}));
    ASSERT_TRUE(tool({"xdotool", "key", "--clearmodifiers", "Right"}));
  });
  EXPECT_NE(second, first) << "Right in the presenter window goes on";
  const std::string third = after(second, "presenter_03_klick.png", [&] {
    ASSERT_TRUE(tool({"xdotool", "mousemove", "--window", presenter, "200", "200", "click", "1"}));
  });
  EXPECT_NE(third, second) << "a click in the presenter window goes on";

  // Escape there ends the show: the presenter window goes away.
  ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", presenter}));
  ASSERT_TRUE(tool({"xdotool", "key", "--clearmodifiers", "Escape"}));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool gone = false;
  while (!gone && std::chrono::steady_clock::now() < deadline) {
    auto r = tool({"xdotool", "search", "--name", "^Moderatoransicht$"});
    gone = r && r->exit_code != 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(gone) << "Escape in the presenter window ended the show";
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
}

// A maximised window goes full screen for the show and is maximised again
// when the show ends, not back at the size it had before it was maximised.
TEST_F(LumivoXvfb, LeavingTheShowKeepsTheWindowMaximised) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  const fs::path file = dir.path() / "Vortrag.lumivo";
  write_deck(deck, file);
  if (!on_path("openbox") || !on_path("xprop")) GTEST_SKIP() << "openbox or xprop is not installed";
  const pid_t wm = spawn({"openbox", "--sm-disable"}, env());
  ASSERT_GT(wm, 0);
  spawned.push_back(wm);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  const std::string w = wait_for_window("Vortrag");
  ASSERT_FALSE(w.empty());
  const auto geometry = [&] {
    auto r = tool({"xdotool", "getwindowgeometry", "--shell", w});
    if (!r || r->out.find("WIDTH=") == std::string::npos) return std::pair<int, int>{0, 0};
    return std::pair<int, int>{std::stoi(r->out.substr(r->out.find("WIDTH=") + 6)),
                               std::stoi(r->out.substr(r->out.find("HEIGHT=") + 7))};
  };
  // The window manager's state of the window: maximised, full screen.
  const auto state = [&] {
    auto r = tool({"xprop", "-id", w, "_NET_WM_STATE"});
    return r ? r->out : std::string();
  };
  const auto wait_for_state = [&](std::string_view part, bool present) {
    for (int i = 0; i < 120; ++i) {
      if ((state().find(part) != std::string::npos) == present) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
  };
  // Maximised with the window's own middle title button.
  const auto plain = geometry();
  const auto at = gui::testing::window_origin(x.display, w);
  ASSERT_TRUE(at);
  const int button_x = int(at->first) + plain.first - int(talvo_konto_ui::kWindowButtonsWidth / 2);
  ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string(button_x), std::to_string(int(at->second) + 17), "click",
                    "1"}));
  ASSERT_TRUE(wait_for_state("_NET_WM_STATE_MAXIMIZED_HORZ", true)) << "the title button maximised the window";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto maximised = geometry();
  ASSERT_NE(maximised, plain);

  keys(w, "F5");
  ASSERT_TRUE(wait_for_state("_NET_WM_STATE_FULLSCREEN", true)) << "the show is full screen";
  keys(w, "Escape");
  ASSERT_TRUE(wait_for_state("_NET_WM_STATE_FULLSCREEN", false)) << "the show ended";
  EXPECT_TRUE(wait_for_state("_NET_WM_STATE_MAXIMIZED_HORZ", true)) << "maximised again: " << state();
  std::pair<int, int> after = geometry();
  for (int i = 0; i < 40 && after != maximised; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    after = geometry();
  }
  EXPECT_EQ(after, maximised) << "not back at " << after.first << "x" << after.second;
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const fs::path shot = artefacts("lumivo_canvas") / "show_05_wieder_maximiert.png";
  fs::remove(shot);
  ASSERT_TRUE(tool({"import", "-window", w, shot.string()}));
  const auto bytes = platform::read_file(shot, 1 << 26);
  ASSERT_TRUE(bytes);
  const auto image = platform::picture::decode(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(image);
  EXPECT_EQ((std::pair<int, int>{int(image->width), int(image->height)}), maximised);
  EXPECT_NE(pixel(shot, 3, maximised.second / 2), "srgb(0,0,0)") << "the editor is back, not the black show";
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
}

// The File menu's export writes a PDF of the open deck; its pages, turned
// into pictures, stay beside the screenshots.
TEST_F(LumivoXvfb, ExportMenuWritesAPdfOfTheDeck) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Wald", "Ana", "2024-03-01T09:00:00Z");
  auto& shapes = deck.slides[0].shapes;
  ASSERT_GE(shapes.size(), 2u);
  shapes[0].text->set_text_keep_styles("Quartalsbericht");
  shapes[1].text->set_text_keep_styles("Zahlen und Ziele für das zweite Quartal");
  deck.insert_slide(deck.layouts[1].id, 1);
  const fs::path file = dir.path() / "Quartal.lumivo";
  write_deck(deck, file);

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Quartal");
  ASSERT_FALSE(w.empty());
  const fs::path pdf = dir.path() / "Quartal.pdf";
  answer(pdf);
  click(w, 102, 16);   // "Ablage"
  click(w, 118, 279);  // "Exportieren"
  screenshot("10_menue_exportieren.png");
  // A menu entry acts on the release: move, press and release each reach a
  // frame of their own.
  auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };
  ASSERT_TRUE(tool({"xdotool", "mousemove", "--window", w, "382", "279"}));  // "PDF …"
  pause();
  ASSERT_TRUE(tool({"xdotool", "mousedown", "1"}));
  pause();
  ASSERT_TRUE(tool({"xdotool", "mouseup", "1"}));
  const bool written = wait_for_file(pdf);
  screenshot("11_als_pdf_exportiert.png");
  ASSERT_TRUE(written) << "the export wrote the chosen file; dialogs: "
                       << platform::read_file(dir.path() / "dialogs.log", 1 << 16).value_or("none");
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  EXPECT_NE(platform::read_file(dir.path() / "dialogs.log", 1 << 16)->find("--filename=Quartal.pdf"), std::string::npos)
      << "the dialog proposed the document's name";

  for (const char* peer : {"pdfinfo", "pdftotext", "pdftoppm"})
    if (!on_path(peer)) GTEST_SKIP() << peer << " is not installed; the PDF is not looked into";
  auto info = tool({"pdfinfo", pdf.string()});
  ASSERT_TRUE(info);
  EXPECT_NE(info->out.find("Pages:           2\n"), std::string::npos) << info->out;
  EXPECT_NE(info->out.find("Title:           Quartalsbericht\n"), std::string::npos) << info->out;
  auto text = tool({"pdftotext", pdf.string(), "-"});
  ASSERT_TRUE(text);
  EXPECT_NE(text->out.find("Zahlen und Ziele für das zweite Quartal"), std::string::npos) << text->out;
  EXPECT_TRUE(tool({"pdftoppm", "-png", "-r", "72", pdf.string(), (artefacts() / "12_pdf_seite").string()}));
}

// The shell's panels and windows in both languages and both looks, from a
// window set up in each state (the real window record and frame). The
// settings window is the interface library's; its own test shows it.
TEST_F(LumivoXvfb, ShellScreensInBothLanguagesAndLooks) {
  struct Look {
    const char* lang;
    const char* look;
    const char* untitled;
    const char* about;
    const char* panel;  // the navigator's fill
  } looks[] = {{"de", "light", "Ohne Titel", ".*ber Lumivo", "srgb(247,247,248)"},
               {"en", "dark", "Untitled", "About Lumivo", "srgb(36,36,39)"}};
  for (const Look& l : looks) {
    for (const char* scene : {"start", "editor", "about"}) {
      SCOPED_TRACE(std::string(l.lang) + " " + l.look + " " + scene);
      pid_t pid = spawn({LUMIVO_SHELL_DEMO, l.lang, l.look, scene}, env());
      ASSERT_GT(pid, 0);
      spawned.push_back(pid);
      const std::string main_window = wait_for_window(l.untitled);
      ASSERT_FALSE(main_window.empty());
      std::string extra;
      if (std::string_view(scene) == "about") extra = wait_for_window(l.about);
      if (!extra.empty()) {
        // The separate window beside the document window, as a desktop would place it.
        ASSERT_TRUE(tool({"xdotool", "windowmove", extra, "1000", "120"}));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the about window's fade-in
      const std::string name = std::string("shell_") + scene + "_" + l.lang + "_" + l.look + ".png";
      screenshot(name);
      if (std::string_view(scene) == "editor") {
        // Where the window is: "Position: X,Y (screen: 0)".
        auto geometry = tool({"xdotool", "getwindowgeometry", main_window});
        ASSERT_TRUE(geometry);
        const auto at = geometry->out.find("Position: ");
        ASSERT_NE(at, std::string::npos) << geometry->out;
        int wx = 0, wy = 0;
        ASSERT_EQ(std::sscanf(geometry->out.c_str() + at, "Position: %d,%d", &wx, &wy), 2) << geometry->out;
        EXPECT_EQ(pixel(artefacts() / name, wx + 4, wy + 400), l.panel) << "the navigator in the look's panel colour";
      }
      wait_for(pid, 0);
    }
  }
}

}  // namespace
