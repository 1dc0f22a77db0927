// Direct manipulation with synthetic pointer input: what presses select or
// start, one undo step per drag and none per click, the resize, rotation
// and line-end rules, guides before the grid, Alt copies, the rubber band,
// pens, double clicks, the format painter and the hover cursors.

#include <cmath>

#include "lumivo/canvas/tests/editor_fixture.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

// Compares within 1e-3, because frames are the result of float arithmetic. The reason is repeated
// on each line so that a failing table row can be told from the others.
void expect_rect(const lm::Rect& got, const lm::Rect& want, const char* why) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << why;
  EXPECT_NEAR(got.y, want.y, 1e-3) << why;
  EXPECT_NEAR(got.w, want.w, 1e-3) << why;
  EXPECT_NEAR(got.h, want.h, 1e-3) << why;
}

using Manipulation = EditorTest;

// The snapshot waits until the pointer has moved 3 px from the press. This is what lets a press
// select a shape without leaving an empty undo step behind.
TEST_F(Manipulation, AClickTakesNoSnapshotAndADragExactlyOne) {
  const std::uint64_t id = add_rect(host.deck_, {100, 100, 100, 50}).id;
  click({150, 125});
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{id});
  EXPECT_EQ(host.steps(), 0u);
  EXPECT_EQ(host.edits, 0) << "a click does not mark the document edited";

  // The distance is the square root of 4 + 2.25, which is 2.5 px.
  drag({150, 125}, {152, 126.5f});
  EXPECT_EQ(host.steps(), 0u) << "under 3 px nothing moves";
  expect_rect(shape(0).frame, {100, 100, 100, 50}, "below the threshold");

  press({150, 125});
  // The first move is already 5.7 px from the press, so all ten frames belong to a started drag.
  for (int i = 1; i <= 10; ++i) move({150.0f + 4 * i, 125.0f + 4 * i});
  release({190, 165});
  EXPECT_EQ(host.steps(), 1u) << "ten drag frames, one undo step";
  expect_rect(shape(0).frame, {140, 140, 100, 50}, "moved by the pointer");
  // The snapshot is taken before the first change; taken later, undo would not bring the shape
  // back to where it was.
  expect_rect(host.undo.back().slides[0].shapes[0].frame, {100, 100, 100, 50}, "the step holds the frame before");
  EXPECT_GE(host.edits, 10) << "every frame of a started drag marks the document";
  EXPECT_FALSE(state.drag);
}

// Shape 0 is the rectangle and shape 1 the line, whose end lies at (400, 300). Several moves are
// sent in each drag, so a snapshot taken per frame instead of per drag would show in the count.
TEST_F(Manipulation, EveryKindOfDragIsOneStep) {
  const struct {
    const char* why;
    std::size_t select;
    gui::Vec2 from, to;
  } rows[] = {
      {"resize from the bottom-right handle", 0, {200, 150}, {260, 190}},
      {"rotate from the rotation handle", 0, {150, 78}, {260, 130}},
      {"a line end", 1, {400, 300}, {420, 340}},
      {"a move", 0, {150, 125}, {300, 300}},
  };
  for (const auto& r : rows) {
    host.deck_ = blank_deck();
    add_rect(host.deck_, {100, 100, 100, 50});
    add_rect(host.deck_, {300, 300, 100, 0}).kind.v = lm::Kind::Geom{"line", {}};
    host.selected = {shape(r.select).id};
    // The undo list grows from row to row although the deck is replaced, so only the difference
    // counts.
    const std::size_t before = host.steps();
    press(r.from);
    for (int i = 1; i <= 5; ++i) move(r.from + (r.to - r.from) * (float(i) / 5));
    release(r.to);
    // Keeps the next row's press from counting as the second click of a double click.
    time += 1;
    EXPECT_EQ(host.steps(), before + 1) << r.why;
  }
}

