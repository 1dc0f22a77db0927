// The real program on its own X server: text typed into a text box at one
// millisecond per key, with Home, End, Ctrl+Home and Ctrl+End between the
// words, reaches the saved deck whole and in order; and a click on a ribbon
// tab shows the tab chosen without any further input, and then the idle
// program sleeps. Text, Return and Tab typed into a body, after a click on
// a ribbon button too, give the same paragraphs at any pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <sstream>

#include <unistd.h>

#include "lumivo/edit/prefs.hpp"
#include "lumivo/ui/tests/program_xvfb.hpp"
#include "lumivo/ui/tests/ui_window.hpp"
#include "shared/gui/tests/xvfb_drive.hpp"
#include "shared/gui/tests/xvfb_idle.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"
// Last: Xlib's macros would meet the names above.
#include "shared/gui/tests/xvfb_frames.hpp"

namespace lumivo_ui {
namespace {

namespace fs = std::filesystem;
namespace gt = gui::testing;

constexpr gui::Vec2 kWindow{1360, 860};

// A text box's paragraphs and caret as the keys move it: what the saved
// text must read.
struct Typed {
  std::vector<std::string> paras{""};
  std::size_t para = 0, col = 0;
  std::vector<std::string> keys;  // xdotool's names of the keys pressed

  void text(const std::string& s) {
    for (const std::string& k : gt::key_names(s)) keys.push_back(k);
    for (char c : s) {
      if (c == '\n') {
        paras.insert(paras.begin() + std::ptrdiff_t(para) + 1, paras[para].substr(col));
        paras[para].resize(col);
        ++para;
        col = 0;
      } else {
        paras[para].insert(col++, 1, c);
      }
    }
  }
  void home(bool ctrl) {
    keys.push_back(ctrl ? "ctrl+Home" : "Home");
    if (ctrl) para = 0;
    col = 0;
  }
  void end(bool ctrl) {
    keys.push_back(ctrl ? "ctrl+End" : "End");
    if (ctrl) para = paras.size() - 1;
    col = paras[para].size();
  }
  std::string result() const {
    std::string out;
    for (std::size_t i = 0; i < paras.size(); ++i) out += (i ? "\n" : "") + paras[i];
    return out;
  }
  std::size_t characters() const {
    return std::size_t(std::count_if(keys.begin(), keys.end(), [](const std::string& k) {
      return k.find("Home") == std::string::npos && k.find("End") == std::string::npos;
    }));
  }
};

// One round's typing: short lines (none wraps in the box), each changed at
// its start after Home and at its end after End, and every few lines a mark
// at the whole text's start and end.
Typed round_typing(int round) {
  static const char* words[] = {"umsatz", "kunden", "quartal", "bericht", "ausblick", "planung", "budget", "ziele"};
  Typed t;
  for (int line = 0; line < 14; ++line) {
    if (line) t.text("\n");
    t.text(std::string(words[(round + line) % 8]) + " " + words[(round * 3 + line * 5) % 8]);
    t.home(false);
    t.text(std::to_string(round) + std::to_string(line % 10) + " ");
    t.end(false);
    t.text(" ok.");
    if (line % 4 == 3) {
      t.home(true);
      t.text("#");
      t.end(true);
      t.text("@");
    }
  }
  return t;
}

class LumivoTypingXvfb : public test::ProgramOnXvfb {
 protected:
  LumivoTypingXvfb() : ProgramOnXvfb("typing", kWindow) {}

