/*
 * Checks how files are named, opened and saved, with real files in temporary folders. A document
 * is either built in memory through SheetDoc::edit and given to save_file, or its bytes are put on
 * disk and given to open_file; cells are then read by display text or computed value. Sheet, row
 * and column count from zero, so 0, 1, 0 is A2 of the first sheet. The test of a locked folder
 * runs this same program again as a child and reads its exit code. Tests that need openpyxl or
 * LibreOffice are skipped where these are missing.
 */
#include "tabrix/app/files.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tabrix/app/native_dialogs.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/clip.hpp"
#include "tabrix/kern/workbook/edit.hpp"
#include "tabrix/kern/xlsx/messages.hpp"
#include "shared/platform/tests/patience.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::write_text;

// Counts what lies directly in the folder, names with a leading dot included, without going into
// subfolders. The save tests compare this number to notice a temporary file left behind.
std::size_t entries(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

// An empty value gives an empty string without asking for the display text; anything else gives
// the text the cell shows, so a number comes back formatted.
std::string shown(const SheetDoc& doc, std::size_t sheet, std::uint32_t row, std::uint32_t col) {
  return tabrix_kern::cell_value(doc.results, doc.workbook, sheet, row, col).kind() == tabrix_kern::ValueKind::Empty
             ? std::string()
             : tabrix_kern::cell_display_text(doc.workbook, sheet, row, col, doc.computed());
}

TEST(TabrixAppFiles, NameParts) {
  struct Case {
    std::string name;
    std::optional<std::string> ext, stem;
  } cases[] = {
      {"Budget.xlsx", "xlsx", "Budget"},
      {"Bericht.2026.xlsx", "xlsx", "Bericht.2026"},
      {"Liste", std::nullopt, "Liste"},
      {".profil", std::nullopt, ".profil"},
      {"Daten.TXT", "TXT", "Daten"},
      {"bad\xFF.csv", "csv", std::nullopt},
  };
  // The last dot splits the name, so Bericht.2026.xlsx keeps Bericht.2026 as its stem, while a
  // leading dot starts no extension. The byte FF can't occur in UTF-8: that stem is given as no
  // value, yet the extension after it is still found.
  for (const Case& c : cases) {
    EXPECT_EQ(name_extension(c.name), c.ext) << c.name;
    EXPECT_EQ(name_stem(c.name), c.stem) << c.name;
  }
}

TEST(TabrixAppFiles, UploadNames) {
  struct Case {
    std::string title, name;
  } cases[] = {
      {"Daten.csv", "Daten.xlsx"},      {"Budget.xlsx", "Budget.xlsx"}, {"BUDGET.XLSX", "BUDGET.XLSX"},
      {"a.b.csv", "a.b.xlsx"},          {"Plan", "Plan.xlsx"},          {"/home/u/Liste.csv", "Liste.xlsx"},
      {"/home/u/Liste.xlsx", "/home/u/Liste.xlsx"},
  };
  // A name that already ends in xlsx, in small or capital letters, comes back whole, folder
  // included. A CSV name loses its folder and has its ending replaced: /home/u/Liste.csv becomes
  // Liste.xlsx.
  for (const Case& c : cases) EXPECT_EQ(xlsx_save_name(c.title), c.name) << c.title;
}

TEST(TabrixAppFiles, WorkbooksAreWrittenUnderAnXlsxName) {
  EXPECT_EQ(workbook_save_path("/h/Makros.xlsm"), fs::path("/h/Makros.xlsx"));
  EXPECT_EQ(workbook_save_path("/h/Vorlage.XLTM"), fs::path("/h/Vorlage.xlsx"));
  EXPECT_EQ(workbook_save_path("/h/alt.xls"), fs::path("/h/alt.xlsx"));
  EXPECT_EQ(workbook_save_path("/h/Plan.xlsx"), fs::path("/h/Plan.xlsx"));
  EXPECT_EQ(workbook_save_path("/h/Liste.csv"), fs::path("/h/Liste.csv")) << "the CSV export stays CSV";
  EXPECT_EQ(workbook_save_path("/h/Plan"), fs::path("/h/Plan"));

  test::TempDir dir;
  test::write_text(dir / "Plan.xlsx", "");
  test::write_text(dir / "Plan (2).xlsx", "");
  // The changed ending gives Plan.xlsx, which exists, and so does Plan (2).xlsx; the first free
  // number is 3.
  EXPECT_EQ(workbook_save_path(dir / "Plan.xlsm"), dir / "Plan (3).xlsx") << "names already taken";
  EXPECT_EQ(workbook_save_path(dir / "Plan.xlsx"), dir / "Plan.xlsx") << "an own choice of .xlsx stays";
}

TEST(TabrixAppFiles, ProposedNames) {
  const std::uint8_t saved = ui_language_byte();
  set_ui_language(Language::German);
  // Whatever follows the last dot is dropped as an extension, so 2026 goes too.
  EXPECT_EQ(proposed_file_name("Bericht.2026", "pdf"), "Bericht.pdf");
  EXPECT_EQ(proposed_file_name("Ohne Titel", "pdf"), "Ohne Titel.pdf");
  EXPECT_EQ(proposed_file_name("", "xlsx"), "Ohne Titel.xlsx");
  EXPECT_EQ(proposed_file_name("Liste.csv", "xlsx"), "Liste.xlsx");
  set_ui_language_byte(saved);
}

TEST(TabrixAppFiles, TextFilesOpenAsCsvNamedAfterTheirStem) {
  test::TempDir dir;
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  // The ending in capitals must still lead to the CSV reader. In German the dot groups thousands
  // and the comma marks decimals, so 1.234,50 is 1234.5.
  write_text(dir / "Daten.TXT", "\xEF\xBB\xBFName;Betrag\nMüller;1.234,50\n");
  auto doc = open_file(dir / "Daten.TXT");
  ASSERT_TRUE(doc.has_value()) << doc.error();
  EXPECT_EQ(doc->workbook.sheets[0].name, "Daten");
  EXPECT_EQ(shown(*doc, 0, 1, 0), "Müller");
  EXPECT_EQ(tabrix_kern::cell_value(doc->results, doc->workbook, 0, 1, 1).as_number(), 1234.5);
  EXPECT_EQ(doc->path, dir / "Daten.TXT");
  EXPECT_FALSE(doc->modified);

  write_text(dir / "x\xFF.csv", "a,b\n");
  auto bad_name = open_file(dir / "x\xFF.csv");
  ASSERT_TRUE(bad_name.has_value());
  // The stem isn't valid UTF-8 and can't serve as the sheet name, so the sheet gets a default one.
  EXPECT_EQ(bad_name->workbook.sheets[0].name, "Blatt 1");
}

TEST(TabrixAppFiles, RefusedFilesGiveTheirMessage) {
  test::TempDir dir;
  const std::uint8_t saved = ui_language_byte();
  set_ui_language(Language::German);
  auto missing = open_file(dir / "fehlt.xlsx");
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().starts_with("Die Datei lässt sich nicht lesen: ")) << missing.error();
  // All three begin with the ZIP signature but hold no archive. Whether the ending is known,
  // missing or of the old format, the result is an error with a text and no document.
  for (std::string name : {"kaputt.xlsx", "ohne-endung", "alt.xls"}) {
    write_text(dir / name, "PK\x03\x04 nicht wirklich ein Paket");
    auto damaged = open_file(dir / name);
    ASSERT_FALSE(damaged.has_value()) << name;
    EXPECT_FALSE(damaged.error().empty());
  }
  set_ui_language_byte(saved);
}

