/*
 * Tests how chosen menu items turn into input events, quit requests or ids, and when a window is
 * woken for a key release. Most tests push items into the process-wide queue and call
 * handle_commands on a hand-made RawInput, which stands for one frame of one window. Two tests run
 * a headless context instead, to check that the release really gets a frame. Queue, window state
 * and menu language are shared by the whole process, so the fixture and the tests must put them
 * back.
 */
#include "shared/talvo-menue/menu_bar.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "shared/gui/headless.hpp"
#include "shared/talvo-fenster/window_state.hpp"
#include "shared/talvo-menue/menu_labels.hpp"

namespace talvo_menue {
namespace {

using talvo_fenster::kRootId;
// Any id other than the root's will do; it plays the window that is not active.
const gui::ViewportId kOther = gui::Id::from_text("menue-test").with(1);

// Gives each test an empty chosen-item queue and fresh window state. The wake target that publish
// stores is not cleared between tests.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    talvo_fenster::detail::reset_window_state();
    gui::RawInput drain;
    // handle_commands empties the queue only when no window is active or the input belongs to the
    // active one; the root id serves both cases.
    drain.viewport = kRootId;
    // Key releases produced by leftover items land in this bar's pending list and vanish with it.
    MenuBar scratch;
    scratch.handle_commands(drain);  // an empty chosen-item queue to start with
    talvo_fenster::detail::reset_window_state();
  }
  void TearDown() override {
    // Takes out requests a test left behind, such as a quit, so that the next test does not count
    // them.
    talvo_fenster::take_window_requests();
    talvo_fenster::detail::reset_window_state();
  }
  static gui::RawInput input_of(gui::ViewportId id) {
    gui::RawInput raw;
    raw.viewport = id;
    return raw;
  }
};

// Does a presenter's part: copies the entry into the owning form the queue holds. std::get throws
// if the entry is a separator or submenu.
ChosenItem chosen(const MenuEntry& entry) {
  const auto& item = std::get<MenuItem>(entry.value);
  return {std::string(item.id), item.shortcut, item.via_shortcut};
}

// Pending events go behind those the frame already has, so "a" stays at index 0 and "x" follows at
// 1.
TEST_F(MenuBarTest, EmptyQueueOnlyMovesPendingEvents) {
  MenuBar bar;
  bar.pending.push_back(gui::TextEvent{"x"});
  auto raw = input_of(kRootId);
  raw.events.push_back(gui::TextEvent{"a"});
  EXPECT_TRUE(bar.handle_commands(raw).empty());
  ASSERT_EQ(raw.events.size(), 2u);
  EXPECT_EQ(std::get<gui::TextEvent>(raw.events[1]).text, "x");
  EXPECT_TRUE(bar.pending.empty());
}

// Both calls must use the same bar, because the release waits in that bar's pending list and not
// in the shared queue.
TEST_F(MenuBarTest, ChosenUndoIsCtrlZDownNowAndUpInTheNextFrame) {
  MenuBar bar;
  push_chosen_item(chosen(standard_edit_item(0, false)));
  auto raw = input_of(kRootId);
  EXPECT_TRUE(bar.handle_commands(raw).empty()) << "an item acting as its shortcut is no id";
  ASSERT_EQ(raw.events.size(), 1u);
  const auto& down = std::get<gui::KeyEvent>(raw.events[0]);
  EXPECT_EQ(down.key, gui::Key::Z);
  EXPECT_EQ(down.physical_key, gui::Key::Z);
  EXPECT_TRUE(down.pressed);
  EXPECT_FALSE(down.repeat);
  EXPECT_TRUE(down.modifiers.matches_logically(gui::Modifiers::cmd()) && !down.modifiers.alt && !down.modifiers.shift) << "Ctrl and nothing else";

  // The queue was emptied by the first call, so the single event here can only be the waiting
  // release.
  auto next = input_of(kRootId);
  EXPECT_TRUE(bar.handle_commands(next).empty());
  ASSERT_EQ(next.events.size(), 1u);
  const auto& up = std::get<gui::KeyEvent>(next.events[0]);
  EXPECT_EQ(up.key, gui::Key::Z);
  EXPECT_FALSE(up.pressed);
  // The release starts as a copy of the press, so Ctrl is still set on it.
  EXPECT_EQ(up.modifiers, down.modifiers);
  EXPECT_TRUE(bar.pending.empty());
}

// Undo and Redo share the Z key; Shift alone tells them apart.
TEST_F(MenuBarTest, ChosenRedoCarriesShift) {
  MenuBar bar;
  push_chosen_item(chosen(standard_edit_item(1, false)));
  auto raw = input_of(kRootId);
  bar.handle_commands(raw);
  // at(0) throws on an empty list, so a missing event fails the test instead of reading past the
  // end.
  const auto& down = std::get<gui::KeyEvent>(raw.events.at(0));
  EXPECT_EQ(down.key, gui::Key::Z);
  EXPECT_TRUE(down.modifiers.shift && down.modifiers.ctrl && down.modifiers.command);
  EXPECT_FALSE(down.modifiers.alt || down.modifiers.mac_cmd);
}

