// Lumivo with a real document on Xvfb while the desktop acts behind its back:
// its save dialog's helper ended from outside, its clipboard windows and
// those of the programs asking for the clipboard destroyed.

#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace {

gui::testing::OutsideCase lumivo_case() {
  gui::testing::OutsideCase c;
  c.program = LUMIVO_PROGRAM;
  c.document = gui::testing::corpus_file("pptx/slideshow_63200.pptx");
  c.copy = {"ctrl+a", "ctrl+c"};
  return c;
}

class LumivoOutside : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "zenity"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    if (lumivo_case().document.empty()) GTEST_SKIP() << "the corpus is not here";
  }
};

TEST_F(LumivoOutside, ASaveDialogEndedFromOutsideIsACancel) {
  gui::testing::check_dialog_helper_ended_from_outside(lumivo_case());
}

TEST_F(LumivoOutside, ClipboardWindowsDestroyedByOthersEndNothing) {
  gui::testing::check_clipboard_windows_gone(lumivo_case());
}

TEST_F(LumivoOutside, SaveAsWorksInALocaleThatIsNotInstalled) {
  gui::testing::check_save_in_a_missing_locale(lumivo_case());
}

}  // namespace
