// The real program on its own X server: text typed into a text box at one
// millisecond per key, with Home, End, Ctrl+Home and Ctrl+End between the
// words, reaches the saved deck whole and in order; and a click on a ribbon
// tab shows the tab chosen without any further input, and then the idle
// program sleeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
};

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

}  // namespace
}  // namespace lumivo_ui
