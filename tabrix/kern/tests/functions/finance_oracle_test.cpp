// Depreciation, cash-flow, day-count and securities formulas against the
// values LibreOffice Calc (tests/tools/lo_finance.py) and formulajs
// (tests/tools/formulajs_finance.cjs) computed for them, with the places
// where our rules define another result listed.

#include <cmath>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

struct Divergence {
  // Compared with the start of the formula text, so the bracket matters: "=ACCRINT(" leaves
  // ACCRINTM alone, while "=TBILL" takes in every function whose name begins that way.
  const char* prefix;
  const char* peer;  // only where the peer gives this ("basis 1": for that basis); null for every result
  // For the reader only; diverges() does not look at it.
  const char* why;
};

// Formulas whose result our rules define otherwise than LibreOffice does.
constexpr Divergence kLibreOffice[] = {
    {"=TBILL", nullptr, "LibreOffice counts the term one day shorter; TBILLEQ keeps one formula for every term"},
    {"=ODDF", "#VALUE!", "LibreOffice refuses many odd first periods that our checks accept"},
    {"=ODDL", "#VALUE!", "LibreOffice refuses a rate of 0"},
    {"=ACCRINT(", "#VALUE!", "LibreOffice refuses a first interest date after settlement"},
    {"=INTRATE", nullptr, "LibreOffice's year fraction of the discount functions is not YEARFRAC's"},
    {"=PRICEDISC", nullptr, "as INTRATE"},
    {"=RECEIVED", nullptr, "as INTRATE"},
    {"=ACCRINTM", nullptr, "as INTRATE"},
    {"=ACCRINT(", "basis 1", "actual/actual accrues by coupon periods of their own length, LibreOffice by years"},
};

// And otherwise than formulajs does.
constexpr Divergence kFormulajs[] = {
    {"=", "NaN", "formulajs gives no number"},
    {"=DB(", nullptr, "formulajs rounds the rate without the snap tolerance and ends the last partial year otherwise"},
    {"=YEARFRAC(", "basis 1", "formulajs's actual/actual averages other years"},
    {"=DISC(", "basis 1", "as YEARFRAC"},
    {"=PRICEDISC(", "basis 1", "as YEARFRAC"},
    {"=TBILL", nullptr, "formulajs counts the term one day shorter, as LibreOffice does; ours is the plain difference"},
    {"=MIRR(", nullptr, "formulajs differs from LibreOffice and us when a negative flow follows a positive one"},
    {"=XIRR(", "8078700614.404559", "formulajs stops at a far root where Newton's steps of our rule do not converge"},
};

// Tells whether a row is exempt from the comparison. An entry whose prefix fits but whose peer
// does not is passed over and the search goes on, which lets "=ACCRINT(" stand in the LibreOffice
// list twice with different conditions.
bool diverges(std::span<const Divergence> list, std::string_view formula, std::string_view peer) {
  for (const auto& d : list) {
    if (!formula.starts_with(d.prefix)) continue;
    if (!d.peer || peer == d.peer) return true;
    // The basis is read from the formula text, not from a parsed argument: it counts as 1 when the
    // last argument is written as a plain 1, with or without a blank before it.
    if (std::string_view(d.peer) == "basis 1" && (formula.ends_with(",1)") || formula.ends_with(", 1)"))) return true;
  }
  return false;
}

// Compares every formula of the fixture; gives the number compared.
std::size_t compare_fixture(const std::string& name, std::span<const Divergence> divergences) {
  // A file that cannot be opened gives no rows, so the function returns 0 and the lower bounds in
  // the tests below fail.
  std::ifstream f(std::string(QUENLOFT_TEST_DATA) + "/functions/" + name);
  std::vector<std::pair<std::string, std::string>> rows;
  for (std::string line; std::getline(f, line);) {
    auto tab = line.find('\t');
    rows.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  calc_testing::Book book;
  // Fixture row i goes to row i of column 0, and the loop below finds its result by the same
  // index. One recalculation serves all rows.
  for (std::size_t i = 0; i < rows.size(); ++i) book.put(0, std::uint32_t(i), 0, rows[i].first);
  book.calc();
  std::size_t mismatches = 0, compared = 0;
  // Stops after 20 mismatches so that a broad failure does not flood the log; the count returned
  // is then short as well.
  for (std::size_t i = 0; i < rows.size() && mismatches < 20; ++i) {
    const auto& [formula, expected] = rows[i];
    // Exempt rows are skipped before the count, so a divergence entry that is too wide lowers the
    // number returned.
    if (diverges(divergences, formula, expected)) continue;
    Value v = cell_value(book.result, book.wb, 0, std::uint32_t(i), 0);
    ++compared;
    bool same = false;
    // An expected error needs a real error value of the same name; a text that merely reads
    // "#NUM!" does not pass. If the peer has a number and we give an error or a text, same stays
    // false.
    if (expected.starts_with("#")) {
      same = v.is_error() && calc_testing::Book::text_of(v) == expected;
    } else if (v.is_number()) {
      double e = std::stod(expected);
      // The tolerance is relative for large values and absolute below 1: an expected 250000 allows
      // 0.00025, an expected 0.05 allows 1e-9.
      same = std::fabs(v.as_number() - e) <= 1e-9 * std::max(1.0, std::fabs(e));
    }
    if (!same) {
      ADD_FAILURE() << formula << ": " << calc_testing::Book::text_of(v) << " peer " << expected;
      ++mismatches;
    }
  }
  return compared;
}

// The lower bound keeps the test from passing on a missing or shrunken fixture, or on one mostly
// exempted.
TEST(FinanceOracle, AgreesWithLibreOffice) { EXPECT_GT(compare_fixture("lo_finance.tsv", kLibreOffice), 600u); }

TEST(FinanceOracle, AgreesWithFormulajs) { EXPECT_GT(compare_fixture("formulajs_finance.tsv", kFormulajs), 200u); }

}  // namespace
}  // namespace tabrix_kern
