// Vantrel's saves on a real X server under openbox, driven with xdotool: a
// document another program replaced after it was opened (each answer of the
// question, and the leftover of a killed save removed), and a folder that
// refuses new files, whose failure stays on the screen in a dialog.
// Screenshots are kept under build/test/artefacts/vantrel_app/.

#include <gtest/gtest.h>

#include "shared/gui/tests/xvfb_saves.hpp"
#include "vantrel/doc/load_save.hpp"
#include "vantrel/doc/markdown.hpp"
#include "vantrel/ui/chrome.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using gui::testing::SaveSession;

class VantrelSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
    ASSERT_TRUE(vantrel_doc::save_document(vantrel_doc::import_markdown("Dear reader,\n\nthe plan stands.\n"), file));
  }

  void start_and_edit(const std::string& text) { start_and_edit_in(s, text); }
  void start_and_edit_in(SaveSession& session, const std::string& text) {
    ASSERT_TRUE(session.start({VANTREL_PROGRAM, file.string()}, {"TALVO_SPRACHE=en"}));
    ASSERT_FALSE(session.window().empty()) << "no window; its errors:\n" << session.errors();
    ASSERT_TRUE(session.title_has("letter.docx - Vantrel")) << session.title();
    edit_in(session, text);
  }
  // Types at the end of the text.
  void edit(const std::string& text) { edit_in(s, text); }
  static void edit_in(SaveSession& session, const std::string& text) {
    const auto w = session.window_area();
    ASSERT_TRUE(session.click((w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2));
    ASSERT_TRUE(session.keys({"ctrl+End"}));
    ASSERT_TRUE(session.type(text));
  }
  // A dialog's card over the window, dimmed since `before`.
  bool dialog_shown(const gui::testing::Picture& before, const gui::testing::Picture& p) {
    const gui::Color32 card = vantrel_ui::chrome_palette(false, false).panel();
    return gui::testing::dimmed_since(before, p) &&
           gui::testing::count_colour(p, {0, 0, p.width, p.height}, {card.r, card.g, card.b}, 3) > 15000;
  }
  // Ctrl+S, then the screen once it shows a dialog over the window.
  gui::testing::Picture save_and_wait_for_dialog(const std::string& shot) {
    undimmed = s.shot(shot);
    EXPECT_TRUE(s.keys({"ctrl+s"}));
    const auto p = s.shot_until(shot, [&](const auto& pic) { return dialog_shown(undimmed, pic); });
    EXPECT_TRUE(dialog_shown(undimmed, p)) << "no dialog over the window; errors:\n" << s.errors();
    return p;
  }
  bool dialog_gone(const std::string& shot) {
    return !dialog_shown(undimmed, s.shot_until(shot, [&](const auto& pic) { return !dialog_shown(undimmed, pic); }));
  }
  gui::testing::Picture undimmed;  // the screen before the last dialog
  std::string saved_text(const fs::path& f) {
    auto doc = vantrel_doc::load_document(f);
    return doc ? doc->plain_text() : std::string();
  }
  bool file_changes_from(const std::string& bytes, int seconds = 60) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (gui::testing::read_all(file) == bytes && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return gui::testing::read_all(file) != bytes;
  }

  SaveSession s{"vantrel_app"};
  fs::path file = s.docs() / "letter.docx";
};

