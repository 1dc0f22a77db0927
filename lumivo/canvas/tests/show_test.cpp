// The slide show as a state machine over injected time and input: click
// steps and slides, the end screen, looping and kiosks, typed slide
// numbers, blank screens, tools and ink, the control bar, links, automatic
// advance and the rehearsal's times.

#include <gtest/gtest.h>

#include "lumivo/canvas/audience.hpp"
#include "lumivo/canvas/show.hpp"
#include "lumivo/canvas/tests/fake_editor.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

const gui::Rect kWindow{{0, 0}, {960, 540}};  // the slide at scale 1

// Tops up the blank deck to the wanted number of slides. Added slides take their ids from the
// deck, which matters for the rehearsal test, where times are kept by slide id.
lm::Deck deck_of(std::size_t slides) {
  lm::Deck deck = blank_deck();
  while (deck.slides.size() < slides) {
    lm::Slide s;
    s.id = deck.new_id();
    deck.slides.push_back(s);
  }
  return deck;
}

// Starts on a click, so each one in a slide's list makes a click step of its own.
lm::Anim on_click(std::uint64_t shape) {
  lm::Anim a;
  a.shape = shape;
  a.start = lm::Start::OnClick;
  a.duration = 1;
  return a;
}

// Puts all keys into a single frame, in order and with the same Command state, so one step_show
// call has to work through the whole list.
ShowInput keys(std::initializer_list<gui::Key> list, bool command = false) {
  ShowInput in;
  for (gui::Key k : list) in.keys.push_back({k, command});
  return in;
}

// Sets only the finished click, not the pressed or held state that drawing ink relies on.
ShowInput click_at(gui::Vec2 p) {
  ShowInput in;
  in.pointer = p;
  in.primary_click = true;
  return in;
}

// If no show can start, this records a failure and hands back a default state, so that the caller
// does not read an empty optional.
ShowState show_at(const lm::Deck& deck, std::uint64_t start, double now = 10) {
  auto s = new_show(deck, start, false, now);
  EXPECT_TRUE(s);
  return s ? *s : ShowState{};
}

TEST(SlideShow, ClickStepsComeBeforeTheNextSlideAndBackShowsThemFinished) {
  lm::Deck deck = deck_of(2);
  deck.slides[0].anims = {on_click(1), on_click(2), on_click(3)};
  deck.slides[1].transition.kind = lm::TransitionKind::Checker;
  ShowState s = show_at(deck, 0);
  for (int i = 1; i <= 3; ++i) {
    s.advance(deck, 10 + i);
    EXPECT_EQ(s.step, std::uint64_t(i));
    EXPECT_EQ(s.current, 0u);
  }
  // Going back from step 3 to 2 dates the step 100 seconds before now, 20 - 100 = -80, so
  // animations lasting one second are long over.
  s.back(deck.slides, 20);
  EXPECT_EQ(s.step, 2u);
  EXPECT_EQ(s.step_time, -80) << "the remaining steps show finished at once";
  // The first of these calls plays the third step again; only the second one leaves the slide.
  s.advance(deck, 21);
  s.advance(deck, 22);
  EXPECT_EQ(s.current, 1u) << "the fourth forward step";
  EXPECT_EQ(s.step, 0u);
  EXPECT_TRUE(s.transition.active);
  EXPECT_EQ(s.transition.from, 0u);
  s.back(deck.slides, 30);
  EXPECT_EQ(s.current, 0u);
  EXPECT_EQ(s.step, 3u) << "the previous slide fully built";
  EXPECT_FALSE(s.transition.active) << "back shows no transition";
}

TEST(SlideShow, TheEndScreenAndLooping) {
  lm::Deck deck = deck_of(3);
  deck.slides[2].hidden = true;
  ShowState s = show_at(deck, 0);
  s.back(deck.slides, 11);
  EXPECT_EQ(s.current, 0u) << "back from the first slide does nothing";
  s.advance(deck, 12);
  EXPECT_EQ(s.current, 1u);
  s.advance(deck, 13);
  EXPECT_TRUE(s.ended) << "the last visible slide leads to the end screen";
  // Back from the end screen returns to slide 1, the last visible one, and passes over hidden
  // slide 2.
  s.back(deck.slides, 14);
  EXPECT_FALSE(s.ended);
  EXPECT_EQ(s.current, 1u);
  s.advance(deck, 15);
  EXPECT_TRUE(step_show(s, deck, keys({gui::Key::Space}), kWindow, 16).end) << "forward at the end screen ends";

  // Runs once with looping alone and once with the kiosk alone. Slide 2 is still hidden, so a show
  // started at slide 1 is already on its last visible slide and has to wrap around.
  for (bool kiosk : {false, true}) {
    deck.show = {!kiosk, kiosk};
    ShowState l = show_at(deck, 1);
    l.advance(deck, 12);
    EXPECT_FALSE(l.ended);
    EXPECT_EQ(l.current, 0u) << (kiosk ? "kiosk" : "looped") << ": on with the first visible slide";
  }
}

