/*
 * Checks how a requested font family, weight and slant lead to a face and its bytes. Most tests
 * build a catalog from in-memory faces whose data is a short label, so the returned bytes tell
 * which face was picked. Others use a missing file, a temporary file read from two threads, or the
 * fonts installed on the machine, where checks that depend on absent fonts are skipped.
 */
#include "lumivo/model/fonts.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

using namespace lumivo_model;

namespace {

// FontBytes only points into the string, so the deleter captures owner to keep the text alive
// until the last FontData is gone. The string sits behind a shared_ptr because moving a short
// string would change the address of its characters.
FontData bytes_of(std::string text) {
  auto owner = std::make_shared<const std::string>(std::move(text));
  auto* b = new FontBytes{{reinterpret_cast<const uint8_t*>(owner->data()), owner->size()}};
  return FontData(b, [owner](const FontBytes* p) { delete p; });
}

FontFace face(std::vector<std::string> families, uint16_t weight, FontStyle style, std::string data) {
  FontFace f;
  f.families = std::move(families);
  f.weight = weight;
  f.style = style;
  f.source = bytes_of(std::move(data));
  return f;
}

std::string text_of(const FontData& d) {
  return {reinterpret_cast<const char*>(d->bytes.data()), d->bytes.size()};
}

std::shared_ptr<FontCatalog> office_like() {
  return FontCatalog::from_faces({
      face({"Arial"}, 400, FontStyle::Normal, "arial"),
      face({"Carlito"}, 400, FontStyle::Normal, "carlito-regular"),
      face({"Carlito"}, 700, FontStyle::Normal, "carlito-bold"),
      face({"DejaVu Sans", "DejaVu Sans Alias"}, 400, FontStyle::Oblique, "dejavu-oblique"),
  });
}

}  // namespace

TEST(FontResolve, LookAlikeFallbacks) {
  auto cat = office_like();
  // Calibri is not in this catalog, so the look-alike is used; it has a 700 face, hence no
  // synthetic bold.
  auto r = resolve_font_family(*cat, "Calibri", true, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->family, "Carlito");
  EXPECT_EQ(text_of(r->data), "carlito-bold");
  EXPECT_TRUE(r->bold);
  EXPECT_FALSE(r->synthetic_bold);

  auto caps = resolve_font_family(*cat, "CALIBRI", true, false);
  ASSERT_TRUE(caps);
  EXPECT_EQ(caps->data, r->data);  // the same cached buffer
  // Only ASCII letters are lowered: a dotted capital I is no "i".
  auto dotted = resolve_font_family(*cat, "CALİBRİ", false, false);
  EXPECT_EQ(dotted->family, "Arial");

  auto unknown = resolve_font_family(*cat, "Wingdings Fancy", false, false);
  EXPECT_EQ(unknown->family, "Arial");
  // Arial has only a 400 face here, so bold has to be synthesized.
  auto bold_arial = resolve_font_family(*cat, "Wingdings Fancy", true, false);
  EXPECT_TRUE(bold_arial->synthetic_bold);
}

TEST(FontResolve, InstalledKeyFamilyWins) {
  auto cat = FontCatalog::from_faces({
      face({"Carlito"}, 400, FontStyle::Normal, "carlito"),
      face({"Calibri"}, 400, FontStyle::Normal, "calibri"),
  });
  // Carlito is listed first, so winning by position would fail here. The family is expected in
  // lower case, as requested, although the face is registered as Calibri.
  EXPECT_EQ(resolve_font_family(*cat, "calibri", false, false)->family, "calibri");
  EXPECT_EQ(text_of(resolve_font_family(*cat, "calibri", false, false)->data), "calibri");
}

TEST(FontResolve, StylesAndLastResort) {
  auto cat = office_like();
  auto it = resolve_font_family(*cat, "Carlito", false, true);
  EXPECT_TRUE(it->synthetic_italic);
  EXPECT_EQ(text_of(it->data), "carlito-regular");
  // An oblique face counts as slanted; any family name finds it.
  auto obl = resolve_font_family(*cat, "dejavu sans alias", false, true);
  EXPECT_FALSE(obl->synthetic_italic);

  // The only face is light and upright, so the last resort must report both styles as synthetic.
  auto lone = FontCatalog::from_faces({face({"Zapf"}, 300, FontStyle::Normal, "z")});
  auto r = resolve_font_family(*lone, "Nothing", true, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->family, "Zapf");
  EXPECT_TRUE(r->synthetic_bold);
  EXPECT_TRUE(r->synthetic_italic);

  EXPECT_FALSE(resolve_font_family(*FontCatalog::from_faces({}), "Arial", false, false));
}

