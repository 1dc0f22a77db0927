/*
 * Exercises adding, renaming, deleting, duplicating and moving the sheets of a workbook. Sheets
 * are addressed by their index, which shifts as others are added, moved or deleted, whereas
 * formulas, defined names, validation lists and the names kept from a file refer to them by name.
 * Renaming and deleting must therefore reach into these places too, and adding or duplicating must
 * find names that are still free.
 */
#include "tabrix/kern/workbook/sheets.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/base/unicode.hpp"
#include "test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

// Sheet names in tab order, to compare a whole workbook at once.
std::vector<std::string> names(const Workbook& wb) {
  std::vector<std::string> out;
  for (const auto& s : wb.sheets) out.push_back(s.name);
  return out;
}

TEST(SheetList, AddAppendsPastTheEnd) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"A", "B", "C"});
  // An index past the end is cut back to the end, and the result is the index the sheet really
  // got: 3, not 99.
  EXPECT_EQ(add_sheet(wb, 99), 3u);
  EXPECT_EQ(wb.sheets[3].name, "Blatt 1");
  // The new sheet goes in front of the one at the given index, so the earlier "Blatt 1" now sits
  // further right but still blocks its name.
  EXPECT_EQ(add_sheet(wb, 0), 0u);
  EXPECT_EQ(wb.sheets[0].name, "Blatt 2");
  EXPECT_TRUE(wb.sheets[0].show_gridlines);
}

// The print area and titles a file gave a sheet stay with it when it is
// renamed, and go when it is deleted.
TEST(SheetList, TheFileProgramsNamesOfASheetFollowItsName) {
  Workbook wb = workbook_with({"Daten", "Druck"});
  using Name = WorkbookFileParts::BuiltInName;
  wb.file_parts.built_in_names = {Name{"_xlnm.Print_Area", "Druck", false, "Druck!$A$1:$C$9"},
                                  Name{"_xlnm.Print_Titles", "Druck", false, "Druck!$A:$A,Druck!$1:$1"},
                                  Name{"_xlnm._FilterDatabase", "Daten", true, "Daten!$A$1:$B$4"}};
  // The sheet's name occurs twice in an entry, in a field of its own and inside the reference
  // text. Both must change, including both halves of the print titles, and the space in the new
  // name calls for quotes.
  ASSERT_TRUE(rename_sheet(wb, 1, "Mein Druck"));
  ASSERT_EQ(wb.file_parts.built_in_names.size(), 3u);
  EXPECT_EQ(wb.file_parts.built_in_names[0], (Name{"_xlnm.Print_Area", "Mein Druck", false, "'Mein Druck'!$A$1:$C$9"}));
  EXPECT_EQ(wb.file_parts.built_in_names[1],
            (Name{"_xlnm.Print_Titles", "Mein Druck", false, "'Mein Druck'!$A:$A,'Mein Druck'!$1:$1"}));
  ASSERT_TRUE(delete_sheet(wb, 1));
  // Both entries of the deleted sheet are gone; the one belonging to Daten stays.
  ASSERT_EQ(wb.file_parts.built_in_names.size(), 1u);
  EXPECT_EQ(wb.file_parts.built_in_names[0].sheet, std::optional<std::string>("Daten"));
}

TEST(SheetList, RenameChecksTheName) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"Blatt 1", "Daten"});
  // Spaces around the name are removed before it is checked and stored, which is why a name of
  // spaces alone counts as empty further down.
  ASSERT_TRUE(rename_sheet(wb, 0, "  Umsatz  "));
  EXPECT_EQ(wb.sheets[0].name, "Umsatz");
  const std::string bad = "Ein Blattname braucht 1 bis 31 Zeichen ohne [ ] : * ? / \\.";
  EXPECT_EQ(rename_sheet(wb, 0, "").error(), bad);
  EXPECT_EQ(rename_sheet(wb, 0, "   ").error(), bad);
  EXPECT_EQ(rename_sheet(wb, 0, "Q1/Q2").error(), bad);
  // The limit is 31 characters, counted as code points and not as bytes: ä takes two bytes in
  // UTF-8 but counts once.
  EXPECT_EQ(rename_sheet(wb, 0, std::string(32, 'x')).error(), bad);
  EXPECT_TRUE(rename_sheet(wb, 0, std::string(31, 'x')));
  // "März" is four characters: 27 more make 31.
  EXPECT_TRUE(rename_sheet(wb, 0, "März" + std::string(27, 'y')));
  // The clash is found after trimming and without regard to case. The message quotes the name as
  // asked for, not the existing "Daten".
  EXPECT_EQ(rename_sheet(wb, 0, " DATEN ").error(), "Es gibt schon ein Blatt „DATEN“.");
  {
    // The message follows the language in force at the time of the call.
    ScopedUiLanguage english(UiLanguage::English);
    EXPECT_EQ(rename_sheet(wb, 0, "daten").error(), "There is already a sheet “daten”.");
  }
  EXPECT_EQ(wb.sheets[1].name, "Daten");
}

