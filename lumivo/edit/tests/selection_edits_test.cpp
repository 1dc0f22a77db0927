/*
 * Applies edits to the selected shapes or to the text being edited and checks both the changed
 * model and the undo bookkeeping. Two fixtures build an EditState with one prepared slide; a test
 * sets `selection` or `text_edit`, calls an edit and reads the shapes back by id. When a text edit
 * is open, paragraph and character changes go to its caret or range, otherwise to the selected
 * shapes. The second half runs one table of character changes through selected shapes, a text
 * range and a bare caret.
 */
#include "lumivo/edit/selection_edits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using namespace std::chrono_literals;
using lumivo_model::RunStyle;
using lumivo_model::Shape;
using lumivo_model::TextBody;

// The caller chooses the id, since selections and lookups in the tests name shapes by it.
Shape rect(std::uint64_t id, lumivo_model::Rect frame = {0, 0, 100, 50}) {
  return new_shape("Rechteck", id, frame, lumivo_model::Kind{lumivo_model::Kind::Geom{"rect", {}}});
}

Shape with_text(Shape s, std::string_view text) {
  s.text = TextBody::from_plain_text(text, {});
  return s;
}

Shape picture(std::uint64_t id) {
  return new_shape("Bild", id, {0, 0, 40, 30}, lumivo_model::Kind{lumivo_model::Kind::Picture{"a.png", {0.1f, 0, 0, 0}}});
}

// An editing state with an empty first slide and a clock that moves only when a test adds to `t`.
// The clock captures `this`, so a Window must stay where it was built; a copy's clock would go on
// reading the first object's time.
struct Window {
  EditState s;
  std::chrono::steady_clock::time_point t{};
  Window() {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    // Removes the shapes the new deck brings along, so the ids on the slide are the ones a test
    // puts there.
    s.doc.deck.slides[0].shapes.clear();
    s.clock = [this] { return t; };
  }
  std::vector<Shape>& shapes() { return s.doc.deck.slides[0].shapes; }
  // Dereferences the lookup directly, so the id has to exist on the slide, at the top level or
  // inside a group.
  Shape& shape(std::uint64_t id) { return *s.doc.deck.slides[0].shape_by_id_mut(id); }
};

// Four kinds of edit with an empty selection must leave no undo step, no dirty mark and no new
// revision.
TEST(LumivoEditSelectedShapes, NothingSelectedIsNoStep) {
  Window w;
  w.shapes() = {rect(1)};
  toggle_flip_h(w.s);
  set_shape_width_keyed(w.s, 10);
  set_run_property(w.s, bold_change(false));
  set_paragraph_align(w.s, lumivo_model::Align::Center);
  EXPECT_TRUE(w.s.doc.undo_stack.empty());
  EXPECT_FALSE(w.s.doc.dirty);
  EXPECT_EQ(w.s.doc.revision, 0u);
  EXPECT_FALSE(w.shapes()[0].flip_h);
}

TEST(LumivoEditSelectedShapes, SelectionOrderGroupsAndMissingIds) {
  Window w;
  Shape group = new_shape("Gruppe", 10, {}, lumivo_model::Kind{lumivo_model::Kind::Group{{rect(11)}}});
  w.shapes() = {rect(1), group};
  w.s.selection = {11, 99, 1};
  std::vector<std::uint64_t> seen;
  // The callback runs in the order of the selection, not of the slide: 11 comes before 1 although
  // shape 1 lies first.
  edit_selected_shapes(w.s, [&](Shape& shape) { seen.push_back(shape.id); });
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{11, 1})) << "a child of a group is found; 99 is skipped";
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
  EXPECT_EQ(w.s.selection, (ShapeSelection{11, 99, 1})) << "the selection stays";
}

