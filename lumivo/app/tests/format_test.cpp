/*
 * Checks set_run_property, which applies one character property to whatever is selected: whole
 * shapes, a range of characters, or only the caret. One table of properties with their expected
 * results runs through all three cases, each time on a fresh Window. Changes to shapes and ranges
 * take one undo step and mark the document dirty, while a change at a bare caret goes into the
 * typing style and leaves the document alone. A range or caret is looked for through text_edit,
 * and whole shapes through the selection.
 */
#include "lumivo/app/format.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_app {
namespace {

namespace rp = run_property;
using lumivo_model::Color;
using lumivo_model::RunStyle;
using lumivo_model::Shape;
using lumivo_model::TextBody;

Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{Color::Rgb{r, g, b}}; }

// The style every text starts with: set fields of every kind, so each rule
// shows whether it sets, stores false or removes.
RunStyle base_style() {
  RunStyle s;
  s.font = "Arial";
  s.bold = true;
  s.color = rgb(10, 20, 30);
  s.highlight = rgb(255, 255, 0);
  s.baseline = -25;
  s.spacing = 2;
  return s;
}

// The whole text is one style, so a check on any character knows what it started from.
Shape text_shape(std::uint64_t id, std::string_view text) {
  Shape s = lumivo_edit::new_shape("Rechteck", id, {0, 0, 100, 50}, lumivo_model::Kind{lumivo_model::Kind::Geom{"rect", {}}});
  s.text = TextBody::from_plain_text(text, base_style());
  return s;
}

// Two rows of two cells, so a change that stops after the first cell or the first row is noticed.
Shape table_shape(std::uint64_t id) {
  lumivo_model::Table t;
  t.cols = {50, 50};
  for (int r = 0; r < 2; ++r) {
    lumivo_model::Row row;
    for (int c = 0; c < 2; ++c) row.cells.push_back({TextBody::from_plain_text("zelle", base_style()), {}});
    t.rows.push_back(std::move(row));
  }
  return lumivo_edit::new_shape("Tabelle", id, {0, 0, 100, 50}, lumivo_model::Kind{t});
}

struct Row {
  const char* name;
  RunProperty property;
  std::function<bool(const RunStyle&)> expect;  // on a character the change reached
};

// The toggles carry the present state, not the wanted one: Bold{true} switches bold off and
// Italic{false} switches italic on. Superscript and Subscript carry the present baseline, so with
// -25 the first gives 30 and the second removes it. Built once and shared by the tests, which only
// read it.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"font", rp::Font{"+mj-lt"}, [](const RunStyle& s) { return s.font == "+mj-lt"; }},
      {"size", rp::Size{24}, [](const RunStyle& s) { return s.size == 24.f; }},
      {"growing an unset size gives 20 pt", rp::SizeStep{true}, [](const RunStyle& s) { return s.size == 20.f; }},
      {"bold off is stored as false", rp::Bold{true}, [](const RunStyle& s) { return s.bold == false; }},
      {"italic", rp::Italic{false}, [](const RunStyle& s) { return s.italic == true; }},
      {"underline", rp::Underline{false}, [](const RunStyle& s) { return s.underline == true; }},
      {"strike off is stored as false", rp::Strike{true}, [](const RunStyle& s) { return s.strike == false; }},
      {"colour", rp::TextColor{rgb(200, 0, 0)}, [](const RunStyle& s) { return s.color == rgb(200, 0, 0); }},
      {"no highlight removes it", rp::Highlight{std::nullopt}, [](const RunStyle& s) { return !s.highlight; }},
      {"superscript replaces subscript", rp::Superscript{-25},
       [](const RunStyle& s) { return s.baseline == std::int16_t(30); }},
      {"subscript on subscript removes it", rp::Subscript{-25}, [](const RunStyle& s) { return !s.baseline; }},
      {"spacing 0 is unset", rp::Spacing{0}, [](const RunStyle& s) { return !s.spacing; }},
      {"all caps", rp::Caps{true}, [](const RunStyle& s) { return s.caps == true; }},
      {"clear keeps font and colour", rp::Clear{},
       [](const RunStyle& s) {
         // Clear is tested for both sides: font and colour survive, while bold, highlight,
         // baseline and spacing become unset and are not stored as false or 0.
         return s.font == "Arial" && s.color == rgb(10, 20, 30) && !s.bold && !s.highlight && !s.baseline &&
                !s.spacing;
       }},
  };
  return table;
}

// A slide with a text shape (1), a group (10) that holds a text shape (11), and a table (20). The
// deck's own shapes are cleared first, so these are the only ids on the slide.
struct Window {
  lumivo_edit::EditState s;
  Window() {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    auto& shapes = s.doc.deck.slides[0].shapes;
    shapes.clear();
    shapes.push_back(text_shape(1, "Hallo Welt"));
    Shape group = lumivo_edit::new_shape("Gruppe", 10, {}, lumivo_model::Kind{lumivo_model::Kind::Group{{text_shape(11, "innen")}}});
    shapes.push_back(std::move(group));
    shapes.push_back(table_shape(20));
  }
  // Also finds members of a group, which is how the tests reach shape 11. The id must exist, since
  // the pointer is dereferenced unchecked.
  Shape& shape(std::uint64_t id) { return *s.doc.deck.slides[0].shape_by_id_mut(id); }
  // Puts shape 1 into text editing. Equal caret and anchor mean a bare caret; different values
  // select the characters between them, in either direction.
  void edit_text(std::uint64_t caret, std::uint64_t anchor) {
    lumivo_edit::TextEditState e;
    e.shape_id = 1;
    e.caret = caret;
    e.anchor = anchor;
    s.text_edit = e;
    s.selection = {1};
  }
};

