/*
 * Drives a gui::Context on the headless backend, with a program made of callbacks, passes run by
 * hand and checks on what the frames recorded. Input pushed into the backend goes through the raw
 * input hook into a frame's input and from there to ImGui; commands sent by a frame or a test are
 * carried out by the backend after the frames of the pass. Time is a fake clock, moved by
 * advance() or by a pass that may wait. A pass runs a frame only when input, a request or a due
 * time asks for one, so many tests request a repaint before they look again.
 */
#include "shared/gui/context.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include <imgui.h>

#include "shared/gui/headless.hpp"
#include "shared/gui/panels.hpp"

namespace gui {
namespace {

// A program made of callbacks, so each test says only what it needs.
struct TestApp : App {
  // The defaults do nothing, so a test can leave a callback unset: calling an empty std::function
  // would throw std::bad_function_call.
  std::function<void(Frame&)> on_update = [](Frame&) {};
  std::function<void(Context&)> on_logic = [](Context&) {};
  std::function<void(Context&, RawInput&)> on_raw = [](Context&, RawInput&) {};
  void logic(Context& c) override { on_logic(c); }
  void update(Frame& f) override { on_update(f); }
  void raw_input_hook(Context& c, RawInput& r) override { on_raw(c, r); }
};

// Gives a context whose root window is 800 x 600 unless a test says otherwise; several tests count
// on that size in their checks. The caller owns the context, and the backend pointer got from it
// must not be used after it is gone.
std::unique_ptr<Context> make_headless(Vec2 size = {800, 600}) {
  Options o;
  o.headless = true;
  o.root.title = "root";
  o.root.inner_size = size;
  auto c = Context::create(o);
  // EXPECT, as ASSERT_TRUE contains a bare return and does not compile in a function that returns
  // a value.
  EXPECT_TRUE(c.has_value());
  return std::move(*c);
}

// The id comes from a text and a number, so with(2) on the same text gives a further window its
// own id.
const ViewportId kSecond = Id::from_text("test-window").with(1);

TEST(Context, FirstPassRunsOneRootFrameThenIdles) {
  auto ctx = make_headless();
  TestApp app;
  int frames = 0;
  app.on_update = [&](Frame& f) {
    ++frames;
    EXPECT_EQ(f.viewport_id(), kRootViewport);
    EXPECT_EQ(f.screen_rect(), (Rect{{0, 0}, {800, 600}}));
  };
  // With false the pass does not wait for anything to become due. The result tells whether the
  // loop goes on: it stays true in idle passes and turns false once the root window has closed.
  EXPECT_TRUE(ctx->run_once(app, false));
  EXPECT_TRUE(ctx->run_once(app, false));
  EXPECT_TRUE(ctx->run_once(app, false));
  EXPECT_EQ(frames, 1) << "no frames without input or requests";
  EXPECT_EQ(ctx->frame_nr(kRootViewport), 1u);
  ASSERT_NE(ctx->last_draw_data(kRootViewport), nullptr);
}

TEST(Context, ALaterFrameAskedForInTheLogicComes) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  int frames = 0;
  app.on_logic = [&](Context& c) {
    // The logic runs before the frame of its pass, so frames is still 0 in the first pass and the
    // request is made there. The frame that follows in that same pass must not use the request up;
    // it stays due at 0.5.
    if (frames == 0) c.request_repaint_after(0.5);
  };
  app.on_update = [&](Frame&) { ++frames; };
  ctx->run_once(app, false);
  EXPECT_EQ(frames, 1);
  ctx->run_once(app, false);
  EXPECT_EQ(frames, 1) << "not before its time";
  hb->advance(0.6);
  ctx->run_once(app, false);
  EXPECT_EQ(frames, 2) << "the frame the logic asked for";
}

TEST(Context, TwoWindowsGetSeparateContextsAndInputs) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::string root_text, second_text;
  ImGuiContext* root_imgui = nullptr;
  ImGuiContext* second_imgui = nullptr;
  app.on_update = [&](Frame& f) {
    // ui() comes before the ImGui calls: after it, the current ImGui context is the one of the
    // window whose frame is running.
    f.ui();
    root_imgui = ImGui::GetCurrentContext();
    root_text += f.input().text();
    ViewportBuilder b;
    b.title = "second";
    b.inner_size = Vec2{300, 200};
    // The callback runs as the new window's own frame, after this update has returned. It may
    // therefore refer to the test's variables, but not to locals of this update such as b.
    f.context().show_viewport_deferred(kSecond, b, [&](Frame& sf) {
      sf.ui();
      EXPECT_EQ(sf.viewport_id(), kSecond);
      second_imgui = ImGui::GetCurrentContext();
      second_text += sf.input().text();
    });
  };
  ctx->run_once(app, false);
  ASSERT_EQ(ctx->viewport_ids().size(), 2u);
  EXPECT_EQ(ctx->frame_nr(kSecond), 1u) << "a new window gets its first frame in the same pass";
  // Both windows have text waiting before the same pass, the second window's first, so input given
  // to the wrong window or to both would show up in the two strings.
  hb->type_text(kSecond, "to second");
  hb->type_text(kRootViewport, "to root");
  ctx->run_once(app, false);
  EXPECT_EQ(root_text, "to root");
  EXPECT_EQ(second_text, "to second");
  ASSERT_NE(root_imgui, nullptr);
  EXPECT_NE(root_imgui, second_imgui);
  EXPECT_EQ(ctx->imgui_context(kSecond), second_imgui);
  EXPECT_EQ(&ImGui::GetIO().Fonts, &ImGui::GetIO().Fonts);
  // Both contexts draw with the one shared atlas.
  ImGui::SetCurrentContext(root_imgui);
  // The pointer is taken while the root's context is current and compared after the switch to the
  // other one; a second atlas would mean a second font texture and fonts loaded twice.
  ImFontAtlas* a = ImGui::GetIO().Fonts;
  ImGui::SetCurrentContext(second_imgui);
  EXPECT_EQ(ImGui::GetIO().Fonts, a);
  EXPECT_EQ(a, &ctx->font_atlas());
}