TEST(LumivoShapeEdits, RotationFlipsAutofitAndPresets) {
  Window w;
  w.shapes() = {rect(1), picture(2)};
  w.shape(1).rot = 300;
  w.s.selection = {1};
  // Quarter turns wrap into one full circle: 300 + 90 gives 30, and two turns back give 30 - 180 =
  // -150, stored as 210. Typed angles wrap the same way, -90 to 270 and 450 to 90.
  rotate_selection_cw(w.s);
  EXPECT_EQ(w.shape(1).rot, 30);
  rotate_selection_ccw(w.s);
  rotate_selection_ccw(w.s);
  EXPECT_EQ(w.shape(1).rot, 210);
  set_rotation_keyed(w.s, -90);
  EXPECT_EQ(w.shape(1).rot, 270);
  set_rotation_keyed(w.s, 450);
  EXPECT_EQ(w.shape(1).rot, 90);

  w.shape(1).text = TextBody::from_plain_text("x", {});
  // A scale below 1 shows the difference between the modes: Shrink keeps 0.7, Resize puts it back
  // to 1.
  w.shape(1).text->scale = 0.7f;
  set_text_autofit(w.s, lumivo_model::Autofit::Shrink);
  EXPECT_EQ(w.shape(1).text->scale, 0.7f);
  set_text_autofit(w.s, lumivo_model::Autofit::Resize);
  EXPECT_EQ(w.shape(1).text->scale, 1.0f);

  w.s.selection = {2, 1};
  change_shape_preset(w.s, "ellipse");
  ASSERT_TRUE(w.shape(2).geom());
  EXPECT_EQ(w.shape(2).geom()->preset, "ellipse");
  // The picture's file moves into the fill when its kind turns into a geometry, so the image is
  // not lost.
  EXPECT_EQ(w.shape(2).fill, lumivo_model::Fill::picture("a.png", false));
  EXPECT_EQ(w.shape(1).geom()->preset, "rect") << "only pictures change";
}

TEST(LumivoShapeEdits, AlignToTheSelectionsBox) {
  Window w;
  w.shapes() = {rect(1, {100, 10, 50, 20}), rect(2, {300, 40, 80, 40})};
  w.s.selection = {1};
  align_selected_shapes(w.s, w.shape(1).frame, 0);
  EXPECT_EQ(w.shape(1).frame, (lumivo_model::Rect{100, 10, 50, 20})) << "one shape does not move";
  w.s.selection = {1, 2};
  // The box spans both shapes: x from 100 to 380 and y from 10 to 80. Kind 0 brings left edges
  // together, so shape 2 goes from x 300 to 100.
  align_selected_shapes(w.s, {100, 10, 280, 70}, 0);
  EXPECT_EQ(w.shape(2).frame.x, 100);
  // The bottom edge is 10 + 70 = 80, so the shape of height 20 lands at y 60 and the one of height
  // 40 at y 40.
  align_selected_shapes(w.s, {100, 10, 280, 70}, 9);
  EXPECT_EQ(w.shape(1).frame.y, 60) << "every kind above 4 is bottom";
  EXPECT_EQ(w.shape(2).frame.y, 40);
}

// Shape 11 lies one group deep and 21 two deep, so the edit has to descend through nested groups
// from the one selected id.
TEST(LumivoShapeEdits, ShadowsReachEveryLeaf) {
  Window w;
  Shape inner = new_shape("Gruppe", 20, {}, lumivo_model::Kind{lumivo_model::Kind::Group{{rect(21)}}});
  Shape outer = new_shape("Gruppe", 10, {}, lumivo_model::Kind{lumivo_model::Kind::Group{{rect(11), inner}}});
  w.shapes() = {outer};
  w.s.selection = {10};
  toggle_shadow(w.s, true);
  EXPECT_TRUE(w.shape(11).shadow && w.shape(21).shadow);
  EXPECT_FALSE(w.shape(10).shadow || w.shape(20).shadow) << "no group gets one";
  EXPECT_EQ(w.shape(21).shadow->color, lumivo_model::Color::rgb(0, 0, 0, 90));
}

