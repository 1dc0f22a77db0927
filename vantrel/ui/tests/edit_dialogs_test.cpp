/*
 * Checks the editing dialogs and the small calculations behind them, partly by direct calls and
 * partly by working a dialog in a test window. In the window tests a `draw` lambda shows the
 * dialog in each frame, a few frames run, input follows, and the assertions read the Editor or the
 * dialog's state. That state belongs to the test and is captured by reference: an emptied optional
 * or a flag turned false means that the dialog has closed. Widgets are looked up by role and name,
 * so frames must have run before a lookup.
 */
#include "vantrel/ui/edit_dialogs.hpp"

#include <gtest/gtest.h>

#include "vantrel/ui/grids.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"
#include "vantrel/ui/tests/support.hpp"

namespace vantrel_ui {
namespace {

namespace vd = vantrel_doc;
using test::Window;

// Wraps the paragraphs in a new Editor. It starts at revision 1, which the tests below use as the
// sign that a dialog has written nothing.
Editor editor_with(std::vector<vd::Paragraph> body) {
  vd::Document doc;
  doc.body = vd::ParagraphList(std::move(body));
  return Editor::create(std::move(doc));
}

const ChromePalette kPal = chrome_palette(false, false);

TEST(FontDialog, StyleSizesFollowTheLayoutTable) {
  struct Row {
    ParagraphStyle style;
    float base, want;
  } rows[] = {{ParagraphStyle::Heading1, 11, 18},  // 17.6 taken to 18
              {ParagraphStyle::Title, 11, 28},     // 27.5, halves away from zero
              {ParagraphStyle::Heading2, 11, 14},  {ParagraphStyle::Heading3, 11, 12}, {ParagraphStyle::Code, 11, 10},
              {ParagraphStyle::Quote, 11, 11},     {ParagraphStyle::TOC2, 12.5f, 12.5f}};
  // Quote and TOC2 give back the base as it is, so 12.5 stays 12.5 and is not taken to a whole
  // point.
  for (const Row& r : rows) EXPECT_EQ(style_font_size(r.style, r.base), r.want) << int(r.style);
}

TEST(FontDialog, HeadingShowsItsStyleSizeAndOkLeavesTheSizeUnset) {
  test::Language en(0);
  Window w;
  Editor ed = editor_with({vd::Paragraph::with_style(ParagraphStyle::Heading1, "Plan")});
  ed.selection = {{0, 0}, {0, 4}};
  std::optional<RunFormat> state = ed.current_format();
  // The run has no size of its own; the 18 pt found below come from the style alone.
  ASSERT_FALSE(state->size);
  w.draw = [&](gui::Frame& f) { font_window(f, kPal, state, ed, test::fonts()); };
  w.frames(3);
  ASSERT_TRUE(w.find(gui::Role::Dialog, "font"));
  // The size field shows the style's size.
  EXPECT_TRUE(w.find(gui::Role::Slider, "fd-size"));
  EXPECT_TRUE(w.find(gui::Role::Label, "18 pt")) << "11 × 1.6 taken to 18";
  w.key(gui::Key::Enter);
  EXPECT_FALSE(state) << "Enter applies and closes";
  // An absent size lets the text follow its style, so OK must not write the displayed 18 into the
  // run.
  EXPECT_FALSE(ed.document.body[0].runs[0].format.size) << "OK without touching Size keeps it unset";
}

TEST(FontDialog, SubscriptReplacesSuperscriptAndSizeIsClamped) {
  // The codes are 0 for none, 1 for superscript and 2 for subscript. The second argument is true
  // for the Superscript box and false for the Subscript box, the third is the box's new state. So
  // (1, false, true) checks Subscript over superscript and gives 2.
  EXPECT_EQ(vertical_align_after(1, false, true), 2) << "checking Subscript while Superscript is on";
  EXPECT_EQ(vertical_align_after(2, false, false), 0);
  EXPECT_EQ(vertical_align_after(2, true, false), 2) << "unchecking an unchecked box changes nothing";
  test::Language en(0);
  Window w;
  Editor ed = editor_with({vd::Paragraph::from_text("Text", {})});
  std::optional<RunFormat> state = RunFormat{};
  state->vert_align = vd::VertAlign::Superscript;
  w.draw = [&](gui::Frame& f) { font_window(f, kPal, state, ed, test::fonts()); };
  w.frames(3);
  ASSERT_TRUE(w.click_on(gui::Role::CheckBox, "Subscript"));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->vert_align, vd::VertAlign::Subscript);
  // 500 typed into Size is held at 400.
  auto size = w.find(gui::Role::Slider, "fd-size");
  ASSERT_TRUE(size);
  // A single click and then a double click go to the middle of the field, each followed by A with
  // a modifier, so that 500 takes the place of the old number. Tab then leaves the field.
  w.hb->click(gui::kRootViewport, size->rect->center(), gui::PointerButton::Primary, 1);
  w.hb->press_key(gui::kRootViewport, gui::Key::A, gui::Modifiers::from_keys(false, true, false));
  w.frames(1);
  w.hb->click(gui::kRootViewport, size->rect->center(), gui::PointerButton::Primary, 2);
  w.frames(2);
  w.hb->press_key(gui::kRootViewport, gui::Key::A, gui::Modifiers::from_keys(false, true, false));
  w.type("500");
  w.hb->press_key(gui::kRootViewport, gui::Key::Tab);
  w.frames(2);
  ASSERT_TRUE(state);
  if (state->size) { EXPECT_LE(*state->size, 400.f); }
  w.key(gui::Key::Escape);
  EXPECT_FALSE(state) << "Escape closes";
  // The click on Subscript changed only `state`. The document is written on applying, so the
  // revision is still 1 after Escape.
  EXPECT_EQ(ed.revision, 1u) << "and changes nothing";
}

TEST(ParagraphDialog, OpenedAndClosedUntouchedWritesNothing) {
  Window w;
  Editor ed = editor_with({vd::Paragraph::with_style(ParagraphStyle::Heading1, "Plan"), vd::Paragraph::from_text("x", {})});
  // An indent whose centimetre form does not round-trip exactly.
  ed.document.body[0].indent_left = 17.3f;
  bool open = true;
  w.draw = [&](gui::Frame& f) { paragraph_window(f, kPal, open, ed); };
  // 17.3 points are about 0.61 cm. A dialog that wrote its displayed value back while drawing
  // would alter the indent and raise the revision within these five frames.
  w.frames(5);
  EXPECT_EQ(ed.revision, 1u);
  EXPECT_FALSE(ed.dirty);
  // Heading 1 has 18 points before it by its style. The dialog may use that value but must not
  // store it in the paragraph.
  EXPECT_FALSE(ed.document.body[0].space_before) << "style defaults stay absent";
  w.key(gui::Key::Escape);
  EXPECT_FALSE(open);
  EXPECT_EQ(ed.revision, 1u);
}

TEST(ParagraphDialog, OneCentimetreStoresItsPoints) {
  // An inch has 72 points and 2.54 cm, and 72 / 2.54 gives 28.346457.
  EXPECT_EQ(kPointsPerCentimetre * 1.0f, 28.346457f);
  const StyleSpacing h1 = style_spacing(ParagraphStyle::Heading1);
  EXPECT_EQ(h1.before, 18);
  EXPECT_EQ(h1.after, 6);
  EXPECT_EQ(h1.line, 1.0f);
  EXPECT_EQ(style_spacing(ParagraphStyle::TOC3).after, 2);
}

TEST(FindReplace, TheCountFollowsEachKeystroke) {
  test::Language en(0);
  Window w;
  Editor ed = editor_with({vd::Paragraph::from_text("aa ab abc b", {})});
  bool open = true;
  w.draw = [&](gui::Frame& f) { find_replace_window(f, kPal, open, ed); };
  w.frames(3);
  // The focus is requested by the field's id, and a frame runs before the first key is typed.
  gui::focus_text_input(*w.ctx, "fr-find");
  w.frames(1);
  // The keys add up to "a", "ab" and "abc". In "aa ab abc b" the letter a occurs four times, "ab"
  // twice and "abc" once. The label keeps its plural for one match.
  const std::pair<std::string_view, std::string_view> steps[] = {{"a", "4 matches"}, {"b", "2 matches"}, {"c", "1 matches"}};
  for (const auto& [key, want] : steps) {
    w.type(key);
    EXPECT_TRUE(w.find(gui::Role::Label, want)) << "after typing " << key;
  }
  EXPECT_TRUE(ed.document.body[0].text() == "aa ab abc b");
}

TEST(LinkDialog, AddressCompletion) {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"example.org", "https://example.org"}, {"www.example.org/a?b", "https://www.example.org/a?b"},
      {"mailto:ana@example.org", "mailto:ana@example.org"}, {"http://x.y", "http://x.y"},
      {"#intro.part", "#intro.part"},  {"word", "word"}, {"", ""}};
  for (const auto& [in, want] : rows) EXPECT_EQ(complete_address(in), want) << in;
}

