// The editing commands in the real program on a real X server (Xvfb, Mesa's
// software GL), driven with xdotool, xclip and setxkbmap, with a stand-in for
// the desktop's dialog program. Screenshots stay under
// build/test/artefacts/lumivo_edit/ for a person to look at.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "lumivo/model/file/native.hpp"
#include "lumivo/pptx/read/import.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/gui/tests/xvfb_windows.hpp"
#include "shared/platform/files.hpp"
#include "shared/platform/picture.hpp"
#include "shared/platform/process.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"
// Last: Xlib's macros.
#include "shared/gui/tests/xvfb_outside_checks.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gui::testing;
using lumivo_model::Kind;

class LumivoEditXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "xclip", "setxkbmap"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the real-display test is skipped";
    ASSERT_TRUE(x.start("1600x1000x24")) << "Xvfb did not start";
    dir = std::move(*platform::make_temp_folder("lumivo-edit-xvfb-"));
    fs::create_directories(dir.path() / "home");
    ASSERT_TRUE(platform::replace_file(dir.path() / "zenity",
                                       "#!/bin/sh\n"
                                       "printf '%s\\n' \"$*\" >> \"" + log().string() + "\"\n"
                                       "answer=$(cat \"" + (dir.path() / "answer").string() + "\" 2>/dev/null)\n"
                                       "if [ -n \"$answer\" ]; then printf '%s\\n' \"$answer\"; exit 0; fi\n"
                                       "exit 1\n"));
    fs::permissions(dir.path() / "zenity", fs::perms::owner_all);
  }
  void TearDown() override {
    gui::testing::kill_all(spawned);
  }

  fs::path log() const { return dir.path() / "dialogs.log"; }
  void answer(const fs::path& p) { ASSERT_TRUE(platform::replace_file(dir.path() / "answer", p.string())); }

  std::vector<std::string> env() const {
    std::vector<std::string> e =
        display_env_without(x, {"HOME=", "TALVO_SPRACHE=", "QUENLOFT_DIALOGS=", "XDG_CONFIG_HOME=", "APPDATA="});
    e.push_back("HOME=" + (dir.path() / "home").string());
    e.push_back("TALVO_SPRACHE=de");
    e.push_back("QUENLOFT_DIALOGS=" + (dir.path() / "zenity").string());
    e.push_back("QUENLOFT_KEINE_UPDATES=1");
    return e;
  }

  platform::Result<platform::RunResult> tool(std::vector<std::string> argv) const {
    return gui::testing::on_display(x.display, std::move(argv));
  }

  std::string wait_for_window(const std::string& title) {
    if (std::string id = gui::testing::wait_for_window_titled(x.display, title); !id.empty()) return id;
    ADD_FAILURE() << "no window titled " << title;
    return {};
  }

  // Waits until the program has taken the input sent so far and drawn the
  // frame after it: its window answers a ping.
  void answering(const std::string& window) {
    ASSERT_TRUE(wait_until_answering(x.display, std::stoul(window))) << "the window does not answer";
  }

  // Keys to `window`; then, unless they close it, until it has taken them.
  void keys(const std::string& window, const std::string& combo, bool closes = false) {
    ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", window}));
    ASSERT_TRUE(tool({"xdotool", "key", "--clearmodifiers", combo}));
    if (!closes) answering(window);
  }

  static bool wait_for_file(const fs::path& p, int seconds = 60) {
    const auto deadline = gui::testing::deadline_in(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(p)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Screenshots of the screen, kept as `name`, until one `shows` what the
  // step claims; the last one.
  template <class Shows>
  Picture screenshot_until(const std::string& name, const Shows& shows) {
    return gui::testing::screen_until(x.display, dir.path() / "shot.png",
                                      fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "lumivo_edit", name, shows);
  }
  // A rectangle of the 1360 x 860 window `w`, in its own coordinates, on
  // the screen; the whole window, and where it shows the slide.
  Area in_window(const std::string& w, int x0, int y0, int x1, int y1) const {
    const auto at = gui::testing::window_origin(x.display, w);
    const int ox = at ? int(at->first) : 0, oy = at ? int(at->second) : 0;
    return {ox + x0, oy + y0, ox + x1, oy + y1};
  }
  Area window_area(const std::string& w) const { return in_window(w, 0, 0, 1360, 860); }
  Area slide_area(const std::string& w) const { return in_window(w, 240, 280, 1050, 730); }
  // The light look's dialog card: white, over the dimmed window.
  bool dialog_shown(const Picture& p, const std::string& w) const {
    return shows_modal(p, window_area(w), {255, 255, 255});
  }

  pid_t start(std::vector<std::string> args) {
    args.insert(args.begin(), LUMIVO_PROGRAM);
    const pid_t pid = spawn(args, env());
    if (pid > 0) spawned.push_back(pid);
    return pid;
  }

  static lumivo_model::Deck read_deck(const fs::path& p) {
    auto bytes = platform::read_file(p, 1 << 26);
    EXPECT_TRUE(bytes) << p;
    if (!bytes) return {};
    auto deck = lumivo_model::load_native(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    EXPECT_TRUE(deck) << p;
    return deck ? *deck : lumivo_model::Deck{};
  }

  std::size_t dialog_count() const {
    auto text = platform::read_file(log(), 1 << 20);
    return text ? std::size_t(std::count(text->begin(), text->end(), '\n')) : 0;
  }

  Xvfb x;
  platform::TempFolder dir;
  std::vector<pid_t> spawned;
};

// Ctrl+V with a PNG from another program inserts it at one point per pixel;
// Ctrl+Shift+S runs only save-as: one dialog, although a plain save of a new
// document would ask too.
TEST_F(LumivoEditXvfb, PastesAPictureAndSavesAsOnce) {
  platform::picture::Image img{200, 100, std::vector<std::uint8_t>(200 * 100 * 4)};
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    const std::size_t px = i / 4 % 200;
    img.rgba[i] = std::uint8_t(px);
    img.rgba[i + 1] = 120;
    img.rgba[i + 2] = std::uint8_t(255 - px);
    img.rgba[i + 3] = 255;
  }
  const auto png = platform::picture::encode_png(img);
  ASSERT_TRUE(png);
  const fs::path picture = dir.path() / "bild.png";
  ASSERT_TRUE(platform::replace_file(picture, std::string_view(reinterpret_cast<const char*>(png->data()), png->size())));

  ASSERT_GT(start({"--neu", "Talvo"}), 0);
  const std::string w = wait_for_window("Ohne Titel");
  ASSERT_FALSE(w.empty());
  // xclip forks a child that serves the clipboard until another owner takes it.
  const pid_t clip = spawn({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", picture.string()}, env());
  ASSERT_GT(clip, 0);
  ASSERT_EQ(wait_for(clip, 20), 0);
  // Ctrl held as a person holds it: the paste comes with the release of V,
  // since a clipboard without text gives no paste event.
  ASSERT_TRUE(tool({"xdotool", "windowfocus", "--sync", w}));
  ASSERT_TRUE(tool({"xdotool", "keydown", "ctrl"}));
  answering(w);
  ASSERT_TRUE(tool({"xdotool", "key", "v"}));
  answering(w);
  ASSERT_TRUE(tool({"xdotool", "keyup", "ctrl"}));

  const fs::path target = dir.path() / "Bild.lumivo";
  answer(target);
  keys(w, "ctrl+shift+s");
  ASSERT_TRUE(wait_for_file(target));
  ASSERT_FALSE(wait_for_window("Bild").empty());
  // The pasted picture's colours on the slide: red rising and blue falling
  // from left to right over a constant green.
  auto pasted = [&](const Picture& p) {
    return count_pixels(p, slide_area(w), [](int r, int g, int b) {
             return std::abs(g - 120) <= 6 && std::abs(r + b - 255) <= 8;
           }) > 5000;
  };
  EXPECT_TRUE(pasted(screenshot_until("01_bild_eingefuegt.png", pasted))) << "the picture is not on the slide";
  EXPECT_EQ(dialog_count(), 1u) << "only save-as ran";

  const auto deck = read_deck(target);
  ASSERT_FALSE(deck.slides.empty());
  const lumivo_model::Shape* pic = nullptr;
  for (const auto& s : deck.slides[0].shapes)
    if (std::holds_alternative<Kind::Picture>(s.kind.v)) pic = &s;
  ASSERT_TRUE(pic) << "the clipboard picture was pasted";
  EXPECT_EQ(pic->frame, (lumivo_model::Rect{380, 220, 200, 100})) << "one point per pixel, centred";
  EXPECT_EQ(deck.media.size(), 1u);
  keys(w, "ctrl+w", true);
}

// The palette opens with Ctrl+Shift+P and inserts a text box; with a German
// keyboard AltGr+Q is text while the box is edited, never the palette's
// Alt+Q, so the save right after it is not held up by an open dialog.
TEST_F(LumivoEditXvfb, PaletteAndAltGrQ) {
  ASSERT_GT(start({"--neu", "Talvo"}), 0);
  const std::string w = wait_for_window("Ohne Titel");
  ASSERT_FALSE(w.empty());
  keys(w, "ctrl+shift+p");
  ASSERT_TRUE(tool({"xdotool", "type", "--delay", "60", "textfeld"}));
  auto dialog = [&](const Picture& p) { return dialog_shown(p, w); };
  EXPECT_TRUE(dialog(screenshot_until("02_palette.png", dialog))) << "no palette";
  keys(w, "Return");
  // The palette has closed and the new box is being edited: its frame in
  // the highlight's tint on the slide.
  auto editing = [&](const Picture& p) {
    const auto tint = [](int r, int g, int b) { return r > 200 && r > g && g > b && r - b > 40; };
    return !dialog_shown(p, w) && count_pixels(p, slide_area(w), tint) > 150;
  };
  const Picture inserted = screenshot_until("03_textfeld.png", editing);
  EXPECT_TRUE(editing(inserted)) << "no text box being edited";

  ASSERT_TRUE(tool({"setxkbmap", "de"}));
  keys(w, "ISO_Level3_Shift+q");
  // An "@" in the box: a few strokes more on the slide.
  auto at_sign = [&](const Picture& p) { return count_changed(inserted, p, slide_area(w)) > 30; };
  EXPECT_TRUE(at_sign(screenshot_until("04_altgr_q.png", at_sign))) << "nothing typed into the box";
  const fs::path target = dir.path() / "Text.lumivo";
  answer(target);
  keys(w, "ctrl+s");
  ASSERT_TRUE(wait_for_file(target)) << "no dialog took the keys";
  const auto deck = read_deck(target);
  ASSERT_FALSE(deck.slides.empty());
  const lumivo_model::Shape* box = nullptr;
  for (const auto& s : deck.slides[0].shapes)
    if (s.name.starts_with("Textfeld")) box = &s;
  ASSERT_TRUE(box) << "the palette's entry inserted a text box";
  const std::string text = box->text->plain_text();
  EXPECT_EQ(text, "@") << "AltGr+Q typed over the selected text";

  // Find and replace over the whole deck, as a person sees the dialog.
  keys(w, "Escape");
  keys(w, "ctrl+h");
  // The dialog takes a frame or two to open on a loaded machine: each step
  // goes in once the window has taken the one before.
  const auto settle = [&] { answering(w); };
  ASSERT_TRUE(tool({"xdotool", "type", "--delay", "60", "@"}));
  // Tab moves on to the replacement field.
  ASSERT_TRUE(tool({"xdotool", "key", "Tab"}));
  settle();
  ASSERT_TRUE(tool({"xdotool", "type", "--delay", "60", "Quenloft"}));
  settle();
  ASSERT_TRUE(tool({"xdotool", "mousemove", "821", "568", "click", "1"}));  // "Alle ersetzen"
  settle();
  EXPECT_TRUE(dialog(screenshot_until("05_ersetzen.png", dialog))) << "no replace dialog";
  keys(w, "Escape");
  fs::remove(target);
  keys(w, "ctrl+s");
  ASSERT_TRUE(wait_for_file(target));
  bool replaced = false;
  const auto after = read_deck(target);
  ASSERT_FALSE(after.slides.empty());
  for (const auto& s : after.slides[0].shapes)
    replaced = replaced || (s.text && s.text->plain_text() == "Quenloft");
  EXPECT_TRUE(replaced) << "replace all reached the text box";

  // Two more dialogs the palette opens, for a person to look at.
  keys(w, "ctrl+shift+p");
  ASSERT_TRUE(tool({"xdotool", "type", "--delay", "60", "kopf"}));
  keys(w, "Return");
  EXPECT_TRUE(dialog(screenshot_until("06_kopf_und_fusszeile.png", dialog))) << "no header and footer dialog";
  keys(w, "Escape");
  keys(w, "ctrl+shift+p");
  ASSERT_TRUE(tool({"xdotool", "type", "--delay", "60", "tabelle"}));
  keys(w, "Return");
  const Picture asked = screenshot_until("07_tabelle_einfuegen.png", dialog);
  EXPECT_TRUE(dialog(asked)) << "no insert table dialog";
  keys(w, "Return");
  // The dialog has gone and the table's lines and fills stand on the slide.
  auto with_table = [&](const Picture& p) {
    return !dialog_shown(p, w) && count_marks(p, slide_area(w)) > count_marks(inserted, slide_area(w)) + 2000;
  };
  EXPECT_TRUE(with_table(screenshot_until("08_tabelle.png", with_table))) << "no table on the slide";
  fs::remove(target);
  keys(w, "ctrl+s");
  ASSERT_TRUE(wait_for_file(target));
  bool table = false;
  const auto last = read_deck(target);
  ASSERT_FALSE(last.slides.empty());
  for (const auto& s : last.slides[0].shapes) table = table || s.name.starts_with("Tabelle");
  EXPECT_TRUE(table) << "the dialog's OK inserted a 4 x 4 table";
  keys(w, "ctrl+w", true);
}

// On a dark design a typed text box and pasted text are drawn in the
// design's light text colour, and the saved PowerPoint file keeps it light.
TEST_F(LumivoEditXvfb, NewTextReadsOnADarkDesign) {
  for (const char* design : {"Nacht", "Schiefer"}) {
    SCOPED_TRACE(design);
    const pid_t pid = start({"--neu", design});
    ASSERT_GT(pid, 0);
    const std::string w = wait_for_window("Ohne Titel");
    ASSERT_FALSE(w.empty());
    // Light text: near white, as Lt1 of both designs is.
    const auto light = [&](const Picture& p) {
      return count_pixels(p, slide_area(w), [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    };
    const Picture before = screenshot_until(std::string("09_") + design + "_leer.png",
                                            [&](const Picture& p) { return count_marks(p, slide_area(w)) > 100; });
    keys(w, "ctrl+shift+p");
    ASSERT_TRUE(tool({"xdotool", "type", "--delay", "60", "textfeld"}));
    keys(w, "Return");
    ASSERT_TRUE(tool({"xdotool", "type", "--delay", "1", "Helle Worte auf dunklem Grund"}));
    keys(w, "Escape");
    keys(w, "Escape");
    // Plain text from another program, pasted as a text box of its own.
    const pid_t clip = spawn({"sh", "-c", "printf 'Eingefuegt von draussen' | xclip -selection clipboard"}, env());
    ASSERT_GT(clip, 0);
    ASSERT_EQ(wait_for(clip, 20), 0);
    keys(w, "ctrl+v");
    keys(w, "Escape");
    auto typed = [&](const Picture& p) { return light(p) > light(before) + 800; };
    const Picture shot = screenshot_until(std::string("10_") + design + "_textfeld.png", typed);
    EXPECT_TRUE(typed(shot)) << "light pixels " << light(shot) << ", before " << light(before);

    const fs::path target = dir.path() / (std::string(design) + ".pptx");
    answer(target);
    keys(w, "ctrl+shift+s");
    ASSERT_TRUE(wait_for_file(target));
    ASSERT_FALSE(wait_for_window(design).empty());
    auto bytes = platform::read_file(target, 1 << 26);
    ASSERT_TRUE(bytes);
    auto imported =
        lumivo_pptx::import_pptx(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(imported) << imported.error().text();
    const auto& deck = imported->deck;
    ASSERT_FALSE(deck.slides.empty());
    std::vector<std::string> texts;
    for (const auto& shape : deck.slides[0].shapes) {
      if (!shape.text || shape.placeholder || shape.text->plain_text().empty()) continue;
      texts.push_back(shape.text->plain_text());
      for (const auto& para : shape.text->paras)
        for (const auto& run : para.runs) {
          ASSERT_TRUE(run.style.color) << texts.back();
          const lumivo_model::Rgba c = run.style.color->resolve(deck.theme);
          EXPECT_GT(int(c.r) + c.g + c.b, 600) << texts.back() << " is dark: " << int(c.r) << " " << int(c.g) << " "
                                                 << int(c.b);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Helle Worte auf dunklem Grund", "Eingefuegt von draussen"}));
    keys(w, "ctrl+w", true);
    ASSERT_TRUE(wait_for(pid, 60));
  }
}

// Another program's text of two megabytes, sent in pieces, pasted into a
// text box being edited: every byte arrives, the keys typed right after
// Ctrl+V land behind it, and the window answers while the pieces come.
TEST_F(LumivoEditXvfb, TwoMegabytesInPiecesArriveWholeWhileTheWindowAnswers) {
  ASSERT_GT(start({"--neu", "Talvo"}), 0);
  const std::string w = wait_for_window("Ohne Titel");
  ASSERT_FALSE(w.empty());
  keys(w, "ctrl+shift+p");
  ASSERT_TRUE(tool({"xdotool", "type", "--delay", "60", "textfeld"}));
  keys(w, "Return");
  PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(w))) << "the window at rest before the paste is the control";
  check_paste_in_pieces(x.display, w);
  // Letters typed into the two megabytes, one by one: after each the window
  // answers as it did with the box empty.
  keys(w, "ctrl+End");
  for (const char* letter : {"q", "r", "s", "t", "u", "v"}) {
    ASSERT_TRUE(tool({"xdotool", "type", "--delay", "0", letter}));
    EXPECT_TRUE(answering.answers(std::stoul(w), 0.5)) << "after typing " << letter << ": " << answering.said();
  }
  screenshot_until("11_eingefuegt_in_stuecken.png", [](const Picture&) { return true; });
}

// Ctrl+V on the slide while the clipboard's owner starts sending in pieces
// and stops: the window answers all the while, as at rest.
TEST_F(LumivoEditXvfb, AClipboardOwnerThatStopsSendingDoesNotHoldTheWindow) {
  ASSERT_GT(start({"--neu", "Talvo"}), 0);
  const std::string w = wait_for_window("Ohne Titel");
  ASSERT_FALSE(w.empty());
  check_owner_that_stops(x.display, w);
}

}  // namespace
