/*
 * Drives text editing inside shapes: starting an edit, finding the edited body, reading the
 * current style and typing with its undo steps. The edit lives in the editor state as a shape id,
 * a target, a caret and an anchor, which the tests often set by hand before calling a function.
 * Positions count characters rather than bytes, and a paragraph break takes one position. A
 * hand-moved clock decides whether typed characters share an undo step. The last test compares the
 * body's own counts with a fresh count of the plain text after each change.
 */
#include "lumivo/edit/text_edit.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/text_format.hpp"
#include "lumivo/edit/undo.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::RunStyle;
using lumivo_model::Shape;
using lumivo_model::TextBody;

EditState fresh() {
  EditState s;
  s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
  // The template's own shapes are removed, so indices and ids on the slide are those the test
  // sets.
  s.doc.deck.slides[0].shapes.clear();
  return s;
}

// Leaves the text unset, which is the state the first test needs for a body to be created.
Shape box(std::uint64_t id, std::string_view preset = "rect") {
  Shape s;
  s.id = id;
  s.kind.v = lumivo_model::Kind::Geom{std::string(preset), {}};
  return s;
}

RunStyle bold() {
  RunStyle r;
  r.bold = true;
  return r;
}

// "ab" | "cde": six positions with the break.
TextBody two_paragraphs() {
  // The positions are a 0, b 1, the break 2 and c 3, so 3 is the start of the second paragraph.
  // The first paragraph is bold including its mark, the second is plain.
  TextBody body = TextBody::from_plain_text("ab\ncde", RunStyle{});
  body.paras[0].runs[0].style = bold();
  body.paras[0].end = bold();
  return body;
}

TEST(LumivoBeginTextEdit, AShapeWithoutTextGetsACentredEmptyBody) {
  EditState s = fresh();
  test::FakeHost host;
  host.time = 12.5;
  s.doc.deck.slides[0].shapes = {box(1)};
  // The last argument places a bare caret at the end; false selects the whole text instead.
  begin_text_edit(s, host, 1, TextTarget::shape_text(), true);
  const Shape& shape = s.doc.deck.slides[0].shapes[0];
  ASSERT_TRUE(shape.text);
  ASSERT_EQ(shape.text->paras.size(), 1u);
  EXPECT_EQ(shape.text->anchor, lumivo_model::Anchor::Middle);
  EXPECT_EQ(shape.text->paras[0].align, lumivo_model::Align::Center);
  // With no characters yet, the paragraph mark is what carries the font, size and colour that
  // typing will start with.
  const RunStyle& st = shape.text->paras[0].end;
  EXPECT_EQ(st.font, "+mn-lt");
  EXPECT_EQ(st.size, 18.0f);
  EXPECT_EQ(st.color, lumivo_model::Color::theme(lumivo_model::Slot::Lt1));
  ASSERT_TRUE(s.text_edit);
  EXPECT_EQ(s.text_edit->caret, 0u);
  EXPECT_EQ(s.text_edit->anchor, 0u);
  EXPECT_EQ(s.text_edit->caret_time, 12.5);
  EXPECT_EQ(s.selection, ShapeSelection{1});
  // Adding the empty body only prepares the edit, so it must not count as a change to the
  // document.
  EXPECT_EQ(s.doc.revision, 0u) << "no undo step";
}

TEST(LumivoBeginTextEdit, LinesPicturesAndTablesGetNoBody) {
  test::FakeHost host;
  Shape picture = box(3);
  picture.kind.v = lumivo_model::Kind::Picture{};
  Shape table = box(4);
  table.kind.v = lumivo_model::Table{};
  for (const Shape& shape : {box(1, "line"), box(2, "curvedConnector3"), picture, table}) {
    EditState s = fresh();
    s.doc.deck.slides[0].shapes = {shape};
    begin_text_edit(s, host, shape.id, TextTarget::shape_text(), true);
    EXPECT_FALSE(s.doc.deck.slides[0].shapes[0].text) << shape.id;
    // The edit state is set even where no body was created, with the caret at 0.
    EXPECT_EQ(s.text_edit->caret, 0u);
  }
}

