/*
 * Runs the slide and shape commands directly on an EditState and compares the deck, the selection
 * and the undo stack afterwards. Window holds the state and a fake host, and starts with an empty
 * first slide and a known next_id, so the ids of new shapes can be written down in advance. Tests
 * put their shapes on the slide by hand, which adds no undo step, so the stack counts only the
 * commands. Within a test the commands build on each other: one more in the middle shifts the ids,
 * selections and step counts expected after it.
 */
#include "lumivo/edit/slide_commands.hpp"

#include <gtest/gtest.h>

#include "lumivo/edit/state.hpp"
#include "lumivo/edit/tests/fake_host.hpp"
#include "lumivo/edit/walkers.hpp"
#include "lumivo/model/templates.hpp"

namespace lumivo_edit {
namespace {

using lumivo_model::Kind;
using lumivo_model::Shape;

// The default frame serves tests that look only at ids and order.
Shape rect(std::uint64_t id, lumivo_model::Rect frame = {0, 0, 10, 10}) {
  return new_shape("R" + std::to_string(id), id, frame, Kind{Kind::Geom{"rect", {}}});
}

// With next_id at 100 the first new shape gets 101, so ids picked by hand should stay clear of the
// numbers just above 100. shapes() and ids() look at the first slide, whatever current_slide says.
struct Window {
  EditState s;
  test::FakeHost host;
  Window() {
    s.doc.deck = lumivo_model::new_deck("Talvo", "", "");
    s.doc.deck.slides[0].shapes.clear();
    s.doc.deck.next_id = 100;
  }
  std::vector<Shape>& shapes() { return s.doc.deck.slides[0].shapes; }
  std::vector<std::uint64_t> ids() {
    std::vector<std::uint64_t> out;
    for (const auto& sh : shapes()) out.push_back(sh.id);
    return out;
  }
};

TEST(LumivoStacking, Table) {
  // A = 1, S1 = 2, B = 3, S2 = 4; S selected.
  struct Row {
    std::uint8_t code;
    // Ids run from back to front. For kForward the result is that of moving the front one first:
    // {1,2,4,3} becomes {1,2,3,4} as 4 passes 3, then {1,3,2,4} as 2 passes 3. For kBackward it is
    // the other way round: 2 passes 1, then 4 passes 3. Selected shapes keep their order among
    // themselves.
    std::vector<std::uint64_t> before, after;
  } rows[] = {
      {code::kToFront, {1, 2, 3, 4}, {1, 3, 2, 4}},
      {code::kToBack, {1, 2, 3, 4}, {2, 4, 1, 3}},
      {code::kForward, {1, 2, 4, 3}, {1, 3, 2, 4}},
      {code::kBackward, {1, 2, 3, 4}, {2, 1, 4, 3}},
  };
  for (const auto& r : rows) {
    Window w;
    for (auto id : r.before) w.shapes().push_back(rect(id));
    w.s.selection = {2, 4};
    stacking_command(w.s, r.code);
    EXPECT_EQ(w.ids(), r.after) << int(r.code);
    EXPECT_EQ(w.s.doc.undo_stack.size(), 1u);
  }
  Window w;
  w.shapes() = {rect(1)};
  stacking_command(w.s, code::kToFront);
  EXPECT_EQ(w.s.doc.undo_stack.size(), 1u) << "a step even with nothing selected";
}

TEST(LumivoGroup, GroupAndUngroup) {
  Window w;
  w.shapes() = {rect(1), rect(2, {10, 20, 30, 40}), rect(3), rect(4, {50, 5, 10, 10})};
  // Selected against slide order on purpose, to show that the children follow the slide and not
  // the selection.
  w.s.selection = {4, 2};
  group_command(w.s);
  ASSERT_EQ(w.shapes().size(), 3u);
  // Refers into the slide's shape vector, so it must not be used after ungroup_command changes
  // that vector.
  const Shape& g = w.shapes()[1];
  EXPECT_EQ(g.name, "Gruppe 101");
  // The frame spans both members: x from 10 to 60 and y from 5 to 60, which gives 50 by 55.
  EXPECT_EQ(g.frame, (lumivo_model::Rect{10, 5, 50, 55}));
  EXPECT_EQ(g.children()->at(0).id, 2u) << "slide order";
  EXPECT_EQ(w.s.selection, std::vector<std::uint64_t>{101});

  ungroup_command(w.s);
  // The children take the group's place, which was that of shape 2, so 4 now lies behind 3 and the
  // first order does not come back.
  EXPECT_EQ(w.ids(), (std::vector<std::uint64_t>{1, 2, 4, 3}));
  EXPECT_EQ(w.s.selection, (std::vector<std::uint64_t>{2, 4}));

  w.s.selection = {1};
  group_command(w.s);
  EXPECT_EQ(w.s.doc.undo_stack.size(), 2u) << "fewer than two ids: nothing at all";

  // A group as deep as files keep takes no further group around it.
  Shape deep = rect(7);
  // Each pass wraps the shape so far in one more group, so the outermost id depends on
  // kMaxGroupDepth and is read from deep.id below.
  for (std::size_t i = 0; i < lumivo_model::kMaxGroupDepth; ++i)
    deep = new_shape("G", 200 + i, {0, 0, 10, 10}, Kind{Kind::Group{{deep}}});
  w.shapes() = {deep, rect(8)};
  w.s.selection = {deep.id, 8};
  group_command(w.s);
  EXPECT_EQ(w.ids(), (std::vector<std::uint64_t>{deep.id, 8})) << "the slide stays as it was";
}

TEST(LumivoDuplicateAndDelete, GroupsLockedShapesAndSlides) {
  Window w;
  Shape group = new_shape("G", 10, {0, 0, 50, 50}, Kind{Kind::Group{{rect(11, {5, 5, 5, 5})}}});
  Shape locked = rect(2);
  locked.locked = true;
  w.shapes() = {group, locked};
  w.s.doc.deck.slides[0].anims.push_back({.shape = 2});
  // Shape 11 is selected both by itself and through its group 10. The group's copy takes 101 and
  // its child 102, then the separate copy of 11 takes 103. Copies move by 12, so x goes from 5 to
  // 17.
  w.s.selection = {10, 11};
  duplicate_command(w.s);
  ASSERT_EQ(w.shapes().size(), 4u);
  EXPECT_EQ(w.s.selection, (std::vector<std::uint64_t>{101, 103}));
  EXPECT_EQ(w.shapes()[2].children()->at(0).id, 102u);
  EXPECT_EQ(w.shapes()[2].children()->at(0).frame.x, 17);
  EXPECT_EQ(w.shapes()[3].frame.x, 17) << "a group member's copy goes to the top level";

  w.s.selection = {2, 101};
  delete_selected_shapes(w.s);
  EXPECT_TRUE(w.s.selection.empty());
  EXPECT_EQ(w.ids(), (std::vector<std::uint64_t>{10, 2, 103})) << "the locked shape stays";
  EXPECT_TRUE(w.s.doc.deck.slides[0].anims.empty()) << "its animations go";

  const auto steps = w.s.doc.undo_stack.size();
  // The selection is empty by now, and unlike stacking_command this adds no undo step.
  delete_selected_shapes(w.s);
  EXPECT_EQ(w.s.doc.undo_stack.size(), steps);

  duplicate_command(w.s);
  EXPECT_EQ(w.s.doc.deck.slides.size(), 2u) << "nothing selected duplicates the slide";
  EXPECT_EQ(w.s.current_slide, 1u);
  // Duplicating made the copy current, so this removes the copy and leaves the first slide for the
  // next call to keep.
  delete_slide(w.s);
  EXPECT_EQ(w.s.doc.deck.slides.size(), 1u);
  delete_slide(w.s);
  EXPECT_EQ(w.s.doc.deck.slides.size(), 1u) << "the only slide stays";
}

TEST(LumivoSlides, MoveHideSections) {
  Window w;
  for (int i = 0; i < 3; ++i) new_slide(w.s, std::nullopt);
  ASSERT_EQ(w.s.doc.deck.slides.size(), 4u);
  const auto first = w.s.doc.deck.slides[0].id;
  // Target 10 is past the end and becomes the last index, 3. current_slide follows the moved
  // slide, which is why hide_slide then hides that one.
  move_slide_command(w.s, 0, 10);
  EXPECT_EQ(w.s.doc.deck.slides[3].id, first);
  EXPECT_EQ(w.s.current_slide, 3u);
  hide_slide(w.s);
  EXPECT_TRUE(w.s.doc.deck.slides[3].hidden);

  w.s.current_slide = 0;
  add_section_command(w.s, w.host);
  add_section_command(w.s, w.host);
  ASSERT_EQ(w.s.doc.deck.sections.size(), 1u) << "a section at the same slide is replaced";
  EXPECT_EQ(w.s.doc.deck.sections[0].name, "Neuer Abschnitt");
  ASSERT_TRUE(w.s.dialog);
  EXPECT_TRUE(std::holds_alternative<AppDialog::RenameSection>(w.s.dialog->v));
  // The one section starts at slide 0 and so covers all four slides; it goes and they stay, even
  // with true passed.
  remove_section_command(w.s, 0, true);
  EXPECT_EQ(w.s.doc.deck.slides.size(), 4u) << "a section over every slide keeps its slides";
  EXPECT_TRUE(w.s.doc.deck.sections.empty());
}

TEST(LumivoInsertedItems, NumberCommentDate) {
  Window w;
  insert_slide_number(w.s);
  const Shape& n = w.shapes().back();
  EXPECT_EQ(n.frame, (lumivo_model::Rect{860, 500, 60, 24}));
  // The text is a marker, not a number: "#" between two angle quotation marks.
  EXPECT_EQ(n.text->plain_text(), "\u2039#\u203A");
  EXPECT_EQ(n.text->paras[0].align, lumivo_model::Align::Right);
  EXPECT_EQ(n.text->paras[0].runs[0].style.size, 12.0f);

  // Cleared first, so that the Document tab found below can only come from insert_comment.
  w.s.prefs.inspector.reset();
  insert_comment(w.s, w.host);
  ASSERT_EQ(w.s.doc.deck.slides[0].comments.size(), 1u);
  EXPECT_EQ(w.s.doc.deck.slides[0].comments[0].author, "Ich");
  EXPECT_EQ(w.s.doc.deck.slides[0].comments[0].x, 20);
  EXPECT_EQ(w.s.prefs.inspector, InspectorTab::Document);

  // Day 16 cannot be a month, so a swapped order would show. The flag changes the separator alone.
  EXPECT_EQ(date_text("2026", "12", "16", false), "16.12.2026");
  EXPECT_EQ(date_text("2026", "12", "16", true), "16/12/2026");
  insert_date(w.s, w.host);
  // Compared with the same host's date instead of a fixed one.
  EXPECT_EQ(w.shapes().back().text->plain_text(), today_text(w.host));
  EXPECT_EQ(w.shapes().back().frame.w, 200);
}

}  // namespace
}  // namespace lumivo_edit
