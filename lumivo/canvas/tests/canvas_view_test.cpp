// The canvas view: fit zoom with its 36-pixel margin, zoom and pan input
// and the 40-pixel pan limit, the secondary click, the selection keys, and
// whole headless frames of the canvas in a window.

#include <imgui.h>

#include <cmath>

#include "lumivo/canvas/canvas_view.hpp"
#include "lumivo/canvas/tests/editor_fixture.hpp"
#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/platform/tests/allocation_cap.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

const gui::Vec2 kSlide{960, 540};

// Across, (1000 - 72) / 960 is about 0.967; down, (600 - 72) / 540 is about 0.978. The smaller
// quotient wins, as the larger would leave less than 36 pixels at the left and right. Drawn at it
// the slide is 928 by 522 pixels, which leaves 36 pixels across and 39 down.
TEST(CanvasZoom, FitLeavesThirtySixPixelsOnTheTighterAxis) {
  const gui::Rect area{{0, 0}, {1000, 600}};
  const float fit = fit_zoom_for(area, kSlide);
  EXPECT_FLOAT_EQ(fit, (1000.0f - 72) / 960);
  ZoomPan zp;
  const CanvasView v = place_slide(area, kSlide, zp, fit, {});
  EXPECT_NEAR(v.origin.x, 36, 1e-3);
  EXPECT_NEAR(v.origin.y, (600 - 540 * fit) / 2, 1e-3) << "centred on the other axis";
  // 60 - 72 is negative and gives no usable zoom, so the result is held at 0.05. In the next check
  // the height's quotient is NaN and must not displace the width's.
  EXPECT_FLOAT_EQ(fit_zoom_for({{0, 0}, {60, 600}}, kSlide), 0.05f) << "narrower than 72 + 0.05 W";
  EXPECT_FLOAT_EQ(fit_zoom_for({{0, 0}, {1000, 600}}, {960, std::nanf("")}), (1000.0f - 72) / 960)
      << "a height quotient that is no number";
}

// The limit is half of what the drawn slide exceeds the area by, plus 40: (1000 - 800) / 2 + 40 =
// 140 and (840 - 800) / 2 + 40 = 60. At 600 pixels the slide fits across, so no pan is left.
// place_slide writes the limited pan back into the ZoomPan, where the test reads it.
TEST(CanvasZoom, PanLimitIsFortyPixelsPastTheEdge) {
  const gui::Rect area{{0, 0}, {800, 2000}};
  const struct {
    float drawn_width;
    float limit;
  } rows[] = {{1000, 140}, {600, 0}, {840, 60}};
  for (const auto& r : rows) {
    // The zooms run from 0.625 to about 1.04, above the 0.5 passed as fit. So the zero for 600
    // comes from the width, not from the rule that a slide below fit is centred.
    ZoomPan zp{r.drawn_width / 960, {500, 0}};
    place_slide(area, kSlide, zp, 0.5f, {});
    EXPECT_NEAR(zp.pan.x, r.limit, 1e-3) << r.drawn_width;
    zp.pan = {-500, 0};
    place_slide(area, kSlide, zp, 0.5f, {});
    EXPECT_NEAR(zp.pan.x, -r.limit, 1e-3) << r.drawn_width;
  }
}

