/*
 * Checks the process-wide window state and close handling on headless contexts, without a display.
 * Tests put their own code into frames through TestApp::on_update, feed events in through the
 * headless backend and step the loop with run_once. A wake is proved by the number of root frames.
 * Because the state outlives a single test, the fixture resets it around each one.
 */
#include "shared/talvo-fenster/window_state.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "shared/gui/headless.hpp"

namespace talvo_fenster {
namespace {

struct TestApp : gui::App {
  // Empty but callable by default, since calling a std::function without a target throws.
  std::function<void(gui::Frame&)> on_update = [](gui::Frame&) {};
  int root_frames = 0;
  void update(gui::Frame& f) override {
    if (f.viewport_id() == kRootId) ++root_frames;
    on_update(f);
  }
};

std::unique_ptr<gui::Context> make_headless() {
  gui::Options o;
  o.headless = true;
  o.root.inner_size = gui::Vec2{640, 480};
  auto c = gui::Context::create(o);
  EXPECT_TRUE(c.has_value());
  return std::move(*c);
}

// Stands for a further window; the tests only need it to differ from kRootId.
const ViewportId kOther = gui::Id::from_text("fenster-test").with(7);

// The reset beforehand removes what earlier code in the process left behind; the one afterwards
// drops the stored waker and active window before other tests run.
class WindowState : public ::testing::Test {
 protected:
  void SetUp() override { detail::reset_window_state(); }
  void TearDown() override { detail::reset_window_state(); }
};

TEST_F(WindowState, WithoutTheHostEveryWindowCountsAsActive) {
  EXPECT_EQ(active_window(), std::nullopt);
  EXPECT_FALSE(has_active_window());
  EXPECT_TRUE(is_active_window_id(kRootId));
  EXPECT_TRUE(is_active_window_id(kOther));
  auto ctx = make_headless();
  TestApp app;
  // Starts false, so the last check also fails if the deferred window was never built.
  bool in_frame = false;
  app.on_update = [&](gui::Frame& f) {
    f.context().show_viewport_deferred(kOther, {}, [&](gui::Frame& sf) {
      in_frame = is_active_window(sf.context());
    });
  };
  ctx->run_once(app, false);
  EXPECT_TRUE(in_frame);
}

TEST_F(WindowState, HostContextMakesTheRootActiveAtOnce) {
  auto ctx = make_headless();
  // No frame runs in this test: storing the context is by itself enough to make the root active.
  set_host_context(*ctx);
  EXPECT_EQ(active_window(), kRootId);
  EXPECT_TRUE(has_active_window());
  EXPECT_TRUE(is_active_window_id(kRootId));
  EXPECT_FALSE(is_active_window_id(kOther));
  EXPECT_TRUE(is_active_window(*ctx)) << "between frames the root is the window asked about";
  set_active_window(kOther);
  EXPECT_FALSE(is_active_window(*ctx));
}

TEST_F(WindowState, RequestsFromTwoThreadsArriveInOrderAndWakeTheRoot) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  set_host_context(*ctx);
  TestApp app;
  // Gets the first frame out of the way, so that later root frames can be put down to the pushes.
  ctx->run_once(app, false);
  ASSERT_EQ(app.root_frames, 1);

  constexpr int kEach = 200;
  // Holds both threads back until each exists, which makes it likely that their pushes interleave.
  std::atomic<bool> go{false};
  auto pusher = [&](std::string tag) {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kEach; ++i) push_window_request(WindowRequest::open({tag, std::to_string(i)}));
  };
  std::thread a(pusher, "a"), b(pusher, "b");
  go = true;
  a.join();
  b.join();
  request_quit_all();

  auto taken = take_window_requests();
  // 200 requests from each thread and the quit make 401. The loop below stops before the last one,
  // because open_args() is null for a quit.
  ASSERT_EQ(taken.size(), 2u * kEach + 1);
  int next_a = 0, next_b = 0;
  for (std::size_t i = 0; i + 1 < taken.size(); ++i) {
    const auto* args = taken[i].open_args();
    ASSERT_NE(args, nullptr);
    ASSERT_EQ(args->size(), 2u);
    // Each tag has its own counter, because the threads may mix in any way: a0, b0, a1 is as valid
    // as a0, a1, b0.
    int& next = (*args)[0] == "a" ? next_a : next_b;
    EXPECT_EQ((*args)[1], std::to_string(next)) << "each thread's requests keep their order";
    ++next;
  }
  EXPECT_EQ(next_a, kEach);
  EXPECT_EQ(next_b, kEach);
  EXPECT_TRUE(taken.back().is_quit()) << "pushed after both threads ended, so it comes last";
  EXPECT_TRUE(take_window_requests().empty());
  // However many pushes came before, one run_once adds one root frame, so the count goes from 1 to
  // 2.
  ctx->run_once(app, false);
  EXPECT_EQ(app.root_frames, 2) << "the pushes woke the root";

