/*
 * Checks the steps that lead from raw bytes to a presentation: refusing what is no package,
 * resolving relationships, finding the main part and reading content types. The helpers for names
 * and ids are called directly; the other tests build a deck in memory and pass its zip to
 * open_package or the full import. Tests that remove or rewrite parts do so after finish(), so
 * that zip() packs the parts exactly as they were changed.
 */
#include "lumivo/pptx/read/package.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "lumivo/pptx/read/import.hpp"
#include "lumivo/pptx/tests/pptx_fixture.hpp"

namespace lumivo_pptx {
namespace {

using pptx_test::basic_deck;
using pptx_test::make_zip;
using pptx_test::rels_xml;

TEST(PptxPackage, RefusalsByTheirFirstBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    PptxImportError::Kind kind;
  };
  // All four bytes D0 CF 11 E0 are needed for the encrypted or old format: with three the file is
  // simply no presentation, and the PK that follows them does not make it a zip. The last two rows
  // start like a zip but hold no readable archive or no presentation.
  const Case cases[] = {
      {{0xD0, 0xCF, 0x11, 0xE0, 'P', 'K'}, PptxImportError::Kind::EncryptedOrLegacy},
      {{0xD0, 0xCF, 0x11}, PptxImportError::Kind::NotPptx},
      {{}, PptxImportError::Kind::NotPptx},
      {{'P', 'K', 3, 4, 0, 0}, PptxImportError::Kind::NotPptx},
      {make_zip({{"word/document.xml", "<w:document/>"}}), PptxImportError::Kind::NotPptx},
  };
  for (const auto& c : cases) {
    auto r = import_pptx(c.bytes);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, c.kind);
  }
  // An archive of more parts than the zip reader takes is a deck too large,
  // not something other than a presentation.
  std::map<std::string, std::string> many;
  // The loop includes its upper bound and makes 100,001 parts. All are empty, so it is their
  // number and not their size that makes the deck too large. There is no presentation part either,
  // so the size error has to win over NotPptx.
  for (int i = 0; i <= 100'000; ++i) many["ppt/slides/slide" + std::to_string(i) + ".xml"] = "";
  auto r = import_pptx(make_zip(many));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, PptxImportError::Kind::TooLarge);
  EXPECT_EQ((PptxImportError{PptxImportError::Kind::NotPptx, {}}.text()), "Die Datei ist keine PowerPoint-Präsentation.");
  EXPECT_EQ((PptxImportError{PptxImportError::Kind::Damaged, "presentation.xml"}.text()),
            "Die PowerPoint-Datei ist beschädigt (presentation.xml).");
  EXPECT_EQ((PptxImportError{PptxImportError::Kind::EncryptedOrLegacy, {}}.text()),
            "Die Datei ist verschlüsselt oder im alten PowerPoint-Format (.ppt). Speichern Sie sie in PowerPoint "
            "ohne Kennwort als .pptx und öffnen Sie sie dann erneut.");
}