TEST(LumivoBeginTextEdit, CaretAtTheEndOrEverythingSelected) {
  EditState s = fresh();
  test::FakeHost host;
  Shape group = box(10);
  Shape child = box(11);
  child.text = two_paragraphs();
  group.kind.v = lumivo_model::Kind::Group{{child}};
  s.doc.deck.slides[0].shapes = {group};
  // An edit left over from before, whose typing style must not leak into the next one.
  s.text_edit = TextEditState{};
  s.text_edit->typing_style = bold();
  begin_text_edit(s, host, 11, TextTarget::shape_text(), true);
  // Two letters, the break and three letters put the end at 6.
  EXPECT_EQ(s.text_edit->caret, 6u);
  EXPECT_EQ(s.text_edit->anchor, 6u);
  EXPECT_FALSE(s.text_edit->typing_style) << "a new edit drops the old typing style";
  EXPECT_EQ(s.selection, ShapeSelection{11}) << "the child of the group alone";
  begin_text_edit(s, host, 11, TextTarget::shape_text(), false);
  EXPECT_EQ(s.text_edit->anchor, 0u);
  EXPECT_EQ(s.text_edit->caret, 6u);
}

TEST(LumivoEditedTextBody, TableCellsAndOutOfRange) {
  EditState s = fresh();
  Shape table = box(5);
  lumivo_model::Table t;
  t.cols = {50, 50};
  t.rows.resize(1);
  t.rows[0].cells.resize(2);
  t.rows[0].cells[1].text = TextBody::from_plain_text("zelle", RunStyle{});
  table.kind.v = t;
  s.doc.deck.slides[0].shapes = {table};
  s.text_edit = TextEditState{};
  s.text_edit->shape_id = 5;
  s.text_edit->target = TextTarget::table_cell(0, 1);
  ASSERT_TRUE(edited_text_body(s));
  EXPECT_EQ(edited_text_body(s)->plain_text(), "zelle");
  // The row has two cells, so column 2 is just past the end and both lookups give nothing.
  s.text_edit->target = TextTarget::table_cell(0, 2);
  EXPECT_FALSE(edited_text_body(s));
  EXPECT_FALSE(edited_text_body_mut(s));
  s.text_edit->target = TextTarget::table_cell(0, 1);
  s.current_slide = 9;
  EXPECT_TRUE(edited_text_body(s)) << "reading clamps the slide index";
  EXPECT_FALSE(edited_text_body_mut(s)) << "writing never reaches past the deck";
}

TEST(LumivoCurrentRunStyle, SelectionCaretTypingStyleAndShapes) {
  EditState s = fresh();
  Shape shape = box(1);
  shape.text = two_paragraphs();  // a, b bold; c, d, e plain
  s.doc.deck.slides[0].shapes = {shape};
  s.text_edit = TextEditState{};
  s.text_edit->shape_id = 1;
  struct Row {
    std::uint64_t anchor, caret;
    bool bold;
    const char* why;
  };
  // A selection reads the character at its lower end, whichever way it was drawn. A bare caret
  // reads the character before it, but does not look across a break: at 3 that would be the bold
  // first paragraph, so the plain c is used instead.
  const Row rows[] = {
      {1, 4, true, "selection 1..4: its first character, b"},
      {4, 1, true, "the same backwards"},
      {2, 2, true, "a bare caret: the character before it"},
      {3, 3, false, "at a paragraph's start: its first character"},
      {3, 5, false, "selection from c"},
  };
  for (const Row& r : rows) {
    s.text_edit->anchor = r.anchor;
    s.text_edit->caret = r.caret;
    EXPECT_EQ(current_run_style(s).bold.value_or(false), r.bold) << r.why;
  }
  // The selection from the last row, 3 to 5, is still in place, so the typing style wins over a
  // selection as well.
  s.text_edit->typing_style = RunStyle{};
  s.text_edit->typing_style->italic = true;
  EXPECT_EQ(current_run_style(s), *s.text_edit->typing_style) << "the typing style wins";

  // Without an edit in progress the style comes from the selected shapes.
  s.text_edit.reset();
  s.selection = {1};
  EXPECT_EQ(current_run_style(s).bold, true) << "the first run of the first selected shape";
  s.doc.deck.slides[0].shapes[0].text->paras[0].runs.clear();
  EXPECT_EQ(current_run_style(s).bold, true) << "a paragraph without runs: its mark";
  s.selection.clear();
  EXPECT_EQ(current_run_style(s), RunStyle{});
}

