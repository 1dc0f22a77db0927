// The dialogs on a real X server (Xvfb): every dialog in a real window in
// German and English, light and dark, one screenshot each under
// build/test/artefacts/lumivo_ui/; and the real program asked to close with
// unsaved changes, which must never lose them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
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

// The dialogs in the order the demo shows them.
constexpr const char* kDialogs[] = {
    "message", "save-changes", "save-location", "find", "replace",
    "insert-table", "symbol", "chart-data", "link", "rename-section", "header-footer", "accessibility",
    "slide-show-setup", "rehearsal", "palette", "print", "export-pictures"};

class DialogXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-dialog-xvfb-"));
    fs::create_directories(dir.path() / "home" / ".config" / "Lumivo");
    lumivo_edit::Prefs prefs;
    prefs.lang = "de";
    prefs.asked_layout = true;
    ASSERT_TRUE(platform::replace_file(dir.path() / "home" / ".config" / "Lumivo" / "einstellungen.json",
                                       lumivo_edit::serialize_prefs(prefs)));
    // The desktop's dialog program: logs what it was asked and cancels.
    ASSERT_TRUE(platform::replace_file(dir.path() / "zenity", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" +
                                                                  (dir.path() / "dialogs.log").string() +
                                                                  "'\nexit 1\n"));
    fs::permissions(dir.path() / "zenity", fs::perms::owner_all);
  }
  void TearDown() override {
    for (pid_t pid : spawned) {
      if (::waitpid(pid, nullptr, WNOHANG) != 0) continue;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  std::vector<std::string> env() const {
    std::vector<std::string> e;
    for (const auto& v : display_env(x)) {
      bool drop = false;
      for (const char* d : {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_SPRACHE=", "QUENLOFT_DIALOGS="})
        drop = drop || v.rfind(d, 0) == 0;
      if (!drop) e.push_back(v);
    }
    e.push_back("HOME=" + (dir.path() / "home").string());
    e.push_back("TALVO_SPRACHE=de");
    e.push_back("QUENLOFT_DIALOGS=" + (dir.path() / "zenity").string());
    e.push_back("QUENLOFT_KEINE_UPDATES=1");
    return e;
  }

  pid_t start(std::vector<std::string> args) {
    const pid_t pid = spawn(args, env());
    if (pid > 0) spawned.push_back(pid);
    return pid;
  }

  platform::Result<platform::RunResult> tool(std::vector<std::string> argv) const {
    return on_display(x.display, std::move(argv));
  }

  bool key(const std::string& window, const std::string& combo) {
    return tool({"xdotool", "windowfocus", "--sync", window}) &&
           tool({"xdotool", "key", "--clearmodifiers", combo});
  }

  // The screen as it is once the next frames are drawn, kept under `name`.
  void screenshot(const std::string& name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the card settles on its centre
    const fs::path shot = dir.path() / "shot.png";
    ASSERT_TRUE(tool({"import", "-window", "root", shot.string()})) << name;
    EXPECT_TRUE(keep_artefact(shot, fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_ui", name)) << name;
  }

  // Every dialog of the demo in one language and look.
  void every_dialog(const std::string& lang, const std::string& look) {
    ASSERT_GT(start({LUMIVO_DIALOG_DEMO, lang, look}), 0);
    for (std::size_t i = 0; i < std::size(kDialogs); ++i) {
      char title[64];
      std::snprintf(title, sizeof title, "dlg-%02zu-%s", i, kDialogs[i]);
      const std::string window = wait_for_window_titled(x.display, title);
      ASSERT_FALSE(window.empty()) << "no window titled " << title;
      screenshot("dialog_" + lang + "_" + look + "_" + kDialogs[i] + ".png");
      if (i + 1 < std::size(kDialogs)) ASSERT_TRUE(key(window, "F9"));
    }
  }

  Xvfb x;
  platform::TempFolder dir;
  std::vector<pid_t> spawned;
};

TEST_F(DialogXvfb, EveryDialogGermanLight) { every_dialog("de", "light"); }
TEST_F(DialogXvfb, EveryDialogGermanDark) { every_dialog("de", "dark"); }
TEST_F(DialogXvfb, EveryDialogEnglishLight) { every_dialog("en", "light"); }
TEST_F(DialogXvfb, EveryDialogEnglishDark) { every_dialog("en", "dark"); }

// Closing with unsaved changes asks; "Abbrechen" (here Escape) keeps the
// window and its changes, and "Sichern" (Enter) writes the file and then
// closes.
TEST_F(DialogXvfb, ClosingWithUnsavedChangesAsksAndSavesFirst) {
  lumivo_model::Deck deck = lumivo_model::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  deck.slides[0].shapes[0].text->set_text_keep_styles("Bericht");
  const fs::path file = dir.path() / "Bericht.lumivo";
  auto bytes = lumivo_model::save_native(deck);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(platform::replace_file(file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));

  const pid_t pid = start({LUMIVO_PROGRAM, file.string()});
  ASSERT_GT(pid, 0);
  std::string window = wait_for_window_titled(x.display, "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  // Ctrl+Shift+M adds a slide: the document has unsaved changes.
  ASSERT_TRUE(key(window, "ctrl+shift+m"));
  window = wait_for_window_titled(x.display, "Bericht \\(bearbeitet\\)");
  ASSERT_FALSE(window.empty()) << "the new slide did not mark the document";

  ASSERT_TRUE(key(window, "ctrl+w"));
  screenshot("save_prompt_on_close.png");
  ASSERT_TRUE(key(window, "Escape"));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "Abbrechen keeps the window";
  EXPECT_FALSE(wait_for_window_titled(x.display, "Bericht \\(bearbeitet\\)", 10).empty()) << "and its changes";

  ASSERT_TRUE(key(window, "ctrl+w"));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(key(window, "Return"));
  EXPECT_EQ(wait_for(pid, 90), 0) << "saved, then closed";
  auto saved = platform::read_file(file, 1 << 24);
  ASSERT_TRUE(saved);
  auto reread = lumivo_model::load_native(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(saved->data()), saved->size()));
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->slides.size(), 2u) << "the new slide was saved before the window closed";
}

}  // namespace