TEST(SlideShow, FindVisibleSlideAndWhereAShowStarts) {
  lm::Deck deck = deck_of(5);
  // Only slides 2 and 3 stay visible. The search includes the index it starts from, so 3 finds
  // itself in both directions, and a start past the end, such as 9, is still valid when searching
  // backwards.
  deck.slides[0].hidden = deck.slides[1].hidden = deck.slides[4].hidden = true;
  const struct {
    std::size_t index;
    bool forward;
    std::optional<std::size_t> want;
  } rows[] = {{0, true, 2}, {3, true, 3}, {4, true, std::nullopt}, {9, false, 3}, {1, false, std::nullopt}, {3, false, 3}};
  for (const auto& r : rows) EXPECT_EQ(find_visible_slide(deck.slides, r.index, r.forward), r.want) << r.index;
  // A start on a hidden slide looks forward first, from 0 to 2. From 4 nothing follows, so the
  // search turns back and finds 3.
  EXPECT_EQ(show_at(deck, 0).current, 2u);
  EXPECT_EQ(show_at(deck, 4).current, 3u) << "none after it: the last before it";
  for (auto& s : deck.slides) s.hidden = true;
  EXPECT_FALSE(new_show(deck, 0, false, 0)) << "every slide hidden: no show";
  EXPECT_FALSE(new_show(lm::Deck{}, 0, false, 0)) << "no slides";
}

TEST(SlideShow, TypedSlideNumbers) {
  lm::Deck deck = deck_of(12);
  deck.slides[11].hidden = true;
  // Typed numbers count from 1 while want is an index, so 12 leads to index 11. Every row starts
  // at index 3; an expected 3 therefore means that nothing moved.
  const struct {
    std::initializer_list<gui::Key> keys;
    std::uint64_t want;
    const char* why;
  } rows[] = {
      {{gui::Key::Num1, gui::Key::Num2, gui::Key::Enter}, 11, "12 jumps, even to a hidden slide"},
      {{gui::Key::Num1, gui::Key::X, gui::Key::Num2, gui::Key::Enter}, 1, "another key starts the number again"},
      {{gui::Key::Enter}, 4, "Enter alone advances"},
      {{gui::Key::Num0, gui::Key::Enter}, 3, "0 is no slide"},
      {{gui::Key::Num9, gui::Key::Num9, gui::Key::Enter}, 3, "past the last slide"},
  };
  for (const auto& r : rows) {
    ShowState s = show_at(deck, 3);
    step_show(s, deck, keys(r.keys), kWindow, 20);
    EXPECT_EQ(s.current, r.want) << r.why;
    EXPECT_TRUE(s.goto_digits.empty()) << r.why;
  }
  ShowState s = show_at(deck, 3);
  // One digit per frame shows that the number is kept between calls, and that its length is capped
  // however long the key is pressed.
  for (int i = 0; i < 25; ++i) step_show(s, deck, keys({gui::Key::Num1}), kWindow, 20);
  EXPECT_EQ(s.goto_digits.size(), kMaxGotoDigits) << "the number stops growing";
  // Enter still consumes the rejected number: it neither jumps nor falls back to the plain advance
  // that Enter gives without digits.
  step_show(s, deck, keys({gui::Key::Enter}), kWindow, 21);
  EXPECT_EQ(s.current, 3u) << "too large a number is dropped";
}

