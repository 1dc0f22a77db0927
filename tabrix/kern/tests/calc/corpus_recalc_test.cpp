// Every workbook of the real-world corpus recalculated and compared, cell by
// cell, with the results the program that wrote it stored. What may differ
// is counted by reason; anything else fails with the cells named.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tabrix/kern/base/address.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/calc/registry.hpp"
#include "tabrix/kern/formula/node.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_kern {
namespace {

// The second path is returned without a check of its own, so the caller must test that the
// directory exists.
std::filesystem::path corpus_dir() {
  // Beside the repository; a worktree sits one level deeper.
  std::filesystem::path root(QUENLOFT_SOURCE_DIR);
  std::filesystem::path dir = root / ".." / "shared" / "corpus" / "poi" / "xlsx";
  if (!std::filesystem::is_directory(dir)) dir = root / ".." / ".." / "shared" / "corpus" / "poi" / "xlsx";
  return dir;
}

// A file that cannot be opened gives an empty vector and no error; it is left to the opening of
// the workbook to turn it down.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The two sides are not interchangeable: only our value may be empty where the stored one is 0 or
// "". An empty stored value does not get here, as the test skips those cells first.
bool same_value(const Value& ours, const Value& stored) {
  if (ours.kind() != stored.kind()) {
    // An empty result is stored as 0 or as an empty text.
    if (ours.is_empty()) return (stored.is_number() && stored.as_number() == 0) || (stored.is_text() && stored.as_text().empty());
    return false;
  }
  switch (ours.kind()) {
    case ValueKind::Empty: return true;
    case ValueKind::Number: {
      double a = ours.as_number(), b = stored.as_number();
      // For 1000000 and 1000000.0005 the difference of 0.0005 is within the relative bound of
      // 0.001. For 1e-17 against 0 the relative bound is only 1e-26, and the absolute one lets it
      // pass.
      double diff = std::fabs(a - b);
      // Relative agreement; sums that cancel leave rounding noise near zero.
      return diff <= 1e-9 * std::max(std::fabs(a), std::fabs(b)) || diff < 1e-12;
    }
    case ValueKind::Text: return ours.as_text() == stored.as_text();
    case ValueKind::Bool: return ours.as_bool() == stored.as_bool();
    case ValueKind::Error: return ours.as_error() == stored.as_error();
  }
  return false;
}

// For the report only. Fifteen digits are enough to tell apart two numbers that same_value
// rejects, since it already tolerates differences beyond about the ninth digit.
std::string shown(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Empty: return "(empty)";
    case ValueKind::Number: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", v.as_number());
      return buf;
    }
    case ValueKind::Text: return "\"" + std::string(v.as_text()) + "\"";
    case ValueKind::Bool: return v.as_bool() ? "TRUE" : "FALSE";
    case ValueKind::Error: return std::string(error_name(v.as_error(), false));
  }
  return "?";
}

// Calls of the tree, by name.
void collect_calls(const Node& node, std::vector<std::string>& out, int depth = 0) {
  // Anything nested deeper is left out without a message. A call is added before its arguments,
  // and repeated names stay in the list: SUM(A1,ABS(B1)+1) gives SUM, ABS. Node kinds not handled
  // below end the walk.
  if (depth > kMaxFormulaDepth) return;
  if (const auto* call = node.as<node::Call>()) {
    out.emplace_back(call->name.view());
    for (const Node& arg : call->args) collect_calls(arg, out, depth + 1);
    return;
  }
  if (const auto* b = node.as<node::Binary>()) {
    collect_calls(*b->left, out, depth + 1);
    collect_calls(*b->right, out, depth + 1);
  } else if (const auto* p = node.as<node::Paren>()) {
    collect_calls(*p->inner, out, depth + 1);
  } else if (const auto* n = node.as<node::Neg>()) {
    collect_calls(*n->operand, out, depth + 1);
  } else if (const auto* q = node.as<node::Percent>()) {
    collect_calls(*q->operand, out, depth + 1);
  } else if (const auto* a = node.as<node::Array>()) {
    for (const auto& row : a->rows)
      for (const Node& n2 : row) collect_calls(n2, out, depth + 1);
  }
}

