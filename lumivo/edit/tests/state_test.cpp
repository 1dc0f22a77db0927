/*
 * Checks the helpers that work on an EditState or its parts: repairing the state, finding selected
 * shapes, turning table rows into text, choosing a layout, filtering text and editing single
 * shapes. fresh builds a deck from a template, and each test then bends it by hand into the case
 * it needs. The order of the template's layouts matters, since the rules for new slides speak of
 * the first and second layout.
 */
#include "lumivo/edit/state.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Shape;

EditState fresh(std::string_view design = "Talvo") {
  EditState s;
  s.doc.deck = lumivo_model::new_deck(design, "", "");
  return s;
}

// Sets only the id and name; the kind stays at its default unless a test replaces it.
Shape box(std::uint64_t id, std::string name = {}) {
  Shape s;
  s.id = id;
  s.name = std::move(name);
  return s;
}

TEST(LumivoNormalizeState, GivesAnEmptyDeckASlideOfItsSecondLayout) {
  EditState s = fresh();
  s.doc.deck.slides.clear();
  // Out of range on purpose: the repair has to add a slide and also bring the index back to it.
  s.current_slide = 7;
  normalize_state(s);
  ASSERT_EQ(s.doc.deck.slides.size(), 1u);
  EXPECT_EQ(s.doc.deck.slides[0].layout, s.doc.deck.layouts[1].id);
  EXPECT_EQ(s.current_slide, 0u);

  EditState one = fresh();
  // With one layout left, layouts[1] would be out of range, so the rule has to fall back to the
  // first.
  one.doc.deck.layouts.resize(1);
  one.doc.deck.slides.clear();
  normalize_state(one);
  EXPECT_EQ(one.doc.deck.slides[0].layout, one.doc.deck.layouts[0].id) << "the only layout";
}

TEST(LumivoNormalizeState, PrunesTheSelectionAndEndsTextEditingOfAShapeThatIsGone) {
  EditState s = fresh();
  auto& shapes = s.doc.deck.slides[0].shapes;
  Shape group = box(900);
  group.kind.v = lumivo_model::Kind::Group{{box(901)}};
  shapes.push_back(group);
  // 901 exists only inside group 900 and 12345 nowhere. The ids that remain keep their selection
  // order.
  s.selection = {901, 12345, 900};
  s.text_edit = TextEditState{};
  s.text_edit->shape_id = 12345;
  normalize_state(s);
  EXPECT_EQ(s.selection, (ShapeSelection{901, 900})) << "a shape inside a group stays selected";
  EXPECT_FALSE(s.text_edit);
}

TEST(LumivoSelectedShapes, InSelectionOrderSkippingMissingIds) {
  EditState s = fresh();
  s.doc.deck.slides[0].shapes = {box(5, "a"), box(6, "b")};
  s.selection = {6, 99, 5};
  auto shapes = selected_shapes(s);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->name, "b");
  EXPECT_EQ(shapes[1]->name, "a");
}

TEST(LumivoTableRows, VisibleCellsJoinedByTabs) {
  lumivo_model::Row row;
  lumivo_model::Cell a, merged, b;
  a.text = lumivo_model::TextBody::from_plain_text("A\nzwei", {});
  // A column span of 0 marks a cell covered by a merge. It is left out entirely, so A and B are
  // joined by one tab and not two. The line break inside A becomes a space, which keeps each row
  // on one line.
  merged.col_span = 0;
  merged.text = lumivo_model::TextBody::from_plain_text("hidden", {});
  b.text = lumivo_model::TextBody::from_plain_text("B", {});
  row.cells = {a, merged, b};
  EXPECT_EQ(row_cell_texts(row.cells), (std::vector<std::string>{"A zwei", "B"}));
  std::vector<std::string> lines;
  table_row_lines({row, row}, lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"A zwei\tB", "A zwei\tB"}));
}

