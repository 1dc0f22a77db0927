#include "vantrel/layout/fonts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>

#include "vantrel/layout/tests/fixture.hpp"

namespace vantrel_layout {
namespace {

// A Windows font folder with some of the table's files (any font bytes do).
struct FakeWindowsFolder {
  std::filesystem::path dir;
  explicit FakeWindowsFolder(std::initializer_list<const char*> names) {
    char tmpl[] = "/tmp/vantrel-fonts-XXXXXX";
    dir = mkdtemp(tmpl);
    for (const char* n : names)
      std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / n);
  }
  ~FakeWindowsFolder() { std::filesystem::remove_all(dir); }
};

TEST(FontSet, ClassifiesFamilyNames) {
  FakeWindowsFolder win({"arial.ttf", "times.ttf", "consola.ttf", "tahoma.ttf", "tahomabd.ttf", "calibri.ttf"});
  FontSet set = FontSet::discover({win.dir, false});
  struct Row {
    const char* name;
    const char* family;
  } rows[] = {
      {"Arial", "Arial"},          {"arial", "Arial"},  // not a key, no keyword: the last rule
      {"Arial Narrow", "Arial"},   {"Cambria Math", "Times New Roman"},
      {"Microsoft Sans Serif", "Times New Roman"},     {"Source Code Pro", "Consolas"},
      {"Helvetica", "Arial"},      {"Lato", "Calibri"}, {"Georgia", "Times New Roman"},
      {"JetBrains Mono", "JetBrains Mono"},
  };
  for (const auto& r : rows) EXPECT_EQ(classify_family(set, r.name), r.family) << r.name;
  FontSet bare = FontSet::discover({std::nullopt, false});
  EXPECT_EQ(classify_family(bare, "Helvetica"), "Source Sans 3") << "no Arial on this system";
  EXPECT_EQ(classify_family(bare, "Garamond"), "Source Serif 4");
  EXPECT_EQ(classify_family(bare, "Courier"), "JetBrains Mono");
}

TEST(FontSet, SystemFamiliesAreFoundByNameFirst) {
  FontSet set = FontSet::discover();
  // Installed under its own name: the family itself, not a stand-in.
  EXPECT_EQ(classify_family(set, "DejaVu Sans"), "DejaVu Sans");
  EXPECT_TRUE(set.has("DejaVu Sans"));
  // A family nobody has: the one fontconfig gives unknown names, as LibreOffice shows it.
  if (!set.default_sans.empty()) { EXPECT_EQ(classify_family(set, "Franklin Gothic Book"), set.default_sans); }
  // Seldom installed on Linux: the face fontconfig puts in its place.
  EXPECT_EQ(classify_family(set, "Tahoma"), "Tahoma");
  // Not installed: the metric-compatible stand-in LibreOffice also takes.
  if (std::filesystem::exists("/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf")) {
    EXPECT_EQ(classify_family(set, "Cambria"), "Cambria");
  }
}

TEST(FontSet, ResolvesSlotsWithFallbackAndSyntheticItalic) {
  FakeWindowsFolder win({"tahoma.ttf", "tahomabd.ttf"});
  FontSet set = FontSet::discover({win.dir, false});
  // The bytes the text engine draws a family with: its first registered font.
  const gui::FontDefinitions defs = register_fonts(set);
  const auto bytes_of = [&](std::string_view family) -> FontBytes {
    auto it = defs.families.find(family);
    if (it == defs.families.end() || it->second.empty()) return nullptr;
    return defs.font_data.at(it->second.front()).bytes;
  };
  auto ti = resolve_font(set, "Tahoma", false, true);
  EXPECT_EQ(ti.family, "Tahoma#2");
  EXPECT_TRUE(ti.synthesize_italic);
  EXPECT_EQ(bytes_of("Tahoma#2"), set.families.at("Tahoma")[0]);
  auto tbi = resolve_font(set, "Tahoma", true, true);
  EXPECT_EQ(tbi.family, "Tahoma#3");
  EXPECT_EQ(bytes_of("Tahoma#3"), set.families.at("Tahoma")[1]);
  auto jb = resolve_font(set, "JetBrains Mono", true, false);
  EXPECT_EQ(jb.family, "JetBrains Mono#1");
  EXPECT_FALSE(jb.synthesize_italic);
  EXPECT_EQ(bytes_of("JetBrains Mono#1"), set.families.at("JetBrains Mono")[0]);
  EXPECT_EQ(bytes_of("Tahoma#1"), set.families.at("Tahoma")[1]);
  for (const char* bad : {"Tahoma#4", "Tahoma#", "Tahoma#x", "Nope#0", "Tahoma"})
    EXPECT_EQ(bytes_of(bad), nullptr) << bad;
  EXPECT_EQ(bytes_of("proportional"), set.inter_regular);
}

TEST(FontSet, RegistersEverySlotOfEveryFamily) {
  auto& f = testing::fonts();
  for (const auto& [family, faces] : f.set.families)
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(f.system.has_family(family + "#" + std::to_string(s))) << family << s;
  EXPECT_TRUE(f.set.has("Arial")) << "Liberation Sans stands in for Arial";
  EXPECT_TRUE(f.set.has("Calibri")) << "Carlito stands in for Calibri";
}

// A file stands behind several families (Liberation Sans as itself, as
// Arial, as what fontconfig gives Helvetica): its bytes are read once and
// the same bytes serve the set, the text engine's faces and a second set.
TEST(FontSet, EachFontFileIsHeldOnce) {
  FontSet set = FontSet::discover();
  std::map<const void*, int> holders;
  std::size_t distinct = 0, total = 0;
  for (const auto& [family, faces] : set.families)
    for (const auto& bytes : faces)
      if (bytes) {
        ++total;
        if (holders[bytes.get()]++ == 0) distinct += bytes->size();
      }
  if (set.has("Arial") && set.has("Liberation Sans")) {
    EXPECT_EQ(set.families.at("Arial")[0], set.families.at("Liberation Sans")[0]);
  }
  EXPECT_LT(holders.size(), total) << "some files serve more than one family";
  FontSet again = FontSet::discover();
  for (const auto& [family, faces] : again.families)
    for (const auto& bytes : faces)
      if (bytes) { EXPECT_TRUE(holders.contains(bytes.get())) << family << ": read a second time"; }
  // The engine's faces read from the set's bytes, one face per file and style.
  gui::FontSystem engine;
  ASSERT_TRUE(engine.set_definitions(register_fonts(set)));
  for (const auto& [family, faces] : set.families) {
    const gui::ResolvedFace f = engine.primary(family + "#0", false, false);
    ASSERT_NE(f.face, nullptr) << family;
    EXPECT_EQ(gui::face_bytes(*f.face), faces[0]) << family;
  }
  if (set.has("Arial") && set.has("Liberation Sans")) {
    EXPECT_EQ(engine.primary("Arial#0", false, false).face, engine.primary("Liberation Sans#0", false, false).face);
  }
  std::printf("%zu font files (%.1f MB) behind %zu faces\n", holders.size(), double(distinct) / 1e6, total);
}

}  // namespace
}  // namespace vantrel_layout
