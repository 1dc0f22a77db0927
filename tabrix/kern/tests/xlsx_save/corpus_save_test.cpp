// Every workbook of the real-world corpus, and one small workbook per feature
// written with xlsxwriter and openpyxl (tests/tools/xlsx_cases.py), opened,
// recalculated and saved without an edit, then compared with the original as
// openpyxl reads both (tests/tools/xlsx_compare.py). A feature the save
// changes must be named by the opening's import losses; what is neither
// kept nor named fails with the file and the first difference.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/xlsx/losses.hpp"
#include "tabrix/kern/xlsx/open.hpp"
#include "tabrix/kern/xlsx/save/package.hpp"

namespace tabrix_kern {
namespace {

namespace fs = std::filesystem;
using xlsx::ImportLoss;

fs::path corpus_dir() {
  // Beside the repository; a worktree sits one level deeper.
  fs::path root(QUENLOFT_SOURCE_DIR);
  fs::path dir = root / ".." / "shared" / "corpus" / "poi" / "xlsx";
  if (!fs::is_directory(dir)) dir = root / ".." / ".." / "shared" / "corpus" / "poi" / "xlsx";
  return dir;
}

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs a command line built only from fixed program names and our own paths.
int run(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    if (output) output->append(buffer, n);
  return pclose(pipe);
}

// The import losses that name a change of each feature; a feature without
// one must come back as it was.
const std::map<std::string, std::vector<ImportLoss>>& naming_losses() {
  static const std::map<std::string, std::vector<ImportLoss>> map = {
      // Sheets that are no worksheets (chart and macro sheets) are charts lost.
      {"sheets", {ImportLoss::Charts}},
      {"arrays", {ImportLoss::Formulas}},   {"marks", {ImportLoss::Formulas}},
      // A totals row whose formulas are not read is a row of constants.
      {"tables", {ImportLoss::Formulas}},   {"charts", {ImportLoss::Charts}},
      {"cf", {ImportLoss::ConditionalFormats}}, {"fills", {ImportLoss::RichText}},
      {"borders", {ImportLoss::RichText}},  {"validations", {ImportLoss::Validations}},
      {"names", {ImportLoss::Names}},       {"tabcolor", {}},
      {"panes", {}},                        {"hiddenrows", {}},
      {"comments", {}},                     {"threads", {ImportLoss::CommentThreads}},
      {"sheetstate", {}},                   {"sizes", {}},
      {"controls", {ImportLoss::Objects}},
      // A cell's font, number format and alignment: what the model cannot
      // hold of them is named as its inner formatting.
      {"fonts", {ImportLoss::RichText}},    {"numfmts", {ImportLoss::RichText}},
      {"aligns", {ImportLoss::RichText}},   {"widths", {}},
  };
  return map;
}

// Differences with a reason of their own: file, feature, why.
struct Listed {
  const char* file;
  const char* feature;
  const char* why;
};
const Listed kListed[] = {
    {"spreadsheet_56170.xlsx", "tables",
     "the columns of a table without a header row are named in the interface language (Column1, not Spalte1)"},
    {"spreadsheet_64508.xlsx", "numfmts",
     "its own code DD.MM.YYYY is the short date of the German interface, written as the built-in short date"},
    {"spreadsheet_sample-beta.xlsx", "widths", "a worksheet in a pre-release namespace, which openpyxl does not read"},
};

bool listed(const std::string& file, const std::string& feature) {
  return std::any_of(std::begin(kListed), std::end(kListed),
                     [&](const Listed& l) { return file == l.file && feature == l.feature; });
}

// What each written case must show: its feature kept as it was, or named.
struct CaseOutcome {
  const char* file;
  const char* feature;
  bool kept;
};
const CaseOutcome kCaseOutcomes[] = {
    {"array_formulas.xlsx", "arrays", true},
    {"array_formulas_openpyxl.xlsx", "arrays", true},
    {"dynamic_single.xlsx", "marks", true},
    {"table_headers.xlsx", "tables", true},
    {"table_backslash.xlsx", "tables", true},
    {"charts_held.xlsx", "charts", true},
    {"chart_percent_stacked.xlsx", "charts", false},
    {"chart_bar_stacked.xlsx", "charts", false},
    {"chart_line_stacked.xlsx", "charts", false},
    {"chart_area_stacked.xlsx", "charts", false},
    {"chart_radar.xlsx", "charts", false},
    {"chart_combined.xlsx", "charts", false},
    {"chart_stock.xlsx", "charts", false},
    {"chart_number_categories.xlsx", "charts", false},
    {"chart_gap.xlsx", "charts", false},
    {"formats.xlsx", "fills", false},
    // Its diagonal, hair, dashed and dash-dot lines are kept as read.
    {"formats.xlsx", "borders", true},
    {"formats_held.xlsx", "fills", true},
    {"formats_held.xlsx", "borders", true},
    {"conditional_formats.xlsx", "cf", false},
    {"sheet_views.xlsx", "tabcolor", true},
    {"sheet_views.xlsx", "panes", true},
    {"sheet_views.xlsx", "sheetstate", true},
    {"sheet_views.xlsx", "sizes", true},
    {"zero_rows.xlsx", "hiddenrows", true},
    {"validations.xlsx", "validations", false},
    {"local_names.xlsx", "names", false},
    {"comments.xlsx", "comments", true},
    {"button.xlsx", "controls", false},
    {"threaded.xlsx", "threads", false},
};

// Per feature, the least number of real-world files (cases not counted) that
// have it and keep it as it was: what the corpus reaches now, a little below.
const std::map<std::string, std::size_t> kKeptFloors = {
    {"arrays", 4},      {"borders", 60},   {"cf", 2},      {"charts", 1},    {"comments", 25},
    {"fills", 65},      {"hiddenrows", 11}, {"marks", 2},   {"names", 25},    {"panes", 44},
    {"tables", 14},     {"validations", 6}, {"tabcolor", 9}, {"sizes", 270},
};

struct Tally {
  std::size_t same = 0, none = 0, named = 0, unexplained = 0;
  std::size_t same_in_corpus = 0;
};

TEST(XlsxCorpusSave, SavedFilesKeepOrNameEveryFeature) {
  if (run("/usr/bin/python3 -c 'import openpyxl, xlsxwriter'") != 0)
    GTEST_SKIP() << "python3-openpyxl and python3-xlsxwriter are needed";
  ScopedUiLanguage english(UiLanguage::English);
  // A folder of this run's own: other checkouts run the same test at the same time.
  const fs::path work = fs::path(::testing::TempDir()) / ("xlsx_corpus_save-" + std::to_string(::getpid()));
  fs::remove_all(work);
  struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } removed{work};
  fs::create_directories(work / "cases");
  fs::create_directories(work / "saved");
  const std::string tools = std::string(QUENLOFT_SOURCE_DIR) + "/tabrix/kern/tests/tools/";
  std::string made;
  ASSERT_EQ(run("/usr/bin/python3 '" + tools + "xlsx_cases.py' '" + (work / "cases").string() + "'", &made), 0)
      << made;

