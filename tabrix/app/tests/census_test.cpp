// Every workbook of the shared corpus and one small workbook per construct
// (tests/data/census/) opened as the program opens a file and saved without
// an edit as Ctrl+S saves it: where the opening named no loss, the copy
// holds every element of the original at least as often and all its text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "shared/platform/tests/census.hpp"
#include "shared/platform/zip.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/app/tests/headless_window.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
namespace census = platform::testing::census;
using census::Skip;

// Markup that carries nothing the user made, or that the writer makes anew
// from what it holds.
census::Options options() {
  // Each entry names an element, how much of it the comparison leaves out and why. An entry too
  // wide hides a real loss, so what is skipped here is either rebuilt by the writer, of no use to
  // the user or, as the reasons say, compared by the save test.
  census::Options o;
  o.ignored = {
      // Cell values: a formula's cached result is recalculated, and numbers
      // may be written in a shorter form of the same double.
      {"x:v", Skip::TextOrEmpty, "values are compared as values by the save test; an empty one holds none"},
      {"x:f", Skip::Text, "formulas are written in the program's canonical form"},
      {"x:definedName", Skip::Text, "a name's formula is written in the program's canonical form"},
      {"x:dimension", Skip::Subtree, "the used range, recomputed"},
      {"x:calcPr", Skip::Subtree, "the calculation settings of the writing program"},
      {"x:calcChain", Skip::Subtree, "the order of the last recalculation"},
      {"x:fileVersion", Skip::Subtree, "the program that wrote the file"},
      {"x:workbookPr", Skip::Element, "flags of the writing program"},
      {"x:bookViews", Skip::Element, "wrapper"},
      {"x:phoneticPr", Skip::Subtree, "phonetic guide settings"},
      {"x:extLst", Skip::Subtree, "extensions of the writing program"},
      {"x:is", Skip::Markup, "inline strings are written to the shared-string table"},
      {"x:selection", Skip::Subtree, "where the cursor stood; the program opens at its own cursor"},
      {"x:dxfs", Skip::Empty, "an empty table of formats"},
      {"x:tableStyles", Skip::Empty, "no table styles of the file's own"},
      {"x:definedNames", Skip::Empty, "no names"},
      {"x:workbookProtection", Skip::Empty, "no protection"},
      {"x:colors", Skip::Subtree, "the numbered palette: colours are written as the RGB values they stand for"},
      {"x:family", Skip::Subtree, "a hint for a substitute font; the font is written by its name"},
      {"x:charset", Skip::Subtree, "a hint for a substitute font; the font is written by its name"},
      {"x:scheme", Skip::Subtree, "ties a font to the theme's; the font is written by its name"},
      // The style table is written from the formats the cells use, each
      // once; what each cell's format holds the save test compares.
      {"x:fonts", Skip::Markup, "the style table's fonts", "x:styleSheet"},
      {"x:fills", Skip::Markup, "the style table's fills", "x:styleSheet"},
      {"x:borders", Skip::Markup, "the style table's borders", "x:styleSheet"},
      {"x:cellXfs", Skip::Markup, "the style table's cell formats", "x:styleSheet"},
      {"x:cellStyleXfs", Skip::Markup, "the style table's named-style formats", "x:styleSheet"},
      {"x:cellStyles", Skip::Markup, "the style table's named styles", "x:styleSheet"},
      {"x:numFmts", Skip::Markup, "the style table's number formats", "x:styleSheet"},
      // So is the shared-string table, once per distinct text.
      {"x:sst", Skip::Markup, "the shared-string table's entries", "x:sst"},
      {"x:c", Skip::Empty, "a cell without a value; its format is compared by the save test"},
      {"x:row", Skip::Empty, "a row without cells; its height is compared by the save test"},
      {"x:sheetCalcPr", Skip::Subtree, "recalculation settings of the writing program"},
      {"x:col", Skip::Element, "adjacent columns of one width and format are written as one range"},
      {"x:oleSize", Skip::Subtree, "the area an embedding program shows of the workbook"},
      {"xdr:wsDr", Skip::Empty, "a drawing without shapes"},
      {"x:drawing", Skip::Empty, "the link to a drawing, whose shapes are counted in it"},
      {"x:webPublishing", Skip::Subtree, "settings for publishing as a web page, which the program does not do"},
      {"{http://schemas.microsoft.com/office/spreadsheetml/2014/revision}revisionPtr", Skip::Subtree,
       "revision ids of the writing program"},
      {"{http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac}absPath", Skip::Subtree,
       "the folder the file was last saved in"},
  };
  // Inline strings are written to the shared-string table, once per text.
  o.distinct_texts = {"x:sst", "x:worksheet"};
  o.x_escapes = true;
  return o;
}

