/*
 * Pins down how XML text becomes a tree of elements and how strings taken from that tree become
 * values. The earlier tests parse small literals and check names, text, attributes, refusals and
 * lookups. The last two call the escape and number helpers directly on plain strings, without a
 * parsed document.
 */
#include "tabrix/kern/xlsx/xml_read.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tabrix/kern/base/language.hpp"

namespace tabrix_kern::xlsx {
namespace {

XmlElement tree(std::string_view xml) {
  auto r = parse_xml(xml);
  // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
  // After a failed parse the caller goes on with an empty element.
  EXPECT_TRUE(r) << xml;
  return r ? *r : XmlElement{};
}

TEST(XlsxXml, TextBetweenChildrenJoins) {
  auto a = tree("<a>x<b/>y</a>");
  EXPECT_EQ(a.name, "a");
  ASSERT_EQ(a.children.size(), 1u);
  EXPECT_EQ(a.children[0].name, "b");
  EXPECT_EQ(a.text, "xy");
}

TEST(XlsxXml, PrefixesAreDropped) {
  auto row = tree("<x:row xmlns:x='u' xmlns:r='v' r:spans='1:3'/>");
  EXPECT_EQ(row.name, "row");
  EXPECT_EQ(row.attr("spans"), "1:3");
  EXPECT_EQ(row.attr("r"), "v");  // xmlns:r becomes r
  // The cut is at the first colon only, so a later colon stays in the name.
  EXPECT_EQ(tree("<a:b:c xmlns:a='u'/>").name, "b:c");
}

TEST(XlsxXml, ReferencesResolveOnce) {
  EXPECT_EQ(tree("<a>&amp;lt;</a>").text, "&lt;");
  EXPECT_EQ(tree("<a>&#x41;&#66;</a>").text, "AB");
  // A carriage return written as a reference survives, while the literal CR LF and lone CR in the
  // next check both become one line feed.
  EXPECT_EQ(tree("<a>x&#13;y</a>").text, "x\ry");
  EXPECT_EQ(tree("<a>x\r\ny\rz</a>").text, "x\ny\nz");
  EXPECT_EQ(tree("<a><![CDATA[a<b]]></a>").text, "a<b");
  EXPECT_EQ(tree("<?xml version='1.0'?><!-- c --><a>t<?pi x?></a>").text, "t");
}

TEST(XlsxXml, DamagedInputs) {
  ScopedUiLanguage english(UiLanguage::English);
  // The expected message is English text, so the language is fixed before any parse.
  for (std::string_view bad : {"<a>&nbsp;</a>", "<a><b></a>", "<a>", "", "<a>&#xD800;</a>",
                               "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "<a x='1' x='2'/>", "<a>\xff</a>"}) {
    auto r = parse_xml(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_EQ(r.error(), "The file is damaged or not an Excel file (.xlsx).") << bad;
  }
}

TEST(XlsxXml, SecondRootIsDroppedOrRefused) {
  // Expat refuses a second top-level element outright; either way nothing
  // after the root is used.
  auto r = parse_xml("<a/><b/>");
  if (r) { EXPECT_EQ(r->name, "a"); }
}

TEST(XlsxXml, DepthAndBudgetAreBounded) {
  ScopedUiLanguage english(UiLanguage::English);
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<a>";
  for (int i = 0; i < 300; ++i) deep += "</a>";
  EXPECT_FALSE(parse_xml(deep));
  std::string wide = "<r>";
  for (int i = 0; i < 50; ++i) wide += "<c/>";
  wide += "</r>";
  // The document holds 51 elements, r and its 50 c, so a budget of 10 fails and 51 below is
  // exactly enough.
  auto r = parse_xml(wide, 10);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "The file is too large.");
  EXPECT_TRUE(parse_xml(wide, 51));
}

TEST(XlsxXml, Lookups) {
  auto root = tree("<r><a i='1'/><b><a i='2'><a i='3'/></a></b><a i='4'/></r>");
  EXPECT_EQ(root.child("a")->attr("i"), "1");
  EXPECT_EQ(root.children_named("a").size(), 2u);
  // The search starts with the element itself and returns a pointer into the tree, so root must
  // outlive the results.
  EXPECT_EQ(root.find("r"), &root);
  EXPECT_EQ(root.child("b")->find("a")->attr("i"), "2");
  auto all = collect_named(root, "a");
  ASSERT_EQ(all.size(), 3u);  // the inner a of i=2 is not searched
  EXPECT_EQ(all[1]->attr("i"), "2");
  EXPECT_EQ(root.child("zz"), nullptr);
  EXPECT_FALSE(root.attr("zz"));
}

TEST(XlsxXml, XEscapes) {
  struct Case {
    std::string_view in, out;
  };
  // Decoded output is not scanned again: _x005F_ gives an underscore, and the x0041_ after it
  // stays text. In _x_x0041_ the first _x is no escape, so scanning resumes and the second part
  // gives A.
  for (auto c : {Case{"_x0041_", "A"}, Case{"_x005F_x0041_", "_x0041_"}, Case{"_xD800_", "_xD800_"},
                 Case{"_x41_", "_x41_"}, Case{"_x_x0041_", "_xA"}, Case{"_X0041_", "_X0041_"},
                 Case{"_x+041_", "_x+041_"}, Case{"a_x000D_b", "a\rb"}, Case{"plain", "plain"},
                 Case{"_x00e9_", "\xc3\xa9"}}) {
    EXPECT_EQ(decode_x_escapes(c.in), c.out) << c.in;
  }
}

TEST(XlsxXml, AttributeNumbers) {
  EXPECT_EQ(parse_u32(" +42 "), 42u);
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  EXPECT_FALSE(parse_u32("4294967296"));
  EXPECT_FALSE(parse_u32("-1"));
  EXPECT_FALSE(parse_u32("1.0"));
  EXPECT_FALSE(parse_u32("+"));
  // The literal is split because \xa07 would be read as one hex escape.
  EXPECT_EQ(parse_u32("\xc2\xa0" "7"), 7u);  // no-break space is trimmed
  EXPECT_EQ(parse_f64("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_f64("-1.5E2"), -150.0);
  EXPECT_EQ(parse_f64(".5"), 0.5);
  // NaN is unequal to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(*parse_f64("NaN")));
  EXPECT_EQ(parse_f64("Infinity"), std::numeric_limits<double>::infinity());
  EXPECT_FALSE(parse_f64("1,5"));
  EXPECT_FALSE(parse_f64("12abc"));
  EXPECT_FALSE(parse_f64("0x10"));
  EXPECT_FALSE(parse_f64(""));
  EXPECT_EQ(parse_f32(" 10.5 "), 10.5f);
  EXPECT_FALSE(parse_f32("10pt"));
  EXPECT_TRUE(is_true_text("true"));
  EXPECT_FALSE(is_true_text("TRUE"));
  EXPECT_EQ(round_hundredths(16.1333f), 16.13f);
}

}  // namespace
}  // namespace tabrix_kern::xlsx