TEST(Context, WindowNotShownByTheNextRootFrameCloses) {
  auto ctx = make_headless();
  TestApp app;
  bool show = true;
  app.on_update = [&](Frame& f) {
    // A deferred window lives from one root frame to the next: each root frame has to show it
    // again, and the first one that does not lets it close.
    if (show) f.context().show_viewport_deferred(kSecond, {}, [](Frame&) {});
  };
  ctx->run_once(app, false);
  EXPECT_EQ(ctx->viewport_ids().size(), 2u);
  show = false;
  // Without this request the pass would be idle. No root frame would run, so nothing would notice
  // that show is now false and the window would stay.
  ctx->request_repaint_of(kRootViewport);
  ctx->run_once(app, false);
  EXPECT_EQ(ctx->viewport_ids().size(), 1u);
}

TEST(Context, RepaintFromAnotherThreadWakesIdleLoop) {
  auto ctx = make_headless();
  TestApp app;
  int frames = 0;
  app.on_update = [&](Frame& f) {
    ++frames;
    // Close is carried out after frame 2 and appears as a close request in frame 3. Nothing
    // cancels it there, so run() returns after three frames.
    if (frames == 2) f.send(cmd::Close{});
  };
  Waker waker = ctx->waker();
  auto* hb = ctx->headless_backend();
  std::thread other([&] {
    // Wait until the loop is blocked with nothing to do, then wake it.
    hb->await_blocking_waits(1);
    waker.request_repaint();
  });
  // run() blocks this thread until the root window has closed, so the wake has to come from the
  // other thread. That thread ends right after its request, and the join cannot hang.
  ASSERT_TRUE(ctx->run(app).has_value());
  other.join();
  EXPECT_EQ(frames, 3) << "first frame, the woken frame, and the frame with the close request";
  EXPECT_GE(hb->blocking_waits(), 1u);
}

TEST(Context, RepaintAfterRunsWhenItsTimeHasCome) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::vector<double> times;
  app.on_update = [&](Frame& f) {
    times.push_back(f.time());
    // Only the first frame asks, so exactly one further frame falls due, at 0 + 2.5. Asking in
    // each frame would keep the window waking every 2.5 s.
    if (times.size() == 1) f.context().request_repaint_after(2.5);
  };
  ctx->run_once(app, false);
  ctx->run_once(app, false);
  EXPECT_EQ(times.size(), 1u) << "not due yet";
  ctx->run_once(app, true);  // the fake clock jumps to the due time
  ASSERT_EQ(times.size(), 2u);
  EXPECT_DOUBLE_EQ(times[1] - times[0], 2.5);
  EXPECT_DOUBLE_EQ(hb->now(), 2.5);
}

// A blinking caret wakes the window at each blink. Alone on top, it is
// drawn over the kept frame and no frame runs; covered by a window drawn
// later, each blink is a whole frame, so the cover stays on top.
TEST(Context, ACaretBlinksOverTheKeptFrameUnlessSomethingCoversIt) {
  for (const bool covered : {false, true}) {
    SCOPED_TRACE(covered ? "covered" : "alone");
    auto ctx = make_headless();
    auto* hb = ctx->headless_backend();
    // The caret is found by the colour of its vertices, so this must be a colour nothing else in
    // the frame is drawn with.
    const Color32 black{10, 10, 10, 255};
    TestApp app;
    app.on_update = [&](Frame& f) {
      f.ui();
      ImGui::SetNextWindowPos({0, 0});
      ImGui::SetNextWindowSize({800, 600});
      ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
      // The caret is on for the first 0.55 of each period of 1 s and blinks for 5 s from clock
      // time 0: on from 0, off from 0.55, on from 1, off from 1.55 and so on.
      f.draw_caret(ImGui::GetWindowDrawList(), {100, 100}, {100, 120}, black, 1.5f,
                   {.start = 0, .lasts = 5, .on_fraction = 0.55, .period = 1});
      ImGui::End();
      if (covered) {
        ImGui::SetNextWindowPos({90, 90});
        ImGui::SetNextWindowSize({40, 40});
        ImGui::Begin("cover", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::End();
      }
    };
    // What the window shows: the caret's vertices in its frame or over it.
    auto caret_shown = [&] {
      std::size_t n = 0;
      ImDrawData* dd = ctx->last_draw_data(kRootViewport);
      // A null dd ends the loop before anything is read from it, which leaves only the vertices
      // drawn over the frame to count.
      for (int l = 0; dd && l < dd->CmdListsCount; ++l)
        for (const auto& v : dd->CmdLists[l]->VtxBuffer) n += v.col == black.to_imgui();
      for (const auto& v : hb->drawn_over(kRootViewport)) n += v.col == black.to_imgui();
      return n > 0;
    };
    ctx->run_once(app, false);
    EXPECT_TRUE(caret_shown()) << "on at first";
    const std::uint64_t first = ctx->frame_nr(kRootViewport);
    std::vector<std::pair<double, bool>> wakes;
    // A pass counts as a wake only if it moved the clock, so further passes at the same time are
    // left out. The limit of 40 ends the loop if no blinks come, and stopping at ten wakes matters
    // as well: once the blinking is over, one more pass would wait without a limit.
    for (int pass = 0; pass < 40 && wakes.size() < 10; ++pass) {
      const double before = hb->now();
      ctx->run_once(app, true);
      if (hb->now() != before) wakes.push_back({hb->now(), caret_shown()});
    }
    // Off at 0.55, on at 1, ... on for good at 5: ten changes.
    ASSERT_EQ(wakes.size(), 10u);
    // Wakes with an even index turn the caret off and odd ones turn it on. For i = 0 the time is
    // 0.5 + 0.05 = 0.55, for i = 2 it is 1.5 + 0.05 = 1.55, and for i = 9 it is 5, the last
    // change.
    for (std::size_t i = 0; i < wakes.size(); ++i) {
      EXPECT_EQ(wakes[i].second, i % 2 == 1) << "wake " << i << " at " << wakes[i].first;
      EXPECT_NEAR(wakes[i].first, 0.5 * double(i + 1) + (i % 2 == 0 ? 0.05 : 0), 0.01);
    }
    // Covered, each of the ten wakes draws a whole frame. Alone, the frame number stands still, so
    // the caret came and went without the program's update being called.
    EXPECT_EQ(ctx->frame_nr(kRootViewport) - first, covered ? 10u : 0u);
    // Then it rests: the loop waits for input without a time limit.
    std::thread wake([&, waker = ctx->waker()] {
      hb->await_blocking_waits(1);
      waker.request_repaint();
    });
    ctx->run_once(app, true);
    wake.join();
    // Exactly one also shows that the blinks were waited for with a time limit: a wait without one
    // in the loop above would have been counted here too.
    EXPECT_EQ(hb->blocking_waits(), 1u);
    EXPECT_TRUE(caret_shown());
  }
}

TEST(Context, CloseRequestCancelledInTheSameFrameKeepsTheWindow) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  bool cancel = true;
  int requests = 0;
  app.on_update = [&](Frame& f) {
    if (f.info().close_requested) {
      ++requests;
      // The cancel has to be sent in the frame that reports the request. It shows in
      // close_cancelled() at once, within that frame, and not only after the command has been
      // carried out.
      if (cancel) f.send(cmd::CancelClose{});
      EXPECT_EQ(f.close_cancelled(), cancel);
    }
  };
  ctx->run_once(app, false);
  hb->push_close_request(kRootViewport);
  EXPECT_TRUE(ctx->run_once(app, false));
  EXPECT_EQ(requests, 1);
  EXPECT_TRUE(ctx->run_once(app, false)) << "the window stays";
  // A close of the window system is input and reaches the very next frame. This one is a command
  // and takes a pass longer: the next pass carries it out, and the pass after that has the frame
  // that reports it, which makes the second request.
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Close{});  // a program's own close
  cancel = false;
  ctx->run_once(app, false);  // carries out the command
  EXPECT_FALSE(ctx->run_once(app, false)) << "an uncancelled close ends the loop";
  EXPECT_EQ(requests, 2);
}