// A CSV file as editors save "Unicode" text: UTF-16 with its byte-order
// mark, little- or big-endian, with umlauts.
TEST(TabrixAppFiles, Utf16CsvOpensAsText) {
  test::TempDir dir;
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  const std::u16string text = u"Name;Menge\r\nGrüße;42\r\nStraße;7\r\n";
  for (bool little : {true, false}) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
      // Each character here fits one 16-bit unit, written as two bytes. For ü, 00FC, little-endian
      // gives FC 00 and big-endian 00 FC.
      const char lo = char(u & 0xFF), hi = char(u >> 8);
      bytes += little ? lo : hi;
      bytes += little ? hi : lo;
    }
    write_text(dir / "liste.csv", bytes);
    auto opened = open_file(dir / "liste.csv");
    ASSERT_TRUE(opened.has_value()) << opened.error();
    EXPECT_EQ(shown(*opened, 0, 0, 0), "Name") << little;
    EXPECT_EQ(shown(*opened, 0, 1, 0), "Grüße") << little;
    EXPECT_EQ(shown(*opened, 0, 1, 1), "42") << little;
    EXPECT_EQ(shown(*opened, 0, 2, 0), "Straße") << little;
  }
}

// A workbook renamed to .csv opens as the workbook; other binary content
// under a text name is refused instead of shown as garbage text.
TEST(TabrixAppFiles, TextNamesOpenByTheirContent) {
  test::TempDir dir;
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  const std::uint8_t saved = ui_language_byte();
  set_ui_language(Language::German);
  SheetDoc source(tabrix_kern::Workbook::new_blank());
  source.edit([](EditScope s) {
    (void)tabrix_kern::set_cell_input(s.workbook, 0, 0, 0, "Menge", 2026);
    (void)tabrix_kern::set_cell_input(s.workbook, 0, 1, 0, "=6*7", 2026);
  });
  ASSERT_TRUE(save_file(source, dir / "mappe.xlsx"));
  fs::rename(dir / "mappe.xlsx", dir / "mappe.csv");
  auto renamed = open_file(dir / "mappe.csv");
  ASSERT_TRUE(renamed.has_value()) << renamed.error();
  EXPECT_EQ(shown(*renamed, 0, 0, 0), "Menge");
  EXPECT_EQ(shown(*renamed, 0, 1, 0), "42");
  // A formula in A2, not just the text 42, shows that the file was read as a workbook and not as
  // CSV.
  EXPECT_TRUE(renamed->workbook.sheets[0].cells.get(tabrix_kern::Pos{1, 0})->content.is_formula());

  // Lengths are given where the bytes contain zeros, at which a string built from the bare literal
  // would stop. In daten.txt six text bytes, line feed included, and three control bytes make 9.
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } refused[] = {
      {"bild.csv", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), tabrix_kern::xlsx::damaged_message()},
      {"daten.txt", std::string("a;b\n1;\0\x02\x03", 9), tabrix_kern::xlsx::damaged_message()},
      {"alt.tsv", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'),
       tabrix_kern::xlsx::legacy_message()},
      {"kaputt.csv", "PK\x03\x04 nicht wirklich ein Paket", tabrix_kern::xlsx::damaged_message()},
  };
  for (const auto& r : refused) {
    write_text(dir / r.name, r.bytes);
    auto opened = open_file(dir / r.name);
    ASSERT_FALSE(opened.has_value()) << r.name;
    EXPECT_EQ(opened.error(), r.message) << r.name;
  }
  set_ui_language_byte(saved);
}

