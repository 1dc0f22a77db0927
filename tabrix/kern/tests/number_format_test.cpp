/*
 * Checks the parser that turns a number format code into sections and tokens, the classification
 * built on such codes, and the conversion between canonical codes and the spelling of the
 * interface language. Most tests parse a code and look at the section's tokens or its summary
 * values, such as decimals, thousands and scale_commas. Two helpers reduce the token list to what
 * a test cares about. Language matters only to the conversion tests, which set it with a scope.
 */
#include "tabrix/kern/numfmt/number_format.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/numfmt/code_convert.hpp"

namespace tabrix_kern {
namespace {

// Keeps the date and time parts in order and drops literals, so a test can state how each letter
// run was read without listing the separators.
std::vector<DatePartKind> parts(const FormatSection& s) {
  std::vector<DatePartKind> out;
  for (const auto& t : s.tokens) {
    if (t.kind == FormatTokenKind::DateTime) out.push_back(t.part.kind);
  }
  return out;
}

// Gives one entry per token, so it also shows how many tokens a run of characters became.
std::vector<FormatTokenKind> kinds(const FormatSection& s) {
  std::vector<FormatTokenKind> out;
  for (const auto& t : s.tokens) out.push_back(t.kind);
  return out;
}

TEST(NumberFormat, Sections) {
  EXPECT_EQ(parse_number_format("0.00;-0.00;0;@").sections.size(), 4u);
  // The code is 0\;0 once C++ has read the escapes; the escaped semicolon does not split it.
  EXPECT_EQ(parse_number_format("0\\;0").sections.size(), 1u);
  // Even an empty code has one section, so a caller can rely on a first one.
  EXPECT_EQ(parse_number_format("").sections.size(), 1u);
  // A quote after a backslash still opens quoted text for the splitter.
  auto f = parse_number_format("0\\\"a;b\"");
  // The semicolon lies inside the quoted text, so it does not separate sections.
  EXPECT_EQ(f.sections.size(), 1u);
  EXPECT_EQ(parse_number_format(";;").sections.size(), 3u);
}

TEST(NumberFormat, ColoursAndConditions) {
  Rgb red{0xD1, 0x24, 0x2F};
  EXPECT_EQ(parse_format_code("[Red]0").colour, red);
  EXPECT_EQ(parse_format_code("[ROT]0").colour, red);
  EXPECT_EQ(parse_format_code("[Grün]0").colour, (Rgb{0x1E, 0x7B, 0x3A}));
  // The numbered colour sets no colour, yet its bracket is consumed: the next check finds the
  // digit alone.
  EXPECT_FALSE(parse_format_code("[Color10]0").colour);
  EXPECT_EQ(kinds(parse_format_code("[Color10]0")), (std::vector<FormatTokenKind>{FormatTokenKind::Digit}));
  auto c = parse_format_code("[>=100]0.0").condition;
  ASSERT_TRUE(c);
  EXPECT_EQ(c->op, ">=");
  EXPECT_EQ(c->value, 100);
  // A comma is accepted as the decimal sign of a condition.
  EXPECT_EQ(parse_format_code("[<=1,5]0").condition->value, 1.5);
  EXPECT_EQ(parse_format_code("[>abc]0").condition->value, 0);
  EXPECT_EQ(parse_format_code("[<-5]0").condition->value, -5);
  // Only decimal numbers read; words that a float reader would take give 0.
  struct Row { const char* code; double value; };
  // Surrounding spaces, a plus sign and a missing leading zero are accepted. A number too large
  // for a double becomes infinity, while an unreadable operand still leaves a condition, with the
  // value 0.
  for (auto row : {Row{"[>inf]0", 0}, Row{"[<-INF]0", 0}, Row{"[=nan]0", 0}, Row{"[>1e400]0", HUGE_VAL},
                   Row{"[> 2,5 ]0", 2.5}, Row{"[>+3]0", 3}, Row{"[>0x10]0", 0}, Row{"[>.5]0", 0.5}}) {
    auto cond = parse_format_code(row.code).condition;
    ASSERT_TRUE(cond) << row.code;
    EXPECT_EQ(cond->value, row.value) << row.code;
  }
}

TEST(NumberFormat, DateAndTimeParts) {
  using K = DatePartKind;
  // The letter m means minutes after an hour or before seconds, and months otherwise. Three or
  // more of them stay a month even after an hour, as "h mmm" shows.
  EXPECT_EQ(parts(parse_format_code("hh:mm:ss")), (std::vector<K>{K::Hour, K::Minute, K::Second}));
  EXPECT_EQ(parts(parse_format_code("mm")), (std::vector<K>{K::Month}));
  EXPECT_EQ(parts(parse_format_code("[mm]:ss")), (std::vector<K>{K::Elapsed, K::Second}));
  EXPECT_EQ(parts(parse_format_code("h:mm AM/PM")), (std::vector<K>{K::Hour, K::Minute, K::AmPm}));
  EXPECT_EQ(parts(parse_format_code("h mmm")), (std::vector<K>{K::Hour, K::Month}));
  EXPECT_EQ(parts(parse_format_code("MM:YY")), (std::vector<K>{K::Month, K::Year}));
  auto fraction = parse_format_code("ss.000");
  EXPECT_EQ(parts(fraction), (std::vector<K>{K::Second, K::SecondFraction}));
  // The count is the number of zeros after the point, here three.
  EXPECT_EQ(fraction.tokens.back().part.count, 3);
  auto dotted = parse_format_code("DD.MM.YYYY");
  // The points of a date are literals, not decimal points.
  EXPECT_EQ(kinds(dotted), (std::vector<FormatTokenKind>{FormatTokenKind::DateTime, FormatTokenKind::Literal,
                                                         FormatTokenKind::DateTime, FormatTokenKind::Literal,
                                                         FormatTokenKind::DateTime}));
  // Year runs are normalised to 2 or 4 letters, so "yyy" counts as 4 and "y" as 2. A month run
  // stays one token and its count stops at 5.
  EXPECT_EQ(parse_format_code("yyyy").tokens[0].part.count, 4);
  EXPECT_EQ(parse_format_code("yyy").tokens[0].part.count, 4);
  EXPECT_EQ(parse_format_code("y").tokens[0].part.count, 2);
  EXPECT_EQ(parse_format_code("mmmmmmm").tokens.size(), 1u);
  EXPECT_EQ(parse_format_code("mmmmmmm").tokens[0].part.count, 5);
}

TEST(NumberFormat, DigitsCommasAndExponents) {
  // A comma's place decides its meaning: between digits of the whole part it groups thousands;
  // after the last of them, before the point or the end, it scales once per comma.
  auto grouped = parse_format_code("#,##0.00");
  EXPECT_TRUE(grouped.thousands);
  EXPECT_EQ(grouped.decimals, 2u);
  EXPECT_TRUE(parse_format_code("0,0").thousands);
  // A comma after the decimals neither scales nor groups.
  auto among_decimals = parse_format_code("0.0,");
  EXPECT_EQ(among_decimals.scale_commas, 0u);
  EXPECT_FALSE(among_decimals.thousands);
  EXPECT_EQ(parse_format_code("0,.0").scale_commas, 1u);
  EXPECT_EQ(parse_format_code("0,,").scale_commas, 2u);
  auto both = parse_format_code("#,##0,,");
  EXPECT_TRUE(both.thousands);
  EXPECT_EQ(both.scale_commas, 2u);
  // With no digit before it, a comma is plain text.
  auto leading = parse_format_code(",0");
  EXPECT_EQ(leading.tokens[0].kind, FormatTokenKind::Literal);
  EXPECT_EQ(leading.tokens[0].text, ",");
  auto sci = parse_format_code("0.00E+00");
  EXPECT_TRUE(sci.scientific);
  // The digits of the exponent are not counted as decimals.
  EXPECT_EQ(sci.decimals, 2u);
  // Without a sign after the E there is no exponent.
  auto plain_e = parse_format_code("0.00E00");
  EXPECT_FALSE(plain_e.scientific);
  EXPECT_EQ(parse_format_code("0.000").decimals, 3u);
  (void)parse_format_code("0E+0.0");  // exponent before the point still reads
  auto general = parse_format_code("General \"x\"");
  EXPECT_EQ(general.tokens[0].kind, FormatTokenKind::General);
  EXPECT_EQ(general.tokens[1].kind, FormatTokenKind::Literal);
  // Only the whole word General is a keyword; a part of it becomes a single literal.
  EXPECT_EQ(kinds(parse_format_code("Gen")), (std::vector<FormatTokenKind>{FormatTokenKind::Literal}));
}

TEST(NumberFormat, Kinds) {
  using K = NumberFormatKind;
  // More specific kinds win over Number: a currency sign, a percent sign or an exponent decides
  // although digits are present. An empty code is Number, while an absent one, checked after the
  // loop, is General.
  struct Row { const char* code; K kind; };
  for (auto row : {Row{"#,##0.00 €", K::Currency}, Row{"[$$-409]#,##0.00", K::Currency}, Row{"0%", K::Percent},
                   Row{"0.00E+00", K::Scientific}, Row{"DD.MM.YYYY", K::Date}, Row{"hh:mm", K::Time},
                   Row{"DD.MM.YYYY hh:mm", K::DateTime}, Row{"@", K::Text}, Row{"0.00", K::Number},
                   Row{"", K::Number}, Row{"GENERAL", K::General}}) {
    EXPECT_EQ(number_format_kind(row.code), row.kind) << row.code;
  }
  EXPECT_EQ(number_format_kind(std::nullopt), K::General);
  EXPECT_EQ(number_format_decimals("#,##0.000"), 3u);
  EXPECT_EQ(number_format_decimals(std::nullopt), 0u);
}

TEST(CodeConvert, ByLanguage) {
  {
    // Each scope ends with its block, so the next language starts from the thread's earlier state.
    ScopedUiLanguage german(UiLanguage::German);
    // Point and comma trade places for a numeric code, but the points of a date stay, as the next
    // line shows.
    EXPECT_EQ(format_code_to_canonical("#.##0,00 €"), "#,##0.00 €");
    EXPECT_EQ(format_code_to_canonical("TT.MM.JJJJ hh:mm"), "dd.MM.yyyy hh:mm");
    // Quoted text is copied unchanged, or the T of "Tage" would turn into a day letter.
    EXPECT_EQ(format_code_to_canonical("0 \"Tage\""), "0 \"Tage\"");
    EXPECT_EQ(format_code_to_canonical("[Rot]#.##0"), "[Rot]#,##0");
    EXPECT_EQ(format_code_to_ui("DD.MM.YYYY"), "TT.MM.JJJJ");
    EXPECT_EQ(format_code_to_ui("yyyy"), "JJJJ");
    EXPECT_EQ(format_code_to_ui("#,##0.00"), "#.##0,00");
    // A date whose German letters hide every date part keeps its points.
    EXPECT_EQ(format_code_to_ui("dd.yy"), "TT.JJ");
  }
  {
    // Polish swaps the separators but has no date letters of its own here, so the date code passes
    // unchanged.
    ScopedUiLanguage polish(UiLanguage::Polish);
    EXPECT_EQ(format_code_to_canonical("0,00"), "0.00");
    EXPECT_EQ(format_code_to_canonical("DD.MM.YYYY"), "DD.MM.YYYY");
  }
  {
    ScopedUiLanguage english(UiLanguage::English);
    // Under English nothing is converted; German letters are left as they stand.
    EXPECT_EQ(format_code_to_canonical("TT.MM.JJJJ"), "TT.MM.JJJJ");
    EXPECT_EQ(format_code_to_ui("#,##0.00"), "#,##0.00");
  }
}

}  // namespace
}  // namespace tabrix_kern