TEST(Context, ConsumedKeyEventsDoNotReachImGui) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  bool consume = true;
  bool imgui_saw_z = false;
  bool consumed = false;
  app.on_update = [&](Frame& f) {
    // This stands before ui() because ui() hands the frame's input to ImGui; a key taken later
    // would already be there. consume_key is on the left of || so that it is called in each frame,
    // while an earlier success is kept.
    if (consume) consumed = f.input().consume_key(Modifiers::cmd(), Key::Z) || consumed;
    f.ui();
    imgui_saw_z = imgui_saw_z || ImGui::IsKeyPressed(int(Key::Z), false);
  };
  ctx->run_once(app, false);
  hb->push(kRootViewport, KeyEvent{Key::Z, Key::Z, true, false, Modifiers::cmd()});
  ctx->run_once(app, false);
  EXPECT_TRUE(consumed);
  EXPECT_FALSE(imgui_saw_z);
  // The key is released in between, so the next event is a fresh press. IsKeyPressed is asked
  // without repeats and would not report a key that is merely held.
  hb->push(kRootViewport, KeyEvent{Key::Z, Key::Z, false, false, Modifiers::cmd()});
  ctx->run_once(app, false);
  consume = false;
  hb->push(kRootViewport, KeyEvent{Key::Z, Key::Z, true, false, Modifiers::cmd()});
  ctx->run_once(app, false);
  EXPECT_TRUE(imgui_saw_z) << "the same key reaches ImGui when nobody takes it";
}

TEST(Context, RawInputHookRewritesInputBeforeTheFrame) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::vector<Key> seen;
  app.on_raw = [&](Context&, RawInput& raw) {
    EXPECT_EQ(raw.viewport, kRootViewport);
    // The hook's event goes to the end of the list, behind what the backend collected for this
    // frame.
    raw.events.push_back(KeyEvent{Key::Y, std::nullopt, true, false, Modifiers::cmd()});
  };
  app.on_update = [&](Frame& f) {
    for (auto& e : f.input().events)
      if (auto* k = std::get_if<KeyEvent>(&e)) seen.push_back(k->key);
  };
  ctx->run_once(app, false);
  hb->press_key(kRootViewport, Key::A);
  ctx->run_once(app, false);
  // The first frame has only the hook's Y. The second has A twice, down and up from press_key, and
  // then the Y appended by the hook.
  EXPECT_EQ(seen, (std::vector<Key>{Key::Y, Key::A, Key::A, Key::Y}));
}

TEST(Context, TextInputWithEmojiArrivesWhole) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::string got;
  app.on_update = [&](Frame& f) { got += f.input().text(); };
  ctx->run_once(app, false);
  // The literal is split before the e because a hex escape takes in all hex digits that follow it:
  // \x9F and e in one piece would be read as a single, too large escape.
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!";
  hb->type_text(kRootViewport, text);
  ctx->run_once(app, false);
  EXPECT_EQ(got, text);
}

// A frame with one ImGui window whose item, drawn by `item`, sits at (20, 20).
std::function<void(Frame&)> in_window(std::function<void()> item) {
  // The returned function owns the item, but the item itself mostly refers to variables of the
  // test, which therefore have to outlive the passes.
  return [item = std::move(item)](Frame& f) {
    f.ui();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 300));
    ImGui::Begin("w", nullptr, ImGuiWindowFlags_NoTitleBar);
    // An item of 100 x 40 placed here covers (20, 20) to (120, 60), so the tests' clicks at (50,
    // 40) hit it and a pointer at (250, 40) is beside it.
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    item();
    ImGui::End();
  };
}

TEST(Context, QuickClickReachesImGuiAcrossTwoFrames) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  int clicks = 0;
  app.on_update = in_window([&] {
    if (ImGui::Button("Press", ImVec2(100, 40))) ++clicks;
  });
  ctx->run_once(app, false);
  hb->click(kRootViewport, {50, 40});  // down and up in one frame
  // ImGui reports a button as clicked when it saw the mouse down in one frame and up in a later
  // one. The two events are therefore spread over frames, and the spare passes leave room for
  // that; once nothing is left to deliver they run no frame.
  for (int i = 0; i < 4; ++i) ctx->run_once(app, false);
  EXPECT_EQ(clicks, 1);
}

// A double click counted by the window system stays one however slowly the
// frames between its presses were drawn.
TEST(Context, ADoubleClickSurvivesSlowFrames) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  int doubles = 0;
  app.on_update = in_window([&] {
    ImGui::InvisibleButton("tile", ImVec2(100, 40));
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) ++doubles;
  });
  const auto slow_frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // 0.4 s between frames is longer than ImGui's default double click time of 0.3 s. Judged by
      // the times of its frames, ImGui would see two single clicks here, so the count has to come
      // from the events.
      hb->advance(0.4);
      ctx->run_once(app, false);
    }
  };
  slow_frames(1);
  // The last argument is the click count of the window system: 1 followed by 2 is a double click,
  // while 1 and 1, as further down, are two single ones.
  hb->click(kRootViewport, {50, 40}, PointerButton::Primary, 1);
  hb->click(kRootViewport, {50, 40}, PointerButton::Primary, 2);
  slow_frames(6);
  EXPECT_EQ(doubles, 1);
  hb->click(kRootViewport, {50, 40}, PointerButton::Primary, 1);
  slow_frames(3);
  hb->click(kRootViewport, {50, 40}, PointerButton::Primary, 1);
  slow_frames(3);
  EXPECT_EQ(doubles, 1) << "two single clicks far apart stay single";
}

