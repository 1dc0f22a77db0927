/*
 * Checks character formatting on small in-memory documents, mostly by running a command or setter
 * and then reading the runs, the selection and the undo history. The cases cover the steps between
 * font sizes, which text a format reaches from a caret or a selection, the limits on sizes, and
 * what survives when a whole format is replaced. The last one calls the AI change functions
 * directly on a format and a paragraph, with no editor. Several cases build on the state their
 * earlier lines left, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include "vantrel/editor/editor.hpp"
#include "vantrel/editor/tests/helpers.hpp"

namespace vantrel_editor {
namespace {

using namespace testing;

TEST(CharFormat, SizeLadder) {
  // Sizes a hair off a step count as that step: 9.995 grows to 10.5 and 10.005 shrinks to 9, both
  // as 10 would. From 96 upwards growing adds 10, and shrinking stops at 1.
  struct Row {
    float size;
    bool grow;
    float want;
  } rows[] = {{11, true, 12},  {12, true, 14},   {28, true, 36},    {72, true, 96},  {96, true, 106},
              {100, true, 110}, {9.995f, true, 10.5f}, {36, false, 28}, {10.5f, false, 10}, {10.005f, false, 9},
              {8, false, 7},   {1.5f, false, 1}, {1, false, 1}};
  for (const auto& r : rows) EXPECT_FLOAT_EQ(font_size_step(r.size, r.grow), r.want) << r.size << r.grow;
  // 11 * 2.5 is 27.5, which rounds up to 28.
  EXPECT_FLOAT_EQ(style_text_size(1, 11), 28);
  EXPECT_FLOAT_EQ(style_text_size(5, 11), 12);
  EXPECT_FLOAT_EQ(style_text_size(7, 10), 9);
  EXPECT_FLOAT_EQ(style_text_size(0, 10.5f), 10.5f);
  Editor e = editor_of({"hello"});
  e.set_caret(0, 2);
  e.run_command("fmt.grow");
  EXPECT_FLOAT_EQ(*e.document.body[0].runs[0].format.size, 12);
}

TEST(CharFormat, ToggleInsideAWordAtItsEdgeAndOverSelections) {
  Editor e = editor_of({"hello world"});
  // With no selection, a caret inside a word formats that word: "hello" becomes a run of its own
  // in one undo step.
  e.set_caret(0, 2);
  e.run_command("fmt.bold");
  EXPECT_TRUE(e.document.body[0].runs[0].format.bold);
  EXPECT_EQ(e.document.body[0].runs[0].text, "hello");
  EXPECT_EQ(e.history.undo_steps.size(), 1u);
  Editor edge = editor_of({"hello"});
  // At the word's end the toggle leaves the document and the history untouched and waits for the
  // next typed text.
  edge.set_caret(0, 5);
  edge.run_command("fmt.bold");
  EXPECT_FALSE(edge.dirty);
  EXPECT_TRUE(edge.history.undo_steps.empty());
  edge.type_text("x");
  EXPECT_TRUE(edge.document.body[0].runs.back().format.bold) << "the pending format";
  Editor mixed = editor_of({"abcdef"});
  mixed.selection = {{0, 0}, {0, 3}};
  mixed.run_command("fmt.bold");
  mixed.selection = {{0, 0}, {0, 6}};
  mixed.run_command("fmt.bold");
  EXPECT_TRUE(mixed.is_bold()) << "a mixed selection turns bold on everywhere";
  mixed.run_command("fmt.bold");
  EXPECT_FALSE(mixed.is_bold());
}

TEST(CharFormat, SizesAreClampedAndLinksTrimmed) {
  Editor e = editor_of({"text"});
  e.run_command("edit.select_all");
  e.set_font_size(2000);
  EXPECT_FLOAT_EQ(*e.document.body[0].runs[0].format.size, 1638);
  e.set_font_size(0.5f);
  EXPECT_FLOAT_EQ(*e.document.body[0].runs[0].format.size, 1);
  // NaN is refused, not clamped, so the 1 from the call before remains.
  e.set_font_size(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(*e.document.body[0].runs[0].format.size, 1);
  Editor l = editor_of({""});
  l.set_link("Web", "  https://example.org  ");
  EXPECT_EQ(l.document.body[0].runs[0].format.link->str(), "https://example.org");
  // The caret lands behind the three characters of "Web", where the link is still found.
  EXPECT_EQ(l.selection.head, (DocPos{0, 3}));
  auto link = l.link_at_caret();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->second, "https://example.org");
  l.run_command("edit.select_all");
  l.run_command("fmt.clear");
  EXPECT_TRUE(l.document.body[0].runs[0].format.link) << "clearing keeps links";
}

// Over highlighted, linked text: the Font dialog keeps both, a pasted
// format keeps the link and brings its own highlight, one undo step each.
TEST(CharFormat, WholeFormatsKeepTheTargetsLink) {
  vantrel_doc::RunFormat copied;
  copied.bold = true;
  copied.highlight = vantrel_doc::Rgb{0, 255, 0};
  struct Row {
    bool dialog;
    std::uint8_t highlight_red;  // the target's yellow or the copied green
  } rows[] = {{true, 255}, {false, 0}};
  for (const auto& r : rows) {
    Editor e = editor_of({"text"});
    e.run_command("edit.select_all");
    e.set_link("", "https://example.org");
    e.set_highlight(vantrel_doc::Rgb{255, 255, 0});
    // Taken after the set-up, so the difference measures the one format call alone.
    const std::size_t steps = e.history.undo_steps.size();
    if (r.dialog) e.set_run_attribute_dialog(copied);
    else e.apply_format(copied);
    const auto& f = e.document.body[0].runs[0].format;
    EXPECT_TRUE(f.bold);
    ASSERT_TRUE(f.link) << r.dialog;
    EXPECT_EQ(f.link->str(), "https://example.org");
    ASSERT_TRUE(f.highlight);
    EXPECT_EQ(f.highlight->r, r.highlight_red) << r.dialog;
    EXPECT_EQ(e.history.undo_steps.size(), steps + 1);
  }
}

TEST(CharFormat, AiChangeRefusesNumbersThatAreNot) {
  RunFormat f;
  f.bold = true;
  apply_ai_format(f, {.bold = false, .size = 0.5});
  EXPECT_FALSE(f.bold);
  EXPECT_FLOAT_EQ(*f.size, 1) << "clamped";
  // Infinity leaves the size at 1, whereas the finite 1e9 below is cut to 1638.
  apply_ai_format(f, {.size = std::numeric_limits<double>::infinity()});
  EXPECT_FLOAT_EQ(*f.size, 1) << "refused";
  apply_ai_format(f, {.size = 1e9});
  EXPECT_FLOAT_EQ(*f.size, 1638);
  Paragraph p = Paragraph::from_text("x", {});
  p.list = vantrel_doc::ListInfo{vantrel_doc::ListKind::Bullet, 4};
  // No list is given here, so level 4 stays; the next change names a kind and starts again at
  // level 0.
  apply_ai_paragraph(p, {.align = vantrel_doc::Alignment::Right});
  EXPECT_EQ(p.list->level, 4u);
  apply_ai_paragraph(p, {.list = std::optional(vantrel_doc::ListKind::Numbered)});
  EXPECT_EQ(p.list->level, 0u);
}

}  // namespace
}  // namespace vantrel_editor