TEST(TabrixAppFiles, SavingCsvKeepsTheDocumentsOwnFile) {
  test::TempDir dir;
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  SheetDoc doc(tabrix_kern::Workbook::new_blank());
  doc.edit([](EditScope s) { (void)tabrix_kern::set_cell_input(s.workbook, 0, 0, 0, "=2*21", 2026); });
  ASSERT_TRUE(save_file(doc, dir / "werte.csv"));
  EXPECT_EQ(read_text(dir / "werte.csv"), "\xEF\xBB\xBF" "42\r\n");  // UTF-8 with its mark
  // The CSV holds only the value 42 and not the formula, so saving it neither gives the document a
  // path nor clears its modified flag. The .xlsx save below does both.
  EXPECT_FALSE(doc.path.has_value());
  EXPECT_TRUE(doc.modified);
  ASSERT_TRUE(save_file(doc, dir / "Mappe.xlsx"));
  EXPECT_EQ(doc.path, dir / "Mappe.xlsx");
  EXPECT_FALSE(doc.modified);
  auto again = open_file(dir / "Mappe.xlsx");
  ASSERT_TRUE(again.has_value()) << again.error();
  EXPECT_EQ(tabrix_kern::cell_value(again->results, again->workbook, 0, 0, 0).as_number(), 42);
}

