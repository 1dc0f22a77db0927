/*
 * Pins down how XML text becomes a tree and how that tree is queried. Most tests parse a small
 * literal and walk from the root through the lookup functions, whose empty result converts to
 * false and can itself be searched again. The inputs cover tolerated and refused markup, the
 * limits on depth and element count, and the conversion of attribute text to booleans and numbers.
 */
#include "lumivo/pptx/read/xml_tree.hpp"

#include <gtest/gtest.h>

namespace lumivo_pptx {
namespace {

// Failure is recorded without stopping the test, which then continues with an empty tree. Tests
// that expect a refusal call parse_xml_tree() directly.
XmlTree parse(std::string_view s) {
  auto t = parse_xml_tree(s);
  EXPECT_TRUE(t) << s;
  return t ? *t : XmlTree{};
}

TEST(XmlTree, NamesAreLocalAttributesQualifiedAndTextConcatenated) {
  auto t = parse("\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]>"
                 "<p:sld xmlns:p=\"urn:p\" a=\"1\" x:y=\"&lt;&#65;&#x42;&unknown;\"><p:t>A<!-- c -->B<b/>C&e;"
                 "<![CDATA[<raw>\r\n]]>\r\nD\rE</p:t></p:sld>");
  XmlElement root = t.root();
  EXPECT_EQ(root.name(), "sld");
  EXPECT_EQ(root.attribute_count(), 2u);  // the namespace declaration is not kept
  EXPECT_EQ(attribute(root, "x:y"), "<AB");
  XmlElement text = child(root, "t");
  // References to entities, declared in the DOCTYPE or not, add nothing to the text. Line ends
  // outside CDATA become \n, whether written \r\n or \r, but CDATA keeps its \r\n. The text on
  // both sides of the comment and of the child b is joined.
  EXPECT_EQ(text.text(), "ABC<raw>\r\n\nD\nE");
  EXPECT_EQ(child(text, "b").name(), "b");
}

TEST(XmlTree, RelationshipPrefixesBecomeR) {
  // The prefix rel is rewritten because of the namespace it is bound to, not because of its
  // spelling.
  auto t = parse(R"(<sld xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                 R"(<pic rel:embed="rId1" xmlns:r="urn:other" r:id="x"/><q rel:id="rId2"/></sld>)");
  XmlElement pic = child(t.root(), "pic");
  EXPECT_EQ(attribute(pic, "r:embed"), "rId1");
  EXPECT_EQ(attribute(pic, "r:id"), "x");  // r unbound here, but already named r:
  EXPECT_EQ(attribute(child(t.root(), "q"), "r:id"), "rId2");
}

TEST(XmlTree, BrokenMarkupTable) {
  struct Case {
    std::string_view xml;
    bool parses;
    std::string_view why;
  };
  const Case cases[] = {
      {"<a><b></c><d/></a>", true, "a misnamed end tag closes the innermost element"},
      {"<a><b><c>", true, "the end of the input closes what is open"},
      {"<a x=1 y=\"2\" z></a>", true, "unreadable attributes are skipped"},
      {"<a></a></b>", false, "an end tag with no open element"},
      {"<a>\xFF</a>", false, "text that is not UTF-8"},
      {"<a><![CDATA[\xFF]]></a>", true, "CDATA keeps bad bytes as replacement characters"},
      {"<a>< b</a>", false, "malformed markup"},
      {"", false, "no element"},
      {"just text", false, "no element"},
      {"<a", false, "an unterminated start tag"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_xml_tree(c.xml).has_value(), c.parses) << c.why;
  auto t = parse("<a><b></c><d/></a>");
  EXPECT_TRUE(child(t.root(), "d"));
  // The misnamed end tag closed b, so d is a sibling of b and not its child.
  EXPECT_FALSE(child(child(t.root(), "b"), "d"));
}

TEST(XmlTree, ElementsDeeperThanOneHundredLevelsAreDropped) {
  std::string s;
  for (int i = 1; i <= 101; ++i) s += "<e" + std::to_string(i) + ">";
  s += "<inner/>";
  for (int i = 101; i >= 1; --i) s += "</e" + std::to_string(i) + ">";
  // An element at level 100 survives beside the dropped one; one at 101 not.
  s.insert(s.rfind("</e99>"), "<kept/>");
  s.insert(s.rfind("</e100>"), "<lost/>");
  auto t = parse(s);
  EXPECT_TRUE(first_descendant(t.root(), "e100"));
  EXPECT_FALSE(first_descendant(t.root(), "e101"));
  EXPECT_FALSE(first_descendant(t.root(), "inner"));
  EXPECT_TRUE(first_descendant(t.root(), "kept"));
  EXPECT_FALSE(first_descendant(t.root(), "lost"));
}

TEST(XmlTree, LookupsFollowDocumentOrder) {
  auto t = parse("<r><a><x i=\"1\"/></a><x i=\"2\"/><a><x i=\"3\"/></a></r>");
  std::vector<XmlElement> all;
  descendants_named(t.root(), "x", all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(attribute(all[0], "i"), "1");
  EXPECT_EQ(attribute(first_descendant(t.root(), "x"), "i"), "1");
  // child() looks only at direct children and so skips the x inside the first a, which
  // first_descendant() finds.
  EXPECT_EQ(attribute(child(t.root(), "x"), "i"), "2");
  EXPECT_EQ(children_named(t.root(), "a").size(), 2u);
  EXPECT_FALSE(child_path(t.root(), {"a", "y"}));
  EXPECT_FALSE(child(XmlElement(), "a"));
}

TEST(XmlTree, ValueRules) {
  for (auto v : {"true", "on", "1"}) EXPECT_TRUE(xml_bool(v)) << v;
  for (auto v : {"True", "false", "0", "off", "yes", ""}) EXPECT_FALSE(xml_bool(v)) << v;
  struct N {
    std::string_view text;
    std::optional<double> value;
  };
  // The whole text must be a finite decimal number once outer white space is removed, and that
  // includes the no-break and em spaces of the last entry. 1e999 is well formed but too large for
  // a double, so it gives no value.
  const N nums[] = {{" 12 ", 12}, {"+3", 3}, {"-1.5e2", -150}, {".5", 0.5}, {"1e999", std::nullopt},
                    {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt}, {"", std::nullopt},
                    {"12px", std::nullopt}, {"\u00A012\u2003", 12}};
  for (const auto& n : nums) EXPECT_EQ(xml_number(n.text), n.value) << n.text;
}

TEST(XmlTree, PartsOfTinyElementsPastTheCapAreRefused) {
  std::string s = "<r>";
  // Each "<a/>" takes 4 bytes, and the 16 spare bytes hold the 7 of the root's two tags. With the
  // root the input has kMaxXmlElements + 1 elements, exactly one too many.
  s.reserve(kMaxXmlElements * 4 + 16);
  for (uint32_t i = 0; i < kMaxXmlElements; ++i) s += "<a/>";
  s += "</r>";
  XmlParseStatus status;
  EXPECT_FALSE(parse_xml_tree(s, &status));
  EXPECT_EQ(status, XmlParseStatus::TooManyElements);
}

}  // namespace
}  // namespace lumivo_pptx