// Kinds 2, 3 and 4 are Cut, Copy and Paste, and the events must come out in the order the items
// were pushed.
TEST_F(MenuBarTest, ClipboardItemsBecomeClipboardEvents) {
  MenuBar bar;
  for (int kind : {2, 3, 4}) push_chosen_item(chosen(standard_edit_item(kind, false)));
  auto raw = input_of(kRootId);
  EXPECT_TRUE(bar.handle_commands(raw).empty());
  ASSERT_EQ(raw.events.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<gui::CutEvent>(raw.events[0]));
  EXPECT_TRUE(std::holds_alternative<gui::CopyEvent>(raw.events[1]));
  EXPECT_TRUE(std::holds_alternative<gui::PasteEvent>(raw.events[2]));
  EXPECT_TRUE(bar.pending.empty()) << "no key waits to go up";
}

// Acting as a shortcut takes both the flag and a shortcut. The first item lacks the flag, the
// second the shortcut and the third both, so all three come back as ids in queue order.
TEST_F(MenuBarTest, ItemsWithoutShortcutActionComeBackAsIds) {
  MenuBar bar;
  push_chosen_item({"file.save", Shortcut{gui::Key::S}, false});
  push_chosen_item({"view.zoom_in", std::nullopt, true});  // no shortcut to act as
  push_chosen_item({"file.recent.3", std::nullopt, false});
  auto raw = input_of(kRootId);
  EXPECT_EQ(bar.handle_commands(raw),
            (std::vector<std::string>{"file.save", "view.zoom_in", "file.recent.3"}));
  EXPECT_TRUE(raw.events.empty());
}

// No active window is set, so "app.quit" falls through to the ordinary id branch and the program
// has to handle it.
TEST_F(MenuBarTest, QuitWithoutTheHostComesBackAsAnId) {
  MenuBar bar;
  push_chosen_item({"app.quit", std::nullopt, false});
  auto raw = input_of(kRootId);
  EXPECT_EQ(bar.handle_commands(raw), std::vector<std::string>{"app.quit"});
  EXPECT_TRUE(talvo_fenster::take_window_requests().empty());
}

TEST_F(MenuBarTest, QuitUnderTheHostBecomesAQuitRequest) {
  MenuBar bar;
  // Having an active window is what turns the same item into a request to the window host.
  talvo_fenster::set_active_window(kRootId);
  push_chosen_item({"app.quit", std::nullopt, false});
  auto raw = input_of(kRootId);
  EXPECT_TRUE(bar.handle_commands(raw).empty());
  auto requests = talvo_fenster::take_window_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].is_quit());
}

// The first call must leave the queue alone, since taking the item there would lose it. Separate
// bars show that the item waits in the shared queue, not in a bar.
TEST_F(MenuBarTest, InputOfAnInactiveWindowLeavesTheQueueForTheActiveOne) {
  MenuBar other_bar, active_bar;
  talvo_fenster::set_active_window(kRootId);
  push_chosen_item({"format.bold", std::nullopt, false});
  auto other = input_of(kOther);
  EXPECT_TRUE(other_bar.handle_commands(other).empty());
  auto root = input_of(kRootId);
  EXPECT_EQ(active_bar.handle_commands(root), std::vector<std::string>{"format.bold"});
}

// Counts root updates so a test can tell whether run_once drew a frame. The default callback does
// nothing, because calling an empty std::function would throw.
struct TestApp : gui::App {
  std::function<void(gui::Frame&)> on_update = [](gui::Frame&) {};
  int root_frames = 0;
  void update(gui::Frame& f) override {
    ++root_frames;
    on_update(f);
  }
};

// Goes through two phases with the same bar. First only the inactive window publishes, so a
// waiting release wakes nobody; then the root publishes too, and the next release brings a frame.
TEST_F(MenuBarTest, PublishFromTheActiveWindowOnlyDecidesWhoIsWokenForTheKeyRelease) {
  gui::Options o;
  o.headless = true;
  auto made = gui::Context::create(o);
  ASSERT_TRUE(made.has_value());
  auto& ctx = **made;
  talvo_fenster::set_host_context(ctx);
  MenuBar root_bar, other_bar;
  bool publish_root = false;
  TestApp app;
  app.on_update = [&](gui::Frame& f) {
    if (publish_root) root_bar.publish(f.context(), {});
    f.context().show_viewport_deferred(kOther, {}, [&](gui::Frame& sf) {
      other_bar.publish(sf.context(), {});  // not the active window
    });
  };
  ctx.run_once(app, false);
  ctx.run_once(app, false);
  // The second run drew nothing, so the root is idle and any later increase has a cause of its
  // own.
  ASSERT_EQ(app.root_frames, 1);

  push_chosen_item(chosen(standard_edit_item(0, false)));
  auto raw = input_of(kRootId);
  root_bar.handle_commands(raw);
  ctx.run_once(app, false);
  EXPECT_EQ(app.root_frames, 1) << "no wake-up target was published";

  publish_root = true;
  // publish runs inside a frame, so one has to be requested before the root can record its waker.
  ctx.request_repaint_of(kRootId);
  ctx.run_once(app, false);
  ASSERT_EQ(app.root_frames, 2);
  push_chosen_item(chosen(standard_edit_item(5, false)));
  auto raw2 = input_of(kRootId);
  // The Z release left from the first phase moves into raw2 here; what waits afterwards, and
  // causes the wake-up, is the release of A.
  root_bar.handle_commands(raw2);
  ctx.run_once(app, false);
  EXPECT_EQ(app.root_frames, 3) << "the published context is woken for the release";
}