  std::vector<fs::path> files;
  for (const fs::path& dir : {work / "cases", corpus_dir()}) {
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> here;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".xlsx" || ext == ".xlsm")) here.push_back(entry.path());
    }
    std::sort(here.begin(), here.end());
    files.insert(files.end(), here.begin(), here.end());
  }

  struct Saved {
    fs::path original;
    std::set<std::uint8_t> losses;
    std::set<std::string> told_on_save;  // features the save itself reported as not kept
  };
  std::vector<Saved> saved;
  std::ofstream pairs(work / "pairs.txt");
  for (const fs::path& path : files) {
    auto wb = xlsx::open_xlsx(read_file(path));
    if (!wb) continue;  // refused with its message: the reader's corpus test looks at those
    RecalcResult results = recalculate_on_large_stack(*wb, {}, RecalcClock{46000.5, 1});
    auto bytes = save_xlsx(*wb, results);
    ASSERT_TRUE(bytes) << path << ": " << bytes.error();
    const fs::path out = work / "saved" / (std::to_string(saved.size()) + "_" + path.filename().string());
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->bytes.data()), std::streamsize(bytes->bytes.size()));
    std::set<std::string> told;
    for (const SaveLoss& l : bytes->losses)
      if (l.kind == SaveLossKind::ListTooLong) told.insert("validations");
    saved.push_back({path, std::set<std::uint8_t>(wb->import_codes.begin(), wb->import_codes.end()), told});
    pairs << path.string() << "\t" << out.string() << "\n";
  }
  pairs.close();
  std::string compared;
  ASSERT_EQ(run("/usr/bin/python3 '" + tools + "xlsx_compare.py' '" + (work / "pairs.txt").string() + "' '" +
                    (work / "compared.txt").string() + "'",
                &compared),
            0)
      << compared;

  std::map<std::string, Tally> tallies;
  std::map<std::pair<std::string, std::string>, std::string> outcomes;  // (file, feature) -> status
  std::size_t unread = 0;
  std::vector<std::string> unexplained;
  std::ifstream in(work / "compared.txt");
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string piece; std::getline(s, piece, '\t');) f.push_back(piece);
    if (f.size() < 3) continue;
    const Saved& file = saved.at(std::stoul(f[0]));
    const std::string& feature = f[1];
    if (f[2] == "unread") {
      ++unread;
      continue;
    }
    Tally& t = tallies[feature];
    const std::string name = file.original.filename().string();
    const bool in_corpus = file.original.parent_path() != work / "cases";
    outcomes[{name, feature}] = f[2];
    if (f[2] == "none") {
      ++t.none;
      continue;
    }
    if (f[2] == "same") {
      ++t.same;
      if (in_corpus) ++t.same_in_corpus;
      continue;
    }
    const auto& naming = naming_losses().at(feature);
    bool named = file.told_on_save.contains(feature) ||
                 std::any_of(naming.begin(), naming.end(),
                             [&](ImportLoss l) { return file.losses.contains(std::uint8_t(l)); });
    if (named || listed(file.original.filename().string(), feature)) {
      ++t.named;
    } else {
      ++t.unexplained;
      unexplained.push_back(file.original.filename().string() + " " + feature + ": " + (f.size() > 3 ? f[3] : ""));
    }
  }
  std::cout << "corpus save: " << files.size() << " files, " << saved.size() << " saved, " << unread
            << " that openpyxl cannot read\n";
  for (const auto& [feature, t] : tallies)
    std::cout << "  " << feature << ": " << t.same << " kept (" << t.same_in_corpus << " real-world), " << t.named
              << " named, " << t.unexplained << " unexplained, " << t.none << " without it\n";
  for (const std::string& u : unexplained) std::cout << "  unexplained: " << u << "\n";
  EXPECT_TRUE(unexplained.empty());
  EXPECT_GE(saved.size(), 300u);
  for (const auto& [feature, floor] : kKeptFloors) EXPECT_GE(tallies[feature].same_in_corpus, floor) << feature;
  for (const CaseOutcome& c : kCaseOutcomes) {
    auto it = outcomes.find({c.file, c.feature});
    ASSERT_NE(it, outcomes.end()) << c.file << " " << c.feature;
    // Named: it differs, and the opening said so (no unexplained one above).
    EXPECT_EQ(it->second, c.kept ? "same" : "differs") << c.file << " " << c.feature;
  }
}

}  // namespace
}  // namespace tabrix_kern