TEST(FontResolve, UnloadableDataGivesNone) {
  FontFace f;
  f.families = {"Arial"};
  f.source = std::string("/nonexistent/font.ttf");
  auto cat = FontCatalog::from_faces({f});
  EXPECT_FALSE(resolve_font_family(*cat, "Arial", false, false));
  EXPECT_EQ(cat->face_data(0), nullptr);
  // Index 7 is past the single face and must give null, just as the unreadable file does.
  EXPECT_EQ(cat->face_data(7), nullptr);
}

// Results are positions in the list below. With no upright 400, a request for 400 takes 500 (index
// 1), not the italic 400, so slant outranks weight. 700 moves up to 900, and 200 finds nothing
// lighter and takes 300.
TEST(FontCatalogQuery, CssWeightMatching) {
  auto cat = FontCatalog::from_faces({
      face({"F"}, 300, FontStyle::Normal, "300"),
      face({"F"}, 500, FontStyle::Normal, "500"),
      face({"F"}, 900, FontStyle::Normal, "900"),
      face({"F"}, 400, FontStyle::Italic, "400i"),
  });
  EXPECT_EQ(cat->query("F", 400, false), 1u);  // 400 looks at 500 first
  EXPECT_EQ(cat->query("F", 700, false), 2u);  // bold looks heavier first
  EXPECT_EQ(cat->query("F", 200, false), 0u);
  EXPECT_EQ(cat->query("F", 400, true), 3u);
  EXPECT_EQ(cat->query("G", 400, false), std::nullopt);
  EXPECT_EQ(cat->family_names(), (std::vector<std::string>{"F"}));
}

TEST(FontCatalogData, FileMappedOnceAcrossThreads) {
  const std::string path = testing::TempDir() + "lumivo_font_test.bin";
  {
    // The inner scope closes the stream, so the bytes are written out before the catalog opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out << "font bytes";
  }
  FontFace f;
  f.families = {"Mapped"};
  f.source = path;
  auto cat = FontCatalog::from_faces({f});
  FontData a, b;
  std::thread t1([&] { a = resolve_font_family(*cat, "Mapped", false, false)->data; });
  // Asks for bold while the other thread does not, yet both land on the one face, so the pointers
  // must be equal. They are compared only after both joins.
  std::thread t2([&] { b = resolve_font_family(*cat, "Mapped", true, false)->data; });
  t1.join();
  t2.join();
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(text_of(a), "font bytes");
  std::remove(path.c_str());
}

TEST(FontCatalogSystem, CalibriBoldIsCarlitoBold) {
  auto cat = FontCatalog::load();
  ASSERT_TRUE(cat);
  if (!cat->has_family("Carlito")) GTEST_SKIP() << "fonts-crosextra-carlito is not installed";
  // Either family, if installed, could be chosen ahead of Carlito.
  if (cat->has_family("Calibri") || cat->has_family("Helvetica Neue")) GTEST_SKIP() << "Calibri look-alike present";
  auto r = resolve_font_family(*cat, "Calibri", true, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->family, "Carlito");
  EXPECT_FALSE(r->synthetic_bold);
  // The signature check below reads four bytes.
  ASSERT_GE(r->data->bytes.size(), 4u);
  const uint8_t* b = r->data->bytes.data();
  const bool sfnt = (b[0] == 0 && b[1] == 1 && b[2] == 0 && b[3] == 0) || std::equal(b, b + 4, "OTTO") ||
                    std::equal(b, b + 4, "true") || std::equal(b, b + 4, "ttcf");
  EXPECT_TRUE(sfnt);
  const auto names = cat->family_names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "Carlito"), names.end());
}

TEST(FontCatalogSystem, OfficeFamiliesFindTheirLookAlikes) {
  auto cat = FontCatalog::load();
  struct Row {
    const char* requested;
    const char* installed;  // the look-alike the table leads to
  };
  const Row rows[] = {{"Cambria", "Caladea"}, {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
                      {"Consolas", "Liberation Mono"}};
  for (const Row& r : rows) {
    // An installed requested family would be used itself, and a missing look-alike cannot be
    // found. Such a pair is passed over so that the remaining ones are still checked.
    if (!cat->has_family(r.installed) || cat->has_family(r.requested)) continue;
    auto font = resolve_font_family(*cat, r.requested, false, true);
    ASSERT_TRUE(font) << r.requested;
    EXPECT_EQ(font->family, r.installed) << r.requested;
    EXPECT_FALSE(font->synthetic_italic) << r.requested;  // these families have italic faces
  }
}
