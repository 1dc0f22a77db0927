/*
 * Feeds small XML fragments to the text readers and checks the model text they return: body
 * properties, bullets, spacing, runs and inherited list styles. Fixture supplies the context the
 * readers need, with two relationships and the built-in theme, and its helpers wrap a fragment,
 * parse it and call the reader. Inherited levels are passed in directly, so no deck or package is
 * needed.
 */
#include "lumivo/pptx/read/text_body.hpp"

#include <gtest/gtest.h>

#include "lumivo/pptx/read/theme.hpp"

namespace lumivo_pptx {
namespace {

using lumivo_model::Bullet;
using lumivo_model::TextBody;

// Members are initialised in the order they are declared: pc takes the address of rels and uses
// theme, so both must stay above it. Because of that pointer, a copied Fixture would still read
// the relationships of the first one.
struct Fixture {
  RelMap rels{{"rId1", {"hyperlink", "https://example.org", true}}, {"rId2", {"slide", "ppt/slides/slide2.xml", false}}};
  std::shared_ptr<ThemeInfo> theme = std::make_shared<ThemeInfo>(builtin_theme_info());
  PartContext pc{&rels, ColorContext{}, theme};
  // Trees parsed by el() are kept until the fixture ends, as the elements are used after el() has
  // returned.
  std::vector<XmlTree> keep;

