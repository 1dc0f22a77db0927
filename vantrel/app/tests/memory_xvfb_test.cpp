// Memory and long steps in the real window. Under a cap on what the heap
// may hold at once (a preloaded library: the 4 GB address cap these steps
// once ended the program under, prlimit --as, is one a sanitizer build
// cannot take), a paste of 53 MB of short lines from another program, and
// Ctrl+A, Ctrl+C and the print of a paragraph of 100 MB each end with the
// window answering, a message that says so, and the document as it was,
// saved whole. A print of a long document leaves the window answering as
// it does at rest, and says that it prints.

#include <fstream>

#include "shared/platform/tests/patience.hpp"
#include "vantrel/app/tests/real_window.hpp"
#include "vantrel/doc/tests/words_line.hpp"
// Last: Xlib's macros would break the headers above.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;

std::string without_line_ends(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

class MemoryWindow : public test::RealWindow {
 protected:
  // What the program logged from `from` on holds `text`, waited for.
  bool logged(std::string_view text, std::size_t from, int seconds = 300) {
    bool found = false;
    platform::testing::wait_until(
        [&] {
          const std::string log = test::read_text(stderr_to);
          found = log.size() > from && log.find(text, from) != std::string::npos;
          int status = 0;
          return found || ::waitpid(pid, &status, WNOHANG) != 0;
        },
        seconds);
    return found;
  }
  std::size_t log_size() { return test::read_text(stderr_to).size(); }
  // Keys one after another, then until the window answers (a long
  // paragraph's pages go on being counted: the window does not hold still).
  bool press(std::vector<std::string> names) {
    names.insert(names.begin(), {"key", "--clearmodifiers", "--delay", "250"});
    return xdotool(std::move(names)) && gui::testing::wait_until_answering(x.display, std::stoul(asked), 300);
  }
  bool save_as_pressed(const fs::path& p) {
    answer(p);
    return press({"ctrl+shift+s"}) && wait_for_file(p, 300);
  }
  bool alive() {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
  }
  // Starts the program with its log in a file, under the cap when `cap_mb`.
  void start_logged(std::vector<std::string> args, int cap_mb = 0, std::vector<std::string> extra = {}) {
    stderr_to = home / "vantrel.log";
    extra.push_back("VANTREL_LOG=info");
    if (cap_mb) {
      const char* asan = std::getenv("ASAN_OPTIONS");
      // A program that runs away with memory is stopped before the machine is.
      extra.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":hard_rss_limit_mb=6000:verify_asan_link_order=0");
      extra.push_back(std::string("LD_PRELOAD=") + NEW_CAP_LIBRARY);
      extra.push_back("QUENLOFT_NEW_TOTAL_MB=" + std::to_string(cap_mb));
    }
    start(std::move(args), "en", std::move(extra));
  }
};

// The heap may hold 1 GB: the window and either document fit, the paste's
// paragraphs, the copy of the paragraph and its PDF do not.
constexpr int kCapMb = 1024;
constexpr std::string_view kNoMemoryForTheChange = "Not enough memory for this change. The document is as it was before.";
constexpr std::string_view kNoMemoryForThePage = "There is not enough memory to draw all of the page.";

