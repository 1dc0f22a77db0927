// The real program on an X server of its own: body text typed at one
// millisecond per key, with Enter between the paragraphs, reaches the saved
// DOCX whole and in order, read back by python-docx. Five rounds, each saved
// and checked. And text with End, Home, Shift+End and Up between gives the
// same document at any pace the keys come.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "shared/gui/tests/xvfb_drive.hpp"
#include "vantrel/app/tests/env.hpp"
#include "vantrel/app/tests/real_window.hpp"
#include "shared/gui/tests/xvfb_ping.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;
namespace gt = gui::testing;

// One round's paragraphs: words, numbers and punctuation.
std::vector<std::string> round_paragraphs(int round) {
  static const char* words[] = {"the", "report", "shows", "sales", "of", "the", "third", "quarter",
                                "rising", "by", "12,5", "percent", "in", "north", "and", "west"};
  std::vector<std::string> out;
  for (int p = 0; p < 6; ++p) {
    std::string line = "Round " + std::to_string(round) + " line " + std::to_string(p) + ":";
    for (int w = 0; w < 8; ++w) line += std::string(" ") + words[(round * 5 + p * 3 + w) % 16];
    line += ".";
    out.push_back(line);
  }
  return out;
}

TEST(VantrelTyping, BodyTextTypedAtFullSpeedReachesTheSavedDocx) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!gt::on_path(tool)) GTEST_SKIP() << tool << " is missing";
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
  const auto probe = gt::run_tool({"/usr/bin/python3", "-c", "import docx; print('ok')"}, {});
  if (!probe || *probe != "ok\n") GTEST_SKIP() << "python3-docx is missing";
  gt::Xvfb x;
  ASSERT_TRUE(x.start("1600x1000x24"));
  test::TempDir home;
  const fs::path target = home / "getippt.docx";
  test::write_text(home / "fake" / "zenity", "#!/bin/sh\ncase \"$*\" in *--save*) echo '" + target.string() +
                                                 "'; exit 0;; esac\nexit 1\n");
  ::chmod((home / "fake" / "zenity").c_str(), 0755);
  std::vector<std::string> env = gt::display_env(x);
  std::erase_if(env, [](const std::string& s) {
    for (const char* drop : {"HOME=", "APPDATA=", "XDG_CONFIG_HOME=", "TALVO_", "QUENLOFT_"})
      if (s.rfind(drop, 0) == 0) return true;
    return false;
  });
  env.push_back("HOME=" + home.path().string());
  env.push_back("TALVO_KONTO_DIR=" + (home / "talvo").string());
  env.push_back("TALVO_SPRACHE=en");
  env.push_back("QUENLOFT_KEINE_UPDATES=1");
  env.push_back("QUENLOFT_DIALOGS=" + (home / "fake" / "zenity").string());

  gt::Program program(gt::spawn({VANTREL_PROGRAM, "--leer"}, env));
  ASSERT_GT(program.pid, 0);
  auto window = gt::find_window("Document1 - Vantrel", 120, env);
  ASSERT_TRUE(window) << "no window";
  // Keys go in once the program's event loop runs.
  ASSERT_TRUE(gt::wait_until_answering(x.display, std::stoul(*window))) << "the window does not answer";
  ASSERT_TRUE(gt::run_tool({"xdotool", "windowfocus", "--sync", *window}, env));

  std::vector<std::string> expected;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string text;
    for (const std::string& p : round_paragraphs(round)) {
      if (!expected.empty() || !text.empty()) text += "\n";
      text += p;
      expected.push_back(p);
    }
    EXPECT_GE(text.size(), 300u);
    ASSERT_TRUE(gt::type_fast(text, env));
    fs::remove(target);
    // The first save asks where; the later ones write the same file.
    ASSERT_TRUE(gt::keys_fast({round == 0 ? "ctrl+shift+s" : "ctrl+s"}, env));
    ASSERT_TRUE(gt::wait_for_file(target, 90)) << "no document was saved";
    const auto read = gt::run_tool({"/usr/bin/python3", "-c",
                                    "import docx, sys\n"
                                    "for p in docx.Document(sys.argv[1]).paragraphs: print(p.text)\n",
                                    target.string()},
                                   {});
    ASSERT_TRUE(read);
    std::string want;
    for (const std::string& p : expected) want += p + "\n";
    EXPECT_EQ(*read, want);
  }
  const fs::path shot = home / "getippt.png";
  if (gt::run_tool({"import", "-window", "root", shot.string()}, env))
    gt::keep_artefact(shot, fs::path(QUENLOFT_BINARY_DIR) / "artefacts" / "vantrel_app", "getippt.png");
  EXPECT_TRUE(program.alive());
}