// Runs the whole loop: the hook feeds the bar before each update, and update publishes the waker.
// Frame 0 has no keys but records the waker, frame 1 gets the press and asks for another frame,
// and frame 2 gets the release.
TEST_F(MenuBarTest, ChosenUndoReachesTheWindowsFramesAndWakesItForTheRelease) {
  gui::Options o;
  o.headless = true;
  auto made = gui::Context::create(o);
  ASSERT_TRUE(made.has_value());
  auto& ctx = **made;
  talvo_fenster::set_host_context(ctx);
  struct Program : gui::App {
    MenuBar bar;
    std::vector<std::vector<gui::KeyEvent>> keys;  // per frame
    void raw_input_hook(gui::Context&, gui::RawInput& raw) override { bar.handle_commands(raw); }
    void update(gui::Frame& f) override {
      bar.publish(f.context(), {});
      keys.emplace_back();
      for (const auto& e : f.input().events)
        if (auto* k = std::get_if<gui::KeyEvent>(&e)) keys.back().push_back(*k);
    }
  } program;
  ctx.run_once(program, false);
  push_chosen_item(chosen(standard_edit_item(0, false)));
  ctx.request_repaint();  // what a presenter does after appending
  // More runs than frames expected: with the release delivered nothing is pending, so the
  // remaining runs must draw nothing.
  for (int i = 0; i < 4; ++i) ctx.run_once(program, false);
  ASSERT_EQ(program.keys.size(), 3u) << "the release asks for a frame of its own";
  ASSERT_EQ(program.keys[1].size(), 1u);
  EXPECT_TRUE(program.keys[1][0].pressed);
  EXPECT_EQ(program.keys[1][0].key, gui::Key::Z);
  EXPECT_TRUE(program.keys[1][0].modifiers.matches_logically(gui::Modifiers::cmd()) && !program.keys[1][0].modifiers.alt && !program.keys[1][0].modifiers.shift);
  ASSERT_EQ(program.keys[2].size(), 1u);
  EXPECT_FALSE(program.keys[2][0].pressed);
}

// With the separator at index 2, kinds 0 and 1 keep their index while kinds 2 to 5 move to 3 to 6.
TEST_F(MenuBarTest, StandardEditItems) {
  set_menu_language("pl");
  auto items = edit_menu_items(false);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_TRUE(std::holds_alternative<Separator>(items[2].value));
  struct Want {
    std::size_t at;
    std::string_view id, label;
    Shortcut shortcut;
  };
  const Want wants[] = {
      {0, "edit.undo", "Cofnij", {gui::Key::Z}},
      {1, "edit.redo", "Ponów", {gui::Key::Z, true}},
      {3, "edit.cut", "Wytnij", {gui::Key::X}},
      {4, "edit.copy", "Kopiuj", {gui::Key::C}},
      {5, "edit.paste", "Wklej", {gui::Key::V}},
      {6, "edit.select_all", "Zaznacz wszystko", {gui::Key::A}},
  };
  for (const Want& w : wants) {
    const auto& item = std::get<MenuItem>(items[w.at].value);
    EXPECT_EQ(item.id, w.id);
    EXPECT_EQ(item.label, w.label);
    EXPECT_EQ(item.shortcut, w.shortcut);
    EXPECT_TRUE(item.via_shortcut);
    EXPECT_TRUE(item.enabled);
    EXPECT_EQ(item.check_mark, std::nullopt);
  }
  // The flag wins over the Polish setting still in force.
  EXPECT_EQ(std::get<MenuItem>(standard_edit_item(4, true).value).label, "Einfügen");
  // The fixture does not touch the menu language, so the test sets it back itself.
  set_menu_language("en");
}

TEST_F(MenuBarTest, WithShortcutChangesOnlyItems) {
  // via_shortcut starts false, so finding it true below proves that with_shortcut set it.
  MenuItem plain{"format.bold", "Bold", std::nullopt, false, std::nullopt, true};
  auto entry = with_shortcut({plain}, {gui::Key::B});
  const auto& item = std::get<MenuItem>(entry.value);
  EXPECT_EQ(item.shortcut, (Shortcut{gui::Key::B}));
  EXPECT_TRUE(item.via_shortcut);
  auto sep = with_shortcut({Separator{}}, {gui::Key::B});
  EXPECT_TRUE(std::holds_alternative<Separator>(sep.value));
  auto sub = with_shortcut({Submenu{"Zoom", {}}}, {gui::Key::B});
  EXPECT_EQ(std::get<Submenu>(sub.value).title, "Zoom");
}

}  // namespace
}  // namespace talvo_menue