// In proportional mode the larger of the two factors decides: 160 / 100 = 1.6 beats 70 / 50 = 1.4,
// so the height becomes 80. The minimum width is laid around the middle of what the pointer asked
// for: 100 to 100.5 has its middle at 100.25, so 2 points start at 99.25.
TEST_F(Manipulation, ResizeKeepsProportionsForPicturesAndWithShiftOtherwise) {
  const struct {
    const char* why;
    bool picture;
    gui::Vec2 handle;
    gui::Vec2 to;
    bool shift;
    lm::Rect expect;
  } rows[] = {
      {"rectangle, corner: free", false, {1, 1}, {260, 170}, false, {100, 100, 160, 70}},
      {"rectangle, corner, Shift: proportional", false, {1, 1}, {260, 170}, true, {100, 100, 160, 80}},
      {"picture, corner: proportional", true, {1, 1}, {260, 170}, false, {100, 100, 160, 80}},
      {"picture, corner, Shift: free", true, {1, 1}, {260, 170}, true, {100, 100, 160, 70}},
      {"picture, middle handle: never proportional", true, {1, 0.5f}, {260, 170}, false, {100, 100, 160, 50}},
      {"no narrower than 2 points", false, {1, 0.5f}, {100.5f, 125}, false, {99.25f, 100, 2, 50}},
      {"past the opposite corner: positive on the other side", false, {1, 1}, {50, 60}, false, {50, 60, 50, 40}},
      {"top-left corner", false, {0, 0}, {80, 90}, false, {80, 90, 120, 60}},
  };
  for (const auto& r : rows) {
    host.deck_ = blank_deck();
    auto& s = add_rect(host.deck_, {100, 100, 100, 50});
    if (r.picture) s.kind.v = lm::Kind::Picture{"bild.png", {}};
    host.selected = {s.id};
    // Handles are given in units of the frame, so {1, 0.5} is the middle of the right edge at
    // (200, 125).
    const gui::Vec2 at{100 + 100 * r.handle.x, 100 + 50 * r.handle.y};
    drag(at, r.to, {.shift = r.shift});
    expect_rect(shape(0).frame, r.expect, r.why);
    EXPECT_EQ(shape(0).rot, 0) << r.why;
  }
}

// Without Shift the angle snaps to a right angle that is close, as 2.9 degrees is and 4 degrees is
// not. With Shift it goes to the nearest multiple of 15: 22 is below the halfway mark of 22.5 and
// gives 15, 23 gives 30.
TEST_F(Manipulation, RotationSnapsNearRightAnglesAndShiftTakesFifteenDegreeSteps) {
  const struct {
    float pointer;  // the angle the pointer asks for
    bool shift;
    float stored;
  } rows[] = {{358, false, 0}, {88, false, 90}, {86, false, 86}, {271.5f, false, 270}, {200, false, 200},
              {2.9f, false, 0}, {22, true, 15},  {23, true, 30},    {352, true, 345}};
  for (const auto& r : rows) {
    host.deck_ = blank_deck();
    const std::uint64_t id = add_rect(host.deck_, {100, 100, 100, 50}).id;
    host.selected = {id};
    // The handle is 22 px above the top edge's middle; the frame's centre is
    // (150, 125), so the pointer's angle there is -90 degrees.
    const float theta = (r.pointer - 90) * 3.14159265f / 180;
    // Only the direction from the centre matters. The pointer ends 80 px away although the handle
    // sits 47 px from the centre.
    drag({150, 78}, gui::Vec2{150, 125} + gui::Vec2{std::cos(theta), std::sin(theta)} * 80, {.shift = r.shift});
    EXPECT_NEAR(shape(0).rot, r.stored, 1e-3) << r.pointer << (r.shift ? " with Shift" : "");
  }
}

