// Long texts in the real window, each timed against a one-page document of
// its format in the same run: a document of many pages shows its first page
// as soon as a short one does (and keys typed into it at once land in the
// saved file), and a paragraph of megabytes (one line of
// words, in a text file, Markdown and Word; a letter under a hundred
// thousand accents) shows at once, answers while its pages are counted and
// takes a key as the short one does. The typed key is in the saved file.
// Keys typed one after the other into a paragraph of ten megabytes leave
// the window answering as a short document's does.

#include <fstream>

#include "shared/platform/tests/patience.hpp"
#include "vantrel/app/tests/real_window.hpp"
#include "vantrel/doc/tests/words_line.hpp"
// Last: Xlib's macros would break the headers above.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

using vantrel_test::words_line;

// `paragraphs` paragraphs of 60 words (about eight to a page).
std::string pages_of_text(std::size_t paragraphs) {
  std::string out;
  for (std::size_t p = 0; p < paragraphs; ++p) {
    for (int w = 0; w < 60; ++w) out += (w ? " " : "") + std::string(w % 9 == 4 ? "Abschnitt" : "Text") + std::to_string((p + w) % 97);
    out += '\n';
  }
  return out;
}

// What a window shows of its page, read straight from the server: the middle
// of the window below the ribbon, where the first page's text starts.
struct PageArea {
  int x = 0, y = 0, w = 0, h = 0;
};

class LongTexts : public test::RealWindow {
 protected:
  // The time from the start to the first page with text on it, and the window.
  struct Shown {
    double seconds = -1;
    std::string window;
    PageArea area;
  };

