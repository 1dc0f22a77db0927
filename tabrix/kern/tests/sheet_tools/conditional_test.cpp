/*
 * These tests build a one-sheet workbook with values and a conditional format in column A,
 * recalculate it, and check which cells get a fill, a bar or bold. The helpers form one path:
 * column_of makes the workbook and its rule, overrides recalculates and evaluates, and fill and
 * bar read single cells out of the resulting map. The workbook must be recalculated after every
 * edit, because the evaluation takes the results as a separate argument. The cache test therefore
 * calls the evaluation directly, so that it controls both the results and the key.
 */
#include "tabrix/kern/tools/conditional.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tabrix/kern/calc/recalc.hpp"
#include "../workbook/test_util.hpp"

namespace tabrix_kern {
namespace {

using namespace testing;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kYellow{255, 255, 0};

RecalcResult recalc(const Workbook& wb) { return recalculate(wb, RecalcResult{}, RecalcClock{}); }

// Values go down column A from row 0, but the rule covers the column to kLastRow, so cells added
// later below them fall under the rule too.
Workbook column_of(std::initializer_list<double> values, CondKind kind, DiffFormat style = {}) {
  Workbook wb = workbook_with({"S"});
  std::uint32_t r = 0;
  for (double v : values) wb.sheets[0].set_content(r++, 0, number(v));
  wb.sheets[0].conditional_formats.push_back(CondFormat{std::move(kind), style, Area{0, 0, kLastRow, 0}});
  return wb;
}

// The default rectangle is rows 0 to 100 and columns 0 to 10. A test with cells beyond it must
// pass its own area, or they are missing from the map.
CellOverrides overrides(const Workbook& wb, Area visible = Area{0, 0, 100, 10}) {
  return conditional_format_overrides(wb, recalc(wb), 0, visible);
}

// A cell without an entry and an entry without a fill both give nullopt; tests that need to tell
// them apart look at the map itself.
std::optional<Rgb> fill(const CellOverrides& o, std::uint32_t row, std::uint32_t col = 0) {
  auto it = o.find(Pos{row, col});
  return it == o.end() ? std::nullopt : it->second.fill;
}
std::optional<float> bar(const CellOverrides& o, std::uint32_t row) {
  auto it = o.find(Pos{row, 0});
  return it == o.end() || !it->second.bar ? std::nullopt : std::optional<float>(it->second.bar->fraction);
}

TEST(ConditionalFormats, ColorScales) {
  Workbook wb = column_of({0, 5, 10}, cond::ColorScale{kWhite, std::nullopt, kRed});
  wb.sheets[0].set_content(3, 0, text("x"));
  const CellOverrides o = overrides(wb);
  EXPECT_EQ(fill(o, 0), kWhite);
  EXPECT_EQ(fill(o, 1), (Rgb{255, 128, 128})) << "t = 0.5: 127.5 rounds away from zero";
  EXPECT_EQ(fill(o, 2), kRed);
  EXPECT_FALSE(fill(o, 3)) << "text gets nothing";
  // A single value, or only equal ones, leaves no span between minimum and maximum to place a
  // value on, so no cell gets a colour.
  EXPECT_TRUE(overrides(column_of({4}, cond::ColorScale{kWhite, std::nullopt, kRed})).empty());
  EXPECT_TRUE(overrides(column_of({4, 4}, cond::ColorScale{kWhite, std::nullopt, kRed})).empty());
  // Three colours over 1, 2, 3, 4: the median is 3 (index 2).
  const CellOverrides three = overrides(column_of({1, 2, 3, 4}, cond::ColorScale{kWhite, kYellow, kRed}));
  EXPECT_EQ(fill(three, 2), kYellow);
  // Value 2 lies halfway between the minimum 1 and the median 3, so its colour is halfway from
  // white to yellow: blue is 127.5, rounded to 128.
  EXPECT_EQ(fill(three, 1), (Rgb{255, 255, 128}));
  EXPECT_EQ(fill(three, 3), kRed);
}

TEST(ConditionalFormats, DataBars) {
  const CellOverrides o = overrides(column_of({2, 4, 8}, cond::DataBar{kRed}));
  EXPECT_EQ(bar(o, 2), 1.0f);
  // With no negative values the bar starts at zero, not at the minimum: 2 of 8 is 0.25. Measured
  // from the minimum it would be 0.
  EXPECT_EQ(bar(o, 0), 0.25f);
  const CellOverrides n = overrides(column_of({-4, 0, 4}, cond::DataBar{kRed}));
  EXPECT_EQ(bar(n, 0), 0.0f);
  // A negative minimum moves the start of the scale down to it: over -4 to 4, zero sits at (0 + 4)
  // / 8 = 0.5.
  EXPECT_EQ(bar(n, 1), 0.5f);
}

TEST(ConditionalFormats, RuleTests) {
  const DiffFormat mark{kYellow, std::nullopt, false};
  auto marked = [&](const Workbook& wb) {
    std::vector<std::uint32_t> rows;
    // Only rows 0 to 9 are looked at, so a table case must keep its cells within the first ten
    // rows.
    for (std::uint32_t r = 0; r < 10; ++r)
      if (fill(overrides(wb), r)) rows.push_back(r);
    return rows;
  };
  using R = std::vector<std::uint32_t>;
  EXPECT_EQ(marked(column_of({5, 5, 5, 4}, cond::Top10{3, false}, mark)), (R{0, 1, 2}));
  EXPECT_EQ(marked(column_of({1, 2}, cond::Top10{3, false}, mark)), (R{0, 1}));
  EXPECT_EQ(marked(column_of({1, 2, 3}, cond::Top10{0, true}, mark)), (R{0})) << "a count of 0 counts as 1";
  // The bounds may come in either order: 10 and 5 still mean 5 to 10, ends included, so 7 and 5
  // match and 11 does not.
  EXPECT_EQ(marked(column_of({7, 11, 5}, cond::CellIs{"between", 10, 5}, mark)), (R{0, 2}));
  Workbook ne = column_of({3, 4, 2}, cond::CellIs{"<>", 3, 0}, mark);
  // The text "3" is not marked by "<>" 3: text takes no part in this comparison, rather than
  // counting as different from the number.
  ne.sheets[0].set_content(3, 0, text("3"));
  EXPECT_EQ(marked(ne), (R{1, 2}));
  Workbook texts = column_of({}, cond::ContainsText{"ab"}, mark);
  texts.sheets[0].set_content(0, 0, text("xABy"));
  texts.sheets[0].set_content(1, 0, text("xy"));
  EXPECT_EQ(marked(texts), (R{0}));
  Workbook dups = column_of({}, cond::DuplicateValues{}, mark);
  for (std::uint32_t r = 0; r < 3; ++r) dups.sheets[0].set_content(r, 0, text(r == 0 ? "Apfel" : r == 1 ? "Birne" : "apfel"));
  EXPECT_EQ(marked(dups), (R{0, 2}));
}

TEST(ConditionalFormats, LaterRulesWinBoldAdds) {
  // Both rules match A1. The second replaces the fill, but its false for bold does not clear the
  // bold set by the first.
  Workbook wb = column_of({1}, cond::CellIs{">", 0, 0}, DiffFormat{kYellow, std::nullopt, true});
  wb.sheets[0].conditional_formats.push_back(CondFormat{cond::CellIs{">", 0, 0}, DiffFormat{kRed, std::nullopt, false},
                                                        Area{0, 0, 0, 0}});
  const CellOverrides o = overrides(wb);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o.at(Pos{0, 0}).fill, kRed);
  EXPECT_TRUE(o.at(Pos{0, 0}).bold);
}

TEST(ConditionalFormats, ClippedToUsedAndVisibleCells) {
  Workbook wb = column_of({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, cond::ContainsText{""}, DiffFormat{kYellow, {}, false});
  EXPECT_EQ(overrides(wb, Area{0, 0, kLastRow, 0}).size(), 11u) << "a whole-column rule stops at the last used row";
  // Statistics come from the whole clipped area even when little is visible.
  Workbook scale = column_of({0, 5, 10}, cond::ColorScale{kWhite, std::nullopt, kRed});
  // Only the cell with 5 is visible. Taken from that cell alone, minimum and maximum would be
  // equal and no colour would result; taken from 0 to 10 it gets the halfway colour.
  const CellOverrides part = overrides(scale, Area{1, 0, 1, 0});
  EXPECT_EQ(part.size(), 1u);
  EXPECT_EQ(fill(part, 1), (Rgb{255, 128, 128}));
  EXPECT_TRUE(overrides(scale, Area{0, 3, 10, 5}).empty()) << "outside the visible rectangle nothing shows";
}

TEST(ConditionalFormats, CacheFollowsTheRevision) {
  Workbook wb = column_of({0, 5, 10}, cond::ColorScale{kWhite, std::nullopt, kRed});
  ConditionalStatsCache cache;
  RecalcResult r = recalc(wb);
  const Area all{0, 0, 10, 0};
  EXPECT_EQ(fill(conditional_format_overrides(wb, r, 0, all, cache, {1, 1}), 1), (Rgb{255, 128, 128}));
  wb.sheets[0].set_content(2, 0, number(20));
  r = recalc(wb);
  // The changed second number of the key must make the cache drop the statistics stored under {1,
  // 1}. The next check asks again under the same key.
  EXPECT_EQ(conditional_format_overrides(wb, r, 0, all, cache, {1, 2}), conditional_format_overrides(wb, r, 0, all));
  // With the maximum now 20, value 5 lies at 0.25, and 255 - 63.75 rounds to 191. Stale statistics
  // would still give 128.
  EXPECT_EQ(fill(conditional_format_overrides(wb, r, 0, all, cache, {1, 2}), 1), (Rgb{255, 191, 191}));
}

TEST(ConditionalFormats, Interpolation) {
  EXPECT_EQ(interpolate_color(Rgb{0, 0, 0}, Rgb{255, 255, 255}, 0.5), (Rgb{128, 128, 128}));
  // Positions outside 0 to 1 are held at the nearer end colour, and NaN gives the first colour.
  EXPECT_EQ(interpolate_color(Rgb{10, 20, 30}, Rgb{200, 100, 0}, -1), (Rgb{10, 20, 30}));
  EXPECT_EQ(interpolate_color(Rgb{10, 20, 30}, Rgb{200, 100, 0}, 7), (Rgb{200, 100, 0}));
  EXPECT_EQ(interpolate_color(Rgb{10, 20, 30}, Rgb{200, 100, 0}, std::nan("")), (Rgb{10, 20, 30}));
}

}  // namespace
}  // namespace tabrix_kern