TEST(SlideShow, BlankScreens) {
  lm::Deck deck = deck_of(3);
  ShowState s = show_at(deck, 0);
  step_show(s, deck, keys({gui::Key::B}), kWindow, 11);
  EXPECT_TRUE(s.blank);
  EXPECT_EQ(s.blank_color, (gui::Color32{0, 0, 0, 255}));
  // While the screen is blank, either letter only switches it off; the colour is chosen only when
  // going from the slide to a blank screen.
  step_show(s, deck, keys({gui::Key::W}), kWindow, 12);
  EXPECT_FALSE(s.blank) << "B then W: off, not white";
  step_show(s, deck, keys({gui::Key::Comma}), kWindow, 13);
  EXPECT_EQ(s.blank_color, (gui::Color32{255, 255, 255, 255}));
  step_show(s, deck, keys({gui::Key::Enter}), kWindow, 14);
  EXPECT_TRUE(s.blank) << "Enter on a blank screen does nothing";
  step_show(s, deck, keys({gui::Key::ArrowRight}), kWindow, 15);
  EXPECT_FALSE(s.blank);
  EXPECT_EQ(s.current, 0u) << "a forward key on a blank screen only removes it";
  // The same rule for the pointer: a click on a blank screen uncovers the slide and is used up by
  // that.
  step_show(s, deck, keys({gui::Key::Period}), kWindow, 16);
  step_show(s, deck, click_at({500, 300}), kWindow, 17);
  EXPECT_FALSE(s.blank);
  EXPECT_EQ(s.current, 0u);
}

TEST(SlideShow, ToolKeysAndEscape) {
  lm::Deck deck = deck_of(2);
  ShowState s = show_at(deck, 0);
  // The second argument holds Command. The same shortcut picks the pen up and puts it down again.
  step_show(s, deck, keys({gui::Key::P}, true), kWindow, 11);
  EXPECT_EQ(s.tool, ShowTool::Pen);
  step_show(s, deck, keys({gui::Key::P}, true), kWindow, 12);
  EXPECT_EQ(s.tool, ShowTool::Arrow) << "Command+P twice";
  step_show(s, deck, keys({gui::Key::L}, true), kWindow, 13);
  EXPECT_EQ(s.tool, ShowTool::Laser);
  EXPECT_FALSE(step_show(s, deck, keys({gui::Key::Escape}), kWindow, 14).end) << "Escape first puts the tool down";
  EXPECT_EQ(s.tool, ShowTool::Arrow);
  EXPECT_TRUE(step_show(s, deck, keys({gui::Key::Escape}), kWindow, 15).end);
  // The state is still usable after end was reported: step_show only returns the wish to end, and
  // leaves it to the caller to finish the show.
  EXPECT_TRUE(step_show(s, deck, keys({gui::Key::Q}, true), kWindow, 16).end);
  EXPECT_FALSE(step_show(s, deck, keys({gui::Key::Q}), kWindow, 17).end) << "Q alone does nothing";
  EXPECT_EQ(s.current, 0u) << "neither P with Command nor Q advances";
}

TEST(SlideShow, InkIsDrawnOnTheSlideAndErased) {
  lm::Deck deck = deck_of(2);
  ShowState s = show_at(deck, 0);
  s.tool = ShowTool::Pen;
  ShowInput in;
  in.pointer = gui::Vec2{100, 100};
  // The press begins the stroke and the held button extends it, so the next frame keeps
  // primary_held but clears primary_pressed; otherwise a second stroke would begin.
  in.primary_pressed = in.primary_held = true;
  step_show(s, deck, in, {{0, 0}, {1920, 1080}}, 11);  // the slide at scale 2
  in.primary_pressed = false;
  in.pointer = gui::Vec2{300, 100};
  step_show(s, deck, in, {{0, 0}, {1920, 1080}}, 12);
  ASSERT_EQ(s.strokes.size(), 1u);
  // Points are divided by the scale of 2, so ink keeps its place on the slide whatever the
  // window's size.
  EXPECT_EQ(s.strokes[0].points, (std::vector<gui::Vec2>{{50, 50}, {150, 50}})) << "slide points";
  EXPECT_FALSE(s.strokes[0].highlighter);
  EXPECT_EQ(s.current, 0u) << "drawing does not advance";

  // Each stroke holds its points, its slide and the highlighter flag. The third has the same point
  // as the first but lies on slide 1, so it must survive erasing on slide 0.
  s.strokes = {{{{0, 0}, {100, 0}}, 0, false}, {{{300, 300}}, 0, true}, {{{0, 0}}, 1, false}};
  // (50, 0) is 50 points away from both ends of the first stroke, too far to hit either.
  erase_ink_strokes_at(s.strokes, 0, {50, 0});
  EXPECT_EQ(s.strokes.size(), 3u) << "only points count, not the segment between them";
  // The distance to (0, 0) is the root of 50, about 7.07, which is within the eraser's reach.
  erase_ink_strokes_at(s.strokes, 0, {5, 5});
  EXPECT_EQ(s.strokes.size(), 2u) << "a point 7 points away";
  EXPECT_EQ(s.strokes[0].points.front(), (gui::Vec2{300, 300}));
  step_show(s, deck, keys({gui::Key::E}), kWindow, 13);
  ASSERT_EQ(s.strokes.size(), 1u) << "E erases the current slide's ink";
  EXPECT_EQ(s.strokes[0].slide, 1u);
  EXPECT_EQ(s.current, 0u) << "and does not advance";
}

