#include "shared/gui/clipboard.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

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

// Another program (xclip) owns the clipboard with a picture: small data in
// one answer, large data in pieces, the cap and a type nobody offers.
TEST(GuiClipboard, ReadsWhatAnotherProgramOffers) {
  for (const char* tool : {"Xvfb", "xclip"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the clipboard test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start("320x240x24"));
  ::setenv("DISPLAY", x.display.c_str(), 1);
  auto dir = std::move(*platform::make_temp_folder("gui-clip-"));

  const std::string big_bytes = [] {
    std::string b(3u << 20, 0);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = char((i * 2654435761u) >> 13);
    return b;
  }();
  const std::string small_bytes = "\x89PNG\r\n\x1a\n-klein";
  const std::string* before = nullptr;
  for (const std::string* bytes : {&small_bytes, &big_bytes}) {
    const auto file = dir.path() / "data";
    ASSERT_TRUE(platform::replace_file(file, *bytes));
    const pid_t xclip = spawn({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", file.string()},
                              display_env(x));
    ASSERT_GT(xclip, 0);
    ASSERT_EQ(wait_for(xclip, 20), 0) << "xclip forks and serves in the background";
    // xclip's parent returns before its child owns the selection: until then
    // nobody, or the previous round's owner, answers.
    std::optional<ClipboardData> got;
    const auto stale = [&] { return !got || (before && got->bytes == *before); };
    for (int i = 0; i < 100 * patience() && stale(); ++i) {
      got = read_clipboard_data(kPictures, 8u << 20, std::chrono::seconds(10));
      if (stale()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    before = bytes;
    ASSERT_TRUE(got) << bytes->size();
    EXPECT_EQ(got->type, "image/png");
    EXPECT_EQ(got->bytes.size(), bytes->size());
    EXPECT_TRUE(got->bytes == *bytes);
  }
  EXPECT_FALSE(read_clipboard_data(kPictures, 1u << 20, std::chrono::seconds(10))) << "over the cap";
  constexpr std::string_view kText[] = {"text/html"};
  EXPECT_FALSE(read_clipboard_data(kText, 8u << 20, std::chrono::seconds(10))) << "not offered";
  ::unsetenv("DISPLAY");
}

// Text of any size from another program (xclip sends more than a megabyte
// in pieces), and Latin-1 from an owner that offers nothing else.
TEST(GuiClipboard, ReadsTextOfAnySize) {
  for (const char* tool : {"Xvfb", "xclip"})
    if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed; the clipboard test is skipped";
  Xvfb x;
  ASSERT_TRUE(x.start("320x240x24"));
  ::setenv("DISPLAY", x.display.c_str(), 1);
  auto dir = std::move(*platform::make_temp_folder("gui-clip-"));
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
    const auto file = dir.path() / "text";
    ASSERT_TRUE(platform::replace_file(file, r.bytes));
    const pid_t xclip = spawn({"xclip", "-selection", "clipboard", "-t", r.form, "-i", file.string()}, display_env(x));
    ASSERT_GT(xclip, 0);
    ASSERT_EQ(wait_for(xclip, 20), 0);
    std::optional<std::string> got;
    const auto stale = [&] { return !got || *got == before; };
    for (int i = 0; i < 100 * patience() && stale(); ++i) {
      got = read_clipboard_text(8u << 20, std::chrono::seconds(10));
      if (stale()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(got) << r.form;
    EXPECT_EQ(got->size(), r.want.size()) << r.form;
    EXPECT_TRUE(*got == r.want) << r.form;
    before = r.want;
  }
  ::unsetenv("DISPLAY");
}

}  // namespace
}  // namespace gui
