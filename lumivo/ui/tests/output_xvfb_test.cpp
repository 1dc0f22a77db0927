// The real program on a real X server (Xvfb) exports a five-slide deck as
// pictures and shows the print dialog: the command palette opens "Als Bilder exportieren", Enter
// exports into the folder a stand-in for the desktop's dialog program
// answers, and ImageMagick reads the files. Screenshots stay under
// build/test/artefacts/lumivo_ui/.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/model/file/native.hpp"
#include "lumivo/model/templates.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

class LumivoOutputXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "identify"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-output-xvfb-"));
    fs::create_directories(out());
    fs::create_directories(dir.path() / "home" / ".config" / "Lumivo");
    lumivo_edit::Prefs prefs;
    prefs.lang = "de";
    prefs.asked_layout = true;
    ASSERT_TRUE(platform::replace_file(dir.path() / "home" / ".config" / "Lumivo" / "einstellungen.json",
                                       lumivo_edit::serialize_prefs(prefs)));
    ASSERT_TRUE(platform::replace_file(dir.path() / "zenity", "#!/bin/sh\nprintf '%s\\n' '" + out().string() +
                                                                  "'\nexit 0\n"));
    fs::permissions(dir.path() / "zenity", fs::perms::owner_all);

    lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
    deck.slides[0].shapes[0].text->set_text_keep_styles("Quartalsbericht");
    while (deck.slides.size() < 5) {
      lumivo_model::Slide slide;
      slide.id = deck.new_id();
      slide.layout = deck.slides[0].layout;
      deck.slides.push_back(slide);
    }
    auto bytes = lumivo_model::save_native(deck);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::replace_file(
        deck_file(), std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
  }
  void TearDown() override {
    gui::testing::kill_all(spawned);
  }

  fs::path deck_file() const { return dir.path() / "Bericht.lumivo"; }
  fs::path out() const { return dir.path() / "bilder"; }

  std::vector<std::string> env() const {
    std::vector<std::string> e = gui::testing::display_env_without(
        x, {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_SPRACHE=", "QUENLOFT_DIALOGS="});
    e.push_back("HOME=" + (dir.path() / "home").string());
    e.push_back("TALVO_SPRACHE=de");
    e.push_back("QUENLOFT_DIALOGS=" + (dir.path() / "zenity").string());
    e.push_back("QUENLOFT_KEINE_UPDATES=1");
    return e;
  }

  platform::Result<platform::RunResult> tool(std::vector<std::string> argv) const {
    return gui::testing::on_display(x.display, std::move(argv));
  }

  std::string wait_for_window(const std::string& title) {
    if (std::string id = gui::testing::wait_for_window_titled(x.display, title); !id.empty()) return id;
    return {};
  }

  void keys(const std::string& window, std::vector<std::string> args) {
    ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
    args.insert(args.begin(), "xdotool");
    ASSERT_TRUE(tool(args));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  void screenshot(const std::string& name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const fs::path shots = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_ui";
    fs::create_directories(shots);
    fs::remove(shots / name);
    EXPECT_TRUE(tool({"import", "-window", "root", (shots / name).string()})) << name;
  }

  Xvfb x;
  platform::TempFolder dir;
  std::vector<pid_t> spawned;
};

TEST_F(LumivoOutputXvfb, ExportsEverySlideAsPng) {
  const pid_t pid = spawn({LUMIVO_PROGRAM, deck_file().string()}, env());
  ASSERT_GT(pid, 0);
  spawned.push_back(pid);
  const std::string window = wait_for_window("Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  std::this_thread::sleep_for(std::chrono::seconds(3));  // the fonts are read

  keys(window, {"key", "--clearmodifiers", "ctrl+shift+p"});
  keys(window, {"type", "--delay", "40", "Als Bilder"});
  keys(window, {"key", "Return"});
  screenshot("export_pictures_dialog.png");
  keys(window, {"key", "Return"});

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const fs::path last = out() / "Bericht Folie 5.png";
  while (!fs::exists(last) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  screenshot("export_pictures_done.png");
  for (int i = 1; i <= 5; ++i) {
    const fs::path file = out() / ("Bericht Folie " + std::to_string(i) + ".png");
    ASSERT_TRUE(fs::exists(file)) << file;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // written through a rename: whole
    auto r = tool({"identify", "-format", "%m %w %h", file.string()});
    ASSERT_TRUE(r && r->exit_code == 0) << file;
    EXPECT_EQ(r->out, "PNG 1920 1080") << file;
  }
  EXPECT_FALSE(fs::exists(out() / "Bericht Folie 6.png"));

  // Ctrl+P opens the print dialog; Escape closes it without printing.
  keys(window, {"key", "--clearmodifiers", "ctrl+p"});
  screenshot("print_dialog.png");
  keys(window, {"key", "Escape"});
}

}  // namespace