  // Google Test's ASSERT macros need a function returning void, so a failed parse is only recorded
  // here. The text passed in must be well formed, because the tree is dereferenced in either case.
  XmlElement el(std::string_view xml) {
    auto t = parse_xml_tree(xml);
    EXPECT_TRUE(t) << xml;
    keep.push_back(*t);
    return t->root();
  }
  // The lists go from the most general to the most specific, master before layout, and a later one
  // wins. The bodies are inherited bodyPr elements, consulted for what the text's own bodyPr
  // leaves out.
  TextBody body(std::string_view inner, std::vector<ListStylePtr> lists = {}, std::vector<std::string_view> bodies = {}) {
    std::vector<XmlElement> bp;
    for (auto b : bodies) bp.push_back(el(b));
    return read_pptx_text_body(el("<txBody>" + std::string(inner) + "</txBody>"), pc, lists, bp);
  }
  // The fragment must define a bullet, since the optional is dereferenced unchecked.
  Bullet bullet(std::string_view ppr_inner) { return *read_level_style(el("<pPr>" + std::string(ppr_inner) + "</pPr>"), pc).bullet; }
};

TEST(TextBody, BodyPropertiesDefaultsAndChain) {
  Fixture f;
  auto b = f.body("<bodyPr/>");
  // 7.2 and 3.6 points are the DrawingML defaults of 91440 and 45720 EMU.
  EXPECT_EQ(b.inset, (std::array<float, 4>{7.2f, 3.6f, 7.2f, 3.6f}));
  EXPECT_EQ(b.anchor, lumivo_model::Anchor::Top);
  EXPECT_TRUE(b.wrap);
  EXPECT_FALSE(b.vertical);
  EXPECT_EQ(b.columns, 1);
  EXPECT_EQ(b.autofit, lumivo_model::Autofit::None);
  EXPECT_EQ(b.scale, 1.0f);
  // The fragment has no paragraph at all, yet the body gets one, which gives an empty text a place
  // for its formatting.
  ASSERT_EQ(b.paras.size(), 1u);
  // The most specific value decides even when it is unusable.
  b = f.body(R"(<bodyPr lIns="abc"/>)", {}, {R"(<bodyPr lIns="91440" tIns="0"/>)"});
  EXPECT_FLOAT_EQ(b.inset[0], 7.2f);
  // The body says nothing about its top inset, so the inherited 0 applies and not the default of
  // 3.6.
  EXPECT_FLOAT_EQ(b.inset[1], 0);
  struct Col {
    std::string_view v;
    int want;
  };
  // Counts are held between 1 and 16. A number too large to read is treated like text and gives 1,
  // whereas 40 is readable and is cut to 16.
  for (auto c : {Col{"0", 1}, Col{"40", 16}, Col{"+3", 3}, Col{"-2", 1}, Col{"x", 1}, Col{"99999999999", 1}})
    EXPECT_EQ(f.body("<bodyPr numCol=\"" + std::string(c.v) + "\"/>").columns, c.want) << c.v;
  struct Fit {
    std::string_view xml;
    float scale;
  };
  // Both notations of the scale give the same factor, and a scale of 0 is raised to 0.01 so that
  // the text keeps a size.
  for (auto c : {Fit{R"(fontScale="62500")", 0.625f}, Fit{R"(fontScale="62.5%")", 0.625f}, Fit{R"(fontScale="0")", 0.01f}}) {
    b = f.body("<bodyPr><normAutofit " + std::string(c.xml) + "/></bodyPr>");
    EXPECT_EQ(b.autofit, lumivo_model::Autofit::Shrink);
    EXPECT_FLOAT_EQ(b.scale, c.scale);
  }
  EXPECT_EQ(f.body("<bodyPr><spAutoFit/></bodyPr>", {}, {"<bodyPr><normAutofit/></bodyPr>"}).autofit,
            lumivo_model::Autofit::Resize);
  b = f.body(R"(<bodyPr anchor="ctr" wrap="none" vert="vert270"/>)");
  EXPECT_EQ(b.anchor, lumivo_model::Anchor::Middle);
  EXPECT_FALSE(b.wrap);
  EXPECT_TRUE(b.vertical);
}

TEST(TextBody, BulletCharacters) {
  Fixture f;
  struct Case {
    std::string_view ppr;
    char32_t want;
  };
  // Characters in symbol fonts are mapped to Unicode signs that look alike, while those in
  // ordinary fonts stay as they are. Where there is no mapping, as for x in Symbol, an empty
  // character or a picture bullet, a round bullet stands in. The private use code F0FC becomes a
  // check mark even under Calibri, so that mapping does not depend on the font name.
  const Case cases[] = {
      {R"(<buFont typeface="Wingdings"/><buChar char="n"/>)", U'\u25A0'},
      {R"(<buChar char=""/>)", U'\u2022'},
      {R"(<buFont typeface="Wingdings"/><buChar char="§"/>)", U'\u25AA'},
      {R"(<buFont typeface="Arial"/><buChar char="–"/>)", U'\u2013'},
      {R"(<buFont typeface="Symbol"/><buChar char="x"/>)", U'\u2022'},
      {R"(<buFont typeface="Calibri"/><buChar char="&#xF0FC;"/>)", U'\u2713'},
      {R"(<buFont typeface="Wingdings 3"/><buChar char="}"/>)", U'\u25B8'},
      {R"(<buFont typeface="Wingdings"/><buChar char="Ø"/>)", U'\u27A2'},
      {R"(<buBlip/><buChar char="x"/>)", U'\u2022'},
  };
  for (const auto& c : cases) EXPECT_EQ(f.bullet(c.ppr), (Bullet{Bullet::Char{c.want}})) << c.ppr;
  // Without a type the numbering is arabicPeriod.
  EXPECT_EQ(f.bullet(R"(<buAutoNum startAt="5"/>)"), (Bullet{Bullet::Number{"arabicPeriod"}}));
  EXPECT_EQ(f.bullet(R"(<buAutoNum type="romanUcPeriod"/>)"), (Bullet{Bullet::Number{"romanUcPeriod"}}));
  EXPECT_EQ(f.bullet(R"(<buNone/><buChar char="x"/>)"), (Bullet{Bullet::None{}}));
}

TEST(TextBody, SpacingPercentWinsAndFollowsTheFirstRunsSize) {
  Fixture f;
  auto b = f.body(R"(<p><pPr><spcBef><spcPts val="600"/><spcPct val="50000"/></spcBef><lnSpc><spcPts val="2400"/></lnSpc></pPr>)"
                  R"(<r><rPr sz="1800"/><t>x</t></r></p><p><pPr><lnSpc><spcPts val="2400"/></lnSpc></pPr><r><rPr sz="2000"/><t>y</t></r></p>)");
  // The percentage beats the 6 points beside it and refers to a line of 1.2 times the first run's
  // size: 18 * 1.2 * 0.5 = 10.8.
  EXPECT_FLOAT_EQ(b.paras[0].space_before, 10.8f);
  // Exact spacing becomes a factor of the same line height: 24 / (20 * 1.2) = 1.
  EXPECT_NEAR(b.paras[1].line_spacing, 1.0f, 1e-6);
}

TEST(TextBody, RunsFieldsBreaksAndLevels) {
  Fixture f;
  auto b = f.body(R"(<p><pPr lvl="12"/><r><t></t></r></p><p><pPr lvl="-1"/><r><rPr b="1" u="dbl" cap="small" baseline="-25000" sz="0"/><t>a&#11;b</t></r>)"
                  R"(<br><rPr i="1"/></br><fld type="slidenum"><t>7</t></fld><fld type="datetime1"><t>1.2.2024</t></fld>)"
                  R"(<r><rPr><hlinkClick r:id="rId1"/></rPr><t>web</t></r><r><rPr><hlinkClick r:id="rId2"/></rPr><t>jump</t></r></p>)");
  ASSERT_EQ(b.paras.size(), 2u);
  // Levels are limited to 0 to 8, so 12 becomes 8 and -1 becomes 0. The empty run of this
  // paragraph is dropped.
  EXPECT_EQ(b.paras[0].level, 8);
  EXPECT_TRUE(b.paras[0].runs.empty());
  const auto& p = b.paras[1];
  EXPECT_EQ(p.level, 0);
  ASSERT_EQ(p.runs.size(), 6u);
  // The vertical tab inside a run becomes the same line separator that a br element gives. A size
  // of 0 is ignored, and small capitals do not count as capitals.
  EXPECT_EQ(p.runs[0].text, "a\u2028b");
  EXPECT_EQ(p.runs[0].style.bold, true);
  EXPECT_EQ(p.runs[0].style.underline, true);
  EXPECT_FALSE(p.runs[0].style.caps);
  EXPECT_FALSE(p.runs[0].style.size);
  EXPECT_EQ(p.runs[0].style.baseline, -25);
  // ISO Strict writes the offset as a percentage.
  EXPECT_EQ(f.body(R"(<p><r><rPr baseline="30%"/><t>x</t></r></p>)").paras.at(0).runs.at(0).style.baseline, 30);
  EXPECT_EQ(p.runs[1].text, "\u2028");
  EXPECT_EQ(p.runs[1].style.italic, true);
  EXPECT_EQ(p.runs[2].text, "\u2039#\u203A");
  EXPECT_EQ(p.runs[3].text, "1.2.2024");
  EXPECT_TRUE(p.runs[2].field.empty()) << "a slide number is the model's own mark";
  EXPECT_EQ(p.runs[3].field, "datetime1") << "a date stays a field";
  EXPECT_EQ(p.runs[4].style.link, std::optional<std::string>("https://example.org"));
  EXPECT_FALSE(p.runs[5].style.link);
  // Without an endParaRPr the paragraph's end takes the style of its last run.
  EXPECT_EQ(p.end, p.runs[5].style);
}

TEST(TextBody, InheritanceThroughListStylesAndThemeFonts) {
  Fixture f;
  auto master = std::make_shared<ListStyle>(read_list_style(
      f.el(R"(<lst><defPPr algn="r"/><lvl1pPr marL="12700"><defRPr sz="2000" b="1"><latin typeface="+mn-lt"/></defRPr></lvl1pPr></lst>)"), f.pc));
  auto layout = std::make_shared<ListStyle>(
      read_list_style(f.el(R"(<lst><lvl1pPr><defRPr sz="2400"/></lvl1pPr></lst>)"), f.pc));
  // Each level adds something different: the master gives margin, bold and font, the layout raises
  // the size from 20 to 24, and the text's own list style centres over the master's default of
  // right. The endParaRPr sets only the size of the paragraph's end.
  auto b = f.body(R"(<lstStyle><lvl1pPr algn="ctr"/></lstStyle><p><r><t>x</t></r><endParaRPr sz="900"/></p>)", {master, layout});
  const auto& p = b.paras[0];
  EXPECT_EQ(p.align, lumivo_model::Align::Center);
  EXPECT_FLOAT_EQ(p.margin, 1);
  EXPECT_EQ(p.runs[0].style.size, 24.0f);
  EXPECT_EQ(p.runs[0].style.bold, true);
  EXPECT_EQ(p.runs[0].style.font, std::optional<std::string>("+mn-lt"));
  EXPECT_EQ(p.end.size, 9.0f);
  // Under a master of another theme the token becomes the theme's font.
  f.pc.colors.keep_theme = 0;
  auto resolved = read_pptx_run_props(f.el(R"(<rPr><latin typeface="+mn-lt"/></rPr>)"), f.pc);
  EXPECT_EQ(resolved.font, std::optional<std::string>(f.theme->body_font));
  // An empty body formatted from the chain: one paragraph with the size.
  auto empty = read_pptx_text_body(XmlElement(), f.pc, std::vector<ListStylePtr>{master, layout}, {});
  ASSERT_EQ(empty.paras.size(), 1u);
  EXPECT_EQ(empty.paras[0].end.size, 24.0f);
  EXPECT_EQ(placeholder_type_key(std::string_view("ctrTitle")), "title");
  EXPECT_EQ(placeholder_type_key(std::string_view("sldNum")), "sldNum");
  EXPECT_EQ(placeholder_type_key(std::nullopt), "body");
}

}  // namespace
}  // namespace lumivo_pptx