TEST_F(MemoryWindow, StepsThatRunOutOfMemoryEndWithAMessageAndTheDocumentAsItWas) {
  if (!gui::testing::on_path("xclip")) GTEST_SKIP() << "xclip is missing";
  window_manager();
  // 53 MB of short lines, 2.1 million of them, as another program's list.
  const fs::path lines = home / "lines.txt";
  {
    std::ofstream out(lines, std::ios::binary);
    std::string chunk;
    for (std::size_t i = 0, bytes = 0; bytes < 53'000'000; ++i) {
      chunk += "Zeile " + std::to_string(i) + " kurz\n";
      if (chunk.size() > (1u << 20) || bytes + chunk.size() >= 53'000'000) {
        bytes += chunk.size();
        out << chunk;
        chunk.clear();
      }
    }
  }
  // A paragraph of 100 MB of words, in Markdown.
  std::string paragraph = vantrel_test::words_line(100u << 20);
  while (paragraph.back() == ' ') paragraph.pop_back();
  const fs::path long_md = home / "long.md";
  test::write_text(long_md, paragraph + "\n");

  struct Step {
    const char* what;
    bool long_paragraph;              // else a blank document with "Vorher" typed
    std::vector<std::string> keys;    // after the document shows
    std::vector<std::string_view> said;  // one of these is shown
  };
  const Step steps[] = {
      {"paste 53 MB of lines", false, {"ctrl+v"}, {kNoMemoryForTheChange, kNoMemoryForThePage}},
      {"copy a paragraph of 100 MB", true, {"ctrl+a", "ctrl+c"}, {kNoMemoryForTheChange, kNoMemoryForThePage}},
      {"print a paragraph of 100 MB", true, {"ctrl+p"}, {"Could not print: There is not enough memory"}},
  };
  std::optional<bool> shown;  // the document the window shows: the long paragraph or not
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const bool same = shown == step.long_paragraph;
    if (!same && pid > 0) {
      kill(pid, SIGKILL);
      gui::testing::wait_for(pid, 10);
      pid = -1;
    }
    if (!same && step.long_paragraph) {
      start_logged({long_md.string()}, kCapMb);
      ASSERT_FALSE(wait_for_window("long.md - Vantrel", 300).empty());
    } else if (!same) {
      start_logged({"--leer"}, kCapMb);
      ASSERT_FALSE(wait_for_window("Document1 - Vantrel", 300).empty());
    }
    shown = step.long_paragraph;
    if (step.long_paragraph) {
      // The first pages show while the rest is counted (or what memory allows of it).
      ASSERT_FALSE(test::text_lines(shot("memory_long_paragraph.png")).empty()) << "the page shows the paragraph";
    } else {
      type("Vorher");
      ASSERT_EQ(gui::testing::wait_for(
                    gui::testing::spawn({"xclip", "-selection", "clipboard", "-i", lines.string()},
                                        gui::testing::display_env(x)),
                    60),
                0);
    }
    const std::size_t mark = log_size();
    ASSERT_TRUE(press(step.keys));
    bool said = false;
    platform::testing::wait_until(
        [&] {
          const std::string log = test::read_text(stderr_to);
          for (std::string_view text : step.said) said = said || log.find(text, mark) != std::string::npos;
          return said || !alive();
        },
        600);
    ASSERT_TRUE(alive()) << "the program ended: " << test::read_text(stderr_to).substr(mark, 2000);
    EXPECT_TRUE(said) << "no message: " << test::read_text(stderr_to).substr(mark, 2000);
    EXPECT_TRUE(gui::testing::wait_until_answering(x.display, std::stoul(asked), 300)) << "the window answers";
    const fs::path picture = shot(std::string("memory_") + (step.long_paragraph ? "paragraph_" : "paste_") +
                                  std::to_string(&step - steps) + ".png");
    EXPECT_FALSE(test::text_lines(picture).empty()) << "the page still shows the document";
    // The document as it was, saved whole.
    if (step.keys.front() == "ctrl+p") {
      ASSERT_TRUE(press({"Return"}));  // the message's OK
    }
    const fs::path saved = home / (std::string("saved_") + std::to_string(&step - steps) + ".md");
    ASSERT_TRUE(save_as_pressed(saved)) << test::read_text(stderr_to).substr(mark, 2000);
    const std::string text = without_line_ends(test::read_text(saved));
    if (step.long_paragraph) {
      EXPECT_EQ(text.size(), paragraph.size());
      EXPECT_TRUE(text == paragraph) << "the paragraph is saved as it was";
    } else {
      EXPECT_EQ(text, "Vorher");
    }
    ASSERT_TRUE(alive());
  }
}

// A print of a long document: the PDF is made while the window answers as
// it does at rest (a control measured in the same run), the status bar
// says that it prints, and the PDF reaches the viewer.
TEST_F(MemoryWindow, TheWindowAnswersWhileALongDocumentPrints) {
  window_manager();
  // About 1,000 pages: 60 words to a paragraph, some eight to a page.
  std::string text;
  for (int p = 0; p < 8000; ++p) {
    for (int w = 0; w < 60; ++w) text += (w ? " " : "") + std::string(w % 9 == 4 ? "Abschnitt" : "Text") + std::to_string((p + w) % 97);
    text += '\n';
  }
  const fs::path doc = home / "lang.txt";
  test::write_text(doc, text);
  // The viewer the print opens: it notes the file it was given.
  const fs::path bin = home / "bin", opened = home / "opened.log";
  fs::create_directories(bin);
  test::write_text(bin / "xdg-open", "#!/bin/sh\necho \"$1\" >> \"" + opened.string() + "\"\n");
  chmod((bin / "xdg-open").c_str(), 0755);
  const char* path = std::getenv("PATH");
  start_logged({doc.string()}, 0, {"PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")});
  const std::string id = wait_for_window("lang.txt - Vantrel", 300);
  ASSERT_FALSE(id.empty());
  settle();
  gui::testing::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  gui::testing::Answering answering(probe);
  ASSERT_TRUE(answering.measure_control(std::stoul(id))) << "the window at rest";
  const std::size_t mark = log_size();
  ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+p"}));
  int answered = 0;
  const auto deadline = gui::testing::deadline_in(600);
  while (!fs::exists(opened) && alive() && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(answering.answers(std::stoul(id), 2.0)) << answering.said() << ", " << answered << " answers";
    ++answered;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the pace of the measured stretch
  }
  ASSERT_TRUE(fs::exists(opened)) << "the PDF never reached the viewer: " << test::read_text(stderr_to).substr(mark, 2000);
  EXPECT_GE(answered, 3) << "the print took too short to be measured";
  EXPECT_TRUE(logged("notice: Printing\xE2\x80\xA6", mark, 5)) << "the status bar says that it prints";
  EXPECT_TRUE(logged("notice: The PDF opens in your PDF viewer", mark, 60));
  const std::string pdf = without_line_ends(test::read_text(opened));
  EXPECT_EQ(test::read_text(pdf).substr(0, 5), "%PDF-");
  const auto shown = test::text_lines(shot("memory_long_print.png"));
  EXPECT_FALSE(shown.empty()) << "the page shows the document after the print";
}

}  // namespace
}  // namespace vantrel_app