TEST(LumivoStyleForPainter, FirstSelectedShapeDecides) {
  EditState s = fresh();
  Shape picture = box(60);
  picture.kind.v = lumivo_model::Kind::Picture{};
  lumivo_model::RunStyle bold;
  bold.bold = true;
  Shape text = box(61);
  text.text = lumivo_model::TextBody::from_plain_text("x", bold);
  s.doc.deck.slides[0].shapes = {picture, text};
  s.selection = {60, 61};
  // The search does not go on to the text box: a first shape without text means no style to copy.
  EXPECT_FALSE(style_for_painter(std::nullopt, s)) << "a picture first, a text box second";
  s.selection = {61};
  EXPECT_EQ(style_for_painter(std::nullopt, s)->bold, true);
  lumivo_model::RunStyle given;
  given.italic = true;
  EXPECT_EQ(style_for_painter(given, s), given);
}

TEST(LumivoLinePresets, ExactNamesOnly) {
  for (std::string_view name : {"line", "arc", "straightConnector1", "bentConnector2", "bentConnector3",
                                "curvedConnector3"})
    EXPECT_TRUE(is_line_preset_name(name)) << name;
  // Case and a trailing blank both prevent a match.
  for (std::string_view name : {"Line", "line ", "rect", ""}) EXPECT_FALSE(is_line_preset_name(name)) << name;
}

TEST(LumivoSelectedEditText, CharactersNotBytes) {
  EditState s = fresh();
  Shape shape = box(1);
  shape.text = TextBody::from_plain_text("Größe\nx", RunStyle{});
  s.doc.deck.slides[0].shapes = {shape};
  EXPECT_FALSE(selected_edit_text(s));
  s.text_edit = TextEditState{};
  s.text_edit->shape_id = 1;
  // The selection runs backwards from 7 to 2. In characters that is "öße\nx"; counted in bytes,
  // where ö and ß take two each, the same numbers would end before the break.
  s.text_edit->anchor = 7;
  s.text_edit->caret = 2;
  EXPECT_EQ(selected_edit_text(s), "öße\nx");
}

}  // namespace
}  // namespace lumivo_edit

