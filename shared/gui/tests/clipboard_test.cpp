#include "shared/gui/clipboard.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "shared/gui/tests/xvfb_outside.hpp"
#include "shared/gui/tests/xvfb_support.hpp"
#include "shared/platform/files.hpp"

namespace gui {
namespace {

using namespace gui::testing;

constexpr std::string_view kPictures[] = {"image/png", "image/jpeg"};

TEST(GuiClipboard, NoDisplayNoData) {
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old ? old : "";
  ::unsetenv("DISPLAY");
  EXPECT_FALSE(read_clipboard_data(kPictures, 1 << 20));
  if (old) ::setenv("DISPLAY", saved.c_str(), 1);
}

// Another program (xclip) takes the clipboard with `bytes` as `type`; it
// serves them from a child in the background.
void offer(const Xvfb& x, const platform::TempFolder& dir, const std::string& bytes, const std::string& type) {
  const auto file = dir.path() / "data";
  ASSERT_TRUE(platform::replace_file(file, bytes));
  const pid_t xclip = spawn({"xclip", "-selection", "clipboard", "-t", type, "-i", file.string()}, display_env(x));
  ASSERT_GT(xclip, 0);
  ASSERT_EQ(wait_for(xclip, 20), 0) << "xclip forks and serves in the background";
}

// What `read` gives once it is not `stale`: xclip's parent returns before its
// child owns the selection, and until then nobody, or the previous owner,
// answers.
template <class Read, class Stale>
auto fresh(const Read& read, const Stale& stale) {
  auto got = read();
  for (int i = 0; i < 100 * patience() && stale(got); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    got = read();
  }
  return got;
}

// Another program's clipboard on an X server of the test's own.
class GuiClipboardXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xclip"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the clipboard test is skipped";
    ASSERT_TRUE(x.start("320x240x24"));
    ::setenv("DISPLAY", x.display.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("DISPLAY"); }
  Xvfb x;
  platform::TempFolder dir = std::move(*platform::make_temp_folder("gui-clip-"));
};

// A picture: small data in one answer, large data in pieces, the cap and a
// type nobody offers.
TEST_F(GuiClipboardXvfb, ReadsWhatAnotherProgramOffers) {
  const std::string big_bytes = [] {
    std::string b(3u << 20, 0);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = char((i * 2654435761u) >> 13);
    return b;
  }();
  const std::string small_bytes = "\x89PNG\r\n\x1a\n-klein";
  const std::string* before = nullptr;
  for (const std::string* bytes : {&small_bytes, &big_bytes}) {
    offer(x, dir, *bytes, "image/png");
    const auto got = fresh([] { return read_clipboard_data(kPictures, 8u << 20, std::chrono::seconds(10)); },
                           [&](const std::optional<ClipboardData>& g) { return !g || (before && g->bytes == *before); });
    before = bytes;
    ASSERT_TRUE(got) << bytes->size();
    EXPECT_EQ(got->type, "image/png");
    EXPECT_EQ(got->bytes.size(), bytes->size());
    EXPECT_TRUE(got->bytes == *bytes);
  }
  EXPECT_FALSE(read_clipboard_data(kPictures, 1u << 20, std::chrono::seconds(10))) << "over the cap";
  constexpr std::string_view kText[] = {"text/html"};
  EXPECT_FALSE(read_clipboard_data(kText, 8u << 20, std::chrono::seconds(10))) << "not offered";
}

// Text of any size (xclip sends more than a megabyte in pieces), and
// Latin-1 from an owner that offers nothing else.
TEST_F(GuiClipboardXvfb, ReadsTextOfAnySize) {
  std::string big;
  for (int i = 0; big.size() < (3u << 20); ++i) big += "Zeile " + std::to_string(i) + " mit Umlauten: äöü ß\n";
  struct Row {
    std::string bytes, form, want;
  };
  const Row rows[] = {
      {"klein", "UTF8_STRING", "klein"},
      {big, "UTF8_STRING", big},
      {"Stra\xDF" "e", "STRING", "Straße"},
  };
  std::string before;
  for (const Row& r : rows) {
    offer(x, dir, r.bytes, r.form);
    const auto got = fresh([] { return read_clipboard_text(8u << 20, std::chrono::seconds(10)); },
                           [&](const std::optional<std::string>& g) { return !g || *g == before; });
    ASSERT_TRUE(got) << r.form;
    EXPECT_EQ(got->size(), r.want.size()) << r.form;
    EXPECT_TRUE(*got == r.want) << r.form;
    before = r.want;
  }
}

// A paste's reading: the text and the forms asked for in one, the first
// type offered of each; an owner that stops sending in the middle of a
// form leaves it out, and a reading that is stopped ends at once.
TEST_F(GuiClipboardXvfb, APasteReadsItsTextAndFormsInOneReading) {
  const std::vector<PasteForm> forms = {{{"image/png", "image/jpeg"}, 1u << 20}, {{"text/uri-list"}, 1u << 10}};
  offer(x, dir, "\x89PNG\r\n\x1a\n-klein", "image/png");
  const auto got = fresh([&] { return read_clipboard_paste(1u << 20, forms, std::chrono::seconds(10)); },
                         [](const PasteContents& c) { return c.forms.empty(); });
  EXPECT_EQ(got.text, "") << "xclip offers the picture alone";
  ASSERT_EQ(got.forms.size(), 1u);
  EXPECT_EQ(got.forms[0].type, "image/png");
  EXPECT_EQ(got.forms[0].bytes, "\x89PNG\r\n\x1a\n-klein");

  PiecewiseClipboard stopping(x.display, std::string(200u << 10, 'p'), 16u << 10, "image/png");
  ASSERT_TRUE(stopping.owns());
  stopping.send_slowly(true);
  std::atomic<bool> stop{false};
  std::optional<PasteContents> read;
  std::thread reader([&] { read = read_clipboard_paste(1u << 20, forms, std::chrono::seconds(60), &stop); });
  ASSERT_TRUE(stopping.wait_until_reading(60));
  const auto asked = std::chrono::steady_clock::now();
  stop = true;
  reader.join();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(30)) << "a stopped reading ends";
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->forms.empty()) << "the picture its owner did not finish stays out";
}

}  // namespace
}  // namespace gui