TEST(LumivoFormatEdits, SelectedShapesEveryPropertyOneStepGroupMembersUntouchedEveryCell) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    Window w;
    w.s.selection = {1, 10, 20};
    // A copy, because the shape itself is what the call might change.
    const TextBody member_before = *w.shape(11).text;
    set_run_property(w.s, row.property);
    // Three shapes are selected, yet a single undo must take the whole change back.
    EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
    EXPECT_TRUE(w.s.doc.dirty);
    for (const auto& para : w.shape(1).text->paras) {
      for (const auto& run : para.runs) EXPECT_TRUE(row.expect(run.style));
      EXPECT_TRUE(row.expect(para.end)) << "the paragraph mark changes too";
    }
    EXPECT_EQ(*w.shape(11).text, member_before) << "a group's member changes only when selected itself";
    const auto& table = std::get<lumivo_model::Table>(w.shape(20).kind.v);
    for (const auto& r : table.rows)
      for (const auto& cell : r.cells)
        for (const auto& para : cell.text.paras)
          for (const auto& run : para.runs) EXPECT_TRUE(row.expect(run.style));
  }
}

TEST(LumivoFormatEdits, SelectedCharactersEveryPropertyOneStepOnTheRangeOnly) {
  for (const Row& row : rows()) {
    // The same five characters, selected once in each direction; the result must not depend on
    // which end holds the caret.
    for (const auto& [caret, anchor] : {std::pair{0u, 5u}, std::pair{5u, 0u}}) {
      SCOPED_TRACE(std::string(row.name) + (caret ? " (caret before anchor)" : ""));
      Window w;
      w.edit_text(caret, anchor);
      // Set to some time beforehand, so that the check below can see it being cleared. If it
      // stayed, the next typing could merge into the formatting step.
      w.s.doc.coalescing_time = std::chrono::steady_clock::time_point{};
      set_run_property(w.s, row.property);
      EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
      EXPECT_TRUE(w.s.doc.dirty);
      EXPECT_FALSE(w.s.doc.coalescing_time) << "the next typed text takes its own undo step";
      const TextBody& body = *w.shape(1).text;
      EXPECT_EQ(body.plain_text(), "Hallo Welt");
      for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(row.expect(body.style_at(i))) << "character " << i;
      // In "Hallo Welt" the range covers indices 0 to 4 and index 7 is the e of "Welt", well
      // outside of it.
      EXPECT_EQ(body.style_at(7), base_style()) << "characters after the range keep their style";
    }
  }
}

TEST(LumivoFormatEdits, CaretOnlyChangesTheTypingStyleWithoutAStep) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    Window w;
    w.edit_text(3, 3);
    // A value the code would not produce by chance, so any touch of the coalescing time shows.
    const auto coalescing = std::chrono::steady_clock::time_point{} + std::chrono::seconds(4);
    w.s.doc.coalescing_time = coalescing;
    const TextBody before = *w.shape(1).text;
    // The revision is compared too, since a counted change would show here even if text and undo
    // stack looked the same.
    const auto revision = w.s.doc.revision;
    set_run_property(w.s, row.property);
    EXPECT_TRUE(w.s.doc.undo_stack.empty());
    EXPECT_FALSE(w.s.doc.dirty);
    EXPECT_EQ(w.s.doc.revision, revision);
    EXPECT_EQ(w.s.doc.coalescing_time, coalescing) << "typing before and after still merges";
    EXPECT_EQ(*w.shape(1).text, before);
    ASSERT_TRUE(w.s.text_edit->typing_style);
    EXPECT_TRUE(row.expect(*w.s.text_edit->typing_style));
  }
}

TEST(LumivoFormatEdits, CaretOnlyChangesAccumulateFromTheStyleAtTheCaret) {
  Window w;
  w.edit_text(3, 3);
  // The two changes are made one after the other: the second must build on the typing style left
  // by the first and not start again from the text, or bold would be lost.
  set_run_property(w.s, rp::Bold{true});
  set_run_property(w.s, rp::Size{30});
  ASSERT_TRUE(w.s.text_edit->typing_style);
  const RunStyle& typing = *w.s.text_edit->typing_style;
  EXPECT_EQ(typing.bold, false);
  EXPECT_EQ(typing.size, 30.f);
  EXPECT_EQ(typing.font, "Arial") << "the base is the style at the caret";

  Window gone;
  gone.edit_text(0, 0);
  // No shape has this id, so there is no text from which to take a base style. The change still
  // has to land in a typing style, with everything else unset.
  gone.s.text_edit->shape_id = 999;
  set_run_property(gone.s, rp::Italic{false});
  ASSERT_TRUE(gone.s.text_edit->typing_style);
  EXPECT_EQ(gone.s.text_edit->typing_style->italic, true);
  EXPECT_FALSE(gone.s.text_edit->typing_style->font) << "without the text the base is all unset";
}

TEST(LumivoFormatEdits, NoSelectionNoStepButVanishedIdsStillOneStep) {
  Window w;
  set_run_property(w.s, rp::Bold{false});
  EXPECT_TRUE(w.s.doc.undo_stack.empty());
  EXPECT_FALSE(w.s.doc.dirty);
  // The selection is not empty but names no shape. The step depends on there being a selection,
  // not on finding its shapes, so one undo step is taken and the document is dirty.
  w.s.selection = {4242};
  set_run_property(w.s, rp::Bold{false});
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
  EXPECT_TRUE(w.s.doc.dirty);
}

}  // namespace
}  // namespace lumivo_app