TEST(LumivoShapeEdits, QuickStyleCellFillAndTableFlags) {
  Window w;
  lumivo_model::Table t;
  t.cols = {10, 10};
  t.rows.resize(2);
  for (auto& row : t.rows) row.cells.resize(2);
  Shape table = new_shape("Tabelle", 3, {}, lumivo_model::Kind{t});
  w.shapes() = {with_text(rect(1), "A"), table};
  w.s.selection = {1};
  // The filled variant sets three things at once: the fill in the accent, the line in the same
  // accent with -0.25, and the text in Lt1 so it contrasts with the fill.
  apply_shape_style(w.s, QuickStyleVariant::Filled, lumivo_model::Slot::Accent2);
  EXPECT_EQ(w.shape(1).fill, lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Accent2)));
  EXPECT_EQ(w.shape(1).line.color, lumivo_model::Color::theme(lumivo_model::Slot::Accent2, -0.25f));
  EXPECT_EQ(w.shape(1).text->paras[0].runs[0].style.color, lumivo_model::Color::theme(lumivo_model::Slot::Lt1));
  apply_shape_style(w.s, QuickStyleVariant::Outline, lumivo_model::Slot::Accent2);
  EXPECT_TRUE(w.shape(1).fill.is_none());
  EXPECT_EQ(w.shape(1).line.width, 2);

  w.s.selection = {3, 1};
  // The selection also holds a rectangle, which has no cells. With a leading 1 the change lands on
  // row 1, column 0 and leaves row 0 alone; the later call with a leading 0 names cell 0, 0 but
  // clears the one in row 1 as well.
  set_cell_fill(w.s, {1, 1, 0, lumivo_model::Color::rgb(1, 2, 3)});
  // This reference is read again after further fills, so it relies on those edits changing the
  // table in place.
  const auto& rows = std::get<lumivo_model::Table>(w.shape(3).kind.v).rows;
  EXPECT_TRUE(rows[0].cells[0].fill.is_none());
  EXPECT_EQ(rows[1].cells[0].fill, lumivo_model::Fill::solid(lumivo_model::Color::rgb(1, 2, 3)));
  set_cell_fill(w.s, {1, 7, 7, lumivo_model::Color::rgb(1, 2, 3)});  // a cell past the table: nothing
  set_cell_fill(w.s, {0, 0, 0, std::nullopt});
  EXPECT_TRUE(rows[1].cells[0].fill.is_none());
  // One number carries several switches: 0x010001 ends with header and first_col on and banded
  // off.
  set_table_style_flags(w.s, 0x010001);
  const auto& table_now = std::get<lumivo_model::Table>(w.shape(3).kind.v);
  EXPECT_TRUE(table_now.header && !table_now.banded && table_now.first_col);
}

TEST(LumivoKeyedEdits, OneStepPerRunOfAField) {
  Window w;
  w.shapes() = {with_text(rect(1), "x")};
  w.s.selection = {1};
  // The clock advances a second between the values, and the three changes still merge, so one undo
  // takes back the whole run.
  for (float v : {4.0f, 6.0f, 8.0f}) {
    set_text_inset_keyed(w.s, v);
    w.t += 1s;
  }
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
  // The last value wins, and the four entries do not all take it: 8 is stored as 8, 4, 8, 4.
  EXPECT_EQ(w.shape(1).text->inset, (std::array<float, 4>{8, 4, 8, 4}));
  set_shape_width_keyed(w.s, 200);
  EXPECT_EQ(w.s.doc.undo_stack.size(), 2u) << "another field, a new step";
  EXPECT_EQ(w.shape(1).frame.w, 200);
}

