/*
 * Checks CONVERT and a few neighbouring engineering functions. A table of factors drives one
 * formula per unit, all calculated in a single book and compared as numbers. Prefixes, powers,
 * temperatures and failures are checked by displayed text, because their results are short or
 * exact. The error functions are compared with the C++ library's erf and erfc.
 */
#include <cmath>

#include "tabrix/kern/tests/functions/function_test_util.hpp"

namespace tabrix_kern {
namespace {

using function_testing::check_rows;
using function_testing::eval_value;
using function_testing::Row;
using function_testing::spilled;

// One expected conversion: a single unit expressed in base equals factor. Both names are passed to
// CONVERT as written, so their case matters: "Pica" is 1/72 inch and "pica" 1/6 inch.
struct UnitFactor {
  const char* unit;
  // Must belong to the same category as unit, or CONVERT gives #N/A instead of a number.
  const char* base;
  double factor;
};

// Every unit outside temperature: one of it in its category's base unit.
const UnitFactor kFactors[] = {
    {"g", "g", 1},
    {"sg", "g", 14593.902937206363},
    {"lbm", "g", 453.59237},
    {"u", "g", 1.6605390666e-24},
    {"ozm", "g", 28.349523125},
    {"grain", "g", 0.06479891},
    {"cwt", "g", 45359.237},
    {"shweight", "g", 45359.237},
    {"uk_cwt", "g", 50802.34544},
    {"lcwt", "g", 50802.34544},
    {"hweight", "g", 50802.34544},
    {"stone", "g", 6350.29318},
    {"ton", "g", 907184.74},
    {"uk_ton", "g", 1016046.9088},
    {"LTON", "g", 1016046.9088},
    {"brton", "g", 1016046.9088},
    {"m", "m", 1},
    {"mi", "m", 1609.344},
    {"Nmi", "m", 1852},
    {"in", "m", 0.0254},
    {"ft", "m", 0.3048},
    {"yd", "m", 0.9144},
    {"ang", "m", 1e-10},
    {"ell", "m", 1.143},
    {"ly", "m", 9460730472580800},
    {"parsec", "m", 3.085677581491367e16},
    {"pc", "m", 3.085677581491367e16},
    {"Pica", "m", 0.00035277777777777776},
    {"Picapt", "m", 0.00035277777777777776},
    {"pica", "m", 0.004233333333333333},
    {"survey_mi", "m", 1609.3472186944373},
    {"yr", "sec", 31557600},
    {"day", "sec", 86400},
    {"d", "sec", 86400},
    {"hr", "sec", 3600},
    {"mn", "sec", 60},
    {"min", "sec", 60},
    {"sec", "sec", 1},
    {"s", "sec", 1},
    {"Pa", "Pa", 1},
    {"p", "Pa", 1},
    {"atm", "Pa", 101325},
    {"at", "Pa", 101325},
    {"mmHg", "Pa", 133.322},
    {"psi", "Pa", 6894.757293168361},
    {"Torr", "Pa", 133.32236842105263},
    {"N", "N", 1},
    {"dyn", "N", 1e-5},
    {"dy", "N", 1e-5},
    {"lbf", "N", 4.4482216152605},
    {"pond", "N", 0.00980665},
    {"J", "J", 1},
    {"e", "J", 1e-7},
    {"c", "J", 4.184},
    {"cal", "J", 4.1868},
    {"eV", "J", 1.602176634e-19},
    {"ev", "J", 1.602176634e-19},
    {"HPh", "J", 2684519.537696173},
    {"hh", "J", 2684519.537696173},
    {"Wh", "J", 3600},
    {"wh", "J", 3600},
    {"flb", "J", 1.3558179483314003},
    {"BTU", "J", 1055.05585262},
    {"btu", "J", 1055.05585262},
    {"HP", "W", 745.6998715822702},
    {"h", "W", 745.6998715822702},
    {"PS", "W", 735.49875},
    {"W", "W", 1},
    {"w", "W", 1},
    {"T", "T", 1},
    {"ga", "T", 0.0001},
    {"tsp", "m3", 4.92892159375e-6},
    {"tspm", "m3", 5e-6},
    {"tbs", "m3", 1.478676478125e-5},
    {"oz", "m3", 2.95735295625e-5},
    {"cup", "m3", 0.0002365882365},
    {"pt", "m3", 0.000473176473},
    {"us_pt", "m3", 0.000473176473},
    {"uk_pt", "m3", 0.00056826125},
    {"qt", "m3", 0.000946352946},
    {"uk_qt", "m3", 0.0011365225},
    {"gal", "m3", 0.003785411784},
    {"uk_gal", "m3", 0.00454609},
    {"l", "m3", 0.001},
    {"L", "m3", 0.001},
    {"lt", "m3", 0.001},
    {"barrel", "m3", 0.158987294928},
    {"bushel", "m3", 0.03523907016688},
    {"GRT", "m3", 2.8316846592},
    {"regton", "m3", 2.8316846592},
    {"MTON", "m3", 1.13267386368},
    {"uk_acre", "m2", 4046.8564224},
    {"us_acre", "m2", 4046.872609874252},
    {"ar", "m2", 100},
    {"ha", "m2", 10000},
    {"Morgen", "m2", 2500},
    {"bit", "bit", 1},
    {"byte", "bit", 8},
    {"admkn", "m/s", 0.5147733333333333},
    {"kn", "m/s", 0.5144444444444445},
    {"m/h", "m/s", 0.0002777777777777778},
    {"m/hr", "m/s", 0.0002777777777777778},
    {"m/s", "m/s", 1},
    {"m/sec", "m/s", 1},
    {"mph", "m/s", 0.44704},
};

TEST(UnitConversion, EveryUnitAgainstItsBaseFactor) {
  calc_testing::Book book;
  const std::size_t n = std::size(kFactors);
  // The index of the table entry is also the cell position, so the loop after calc can match each
  // result to its unit.
  for (std::size_t i = 0; i < n; ++i)
    book.put(0, std::uint32_t(i), 0, std::string("=CONVERT(1, \"") + kFactors[i].unit + "\", \"" + kFactors[i].base + "\")");
  book.calc();
  for (std::size_t i = 0; i < n; ++i) {
    Value v = cell_value(book.result, book.wb, 0, std::uint32_t(i), 0);
    // Stops the test before as_number is called on an error value, and names the unit that failed.
    ASSERT_TRUE(v.is_number()) << kFactors[i].unit;
    // The tolerance is relative because the factors run from about 1e-24 to 3e16. For a parsec it
    // allows about 31 metres, for "u" about 1.7e-39 grams; no fixed tolerance could suit both.
    EXPECT_NEAR(v.as_number(), kFactors[i].factor, std::fabs(kFactors[i].factor) * 1e-15) << kFactors[i].unit;
  }
}

TEST(UnitConversion, PrefixesPowersTemperatures) {
  // Temperatures need an offset as well as a factor, so they are not in the factor table: 32 F
  // gives (32 - 32) * 5/9 = 0. A prefix is raised along with its unit, so km^2 is 1000 * 1000 m2,
  // and ft3 to in^3 is 12 cubed = 1728. A kibyte is 1024 * 8 = 8192 bits. 1E+308 km overflows a
  // double once multiplied by 1000 and gives #NUM!.
  const Row rows[] = {
      {"=CONVERT(32, \"F\", \"C\")", "0", "exact affine formula"},
      {"=CONVERT(100, \"C\", \"F\")", "212", ""},
      {"=CONVERT(0, \"C\", \"K\")", "273.15", ""},
      {"=CONVERT(0, \"K\", \"F\")", "-459.67", ""},
      {"=CONVERT(491.67, \"Rank\", \"C\")", "0", ""},
      {"=CONVERT(80, \"Reau\", \"C\")", "100", ""},
      {"=CONVERT(1, \"mK\", \"K\")", "0.001", "prefixed kelvin"},
      {"=CONVERT(1, \"km\", \"m\")", "1000", ""},
      {"=CONVERT(1, \"kibyte\", \"bit\")", "8192", "binary prefix"},
      {"=CONVERT(1, \"kim\", \"m\")", "#N/A", "binary prefixes only for information"},
      {"=CONVERT(1, \"dam\", \"m\")", "10", ""},
      {"=CONVERT(1, \"km^2\", \"m2\")", "1000000", ""},
      {"=CONVERT(1, \"ft3\", \"in^3\")", "1728", ""},
      {"=CONVERT(1, \"m/s2\", \"m/s\")", "#N/A", "speed is no distance"},
      {"=CONVERT(1, \"kft\", \"m\")", "#N/A", "ft takes no prefix"},
      {"=CONVERT(1, \"M\", \"m\")", "#N/A", "names are case-sensitive"},
      {"=CONVERT(1, \"m\", \"g\")", "#N/A", "categories differ"},
      {"=CONVERT(\"x\", \"m\", \"m\")", "#VALUE!", ""},
      {"=CONVERT(1, 1/0, \"m\")", "#DIV/0!", ""},
      {"=CONVERT(1E+308, \"km\", \"m\")", "#NUM!", ""},
      {"=CONVERT(1, \"hr\", \"mn\")", "60", ""},
  };
  check_rows(rows);
  // Numbers in a row and target units in a column spread into a 2 by 2 result: the first row holds
  // centimetres, the second millimetres.
  EXPECT_EQ(spilled("=CONVERT({1, 2}, \"in\", {\"cm\"; \"mm\"})"), "2.54,5.08;25.4,50.8");
}

TEST(UnitConversion, ComparisonsAndErrorFunctions) {
  // A missing second argument counts as 0, so DELTA(1) compares 1 with 0 and GESTEP(-1) tests
  // against 0. ERF with two arguments is the difference between the limits, hence 0 for equal
  // ones.
  const Row rows[] = {
      {"=DELTA(1, 1)", "1", ""},
      {"=DELTA(1)", "0", ""},
      {"=DELTA(0.1 + 0.2, 0.3)", "0", "no tolerance"},
      {"=GESTEP(-1)", "0", ""},
      {"=GESTEP(2, 2)", "1", ""},
      {"=ERF(0)", "0", ""},
      {"=ERF(1, 1)", "0", ""},
      {"=ERF(-1) = -ERF(1)", "TRUE", ""},
      {"=ERFC(-1) = 2 - ERFC(1)", "TRUE", ""},
      {"=ERFC.PRECISE(0)", "1", ""},
      {"=ERF(\"x\")", "#VALUE!", ""},
  };
  check_rows(rows);
  // These results have no short decimal form, so they are compared as numbers and not through the
  // displayed text.
  EXPECT_NEAR(eval_value("=ERF(0.5)").as_number(), std::erf(0.5), 1e-15);
  EXPECT_NEAR(eval_value("=ERF(0.5, 2)").as_number(), std::erf(2) - std::erf(0.5), 1e-15);
  // erfc(3) is only about 2.2e-5, so the tolerance is tighter here. Taking 1 - erf(3) can lose up
  // to about 5e-17 to rounding, which would not pass.
  EXPECT_NEAR(eval_value("=ERFC(3)").as_number(), std::erfc(3), 1e-18);
  EXPECT_NEAR(eval_value("=ERF.PRECISE(-0.3)").as_number(), std::erf(-0.3), 1e-15);
}

}  // namespace
}  // namespace tabrix_kern
