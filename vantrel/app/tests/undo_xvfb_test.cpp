// Undo in the real window, under a window manager: opening and closing the
// header without an edit leaves every earlier step within reach, and Ctrl+Z
// takes them back one by one into the saved file.

#include "vantrel/app/tests/real_window.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using test::docx_paragraphs;

class UndoWindow : public test::RealWindow {};

TEST_F(UndoWindow, TheHeaderOpenedAndClosedKeepsTheStepsBeforeIt) {
  window_manager();
  start({"--leer"}, "de");
  ASSERT_FALSE(wait_for_window("Dokument1 - Vantrel").empty());
  type_keys("Third.\nFourth.");
  command("Kopfzeile");
  shot("undo_header_open.png");
  key("Escape");
  key("ctrl+z");
  shot("undo_once.png");
  const fs::path once = home / "undo_once.docx";
  ASSERT_TRUE(save_as(once));
  EXPECT_EQ(docx_paragraphs(once), (std::vector<std::string>{"Third.", ""})) << "Fourth. is taken back";

  // The steps before it are within reach too: Enter, then the first line.
  key("ctrl+z");
  key("ctrl+z");
  const fs::path all = home / "undo_all.docx";
  ASSERT_TRUE(save_as(all));
  EXPECT_EQ(docx_paragraphs(all), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace vantrel_app