TEST(LumivoKeyedEdits, ValuesAreCheckedBeforeTheyAreStored) {
  Window w;
  w.shapes() = {rect(1), picture(2)};
  w.s.selection = {1, 2};
  // NaN and infinity cannot be clamped to a sensible value, so the edit has to refuse them before
  // it records an undo step or raises the revision.
  set_shape_width_keyed(w.s, NAN);
  set_shape_position_keyed(w.s, INFINITY, 0);
  set_opacity_keyed(w.s, NAN);
  set_line_spacing(w.s, NAN);
  EXPECT_TRUE(w.s.doc.undo_stack.empty()) << "refused values take no step";
  EXPECT_EQ(w.s.doc.revision, 0u);

  // Finite values out of range are clamped instead of refused: width -5 becomes 0, opacity 150
  // becomes 1 and -3 becomes 0.
  set_shape_size_keyed(w.s, -5, 20);
  EXPECT_EQ(w.shape(1).frame.w, 0);
  set_opacity_keyed(w.s, 150);
  EXPECT_EQ(w.shape(1).opacity, 1);
  set_opacity_keyed(w.s, -3);
  EXPECT_EQ(w.shape(1).opacity, 0);
  // Each crop entry is clamped by itself to 0 to 1, so -1 and 2 turn into 0 and 1 while 0.25
  // passes unchanged.
  set_picture_crop_keyed(w.s, {-1, 0.25f, 2, 0});
  EXPECT_EQ(std::get<lumivo_model::Kind::Picture>(w.shape(2).kind.v).crop, (std::array<float, 4>{0, 0.25f, 1, 0}));
  set_line_width_keyed(w.s, -1);
  EXPECT_EQ(w.shape(1).line.width, 0);
}

TEST(LumivoKeyedEdits, PositionMovesAGroupsMembers) {
  Window w;
  Shape group = new_shape("Gruppe", 10, {10, 10, 100, 100},
                          lumivo_model::Kind{lumivo_model::Kind::Group{{rect(11, {20, 30, 5, 5})}}});
  w.shapes() = {group};
  w.s.selection = {10};
  // The group moves from 10, 10 to 50, 60, and its member takes the same shift of 40 and 50: 20,
  // 30 becomes 60, 80. Member frames are therefore slide positions, not offsets within the group.
  set_shape_position_keyed(w.s, 50, 60);
  EXPECT_EQ(w.shape(10).frame.x, 50);
  EXPECT_EQ(w.shape(11).frame.x, 60);
  EXPECT_EQ(w.shape(11).frame.y, 80);
}

TEST(LumivoParagraphEdits, OnTheTextSelectionOrOnWholeShapes) {
  Window w;
  w.shapes() = {with_text(rect(1), "eins\nzwei\ndrei"), rect(2)};
  w.s.text_edit = TextEditState{};
  w.s.text_edit->shape_id = 1;
  // "eins" and its line break take positions 0 to 4, so "zwei" starts at 5. Caret and anchor are
  // equal, and a bare caret is enough to pick its paragraph.
  w.s.text_edit->anchor = 6;  // in "zwei"
  w.s.text_edit->caret = 6;
  toggle_bullets(w.s, false);
  const auto& paras = w.shape(1).text->paras;
  EXPECT_EQ(paras[0].bullet.v.index(), 0u);
  EXPECT_EQ(paras[1].bullet, lumivo_model::Bullet{lumivo_model::Bullet::Char{U'\u2022'}});
  EXPECT_EQ(paras[1].margin, 22);
  EXPECT_EQ(paras[2].bullet.v.index(), 0u);
  EXPECT_EQ(w.s.text_edit->caret, 6u) << "caret and anchor stay";

  // With the text edit closed the selection counts again. Shape 2 has no text and is passed over,
  // while the alignment reaches all three paragraphs of shape 1.
  w.s.text_edit.reset();
  w.s.selection = {2, 1};
  set_paragraph_align(w.s, lumivo_model::Align::Justify);
  for (const auto& p : paras) EXPECT_EQ(p.align, lumivo_model::Align::Justify);
  indent_paragraphs(w.s, false);
  EXPECT_EQ(paras[1].level, 0);
}