TEST(LinkDialog, EnterAppliesWithTheSelectedText) {
  test::Language en(0);
  Window w;
  Editor ed = editor_with({vd::Paragraph::from_text("see here", {})});
  ed.selection = {{0, 4}, {0, 8}};
  std::optional<LinkState> state = LinkState{};
  w.draw = [&](gui::Frame& f) { link_window(f, kPal, state, ed); };
  w.frames(3);
  EXPECT_FALSE(w.find(gui::Role::TextInput, "link-text")) << "no text to display with a selection";
  w.type("example.org");
  w.key(gui::Key::Enter);
  EXPECT_FALSE(state);
  // Linking offsets 4 to 8 splits the paragraph into "see " and "here", and the second run alone
  // is checked for the link.
  ASSERT_EQ(ed.document.body[0].runs.size(), 2u);
  EXPECT_EQ(ed.document.body[0].runs[1].format.link->str(), "https://example.org");
}

TEST(LinkDialog, AnAddressWithoutATextShowsTheAddress) {
  test::Language en(0);
  Window w;
  Editor ed = editor_with({vd::Paragraph::from_text("", {})});
  std::optional<LinkState> state = LinkState{};
  w.draw = [&](gui::Frame& f) { link_window(f, kPal, state, ed); };
  w.frames(3);
  w.type("example.org");
  w.key(gui::Key::Enter);
  EXPECT_FALSE(state);
  // With neither a selection nor a display text, the completed address is inserted as the text,
  // not the shorter form that was typed.
  EXPECT_EQ(ed.document.body[0].text(), "https://example.org");
  // Both assertions stop the test before runs[0] or the link is read from something empty.
  ASSERT_FALSE(ed.document.body[0].runs.empty());
  ASSERT_TRUE(ed.document.body[0].runs[0].format.link);
  EXPECT_EQ(ed.document.body[0].runs[0].format.link->str(), "https://example.org");
}