TEST(PptxPackage, RelationshipTargetsResolveAgainstTheSourceFolder) {
  struct Case {
    std::string_view source, target, part;
  };
  // A target starts from the folder of its source, or from the root if it begins with a slash.
  // Extra ".." steps stop at the root, so ../../../../x.xml becomes x.xml. "./a//b.xml?q=1#f"
  // loses its dot, empty segment, query and fragment. %20 is decoded, while malformed escapes such
  // as %zz stay as written. An empty source stands for the package itself.
  const Case cases[] = {
      {"ppt/slides/slide1.xml", "../slideLayouts/slideLayout1.xml", "ppt/slideLayouts/slideLayout1.xml"},
      {"ppt/slides/slide1.xml", "/ppt/media/image1.png", "ppt/media/image1.png"},
      {"ppt/slides/slide1.xml", "media/a%20b.png", "ppt/slides/media/a b.png"},
      {"ppt/slides/slide1.xml", "../../x.xml", "x.xml"},
      {"ppt/slides/slide1.xml", "../../../../x.xml", "x.xml"},
      {"ppt/slides/slide1.xml", "./a//b.xml?q=1#f", "ppt/slides/a/b.xml"},
      {"", "ppt/presentation.xml", "ppt/presentation.xml"},
      {"ppt/slides/slide1.xml", "%zz%4", "ppt/slides/%zz%4"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_target(c.source, c.target), c.part) << c.target;
  EXPECT_EQ(rels_part_name("ppt/slides/slide3.xml"), "ppt/slides/_rels/slide3.xml.rels");
  EXPECT_EQ(rels_part_name("x.xml"), "_rels/x.xml.rels");
}

TEST(PptxPackage, RelationshipIdsSortByTheirDigits) {
  // As plain text rId10 would sort before rId2; the order goes by number.
  EXPECT_LT(rel_id_order("rId2"), rel_id_order("rId10"));
  // All digits are joined, so rId2b7 gives 27. An id without digits, or with a number too large
  // for 64 bits, gets the highest value and sorts last.
  EXPECT_EQ(rel_id_order("rId2b7").first, 27u);
  EXPECT_EQ(rel_id_order("rIdx").first, UINT64_MAX);
  EXPECT_EQ(rel_id_order("rId99999999999999999999999").first, UINT64_MAX);
  RelMap rels{{"rId10", {"officeDocument", "b.xml", false}},
              {"rId2", {"officeDocument", "a.xml", false}},
              {"rId1", {"officeDocument", "http://x", true}}};
  // rId1 has the lowest number but is external, so it is passed over; of the other two, 2 comes
  // before 10.
  EXPECT_EQ(rel_target_by_type(rels, "officeDocument"), "a.xml");
}

TEST(PptxPackage, PartsAreFoundWhateverTheirCase) {
  auto d = basic_deck();
  d.add_slide(pptx_test::slide_xml(""));
  d.finish();
  // This has to be a copy, because the entry is erased before its content is stored under the new
  // name.
  auto pres = d.parts["ppt/presentation.xml"];
  d.parts.erase("ppt/presentation.xml");
  d.parts["PPT/Presentation.XML"] = pres;
  auto r = pptx_test::import_ok(d.zip());
  EXPECT_EQ(r.deck.slides.size(), 1u);
}

TEST(PptxPackage, MainPartCandidates) {
  auto d = basic_deck();
  d.add_slide(pptx_test::slide_xml(""));
  d.finish();
  // No package relationships: the content types name the part.
  auto moved = d;
  moved.parts.erase("_rels/.rels");
  moved.parts["ppt/main.xml"] = moved.parts["ppt/presentation.xml"];
  // The relationships part has to move too, since its name is derived from the main part's:
  // ppt/main.xml looks for ppt/_rels/main.xml.rels.
  moved.parts["ppt/_rels/main.xml.rels"] = moved.parts["ppt/_rels/presentation.xml.rels"];
  moved.parts.erase("ppt/presentation.xml");
  std::string& ct = moved.parts["[Content_Types].xml"];
  // 21 is the length of /ppt/presentation.xml.
  ct.replace(ct.find("/ppt/presentation.xml"), 21, "/ppt/main.xml");
  EXPECT_EQ(pptx_test::import_ok(moved.zip()).deck.slides.size(), 1u);
  // Neither relationships nor content types: the fixed name.
  auto bare = d;
  bare.parts.erase("_rels/.rels");
  bare.parts.erase("[Content_Types].xml");
  EXPECT_EQ(pptx_test::import_ok(bare.zip()).deck.slides.size(), 1u);
  // The officeDocument target is not a presentation and nothing else is.
  auto word = d;
  word.parts["_rels/.rels"] = rels_xml({{"rId1", "officeDocument", "word/document.xml"}});
  word.parts["word/document.xml"] = "<w:document/>";
  word.parts.erase("ppt/presentation.xml");
  auto r = import_pptx(word.zip());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, PptxImportError::Kind::NotPptx);
  // Of two officeDocument relationships the one with the lower number is tried.
  auto two = d;
  two.parts["_rels/.rels"] = rels_xml({{"rId10", "officeDocument", "ppt/missing.xml"},
                                       {"rId2", "officeDocument", "ppt/presentation.xml"}});
  auto pkg = open_package(two.zip());
  ASSERT_TRUE(pkg);
  EXPECT_EQ(find_presentation_part(*pkg), "ppt/presentation.xml");
}

