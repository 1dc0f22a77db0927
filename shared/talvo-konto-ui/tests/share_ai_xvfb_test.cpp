// The share dialog (loading, main view and its three confirmations) and the
// assistant panel (empty, busy, with steps) on a real X server, light and
// dark, driven with xdotool as a person would. The demo reports where its
// widgets are (tests/tools/share_ai_demo.cpp). The screenshots are kept
// under build/test/artefacts/talvo_konto_ui for a person to look at.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "shared/gui/tests/xvfb_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A file that doesn't exist yet reads as an empty string, because a stream that failed to open
// hands over no characters. The polling below relies on this while the demo is still starting.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path artefacts() {
  auto out = fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "talvo_konto_ui";
  fs::create_directories(out);
  return out;
}

// One line of the demo's widget list. The centre goes to xdotool's mousemove unchanged, so x and y
// must be screen coordinates. The halves are whole numbers: x = 10 with w = 25 gives a cx of 22.
struct Widget {
  std::string role, name;
  bool enabled = true;
  int x = 0, y = 0, w = 0, h = 0;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
};

// One run of the demo in a state folder of its own.
class Demo {
 public:
  Demo(const Xvfb& x, const std::string& scene, bool dark, int language) : env_(display_env(x)) {
    // mkdtemp writes the unique letters over the six X's in place, so the pattern has to be a
    // writable string and not a temporary path.
    std::string pattern = (fs::temp_directory_path() / "talvo-share-demo-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    pid_ = spawn({TALVO_KONTO_UI_SHARE_DEMO, scene, dark ? "dark" : "light", std::to_string(language), dir_.string()},
                 env_);
  }
  // An empty "quit" file asks the demo to end, and SIGKILL follows if the wait brings no result.
  // Only then does the state folder go. The error_code form of remove_all reports a failure
  // without throwing, which a destructor must not do.
  ~Demo() {
    if (pid_ > 0) {
      std::ofstream(dir_ / "quit") << "";
      if (!wait_for(pid_, 30)) kill(pid_, SIGKILL);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  bool started() const { return pid_ > 0; }

  // Reads the file afresh on each call and splits each word at its first "=": "loaded=1
  // selected=2" gives two entries. Words without "=" are passed over, a repeated key keeps its
  // last value, and a value can't contain blanks.
  std::map<std::string, std::string> state() {
    std::map<std::string, std::string> out;
    std::istringstream words(slurp(dir_ / "state.txt"));
    std::string w;
    while (words >> w)
      if (auto eq = w.find('='); eq != std::string::npos) out[w.substr(0, eq)] = w.substr(eq + 1);
    return out;
  }
  // Gives 0 as long as the demo has not written a frame number, since a missing key reads as an
  // empty string and atoi turns that into 0.
  int frame() { return std::atoi(state()["frame"].c_str()); }
  // Waits (generously) until the state has `key` = `value`.
  bool wait(const std::string& key, const std::string& value) {
    // 1200 rounds of 50 ms are at least 60 seconds before the wait counts as failed.
    for (int i = 0; i < 1200; ++i) {
      if (state()[key] == value) return true;
      pause(50);
    }
    return false;
  }
  // A few frames more, so what the state says is on the screen.
  void settle() {
    // Waits for four frames beyond the current one, at most about 15 seconds (600 times 25 ms).
    // Running out of time isn't reported; the caller simply goes on.
    const int start = frame();
    for (int i = 0; i < 600 && frame() < start + 4; ++i) pause(25);
  }

  // nth counts from 0 among the lines with the same role and name, in the order the demo lists
  // them.
  std::optional<Widget> find(const std::string& role, const std::string& name, int nth = 0) {
    std::istringstream lines(slurp(dir_ / "widgets.txt"));
    std::string line;
    while (std::getline(lines, line)) {
      std::vector<std::string> f;
      std::istringstream cells(line);
      std::string cell;
      while (std::getline(cells, cell, '\t')) f.push_back(cell);
      // The countdown stands last in the condition, so only a line that matches role and name uses
      // up nth. With nth = 1 the first match lowers it to 0 and is skipped, and the second is
      // returned.
      if (f.size() != 8 || f[1] != role || f[2] != name || nth-- > 0) continue;
      return Widget{f[1], f[2], f[3] == "1", std::atoi(f[4].c_str()), std::atoi(f[5].c_str()), std::atoi(f[6].c_str()),
                    std::atoi(f[7].c_str())};
    }
    return std::nullopt;
  }

  // Runs with the environment of this test's own X server, so the input can't land on another
  // display. True means that xdotool started and ended with status 0.
  bool xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const pid_t p = spawn(args, env_);
    return p > 0 && wait_for(p, 30) == 0;
  }
  // Without a window manager nobody hands the window the keyboard: the test
  // does, before it types.
  void focus() {
    // The window's id is looked up once and kept. A failed search leaves it empty, so the next
    // call searches again.
    if (window_.empty()) {
      const fs::path out = dir_ / "window.txt";
      std::string display;
      for (const auto& e : env_)
        if (e.rfind("DISPLAY=", 0) == 0) display = e;
      // The shell is needed for the redirection and for the DISPLAY assignment in front of the
      // command. The name is a regular expression; its anchors keep out windows that merely
      // contain the word. With --sync the search waits for a match.
      const std::string cmd = display + " xdotool search --sync --onlyvisible --name '^Lumivo$' > '" + out.string() + "'";
      if (std::system(cmd.c_str()) == 0) {
        window_ = slurp(out);
        // The search prints one id per line, and the first is taken.
        window_ = window_.substr(0, window_.find('\n'));
      }
    }
    if (!window_.empty()) xdotool({"windowfocus", "--sync", window_});
  }
  void key(const std::string& name) {
    focus();
    xdotool({"key", name});
  }
  void type(const std::string& text) {
    focus();
    xdotool({"type", "--delay", "20", text});
  }
  // A click as a person makes it; the pointer then leaves, so no hover text
  // stays on the screen.
  bool click(const std::string& role, const std::string& name, int nth = 0) {
    // Positions are read only after the screen has settled; otherwise the click could go to where
    // the widget was before the last layout.
    settle();
    auto w = find(role, name, nth);
    if (!w) return false;
    xdotool({"mousemove", std::to_string(w->cx()), std::to_string(w->cy())});
    pause(150);
    xdotool({"click", "1"});
    pause(150);
    // The parking spot is the middle of the bottom edge, 10 pixels above the end of the 1280x800
    // screen that SetUp starts.
    xdotool({"mousemove", "640", "790"});
    // True says that the widget was found and the click was sent, not that it had an effect.
    // click_until checks the effect in the state.
    return true;
  }
  // Clicks until the state shows `key` = `value`: a loaded X server may
  // drop a click, so each try waits generously before the next.
  bool click_until(const std::string& role, const std::string& name, int nth, const std::string& key,
                   const std::string& value) {
    // Up to three tries of about 10 seconds each (400 times 25 ms). The long wait matters for
    // check boxes: a second click after a slow but successful first one would take the choice
    // back. A widget that isn't found ends the loop at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!click(role, name, nth)) return false;
      for (int i = 0; i < 400; ++i) {
        if (state()[key] == value) return true;
        pause(25);
      }
    }
    return false;
  }
  // Presses a key until the state shows `key` = `value`.
  bool key_until(const std::string& name, const std::string& key, const std::string& value) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The parameter called key hides the method of that name, hence this->.
      this->key(name);
      for (int i = 0; i < 400; ++i) {
        if (state()[key] == value) return true;
        pause(25);
      }
    }
    return false;
  }
  // What the demo shows, for a failure message.
  std::string dump() { return slurp(dir_ / "state.txt") + slurp(dir_ / "widgets.txt"); }
  void release() { std::ofstream(dir_ / "release") << ""; }

  // Takes the whole root window, so a widget's coordinates are also pixel coordinates in the
  // picture. The returned path lies in the demo's state folder and is gone once the Demo is
  // destroyed, so pixels must be read before that.
  std::optional<fs::path> shot(const std::string& name) {
    xdotool({"mousemove", "640", "790"});
    settle();
    const fs::path temp = dir_ / name;
    const pid_t p = spawn({"import", "-window", "root", temp.string()}, env_);
    if (p <= 0 || wait_for(p, 60) != 0 || !fs::exists(temp)) return std::nullopt;
    keep_artefact(temp, artefacts(), name);
    return temp;
  }

 private:
  std::vector<std::string> env_;
  fs::path dir_;
  pid_t pid_ = -1;
  std::string window_;
};