  std::string start(const std::string& run) {
    write_prefs(run, test::look_prefs("de", false));
    return start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
  }
  bool keys(const std::string& window, std::vector<std::string> names, int delay_ms = 1) {
    names.insert(names.begin(), {"key", "--delay", std::to_string(delay_ms)});
    return to_window(window, std::move(names));
  }
  static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // Until the window has taken the input sent so far and drawn the frame
  // after it.
  void answering(const std::string& window) {
    ASSERT_TRUE(gt::wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  }
  // An xdotool step without waiting for the window, which may be held.
  bool xdo(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    auto r = tool(std::move(args));
    return r && r->exit_code == 0;
  }
  bool move_to(gui::Vec2 p) const {
    return xdo({"mousemove", std::to_string(int(std::lround(p.x))), std::to_string(int(std::lround(p.y)))});
  }

  // Where the real window shows the points of the first slide: the slide of
  // its headless twin (same size and settings), on the screen.
  struct SlideOnScreen {
    gui::Vec2 origin;
    float scale = 0;
    gui::Vec2 operator()(float x, float y) const { return {origin.x + x * scale, origin.y + y * scale}; }
  };
  std::optional<SlideOnScreen> slide_on_screen(const std::string& settings, gui::Vec2 at, float deck_width) {
    test::UiWindow layout(kWindow, {deck_file()}, settings);
    layout.frames(4);
    const auto slide = layout.find(gui::Role::Image, "Folie");
    if (!slide || !slide->rect) return std::nullopt;
    return SlideOnScreen{at + slide->rect->min, slide->rect->width() / deck_width};
  }

  // `deck` written and opened in the program as run `run`: its window, the
  // window's place on the screen and where it shows the slide's points;
  // each empty when not found.
  struct Shown {
    std::string window;
    std::optional<gui::Vec2> at;
    std::optional<SlideOnScreen> slide;
  };
  Shown show_deck(const lumivo_model::Deck& deck, const std::string& run) {
    write_deck(deck_file(), deck);
    const std::string settings = write_prefs(run, test::look_prefs("de", false));
    Shown out;
    out.window = start_program({LUMIVO_PROGRAM, deck_file().string()}, run, "Bericht");
    std::string before;
    if (!out.window.empty()) out.at = placed(out.window, before);
    if (out.at) out.slide = slide_on_screen(settings, *out.at, deck.width);
    return out;
  }

  // Saves in place and reads the deck back once `done` holds for it (a
  // loaded machine writes late); the last deck read.
  template <class Done>
  lumivo_model::Deck save_and_read(const std::string& window, const Done& done) {
    EXPECT_TRUE(keys(window, {"Escape", "Escape"}, 100));
    EXPECT_TRUE(keys(window, {"ctrl+s"}, 100));
    lumivo_model::Deck last;
    const auto deadline = gui::testing::deadline_in(90);
    while (std::chrono::steady_clock::now() < deadline) {
      pause(300);
      const std::string bytes = test::read_bytes(deck_file());
      auto deck = lumivo_model::load_native(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
      if (!deck) continue;
      last = std::move(*deck);
      if (done(last)) break;
    }
    return last;
  }

  lumivo_model::Deck title_the_slide_shown(const std::string& window, const SlideOnScreen& slide,
                                           const lumivo_model::Slide& like, std::vector<std::size_t>& titled);
};

// A slide of the layout with a title and a body, as the first of `count`.
lumivo_model::Deck title_and_body_deck(int count = 1) {
  namespace lm = lumivo_model;
  lm::Deck deck = lm::new_deck("Talvo", "Ana", "2024-03-01T09:00:00Z");
  deck.slides.clear();
  for (int i = 0; i < count; ++i) deck.insert_slide(deck.layouts[1].id, std::size_t(i));
  return deck;
}

const lumivo_model::Shape* placeholder(const lumivo_model::Slide& slide, lumivo_model::PhKind kind) {
  for (const auto& s : slide.shapes)
    if (s.placeholder && s.placeholder->kind == kind) return &s;
  return nullptr;
}

std::string text_of(const lumivo_model::Shape* s) { return s && s->text ? s->text->plain_text() : "(none)"; }

// "Ziel" typed into the title of the slide shown (laid out as `like`),
// then saved: the deck read back, and in `titled` the slides whose title
// reads "Ziel".
lumivo_model::Deck LumivoTypingXvfb::title_the_slide_shown(const std::string& window, const SlideOnScreen& slide,
                                                           const lumivo_model::Slide& like,
                                                           std::vector<std::size_t>& titled) {
  namespace lm = lumivo_model;
  const lm::Shape* title = placeholder(like, lm::PhKind::Title);
  EXPECT_TRUE(title);
  if (!title) return {};
  EXPECT_TRUE(move_to(slide(title->frame.x + title->frame.w / 2, title->frame.y + title->frame.h / 2)) &&
              xdo({"click", "1"}));
  answering(window);
  EXPECT_TRUE(to_window(window, {"type", "--delay", "20", "Ziel"}));
  answering(window);
  const lm::Deck saved = save_and_read(window, [](const lm::Deck& d) {
    for (const auto& s : d.slides)
      if (text_of(placeholder(s, lm::PhKind::Title)) == "Ziel") return true;
    return false;
  });
  for (std::size_t i = 0; i < saved.slides.size(); ++i)
    if (text_of(placeholder(saved.slides[i], lm::PhKind::Title)) == "Ziel") titled.push_back(i);
  return saved;
}

TEST_F(LumivoTypingXvfb, TextTypedAtFullSpeedWithHomeAndEndReachesTheSavedDeck) {
  const std::string window = start("de");
  ASSERT_FALSE(window.empty()) << "no window";
  answering(window);

  std::vector<std::string> expected;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A new text box from the command palette, its text being edited.
    ASSERT_TRUE(keys(window, {"Escape", "Escape"}, 100));
    answering(window);
    ASSERT_TRUE(keys(window, {"ctrl+shift+p"}, 100));
    answering(window);
    ASSERT_TRUE(to_window(window, {"type", "--delay", "60", "textfeld"}));
    answering(window);
    ASSERT_TRUE(keys(window, {"Return"}, 100));
    answering(window);
    Typed t = round_typing(round);
    EXPECT_GE(t.characters(), 300u);
    // Ctrl+B in the middle of the typing: the word after it is bold.
    t.keys.push_back("ctrl+b");
    t.text(" fett");
    std::vector<std::string> all{"ctrl+a"};
    all.insert(all.end(), t.keys.begin(), t.keys.end());
    ASSERT_TRUE(keys(window, all));
    expected.push_back(t.result());
    answering(window);
  }
  // The boxes' lines stand on the slide below its title, in the text
  // colour (the hint there before is a light grey).
  const auto at = origin(window);
  ASSERT_TRUE(at);
  const gui::testing::Area below_title{int(at->x) + 300, int(at->y) + 560, int(at->x) + 1000, int(at->y) + 860};
  auto typed = [&](const gui::testing::Picture& p) { return gui::testing::count_ink(p, below_title) > 4000; };
  const auto boxes = screenshot_until("getippt.png", typed);
  EXPECT_GT(gui::testing::count_ink(boxes, below_title), 4000) << "no typed lines on the slide";

  // Saved in place; the title loses its mark once the file is written.
  ASSERT_TRUE(keys(window, {"Escape", "Escape"}, 100));
  ASSERT_TRUE(keys(window, {"ctrl+s"}, 100));
  std::vector<std::string> saved;
  std::vector<std::string> bold;  // per box, the text of its bold runs
  const auto deadline = gui::testing::deadline_in(90);
  while (std::chrono::steady_clock::now() < deadline && saved.size() < expected.size()) {
    pause(500);
    const std::string bytes = test::read_bytes(deck_file());
    auto deck = lumivo_model::load_native(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!deck) continue;
    saved.clear();
    bold.clear();
    for (const auto& s : deck->slides.front().shapes) {
      if (!s.name.starts_with("Textfeld") || !s.text) continue;
      saved.push_back(s.text->plain_text());
      std::string b;
      for (const auto& p : s.text->paras)
        for (const auto& r : p.runs)
          if (r.style.bold.value_or(false)) b += r.text;
      bold.push_back(b);
    }
  }
  ASSERT_EQ(saved.size(), expected.size()) << "the deck was not saved with a text box per round";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(saved[i], expected[i]) << "round " << i;
    EXPECT_EQ(bold[i], " fett") << "round " << i << ": only what came after Ctrl+B is bold";
  }
}

// The program held while the hand types into the title, clicks the body and
// types on: each key lands where the caret was when it was typed.
TEST_F(LumivoTypingXvfb, KeysHeldBackWithAClickLandWhereTheyWereTyped) {
  namespace lm = lumivo_model;
  const lm::Deck deck = title_and_body_deck();
  const Shown shown = show_deck(deck, "order");
  const std::string& window = shown.window;
  ASSERT_FALSE(window.empty()) << "no window";
  const auto& slide = shown.slide;
  ASSERT_TRUE(slide) << "no slide in the window";
  const lm::Shape* title = placeholder(deck.slides[0], lm::PhKind::Title);
  const lm::Shape* body = placeholder(deck.slides[0], lm::PhKind::Body);
  ASSERT_TRUE(title && body);
  const auto centre = [&](const lm::Shape& s) { return (*slide)(s.frame.x + s.frame.w / 2, s.frame.y + s.frame.h / 2); };

  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
  ASSERT_TRUE(move_to(centre(*title)) && xdo({"click", "1"}));
  answering(window);
  ASSERT_TRUE(gt::in_one_batch(last_pid, [&] {
    return xdo({"type", "--delay", "1", "Abc"}) && move_to(centre(*body)) && xdo({"click", "1"}) &&
           xdo({"type", "--delay", "1", "Def"});
  }));
  answering(window);
  const lm::Deck saved = save_and_read(window, [&](const lm::Deck& d) {
    return text_of(placeholder(d.slides[0], lm::PhKind::Title)) != "" || text_of(placeholder(d.slides[0], lm::PhKind::Body)) != "";
  });
  ASSERT_FALSE(saved.slides.empty());
  EXPECT_EQ(text_of(placeholder(saved.slides[0], lm::PhKind::Title)), "Abc") << "typed before the click";
  EXPECT_EQ(text_of(placeholder(saved.slides[0], lm::PhKind::Body)), "Def") << "typed after it";
}

// A press on a shape's corner handle and the move after it in one batch
// resize the shape from that corner; ten Page Down presses in one batch
// go ten slides on.
TEST_F(LumivoTypingXvfb, APressAndTheMoveAfterItResizeAndEveryPageDownCounts) {
  namespace lm = lumivo_model;
  lm::Deck deck = title_and_body_deck(12);
  lm::Shape marker;
  marker.id = deck.new_id();
  marker.name = "Marke";
  marker.frame = {600, 330, 200, 100};
  marker.fill = lm::Fill::solid(lm::Color::rgb(0, 200, 0));
  deck.slides[0].shapes.push_back(marker);
  const Shown shown = show_deck(deck, "held");
  const std::string& window = shown.window;
  ASSERT_FALSE(window.empty()) << "no window";
  const auto& slide = shown.slide;
  ASSERT_TRUE(slide) << "no slide in the window";

  // Selected, then its bottom-right handle pressed and at once pulled 60
  // and 40 points in.
  const lm::Rect f = marker.frame;
  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
  ASSERT_TRUE(move_to((*slide)(f.x + f.w / 2, f.y + f.h / 2)) && xdo({"click", "1"}));
  answering(window);
  ASSERT_TRUE(move_to((*slide)(f.x + f.w, f.y + f.h)));
  answering(window);
  ASSERT_TRUE(gt::in_one_batch(last_pid, [&] {
    return xdo({"mousedown", "1"}) && move_to((*slide)(f.x + f.w - 60, f.y + f.h - 40));
  }));
  answering(window);
  ASSERT_TRUE(xdo({"mouseup", "1"}));
  answering(window);

  // Ten slides on, whose title then gets a word.
  ASSERT_TRUE(keys(window, {"Escape", "Escape"}, 100));
  answering(window);
  ASSERT_TRUE(gt::in_one_batch(last_pid, [&] {
    std::vector<std::string> args{"key", "--delay", "5"};
    for (int i = 0; i < 10; ++i) args.push_back("Next");
    return xdo(args);
  }));
  answering(window);
  std::vector<std::size_t> with_word;
  const lm::Deck saved = title_the_slide_shown(window, *slide, deck.slides[10], with_word);
  ASSERT_EQ(saved.slides.size(), deck.slides.size());
  const lm::Shape* m = saved.slides[0].find_shape(marker.id);
  ASSERT_TRUE(m);
  EXPECT_NEAR(m->frame.x, f.x, 1) << "the corner moved, not the shape";
  EXPECT_NEAR(m->frame.y, f.y, 1);
  EXPECT_NEAR(m->frame.w, f.w - 60, 4) << "resized from the corner (guides may pull a few points)";
  EXPECT_NEAR(m->frame.h, f.h - 40, 4);
  EXPECT_EQ(with_word, std::vector<std::size_t>{10}) << "ten Page Down presses went ten slides on";
}

// Alt chords that no command takes type nothing, on a German keyboard:
// Alt+D in the title adds no "d", AltGr+Q types "@", and Alt+Q opens the
// command search with nothing in it, so the words typed there find "Neue
// Folie".
TEST_F(LumivoTypingXvfb, AltChordsTypeNothingWhileAltGrTypes) {
  namespace lm = lumivo_model;
  if (!gt::on_path("setxkbmap")) GTEST_SKIP() << "setxkbmap is missing";
  const lm::Deck deck = title_and_body_deck();
  const Shown shown = show_deck(deck, "alt");
  const std::string& window = shown.window;
  ASSERT_FALSE(window.empty()) << "no window";
  const auto& slide = shown.slide;
  ASSERT_TRUE(slide) << "no slide in the window";
  ASSERT_TRUE(tool({"setxkbmap", "de"}));
  const lm::Shape* title = placeholder(deck.slides[0], lm::PhKind::Title);
  ASSERT_TRUE(title);
  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
  ASSERT_TRUE(move_to((*slide)(title->frame.x + title->frame.w / 2, title->frame.y + title->frame.h / 2)) &&
              xdo({"click", "1"}));
  answering(window);
  ASSERT_TRUE(keys(window, {"a", "alt+d", "ISO_Level3_Shift+q", "b"}, 60));
  answering(window);
  ASSERT_TRUE(keys(window, {"Escape", "Escape", "alt+q"}, 100));
  answering(window);
  ASSERT_TRUE(to_window(window, {"type", "--delay", "60", "neue folie"}));
  answering(window);
  ASSERT_TRUE(keys(window, {"Return"}, 100));
  answering(window);
  const lm::Deck saved = save_and_read(window, [](const lm::Deck& d) { return d.slides.size() == 2; });
  ASSERT_EQ(saved.slides.size(), 2u) << "the command search found no new slide";
  EXPECT_EQ(text_of(placeholder(saved.slides[0], lm::PhKind::Title)), "a@b");
}

// Frames are drawn in parts (what changed since the last one) and, to
// compare, whole (QUENLOFT_PARTIAL_FRAMES=0): after the same typing into
// the title and the body, Escape and going a slide on and back, the window
// shows the same pixels.
TEST_F(LumivoTypingXvfb, FramesDrawnInPartsShowWhatWholeFramesShow) {
  namespace lm = lumivo_model;
  const lm::Deck deck = title_and_body_deck(3);
  const lm::Shape* title = placeholder(deck.slides[0], lm::PhKind::Title);
  const lm::Shape* body = placeholder(deck.slides[0], lm::PhKind::Body);
  ASSERT_TRUE(title && body);
  auto drive = [&](const std::string& run) {
    const Shown shown = show_deck(deck, run);
    const std::string& window = shown.window;
    EXPECT_FALSE(window.empty()) << "no window";
    const auto& slide = shown.slide;
    EXPECT_TRUE(slide) << "no slide in the window";
    if (window.empty() || !slide) return gt::Picture{};
    const auto centre = [&](const lm::Shape& s) { return (*slide)(s.frame.x + s.frame.w / 2, s.frame.y + s.frame.h / 2); };
    EXPECT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
    EXPECT_TRUE(move_to(centre(*title)) && xdo({"click", "1"}));
    answering(window);
    EXPECT_TRUE(to_window(window, {"type", "--delay", "20", "Umsatz"}));
    EXPECT_TRUE(keys(window, {"Escape", "Escape"}, 100));
    answering(window);
    EXPECT_TRUE(move_to(centre(*body)) && xdo({"click", "1"}));
    answering(window);
    EXPECT_TRUE(to_window(window, {"type", "--delay", "20", "Norden"}));
    EXPECT_TRUE(keys(window, {"Escape", "Escape", "Next", "Prior"}, 150));
    answering(window);
    const gt::Picture shot = screenshot_until(run + ".png", [](const gt::Picture&) { return true; }, *shown.at);
    // Edited: it would ask before it ends.
    ::kill(last_pid, SIGKILL);
    gt::wait_for(last_pid, 30);
    last_pid = 0;
    return shot;
  };
  const gt::Picture parts = drive("teile");
  extra_env = {"QUENLOFT_PARTIAL_FRAMES=0"};
  const gt::Picture whole = drive("ganz");
  ASSERT_FALSE(parts.empty() || whole.empty());
  // The software renderer rounds a few blended edge pixels one level apart
  // in the window's own framebuffer; a part not drawn again would differ
  // by far more.
  EXPECT_EQ(gt::count_changed(parts, whole, {0, 0, parts.width, parts.height}, 2), 0) << "pixels that differ";
  EXPECT_GT(gt::count_ink(parts, {0, 0, parts.width, parts.height}), 1000) << "nothing drawn";
}

// 100 Page Down presses 10 ms apart while the program is held, as a busy
// machine holds it: once it runs again every press goes a slide on, and
// the deck stands still as soon after the release as after a single press
// (the control, measured before and after in the same run), with the room
// a frame or two take, all stretched by how much slower the machine ran
// around the hundred presses than around the control.
TEST_F(LumivoTypingXvfb, PageDownPressesThatWaitedAllGoOnAndStopAtOnce) {
  namespace lm = lumivo_model;
  const lm::Deck deck = title_and_body_deck(120);
  const Shown shown = show_deck(deck, "hundred");
  const std::string& window = shown.window;
  ASSERT_FALSE(window.empty()) << "no window";
  const auto& slide = shown.slide;
  ASSERT_TRUE(slide) << "no slide in the window";
  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
  // The pointer over the slide: the keys are the canvas's.
  ASSERT_TRUE(move_to((*slide)(deck.width / 2, deck.height - 20)));
  answering(window);
  gt::FrameWatch frames(x.display, std::stoul(window));
  if (!frames.ok()) GTEST_SKIP() << "the X server has no damage extension";
  auto held = [&](int presses) {
    std::vector<std::string> args{"key", "--delay", "10"};
    for (int i = 0; i < presses; ++i) args.push_back("Next");
    return frames.settling_after_hold(last_pid, [&] { return xdo(args); });
  };
  const double quiet_before = gt::slowness();
  const auto first = held(1);
  const double busy_before = gt::slowness();
  const auto hundred = held(100);
  const double busy_after = gt::slowness();
  const auto last = held(1);
  const double quiet_after = gt::slowness();
  ASSERT_TRUE(first && hundred && last) << "the window did not come to rest";
  const double control = std::max(*first, *last);
  const double stretch = std::max(1.0, std::max(busy_before, busy_after) / std::min(quiet_before, quiet_after));
  // A frame or two of room, at the pace the machine ran around the hundred.
  const double room = 200 * std::max(busy_before, busy_after);
  EXPECT_LE(*hundred, control * stretch + room)
      << "still moving " << *hundred << " ms after the release; one press: " << control << " ms, the machine "
      << stretch << " times as slow around the hundred";

  std::vector<std::size_t> with_word;
  title_the_slide_shown(window, *slide, deck.slides[102], with_word);
  EXPECT_EQ(with_word, std::vector<std::size_t>{102}) << "102 presses went 102 slides on";
}

// A click into the empty title starts its editing with a blinking caret.
// The window shows the caret on and off (looks at the title that differ in
// one thin upright line) without running a frame of the program for it:
// the program's trace of its frames (LUMIVO_LOG=trace) names none while it
// blinks, only the blinks, and the program stays all but idle.
TEST_F(LumivoTypingXvfb, TheCaretBlinksWithoutAFrameOfTheProgram) {
  namespace lm = lumivo_model;
  const lm::Deck deck = title_and_body_deck();
  write_deck(deck_file(), deck);
  const std::string settings = write_prefs("caret", test::look_prefs("de", false));
  const fs::path log = dir.path() / "lumivo.log";
  extra_env = {"LUMIVO_LOG=trace"};
  const std::string window = start_program(
      {"sh", "-c", "exec \"$0\" \"$@\" 2>>\"" + log.string() + "\"", LUMIVO_PROGRAM, deck_file().string()}, "caret",
      "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  std::string before;
  const auto at = placed(window, before);
  ASSERT_TRUE(at);
  const auto slide = slide_on_screen(settings, *at, deck.width);
  ASSERT_TRUE(slide) << "no slide in the window";
  const lm::Shape* title = placeholder(deck.slides[0], lm::PhKind::Title);
  ASSERT_TRUE(title);
  const gui::Vec2 lo = (*slide)(title->frame.x, title->frame.y);
  const gui::Vec2 hi = (*slide)(title->frame.x + title->frame.w, title->frame.y + title->frame.h);
  const int w = int(hi.x - lo.x), h = int(hi.y - lo.y);
  ASSERT_GT(w, 50);
  ASSERT_GT(h, 20);
  // The title's place, straight from the server, as raw RGB bytes.
  const auto grab = [&] {
    const fs::path raw = dir.path() / "caret.rgb";
    fs::remove(raw);
    tool({"import", "-window", "root", "-crop",
          std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(int(lo.x)) + "+" + std::to_string(int(lo.y)),
          "+repage", "-depth", "8", "rgb:" + raw.string()});
    return test::read_bytes(raw);
  };

  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
  ASSERT_TRUE(move_to((lo + hi) * 0.5f) && xdo({"click", "1"}));
  answering(window);
  // The click's frames are over once the window answers and holds still
  // but for the caret; what the program traces from then on.
  pause(1500);
  const std::size_t mark = test::read_bytes(log).size();
  const auto watched = std::chrono::steady_clock::now();

  // Two looks at the title, one with the caret and one without.
  const std::string first = grab();
  std::string other;
  for (const auto until = gui::testing::deadline_in(20); std::chrono::steady_clock::now() < until;) {
    other = grab();
    if (!first.empty() && !other.empty() && other != first) break;
  }
  ASSERT_EQ(first.size(), std::size_t(w) * std::size_t(h) * 3) << "the grab of the title";
  ASSERT_EQ(other.size(), first.size());
  ASSERT_TRUE(other != first) << "the caret blinks";
  int x0 = w, x1 = -1, y0 = h, y1 = -1, changed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(std::uint8_t(first[i + std::size_t(c)])) - int(std::uint8_t(other[i + std::size_t(c)])));
      if (d <= 24) continue;
      ++changed;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  const auto keep_look = [&](const std::string& rgb, const std::string& name) {
    const fs::path raw = dir.path() / "look.rgb", png = dir.path() / "look.png";
    std::ofstream(raw, std::ios::binary) << rgb;
    auto r = tool({"convert", "-size", std::to_string(w) + "x" + std::to_string(h), "-depth", "8", "rgb:" + raw.string(),
                   png.string()});
    if (r && r->exit_code == 0) keep(png, name);
  };
  keep_look(first, "caret_blink_1.png");
  keep_look(other, "caret_blink_2.png");
  EXPECT_GE(changed, 8);
  EXPECT_LE(x1 - x0 + 1, 3) << "only the caret's line changes";
  EXPECT_GE(y1 - y0 + 1, 8);

  // A few blinks more, then what was traced since the mark.
  pause(3000);
  const gt::Rest rest = gt::rest_of(last_pid, 3, 0.05);
  ASSERT_FALSE(rest.gone) << "the program ended";
  EXPECT_LE(rest.share, 0.05) << "processor share while the caret blinks";
  const std::string trace = test::read_bytes(log).substr(mark);
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t i = trace.find(what); i != std::string::npos; i = trace.find(what, i + 1)) ++n;
    return n;
  };
  EXPECT_GE(count("shows its caret"), 4u) << "blinks over "
                                          << std::chrono::duration<double>(std::chrono::steady_clock::now() - watched).count()
                                          << " s";
  EXPECT_EQ(count("runs frame"), 0u) << "frames of the program while the caret blinks:\n" << trace.substr(0, 4000);
}

