/*
 * Pins the contents of the function registry: table sizes, argument bounds, handlers, exact
 * lookup, name translation and completion. The tests only read the tables and share no state, so
 * they can run in any order. Adding or removing a function means changing several counts together,
 * since 201 + 292 = 493 comes back as the number of distinct names, of names in the bounds groups
 * and of completions for an empty prefix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tabrix/kern/base/function_names.hpp"
#include "tabrix/kern/calc/registry.hpp"

namespace tabrix_kern {
namespace {

TEST(Registry, TableSizesAndNamePairs) {
  EXPECT_EQ(core_functions().size(), 201u);
  EXPECT_EQ(more_functions().size(), 292u);
  EXPECT_EQ(function_name_pairs().size(), 414u);
  std::set<std::string_view> names;
  for (const auto& e : core_functions()) names.insert(e.name);
  for (const auto& e : more_functions()) names.insert(e.name);
  EXPECT_EQ(names.size(), 493u) << "no name twice";
}

TEST(Registry, EveryFunctionHasBounds) {
  std::size_t grouped = 0;
  for (std::size_t g = 0; g < detail::kBoundsGroupCount; ++g) {
    std::string_view names = detail::kBoundsGroups[g].names;
    // A group holds its names in one string with a single space between them, so a group of n
    // names has n - 1 spaces. A doubled or trailing space would raise the count.
    grouped += 1 + std::count(names.begin(), names.end(), ' ');
  }
  EXPECT_EQ(grouped, 493u);
  for (auto table : {core_functions(), more_functions()})
    for (const auto& e : table) {
      EXPECT_LE(e.min_args, e.max_args) << e.name;
      EXPECT_NE(e.handler, nullptr) << e.name;
    }
}

TEST(Registry, Bounds) {
  struct Row {
    const char* name;
    int min;
    int max;
  };
  const Row rows[] = {{"SUM", 1, 255},    {"PI", 0, 0},         {"IF", 1, 3},         {"COUNTIF", 2, 2},
                      {"RANDARRAY", 0, 5}, {"ODDFPRICE", 8, 9}, {"PIVOTBY", 4, 11},   {"LET", 3, 255},
                      {"GROUPBY", 3, 8},   {"REPLACEB", 4, 4},  {"HYPGEOM.DIST", 5, 5}};
  for (const auto& r : rows) {
    const FunctionEntry* e = function_by_name(r.name);
    ASSERT_NE(e, nullptr) << r.name;
    EXPECT_EQ(e->min_args, r.min) << r.name;
    EXPECT_EQ(e->max_args, r.max) << r.name;
  }
}

TEST(Registry, LookupIsExact) {
  EXPECT_NE(function_by_name("SUM"), nullptr);
  EXPECT_EQ(function_by_name("sum"), nullptr);
  EXPECT_EQ(function_by_name("SUMME"), nullptr);
  // WEBSERVICE has a German name but no entry in either function table, so translation and lookup
  // are checked apart.
  EXPECT_EQ(function_by_name("WEBSERVICE"), nullptr);
  EXPECT_EQ(german_to_english("WEBDIENST"), "WEBSERVICE");
  EXPECT_EQ(english_to_german("LET"), std::nullopt) << "same in both languages";
  EXPECT_EQ(core_functions().front().name, "SUM");
  EXPECT_EQ(more_functions().back().name, "REPLACEB");
}

TEST(Registry, CompletionList) {
  auto names = complete_function_names("T");
  auto pos = [&](std::string_view n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_EQ(names.front(), "T");
  EXPECT_LT(pos("T"), pos("T.DIST"));
  // The order is by character code: '.' comes before the letters, which puts T.TEST ahead of TAKE.
  EXPECT_LT(pos("T.TEST"), pos("TAKE"));
  EXPECT_LT(pos("TAKE"), pos("TAN"));
  EXPECT_TRUE(complete_function_names("ZZ").empty());
  EXPECT_EQ(complete_function_names("").size(), 493u);
}

}  // namespace
}  // namespace tabrix_kern