// A line's frame has no negative sizes, so the flips carry its direction. The end dragged to (50,
// 40) with the start at (100, 100) gives the frame {50, 40, 50, 60}, flipped both ways because the
// line now runs left and up. With Shift the length is kept and only the angle is rounded: (70, 68)
// is 97.6 long and becomes 69.0 each way.
TEST_F(Manipulation, LineEndsMoveFreelyOrInFortyFiveDegreeStepsWithFlipsForTheDirection) {
  const struct {
    const char* why;
    gui::Vec2 grab, to;
    bool shift;
    lm::Rect expect;
    bool flip_h, flip_v;
  } rows[] = {
      {"end down and right", {200, 100}, {250, 160}, false, {100, 100, 150, 60}, false, false},
      {"end past the start", {200, 100}, {50, 40}, false, {50, 40, 50, 60}, true, true},
      {"the start below the end", {100, 100}, {80, 120}, false, {80, 100, 120, 20}, false, true},
      {"Shift: horizontal at the same length", {200, 100}, {190, 108}, true, {100, 100, std::hypot(90.0f, 8.0f), 0},
       false, false},
      {"Shift: the diagonal", {200, 100}, {170, 168}, true,
       {100, 100, std::hypot(70.0f, 68.0f) / std::sqrt(2.0f), std::hypot(70.0f, 68.0f) / std::sqrt(2.0f)}, false,
       false},
  };
  for (const auto& r : rows) {
    host.deck_ = blank_deck();
    auto& line = add_rect(host.deck_, {100, 100, 100, 0});
    line.kind.v = lm::Kind::Geom{"line", {}};
    // The ends are still grabbed at the corners of the unrotated frame, and the drag writes both
    // ends anew, so the old rotation has to be cleared.
    line.rot = 30;
    host.selected = {line.id};
    drag(r.grab, r.to, {.shift = r.shift});
    expect_rect(shape(0).frame, r.expect, r.why);
    EXPECT_EQ(shape(0).flip_h, r.flip_h) << r.why;
    EXPECT_EQ(shape(0).flip_v, r.flip_v) << r.why;
    EXPECT_EQ(shape(0).rot, 0) << r.why;
  }
}

// The move asks for (297, 405). A guide pulls the left edge to the other shape's, and the grid
// then rounds the result: with the other shape at 302, x goes from 297 to 302 and on to 300. The
// guide line stays at 302, where the edge it stands for is.
TEST_F(Manipulation, GuidesSnapFirstThenTheGridWinsAndCtrlTurnsBothOff) {
  const struct {
    const char* why;
    bool guides, grid, ctrl;
    float other_x;
    gui::Vec2 expect;
    std::size_t lines;
  } rows[] = {
      {"the left edges meet", true, false, false, 300, {300, 405}, 1},
      {"the grid after the guide", true, true, false, 302, {300, 400}, 1},
      {"Ctrl: neither", true, true, true, 300, {297, 405}, 0},
      {"guides off", false, false, false, 300, {297, 405}, 0},
  };
  for (const auto& r : rows) {
    host.deck_ = blank_deck();
    const std::uint64_t id = add_rect(host.deck_, {100, 100, 100, 50}).id;
    add_rect(host.deck_, {r.other_x, 300, 80, 80});
    host.prefs.guides = r.guides;
    host.prefs.snap_grid = r.grid;
    host.selected = {id};
    press({150, 125});
    move({250, 300}, {.command = r.ctrl});
    // Both moves are measured from the press at (150, 125), so only the total of (197, 305) counts
    // and the first move leaves no trace.
    move({150 + 197, 125 + 305}, {.command = r.ctrl});
    // Has to be read before the release, which clears the lines.
    EXPECT_EQ(state.guide_lines.size(), r.lines) << r.why;
    if (r.lines) { EXPECT_EQ(state.guide_lines.front(), (GuideLine{true, r.other_x})) << r.why; }
    // No modifier is passed with the release, and the Ctrl row still ends at 297: the place of the
    // last move is final and is not snapped again.
    release({150 + 197, 125 + 305});
    time += 1;
    EXPECT_NEAR(shape(0).frame.x, r.expect.x, 1e-3) << r.why;
    EXPECT_NEAR(shape(0).frame.y, r.expect.y, 1e-3) << r.why;
    EXPECT_TRUE(state.guide_lines.empty()) << "guides go with the release";
  }
}

