// Word files read with their own styles and saved back as read: the values a
// paragraph shows come from the file's defaults, styles and table styles, and
// saving without an edit keeps the file's styles part.

#include <gtest/gtest.h>

#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;

// Declares the w prefix alone, so styles handed in here cannot use r: or other prefixes.
std::string styles_part(const std::string& inner) {
  return std::string("<w:styles xmlns:w=\"") + kW + "\">" + inner + "</w:styles>";
}

// Always adds a styles part, even when styles is empty, so these tests never cover a package that
// lacks one. A failed read is reported without stopping the test and gives a default Document, so
// callers check sizes or file_styles before they index further.
Document read(const std::string& body, const std::string& styles) {
  auto d = read_docx(docx_with_body(body, {{"word/styles.xml", styles_part(styles)}}));
  EXPECT_TRUE(d) << d.error();
  return d ? std::move(*d) : Document{};
}

// The document written and read again; an empty one when either fails.
Document saved_and_read(const Document& d) {
  auto bytes = write_docx(d);
  EXPECT_TRUE(bytes);
  if (!bytes) return {};
  // The same reader produces both sides of a later comparison. A value the writer drops shows up
  // as a difference, but a value the reader never took in stays unnoticed, which is why the tests
  // also check the first reading against fixed numbers.
  auto back = read_docx(*bytes);
  EXPECT_TRUE(back) << back.error();
  return back ? std::move(*back) : Document{};
}

// Three layers that overlap on purpose. The defaults give Arial, 200 twentieths after (10 pt) and
// 276/240 = 1.15 lines; Normal replaces the font, sets 28 half points (14 pt) and justifies; the
// heading, based on Normal, replaces font, size, alignment and spacing again. The heading's id
// differs from its name, so it has to be recognised as Heading1 by the name "heading 1". Grid is a
// table style with spacing of its own.
const std::string kJustifiedTimes =
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:lang w:val=\"en-GB\"/>"
    "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"200\" w:line=\"276\" w:lineRule=\"auto\"/>"
    "</w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
    "<w:pPr><w:jc w:val=\"both\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\"/>"
    "<w:sz w:val=\"28\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Berschrift1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:pPr><w:spacing w:before=\"480\" w:after=\"0\"/><w:jc w:val=\"left\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Cambria\" "
    "w:hAnsi=\"Cambria\"/><w:b/><w:color w:val=\"365F91\"/><w:sz w:val=\"32\"/></w:rPr></w:style>"
    "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name w:val=\"Table Grid\"/><w:pPr><w:spacing w:after=\"0\" "
    "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\"/>"
    "</w:tblBorders></w:tblPr></w:style>";

