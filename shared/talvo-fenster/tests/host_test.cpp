/*
 * Runs the window host through a headless GUI context with a small fake program and checks
 * opening, closing, quitting, file routing, input and teardown. A test puts in requests, close
 * events or file paths, lets the context run passes, and then compares the host's window list, the
 * fake program's registry and the context's viewport data. What is put in takes effect during a
 * pass, so the checks on it come after settle() or a counted number of run_once() calls. The
 * window table, the active window and the fake's static members outlive a single host, so the
 * fixture puts them back in order around each test.
 */
#include "shared/talvo-fenster/host.hpp"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "shared/gui/headless.hpp"

namespace talvo_fenster {
namespace {

// A small document program: its document is named after its first start
// argument; it notes what the host hands it.
struct FakeApp {
  // Holds plain pointers that own nothing: the constructor enters the object and the destructor
  // erases it, so contains() tells whether the host has dropped a state. Names must differ among
  // the objects alive at one time, because a second "Eins" would replace the first one's pointer
  // and either destructor would erase the shared entry.
  static inline std::map<std::string, FakeApp*> live;  // by name
  static inline std::vector<std::string> updates;      // names, in update order

  std::string name;
  std::vector<std::string> opened;        // paths queued through the host
  // Shows when files arrived relative to updates: 0, 0, 2 means that two files came in between the
  // second and the third update.
  std::vector<std::size_t> opened_at_update;  // size of `opened` at each update
  std::vector<std::size_t> raw_events;    // event counts seen by the input hook
  bool cancel_close = false;
  int close_requests = 0;
  Rgb background{255, 255, 255};

  explicit FakeApp(std::string n) : name(std::move(n)) { live[name] = this; }
  ~FakeApp() { live.erase(name); }

  // A file routed to a new window arrives as the single argument, so that window's document is
  // named after the path.
  static std::unique_ptr<FakeApp> from_args(gui::Context&, std::vector<std::string> args) {
    return std::make_unique<FakeApp>(args.empty() ? "Untitled" : args[0]);
  }
  std::string window_title() const { return name + " - Fake"; }
  void update(gui::Frame& f) {
    updates.push_back(name);
    opened_at_update.push_back(opened.size());
    if (f.info().close_requested) {
      ++close_requests;
      // Has to be sent from within update(), because the host reads close_cancelled() directly
      // after update() returns.
      if (cancel_close) f.send(gui::cmd::CancelClose{});
    }
  }
  void queue_open_file(gui::Context& ctx, const std::string& path) {
    opened.push_back(path);
    ctx.request_repaint();
  }
  void raw_input_hook(gui::RawInput& raw) { raw_events.push_back(raw.events.size()); }
  Rgb background_colour() const { return background; }
};
// Checks the contract here, so a mismatch is reported against FakeApp and not from somewhere
// inside Host.
static_assert(WindowApp<FakeApp>);

using FakeHost = Host<FakeApp>;

class HostTest : public ::testing::Test {
 protected:
  // The window state is reset before the host is built, because the host's constructor registers
  // its context there and makes the root active.
  void SetUp() override {
    detail::reset_window_state();
    FakeApp::updates.clear();
    gui::Options o;
    o.headless = true;
    o.root.inner_size = gui::Vec2{640, 480};
    o.root.position = gui::Vec2{100, 80};
    // The host copies this builder for every further window. Without a known place of the active
    // window, a new one therefore gets 640 by 480 at (100, 80).
    builder = o.root;
    builder.title = "Root - Fake";
    auto c = gui::Context::create(o);
    ASSERT_TRUE(c.has_value());
    ctx = std::move(*c);
    hb = ctx->headless_backend();
    host = std::make_unique<FakeHost>(*ctx, std::make_unique<FakeApp>("Root"), builder);
  }
  // The host goes before the context it was built with, and its destructor takes its windows out
  // of the table. The loop then clears ids 1 to 31 from this thread's table, since the next test's
  // host counts from 1 again and would meet the same ids. Removing an id that is not there does
  // nothing.
  void TearDown() override {
    host.reset();
    ctx.reset();
    for (std::uint64_t n = 1; n < 32; ++n) window_table_remove(further_window_id(n));
    detail::reset_window_state();
  }
  // Runs passes until nothing is due; false once the program has ended.
  bool settle() {
    // Eight passes are enough for the chains used here, such as close request, window marked
    // closed, removal by the root's logic, and Close sent to the root. A result of true says that
    // the program did not end within them.
    for (int i = 0; i < 8; ++i)
      if (!ctx->run_once(*host, false)) return false;
    return true;
  }
  // Follows opening order, and still includes a window that is marked closed until the root's
  // logic removes it.
  std::vector<ViewportId> window_ids() const {
    std::vector<ViewportId> out;
    for (const auto& w : host->windows()) out.push_back(w.id);
    return out;
  }