TEST(PptxPackage, APresentationPartThatDoesNotParseIsNoPresentation) {
  auto d = basic_deck();
  d.finish();
  d.parts["ppt/presentation.xml"] = "<p:presentation><p:sldIdLst></p:presentation></junk></more>";
  auto r = import_pptx(d.zip());
  // The misnamed end tags close elements; the extra end tag has nothing to close.
  ASSERT_FALSE(r);
  // The broken part is reported as NotPptx rather than Damaged, because no readable presentation
  // is left.
  EXPECT_EQ(r.error().kind, PptxImportError::Kind::NotPptx);
}

// Sets the uncompressed size of every entry named `name` in the local and
// central headers.
void declare_size(std::vector<uint8_t>& zip, std::string_view name, uint32_t size) {
  // Copies the number in the machine's own byte order, while zip fields are little-endian, so this
  // relies on a little-endian machine.
  auto patch = [&](size_t at) { std::memcpy(zip.data() + at, &size, 4); };
  // 46 bytes is the fixed part of a central header, the longer of the two kinds, so the fixed
  // fields read below stay inside the buffer. Adding to i instead of subtracting from size()
  // avoids wrapping round on a short buffer.
  for (size_t i = 0; i + 46 < zip.size(); ++i) {
    if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 3 && zip[i + 3] == 4) {
      // In a local header the name's length is at offset 26, the name at 30 and the uncompressed
      // size at 22; in a central header they are at 28, 46 and 24.
      uint16_t len = zip[i + 26] | (zip[i + 27] << 8);
      if (std::string_view(reinterpret_cast<char*>(zip.data() + i + 30), len) == name) patch(i + 22);
    } else if (zip[i] == 'P' && zip[i + 1] == 'K' && zip[i + 2] == 1 && zip[i + 3] == 2) {
      uint16_t len = zip[i + 28] | (zip[i + 29] << 8);
      if (std::string_view(reinterpret_cast<char*>(zip.data() + i + 46), len) == name) patch(i + 24);
    }
  }
}

TEST(PptxPackage, AnEntryDeclaredLargerThanTheLimitIsSkippedAndCounted) {
  auto d = basic_deck();
  d.add_slide(pptx_test::slide_xml(""));
  d.parts["ppt/media/huge.bin"] = "small";
  d.finish();
  auto bytes = d.zip();
  // 257u << 20 is 269,484,032 bytes, while the part really holds five. The declared size alone
  // must get it skipped, and the rest of the deck must still open.
  declare_size(bytes, "ppt/media/huge.bin", 257u << 20);
  auto r = pptx_test::import_ok(bytes);
  EXPECT_EQ(r.deck.slides.size(), 1u);
  EXPECT_GE(pptx_test::lost_count(r.lost, LostFeature::DamagedPart), 1u);
}

TEST(PptxPackage, ContentTypesByOverrideThenExtension) {
  auto d = basic_deck();
  d.finish();
  auto pkg = open_package(d.zip());
  ASSERT_TRUE(pkg);
  EXPECT_TRUE(is_presentation_main_type(content_type_of(*pkg, "ppt/presentation.xml")));
  EXPECT_TRUE(is_presentation_main_type(content_type_of(*pkg, "PPT/PRESENTATION.XML")));
  // The upper-case extension still matches png, and a name without an extension falls back to the
  // general binary type.
  EXPECT_EQ(content_type_of(*pkg, "ppt/media/x.PNG"), "image/png");
  EXPECT_EQ(content_type_of(*pkg, "ppt/media/x"), "application/octet-stream");
  EXPECT_TRUE(is_presentation_main_type("application/vnd.openxmlformats-officedocument.presentationml.template.main+xml"));
}

}  // namespace
}  // namespace lumivo_pptx