// A drag whose last moves came in one frame with its release (the frames
// were slow) reaches ImGui as a slow hand makes it: the button still down
// where the moves went, let go in the next frame; a click right after it
// is one click.
TEST(Context, ADragsLastMovesWithItsReleaseReachImGuiBeforeTheRelease) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  float dragged = 0;  // how far the held item was dragged, at most
  int clicks = 0;
  app.on_update = in_window([&] {
    if (ImGui::Button("Press", ImVec2(100, 40))) ++clicks;
    // Movement counts only while the button is still down. If the moves and the release reached
    // ImGui in the same frame, the mouse would already be up and dragged would stay 0.
    if (ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left))
      dragged = std::max(dragged, ImGui::GetMouseDragDelta(ImGuiMouseButton_Left).x);
  });
  ctx->run_once(app, false);
  // The press gets passes of its own, so the button is already the active item when the moves
  // come. They end at x = 250, which is 250 - 50 = 200 from the press.
  hb->push(kRootViewport, PointerButtonEvent{{50, 40}, PointerButton::Primary, true, 1, {}});
  for (int i = 0; i < 3; ++i) ctx->run_once(app, false);
  hb->push(kRootViewport, PointerMovedEvent{{150, 40}});
  hb->push(kRootViewport, PointerMovedEvent{{250, 40}});
  hb->push(kRootViewport, PointerButtonEvent{{250, 40}, PointerButton::Primary, false, 1, {}});
  hb->click(kRootViewport, {50, 40});
  // The release, the moves before it and the click after it are all queued at once and need
  // several frames to get through; the spare passes make sure that the last release has arrived.
  for (int i = 0; i < 8; ++i) ctx->run_once(app, false);
  EXPECT_EQ(dragged, 200) << "the drag followed its last moves";
  EXPECT_EQ(clicks, 1) << "the drag let go off the button clicks nothing; the click after it does";
}

TEST(Context, WindowCommandsUpdateWhatTheFrameReports) {
  auto ctx = make_headless();
  TestApp app;
  std::vector<ViewportInfo> infos;
  app.on_update = [&](Frame& f) { infos.push_back(f.info()); };
  ctx->run_once(app, false);
  EXPECT_EQ(infos.back().focused, Focus::Unknown);
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Title{"Neu"});
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Maximized{true});
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Focus{});
  ctx->send_viewport_cmd_to(kRootViewport, cmd::MinInnerSize{{900, 560}});
  ctx->send_viewport_cmd_to(kRootViewport, cmd::BeginResize{ResizeDirection::West});
  ctx->run_once(app, false);  // carried out after the pass's frames
  // The commands were carried out after the frames of the pass before, so it takes one more frame
  // for infos to hold their result.
  ctx->request_repaint();
  ctx->run_once(app, false);
  // This refers into infos and is good only until another frame adds an entry, which may move the
  // vector's contents. The checks after the next pass ask the context instead.
  const ViewportInfo& i = infos.back();
  EXPECT_EQ(i.title, "Neu");
  EXPECT_EQ(i.maximized, true);
  EXPECT_EQ(i.focused, Focus::Yes);
  EXPECT_EQ(i.inner_rect->size(), (Vec2{1920, 1080}));
  EXPECT_EQ(*i.min_inner_size, (Vec2{900, 560}));
  EXPECT_EQ(i.resize_requests, (std::vector<ResizeDirection>{ResizeDirection::West}));
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Maximized{false});
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Minimized{true});
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Visible{false});
  ctx->run_once(app, false);
  auto info = ctx->viewport_info(kRootViewport);
  // Leaving the maximised state brings back the size the window had before, not the 1920 x 1080 it
  // was given meanwhile.
  EXPECT_EQ(info->inner_rect->size(), (Vec2{800, 600}));
  EXPECT_EQ(info->minimized, true);
  EXPECT_FALSE(info->visible);
}

TEST(Context, FocusEventsSetWhatTheFrameReports) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::vector<Focus> seen;
  app.on_update = [&](Frame& f) { seen.push_back(f.info().focused); };
  ctx->run_once(app, false);
  hb->push(kRootViewport, WindowFocusEvent{true});
  ctx->run_once(app, false);
  hb->push(kRootViewport, WindowFocusEvent{false});
  ctx->run_once(app, false);
  // Each focus event brings about one frame of its own, hence three entries; until the first event
  // the state is Unknown, which is neither Yes nor No.
  EXPECT_EQ(seen, (std::vector<Focus>{Focus::Unknown, Focus::Yes, Focus::No}));
}

// One window has the keyboard focus at a time, as on a real display;
// otherwise a window focused earlier would keep claiming to be the active one.
TEST(Context, FocusGoesToOneWindowAtATime) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  app.on_update = [&](Frame& f) { f.context().show_viewport_deferred(kSecond, {}, [](Frame&) {}); };
  ctx->run_once(app, false);
  // Runs one pass, in which the waiting commands and events take effect, and then reads the focus
  // of both windows from the context. The root's frame also shows the second window again, without
  // which it would close.
  auto focus = [&] {
    ctx->request_repaint_of(kRootViewport);
    ctx->run_once(app, false);
    return std::make_pair(ctx->viewport_info(kRootViewport)->focused, ctx->viewport_info(kSecond)->focused);
  };
  using P = std::pair<Focus, Focus>;
  ctx->send_viewport_cmd_to(kSecond, cmd::Focus{});
  // The root has had no focus to lose yet, so it stays Unknown and does not turn to No.
  EXPECT_EQ(focus(), P(Focus::Unknown, Focus::Yes));
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Focus{});
  EXPECT_EQ(focus(), P(Focus::Yes, Focus::No)) << "a Focus command takes it from the other window";
  hb->push(kSecond, WindowFocusEvent{true});
  EXPECT_EQ(focus(), P(Focus::No, Focus::Yes)) << "so does a focus gain of the window system";
  ctx->send_viewport_cmd_to(kSecond, cmd::Minimized{true});
  EXPECT_EQ(focus(), P(Focus::No, Focus::No)) << "a minimised window has no focus";
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Focus{});
  ctx->send_viewport_cmd_to(kRootViewport, cmd::Visible{false});
  EXPECT_EQ(focus(), P(Focus::No, Focus::No)) << "nor has a hidden one";
}