// The pixels of the highlight colour (within a little noise) in a rect of
// a raw RGB picture of the window.
long highlight_pixels(const std::string& rgb, gui::Rect r, const std::array<int, 3>& colour) {
  long n = 0;
  for (int y = int(r.min.y); y < int(r.max.y); ++y)
    for (int x = int(r.min.x); x < int(r.max.x); ++x) {
      const std::size_t i = (std::size_t(y) * std::size_t(kWindow.x) + std::size_t(x)) * 3;
      if (i + 2 >= rgb.size()) continue;
      int d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(int(std::uint8_t(rgb[i + std::size_t(c)])) - colour[std::size_t(c)]);
      if (d < 40) ++n;
    }
  return n;
}

// The most saturated colour in a rect: the chosen tab's underline and label.
std::array<int, 3> most_saturated(const std::string& rgb, gui::Rect r) {
  std::array<int, 3> best{0, 0, 0};
  int best_spread = -1;
  for (int y = int(r.min.y); y < int(r.max.y); ++y)
    for (int x = int(r.min.x); x < int(r.max.x); ++x) {
      const std::size_t i = (std::size_t(y) * std::size_t(kWindow.x) + std::size_t(x)) * 3;
      if (i + 2 >= rgb.size()) continue;
      const int c[3] = {std::uint8_t(rgb[i]), std::uint8_t(rgb[i + 1]), std::uint8_t(rgb[i + 2])};
      const int spread = std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
      if (spread > best_spread) {
        best_spread = spread;
        best = {c[0], c[1], c[2]};
      }
    }
  return best;
}