// A function counts as not built if the registry maps it to the shared placeholder handler, or if
// the registry does not know it and no defined name matches. A defined name that is called like a
// function is therefore not reported as missing.
bool unbuilt(const std::string& name, const Workbook& wb) {
  const FunctionEntry* entry = function_by_name(name);
  if (entry) return entry->handler == unimplemented_function;
  // Neither a function nor a name of the workbook: an add-in's function.
  return std::none_of(wb.names.begin(), wb.names.end(), [&](const DefinedName& d) { return d.name == name; });
}

// Differences with a reason of their own: file (without .xlsx), sheet and
// cells ("*" for all), why.
struct Listed {
  const char* file;
  const char* sheet;
  const char* cells;  // blank-separated
  const char* why;
};
constexpr const char* kEval = "spreadsheet_FormulaEvalTestData_Copy";
// Rows are looked up only after a cell has disagreed and no other reason fits. A row whose cells
// agree again has no effect and does not fail the test, so it has to be removed by hand.
const Listed kListed[] = {
    // Whole books of TEXT cases whose format codes lie outside the number
    // formats built (fractions with literal separators, lower-case
    // exponents, elapsed-time digits, A/P, conditions with literal minus).
    {"spreadsheet_NumberFormatApproxTests", "*", "*", "format codes not built"},
    {"spreadsheet_NumberFormatTests", "*", "*", "format codes not built"},
    {"spreadsheet_ElapsedFormatTests", "*", "*", "elapsed-time format codes not built"},
    {"spreadsheet_GeneralFormatTests", "*", "*", "General format of tiny numbers"},
    {"spreadsheet_TextFormatTests", "*", "*", "text sections of format codes"},
    {"spreadsheet_DateFormatTests", "*", "*", "A/P format codes"},
    {"spreadsheet_FormatConditionTests", "*", "*", "conditions in format codes"},
    {"spreadsheet_DateFormatNumberTests", "*", "*", "the 1904 date system in TEXT"},
    // Serial 0 is 1900-01-00 in the program that wrote these; the date
    // rules here make it 1899-12-31.
    {kEval, "EverythingTests", "F340 F940 F1496", "serial 0 as a date"},
    {"spreadsheet_56688_1", "Sheet1", "B2", "serial 0 as a date"},
    {"spreadsheet_61652", "*", "*", "serial 0 as a date"},
    // Function behaviours the function library does not match yet.
    {kEval, "EverythingTests", "F128", "ADDRESS quotes a sheet name with brackets"},
    {kEval, "EverythingTests", "F176 G176", "AVEDEV of no numbers"},
    {kEval, "EverythingTests", "G212 J544 I932", "CEILING, FLOOR and MOD by zero"},
    {kEval, "EverythingTests", "E296", "COUNTIF with an error criterion"},
    {kEval, "EverythingTests", "G716 E872", "HLOOKUP and LOOKUP over mixed kinds"},
    {kEval, "EverythingTests", "G936 H936 K936 M936", "MODE with text arguments"},
    {kEval, "EverythingTests", "E1324", "SUMIF with a criteria range and a short sum range"},
    {kEval, "EverythingTests", "J1328", "SUMPRODUCT of text cells"},
    {kEval, "EverythingTests", "M1352 N1352 O1352", "T of a range"},
    {kEval, "EverythingTests", "R1436", "a range of another sheet meets the formula's row there"},
    {kEval, "EverythingTests", "L420", "DOLLAR of a range"},
    {kEval, "EverythingTests", "E1444", "VALUE of a currency text"},
    {kEval, "misc", "A18", "AVERAGEA of a text argument"},
    {kEval, "EverythingTests", "E1336 G1336 F1340 G1340 K1340 G1344 I1344 J1344",
     "the pair sums of no pairs are -0, not #DIV/0!"},
    {kEval, "EverythingTests", "M1336", "the pair sums skip pairs holding an error value"},
    {kEval, "EverythingTests", "H392", "DEVSQ of no numbers is #DIV/0!, not #NUM!"},
    {"spreadsheet_xlookup", "Sheet2", "F2", "XLOOKUP binary search mode"},
    {"openxml4j_64473", "*", "*", "INDEX of an error reference"},
    {"spreadsheet_bug67784", "Sheet1", "A7", "FLOOR with three arguments in a file of an older version"},
    // A formula that reads an empty cell (F11 =D7, misc!E8 =F1) gives 0 in
    // the program that wrote the file; here its result stays empty, and the
    // counts, averages and products over it differ.
    {kEval, "EverythingTests", "H180 E284 E288 E832 J1084 K1084 L1084 J1272", "a formula reading an empty cell"},
    {kEval, "misc", "E10", "a formula reading an empty cell"},
    // Defined names the model cannot hold (#REF!).
    {"spreadsheet_49783", "*", "*", "names that are #REF! are not read"},
};

