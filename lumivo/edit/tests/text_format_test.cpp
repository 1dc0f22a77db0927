/*
 * Applies formatting changes to short texts and compares the runs, marks and paragraph settings
 * that result. Functions such as size_change return a callable, which a test either calls on one
 * style or paragraph or hands to a function that walks a character range, a body or a table.
 * Toggles are given the current state and set its opposite, so bold_change(false) turns bold on.
 * Range edits split runs at the range ends and join equal neighbours again, while edits of whole
 * bodies leave the runs as they are.
 */
#include "lumivo/edit/text_format.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace lumivo_edit {
namespace {

using lumivo_model::Para;
using lumivo_model::Run;
using lumivo_model::RunStyle;
using lumivo_model::TextBody;

// The other fields stay unset, so comparing with this style also shows that nothing else was
// changed.
RunStyle sized(float size) {
  RunStyle r;
  r.size = size;
  return r;
}

RunStyle bold(bool on = true) {
  RunStyle r;
  r.bold = on;
  return r;
}

TextBody body_of(std::vector<std::vector<Run>> paras) {
  TextBody body;
  // A new body already has a paragraph, which would otherwise stand in front of the given ones.
  body.paras.clear();
  for (auto& runs : paras) {
    Para p;
    p.runs = std::move(runs);
    // Gives the mark the style of the last run, the same state a range edit leaves behind.
    if (!p.runs.empty()) p.end = p.runs.back().style;
    body.paras.push_back(std::move(p));
  }
  return body;
}

std::vector<std::string> run_texts(const Para& p) {
  std::vector<std::string> out;
  for (const auto& r : p.runs) out.push_back(r.text);
  return out;
}

TEST(LumivoRunsInRange, SizeSplitsAtTheRangeEnds) {
  TextBody body = body_of({{{"Hello world", RunStyle{}}}});
  // The end is exclusive: 2 to 5 covers "llo" and cuts the single run in three.
  edit_runs_in_range(body, 2, 5, size_change(24));
  ASSERT_EQ(run_texts(body.paras[0]), (std::vector<std::string>{"He", "llo", " world"}));
  EXPECT_EQ(body.paras[0].runs[1].style, sized(24));
  EXPECT_EQ(body.paras[0].runs[2].style, RunStyle{});
  EXPECT_EQ(body.paras[0].end, RunStyle{}) << "the mark follows the last run";
}

TEST(LumivoRunsInRange, ToggleFollowsTheCurrentState) {
  for (bool current : {true, false}) {
    TextBody body = body_of({{{"Hello", bold()}, {" world", RunStyle{}}}});
    // The starting text is half bold, but the new value depends only on the state passed in. Both
    // runs get the same bold, become equal and are joined.
    edit_runs_in_range(body, 0, 11, bold_change(current));
    ASSERT_EQ(body.paras[0].runs.size(), 1u) << "one run: " << current;
    EXPECT_EQ(body.paras[0].runs[0].text, "Hello world");
    EXPECT_EQ(body.paras[0].runs[0].style.bold, !current);
  }
}

TEST(LumivoRunsInRange, AcrossABreakKeepsTheParagraphs) {
  TextBody body = body_of({{{"ab", RunStyle{}}}, {{"cd", RunStyle{}}}});
  body.paras[0].align = lumivo_model::Align::Center;
  body.paras[1].bullet.v = lumivo_model::Bullet::Char{U'-'};
  // The positions are a 0, b 1, the break 2, c 3 and d 4, so the range takes b, the break and c.
  // Alignment and bullet were set before to show that splitting runs across a break does not reset
  // paragraphs.
  edit_runs_in_range(body, 1, 4, italic_change(false));
  ASSERT_EQ(body.paras.size(), 2u);
  EXPECT_EQ(run_texts(body.paras[0]), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(run_texts(body.paras[1]), (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(body.paras[0].runs[1].style.italic, true);
  EXPECT_EQ(body.paras[1].runs[0].style.italic, true);
  EXPECT_EQ(body.paras[0].align, lumivo_model::Align::Center);
  EXPECT_EQ(body.paras[1].bullet.v.index(), 1u);
}

TEST(LumivoRunsInRange, AnEmptyRangeChangesOnlyTheMark) {
  TextBody body = body_of({{{"ab", RunStyle{}}}, {{"cd", RunStyle{}}}});
  const TextBody before = body;
  // Position 3 is the start of the second paragraph. With no characters in the range only its mark
  // changes, ready for text typed there.
  edit_runs_in_range(body, 3, 3, bold_change(false));
  EXPECT_EQ(body.paras[1].end.bold, true);
  EXPECT_EQ(body.paras[0], before.paras[0]);
  EXPECT_EQ(body.paras[1].runs, before.paras[1].runs);
  edit_runs_in_range(body, 99, 99, bold_change(false));
  EXPECT_EQ(body.paras[1].end.bold, true) << "past the end: the last paragraph";

  TextBody none;
  none.paras.clear();
  edit_runs_in_range(none, 0, 0, bold_change(false));
  EXPECT_TRUE(none.paras.empty()) << "an empty range leaves a body without paragraphs alone";
  edit_runs_in_range(none, 0, 4, bold_change(false));
  ASSERT_EQ(none.paras.size(), 1u) << "a range rebuilds it into one empty paragraph";
  EXPECT_EQ(none.paras[0], Para{});
}

TEST(LumivoParagraphsInRange, WhichParagraphsARangeTouches) {
  struct Row {
    std::size_t a, b;
    bool first, second;
  };
  // A bare caret belongs to one paragraph: 2 is the end of "ab", 3 the start of "cd". From 2 to 3
  // only the break is covered, and that touches both. An end past the text is cut to it.
  const Row rows[] = {{2, 2, true, false}, {3, 3, false, true}, {2, 3, true, true}, {0, 99, true, true}};
  for (const Row& r : rows) {
    TextBody body = body_of({{{"ab", RunStyle{}}}, {{"cd", RunStyle{}}}});
    edit_paragraphs_in_range(body, r.a, r.b, align_change(lumivo_model::Align::Right));
    EXPECT_EQ(body.paras[0].align == lumivo_model::Align::Right, r.first) << r.a << ".." << r.b;
    EXPECT_EQ(body.paras[1].align == lumivo_model::Align::Right, r.second) << r.a << ".." << r.b;
  }
  TextBody none;
  none.paras.clear();
  edit_paragraphs_in_range(none, 0, 0, align_change(lumivo_model::Align::Right));
  EXPECT_TRUE(none.paras.empty());
}

TEST(LumivoRunChanges, BaselineSpacingClearAndCaps) {
  struct Row {
    std::optional<std::int16_t> before;
    bool super;
    std::optional<std::int16_t> after;
  };
  // Choosing the active position again removes it, and choosing the other one switches directly:
  // 30 goes to -25 with no step in between. An unset baseline counts as 0.
  const Row rows[] = {{0, true, 30},   {30, true, std::nullopt}, {-25, true, 30},
                      {30, false, -25}, {-25, false, std::nullopt}, {std::nullopt, false, -25}};
  for (const Row& r : rows) {
    RunStyle s;
    s.baseline = r.before;
    const std::int16_t current = r.before.value_or(0);
    (r.super ? superscript_change(current) : subscript_change(current))(s);
    EXPECT_EQ(s.baseline, r.after);
  }
  RunStyle s;
  spacing_change(-0.5f)(s);
  EXPECT_EQ(s.spacing, -0.5f);
  spacing_change(-0.0f)(s);
  EXPECT_FALSE(s.spacing) << "0 of either sign removes it";

  RunStyle full;
  full.font = "Carlito";
  full.size = 20;
  full.color = lumivo_model::Color::rgb(1, 2, 3);
  full.link = "https://talvo.example";
  full.bold = full.italic = full.underline = full.strike = full.caps = true;
  full.highlight = lumivo_model::Color::rgb(9, 9, 9);
  full.baseline = 30;
  full.spacing = 2;
  clear_formatting_change()(full);
  // Clearing keeps font, size, colour and link. Comparing whole styles makes sure the on/off
  // attributes, highlight, baseline and spacing are unset rather than false or 0.
  RunStyle kept;
  kept.font = "Carlito";
  kept.size = 20;
  kept.color = lumivo_model::Color::rgb(1, 2, 3);
  kept.link = "https://talvo.example";
  EXPECT_EQ(full, kept);

  RunStyle f;
  font_change("")(f);
  EXPECT_EQ(f.font, "") << "an empty name stays an empty name";
}

TEST(LumivoParagraphChanges, BulletsNumberingAndLevels) {
  struct Row {
    std::uint8_t level;
    float margin;
    ParaChange change;
    float want_margin, want_indent;
    const char* why;
  };
  // The computed margin is 27 a level plus the hanging width, 22 for bullets and 26 for numbers:
  // at level 2 that is 54 + 22 = 76 and 54 + 26 = 80. The paragraph keeps its own margin if that
  // is larger, so 100 stays. The indent is the hanging width made negative.
  const Row rows[] = {
      {2, 0, bullets_toggle_change(false), 76, -22, "bullets at level 2"},
      {2, 0, numbering_toggle_change(false), 80, -26, "numbering at level 2"},
      {2, 100, bullets_toggle_change(false), 100, -22, "a larger margin stays"},
      {0, NAN, bullet_default_change(), 22, -22, "a margin that is no number takes the computed one"},
      {3, 50, bullets_toggle_change(true), 0, 0, "removing resets margin and indent"},
  };
  for (const Row& r : rows) {
    Para p;
    p.level = r.level;
    p.margin = r.margin;
    r.change(p);
    EXPECT_EQ(p.margin, r.want_margin) << r.why;
    EXPECT_EQ(p.indent, r.want_indent) << r.why;
  }
  Para scheme;
  scheme.margin = 5;
  scheme.indent = 3;
  // Choosing a scheme sets only the bullet; unlike the toggles it leaves margin and indent alone.
  numbering_style_change("romanUcPeriod")(scheme);
  EXPECT_EQ(std::get<lumivo_model::Bullet::Number>(scheme.bullet.v).scheme, "romanUcPeriod");
  EXPECT_EQ(scheme.margin, 5);
  EXPECT_EQ(scheme.indent, 3);

  Para top;
  top.level = 8;
  indent_change(true)(top);
  // Level 8 is the highest, and at that limit the margin does not move either.
  EXPECT_EQ(top.level, 8);
  EXPECT_EQ(top.margin, 0);
  Para one;
  one.level = 1;
  one.margin = 10;
  Para same = one;
  // Both commands take 27 from a margin of 10. This one keeps the -17, the other stops at 0.
  list_level_shift_change(true)(one);
  EXPECT_EQ(one.level, 0);
  EXPECT_EQ(one.margin, -17) << "Shift+Tab has no floor";
  indent_change(false)(same);
  EXPECT_EQ(same.level, 0);
  EXPECT_EQ(same.margin, 0) << "the indent command stops at 0";
}

TEST(LumivoChangeCase, CycleAndFullMappings) {
  struct Row {
    const char* text;
    const char* want;
  };
  // The next form follows from the present one: lower case, then title case, then capitals, then
  // lower case again. Mixed text such as "hello wORLD" goes to capitals.
  const Row rows[] = {
      {"hello world", "Hello World"}, {"Hello World", "HELLO WORLD"}, {"HELLO WORLD", "hello world"},
      {"123", "123"},                 {"hello wORLD", "HELLO WORLD"}, {"straße", "Straße"},
      {"Straße", "STRASSE"},          {"ÇAĞ", "çağ"},
  };
  for (const Row& r : rows) {
    TextBody body = body_of({{{r.text, bold()}}});
    const std::string text = body.plain_text();
    const CaseChoice choice = case_choice(text);
    const std::size_t n = body.char_len();
    const std::size_t end = change_case_in_range(body, 0, n, choice.lower, choice.title);
    EXPECT_EQ(body.plain_text(), r.want) << r.text;
    // The length can change: "Straße" has 6 characters and "STRASSE" 7, so the returned end, not
    // the old one, keeps the range on the text.
    EXPECT_EQ(end, body.char_len()) << r.text << ": the range covers the changed text";
    EXPECT_EQ(body.paras[0].runs[0].style, bold()) << "styles stay";
  }
  TextBody mixed = body_of({{{"ab", bold()}, {"cd", RunStyle{}}}, {{"ef", RunStyle{}}}});
  // Neither lower nor title means capitals. The range 1 to 6 runs from b to e, so a and f stay as
  // they were.
  change_case_in_range(mixed, 1, 6, false, false);
  EXPECT_EQ(mixed.plain_text(), "aBCD\nEf");
  // Changing case does not split a run at the range start, and the border between bold and plain
  // stays.
  EXPECT_EQ(run_texts(mixed.paras[0]), (std::vector<std::string>{"aB", "CD"}));
}

TEST(LumivoWholeBodies, RunChangesOverParagraphsAndTables) {
  TextBody body = body_of({{{"a", sized(10)}, {"b", RunStyle{}}}, {}});
  paragraphs_apply_run_change(body.paras, size_change(12));
  EXPECT_EQ(body.paras[0].runs[0].style.size, 12.0f);
  EXPECT_EQ(body.paras[0].runs[1].style.size, 12.0f);
  EXPECT_EQ(body.paras[1].end.size, 12.0f) << "a paragraph without runs: its mark";
  // Both runs now have the same style, yet they stay apart, unlike after a range edit.
  EXPECT_EQ(body.paras[0].runs.size(), 2u) << "runs are not merged";

  RunStyle patch;
  patch.italic = true;
  patch.size = 30;
  paragraphs_overlay_style(body.paras, patch);
  EXPECT_EQ(body.paras[0].runs[0].style.italic, true);
  EXPECT_EQ(body.paras[0].runs[0].style.size, 30.0f);

  std::vector<lumivo_model::Row> rows(2);
  for (auto& row : rows) row.cells.resize(2);
  table_apply_run_change(rows, bold_change(false));
  // The cells are empty, so the change lands on the paragraph mark.
  EXPECT_EQ(rows[1].cells[1].text.paras[0].end.bold, true);
}

TEST(LumivoNextFontSize, Ladder) {
  struct Row {
    float size;
    bool grow;
    float want;
  };
  // A size a few thousandths off a step counts as that step: 17.995 grows to 20, not to 18. Below
  // 8 the steps are whole points, and shrinking ends at 1, which even 0.5 is raised to. A size
  // that is not finite is treated as 18.
  const Row rows[] = {{18, true, 20},   {18, false, 16},     {10.4f, true, 10.5f}, {80, true, 88},
                      {88, false, 80},  {8, false, 7},       {1.5f, false, 1},     {0.5f, false, 1},
                      {17.995f, true, 20}, {20.004f, false, 18}, {NAN, true, 20},     {INFINITY, false, 16}};
  for (const Row& r : rows) EXPECT_EQ(next_font_size(r.size, r.grow), r.want) << r.size << " " << r.grow;
  RunStyle unset;
  size_step_change(true)(unset);
  EXPECT_EQ(unset.size, 20.0f) << "unset counts as 18";
}

}  // namespace
}  // namespace lumivo_edit