// A frame's clipboard, text and key events, one name each.
void note_keys(const Input& input, std::vector<std::string>& seen) {
  for (const Event& e : input.events) {
    if (auto* p = std::get_if<PasteEvent>(&e)) seen.push_back("paste " + p->text);
    if (auto* t = std::get_if<TextEvent>(&e)) seen.push_back("text " + t->text);
    if (std::holds_alternative<CopyEvent>(e)) seen.push_back("copy");
    if (auto* k = std::get_if<KeyEvent>(&e)) seen.push_back(std::string(key_name(k->key)) + (k->pressed ? " down" : " up"));
  }
}

TEST(Context, ScriptedClipboardKeysArriveAsTheWindowSystemSendsThem) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::vector<std::string> seen;
  app.on_update = [&](Frame& f) { note_keys(f.input(), seen); };
  ctx->run_once(app, false);
  const Modifiers ctrl = Modifiers::from_keys(false, true, false);
  ctx->copy_text("kopiert");
  // The paste belongs to the moment of the key press: it brings "kopiert", although the clipboard
  // is set again below before any pass has run.
  hb->press_key(kRootViewport, Key::V, ctrl);
  hb->press_key(kRootViewport, Key::C, ctrl);
  ctx->copy_text("");
  hb->press_key(kRootViewport, Key::V, ctrl);
  hb->press_key(kRootViewport, Key::B, ctrl);
  for (int i = 0; i < 4; ++i) ctx->run_once(app, false);
  // Ctrl+V arrives as a paste and Ctrl+C as a copy, each in place of its key's press, while the
  // releases still come as keys. B has no clipboard meaning and keeps both its events.
  EXPECT_EQ(seen, (std::vector<std::string>{"paste kopiert", "V up", "copy", "C up", "V up", "B down", "B up"}));
}

// A paste whose text is still being read (a large text from another
// program) keeps its place: what is typed after it waits behind it while
// the window goes on drawing, and follows the paste once its text is in. A
// paste that finds no text lets the rest come in its order.
TEST(Context, APasteBeingReadKeepsItsPlaceAmongTheKeysAfterIt) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::vector<std::string> seen;
  app.on_update = [&](Frame& f) { note_keys(f.input(), seen); };
  const auto passes = [&] {
    for (int i = 0; i < 8; ++i) ctx->run_once(app, false);
  };
  ctx->run_once(app, false);
  const Modifiers ctrl = Modifiers::from_keys(false, true, false);
  ctx->copy_text("eingefügt");
  // While reads are held, a paste stays open as if its text were still on the way, and the test
  // decides when it is in.
  hb->hold_clipboard_reads(true);
  hb->type_text(kRootViewport, "a");
  hb->press_key(kRootViewport, Key::V, ctrl);
  hb->type_text(kRootViewport, "b");
  hb->press_key(kRootViewport, Key::Enter);
  passes();
  EXPECT_EQ(seen, (std::vector<std::string>{"text a"})) << "what came after the paste waits for it";
  // Taken after the passes above, so that the count can rise only through the request that
  // follows. Held input must not keep a requested frame from being drawn.
  const std::uint64_t frames = ctx->frame_nr(kRootViewport);
  ctx->request_repaint();
  ctx->run_once(app, false);
  EXPECT_GT(ctx->frame_nr(kRootViewport), frames) << "the window draws meanwhile";
  hb->hold_clipboard_reads(false);
  passes();
  // The release of V waits behind the paste like the rest; let through early, it would arrive
  // before the paste it belongs to.
  EXPECT_EQ(seen, (std::vector<std::string>{"text a", "paste eingefügt", "V up", "text b", "Enter down", "Enter up"}));

  seen.clear();
  ctx->copy_text("");
  hb->hold_clipboard_reads(true);
  hb->press_key(kRootViewport, Key::V, ctrl);
  hb->type_text(kRootViewport, "c");
  passes();
  EXPECT_TRUE(seen.empty());
  hb->hold_clipboard_reads(false);
  passes();
  EXPECT_EQ(seen, (std::vector<std::string>{"V up", "text c"})) << "no text: no paste, the rest in order";

  // A window that closes while its paste is read does not wait for it.
  hb->hold_clipboard_reads(true);
  hb->press_key(kRootViewport, Key::V, ctrl);
  ctx->run_once(app, false);
  // The read is still held when the context goes, so the test gets past this line only if closing
  // does not wait for it. hb came from that context and is not used again.
  ctx.reset();
  hb = nullptr;
}

// The forms a program pastes besides text come with the paste, of each the
// first type offered (a picture, a file list); a paste of a picture alone
// has no text. A form larger than its cap stays out.
TEST(Context, APasteBringsTheFormsTheProgramReads) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::vector<PasteEvent> pastes;
  app.on_update = [&](Frame& f) {
    for (const Event& e : f.input().events)
      if (auto* p = std::get_if<PasteEvent>(&e)) pastes.push_back(*p);
  };
  ctx->set_paste_forms({{{"image/png", "image/bmp"}, 32}, {{"text/uri-list"}, 4}});
  ctx->run_once(app, false);
  ctx->copy_text("");
  // BMP is offered before PNG on purpose: the order of the form's own types decides, not the order
  // in which the clipboard offers them.
  hb->offer_clipboard_form("image/bmp", "BM-Bild");
  hb->offer_clipboard_form("image/png", "PNG-Bild");
  hb->offer_clipboard_form("text/uri-list", "file:///a");
  hb->press_key(kRootViewport, Key::V, Modifiers::from_keys(false, true, false));
  for (int i = 0; i < 4; ++i) ctx->run_once(app, false);
  ASSERT_EQ(pastes.size(), 1u) << "a paste without text, for its forms";
  EXPECT_EQ(pastes[0].text, "");
  ASSERT_EQ(pastes[0].forms.size(), 1u) << "the list over its cap stays out";
  // BMP stands first here too. The lookup still finds the PNG, since only one type of each form
  // was read with the paste.
  constexpr std::string_view kPictures[] = {"image/bmp", "image/png"};
  ASSERT_NE(pastes[0].form(kPictures), nullptr);
  EXPECT_EQ(pastes[0].form(kPictures)->bytes, "PNG-Bild") << "the first of its form's types, not of the lookup's";
}