// The moved shape keeps its id, so the selection and anything else that refers to it stays with
// what the user is dragging. The copy gets the fresh id and the place just below it in the stack.
// Copying and moving share one undo step.
TEST_F(Manipulation, AltDragLeavesCopiesWithFreshIdsBelowTheMovedShapes) {
  const std::uint64_t a = add_rect(host.deck_, {100, 100, 100, 50}).id;
  const std::uint64_t b = add_rect(host.deck_, {400, 100, 50, 50}).id;
  host.selected = {a};
  drag({150, 125}, {151, 126}, {.alt = true});
  EXPECT_EQ(host.deck_.slides[0].shapes.size(), 2u) << "released before 3 px: no copy";

  // Read after the short drag and before the real one. It holds the last id given out, so the copy
  // gets the following one.
  const std::uint64_t next = host.deck_.next_id;
  drag({150, 125}, {250, 225}, {.alt = true});
  const auto& shapes = host.deck_.slides[0].shapes;
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0].id, next + 1) << "the copy takes the source's place";
  expect_rect(shapes[0].frame, {100, 100, 100, 50}, "the copy stays behind");
  EXPECT_EQ(shapes[1].id, a);
  expect_rect(shapes[1].frame, {200, 200, 100, 50}, "the source moves");
  EXPECT_EQ(shapes[2].id, b);
  EXPECT_EQ(host.steps(), 1u);
}

TEST_F(Manipulation, RubberBandSelectsWhollyInsideShapesLockedOnesIncluded) {
  const std::uint64_t a = add_rect(host.deck_, {100, 100, 50, 50}).id;
  auto& locked = add_rect(host.deck_, {200, 100, 50, 50});
  locked.locked = true;
  // The id is copied here and the reference not used again, since adding further shapes may move
  // those already in the list.
  const std::uint64_t b = locked.id;
  add_rect(host.deck_, {300, 100, 50, 50}).hidden = true;
  const std::uint64_t d = add_rect(host.deck_, {100, 300, 50, 50}).id;
  add_rect(host.deck_, {380, 150, 50, 50});  // only partly inside

  press({80, 80});
  // The band covers x from 80 to 410 and y from 80 to 200. The last shape reaches to 430 and is
  // left out, as are the hidden one and the one further down. The selection is updated during the
  // drag, before the release.
  move({410, 200});
  EXPECT_TRUE(state.rubber_band);
  EXPECT_EQ(host.selected, (std::vector<std::uint64_t>{a, b}));
  release({410, 200});
  EXPECT_FALSE(state.rubber_band);
  EXPECT_EQ(host.steps(), 0u);

  host.selected = {d};
  time += 1;
  drag({80, 80}, {410, 200}, {.shift = true});
  // The earlier selection comes first and the shapes in the band are added behind it.
  EXPECT_EQ(host.selected, (std::vector<std::uint64_t>{d, a, b})) << "Shift keeps what was selected";

  // The locked shape's handles cannot be grabbed and it does not move.
  host.selected = {b};
  drag({250, 150}, {300, 200});
  expect_rect(shape(1).frame, {200, 100, 50, 50}, "locked");
  EXPECT_EQ(host.steps(), 0u);
}

// Points are collected in slide coordinates and turned into a path on release. The path is stored
// in units of its box, so it scales with the frame when the shape is resized later.
TEST_F(Manipulation, PenStrokesBecomeInkShapes) {
  host.pen_ = 0;
  press({100, 100});
  move({110, 100});
  move({111, 100});  // within 2 px of the last point: not kept
  move({120, 110});
  EXPECT_EQ(state.ink_points.size(), 3u);
  release({120, 110});
  ASSERT_EQ(host.deck_.slides[0].shapes.size(), 1u);
  const lm::Shape& ink = shape(0);
  EXPECT_EQ(ink.name, "Freihand");
  expect_rect(ink.frame, {100, 100, 20, 10}, "the stroke's box");
  const auto* path = std::get_if<lm::Kind::Path>(&ink.kind.v);
  ASSERT_TRUE(path);
  ASSERT_EQ(path->paths.size(), 1u);
  EXPECT_FALSE(path->paths[0].fill);
  // The box starts at (100, 100) and measures 20 x 10, so (110, 100) becomes (0.5, 0) and (120,
  // 110) becomes (1, 1).
  EXPECT_EQ(path->paths[0].segs, (std::vector<lm::Seg>{{lm::Seg::Move{0, 0}}, {lm::Seg::Line{0.5f, 0}},
                                                       {lm::Seg::Line{1, 1}}}));
  EXPECT_EQ(ink.line.width, 2.0f);
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{ink.id});
  // The id counter holds the last id given out, which is the new shape's.
  EXPECT_EQ(ink.id, host.deck_.next_id);
  EXPECT_EQ(host.plain_snapshots, 1);
  EXPECT_TRUE(state.ink_points.empty());

  host.pen_ = 7;  // past the last pen: the highlighter
  press({100, 300});
  move({150, 300});
  release({150, 300});
  const lm::Shape& marker = host.deck_.slides[0].shapes.back();
  EXPECT_EQ(marker.name, "Textmarker");
  EXPECT_EQ(marker.line.width, 14.0f);
  EXPECT_EQ(marker.line.color, lm::Color::rgb(255, 214, 0, 120));
  // The points are stored relative to the box, and a height of 0 could not be divided by.
  EXPECT_EQ(marker.frame.h, 1.0f) << "a straight stroke still has a 1-point box";

  press({500, 500});
  release({500, 500});
  EXPECT_EQ(host.deck_.slides[0].shapes.size(), 2u) << "a single point makes no shape";
}

