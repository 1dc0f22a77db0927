// The input path as a queue: what one frame takes of it, that the program
// and ImGui see the same events, the frame after input, events handed back,
// and the text fields' share of a frame's keys (in order, up to a press that
// takes the focus away, Tab through the focus chain, no press under a
// pop-up).

#include <gtest/gtest.h>

#include <imgui.h>

#include "shared/gui/focus.hpp"
#include "shared/gui/headless.hpp"
#include "shared/gui/input_queue.hpp"
#include "shared/gui/tests/headless_harness.hpp"
#include "shared/gui/text_edit.hpp"
#include "shared/gui/widgets.hpp"

namespace gui {
namespace {

Event press(PointerButton b = PointerButton::Primary) { return PointerButtonEvent{{10, 10}, b, true, 1, {}}; }
Event release(PointerButton b = PointerButton::Primary) { return PointerButtonEvent{{10, 10}, b, false, 1, {}}; }
Event key(Key k, bool down = true) { return KeyEvent{k, std::nullopt, down, false, {}}; }
Event text(std::string t) { return TextEvent{std::move(t)}; }
Event ctrl_key(Key k, bool down = true) { return KeyEvent{k, std::nullopt, down, false, Modifiers::from_keys(false, true, false)}; }

// A window at the origin with a 100 x 100 button counting its clicks.
void button_window(int& clicks) {
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({400, 400});
  ImGui::Begin("w");
  if (ImGui::Button("b", {100, 100})) ++clicks;
  ImGui::End();
}

TEST(InputQueue, AFrameEndsBeforeAnEventItWouldMergeWithOrLetOvertakeAnEarlierOne) {
  const Event repeat = KeyEvent{Key::ArrowDown, std::nullopt, true, true, {}};
  const Event wheel = WheelEvent{{0, -1}, {}};
  const struct {
    std::vector<Event> queue;
    std::size_t taken;
    const char* what;
  } cases[] = {
      {{}, 0, "nothing"},
      {{key(Key::A), text("a"), key(Key::A, false), key(Key::B), text("b"), key(Key::B, false)}, 6, "typing"},
      {{key(Key::A), text("a"), key(Key::A, false), key(Key::A), text("a"), key(Key::A, false)}, 3,
       "a key's second press"},
      {{key(Key::PageDown), key(Key::PageDown, false), key(Key::PageDown)}, 2, "Page Down twice"},
      {{key(Key::ArrowDown), repeat, repeat, key(Key::ArrowDown, false)}, 4, "a held key's repeats"},
      {{press(), release()}, 1, "a button's second change"},
      {{PointerMovedEvent{{1, 1}}, press(), PointerMovedEvent{{2, 2}}, release(), press()}, 2, "a move after a press"},
      {{PointerMovedEvent{{1, 1}}, PointerMovedEvent{{2, 2}}, press()}, 3, "moves before a press"},
      {{press(), press(PointerButton::Secondary), release(PointerButton::Secondary)}, 2, "two buttons"},
      {{key(Key::X), text("x"), press(), key(Key::End), release()}, 2, "a click after keys"},
      {{press(), key(Key::End), text("x")}, 1, "keys after a click"},
      {{key(Key::A, false), press()}, 2, "a release of a key acts on nothing"},
      {{release(), PointerMovedEvent{{2, 2}}}, 1, "a move after a release"},
      {{PointerMovedEvent{{1, 1}}, release(), key(Key::A), PointerMovedEvent{{2, 2}}}, 2, "a key after a release"},
      {{press(), PointerMovedEvent{{2, 2}}, PointerMovedEvent{{3, 3}}}, 1, "a drag's moves after its press"},
      {{wheel, wheel, press()}, 2, "a click after the wheel"},
      {{press(), wheel}, 1, "the wheel after a press"},
      {{wheel, key(Key::PageDown)}, 1, "a key after the wheel"},
      {{PasteEvent{"y"}, press()}, 1, "a click after a paste"},
      {{key(Key::A), text("a"), ctrl_key(Key::B), key(Key::C)}, 2, "a shortcut after typing"},
      {{ctrl_key(Key::B), text("b"), ctrl_key(Key::B, false), key(Key::C), text("c")}, 3,
       "typing after a shortcut, whose own character stays with it"},
      {{ctrl_key(Key::ArrowLeft), ctrl_key(Key::ArrowRight)}, 1, "two shortcuts"},
      {{key(Key::F5), key(Key::A)}, 1, "a function key"},
      {{text("x"), PasteEvent{"y"}, text("z")}, 1, "a paste after typing"},
      {{PasteEvent{"y"}, key(Key::A), text("a")}, 1, "typing after a paste"},
      {{key(Key::C), text("c"), key(Key::C, false), key(Key::End), text("d")}, 3, "End after typing"},
      {{key(Key::Tab), key(Key::Tab, false), key(Key::Equals), text("=")}, 2, "typing after Tab"},
      {{text("6)"), key(Key::Tab), text("=")}, 1, "Tab between text"},
      {{key(Key::End), key(Key::End, false), key(Key::Home)}, 2, "another editing key"},
      {{key(Key::End), KeyEvent{Key::End, std::nullopt, true, false, Modifiers::from_keys(false, false, true)}}, 1,
       "Shift+End after End"},
      {{key(Key::Space), text(" "), key(Key::Enter)}, 2, "Return after a space"},
  };
  for (const auto& c : cases) EXPECT_EQ(frame_batch_size(c.queue), c.taken) << c.what;
}

// Where every reader takes the keys press by press, a key's presses that
// waited behind a slow frame go together; the other borders stay.
TEST(InputQueue, CountedPressesOfOneKeyGoTogether) {
  const struct {
    std::vector<Event> queue;
    std::size_t taken;
    const char* what;
  } cases[] = {
      {{key(Key::PageDown), key(Key::PageDown, false), key(Key::PageDown), key(Key::PageDown, false)}, 4,
       "Page Down twice"},
      {{key(Key::A), text("a"), key(Key::A, false), key(Key::A), text("a"), key(Key::A, false)}, 6, "aa typed"},
      {{key(Key::PageDown), key(Key::PageDown, false), press()}, 2, "a click after them"},
      {{key(Key::PageDown), ctrl_key(Key::Home)}, 1, "a shortcut after them"},
      {{key(Key::ArrowDown), key(Key::ArrowDown), key(Key::ArrowUp)}, 2, "another key after them"},
      {{key(Key::ArrowDown), key(Key::A), text("a")}, 1, "typing after them"},
      {{key(Key::A), text("a"), key(Key::B), text("b"), key(Key::A), text("a"), key(Key::Enter)}, 6,
       "Return after typing"},
  };
  for (const auto& c : cases) EXPECT_EQ(frame_batch_size(c.queue, true), c.taken) << c.what;
}

// 100 presses that came while the program was busy act in one frame where
// the program counts them in order; where a reader asks only whether the
// key was pressed, they come one to a frame, until that reader is gone.
TEST(InputQueue, PressesThatWaitedActInOneFrameUnlessAReaderAsksOnce) {
  gui::testing::Harness h;
  bool once = false;
  std::vector<int> per_frame;  // presses of Page Down each frame saw
  h.whole = [&](Frame& f) {
    int n = 0;
    for (const Event& e : f.input().events)
      if (const auto* k = std::get_if<KeyEvent>(&e); k && k->pressed && k->key == Key::PageDown) ++n;
    if (n) per_frame.push_back(n);
    if (once) f.input().key_pressed(Key::Escape);  // a dialog's "was Escape pressed"
  };
  h.frames(2);
  for (int i = 0; i < 100; ++i) h.hb->press_key(kRootViewport, Key::PageDown);
  h.frames(2);
  EXPECT_EQ(per_frame, std::vector<int>{100});

  once = true;
  h.frames(1);
  per_frame.clear();
  for (int i = 0; i < 3; ++i) h.hb->press_key(kRootViewport, Key::PageDown);
  h.frames(4);
  EXPECT_EQ(per_frame, (std::vector<int>{1, 1, 1}));
}

// Presses that waited behind a busy frame come one to a frame, and each of
// those frames knows when its input came: a program can tell presses made
// while it was busy from later ones.
TEST(InputQueue, InputSpreadOverFramesKeepsTheTimeItCame) {
  gui::testing::Harness h;
  std::vector<std::pair<double, double>> seen;  // (arrived, time) of frames with a press
  h.whole = [&](Frame& f) {
    if (f.input().key_pressed(Key::PageDown)) seen.emplace_back(f.input().arrived, f.input().time);
    h.hb->advance(0.5);  // a slow frame
  };
  h.frames(1);
  h.hb->set_time(10);
  for (int i = 0; i < 3; ++i) h.hb->press_key(kRootViewport, Key::PageDown);
  for (int i = 0; i < 4; ++i) h.ctx->run_once(h, false);
  ASSERT_EQ(seen.size(), 3u) << "a press a frame";
  for (const auto& [arrived, time] : seen) EXPECT_EQ(arrived, 10) << "at " << time;
  EXPECT_GT(seen.back().second, seen.front().second);
  h.hb->press_key(kRootViewport, Key::PageDown);
  const double later = h.hb->now();
  h.ctx->run_once(h, false);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.back().first, later);
}

TEST(InputQueue, DeferredEventsComeFirstInTheNextFrame) {
  gui::testing::Harness h;
  std::vector<std::string> seen;
  bool deferred = false;
  h.whole = [&](Frame& f) {
    std::string s;
    for (const Event& e : f.input().events)
      if (auto* t = std::get_if<TextEvent>(&e)) s += t->text;
    seen.push_back(s);
    if (!deferred && s == "abc") {
      deferred = true;
      defer_input_from(f, 1);
    }
  };
  h.frames(1);
  seen.clear();
  h.hb->type_text(kRootViewport, "a");
  h.hb->type_text(kRootViewport, "b");
  h.hb->type_text(kRootViewport, "c");
  h.ctx->run_once(h, false);
  h.hb->type_text(kRootViewport, "d");
  h.ctx->run_once(h, false);
  h.ctx->run_once(h, false);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], "abc");
  EXPECT_EQ(seen[1], "bcd") << "handed back before the newer text";
}