// The labels must equal the demo's to the last character, as find compares whole names; the German
// hint, for one, has a blank before its ellipsis.
struct Texts {
  const char* share_two;  // the share button with two recipients
  const char* edit;
  const char* remove;
  const char* cancel;
  const char* ask_hint;
  const char* question;
};
const Texts kEnglish{"Share with 2", "Edit", "Remove", "Cancel", "Ask Talvo AI…", "Add a table with the quarterly figures"};
const Texts kGerman{"Mit 2 teilen", "Bearbeiten", "Entfernen", "Abbrechen", "Talvo AI fragen …",
                    "Lege eine Tabelle mit den Quartalszahlen an"};

// Each test gets an X server of its own, or is skipped without the tools.
struct ShareAndAssistantOnXvfb : ::testing::Test {
  Xvfb x;
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    // The size is part of the tests: the parking spot and the panel's sample pixel are fixed
    // coordinates on this screen.
    ASSERT_TRUE(x.start("1280x800x24")) << "Xvfb did not start";
  }
};

TEST_F(ShareAndAssistantOnXvfb, ShareDialogInEachViewLightAndDark) {
  for (const bool dark : {false, true}) {
    const std::string theme = dark ? "dark" : "light";
    // Theme and language change together, so two passes cover light with English and dark with
    // German.
    const Texts& t = dark ? kGerman : kEnglish;
    const int language = dark ? 1 : 0;
    {
      // The inner block ends this demo before the next one starts, so a picture of the root window
      // never holds two of them.
      Demo loading(x, "share-loading", dark, language);
      ASSERT_TRUE(loading.started());
      ASSERT_TRUE(loading.wait("loaded", "0")) << "the demo did not start";
      ASSERT_TRUE(loading.shot("share_loading_" + theme + ".png"));
    }
    Demo demo(x, "share", dark, language);
    ASSERT_TRUE(demo.wait("loaded", "1")) << theme;
    auto main = demo.shot("share_main_" + theme + ".png");
    ASSERT_TRUE(main);
    auto card = demo.find("dialog", "talvo_teilen_fenster");
    ASSERT_TRUE(card);
    // The sample lies 8 pixels in from the card's left edge and 8 up from its bottom: a card at x
    // = 100, y = 50 with h = 600 is read at (108, 642).
    EXPECT_EQ(pixel(*main, card->x + 8, card->y + card->h - 8), dark ? "srgb(27,27,27)" : "srgb(248,248,248)")
        << theme << ": the card's fill";
    auto share_button = demo.find("button", t.share_two);
    EXPECT_FALSE(share_button) << "nothing is selected yet";

    // Index 1 takes the second check box of this name in the demo's list.
    ASSERT_TRUE(demo.click_until("check box", "Ada Lind", 1, "selected", "1")) << demo.dump();
    ASSERT_TRUE(demo.click_until("check box", "Team North", 0, "selected", "2")) << demo.dump();
    // The state gives the confirmation as a number: 0 is the main view, 1 sharing with chats, 2
    // allowing editing and 3 removing access.
    ASSERT_TRUE(demo.click_until("button", t.share_two, 0, "confirmation", "1"))
        << theme << ": share with a chat asks first\n" << demo.dump();
    ASSERT_TRUE(demo.shot("share_chats_" + theme + ".png"));
    ASSERT_TRUE(demo.key_until("Escape", "confirmation", "0")) << theme << ": Escape returns to the main view";

    ASSERT_TRUE(demo.click_until("radio button", t.edit, 1, "confirmation", "2")) << "the chat grant's Edit\n" << demo.dump();
    ASSERT_TRUE(demo.shot("share_allow_" + theme + ".png"));
    ASSERT_TRUE(demo.click_until("button", t.cancel, 0, "confirmation", "0")) << demo.dump();

    ASSERT_TRUE(demo.click_until("link", t.remove, 1, "confirmation", "3")) << "Jonas Weber's Remove\n" << demo.dump();
    ASSERT_TRUE(demo.shot("share_remove_" + theme + ".png"));
  }
}

