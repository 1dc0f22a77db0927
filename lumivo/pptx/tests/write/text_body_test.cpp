// Text bodies: run properties, line breaks, slide-number fields, paragraph
// properties, bullets, body settings and escaping.

#include <gtest/gtest.h>

#include "lumivo/pptx/tests/write/write_fixture.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/text_body.hpp"

namespace {

namespace lm = lumivo_model;
using namespace lumivo_pptx;
using pptx_write_test::one_run;
using pptx_write_test::slice;
using pptx_write_test::WriterBox;

// What a run without any settings writes: 18 pt as 1800 hundredths, the theme's text colour and
// its minor Latin font. The tests below build on it, so a changed base style has to be changed
// here as well.
constexpr std::string_view kDefaultRPr =
    "<a:rPr lang=\"de-DE\" sz=\"1800\" b=\"0\" i=\"0\" u=\"none\" strike=\"noStrike\" dirty=\"0\"><a:solidFill>"
    "<a:schemeClr val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/></a:rPr>";

// The string holds just this paragraph, while relationships and the count of fields stay in the
// box. A second call on the same box therefore continues from the first.
std::string paragraph(WriterBox& box, const lm::Para& p) {
  std::string out;
  write_pptx_paragraph(box.writer, out, p);
  return out;
}

// Without a prompt the body's own text is written; with one, the prompt takes its place.
std::string body(WriterBox& box, const lm::TextBody& b, std::optional<std::string_view> prompt = std::nullopt) {
  std::string out;
  write_pptx_text_body(box.writer, out, "p:txBody", b, prompt);
  return out;
}

TEST(PptxWriteText, ARunWithoutStyleGetsTheBaseStyle) {
  WriterBox box;
  std::string out;
  write_pptx_run_props(box.writer, out, "a:rPr", {});
  EXPECT_EQ(out, kDefaultRPr);
}

TEST(PptxWriteText, RunPropertiesInTheirOrder) {
  WriterBox box;
  lm::RunStyle s;
  s.font = "Georgia";
  s.size = 0.001f;  // raised to 1 pt
  s.bold = true;
  s.underline = true;
  // An explicit false writes cap="none", while an unset value leaves the attribute out, as in
  // kDefaultRPr.
  s.caps = false;
  // In hundredths of a point this would be -500000, and it is held at -400000, or -4000 pt.
  s.spacing = -5000;
  s.baseline = -25;
  // The alpha of 128 out of 255 is 0.50196, written as 50196 thousandths of a percent.
  s.color = lm::Color::rgb(255, 0, 0, 128);
  s.highlight = lm::Color::theme(lm::Slot::Accent2);
  s.link = "https://example.com/a b";
  std::string out;
  write_pptx_run_props(box.writer, out, "a:rPr", s);
  // Comparing the full string fixes the order of the children: fill, highlight, font, link. The
  // schema defines them as a sequence, so a different order would make the file invalid.
  EXPECT_EQ(out,
            "<a:rPr lang=\"de-DE\" sz=\"100\" b=\"1\" i=\"0\" u=\"sng\" strike=\"noStrike\" cap=\"none\" spc=\"-400000\" "
            "baseline=\"-25000\" dirty=\"0\"><a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50196\"/>"
            "</a:srgbClr></a:solidFill><a:highlight><a:schemeClr val=\"accent2\"/></a:highlight><a:latin "
            "typeface=\"Georgia\"/><a:hlinkClick r:id=\"rId1\"/></a:rPr>");
  // The link itself stands in the relationship and the run just refers to it by rId1. The space is
  // encoded as %20, because a target has to be a valid URI.
  ASSERT_EQ(box.writer.rels.size(), 1u);
  EXPECT_EQ(box.writer.rels[0].target, "https://example.com/a%20b");
  EXPECT_TRUE(box.writer.rels[0].external);
}

TEST(PptxWriteText, LineBreaksBecomeBrWithTheRunsProperties) {
  WriterBox box;
  lm::Para p;
  // The vertical tab inside one run splits it into run, break and run. All three repeat the run's
  // properties, so the break keeps the height of its line.
  p.runs = {{"A\vB", {}}};
  std::string a = paragraph(box, p);
  std::string run_a = "<a:r>" + std::string(kDefaultRPr) + "<a:t>A</a:t></a:r>";
  std::string br = "<a:br>" + std::string(kDefaultRPr) + "</a:br>";
  std::string run_b = "<a:r>" + std::string(kDefaultRPr) + "<a:t>B</a:t></a:r>";
  EXPECT_NE(a.find(run_a + br + run_b), std::string::npos) << a;

  lm::Para only;
  only.runs = {{"\xE2\x80\xA8", {}}, {"", {}}};  // a line separator; an empty run writes nothing
  std::string b = paragraph(box, only);
  EXPECT_NE(b.find(br), std::string::npos);
  // A run made up of just a break must not leave empty runs on either side of it.
  EXPECT_EQ(b.find("<a:r>"), std::string::npos) << b;
}

TEST(PptxWriteText, SlideNumberFieldsAreNumberedAcrossThePackage) {
  WriterBox box;
  lm::Para p;
  // The bytes around the # are the angle quotes U+2039 and U+203A. This marker turns into a field,
  // and the text before it becomes a run of its own.
  p.runs = {{"Seite \xE2\x80\xB9#\xE2\x80\xBA", {}}};
  std::string out = paragraph(box, p);
  EXPECT_NE(out.find("<a:r>" + std::string(kDefaultRPr) + "<a:t>Seite </a:t></a:r>"), std::string::npos);
  // The first field of the package has number 1, which appears in the first and the last group of
  // its id.
  EXPECT_NE(out.find("<a:fld id=\"{00000001-5C1E-4D2A-9E61-A71A50000001}\" type=\"slidenum\">" +
                     std::string(kDefaultRPr) + "<a:t>3</a:t></a:fld>"),
            std::string::npos)
      << out;
  // The next number is 65546, or 1000A in hexadecimal, which no longer fits in 16 bits. The first
  // group holds it in full as 0001000A, while the last group keeps the lower four digits. The ids
  // therefore stay different beyond 65536 thanks to the first group.
  box.parts.field_count = 65536 + 9;
  box.writer.slide_number_text = "\xE2\x80\xB9#\xE2\x80\xBA";  // as in a layout
  out = paragraph(box, p);
  EXPECT_NE(out.find("{0001000A-5C1E-4D2A-9E61-A71A5000000A}"), std::string::npos) << out;
  // The text shown in the field comes from slide_number_text, here the marker itself instead of a
  // number.
  EXPECT_NE(out.find("<a:t>\xE2\x80\xB9#\xE2\x80\xBA</a:t></a:fld>"), std::string::npos);
}

TEST(PptxWriteText, ParagraphPropertiesAndBullets) {
  struct Case {
    const char* why;
    lm::Para para;
    std::string_view want;
  };
  // Starts from a default paragraph and applies one change, so each case differs from the default
  // just in what it names.
  auto para = [](auto set) {
    lm::Para p;
    set(p);
    return p;
  };
  // Values outside the allowed range are replaced and not passed on: level 12 becomes 8, an
  // unknown numbering becomes arabicPeriod, and a character that XML cannot hold becomes the round
  // bullet U+2022. Percentages are in thousandths, so 1.5 gives 150000; spacing is in hundredths
  // of a point, so 6 pt gives 600; the indent is in EMU, so -18 pt gives -228600.
  const Case cases[] = {
      {"level 12 is written as 8", para([](lm::Para& p) { p.level = 12; }), " lvl=\"8\""},
      {"1.5 line spacing", para([](lm::Para& p) { p.line_spacing = 1.5f; }), "<a:spcPct val=\"150000\"/>"},
      {"6 pt before", para([](lm::Para& p) { p.space_before = 6; }), "<a:spcBef><a:spcPts val=\"600\"/>"},
      {"negative margin is 0, indent kept", para([](lm::Para& p) { p.margin = -3, p.indent = -18; }),
       "marL=\"0\" indent=\"-228600\""},
      {"unknown numbering", para([](lm::Para& p) { p.bullet = lm::Bullet{lm::Bullet::Number{"fooBar"}}; }),
       "<a:buFont typeface=\"+mj-lt\"/><a:buAutoNum type=\"arabicPeriod\"/>"},
      {"known numbering", para([](lm::Para& p) { p.bullet = lm::Bullet{lm::Bullet::Number{"romanLcParenR"}}; }),
       "<a:buAutoNum type=\"romanLcParenR\"/>"},
      {"a control character as bullet", para([](lm::Para& p) { p.bullet = lm::Bullet{lm::Bullet::Char{U'\x07'}}; }),
       "<a:buFont typeface=\"Arial\"/><a:buChar char=\"\xE2\x80\xA2\"/>"},
      {"a surrogate as bullet", para([](lm::Para& p) { p.bullet = lm::Bullet{lm::Bullet::Char{char32_t(0xD800)}}; }),
       "<a:buChar char=\"\xE2\x80\xA2\"/>"},
      {"a quote as bullet", para([](lm::Para& p) { p.bullet = lm::Bullet{lm::Bullet::Char{U'"'}}; }),
       "<a:buChar char=\"&quot;\"/>"},
      {"justified", para([](lm::Para& p) { p.align = lm::Align::Justify; }), " algn=\"just\" rtl=\"0\">"},
      {"right to left", para([](lm::Para& p) { p.rtl = true; }), " algn=\"l\" rtl=\"1\">"},
      {"numbered from 3", para([](lm::Para& p) {
         p.bullet = lm::Bullet{lm::Bullet::Number{"arabicPeriod"}};
         // startAt appears with a start number set; the numbering case above without one has no
         // such attribute.
         p.number_start = 3;
       }),
       "<a:buAutoNum type=\"arabicPeriod\" startAt=\"3\"/>"},
      {"a bullet's own colour and size", para([](lm::Para& p) {
         // Colour, size and font come before the bullet character, in the order the schema asks
         // for.
         p.bullet = lm::Bullet{lm::Bullet::Char{U'\u25AA'}};
         p.bullet_color = lm::Color::rgb(255, 0, 0);
         p.bullet_size = 1.5f;
       }),
       "<a:buClr><a:srgbClr val=\"FF0000\"/></a:buClr><a:buSzPct val=\"150000\"/><a:buFont typeface=\"Arial\"/>"},
  };
  for (const auto& c : cases) {
    WriterBox box;
    std::string out = paragraph(box, c.para);
    EXPECT_NE(out.find(c.want), std::string::npos) << c.why << "\n" << out;
  }
  WriterBox box;
  std::string out;
  lm::Para p;
  // In a list style the element's name carries the level, so the paragraph's own level 3 must not
  // show up as an attribute.
  p.level = 3;
  // Passing the end style adds a:defRPr after the bullet, with the defaults for text that sets
  // nothing itself.
  write_pptx_bullet(box.writer, out, "a:lvl1pPr", p, &p.end);
  EXPECT_EQ(out.find("lvl="), std::string::npos) << "no level in a list style";
  // A list style passes no language on to the runs that name none.
  EXPECT_NE(out.find("<a:buNone/><a:defRPr sz=\"1800\""), std::string::npos) << out;
}

TEST(PptxWriteText, BodyProperties) {
  struct Case {
    const char* why;
    lm::Autofit fit;
    float scale;
    uint8_t columns;
    std::string_view want;
  };
  // A scale of 0.005 would be 500 and is raised to 1000, which is 1 percent. At full size the
  // attribute is left out, and so is numCol for a single column; 20 columns are held at 16.
  const Case cases[] = {
      {"shrink far", lm::Autofit::Shrink, 0.005f, 1, "<a:normAutofit fontScale=\"1000\"/>"},
      {"shrink by a quarter", lm::Autofit::Shrink, 0.75f, 1, "<a:normAutofit fontScale=\"75000\"/>"},
      {"shrink at full size", lm::Autofit::Shrink, 1, 1, "<a:normAutofit/>"},
      {"resize", lm::Autofit::Resize, 1, 1, "<a:spAutoFit/>"},
      {"20 columns", lm::Autofit::None, 1, 20, " numCol=\"16\"><a:noAutofit/>"},
      {"one column", lm::Autofit::None, 1, 1, " rtlCol=\"0\"><a:noAutofit/>"},
  };
  for (const auto& c : cases) {
    WriterBox box;
    lm::TextBody b;
    b.autofit = c.fit;
    b.scale = c.scale;
    b.columns = c.columns;
    EXPECT_NE(body(box, b).find(c.want), std::string::npos) << c.why;
  }
  WriterBox box;
  lm::TextBody b;
  b.wrap = false;
  b.vertical = true;
  b.anchor = lm::Anchor::Bottom;
  // A text body must contain at least one paragraph, so an empty list still writes one, with
  // default properties and no run.
  b.paras.clear();
  EXPECT_EQ(body(box, b),
            "<p:txBody><a:bodyPr wrap=\"none\" lIns=\"91440\" tIns=\"45720\" rIns=\"91440\" bIns=\"45720\" "
            "anchor=\"b\" rtlCol=\"0\" vert=\"vert\"><a:noAutofit/></a:bodyPr><a:lstStyle/><a:p><a:pPr marL=\"0\" "
            "indent=\"0\" lvl=\"0\" algn=\"l\" rtl=\"0\"><a:lnSpc><a:spcPct val=\"100000\"/></a:lnSpc><a:spcBef><a:spcPts "
            "val=\"0\"/></a:spcBef><a:spcAft><a:spcPts val=\"0\"/></a:spcAft><a:buNone/></a:pPr><a:endParaRPr "
            "lang=\"de-DE\" sz=\"1800\" b=\"0\" i=\"0\" u=\"none\" strike=\"noStrike\" dirty=\"0\"><a:solidFill>"
            "<a:schemeClr val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/></a:endParaRPr></a:p>"
            "</p:txBody>");
}

TEST(PptxWriteText, APromptReplacesTheTextInTheFirstParagraphsEndStyle) {
  WriterBox box;
  lm::RunStyle big;
  big.size = 40;
  lm::TextBody b = one_run("Eigener Titel", big);
  // With a second paragraph the test can tell whether the prompt replaces the whole text or just
  // the first paragraph.
  b.paras.push_back(b.paras[0]);
  std::string out = body(box, b, "Klicken Sie, um Titel hinzuzuf\xC3\xBCgen");
  EXPECT_EQ(out.find("Eigener Titel"), std::string::npos);
  // The style also goes into the list style, from which text typed later in the placeholder takes
  // its size of 40 pt.
  EXPECT_NE(out.find("<a:lstStyle><a:lvl1pPr marL=\"0\" indent=\"0\" algn=\"l\" rtl=\"0\">"), std::string::npos) << out;
  EXPECT_NE(out.find("<a:defRPr sz=\"4000\""), std::string::npos) << "its language stays with the prompt";
  EXPECT_NE(out.find("sz=\"4000\" b=\"0\" i=\"0\" u=\"none\" strike=\"noStrike\" dirty=\"0\"><a:solidFill><a:schemeClr "
                     "val=\"tx1\"/></a:solidFill><a:latin typeface=\"+mn-lt\"/></a:rPr><a:t>Klicken Sie, um Titel "
                     "hinzuzuf\xC3\xBCgen</a:t>"),
            std::string::npos);
  // The search starts at 1 to step over the paragraph that opens the slice; a further hit would be
  // a second paragraph.
  EXPECT_EQ(slice(out, "<a:p>", "</p:txBody>").find("<a:p>", 1), std::string::npos) << "one paragraph";
}

TEST(PptxWriteText, EscapingKeepsWhatReadsBackAndDropsWhatXmlForbids) {
  std::string text;
  // XML 1.0 does not allow a form feed, not even as a character reference, so it can only be
  // dropped.
  pptx_escape("a<b & c\fd", text);
  EXPECT_EQ(text, "a&lt;b &amp; cd");
  text.clear();
  // The last three bytes are U+FFFE, which XML forbids too. Tab and line feed survive as they are
  // in element text, but a raw carriage return would be read back as a line feed and needs the
  // reference.
  pptx_escape("\"x\" 'y'\t\n\r\xEF\xBF\xBE", text);
  EXPECT_EQ(text, "&quot;x&quot; &apos;y&apos;\t\n&#13;");
  std::string attr;
  // In an attribute a parser turns raw tabs and line feeds into spaces, so here these two have to
  // be references as well.
  pptx_escape_attr("Name\tmit\nUmbruch\r", attr);
  EXPECT_EQ(attr, "Name&#9;mit&#10;Umbruch&#13;");
}

}  // namespace