// Follows values from the defaults through the styles to the paragraph. Some results are stored on
// the paragraph or run, such as alignment and bold, while others stay with the style and leave an
// unset optional behind, such as the font.
TEST(DocxFileStyles, ParagraphsShowWhatTheFileGivesThem) {
  // No spacing anywhere in the file: no space after and single lines, not the program's 8 pt and 1.15.
  Document plain = read("<w:p><w:r><w:t>a</w:t></w:r></w:p>",
                        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>");
  ASSERT_TRUE(plain.file_styles);
  // styles is indexed by ParagraphStyle, and entry 0 is the file's default paragraph style.
  EXPECT_FLOAT_EQ(plain.file_styles->styles[0].space_after, 0);
  EXPECT_FLOAT_EQ(plain.file_styles->styles[0].line_spacing, 1);
  // Unset means "as the style says", so a paragraph that names no spacing must not carry a copy of
  // the style's value.
  EXPECT_FALSE(plain.body[0].space_after);

  // Paragraphs in table cells stand in d.body along with the others, in reading order: 0 is
  // "body", 1 is "head", 2 is the merged cell "wide", then "x", "y" and the empty cell of the
  // second table.
  Document d = read(
      "<w:p><w:r><w:t>body</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"Berschrift1\"/></w:pPr><w:r><w:t>head</w:t></w:r></w:p>"
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/>"
      "</w:tblGrid><w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>wide</w:t></w:r></w:p></w:tc></w:tr>"
      "<w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>y</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>",
      kJustifiedTimes);
  ASSERT_TRUE(d.file_styles);
  const FileStyle& normal = d.file_styles->styles[0];
  EXPECT_EQ(normal.font, std::optional<SharedText>("Times New Roman"));
  EXPECT_EQ(normal.size, 14.0f);
  EXPECT_EQ(normal.align, Alignment::Justify);
  // Normal names no spacing itself, so both values come through from the document defaults: 200/20
  // = 10 pt and 276/240 = 1.15 lines.
  EXPECT_FLOAT_EQ(normal.space_after, 10);
  EXPECT_FLOAT_EQ(normal.line_spacing, 1.15f);
  // Alignment is a plain value on the paragraph, so the style's setting is resolved into it,
  // unlike the font below.
  EXPECT_EQ(d.body[0].align, Alignment::Justify);
  EXPECT_FALSE(d.body[0].runs[0].format.font) << "the style gives the font";
  const FileStyle& h1 = d.file_styles->styles[static_cast<std::size_t>(ParagraphStyle::Heading1)];
  EXPECT_EQ(h1.id, "Berschrift1");
  EXPECT_EQ(h1.font, std::optional<SharedText>("Cambria"));
  EXPECT_EQ(h1.size, 16.0f);
  EXPECT_EQ(h1.color, (Rgb{0x36, 0x5F, 0x91}));
  // 480 twentieths of a point are 24 pt; the heading's own value stands in for the defaults, which
  // name no space before.
  EXPECT_FLOAT_EQ(h1.space_before, 24);
  EXPECT_EQ(d.body[1].style, ParagraphStyle::Heading1);
  // The heading's "left" replaces the "both" of Normal, which it is based on. Resolving the base
  // style last would give Justify here.
  EXPECT_EQ(d.body[1].align, Alignment::Left);
  // Bold is a flag on the run, so the heading's bold is set there although the run has no
  // properties of its own.
  EXPECT_TRUE(d.body[1].runs[0].format.bold);
  // The table's style gives its cells no space after; the merged cell covers both columns.
  EXPECT_EQ(d.body[2].space_after.value_or(-1), 0.0f);
  ASSERT_EQ(d.tables.size(), 2u);
  // Grid columns are in twentieths of a point: 2000/20 = 100 and 3000/20 = 150.
  EXPECT_EQ(d.tables[0].widths, (std::vector<float>{100, 150}));
  ASSERT_EQ(d.tables[0].spans.size(), 1u);
  // One inner list per row, one number per cell. The first row has a single cell across 2 columns;
  // the second row merges nothing and gets no entry, which is why spans holds 1 list for 2 rows.
  EXPECT_EQ(d.tables[0].spans[0], (std::vector<std::uint32_t>{2}));
  // The table has no borders of its own, and Grid names just a top line; that is enough for the
  // table to count as bordered.
  EXPECT_TRUE(d.tables[0].borders);
  EXPECT_FALSE(d.tables[1].borders) << "a table without borders or a style with them has no lines";
}

// An edit to one paragraph's text must leave the styles part and everything else in the document
// as it was read.
TEST(DocxFileStyles, SavingKeepsTheFilesStylesAndLooks) {
  Document d = read("<w:p><w:r><w:t>body</w:t></w:r></w:p>"
                    "<w:p><w:pPr><w:pStyle w:val=\"Berschrift1\"/></w:pPr><w:r><w:t>head</w:t></w:r></w:p>"
                    "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc><w:tcPr>"
                    "<w:gridSpan w:val=\"2\"/></w:tcPr><w:p/></w:tc></w:tr><w:tr><w:tc><w:p/></w:tc><w:tc><w:tcPr>"
                    "<w:vAlign w:val=\"center\"/></w:tcPr><w:p/></w:tc>"
                    "</w:tr></w:tbl>",
                    kJustifiedTimes);
  // A word typed into the body.
  d.body[0].runs[0].text += " more";
  const Document back = saved_and_read(d);
  ASSERT_TRUE(back.file_styles);
  // The part is held as text and compared in full, so a rewritten or reordered style would fail
  // here. That covers Grid too, which no table in this body uses.
  EXPECT_EQ(back.file_styles->part, d.file_styles->part) << "the styles part is written back as read";
  EXPECT_NE(back.file_styles->part.str().find("en-GB"), std::string::npos);
  EXPECT_EQ(back.body[0].align, Alignment::Justify);
  EXPECT_EQ(back.body[0].text(), "body more");
  EXPECT_EQ(back.body[1].style, ParagraphStyle::Heading1);
  // Whole runs are compared: the bold that came from the heading style must return exactly once
  // more as the same run format, with nothing else added to it.
  EXPECT_EQ(back.body[1].runs, d.body[1].runs);
  EXPECT_EQ(back.tables[0].widths, d.tables[0].widths);
  EXPECT_EQ(back.tables[0].spans, d.tables[0].spans);
  // The value is false here, since the table names neither borders nor a style. Saving must not
  // give it lines.
  EXPECT_EQ(back.tables[0].borders, d.tables[0].borders);
  // One list per row, with 0 for a cell that names no alignment and 1 for centre. A row without
  // settings keeps an empty list when a later row has some, so that row numbers still match: row 0
  // is {}, row 1 is {0, 1}.
  EXPECT_EQ(d.tables[0].valigns, (std::vector<std::vector<std::uint8_t>>{{}, {0, 1}}));
  EXPECT_EQ(back.tables[0].valigns, d.tables[0].valigns);
  for (std::size_t i = 0; i < d.body.size(); ++i) EXPECT_EQ(back.body[i], d.body[i]) << i;
}

// The text's language comes from the file as it stands there: the document
// defaults, or the default paragraph style where that names one.
TEST(DocxFileStyles, TheLanguageIsReadAsTheFileHasIt) {
  // Left open on purpose: the rows below add their own run properties, or none, and then close the
  // style element.
  const std::string normal = "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>";
  // Each row pairs a styles part with the language expected from it. In the second, de-AT in the
  // default style wins over de-DE in the defaults, and the eastAsia value plays no part. In the
  // fourth, a backslash does not escape a quote in XML, so the attribute's value is x followed by
  // a backslash; that is not a language tag and gives an empty language.
  const struct {
    std::string styles;
    std::string language;
    const char* why;
  } rows[] = {
      {kJustifiedTimes, "en-GB", "the defaults"},
      {"<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"de-DE\" w:eastAsia=\"en-US\"/></w:rPr></w:rPrDefault>"
       "</w:docDefaults>" + normal + "<w:rPr><w:lang w:val=\"de-AT\"/></w:rPr></w:style>",
       "de-AT", "the default style's own"},
      {"<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"fr-FR\"/></w:rPr></w:rPrDefault></w:docDefaults>", "fr-FR",
       "a language without a dictionary here"},
      {"<w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"x\\\"/>\"/></w:rPr></w:rPrDefault></w:docDefaults>", "",
       "no tag"},
      {normal + "</w:style>", "", "none named"},
  };
  for (const auto& r : rows) {
    const Document d = read("<w:p><w:r><w:t>x</w:t></w:r></w:p>", r.styles);
    EXPECT_EQ(d.language, r.language) << r.why;
    // An empty language has to stay empty as well: the writer must not put in one of its own where
    // the file named none or a bad one.
    EXPECT_EQ(saved_and_read(d).language, r.language) << r.why << ", saved";
  }
}

// A sectPr inside a paragraph ends the section with that paragraph, and its type tells how that
// same section begins. A break therefore shows on the first paragraph after the previous sectPr,
// and the sectPr at the end of the body speaks for the last section.
TEST(DocxFileStyles, ASectionStartsOnANewPageUnlessItRunsOn) {
  Document d = read("<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>one</w:t></w:r></w:p>"
                    "<w:p><w:pPr><w:sectPr><w:type w:val=\"continuous\"/></w:sectPr></w:pPr><w:r><w:t>two</w:t></w:r></w:p>"
                    "<w:p><w:r><w:t>three</w:t></w:r></w:p><w:sectPr><w:type w:val=\"continuous\"/></w:sectPr>",
                    "");
  ASSERT_EQ(d.body.size(), 3u);
  // The first section names no type, which means a new page, but nothing stands before it and so
  // there is nothing to break from.
  EXPECT_FALSE(d.body[0].page_break_before);
  EXPECT_FALSE(d.body[1].page_break_before) << "the second section runs on";
  EXPECT_FALSE(d.body[2].page_break_before) << "so does the last";
  // Here the last sectPr names no type, so its section starts a new page. The empty paragraph that
  // carries the first sectPr stays in the body, which puts "new page" at index 1.
  Document n = read("<w:p><w:pPr><w:sectPr/></w:pPr></w:p><w:p><w:r><w:t>new page</w:t></w:r></w:p><w:sectPr/>", "");
  EXPECT_TRUE(n.body[1].page_break_before);
}

TEST(DocxFileStyles, NumberFormsSurviveSaving) {
  // A paragraph's numId leads to a w:num, and that to the abstractNum with the levels. The ids 9
  // and 3 differ, so looking up a paragraph's id directly among the abstract ones would find
  // nothing.
  const std::string numbering = std::string("<w:numbering xmlns:w=\"") + kW +
                                "\"><w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"upperLetter\"/>"
                                "<w:lvlText w:val=\"%1)\"/></w:lvl></w:abstractNum><w:num w:numId=\"9\"><w:abstractNumId "
                                "w:val=\"3\"/></w:num></w:numbering>";
  auto d = read_docx(docx_with_body("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"9\"/></w:numPr></w:pPr>"
                                    "<w:r><w:t>item</w:t></w:r></w:p>",
                                    {{"word/numbering.xml", numbering}, {"word/styles.xml", styles_part(kJustifiedTimes)}}));
  ASSERT_TRUE(d) << d.error();
  ASSERT_TRUE(d->body[0].list);
  EXPECT_EQ(d->body[0].list->format, NumberFormat::UpperLetter);
  // The pattern is kept as written: %1 stands for the number of the first level, so with
  // upper-case letters the first item shows "A)".
  EXPECT_EQ(d->body[0].list->pattern, "%1)");
  const Document back = saved_and_read(*d);
  // Compares the whole list value, so a field added to it later is covered here without a change.
  EXPECT_EQ(back.body[0].list, d->body[0].list);
}

// Levels count from their start values; an instance's restart wins over them.
TEST(DocxFileStyles, StartValuesComeFromTheLevelsOrTheInstanceAndSurviveSaving) {
  // Three levels start at 4, 0 and 99999. Instance 9 takes them as they are; instance 10 shares
  // the same levels but restarts level 0 at 7. Levels are counted from 0 in ilvl but from 1 in the
  // patterns, so %2 means ilvl 1.
  const std::string numbering =
      std::string("<w:numbering xmlns:w=\"") + kW +
      "\"><w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"4\"/><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"0\"/><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"%1.%2\"/></w:lvl><w:lvl w:ilvl=\"2\"><w:start w:val=\"99999\"/><w:numFmt w:val=\"decimal\"/>"
      "</w:lvl></w:abstractNum>"
      "<w:num w:numId=\"9\"><w:abstractNumId w:val=\"3\"/></w:num>"
      "<w:num w:numId=\"10\"><w:abstractNumId w:val=\"3\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"7\"/>"
      "</w:lvlOverride></w:num></w:numbering>";
  // Makes a list paragraph from a zero-based level and the id of a numbering instance.
  auto item = [](int level, int num) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" +
           std::to_string(num) + "\"/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>";
  };
  auto d = read_docx(docx_with_body(item(0, 9) + item(1, 9) + item(2, 9) + item(0, 10),
                                    {{"word/numbering.xml", numbering}, {"word/styles.xml", styles_part(kJustifiedTimes)}}));
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ(d->body.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(d->body[i].list) << i;
  EXPECT_EQ(d->body[0].list->starts[0], 4u);
  // 0 is a real start value and must not be taken for "not set", which would make it 1.
  EXPECT_EQ(d->body[1].list->starts[1], 0u);
  EXPECT_EQ(d->body[2].list->starts[2], 1u) << "past Word's range: counts from 1";
  EXPECT_EQ(d->body[3].list->starts[0], 7u) << "the instance restarts at its own value";
  // The override names level 0 alone, so level 1 of instance 10 still starts at the shared
  // definition's 0.
  EXPECT_EQ(d->body[3].list->starts[1], 0u);
  const Document back = saved_and_read(*d);
  ASSERT_EQ(back.body.size(), 4u);
  // Index 2, whose start was out of range, is not part of this comparison. Each of the others is
  // compared at its own level only; the start values held for its other levels are not looked at.
  for (std::size_t i : {0u, 1u, 3u}) {
    ASSERT_TRUE(back.body[i].list) << i;
    const std::size_t level = back.body[i].list->level;
    EXPECT_EQ(back.body[i].list->starts[level], d->body[i].list->starts[level]) << i;
  }
}

// An indent set on the paragraph is laid over the one from its numbering level, side by side: left
// and first line are replaced separately.
TEST(DocxFileStyles, ListIndentsComeFromTheNumberingOrTheParagraphAndSurviveSaving) {
  const std::string numbering = std::string("<w:numbering xmlns:w=\"") + kW +
                                "\"><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
                                "<w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"1080\" w:hanging=\"360\"/></w:pPr></w:lvl>"
                                "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.%2\"/></w:lvl>"
                                "</w:abstractNum><w:num w:numId=\"4\"><w:abstractNumId w:val=\"1\"/></w:num></w:numbering>";
  auto item = [](int level, const std::string& ind) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) +
           "\"/><w:numId w:val=\"4\"/></w:numPr>" + ind + "</w:pPr><w:r><w:t>item</w:t></w:r></w:p>";
  };
  // Four cases in order: the level's indents unchanged, a first-line indent alone, a left indent
  // far too large, and a level that has no indents.
  auto d = read_docx(docx_with_body(item(0, "") + item(0, "<w:ind w:firstLine=\"0\"/>") +
                                        item(0, "<w:ind w:left=\"99999999\"/>") + item(1, ""),
                                    {{"word/numbering.xml", numbering}, {"word/styles.xml", styles_part(kJustifiedTimes)}}));
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ(d->body.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(d->body[i].list && d->body[i].list->indent_left) << i;
  // 1080/20 = 54 pt. The hanging 360 becomes a negative first-line indent, -360/20 = -18 pt, so
  // one signed field serves both forms.
  EXPECT_FLOAT_EQ(*d->body[0].list->indent_left, 54);
  EXPECT_FLOAT_EQ(d->body[0].list->indent_first, -18) << "hanging";
  EXPECT_FLOAT_EQ(*d->body[1].list->indent_left, 54) << "the paragraph changes only what it names";
  // firstLine="0" takes the place of the level's hanging indent, so -18 becomes 0. A reader that
  // ignored a zero would leave the -18 standing.
  EXPECT_FLOAT_EQ(d->body[1].list->indent_first, 0);
  // 99999999 twentieths are about 5 million points, so the indent is held below the width between
  // the margins; taken as it stands it would push the text off the page.
  EXPECT_LT(*d->body[2].list->indent_left, d->page_width - d->margin_left - d->margin_right) << "the text keeps room";
  ASSERT_TRUE(d->body[3].list);
  EXPECT_FALSE(d->body[3].list->indent_left) << "a level without indents takes the program's steps";
  const Document back = saved_and_read(*d);
  ASSERT_EQ(back.body.size(), d->body.size());
  for (std::size_t i = 0; i < d->body.size(); ++i) {
    ASSERT_TRUE(back.body[i].list) << i;
    // Set or unset must match before the values are read: the level 1 item has no indent, and
    // saving must not turn that into a number.
    ASSERT_EQ(back.body[i].list->indent_left.has_value(), d->body[i].list->indent_left.has_value()) << i;
    if (d->body[i].list->indent_left) {
      // The file stores whole twentieths of a point, and 0.05 pt is one of them. The indent that
      // was cut to fit need not fall on such a step, so an exact comparison could fail from
      // rounding.
      EXPECT_NEAR(*back.body[i].list->indent_left, *d->body[i].list->indent_left, 0.05) << i;
      EXPECT_NEAR(back.body[i].list->indent_first, d->body[i].list->indent_first, 0.05) << i;
    }
  }
}

