// The package registry: media parts and their names, relationship lists
// and .rels parts.

#include <gtest/gtest.h>

#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/parts.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;

// Exercises the bookkeeping behind a package: media items become named parts with a content type
// per extension, and relationships get ids that are shared, numbered or kept. The helper builds a
// media map whose entries hold three bytes each, for the test that checks the bytes are shared.
// The id tests run on one list per test, so each expected number depends on the calls before it.
lm::MediaMap media(std::initializer_list<std::string> names) {
  lm::MediaMap m;
  for (const auto& n : names) m[n] = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
  return m;
}

TEST(PptxWriteParts, MediaPartNames) {
  // Names are added in order to one package. The defaults are the pairs of extension and content
  // type registered by the end.
  struct Case {
    const char* why;
    std::vector<std::string> names;
    std::optional<std::string> mime;
    std::vector<std::string> want;  // part names in order
    std::vector<std::pair<std::string, std::string>> defaults;
  };
  // Part names are compared without regard to case, so abc.png needs another name beside ABC.png
  // and gets an x in front. A character outside the set becomes one underscore, even the ä that
  // takes two bytes, and slashes are replaced too, so a name stays a single segment. The extension
  // is registered in lower case, while the part keeps .PNG. A given type replaces the general one
  // for film.
  const Case cases[] = {
      {"names differing in case", {"ABC.png", "abc.png"}, std::nullopt,
       {"ppt/media/ABC.png", "ppt/media/xabc.png"}, {{"png", "image/png"}}},
      {"no extension", {"blob"}, std::nullopt, {"ppt/media/blob.bin"}, {{"bin", "application/octet-stream"}}},
      {"no extension, a video's type", {"film"}, "video/x-own", {"ppt/media/film.bin"}, {{"bin", "video/x-own"}}},
      {"ending in a dot", {"bild."}, std::nullopt, {"ppt/media/bild..bin"}, {{"bin", "application/octet-stream"}}},
      {"characters outside the part-name set", {"Bild 1 (\xC3\xA4).PNG"}, std::nullopt, {"ppt/media/Bild_1____.PNG"},
       {{"png", "image/png"}}},
      {"a path in the name", {"../../etc/x.jpeg"}, std::nullopt, {"ppt/media/.._.._etc_x.jpeg"},
       {{"jpeg", "image/jpeg"}}},
  };
  for (const auto& c : cases) {
    PackageParts parts;
    lm::MediaMap m;
    for (const auto& n : c.names) m[n] = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1});
    std::vector<std::string> got;
    // A refused item would show up as "-" in the list and fail the comparison.
    for (const auto& n : c.names) got.push_back(add_media_part(parts, m, n, c.mime).value_or("-"));
    EXPECT_EQ(got, c.want) << c.why;
    using Defaults = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Defaults(parts.defaults.begin(), parts.defaults.end()), c.defaults) << c.why;
  }
}

TEST(PptxWriteParts, OneMediaPartPerItemSharingTheDecksBytes) {
  PackageParts parts;
  auto m = media({"a.png"});
  EXPECT_EQ(add_media_part(parts, m, "a.png"), "ppt/media/a.png");
  EXPECT_EQ(add_media_part(parts, m, "a.png"), "ppt/media/a.png");
  // A name the map lacks gives no part name and adds no file, as the count below confirms.
  EXPECT_EQ(add_media_part(parts, m, "fehlt.png"), std::nullopt);
  ASSERT_EQ(parts.files.size(), 1u);
  EXPECT_EQ(parts.files[0].media.get(), m.at("a.png").get()) << "no copy";
  // The default for the png extension already gives the type, so the part needs no entry of its
  // own.
  EXPECT_TRUE(parts.overrides.empty());
}

TEST(PptxWriteParts, RelationshipsAreNumberedAndShared) {
  RelList rels;
  // The id is the place in the list, counted from 1. Type, target and the external flag together
  // decide whether an entry is reused.
  EXPECT_EQ(add_rel(rels, "image", "../media/a.png"), "rId1");
  EXPECT_EQ(add_rel(rels, "image", "../media/b.png"), "rId2");
  EXPECT_EQ(add_rel(rels, "image", "../media/a.png"), "rId1");
  EXPECT_EQ(add_rel(rels, "image", "../media/a.png", true), "rId3") << "external is another relationship";
  EXPECT_EQ(add_hyperlink_rel(rels, "https://x.de/a b?c=<1>&d"), "rId4");
  // A type that is already a full address is stored as given, while a short one such as "image"
  // gets the standard prefix.
  EXPECT_EQ(add_rel(rels, "http://own.type/x", "t"), "rId5");
  EXPECT_EQ(rels[0].rel_type, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
  // Index 4 is the fifth entry, as the repeated a.png added none.
  EXPECT_EQ(rels[4].rel_type, "http://own.type/x");
  std::string xml = pptx_rels_xml(rels);
  // The space in the address is percent-encoded, while the angle brackets and the ampersand are
  // only escaped for XML.
  EXPECT_NE(xml.find("<Relationship Id=\"rId4\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                     "Target=\"https://x.de/a%20b?c=&lt;1&gt;&amp;d\" TargetMode=\"External\"/>"),
            std::string::npos)
      << xml;
  // An empty list still gives a complete document with an empty root.
  EXPECT_EQ(pptx_rels_xml({}), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
                               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>");
  EXPECT_EQ(rels_name_of("ppt/slides/slide3.xml"), "ppt/slides/_rels/slide3.xml.rels");
  EXPECT_EQ(rels_name_of("x.xml"), "_rels/x.xml.rels");
}

// Relationships kept as read hold their ids: a new one takes the next
// number none of them has, one equal to a kept one is that one, and a kept
// one whose id is taken is left out.
TEST(PptxWriteParts, NewRelationshipsNumberAroundKeptOnes) {
  RelList rels;
  // Kept entries hold the full type, the form that "image" is expanded to. The match with the kept
  // a.png below depends on the two being equal.
  const std::string image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
  EXPECT_TRUE(rels.keep({image, "../media/a.png", false, "rId2"}));
  EXPECT_TRUE(rels.keep({image, "../media/b.png", false, "rId3"}));
  EXPECT_FALSE(rels.keep({image, "../media/c.png", false, "rId3"}));
  EXPECT_EQ(add_rel(rels, "image", "../media/d.png"), "rId4") << "rId3 is its place, but kept";
  EXPECT_EQ(add_rel(rels, "image", "../media/a.png"), "rId2");
  // Three entries are held by now, so rId4 would be next, but d.png already has it.
  EXPECT_EQ(add_rel(rels, "image", "../media/e.png"), "rId5");
  // Two kept and two new entries: c.png was refused, and the second a.png was found among the kept
  // ones.
  ASSERT_EQ(rels.size(), 4u);
  const std::string xml = pptx_rels_xml(rels);
  EXPECT_NE(xml.find("Id=\"rId2\" Type=\"" + image + "\" Target=\"../media/a.png\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("c.png"), std::string::npos) << xml;
}

}  // namespace