TEST_F(ShareAndAssistantOnXvfb, AssistantPanelEmptyBusyAndWithStepsLightAndDark) {
  for (const bool dark : {false, true}) {
    const std::string theme = dark ? "dark" : "light";
    const Texts& t = dark ? kGerman : kEnglish;
    Demo demo(x, "panel", dark, dark ? 1 : 0);
    ASSERT_TRUE(demo.wait("availability", "2")) << theme;
    ASSERT_TRUE(demo.click_until("button", "Talvo AI", 0, "open", "1")) << theme << ": the title button opens the panel";
    auto empty = demo.shot("panel_empty_" + theme + ".png");
    ASSERT_TRUE(empty);
    // The point is 10 pixels from the right edge and 20 from the bottom of the screen, inside the
    // opened side panel.
    EXPECT_EQ(pixel(*empty, 1270, 780), dark ? "srgb(36,36,39)" : "srgb(247,247,248)") << theme << ": the side panel";

    ASSERT_TRUE(demo.click("text input", t.ask_hint));
    demo.type(t.question);
    ASSERT_TRUE(demo.key_until("Return", "busy", "1")) << theme << ": Enter sends\n" << demo.dump();
    auto busy = demo.shot("panel_busy_" + theme + ".png");
    ASSERT_TRUE(busy);
    auto stop = demo.find("button", dark ? "Stopp" : "Stop");
    ASSERT_TRUE(stop) << theme;
    EXPECT_EQ(pixel(*busy, stop->cx() - 8, stop->cy()), dark ? "srgb(71,158,245)" : "srgb(15,108,189)")
        << theme << ": the Stop circle in the accent colour";

    // The demo stays busy until this file appears, so the busy picture and the Stop button's
    // checks above can't lose a race against the answer.
    demo.release();
    ASSERT_TRUE(demo.wait("log", "6")) << theme << ": question, answer, three steps and the final answer";
    ASSERT_TRUE(demo.wait("busy", "0"));
    ASSERT_TRUE(demo.shot("panel_steps_" + theme + ".png"));
  }
}

}  // namespace