TEST(TabrixAppFiles, AtomicWriteFollowsLinksAndLeavesNothingBehind) {
  test::TempDir dir;
  write_text(dir / "ziel.xlsx", "alt");
  ::chmod((dir / "ziel.xlsx").c_str(), 0640);
  // The write has to go through the link: if the new file replaced the link itself, ziel.xlsx
  // would still read alt.
  fs::create_symlink(dir / "ziel.xlsx", dir / "verweis.xlsx");
  ASSERT_TRUE(write_file_atomic(dir / "verweis.xlsx", "neu"));
  EXPECT_TRUE(fs::is_symlink(dir / "verweis.xlsx"));
  EXPECT_EQ(read_text(dir / "ziel.xlsx"), "neu");
  struct stat st{};
  ::stat((dir / "ziel.xlsx").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the permissions stay
  EXPECT_EQ(entries(dir.path), 2u);

  // A failure leaves the target as it was and no temporary file.
  fs::create_directory(dir / "voll");
  fs::create_directory(dir / "voll" / "ordner.xlsx");  // a folder where the file should go
  // A file can't take the place of a folder, so the write fails; the one entry counted next is
  // that folder.
  EXPECT_FALSE(write_file_atomic(dir / "voll" / "ordner.xlsx", "x"));
  EXPECT_EQ(entries(dir / "voll"), 1u);
  EXPECT_FALSE(write_file_atomic(dir / "fehlt" / "a.xlsx", "x"));
}

// The child half of the permission test: runs as a user that may write the
// target but not create files in its folder.
TEST(TabrixAppFiles, LockedFolderChild) {
  // The parent passes the path in this variable. Without it, as in a normal run of all tests,
  // there is nothing to do.
  const char* target = std::getenv("TABRIX_LOCKED_TARGET");
  if (!target) GTEST_SKIP() << "runs only as the child of AFolderThatRefusesNewFilesRefusesTheSave";
  auto r = write_file_atomic(target, "neu im Ort");
  // std::exit ends the process before the test framework can return its own exit code. 0 means
  // saved, 3 refused for the expected reason, 4 any other failure; the parent accepts only 3.
  if (r) std::exit(0);
  std::exit(r.error().message.find("doesn't allow new files") != std::string::npos ? 3 : 4);
}

// A folder that lets the file be written but no file be made beside it: the
// save is refused with the reason, and the file is never cut down to be
// written over in place, where a program stopped halfway would leave it
// empty or cut off.
TEST(TabrixAppFiles, AFolderThatRefusesNewFilesRefusesTheSave) {
  test::TempDir dir;
  // Root may write into a folder regardless of its mode bits, so the child then has to give up
  // root through setpriv. An ordinary user is bound by them already.
  const bool root = ::geteuid() == 0;
  if (root && !test::have("setpriv")) GTEST_SKIP() << "setpriv is missing";
  // The child may run as another user, who has to pass through the temporary folder to reach the
  // target.
  fs::permissions(dir.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  const fs::path locked = dir / "gesperrt";
  fs::create_directory(locked);
  // The file must be made while the folder is still writable. Then 0666 lets the other user write
  // the file, and 0555 keeps new entries out of the folder.
  write_text(locked / "da.xlsx", "alt");
  ::chmod((locked / "da.xlsx").c_str(), 0666);
  ::chmod(locked.c_str(), 0555);

  auto run_child = [&](const fs::path& target) {
    std::vector<std::string> argv;
    if (root) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // The link resolves to the running test program; the filter after it limits the child to its
    // one test.
    argv.push_back(fs::read_symlink("/proc/self/exe").string());
    argv.push_back("--gtest_filter=TabrixAppFiles.LockedFolderChild");
    platform::RunOptions o;
    o.time_limit = platform::testing::patient(60);
    // A leak report at the child's end could replace its exit code, so leak detection is off
    // there.
    o.extra_env = {{"TABRIX_LOCKED_TARGET", target.string()}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    auto r = platform::run_program(argv, o);
    return r ? r->exit_code : -1;
  };
  EXPECT_EQ(run_child(locked / "da.xlsx"), 3);
  EXPECT_EQ(read_text(locked / "da.xlsx"), "alt");
  EXPECT_EQ(entries(locked), 1u);
  EXPECT_EQ(run_child(locked / "neu.xlsx"), 3);
  EXPECT_FALSE(fs::exists(locked / "neu.xlsx"));
  ::chmod(locked.c_str(), 0755);
}

TEST(TabrixAppFiles, SameFile) {
  EXPECT_TRUE(same_file("/a/b.xlsx", "/a/b.xlsx"));
  EXPECT_TRUE(same_file("/a//b.xlsx", "/a/b.xlsx"));
  EXPECT_FALSE(same_file("/a/b.xlsx", "/a/c.xlsx"));
}

TEST(TabrixAppFiles, WorkbooksFromOpenpyxlOpen) {
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  test::TempDir dir;
  const fs::path file = dir / "peer.xlsx";
  ASSERT_TRUE(test::python("import openpyxl,sys\n"
                           "wb=openpyxl.Workbook(); ws=wb.active; ws.title='Daten'\n"
                           "ws['A1']='Menge'; ws['A2']=4; ws['A3']=6.5; ws['A4']='=SUM(A2:A3)'\n"
                           "wb.create_sheet('Zweites')['B2']='Grüße'\n"
                           "wb.save(sys.argv[1])",
                           {file.string()}));
  auto doc = open_file(file);
  ASSERT_TRUE(doc.has_value()) << doc.error();
  ASSERT_EQ(doc->workbook.sheets.size(), 2u);
  EXPECT_EQ(doc->workbook.sheets[0].name, "Daten");
  // openpyxl stores the formula without a computed value, so the 4 + 6.5 = 10.5 in A4 must come
  // from calculating after the file is read.
  EXPECT_EQ(tabrix_kern::cell_value(doc->results, doc->workbook, 0, 3, 0).as_number(), 10.5);
  EXPECT_EQ(shown(*doc, 1, 1, 1), "Grüße");
}

TEST(TabrixAppFiles, WorkbooksFromLibreOfficeOpen) {
  if (!test::have("soffice")) GTEST_SKIP() << "soffice is missing";
  test::TempDir dir;
  write_text(dir / "quelle.csv", "Monat,Wert\nJanuar,12\nFebruar,30\n");
  ASSERT_TRUE(test::soffice_convert(dir / "quelle.csv", "xlsx", dir.path, dir / "profile"));
  auto doc = open_file(dir / "quelle.xlsx");
  ASSERT_TRUE(doc.has_value()) << doc.error();
  EXPECT_EQ(shown(*doc, 0, 1, 0), "Januar");
  EXPECT_EQ(tabrix_kern::cell_value(doc->results, doc->workbook, 0, 2, 1).as_number(), 30);
}

// A formula that gives an empty cell is saved with its 0, as Excel and
// LibreOffice cache it, so other programs read 0 before they recalculate.
TEST(TabrixAppFiles, AFormulaOfAnEmptyCellIsSavedAsZero) {
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  test::TempDir dir;
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  SheetDoc doc(tabrix_kern::Workbook::new_blank());
  // ISTLEER is the German function name, hence the German language above. B1 is never filled: A1
  // shows 0, while A2 must still find B1 empty.
  doc.edit([](EditScope s) {
    (void)tabrix_kern::set_cell_input(s.workbook, 0, 0, 0, "=B1", 2026);
    (void)tabrix_kern::set_cell_input(s.workbook, 0, 1, 0, "=ISTLEER(B1)", 2026);
  });
  EXPECT_EQ(shown(doc, 0, 0, 0), "0");
  ASSERT_TRUE(save_file(doc, dir / "leer.xlsx"));
  // With data_only=True openpyxl returns the values stored in the file instead of the formulas; it
  // calculates nothing itself.
  auto cached = test::python("import openpyxl,sys\n"
                             "ws=openpyxl.load_workbook(sys.argv[1],data_only=True).active\n"
                             "print(repr(ws['A1'].value), repr(ws['A2'].value))",
                             {(dir / "leer.xlsx").string()});
  ASSERT_TRUE(cached);
  EXPECT_EQ(*cached, "0 True\n");
}

TEST(TabrixAppFiles, OurWorkbooksOpenInOpenpyxl) {
  if (!test::python_has("openpyxl")) GTEST_SKIP() << "python3-openpyxl is missing";
  test::TempDir dir;
  tabrix_kern::ScopedUiLanguage english(tabrix_kern::UiLanguage::English);
  SheetDoc doc(tabrix_kern::Workbook::new_blank());
  doc.edit([](EditScope s) {
    (void)tabrix_kern::set_cell_input(s.workbook, 0, 0, 0, "Grüße", 2026);
    (void)tabrix_kern::set_cell_input(s.workbook, 0, 1, 0, "7", 2026);
    (void)tabrix_kern::set_cell_input(s.workbook, 0, 2, 0, "=A2*6", 2026);
  });
  ASSERT_TRUE(save_file(doc, dir / "unser.xlsx"));
  // The file is loaded twice because openpyxl gives either formulas or stored values: first =A2*6,
  // then the saved result 7 * 6 = 42.
  auto out = test::python("import openpyxl,sys\n"
                          "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                          "print(ws['A1'].value, ws['A2'].value, ws['A3'].value, sep='|')\n"
                          "ws=openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
                          "print(ws['A3'].value)",
                          {(dir / "unser.xlsx").string()});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "Grüße|7|=A2*6\n42\n");
}

}  // namespace
}  // namespace tabrix_app