TEST(LumivoDefaultShadow, OnAndOff) {
  Shape s;
  set_default_shadow(s, true);
  ASSERT_TRUE(s.shadow);
  EXPECT_EQ(s.shadow->color, lumivo_model::Color::rgb(0, 0, 0, 90));
  EXPECT_EQ(s.shadow->blur, 8);
  EXPECT_EQ(s.shadow->distance, 3);
  EXPECT_EQ(s.shadow->angle, 90);
  // Off empties the optional itself, so no colour or distance is remembered for the next time.
  set_default_shadow(s, false);
  EXPECT_FALSE(s.shadow);
}

TEST(LumivoLayoutForNewSlide, Rules) {
  EditState s = fresh();
  const auto& layouts = s.doc.deck.layouts;
  ASSERT_GE(layouts.size(), 3u);
  EXPECT_EQ(layout_for_new_slide(777, s), 777u) << "a given id, unchecked";
  EXPECT_EQ(layout_for_new_slide(std::nullopt, s), layouts[1].id) << "after a title slide: title and content";
  // The third layout is neither the title layout nor the usual second one, so this result can only
  // come from the current slide.
  s.doc.deck.slides[0].layout = layouts[2].id;
  EXPECT_EQ(layout_for_new_slide(std::nullopt, s), layouts[2].id) << "the current slide's own layout";
  // Back on the title layout, whose rule wants the second layout; the resize then takes that one
  // away. The id is copied before the list shrinks.
  s.doc.deck.slides[0].layout = layouts[0].id;
  s.doc.deck.layouts.resize(1);
  EXPECT_EQ(layout_for_new_slide(std::nullopt, s), s.doc.deck.layouts[0].id) << "the only layout";
  s.doc.deck.layouts.clear();
  s.doc.deck.slides[0].layout = 42;
  EXPECT_EQ(layout_for_new_slide(std::nullopt, s), 42u) << "no layouts: the slide's id";
}

TEST(LumivoTextHelpers, SingleLineAndClipboard) {
  EXPECT_EQ(single_line_text("eins"), "eins");
  // Empty text gives no value here, while plain_clipboard_text below passes an empty string
  // through as a value.
  EXPECT_FALSE(single_line_text(""));
  EXPECT_FALSE(single_line_text("a\nb"));
  EXPECT_EQ(single_line_text("a\rb"), "a\rb") << "a carriage return alone is no line break";
  EXPECT_FALSE(single_line_text(std::nullopt));

  // The colon belongs to the prefix that marks copied shapes; the same word without it is ordinary
  // text.
  EXPECT_FALSE(plain_clipboard_text("lumivo-shapes:[]"));
  EXPECT_EQ(plain_clipboard_text("lumivo-shapes"), "lumivo-shapes");
  EXPECT_EQ(plain_clipboard_text(""), "");
  EXPECT_FALSE(plain_clipboard_text(std::nullopt));
}

TEST(LumivoShapeEdits, RenameTrimsAndLinkReplaces) {
  EditState s = fresh();
  // Appended to the shapes the slide already has, so back() finds it in the checks below.
  s.doc.deck.slides[0].shapes.push_back(box(50, "alt"));
  EXPECT_TRUE(rename_shape(s, 0, 50, "  neu \t"));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().name, "neu");
  // True means that the shape was found; a name of blanks alone is accepted and becomes empty.
  EXPECT_TRUE(rename_shape(s, 0, 50, "   "));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().name, "");
  // The link comes first here, before the slide index and shape id, unlike in rename_shape. No
  // value removes the link.
  EXPECT_TRUE(apply_shape_link(s, "https://example.org", 0, 50));
  EXPECT_EQ(s.doc.deck.slides[0].shapes.back().link, "https://example.org");
  EXPECT_TRUE(apply_shape_link(s, std::nullopt, 0, 50));
  EXPECT_FALSE(s.doc.deck.slides[0].shapes.back().link);
  const auto steps = s.doc.undo_stack.size();
  // The undo snapshot is taken before the shape is looked up, so a false result does not mean an
  // unchanged undo stack.
  EXPECT_FALSE(rename_shape(s, 0, 999, "x"));
  EXPECT_EQ(s.doc.undo_stack.size(), steps + 1) << "the snapshot stays when the shape is missing";
}

}  // namespace
}  // namespace lumivo_edit