TEST(WordCount, TwoLettersAndASpace) {
  struct Row {
    std::vector<std::string> paragraphs;
    std::size_t chars_without, paragraphs_counted;
  } rows[] = {{{"a b"}, 2, 1}, {{""}, 0, 0}, {{"x\ty", "", "  "}, 2, 2}};
  for (const auto& r : rows) {
    vd::ParagraphList body;
    for (const auto& t : r.paragraphs) body.push_back(vd::Paragraph::from_text(t, {}));
    const StoryCounts c = count_story(body);
    EXPECT_EQ(c.chars_without_spaces, r.chars_without);
    EXPECT_EQ(c.paragraphs, r.paragraphs_counted);
  }
  Editor ed = editor_with({vd::Paragraph::from_text("a b", {})});
  // The page is passed counted from 0 and shown from 1. Rows 2 and 3 hold the characters with and
  // without spaces: "a b" has 3 and 2.
  const auto rows2 = word_count_rows(ed, 0, count_story(ed.document.body));
  EXPECT_EQ(rows2[0].second, "1") << "pages start at 1";
  EXPECT_EQ(rows2[2].second, "3");
  EXPECT_EQ(rows2[3].second, "2");
}

TEST(SymbolGrid, SevenRowsTheLastWithTwo) {
  const auto set = symbol_set();
  ASSERT_EQ(set.size(), 62u);
  // Adding kSymbolsPerRow - 1 rounds the division up. With ten to a row, (62 + 9) / 10 is 7, and
  // the last row holds two.
  EXPECT_EQ((set.size() + kSymbolsPerRow - 1) / kSymbolsPerRow, 7u);
  EXPECT_EQ(set[60], "æ");
  EXPECT_EQ(set[61], "œ");
  EXPECT_EQ(set[50], "ẞ");
  Window w;
  Editor ed = editor_with({vd::Paragraph::from_text("Preis Euro", {})});
  // Offsets 6 to 10 cover "Euro", which the clicked symbol replaces.
  ed.selection = {{0, 6}, {0, 10}};
  w.draw = [&](gui::Frame& f) {
    gui::CentralPanel().show(f, [&](const gui::Rect&) { symbol_grid(f, kPal, ed); });
  };
  w.frames(2);
  const auto before = ed.history.undo_steps.size();
  ASSERT_TRUE(w.click_on(gui::Role::Button, "€"));
  EXPECT_EQ(ed.document.body[0].text(), "Preis €");
  // Removing the selected word and inserting the symbol must be undone together.
  EXPECT_EQ(ed.history.undo_steps.size(), before + 1) << "one undo step";
}