  gui::ViewportBuilder builder;
  std::unique_ptr<gui::Context> ctx;
  gui::HeadlessBackend* hb = nullptr;
  std::unique_ptr<FakeHost> host;
};

// Ids depend on the running number alone, so they can be computed before any window exists.
const ViewportId kFirst = further_window_id(1);
const ViewportId kSecond = further_window_id(2);
const ViewportId kThird = further_window_id(3);

TEST_F(HostTest, StartsWithTheRootActiveAndItsDocument) {
  EXPECT_EQ(active_window(), kRootId);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(host->root_holds_document());
  // One update over eight passes: an idle root is not built again without a repaint request.
  EXPECT_EQ(FakeApp::updates, std::vector<std::string>{"Root"});
  EXPECT_EQ(ctx->viewport_ids(), std::vector<ViewportId>{kRootId});
}

TEST_F(HostTest, OpenRequestOpensAnActiveWindowAndIdsAreNeverReused) {
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(window_ids(), std::vector<ViewportId>{kFirst});
  EXPECT_EQ(ctx->viewport_ids(), (std::vector<ViewportId>{kRootId, kFirst}));
  EXPECT_EQ(ctx->viewport_info(kFirst)->title, "Eins - Fake");
  EXPECT_EQ(active_window(), kFirst);
  EXPECT_TRUE(host->windows()[0].shown);

  push_window_request(WindowRequest::open({"Zwei"}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(window_ids(), (std::vector<ViewportId>{kFirst, kSecond}));

  // Both windows close before the next check. The host replaces its list with the kept windows
  // before it looks for a new active one, so the choice cannot fall on a window removed in the
  // same pass.
  hb->push_close_request(kFirst);
  hb->push_close_request(kSecond);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(window_ids().empty());
  EXPECT_EQ(ctx->viewport_ids(), std::vector<ViewportId>{kRootId});
  EXPECT_FALSE(FakeApp::live.contains("Eins")) << "a removed window's state is dropped";
  EXPECT_EQ(active_window(), kRootId) << "with no further window left the root is active again";

  push_window_request(WindowRequest::open({"Drei"}));
  ASSERT_TRUE(settle());
  // The counter goes up with each opened window and does not go down on removal, so the third
  // window gets number 3 although the list was empty.
  EXPECT_EQ(window_ids(), std::vector<ViewportId>{kThird});
  EXPECT_EQ(host->window_counter(), 3u);
}

TEST_F(HostTest, NewWindowCascadesFromTheActiveWindowWhenItsPlaceIsKnown) {
  ASSERT_TRUE(settle());
  // The second request finds the first window active but not open yet.
  push_window_request(WindowRequest::open({"Eins"}));
  push_window_request(WindowRequest::open({"Zwei"}));
  ASSERT_TRUE(settle());
  // Eins is placed from the root: 100 + 26 = 126 and 80 + 26 = 106. Zwei is opened in the same
  // logic call, before Eins has been shown, so there is no outer rectangle to start from and the
  // root builder's (100, 80) stays.
  EXPECT_EQ(host->windows()[0].builder.position, (gui::Vec2{126, 106}));
  EXPECT_EQ(host->windows()[1].builder.position, (gui::Vec2{100, 80}));
  EXPECT_EQ(ctx->viewport_info(kFirst)->outer_rect->min, (gui::Vec2{126, 106}));
  push_window_request(WindowRequest::open({"Drei"}));  // active: Zwei, at the root's place
  ASSERT_TRUE(settle());
  EXPECT_EQ(host->windows()[2].builder.position, (gui::Vec2{126, 106}));
  EXPECT_EQ(host->windows()[2].builder.inner_size, builder.inner_size);
}

TEST_F(HostTest, QuitSendsFocusAndCloseToRootFirstThenWindowsInOpeningOrder) {
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  push_window_request(WindowRequest::open({"Zwei"}));
  ASSERT_TRUE(settle());

  // The root's update runs right after the logic, before any command is
  // carried out, so it sees every command the Quit produced.
  std::map<ViewportId, std::vector<gui::ViewportCommand>> sent;
  FakeApp* root = FakeApp::live.at("Root");
  request_quit_all();
  // Stands between the context and the host to copy the pending commands once the host's logic has
  // queued them and before they are carried out.
  struct Spy : gui::App {
    FakeHost& h;
    std::map<ViewportId, std::vector<gui::ViewportCommand>>& out;
    Spy(FakeHost& host, std::map<ViewportId, std::vector<gui::ViewportCommand>>& o) : h(host), out(o) {}
    void logic(gui::Context& c) override {
      h.logic(c);
      for (ViewportId id : {kRootId, kFirst, kSecond}) out[id] = c.pending_commands(id);
    }
    void update(gui::Frame& f) override { h.update(f); }
    void raw_input_hook(gui::Context& c, gui::RawInput& r) override { h.raw_input_hook(c, r); }
  } spy(*host, sent);
  // Marks where this pass begins in the list of applied commands, so earlier Focus commands are
  // not counted.
  std::size_t before = hb->applied().size();
  ctx->run_once(spy, false);
  std::vector<ViewportId> focus_order;
  for (std::size_t i = before; i < hb->applied().size(); ++i)
    if (std::holds_alternative<gui::cmd::Focus>(hb->applied()[i].second))
      focus_order.push_back(hb->applied()[i].first);
  EXPECT_EQ(focus_order, (std::vector<ViewportId>{kRootId, kFirst, kSecond}))
      << "the last window opened ends up in front";
  for (ViewportId id : {kRootId, kFirst, kSecond}) {
    ASSERT_EQ(sent[id].size(), 2u);
    EXPECT_TRUE(std::holds_alternative<gui::cmd::Focus>(sent[id][0]));
    EXPECT_TRUE(std::holds_alternative<gui::cmd::Close>(sent[id][1]));
  }
  // The limit keeps a program that never ends from hanging the test; reaching 20 is the failure.
  int passes = 0;
  while (ctx->run_once(*host, false) && ++passes < 20) {
  }
  EXPECT_LT(passes, 20) << "the program ends";
  // The pointer is still valid after the end: root_ui() drops the root's document on close only
  // while further windows are listed, and otherwise the host keeps it.
  EXPECT_EQ(root->close_requests, 1);
  EXPECT_EQ(FakeApp::live.size(), 1u) << "only the root's document lives on, until the host goes";
}

TEST_F(HostTest, WindowThatCancelsTheQuitStaysOpenAndInFront) {
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  push_window_request(WindowRequest::open({"Zwei"}));
  ASSERT_TRUE(settle());
  FakeApp::live.at("Zwei")->cancel_close = true;
  request_quit_all();
  ASSERT_TRUE(settle());
  // Eins accepts the close and is removed. Zwei cancels it, so its entry is never marked closed,
  // and because Zwei is still listed the root gives up its document and hides instead of ending
  // the program.
  EXPECT_EQ(window_ids(), std::vector<ViewportId>{kSecond});
  EXPECT_FALSE(host->root_holds_document());
  EXPECT_EQ(ctx->viewport_info(kSecond)->focused, gui::Focus::Yes);
  EXPECT_TRUE(ctx->viewport_info(kSecond)->visible);
  EXPECT_EQ(active_window(), kSecond);
  EXPECT_EQ(FakeApp::live.at("Zwei")->close_requests, 1);
}

TEST_F(HostTest, CloseCancelledInTheSameFrameKeepsTheWindow) {
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  ASSERT_TRUE(settle());
  FakeApp* eins = FakeApp::live.at("Eins");
  eins->cancel_close = true;
  hb->push_close_request(kFirst);
  ASSERT_TRUE(settle());
  EXPECT_EQ(eins->close_requests, 1);
  EXPECT_EQ(window_ids(), std::vector<ViewportId>{kFirst});
  EXPECT_TRUE(ctx->viewport_info(kFirst)->visible);

  // The same window now accepts a close, which shows that the cancelled one left nothing behind
  // that blocks a later request.
  eins->cancel_close = false;
  hb->push_close_request(kFirst);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(window_ids().empty());
  EXPECT_FALSE(FakeApp::live.contains("Eins"));
  EXPECT_EQ(ctx->viewport_ids(), std::vector<ViewportId>{kRootId});
}

TEST_F(HostTest, ClosingTheRootWithAnotherWindowOpenHidesItThenTheLastWindowEndsTheProgram) {
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  ASSERT_TRUE(settle());
  // Opening Eins made it active. The root is made active again so that dropping its document has
  // to move the active window on to Eins.
  set_active_window(kRootId);
  EXPECT_EQ(host->clear_color(), (gui::Rgba{1, 1, 1, 1}));
  hb->push_close_request(kRootId);
  ASSERT_TRUE(settle()) << "the root survives as the carrier of the logic";
  EXPECT_FALSE(host->root_holds_document());
  EXPECT_FALSE(FakeApp::live.contains("Root"));
  EXPECT_FALSE(ctx->viewport_info(kRootId)->visible);
  EXPECT_EQ(active_window(), kFirst);
  EXPECT_EQ(host->clear_color(), (gui::Rgba{0, 0, 0, 0}));

  hb->push_close_request(kFirst);
  EXPECT_FALSE(settle()) << "closing the last window ends the program";
}

// With no further window listed, root_ui() does not cancel the root's close, so the request
// stands.
TEST_F(HostTest, ClosingTheOnlyWindowEndsTheProgram) {
  ASSERT_TRUE(settle());
  hb->push_close_request(kRootId);
  EXPECT_FALSE(settle());
}

TEST_F(HostTest, OpenFileGoesToTheActiveFurtherWindowBeforeItsNextUpdate) {
  FileOpenQueue queue;
  host->set_frame_hook(drain_file_open_queue(queue));
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  push_window_request(WindowRequest::open({"Zwei"}));
  ASSERT_TRUE(settle());
  // Zwei was opened last and is active. Switching to Eins separates routing by active window from
  // routing to the last one opened.
  set_active_window(kFirst);
  std::thread other([&] {
    queue.push("/tmp/a.lvo");
    queue.push("/tmp/b.lvo");
  });
  // Joining before the passes run makes sure both paths are queued, in this order, when the frame
  // hook empties the queue.
  other.join();
  // Pushing a path asks for no repaint, so the test requests the root pass whose logic drains the
  // queue.
  ctx->request_repaint_of(kRootId);
  ASSERT_TRUE(settle());
  FakeApp* eins = FakeApp::live.at("Eins");
  EXPECT_EQ(eins->opened, (std::vector<std::string>{"/tmp/a.lvo", "/tmp/b.lvo"}));
  EXPECT_EQ(eins->opened_at_update.back(), 2u) << "handed over before the update";
  // Counts the updates that saw no file and those that saw two; together they must make up all
  // updates. A recorded 1 would mean that an update ran between the two files.
  EXPECT_EQ(std::count(eins->opened_at_update.begin(), eins->opened_at_update.end(), 0u) +
                std::count(eins->opened_at_update.begin(), eins->opened_at_update.end(), 2u),
            std::ptrdiff_t(eins->opened_at_update.size()))
      << "both files arrive together, before one update";
  EXPECT_TRUE(FakeApp::live.at("Zwei")->opened.empty());
  EXPECT_TRUE(FakeApp::live.at("Root")->opened.empty());
  EXPECT_EQ(ctx->viewport_info(kFirst)->focused, gui::Focus::Yes);
}

TEST_F(HostTest, ActiveWindowFollowsTheFocusAndFilesFollowIt) {
  FileOpenQueue queue;
  host->set_frame_hook(drain_file_open_queue(queue));
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  ASSERT_TRUE(settle());
  queue.push("/tmp/1.lvo");  // delivered to Eins, which is brought to the front
  ctx->request_repaint_of(kRootId);
  ASSERT_TRUE(settle());
  ASSERT_EQ(FakeApp::live.at("Eins")->opened, std::vector<std::string>{"/tmp/1.lvo"});
  ASSERT_EQ(active_window(), kFirst);

  // The user clicks into the root; every root frame also repaints Eins,
  // which must not take the active window back.
  hb->push(kRootId, gui::WindowFocusEvent{true});
  ASSERT_TRUE(settle());
  EXPECT_EQ(active_window(), kRootId);
  queue.push("/tmp/2.lvo");
  ctx->request_repaint_of(kRootId);
  ASSERT_TRUE(settle());
  // The active id is not among the further windows, so the path goes to the root's own pending
  // list, which the same logic call hands to the root's document before its update.
  EXPECT_EQ(FakeApp::live.at("Root")->opened, std::vector<std::string>{"/tmp/2.lvo"});
  EXPECT_EQ(FakeApp::live.at("Eins")->opened.size(), 1u);
  EXPECT_EQ(active_window(), kRootId);
}

TEST_F(HostTest, OpenFileGoesToTheRootWhenItIsActive) {
  FileOpenQueue queue;
  host->set_frame_hook(drain_file_open_queue(queue));
  ASSERT_TRUE(settle());
  queue.push("/tmp/r.lvo");
  ctx->request_repaint_of(kRootId);
  ASSERT_TRUE(settle());
  EXPECT_EQ(FakeApp::live.at("Root")->opened, std::vector<std::string>{"/tmp/r.lvo"});
  EXPECT_TRUE(host->windows().empty());
}

TEST_F(HostTest, OpenFileWithTheRootDroppedGoesToTheLastOpenWindow) {
  FileOpenQueue queue;
  host->set_frame_hook(drain_file_open_queue(queue));
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  push_window_request(WindowRequest::open({"Zwei"}));
  ASSERT_TRUE(settle());
  hb->push_close_request(kRootId);
  ASSERT_TRUE(settle());
  // Closing the root moved the active window to Zwei, so it has to be set back by hand to reach
  // the case where neither an active further window nor a root document can take the file.
  set_active_window(kRootId);  // e.g. left over; the root holds nothing now
  queue.push("/tmp/x.lvo");
  ctx->request_repaint_of(kRootId);
  ASSERT_TRUE(settle());
  EXPECT_EQ(FakeApp::live.at("Zwei")->opened, std::vector<std::string>{"/tmp/x.lvo"});
}

TEST_F(HostTest, OpenFileWithNoDocumentAnywhereOpensANewWindow) {
  FileOpenQueue queue;
  host->set_frame_hook(drain_file_open_queue(queue));
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  ASSERT_TRUE(settle());
  hb->push_close_request(kRootId);
  ASSERT_TRUE(settle());
  // The last window closes; in the same pass as the removal the root is
  // told to close, and a file arrives before that close is carried out.
  hb->push_close_request(kFirst);
  // Single passes are used because settle() would run on to the end of the program and miss the
  // moment between the removal and the root's close.
  ctx->run_once(*host, false);  // Eins marks itself closed
  ctx->run_once(*host, false);  // removed; the root is sent Close
  ASSERT_TRUE(host->windows().empty());
  queue.push("/tmp/late.lvo");
  // The logic finds no document and opens a second window from the path. When the root then sees
  // its close request, a window is listed again, so root_ui() cancels the close.
  ASSERT_TRUE(settle()) << "the new window keeps the program alive";
  ASSERT_EQ(host->windows().size(), 1u);
  EXPECT_EQ(host->windows()[0].id, kSecond);
  EXPECT_TRUE(FakeApp::live.contains("/tmp/late.lvo"));
  EXPECT_EQ(active_window(), kSecond);
}

TEST_F(HostTest, FileForAClosedWindowIsNotLost) {
  FileOpenQueue queue;
  host->set_frame_hook(drain_file_open_queue(queue));
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  ASSERT_TRUE(settle());
  hb->push_close_request(kFirst);
  // One pass marks the entry closed, but its removal waits for the next logic call, which routes
  // files before it removes windows. Routing skips the closed entry even though it is active, so
  // the root's document gets the path.
  ctx->run_once(*host, false);  // Eins closes; it is still listed and active
  ASSERT_EQ(active_window(), kFirst);
  queue.push("/tmp/kept.lvo");
  ASSERT_TRUE(settle());
  EXPECT_EQ(FakeApp::live.at("Root")->opened, std::vector<std::string>{"/tmp/kept.lvo"});
}

TEST_F(HostTest, QuitQueuedBehindAnOpenClosesTheNewWindowToo) {
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  // Open requests are carried out while the requests are read, whereas a quit is added to the
  // events handled afterwards. Eins is therefore already listed when the close commands go out,
  // although it has not been shown yet.
  request_quit_all();
  int passes = 0;
  while (ctx->run_once(*host, false) && ++passes < 20) {
  }
  EXPECT_LT(passes, 20) << "the program ends";
  EXPECT_FALSE(FakeApp::live.contains("Eins"));
  EXPECT_EQ(host->window_counter(), 1u);
}

TEST_F(HostTest, NewWindowWhileEveryWindowIsMinimisedBringsTheRootBack) {
  ASSERT_TRUE(settle());
  ctx->send_viewport_cmd_to(kRootId, gui::cmd::Minimized{true});
  ctx->request_repaint_of(kRootId);
  ASSERT_TRUE(settle());
  ASSERT_EQ(ctx->viewport_info(kRootId)->minimized, true);
  // The new window is not shown yet and no viewport is both visible and unminimised, so the logic
  // restores and focuses the root, which it prefers while the root has a document.
  push_window_request(WindowRequest::open({"Eins"}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(ctx->viewport_info(kRootId)->minimized, false);
  EXPECT_EQ(ctx->viewport_info(kRootId)->focused, gui::Focus::Yes);
}

TEST_F(HostTest, RawInputReachesTheApplicationOfItsWindow) {
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  ASSERT_TRUE(settle());
  FakeApp* root = FakeApp::live.at("Root");
  FakeApp* eins = FakeApp::live.at("Eins");
  // The hook notes a count for every frame it sees; clearing the lists makes front() the first
  // frame after the typing.
  root->raw_events.clear();
  eins->raw_events.clear();
  hb->type_text(kFirst, "a");
  hb->type_text(kFirst, "b");
  ASSERT_TRUE(settle());
  // Both typed texts are queued before a pass runs, so a single frame of Eins receives them as two
  // events.
  EXPECT_EQ(eins->raw_events.front(), 2u);
  EXPECT_TRUE(std::find(root->raw_events.begin(), root->raw_events.end(), 2u) == root->raw_events.end());
}

TEST_F(HostTest, EveryDocumentGoesWithTheHost) {
  ASSERT_TRUE(settle());
  push_window_request(WindowRequest::open({"Eins"}));
  push_window_request(WindowRequest::open({"Zwei"}));
  ASSERT_TRUE(settle());
  EXPECT_EQ(FakeApp::live.size(), 3u);
  // The root's document goes as a member of the host, and the other two go because the host's
  // destructor removes their table entries.
  host.reset();
  EXPECT_TRUE(FakeApp::live.empty());
}

TEST_F(HostTest, ClearColourIsTheRootDocumentsBackground) {
  // No pass is needed, since clear_color() reads the document's colour at each call. Blue differs
  // from red here (45 against 42), so mixing up those two channels would show.
  FakeApp::live.at("Root")->background = {42, 42, 45};
  gui::Rgba c = host->clear_color();
  EXPECT_FLOAT_EQ(c.r, 42.f / 255.f);
  EXPECT_FLOAT_EQ(c.b, 45.f / 255.f);
  EXPECT_FLOAT_EQ(c.a, 1.f);
}

TEST_F(HostTest, CreateAppBuildsTheRootFromTheArgumentsAndDrainsTheQueue) {
  // Drops the fixture's host and its "Root" document first, so that the active window checked
  // below is the work of create_app().
  host.reset();
  detail::reset_window_state();
  FileOpenQueue queue;
  // The frame hook keeps a reference to the queue. The queue is declared before the app and is
  // therefore destroyed after it.
  auto app = create_app<FakeApp>(*ctx, {"Start"}, builder, queue);
  EXPECT_EQ(active_window(), kRootId);
  ASSERT_TRUE(FakeApp::live.contains("Start"));
  queue.push("/tmp/q.lvo");
  ctx->request_repaint_of(kRootId);
  for (int i = 0; i < 4; ++i) ctx->run_once(*app, false);
  EXPECT_EQ(FakeApp::live.at("Start")->opened, std::vector<std::string>{"/tmp/q.lvo"});
  EXPECT_TRUE(queue.take_all().empty());
}

}  // namespace
}  // namespace talvo_fenster
