/*
 * Pairs small pieces of Word markup with what is expected after they are read and saved.
 * word_constructs builds the list afresh on each call, and construct_package turns one entry into
 * a complete package, with the plain paragraph behind the construct. The entries are independent
 * of each other, sharing only a few table fragments while the list is built. An expectation left
 * empty asks for nothing, so an entry can rest on its markup, its import note or its LibreOffice
 * output alone.
 */
#pragma once
// Word constructs one by one, each in a small package beside a plain
// paragraph, with what saving must keep of it or the import note that names
// it: the reader tests and the LibreOffice check share them.

#include <optional>
#include <string>
#include <vector>

#include "vantrel/doc/docx/read_context.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_doc::test {

// The entries below fill this by position, so a member added or moved here shifts the meaning of
// their values. The last member may be left off and is then empty.
struct Construct {
  const char* name;
  std::string body;  // the construct's blocks
  // Markup the main part the program writes holds for it.
  std::vector<std::string> kept;
  // The note that names it; none: the document has no note at all.
  std::optional<docx::ImportWarning> named;
  // A text some paragraph holds.
  std::string text;
  // What LibreOffice's flat form of the saved file holds for it.
  std::vector<std::string> libreoffice;
  // Package parts the body refers to, such as a picture and the relationship that leads to it.
  Parts extra;
};

inline constexpr const char* kPlainParagraph = "<w:p><w:r><w:t>Plain text.</w:t></w:r></w:p>";

// Text and properties are pasted in as they are, so a caller must pass valid XML, with & and <
// already escaped. The preserve attribute keeps spaces at either end of the text.
inline std::string text_paragraph(const std::string& ppr, const std::string& rpr, const std::string& text) {
  return "<w:p><w:pPr>" + ppr + "</w:pPr><w:r><w:rPr>" + rpr + "</w:rPr><w:t xml:space=\"preserve\">" + text +
         "</w:t></w:r></w:p>";
}

inline std::string construct_package(const Construct& c) {
  // The entry is const and may be used again, so a copy of its parts is what gets moved on.
  Parts extra = c.extra;
  return docx_with_body(c.body + kPlainParagraph, std::move(extra));
}

