// Tabrix's saves on a real X server under openbox, driven with xdotool: a
// workbook another program replaced after it was opened (each answer of the
// question, and the leftover of a killed save removed), a folder that
// refuses new files, and the save prompt's helper when Tabrix is killed.
// Screenshots are kept under build/test/artefacts/tabrix_app/.

#include <gtest/gtest.h>

#include <signal.h>

#include "shared/gui/tests/xvfb_saves.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
using gui::testing::SaveSession;

// Much of the helper's window is light: the question is on the screen,
// over the black root window.
bool shows_helper(const gui::testing::Picture& p, gui::testing::Area a) {
  const long area = long(a.x1 - a.x0) * long(a.y1 - a.y0);
  const long light = gui::testing::count_pixels(
      p, a, [](int r, int g, int b) { return gui::testing::grey_level(r, g, b) > 200; });
  return area > 20000 && light * 2 > area;
}

class TabrixSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "openbox"})
      if (!gui::testing::on_path(tool)) GTEST_SKIP() << tool << " is missing";
    if (!s.ready()) GTEST_SKIP() << "no Xvfb, openbox or zenity here";
    settle(s);
    SheetDoc workbook(tabrix_kern::Workbook::new_blank());
    workbook.edit([](EditScope e) { (void)tabrix_kern::set_cell_input(e.workbook, 0, 0, 1, "alt", 2026); });
    ASSERT_TRUE(save_file(workbook, file));
  }

  // German in the light look.
  static void settle(SaveSession& session) {
    fs::create_directories(session.home() / "appdata" / "Tabrix");
    ASSERT_TRUE(platform::replace_file(session.home() / "appdata" / "Tabrix" / "darstellung.json",
                                       R"({"erscheinungsbild":"hell","sprache":"de"})"));
  }
  // Starts Tabrix on the workbook and types a number into a cell.
  void start_and_edit(const std::string& number) { start_and_edit_in(s, number); }
  void start_and_edit_in(SaveSession& session, const std::string& number) {
    ASSERT_TRUE(session.start({TABRIX_PROGRAM, file.string()}, {"APPDATA=" + (session.home() / "appdata").string()}));
    ASSERT_FALSE(session.window().empty()) << "no window; its errors:\n" << session.errors();
    ASSERT_TRUE(session.title_has("Bericht.xlsx")) << session.title();
    edit_in(session, number);
  }
  void edit(const std::string& number) { edit_in(s, number); }
  static void edit_in(SaveSession& session, const std::string& number) {
    const auto w = session.window_area();
    ASSERT_TRUE(session.click((w.x0 + w.x1) / 2, (w.y0 + w.y1) / 2));
    ASSERT_TRUE(session.keys({"ctrl+Home"}));
    ASSERT_TRUE(session.type(number + "\n"));
    ASSERT_TRUE(session.title_has("(bearbeitet)")) << "the typing changed nothing: " << session.title();
  }
  static double a1_of(const fs::path& f) {
    auto read = open_file(f);
    return read ? tabrix_kern::cell_value(read->results, read->workbook, read->active_sheet, 0, 0).as_number() : -1;
  }
  // Ctrl+S, then the question's helper once it shows.
  pid_t save_and_wait_for_question(const std::string& shot) {
    EXPECT_TRUE(s.keys({"ctrl+s"}));
    const pid_t helper = s.helper_with("wurde von einem anderen Programm geändert.");
    if (helper <= 0) return helper;
    const auto args = SaveSession::helper_arguments(helper);
    EXPECT_NE(args.find("--title=„Bericht.xlsx“ wurde von einem anderen Programm geändert."), std::string::npos)
        << args;
    EXPECT_NE(args.find("--extra-button=Überschreiben"), std::string::npos) << args;
    const auto area = s.helper_area(helper);
    const auto p = s.shot_until(shot, [&](const auto& pic) { return shows_helper(pic, area); });
    EXPECT_TRUE(shows_helper(p, area)) << "the question is not on the screen";
    return helper;
  }
  bool file_is(const std::string& bytes, int seconds = 60) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (gui::testing::read_all(file) != bytes && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return gui::testing::read_all(file) == bytes;
  }

  SaveSession s{"tabrix_app"};
  fs::path file = s.docs() / "Bericht.xlsx";
};