TEST(CanvasZoom, CtrlWheelZoomsScrollPansOnlyWhenZoomedIn) {
  const gui::Rect area{{0, 0}, {1000, 600}};
  const float fit = fit_zoom_for(area, kSlide);
  ZoomPan zp;
  place_slide(area, kSlide, zp, fit, {.hovered = true, .scroll = {0, 30}});
  EXPECT_EQ(zp.pan, (gui::Vec2{0, 0})) << "at fit the wheel does not pan";
  place_slide(area, kSlide, zp, fit, {.hovered = true, .factor = 2});
  ASSERT_TRUE(zp.manual_zoom);
  EXPECT_FLOAT_EQ(*zp.manual_zoom, fit * 2);
  // At twice fit the slide is 1856 by 1044 pixels, so the pan limits are 468 and 262, and a scroll
  // of (-20, 30) goes in unshortened.
  place_slide(area, kSlide, zp, fit, {.hovered = true, .scroll = {-20, 30}});
  EXPECT_EQ(zp.pan, (gui::Vec2{-20, 30}));
  place_slide(area, kSlide, zp, fit, {.hovered = true, .scroll = {0, 30}, .command = true});
  EXPECT_EQ(zp.pan, (gui::Vec2{-20, 30})) << "Ctrl: the wheel zooms, it does not pan";
  place_slide(area, kSlide, zp, fit, {.hovered = false, .factor = 0.1f});
  EXPECT_FLOAT_EQ(*zp.manual_zoom, fit * 2) << "not over the canvas";
  // zp carries over from step to step: 2 * 0.4 is 0.8 times fit, so the pan is dropped. The last
  // step multiplies that zoom by 1000 and meets the ceiling of 8.
  place_slide(area, kSlide, zp, fit, {.hovered = true, .factor = 0.4f});
  EXPECT_EQ(zp.pan, (gui::Vec2{0, 0})) << "below fit the slide is centred again";
  place_slide(area, kSlide, zp, fit, {.hovered = true, .factor = 1000});
  EXPECT_FLOAT_EQ(*zp.manual_zoom, 8.0f);
}

using CanvasInput = EditorTest;

// (150, 125) is the middle of the first rectangle, (350, 125) that of the second, and (700, 400)
// lies on neither. A hit on a selected shape leaves the selection alone, a hit on another replaces
// it, and a miss empties it.
TEST_F(CanvasInput, SecondaryClickKeepsASelectedShapeAndAlwaysEndsEditing) {
  const std::uint64_t a = add_rect(host.deck_, {100, 100, 100, 50}).id;
  const std::uint64_t b = add_rect(host.deck_, {300, 100, 100, 50}).id;
  host.selected = {a, b};
  host.begin_text_edit(a, std::nullopt, true);
  // Set again so that the click meets two selected shapes, whatever starting the edit did to the
  // selection.
  host.selected = {a, b};
  secondary_click(host, {150, 125}, 1);
  EXPECT_EQ(host.selected, (std::vector<std::uint64_t>{a, b}));
  EXPECT_FALSE(host.edit);
  host.selected = {a};
  secondary_click(host, {350, 125}, 1);
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{b});
  secondary_click(host, {700, 400}, 1);
  EXPECT_TRUE(host.selected.empty());
}

class CanvasKeys : public EditorTest {
 protected:
  // canvas_keys takes the events it uses out of the list, so the list returned here holds what it
  // left for others. The modifiers go in twice, on each event and as an argument of the call.
  std::vector<gui::Event> keys(std::vector<gui::Key> list, gui::Modifiers m = {}) {
    std::vector<gui::Event> events;
    for (gui::Key k : list) events.push_back(gui::KeyEvent{k, std::nullopt, true, false, m});
    canvas_keys(host, events, m, 20);
    return events;
  }
};

TEST_F(CanvasKeys, ArrowsChangeTheSlideWithoutASelectionAndNudgeWithOne) {
  host.deck_.slides.push_back(host.deck_.slides[0]);
  host.current = 1;
  const auto rest = keys({gui::Key::ArrowLeft, gui::Key::Tab});
  // The key queues a command and leaves host.current alone, so the test moves current itself. If
  // Tab were handled at once, it would act on the slide that is being left.
  EXPECT_EQ(host.commands, (decltype(host.commands){{command_code::kGoToSlide, 0}}));
  ASSERT_EQ(rest.size(), 1u) << "Tab waits for the slide Arrow Left goes to";
  host.current = 0;  // the command ran
  keys({gui::Key::PageDown});
  EXPECT_EQ(host.commands, (decltype(host.commands){{command_code::kGoToSlide, 0}, {command_code::kGoToSlide, 1}}));
  host.current = 1;  // and that one too

  const std::uint64_t s = add_rect(host.deck_, {100, 100, 100, 50}, 1).id;
  auto& locked = add_rect(host.deck_, {300, 100, 100, 50}, 1);
  locked.locked = true;
  host.selected = {s, locked.id};
  // Right and Down move by 1, Left with Shift by 10, so x goes 100, 101, 91 and y ends at 101. The
  // three presses leave three all-ones entries in keyed, yet one undo step.
  keys({gui::Key::ArrowRight, gui::Key::ArrowDown});
  keys({gui::Key::ArrowLeft}, gui::Modifiers::from_keys(false, false, true));
  EXPECT_EQ(shape(0).frame.x, 100 + 1 - 10);
  EXPECT_EQ(shape(0).frame.y, 101);
  EXPECT_EQ(shape(1).frame.x, 300) << "locked shapes stay";
  EXPECT_EQ(host.keyed, (std::vector<std::uint64_t>(3, ~std::uint64_t(0))));
  EXPECT_EQ(host.steps(), 1u) << "nudges in a row are one step";

  const auto left = keys({gui::Key::ArrowLeft}, gui::Modifiers::from_keys(false, true, false));
  EXPECT_EQ(left.size(), 1u) << "with Ctrl the arrows are not the canvas's";
  EXPECT_EQ(shape(0).frame.x, 91);
}