inline std::vector<Construct> word_constructs() {
  using W = docx::ImportWarning;
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600
  // Two cells without the enclosing w:tr, so that each entry can put its own row properties before
  // them.
  const std::string table_row = "<w:tc><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>B</w:t></w:r></w:p></w:tc>";
  // Three columns: full_row fills them all, while table_row fills two and leaves one for the gap
  // entries to account for.
  const std::string grid = "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>";
  const std::string full_row =
      "<w:tr>" + table_row + "<w:tc><w:p><w:r><w:t>C</w:t></w:r></w:p></w:tc></w:tr>";
  // Takes the run's content as elements, so text needs its own w:t here, unlike in text_paragraph.
  auto run_with = [](const std::string& inner) { return "<w:p><w:r>" + inner + "</w:r></w:p>"; };
  std::vector<Construct> c;
  // The alternate content occurs twice, once in the run's properties for the font and once in its
  // content for the character. A reader that does not know the w16se namespace takes the fallback,
  // where the emoji is ordinary text. Only the character and the font name are expected in the
  // copy, not the wrapper.
  c.push_back({"emoji",
               "<w:p><w:r><w:rPr><mc:AlternateContent><mc:Choice Requires=\"w16se\" "
               "xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/wordml/symex\"><w:rFonts w:ascii=\"Segoe UI Emoji\" "
               "w:hAnsi=\"Segoe UI Emoji\"/></mc:Choice><mc:Fallback><w:rFonts w:ascii=\"Segoe UI Emoji\" "
               "w:hAnsi=\"Segoe UI Emoji\"/></mc:Fallback></mc:AlternateContent></w:rPr>"
               "<mc:AlternateContent><mc:Choice Requires=\"w16se\" "
               "xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/wordml/symex\"><w16se:symEx "
               "w16se:font=\"Segoe UI Emoji\" w16se:char=\"1F600\"/></mc:Choice><mc:Fallback><w:t>" +
                   emoji + "</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>",
               {emoji, "Segoe UI Emoji"}, std::nullopt, emoji, {emoji}});
  // Both kept and named: the markup is written back and the text stays in its paragraph, yet a
  // note still reports it.
  c.push_back({"hidden text", text_paragraph("", "<w:vanish/>", "Only for the author."), {"<w:vanish/>"}, W::HiddenText,
               "Only for the author.", {"text:display=\"none\""}});
  // The start and end of the bookmark pair up by the id 3, whereas the link finds it by its name.
  c.push_back({"bookmark and a link to it",
               "<w:p><w:bookmarkStart w:id=\"3\" w:name=\"Ziel\"/><w:r><w:t>Target</w:t></w:r><w:bookmarkEnd w:id=\"3\"/></w:p>"
               "<w:p><w:hyperlink w:anchor=\"Ziel\"><w:r><w:t>To the target</w:t></w:r></w:hyperlink></w:p>",
               {R"(w:name="Ziel")", R"(w:anchor="Ziel")"}, std::nullopt, "To the target",
               {R"(text:bookmark-start text:name="Ziel")", R"(xlink:href="#Ziel")"}});
  // Two nested fields: TOC begins in the first paragraph and ends in the second, and PAGEREF
  // begins and ends inside the link between them. The first end mark therefore closes PAGEREF;
  // taking it for the end of TOC would close the table of contents too early. The third paragraph
  // holds the bookmark _Toc1 that both the link and PAGEREF point to.
  c.push_back({"table of contents with page references",
               "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> TOC \\o \"1-3\" \\h "
               "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:hyperlink w:anchor=\"_Toc1\"><w:r>"
               "<w:t>Einleitung</w:t></w:r><w:r><w:tab/></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
               "xml:space=\"preserve\"> PAGEREF _Toc1 \\h </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
               "<w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:hyperlink></w:p><w:p><w:r><w:fldChar "
               "w:fldCharType=\"end\"/></w:r></w:p><w:p><w:bookmarkStart w:id=\"0\" w:name=\"_Toc1\"/><w:r><w:t>Einleitung</w:t>"
               "</w:r><w:bookmarkEnd w:id=\"0\"/></w:p>",
               {R"( TOC \o "1-3" \h )", R"( PAGEREF _Toc1 \h )"}, std::nullopt, "Einleitung",
               {"<text:table-of-content ", R"(xlink:href="#_Toc1")"}});
  // The letters are Latin, so the direction can come only from the markup, here on the paragraph
  // and in the next entry on the run.
  c.push_back({"right-to-left paragraph", text_paragraph("<w:bidi/>", "", "Shalom"), {"<w:bidi/>"}, std::nullopt, "",
               {R"(style:writing-mode="rl-tb")"}});
  c.push_back({"right-to-left run", text_paragraph("", "<w:rtl/>", "Shalom"), {"<w:rtl/>"}, std::nullopt, "", {}});
  // Border widths count in eighths of a point: 12 gives the 1.5pt expected from LibreOffice.
  c.push_back({"paragraph border",
               text_paragraph("<w:pBdr><w:top w:val=\"single\" w:sz=\"12\" w:space=\"1\" w:color=\"FF0000\"/></w:pBdr>",
                              "", "Boxed"),
               {R"(<w:pBdr><w:top w:val="single" w:sz="12" w:space="1" w:color="FF0000"/></w:pBdr>)"}, std::nullopt, "",
               {"fo:border-top=\"1.5pt solid #ff0000\""}});
  c.push_back({"paragraph shading", text_paragraph(R"(<w:shd w:val="clear" w:color="auto" w:fill="D9E2F3"/>)", "", "Shaded"),
               {R"(<w:shd w:val="clear" w:color="auto" w:fill="D9E2F3"/>)"}, std::nullopt, "",
               {R"(fo:background-color="#d9e2f3")"}});
  // One skipped column and two cells make up the grid's three, so A and B stand below B and C of
  // the full row. Only the note is expected, not the markup.
  c.push_back({"row with grid columns before it",
               "<w:tbl>" + grid + full_row + "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" + table_row + "</w:tr></w:tbl>",
               {}, W::RowGaps, "", {}});
  // The mirror case: the cells fill the first two columns and the third stays open at the end of
  // the row.
  c.push_back({"row with grid columns after it",
               "<w:tbl>" + grid + full_row + "<w:tr><w:trPr><w:gridAfter w:val=\"1\"/></w:trPr>" + table_row + "</w:tr></w:tbl>",
               {}, W::RowGaps, "", {}});
  // Has a grid of its own with two columns, because both rows hold just the two cells of
  // table_row; the shared grid would leave a gap.
  c.push_back({"repeated header row",
               "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>" +
                   table_row + "</w:tr><w:tr>" + table_row + "</w:tr></w:tbl>",
               {"<w:tblHeader/>"}, std::nullopt, "", {"<table:table-header-rows>"}});
  // Word keeps the large letter in a framed paragraph of its own, three lines high, and the rest
  // of the word in the next one. Both are needed to form the construct.
  c.push_back({"drop cap",
               text_paragraph(R"(<w:framePr w:dropCap="drop" w:lines="3" w:wrap="around" w:vAnchor="text" w:hAnchor="text"/>)",
                              "", "D") +
                   text_paragraph("", "", "rop cap paragraph."),
               {R"(<w:framePr w:dropCap="drop" w:lines="3" w:wrap="around" w:vAnchor="text" w:hAnchor="text"/>)"},
               std::nullopt, "", {"style:drop-cap"}});
  // The picture is found in steps: r:embed names rIdPic, the relationship part maps that to
  // media/p.png relative to the word folder, and the bytes lie there. All of these have to agree.
  // The extent is in EMU, 914400 to the inch, so the picture is one inch square. The alternative
  // text and the title are expected side by side in this order.
  c.push_back({"picture with alt text and title",
               "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"914400\"/><wp:docPr id=\"1\" name=\"Bild 1\" "
               "descr=\"A dog in the snow\" title=\"Dog\"/><a:graphic><a:graphicData "
               "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
               "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill><a:blip "
               "r:embed=\"rIdPic\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>",
               {R"(descr="A dog in the snow" title="Dog")"}, std::nullopt, "",
               {"<svg:title>Dog</svg:title>", "<svg:desc>A dog in the snow</svg:desc>"},
               {{"word/_rels/document.xml.rels",
                 rels_xml(R"(<Relationship Id="rIdPic" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/p.png"/>)")},
                {"word/media/p.png", tiny_png()}}});
  // Symbol fonts are addressed from F000 upwards, so F04A is position 4A of Wingdings. The copy is
  // expected to hold the Unicode character U+263A in its place, in the text as well as in the
  // markup.
  c.push_back({"Wingdings smiley", run_with(R"(<w:sym w:font="Wingdings" w:char="F04A"/>)"), {"\xE2\x98\xBA"},
               std::nullopt, "\xE2\x98\xBA", {"\xE2\x98\xBA"}});
  // The same route with another font: position DA of Symbol becomes U+2228.
  c.push_back({"Symbol logical or", run_with(R"(<w:sym w:font="Symbol" w:char="F0DA"/>)"), {"\xE2\x88\xA8"},
               std::nullopt, "\xE2\x88\xA8", {"\xE2\x88\xA8"}});
  c.push_back({"double red underline", text_paragraph("", R"(<w:u w:val="double" w:color="FF0000"/>)", "Underlined"),
               {R"(<w:u w:val="double" w:color="FF0000"/>)"}, std::nullopt, "",
               {R"(style:text-underline-type="double")", R"(style:text-underline-color="#ff0000")"}});
  c.push_back({"double strike", text_paragraph("", "<w:dstrike/>", "Struck"), {"<w:dstrike/>"}, std::nullopt, "",
               {R"(style:text-line-through-type="double")"}});
  // In the paragraph's text the two elements appear as the characters U+00AD and U+2011, and on
  // saving they are expected as elements again.
  c.push_back({"soft and non-breaking hyphens",
               run_with("<w:t>Silben</w:t><w:softHyphen/><w:t>trennung E</w:t><w:noBreakHyphen/><w:t>Mail</w:t>"),
               {"<w:softHyphen/>", "<w:noBreakHyphen/>"}, std::nullopt,
               "Silben\xC2\xADtrennung E\xE2\x80\x91Mail", {"Silben\xC2\xADtrennung E\xE2\x80\x91Mail"}});
  // Neither this break nor the next is expected in the saved markup; the same note covers both.
  c.push_back({"column break", run_with(R"(<w:t>Left</w:t><w:br w:type="column"/><w:t>Right</w:t>)"), {}, W::Breaks,
               "", {}});
  c.push_back({"break below pictures", run_with(R"(<w:t>Above</w:t><w:br w:type="textWrapping" w:clear="all"/><w:t>Below</w:t>)"),
               {}, W::Breaks, "", {}});
  c.push_back({"lines kept together", text_paragraph("<w:keepLines/>", "", "Together"), {"<w:keepLines/>"}, std::nullopt,
               "", {R"(fo:keep-together="always")"}});
  c.push_back({"character scale", text_paragraph("", R"(<w:w w:val="150"/>)", "Wide"), {R"(<w:w w:val="150"/>)"},
               std::nullopt, "", {R"(style:text-scale="150%")"}});
  // The position counts in half points, so 6 raises the text by 3 points. For LibreOffice just the
  // attribute is expected, whatever its value.
  c.push_back({"raised position", text_paragraph("", R"(<w:position w:val="6"/>)", "Raised"),
               {R"(<w:position w:val="6"/>)"}, std::nullopt, "", {"style:text-position="}});
  c.push_back({"emboss", text_paragraph("", "<w:emboss/>", "Embossed"), {"<w:emboss/>"}, std::nullopt, "",
               {R"(style:font-relief="embossed")"}});
  c.push_back({"outline", text_paragraph("", "<w:outline/>", "Outlined"), {"<w:outline/>"}, std::nullopt, "",
               {R"(style:text-outline="true")"}});
  c.push_back({"shadow", text_paragraph("", "<w:shadow/>", "Shadowed"), {"<w:shadow/>"}, std::nullopt, "",
               {"fo:text-shadow="}});
  // LibreOffice splits fr-FR into a language and a country. For the right-to-left run it is the
  // complex script language that is looked for, which w:bidi gives in Word's markup.
  c.push_back({"run languages",
               text_paragraph("", R"(<w:lang w:val="fr-FR"/>)", "Bonjour") +
                   text_paragraph("", R"(<w:rtl/><w:lang w:val="he-IL" w:bidi="he-IL"/>)", "Shalom"),
               {R"(<w:lang w:val="fr-FR"/>)", R"(<w:lang w:val="he-IL" w:bidi="he-IL"/>)"}, std::nullopt, "",
               {R"(fo:language="fr" fo:country="FR")", R"(style:language-complex="he")"}});
  return c;
}

}  // namespace vantrel_doc::test