// The open and save step that census::run calls for each file. A file that does not open comes
// back with `opened` still false and no copy.
census::Saved open_and_save(const fs::path& file, const fs::path& work) {
  census::Saved saved;
  auto doc = open_file(file);
  if (!doc) return saved;
  saved.opened = true;
  // A document marked save_as_copy was opened with notes about a loss, so the flag is turned round
  // to mean that no loss was named.
  saved.notes_empty = !doc->save_as_copy;
  // The copy takes the xlsx extension whatever the source had, so an xlsm file of the corpus is
  // saved as xlsx too.
  saved.copy = work / (file.stem().string() + ".xlsx");
  if (auto written = save_file(*doc, saved.copy); !written) saved.error = written.error();
  return saved;
}

// Corpus files whose difference is no loss, each with its reason.
constexpr std::pair<std::string_view, std::string_view> kExplained[] = {
    {"spreadsheet_duplicate-filename.xlsx", "two parts of one name, broken on purpose: a reader takes one"},
    {"spreadsheet_duplicate-filename-case-insensitive.xlsx", "two parts whose names differ in case only"},
    {"spreadsheet_sample-beta.xlsx", "a worksheet in a pre-release namespace, which no program reads"},
    {"spreadsheet_58760.xlsx", "its shared-string table holds 328 texts that no cell shows"},
    {"spreadsheet_52716.xlsx", "six links without a target, which only had tooltips"},
    {"spreadsheet_MatrixFormulaEvalTestData.xlsx",
     "array formulas over empty cells, whose results the file gives as 0 and the program as empty"},
};

// Compares the file name alone, so a listed file is left out whatever folder it lies in. The list
// comes in by value and is thinned in place.
std::vector<fs::path> without_explained(std::vector<fs::path> files) {
  std::erase_if(files, [](const fs::path& f) {
    return std::any_of(std::begin(kExplained), std::end(kExplained),
                       [&](const auto& e) { return f.filename() == e.first; });
  });
  return files;
}

// Runs the comparison over the files and reports the losses in one failure message. The name gives
// each test a work folder of its own, where the saved copies remain for a look afterwards.
void check(const std::vector<fs::path>& files, const std::string& name) {
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  const fs::path work = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_app" / "census" / name;
  // Emptied first, so that a copy from an earlier run cannot be taken for one of this run.
  fs::remove_all(work);
  int checked = 0;
  const auto failures = census::run(files, open_and_save, work, options(), false, &checked);
  std::string all;
  for (const auto& f : failures) all += f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << checked << " workbooks lost something:\n" << all;
}

TEST(TabrixCensus, ConstructsKeepWhatTheFileHeld) {
  const auto files = census::files_in(fs::path(QUENLOFT_TEST_DATA) / "census", {".xlsx"});
  // A missing or empty folder must fail here: with no files, the check would find no loss and
  // pass.
  ASSERT_FALSE(files.empty());
  check(files, "constructs");
}

