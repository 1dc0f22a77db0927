// Orbisk on Xvfb while the desktop acts behind its back: the file dialog of
// a new mail's "Anhängen" ended from outside, its clipboard windows and
// those of the programs asking for the clipboard destroyed.

#include <memory>

#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace {

// Points of the demo window (1440 x 900, centred on the test's 1400 x 900
// screen, so 20 px of it are left of the screen).
constexpr int kNewMail[] = {78, 159};
constexpr int kBody[] = {720, 280};
constexpr int kAttach[] = {894, 244};

gui::testing::OutsideCase orbisk_case() {
  gui::testing::OutsideCase c;
  c.program = std::string(QUENLOFT_BINARY_DIR) + "/orbisk/orbisk";
  c.args = {"--demo"};
  c.env = {"TALVO_SPRACHE=de"};
  // The first copy opens a new mail and writes its body; later ones copy it again.
  auto written = std::make_shared<bool>(false);
  c.copy_text = [written](gui::testing::OutsideRun& run) {
    if (!*written) {
      // Clicked until the new mail's card covers the reading pane: the
      // first frames of a sanitizer build come slowly.
      bool open = false;
      for (const auto until = gui::testing::deadline_in(20); !open && std::chrono::steady_clock::now() < until;) {
        if (!run.click(kNewMail[0], kNewMail[1])) return false;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        open = run.screen_pixel(1000, 600) == "srgb(255,253,249)";
      }
      if (!open) return false;
      if (!run.click(kBody[0], kBody[1]) || !gui::testing::type_fast("Angebot Dach", run.env())) return false;
      *written = true;
    }
    return run.click(kBody[0], kBody[1]) && run.keys({"ctrl+a", "ctrl+c"});
  };
  c.open_dialog = [](gui::testing::OutsideRun& run) { return run.click(kAttach[0], kAttach[1]); };
  return c;
}

class OrbiskOutside : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "zenity"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
  }
};

TEST_F(OrbiskOutside, AnAttachDialogEndedFromOutsideIsACancel) {
  gui::testing::check_dialog_helper_ended_from_outside(orbisk_case());
}

TEST_F(OrbiskOutside, ClipboardWindowsDestroyedByOthersEndNothing) {
  gui::testing::check_clipboard_windows_gone(orbisk_case());
}

}  // namespace
