#include "lumivo/edit/selection_edits.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using namespace std::chrono_literals;
using lumivo_model::RunStyle;
using lumivo_model::Shape;
using lumivo_model::TextBody;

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

struct Window {
  EditState s;
  std::chrono::steady_clock::time_point t{};
  Window() {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    s.doc.deck.slides[0].shapes.clear();
    s.clock = [this] { return t; };
  }
  std::vector<Shape>& shapes() { return s.doc.deck.slides[0].shapes; }
  Shape& shape(std::uint64_t id) { return *s.doc.deck.slides[0].shape_by_id_mut(id); }
};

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
  w.shape(1).text->scale = 0.7f;
  set_text_autofit(w.s, lumivo_model::Autofit::Shrink);
  EXPECT_EQ(w.shape(1).text->scale, 0.7f);
  set_text_autofit(w.s, lumivo_model::Autofit::Resize);
  EXPECT_EQ(w.shape(1).text->scale, 1.0f);

  w.s.selection = {2, 1};
  change_shape_preset(w.s, "ellipse");
  ASSERT_TRUE(w.shape(2).geom());
  EXPECT_EQ(w.shape(2).geom()->preset, "ellipse");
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
  align_selected_shapes(w.s, {100, 10, 280, 70}, 0);
  EXPECT_EQ(w.shape(2).frame.x, 100);
  align_selected_shapes(w.s, {100, 10, 280, 70}, 9);
  EXPECT_EQ(w.shape(1).frame.y, 60) << "every kind above 4 is bottom";
  EXPECT_EQ(w.shape(2).frame.y, 40);
}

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
  apply_shape_style(w.s, QuickStyleVariant::Filled, lumivo_model::Slot::Accent2);
  EXPECT_EQ(w.shape(1).fill, lumivo_model::Fill::solid(lumivo_model::Color::theme(lumivo_model::Slot::Accent2)));
  EXPECT_EQ(w.shape(1).line.color, lumivo_model::Color::theme(lumivo_model::Slot::Accent2, -0.25f));
  EXPECT_EQ(w.shape(1).text->paras[0].runs[0].style.color, lumivo_model::Color::theme(lumivo_model::Slot::Lt1));
  apply_shape_style(w.s, QuickStyleVariant::Outline, lumivo_model::Slot::Accent2);
  EXPECT_TRUE(w.shape(1).fill.is_none());
  EXPECT_EQ(w.shape(1).line.width, 2);

  w.s.selection = {3, 1};
  set_cell_fill(w.s, {1, 1, 0, lumivo_model::Color::rgb(1, 2, 3)});
  const auto& rows = std::get<lumivo_model::Table>(w.shape(3).kind.v).rows;
  EXPECT_TRUE(rows[0].cells[0].fill.is_none());
  EXPECT_EQ(rows[1].cells[0].fill, lumivo_model::Fill::solid(lumivo_model::Color::rgb(1, 2, 3)));
  set_cell_fill(w.s, {1, 7, 7, lumivo_model::Color::rgb(1, 2, 3)});  // a cell past the table: nothing
  set_cell_fill(w.s, {0, 0, 0, std::nullopt});
  EXPECT_TRUE(rows[1].cells[0].fill.is_none());
  set_table_style_flags(w.s, 0x010001);
  const auto& table_now = std::get<lumivo_model::Table>(w.shape(3).kind.v);
  EXPECT_TRUE(table_now.header && !table_now.banded && table_now.first_col);
}

TEST(LumivoKeyedEdits, OneStepPerRunOfAField) {
  Window w;
  w.shapes() = {with_text(rect(1), "x")};
  w.s.selection = {1};
  for (float v : {4.0f, 6.0f, 8.0f}) {
    set_text_inset_keyed(w.s, v);
    w.t += 1s;
  }
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
  EXPECT_EQ(w.shape(1).text->inset, (std::array<float, 4>{8, 4, 8, 4}));
  set_shape_width_keyed(w.s, 200);
  EXPECT_EQ(w.s.doc.undo_stack.size(), 2u) << "another field, a new step";
  EXPECT_EQ(w.shape(1).frame.w, 200);
}

TEST(LumivoKeyedEdits, ValuesAreCheckedBeforeTheyAreStored) {
  Window w;
  w.shapes() = {rect(1), picture(2)};
  w.s.selection = {1, 2};
  set_shape_width_keyed(w.s, NAN);
  set_shape_position_keyed(w.s, INFINITY, 0);
  set_opacity_keyed(w.s, NAN);
  set_line_spacing(w.s, NAN);
  EXPECT_TRUE(w.s.doc.undo_stack.empty()) << "refused values take no step";
  EXPECT_EQ(w.s.doc.revision, 0u);

  set_shape_size_keyed(w.s, -5, 20);
  EXPECT_EQ(w.shape(1).frame.w, 0);
  set_opacity_keyed(w.s, 150);
  EXPECT_EQ(w.shape(1).opacity, 1);
  set_opacity_keyed(w.s, -3);
  EXPECT_EQ(w.shape(1).opacity, 0);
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
  w.s.text_edit->anchor = 6;  // in "zwei"
  w.s.text_edit->caret = 6;
  toggle_bullets(w.s, false);
  const auto& paras = w.shape(1).text->paras;
  EXPECT_EQ(paras[0].bullet.v.index(), 0u);
  EXPECT_EQ(paras[1].bullet, lumivo_model::Bullet{lumivo_model::Bullet::Char{U'\u2022'}});
  EXPECT_EQ(paras[1].margin, 22);
  EXPECT_EQ(paras[2].bullet.v.index(), 0u);
  EXPECT_EQ(w.s.text_edit->caret, 6u) << "caret and anchor stay";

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
  w.s.text_edit->anchor = 6;
  w.s.text_edit->caret = 10;
  set_run_property(w.s, bold_change(false));
  ASSERT_EQ(w.shape(1).text->paras[0].runs.size(), 2u);
  EXPECT_EQ(w.shape(1).text->paras[0].runs[1].text, "Welt");
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);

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
  EXPECT_EQ(std::get<lumivo_model::Table>(w.shape(2).kind.v).rows[0].cells[0].text.paras[0].end.size, 20.0f);
}

TEST(LumivoDragStart, LockedShapesStayBehind) {
  Window w;
  Shape locked = rect(2, {5, 5, 5, 5});
  locked.locked = true;
  w.shapes() = {rect(1), locked, rect(3, {7, 7, 7, 7})};
  EXPECT_EQ(collect_drag_start_frames(w.s, {3, 2, 1, 99}),
            (std::vector<DragStartFrame>{{3, {7, 7, 7, 7}}, {1, {0, 0, 100, 50}}}));
}

}  // namespace
}  // namespace lumivo_edit