TEST(TabrixCensus, CorpusKeepsWhatTheFileHeld) {
  const fs::path corpus = census::corpus_folder(QUENLOFT_SOURCE_DIR, "xlsx");
  // Unlike the constructs, the corpus may be absent, and the test is then skipped rather than
  // failed.
  if (corpus.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  check(without_explained(census::files_in(corpus, {".xlsx", ".xlsm"})), "corpus");
}


// ---------------------------------------------------------------------------
// Each construct of edited_constructs.xlsx after each edit a user makes
// around it, in the program's own window: the saved file holds it where the
// edit put it, as another program reads it.

namespace edits {

using Parts = std::map<std::string, std::string>;

// Unpacks a saved workbook into a map from part name to content. A file that is no readable zip
// gives an empty map, and an entry that cannot be read is left out, so callers test for the parts
// they need.
Parts read_parts(const fs::path& file) {
  Parts parts;
  const auto bytes = census::file_bytes(file);
  auto reader = platform::zip::Reader::open_memory(bytes);
  if (!reader) return parts;
  for (std::size_t i = 0; i < reader->entries().size(); ++i)
    if (auto data = reader->read(i)) parts[reader->entries()[i].name].assign(data->begin(), data->end());
  return parts;
}

// Where the edit moved what stood right of column A and below row 1, and
// where a paste put a copy of B4:E5.
struct Moved {
  // The shift in rows and columns that the edit causes, negative after a deletion. The sum with an
  // unsigned row wraps round to the right value as long as the result is not below zero: row 2
  // with -1 gives 1.
  int dr = 0, dc = 0;
  // Set by the paste alone: from column B, index 1, to column H, index 7, makes 6. Empty means
  // that there is no copy to check.
  std::optional<int> copy_dc;  // columns from the original to its copy
  // Takes the position in the unedited fixture, counted from 0, and gives its address after the
  // edit: row 2, column 1 is B3, or B4 once a row is inserted above.
  std::string ref(std::uint32_t row, std::uint32_t col) const { return tabrix_kern::pos_text(row + dr, col + dc); }
  std::string abs_col(std::uint32_t col) const { return "$" + tabrix_kern::column_letters(col + dc); }
  // Adds 1 because the file counts rows from 1, where the positions here start at 0.
  std::string abs_row(std::uint32_t row) const { return "$" + std::to_string(row + dr + 1); }
  std::string abs(std::uint32_t row, std::uint32_t col) const { return abs_col(col) + abs_row(row); }
};

// Returns the first group if the pattern has one, otherwise the whole match, and an empty text if
// nothing matches.
std::string first_match(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) return {};
  return m.size() > 1 ? m[1].str() : m[0].str();
}

// The n-th element of the list that opens with `list`.
std::string nth_in(const std::string& text, const std::string& list, const std::string& item, std::size_t n) {
  // n counts from 0, as the style and author indexes in the file do. The item may carry a closing
  // character, "xf " or "author>", to keep longer names with the same start from matching.
  const auto from = text.find("<" + list);
  if (from == std::string::npos) return {};
  const auto end = text.find("</" + list + ">", from);
  std::size_t at = text.find("<" + item, from);
  // Starts one character further each time so as not to find the same item again. Running out of
  // items leaves `at` at or past the list's end, which the next line turns into an empty result.
  for (std::size_t i = 0; i < n && at < end; ++i) at = text.find("<" + item, at + 1);
  if (at >= end) return {};
  const auto close = text.find("</" + item + ">", at);
  const auto short_close = text.find("/>", at);
  // Cuts at the nearer of the item's closing tag and the next self-closing end, or at the list's
  // end if neither is found. The piece can reach beyond the item when its name carries an extra
  // character, so callers take the first match in it.
  const auto stop = std::min(close == std::string::npos ? end : close, short_close == std::string::npos ? end : short_close + 2);
  return text.substr(at, stop - at);
}

// The border of the cell's format.
std::string border_of(const Parts& p, const std::string& cell) {
  const std::string& sheet = p.at("xl/worksheets/sheet1.xml");
  // Follows three links: the cell's s attribute picks a format in cellXfs, that format's borderId
  // picks a border, and the border's text is returned. With s 3 and borderId 2 that is the fourth
  // format and the third border. The pattern expects r directly before s.
  const std::string s = first_match(sheet, "<c r=\"" + cell + "\" s=\"(\\d+)\"");
  if (s.empty()) return {};
  const std::string& styles = p.at("xl/styles.xml");
  const std::string xf = nth_in(styles, "cellXfs", "xf ", std::stoul(s));
  const std::string id = first_match(xf, "borderId=\"(\\d+)\"");
  if (id.empty()) return {};
  const auto from = styles.find("<borders");
  // Searches after the end of the list's own opening tag, because "borders" begins with "border"
  // and would match as well.
  const auto open = styles.find("<border", styles.find('>', from));
  std::size_t at = open;
  // A border opens with or without attributes, such as diagonalUp. Both forms are looked up and
  // the nearer one is taken, so the count goes through the borders in file order.
  for (std::size_t i = 0; i < std::stoul(id); ++i) at = styles.find("<border ", at + 1) < styles.find("<border>", at + 1)
                                                              ? styles.find("<border ", at + 1)
                                                              : styles.find("<border>", at + 1);
  return styles.substr(at, styles.find("</border>", at) - at);
}

// What another program shows of the note at the cell: its author and text.
std::pair<std::string, std::string> note_at(const Parts& p, const std::string& cell) {
  std::string comments;
  // Finds the part by the start of its name, so the number the writer gives it does not matter. If
  // there were several, the last in name order would be used.
  for (const auto& [name, text] : p)
    if (name.starts_with("xl/comments")) comments = text;
  const auto at = comments.find("<comment ref=\"" + cell + "\"");
  if (at == std::string::npos) return {};
  const std::string element = comments.substr(at, comments.find("</comment>", at) - at);
  // The authorId is an index into the author list, counted from 0. "author>" with its bracket
  // skips the opening tag of the list itself.
  const std::string author = nth_in(comments, "authors", "author>", std::stoul(first_match(element, "authorId=\"(\\d+)\"")));
  std::string text;
  // A note's text can be split into several runs of different formatting; their texts are joined
  // in order.
  const std::regex run("<t[^>]*>([^<]*)</t>");
  for (auto it = std::sregex_iterator(element.begin(), element.end(), run); it != std::sregex_iterator(); ++it)
    text += (*it)[1].str();
  // A line break may be written as a character reference, so it is turned back into a newline
  // before the comparison.
  return {first_match(author, "<author>([^<]*)"), std::regex_replace(text, std::regex("&#10;"), "\n")};
}

struct Construct {
  std::string_view name;
  // Gets the parts of the saved file and the shift of the edit, and works out the expected place
  // from the two. One check thus serves all the edits.
  std::function<void(const Parts&, const Moved&)> check;
};

// Positions in the checks are those of the unedited fixture, counted from 0. The expected texts
// are compared as written, with the order of attributes, so a change in the writer's order shows
// up here even if the meaning stays the same.
const Construct kConstructs[] = {
    {"print area",
     [](const Parts& p, const Moved& m) {
       // Rows 1 to 9 and columns 1 to 5 are $B$2:$F$10, and $B$3:$F$11 after a row is inserted
       // above.
       EXPECT_NE(p.at("xl/workbook.xml").find("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Liste!" +
                                                m.abs(1, 1) + ":" + m.abs(9, 5) + "</definedName>"),
                 std::string::npos)
           << p.at("xl/workbook.xml");
     }},
    {"print titles",
     [](const Parts& p, const Moved& m) {
       // The repeated columns come first, then the repeated rows, each with the sheet name: column
       // B and row 3 in the fixture.
       EXPECT_NE(p.at("xl/workbook.xml").find("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Liste!" +
                                                m.abs_col(1) + ":" + m.abs_col(1) + ",Liste!" + m.abs_row(2) + ":" +
                                                m.abs_row(2) + "</definedName>"),
                 std::string::npos)
           << p.at("xl/workbook.xml");
     }},
    {"filter database",
     [](const Parts& p, const Moved& m) {
       // The hidden name has to cover the same cells as the sheet's own filter, B3:D8, which the
       // next check reads.
       EXPECT_NE(p.at("xl/workbook.xml").find("<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" "
                                                "hidden=\"1\">Liste!" + m.abs(2, 1) + ":" + m.abs(7, 3) + "</definedName>"),
                 std::string::npos)
           << p.at("xl/workbook.xml");
     }},
    {"sorted autofilter",
     [](const Parts& p, const Moved& m) {
       // The filter includes its header row 3, but the sorted area begins below it: B4:D8, ordered
       // by C4:C8 in descending order.
       EXPECT_NE(p.at("xl/worksheets/sheet1.xml")
                     .find("<autoFilter ref=\"" + m.ref(2, 1) + ":" + m.ref(7, 3) + "\"><sortState ref=\"" + m.ref(3, 1) +
                           ":" + m.ref(7, 3) + "\"><sortCondition descending=\"1\" ref=\"" + m.ref(3, 2) + ":" +
                           m.ref(7, 2) + "\"/></sortState></autoFilter>"),
                 std::string::npos)
           << p.at("xl/worksheets/sheet1.xml");
     }},
    {"page breaks",
     [](const Parts& p, const Moved& m) {
       // A page ends after row 5 and after column C: each break stands at
       // the first row or column of the next page.
       const std::string& sheet = p.at("xl/worksheets/sheet1.xml");
       // The id counts from 0, so 5 is row 6, the first of the next page. The max of 16383 is the
       // last column's index: the break runs across the whole sheet.
       EXPECT_NE(sheet.find("<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"" + std::to_string(5 + m.dr) +
                            "\" max=\"16383\" man=\"1\"/></rowBreaks>"),
                 std::string::npos)
           << sheet;
       EXPECT_NE(sheet.find("<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"" + std::to_string(3 + m.dc) +
                            "\" max=\"1048575\" man=\"1\"/></colBreaks>"),
                 std::string::npos)
           << sheet;
     }},
    {"table sorted by its filter",
     [](const Parts& p, const Moved& m) {
       // A failed ASSERT leaves this lambda alone; the constructs after it are still checked.
       ASSERT_TRUE(p.contains("xl/tables/table1.xml"));
       const std::string& table = p.at("xl/tables/table1.xml");
       EXPECT_NE(table.find("ref=\"" + m.ref(11, 1) + ":" + m.ref(14, 2) + "\""), std::string::npos) << table;
       EXPECT_NE(table.find("<autoFilter ref=\"" + m.ref(11, 1) + ":" + m.ref(14, 2) + "\"><sortState ref=\"" +
                            m.ref(12, 1) + ":" + m.ref(14, 2) + "\"><sortCondition ref=\"" + m.ref(12, 2) + ":" +
                            m.ref(14, 2) + "\"/></sortState></autoFilter>"),
                 std::string::npos)
           << table;
     }},
    {"note with its author",
     [](const Parts& p, const Moved& m) {
       const std::pair<std::string, std::string> read{"Anna", "Anna:\nNachzählen"};
       EXPECT_EQ(note_at(p, m.ref(4, 2)), read);
       if (m.copy_dc) {
         // The paste set six columns further on puts the copy of C5 at I5, with the same author
         // and text.
         EXPECT_EQ(note_at(p, m.ref(4, 2 + *m.copy_dc)), read) << "the pasted note";
       }
     }},
    {"formatted columns' widths",
     [](const Parts& p, const Moved& m) {
       // Here n counts from 1, as the file does: 6 is column F and 7 is column G. Equal min and
       // max ask for an entry of that column's own, so one merged with its neighbour is not found.
       auto col = [&](int n) {
         return first_match(p.at("xl/worksheets/sheet1.xml"),
                            "(<col min=\"" + std::to_string(n + m.dc) + "\" max=\"" + std::to_string(n + m.dc) + "\"[^>]*>)");
       };
       const std::string own = col(6), standard = col(7);
       EXPECT_NE(own.find("width=\"30.5\""), std::string::npos) << own;
       EXPECT_NE(own.find("customWidth=\"1\""), std::string::npos) << own;
       EXPECT_NE(own.find("style=\""), std::string::npos) << own;
       // A reader that finds no width takes none: the column would vanish.
       EXPECT_NE(standard.find("width=\"11.2857\""), std::string::npos) << standard;
       EXPECT_NE(standard.find("style=\""), std::string::npos) << standard;
     }},
    {"validation refusing blanks",
     [](const Parts& p, const Moved& m) {
       const std::string v = first_match(p.at("xl/worksheets/sheet1.xml"), "(<dataValidation [^>]*>)");
       EXPECT_NE(v.find("sqref=\"" + m.ref(3, 3) + ":" + m.ref(7, 3) + "\""), std::string::npos) << v;
       // The attribute is false when absent, so leaving it out is how the file refuses blanks.
       EXPECT_EQ(v.find("allowBlank=\"1\""), std::string::npos) << v;
     }},
    {"diagonal border",
     [](const Parts& p, const Moved& m) {
       auto check = [&](const std::string& cell) {
         const std::string b = border_of(p, cell);
         EXPECT_NE(b.find("diagonalUp=\"1\""), std::string::npos) << cell << ": " << b;
         EXPECT_NE(b.find("diagonalDown=\"1\""), std::string::npos) << cell << ": " << b;
         EXPECT_NE(b.find("<diagonal style=\"thin\"><color rgb=\"FFFF0000\"/></diagonal>"), std::string::npos)
             << cell << ": " << b;
       };
       check(m.ref(3, 4));
       // E4 carries the border, and after the paste its copy at K4 must hold it too. The format is
       // looked up anew, because the copy may use another index.
       if (m.copy_dc) check(m.ref(3, 4 + *m.copy_dc));
     }},
};

struct Edit {
  std::string_view name;
  // What the checks are to expect, stated by hand. An edit that is undone or moves nothing leaves
  // it at zero.
  Moved moved;
  std::function<void(test::Window&)> apply;
  std::string_view extension = "xlsx";  // Save As another format
  // An extra check for edits that also change a value, to show that the typing reached the file;
  // empty for the others.
  std::function<void(const Parts&)> check_values = nullptr;
};

// Sets the selection directly, anchor first and cursor second, and draws one frame before the
// input that follows.
void select(test::Window& w, std::uint32_t r0, std::uint32_t c0, std::uint32_t r1, std::uint32_t c1) {
  w.app->doc.selection = SheetSelection{r0, c0, r1, c1};
  w.frames(1);
}

void run(test::Window& w, std::string_view command) {
  // Commands act at A1, above and left of everything the checks look at, so one inserted or
  // deleted row or column shifts all of it by exactly one.
  select(w, 0, 0, 0, 0);
  w.app->run_command(*w.ctx, command);
  w.frames(2);
}

// The shift beside each name must agree with what its steps do: {1, 0} is one row down, {0, -1}
// one column left, and {0, 0, 6} no shift with a copy six columns on.
const Edit kEdits[] = {
    {"no edit", {}, [](test::Window&) {}},
    {"typed inside, Return", {},
     [](test::Window& w) {
       // C6 lies inside the filtered area, so the change touches a row that the filter and its
       // sorting cover.
       select(w, 5, 2, 5, 2);
       w.text("9");
       w.frames(1);
       w.key(gui::Key::Enter);
       w.frames(2);
     },
     "xlsx",
     [](const Parts& p) { EXPECT_NE(p.at("xl/worksheets/sheet1.xml").find("<c r=\"C6\"><v>9</v></c>"), std::string::npos); }},
    {"typed next to it, Return", {},
     [](test::Window& w) {
       select(w, 8, 5, 8, 5);
       w.text("neu");
       w.frames(1);
       w.key(gui::Key::Enter);
       w.frames(2);
     },
     "xlsx",
     [](const Parts& p) { EXPECT_NE(p.at("xl/worksheets/sheet1.xml").find("<c r=\"F9\""), std::string::npos); }},
    {"deleted and undone", {},
     [](test::Window& w) {
       select(w, 3, 1, 4, 4);
       w.key(gui::Key::Delete);
       w.frames(2);
       // Proves that the deletion took place. Without this, an ignored key press would leave the
       // fixture as it was and the check after undo would pass for nothing.
       ASSERT_EQ(w.app->doc.sheet().cell_at(4, 2), nullptr);
       w.key(gui::Key::Z, test::ctrl());
       w.frames(2);
     }},
    {"copied and pasted", {0, 0, 6},
     [](test::Window& w) {
       select(w, 3, 1, 4, 4);
       w.hb->press_key(gui::kRootViewport, gui::Key::C, test::ctrl());
       w.frames(2);
       // H4 is the top left cell of the target, so B4:E5 lands on H4:K5 and clears the original
       // columns.
       select(w, 3, 7, 3, 7);
       w.hb->press_key(gui::kRootViewport, gui::Key::V, test::ctrl());
       w.frames(3);
       ASSERT_NE(w.app->doc.sheet().cell_at(4, 8), nullptr) << "nothing was pasted";
     }},
    {"row inserted above", {1, 0}, [](test::Window& w) { run(w, "insert.row_above"); }},
    {"column inserted left", {0, 1}, [](test::Window& w) { run(w, "insert.col_left"); }},
    {"row inserted above and undone", {},
     [](test::Window& w) {
       run(w, "insert.row_above");
       w.key(gui::Key::Z, test::ctrl());
       w.frames(2);
     }},
    {"row above deleted", {-1, 0}, [](test::Window& w) { run(w, "table.delete_rows"); }},
    {"column left deleted", {0, -1}, [](test::Window& w) { run(w, "table.delete_cols"); }},
    {"saved as another workbook", {}, [](test::Window&) {}, "xlsm"},
};

}  // namespace edits