namespace tabrix_kern {
namespace {

// Codes come from files: long runs of commas or points must read in linear
// time (each once cost a scan of everything read before it).
TEST(NumberFormat, LongRunsOfCommasAndPoints) {
  struct Row { std::string code; std::uint32_t scale_commas; bool thousands; std::uint32_t decimals; };
  // The third row has points only and therefore no decimals. In the fourth, the comma after the x
  // follows a literal and does not add to the 50000. In the last, one comma scales and the other
  // sets thousands.
  for (const auto& row : {Row{"0" + std::string(100000, ','), 100000, false, 0},
                          Row{"0" + std::string(100000, ',') + ".0", 100000, false, 1},
                          Row{"0" + std::string(100000, '.'), 0, false, 0},
                          Row{"#,##0" + std::string(50000, ',') + " x,", 50000, true, 0},
                          Row{"0, ,.0", 1, true, 1}}) {
    FormatSection section = parse_format_code(row.code);
    // The message shows only the start of the code, which can be over 100000 characters long.
    EXPECT_EQ(section.scale_commas, row.scale_commas) << row.code.substr(0, 12);
    EXPECT_EQ(section.thousands, row.thousands) << row.code.substr(0, 12);
    EXPECT_EQ(section.decimals, row.decimals) << row.code.substr(0, 12);
  }
}

}  // namespace
}  // namespace tabrix_kern