// The program's own Paste (a menu's) reads off the window's thread too and
// keeps its place: what comes after it waits behind it, then follows.
TEST(Context, AProgramsPasteKeepsItsPlaceAmongTheInputAfterIt) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  std::vector<std::string> seen;
  bool asked = false;
  app.on_update = [&](Frame& f) {
    note_keys(f.input(), seen);
    // exchange returns the old value and sets the flag, so only the first frame asks for a paste.
    // Otherwise each later frame would add another one.
    if (!std::exchange(asked, true)) f.context().request_paste(f.viewport_id());
  };
  ctx->copy_text("aus dem Menü");
  hb->hold_clipboard_reads(true);
  ctx->run_once(app, false);
  hb->type_text(kRootViewport, "x");
  for (int i = 0; i < 6; ++i) ctx->run_once(app, false);
  EXPECT_TRUE(seen.empty()) << "the text typed after the paste waits for it";
  hb->hold_clipboard_reads(false);
  for (int i = 0; i < 6; ++i) ctx->run_once(app, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"paste aus dem Menü", "text x"}));
}

TEST(Context, CommandsToAWindowShownInThisPassWaitForItToOpen) {
  auto ctx = make_headless();
  TestApp app;
  std::vector<ViewportInfo> second;
  app.on_update = [&](Frame& f) {
    f.context().show_viewport_deferred(kSecond, {}, [&](Frame& sf) { second.push_back(sf.info()); });
    // The window does not exist yet when these are sent: it opens after this root frame. Only the
    // first root frame sends them, as a later one would ask the window to close again.
    if (f.frame_nr() == 1) {
      f.context().send_viewport_cmd_to(kSecond, cmd::Title{"Zweites"});
      f.context().send_viewport_cmd_to(kSecond, cmd::Close{});
    }
  };
  ctx->run_once(app, false);
  ASSERT_EQ(second.size(), 1u) << "the new window's first frame runs in the same pass";
  EXPECT_EQ(second[0].title, "Zweites");
  EXPECT_TRUE(second[0].close_requested);
}

TEST(Context, CommandsToSeveralWindowsAreCarriedOutInTheOrderSent) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  const ViewportId third = Id::from_text("test-window").with(2);
  app.on_update = [&](Frame& f) {
    f.context().show_viewport_deferred(kSecond, {}, [](Frame&) {});
    f.context().show_viewport_deferred(third, {}, [](Frame&) {});
  };
  ctx->run_once(app, false);
  // The third window comes first and last, so commands gathered by window and carried out one
  // window after the other would give a different order than the one sent.
  for (ViewportId id : {third, kRootViewport, kSecond, third}) ctx->send_viewport_cmd_to(id, cmd::Focus{});
  EXPECT_EQ(ctx->pending_commands(third).size(), 2u);
  ctx->request_repaint_of(kRootViewport);
  ctx->run_once(app, false);
  std::vector<ViewportId> order;
  for (const auto& [id, c] : hb->applied())
    if (std::holds_alternative<cmd::Focus>(c)) order.push_back(id);
  EXPECT_EQ(order, (std::vector<ViewportId>{third, kRootViewport, kSecond, third}));
}

TEST(Context, HitRegionsReachTheBackendAndDecidePresses) {
  auto ctx = make_headless();
  TestApp app;
  app.on_update = [&](Frame& f) {
    f.add_hit_region({{0, 0}, {800, 32}}, HitRegion::Drag);
    f.add_hit_region({{700, 0}, {800, 32}}, HitRegion::Normal);  // buttons on the title row
    f.add_hit_region({{0, 0}, {5, 600}}, HitRegion::ResizeWest);
  };
  ctx->run_once(app, false);
  const auto& zones = ctx->headless_backend()->hit_zones(kRootViewport);
  // Where regions overlap here, the one added later decides: (750, 10) lies in the drag row and in
  // the buttons' region and is Normal, (2, 10) lies in the drag row and at the edge and is
  // ResizeWest. A point in no region, such as (400, 300), is Normal.
  EXPECT_EQ(hit_test(zones, {100, 10}), HitRegion::Drag);
  EXPECT_EQ(hit_test(zones, {750, 10}), HitRegion::Normal);
  EXPECT_EQ(hit_test(zones, {2, 10}), HitRegion::ResizeWest);
  EXPECT_EQ(hit_test(zones, {400, 300}), HitRegion::Normal);
}

TEST(Context, CursorChosenByTheFrameOrByImGui) {
  auto ctx = make_headless();
  TestApp app;
  std::optional<CursorIcon> want = CursorIcon::Crosshair;
  app.on_update = [&](Frame& f) {
    // A cursor set by a frame holds for that frame only. Once want is empty, the next frame sets
    // none and the choice falls back to ImGui's, so the crosshair does not stick.
    if (want) f.set_cursor(*want);
  };
  ctx->run_once(app, false);
  EXPECT_EQ(ctx->headless_backend()->cursor(), CursorIcon::Crosshair);
  want.reset();
  ctx->request_repaint();
  ctx->run_once(app, false);
  EXPECT_EQ(ctx->headless_backend()->cursor(), CursorIcon::Default);
}

TEST(Context, ClipboardGoesThroughTheBackend) {
  auto ctx = make_headless();
  ctx->copy_text("kopiert \xF0\x9F\x93\x8B");
  EXPECT_EQ(ctx->clipboard_text(), "kopiert \xF0\x9F\x93\x8B");
}

TEST(Context, HtmlCopyOffersBothFormatsAndATextCopyDropsTheHtml) {
  auto ctx = make_headless();
  ctx->copy_html("<p>Hallo <b>Welt</b></p>", "Hallo Welt");
  EXPECT_EQ(ctx->clipboard_text(), "Hallo Welt");
  EXPECT_EQ(ctx->headless_backend()->clipboard_html(), "<p>Hallo <b>Welt</b></p>");
  // A text copy has to replace the whole clipboard. HTML left over from the copy before would let
  // a program that prefers it paste the old content.
  ctx->copy_text("nur Text");
  EXPECT_EQ(ctx->clipboard_text(), "nur Text");
  EXPECT_EQ(ctx->headless_backend()->clipboard_html(), "");
}