namespace edits {

// Shared by the three tests below, which open or copy it and save their results elsewhere.
const fs::path kFixture = fs::path(QUENLOFT_TEST_DATA) / "census" / "edited_constructs.xlsx";

// The fixture opened, edited in the window and saved as the edit says, into
// `work`; empty when a step failed.
fs::path saved_after(const Edit& edit, const fs::path& work) {
  auto doc = open_file(kFixture);
  if (!doc) {
    // The function returns a path, so ASSERT cannot be used in it; the failure is recorded and an
    // empty path tells the caller to stop.
    ADD_FAILURE() << doc.error();
    return {};
  }
  // The fixture must open without a named loss, or a construct missing later could have been
  // dropped on opening and not by the edit.
  EXPECT_FALSE(doc->save_as_copy) << "the file opens with import notes";
  test::Window w(std::move(*doc));
  w.frames(2);
  // A workbook with a table opens in the sheet view; the edits are made in the grid.
  w.app->run_command(*w.ctx, "view.grid");
  w.frames(2);
  edit.apply(w);
  // Makes a file name of the edit's name: "typed inside, Return" becomes typed_inside_Return.
  std::string stem(edit.name);
  std::replace(stem.begin(), stem.end(), ' ', '_');
  std::erase(stem, ',');
  // The path that comes back is the one written and returned, so callers read that file and do not
  // build the name again.
  const fs::path saved = workbook_save_path(work / (stem + "." + std::string(edit.extension)));
  if (auto written = save_file(w.app->doc, saved); !written) {
    ADD_FAILURE() << written.error();
    return {};
  }
  return saved;
}

}  // namespace edits