// The kind of shape decides: an empty picture placeholder asks for a picture, a chart opens its
// data, a line does nothing and a text box selects a word. The first two only queue a command with
// the host.
TEST_F(Manipulation, DoubleClicksActByKind) {
  auto& placeholder = add_rect(host.deck_, {100, 100, 200, 100});
  placeholder.placeholder = lm::Placeholder{lm::PhKind::Picture, 1};
  placeholder.text = lm::TextBody::empty();
  auto& chart = add_rect(host.deck_, {400, 100, 200, 100});
  chart.kind.v = lm::Chart{};
  const std::uint64_t chart_id = chart.id;
  auto& line = add_rect(host.deck_, {100, 400, 200, 0});
  line.kind.v = lm::Kind::Geom{"line", {}};
  const std::uint64_t box = add_text_box(host.deck_, {500, 300, 300, 60}, "Hallo Welt").id;

  const auto double_click = [&](gui::Vec2 p) {
    press(p);
    release(p);
    // 0.2 seconds still make a double click; the full second afterwards separates it from the next
    // pair.
    time += 0.2;
    press(p);
    release(p);
    time += 1;
  };
  double_click({200, 150});
  EXPECT_EQ(host.commands, (decltype(host.commands){{command_code::kInsertPicture, std::nullopt}}));
  host.commands.clear();
  double_click({500, 150});
  EXPECT_EQ(host.commands, (decltype(host.commands){{command_code::kChartData, std::nullopt}}));
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{chart_id});
  host.commands.clear();
  double_click({200, 400});
  EXPECT_TRUE(host.commands.empty());
  EXPECT_FALSE(host.edit) << "a line has no text to edit";

  // The word under the pointer: "Welt" starts about 51 px into the text.
  double_click({500 + 7.2f + 70, 312});
  ASSERT_TRUE(host.edit);
  EXPECT_EQ(host.edit->shape, box);
  // Hallo and the space take offsets 0 to 5, so the word runs from 6 to 10, with the caret behind
  // its last letter.
  EXPECT_EQ(host.edit->anchor, 6u);
  EXPECT_EQ(host.edit->caret, 10u);
}

TEST_F(Manipulation, AClickOnAnEmptyTextPlaceholderStartsEditingAtOnce) {
  auto& title = add_rect(host.deck_, {100, 100, 400, 80});
  title.placeholder = lm::Placeholder{lm::PhKind::Title, 0};
  title.text = lm::TextBody::empty();
  // One click is enough here, while filled text boxes are entered with a double click. No drag may
  // remain, or the next move would shift the shape instead of selecting text.
  click({200, 140});
  ASSERT_TRUE(host.edit);
  EXPECT_EQ(host.edit->shape, title.id);
  EXPECT_FALSE(state.drag);
}