TEST_F(TabrixSaves, AWorkbookAnotherProgramChangedIsOverwrittenCopiedOrKeptAsTheAnswerSays) {
  start_and_edit("42");
  const std::string theirs = gui::testing::read_all(file) + "von außen";
  ASSERT_TRUE(gui::testing::replace_from_outside(file, theirs));

  // Abbrechen (Escape): their version stays, the edit too.
  pid_t helper = save_and_wait_for_question("save_changed_question.png");
  ASSERT_GT(helper, 0) << "no question; errors:\n" << s.errors();
  ASSERT_TRUE(s.helper_keys(helper, {"Escape"}));
  ASSERT_TRUE(SaveSession::ended(helper, 60));
  EXPECT_TRUE(file_is(theirs, 2)) << "a cancelled question wrote the file";
  EXPECT_TRUE(s.title_has("(bearbeitet)", 10));

  // Überschreiben (the extra button, two to the left of the default one):
  // ours replaces theirs, and the leftover of an earlier killed save goes
  // with it.
  const fs::path leftover = gui::testing::plant_killed_save(file);
  helper = save_and_wait_for_question("save_changed_question_again.png");
  ASSERT_GT(helper, 0) << "no question the second time";
  ASSERT_TRUE(s.helper_keys(helper, {"shift+Tab", "shift+Tab", "Return"}));
  ASSERT_TRUE(SaveSession::ended(helper, 60));
  const auto deadline = gui::testing::deadline_in(60);
  while (gui::testing::read_all(file) == theirs && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto reread = open_file(file);
  ASSERT_TRUE(reread.has_value()) << "the workbook was not overwritten: " << reread.error();
  EXPECT_EQ(tabrix_kern::cell_value(reread->results, reread->workbook, reread->active_sheet, 0, 0).as_number(), 42);
  EXPECT_FALSE(fs::exists(leftover)) << "the killed save's leftover stays";
  EXPECT_EQ(gui::testing::folder_names(s.docs()), std::vector<std::string>{"Bericht.xlsx"});
  // The edited mark goes once the save is done, and does not come back.
  EXPECT_TRUE(s.title_lacks("(bearbeitet)"));
  EXPECT_FALSE(s.title_has("(bearbeitet)", 2));

  // Kopie sichern … (Enter): the copy is written, their new version stays.
  edit("7");
  const std::string theirs_again = gui::testing::read_all(file) + "noch einmal von außen";
  ASSERT_TRUE(gui::testing::replace_from_outside(file, theirs_again));
  const fs::path copy = s.docs() / "Bericht (Kopie).xlsx";
  s.answer_file_dialog(copy);
  helper = save_and_wait_for_question("save_changed_question_copy.png");
  ASSERT_GT(helper, 0) << "no question the third time";
  ASSERT_TRUE(s.helper_keys(helper, {"Return"}));
  EXPECT_TRUE(gui::testing::wait_for_file(copy, 90)) << "no copy; dialogs:\n" << s.dialogs_asked();
  EXPECT_NE(s.dialogs_asked().find("--filename=" + copy.string()), std::string::npos) << s.dialogs_asked();
  EXPECT_TRUE(file_is(theirs_again, 2)) << "the copy overwrote the original";
  EXPECT_TRUE(s.title_has("Bericht (Kopie).xlsx"));
  EXPECT_TRUE(s.alive());
}

// A workbook's print setup and a sheet's direction, which the program keeps
// without showing them, survive an edit and Ctrl+S, as openpyxl reads them.
TEST_F(TabrixSaves, PrintSetupAndDirectionSurviveAnEditAndCtrlS) {
  if (!gui::testing::on_path("python3")) GTEST_SKIP() << "no python3";
  fs::copy_file(fs::path(QUENLOFT_TEST_DATA) / "census" / "print_setup.xlsx", file,
                fs::copy_options::overwrite_existing);
  start_and_edit("42");
  ASSERT_TRUE(s.keys({"ctrl+s"}));
  ASSERT_TRUE(s.title_lacks("(bearbeitet)")) << "the save did not end: " << s.title();
  auto run = platform::run_program(
      {"/usr/bin/python3", "-c",
       "import sys, openpyxl\n"
       "wb = openpyxl.load_workbook(sys.argv[1])\n"
       "d, r = wb['Druck'], wb['Rechts']\n"
       "m, p = d.page_margins, d.page_setup\n"
       "print(d['A1'].value, m.left, m.right, m.top, m.bottom, m.header, m.footer, p.orientation, p.paperSize, p.scale)\n"
       "print(d.oddHeader.center.text, '|', d.oddFooter.right.text, '|', r.sheet_view.rightToLeft, d.sheet_view.rightToLeft)\n",
       file.string()});
  ASSERT_TRUE(run.has_value());
  if (run->err.find("No module named 'openpyxl'") != std::string::npos) GTEST_SKIP() << "no openpyxl";
  EXPECT_EQ(run->out, "42 1.2 0.9 1.5 1.1 0.4 0.35 landscape 9 85\nKopfzeile &D | Seite &P von &N | True None\n")
      << run->err;
  EXPECT_TRUE(s.alive());
}

// One workbook open in two programs: B saves, then A's Ctrl+S asks about
// the other program's change, and "Kopie sichern …" (Return) with the name
// the save dialog proposes (Return there too) writes A's version beside
// B's, which stays as B wrote it.
TEST_F(TabrixSaves, ACopyOfAWorkbookAnotherTabrixSavedGoesBesideIt) {
  start_and_edit("42");
  SaveSession b{"tabrix_app"};
  ASSERT_TRUE(b.ready());
  settle(b);
  start_and_edit_in(b, "7");
  ASSERT_TRUE(b.keys({"ctrl+s"}));
  ASSERT_TRUE(gui::testing::wait_until([&] { return a1_of(file) == 7; }, 90)) << "B did not save";
  const std::string theirs = gui::testing::read_all(file);

  s.accept_proposed_file();
  const pid_t helper = save_and_wait_for_question("two_programs_question.png");
  ASSERT_GT(helper, 0) << "no question; errors:\n" << s.errors();
  ASSERT_TRUE(s.helper_keys(helper, {"Return"}));
  const fs::path copy = s.docs() / "Bericht (Kopie).xlsx";
  EXPECT_TRUE(gui::testing::wait_until([&] { return a1_of(copy) == 42; }, 90))
      << "no copy of A's workbook; dialogs:\n" << s.dialogs_asked();
  EXPECT_TRUE(file_is(theirs, 2)) << "B's version was written over";
  EXPECT_TRUE(s.title_has("Bericht (Kopie).xlsx"));
  EXPECT_TRUE(s.alive());
  EXPECT_TRUE(b.alive());
}

TEST_F(TabrixSaves, AFolderThatRefusesNewFilesKeepsTheWorkbookAndSaysWhy) {
  start_and_edit("42");
  const std::string before = gui::testing::read_all(file);
  gui::testing::RefusingFolder locked(s.docs());
  if (!locked.ok()) GTEST_SKIP() << "the folder cannot be made to refuse new files here";
  ASSERT_TRUE(s.keys({"ctrl+s"}));
  // The reason in the interface's language too, not in the platform's English.
  const pid_t helper = s.helper_with("lässt keine neuen Dateien zu");
  ASSERT_GT(helper, 0) << "no message; dialogs:\n" << s.dialogs_asked() << "errors:\n" << s.errors();
  const auto args = SaveSession::helper_arguments(helper);
  EXPECT_NE(args.find("--title=Die Datei lässt sich nicht sichern."), std::string::npos) << args;
  EXPECT_NE(args.find("--text=Die Datei lässt sich nicht sichern: „Bericht.xlsx“ konnte nicht gespeichert werden: "
                      "Der Ordner „docs“ lässt keine neuen Dateien zu"),
            std::string::npos)
      << args;
  EXPECT_EQ(args.find("Couldn't"), std::string::npos) << args;
  const auto area = s.helper_area(helper);
  const auto p = s.shot_until("save_refused_folder.png", [&](const auto& pic) { return shows_helper(pic, area); });
  EXPECT_TRUE(shows_helper(p, area)) << "the message is not on the screen";
  EXPECT_EQ(gui::testing::read_all(file), before) << "the workbook was touched";
  EXPECT_EQ(gui::testing::folder_names(s.docs()), std::vector<std::string>{"Bericht.xlsx"});
  ASSERT_TRUE(s.helper_keys(helper, {"Return"}));
  ASSERT_TRUE(SaveSession::ended(helper, 60));
  EXPECT_TRUE(s.title_has("(bearbeitet)", 10)) << "the changes are still unsaved";
  EXPECT_TRUE(s.alive());
}

// Killed with its save prompt open, Tabrix takes the prompt with it.
TEST_F(TabrixSaves, TheSavePromptEndsWithAKilledTabrix) {
  start_and_edit("42");
  ASSERT_TRUE(s.keys({"ctrl+w"}));
  const pid_t helper = s.helper_with("Möchten Sie die Änderungen an „Bericht.xlsx“ sichern?");
  ASSERT_GT(helper, 0) << "no save prompt; dialogs:\n" << s.dialogs_asked();
  s.shot("save_prompt_before_kill.png");
  ASSERT_EQ(::kill(s.pid(), SIGKILL), 0);
  EXPECT_TRUE(SaveSession::ended(helper, 30)) << "the prompt outlived Tabrix";
  const auto light = [](const gui::testing::Picture& p) {
    return gui::testing::count_pixels(p, {0, 0, p.width, p.height},
                                      [](int r, int g, int b) { return gui::testing::grey_level(r, g, b) > 200; });
  };
  const auto p = s.shot_until("save_prompt_after_kill.png", [&](const auto& pic) { return light(pic) == 0; }, 30);
  EXPECT_EQ(light(p), 0) << "a window is still on the screen";
  if (!SaveSession::ended(helper, 0)) ::kill(helper, SIGKILL);
}

// Another program changed the workbook in place, to the same size and with
// its modification time put back: the save asks as for any other change.
TEST_F(TabrixSaves, AWorkbookChangedInPlaceWithItsTimePutBackIsNotOverwrittenUnasked) {
  start_and_edit("42");
  const std::string theirs = gui::testing::change_in_place_keeping_time(file);
  ASSERT_FALSE(theirs.empty());
  const pid_t helper = save_and_wait_for_question("save_in_place_question.png");
  ASSERT_GT(helper, 0) << "no question; errors:\n" << s.errors();
  ASSERT_TRUE(s.helper_keys(helper, {"Escape"}));
  ASSERT_TRUE(SaveSession::ended(helper, 60));
  EXPECT_TRUE(file_is(theirs, 2)) << "a cancelled question wrote the file";
  EXPECT_TRUE(s.title_has("(bearbeitet)", 10));
}

}  // namespace
}  // namespace tabrix_app