// Presses that go on through the slides in one frame (held, or pressed
// while the program was busy) go the whole way in one command, each from
// the slide the one before left, up to a key that is not one of them.
TEST_F(CanvasKeys, PressesThroughTheSlidesInOneFrameAllCount) {
  for (int i = 0; i < 5; ++i) host.deck_.slides.push_back(host.deck_.slides[0]);
  const struct {
    std::size_t from;
    std::vector<gui::Key> keys;
    std::size_t to;
    std::size_t left;  // events waiting for the next frame
    const char* why;
  } rows[] = {
      {0, {gui::Key::PageDown, gui::Key::PageDown, gui::Key::PageDown}, 3, 0, "three Page Down"},
      {4, {gui::Key::PageDown, gui::Key::PageDown, gui::Key::PageDown}, 5, 0, "the last slide holds"},
      {1, {gui::Key::PageUp, gui::Key::PageUp, gui::Key::PageDown}, 1, 0, "the first slide holds, then one on"},
      {2, {gui::Key::ArrowRight, gui::Key::PageDown, gui::Key::ArrowDown, gui::Key::Tab, gui::Key::PageDown}, 5, 2,
       "arrows among them; Tab and what follows wait"},
  };
  // In the third row two Page Up go from 1 to 0 and stay there, then Page Down goes to 1; the
  // command is sent although it names the slide the row began with. In the last row the slides go
  // 2, 3, 4, 5 before Tab ends the run.
  for (const auto& r : rows) {
    host.commands.clear();
    host.current = r.from;
    std::vector<gui::Event> events;
    for (gui::Key k : r.keys) {
      events.push_back(gui::KeyEvent{k, std::nullopt, true, false, {}});
      events.push_back(gui::KeyEvent{k, std::nullopt, false, false, {}});
    }
    // The result is the index of the first event that waits. With Tab and Page Down left, a press
    // and a release each, four events remain.
    const std::size_t from = canvas_keys(host, events, {}, 20);
    EXPECT_EQ(host.commands, (decltype(host.commands){{command_code::kGoToSlide, r.to}})) << r.why;
    EXPECT_EQ(events.size() - from, r.left * 2) << r.why;
  }
}

TEST_F(CanvasKeys, TabCyclesEnterEditsDeleteQueuesEscapeClears) {
  const std::uint64_t a = add_rect(host.deck_, {100, 100, 100, 50}).id;
  auto& picture = add_rect(host.deck_, {300, 100, 100, 50});
  picture.kind.v = lm::Kind::Picture{"p.png", {}};
  const std::uint64_t b = picture.id;
  const std::uint64_t c = add_rect(host.deck_, {500, 100, 100, 50}).id;
  host.selected = {c};
  keys({gui::Key::Tab});
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{a}) << "after the topmost comes the first";
  keys({gui::Key::Tab}, gui::Modifiers::from_keys(false, false, true));
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{c});
  // With no selected shape on the slide there is no place to step back from, so even Shift+Tab
  // begins with the first shape.
  host.selected = {999};
  keys({gui::Key::Tab}, gui::Modifiers::from_keys(false, false, true));
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{a}) << "an id not on the slide counts as none";

  host.selected = {b};
  const auto left = keys({gui::Key::Enter});
  EXPECT_FALSE(host.edit) << "a picture has no text to edit";
  EXPECT_EQ(left.size(), 1u);
  keys({gui::Key::Delete});
  EXPECT_EQ(host.commands.back(), (std::pair<std::uint8_t, std::optional<std::uint64_t>>{command_code::kDelete, std::nullopt}));

  host.pen_ = 2;
  host.painter_ = PainterFormat{};
  keys({gui::Key::Escape});
  EXPECT_TRUE(host.selected.empty());
  EXPECT_FALSE(host.pen_);
  EXPECT_FALSE(host.painter_);

  host.selected = {a};
  // Once Enter has begun the edit, canvas_keys must leave the rest of the list alone, or text
  // typed in the same frame would not reach the editor.
  std::vector<gui::Event> events{gui::KeyEvent{gui::Key::Enter, std::nullopt, true, false, {}}, gui::TextEvent{"Hi"}};
  canvas_keys(host, events, {}, 20);
  ASSERT_TRUE(host.edit) << "Enter starts editing a plain shape";
  EXPECT_EQ(events.size(), 1u) << "the text is the editor's";
}