TEST(InputQueue, AQuickClickReachesTheProgramAndImGuiInTheSameFrames) {
  gui::testing::Harness h;
  std::vector<std::pair<bool, bool>> program, imgui;  // (pressed, released) per frame
  int clicks = 0;
  h.whole = [&](Frame& f) {
    program.emplace_back(f.input().pointer_pressed(), f.input().pointer_released());
    f.ui();
    imgui.emplace_back(ImGui::IsMouseClicked(0), ImGui::IsMouseReleased(0));
    button_window(clicks);
  };
  h.frames(2);
  program.clear();
  imgui.clear();
  h.hb->click(kRootViewport, {50, 50});
  for (int i = 0; i < 4; ++i) h.ctx->run_once(h, false);
  EXPECT_EQ(program, imgui);
  ASSERT_GE(program.size(), 2u);
  EXPECT_EQ(program[0], std::pair(true, false));
  EXPECT_EQ(program[1], std::pair(false, true));
  EXPECT_EQ(clicks, 1);
}

TEST(InputQueue, AClickWhosePointerMovesOnAtOnceStillClicks) {
  // A busy frame reads the release and the move away after it together.
  gui::testing::Harness h;
  int clicks = 0;
  h.whole = [&](Frame& f) {
    f.ui();
    button_window(clicks);
  };
  h.frames(2);
  h.hb->move_pointer(kRootViewport, {50, 50});
  h.hb->click(kRootViewport, {50, 50});
  h.hb->move_pointer(kRootViewport, {300, 300});
  for (int i = 0; i < 5; ++i) h.ctx->run_once(h, false);
  EXPECT_EQ(clicks, 1);
}