bool listed(const std::string& file, const std::string& sheet, const std::string& cell) {
  for (const Listed& l : kListed) {
    if (file != std::string(l.file) + ".xlsx") continue;
    if (std::string_view(l.sheet) != "*" && sheet != l.sheet) continue;
    if (std::string_view(l.cells) == "*") return true;
    // Blanks around both the list and the cell make the search match whole addresses: "F34" is not
    // found in "F340 F940".
    std::string cells = std::string(" ") + l.cells + " ";
    if (cells.find(" " + cell + " ") != std::string::npos) return true;
  }
  return false;
}

// Each difference gets exactly one of these. Which one wins when several fit is set by the chain
// of tests below, not by the order here.
enum class Reason { NotBuilt, Circular, External, Volatile, Listed, Unexplained };

// Opens each workbook, recalculates it in full, and then compares only formula cells that have a
// stored value. Each mismatch is given a reason, and the run fails if one is left without. Without
// a corpus directory the test is skipped.
TEST(CorpusRecalc, StoredResultsAgree) {
  const std::filesystem::path dir = corpus_dir();
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  // Separators, month names and boolean names in computed texts follow the kernel language, so it
  // is fixed for the whole run.
  ScopedUiLanguage english(UiLanguage::English);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".xlsx") files.push_back(entry.path());
  // A directory is listed in no particular order; sorting keeps the reports of two runs
  // comparable.
  std::sort(files.begin(), files.end());

  // Matches a numbered link such as [1]Sheet1!A1 and a file name in brackets such as
  // [Prices.xlsx]. The end is left open after .xls so that the longer extensions match as well.
  const std::regex external(R"(\[\d+\]|\[[^\]]*\.xls)");
  const std::vector<std::string> volatile_functions = {"NOW", "TODAY", "RAND", "RANDBETWEEN", "RANDARRAY", "INFO", "CELL"};
  std::map<Reason, std::size_t> counts;
  std::size_t opened = 0, compared = 0, agreeing = 0;
  std::vector<std::string> unexplained;
  for (const auto& path : files) {
    std::vector<xlsx::CachedValues> cached;
    auto wb = xlsx::open_xlsx(read_file(path), cached);
    // A workbook that does not open is no failure here. It shows only as the gap between the files
    // and opened counts in the summary.
    if (!wb) continue;
    ++opened;
    RecalcResult result = recalculate_on_large_stack(*wb, {}, RecalcClock{46000.5, 1});
    std::vector<CellKey> circular = result.circular;
    // The binary search further down needs this list in order.
    std::sort(circular.begin(), circular.end());
    // Whether any formula calls a function not built, or reads the clock or
    // random numbers (then every number computed from it may differ).
    bool has_unbuilt = false, has_volatile = false;
    // This looks at the whole workbook before any cell is compared, because a value can reach a
    // cell through references from any sheet.
    for (const Sheet& sheet : wb->sheets)
      for (const auto& [pos, cell] : sheet.cells)
        if (const Formula* f = cell.content.formula(); f && f->has_tree()) {
          std::vector<std::string> calls;
          collect_calls(*f->tree(), calls);
          for (const std::string& c : calls) {
            has_unbuilt = has_unbuilt || unbuilt(c, *wb);
            has_volatile = has_volatile ||
                           std::find(volatile_functions.begin(), volatile_functions.end(), c) != volatile_functions.end();
          }
        }
    // Sheets and stored values are paired by index, and a sheet without a stored list is passed
    // over.
    for (std::size_t s = 0; s < wb->sheets.size() && s < cached.size(); ++s) {
      const Sheet& sheet = wb->sheets[s];
      std::map<Pos, Value> stored;
      // If a position occurs twice, the later value wins. The map also puts the cells, and with
      // them the report, in order of position.
      for (auto& [pos, v] : cached[s]) stored.insert_or_assign(pos, v);
      for (const auto& [pos, value] : stored) {
        if (value.is_empty()) continue;
        const SheetCell* cell = sheet.cell_at(pos.row, pos.col);
        const Formula* f = cell ? cell->content.formula() : nullptr;
        // Constants would agree trivially, and a formula without a tree has no calls to examine;
        // neither is counted as compared.
        if (!f || !f->has_tree()) continue;
        ++compared;
        CellKey key{s, pos.row, pos.col};
        Value ours = cell_value(result, *wb, s, pos.row, pos.col);
        if (same_value(ours, value)) {
          ++agreeing;
          continue;
        }
        // Gathered again for this one cell, and only after a mismatch, because the flags above
        // speak for the whole workbook.
        std::vector<std::string> calls;
        collect_calls(*f->tree(), calls);
        auto calls_any = [&](const std::vector<std::string>& names) {
          return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
            return std::find(names.begin(), names.end(), c) != names.end();
          });
        };
        const std::string address = pos_text(pos.row, pos.col);
        const std::string file = path.filename().string();
        Reason reason = Reason::Unexplained;
        // The first reason that fits wins, so a cell with an external link that also calls NOW
        // counts as External. The list kept by hand comes last and takes only what the general
        // reasons leave.
        if (std::regex_search(f->text().str(), external)) {
          reason = Reason::External;
        } else if ((ours.is_error() && ours.as_error() == ErrorCode::Circ) ||
                   std::binary_search(circular.begin(), circular.end(), key)) {
          // Two signs lead here: the cell is in the result's circular list, or it shows the
          // circular error without being in it.
          reason = Reason::Circular;
        } else if (ours.is_error() && ours.as_error() == ErrorCode::Name && has_unbuilt) {
          // The cell itself need not call the missing function: a #NAME? can come from another
          // cell, so one such call anywhere in the workbook is enough.
          reason = Reason::NotBuilt;
        } else if (calls_any(volatile_functions) || (has_volatile && ours.is_number() && value.is_number())) {
          // A cell that calls one of these functions itself may differ in any way. If the call is
          // elsewhere in the workbook, only a number against a number is excused, so a wrong text
          // or error still needs another reason.
          reason = Reason::Volatile;
        } else if (listed(file, sheet.name, address)) {
          reason = Reason::Listed;
        }
        ++counts[reason];
        if (reason == Reason::Unexplained)
          unexplained.push_back(file + " " + sheet.name + "!" + address + " =" + f->text().str() +
                                (f->legacy ? "" : " (dynamic)") + ": ours " + shown(ours) + ", stored " +
                                shown(value));
      }
    }
  }
  // Reading a reason that did not occur adds it to the map with a count of 0, so each one can be
  // printed without a check.
  std::cout << "corpus recalculation: " << files.size() << " files, " << opened << " opened, " << compared
            << " formula cells with stored values, " << agreeing << " agree; differences: "
            << counts[Reason::NotBuilt] << " functions not built, " << counts[Reason::Circular] << " circular, "
            << counts[Reason::External] << " links to other workbooks, " << counts[Reason::Volatile]
            << " time or random numbers, " << counts[Reason::Listed] << " listed, " << unexplained.size()
            << " unexplained\n";
  // Printed before the expectation, so that the cells are named in the output when it fails.
  for (const std::string& line : unexplained) std::cout << "  " << line << "\n";
  EXPECT_TRUE(unexplained.empty());
  // Guards against an empty success: if the workbooks stopped opening or their formulas were no
  // longer read, no difference would be found and the expectation above would hold.
  EXPECT_GT(compared, 1000u);
}

}  // namespace
}  // namespace tabrix_kern