TEST_F(CanvasKeys, TypingOnASelectedShapeStartsEditingWithTheText) {
  const std::uint64_t a = add_rect(host.deck_, {100, 100, 100, 50}).id;
  host.selected = {a};
  // Here the text itself starts the edit. It goes into the shape and out of the list; left there,
  // it could be inserted a second time.
  std::vector<gui::Event> events{gui::TextEvent{"Ja"}};
  canvas_keys(host, events, {}, 20);
  ASSERT_TRUE(host.edit);
  EXPECT_EQ(shape(0).text->plain_text(), "Ja");
  EXPECT_TRUE(events.empty());
}

// The canvas in a real (headless) window frame: the region takes the
// pointer, the view is stored, the slide and the handles are painted.
TEST_F(CanvasInput, WholeFramesInAWindow) {
  const std::uint64_t a = add_rect(host.deck_, {100, 100, 100, 50}).id;
  struct Window : gui::App {
    FakeEditor* host = nullptr;
    CanvasState* state = nullptr;
    int vertices = 0;
    void update(gui::Frame& f) override {
      f.ui();
      gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect& area) {
        canvas(f, area, *host, *state, true);
        vertices = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      });
    }
  } w;
  w.host = &host;
  w.state = &state;
  const auto run = [&] {
    ctx->request_repaint();
    ctx->run_once(w, false);
  };
  // This frame has to come before any pointer input, because it stores the view that turns slide
  // points into screen points.
  run();
  const CanvasView v = state.view;
  EXPECT_GT(v.zoom, 0.5f);
  EXPECT_EQ(host.canvas_id, state.canvas_id);
  EXPECT_NE(state.canvas_id, 0u);
  auto* hb = ctx->headless_backend();
  hb->click(gui::kRootViewport, v.to_screen({150, 125}));
  run();
  EXPECT_EQ(host.selected, std::vector<std::uint64_t>{a});
  // Taken after the click, so the selection's handles are in both counts and the grid alone makes
  // the difference.
  const int without = w.vertices;
  host.prefs.grid = true;
  run();
  EXPECT_GT(w.vertices, without) << "the grid adds lines";

  // A drag in real events: one step, the shape where the pointer went. A
  // second apart from the click, so it is no double click.
  hb->advance(1.0);
  hb->push(gui::kRootViewport, gui::PointerMovedEvent{v.to_screen({150, 125})});
  hb->push(gui::kRootViewport, gui::PointerButtonEvent{v.to_screen({150, 125}), gui::PointerButton::Primary, true});
  run();
  EXPECT_TRUE(state.drag) << "the press started a move";
  // Five moves of 10 slide units, a frame each, take the pointer from 150 to 200, and so the shape
  // from x 100 to 150. The frames in between must not add undo steps.
  for (int i = 1; i <= 5; ++i) {
    hb->push(gui::kRootViewport, gui::PointerMovedEvent{v.to_screen({150.0f + 10 * i, 125})});
    run();
  }
  hb->push(gui::kRootViewport, gui::PointerButtonEvent{v.to_screen({200, 125}), gui::PointerButton::Primary, false});
  run();
  EXPECT_NEAR(shape(0).frame.x, 150, 0.01);
  EXPECT_EQ(host.steps(), 1u);
}

