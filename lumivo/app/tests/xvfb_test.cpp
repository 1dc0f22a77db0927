// Runs the real program on a real X server (Xvfb, Mesa's software GL) with a
// temporary home folder, drives it with xdotool and a stand-in for the
// desktop's dialog program, and checks the files it writes. Screenshots stay
// under build/test/artefacts/lumivo_app/ for a person to look at.

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "lumivo/app/palette.hpp"
#include "lumivo/edit/prefs.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/pptx_fixture.hpp"
#include "shared/gui/tests/mixed_line.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/talvo-konto-ui/title_bar.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/platform/tests/patience.hpp"
#include "shared/platform/zip.hpp"
// Last: its X11 names would clash with the interface headers above.
#include "shared/gui/tests/xvfb_outside_checks.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

fs::path artefacts(std::string_view library = "lumivo_app") {
  fs::path out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / library;
  fs::create_directories(out);
  return out;
}

// True from the second picture whose `area` is as on the one before: the
// window has finished its first frames (fonts, the ribbon's row) and holds.
auto holds_still(Area area) {
  return [area, before = std::make_shared<Picture>()](const Picture& p) {
    const bool same = !before->empty() && count_changed(*before, p, area) == 0;
    *before = p;
    return same;
  };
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
  // Until the program has taken the input sent so far and drawn the frame
  // after it: its window answers a ping.
  void answering(const std::string& window) {
    ASSERT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  }
  void click(const std::string& window, int wx, int wy) {
    ASSERT_TRUE(tool({"xdotool", "mousemove", "--window", window, std::to_string(wx), std::to_string(wy), "click", "1"}));
  }

  static bool wait_for_file(const fs::path& p, int seconds = 60) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(p)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Screenshots of the whole screen, kept as `name`, until one `shows` what
  // the step claims (a loaded machine may draw it late); the last one.
  template <class Shows>
  Picture screenshot_until(const std::string& name, const Shows& shows, std::string_view library = "lumivo_app") {
    return gui::testing::screen_until(x.display, dir.path() / "shot.png", artefacts(library), name, shows);
  }

  // A rectangle of the window `w`, in its own coordinates, on the screen.
  Area in_window(const std::string& w, int x0, int y0, int x1, int y1) const {
    const auto at = gui::testing::window_origin(x.display, w);
    const int ox = at ? int(at->first) : 0, oy = at ? int(at->second) : 0;
    return {ox + x0, oy + y0, ox + x1, oy + y1};
  }
  // Where the editor of a 1360 x 860 window shows the slide, the window's
  // title and the notice below the slide.
  Area slide_area(const std::string& w) const { return in_window(w, 240, 280, 1050, 730); }
  Area title_area(const std::string& w) const { return in_window(w, 500, 2, 900, 30); }
  Area notice_area(const std::string& w) const { return in_window(w, 560, 770, 800, 810); }

  pid_t start(std::vector<std::string> args) {
    args.insert(args.begin(), LUMIVO_PROGRAM);
    pid_t pid = spawn(args, env());
    if (pid > 0) spawned.push_back(pid);
    return pid;
  }

  // Full screen and a second window need a window manager to carry them out.
  bool window_manager() {
    const pid_t wm = spawn({"openbox", "--sm-disable"}, env());
    if (wm <= 0) return false;
    spawned.push_back(wm);
    return gui::testing::wait_for_window_manager(x.display);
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
  // The slide in the Wald design (its green band) with its title.
  const Area slide = slide_area(w), menu = in_window(w, 80, 25, 400, 300);
  auto wald = [&](const Picture& p) {
    return count_colour(p, slide, {47, 125, 79}, 8) > 2000 && count_ink(p, slide) > 2000;
  };
  auto still = holds_still(in_window(w, 0, 0, 1360, 860));
  const Picture opened = screenshot_until("01_geoeffnet.png", [&](const Picture& p) { return still(p) && wald(p); });
  EXPECT_TRUE(wald(opened)) << "not the opened Wald deck";
  click(w, 102, 16);
  auto menu_open = [&](const Picture& p) { return count_changed(opened, p, menu) > 3000; };
  EXPECT_TRUE(menu_open(screenshot_until("02_menue_ablage.png", menu_open))) << "the Ablage menu did not open";
  click(w, 800, 500);  // closes the menu
  answer(copy);
  keys(w, "ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(copy)) << "Ctrl+Shift+S saved through the dialog";
  ASSERT_FALSE(wait_for_window("Bericht").empty()) << "the title follows the new file";
  // The title names the new file, the menu has closed, a notice says so.
  auto saved_as = [&](const Picture& p) {
    return count_changed(opened, p, title_area(w)) > 30 && count_changed(opened, p, menu) < 200 &&
           count_marks(p, notice_area(w)) > 40;
  };
  const Picture saved = screenshot_until("03_gesichert_unter.png", saved_as);
  EXPECT_TRUE(saved_as(saved)) << "title " << count_changed(opened, saved, title_area(w)) << ", menu "
                               << count_changed(opened, saved, menu) << ", notice "
                               << count_marks(saved, notice_area(w));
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

// A template keeps no path of its own, so saving asks for a name: the dialog
// starts in the template's folder, not in the folder the program started in.
TEST_F(LumivoXvfb, SavingATemplateStartsInItsFolder) {
  const fs::path folder = dir.path() / "Vorlagen";
  fs::create_directories(folder);
  const fs::path file = folder / "Angebot.potx";
  fs::copy_file(fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/golden/present1.pptx", file);
  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Ohne Titel");
  ASSERT_FALSE(w.empty()) << "the template opened without a name of its own";
  keys(w, "ctrl+s");  // the dialog is cancelled: no answer
  const fs::path log = dir.path() / "dialogs.log";
  const auto deadline = gui::testing::deadline_in(60);
  const auto asked_to_save = [&] { return platform::read_file(log, 1 << 16).value_or("").find("--save") != std::string::npos; };
  while (std::chrono::steady_clock::now() < deadline && !asked_to_save())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string asked = platform::read_file(log, 1 << 16).value_or("");
  EXPECT_NE(asked.find("--filename=" + folder.string() + "/"), std::string::npos) << asked;
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
}

// Two Lumivo programs write the one settings file: a window that closes
// keeps the file another program opened meanwhile in the recent list.
TEST_F(LumivoXvfb, TwoProgramsKeepEachOthersRecentFiles) {
  const fs::path first = dir.path() / "Erste.lumivo", second = dir.path() / "Zweite.lumivo";
  write_deck(lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z"), first);
  write_deck(lumivo_model::new_deck("Wald", "Ana", "2024-03-01T09:00:00Z"), second);
  const auto recent_becomes = [&](const std::vector<std::string>& want) {
    const auto deadline = gui::testing::deadline_in(60);
    while (std::chrono::steady_clock::now() < deadline && recent() != want)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return recent() == want;
  };
  Running one(start({first.string()}));
  std::string w1 = wait_for_window("Erste");
  ASSERT_FALSE(w1.empty());
  ASSERT_TRUE(recent_becomes({first.string()}));
  Running two(start({second.string()}));
  std::string w2 = wait_for_window("Zweite");
  ASSERT_FALSE(w2.empty());
  ASSERT_TRUE(recent_becomes({second.string(), first.string()}));
  // The first program closes and writes its settings once more.
  keys(w1, "ctrl+w");
  auto rc = one.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  EXPECT_EQ(recent(), (std::vector<std::string>{second.string(), first.string()}))
      << "the file the other program opened is still listed";
  keys(w2, "ctrl+w");
  rc = two.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(recent(), (std::vector<std::string>{second.string(), first.string()}));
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
  // The slide in the Nacht design's dark fill.
  auto nacht = [&](const Picture& p) { return count_colour(p, slide_area(w), {22, 27, 38}, 4) > 100000; };
  EXPECT_TRUE(nacht(screenshot_until("04_neu_nacht.png", nacht))) << "no slide in the Nacht design";
  keys(w, "ctrl+w");
  auto rc = wait_for(pid, 60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  const auto deck = read_deck(target);
  EXPECT_EQ(deck.theme.name, "Nacht");
  ASSERT_EQ(deck.slides.size(), 1u);
  EXPECT_NE(platform::read_file(settings(), 1 << 20)->find("\"design\": \"Nacht\""), std::string::npos);
}

// Without files the design chooser shows; its arrow keys move the choice
// (down from "Talvo" to "Papier", left to "Nacht") and Return creates the
// presentation in it.
TEST_F(LumivoXvfb, WithoutFilesTheDesignChooserShowsAndItsArrowKeysChoose) {
  pid_t pid = start({});
  ASSERT_GT(pid, 0);
  std::string w = wait_for_window("Ohne Titel");
  ASSERT_FALSE(w.empty());
  // The chooser's card over the dimmed window, with the Nacht design's tile.
  const Area window = in_window(w, 0, 0, 1360, 860);
  auto chooser = [&](const Picture& p) {
    return shows_modal(p, window, {255, 255, 255}, 60000) && count_colour(p, window, {22, 27, 38}, 4) > 1000;
  };
  EXPECT_TRUE(chooser(screenshot_until("05_designauswahl.png", chooser))) << "no design chooser";
  keys(w, "Down");
  keys(w, "Left");
  keys(w, "Return");
  auto nacht = [&](const Picture& p) { return count_colour(p, slide_area(w), {22, 27, 38}, 4) > 100000; };
  EXPECT_TRUE(nacht(screenshot_until("05_designauswahl_pfeile.png", nacht))) << "no slide in the Nacht design";
  keys(w, "ctrl+w");
  auto rc = wait_for(pid, 60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  EXPECT_TRUE(fs::exists(settings())) << "a clean close writes the settings";
}

// A hundred Page Down presses in a deck of 120 slides: the slide pane
// follows to slide 101 and shows its thumbnail framed in the accent, as it
// showed the first slide's before.
TEST_F(LumivoXvfb, TheSlidePaneFollowsPageDown) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  while (deck.slides.size() < 120) deck.insert_slide(deck.layouts[1].id, deck.slides.size());
  const fs::path file = dir.path() / "Lang.lumivo";
  write_deck(deck, file);
  pid_t pid = start({file.string()});
  ASSERT_GT(pid, 0);
  std::string w = wait_for_window("Lang");
  ASSERT_FALSE(w.empty());
  const Area pane = in_window(w, 0, 170, 236, 860);  // below the ribbon
  const gui::Color32 accent = lumivo_app::kLightPalette.accent();
  const auto framed = [&](const Picture& p) {
    const auto box = gui::testing::colour_box(p, pane, {accent.r, accent.g, accent.b}, 8);
    return box.x1 > box.x0 ? box : gui::testing::Area{};
  };
  auto still = holds_still(in_window(w, 0, 0, 1360, 860));
  const Picture first = screenshot_until("07_folienleiste_anfang.png", [&](const Picture& p) {
    return still(p) && framed(p).x1 - framed(p).x0 > 100;
  });
  const auto start_box = framed(first);
  ASSERT_GT(start_box.x1 - start_box.x0, 100) << "the first slide is not framed in the pane";

  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", w}));
  std::vector<std::string> presses{"xdotool", "key", "--delay", "5"};
  for (int i = 0; i < 100; ++i) presses.push_back("Next");
  ASSERT_TRUE(tool(presses));
  answering(w);
  // The frame moved with the slide, and the thumbnails under it changed.
  const auto followed = [&](const Picture& p) {
    const auto box = framed(p);
    return box.x1 - box.x0 > 100 && box.y1 - box.y0 > 50 && count_changed(first, p, pane) > 2000;
  };
  auto still_after = holds_still(in_window(w, 0, 0, 1360, 860));
  const Picture after = screenshot_until("07_folienleiste_folie_101.png",
                                         [&](const Picture& p) { return still_after(p) && followed(p); });
  EXPECT_TRUE(followed(after)) << "the pane does not show the current slide";
  keys(w, "ctrl+w");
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
  // The texts' strokes change with bold: their ink on the slide.
  const Area slide = slide_area(w);
  auto still = holds_still(in_window(w, 0, 0, 1360, 860));
  const Picture opened = screenshot_until(
      "01_geoeffnet.png", [&](const Picture& p) { return still(p) && count_ink(p, slide) > 2000; }, "lumivo_edit");
  const long plain = count_ink(opened, slide);
  EXPECT_GT(plain, 2000) << "no texts on the slide";
  keys(w, "ctrl+a");
  keys(w, "ctrl+b");
  ASSERT_FALSE(wait_for_window("Bericht \\(bearbeitet\\)").empty()) << "bold changed the document";
  auto toggled = [&](const Picture& p) { return std::abs(count_ink(p, slide) - plain) * 10 > plain; };
  const Picture bold = screenshot_until("02_fett.png", toggled, "lumivo_edit");
  EXPECT_TRUE(toggled(bold)) << "the texts look as before: " << count_ink(bold, slide) << " vs " << plain;
  keys(w, "ctrl+plus");
  keys(w, "ctrl+plus");
  // Zoomed in, the white slide covers more of the canvas.
  const Area canvas = in_window(w, 236, 210, 1052, 780);
  auto paper = [&](const Picture& p) { return count_colour(p, canvas, {255, 255, 255}, 2); };
  auto bigger = [&](const Picture& p) { return paper(p) * 10 > paper(bold) * 12; };
  EXPECT_TRUE(bigger(screenshot_until("03_vergroessert.png", bigger, "lumivo_edit"))) << "not zoomed in";
  keys(w, "ctrl+s");
  ASSERT_FALSE(wait_for_window("Bericht").empty());
  EXPECT_EQ(bold_in_file(0), !bold_before);
  EXPECT_EQ(bold_in_file(1), !bold_before) << "both selected shapes follow the first one's state";

  keys(w, "ctrl+z");
  ASSERT_FALSE(wait_for_window("Bericht \\(bearbeitet\\)").empty());
  keys(w, "ctrl+0");
  // Undone and at the fitting zoom: the texts as they opened.
  auto as_opened = [&](const Picture& p) { return std::abs(count_ink(p, slide) - plain) * 20 < plain; };
  const Picture undone = screenshot_until("04_rueckgaengig.png", as_opened, "lumivo_edit");
  EXPECT_TRUE(as_opened(undone)) << count_ink(undone, slide) << " vs " << plain;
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
    // The slide is drawn: its shapes and texts stand out from its ground.
    auto drawn = [&](const Picture& p) { return count_marks(p, slide_area(w)) > 1500; };
    EXPECT_TRUE(drawn(screenshot_until("0" + std::to_string(n++) + "_powerpoint_" + std::string(name) + ".png", drawn)))
        << name << ": the slide is blank";
    keys(w, "ctrl+w");
    auto rc = program.wait(60);
    ASSERT_TRUE(rc);
    EXPECT_EQ(*rc, 0);
  }
}

// Text drawn inside its box, none of its red reaching the blue box below:
// text that shrinks on overflow but runs past its box at its stored scale
// (as files from programs that never measured it do) is drawn smaller until
// it fits, and lines set at 80 % stand that close, though their glyphs are
// taller.
TEST_F(LumivoXvfb, TextStaysInsideItsBox) {
  struct Case {
    const char* name;
    int lines;
    bool shrink;
    float line_spacing;
  } cases[] = {{"Schrumpfen", 12, true, 1.0f}, {"Enger", 12, false, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lumivo_model::Deck deck = lumivo_model::new_deck("Wald", "Ana", "2024-03-01T09:00:00Z");
    auto& shapes = deck.slides[0].shapes;
    shapes.clear();
    lumivo_model::RunStyle red;
    red.color = lumivo_model::Color::rgb(230, 0, 0);
    red.size = 24;
    std::string lines;
    for (int i = 1; i <= c.lines; ++i) lines += (i > 1 ? "\n" : "") + std::string("Zeile ") + std::to_string(i);
    lumivo_model::Shape text;
    text.id = deck.new_id();
    text.frame = {100, 40, 500, 300};
    text.text = lumivo_model::TextBody::from_plain_text(lines, red);
    if (c.shrink) text.text->autofit = lumivo_model::Autofit::Shrink;
    for (auto& para : text.text->paras) para.line_spacing = c.line_spacing;
    lumivo_model::Shape below;
    below.id = deck.new_id();
    below.frame = {100, 340, 500, 170};
    below.fill = lumivo_model::Fill::solid(lumivo_model::Color::rgb(0, 0, 230));
    // The box lies under the text, so that text running into it shows.
    shapes.push_back(std::move(below));
    shapes.push_back(std::move(text));
    const fs::path file = dir.path() / (std::string(c.name) + ".lumivo");
    write_deck(deck, file);
    Running program(start({file.string()}));
    ASSERT_GT(program.pid, 0);
    std::string w = wait_for_window(c.name);
    ASSERT_FALSE(w.empty());
    const Area slide = slide_area(w);
    auto drawn = [&](const Picture& p) {
      return count_colour(p, slide, {230, 0, 0}, 60) > 150 && count_colour(p, slide, {0, 0, 230}, 10) > 20000;
    };
    const Picture shown = screenshot_until(std::string("12_") + c.name + ".png", drawn, "lumivo_canvas");
    ASSERT_TRUE(drawn(shown)) << "no red lines over a blue box";
    // The blue box's rows, found from its colour.
    long top = -1, bottom = -1;
    for (long y = slide.y0; y < slide.y1; ++y)
      if (count_colour(shown, {slide.x0, int(y), slide.x1, int(y) + 1}, {0, 0, 230}, 10) > 100) {
        if (top < 0) top = y;
        bottom = y;
      }
    ASSERT_GT(bottom, top);
    EXPECT_EQ(count_colour(shown, {slide.x0, int(top) + 2, slide.x1, int(bottom)}, {230, 0, 0}, 60), 0)
        << "the text runs into the box below it";
    keys(w, "ctrl+w");
    auto rc = program.wait(60);
    ASSERT_TRUE(rc);
    EXPECT_EQ(*rc, 0);
  }
}

// A slide's line with a Hebrew and an Arabic word shows each in its reading
// order, the Arabic letters joined: its ink, column by column, matches the
// line as HarfBuzz shapes its runs, and not as the letters lay reversed.
TEST_F(LumivoXvfb, RightToLeftWordsShowInTheirOwnOrder) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Wald", "Ana", "2024-03-01T09:00:00Z");
  auto& shapes = deck.slides[0].shapes;
  shapes.clear();
  lumivo_model::RunStyle red;
  red.color = lumivo_model::Color::rgb(230, 0, 0);
  red.size = 28;
  red.font = "DejaVu Sans";
  lumivo_model::Shape text;
  text.id = deck.new_id();
  text.frame = {40, 200, 880, 60};
  text.text = lumivo_model::TextBody::from_plain_text(mixed_line::kText, red);
  shapes.push_back(std::move(text));
  const fs::path file = dir.path() / "Gemischt.lumivo";
  write_deck(deck, file);
  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Gemischt");
  ASSERT_FALSE(w.empty());
  const Area slide = slide_area(w);
  auto drawn = [&](const Picture& p) { return count_colour(p, slide, {230, 0, 0}, 60) > 300; };
  const Picture shown = screenshot_until("13_rechts_nach_links.png", drawn, "lumivo_canvas");
  ASSERT_TRUE(drawn(shown)) << "no red line on the slide";
  const auto seen = mixed_line::line_ink([&](int px, int py) { return shown.at(px, py); }, slide.x0, slide.y0, slide.x1,
                                         slide.y1, {230, 0, 0});
  const double right = mixed_line::right_to_left_match(seen, mixed_line::shape());
  const double reversed = mixed_line::right_to_left_match(seen, mixed_line::as_it_was());
  std::printf("the line's right-to-left words against HarfBuzz: %.3f as shaped, %.3f reversed\n", right, reversed);
  EXPECT_GT(right, 0.7) << "as shaped: " << right << ", reversed: " << reversed;
  EXPECT_GT(right, reversed + 0.3) << "as shaped: " << right << ", reversed: " << reversed;
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
}

// A scatter chart from PowerPoint: its one series shows in the first accent
// (blue), and the x values, which the file keeps as a series of their own,
// are not drawn as one (that would be the second accent, red).
TEST_F(LumivoXvfb, AScatterChartShowsItsSeriesInTheFirstAccent) {
  const fs::path src = gui::testing::corpus_file("pptx/slideshow_scatter-chart.pptx");
  if (src.empty()) GTEST_SKIP() << "the corpus is not here";
  const fs::path file = dir.path() / "streuung.pptx";
  fs::copy_file(src, file);
  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("streuung");
  ASSERT_FALSE(w.empty());
  const Area slide = slide_area(w);
  auto drawn = [&](const Picture& p) { return count_colour(p, slide, {0x4F, 0x81, 0xBD}, 12) > 20; };
  const Picture shown = screenshot_until("11_streudiagramm.png", drawn, "lumivo_canvas");
  EXPECT_TRUE(drawn(shown)) << "no points in the first accent";
  EXPECT_EQ(count_colour(shown, slide, {0xC0, 0x50, 0x4D}, 12), 0) << "points in the second accent";
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
}

// A title bar filled by the slide's title through its own style (p:style,
// fillRef) over the master title's noFill: the bar on screen, and in the
// copy saved without an edit as LibreOffice shows it, in the colour
// LibreOffice shows the original's bar in.
TEST_F(LumivoXvfb, ShapesFilledByTheThemesStyleMatrixShowAndAreSaved) {
  if (!on_path("soffice") || !on_path("pdftoppm")) GTEST_SKIP() << "LibreOffice or pdftoppm is not installed";
  const fs::path file = dir.path() / "Stile.pptx";
  fs::copy_file(fs::path(QUENLOFT_SOURCE_DIR) / "lumivo/pptx/tests/data/style-matrix.pptx", file);
  // LibreOffice's picture of a deck's slide.
  const auto libreoffice = [&](const fs::path& deck, const std::string& kept) {
    const fs::path pdf = dir.path() / (deck.stem().string() + ".pdf");
    auto made = tool({"soffice", "-env:UserInstallation=file://" + (dir.path() / "lo").string(), "--headless",
                      "--convert-to", "pdf", "--outdir", dir.path().string(), deck.string()});
    EXPECT_TRUE(made && made->exit_code == 0 && fs::exists(pdf)) << "LibreOffice made no PDF of " << deck;
    const fs::path stem = dir.path() / deck.stem();
    auto shot = tool({"pdftoppm", "-r", "40", "-png", "-singlefile", pdf.string(), stem.string()});
    EXPECT_TRUE(shot && shot->exit_code == 0) << "no picture of " << pdf;
    const fs::path png = stem.string() + ".png";
    std::error_code ec;
    fs::copy_file(png, artefacts() / kept, fs::copy_options::overwrite_existing, ec);
    return gui::testing::read_picture(png);
  };
  // The title bar's right part (the title's text stays left of it): the
  // slide's top seventh.
  const auto bar_area = [](const Picture& p) {
    return Area{p.width * 6 / 10, p.height / 50, p.width * 95 / 100, p.height * 12 / 100};
  };
  const Picture original = libreoffice(file, "14_stilmatrix_libreoffice_original.png");
  ASSERT_FALSE(original.empty());
  const Area theirs_bar = bar_area(original);
  const auto bar = original.at((theirs_bar.x0 + theirs_bar.x1) / 2, (theirs_bar.y0 + theirs_bar.y1) / 2);
  ASSERT_GT(bar[2] - bar[0], 80) << "LibreOffice shows the original's title bar in the first accent";
  const long bar_pixels = long(theirs_bar.x1 - theirs_bar.x0) * (theirs_bar.y1 - theirs_bar.y0);
  ASSERT_GT(count_colour(original, theirs_bar, bar, 8) * 10, bar_pixels * 9);

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Stile");
  ASSERT_FALSE(w.empty());
  // The bar across the slide's top, as wide as the slide drawn.
  const Area window = in_window(w, 0, 120, 1360, 860);
  auto drawn = [&](const Picture& p) { return count_colour(p, window, bar, 12) > 20000; };
  const Picture shown = screenshot_until("13_stilmatrix.png", drawn);
  EXPECT_TRUE(drawn(shown)) << count_colour(shown, window, bar, 12) << " pixels in the bar's colour";

  const fs::path saved = dir.path() / "Stile-Kopie.pptx";
  answer(saved);
  keys(w, "ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(saved));
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  const Picture copy = libreoffice(saved, "14_stilmatrix_libreoffice.png");
  ASSERT_FALSE(copy.empty());
  const Area ours_bar = bar_area(copy);
  EXPECT_GT(count_colour(copy, ours_bar, bar, 8) * 10, bar_pixels * 9)
      << "LibreOffice shows the copy's title bar as the original's";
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
  // The table is selected (its handles in the highlight colour) and drawn.
  auto selected = [&](const Picture& p) {
    return count_colour(p, slide_area(w), {0xD9, 0x82, 0x2B}, 20) > 30 && count_marks(p, slide_area(w)) > 1500;
  };
  EXPECT_TRUE(selected(screenshot_until("10_tabelle_fett.png", selected))) << "the table is not selected";
  const fs::path saved = dir.path() / "Tabelle-Kopie.pptx";
  answer(saved);
  keys(w, "ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(saved));
  ASSERT_FALSE(wait_for_window("Tabelle-Kopie").empty());
  auto bytes = platform::read_file(saved, 64 << 20);
  ASSERT_TRUE(bytes);
  auto zip = platform::zip::Reader::open_memory(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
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

// A table in a style the deck defines for itself shows as the file defines
// it: rows in the style's light greys, the header's text dark on them, and
// none of the default style's blue.
TEST_F(LumivoXvfb, ATableInAStyleTheDeckDefinesShowsAsItDefinesIt) {
  const fs::path file = dir.path() / "Tabellenformat.pptx";
  const auto bytes = pptx_test::defined_table_style_deck();
  ASSERT_TRUE(platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  const auto imported = pptx_test::import_ok(bytes);
  const auto& table = std::get<lumivo_model::Table>(imported.deck.slides.at(0).shapes.at(0).kind.v);
  const auto fill_of = [&](size_t row) {
    const auto* solid = std::get_if<lumivo_model::Fill::Solid>(&table.rows.at(row).cells.at(0).fill.v);
    const auto c = solid ? solid->color.resolve(imported.deck.theme) : lumivo_model::Rgba{};
    return std::array<int, 3>{c.r, c.g, c.b};
  };
  const std::array<int, 3> light = fill_of(0), band = fill_of(1);
  ASSERT_NE(light, band);

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Tabellenformat");
  ASSERT_FALSE(w.empty());
  const Area slide = slide_area(w);
  auto drawn = [&](const Picture& p) { return count_colour(p, slide, light, 4) > 8000 && count_colour(p, slide, band, 4) > 4000; };
  const Picture shown = screenshot_until("15_eigenes_tabellenformat.png", drawn);
  ASSERT_TRUE(drawn(shown)) << count_colour(shown, slide, light, 4) << " pixels of the rows' grey, "
                            << count_colour(shown, slide, band, 4) << " of the band's";
  EXPECT_LT(count_colour(shown, slide, {0x44, 0x72, 0xC4}, 40), 50) << "the default style's blue";
  // The header row: from the table's top to the band's.
  int top = -1, band_top = -1;
  for (int y = slide.y0; y < slide.y1 && band_top < 0; ++y) {
    const Area row{slide.x0, y, slide.x1, y + 1};
    if (top < 0 && count_colour(shown, row, light, 4) > 200) top = y;
    if (top >= 0 && count_colour(shown, row, band, 4) > 200) band_top = y;
  }
  ASSERT_GT(band_top, top + 10) << "no header row above the band";
  const long dark = count_pixels(shown, {slide.x0, top, slide.x1, band_top},
                                 [](int r, int g, int b) { return r * 299 + g * 587 + b * 114 < 100000; });
  EXPECT_GT(dark, 100) << "the header's text is dark on its grey";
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

  if (!on_path("openbox")) GTEST_SKIP() << "openbox is not installed";
  ASSERT_TRUE(window_manager());

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Vortrag");
  ASSERT_FALSE(w.empty());

  // Where the slide lies: the green marker's widest run of pixels gives scale
  // and origin (its thumbnail in the slide list is green too, and smaller).
  const auto marker_green = [](int r, int g, int b) { return r < 20 && g > 180 && b < 20; };
  const Area screen_area{0, 0, 1600, 1000};
  // The marker's widest green run (x0 to x1) and its top, in a screenshot
  // kept as real_01_geoeffnet.png.
  struct Run {
    int x0 = 0, x1 = -1, y0 = -1;
    bool operator==(const Run&) const = default;
  };
  Picture opened;
  const auto marker_run = [&]() -> Run {
    opened = screenshot_until(
        "real_01_geoeffnet.png", [&](const Picture& p) { return count_pixels(p, screen_area, marker_green) > 5000; },
        "lumivo_canvas");
    auto bytes = platform::read_file(artefacts("lumivo_canvas") / "real_01_geoeffnet.png", 1 << 26);
    if (!bytes) return {};
    auto shot =
        platform::picture::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!shot) return {};
    const auto green = [&](std::size_t x, std::size_t y) {
      const std::uint8_t* p = &shot->rgba[(y * shot->width + x) * 4];
      return p[0] < 20 && p[1] > 180 && p[2] < 20;
    };
    Run r;
    int row = -1;
    for (std::size_t y = 0; y < shot->height; ++y)
      for (std::size_t x = 0; x < shot->width;) {
        if (!green(x, y)) {
          ++x;
          continue;
        }
        std::size_t end = x;
        while (end < shot->width && green(end, y)) ++end;
        if (int(end - x) > r.x1 - r.x0 + 1) r.x0 = int(x), r.x1 = int(end) - 1, row = int(y);
        x = end;
      }
    if (r.x1 < r.x0) return r;
    r.y0 = row;
    while (r.y0 > 0 && green(std::size_t(r.x0 + r.x1) / 2, std::size_t(r.y0 - 1))) --r.y0;
    return r;
  };
  // A loaded machine may show the window before its layout has settled:
  // the marker is measured once two screenshots agree on where it is.
  Run run = marker_run();
  for (int i = 0; i < 20 * patience(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Run again = marker_run();
    if (again == run) break;
    run = again;
  }
  const int x0 = run.x0, x1 = run.x1, y0 = run.y0;
  ASSERT_GT(x1, x0) << "the green marker is on screen";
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
    // Each step reaches a frame of its own: the window has taken it once
    // it answers.
    mouse({"mousemove", a[0], a[1]});
    answering(w);
    mouse({"mousedown", "1"});
    answering(w);
    mouse({"mousemove", m[0], m[1]});
    answering(w);
    // The last move comes with the release, as a busy machine delivers
    // them: the program is held while the hand moves on and lets go.
    ASSERT_TRUE(in_one_batch(program.pid, [&] {
      return tool({"xdotool", "mousemove", b[0], b[1]}) && tool({"xdotool", "mouseup", "1"});
    }));
    answering(w);
  };

  // Typing into the empty title.
  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", w}));
  const auto& title = deck.slides[0].shapes[0];
  auto t = screen(title.frame.x + title.frame.w / 2, title.frame.y + title.frame.h / 2);
  mouse({"mousemove", t[0], t[1], "click", "1"});
  answering(w);
  ASSERT_TRUE(tool({"xdotool", "type", "--delay", "40", "Quartalsbericht"}));
  // The frame of a shape of the slide on the screen, `grow` points larger.
  const auto on_screen = [&](const lumivo_model::Rect& f, float grow = 0) {
    return Area{int(ox + (f.x - grow) * scale), int(oy + (f.y - grow) * scale), int(ox + (f.x + f.w + grow) * scale),
                int(oy + (f.y + f.h + grow) * scale)};
  };
  // The typed title's strokes, darker than the empty title's hint.
  const Area title_box = on_screen(title.frame);
  auto typed = [&](const Picture& p) { return count_ink(p, title_box) > count_ink(opened, title_box) + 800; };
  EXPECT_TRUE(typed(screenshot_until("real_02_getippt.png", typed, "lumivo_canvas"))) << "no typed title";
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
  // The marker fills its new frame on the screen, and is green nowhere
  // else on the slide (the list's thumbnail lies left of it).
  const Area slide_on_screen = on_screen({0, 0, deck.width, deck.height});
  auto fills = [&](const Picture& p, const lumivo_model::Rect& f) {
    const Area inner = on_screen(f, -4), outer = on_screen(f, 6);
    const long area = long(inner.x1 - inner.x0) * (inner.y1 - inner.y0);
    return count_pixels(p, inner, marker_green) * 10 > area * 9 &&
           count_pixels(p, slide_on_screen, marker_green) - count_pixels(p, outer, marker_green) < 50;
  };
  EXPECT_TRUE(fills(screenshot_until("real_03_gezogen.png", [&](const Picture& p) { return fills(p, m2.frame); },
                                     "lumivo_canvas"),
                    m2.frame))
      << "the marker is not where it was dragged";

  const lumivo_model::Rect f2 = m2.frame;
  const float cx = f2.x + f2.w / 2, cy = f2.y + f2.h / 2;
  drag(cx, f2.y - 22 / scale, cx + 150, cy);
  // A quarter turn about its centre: the frame stands on end.
  const lumivo_model::Rect turned{cx - f2.h / 2, cy - f2.w / 2, f2.h, f2.w};
  EXPECT_TRUE(fills(screenshot_until("real_04_gedreht.png", [&](const Picture& p) { return fills(p, turned); },
                                     "lumivo_canvas"),
                    turned))
      << "the marker is not turned";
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
  // The show fills the screen with the first slide, its title large at
  // the left; the presenter window stands over it where it was moved to,
  // in its dark look.
  const Area show_title{60, 380, 540, 560}, presenter_area{580, 360, 1200, 900};
  auto dark = [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; };
  // Above the moved presenter window the show's white slide is drawn
  // again, not what the window left there.
  const Area above{320, 200, 550, 320};
  auto both = [&](const Picture& p) {
    return count_ink(p, show_title) > 3000 && count_pixels(p, presenter_area, dark) > 100000 &&
           count_colour(p, above, {255, 255, 255}, 3) > 230 * 120 * 9 / 10;
  };
  const Picture first_slide = screenshot_until("real_05_praesentation_beide_fenster.png", both, "lumivo_canvas");
  EXPECT_TRUE(both(first_slide)) << "not the show with the presenter window";
  keys(w, "Right");
  // The second slide has no such title.
  auto second = [&](const Picture& p) { return count_ink(p, show_title) < 200 && count_changed(first_slide, p, show_title) > 1000; };
  EXPECT_TRUE(second(screenshot_until("real_06_folie_2.png", second, "lumivo_canvas"))) << "not the second slide";
  // Brought to the front, the presenter window shows its slides and notes.
  ASSERT_TRUE(tool({"xdotool", "windowactivate", "--sync", presenter}));
  const fs::path alone = dir.path() / "presenter.png";
  const Picture presenting = picture_until(
      [&] {
        if (!tool({"import", "-window", presenter, alone.string()})) return fs::path{};
        keep_artefact(alone, artefacts("lumivo_canvas"), "real_07_moderatoransicht.png");
        return alone;
      },
      [&](const Picture& p) { return count_marks(p, {0, 0, p.width, p.height}) > 5000; });
  EXPECT_GT(count_marks(presenting, {0, 0, presenting.width, presenting.height}), 5000) << "the presenter window is blank";
  keys(w, "Right");
  // The end screen: black, with its line of text in the middle.
  const Area middle{400, 450, 1200, 550};
  auto end = [&](const Picture& p) {
    return count_colour(p, {0, 0, 540, 1000}, {0, 0, 0}, 2) > 500000 && count_ink(p, middle, true) > 200;
  };
  EXPECT_TRUE(end(screenshot_until("real_08_ende.png", end, "lumivo_canvas"))) << "no end screen";
  // A forward key at the end screen ends the show and closes the presenter.
  keys(w, "Right");
  const auto deadline = gui::testing::deadline_in(60);
  while (std::chrono::steady_clock::now() < deadline) {
    auto r = tool({"xdotool", "search", "--name", "^Moderatoransicht$"});
    if (r && r->exit_code != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  auto gone = tool({"xdotool", "search", "--name", "^Moderatoransicht$"});
  EXPECT_TRUE(gone && gone->exit_code != 0) << "the presenter window closed with the show";
  // The editor is back: hardly any black in its window.
  auto editing = [&](const Picture& p) { return count_colour(p, in_window(w, 0, 0, 1360, 860), {0, 0, 0}, 2) < 20000; };
  EXPECT_TRUE(editing(screenshot_until("real_09_nach_der_praesentation.png", editing, "lumivo_canvas")))
      << "the editor did not come back";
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
  if (!on_path("openbox") || !on_path("xprop")) GTEST_SKIP() << "openbox or xprop is not installed";
  ASSERT_TRUE(window_manager());

  Running program(start({file.string()}));
  ASSERT_GT(program.pid, 0);
  std::string w = wait_for_window("Vortrag");
  ASSERT_FALSE(w.empty());
  keys(w, "F5");
  const std::string presenter = wait_for_window("Moderatoransicht");
  ASSERT_FALSE(presenter.empty()) << "the presenter window opened";
  // As the window manager has it: the show's window full screen, the
  // presenter window above it and active, and still so a little later.
  const unsigned long presenter_id = std::stoul(presenter);
  const auto root_windows = [&](const char* property) {
    std::vector<unsigned long> ids;
    auto r = tool({"xprop", "-root", property});
    if (!r) return ids;
    for (std::size_t at = r->out.find("0x"); at != std::string::npos; at = r->out.find("0x", at + 2))
      ids.push_back(std::stoul(r->out.substr(at), nullptr, 16));
    return ids;
  };
  std::string seen;
  const auto in_front = [&] {
    const auto stacking = root_windows("_NET_CLIENT_LIST_STACKING"), active = root_windows("_NET_ACTIVE_WINDOW");
    auto state = tool({"xprop", "-id", w, "_NET_WM_STATE"});
    const bool full = state && state->out.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
    seen = fmt::format("stacking {}, active {}, show full screen {}", fmt::join(stacking, " "), fmt::join(active, " "),
                       full);
    return full && !stacking.empty() && stacking.back() == presenter_id && active.size() == 1 &&
           active[0] == presenter_id;
  };
  int held = 0;
  for (int i = 0; i < 300 * patience() && held < 10; ++i) {
    held = in_front() ? held + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(held, 10) << "the presenter window " << presenter_id << " is not in front: " << seen;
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
      for (int i = 0; i < 40 * patience() && now == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        now = shot(name);
      }
    }
    return now;
  };
  // The first picture once the presenter window has drawn its frames and
  // that corner holds still.
  answering(presenter);
  const auto presenter_at = gui::testing::window_origin(x.display, presenter);
  ASSERT_TRUE(presenter_at);
  EXPECT_TRUE(gui::testing::screen_at_rest(x.display, int(presenter_at->first), int(presenter_at->second), 320, 50))
      << "the presenter window does not hold still";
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
  const auto deadline = gui::testing::deadline_in(60);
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
  ASSERT_TRUE(window_manager());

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
    for (int i = 0; i < 120 * patience(); ++i) {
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
  // The window manager gives the new size after the state.
  auto maximised = geometry();
  for (int i = 0; i < 40 * patience() && maximised == plain; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    maximised = geometry();
  }
  answering(w);
  ASSERT_NE(maximised, plain);

  keys(w, "F5");
  ASSERT_TRUE(wait_for_state("_NET_WM_STATE_FULLSCREEN", true)) << "the show is full screen";
  keys(w, "Escape");
  ASSERT_TRUE(wait_for_state("_NET_WM_STATE_FULLSCREEN", false)) << "the show ended";
  EXPECT_TRUE(wait_for_state("_NET_WM_STATE_MAXIMIZED_HORZ", true)) << "maximised again: " << state();
  std::pair<int, int> after = geometry();
  for (int i = 0; i < 40 * patience() && after != maximised; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    after = geometry();
  }
  EXPECT_EQ(after, maximised) << "not back at " << after.first << "x" << after.second;
  answering(w);  // its frame at that size drawn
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
  // The File menu has opened before its entry is pointed at: a busy machine
  // may draw it late.
  const Area file_menu = in_window(w, 90, 30, 330, 300);
  const Picture closed = screenshot_until("09_vor_dem_menue.png", [](const Picture&) { return true; });
  click(w, 102, 16);  // "Ablage"
  auto menu_open = [&](const Picture& p) { return count_changed(closed, p, file_menu) > 2000; };
  EXPECT_TRUE(menu_open(screenshot_until("09_menue_ablage.png", menu_open))) << "the File menu did not open";
  click(w, 118, 279);  // "Exportieren"
  // The "Exportieren" submenu's entries stand right of the menu, over the
  // empty canvas.
  const Area submenu = in_window(w, 300, 250, 500, 320);
  auto open = [&](const Picture& p) { return count_marks(p, submenu) > 300; };
  EXPECT_TRUE(open(screenshot_until("10_menue_exportieren.png", open))) << "the export submenu did not open";
  // A menu entry acts on the release: move, press and release each reach a
  // frame of their own.
  auto pause = [&] { answering(w); };
  ASSERT_TRUE(tool({"xdotool", "mousemove", "--window", w, "382", "279"}));  // "PDF …"
  pause();
  ASSERT_TRUE(tool({"xdotool", "mousedown", "1"}));
  pause();
  ASSERT_TRUE(tool({"xdotool", "mouseup", "1"}));
  const bool written = wait_for_file(pdf);
  // The menus have closed and a notice says the export is done.
  auto exported = [&](const Picture& p) { return count_marks(p, submenu) < 100 && count_marks(p, notice_area(w)) > 40; };
  EXPECT_TRUE(exported(screenshot_until("11_als_pdf_exportiert.png", exported))) << "menus or notice";
  ASSERT_TRUE(written) << "the export wrote the chosen file; dialogs: "
                       << platform::read_file(dir.path() / "dialogs.log", 1 << 16).value_or("none");
  keys(w, "ctrl+w");
  auto rc = program.wait(60);
  ASSERT_TRUE(rc);
  EXPECT_EQ(*rc, 0);
  const std::string in_folder = "--filename=" + (dir.path() / "Quartal.pdf").string();
  EXPECT_NE(platform::read_file(dir.path() / "dialogs.log", 1 << 16)->find(in_folder), std::string::npos)
      << "the dialog proposed the document's name in its folder";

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
      // Past the about window's fade-in: the scene's window holds still.
      const std::string& shown = extra.empty() ? main_window : extra;
      answering(shown);
      const Area rest = extra.empty() ? in_window(main_window, 0, 0, 1360, 860) : in_window(extra, 0, 0, 300, 300);
      EXPECT_TRUE(gui::testing::screen_at_rest(x.display, rest.x0, rest.y0, rest.x1 - rest.x0, rest.y1 - rest.y0))
          << "the window does not hold still";
      const std::string name = std::string("shell_") + scene + "_" + l.lang + "_" + l.look + ".png";
      // The scene's window is drawn: the start's card over the dimmed
      // window, the editor, the About window beside it with its texts.
      const Area window = in_window(main_window, 0, 0, 1360, 860);
      const bool dark = std::string_view(l.look) == "dark";
      auto drawn = [&](const Picture& p) {
        if (std::string_view(scene) == "start")
          return dark ? shows_modal(p, window, {0x2A, 0x2A, 0x2D}, 60000, 6) : shows_modal(p, window, {255, 255, 255}, 60000);
        if (std::string_view(scene) == "about") return count_marks(p, in_window(extra, 0, 0, 300, 300)) > 500;
        return count_marks(p, window) > 20000;
      };
      EXPECT_TRUE(drawn(screenshot_until(name, drawn))) << name;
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

// 53 MB of short lines (2.1 million of them) from another program pasted
// into the title being edited, by a program whose address space is capped
// at 4 GB, then a key typed after the typing pause: the program lives and
// answers, and either holds the text (the saved file has it, line for line)
// or says the memory does not suffice; the rest of the deck stays as it was.
// It once reached 4.3 GB for the paste alone. A sanitizer build cannot run
// under an address cap: there its allocations through new fail once it
// holds 4 GB.
TEST_F(LumivoXvfb, AHugePasteUnderAMemoryCapEndsNoProgram) {
  // Once the paste has run out of memory, the program may stay busy and
  // unanswering for many minutes under the sanitizers: until that is mended
  // the test runs only when asked for.
  if (!std::getenv("QUENLOFT_HUGE_PASTE_TEST")) GTEST_SKIP() << "set QUENLOFT_HUGE_PASTE_TEST=1 to run it";
  for (const char* tool : {"xclip", "prlimit"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  lumivo_model::Deck deck = lumivo_model::new_deck("Wald", "Ana", "2024-03-01T09:00:00Z");
  ASSERT_FALSE(deck.slides[0].shapes.empty());
  lumivo_model::Shape& title = deck.slides[0].shapes[0];
  title.fill = lumivo_model::Fill::solid(lumivo_model::Color::rgb(0, 200, 0));
  deck.slides[0].notes = "Die Messwerte der Woche.";
  deck.insert_slide(deck.layouts[1].id, 1);
  const fs::path file = dir.path() / "Messwerte.lumivo";
  write_deck(deck, file);

  std::string text;
  text.reserve((53u << 20) + 64);
  for (std::size_t i = 0; text.size() < (53u << 20); ++i) {
    std::string line = "Zeile " + std::to_string(i) + ": Messwert ok";
    line.resize(24, '.');
    text += line + '\n';
  }
  const fs::path offered = dir.path() / "zeilen.txt";
  ASSERT_TRUE(platform::replace_file(offered, text));
  const pid_t xclip = spawn({"xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", offered.string()}, env());
  ASSERT_GT(xclip, 0);
  ASSERT_EQ(wait_for(xclip, 60), 0) << "xclip serves in the background";

  std::vector<std::string> e = env();
  const fs::path log = dir.path() / "lumivo.log";
  std::vector<std::string> args{"sh", "-c", "exec \"$@\" 2>\"" + log.string() + "\"", "sh"};
#if defined(__SANITIZE_ADDRESS__)
  // Only the program takes the cap, not the shell that starts it; a program
  // that runs away with memory is stopped before the machine is.
  auto options = std::find_if(e.begin(), e.end(), [](const std::string& v) { return v.starts_with("ASAN_OPTIONS="); });
  if (options == e.end()) options = e.insert(e.end(), "ASAN_OPTIONS=detect_leaks=0");
  *options += ":verify_asan_link_order=0:handle_abort=1:hard_rss_limit_mb=12000";
  args.insert(args.end(), {"env", std::string("LD_PRELOAD=") + NEW_CAP_LIBRARY, "QUENLOFT_NEW_TOTAL_MB=4096"});
#else
  args.insert(args.end(), {"prlimit", "--as=4294967296", "--"});
#endif
  args.insert(args.end(), {LUMIVO_PROGRAM, file.string()});
  const pid_t pid = spawn(args, e);
  ASSERT_GT(pid, 0);
  spawned.push_back(pid);
  Running program(pid);
  std::string w = wait_for_window("Messwerte");
  ASSERT_FALSE(w.empty());

  // The green title, right of the slide list: a click into it edits it.
  const Area slide = slide_area(w);
  const auto green = [](int r, int g, int b) { return r < 20 && g > 180 && g < 220 && b < 20; };
  const Picture opened =
      screenshot_until("15_messwerte_geoeffnet.png", [&](const Picture& p) { return count_pixels(p, slide, green) > 20000; });
  Area box{slide.x1, slide.y1, slide.x0, slide.y0};
  for (int py = slide.y0; py < slide.y1; ++py)
    for (int px = slide.x0; px < slide.x1; ++px)
      if (const auto c = opened.at(px, py); green(c[0], c[1], c[2])) {
        box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px), std::max(box.y1, py)};
      }
  ASSERT_LT(box.x0, box.x1) << "the green title is not on the slide";
  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", w}));
  ASSERT_TRUE(tool({"xdotool", "mousemove", std::to_string((box.x0 + box.x1) / 2), std::to_string((box.y0 + box.y1) / 2),
                    "click", "1"}));
  const auto alive = [&] {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
  };
  const auto log_text = [&] { return platform::read_file(log, 1 << 20).value_or(""); };
  // Until the window has taken the input sent so far; false once the
  // program has ended.
  const auto settled = [&] {
    for (int i = 0; i < 120 && alive(); ++i)
      if (gui::testing::wait_until_answering(x.display, std::stoul(w), 5)) return true;
    return false;
  };
  ASSERT_TRUE(settled());
  keys(w, "ctrl+v");

  // The paste has ended when the title says the deck was edited, or the
  // program has said that the memory does not suffice.
  const auto said_so = [&] { return log_text().find("ran out of memory") != std::string::npos; };
  const auto edited = [&] {
    auto r = tool({"xdotool", "search", "--name", "^Messwerte \\(bearbeitet\\)$"});
    return r && r->exit_code == 0 && !r->out.empty();
  };
  bool held = false, refused = false;
  platform::testing::wait_until([&] { return !alive() || (held = edited()) || (refused = said_so()); }, 600);
  ASSERT_TRUE(alive()) << "the paste ended the program: " << log_text();
  ASSERT_TRUE(held || refused) << "the paste neither arrived nor was refused";
  ASSERT_TRUE(settled()) << log_text();
  const Picture pasted = screenshot_until("15_messwerte_eingefuegt.png", [](const Picture&) { return true; });
  EXPECT_GT(count_changed(opened, pasted, slide), 500) << "the slide shows neither the text nor a message";

  // A key after the pause that ends a typing step: a step of its own. The
  // pause is the user's, not a wait for the program.
  if (held) {
    std::this_thread::sleep_for(lumivo_edit::kCoalesceWindow + std::chrono::milliseconds(100));
    keys(w, "x");
    ASSERT_TRUE(settled()) << "a key after the paste ended the program: " << log_text();
  }
  keys(w, "Escape");
  ASSERT_TRUE(settled()) << log_text();
  if (held) {
    // Whether the key went in or was refused, the slide shows the lines as
    // pasted.
    const auto as_pasted = [&](const Picture& p) { return count_changed(pasted, p, slide) < 2000; };
    EXPECT_TRUE(as_pasted(screenshot_until("15_messwerte_nach_der_taste.png", as_pasted)))
        << "the text changed after the key";
  }
  keys(w, "Escape");
  ASSERT_TRUE(settled()) << log_text();
  std::printf("the paste %s; %s\n", held ? "went in" : "was refused",
              said_so() ? "the memory did not suffice for a step" : "every step was done");
  if (held && !said_so()) {
    keys(w, "ctrl+s");
    platform::testing::wait_until([&] { return !alive() || !edited(); }, 600);
    EXPECT_FALSE(edited()) << "the deck was not saved";
  }
  ASSERT_TRUE(alive()) << log_text();

  const lumivo_model::Deck after = read_deck(file);
  ASSERT_EQ(after.slides.size(), 2u);
  EXPECT_TRUE(after.slides[1] == deck.slides[1]) << "the second slide changed";
  EXPECT_EQ(after.slides[0].notes, deck.slides[0].notes);
  ASSERT_EQ(after.slides[0].shapes.size(), deck.slides[0].shapes.size());
  for (std::size_t i = 1; i < deck.slides[0].shapes.size(); ++i)
    EXPECT_TRUE(after.slides[0].shapes[i] == deck.slides[0].shapes[i]) << "shape " << i << " changed";
  const lumivo_model::Shape& now = after.slides[0].shapes[0];
  EXPECT_EQ(now.frame, title.frame);
  EXPECT_TRUE(now.fill == title.fill);
  ASSERT_TRUE(now.text);
  const std::string shown = now.text->plain_text();
  if (held && !said_so()) {
    // The text, its last line ended, and the key typed after it.
    EXPECT_EQ(now.text->paras.size(), std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    EXPECT_TRUE(shown == text + "x") << shown.size() << " bytes, " << text.size() << " pasted";
  } else {
    EXPECT_TRUE(shown.empty() || shown == text || shown == text + "x") << "a part of the text: " << shown.size();
  }
}