namespace lumivo_edit {
namespace {

// A window clock that tests move by hand.
struct Clock {
  std::chrono::steady_clock::time_point t{std::chrono::seconds(100)};
  void advance(double seconds) {
    // Fractional seconds do not convert to the clock's whole ticks implicitly, so the cast is
    // needed.
    t += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  }
};

struct Typing {
  EditState s = fresh();
  Clock clock;
  Typing() {
    // The callback holds the address of this object, so a Typing must stay where it was built; a
    // copy would still read the first one's clock.
    s.clock = [this] { return clock.t; };
    Shape a = box(1), b = box(2);
    a.text = TextBody::from_plain_text("0123456789", RunStyle{});
    // Shape 1 becomes two runs, plain "01" and bold "23456789", so tests can tell which character
    // a style was taken from.
    a.text->paras[0].runs[0].text = "01";
    a.text->paras[0].runs.push_back({"23456789", bold()});
    b.text = TextBody::from_plain_text("", RunStyle{});
    s.doc.deck.slides[0].shapes = {a, b};
  }
  // The caret comes before the anchor; a caret smaller than the anchor is a selection drawn
  // backwards.
  void edit(std::uint64_t shape, std::uint64_t caret, std::uint64_t anchor) {
    s.text_edit = TextEditState{TextTarget::shape_text(), std::nullopt, shape, caret, anchor, 0};
  }
  // Takes the index on the slide, not the id: text(0) belongs to shape 1.
  std::string text(std::size_t i) const { return s.doc.deck.slides[0].shapes[i].text->plain_text(); }
};

TEST(LumivoTypeText, AWordIsOneStepAPauseOrAnotherShapeStartsAnother) {
  Typing t;
  t.edit(2, 0, 0);
  for (std::string_view ch : {"a", "b", "c"}) {
    // The third argument only sets the caret time. Grouping into undo steps follows the state's
    // clock, advanced on the next line.
    type_text(t.s, ch, 5.0);
    t.clock.advance(0.5);
  }
  EXPECT_EQ(t.text(1), "abc");
  EXPECT_EQ(t.s.doc.undo_stack.size(), 1u) << "three characters within 1.5 s";
  EXPECT_EQ(t.s.text_edit->caret, 3u);
  EXPECT_EQ(t.s.text_edit->caret_time, 5.0);
  // c was typed at 1.0 s; with the half second from the loop, d comes 2.5 s after it.
  t.clock.advance(2);
  type_text(t.s, "d");
  EXPECT_EQ(t.s.doc.undo_stack.size(), 2u) << "a pause of two seconds";
  t.edit(1, 0, 0);
  // No time has passed since d, so the change of shape alone starts the new step.
  type_text(t.s, "x");
  EXPECT_EQ(t.s.doc.undo_stack.size(), 3u) << "another shape at once";
}

TEST(LumivoTypeText, SelectionStyleAndTypingStyle) {
  Typing t;
  t.edit(1, 7, 3);  // caret behind anchor: replaces 3..6, style of character 3
  // Empty text still replaces the selection, which makes this a deletion: 3456 goes and the caret
  // lands at the lower end.
  type_text(t.s, "");
  EXPECT_EQ(t.text(0), "012789");
  EXPECT_EQ(t.s.text_edit->caret, 3u);
  EXPECT_EQ(t.s.text_edit->anchor, 3u);
  t.edit(1, 5, 2);
  type_text(t.s, "Z");
  // The text is now "01Z89", and position 3 reads the character before it, the Z. It took the bold
  // of the first replaced character, not the plain style of the 1 in front.
  EXPECT_EQ(t.s.doc.deck.slides[0].shapes[0].text->style_at(3).bold, true) << "the style of character 2";
  // The typing style serves the next characters only.
  RunStyle italic;
  italic.italic = true;
  t.edit(2, 0, 0);
  t.s.text_edit->typing_style = italic;
  type_text(t.s, "i");
  EXPECT_FALSE(t.s.text_edit->typing_style);
  type_text(t.s, "j");
  EXPECT_EQ(t.s.doc.deck.slides[0].shapes[1].text->style_at(2).italic, true) << "j follows the character before";
}

TEST(LumivoTypeText, NotEditingDoesNothingAVanishedShapeStillTakesTheStep) {
  Typing t;
  type_text(t.s, "x");
  EXPECT_TRUE(t.s.doc.undo_stack.empty());
  t.edit(99, 4, 4);
  type_text(t.s, "x");
  EXPECT_EQ(t.s.doc.undo_stack.size(), 1u);
  // With no body to edit the caret falls back from 4 to 0, and the other shapes keep their text.
  EXPECT_EQ(t.s.text_edit->caret, 0u);
  EXPECT_EQ(t.text(0), "0123456789");
}

}  // namespace
}  // namespace lumivo_edit