// Memory that does not suffice for a key's undo step (a copy of a text of
// many lines) nor for laying that text out again: the key ends, the window
// is told so, the text stays as it was, and the frame runs to its end. With
// the memory, the same key goes in.
TEST_F(CanvasInput, MemoryThatDoesNotSufficeEndsTheKeyNotTheFrame) {
  lm::Shape& box = add_rect(host.deck_, {100, 100, 300, 200});
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "Zeile\n";
  box.text = lm::TextBody::from_plain_text(lines, {});
  const lm::TextBody before = *box.text;
  host.begin_text_edit(box.id, std::nullopt, true);
  struct Window : gui::App {
    FakeEditor* host = nullptr;
    CanvasState* state = nullptr;
    void update(gui::Frame& f) override {
      f.ui();
      gui::CentralPanel().inner_margin({}).show(f, [&](const gui::Rect& area) { canvas(f, area, *host, *state, true); });
    }
  } w;
  w.host = &host;
  w.state = &state;
  const auto run = [&] {
    ctx->request_repaint();
    ctx->run_once(w, false);
  };
  run();
  {
    // 1 MiB is about 52 bytes for each of the 20,000 lines. The cap has a block of its own, so
    // that it is lifted before the checks and the second key.
    platform::testing::AllocationCap cap(1 << 20);
    ctx->headless_backend()->type_text(gui::kRootViewport, "x");
    run();
  }
  EXPECT_EQ(host.out_of_memory_reports, 1);
  EXPECT_TRUE(host.undo.empty());
  EXPECT_EQ(shape(0).text, before);
  // The report count staying at 1 shows that this key met no shortage. The caret is still at the
  // end, so x lands behind the last line break.
  ctx->headless_backend()->type_text(gui::kRootViewport, "x");
  run();
  EXPECT_EQ(host.out_of_memory_reports, 1);
  EXPECT_EQ(shape(0).text->plain_text(), lines + "x");
}

// The notes field serves each slide in turn. Its words typed and deleted on
// one slide, and the next slide current while it keeps the keys (as after a
// new slide made with Ctrl+M), undo in it never brings them back into the
// notes of the other slide.
TEST_F(CanvasInput, UndoInTheNotesStaysWithTheirSlide) {
  host.deck_.slides.push_back(host.deck_.slides[0]);
  // The copy carries the first slide's id, so it gets another one to keep the two distinct.
  host.deck_.slides[1].id = host.deck_.slides[0].id + 100;
  struct Window : gui::App {
    FakeEditor* host = nullptr;
    void update(gui::Frame& f) override { notes_panel(f, *host); }
  } w;
  w.host = &host;
  auto* hb = ctx->headless_backend();
  const auto run = [&](int n = 1) {
    for (int i = 0; i < n; ++i) {
      ctx->request_repaint();
      ctx->run_once(w, false);
    }
  };
  const gui::Modifiers ctrl = gui::Modifiers::from_keys(false, true, false);
  run();
  gui::focus_text_input(*ctx, "##notizen");
  run();
  hb->type_text(gui::kRootViewport, "Geheim");
  run(2);
  ASSERT_EQ(host.deck_.slides[0].notes, "Geheim");
  // Selecting everything and deleting it empties the notes, but the word can still be in the
  // field's undo history when the slide changes.
  hb->press_key(gui::kRootViewport, gui::Key::A, ctrl);
  hb->press_key(gui::kRootViewport, gui::Key::Backspace);
  run(2);
  ASSERT_EQ(host.deck_.slides[0].notes, "");
  host.current = 1;
  run();
  // Without the focus Ctrl+Z would not reach the field, and the checks below would pass without
  // testing anything.
  ASSERT_TRUE(gui::text_input_has_focus(*ctx, "##notizen"));
  // One undo could bring the deleted word back and a later one remove it again, so the notes are
  // checked after each press, not just at the end.
  for (int i = 0; i < 3; ++i) {
    hb->press_key(gui::kRootViewport, gui::Key::Z, ctrl);
    run(2);
    EXPECT_EQ(host.deck_.slides[1].notes, "") << "undo " << i << ": the first slide's notes came into the second's";
  }
  EXPECT_EQ(host.deck_.slides[0].notes, "");
}

}  // namespace
}  // namespace lumivo_canvas::testing