TEST(LumivoSetRunProperty, SelectedCharactersTypingStyleOrWholeShapes) {
  Window w;
  w.shapes() = {with_text(rect(1), "Hallo Welt")};
  w.s.text_edit = TextEditState{};
  w.s.text_edit->shape_id = 1;
  // "Hallo " fills positions 0 to 5, so 6 to 10 covers "Welt". Making it bold splits the single
  // run in two.
  w.s.text_edit->anchor = 6;
  w.s.text_edit->caret = 10;
  // The argument is the present state, not the wanted one: false means not bold now, so the change
  // turns bold on.
  set_run_property(w.s, bold_change(false));
  ASSERT_EQ(w.shape(1).text->paras[0].runs.size(), 2u);
  EXPECT_EQ(w.shape(1).text->paras[0].runs[1].text, "Welt");
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);

  // With anchor and caret equal there are no characters to change. The style is kept for the next
  // typed text, and the count of undo steps stays at 1.
  w.s.text_edit->anchor = 3;
  w.s.text_edit->caret = 3;
  set_run_property(w.s, italic_change(false));
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u) << "a bare caret takes no step";
  EXPECT_EQ(w.s.text_edit->typing_style->italic, true);
  set_run_property(w.s, bold_change(false));
  EXPECT_EQ(w.s.text_edit->typing_style->italic, true) << "changes add up in the typing style";
  EXPECT_EQ(w.s.text_edit->typing_style->bold, true);

  w.s.text_edit.reset();
  lumivo_model::Table t;
  t.cols = {10};
  t.rows.resize(1);
  t.rows[0].cells.resize(1);
  w.shapes().push_back(new_shape("Tabelle", 2, {}, lumivo_model::Kind{t}));
  w.s.selection = {1, 2};
  set_run_property(w.s, size_step_change(true));
  EXPECT_EQ(w.shape(1).text->paras[0].runs[0].style.size, 20.0f);
  // No text was put into this cell, so the new size is looked for on the paragraph mark.
  EXPECT_EQ(std::get<lumivo_model::Table>(w.shape(2).kind.v).rows[0].cells[0].text.paras[0].end.size, 20.0f);
}

// ---- set_run_property: which text a character-format change reaches

namespace run_property_cases {

using lumivo_model::Color;

Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{Color::Rgb{r, g, b}}; }

// The style every text starts with: set fields of every kind, so each rule
// shows whether it sets, stores false or removes.
RunStyle base_style() {
  // Italic, underline, strike, caps and size stay unset, so the rows can also show a change
  // starting from no value.
  RunStyle s;
  s.font = "Arial";
  s.bold = true;
  s.color = rgb(10, 20, 30);
  s.highlight = rgb(255, 255, 0);
  s.baseline = -25;
  s.spacing = 2;
  return s;
}

Shape text_shape(std::uint64_t id, std::string_view text) {
  Shape s = new_shape("Rechteck", id, {0, 0, 100, 50}, lumivo_model::Kind{lumivo_model::Kind::Geom{"rect", {}}});
  s.text = TextBody::from_plain_text(text, base_style());
  return s;
}

// Two rows of two cells, each with text in the base style, so a change that stops at the first
// cell is noticed.
Shape table_shape(std::uint64_t id) {
  lumivo_model::Table t;
  t.cols = {50, 50};
  for (int r = 0; r < 2; ++r) {
    lumivo_model::Row row;
    for (int c = 0; c < 2; ++c) row.cells.push_back({TextBody::from_plain_text("zelle", base_style()), {}});
    t.rows.push_back(std::move(row));
  }
  return new_shape("Tabelle", id, {0, 0, 100, 50}, lumivo_model::Kind{t});
}

// The predicates describe the outcome for text that started as base_style(), so a change to that
// style can alter what a row expects.
struct Row {
  const char* name;
  RunChange property;
  std::function<bool(const RunStyle&)> expect;  // on a character the change reached
};