TEST_F(LumivoTypingXvfb, AClickOnARibbonTabIsDrawnWithoutFurtherInput) {
  const std::string settings = write_prefs("tab", test::look_prefs("de", false));
  test::UiWindow layout(kWindow, {deck_file()}, settings);
  layout.frames(4);
  auto first = layout.find(gui::Role::Tab, tr("Start"));
  auto next = layout.find(gui::Role::Tab, tr("Einfügen|Reiter"));
  ASSERT_TRUE(first && first->rect && next && next->rect);

  const std::string window = start_program({LUMIVO_PROGRAM, deck_file().string()}, "tab", "Bericht");
  ASSERT_FALSE(window.empty()) << "no window";
  std::string before;
  const auto at = placed(window, before);
  ASSERT_TRUE(at);
  const std::array<int, 3> highlight = most_saturated(before, *first->rect);
  const long chosen_before = highlight_pixels(before, *first->rect, highlight);
  ASSERT_GT(chosen_before, 20) << "the first tab is drawn chosen";
  EXPECT_LT(highlight_pixels(before, *next->rect, highlight), chosen_before / 4);

  // One click and nothing after it: the pointer stays on the tab.
  const gui::Vec2 p = *at + next->rect->center();
  ASSERT_TRUE(gt::hand_click(int(p.x), int(p.y), gt::display_env(x)));
  std::string after;
  const auto deadline = gui::testing::deadline_in(30);
  while (std::chrono::steady_clock::now() < deadline) {
    pause(300);
    after = grab(*at);
    if (highlight_pixels(after, *next->rect, highlight) > chosen_before / 2 &&
        highlight_pixels(after, *first->rect, highlight) < chosen_before / 4)
      break;
  }
  keep(after, "reiter_nach_klick.png");
  EXPECT_GT(highlight_pixels(after, *next->rect, highlight), chosen_before / 2) << "the clicked tab is drawn chosen";
  EXPECT_LT(highlight_pixels(after, *first->rect, highlight), chosen_before / 4) << "the old tab no longer is";

  // The frame after the click drew it, and then the idle window sleeps:
  // over three seconds it uses hardly any processor time.
  answering(window);
  const gt::Rest rest = gt::rest_of(last_pid, 3, 0.1);
  ASSERT_FALSE(rest.gone) << "the program ended";
  EXPECT_LE(rest.share, 0.1) << "the idle program keeps drawing";
}