TEST(SlideShow, ControlBarSlotsAndItsRest) {
  lm::Deck deck = deck_of(3);
  // One click step on the middle slide lets forward and back show up as step 1 and 0 without a
  // change of slide.
  deck.slides[1].anims = {on_click(1)};
  ShowState s = show_at(deck, 1);
  // The bar's slots are 38 wide, counted from left: 80 / 38 falls into slot 2, the pen, and 180 /
  // 38 into slot 4, the laser.
  const float left = kWindow.min.x + 24, y = kWindow.max.y - 40;
  // Set by hand, because the bar takes clicks only while the pointer has moved recently.
  s.last_pointer_move = 20;
  step_show(s, deck, click_at({left + 38.0f, y}), kWindow, 21);
  EXPECT_EQ(s.step, 1u) << "38.0: slot 1, forward";
  step_show(s, deck, click_at({left + 37.9f, y}), kWindow, 22);
  EXPECT_EQ(s.step, 0u) << "37.9: slot 0, back";
  step_show(s, deck, click_at({left + 80, y}), kWindow, 23);
  EXPECT_EQ(s.tool, ShowTool::Pen);
  step_show(s, deck, click_at({left + 80, y}), kWindow, 24);
  EXPECT_EQ(s.tool, ShowTool::Arrow);
  step_show(s, deck, click_at({left + 180, y}), kWindow, 25);
  EXPECT_EQ(s.tool, ShowTool::Laser);
  s.tool = ShowTool::Arrow;
  step_show(s, deck, click_at({left + 38.0f, y}), kWindow, 29);
  EXPECT_EQ(s.current, 1u);
  EXPECT_EQ(s.step, 1u) << "three seconds of rest: the bar is gone, the click advances";
}

TEST(SlideShow, KioskTakesOnlyEscapeAndAdvancesAfterFivePlusOneSeconds) {
  lm::Deck deck = deck_of(3);
  deck.show.kiosk = true;
  ShowState s = show_at(deck, 0, 10);
  step_show(s, deck, keys({gui::Key::Space, gui::Key::ArrowRight}), kWindow, 11);
  step_show(s, deck, click_at({500, 300}), kWindow, 12);
  EXPECT_EQ(s.current, 0u) << "keys and clicks do nothing";
  // The show began at 10, so exactly 6 seconds have passed; the slide changes only once that is
  // exceeded.
  step_show(s, deck, {}, kWindow, 16.0);
  EXPECT_EQ(s.current, 0u) << "6 s not yet passed";
  step_show(s, deck, {}, kWindow, 16.01);
  EXPECT_EQ(s.current, 1u);
  EXPECT_TRUE(step_show(s, deck, keys({gui::Key::Escape}), kWindow, 17).end);

  // An ordinary show, not a kiosk, where the slide sets its own time: 2 seconds plus 1.
  lm::Deck timed = deck_of(2);
  timed.slides[0].transition.after = 2;
  timed.slides[0].anims = {on_click(1)};
  ShowState t = show_at(timed, 0, 10);
  // Four seconds are more than the three needed, yet automatic advance waits until the last click
  // step has been played.
  step_show(t, timed, {}, kWindow, 14);
  EXPECT_EQ(t.current, 0u) << "a click step is still to come";
  // Playing the step restarts the clock at 20, so the slide is due at 23 and not counted from the
  // start of the show.
  t.advance(timed, 20);
  step_show(t, timed, {}, kWindow, 22.9);
  EXPECT_EQ(t.current, 0u);
  step_show(t, timed, {}, kWindow, 23.01);
  EXPECT_EQ(t.current, 1u) << "3 s after the last step began";
}

