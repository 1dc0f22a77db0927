// Tabrix with a real document on Xvfb while the desktop acts behind its back:
// its save dialog's helper ended from outside, its clipboard windows and
// those of the programs asking for the clipboard destroyed.

#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace {

gui::testing::OutsideCase tabrix_case() {
  gui::testing::OutsideCase c;
  c.program = TABRIX_PROGRAM;
  c.document = gui::testing::corpus_file("xlsx/spreadsheet_commentTest.xlsx");
  c.copy = {"ctrl+c"};
  c.missing_locale = "tr_TR.UTF-8";  // German titles and file types are ASCII here
  return c;
}

class TabrixOutside : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "zenity"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    if (tabrix_case().document.empty()) GTEST_SKIP() << "the corpus is not here";
  }
};

TEST_F(TabrixOutside, ASaveDialogEndedFromOutsideIsACancel) {
  gui::testing::check_dialog_helper_ended_from_outside(tabrix_case());
}

TEST_F(TabrixOutside, ClipboardWindowsDestroyedByOthersEndNothing) {
  gui::testing::check_clipboard_windows_gone(tabrix_case());
}

TEST_F(TabrixOutside, SaveAsWorksInALocaleThatIsNotInstalled) {
  gui::testing::check_save_in_a_missing_locale(tabrix_case());
}

TEST_F(TabrixOutside, TenPrintPressesOpenOneViewer) {
  gui::testing::check_print_presses_open_one_viewer(tabrix_case());
}

TEST_F(TabrixOutside, PrintAnswersWhileTheViewerStaysOpen) {
  gui::testing::check_print_while_the_viewer_stays_open(tabrix_case());
}

}  // namespace
