/*
 * Checks the slide navigator, first its drop arithmetic on plain rectangles, then the panel itself
 * in a test window driven by pointer, keys and queued commands. Commands pushed to app->pending
 * take effect only as frames run, so the tests run some before they look at the result. Thumbnails
 * and section headers are found as buttons by their German names, such as "Folie 2 von 5", which
 * contain the slide's number and the total.
 */
#include "lumivo/app/navigator.hpp"

#include <gtest/gtest.h>

#include "lumivo/app/tests/harness.hpp"

namespace lumivo_app {
namespace {

namespace code = lumivo_edit::code;
using test::Window;

TEST(LumivoNavigatorDecisions, DropIndexAndMoveTarget) {
  std::vector<DropTarget> targets;
  // Thumbnails 90 high at steps of 100 have their centres at y 45, 145, 245, 345 and 445. The drop
  // index is a gap from 0 to 5, the number of centres above the pointer: y 44 gives 0, 46 gives 1
  // and 346 gives 4.
  for (std::size_t i = 0; i < 5; ++i) targets.push_back({i, gui::Rect::from_min_size({0, 100.f * i}, {160, 90})});
  struct Case {
    float y;
    std::size_t drop;
    const char* why;
  } cases[] = {{-5, 0, "above the first"}, {44, 0, "above the first centre"}, {46, 1, "below the first centre"},
               {346, 4, "below slide 4's centre"}, {1000, 5, "below the last"}};
  for (const auto& c : cases) EXPECT_EQ(navigator_drop_index(targets, c.y), c.drop) << c.why;
  // Turns a gap into the slide's final index. Taking slide 1 out first shifts the later gaps down
  // by one, so gap 4 becomes index 3. Gaps before the slide stay as they are.
  EXPECT_EQ(move_target(1, 4), 3u);
  EXPECT_EQ(move_target(1, 0), 0u);
  EXPECT_EQ(move_target(3, 1), 1u);

  // Two cells in the first row and one in the second. In the sorter the halves count from left to
  // right: the first cell's centre is at x 50, so x 10 gives gap 0 and x 60 gives gap 1. The point
  // at y 70 lies between the rows, which end at 60 and begin at 80, and already counts for the
  // second row.
  std::vector<DropTarget> grid{{0, gui::Rect::from_min_size({0, 0}, {100, 60})},
                               {1, gui::Rect::from_min_size({120, 0}, {100, 60})},
                               {2, gui::Rect::from_min_size({0, 80}, {100, 60})}};
  EXPECT_EQ(sorter_drop_index(grid, {10, 10}), 0u) << "left half of the first cell";
  EXPECT_EQ(sorter_drop_index(grid, {60, 10}), 1u) << "right half of the first cell";
  EXPECT_EQ(sorter_drop_index(grid, {10, 70}), 2u) << "below the first row";
  EXPECT_EQ(section_header_text(true, "Teil B", 3), "▸ Teil B  (3)");
  EXPECT_EQ(section_header_text(false, "Teil B", 3), "▾ Teil B  (3)");
}

// A window with five slides and the navigator shown.
struct FiveSlides : Window {
  FiveSlides() : Window({}, std::nullopt, false) {
    frames(1);
    // The window starts with one slide, so four more make five. A new slide becomes the current
    // one, hence the jump back to the first afterwards.
    for (int i = 0; i < 4; ++i) app->pending.push_back(Command::optional_index(code::kNewSlide, std::nullopt));
    frames(3);
    app->pending.push_back(Command::index(code::kGoToSlide, 0));
    frames(2);
  }
  // Finds a thumbnail by its accessible name. A missing one fails the test but yields an empty
  // rectangle, so the caller runs on.
  gui::Rect thumb(std::size_t i) {
    auto n = find(gui::Role::Button, "Folie " + std::to_string(i + 1) + " von " +
                                         std::to_string(app->doc.deck.slides.size()));
    EXPECT_TRUE(n && n->rect);
    return n && n->rect ? *n->rect : gui::Rect{};
  }
  // Each pointer step gets its own frame, so the panel sees press, movement and release one after
  // the other and not all at once.
  void press(gui::Vec2 at) {
    hb->move_pointer(gui::kRootViewport, at);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{at, gui::PointerButton::Primary, true, 1, {}});
    frames(1);
  }
  void move(gui::Vec2 at) {
    hb->move_pointer(gui::kRootViewport, at);
    frames(1);
  }
  void release(gui::Vec2 at) {
    hb->move_pointer(gui::kRootViewport, at);
    hb->push(gui::kRootViewport, gui::PointerButtonEvent{at, gui::PointerButton::Primary, false, 1, {}});
    frames(1);
  }
  // Drags slide `from` to `to` in steps and returns the move queued.
  std::optional<lumivo_edit::TwoIndices> drag(std::size_t from, gui::Vec2 to) {
    const gui::Rect r = thumb(from);
    press(r.center());
    // A short step, then halfway, then the target: movement over several frames makes this a drag
    // and not a click.
    move(r.center() + gui::Vec2{0, 10});
    move({(r.center().x + to.x) / 2, (r.center().y + to.y) / 2});
    move(to);
    release(to);
    // Read straight after the release, while the move still waits in the queue. Further frames
    // would carry it out and take it away.
    for (const Command& c : app->pending)
      if (c.code == code::kMoveSlide) return std::get<lumivo_edit::TwoIndices>(c.payload);
    return std::nullopt;
  }
};

TEST(LumivoNavigator, DraggingQueuesTheMoveWhereverItIsReleased) {
  {
    FiveSlides w;
    ASSERT_EQ(w.app->doc.deck.slides.size(), 5u);
    const gui::Rect fourth = w.thumb(3);
    // Just below the centre of index 3 is gap 4. Less one for the dragged slide itself, the queued
    // target is 3.
    const auto move = w.drag(1, {fourth.center().x, fourth.center().y + 6});
    ASSERT_TRUE(move) << "below slide 4";
    EXPECT_EQ(*move, (lumivo_edit::TwoIndices{1, 3}));
    EXPECT_FALSE(dragged_slide(*w.ctx, gui::kRootViewport)) << "the release ends the drag";
  }
  {
    FiveSlides w;
    const gui::Rect first = w.thumb(0);
    const auto move = w.drag(1, {first.center().x, first.min.y - 3});
    ASSERT_TRUE(move) << "above the first";
    EXPECT_EQ(*move, (lumivo_edit::TwoIndices{1, 0}));
  }
  {
    FiveSlides w;
    const gui::Rect fourth = w.thumb(3);
    // x 700 is outside the panel. Only the height of the release decides the target, so the result
    // is the same as in the first case.
    const auto move = w.drag(1, {700, fourth.center().y + 6});
    ASSERT_TRUE(move) << "released over the canvas";
    EXPECT_EQ(*move, (lumivo_edit::TwoIndices{1, 3}));
    // Lets the queued move run: it reorders the slides and must not add or lose one.
    w.frames(2);
    EXPECT_EQ(w.app->doc.deck.slides.size(), 5u);
  }
}

TEST(LumivoNavigator, DeleteOverThePanelOnlyWithoutASelectedShape) {
  FiveSlides w;
  auto queued = [&](std::uint8_t c) {
    return std::ranges::any_of(w.app->pending, [&](const Command& p) { return p.code == c; });
  };
  const gui::Rect first = w.thumb(0);
  // Delete goes to the navigator only while the pointer is over it, so the pointer has to rest on
  // a thumbnail first.
  w.move(first.center());
  w.app->selection = {w.app->doc.deck.slides[0].shapes.at(0).id};
  w.frames(1);
  w.key(gui::Key::Delete);
  w.frames(1);
  EXPECT_FALSE(queued(code::kDeleteSlide)) << "a shape is selected: no slide goes";
  w.frames(2);
  w.app->selection.clear();
  w.frames(1);
  w.key(gui::Key::Delete);
  w.frames(1);
  EXPECT_TRUE(queued(code::kDeleteSlide)) << "nothing selected: the current slide goes";
}

TEST(LumivoNavigator, ACollapsedSectionKeepsItsHeaderAndHidesItsSlides) {
  FiveSlides w;
  auto& deck = w.app->doc.deck;
  // A section is stored as a title and the id of its first slide, and runs to the next section or
  // the end. Starting at the third of five slides, it holds three.
  deck.sections.push_back({"Teil B", deck.slides[2].id});
  w.frames(1);
  ASSERT_TRUE(w.find(gui::Role::Button, "▾ Teil B  (3)"));
  ASSERT_TRUE(w.click_on(gui::Role::Button, "▾ Teil B  (3)"));
  w.frames(3);
  // Collapsed sections are remembered by the id of their first slide, not by title or position.
  EXPECT_EQ(w.app->navigator_state, std::vector<std::uint64_t>{deck.slides[2].id});
  EXPECT_TRUE(w.find(gui::Role::Button, "▸ Teil B  (3)"));
  EXPECT_TRUE(w.find(gui::Role::Button, "Folie 2 von 5"));
  EXPECT_FALSE(w.find(gui::Role::Button, "Folie 3 von 5"));
  EXPECT_FALSE(w.find(gui::Role::Button, "Folie 5 von 5"));
}

// A 4:3 deck long enough for the list's scroll bar: the thumbnails keep
// clear of it instead of being cut at the right.
TEST(LumivoNavigator, ThumbnailsOfTallSlidesStayBesideTheScrollBar) {
  // Returns the width of the last slide's thumbnail, or 0 if it is not found, which the two
  // ASSERT_GT checks below catch before the widths are compared.
  const auto thumb_width = [](int slides) {
    Window w({}, std::nullopt, false);
    w.app->doc.deck.height = w.app->doc.deck.width * 3 / 4;
    w.frames(1);
    for (int i = 1; i < slides; ++i) w.app->pending.push_back(Command::optional_index(code::kNewSlide, std::nullopt));
    w.frames(4);
    // The new slides' last is the current one, which the list keeps in view.
    const auto n = w.find(gui::Role::Button, "Folie " + std::to_string(slides) + " von " + std::to_string(slides));
    return n && n->rect ? n->rect->width() : 0.0f;
  };
  const float alone = thumb_width(1), many = thumb_width(12);
  ASSERT_GT(alone, 0);
  ASSERT_GT(many, 0);
  EXPECT_LE(many, alone - 6) << "the scroll bar takes its own width";
}

TEST(LumivoNavigator, OnlyVisibleThumbnailsArePainted) {
  Window w({}, std::nullopt, false);
  w.frames(1);
  for (int i = 0; i < 60; ++i) w.app->pending.push_back(Command::optional_index(code::kNewSlide, std::nullopt));
  w.frames(3);
  // Reset after the new slides have settled, so the counter covers exactly one frame.
  w.app->thumbnails_painted = 0;
  w.frames(1);
  EXPECT_GT(w.app->thumbnails_painted, 2u);
  EXPECT_LT(w.app->thumbnails_painted, 15u) << "61 slides, a few fit in the panel";
}

// Far into a long deck, then back to its start: the list shows the current
// slide's thumbnail whole each time (Page Down in the real window is the
// window test's).
TEST(LumivoNavigator, TheCurrentSlideStaysInView) {
  Window w({}, std::nullopt, false);
  w.frames(1);
  for (int i = 0; i < 59; ++i) w.app->pending.push_back(Command::optional_index(code::kNewSlide, std::nullopt));
  w.app->pending.push_back(Command::index(code::kGoToSlide, 0));
  w.frames(3);
  const auto list = w.find(gui::Role::Button, "Folie 1 von 60");
  ASSERT_TRUE(list && list->rect);
  // The first thumbnail's top edge at the start of the list serves as the upper limit of the
  // visible area for the checks below.
  const float top = list->rect->min.y;
  w.app->pending.push_back(Command::index(code::kGoToSlide, 40));
  w.frames(3);
  ASSERT_EQ(lumivo_edit::current_slide_index(*w.app), 40u);
  const auto far = w.find(gui::Role::Button, "Folie 41 von 60");
  ASSERT_TRUE(far && far->rect) << "the current slide is not in the list";
  EXPECT_GE(far->rect->min.y, top - 1);
  EXPECT_LE(far->rect->max.y, 800);
  // Slides scrolled out of view have no accessible node at all, so their absence shows that the
  // list has moved.
  EXPECT_FALSE(w.find(gui::Role::Button, "Folie 1 von 60"));
  w.app->pending.push_back(Command::index(code::kGoToSlide, 0));
  w.frames(3);
  const auto back = w.find(gui::Role::Button, "Folie 1 von 60");
  ASSERT_TRUE(back && back->rect);
  EXPECT_NEAR(back->rect->min.y, top, 1);
}

}  // namespace
}  // namespace lumivo_app

namespace lumivo_app {
namespace {

TEST(LumivoNavigator, TheOutlineHasNoSectionsAndNoThumbnails) {
  FiveSlides w;
  auto& deck = w.app->doc.deck;
  deck.slides[0].shapes[0].text->set_text_keep_styles("Quartalsbericht");
  // The section is real and would have a header in the thumbnail view, so its absence below is due
  // to the outline.
  deck.sections.push_back({"Teil B", deck.slides[2].id});
  w.app->prefs.outline = true;
  w.frames(2);
  EXPECT_FALSE(w.find(gui::Role::Button, "▾ Teil B  (3)"));
  EXPECT_FALSE(w.find(gui::Role::Button, "Folie 1 von 5")) << "no thumbnails in the outline";
}

}  // namespace
}  // namespace lumivo_app