// Offsets run through the whole text and count the line break as one: the first paragraph takes 0
// to 8, the break is 9, and the second paragraph runs from 10 to 19.
TEST_F(Manipulation, ClicksInEditedTextPlaceTheCaretSelectWordsAndParagraphs) {
  const std::uint64_t id = add_text_box(host.deck_, {100, 100, 400, 100}, "Eins zwei\nDrei vier").id;
  host.begin_text_edit(id, std::nullopt, true);
  // The text starts 7.2 points in from the left of the box and 3.6 from its top; 30 more reach the
  // second row.
  const float x = 100 + 7.2f, row2 = 100 + 3.6f + 30;  // second paragraph's row
  click({x + 1, row2});
  ASSERT_TRUE(host.edit);
  EXPECT_EQ(host.edit->caret, 10u) << "the start of the second paragraph";
  EXPECT_EQ(host.edit->anchor, 10u);
  EXPECT_TRUE(state.drag == std::nullopt);

  click({x + 200, row2}, {.shift = true});
  EXPECT_EQ(host.edit->anchor, 10u) << "Shift keeps the anchor";
  EXPECT_EQ(host.edit->caret, 19u) << "past the end of the row: its end";

  // Three quick presses: the paragraph.
  for (int i = 0; i < 3; ++i) {
    press({x + 5, row2});
    release({x + 5, row2});
    time += 0.1;
  }
  EXPECT_EQ(host.edit->anchor, 10u);
  EXPECT_EQ(host.edit->caret, 19u);
  // Moving the caret drops a style chosen for the next typed character.
  EXPECT_FALSE(host.edit->typing_style);

  time += 1;
  click({700, 400});
  EXPECT_FALSE(host.edit) << "a click outside ends the editing";
  EXPECT_TRUE(host.selected.empty());
}

// Painting is one undo step and also selects the shape. The painter is then gone unless its keep
// flag is set, which even a click on empty space does not end.
TEST_F(Manipulation, TheFormatPainterPaintsTheClickedShapeAndGoesUnlessKept) {
  const std::uint64_t id = add_rect(host.deck_, {100, 100, 100, 50}).id;
  PainterFormat painter;
  painter.shape = ShapeFormat{lm::Line{lm::Color::rgb(1, 2, 3), 4}, lm::Fill::solid(lm::Color::rgb(200, 0, 0)),
                              std::nullopt, 0.5f};
  host.painter_ = painter;
  // The pointer only hovers here, and the cursor already shows that a click would paint.
  EXPECT_EQ(frame(screen({150, 125}), false, false), gui::CursorIcon::Copy);
  click({150, 125});
  EXPECT_EQ(shape(0).fill, lm::Fill::solid(lm::Color::rgb(200, 0, 0)));
  EXPECT_EQ(shape(0).opacity, 0.5f);
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{id});
  EXPECT_FALSE(host.painter_);
  EXPECT_EQ(host.steps(), 1u);

  painter.keep = true;
  host.painter_ = painter;
  click({700, 400});  // beside every shape
  EXPECT_TRUE(host.painter_) << "kept";
}

// Opposite corners share a diagonal cursor. The inside of a shape sets none, which leaves the
// choice to the caller. A pen takes precedence over whatever lies under the pointer.
TEST_F(Manipulation, HoverCursorsAndTheClickCounter) {
  const std::uint64_t id = add_rect(host.deck_, {100, 100, 100, 50}).id;
  host.selected = {id};
  const struct {
    gui::Vec2 at;
    std::optional<gui::CursorIcon> cursor;
  } rows[] = {{{100, 100}, gui::CursorIcon::ResizeNwSe},      {{150, 100}, gui::CursorIcon::ResizeVertical},
              {{200, 100}, gui::CursorIcon::ResizeNeSw},      {{200, 125}, gui::CursorIcon::ResizeHorizontal},
              {{200, 150}, gui::CursorIcon::ResizeNwSe},      {{150, 125}, std::nullopt}};
  for (const auto& r : rows) EXPECT_EQ(frame(screen(r.at), false, false), r.cursor) << r.at.x << "," << r.at.y;
  host.pen_ = 1;
  EXPECT_EQ(frame(screen({150, 125}), false, false), gui::CursorIcon::Crosshair);
  host.pen_.reset();

  // The time and place of the last press are set to match the next one, so it counts as a repeat
  // and not as a first click. 255 is the most that eight bits hold; one more would wrap round to
  // 0.
  state.click_count = 255;
  state.last_press_time = time;
  state.last_press_pos = screen({150, 125});
  press({150, 125});
  EXPECT_EQ(state.click_count, 255) << "the counter saturates";
}

}  // namespace
}  // namespace lumivo_canvas::testing