// A busy window reads a press and the moves after it together: the press
// comes in a frame of its own, where the button went down, and ImGui knows
// it is a drag from there in the next.
TEST(InputQueue, ADragReadInOneBatchStartsWhereTheButtonWentDown) {
  gui::testing::Harness h;
  std::vector<std::pair<ImVec2, bool>> seen;  // (press position, dragging) per frame with the button down
  h.whole = [&](Frame& f) {
    f.ui();
    if (ImGui::IsMouseDown(0))
      seen.emplace_back(ImGui::GetIO().MouseClickedPos[0], ImGui::IsMouseDragging(ImGuiMouseButton_Left));
  };
  h.frames(2);
  h.hb->move_pointer(kRootViewport, {50, 50});
  h.hb->push(kRootViewport, PointerButtonEvent{{50, 52}, PointerButton::Primary, true, 1, {}});
  h.hb->move_pointer(kRootViewport, {50, 70});
  h.hb->move_pointer(kRootViewport, {50, 90});
  for (int i = 0; i < 3; ++i) h.ctx->run_once(h, false);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].first.x, 50);
  EXPECT_EQ(seen[0].first.y, 52);
  EXPECT_FALSE(seen[0].second) << "the press's frame is no drag yet";
  EXPECT_EQ(seen[1].first.x, 50);
  EXPECT_EQ(seen[1].first.y, 52);
  EXPECT_TRUE(seen[1].second) << "moved 38 points with the button down";
}