TEST(SheetList, RenameRewritesFormulasAndValidationSources) {
  Workbook wb = workbook_with({"Blatt 1", "Other"});
  wb.sheets[1].set_content(0, 0, formula("='Blatt 1'!A1+Other!B2"));
  wb.sheets[0].set_content(0, 0, formula("=SUM('Blatt 1'!A2:A3)"));
  wb.names.push_back(DefinedName{"Total", *parse_formula("='Blatt 1'!$C$1", false)});
  wb.sheets[1].validations.push_back(ListValidation{{}, "='Blatt 1'!$A$1:$A$5", Area{0, 0, 9, 0}});
  // A change of case only is a real rename: the sheet does not clash with itself, and references
  // are rewritten to the new spelling. That includes a formula on the renamed sheet, a defined
  // name and a validation source kept as text.
  ASSERT_TRUE(rename_sheet(wb, 0, "BLATT 1"));
  EXPECT_EQ(shown(wb.sheets[1], 0, 0), "='BLATT 1'!A1+Other!B2");
  EXPECT_EQ(shown(wb.sheets[0], 0, 0), "=SUM('BLATT 1'!A2:A3)");
  EXPECT_EQ(formula_text(wb.names[0].formula, false, false), "='BLATT 1'!$C$1");
  EXPECT_EQ(*wb.sheets[1].validations[0].source, "='BLATT 1'!$A$1:$A$5");
}

TEST(SheetList, DeleteTurnsReferencesIntoErrors) {
  Workbook one = workbook_with({"Only"});
  // A workbook keeps at least one sheet, so deleting the last one is refused.
  EXPECT_FALSE(delete_sheet(one, 0));
  EXPECT_EQ(one.sheets.size(), 1u);

  Workbook wb = workbook_with({"Daten", "Rest", "Third"});
  wb.sheets[1].set_content(0, 0, formula("=Daten!A1+1"));
  wb.sheets[1].set_content(1, 0, formula("=Daten!A1+Third!B2"));
  // With three sheets, index 3 is one past the end and nothing is deleted.
  EXPECT_FALSE(delete_sheet(wb, 3));
  ASSERT_TRUE(delete_sheet(wb, 0));
  EXPECT_EQ(names(wb), (std::vector<std::string>{"Rest", "Third"}));
  // Rest has moved up to index 0. Only the reference to the deleted sheet turns into an error; the
  // remainder of the formula survives.
  EXPECT_EQ(shown(wb.sheets[0], 0, 0), "=#REF!+1");
  EXPECT_EQ(shown(wb.sheets[0], 1, 0), "=#REF!+Third!B2");
}

TEST(SheetList, DuplicateNamesCopiesAndTheirTables) {
  ScopedUiLanguage german(UiLanguage::German);
  Workbook wb = workbook_with({"Blatt 1"});
  wb.sheets[0].tables = {table("Tabelle 1", Area{0, 0, 2, 2}), table("Tabelle 2", Area{5, 0, 6, 2})};
  wb.sheets[0].set_content(0, 0, formula("='Blatt 1'!B1"));
  EXPECT_EQ(duplicate_sheet(wb, 0), 1u);
  EXPECT_EQ(wb.sheets[1].name, "Blatt 1 (2)");
  // Table names must be unique in the workbook, so the copies continue the numbering after the two
  // originals.
  EXPECT_EQ(wb.sheets[1].tables[0].name, "Tabelle 3");
  EXPECT_EQ(wb.sheets[1].tables[1].name, "Tabelle 4");
  // A reference that names its sheet keeps pointing at the original, even inside the copy.
  EXPECT_EQ(shown(wb.sheets[1], 0, 0), "='Blatt 1'!B1");
  // A copy is placed directly after its source, so the second one pushes the first to index 2. It
  // is numbered 3 because "(2)" is taken.
  EXPECT_EQ(duplicate_sheet(wb, 0), 1u);
  EXPECT_EQ(names(wb), (std::vector<std::string>{"Blatt 1", "Blatt 1 (3)", "Blatt 1 (2)"}));
  // Index 2 is "Blatt 1 (2)". Its suffix is treated as part of the name, so a new number is added
  // behind it.
  duplicate_sheet(wb, 2);
  EXPECT_EQ(wb.sheets[3].name, "Blatt 1 (2) (2)");
}

// The copy's name stays a valid sheet name: a long name is shortened to make
// room for the number.
TEST(SheetList, DuplicateKeepsNamesWithin31Characters) {
  std::string long_name = "Übersicht " + std::string(21, 'z');  // 31 characters
  Workbook wb = workbook_with({long_name.c_str()});
  duplicate_sheet(wb, 0);
  duplicate_sheet(wb, 0);
  for (const auto& sheet : wb.sheets) {
    EXPECT_LE(count_code_points(sheet.name), 31u) << sheet.name;
    EXPECT_TRUE(valid_sheet_name(sheet.name)) << sheet.name;
  }
  // The suffix " (2)" takes four of the 31 characters, leaving 27: ten for "Übersicht " and 17 of
  // the 21 z.
  EXPECT_EQ(wb.sheets[2].name, "Übersicht " + std::string(17, 'z') + " (2)");
  EXPECT_EQ(wb.sheets[1].name, "Übersicht " + std::string(17, 'z') + " (3)");
}

TEST(SheetList, Move) {
  struct Row {
    std::size_t from, to;
    std::vector<std::string> after;
  };
  // The target is the sheet's index after the move, so 0 to 2 puts A last. A target of 3 is
  // outside the three sheets and changes nothing.
  for (const Row& row : std::vector<Row>{{0, 2, {"B", "C", "A"}},
                                         {2, 0, {"C", "A", "B"}},
                                         {1, 3, {"A", "B", "C"}},
                                         {1, 1, {"A", "B", "C"}}}) {
    Workbook wb = workbook_with({"A", "B", "C"});
    move_sheet(wb, row.from, row.to);
    EXPECT_EQ(names(wb), row.after) << row.from << "->" << row.to;
  }
}

}  // namespace
}  // namespace tabrix_kern