namespace lumivo_edit {
namespace {

// Where the caret stands, counted from the plain text alone: the paragraph
// and the characters before it in that paragraph.
std::pair<std::size_t, std::size_t> counted(const TextBody& body, std::uint64_t caret) {
  const std::string text = body.plain_text();
  std::size_t para = 0, offset = 0, pos = 0;
  for (std::size_t i = 0; i < text.size() && pos < caret; ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. For "ab\ncde" and
    // caret 4 the loop passes a, b and the break, then c, and returns paragraph 1, offset 1.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    ++pos;
    if (text[i] == '\n') {
      ++para;
      offset = 0;
    } else {
      ++offset;
    }
  }
  return {para, offset};
}

std::size_t letters(std::string_view text) {
  std::size_t n = 0;
  // Counts the first byte of each character; line breaks count as well, as they do in caret
  // positions.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A long text (the counts are kept for it between changes) edited as a user
// does: after each step the caret's paragraph, the body's count and the
// style the ribbon and the status bar show are those of the text as it is.
TEST(LumivoTypeText, ALongTextsCountsFollowTypingDeletingFormattingAndUndo) {
  Typing t;
  std::string lines;
  // Each line ends with a break, so the body has 301 paragraphs, the last one empty.
  for (int i = 0; i < 300; ++i) lines += "Zeile " + std::to_string(i) + ": Grüße, Maß\n";
  t.s.doc.deck.slides[0].shapes[1].text = TextBody::from_plain_text(lines, RunStyle{});
  // Fetches the body anew at each call, because the undo below may put another one in its place.
  const auto body = [&]() -> const TextBody& { return *t.s.doc.deck.slides[0].shapes[1].text; };
  const auto check = [&](const char* why) {
    const TextBody& b = body();
    EXPECT_EQ(b.char_len(), letters(b.plain_text())) << why;
    const auto [para, offset] = counted(b, t.s.text_edit->caret);
    EXPECT_EQ(b.locate(t.s.text_edit->caret), std::make_pair(para, offset)) << why;
    EXPECT_EQ(b.para_start(para), t.s.text_edit->caret - offset) << why;
    // The style before a bare caret, as the text holds it.
    RunStyle before = b.paras[para].end;
    std::size_t c = 0;
    for (const auto& r : b.paras[para].runs) {
      // Takes the run that holds the letter before the caret. With runs of 2 and 3 letters, offset
      // 2 gives the first and offset 3 the second. At offset 0 the first run that is not empty is
      // used.
      if (r.text.chars() > 0 && c + r.text.chars() >= offset && (c < offset || c == 0)) {
        before = r.style;
        break;
      }
      c += r.text.chars();
    }
    EXPECT_EQ(current_run_style(t.s), before) << why;
  };
  const std::size_t end = letters(lines);
  t.edit(2, end, end);
  check("at the end");
  type_text(t.s, "ä");
  check("a letter typed at the end");
  t.edit(2, 5, 5);
  type_text(t.s, "Zwei\nAbsätze ");
  check("a break typed in the first paragraph");
  // From paragraph 10 to paragraph 250: one deletion across 240 breaks.
  t.edit(2, body().para_start(10) + 3, body().para_start(250) + 4);
  type_text(t.s, "");
  // The break typed above made 301 paragraphs into 302, and each deleted break joins two.
  EXPECT_EQ(body().paras.size(), 302u - 240u);
  check("deleted across paragraphs");
  // Changes the body directly, without an undo step. The range ends where paragraph 12 starts, so
  // paragraphs 8 to 11 turn bold.
  edit_runs_in_range(t.s.doc.deck.slides[0].shapes[1].text.value(), body().para_start(8), body().para_start(12),
                     [](RunStyle& r) { r.bold = true; });
  t.s.text_edit->caret = t.s.text_edit->anchor = body().para_start(11) + 2;
  check("in bold");
  EXPECT_EQ(current_run_style(t.s).bold, true);
  // Written straight into the run, with no edit function in between, so the counts must follow
  // even such a change.
  t.s.doc.deck.slides[0].shapes[1].text->paras[11].runs[0].text = "ÄÖÜäöüß";
  check("a run's text replaced by one of as many bytes and fewer letters");
  // The caret keeps its number and so falls on a later place in the text; the check works out its
  // paragraph again.
  t.s.doc.deck.slides[0].shapes[1].text->paras.erase(t.s.doc.deck.slides[0].shapes[1].text->paras.begin() + 3);
  check("a paragraph taken out");
  t.clock.advance(2);
  // The clock stood still during the three type_text calls, so they share one step. Undoing it
  // goes back to before the first letter, which gives 301 paragraphs and not 302.
  ASSERT_TRUE(undo(t.s));
  t.s.text_edit->caret = t.s.text_edit->anchor = body().para_start(200) + 7;
  check("undone: the paragraphs deleted are back");
  EXPECT_EQ(body().paras.size(), 301u);
}

}  // namespace
}  // namespace lumivo_edit