TEST(InputQueue, AFrameWithInputIsFollowedByOneMoreThenTheWindowSleeps) {
  gui::testing::Harness h;
  int frames = 0;
  h.whole = [&](Frame&) { ++frames; };
  h.frames(1);
  for (int i = 0; i < 5; ++i) h.ctx->run_once(h, false);
  frames = 0;
  h.hb->move_pointer(kRootViewport, {5, 5});
  for (int i = 0; i < 6; ++i) h.ctx->run_once(h, false);
  EXPECT_EQ(frames, 2) << "the input's frame and one after it";
}

// Two fields one above the other in a window, and a button under them.
struct Form {
  gui::testing::Harness h;
  std::string first, second;
  bool popup = false;
  bool popup_shown = false;
  int pressed = 0;
  Form() {
    h.whole = [this](Frame& f) {
      f.ui();
      ImGui::SetNextWindowPos({0, 0});
      ImGui::SetNextWindowSize({400, 300});
      ImGui::Begin("form");
      ImGui::SetCursorScreenPos({20, 20});
      TextInputOptions o;
      o.width = 200;
      text_input(f, "first", first, o);
      ImGui::SetCursorScreenPos({20, 60});
      text_input(f, "second", second, o);
      ImGui::SetCursorScreenPos({20, 100});
      if (button(f, "OK").clicked) ++pressed;
      if (popup) ImGui::OpenPopup("menu");
      ImGui::SetNextWindowPos({10, 50});
      popup_shown = false;
      if (ImGui::BeginPopup("menu")) {
        popup_shown = true;
        ImGui::Selectable("entry", false, 0, {250, 40});
        ImGui::EndPopup();
      }
      ImGui::End();
    };
    h.frames(2);
  }
  void run(int n = 4) {
    for (int i = 0; i < n; ++i) {
      h.ctx->request_repaint_of(kRootViewport);
      h.ctx->run_once(h, false);
    }
  }
};

// Text and the editing keys take frames of their own, so this input takes
// eight frames.
TEST(FocusChain, TabCarriesTheTypingThatCameWithItOn) {
  Form f;
  focus_text_input(*f.h.ctx, "first");
  f.run(1);
  f.h.hb->type_text(kRootViewport, "ab");
  f.h.hb->press_key(kRootViewport, Key::Tab);
  f.h.hb->type_text(kRootViewport, "cd");
  f.h.hb->press_key(kRootViewport, Key::Tab);  // to the button
  f.h.hb->press_key(kRootViewport, Key::Space);
  f.run(8);
  EXPECT_EQ(f.first, "ab");
  EXPECT_EQ(f.second, "cd");
  EXPECT_EQ(f.pressed, 1) << "Tab reached the button and Space pressed it";
  f.h.hb->press_key(kRootViewport, Key::Tab);  // round to the first field
  f.h.hb->type_text(kRootViewport, "e");
  f.h.hb->press_key(kRootViewport, Key::Tab, Modifiers::from_keys(false, false, true));  // back: the button
  f.h.hb->press_key(kRootViewport, Key::Tab, Modifiers::from_keys(false, false, true));  // the second field
  f.h.hb->type_text(kRootViewport, "f");
  f.run(8);
  EXPECT_EQ(f.first, "abe");
  EXPECT_EQ(f.second, "cdf");
}

TEST(FocusChain, KeysBeforeAPressElsewhereStayTheFields) {
  Form f;
  focus_text_input(*f.h.ctx, "first");
  f.run(1);
  std::string left;
  f.h.hb->type_text(kRootViewport, "xy");
  f.h.hb->push(kRootViewport, PointerButtonEvent{{350, 250}, PointerButton::Primary, true, 1, {}});
  f.h.hb->type_text(kRootViewport, "z");
  f.h.whole = [&, inner = f.h.whole](Frame& fr) {
    inner(fr);
    for (const Event& e : fr.input().events)
      if (auto* t = std::get_if<TextEvent>(&e)) left += t->text;
  };
  f.run(3);  // the keys, the press, the key after it
  EXPECT_EQ(f.first, "xy");
  EXPECT_EQ(left, "z") << "what came after the press is no longer the field's";
  EXPECT_FALSE(any_text_input_has_focus(*f.h.ctx));
}

