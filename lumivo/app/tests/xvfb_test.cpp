// Runs the real program on a real X server (Xvfb, Mesa's software GL) with a
// temporary home folder, drives it with xdotool and a stand-in for the
// desktop's dialog program, and checks the files it writes. Screenshots stay
// under build/test/artefacts/lumivo_app/ for a person to look at.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/json.hpp"
#include "shared/platform/process.hpp"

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
    for (pid_t pid : spawned) {
      if (::waitpid(pid, nullptr, WNOHANG) != 0) continue;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  fs::path home() const { return dir.path() / "home"; }
  fs::path answer_file() const { return dir.path() / "answer"; }
  fs::path settings() const { return home() / ".config" / "Lumivo" / "einstellungen.json"; }
  void answer(const fs::path& p) { ASSERT_TRUE(platform::replace_file(answer_file(), p.string())); }

  std::vector<std::string> env() const {
    std::vector<std::string> e;
    for (const auto& v : display_env(x)) {
      for (const char* drop : {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "QUENLOFT_SYSTEMLEISTE=", "TALVO_SPRACHE=",
                               "QUENLOFT_DIALOGS="})
        if (v.rfind(drop, 0) == 0) goto skip;
      e.push_back(v);
    skip:;
    }
    e.push_back("HOME=" + home().string());
    e.push_back("TALVO_SPRACHE=de");
    e.push_back("QUENLOFT_DIALOGS=" + (dir.path() / "zenity").string());
    e.push_back("QUENLOFT_KEINE_UPDATES=1");
    return e;
  }

  // A program on the display, with its output captured.
  platform::Result<platform::RunResult> tool(std::vector<std::string> argv) const {
    platform::RunOptions o;
    o.time_limit = std::chrono::seconds(30);
    o.extra_env = {{"DISPLAY", x.display}};
    return platform::run_program(argv, o);
  }

  // The window with exactly this title, once the program has drawn a frame
  // with it.
  std::string wait_for_window(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
      auto r = tool({"xdotool", "search", "--name", "^" + title + "$"});
      if (r && r->exit_code == 0 && !r->out.empty()) return r->out.substr(0, r->out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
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

}  // namespace
