// Every workbook of the shared corpus and one small workbook per construct
// (tests/data/census/) opened as the program opens a file and saved without
// an edit as Ctrl+S saves it: where the opening named no loss, the copy
// holds every element of the original at least as often and all its text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "shared/platform/tests/census.hpp"
#include "tabrix/app/files.hpp"
#include "tabrix/kern/base/language.hpp"

namespace tabrix_app {
namespace {

namespace fs = std::filesystem;
namespace census = platform::testing::census;
using census::Skip;

// Markup that carries nothing the user made, or that the writer makes anew
// from what it holds.
census::Options options() {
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

census::Saved open_and_save(const fs::path& file, const fs::path& work) {
  census::Saved saved;
  auto doc = open_file(file);
  if (!doc) return saved;
  saved.opened = true;
  saved.notes_empty = !doc->save_as_copy;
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

std::vector<fs::path> without_explained(std::vector<fs::path> files) {
  std::erase_if(files, [](const fs::path& f) {
    return std::any_of(std::begin(kExplained), std::end(kExplained),
                       [&](const auto& e) { return f.filename() == e.first; });
  });
  return files;
}

void check(const std::vector<fs::path>& files, const std::string& name) {
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  const fs::path work = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "tabrix_app" / "census" / name;
  fs::remove_all(work);
  int checked = 0;
  const auto failures = census::run(files, open_and_save, work, options(), false, &checked);
  std::string all;
  for (const auto& f : failures) all += f + "\n";
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << checked << " workbooks lost something:\n" << all;
}

TEST(TabrixCensus, ConstructsKeepWhatTheFileHeld) {
  const auto files = census::files_in(fs::path(QUENLOFT_TEST_DATA) / "census", {".xlsx"});
  ASSERT_FALSE(files.empty());
  check(files, "constructs");
}

TEST(TabrixCensus, CorpusKeepsWhatTheFileHeld) {
  const fs::path corpus = census::corpus_folder(QUENLOFT_SOURCE_DIR, "xlsx");
  if (corpus.empty()) GTEST_SKIP() << "the shared corpus is not beside the repository";
  check(without_explained(census::files_in(corpus, {".xlsx", ".xlsm"})), "corpus");
}

}  // namespace
}  // namespace tabrix_app