TEST(FocusChain, APressOnAPopUpIsNotTheFieldsBeneath) {
  Form f;
  f.popup = true;
  f.run(3);
  f.popup = false;
  ASSERT_TRUE(f.popup_shown);
  // The pop-up's entry lies over the second field.
  f.h.hb->move_pointer(kRootViewport, {100, 70});
  f.run(2);
  f.h.hb->click(kRootViewport, {100, 70});
  f.run();
  EXPECT_FALSE(text_input_has_focus(*f.h.ctx, "second"));
  EXPECT_FALSE(f.popup_shown) << "the entry took the click";
}

TEST(FocusChain, AFieldNoLongerDrawnLosesTheFocus) {
  Form f;
  focus_text_input(*f.h.ctx, "second");
  f.run(2);
  EXPECT_TRUE(any_text_input_has_focus(*f.h.ctx));
  f.h.whole = [](Frame&) {};  // the form closed
  f.run(4);
  EXPECT_FALSE(any_text_input_has_focus(*f.h.ctx)) << "the keys are the window's again";
}


TEST(FocusChain, KeysAfterEnterThatEndsAFieldWaitForTheNextFrame) {
  Form f;
  focus_text_input(*f.h.ctx, "first");
  f.run(1);
  std::vector<std::string> left;  // per frame, the text no field took
  f.h.whole = [&, inner = f.h.whole](Frame& fr) {
    inner(fr);
    std::string t;
    for (const Event& e : fr.input().events)
      if (auto* x = std::get_if<TextEvent>(&e)) t += x->text;
    left.push_back(t);
  };
  f.h.hb->type_text(kRootViewport, "ab");
  f.h.hb->press_key(kRootViewport, Key::Enter);
  f.h.hb->type_text(kRootViewport, "e");
  for (int i = 0; i < 3; ++i) f.h.ctx->run_once(f.h, false);
  EXPECT_EQ(f.first, "ab");
  ASSERT_GE(left.size(), 3u);
  EXPECT_EQ(left[0], "") << "the typing was the field's";
  EXPECT_EQ(left[1], "") << "in the frame of the Enter, nothing was left to the window";
  EXPECT_EQ(left[2], "e") << "the key after it came to the window in the next frame";
  EXPECT_FALSE(any_text_input_has_focus(*f.h.ctx));
}

// A text of the program's own shows the caret (a slide's body) after a
// click on a button of a window that also holds an ImGui field Tab would
// focus (the size field beside a ribbon's buttons): Tab and the keys after
// it are the text's, and the field is left as it was. Where no such caret
// shows, Tab goes on to the field as ImGui has it.
TEST(InputQueue, TabGoesToTheTextThatShowsTheCaretNotToAFieldOfTheWindowClickedLast) {
  gui::testing::Harness h;
  float size = 18;
  bool caret = true, field_typing = false;
  int tabs = 0;
  std::string typed;
  h.whole = [&](Frame& f) {
    f.ui();
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({400, 100});
    ImGui::Begin("ribbon");
    ImGui::SetNextItemWidth(60);
    ImGui::DragFloat("##size", &size);
    ImGui::SameLine();
    ImGui::Button("F", {60, 40});
    ImGui::End();
    field_typing = ImGui::GetIO().WantTextInput;
    if (!caret || field_typing) return;
    for (const Event& e : f.input().events) {
      if (const auto* k = std::get_if<KeyEvent>(&e); k && k->pressed && k->key == Key::Tab) ++tabs;
      if (const auto* t = std::get_if<TextEvent>(&e)) typed += t->text;
    }
    f.draw_caret(ImGui::GetForegroundDrawList(), {500, 300}, {500, 320}, {0, 0, 0, 255}, 1, CaretBlink{});
  };
  h.frames(2);
  h.click({100, 25});
  h.key(Key::Tab);
  h.type("drei");
  EXPECT_FALSE(field_typing) << "the size field took the keyboard";
  EXPECT_EQ(tabs, 1);
  EXPECT_EQ(typed, "drei");

  caret = false;
  h.frames(2);
  h.click({100, 25});
  h.key(Key::Tab);
  h.frames(1);
  EXPECT_TRUE(field_typing) << "Tab focuses the field where no text shows the caret";
}
}  // namespace
}  // namespace gui
