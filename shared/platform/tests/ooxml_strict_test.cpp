/*
 * Checks the conversion of Strict OOXML names and values to the Transitional form, from small
 * pieces to whole parts. The first test maps namespaces and relationship types, the second single
 * attribute values. The third runs complete XML through the conversion, where both kinds of
 * mapping have to work together, and compares the output as text.
 */
#include "shared/platform/ooxml_strict.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace ooxml = platform::ooxml;

// The vocabulary decides the scale of a percentage: 50% becomes 50000 under kP, while 150% under
// kC becomes plain 150.
constexpr std::string_view kA = "http://purl.oclc.org/ooxml/drawingml/main";
constexpr std::string_view kP = "http://purl.oclc.org/ooxml/presentationml/main";
constexpr std::string_view kC = "http://purl.oclc.org/ooxml/drawingml/chart";

TEST(OoxmlStrict, NamespacesAndRelationshipTypesHaveTheirTwins) {
  EXPECT_EQ(ooxml::transitional_namespace(kA), "http://schemas.openxmlformats.org/drawingml/2006/main");
  EXPECT_EQ(ooxml::transitional_namespace(kP), "http://schemas.openxmlformats.org/presentationml/2006/main");
  EXPECT_EQ(ooxml::transitional_namespace("http://purl.oclc.org/ooxml/officeDocument/relationships"),
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  EXPECT_EQ(ooxml::transitional_namespace("http://purl.oclc.org/ooxml/officeDocument/extendedProperties"),
            "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
  // An unknown namespace and one that is Transitional already both give an empty string, so the
  // result alone does not tell the two apart.
  EXPECT_EQ(ooxml::transitional_namespace("http://purl.oclc.org/ooxml/unknown"), "");
  EXPECT_EQ(ooxml::transitional_namespace("http://schemas.openxmlformats.org/drawingml/2006/main"), "");
  EXPECT_EQ(ooxml::transitional_relationship_type("http://purl.oclc.org/ooxml/officeDocument/relationships/slideLayout"),
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout");
  // Swapping the prefix is not enough here: extendedProperties also becomes extended-properties,
  // while slideLayout above keeps its spelling.
  EXPECT_EQ(ooxml::transitional_relationship_type(
                "http://purl.oclc.org/ooxml/officeDocument/relationships/extendedProperties"),
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties");
  // Unlike a namespace without a twin, this type comes back unchanged instead of empty.
  EXPECT_EQ(ooxml::transitional_relationship_type(
                "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
            "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
}

TEST(OoxmlStrict, ValuesStrictWritesApart) {
  struct Case {
    std::string_view ns, element, attribute, value;
    // Empty means there is nothing to convert and the value stands as written. Otherwise it holds
    // the new text: 10.16cm at 360000 EMU per centimetre gives 3657600, and 7.2pt at 12700 per
    // point gives 91440.
    std::optional<std::string> transitional;
    const char* why;
  } cases[] = {
      {kA, "alpha", "val", "40%", "40000", "a percentage in thousandths"},
      {kA, "alpha", "val", "43.137%", "43137", "with a fraction"},
      {kA, "lumOff", "val", "-25%", "-25000", "below zero"},
      {kA, "gs", "pos", "100%", "100000", "any attribute"},
      {kP, "tav", "tm", "50%", "50000", "PresentationML alike"},
      {kC, "gapWidth", "val", "150%", "150", "charts count whole percents"},
      {kA, "tab", "pos", "10.16cm", "3657600", "a length in EMU"},
      {kA, "off", "x", "1in", "914400", "inches"},
      {kA, "bodyPr", "lIns", "7.2pt", "91440", "points"},
      {kA, "rPr", "spc", "2pt", "200", "character spacing in hundredths of a point"},
      {kA, "rPr", "spc", "-1.5pt", "-150", "condensed"},
      {kA, "alpha", "val", "40000", std::nullopt, "Transitional already"},
      {kA, "rPr", "b", "true", std::nullopt, "a flag reads either way"},
      {kP, "cNvPr", "name", "50%", std::nullopt, "a name is the user's"},
      {kP, "strVal", "val", "100%", std::nullopt, "an animated value is text"},
      {kA, "alpha", "val", "5e9%", std::nullopt, "beyond the integer range: as read"},
      {kA, "alpha", "val", "%", std::nullopt, "no number"},
      {kA, "alpha", "val", "1.%", std::nullopt, "no digits after the point"},
      {"urn:other", "alpha", "val", "40%", std::nullopt, "another vocabulary"},
      {"http://schemas.openxmlformats.org/drawingml/2006/main", "alpha", "val", "40%", "40000",
       "the Transitional name of the namespace"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(ooxml::transitional_value(c.ns, c.element, c.attribute, c.value), c.transitional);
  }
}

TEST(OoxmlStrict, PartsAndElementsInTheTransitionalForm) {
  // The same text 75% stands in two places: as the slide's name it must survive, as the alpha
  // value it must become 75000.
  const std::string part = R"(<?xml version="1.0"?><p:sld xmlns:a="http://purl.oclc.org/ooxml/drawingml/main" )"
                           R"(xmlns:p="http://purl.oclc.org/ooxml/presentationml/main" )"
                           R"(xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships">)"
                           R"(<p:cSld name="75%"><a:alpha val="75%" r:id="rId2"/></p:cSld></p:sld>)";
  // The comparison is exact, so it also fixes the XML declaration, which the output writes anew
  // with encoding and standalone.
  EXPECT_EQ(ooxml::transitional_part(part),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            R"(<p:sld xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
            R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<p:cSld name="75%"><a:alpha val="75000" r:id="rId2"/></p:cSld></p:sld>)");
  // Input that does not parse yields no result at all, not a half converted part.
  EXPECT_FALSE(ooxml::transitional_part("<p:sld"));
  const std::string rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" )"
      R"(Type="http://purl.oclc.org/ooxml/officeDocument/relationships/image" Target="x.png"/></Relationships>)";
  // In a relationships part the Strict name sits in the Type value and not in a namespace
  // declaration; the call passes true for this kind of part.
  EXPECT_NE(ooxml::transitional_part(rels, true)->find(
                R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image")"),
            std::string::npos);
  // An element without the declarations its surroundings make.
  EXPECT_EQ(ooxml::transitional_element(
                R"(<a:tabLst xmlns:a="http://purl.oclc.org/ooxml/drawingml/main" xmlns:x="urn:x">)"
                R"(<a:tab pos="5.08cm" algn="l"/></a:tabLst>)",
                [](std::string_view prefix, std::string_view uri) {
                  // The callback is asked with the Transitional URI, although the element declares
                  // the Strict one. Answering true drops the declaration of a; x is answered false
                  // and stays.
                  return prefix == "a" && uri == "http://schemas.openxmlformats.org/drawingml/2006/main";
                }),
            R"(<a:tabLst xmlns:x="urn:x"><a:tab pos="1828800" algn="l"/></a:tabLst>)");
  EXPECT_TRUE(ooxml::mentions_strict(part));
  // The first 90 characters end inside the Relationship tag, before its Type, so only the package
  // namespace is left and nothing Strict is mentioned.
  EXPECT_FALSE(ooxml::mentions_strict(rels.substr(0, 90)));
}

}  // namespace