// "Eins", Return, "Zwei", Return, Tab, "drei" typed into a slide's body,
// as it is and after a click on "Fett" or "Nummerierung" in the ribbon:
// 30 ms a key, all at once, and held back behind a stopped program, each
// on a slide of its own. Tab indents the paragraph being typed and every
// key goes to the text that shows the caret, so all paces give the same
// paragraphs.
TEST_F(LumivoTypingXvfb, TextReturnAndTabInABodyGiveTheSameParagraphsAtAnyPace) {
  namespace lm = lumivo_model;
  static const char* const buttons[] = {"", "Fett (⌘B)", "Nummerierung"};
  const std::string script = "Eins\nZwei\n\tdrei";
  const auto& paces = gt::kKeyPaces;
  const lm::Deck deck = title_and_body_deck(int(std::size(paces) * std::size(buttons)));
  const Shown shown = show_deck(deck, "tempo");
  const std::string& window = shown.window;
  ASSERT_FALSE(window.empty()) << "no window";
  ASSERT_TRUE(shown.at && shown.slide) << "no slide in the window";
  const lm::Shape* body = placeholder(deck.slides[0], lm::PhKind::Body);
  ASSERT_TRUE(body);
  const gui::Vec2 in_body = (*shown.slide)(body->frame.x + body->frame.w / 2, body->frame.y + body->frame.h / 2);
  // Where the ribbon's buttons are: in the window's headless twin.
  test::UiWindow layout(kWindow, {deck_file()}, write_prefs("tempo", test::look_prefs("de", false)));
  layout.frames(4);
  std::vector<std::optional<gui::Vec2>> at_button;
  for (const char* b : buttons) {
    const auto node = *b ? layout.find(gui::Role::Button, tooltip_text(b)) : std::nullopt;
    if (*b) {
      ASSERT_TRUE(node && node->rect) << "no button " << b;
    }
    at_button.push_back(node ? std::optional(*shown.at + node->rect->center()) : std::nullopt);
  }
  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
  const std::vector<std::string> env = gt::display_env(x);
  for (std::size_t p = 0; p < std::size(paces); ++p) {
    for (std::size_t b = 0; b < std::size(buttons); ++b) {
      SCOPED_TRACE(std::string(paces[p].name) + ", after " + (*buttons[b] ? buttons[b] : "no button"));
      if (p + b > 0) {
        // The next slide, the keys the canvas's.
        ASSERT_TRUE(keys(window, {"Escape", "Escape"}, 100));
        ASSERT_TRUE(move_to(in_body));
        answering(window);
        ASSERT_TRUE(keys(window, {"Next"}, 100));
        answering(window);
      }
      ASSERT_TRUE(move_to(in_body) && xdo({"click", "1"}));
      answering(window);
      if (at_button[b]) {
        ASSERT_TRUE(move_to(*at_button[b]) && xdo({"click", "1"}));
        answering(window);
      }
      ASSERT_TRUE(gt::send_keys(gt::script_keys(script), paces[p], last_pid, env));
      answering(window);
      if (p == 1 && b == 2) screenshot_until("tempo.png", [](const gt::Picture&) { return true; }, *shown.at);
    }
  }
  // Each slide's body as "level: text" per paragraph.
  const auto paragraphs = [](const lm::Slide& slide) {
    std::vector<std::string> out;
    const lm::Shape* b = placeholder(slide, lm::PhKind::Body);
    if (!b || !b->text) return out;
    for (const auto& para : b->text->paras) {
      std::string line = std::to_string(int(para.level)) + ": ";
      for (const auto& run : para.runs) line += run.text;
      out.push_back(line);
    }
    return out;
  };
  const lm::Deck saved = save_and_read(window, [&](const lm::Deck& d) {
    return d.slides.size() == deck.slides.size() && !paragraphs(d.slides.back()).empty();
  });
  ASSERT_EQ(saved.slides.size(), deck.slides.size());
  const std::vector<std::string> want{"0: Eins", "0: Zwei", "1: drei"};
  for (std::size_t p = 0; p < std::size(paces); ++p)
    for (std::size_t b = 0; b < std::size(buttons); ++b)
      EXPECT_EQ(paragraphs(saved.slides[p * std::size(buttons) + b]), want)
          << paces[p].name << ", after " << (*buttons[b] ? buttons[b] : "no button");
}

}  // namespace
}  // namespace lumivo_ui
