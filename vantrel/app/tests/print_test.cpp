// The private folder for print files, downloads and AI documents, and the
// pictures that arrive from the picker.

#include "vantrel/app/print.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shared/platform/picture.hpp"
#include "vantrel/app/frame.hpp"
#include "vantrel/app/tests/harness.hpp"

namespace vantrel_app {
namespace {

namespace fs = std::filesystem;

TEST(ShellPrivateFiles, NamesAreSanitisedAndNeverReplaceAFile) {
  struct Row {
    std::string name, expected;
  };
  const Row rows[] = {
      {"Bericht.pdf", "Bericht.pdf"},
      {"../../etc/passwd", ".._.._etc_passwd"},
      {"-rf.pdf", "_rf.pdf"},
      {"a\nb.pdf", "a_b.pdf"},
      {"..", "_"},
      {".pdf", ".pdf"},
  };
  for (const Row& r : rows) EXPECT_EQ(sanitize_file_name(r.name), r.expected);

  auto a = write_private_file("Liste.pdf", "one");
  auto b = write_private_file("Liste.pdf", "two");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(a->parent_path(), b->parent_path());
  EXPECT_EQ(b->filename(), "Liste (2).pdf");
  EXPECT_EQ(test::read_text(*a), "one");
  struct stat st {};
  ASSERT_EQ(stat(a->parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "only the user can enter the folder";
  ASSERT_EQ(stat(a->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto empty = write_private_file(".pdf", "x");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->filename().string().substr(0, 4), ".pdf");
  fs::remove(*a);
  fs::remove(*b);
  fs::remove(*empty);
}

std::vector<std::uint8_t> png_of(std::uint32_t w, std::uint32_t h) {
  platform::picture::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(std::size_t(w) * h * 4, 200);
  return *platform::picture::encode_png(img);
}

// A 2 x 1 BMP, 24 bits, rows padded to four bytes.
std::vector<std::uint8_t> tiny_bmp() {
  std::vector<std::uint8_t> b = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                 8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 255, 0, 0, 0, 255, 0, 0, 0};
  return b;
}

TEST(ShellPictureFromFile, KeepsPngReencodesBmpRefusesJunk) {
  auto png = png_of(3, 2);
  EXPECT_EQ(picture_from_file(png), png);
  auto bmp = picture_from_file(tiny_bmp());
  ASSERT_TRUE(bmp);
  EXPECT_EQ(platform::picture::detect(*bmp), platform::picture::Format::Png);
  EXPECT_FALSE(picture_from_file({1, 2, 3, 4, 5}));
}

TEST(ShellPickedPictures, WideOnesShrinkToTheTextWidthInArrivalOrder) {
  test::Window w;
  const auto& doc = w.app->editor.document;
  const float text_width = doc.page_width - doc.margin_left - doc.margin_right;
  {
    std::lock_guard lock(w.app->picture_slot->mutex);
    w.app->picture_slot->pictures.push_back({"wide.png", 0, png_of(1000, 100)});
    w.app->picture_slot->pictures.push_back({"small.png", 0, png_of(400, 40)});
    w.app->picture_slot->pictures.push_back({"late.png", 1, png_of(10, 10)});  // the watermark dialog is closed
    w.app->picture_slot->pictures.push_back({"junk.png", 0, {1, 2, 3}});
  }
  w.frames(2);
  std::vector<const vantrel_doc::Picture*> pictures;
  for (const auto& r : w.app->editor.document.body[0].runs)
    if (r.picture) pictures.push_back(r.picture.get());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_FLOAT_EQ(pictures[0]->width, text_width);
  EXPECT_FLOAT_EQ(pictures[0]->height, 75.f * text_width / 750.f);
  EXPECT_FLOAT_EQ(pictures[1]->width, 300.f);
  EXPECT_EQ(w.notices, std::vector<std::string>{"This picture format is not supported."});
}

}  // namespace
}  // namespace vantrel_app
