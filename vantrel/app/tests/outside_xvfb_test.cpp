// Vantrel with a real document on Xvfb while the desktop acts behind its back:
// its save dialog's helper ended from outside, its clipboard windows and
// those of the programs asking for the clipboard destroyed.

#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace {

gui::testing::OutsideCase vantrel_case() {
  gui::testing::OutsideCase c;
  c.program = VANTREL_PROGRAM;
  c.document = gui::testing::corpus_file("docx/document_endnotes.docx");
  c.copy = {"ctrl+a", "ctrl+c"};
  c.missing_locale = "tr_TR.UTF-8";  // German titles and file types are ASCII here
  return c;
}

class VantrelOutside : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "zenity"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    if (vantrel_case().document.empty()) GTEST_SKIP() << "the corpus is not here";
  }
};

TEST_F(VantrelOutside, ASaveDialogEndedFromOutsideIsACancel) {
  gui::testing::check_dialog_helper_ended_from_outside(vantrel_case());
}

TEST_F(VantrelOutside, ClipboardWindowsDestroyedByOthersEndNothing) {
  gui::testing::check_clipboard_windows_gone(vantrel_case());
}

TEST_F(VantrelOutside, SaveAsWorksInALocaleThatIsNotInstalled) {
  gui::testing::check_save_in_a_missing_locale(vantrel_case());
}

TEST_F(VantrelOutside, TenPrintPressesOpenOneViewer) {
  gui::testing::check_print_presses_open_one_viewer(vantrel_case());
}

TEST_F(VantrelOutside, PrintAnswersWhileTheViewerStaysOpen) {
  gui::testing::check_print_while_the_viewer_stays_open(vantrel_case());
}

}  // namespace