// Text with End, Home, Shift+End, Shift+Home and Up between, typed on the
// lines "Zeile 1 hier" to "Zeile 8 hier": 30 ms a key, all at once, and
// held back behind a stopped program, each pace on eight lines of its own.
// Every key acts on what the keys before it left (End goes to the end of
// the line as typed so far), so the three paces give the same lines.
class VantrelPaces : public test::RealWindow {};

TEST_F(VantrelPaces, TextWithEndHomeAndUpGivesTheSameLinesAtAnyPace) {
  static const char* const scripts[] = {
      "CCC{End}DDD",
      "DDD{End}EEE{Home}FFF",
      "AB{shift+End}x",
      "{End}xy{shift+Home}neu",
      "QQ{Up}R",
      "GG{End}HH{Up}I{Down}{Down}J",
  };
  constexpr std::size_t kLines = 8;
  const auto& paces = gui::testing::kKeyPaces;
  window_manager();
  start({"--leer"}, "de");
  ASSERT_FALSE(wait_for_window("Dokument1 - Vantrel").empty());
  std::string lines;
  for (std::size_t p = 0; p < std::size(paces); ++p)
    for (std::size_t l = 1; l <= kLines; ++l) lines += (lines.empty() ? "" : "\n") + ("Zeile " + std::to_string(l) + " hier");
  type_keys(lines);
  const std::vector<std::string> env = gui::testing::display_env(x);
  for (std::size_t p = 0; p < std::size(paces); ++p) {
    SCOPED_TRACE(paces[p].name);
    for (std::size_t s = 0; s < std::size(scripts); ++s) {
      // The start of the script's line, the second of the pace's lines on.
      std::vector<std::string> to_start{"ctrl+Home"};
      to_start.insert(to_start.end(), kLines * p + s + 1, "Down");
      ASSERT_TRUE(gui::testing::send_keys(to_start, paces[0], pid, env));
      settle();
      ASSERT_TRUE(gui::testing::send_keys(gui::testing::script_keys(scripts[s]), paces[p], pid, env)) << scripts[s];
      settle();
    }
  }
  shot("tempo.png");
  const fs::path saved = home / "tempo.docx";
  ASSERT_TRUE(save_as(saved));
  const std::vector<std::string> paras = test::docx_paragraphs(saved);
  ASSERT_EQ(paras.size(), kLines * std::size(paces));
  const std::vector<std::string> reference(paras.begin(), paras.begin() + kLines);
  EXPECT_EQ(reference, (std::vector<std::string>{"Zeile 1 hier", "CCCZeile 2 hierDDD", "FFFDDDZeile 3 hierEEE", "ABx",
                                                 "neuR", "QQZeile 6 hierI", "GGZeile 7 hierHH", "Zeile 8 hierJ"}));
  for (std::size_t p = 1; p < std::size(paces); ++p)
    EXPECT_EQ(std::vector<std::string>(paras.begin() + std::ptrdiff_t(kLines * p),
                                       paras.begin() + std::ptrdiff_t(kLines * (p + 1))),
              reference)
        << paces[p].name;
}

}  // namespace
}  // namespace vantrel_app
