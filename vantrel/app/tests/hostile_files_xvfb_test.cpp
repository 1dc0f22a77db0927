// Hostile text files opened from the command line: old Mac line ends, a
// paragraph of many formatting runs, a line of tabs. The window answers
// within two seconds from its first frame on, takes typing and saves what
// it shows.

#include "vantrel/app/tests/real_window.hpp"
// After gtest: X11's headers define None.
#include "shared/gui/tests/xvfb_ping.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCrLines = 20'000;

struct Hostile {
  const char* file;
  std::string (*bytes)();
  std::size_t paragraphs;  // saved, after typing into the first one
  friend void PrintTo(const Hostile& h, std::ostream* os) { *os << h.file; }
};

std::string cr_lines() {  // 500 KB, lines ended by CR alone
  std::string s;
  for (std::size_t i = 0; i < kCrLines; ++i) s += "Zeile " + std::to_string(i) + " mit Text\r";
  return s;
}

std::string emphasis() {  // 10,000 runs of unbalanced emphasis in one paragraph
  std::string s;
  for (int i = 0; i < 5'000; ++i) s += "wort* text_ ";
  return s;
}

std::string tabs() { return std::string(1'000'000, '\t') + "Ende"; }  // one line, 1 MB

const Hostile kHostile[] = {
    {"mac.txt", cr_lines, kCrLines + 1},
    {"runs.md", emphasis, 1},
    {"tabs.txt", tabs, 1},
};

class HostileFiles : public test::RealWindow, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileFiles, TheWindowAnswersAndSaves) {
  const Hostile& h = GetParam();
  window_manager();
  const fs::path file = home / "docs" / h.file;
  fs::create_directories(file.parent_path());
  test::write_text(file, h.bytes());
  start({file.string()}, "de");
  const std::string window = wait_for_window(std::string(h.file) + " - Vantrel", 300);
  ASSERT_FALSE(window.empty());
  gui::testing::PingProbe probe(x.display);
  ASSERT_TRUE(probe.ok());
  // Two seconds each on a quiet machine (gui::testing::Answering).
  gui::testing::Answering answering(probe);
  const auto opened = std::chrono::steady_clock::now();
  int answered = 0;
  while (std::chrono::steady_clock::now() - opened < std::chrono::seconds(6)) {
    ASSERT_TRUE(answering.answers(std::stoul(window), 2.0)) << answering.said() << " after " << answered;
    ++answered;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the pace of the measured stretch
  }
  // A key lays the paragraph out again, in time linear in its length.
  type("N");
  EXPECT_TRUE(answering.answers(std::stoul(window), 2.0)) << "after a key: " << answering.said();
  shot(std::string("hostile_") + h.file + ".png");
  const fs::path saved = home / "docs" / (std::string(h.file) + ".docx");
  ASSERT_TRUE(save_as(saved));
  const auto paras = test::docx_paragraphs(saved);
  EXPECT_EQ(paras.size(), h.paragraphs);
  ASSERT_FALSE(paras.empty());
  EXPECT_TRUE(paras[0].starts_with("N") && paras[0].size() > 1) << paras[0].substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFiles, ::testing::ValuesIn(kHostile), [](const auto& info) {
  std::string n = info.param.file;
  std::erase(n, '.');
  return n;
});

}  // namespace
}  // namespace vantrel_app