TEST(Context, TexturesAreFreedWhenTheLastHandleGoes) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  // Counted before the test loads its own texture, so that the checks compare with this number and
  // do not depend on how many textures the context makes itself.
  std::size_t base = hb->live_textures();  // the font atlas
  std::vector<std::uint8_t> px(4 * 2 * 2, 255);
  auto t = ctx->load_texture("pic", px, 2, 2, {TextureFilter::Nearest, TextureWrap::Repeat});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->size(), (Vec2{2, 2}));
  EXPECT_EQ(t->options().wrap, TextureWrap::Repeat);
  EXPECT_EQ(hb->live_textures(), base + 1);
  std::vector<std::uint8_t> red = {255, 0, 0, 255};
  ASSERT_TRUE(ctx->update_texture(*t, 1, 1, 1, 1, red));
  // Four bytes a pixel and two pixels a row: pixel (1, 1) starts at (1 * 2 + 1) * 4 = 12, and byte
  // 13 is its green. It was 255 and is 0 after the red update.
  EXPECT_EQ(hb->texture_pixels(t->id())[(1 * 2 + 1) * 4 + 1], 0);
  // Starting at x = 1, a width of 2 ends at 3, past the texture's width of 2.
  EXPECT_FALSE(ctx->update_texture(*t, 1, 1, 2, 1, red)) << "outside the texture";
  // 3 x 2 pixels need 24 bytes, and px has 4 * 2 * 2 = 16.
  EXPECT_FALSE(ctx->load_texture("bad", px, 3, 2)) << "size does not match the bytes";
  EXPECT_FALSE(ctx->load_texture("huge", px, 1 << 20, 1));
  // 16384 x 16384 pixels would take 1 GiB. The bytes do not match that size either, but the error
  // is TooLarge, so the limit is what gets reported.
  EXPECT_EQ(ctx->load_texture("too many pixels", px, 16384, 16384).error().kind, platform::ErrorKind::TooLarge);
  // 2147483000 + 1000 is more than 2147483647, the largest 32-bit int. A check that adds position
  // and width in that type would overflow instead of finding the area outside.
  EXPECT_FALSE(ctx->update_texture(*t, 2147483000, 0, 1000, 1, red)) << "no overflow past the edge";
  std::optional<TextureHandle> copy = *t;
  // Assigning an error destroys the handle held in t, which leaves copy as the only owner.
  t = platform::fail(platform::ErrorKind::Invalid, "");
  ctx->run_once(app, false);
  EXPECT_EQ(hb->live_textures(), base + 1) << "a copy still holds it";
  copy.reset();
  ctx->run_once(app, false);
  EXPECT_EQ(hb->live_textures(), base);
}

TEST(Context, AccessibilityRecordOfTheLastFrame) {
  auto ctx = make_headless();
  TestApp app;
  app.on_update = [&](Frame& f) {
    f.access().record(Role::Button, "Sichern", false);
  };
  ctx->run_once(app, false);
  auto* rec = ctx->last_access(kRootViewport);
  ASSERT_NE(rec, nullptr);
  auto n = rec->find(Role::Button, "Sichern");
  ASSERT_TRUE(n);
  EXPECT_FALSE(n->enabled);
}

TEST(Context, DroppedFilesArriveWithTheFrame) {
  auto ctx = make_headless();
  TestApp app;
  std::vector<std::string> files;
  app.on_update = [&](Frame& f) {
    for (auto& p : f.input().dropped_files) files.push_back(p);
  };
  ctx->run_once(app, false);
  ctx->headless_backend()->push_dropped_file(kRootViewport, "/tmp/a.pptx");
  ctx->run_once(app, false);
  EXPECT_EQ(files, std::vector<std::string>{"/tmp/a.pptx"});
}

TEST(Context, WakerOutlivingTheContextIsHarmless) {
  Waker w;
  {
    auto ctx = make_headless();
    w = ctx->waker();
  }
  // The test passes by getting through these calls: the waker was taken from a context that is
  // gone by now and must not reach into it.
  w.request_repaint();
  w.request_repaint_after(1);
  w.request_repaint_of(kRootViewport);
  SUCCEED();
}

}  // namespace
}  // namespace gui

#include "shared/gui/animation.hpp"