// The whole scheme has to match, which is why a text that merely begins with http does not count.
// A click on any other link text falls through to the normal advance. step_show opens nothing
// itself; it passes the link to the caller in its outcome.
TEST(SlideShow, WebAndMailLinksOpenOtherTextsAdvance) {
  const struct {
    const char* link;
    bool opens;
  } rows[] = {{"https://talvo.example/start", true}, {"http://example.com", true}, {"mailto:ana@example.com", true},
              {"httpd.conf", false},                  {"#slide=3", false},          {"javascript:alert(1)", false}};
  for (const auto& r : rows) {
    lm::Deck deck = deck_of(2);
    lm::Shape& shape = add_rect(deck, {100, 100, 200, 100});
    shape.link = r.link;
    ShowState s = show_at(deck, 0);
    const ShowOutcome out = step_show(s, deck, click_at({150, 150}), kWindow, 11);
    EXPECT_EQ(out.link.has_value(), r.opens) << r.link;
    EXPECT_EQ(s.current, r.opens ? 0u : 1u) << r.link;
  }
  lm::Deck deck = deck_of(2);
  lm::Shape& hidden = add_rect(deck, {100, 100, 200, 100});
  hidden.link = "https://example.com";
  hidden.hidden = true;
  ShowState s = show_at(deck, 0);
  EXPECT_FALSE(step_show(s, deck, click_at({150, 150}), kWindow, 11).link) << "hidden shapes are skipped";
}

TEST(SlideShow, StartAndFinishInTheWindowWithARehearsal) {
  FakeEditor host;
  host.deck_ = deck_of(3);
  host.deck_.slides[0].shapes.push_back({});
  host.edit = TextEditState{};
  std::optional<ShowState> show;
  ASSERT_TRUE(start_slide_show(host, show, 0, false, 100));
  EXPECT_FALSE(host.edit) << "starting ends text editing";
  // Times are collected only while timings holds a value, so the rehearsal is switched on after
  // the start and before the first advance.
  show->timings.emplace();
  show->advance(host.deck_, 102);
  show->advance(host.deck_, 107);
  // By now slide 0 had 100 to 102, slide 1 had 102 to 107 and slide 2 had 107 to 108. Finishing at
  // 110 adds the 2 seconds of the second visit to slide 1, giving 5 + 2 = 7.
  show->back(host.deck_.slides, 108);
  // Finishing also clears the optional, hands the times to the host, and returns whether full
  // screen has to be left.
  EXPECT_TRUE(finish_slide_show(host, show, 110)) << "full screen is left";
  EXPECT_FALSE(show);
  EXPECT_EQ(host.current, 1u) << "the editor shows the slide shown last";
  ASSERT_TRUE(host.rehearsal);
  const auto& ids = host.deck_.slides;
  EXPECT_EQ(*host.rehearsal, (std::vector<std::pair<std::uint64_t, float>>{{ids[0].id, 2}, {ids[1].id, 7}, {ids[2].id, 1}}))
      << "a slide shown twice sums its times, in order of first visit";

  ASSERT_TRUE(start_slide_show(host, show, 2, true, 200));
  EXPECT_FALSE(finish_slide_show(host, show, 201)) << "a windowed show stays in the window";
}

TEST(ShowTexts, MinutesAndSeconds) {
  // Minutes are not carried into hours: 4000 is 66 * 60 + 40, and 7507.9 needs three digits.
  // Fractions are cut off, not rounded, and negative times show as zero.
  const struct {
    double seconds;
    const char* want;
  } rows[] = {{65, "01:05"}, {4000, "66:40"}, {3725, "62:05"}, {125.7, "02:05"}, {7507.9, "125:07"},
              {-3, "00:00"}, {0.99, "00:00"}};
  for (const auto& r : rows) EXPECT_EQ(minutes_seconds(r.seconds), r.want) << r.seconds;
  FakeEditor host;
  EXPECT_EQ(rehearsal_text(host, 65, 4000), "Probelauf  01:05  ·  66:40");
}

}  // namespace
}  // namespace lumivo_canvas::testing