// Arguments differ in meaning. Bold, italic, underline and strike take the present state and store
// its opposite, even where the text says otherwise: strike is unset in the base, yet
// strike_change(true) stores false. caps_change takes the wanted state. Superscript and subscript
// take the present baseline, so -25 turns into 30 for the one and is removed by the other.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"font", font_change("+mj-lt"), [](const RunStyle& s) { return s.font == "+mj-lt"; }},
      {"size", size_change(24), [](const RunStyle& s) { return s.size == 24.f; }},
      {"growing an unset size gives 20 pt", size_step_change(true), [](const RunStyle& s) { return s.size == 20.f; }},
      {"bold off is stored as false", bold_change(true), [](const RunStyle& s) { return s.bold == false; }},
      {"italic", italic_change(false), [](const RunStyle& s) { return s.italic == true; }},
      {"underline", underline_change(false), [](const RunStyle& s) { return s.underline == true; }},
      {"strike off is stored as false", strike_change(true), [](const RunStyle& s) { return s.strike == false; }},
      {"colour", color_change(rgb(200, 0, 0)), [](const RunStyle& s) { return s.color == rgb(200, 0, 0); }},
      {"no highlight removes it", highlight_change(std::nullopt), [](const RunStyle& s) { return !s.highlight; }},
      {"superscript replaces subscript", superscript_change(-25),
       [](const RunStyle& s) { return s.baseline == std::int16_t(30); }},
      {"subscript on subscript removes it", subscript_change(-25), [](const RunStyle& s) { return !s.baseline; }},
      {"spacing 0 is unset", spacing_change(0), [](const RunStyle& s) { return !s.spacing; }},
      {"all caps", caps_change(true), [](const RunStyle& s) { return s.caps == true; }},
      {"clear keeps font and colour", clear_formatting_change(),
       [](const RunStyle& s) {
         return s.font == "Arial" && s.color == rgb(10, 20, 30) && !s.bold && !s.highlight && !s.baseline &&
                !s.spacing;
       }},
  };
  return table;
}

// One slide for the run-property tests: plain text as shape 1, a group 10 with text shape 11
// inside, and table 20. Nothing is selected until a test does so.
struct FormatWindow {
  EditState s;
  FormatWindow() {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    auto& shapes = s.doc.deck.slides[0].shapes;
    shapes.clear();
    shapes.push_back(text_shape(1, "Hallo Welt"));
    Shape group = new_shape("Gruppe", 10, {}, lumivo_model::Kind{lumivo_model::Kind::Group{{text_shape(11, "innen")}}});
    shapes.push_back(std::move(group));
    shapes.push_back(table_shape(20));
  }
  Shape& shape(std::uint64_t id) { return *s.doc.deck.slides[0].shape_by_id_mut(id); }
  // Opens a fresh text edit on shape 1, with no typing style yet, and selects the shape. The caret
  // comes first, then the anchor.
  void edit_text(std::uint64_t caret, std::uint64_t anchor) {
    TextEditState e;
    e.shape_id = 1;
    e.caret = caret;
    e.anchor = anchor;
    s.text_edit = e;
    s.selection = {1};
  }
};

// Text, group and table are selected together and must share one undo step.
TEST(LumivoRunProperty, SelectedShapesEveryPropertyOneStepGroupMembersUntouchedEveryCell) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    FormatWindow w;
    w.s.selection = {1, 10, 20};
    // A copy, not a reference, because it has to keep the state from before the edit.
    const TextBody member_before = *w.shape(11).text;
    set_run_property(w.s, row.property);
    EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
    EXPECT_TRUE(w.s.doc.dirty);
    for (const auto& para : w.shape(1).text->paras) {
      for (const auto& run : para.runs) EXPECT_TRUE(row.expect(run.style));
      EXPECT_TRUE(row.expect(para.end)) << "the paragraph mark changes too";
    }
    // Unlike toggle_shadow, the character change does not descend from a selected group to its
    // members.
    EXPECT_EQ(*w.shape(11).text, member_before) << "a group's member changes only when selected itself";
    const auto& table = std::get<lumivo_model::Table>(w.shape(20).kind.v);
    for (const auto& r : table.rows)
      for (const auto& cell : r.cells)
        for (const auto& para : cell.text.paras)
          for (const auto& run : para.runs) EXPECT_TRUE(row.expect(run.style));
  }
}