TEST_F(VantrelSaves, ADocumentAnotherProgramChangedIsOverwrittenCopiedOrKeptAsTheAnswerSays) {
  start_and_edit(" Yours");
  const std::string theirs = gui::testing::read_all(file) + "from outside";
  ASSERT_TRUE(gui::testing::replace_from_outside(file, theirs));

  // Cancel (Escape): their version stays.
  save_and_wait_for_dialog("save_changed_question.png");
  ASSERT_TRUE(s.keys({"Escape"}));
  EXPECT_TRUE(dialog_gone("save_changed_cancelled.png"));
  EXPECT_EQ(gui::testing::read_all(file), theirs) << "a cancelled question wrote the file";

  // Overwrite (the lone button at the left): ours replaces theirs, and the
  // leftover of an earlier killed save goes with it.
  const fs::path leftover = gui::testing::plant_killed_save(file);
  const auto asked = save_and_wait_for_dialog("save_changed_question_again.png");
  const gui::Color32 fill = vantrel_ui::chrome_palette(false, false).panel();
  const auto card = gui::testing::colour_box(asked, s.window_area(), {fill.r, fill.g, fill.b});
  ASSERT_TRUE(s.click(card.x0 + 20 + 40, card.y1 - 20 - 14));
  ASSERT_TRUE(file_changes_from(theirs)) << "Overwrite wrote nothing";
  EXPECT_NE(saved_text(file).find("the plan stands. Yours"), std::string::npos) << saved_text(file);
  EXPECT_FALSE(fs::exists(leftover)) << "the killed save's leftover stays";
  EXPECT_EQ(gui::testing::folder_names(s.docs()), std::vector<std::string>{"letter.docx"});

  // Save a Copy… (Enter): the copy is written, their new version stays.
  edit(" truly");
  const std::string theirs_again = gui::testing::read_all(file) + "again from outside";
  ASSERT_TRUE(gui::testing::replace_from_outside(file, theirs_again));
  const fs::path copy = s.docs() / "letter-copy.docx";
  s.answer_file_dialog(copy);
  save_and_wait_for_dialog("save_changed_question_copy.png");
  ASSERT_TRUE(s.keys({"Return"}));
  ASSERT_TRUE(gui::testing::wait_for_file(copy, 90)) << "no copy; dialogs:\n" << s.dialogs_asked();
  EXPECT_NE(saved_text(copy).find("Yours truly"), std::string::npos) << saved_text(copy);
  EXPECT_EQ(gui::testing::read_all(file), theirs_again) << "the copy overwrote the original";
  EXPECT_TRUE(s.title_has("letter-copy.docx - Vantrel"));
  EXPECT_TRUE(s.alive());
}

// Another program changed the document in place, to the same size and with
// its modification time put back: the save asks as for any other change.
TEST_F(VantrelSaves, ADocumentChangedInPlaceWithItsTimePutBackIsNotOverwrittenUnasked) {
  start_and_edit(" Yours");
  const std::string theirs = gui::testing::change_in_place_keeping_time(file);
  ASSERT_FALSE(theirs.empty());
  save_and_wait_for_dialog("save_in_place_question.png");
  ASSERT_TRUE(s.keys({"Escape"}));
  EXPECT_TRUE(dialog_gone("save_in_place_cancelled.png"));
  EXPECT_EQ(gui::testing::read_all(file), theirs) << "a cancelled question wrote the file";
}

// One document open in two programs: B saves, then A's Ctrl+S asks about
// the other program's change, and "Save a Copy…" (Return) with the name the
// save dialog proposes (Return there too) writes A's version beside B's,
// which stays as B wrote it.
TEST_F(VantrelSaves, ACopyOfADocumentAnotherVantrelSavedGoesBesideIt) {
  start_and_edit(" Yours");
  SaveSession b{"vantrel_app"};
  ASSERT_TRUE(b.ready());
  start_and_edit_in(b, " Regards");
  ASSERT_TRUE(b.keys({"ctrl+s"}));
  ASSERT_TRUE(gui::testing::wait_until([&] { return saved_text(file).find("Regards") != std::string::npos; }, 90))
      << "B did not save";
  const std::string theirs = gui::testing::read_all(file);

  s.accept_proposed_file();
  save_and_wait_for_dialog("two_programs_question.png");
  ASSERT_TRUE(s.keys({"Return"}));
  const fs::path copy = s.docs() / "letter (Copy).docx";
  EXPECT_TRUE(gui::testing::wait_until([&] { return saved_text(copy).find("Yours") != std::string::npos; }, 90))
      << "no copy of A's text; dialogs:\n" << s.dialogs_asked();
  EXPECT_EQ(gui::testing::read_all(file), theirs) << "B's version was written over";
  EXPECT_TRUE(s.title_has("letter (Copy).docx - Vantrel"));
  EXPECT_TRUE(s.alive());
  EXPECT_TRUE(b.alive());
}

TEST_F(VantrelSaves, AFolderThatRefusesNewFilesShowsWhyInADialog) {
  start_and_edit(" Yours");
  const std::string before = gui::testing::read_all(file);
  gui::testing::RefusingFolder locked(s.docs());
  if (!locked.ok()) GTEST_SKIP() << "the folder cannot be made to refuse new files here";
  save_and_wait_for_dialog("save_failed_dialog.png");
  EXPECT_EQ(gui::testing::read_all(file), before);
  EXPECT_EQ(gui::testing::folder_names(s.docs()), std::vector<std::string>{"letter.docx"});
  ASSERT_TRUE(s.keys({"Return"}));
  EXPECT_TRUE(dialog_gone("save_failed_dialog_closed.png"));
  EXPECT_TRUE(s.alive());
}

}  // namespace
}  // namespace vantrel_app
