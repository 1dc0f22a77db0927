#include "tabrix/app/sheet_app.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "shared/gui/headless.hpp"
#include "shared/platform/tests/patience.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/native_dialogs.hpp"
#include "tabrix/app/sample.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/workbook/edit.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;

class TabrixAppWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = ui_language_byte();
    set_ui_language(Language::German);
    talvo_fenster::detail::reset_window_state();
    gui::Options o;
    o.headless = true;
    ctx = std::move(*gui::Context::create(o));
    SheetDoc sample(build_sample_workbook());
    ASSERT_TRUE(save_file(sample, dir / "Bericht.xlsx"));
    test::write_text(dir / "Liste.csv", "a;b\n1;2\n");
    test::write_text(dir / "kaputt.xlsx", "kein Paket");
  }
  void TearDown() override {
    talvo_fenster::detail::reset_window_state();
    set_ui_language_byte(saved);
  }
  std::unique_ptr<SheetApp> app_with(SheetDoc doc) { return SheetApp::init(*ctx, std::move(doc)); }
  std::size_t window_requests() { return talvo_fenster::take_window_requests().size(); }

  test::TempDir dir;
  test::EnvGuard env;
  std::unique_ptr<gui::Context> ctx;
  std::uint8_t saved = 0;
};

TEST_F(TabrixAppWindow, OpeningAFileHereOrInANewWindow) {
  test::FakeDialogs dialogs(dir.path, env);
  // An untouched new document is replaced.
  auto app = app_with(SheetDoc(tabrix_kern::Workbook::new_blank()));
  app->open_path(*ctx, dir / "Bericht.xlsx");
  EXPECT_EQ(app->doc.path, dir / "Bericht.xlsx");
  EXPECT_EQ(window_requests(), 0u);
  // The document's own file again: nothing.
  app->open_path(*ctx, dir / "Bericht.xlsx");
  EXPECT_EQ(window_requests(), 0u);
  // Another file while a saved document is shown: a new window.
  app->open_path(*ctx, dir / "Liste.csv");
  EXPECT_EQ(window_requests(), 1u);
  EXPECT_EQ(app->doc.path, dir / "Bericht.xlsx");

  // A modified untitled document opens further files elsewhere.
  auto modified = app_with(SheetDoc(tabrix_kern::Workbook::new_blank()));
  modified->doc.edit([](EditScope) {});
  modified->open_path(*ctx, dir / "Liste.csv");
  EXPECT_EQ(window_requests(), 1u);

  // A file that does not open: a message box, the document stays.
  auto untouched = app_with(SheetDoc(tabrix_kern::Workbook::new_blank()));
  const std::uint64_t id = untouched->doc.doc_id;
  untouched->open_path(*ctx, dir / "kaputt.xlsx");
  EXPECT_EQ(untouched->doc.doc_id, id);
  ASSERT_EQ(dialogs.calls(), 1);
  EXPECT_TRUE(dialogs.call_has(1, "--title=Die Datei lässt sich nicht öffnen."));
}

TEST_F(TabrixAppWindow, SaveAsksOnlyWhenItMust) {
  test::FakeDialogs dialogs(dir.path, env);
  // From Bericht.xlsx: written in place, no dialog.
  auto report = app_with(*open_file(dir / "Bericht.xlsx"));
  report->doc.edit([](EditScope s) { (void)tabrix_kern::set_cell_input(s.workbook, 0, 20, 0, "neu", 2026); });
  EXPECT_TRUE(report->save(false));
  EXPECT_EQ(dialogs.calls(), 0);
  EXPECT_FALSE(report->doc.modified);

  // From Liste.csv: asks, offering Liste.xlsx; the document then belongs to it.
  const fs::path xlsx = dir / "Liste.xlsx";
  dialogs.answers({"0 " + xlsx.string()});
  auto list = app_with(*open_file(dir / "Liste.csv"));
  EXPECT_TRUE(list->save(false));
  ASSERT_EQ(dialogs.calls(), 1);
  EXPECT_TRUE(dialogs.call_has(1, "--filename=" + xlsx.string())) << "in the folder of Liste.csv";
  EXPECT_TRUE(dialogs.call_has(1, "--file-filter=Excel-Arbeitsmappe | *.xlsx"));
  EXPECT_TRUE(dialogs.call_has(1, "--title=Sichern unter")) << "the dialog is not named after its program";
  EXPECT_EQ(list->doc.path, xlsx);

  // Cancelling the dialog changes nothing.
  auto untitled = app_with(SheetDoc(tabrix_kern::Workbook::new_blank()));
  untitled->doc.edit([](EditScope) {});
  EXPECT_FALSE(untitled->save(false));
  EXPECT_TRUE(dialogs.call_has(2, "--filename=Ohne Titel.xlsx"));
  EXPECT_TRUE(untitled->doc.modified);
}