TEST(DocxFileStyles, ParagraphsOfOneStyleThatAskKeepNoSpacingBetweenThem) {
  // Word's list style drops the space between its own paragraphs, not next
  // to another style's; a paragraph may turn it off for itself.
  const std::string styles =
      "<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:before=\"60\" w:after=\"200\"/></w:pPr></w:pPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"ListParagraph\"><w:name w:val=\"List Paragraph\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:pPr><w:contextualSpacing/></w:pPr></w:style>";
  // The style id doubles as the paragraph's text, which makes the five paragraphs easy to tell
  // apart in a failure.
  auto p = [](const std::string& style, const std::string& more = "") {
    return "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/>" + more + "</w:pPr><w:r><w:t>" + style + "</w:t></w:r></w:p>";
  };
  Document d = read(p("Normal") + p("ListParagraph") + p("ListParagraph") +
                        p("ListParagraph", "<w:contextualSpacing w:val=\"0\"/>") + p("Normal"),
                    styles);
  ASSERT_EQ(d.body.size(), 5u);
  // Before is 60/20 = 3 pt, after is 200/20 = 10 pt. The first list paragraph keeps 3 above, where
  // Normal stands, and drops the 10 below. The second drops both, as it has its own style on
  // either side. The third turns the setting off and keeps 3 and 10, yet that does not bring back
  // the space below the second: the setting governs a paragraph's own spaces, not its neighbour's.
  struct Expect {
    float before, after;
  } expect[] = {{3, 10}, {3, 0}, {0, 0}, {3, 10}, {3, 10}};
  // Unset spacing falls back to Normal's 3 and 10. That is right for the list paragraphs too,
  // because their style is based on Normal and names no spacing.
  const FileStyle& look = d.file_styles->styles[0];
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(d.body[i].space_before.value_or(look.space_before), expect[i].before) << i;
    EXPECT_FLOAT_EQ(d.body[i].space_after.value_or(look.space_after), expect[i].after) << i;
  }
  // The dropped spaces must come out the same the second time, neither restored from the style nor
  // dropped at a further paragraph.
  const Document back = saved_and_read(d);
  ASSERT_EQ(back.body.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(back.body[i].space_before.value_or(look.space_before), expect[i].before) << i;
    EXPECT_FLOAT_EQ(back.body[i].space_after.value_or(look.space_after), expect[i].after) << i;
  }
}