  // A push from another thread while the loop sleeps wakes the root.
  std::thread late([&] {
    while (hb->blocking_waits() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Sent only after the backend has counted a blocking wait, so the push meets a loop that has
    // gone to sleep.
    push_window_request(WindowRequest::open({"late.lvo"}));
  });
  // With true the call may sleep for lack of work, unlike the earlier calls with false.
  ctx->run_once(app, true);
  late.join();
  EXPECT_EQ(app.root_frames, 3) << "the root's frame ran for the request";
  auto woken = take_window_requests();
  ASSERT_EQ(woken.size(), 1u);
  EXPECT_EQ(*woken[0].open_args(), std::vector<std::string>{"late.lvo"});
}

TEST_F(WindowState, RequestWithoutContextWaitsInTheQueue) {
  push_window_request(WindowRequest::open({}));
  auto taken = take_window_requests();
  ASSERT_EQ(taken.size(), 1u);
  // An Open without arguments still has a list, though an empty one; a null pointer would mean a
  // quit.
  EXPECT_TRUE(taken[0].open_args()->empty());
}

TEST_F(WindowState, ActiveWindowFollowsTheFocusOfTheWindowBeingBuilt) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  set_host_context(*ctx);
  TestApp app;
  app.on_update = [&](gui::Frame& f) {
    // Each window reports itself from within its own frame, because note_focused_window reads the
    // focus of the window being built, not of the id it is given.
    note_focused_window(f.context(), kRootId);
    f.context().show_viewport_deferred(kOther, {}, [](gui::Frame& sf) {
      note_focused_window(sf.context(), kOther);
    });
  };
  // set_host_context has made the root active, so a different value is set here to show that a
  // frame with unknown focus writes nothing.
  set_active_window(kOther);
  ctx->run_once(app, false);
  EXPECT_EQ(active_window(), kOther) << "no window's focus is known yet";

  hb->push(kRootId, gui::WindowFocusEvent{true});
  ctx->run_once(app, false);
  EXPECT_EQ(active_window(), kRootId);

  hb->push(kRootId, gui::WindowFocusEvent{false});
  hb->push(kOther, gui::WindowFocusEvent{true});
  // The root's frame is where kOther is declared, so the root has to run again for the second
  // window to report its focus.
  ctx->request_repaint_of(kRootId);
  ctx->run_once(app, false);
  EXPECT_EQ(active_window(), kOther);
}

TEST_F(WindowState, CloseCancelledInTheSameFrameIsNoClose) {
  auto ctx = make_headless();
  auto* hb = ctx->headless_backend();
  TestApp app;
  bool cancel = true;
  std::vector<std::pair<bool, bool>> seen;  // (before the answer, after it)
  // What a program asks before it lets its window go.
  auto closes = [](const gui::Frame& f) { return f.info().close_requested && !f.close_cancelled(); };
  app.on_update = [&](gui::Frame& f) {
    bool before = closes(f);
    // close_requested stays true for the rest of the frame; only close_cancelled changes, which is
    // why closes() asks for both.
    if (f.info().close_requested && cancel) f.send(gui::cmd::CancelClose{});
    seen.emplace_back(before, closes(f));
  };
  ctx->run_once(app, false);
  hb->push_close_request(kRootId);
  EXPECT_TRUE(ctx->run_once(app, false)) << "the cancelled close keeps the window";
  cancel = false;
  hb->push_close_request(kRootId);
  EXPECT_FALSE(ctx->run_once(app, false));
  // One entry per frame: no request gives (false, false), a cancelled one (true, false) and one
  // left standing (true, true).
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(false, false));
  EXPECT_EQ(seen[1], std::make_pair(true, false));
  EXPECT_EQ(seen[2], std::make_pair(true, true));
}

}  // namespace
}  // namespace talvo_fenster