namespace gui {
namespace {

TEST(Animation, MovesOnTheInputClockAndAsksForFramesUntilDone) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  bool on = false;
  std::vector<float> seen;
  // The value is kept under the id from one frame to the next, so each frame has to pass the same
  // id to go on with the same animation.
  app.on_update = [&](Frame& f) { seen.push_back(animate_bool(f.context(), Id::from_text("row"), on, 0.5f)); };
  ctx->run_once(app, false);
  EXPECT_EQ(seen.back(), 0.f) << "the first call starts at the target";
  on = true;
  ctx->request_repaint();
  ctx->run_once(app, false);
  // The target changed in this frame, and the clock has not moved since, so the value is still at
  // its start. It moves from here: 0.25 s later it is 0.25 / 0.5 = 0.5 of the way, and after a
  // further 1 s it stops at 1 instead of going past it.
  EXPECT_EQ(seen.back(), 0.f);
  hb->advance(0.25);
  ctx->run_once(app, false);  // asked for a frame itself
  EXPECT_FLOAT_EQ(seen.back(), 0.5f);
  hb->advance(1);
  ctx->run_once(app, false);
  EXPECT_FLOAT_EQ(seen.back(), 1.f);
  std::size_t n = seen.size();
  ctx->run_once(app, false);
  EXPECT_EQ(seen.size(), n) << "no frames once the value arrived";
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

TEST(Context, ImmediateWindowIsBuiltInsideTheRootFrame) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  bool show = true;
  int slide = 7;
  std::vector<std::string> order;
  bool child_close_requested = false;
  app.on_update = [&](Frame& f) {
    order.push_back("root begins");
    f.send(cmd::Title{"Show"});
    if (show) {
      ViewportBuilder b;
      b.title = "Presenter";
      b.inner_size = Vec2{400, 300};
      // The callback runs before this call returns, in the middle of the root's update. That is
      // why its entry lands between the root's two, and why it may use the locals of that update.
      f.context().show_viewport_immediate(kSecond, b, [&](Frame& pf) {
        order.push_back("presenter sees slide " + std::to_string(slide));
        EXPECT_EQ(pf.viewport_id(), kSecond);
        EXPECT_EQ(pf.screen_rect().size(), (Vec2{400, 300}));
        child_close_requested = pf.info().close_requested;
      });
      // The inner frame made its own window the current one, and the root must be current again
      // afterwards, or the rest of its update would work on the wrong window.
      EXPECT_EQ(f.context().current_viewport(), kRootViewport) << "the root's frame goes on";
      EXPECT_EQ(f.context().pending_commands(kRootViewport).size(), 1u) << "its commands wait for its end";
    }
    order.push_back("root ends");
  };
  ctx->run_once(app, false);
  EXPECT_EQ(order, (std::vector<std::string>{"root begins", "presenter sees slide 7", "root ends"}));
  EXPECT_EQ(ctx->viewport_info(kRootViewport)->title, "Show");
  // Input to the presenter window asks for a root frame, which builds both.
  order.clear();
  slide = 8;
  hb->push_close_request(kSecond);
  ctx->run_once(app, false);
  ctx->run_once(app, false);
  // The list also limits the count: over the two passes there was one root frame, with the
  // presenter built once inside it from the new slide.
  EXPECT_EQ(order, (std::vector<std::string>{"root begins", "presenter sees slide 8", "root ends"}));
  EXPECT_TRUE(child_close_requested);
  show = false;
  ctx->request_repaint();
  ctx->run_once(app, false);
  EXPECT_EQ(ctx->viewport_ids().size(), 1u);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

TEST(Context, RunNativeCreatesTheProgramOnceAndEndsWithTheRoot) {
  Options o;
  o.headless = true;
  int created = 0;
  // The factory gets a context that is already set up, which lets a program load what it needs
  // from it, and hands over the ownership of the program it makes.
  auto r = run_native(o, [&](Context& ctx) -> std::unique_ptr<App> {
    ++created;
    EXPECT_NE(ctx.headless_backend(), nullptr);
    auto app = std::make_unique<TestApp>();
    app->on_update = [](Frame& f) { f.send(cmd::Close{}); };
    return app;
  });
  EXPECT_TRUE(r.has_value());
  EXPECT_EQ(created, 1);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

TEST(Context, ImmediateWindowOfAFurtherWindowLivesWithItsFrames) {
  auto ctx = make_headless();
  TestApp app;
  const ViewportId kChild = Id::from_text("child");
  bool show_child = true;
  int child_frames = 0;
  app.on_update = [&](Frame& f) {
    f.context().show_viewport_deferred(kSecond, {}, [&](Frame& sf) {
      // The child belongs to the frames of the second window, not to the root's. It stays open
      // until a frame of the second window runs without showing it.
      if (show_child) sf.context().show_viewport_immediate(kChild, {}, [&](Frame&) { ++child_frames; });
    });
  };
  ctx->run_once(app, false);
  EXPECT_EQ(ctx->viewport_ids().size(), 3u);
  EXPECT_EQ(child_frames, 1);
  ctx->request_repaint_of(kRootViewport);
  ctx->run_once(app, false);  // a root frame alone does not close it
  EXPECT_EQ(ctx->viewport_ids().size(), 3u);
  show_child = false;
  // The request goes to the second window, since only a frame of that window can find that the
  // child is no longer shown.
  ctx->request_repaint_of(kSecond);
  ctx->run_once(app, false);
  EXPECT_EQ(ctx->viewport_ids().size(), 2u) << "its window's frame no longer showed it";
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

// The toolkit's memory of inner windows outlives the program: a panel moved
// in one run comes back where it was in the next.
TEST(Context, ToolkitMemoryIsKeptBetweenRuns) {
  // The process id in the name keeps test runs at the same time out of each other's files; a file
  // left by another run would change where the first window appears.
  auto dir = std::filesystem::temp_directory_path() / ("gui-memory-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Options o;
  o.headless = true;
  o.root.inner_size = {800, 600};
  o.memory_file = dir / "fenster.ini";
  ImVec2 seen;
  auto show = [&](Frame& f, ImVec2 first) {
    f.ui();
    // With FirstUseEver the position counts only if ImGui remembers none for this window. The
    // first run starts at (120, 80); the second asks for (300, 300) but finds the stored place and
    // keeps it.
    ImGui::SetNextWindowPos(first, ImGuiCond_FirstUseEver);
    ImGui::Begin("Palette");
    seen = ImGui::GetWindowPos();
    ImGui::End();
  };
  {
    auto ctx = Context::create(o);
    ASSERT_TRUE(ctx);
    TestApp app;
    app.on_update = [&](Frame& f) { show(f, ImVec2(120, 80)); };
    (*ctx)->run_once(app, false);
    EXPECT_EQ(seen.x, 120);
    EXPECT_FALSE(std::filesystem::exists(o.memory_file)) << "written at most every 30 s while running";
  }  // the end of the program writes it
  ASSERT_TRUE(std::filesystem::exists(o.memory_file));
  {
    auto ctx = Context::create(o);
    ASSERT_TRUE(ctx);
    TestApp app;
    app.on_update = [&](Frame& f) { show(f, ImVec2(300, 300)); };
    (*ctx)->run_once(app, false);
    EXPECT_EQ(seen.x, 120);
    EXPECT_EQ(seen.y, 80);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

TEST(ContextCommands, InnerSizeResizesTheWindow) {
  Options o;
  o.headless = true;
  o.root.inner_size = Vec2{400, 300};
  auto ctx = std::move(*Context::create(o));
  struct Sizer : App {
    Vec2 ask{340, 580};
    // The size is asked for in each frame and carried out after it. The second frame therefore
    // repeats a size the window already has, which must leave it unchanged.
    void update(Frame& f) override { f.send(cmd::InnerSize{ask}); }
  } app;
  ctx->run_once(app, false);
  ctx->request_repaint_of(kRootViewport);
  ctx->run_once(app, false);
  auto info = ctx->viewport_info(kRootViewport);
  // Both the info and its inner_rect can be missing, so they are checked before the lines below
  // read through them.
  ASSERT_TRUE(info && info->inner_rect);
  EXPECT_EQ(info->inner_rect->width(), 340);
  EXPECT_EQ(info->inner_rect->height(), 580);
}

}  // namespace
}  // namespace gui