// Another program replaced the workbook after it was opened: a save asks
// before it replaces that version, and each answer does what it says.
TEST_F(TabrixAppWindow, AFileAnotherProgramChangedIsNotOverwrittenUnasked) {
  const fs::path file = dir / "Bericht.xlsx";
  const fs::path copy = dir / "Bericht (Kopie).xlsx";
  const std::string theirs = test::read_text(file) + "von außen";
  struct Case {
    std::vector<std::string> answers;  // the question's, then the save dialog's
    bool saved;
    std::string original;  // "ours" or "theirs" afterwards
    bool copied;
    bool refused = false;  // the copy's name was the file's own: a message says so
  } cases[] = {
      {{"1"}, false, "theirs", false},                       // Abbrechen
      {{"1 Überschreiben"}, true, "ours", false},            // the extra button
      {{"0", "0 " + copy.string()}, true, "theirs", true},   // Kopie sichern …
      {{"0", "0 " + file.string()}, false, "theirs", false, true},  // … over the changed file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    test::FakeDialogs dialogs(dir.path, env);
    fs::remove(dir / "dialogs" / "count");
    fs::remove(copy);
    SheetDoc sample(build_sample_workbook());
    ASSERT_TRUE(save_file(sample, file));
    auto app = app_with(*open_file(file));
    app->doc.edit([](EditScope s) { (void)tabrix_kern::set_cell_input(s.workbook, 0, 20, 0, "neu", 2026); });
    ASSERT_TRUE(platform::replace_file(file, theirs));  // another program's save
    dialogs.answers(c.answers);

    EXPECT_EQ(app->save(false), c.saved);
    ASSERT_GE(dialogs.calls(), 1);
    EXPECT_TRUE(dialogs.call_has(1, "--title=„Bericht.xlsx“ wurde von einem anderen Programm geändert."));
    EXPECT_TRUE(dialogs.call_has(1, "--ok-label=Kopie sichern …"));
    EXPECT_TRUE(dialogs.call_has(1, "--extra-button=Überschreiben"));
    EXPECT_TRUE(dialogs.call_has(1, "--cancel-label=Abbrechen"));
    const bool theirs_kept = test::read_text(file) == theirs;
    EXPECT_EQ(theirs_kept, c.original == "theirs");
    EXPECT_EQ(fs::exists(copy), c.copied);
    if (c.copied || c.refused) { EXPECT_TRUE(dialogs.call_has(2, "--filename=" + copy.string())); }
    EXPECT_EQ(dialogs.calls(), c.refused ? 3 : int(c.answers.size()));
    if (c.refused) {
      EXPECT_TRUE(dialogs.call_has(3, "--text=„Bericht.xlsx“ hat ein anderes Programm geändert; die Kopie wird nicht "
                                      "darüber gesichert. Bitte wählen Sie einen anderen Namen, zum Beispiel "
                                      "„Bericht (Kopie).xlsx“."));
    }
    EXPECT_EQ(app->doc.modified, !c.saved);
    if (c.copied) { EXPECT_EQ(app->doc.path, copy); }
    if (!c.saved) continue;
    // The version just written is the document's own: the next save asks nothing.
    const int asked = dialogs.calls();
    EXPECT_TRUE(app->save(false));
    EXPECT_EQ(dialogs.calls(), asked);
  }
}

TEST_F(TabrixAppWindow, AWorkbookWithLossesIsSavedAsACopy) {
  test::FakeDialogs dialogs(dir.path, env);
  tabrix_kern::Workbook lossy = open_file(dir / "Bericht.xlsx")->workbook;
  lossy.import_codes = {9};
  auto app = app_with(SheetDoc(std::move(lossy), dir / "Bericht.xlsx"));
  EXPECT_EQ(app->copy_file_name(), "Bericht (Kopie).xlsx");
  const fs::path copy = dir / "Bericht (Kopie).xlsx";
  dialogs.answers({"0 " + copy.string()});
  EXPECT_TRUE(app->save(false));
  EXPECT_TRUE(dialogs.call_has(1, "--filename=" + copy.string()));
  EXPECT_EQ(app->doc.path, copy);
  EXPECT_FALSE(app->doc.save_as_copy);
  EXPECT_TRUE(app->save(false));  // straight to the copy now
  EXPECT_EQ(dialogs.calls(), 1);
}

// A macro workbook's name typed into the save dialog: the workbook, which
// has no macros, is written under the .xlsx name; the dialog confirmed only
// the .xlsm name, so an .xlsx file of that name stays and the workbook goes
// beside it.
TEST_F(TabrixAppWindow, AMacroWorkbookNameIsSavedAsAnXlsxThatOverwritesNothing) {
  test::FakeDialogs dialogs(dir.path, env);
  auto app = app_with(SheetDoc(tabrix_kern::Workbook::new_blank()));
  test::write_text(dir / "Plan.xlsx", "anderes");
  dialogs.answers({"0 " + (dir / "Makros.xlsm").string(), "0 " + (dir / "Plan.xlsm").string()});
  EXPECT_TRUE(app->save(true));
  EXPECT_FALSE(fs::exists(dir / "Makros.xlsm"));
  EXPECT_EQ(app->doc.path, dir / "Makros.xlsx");
  EXPECT_TRUE(fs::exists(dir / "Makros.xlsx"));
  EXPECT_TRUE(app->save(true));
  EXPECT_EQ(test::read_text(dir / "Plan.xlsx"), "anderes");
  EXPECT_EQ(app->doc.path, dir / "Plan (2).xlsx");
  EXPECT_TRUE(fs::exists(dir / "Plan (2).xlsx"));
}