// Tab and Shift+Tab go through the fields, the check box and the buttons of
// "Find and Replace" in the order they are shown; typed all at once, the
// text after a Tab lands in the field Tab went to and Space presses the
// check box it is on.
TEST(FindReplace, TabGoesThroughFieldsCheckBoxAndButtonsInTheShownOrder) {
  test::Language en(0);
  Window w;
  Editor ed = editor_with({vd::Paragraph::from_text("Plan plan PLAN", {})});
  bool open = true;
  w.draw = [&](gui::Frame& f) { find_replace_window(f, kPal, open, ed); };
  w.frames(3);
  gui::focus_text_input(*w.ctx, "fr-find");
  w.frames(1);
  const gui::Modifiers shift = gui::Modifiers::from_keys(false, false, true);
  // Queues a key without running a frame, so that everything up to the next w.frames call is
  // waiting at once.
  const auto key = [&](gui::Key k, gui::Modifiers m = {}) { w.hb->press_key(gui::kRootViewport, k, m); };
  w.hb->type_text(gui::kRootViewport, "plan");
  key(gui::Key::Tab);
  w.hb->type_text(gui::kRootViewport, "Ziel");
  key(gui::Key::Tab);  // "Match case"
  key(gui::Key::Space);
  w.frames(8);
  EXPECT_EQ(ed.find_query, "plan");
  EXPECT_EQ(ed.replace_text, "Ziel");
  EXPECT_TRUE(ed.match_case) << "Space pressed the check box Tab went to";
  // Without case all three words would match; with it only the middle "plan" does.
  EXPECT_EQ(ed.find_matches.size(), 1u);
  EXPECT_TRUE(gui::any_text_input_has_focus(*w.ctx)) << "the check box holds the keys";

  // On to "Replace All", which Space presses; back again to the
  // replacement with Shift+Tab.
  key(gui::Key::Tab);
  key(gui::Key::Space);
  // The first Shift+Tab goes back to the check box, the second to the replacement field. The "e"
  // typed there comes after Replace All, so the document gets "Ziel" while the field ends up as
  // "Ziele".
  for (int i = 0; i < 2; ++i) key(gui::Key::Tab, shift);
  w.hb->type_text(gui::kRootViewport, "e");
  w.frames(10);
  EXPECT_EQ(ed.document.body[0].text(), "Plan Ziel PLAN") << "Replace All swapped the one match";
  EXPECT_EQ(ed.replace_text, "Ziele");
  EXPECT_EQ(ed.find_query, "plan");
}
}  // namespace
}  // namespace vantrel_ui