// A main part with two w:body elements: the paragraphs of both are read, in order, and the second
// begins on a new page.
TEST(DocxFileStyles, EveryBodyOfADamagedFileIsRead) {
  std::string doc = document_xml("<w:p><w:r><w:t>one</w:t></w:r></w:p>");
  // The second body goes just before the closing document tag, so it is a sibling of the first and
  // the XML stays well formed.
  const auto end = doc.rfind("</w:document>");
  ASSERT_NE(end, std::string::npos);
  doc.insert(end, "<w:body><w:p><w:r><w:t>two</w:t></w:r></w:p></w:body>");
  // Packed by hand, since docx_with_body would wrap its argument in a single body.
  auto d = read_docx(zip_of({{"[Content_Types].xml", ""}, {"word/document.xml", doc}}));
  ASSERT_TRUE(d) << d.error();
  ASSERT_GE(d->body.size(), 2u);
  EXPECT_EQ(d->body[1].text(), "two");
  EXPECT_TRUE(d->body[1].page_break_before);
}

// With autospacing on, the amounts in before and after give way to a fixed 14 pt, which is then
// dropped at the top of the document and between neighbouring list items.
TEST(DocxFileStyles, SpacingAsAWebPageGivesWayAtTheTopAndBetweenListItems) {
  // The 100 is 5 pt and must not appear in a result: the autospacing flags beside it take over.
  const std::string web = "<w:spacing w:before=\"100\" w:beforeAutospacing=\"1\" w:after=\"100\" w:afterAutospacing=\"1\"/>";
  const std::string item = "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>";
  auto p = [](const std::string& ppr, const char* text) {
    return "<w:p><w:pPr>" + ppr + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
  };
  // No numbering part is supplied, so numId 1 has no definition. The two paragraphs still count as
  // items of one list for their spacing.
  Document d = read(p(web, "top") + p(item + web, "one") + p(item + web, "two") + p(web, "after"),
                    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>");
  ASSERT_EQ(d.body.size(), 4u);
  // Unset is the style's: none.
  EXPECT_EQ(d.body[0].space_before.value_or(0), 0.0f) << "nothing above the document's first paragraph";
  EXPECT_EQ(d.body[0].space_after.value_or(0), 14.0f);
  // The paragraph above is not in the list, so the gap between "top" and "one" stays; the gap to
  // "two" is taken away from both sides, the space below this item and the space above the next.
  EXPECT_EQ(d.body[1].space_before.value_or(0), 14.0f) << "the first item keeps its space above";
  EXPECT_EQ(d.body[1].space_after.value_or(0), 0.0f) << "items of a list stand together";
  EXPECT_EQ(d.body[2].space_before.value_or(0), 0.0f);
  EXPECT_EQ(d.body[2].space_after.value_or(0), 14.0f) << "the last item keeps its space below";
  EXPECT_EQ(d.body[3].space_before.value_or(0), 14.0f);
}

// Distances and the column gap are twentieths of a point: 500/20 = 25, 300/20 = 15 and 360/20 =
// 18.
TEST(DocxFileStyles, HeaderDistancesAndColumnsSurviveSaving) {
  Document d = read("<w:p><w:r><w:t>x</w:t></w:r></w:p><w:sectPr><w:pgMar w:top=\"1400\" w:right=\"900\" "
                    "w:bottom=\"800\" w:left=\"900\" w:header=\"500\" w:footer=\"300\"/>"
                    "<w:cols w:num=\"2\" w:space=\"360\"/></w:sectPr>",
                    "");
  EXPECT_FLOAT_EQ(d.header_distance, 25);
  EXPECT_FLOAT_EQ(d.footer_distance, 15);
  EXPECT_EQ(d.columns.count, 2);
  EXPECT_FLOAT_EQ(d.columns.space, 18);
  const Document back = saved_and_read(d);
  EXPECT_FLOAT_EQ(back.header_distance, 25);
  EXPECT_FLOAT_EQ(back.footer_distance, 15);
  // Compares the whole column setup, so a separating line or widths of their own that crept in on
  // saving would show.
  EXPECT_EQ(back.columns, d.columns);
}

TEST(DocxFileStyles, SectionsKeepTheirColumns) {
  // A one-column title, a section of three columns of their own widths with
  // a line between them, and a last section of two columns, each running on.
  Document d = read(
      "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr></w:pPr><w:r><w:t>title</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:sectPr><w:type w:val=\"continuous\"/><w:cols w:num=\"3\" w:space=\"200\" w:sep=\"1\" "
      "w:equalWidth=\"0\"><w:col w:w=\"2000\" w:space=\"300\"/><w:col w:w=\"3000\" w:space=\"300\"/>"
      "<w:col w:w=\"2400\"/></w:cols></w:sectPr></w:pPr><w:r><w:t>three</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>two</w:t></w:r></w:p>"
      "<w:sectPr><w:type w:val=\"continuous\"/><w:cols w:num=\"2\" w:space=\"360\"/></w:sectPr>",
      "");
  ASSERT_EQ(d.body.size(), 3u);
  // section_end sits on the last paragraph of a section and holds that section's columns. It is
  // set even for one column, since it also marks where the section stops.
  ASSERT_TRUE(d.body[0].section_end);
  EXPECT_EQ(d.body[0].section_end->count, 1);
  ASSERT_TRUE(d.body[1].section_end);
  const vantrel_doc::TextColumns three = *d.body[1].section_end;
  EXPECT_EQ(three.count, 3);
  EXPECT_TRUE(three.line);
  // Each pair is a column's width and the gap after it, in points: 2000/20 = 100 with 300/20 = 15,
  // 3000/20 = 150 with 15, and 2400/20 = 120 with no gap named, so 0. The general w:space of 200
  // does not appear, because the columns give their own.
  EXPECT_EQ(three.widths, (std::vector<std::pair<float, float>>{{100, 15}, {150, 15}, {120, 0}}));
  // The last section has no ending paragraph; its columns are the document's, checked below.
  EXPECT_FALSE(d.body[2].section_end);
  EXPECT_FALSE(d.body[1].page_break_before || d.body[2].page_break_before) << "the sections run on";
  EXPECT_EQ(d.columns.count, 2);

  const Document back = saved_and_read(d);
  // Whole paragraphs are compared, so the section ends, their widths and the absence of page
  // breaks must all come back together.
  EXPECT_EQ(back.body, d.body);
  EXPECT_EQ(back.columns, d.columns);
  // A section after a page break starts on a new page when read again.
  d.body[2].page_break_before = true;
  // The last section was read as running on, and its first paragraph now asks for a new page. Both
  // facts must survive saving without an extra paragraph or a lost section end, either of which
  // would make the bodies differ.
  const Document broken = saved_and_read(d);
  EXPECT_EQ(broken.body, d.body);
}

// The setting is resolved in the usual order, with the paragraph over its style over the document
// defaults, and ends as a plain flag on each paragraph.
TEST(DocxFileStyles, WidowControlIsOnUnlessTheFileTurnsItOff) {
  // LibreOffice keeps two rows of a Word file's paragraph together unless the
  // document defaults, a style or the paragraph say otherwise.
  const std::string styles =
      "<w:docDefaults><w:pPrDefault><w:pPr><w:widowControl w:val=\"0\"/></w:pPr></w:pPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:pPr><w:widowControl/></w:pPr></w:style>";
  // An element without w:val means on, so the bare widowControl in the heading style and in the
  // third paragraph both override the default's "0".
  Document off = read("<w:p><w:r><w:t>a</w:t></w:r></w:p><w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr></w:p>"
                      "<w:p><w:pPr><w:widowControl/></w:pPr></w:p>",
                      styles);
  ASSERT_EQ(off.body.size(), 3u);
  EXPECT_FALSE(off.body[0].widow_control) << "the document defaults turn it off";
  EXPECT_TRUE(off.body[1].widow_control) << "the style turns it on again";
  EXPECT_TRUE(off.body[2].widow_control) << "so does the paragraph";
  // With nothing said in the styles the setting is on. The paragraph spells its off as "false"
  // here, where the defaults above used "0"; both forms count.
  Document on = read("<w:p><w:r><w:t>a</w:t></w:r></w:p><w:p><w:pPr><w:widowControl w:val=\"false\"/></w:pPr></w:p>", "");
  EXPECT_TRUE(on.body[0].widow_control);
  EXPECT_FALSE(on.body[1].widow_control);
  // The two documents have opposite defaults, so a writer that left the flag out, or wrote it just
  // when on, would fail on one of them.
  for (const Document* d : {&off, &on}) {
    EXPECT_EQ(saved_and_read(*d).body, d->body) << "saving keeps what each paragraph had";
  }
  // A default Document already holds one paragraph, so index 0 exists.
  EXPECT_FALSE(Document{}.body[0].widow_control) << "the program's own documents have none";
}

TEST(DocxFileStyles, ALineRuleWithoutALineIsASingleLineUnderThatRule) {
  // Defaults of 1.15; a paragraph or a style naming only the rule gets one
  // line's worth under it, as LibreOffice shows such files.
  const std::string styles =
      "<w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"276\" w:lineRule=\"auto\"/>"
      "</w:pPr></w:pPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading4\"><w:name w:val=\"heading 4\"/>"
      "<w:pPr><w:spacing w:before=\"280\" w:lineRule=\"auto\"/></w:pPr></w:style>";
  // A paragraph has either a spacing as a multiple of a single line or a fixed height in points.
  // The cases run as follows: no line settings keep 276/240 = 1.15, also when before and after are
  // named; "auto" alone becomes 240/240 = 1; 360 gives 360/240 = 1.5; "exact" alone becomes 240/20
  // = 12 pt, exact; and Heading4 names the rule alone in the style, so it too comes to 1 instead
  // of the inherited 1.15.
  struct Case {
    const char* ppr;
    std::optional<float> spacing;
    std::optional<LineHeight> height;
  } const cases[] = {
      {"", 1.15f, std::nullopt},
      {"<w:spacing w:before=\"0\" w:after=\"0\"/>", 1.15f, std::nullopt},
      {"<w:spacing w:before=\"0\" w:after=\"0\" w:lineRule=\"auto\"/>", 1.0f, std::nullopt},
      {"<w:spacing w:line=\"360\" w:lineRule=\"auto\"/>", 1.5f, std::nullopt},
      {"<w:spacing w:lineRule=\"exact\"/>", std::nullopt, LineHeight{12, true}},
      {"<w:pStyle w:val=\"Heading4\"/>", 1.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    // The case's properties are pasted in as they are, so an empty one gives an empty pPr, which
    // must act like none at all.
    Document d = read(std::string("<w:p><w:pPr>") + c.ppr + "</w:pPr><w:r><w:t>a</w:t></w:r></w:p>", styles);
    ASSERT_EQ(d.body.size(), 1u) << c.ppr;
    ASSERT_TRUE(d.file_styles);
    const Paragraph& p = d.body[0];
    // What the paragraph does not say itself, its style in the file gives.
    const float style_spacing = d.file_styles->styles[static_cast<std::size_t>(p.style)].line_spacing;
    // The "exact" case has no multiple to compare and is checked by its height alone.
    if (c.spacing) { EXPECT_FLOAT_EQ(p.line_spacing.value_or(style_spacing), *c.spacing) << c.ppr; }
    // Checked in the other cases too, where it must be unset: a leftover height would compete with
    // the multiple.
    EXPECT_EQ(p.line_height, c.height) << c.ppr;
    EXPECT_EQ(saved_and_read(d).body, d.body) << c.ppr;
  }
}

// Kerning is given as the smallest font size it applies to, in half points: 2 becomes 1 pt and 32
// becomes 16 pt.
TEST(DocxFileStyles, KerningComesFromTheDefaultsTheStyleOrTheRunAndSurvivesSaving) {
  const std::string styles =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:kern w:val=\"2\"/></w:rPr></w:rPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:rPr><w:kern w:val=\"32\"/></w:rPr></w:style>";
  Document d = read("<w:p><w:r><w:t>a</w:t></w:r><w:r><w:rPr><w:kern w:val=\"0\"/></w:rPr><w:t>b</w:t></w:r></w:p>"
                    "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>h</w:t></w:r>"
                    "<w:r><w:rPr><w:kern w:val=\"-4\"/></w:rPr><w:t>i</w:t></w:r></w:p>",
                    styles);
  ASSERT_TRUE(d.file_styles);
  EXPECT_EQ(d.file_styles->styles[0].kern, 1.f) << "half points, from the document defaults";
  EXPECT_EQ(d.file_styles->styles[std::size_t(ParagraphStyle::Heading1)].kern, 16.f);
  ASSERT_EQ(d.body.size(), 2u);
  // The two runs must not be joined, although they are neighbours: one has kerning unset and the
  // other has it set to 0.
  ASSERT_EQ(d.body[0].runs.size(), 2u);
  EXPECT_FALSE(d.body[0].runs[0].format.kern) << "the style's value is the style's";
  // An explicit 0 differs from unset. It is the run's own value and overrides the style's 1 pt, so
  // it has to be stored and written.
  EXPECT_EQ(d.body[0].runs[1].format.kern, 0.f);
  ASSERT_EQ(d.body[1].runs.size(), 2u);
  EXPECT_EQ(d.body[1].runs[1].format.kern, 0.f) << "no size below 0";
  // Covers the cut-off value as well: the -4 was read as 0 and must come back as 0, not as unset,
  // which would take the heading's 16 pt.
  EXPECT_EQ(saved_and_read(d).body, d.body);
}

// The right indent is resolved onto the paragraph as a plain number, with the paragraph's own
// value over the style's and 0 where neither names one.
TEST(DocxFileStyles, RightIndentsComeFromTheStyleOrTheParagraphAndSurviveSaving) {
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/>"
      "<w:pPr><w:ind w:left=\"720\" w:right=\"1440\"/></w:pPr></w:style>";
  Document d = read("<w:p><w:pPr><w:ind w:right=\"1134\"/></w:pPr><w:r><w:t>own</w:t></w:r></w:p>"
                    "<w:p><w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr><w:r><w:t>style</w:t></w:r></w:p>"
                    "<w:p><w:pPr><w:pStyle w:val=\"Quote\"/><w:ind w:end=\"200\"/></w:pPr><w:r><w:t>end</w:t></w:r></w:p>"
                    "<w:p><w:pPr><w:ind w:right=\"99999999\"/></w:pPr><w:r><w:t>huge</w:t></w:r></w:p>"
                    "<w:p><w:r><w:t>none</w:t></w:r></w:p>",
                    styles);
  ASSERT_EQ(d.body.size(), 5u);
  // 1134/20 = 56.7 pt. In the style, 1440/20 = 72 and 720/20 = 36.
  EXPECT_FLOAT_EQ(d.body[0].indent_right, 56.7f);
  EXPECT_FLOAT_EQ(d.body[1].indent_right, 72);
  EXPECT_FLOAT_EQ(d.body[1].indent_left, 36);
  // The 200/20 = 10 pt given as "end" replaces the 72 that the style gives as "right"; the two
  // names must meet in one value, or the style's would win.
  EXPECT_FLOAT_EQ(d.body[2].indent_right, 10) << "\"end\" is the right side in left-to-right text";
  // Held below the width between the margins, as for the list indents; unlimited it would be about
  // 5 million points.
  EXPECT_LT(d.body[3].indent_right, d.page_width - d.margin_left - d.margin_right) << "the text keeps room";
  EXPECT_FLOAT_EQ(d.body[4].indent_right, 0);
  const Document back = saved_and_read(d);
  ASSERT_EQ(back.body.size(), d.body.size());
  for (std::size_t i = 0; i < d.body.size(); ++i) {
    // The limited indent may not be a whole twentieth of a point, so a difference of one such step
    // is allowed. The left indents here are 0 or 36 and must match as floats.
    EXPECT_NEAR(back.body[i].indent_right, d.body[i].indent_right, 0.05) << i;
    EXPECT_FLOAT_EQ(back.body[i].indent_left, d.body[i].indent_left) << i;
  }
}

// The flag ends resolved on each paragraph, so the off in the second paragraph must beat the on of
// its heading style.
TEST(DocxFileStyles, KeepWithNextComesFromTheStyleOrTheParagraphAndSurvivesSaving) {
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:pPr><w:keepNext/></w:pPr></w:style>";
  Document d = read("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>h</w:t></w:r></w:p>"
                    "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:keepNext w:val=\"0\"/></w:pPr></w:p>"
                    "<w:p><w:pPr><w:keepNext/></w:pPr><w:r><w:t>kept</w:t></w:r></w:p>"
                    "<w:p><w:r><w:t>plain</w:t></w:r></w:p>",
                    styles);
  ASSERT_EQ(d.body.size(), 4u);
  EXPECT_TRUE(d.body[0].keep_with_next) << "from the style";
  EXPECT_FALSE(d.body[1].keep_with_next) << "the paragraph turns it off";
  EXPECT_TRUE(d.body[2].keep_with_next);
  EXPECT_FALSE(d.body[3].keep_with_next);
  const Document back = saved_and_read(d);
  ASSERT_EQ(back.body.size(), d.body.size());
  // The second paragraph is the hard one. Its style turns the flag on, so its off has to be
  // written with the paragraph; leaving out false values would turn it on again when read back.
  for (std::size_t i = 0; i < d.body.size(); ++i) EXPECT_EQ(back.body[i].keep_with_next, d.body[i].keep_with_next) << i;
}

TEST(DocxFileStyles, ProtectedFilesAreNamedAsSuch) {
  // A password-protected Word file is a compound file holding the encrypted package.
  std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // Fills up the 512 bytes of a compound file's header, so the name added next lies behind it.
  ole.resize(512, '\0');
  // Names in a compound file are UTF-16, low byte first, so each ASCII letter is followed by a
  // zero byte: "E" becomes 45 00. The braces build a string of these two characters.
  for (char c : std::string_view("EncryptedPackage")) ole += std::string{c, '\0'};
  auto d = read_docx(ole);
  ASSERT_FALSE(d);
  // The reader's message is in German, and "Kennwort" is its word for password. Rewording or
  // translating that message breaks this check.
  EXPECT_NE(d.error().find("Kennwort"), std::string::npos) << d.error();
}

// A picture anchored without text wrapping floats apart from the lines; one
// that body text wraps around, or one placed by alignment, stays in its row.
TEST(DocxFileStyles, FloatingPicturesComeFromTheirAnchorsAndSurviveSaving) {
  // Builds a paragraph with one anchored picture from its wrapping and its two positions. The size
  // is fixed at 914400 by 457200 EMU; at 12700 EMU to a point that is 72 by 36 pt. The picture is
  // named rIdP, so the part that holds this paragraph needs a relationship of that id.
  auto anchored = [](const std::string& wrap, const std::string& h, const std::string& v) {
    return "<w:p><w:r><w:drawing><wp:anchor behindDoc=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>" + h + v +
           "<wp:extent cx=\"914400\" cy=\"457200\"/>" + wrap +
           "<a:graphic><a:graphicData><a:blip r:embed=\"rIdP\"/></a:graphicData></a:graphic></wp:anchor></w:drawing>"
           "</w:r></w:p>";
  };
  // Offsets are EMU as well: 12700 is 1 pt to the right and the -254000 below is 20 pt up. A
  // negative offset is valid and must keep its sign.
  const std::string h = "<wp:positionH relativeFrom=\"column\"><wp:posOffset>12700</wp:posOffset></wp:positionH>";
  const std::string v = "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>-254000</wp:posOffset></wp:positionV>";
  // 635000/12700 = 50 pt. The two axes are measured from different things here, page and margin,
  // so swapping them would be noticed.
  const std::string page_h = "<wp:positionH relativeFrom=\"page\"><wp:posOffset>635000</wp:posOffset></wp:positionH>";
  const std::string page_v = "<wp:positionV relativeFrom=\"margin\"><wp:posOffset>0</wp:posOffset></wp:positionV>";
  // Gives an alignment where the others give an offset, so there is no distance to store for this
  // axis.
  const std::string aligned = "<wp:positionH relativeFrom=\"margin\"><wp:align>center</wp:align></wp:positionH>";
  // Floating beside a paragraph, floating on the page, wrapped by text, and aligned: the first two
  // are to float and the last two to stay in the line. All four use the same image part.
  auto d = read_docx(docx_with_body(
      anchored("<wp:wrapNone/>", h, v) + anchored("<wp:wrapNone/>", page_h, page_v) +
          anchored("<wp:wrapSquare wrapText=\"bothSides\"/>", h, v) + anchored("<wp:wrapNone/>", aligned, v),
      {{"word/_rels/document.xml.rels", rels_xml(R"(<Relationship Id="rIdP" Target="media/a.png"/>)")},
       {"word/media/a.png", tiny_png()}}));
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ(d->body.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(d->body[i].runs[0].picture) << i;
  const auto& f = d->body[0].runs[0].picture->floating;
  ASSERT_TRUE(f);
  EXPECT_FLOAT_EQ(f->x, 1);
  EXPECT_FLOAT_EQ(f->y, -20);
  EXPECT_EQ(f->from_x, FloatFrom::Column);
  EXPECT_EQ(f->from_y, FloatFrom::Paragraph);
  EXPECT_TRUE(f->behind);
  EXPECT_FLOAT_EQ(d->body[0].runs[0].picture->width, 72);
  const auto& g = d->body[1].runs[0].picture->floating;
  ASSERT_TRUE(g);
  EXPECT_FLOAT_EQ(g->x, 50);
  EXPECT_EQ(g->from_x, FloatFrom::Page);
  EXPECT_EQ(g->from_y, FloatFrom::Margin);
  EXPECT_FALSE(d->body[2].runs[0].picture->floating) << "wrapped text stays beside an inline picture";
  EXPECT_FALSE(d->body[3].runs[0].picture->floating) << "an aligned anchor stays inline";
  // One image part used by several pictures gives each of them the same data, whether the picture
  // floats or not.
  EXPECT_EQ(d->body[2].runs[0].picture->data, d->body[0].runs[0].picture->data);
  const Document back = saved_and_read(*d);
  ASSERT_EQ(back.body.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(back.body[i].runs[0].picture) << i;
    // Compares the optionals themselves, so the two pictures in the line must also come back
    // without a floating position.
    EXPECT_EQ(back.body[i].runs[0].picture->floating, d->body[i].runs[0].picture->floating) << i;
  }
  // A header's logo that its text wraps around floats too, and keeps its wrapping.
  std::string logo = anchored("<wp:wrapSquare wrapText=\"bothSides\"/>", h, v);
  // Puts a run of text after the picture inside the same paragraph, so that the header has text to
  // wrap around it.
  logo.insert(logo.rfind("</w:p>"), "<w:r><w:t>head</w:t></w:r>");
  // Relationship ids belong to the part that uses them: rIdH is looked up in the document's .rels
  // and rIdP in the header's own. The header declares its namespaces here because document_xml
  // builds only a main document.
  auto with_logo = read_docx(zip_of(
      {{"word/document.xml", document_xml("<w:p><w:r><w:t>body</w:t></w:r></w:p><w:sectPr><w:headerReference "
                                          "w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>")},
       {"word/_rels/document.xml.rels", rels_xml(R"(<Relationship Id="rIdH" Target="header1.xml"/>)")},
       {"word/_rels/header1.xml.rels", rels_xml(R"(<Relationship Id="rIdP" Target="media/a.png"/>)")},
       {"word/media/a.png", tiny_png()},
       {"word/header1.xml", std::string("<w:hdr xmlns:w=\"") + kW +
                                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                                "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">" +
                                logo + "</w:hdr>"}}));
  ASSERT_TRUE(with_logo) << with_logo.error();
  ASSERT_FALSE(with_logo->header.empty());
  ASSERT_TRUE(with_logo->header[0].runs[0].picture);
  // The same square wrapping that kept the third body picture in its line lets the picture float
  // in a header, with wraps recording that text goes around it.
  const auto& w = with_logo->header[0].runs[0].picture->floating;
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->wraps);
  const Document logo_back = saved_and_read(*with_logo);
  ASSERT_FALSE(logo_back.header.empty());
  ASSERT_TRUE(logo_back.header[0].runs[0].picture);
  // Equality covers the offsets, what they are measured from and the wrapping, so the logo must
  // neither move nor start covering the header's text.
  EXPECT_EQ(logo_back.header[0].runs[0].picture->floating, w);
}

}  // namespace
}  // namespace vantrel_doc