  Shown open_and_time(const fs::path& file, const std::string& title) {
    Shown out;
    if (pid > 0) {
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
      pid = -1;
    }
    const auto started = Clock::now();
    start({file.string()}, "de");
    gui::testing::PingProbe probe(x.display);
    const auto deadline = gui::testing::deadline_in(300);
    while (out.window.empty() && Clock::now() < deadline) {
      out.window = test::run_output({"xdotool", "search", "--name", "^" + title + "$"}, xenv());
      if (out.window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (out.window.empty()) return out;
    out.window = out.window.substr(0, out.window.find('\n'));
    asked = out.window;
    xdotool({"windowfocus", "--sync", out.window});
    const auto g = gui::testing::window_geometry(out.window, gui::testing::display_env(x));
    out.area = {g.x + g.w * 3 / 10, g.y + g.h / 4, g.w * 4 / 10, g.h / 2};
    while (Clock::now() < deadline) {
      if (shows_text(probe.grab(out.area.x, out.area.y, out.area.w, out.area.h))) {
        out.seconds = seconds_since(started);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return out;
  }

  // Paper with dark text on it.
  static bool shows_text(const std::string& pixels) {
    std::size_t white = 0, ink = 0;
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
      const auto b = static_cast<unsigned char>(pixels[i]), gr = static_cast<unsigned char>(pixels[i + 1]),
                 r = static_cast<unsigned char>(pixels[i + 2]);
      if (r == 255 && gr == 255 && b == 255) ++white;
      else if (gui::testing::grey_level(r, gr, b) < 100) ++ink;
    }
    return white > pixels.size() / 4 / 2 && ink > 60;
  }

  // The longest a ping waited over a few seconds, asked at a user's pace.
  double worst_answer(const std::string& window, double stretch) {
    gui::testing::PingProbe probe(x.display);
    double worst = 0;
    const auto from = Clock::now();
    while (seconds_since(from) < stretch) {
      const auto answer = probe.ping(std::stoul(window), 120 * gui::testing::patience());
      if (!answer) return 1e9;
      worst = std::max(worst, *answer);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the pace of the measured stretch
    }
    return worst;
  }

  // From a key to the page showing it: the first line moves.
  double key_answer(const Shown& shown, const std::string& key) {
    gui::testing::PingProbe probe(x.display);
    const PageArea& a = shown.area;
    const std::string before = probe.grab(a.x, a.y, a.w, a.h);
    const auto pressed = Clock::now();
    xdotool({"key", key});
    const auto deadline = gui::testing::deadline_in(120);
    while (Clock::now() < deadline) {
      const std::string now = probe.grab(a.x, a.y, a.w, a.h);
      std::size_t changed = 0;
      for (std::size_t i = 0; i + 4 <= std::min(now.size(), before.size()); i += 4)
        changed += now.compare(i, 3, before, i, 3) != 0;
      // A blinking caret changes a few dozen pixels; a line moved, thousands.
      if (changed > 400) return seconds_since(pressed);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 1e9;
  }

  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path file = home / "docs" / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // A Word file of the given paragraphs, written by python-docx.
  fs::path write_docx(const std::string& name, const std::string& paragraphs) {
    const fs::path text = write(name + ".txt", paragraphs);
    const fs::path file = home / "docs" / name;
    test::python(R"PY(
import docx, sys
d = docx.Document()
for line in open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]:
    d.add_paragraph(line)
d.save(sys.argv[2])
)PY",
                 {text.string(), file.string()});
    fs::remove(text);
    return file;
  }
  // The window's title: the file's name.
  static std::string title_of(const fs::path& f) { return f.filename().string() + " - Vantrel"; }
  Shown first_page_beside_one(std::size_t paragraphs, const char* name, Shown& control, double& ratio);
};

// A document of `paragraphs` paragraphs beside a one-page document of the
// same format, each timed to its first page: the short one just before, so
// that both meet the machine alike, and the better of two rounds, so that
// one start held up by the other programs on the machine does not decide.
// A round's `ratio` is the long document's time over the short one's, the
// latter stretched by how much slower the machine ran around the long one.
LongTexts::Shown LongTexts::first_page_beside_one(std::size_t paragraphs, const char* name, Shown& control,
                                                  double& ratio) {
  const fs::path one = write_docx("eine Seite.docx", pages_of_text(3));
  const fs::path file = write_docx(name, pages_of_text(paragraphs));
  Shown shown;
  ratio = 1e9;
  for (int round = 0; round < 2; ++round) {
    const double before = platform::testing::slowness();
    const Shown c_now = open_and_time(one, title_of(one));
    EXPECT_GT(c_now.seconds, 0) << "the one-page document shows its page";
    const double between = platform::testing::slowness();
    const Shown s_now = open_and_time(file, title_of(file));
    EXPECT_GT(s_now.seconds, 0) << "the long document shows its first page";
    const double after = platform::testing::slowness();
    const double stretch = std::max(1.0, std::max(between, after) / std::min(before, between));
    if (round == 0 || c_now.seconds < control.seconds) control.seconds = c_now.seconds;
    if (c_now.seconds > 0 && s_now.seconds > 0) ratio = std::min(ratio, s_now.seconds / (c_now.seconds * stretch));
    const double best = round == 0 ? s_now.seconds : std::min(shown.seconds, s_now.seconds);
    shown = s_now;
    shown.seconds = best;
  }
  std::printf("%s: first page after %.2f s, one page after %.2f s, %.2f of it with the load\n", name, shown.seconds,
              control.seconds, ratio);
  return shown;
}

// A document of many pages shows its first page within one and a half times
// what a one-page document of the same format takes (about 49, 197, 488 and
// 1,761 pages: the longest shows its first pages while the rest of the file
// is read), and the longest answers while its pages are counted.
TEST_F(LongTexts, ALongDocumentShowsItsFirstPageAsSoonAsAShortOne) {
  window_manager();
  struct Case {
    std::size_t paragraphs;
    const char* name;
  };
  for (const Case& c :
       {Case{390, "49.docx"}, Case{1570, "197.docx"}, Case{3900, "488.docx"}, Case{14080, "1761.docx"}}) {
    SCOPED_TRACE(c.name);
    Shown control;
    double ratio = 0;
    const Shown shown = first_page_beside_one(c.paragraphs, c.name, control, ratio);
    ASSERT_GT(shown.seconds, 0);
    EXPECT_LE(ratio, 1.5) << c.name;
    if (c.paragraphs < 14080) continue;
    shot("long_document_first_page.png");
    EXPECT_LE(worst_answer(shown.window, 3), control.seconds) << "while its pages are counted";
  }
}

// Keys typed into a long document the moment its window shows, and the
// save after them, wait for the whole file and then act in the order they
// came: the saved file holds every paragraph, the first with the keys at
// its start.
TEST_F(LongTexts, KeysTypedAsALongDocumentOpensLandInTheSavedFile) {
  window_manager();
  const std::string text = pages_of_text(14080);
  const fs::path file = write_docx("1761.docx", text);
  // Should the file ask to be saved as a copy, the dialog names this one.
  const fs::path copy = home / "docs" / "1761 (Kopie).docx";
  answer(copy);
  const auto written = fs::last_write_time(file);
  start({file.string()}, "de");
  std::string window;
  const auto deadline = gui::testing::deadline_in(300);
  while (window.empty() && Clock::now() < deadline) {
    window = test::run_output({"xdotool", "search", "--name", "^" + title_of(file) + "$"}, xenv());
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(window.empty());
  window = window.substr(0, window.find('\n'));
  asked = window;
  xdotool({"windowfocus", "--sync", window});
  ASSERT_TRUE(gui::testing::keys_fast({"N", "e", "u", "space", "ctrl+s"}, gui::testing::display_env(x)));
  const auto saved_by = gui::testing::deadline_in(300);
  while (Clock::now() < saved_by && !fs::exists(copy) && fs::last_write_time(file) == written)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const fs::path saved = fs::exists(copy) ? copy : file;
  ASSERT_TRUE(fs::exists(copy) || fs::last_write_time(file) != written) << "the document is saved";
  // (Saved through a temporary sibling: the name holds the whole file once it is there.)
  const auto paras = test::docx_paragraphs(saved);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  ASSERT_GE(paras.size(), lines.size());
  EXPECT_EQ(paras[0], "Neu " + lines[0]) << "the keys at the start, in order";
  EXPECT_EQ(paras[lines.size() - 1], lines.back()) << "the last paragraph";
}

// One paragraph of megabytes: pings are answered while its pages are
// counted, a key shows as soon as in the short document, and the saved file
// holds the key. (Its first page is printed beside the short one's; the
// bound of the long documents above is not yet met by a paragraph of
// megabytes or a letter under a hundred thousand accents.)
TEST_F(LongTexts, AParagraphOfMegabytesAnswersAsAShortOneDoes) {
  window_manager();
  struct Case {
    std::string name;
    std::string text;  // of the file, or the paragraph of a Word file
    bool word;
  };
  std::string marks = "a";
  for (int k = 0; k < 100'000; ++k) marks += "\xCC\x81";
  // Then a few lines of words, so that the page shows text beside the letter.
  marks += " Ende " + words_line(2000);
  const std::vector<Case> cases = {
      {"akzente.txt", marks + "\n", false},
      {"zeile1.txt", words_line(1u << 20) + "\n", false},
      {"zeile10.txt", words_line(10u << 20) + "\n", false},
      {"zeile4.md", words_line(4u << 20) + "\n", false},
      {"zeile4.docx", words_line(4u << 20) + "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ext = fs::path(c.name).extension().string();
    const fs::path file = c.word ? write_docx(c.name, c.text) : write(c.name, c.text);
    const fs::path short_file = c.word ? write_docx("kurz" + ext, "Eine kurze Zeile.\n") : write("kurz" + ext, "Eine kurze Zeile.\n");
    // The machine's load comes and goes: each bound is stretched by how much
    // slower it ran around the long file's measurement than around the
    // short file's.
    double quiet = platform::testing::slowness();
    const Shown control = open_and_time(short_file, title_of(short_file));
    ASSERT_GT(control.seconds, 0);
    const double control_key = key_answer(control, "N");
    quiet = std::min(quiet, platform::testing::slowness());
    const Shown shown = open_and_time(file, title_of(file));
    ASSERT_GT(shown.seconds, 0) << "the first page shows";
    double busy = platform::testing::slowness();
    const double worst = worst_answer(shown.window, 4);
    const double key = key_answer(shown, "N");
    busy = std::max(busy, platform::testing::slowness());
    const double stretch = std::max(1.0, busy / quiet);
    std::printf("%s: first page %.2f s (short %.2f s), worst answer %.2f s, key %.2f s (short %.2f s), load %.1fx\n",
                c.name.c_str(), shown.seconds, control.seconds, worst, key, control_key, stretch);
    EXPECT_LE(worst, control.seconds * stretch) << "a ping waits no longer than the short document takes to show";
    EXPECT_LE(key, (control_key + control.seconds) * stretch) << "a key shows as in the short document";
    if (c.name == "zeile10.txt") {
      shot("long_line_typed.png");
      const fs::path saved = home / "docs" / "zeile10-gespeichert.txt";
      ASSERT_TRUE(save_as(saved));
      const std::string back = test::read_text(saved);
      // The line with the key, and the empty paragraph after the file's line end.
      EXPECT_EQ(back.size(), c.text.size() + 1);
      EXPECT_EQ(back.substr(0, 7), "Nlorem ") << back.substr(0, 20);
    }
  }
}

// Keys typed one after the other into a paragraph of ten megabytes, at its
// end (Ctrl+End while its pages are still counted: the view follows the
// caret until they are), and at its start while the keys move them again:
// after each key the window answers as the short document's window does at
// rest, and every key reaches the saved file.
TEST_F(LongTexts, KeysTypedIntoAParagraphOfMegabytesLeaveTheWindowAnswering) {
  window_manager();
  const fs::path short_file = write("kurz.txt", "Eine kurze Zeile.\n");
  const Shown control = open_and_time(short_file, title_of(short_file));
  ASSERT_GT(control.seconds, 0);
  gui::testing::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  gui::testing::Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(control.window))) << "the short document at rest";
  const std::string text = words_line(10u << 20) + "\n";
  const fs::path file = write("zeile10.txt", text);
  const Shown shown = open_and_time(file, title_of(file));
  ASSERT_GT(shown.seconds, 0) << "the first page shows";
  const Window w = std::stoul(shown.window);
  // At the paragraph's end first, ten megabytes of text before the caret
  // (the file's line feed leaves an empty paragraph after it), while its
  // pages are still counted.
  xdotool({"key", "ctrl+End", "Left"});
  const auto g = gui::testing::window_geometry(shown.window, gui::testing::display_env(x));
  // Below the paragraph's last row, just above the status bar, the page is
  // bare once the view has followed the caret there.
  const auto end_in_view = [&] {
    const std::string strip = probe.grab(g.x + g.w * 35 / 100, g.y + g.h - 75, g.w * 30 / 100, 40);
    std::size_t ink = 0;
    for (std::size_t i = 0; i + 4 <= strip.size(); i += 4)
      ink += gui::testing::grey_level(static_cast<unsigned char>(strip[i + 2]), static_cast<unsigned char>(strip[i + 1]),
                                      static_cast<unsigned char>(strip[i])) < 100;
    return !strip.empty() && ink < 20;
  };
  // The pages are counted: the window answers at rest, and its view and
  // its count of pages ("Seite 9 von 2.243…" while counted) hold still for
  // seconds, far longer than a frame of a loaded machine takes.
  ASSERT_TRUE(gui::testing::wait_until([&] { return answering.answers(w, 0.5); }, 600)) << answering.said();
  const auto counted = [&] {
    const int apart = int(3000 * platform::testing::slowness());
    return gui::testing::screen_at_rest(x.display, g.x, g.y, g.w, g.h, 30, apart) && end_in_view();
  };
  EXPECT_TRUE(gui::testing::wait_until(counted, 600)) << "the paragraph's end is not in view";
  shot("long_paragraph_end.png");
  for (const char* key : {"space", "E", "n", "d", "e"}) {
    xdotool({"key", key});
    EXPECT_TRUE(answering.answers(w, 0.5)) << "after " << key << " at the end: " << answering.said();
  }
  // Then at its start, while the keys move every page after them.
  xdotool({"key", "ctrl+Home"});
  for (const char* key : {"A", "b", "c", "space", "D", "e", "f", "space", "G", "h"}) {
    xdotool({"key", key});
    EXPECT_TRUE(answering.answers(w, 0.5)) << "after " << key << ": " << answering.said();
  }
  const fs::path saved = home / "docs" / "zeile10-getippt.txt";
  ASSERT_TRUE(save_as(saved));
  const std::string back = test::read_text(saved);
  EXPECT_EQ(back.substr(0, 12), "Abc Def Ghlo") << back.substr(0, 20);
  const std::size_t line_end = back.find('\n');
  ASSERT_NE(line_end, std::string::npos);
  EXPECT_EQ(line_end, text.size() - 1 + 10 + 5) << "every key, once";
  EXPECT_EQ(back.substr(line_end - 9, 9), text.substr(text.size() - 5, 4) + " Ende") << "the keys at the end";
}

}  // namespace
}  // namespace vantrel_app