TEST(TabrixAppUpdates, TheUserAgentNamesThisSystem) { EXPECT_EQ(update_user_agent(), "Tabrix/1.0.0 (Linux)"); }

TEST_F(TabrixAppWindow, TheDialogsHaveTitlesInTheInterfaceLanguage) {
  test::FakeDialogs dialogs(dir.path, env);
  set_ui_language(Language::English);
  EXPECT_FALSE(sheet_open_dialog());
  EXPECT_TRUE(dialogs.call_has(1, "--title=Open"));
  EXPECT_TRUE(dialogs.call_has(1, "--file-filter=Spreadsheets | *.xlsx *.xlsm *.csv *.tsv *.txt"));
  EXPECT_FALSE(sheet_save_dialog("Plan", "pdf"));
  EXPECT_TRUE(dialogs.call_has(2, "--title=Export as PDF"));
  EXPECT_FALSE(sheet_save_dialog("Plan", "csv"));
  EXPECT_TRUE(dialogs.call_has(3, "--title=Export Sheet as CSV"));
}

TEST_F(TabrixAppWindow, SavingToAnotherFileEndsTheCloudLink) {
  test::FakeDialogs dialogs(dir.path, env);
  auto app = app_with(SheetDoc(tabrix_kern::Workbook::new_blank()));
  app->doc.cloud_file = CloudFileLink{"id", "Wolke.xlsx", 1};
  app->doc.cloud_pending = true;
  EXPECT_EQ(app->document_title(), "Wolke.xlsx");
  dialogs.answers({"0 " + (dir / "Lokal.xlsx").string()});
  EXPECT_TRUE(app->save(true));
  EXPECT_FALSE(app->doc.cloud_file.has_value());
  EXPECT_FALSE(app->doc.cloud_pending);
  EXPECT_EQ(app->document_title(), "Lokal.xlsx");
}

// Printing writes the sheet's PDF into a folder only the user may enter and
// hands its absolute path, alone, to the desktop's opener.
TEST_F(TabrixAppWindow, PrintHandsOneAbsolutePathToTheOpener) {
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  test::write_text(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" +
                                          (dir / "opened.txt").string() + "\"; done\n");
  ::chmod((bin / "xdg-open").c_str(), 0755);
  env.set("PATH", bin.string() + ":" + std::getenv("PATH"));
  env.set("XDG_RUNTIME_DIR", (dir / "runtime").string());
  fs::create_directories(dir / "runtime");
  ::chmod((dir / "runtime").c_str(), 0700);

  auto app = app_with(*open_file(dir / "Bericht.xlsx"));
  app->doc.workbook.sheets[0].name = "Jan/../Feb";  // no way out of the folder
  app->export_pdf(true);
  app->export_pdf(true);  // the same file again
  // The openers run on their own; both note their path.
  std::string opened;
  EXPECT_TRUE(platform::testing::wait_until([&] {
    opened = test::read_text(dir / "opened.txt");
    return std::count(opened.begin(), opened.end(), '\n') >= 2;
  }, 60));
  std::vector<std::string> lines;
  std::stringstream in(opened);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u) << opened;
  EXPECT_EQ(lines[0], lines[1]);
  const fs::path pdf = lines[0];
  EXPECT_TRUE(pdf.is_absolute());
  EXPECT_EQ(pdf.filename(), "Bericht (Jan_.._Feb).pdf");
  EXPECT_TRUE(test::read_text(pdf).starts_with("%PDF-"));
  struct stat st{};
  ASSERT_EQ(::stat(pdf.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TabrixAppWindow, ExportProposesTheTitleStem) {
  test::FakeDialogs dialogs(dir.path, env);
  auto app = app_with(SheetDoc(tabrix_kern::Workbook::new_blank()));
  app->export_pdf(false);  // cancelled: nothing written, nothing shown
  ASSERT_EQ(dialogs.calls(), 1);
  EXPECT_TRUE(dialogs.call_has(1, "--filename=Ohne Titel.pdf"));
  EXPECT_TRUE(dialogs.call_has(1, "--file-filter=PDF | *.pdf"));
  dialogs.answers({"1", "0 " + (dir / "raus.pdf").string()});
  app->doc.path = dir / "Bericht.2026.xlsx";
  app->export_pdf(false);
  EXPECT_TRUE(dialogs.call_has(2, "--filename=" + (dir / "Bericht.pdf").string()));
  EXPECT_TRUE(test::read_text(dir / "raus.pdf").starts_with("%PDF-"));
}

}  // namespace
}  // namespace tabrix_app