TEST(LumivoRunProperty, SelectedCharactersEveryPropertyOneStepOnTheRangeOnly) {
  for (const Row& row : rows()) {
    // The same five characters are selected forwards and backwards; the result must not depend on
    // which end holds the caret.
    for (const auto& [caret, anchor] : {std::pair{0u, 5u}, std::pair{5u, 0u}}) {
      SCOPED_TRACE(std::string(row.name) + (caret ? " (caret before anchor)" : ""));
      FormatWindow w;
      w.edit_text(caret, anchor);
      // The default time point still counts as a set value. Setting it first gives the check below
      // something to see cleared.
      w.s.doc.coalescing_time = std::chrono::steady_clock::time_point{};
      set_run_property(w.s, row.property);
      EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
      EXPECT_TRUE(w.s.doc.dirty);
      EXPECT_FALSE(w.s.doc.coalescing_time) << "the next typed text takes its own undo step";
      const TextBody& body = *w.shape(1).text;
      EXPECT_EQ(body.plain_text(), "Hallo Welt");
      for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(row.expect(body.style_at(i))) << "character " << i;
      // Position 7 lies in "Welt", beyond the end of the range at 5.
      EXPECT_EQ(body.style_at(7), base_style()) << "characters after the range keep their style";
    }
  }
}

TEST(LumivoRunProperty, CaretOnlyChangesTheTypingStyleWithoutAStep) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    FormatWindow w;
    w.edit_text(3, 3);
    // An arbitrary but recognisable time, so the check further down shows that the edit neither
    // cleared nor renewed it.
    const auto coalescing = std::chrono::steady_clock::time_point{} + std::chrono::seconds(4);
    w.s.doc.coalescing_time = coalescing;
    const TextBody before = *w.shape(1).text;
    const auto revision = w.s.doc.revision;
    set_run_property(w.s, row.property);
    EXPECT_TRUE(w.s.doc.undo_stack.empty());
    EXPECT_FALSE(w.s.doc.dirty);
    EXPECT_EQ(w.s.doc.revision, revision);
    EXPECT_EQ(w.s.doc.coalescing_time, coalescing) << "typing before and after still merges";
    EXPECT_EQ(*w.shape(1).text, before);
    // Fatal, as the next line dereferences the typing style.
    ASSERT_TRUE(w.s.text_edit->typing_style);
    EXPECT_TRUE(row.expect(*w.s.text_edit->typing_style));
  }
}

TEST(LumivoRunProperty, CaretOnlyChangesAccumulateFromTheStyleAtTheCaret) {
  FormatWindow w;
  w.edit_text(3, 3);
  // The text under the caret is bold, and the change stores an explicit false. The size change
  // then builds on that typing style instead of starting over from the text.
  set_run_property(w.s, bold_change(true));
  set_run_property(w.s, size_change(30));
  ASSERT_TRUE(w.s.text_edit->typing_style);
  const RunStyle& typing = *w.s.text_edit->typing_style;
  EXPECT_EQ(typing.bold, false);
  EXPECT_EQ(typing.size, 30.f);
  EXPECT_EQ(typing.font, "Arial") << "the base is the style at the caret";

  FormatWindow gone;
  gone.edit_text(0, 0);
  // No shape has this id, so there is no text to take a base style from. The typing style is still
  // created and receives the change.
  gone.s.text_edit->shape_id = 999;
  set_run_property(gone.s, italic_change(false));
  ASSERT_TRUE(gone.s.text_edit->typing_style);
  EXPECT_EQ(gone.s.text_edit->typing_style->italic, true);
  EXPECT_FALSE(gone.s.text_edit->typing_style->font) << "without the text the base is all unset";
}

TEST(LumivoRunProperty, NoSelectionNoStepButVanishedIdsStillOneStep) {
  FormatWindow w;
  set_run_property(w.s, bold_change(false));
  EXPECT_TRUE(w.s.doc.undo_stack.empty());
  EXPECT_FALSE(w.s.doc.dirty);
  // The step depends on the selection being non-empty, not on a shape being found: the unknown id
  // changes no shape but still adds one undo step and marks the document dirty.
  w.s.selection = {4242};
  set_run_property(w.s, bold_change(false));
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
  EXPECT_TRUE(w.s.doc.dirty);
}

}  // namespace run_property_cases

}  // namespace
}  // namespace lumivo_edit