TEST(TabrixCensus, EachConstructIsWhereTheEditLeftItInTheSavedFile) {
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  const fs::path work = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_app" / "census" / "edits";
  fs::remove_all(work);
  fs::create_directories(work);
  for (const edits::Edit& edit : edits::kEdits) {
    SCOPED_TRACE(std::string(edit.name));
    const fs::path saved = edits::saved_after(edit, work);
    // Ends the whole test, with the edits still to come, because there is no file to check.
    ASSERT_FALSE(saved.empty());
    const edits::Parts parts = edits::read_parts(saved);
    // The checks fetch parts with at(), which throws for a missing one; an unreadable archive is
    // reported here with its path instead.
    ASSERT_TRUE(parts.contains("xl/workbook.xml")) << saved;
    for (const edits::Construct& construct : edits::kConstructs) {
      SCOPED_TRACE(std::string(construct.name));
      construct.check(parts, edit.moved);
    }
    if (edit.check_values) edit.check_values(parts);
  }
}

// LibreOffice prints the workbook saved after a row was inserted above its
// print area as it printed the original: the same titles, the same rows,
// the same pages.
TEST(TabrixCensus, LibreOfficePrintsTheSameAfterARowInsertedAbove) {
  if (!test::have("soffice") || !test::have("pdftotext")) GTEST_SKIP() << "no LibreOffice or pdftotext here";
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  test::TempDir dir;
  const auto edit = std::find_if(std::begin(edits::kEdits), std::end(edits::kEdits),
                                 [](const edits::Edit& e) { return e.name == "row inserted above"; });
  // The edit is found by its name, so renaming it in the table stops the test here before the end
  // iterator is used.
  ASSERT_NE(edit, std::end(edits::kEdits));
  const fs::path saved = edits::saved_after(*edit, dir.path);
  ASSERT_FALSE(saved.empty());
  // The original is printed from a copy in the same folder, since the lambda looks for each PDF
  // beside its workbook and under the same stem.
  fs::copy_file(edits::kFixture, dir / "original.xlsx");
  auto printed = [&](const fs::path& file) {
    EXPECT_TRUE(test::soffice_convert(file, "pdf", dir.path, dir / "profile")) << file;
    fs::path pdf = file;
    pdf.replace_extension(".pdf");
    auto r = platform::run_program({"pdftotext", "-layout", pdf.string(), "-"});
    // A failed conversion or extraction gives an empty text. Two of these would compare equal,
    // which the search for "Quitte" in the original's text rules out.
    return r && r->exit_code == 0 ? r->out : std::string();
  };
  const std::string before = printed(dir / "original.xlsx");
  ASSERT_NE(before.find("Quitte"), std::string::npos) << before;
  EXPECT_EQ(before.find("Bestand"), std::string::npos) << "the heading stands outside the print area";
  // pdftotext ends each page with a form feed. One break between rows and one between columns cut
  // the print area into two by two, so four pages.
  EXPECT_EQ(std::count(before.begin(), before.end(), '\f'), 4) << "pages end after row 5 and after column C:\n"
                                                               << before;
  // The cells stand one row lower in the saved file, but the print area, titles and breaks moved
  // along, so the printed text has to be identical.
  EXPECT_EQ(printed(saved), before);
}

// Saved as CSV the sheet keeps its values where they stood; the workbook
// stays the document, with all the rest.
TEST(TabrixCensus, ASheetSavedAsCsvHoldsTheValuesInPlaceAndTheWorkbookStays) {
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  test::TempDir dir;
  auto doc = open_file(edits::kFixture);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(save_file(*doc, dir / "Liste.csv"));
  // The export does not take over the document: its path still names the workbook it was opened
  // from.
  EXPECT_EQ(doc->path, std::optional<fs::path>(edits::kFixture));
  const std::string csv = std::regex_replace(test::read_text(dir / "Liste.csv"), std::regex("\r\n"), "\n");
  // Row 3 and column B as in the workbook.
  EXPECT_NE(csv.find(";Bestand;;;\n;;;;\n;Item;Menge;Status;\n;Apfel;5;ja;x\n"), std::string::npos) << csv;
}

}  // namespace
}  // namespace tabrix_app
