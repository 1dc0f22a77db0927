// The DOCX reader against small hand-made packages.

#include <gtest/gtest.h>

#include "shared/platform/zip.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/docx/read_blocks.hpp"
#include "vantrel/doc/docx/read_context.hpp"
#include "vantrel/doc/tests/builders.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using docx::ImportWarning;

// Looks a count up by kind, casting the enum because the notes store it as an 8-bit number. A kind
// with no note gives 0, so expecting 0 means nothing of that kind was counted.
std::uint64_t warning(const Document& d, ImportWarning kind) {
  for (const auto& n : d.import_notes)
    if (n.kind == static_cast<std::uint8_t>(kind)) return n.count;
  return 0;
}

// Wraps the body markup in a package, adds the extra parts and reads it. A function that returns a
// value cannot use ASSERT, so a failed read is recorded with EXPECT and an empty Document comes
// back. Callers that index into the body should therefore assert its size first, or a failed read
// turns into an access out of range.
Document read_body(const std::string& body, Parts extra = {}) {
  auto d = read_docx(docx_with_body(body, std::move(extra)));
  EXPECT_TRUE(d) << d.error();
  return d ? std::move(*d) : Document{};
}

// The literal is split after the escape because a hex escape takes in as many hex digits as follow
// it, and the d of the next piece would be read as one of them.
const std::string kDamagedPrefix = "Das Dokument ist besch\xC3\xA4" "digt: ";

// The main document is the part the package's office-document relationship
// names, wherever it lies, unless that part is missing or no Word document.
TEST(DocxRead, TheMainPartIsTheOneThePackageNames) {
  // The target goes in just as given, so the rows below can try one with a leading slash, which
  // counts from the package root, and ones without.
  auto package_rels = [](std::string target) {
    return rels_xml(R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")" +
                    target + R"("/>)");
  };
  auto types = [](std::string part, std::string type) {
    return R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Override PartName=")" +
           part + R"(" ContentType=")" + type + R"("/></Types>)";
  };
  const std::string main = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
  auto text = [](std::string t) { return document_xml("<w:p><w:r><w:t>" + t + "</w:t></w:r></w:p>"); };
  // One package and what reading it must give. The test compares only the first paragraph's text,
  // so a row holding two candidate parts gives them different words, such as zwei and alt, to show
  // which of them was read.
  struct Row {
    const char* why;
    Parts parts;
    std::string read;  // the first paragraph's text; empty: refused
  } rows[] = {
      {"a library's name for it",
       {{"[Content_Types].xml", types("/word/document2.xml", main)}, {"_rels/.rels", package_rels("/word/document2.xml")},
        {"word/document2.xml", text("zwei")}, {"word/document.xml", text("alt")}},
       "zwei"},
      {"in a folder of its own, its relationships beside it",
       {{"_rels/.rels", package_rels("doc/main.xml")}, {"doc/main.xml", text("eigen")},
        {"doc/_rels/main.xml.rels", rels_xml(R"(<Relationship Id="rIdL" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="https://example.org/" TargetMode="External"/>)")}},
       "eigen"},
      {"one with macros",
       {{"[Content_Types].xml", types("/word/document2.xml", "application/vnd.ms-word.document.macroEnabled.main+xml")},
        {"_rels/.rels", package_rels("word/document2.xml")}, {"word/document2.xml", text("makro")}},
       "makro"},
      {"named but missing: the usual name",
       {{"_rels/.rels", package_rels("word/fehlt.xml")}, {"word/document.xml", text("ueblich")}}, "ueblich"},
      {"a presentation is no Word document",
       {{"[Content_Types].xml", types("/ppt/presentation.xml", "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml")},
        {"_rels/.rels", package_rels("ppt/presentation.xml")}, {"ppt/presentation.xml", text("folie")}},
       ""},
  };
  // Two rows carry no content types part, so the relationship alone has to lead to the main part
  // there. In the row with the missing part, the relationship points at nothing and the reader
  // falls back to word/document.xml. The presentation has a relationship that resolves to a
  // readable part, and it is refused for its content type.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    auto d = read_docx(zip_of(row.parts));
    if (row.read.empty()) {
      ASSERT_FALSE(d);
      EXPECT_EQ(d.error(), "Die Datei enth\xC3\xA4lt kein Word-Dokument.");
      continue;
    }
    ASSERT_TRUE(d) << d.error();
    ASSERT_FALSE(d->body.empty());
    EXPECT_EQ(d->body[0].text(), row.read);
  }
}

TEST(DocxRead, Refusals) {
  const std::string not_docx = "Die Datei ist kein Word-Dokument (.docx).";
  // Three inputs that are not ZIP archives at all: no bytes, plain text and the start of a PDF.
  // They share one message, which differs from the one for a sound archive without a Word document
  // in it.
  for (std::string bytes : {std::string(), std::string("Hallo Welt"), std::string("%PDF-1.7\n%%EOF")}) {
    auto d = read_docx(bytes);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error(), not_docx);
  }
  // The archive opens, but neither entry counts as the main part. Word/document.xml with a capital
  // W is there to show that the usual name is matched with its exact case.
  auto sheet = read_docx(zip_of({{"xl/workbook.xml", "<workbook/>"}, {"Word/document.xml", document_xml("")}}));
  ASSERT_FALSE(sheet);
  EXPECT_EQ(sheet.error(), "Die Datei enth\xC3\xA4lt kein Word-Dokument.");

  // Keeping only the first 300 characters leaves the XML without its closing tags. The parser's
  // failure has to surface as the damaged-document message with a detail after the prefix, so only
  // the prefix is compared.
  auto cut = read_docx(zip_of({{"word/document.xml", document_xml("<w:p><w:r><w:t>a</w:t></w:r></w:p>").substr(0, 300)}}));
  ASSERT_FALSE(cut);
  EXPECT_TRUE(cut.error().starts_with(kDamagedPrefix)) << cut.error();

  // The declaration written out here is 21 characters long, and substr(21) takes as many off the
  // front of the built document, so that the declaration does not appear twice and the document
  // type is what the parser refuses.
  auto doctype = read_docx(zip_of({{"word/document.xml", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"e\">]>" + document_xml("").substr(21)}}));
  ASSERT_FALSE(doctype);
  EXPECT_TRUE(doctype.error().starts_with(kDamagedPrefix)) << doctype.error();

  // Well-formed XML with the right root but no body element. This is told apart from damage and
  // has its own message.
  auto no_body = read_docx(zip_of({{"word/document.xml", std::string("<w:document xmlns:w=\"") + kW + "\"/>"}}));
  ASSERT_FALSE(no_body);
  EXPECT_EQ(no_body.error(), "Das Dokument hat keinen Inhalt.");
}

TEST(DocxRead, EmptyBodyGivesOneEmptyParagraph) {
  // A document is never handed over with an empty body: even with no blocks in the file there is
  // one paragraph, and code working on body[0] can rely on it.
  Document d = read_body("");
  ASSERT_EQ(d.body.size(), 1u);
  EXPECT_EQ(d.body[0].text(), "");
  EXPECT_TRUE(d.import_notes.empty());
}

TEST(DocxRead, DeepNestingIsRefusedNotACrash) {
  std::string body;
  // Each round opens two elements, so the paragraph lies 200000 levels deep. A parser or walk that
  // recursed without a bound would run out of stack here; the reader has to return an error in its
  // place.
  for (int i = 0; i < 100000; ++i) body += "<w:sdt><w:sdtContent>";
  body += "<w:p><w:r><w:t>x</w:t></w:r></w:p>";
  for (int i = 0; i < 100000; ++i) body += "</w:sdtContent></w:sdt>";
  auto d = read_docx(docx_with_body(body));
  ASSERT_FALSE(d);
  EXPECT_TRUE(d.error().starts_with(kDamagedPrefix));
  // As deep as the reader allows still reads, through every walk.
  std::string ok;
  // 400 controls around the paragraph make 800 levels, and one more control sits inside it around
  // the run. The warning count below is therefore 400 + 1 = 401, which also shows that block and
  // inline controls are both counted.
  for (int i = 0; i < 400; ++i) ok += "<w:sdt><w:sdtContent>";
  ok += "<w:p><w:sdt><w:sdtContent><w:r><w:t>x</w:t></w:r></w:sdtContent></w:sdt></w:p>";
  for (int i = 0; i < 400; ++i) ok += "</w:sdtContent></w:sdt>";
  Document deep = read_body(ok);
  EXPECT_EQ(texts(deep.body), (std::vector<std::string>{"x"}));
  EXPECT_EQ(warning(deep, ImportWarning::ContentControls), 401u);
}

TEST(DocxRead, PackageWarnings) {
  const std::string types_docm =
      R"(<Types><Override PartName="/word/document.xml" ContentType="application/vnd.ms-word.document.macroEnabled.main+xml"/></Types>)";
  const std::string types_dotx =
      R"(<Types><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"/></Types>)";
  const std::string types_dotm =
      R"(<Types><Override PartName="/word/document.xml" ContentType="application/vnd.ms-word.template.macroEnabledTemplate.main+xml"/></Types>)";
  // The expected counts for one content type. Macros and template are independent of each other: a
  // macro template raises both notes, the other two types raise one each.
  struct Case {
    std::string types;
    std::uint64_t macros, tmpl;
  } cases[] = {{types_docm, 1, 0}, {types_dotx, 0, 1}, {types_dotm, 1, 1}};
  for (const auto& c : cases) {
    auto d = read_docx(zip_of({{"[Content_Types].xml", c.types}, {"word/document.xml", document_xml("")}}));
    ASSERT_TRUE(d);
    EXPECT_EQ(warning(*d, ImportWarning::Macros), c.macros);
    EXPECT_EQ(warning(*d, ImportWarning::Template), c.tmpl);
  }
}

TEST(DocxRead, RunsBreaksAndSymbols) {
  // Four source paragraphs that give five. The second is split by its page break, while the third
  // has the break before any text and so is not split. The last holds seven symbols, some with
  // code points that cannot be used, to show that bad ones do not stop the reading.
  Document d = read_body(
      "<w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:tab/><w:noBreakHyphen/><w:softHyphen/></w:r></w:p>"
      "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>a</w:t><w:br w:type=\"page\"/><w:t>b</w:t></w:r></w:p>"
      "<w:p><w:r><w:br w:type=\"page\"/><w:t>c</w:t></w:r></w:p>"
      "<w:p><w:r><w:sym w:char=\"F0B7\"/><w:sym w:char=\"F041\"/><w:sym w:char=\"+0041\"/><w:sym w:char=\"D800\"/>"
      "<w:sym/><w:sym w:char=\"F001\"/><w:sym w:char=\"FFFE\"/></w:r></w:p>");
  ASSERT_EQ(d.body.size(), 5u);
  // Word's two hyphens stay themselves: one that never breaks, one shown only at a break.
  EXPECT_EQ(d.body[0].text(), "a\nb\t\u2011\u00AD");
  EXPECT_EQ(d.body[1].text(), "a");
  EXPECT_EQ(d.body[2].text(), "b");
  // The half after the break is a new paragraph that carries the break as a flag and repeats the
  // paragraph properties, here the centring. The half before it keeps no flag.
  EXPECT_TRUE(d.body[2].page_break_before);
  EXPECT_EQ(d.body[2].align, Alignment::Center);
  EXPECT_FALSE(d.body[1].page_break_before);
  // With nothing in front of the break there is no first half to keep, so the flag goes on the
  // paragraph itself and no empty one appears before it.
  EXPECT_EQ(d.body[3].text(), "c");
  EXPECT_TRUE(d.body[3].page_break_before);
  // F0B7 becomes a bullet, and F041 loses the F000 offset of symbol fonts to become 0x41, the
  // letter A. The plus sign before 0041 is accepted, giving the second A. The four symbols after
  // that add just one space between them. The literal is split because A is a hex digit.
  EXPECT_EQ(d.body[4].text(), "\xE2\x80\xA2" "AA ");
}

// A paragraph holding only a page break (what Word writes for a break put
// in on a line of its own) ends its page: the paragraph after it starts the
// next one, with no empty line above it. Before a table, and at the end of
// the body, the break stays where it is.
TEST(DocxRead, AParagraphOfOnlyAPageBreakEndsItsPage) {
  const std::string brk = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
  // The same lone break in three places: between two paragraphs, before a table and at the end of
  // the body. Only the first has a following paragraph that can take over the flag.
  Document d = read_body("<w:p><w:r><w:t>a</w:t></w:r></w:p>" + brk + "<w:p><w:r><w:t>b</w:t></w:r></w:p>" + brk +
                         "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc></w:tr></w:tbl>" + brk);
  ASSERT_GE(d.body.size(), 6u);
  // The paragraph of the break stays as the empty last line of its page, and its flag has moved on
  // to b. Were the flag left on both, there would be a blank page between a and b.
  EXPECT_EQ(d.body[1].text(), "");
  EXPECT_FALSE(d.body[1].page_break_before);
  EXPECT_EQ(d.body[2].text(), "b");
  EXPECT_TRUE(d.body[2].page_break_before);
  EXPECT_TRUE(d.body[3].page_break_before) << "before a table";
  EXPECT_EQ(d.body[4].text(), "c");
  EXPECT_TRUE(d.body[5].page_break_before) << "at the end";
}

TEST(DocxRead, FieldsAndHyperlinks) {
  // A complex field as Word spreads it over runs: begin, the instruction, separate, the shown
  // result, end. The reader has to keep state from run to run to know that the 7 is a result and
  // the instruction is not text.
  const std::string page =
      "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  // The same field with another instruction. DATE is as long as PAGE, so nothing else in the
  // markup moves.
  std::string date = page;
  date.replace(date.find("PAGE"), 4, "DATE");
  // Six paragraphs: a PAGE field, a DATE field, a simple NUMPAGES field, two fields without
  // results, two links, and tracked changes. Only rId5 has a relationship; rIdX is left dangling
  // on purpose, so that link has just its anchor to go by.
  Document d = read_body(
      "<w:p>" + page + "</w:p><w:p>" + date + "</w:p>" +
      "<w:p><w:fldSimple w:instr=\"NUMPAGES\"><w:r><w:rPr><w:b/></w:rPr><w:t>12</w:t></w:r></w:fldSimple></w:p>"
      "<w:p><w:r><w:t>S </w:t><w:fldChar w:fldCharType=\"begin\"/><w:instrText>PAGE</w:instrText><w:fldChar w:fldCharType=\"separate\"/>"
      "<w:fldChar w:fldCharType=\"end\"/></w:r><w:fldSimple w:instr=\"NUMPAGES\"/></w:p>"
      "<w:p><w:hyperlink r:id=\"rIdX\" w:anchor=\"top\"><w:r><w:t>up</w:t></w:r></w:hyperlink>"
      "<w:hyperlink r:id=\"rId5\"><w:r><w:t>web</w:t></w:r></w:hyperlink></w:p>"
      "<w:p><w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:ins><w:r><w:t>kept</w:t></w:r></w:ins>"
      "<w:moveFrom><w:r><w:t>away</w:t></w:r></w:moveFrom><w:moveTo><w:r><w:t>!</w:t></w:r></w:moveTo></w:p>",
      {{"word/_rels/document.xml.rels",
        rels_xml(R"(<Relationship Id="rId5" Type="x/hyperlink" Target="https://example.org/?a=1&amp;b=2" TargetMode="External"/>)")}});
  ASSERT_EQ(d.body.size(), 6u);
  // Page-number fields without a shown result keep their field.
  ASSERT_EQ(d.body[3].runs.size(), 3u);
  EXPECT_EQ(d.body[3].runs[1].field, FieldKind::Page);
  EXPECT_EQ(d.body[3].runs[2].field, FieldKind::NumPages);
  // A page field without a result cannot stay empty, since its run would have no text to hold on
  // to. Each of the two stands as a 1, which after the literal S and space gives S 11.
  EXPECT_EQ(d.body[3].text(), "S 11");
  // Taking this paragraph out moves the ones after it down by one, so below, index 3 is the links
  // and index 4 the tracked changes.
  d.body.erase(3);
  ASSERT_EQ(d.body[0].runs.size(), 1u);
  EXPECT_EQ(d.body[0].runs[0].text, "7");
  EXPECT_EQ(d.body[0].runs[0].field, FieldKind::Page);
  // DATE has no field kind here: its last shown result stays as plain text and the loss is counted
  // once under Fields.
  EXPECT_EQ(d.body[1].runs[0].text, "7");
  EXPECT_FALSE(d.body[1].runs[0].field);
  EXPECT_EQ(d.body[2].runs[0].text, "12");
  EXPECT_EQ(d.body[2].runs[0].field, FieldKind::NumPages);
  EXPECT_TRUE(d.body[2].runs[0].format.bold);
  ASSERT_EQ(d.body[3].runs.size(), 2u);
  // The id that leads nowhere is passed over and the anchor becomes a link within the document,
  // written with a leading hash sign.
  EXPECT_EQ(d.body[3].runs[0].format.link, std::optional<SharedText>("#top"));
  EXPECT_EQ(d.body[3].runs[1].format.link, std::optional<SharedText>("https://example.org/?a=1&b=2"));
  // Text under del and moveFrom is dropped, text under ins and moveTo is kept, as if the changes
  // had been accepted. Each of the four wrappers counts once, hence the 4 below.
  EXPECT_EQ(d.body[4].text(), "kept!");
  EXPECT_EQ(warning(d, ImportWarning::Fields), 1u);
  EXPECT_EQ(warning(d, ImportWarning::TrackedChanges), 4u);
}

TEST(DocxRead, ParagraphProperties) {
  // The numbering has instance 4 with a bullet at level 0 and the format none at level 1. Instance
  // 99, which a paragraph below asks for, is not defined.
  const std::string numbering = std::string("<w:numbering xmlns:w=\"") + kW +
                                "\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/></w:lvl>"
                                "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"none\"/></w:lvl></w:abstractNum>"
                                "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
  // Styles are matched by name, not by id: X1 is a heading because it is called heading 1. Mine
  // and Loop are based on each other, so following basedOn without a check for cycles would never
  // end. Sub has no known name of its own and becomes a heading only through H2. CH is marked as
  // custom but bears a built-in name.
  const std::string styles = std::string("<w:styles xmlns:w=\"") + kW +
                             "\"><w:style w:type=\"paragraph\" w:styleId=\"LB\"><w:name w:val=\"List Bullet\"/></w:style>"
                             "<w:style w:type=\"paragraph\" w:styleId=\"X1\"><w:name w:val=\"heading 1\"/></w:style>"
                             "<w:style w:type=\"paragraph\" w:styleId=\"Mine\" w:customStyle=\"1\"><w:name w:val=\"Mine\"/>"
                             "<w:basedOn w:val=\"Loop\"/></w:style>"
                             "<w:style w:type=\"paragraph\" w:styleId=\"Loop\"><w:name w:val=\"loop\"/><w:basedOn w:val=\"Mine\"/></w:style>"
                             "<w:style w:type=\"paragraph\" w:styleId=\"Sub\"><w:name w:val=\"mine2\"/><w:basedOn w:val=\"H2\"/></w:style>"
                             "<w:style w:type=\"paragraph\" w:styleId=\"H2\"><w:name w:val=\"heading 2\"/></w:style>"
                             "<w:style w:type=\"paragraph\" w:styleId=\"CH\" w:customStyle=\"1\"><w:name w:val=\"heading 1\"/></w:style>"
                             "</w:styles>";
  // Twelve paragraphs, one for each case, so the index used in the checks below is the position in
  // this list. Inserting one in the middle shifts the later checks.
  Document d = read_body(
      "<w:p><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/><w:spacing w:line=\"360\" w:before=\"240\"/></w:pPr></w:p>"
      "<w:p><w:pPr><w:ind w:firstLine=\"100\" w:hanging=\"360\"/><w:spacing w:line=\"360\" w:lineRule=\"exact\"/></w:pPr></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"LB\"/><w:numPr><w:numId w:val=\"0\"/></w:numPr><w:ind w:left=\"720\"/></w:pPr></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"LB\"/><w:ind w:left=\"720\"/></w:pPr></w:p>"
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"4\"/></w:numPr></w:pPr></w:p>"
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"12\"/><w:numId w:val=\"99\"/></w:numPr></w:pPr></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"X1\"/></w:pPr></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"Mine\"/></w:pPr></w:p><w:p><w:pPr><w:pStyle w:val=\"Mine\"/></w:pPr></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"Sub\"/></w:pPr></w:p><w:p><w:pPr><w:pStyle w:val=\"CH\"/></w:pPr></w:p>"
      "<w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9000\" w:leader=\"dot\"/><w:tab w:val=\"bar\" w:pos=\"10\"/>"
      "<w:tab w:val=\"center\" w:pos=\"inf\"/><w:tab w:val=\"decimal\" w:pos=\"100\" w:leader=\"none\"/></w:tabs></w:pPr></w:p>",
      {{"word/numbering.xml", numbering}, {"word/styles.xml", styles}});
  ASSERT_EQ(d.body.size(), 12u);
  // Lengths are in twentieths of a point: 720 / 20 = 36, a hanging 360 becomes a first line of
  // -18, and 240 before gives 12. Line spacing without a rule counts in 240ths of a line, so 360 /
  // 240 = 1.5. A distance the file does not give stays unset and is not turned into 0.
  EXPECT_FLOAT_EQ(d.body[0].indent_left, 36);
  EXPECT_FLOAT_EQ(d.body[0].indent_first, -18);
  EXPECT_EQ(d.body[0].line_spacing, 1.5f);
  EXPECT_EQ(d.body[0].space_before, 12.0f);
  EXPECT_FALSE(d.body[0].space_after);
  EXPECT_FLOAT_EQ(d.body[1].indent_first, 5);
  // An exact line height is kept in points, in place of a factor.
  EXPECT_EQ(d.body[1].line_height, (vantrel_doc::LineHeight{18, true}));
  EXPECT_FALSE(d.body[1].line_spacing);
  // Instance id 0 takes the paragraph out of the list its style would put it in. Being no list
  // item, it keeps its own left indent of 36 points.
  EXPECT_FALSE(d.body[2].list);
  EXPECT_FLOAT_EQ(d.body[2].indent_left, 36);
  ASSERT_TRUE(d.body[3].list);
  EXPECT_EQ(d.body[3].list->kind, ListKind::Bullet);
  // As a list item the paragraph gives up the indent written in the file; this is the same 720
  // that counted in the paragraph before.
  EXPECT_FLOAT_EQ(d.body[3].indent_left, 0);
  ASSERT_TRUE(d.body[4].list);
  // The number format none still makes a numbered item, not a bullet.
  EXPECT_EQ(d.body[4].list->kind, ListKind::Numbered);
  EXPECT_EQ(d.body[4].list->level, 1);
  ASSERT_TRUE(d.body[5].list);
  // An unknown instance still gives a list item, a bullet, so the paragraph does not silently
  // become plain text. Level 12 is brought down to 8, the deepest level there is, counting from 0.
  EXPECT_EQ(d.body[5].list->kind, ListKind::Bullet);
  EXPECT_EQ(d.body[5].list->level, 8);
  EXPECT_EQ(d.body[6].style, ParagraphStyle::Heading1);
  // The circle of Mine and Loop ends without finding a known style, which leaves Normal.
  EXPECT_EQ(d.body[7].style, ParagraphStyle::Normal);
  EXPECT_EQ(d.body[9].style, ParagraphStyle::Heading2);
  EXPECT_EQ(d.body[10].style, ParagraphStyle::Heading1);
  // Two paragraphs use Mine but the note counts the style once. CH is not counted although it is
  // marked custom, because its name gives a heading and nothing is lost.
  EXPECT_EQ(warning(d, ImportWarning::CustomStyles), 1u);
  // 9000 / 20 = 450 and 100 / 20 = 5, in the order of the file and not sorted. The bar tab and the
  // one at inf are dropped, the decimal tab becomes a right one, and the last member says whether
  // there is a leader.
  EXPECT_EQ(d.body[11].tabs, (std::vector<TabStop>{{450, TabAlign::Right, true}, {5, TabAlign::Right, false}}));
}

TEST(DocxRead, Tables) {
  const std::string cell = "<w:tc><w:p><w:r><w:t>c</w:t></w:r></w:p></w:tc>";
  // Four tables: one whose second cell has no paragraph, one with more cells than grid columns,
  // one with an empty row, and one with another table inside its cell.
  Document d = read_body(
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" + cell + "<w:tc/></w:tr></w:tbl>"
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" + cell + cell + cell + "</w:tr></w:tbl>"
      "<w:tbl><w:tr/></w:tbl>"
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>outer</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p>"
      "</w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl>");
  ASSERT_EQ(d.tables.size(), 3u);
  // The grid has as many columns as the row has cells, so its widths are used: 1000 / 20 = 50 and
  // 2000 / 20 = 100.
  EXPECT_EQ(d.tables[0].widths, (std::vector<float>{50, 100}));
  EXPECT_EQ(d.tables[0].id, 1u);
  // The grid names two columns but the row has three cells. The grid is then given up as a whole
  // and the text width, the page less both side margins, is shared out equally.
  const float w = (d.page_width - d.margin_left - d.margin_right) / 3;
  EXPECT_EQ(d.tables[1].widths, (std::vector<float>{w, w, w}));
  EXPECT_EQ(d.tables[2].id, 4u);  // the empty table used up id 3
  ASSERT_EQ(d.body.size(), 8u);   // 2 + 3 + outer, inner + trailing paragraph
  EXPECT_EQ(d.body[1].text(), "");
  // A cell without content still gets one empty paragraph, since a cell exists in the body only
  // through paragraphs that refer to it. The reference reads as table id, row, column.
  EXPECT_EQ(d.body[1].cell, (CellRef{1, 0, 1}));
  EXPECT_EQ(d.body[5].text(), "outer");
  EXPECT_EQ(d.body[6].text(), "inner");
  // The nested table is dissolved: its text becomes a further paragraph of the outer cell, with
  // the outer table's id, and d.tables gets no entry for it. Only the warning tells of the loss.
  EXPECT_EQ(d.body[6].cell, (CellRef{4, 0, 0}));
  // The body may not end inside a table, so a plain empty paragraph follows the last one.
  EXPECT_FALSE(d.body[7].cell);
  EXPECT_EQ(warning(d, ImportWarning::NestedTables), 1u);
}

TEST(DocxRead, RowsAndCellsInsideContentControlsAreKept) {
  // Forms and cover pages wrap whole rows, and single cells, in content
  // controls or custom XML; their text must not be lost.
  auto c = [](const std::string& t) { return "<w:tc><w:p><w:r><w:t>" + t + "</w:t></w:r></w:p></w:tc>"; };
  auto sdt = [](const std::string& inner) { return "<w:sdt><w:sdtPr/><w:sdtContent>" + inner + "</w:sdtContent></w:sdt>"; };
  // Four rows reached in different ways: directly, in a control, in a control within that control,
  // and in custom XML. Single cells in the first and last row are wrapped as well, so the walk has
  // to look through wrappers at both the row and the cell level.
  Document d = read_body("<w:tbl>"
                         "<w:tr>" + c("a1") + sdt(c("b1")) + "</w:tr>" +
                         sdt("<w:tr>" + c("a2") + c("b2") + "</w:tr>" + sdt("<w:tr>" + c("a3") + c("b3") + "</w:tr>")) +
                         "<w:customXml w:element=\"x\"><w:tr>" + c("a4") + "<w:customXml>" + c("b4") + "</w:customXml></w:tr></w:customXml>"
                         "</w:tbl>");
  ASSERT_EQ(d.tables.size(), 1u);
  EXPECT_EQ(d.tables[0].widths.size(), 2u);
  const char* texts[] = {"a1", "b1", "a2", "b2", "a3", "b3", "a4", "b4"};
  // Eight cells and the empty paragraph that follows a table at the end.
  ASSERT_EQ(d.body.size(), 9u);
  for (std::uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(d.body[i].text(), texts[i]);
    // Cells are numbered row by row as if no wrapper were there. For b3, i is 5, which gives row 5
    // / 2 = 2 and column 5 % 2 = 1.
    EXPECT_EQ(d.body[i].cell, (CellRef{d.tables[0].id, i / 2, i % 2})) << texts[i];
  }
}

TEST(DocxRead, Pictures) {
  const std::string png_drawing =
      "<w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"457200\"/><a:graphic><a:graphicData>"
      "<a:blip r:embed=\"rIdP\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
  // The drawing again with the other relationship, which leads to a format the reader cannot show.
  std::string emf = png_drawing;
  emf.replace(emf.find("rIdP"), 4, "rIdE");
  std::string unsized = png_drawing;
  // The length of the replaced piece is taken from the very text of the extent element. If the
  // element in png_drawing is changed, this copy has to change with it, or the cut leaves broken
  // markup.
  unsized.replace(unsized.find("<wp:extent"), std::string("<wp:extent cx=\"914400\" cy=\"457200\"/>").size(), "");
  // One target is relative and is resolved against the word folder, the other starts with a slash
  // and counts from the package root. The length 8 is given for the EMF bytes because the string
  // holds zero bytes and would otherwise end after the first byte.
  Document d = read_body("<w:p>" + png_drawing + emf + "</w:p><w:p>" + unsized + "</w:p>",
                         {{"word/_rels/document.xml.rels",
                           rels_xml(R"(<Relationship Id="rIdP" Target="media/a.png"/><Relationship Id="rIdE" Target="/word/media/b.emf"/>)")},
                          {"word/media/a.png", tiny_png()},
                          {"word/media/b.emf", std::string("\x01\0\0\0 EMF", 8)}});
  // Only the PNG leaves a run. The EMF is dropped and shows up in the count at the end of the
  // test.
  ASSERT_EQ(d.body[0].runs.size(), 1u);
  ASSERT_TRUE(d.body[0].runs[0].picture);
  // Extents are in EMU, 12700 to the point: 914400 / 12700 = 72 and 457200 / 12700 = 36.
  EXPECT_FLOAT_EQ(d.body[0].runs[0].picture->width, 72);
  EXPECT_FLOAT_EQ(d.body[0].runs[0].picture->height, 36);
  // A picture run holds one replacement character as its text, so that a picture takes up a
  // position in the paragraph like any letter.
  EXPECT_EQ(d.body[0].runs[0].text, kObjectReplacement);
  ASSERT_TRUE(d.body[1].runs[0].picture);
  // Without an extent the size has to come from the picture itself. 0.75 points is one pixel at 96
  // to the inch, 72 / 96.
  EXPECT_FLOAT_EQ(d.body[1].runs[0].picture->width, 0.75f);
  EXPECT_EQ(warning(d, ImportWarning::UnsupportedPictures), 1u);
}

// One run with an inline picture of the given width in EMU. The height is fixed, so two calls with
// the same relationship differ in their width alone.
std::string drawing(std::string_view rel, long cx) {
  return "<w:r><w:drawing><wp:inline><wp:extent cx=\"" + std::to_string(cx) +
         "\" cy=\"457200\"/><a:graphic><a:graphicData><a:blip r:embed=\"" + std::string(rel) +
         "\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

// A run's alternatives whose fallback holds two pictures are written back
// once, as they were read, not once for each picture.
TEST(DocxRead, AlternativesWithTwoPicturesAreWrittenOnce) {
  auto inline_picture = [](long cx) {
    const std::string run = drawing("rIdP", cx);
    // The opening run tag has 5 characters and the closing one 6, so 11 in all are taken off to
    // leave the bare drawing.
    return run.substr(5, run.size() - 11);  // the w:drawing, without its run
  };
  Document d = read_body("<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>x</w:t></mc:Choice>"
                         "<mc:Fallback>" + inline_picture(914400) + inline_picture(457200) +
                             "</mc:Fallback></mc:AlternateContent></w:r></w:p>",
                         {{"word/_rels/document.xml.rels", rels_xml(R"(<Relationship Id="rIdP" Target="media/a.png"/>)")},
                          {"word/media/a.png", tiny_png()}});
  // The document is saved and the main part read out of the archive again, because the doubling
  // would show in the written markup, not in the Document.
  auto saved = write_docx(d);
  ASSERT_TRUE(saved) << saved.error();
  // The span only points at the bytes in saved, so saved has to live until the last read from the
  // archive is done.
  auto reader = platform::zip::Reader::open_memory(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(saved->data()), saved->size()));
  ASSERT_TRUE(reader);
  std::string main;
  for (std::size_t i = 0; i < reader->entries().size(); ++i)
    if (reader->entries()[i].name == "word/document.xml")
      if (auto data = reader->read(i)) main.assign(data->begin(), data->end());
  std::size_t count = 0;
  // The search text begins with the opening bracket, so closing tags do not match and each block
  // counts once.
  for (auto at = main.find("<mc:AlternateContent"); at != std::string::npos; at = main.find("<mc:AlternateContent", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << main;
}

// Alternative markup: the fallback's picture, which a reader without the
// choice's extension shows; the choice's only where the fallback has none.
TEST(DocxRead, PicturesOfAlternativeMarkupComeFromTheFallback) {
  // Builds one drawing whose choice and fallback each name a relationship. An empty name puts in
  // shape properties without any picture, which stands for a branch that has none.
  auto alternative = [](std::string_view choice, std::string_view fallback) {
    auto fill = [](std::string_view rel) {
      return rel.empty() ? std::string("<pic:spPr/>") : "<pic:blipFill><a:blip r:embed=\"" + std::string(rel) + "\"/></pic:blipFill>";
    };
    return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"457200\"/><a:graphic><a:graphicData><pic:pic>"
           "<mc:AlternateContent><mc:Choice Requires=\"ma\">" + fill(choice) + "</mc:Choice><mc:Fallback>" +
           fill(fallback) + "</mc:Fallback></mc:AlternateContent></pic:pic></a:graphicData></a:graphic></wp:inline>"
           "</w:drawing></w:r></w:p>";
  };
  // In the first paragraph the choice names a PDF and the fallback the PNG, so the fallback must
  // win. In the second the fallback is bare and the picture has to come from the choice. A reader
  // that used the choice first would fail the first paragraph and raise the warning checked below.
  Document d = read_body(alternative("rIdF", "rIdP") + alternative("rIdP", ""),
                         {{"word/_rels/document.xml.rels",
                           rels_xml(R"(<Relationship Id="rIdP" Target="media/a.png"/><Relationship Id="rIdF" Target="media/logo.pdf"/>)")},
                          {"word/media/a.png", tiny_png()},
                          {"word/media/logo.pdf", "%PDF-1.4"}});
  ASSERT_EQ(d.body.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(d.body[i].runs.size(), 1u) << i;
    EXPECT_TRUE(d.body[i].runs[0].picture) << i;
  }
  EXPECT_EQ(warning(d, ImportWarning::UnsupportedPictures), 0u) << "the PDF of the choice is never read";
}

// A large part named by many drawings must not be copied once per drawing.
TEST(DocxRead, PictureUsedManyTimesIsHeldOnce) {
  std::string body;
  // Three drawings with the same part and size, then one at half the width.
  for (long cx : {914400L, 914400L, 914400L, 457200L}) body += "<w:p>" + drawing("rIdP", cx) + "</w:p>";
  Document d = read_body(body, {{"word/_rels/document.xml.rels", rels_xml(R"(<Relationship Id="rIdP" Target="media/a.png"/>)")},
                                {"word/media/a.png", tiny_png()}});
  ASSERT_EQ(d.body.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(d.body[i].runs[0].picture) << i;
  EXPECT_EQ(d.body[0].runs[0].picture, d.body[1].runs[0].picture);
  EXPECT_EQ(d.body[0].runs[0].picture, d.body[2].runs[0].picture);
  EXPECT_NE(d.body[0].runs[0].picture, d.body[3].runs[0].picture) << "another size is another picture";
  EXPECT_FLOAT_EQ(d.body[3].runs[0].picture->width, 36);
  // The fourth drawing is a picture of its own, 457200 / 12700 = 36 points wide, but its data
  // equals that of the first: only the size is kept apart, not the bytes.
  EXPECT_EQ(d.body[3].runs[0].picture->data, d.body[0].runs[0].picture->data);
}

TEST(DocxRead, PictureBytesStayWithinTheBudget) {
  // The context is filled by hand so the budget can be set to twice the size of the PNG.
  // Relationships in it map an id to the full part name, with the word folder already in front.
  docx::DocxReadContext ctx;
  ctx.parts.put("word/media/a.png", tiny_png());
  ctx.rels["rIdP"] = "word/media/a.png";
  ctx.picture_budget = 2 * tiny_png().size();
  // Widths of 1, 2 and 3 points, then 1 again. A new size is charged against the budget even
  // though the part is the same, so the third finds nothing left, while the fourth is already
  // known and is not charged.
  auto tree = docx::parse_part(document_xml("<w:p>" + drawing("rIdP", 12700) + drawing("rIdP", 25400) +
                                            drawing("rIdP", 38100) + drawing("rIdP", 12700) + "</w:p>"));
  ASSERT_TRUE(tree);
  std::vector<Paragraph> out;
  docx::read_blocks(ctx, tree->root().find("body"), std::nullopt, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].runs.size(), 3u) << "two new pictures fit, the third does not; the first again costs nothing";
  EXPECT_EQ(ctx.warnings[ImportWarning::UnsupportedPictures], 1u);
}

std::string numbered_paragraph(std::string_view num_id, int level) {
  return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" +
         std::string(num_id) + "\"/></w:numPr></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
}

TEST(DocxRead, NumberingInstancesOverlayLevelByLevel) {
  // Instance 7 is defined twice, with a different abstract numbering each time. The second
  // definition does not replace the first as a whole: it overwrites level 1, the only one it has,
  // and the other levels stay.
  const std::string numbering = std::string("<w:numbering xmlns:w=\"") + kW + "\">" +
                                "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"/>"
                                "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/></w:lvl><w:lvl w:ilvl=\"200\"/></w:abstractNum>"
                                "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"decimal\"/></w:lvl></w:abstractNum>"
                                "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"0\"/></w:num>"
                                "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"1\"/></w:num></w:numbering>";
  std::string body;
  // One paragraph for each way a level can be found: kept, overwritten, beyond the deepest level,
  // and not defined.
  for (int level : {0, 1, 200, 2}) body += numbered_paragraph("7", level);
  Document d = read_body(body, {{"word/numbering.xml", numbering}});
  ASSERT_EQ(d.body.size(), 4u);
  // One list of the file: its paragraphs share one instance.
  EXPECT_EQ(d.body[0].list, (ListInfo{ListKind::Numbered, 0, NumberFormat::ByLevel, {}, 1})) << "kept from the first abstract";
  EXPECT_EQ(d.body[1].list, (ListInfo{ListKind::Numbered, 1, NumberFormat::Decimal, {}, 1})) << "replaced by the second";
  // The level is looked up as written and brought down to 8 only afterwards. Level 200 finds its
  // entry in the first abstract and so is numbered; cut to 8 before the lookup it would find none
  // and come out as a bullet, as level 2 does.
  EXPECT_EQ(d.body[2].list, (ListInfo{ListKind::Numbered, 8}));
  EXPECT_EQ(d.body[3].list, (ListInfo{ListKind::Bullet, 2})) << "a level no abstract defines";
}

// Many instances of an abstract numbering with all 256 levels must cost
// memory in proportion to the file, not 256 entries per instance.
TEST(DocxRead, ManyNumberingInstancesStaySmall) {
  std::string numbering = std::string("<w:numbering xmlns:w=\"") + kW + "\"><w:abstractNum w:abstractNumId=\"0\">";
  // Levels 0 to 255. Copied into each of the 50000 instances below, they would make 12.8 million
  // entries from a file that names each level just once.
  for (int k = 0; k < 256; ++k) numbering += "<w:lvl w:ilvl=\"" + std::to_string(k) + "\"/>";
  numbering += "</w:abstractNum>";
  for (int n = 1; n <= 50000; ++n)
    numbering += "<w:num w:numId=\"" + std::to_string(n) + "\"><w:abstractNumId w:val=\"0\"/></w:num>";
  numbering += "</w:numbering>";
  // Uses the last instance and the last level, so the result is right only if the instances were
  // read to the end and still lead to their abstract. Level 255 is then shown as 8.
  Document d = read_body(numbered_paragraph("50000", 255), {{"word/numbering.xml", numbering}});
  EXPECT_EQ(d.body[0].list, (ListInfo{ListKind::Numbered, 8}));
}

// Empty paragraphs cost bytes in the file and hundreds of bytes in memory:
// a document beyond the bound is refused, not cut.
TEST(DocxRead, TooManyParagraphsAreRefused) {
  std::string body;
  body.reserve(7 * (docx::kMaxParagraphs + 1));
  // The loop runs up to and including the bound, so there is exactly one paragraph too many. An
  // empty paragraph is six characters, which the seven reserved for each cover.
  for (std::size_t i = 0; i <= docx::kMaxParagraphs; ++i) body += "<w:p/>";
  auto d = read_docx(docx_with_body(body));
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "Das Dokument hat zu viele Abs\xC3\xA4tze, um es zu \xC3\xB6" "ffnen.");
}

TEST(DocxRead, ParagraphBoundCoversCellsAndPageBreaks) {
  // Each row pairs a body with the number of paragraphs it would make. Empty cells count, since
  // each gets a paragraph, and three page breaks turn one source paragraph into four.
  const std::pair<std::string, std::size_t> rows[] = {
      {"<w:p/><w:p/><w:p/>", 3},
      {"<w:p/><w:p/><w:p/><w:p/>", 4},
      {"<w:tbl><w:tr><w:tc/><w:tc/><w:tc/><w:tc/></w:tr></w:tbl>", 4},
      {"<w:p><w:r><w:t>a</w:t><w:br w:type=\"page\"/><w:t>b</w:t><w:br w:type=\"page\"/><w:t>c</w:t>"
       "<w:br w:type=\"page\"/><w:t>d</w:t></w:r></w:p>", 4},
  };
  for (const auto& [body, paragraphs] : rows) {
    docx::DocxReadContext ctx;
    // A bound of 3 in place of the real one keeps the bodies short. This is why read_blocks is
    // called directly: the context has to be set up before the reading.
    ctx.max_paragraphs = 3;
    auto tree = docx::parse_part(document_xml(body));
    ASSERT_TRUE(tree);
    std::vector<Paragraph> out;
    docx::read_blocks(ctx, tree->root().find("body"), std::nullopt, out);
    EXPECT_LE(out.size(), 3u) << body;
    // Exactly at the bound is still allowed and only the paragraph after it sets the flag. The
    // output never grows past the bound, so the flag is what tells a full document from a refused
    // one.
    EXPECT_EQ(ctx.too_many_paragraphs, paragraphs > 3) << body;
  }
}

TEST(DocxRead, PageSetupHeaderFooterWatermark) {
  // The margins try out number forms: negative, not finite, hexadecimal and with an exponent. The
  // footer reference has no type and has to count as the default one, while the first-page header
  // has an id without a relationship.
  const std::string sect =
      "<w:sectPr><w:headerReference w:type=\"first\" r:id=\"rIdF\"/><w:headerReference w:type=\"default\" r:id=\"rIdH\"/>"
      "<w:footerReference r:id=\"rIdFt\"/><w:pgSz w:w=\"16838\" w:h=\"11906\"/>"
      "<w:pgMar w:top=\"-1440\" w:right=\"inf\" w:bottom=\"0x10\" w:left=\"1e2\"/><w:pgBorders><w:top w:val=\"single\" w:sz=\"4\"/></w:pgBorders></w:sectPr>";
  // A header with nothing but two watermark shapes, one of text and one of a picture. The second
  // has spaces around the colon in its style, which must not keep the height from being read. The
  // picture's id rId1 belongs to the header's own relationships, not to those of the main part.
  const std::string hdr =
      std::string("<w:hdr xmlns:w=\"") + kW +
      "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" xmlns:v=\"urn:schemas-microsoft-com:vml\">"
      "<w:p><w:r><w:pict><v:shape id=\"PowerPlusWaterMarkObject\"><v:textpath string=\"ENTWURF &amp; mehr\"/></v:shape></w:pict>"
      "<w:pict><v:shape id=\"WordPictureWatermark7\" style=\"width:415.5pt; height : 233.25pt\"><v:imagedata r:id=\"rId1\" gain=\"1\"/>"
      "</v:shape></w:pict></w:r></w:p></w:hdr>";
  const std::string ftr = std::string("<w:ftr xmlns:w=\"") + kW + "\"><w:p><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p></w:ftr>";
  auto bytes = zip_of({{"word/document.xml",
                        document_xml("<w:p><w:r><w:t>x</w:t></w:r></w:p>" + sect, "<w:background w:color=\"FFFFFE\"/>")},
                       {"word/_rels/document.xml.rels",
                        rels_xml(R"(<Relationship Id="rIdH" Target="header1.xml"/><Relationship Id="rIdFt" Target="footer1.xml"/>)")},
                       {"word/header1.xml", hdr},
                       {"word/_rels/header1.xml.rels", rels_xml(R"(<Relationship Id="rId1" Target="media/w.png"/>)")},
                       {"word/media/w.png", tiny_png()},
                       {"word/footer1.xml", ftr},
                       {"docProps/core.xml",
                        R"(<cp:coreProperties xmlns:cp="c" xmlns:dc="d"><dc:title>  Bericht  </dc:title><dc:creator>Ana</dc:creator></cp:coreProperties>)"}});
  auto read = read_docx(bytes);
  ASSERT_TRUE(read) << read.error();
  const Document& d = *read;
  // 16838 / 20 = 841.9 and 11906 / 20 = 595.3, the landscape form of A4.
  EXPECT_NEAR(d.page_width, 841.9f, 0.01f);
  EXPECT_NEAR(d.page_height, 595.3f, 0.01f);
  // A negative margin counts by its size: 1440 / 20 = 72. The left one, 1e2, is read as 100 and
  // gives 5 points, and inf on the right is passed over, which leaves the preset 70.87 points, or
  // 2.5 cm.
  EXPECT_FLOAT_EQ(d.margin_top, 72);
  EXPECT_FLOAT_EQ(d.margin_left, 5);
  EXPECT_NEAR(d.margin_right, 70.87f, 0.01f);
  EXPECT_TRUE(d.page_border);
  EXPECT_EQ(d.page_color, (Rgb{0xFF, 0xFF, 0xFE}));
  // The spaces around the title in the core properties are trimmed.
  EXPECT_EQ(d.title, "Bericht");
  EXPECT_EQ(d.author, "Ana");
  EXPECT_TRUE(d.header.empty());  // only a watermark
  EXPECT_EQ(d.watermark_text, "ENTWURF & mehr");
  ASSERT_TRUE(d.watermark_picture);
  EXPECT_TRUE(d.watermark_picture->washout);
  EXPECT_FLOAT_EQ(d.watermark_picture->picture->width, 415.5f);
  EXPECT_FLOAT_EQ(d.watermark_picture->picture->height, 233.25f);
  ASSERT_EQ(d.footer.size(), 1u);
  // The blanks around the instruction do not keep the field from being known.
  EXPECT_EQ(d.footer[0].runs[0].field, FieldKind::Page);
  // The first-page header is passed over and counted; the watermark shapes are not.
  EXPECT_EQ(d.import_notes, (std::vector<ImportNote>{{static_cast<std::uint8_t>(ImportWarning::Sections), 1}}));
}

// The first part of a large body: its first paragraphs, never a table cut
// in two, with the page setup of the body's last section and the footer,
// and without the notes, which count the whole; a small body, or a large
// one of few paragraphs, is read whole as always.
TEST(DocxRead, AFirstPartOfALargeBodyHoldsItsFirstParagraphs) {
  const std::string sect =
      "<w:sectPr><w:footerReference r:id=\"rIdFt\"/><w:pgSz w:w=\"16838\" w:h=\"11906\"/></w:sectPr>";
  const std::string ftr =
      std::string("<w:ftr xmlns:w=\"") + kW + "\"><w:p><w:r><w:t>Fu\xC3\x9F</w:t></w:r></w:p></w:ftr>";
  // An empty section argument stands for the usual section properties, so a case has to name its
  // own only when it needs others.
  auto package = [&](const std::string& body, const std::string& section = "") {
    return zip_of({{"word/document.xml", document_xml(body + (section.empty() ? sect : section))},
                   {"word/_rels/document.xml.rels", rels_xml(R"(<Relationship Id="rIdFt" Target="footer1.xml"/>)")},
                   {"word/footer1.xml", ftr}});
  };
  // The number at the start makes each paragraph's text different, so a paragraph that was lost,
  // doubled or moved shows up when the first part is compared with the whole.
  auto paragraphs = [](std::size_t n, std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
      out += "<w:p><w:r><w:t>" + std::to_string(i) + " " + std::string(bytes, 'x') + "</w:t></w:r></w:p>";
    return out;
  };
  const std::string table =
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>b</w:t></w:r></w:p></w:tc>"
      "</w:tr></w:tbl>";
  // A comment reference is something the reader counts in its notes. Put at the very front, it
  // lies within the first part too, and so shows that a cut reading leaves out even the notes it
  // came across.
  const std::string comment = "<w:p><w:r><w:t>c</w:t></w:r><w:r><w:commentReference w:id=\"1\"/></w:r></w:p>";
  // Markup a scan for the first blocks' end must not take for a block.
  const std::string lookalikes = "<!-- <w:p> --><w:p><w:bookmarkStart w:id=\"0\" w:name=\"a>b\"/><w:r><w:t>x&lt;</w:t>"
                                 "</w:r></w:p>";
  struct Case {
    const char* name;
    std::string body;
    bool cut;
    std::size_t paragraphs;  // of the first part
    std::string section = "";  // other section properties
  };
  // The bound is 200 paragraphs. In the table case 1 + 198 come first, the table begins as the
  // 200th and is read to its end, giving 201, and the empty paragraph after it makes 202. In the
  // case with the section's change, an empty section lies nested in the real one; a search from
  // the end that took the inner one would lose the page size and the footer.
  const std::vector<Case> cases = {
      {"large", comment + lookalikes + paragraphs(20'000, 60), true, 200},
      {"large, its section's change last", comment + paragraphs(20'000, 60), true, 200,
       "<w:sectPr><w:footerReference r:id=\"rIdFt\"/><w:pgSz w:w=\"16838\" w:h=\"11906\"/>"
       "<w:sectPrChange w:id=\"9\"><w:sectPr/></w:sectPrChange></w:sectPr>"},
      // (and the empty paragraph that follows a table at the end)
      {"a table at the bound", comment + paragraphs(198, 60) + table + paragraphs(20'000, 60), true, 202},
      {"small", comment + paragraphs(300, 60), false, 301},
      {"large, of few paragraphs", comment + paragraphs(3, 1u << 20), false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = package(c.body, c.section);
    auto whole = read_docx(bytes);
    ASSERT_TRUE(whole) << whole.error();
    // Starts as the opposite of what is expected, so the check passes only if the reader has
    // written the value itself.
    bool cut = !c.cut;
    auto first = read_docx(bytes, {.first_paragraphs = 200, .cut = &cut});
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(first->body.size(), c.paragraphs);
    // The last paragraph is left out of the comparison: where a table ends the first part, it is
    // the added empty one, which has no counterpart in the whole document.
    for (std::size_t i = 0; i + 1 < first->body.size() && i < whole->body.size(); ++i)
      ASSERT_EQ(first->body[i].text(), whole->body[i].text()) << i;
    EXPECT_NEAR(first->page_width, 841.9f, 0.01f);
    ASSERT_EQ(first->footer.size(), 1u);
    EXPECT_EQ(first->footer[0].text(), "Fu\xC3\x9F");
    EXPECT_EQ(warning(*whole, ImportWarning::Comments), 1u);
    if (c.cut) {
      EXPECT_TRUE(first->import_notes.empty());
      EXPECT_GT(whole->body.size(), first->body.size());
    } else {
      EXPECT_EQ(first->import_notes, whole->import_notes);
      EXPECT_EQ(first->body.size(), whole->body.size());
    }
  }
  // A reading asked to stop gives up.
  std::atomic<bool> stop{true};
  auto stopped = read_docx(package(paragraphs(20'000, 60)), {.stop = &stop});
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error(), "");
}

TEST(DocxRead, MarginsThatLeaveNoTextAreShrunk) {
  // Sizes far out of range on both sides: a huge width, a negative height, margins of 20000 points
  // above and below and 250000 at the left, and indents of billions. The checks ask for bounds and
  // not exact values, so the way the reader shrinks them may change as long as some room for text
  // is left.
  Document d = read_body(
      "<w:sectPr><w:pgSz w:w=\"1e30\" w:h=\"-5\"/><w:pgMar w:top=\"400000\" w:bottom=\"400000\" w:left=\"5000000\" "
      "w:right=\"1\"/></w:sectPr><w:p><w:pPr><w:ind w:left=\"9e9\" w:firstLine=\"-9e9\"/></w:pPr></w:p>");
  EXPECT_LE(d.page_width, 14400.0f);
  EXPECT_GE(d.page_height, 36.0f);
  EXPECT_GT(d.page_width - d.margin_left - d.margin_right, 0.0f);
  EXPECT_GT(d.page_height - d.margin_top - d.margin_bottom, 0.0f);
  const float text = d.page_width - d.margin_left - d.margin_right;
  // The indent must leave part of the line free, and a first line hanging out to the left may not
  // start more than one text width before the margin.
  EXPECT_LT(d.body[0].indent_left, text);
  EXPECT_GE(d.body[0].indent_left + d.body[0].indent_first, -text);
}

// Style names are lower-cased with the full case mapping, not ASCII only.
TEST(DocxRead, StyleNamesLowerCasedBeyondAscii) {
  // The German names for the bullet list and the second heading, in capitals. With ASCII
  // lower-casing the two umlauts would stay capitals and neither name would be known. The second
  // literal is split because B and E are hex digits and would run into the escape; the H in the
  // first is none.
  const std::string styles = std::string("<w:styles xmlns:w=\"") + kW + "\">" +
                             "<w:style w:type=\"paragraph\" w:styleId=\"A\"><w:name w:val=\"AUFZ\xC3\x84HLUNGSZEICHEN\"/></w:style>"
                             "<w:style w:type=\"paragraph\" w:styleId=\"U\"><w:name w:val=\"\xC3\x9C" "BERSCHRIFT 2\"/></w:style>"
                             "</w:styles>";
  Document d = read_body("<w:p><w:pPr><w:pStyle w:val=\"A\"/></w:pPr></w:p><w:p><w:pPr><w:pStyle w:val=\"U\"/></w:pPr></w:p>",
                         {{"word/styles.xml", styles}});
  EXPECT_EQ(d.body[0].list, (ListInfo{ListKind::Bullet, 0}));
  EXPECT_EQ(d.body[1].style, ParagraphStyle::Heading2);
}

TEST(DocxRead, StylesGiveDefaultFont) {
  // Sizes are in half points. The defaults say 21, or 10.5 points, but the default paragraph style
  // says 24 and goes before them, which gives 12. The font is named only by its theme role, so it
  // has to be looked up as the minor font of the theme part.
  const std::string styles = std::string("<w:styles xmlns:w=\"") + kW +
                             "\"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/><w:sz w:val=\"21\"/>"
                             "</w:rPr></w:rPrDefault></w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"N\">"
                             "<w:rPr><w:sz w:val=\"24\"/></w:rPr></w:style></w:styles>";
  const std::string theme =
      R"(<a:theme xmlns:a="x"><a:majorFont><a:latin typeface="Cambria"/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:theme>)";
  Document d = read_body("", {{"word/styles.xml", styles}, {"word/theme/theme1.xml", theme}});
  EXPECT_EQ(d.font, "Calibri");
  EXPECT_EQ(d.font_size, 12.0f);
}

}  // namespace
}  // namespace vantrel_doc

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vantrel/doc/invariants.hpp"

namespace vantrel_doc {
namespace {

// The fuzz seeds open as sound documents, and so do their saved forms.
TEST(DocxRead, FuzzSeedsOpenSoundly) {
  namespace fs = std::filesystem;
  // Goes two levels up from the test data path and from there into the fuzz folder, so the seeds
  // are the very files the fuzzer starts from, not copies.
  const fs::path dir = fs::path(QUENLOFT_TEST_DATA).parent_path().parent_path() / "fuzz" / "docx_corpus";
  std::size_t seen = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Binary mode keeps the ZIP bytes as they are on platforms that would otherwise convert line
    // ends.
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto d = read_docx(bytes.str());
    ASSERT_TRUE(d) << e.path() << ": " << d.error();
    EXPECT_EQ(check_invariants(*d), std::vector<std::string>{}) << e.path();
    // The second round checks the writer: what it makes of a sound document must be readable and
    // sound again.
    auto again = read_docx(*write_docx(*d));
    ASSERT_TRUE(again);
    EXPECT_EQ(check_invariants(*again), std::vector<std::string>{}) << e.path();
    ++seen;
  }
  // Without this count an empty folder would pass without a single check. It has to be raised or
  // lowered together with the number of seeds.
  EXPECT_EQ(seen, 3u);
}

// Parts are inflated only when needed: a damaged entry that nothing uses
// does not stop the document; a damaged picture counts as one that cannot
// be shown; a damaged main document refuses with the ZIP reader's message.
TEST(DocxRead, DamagedEntries) {
  // Entries are stored without compression so that the marker lies in the archive as plain bytes.
  // Changing its first letter to X keeps each length and offset valid, but the entry no longer
  // fits the checksum written for it.
  auto damaged = [](test::Parts parts) {
    platform::zip::Writer w;
    for (const auto& [name, text] : parts) (void)w.add(name, text, platform::zip::Method::Stored);
    auto b = w.finish();
    std::string bytes(b->begin(), b->end());
    for (std::size_t at = bytes.find("SPOILED"); at != std::string::npos; at = bytes.find("SPOILED", at + 1)) bytes[at] = 'X';
    return bytes;
  };
  const std::string picture =
      "<w:p><w:r><w:drawing><a:blip r:embed=\"rIdP\"/></w:drawing></w:r><w:r><w:t>t</w:t></w:r></w:p>";
  const std::string rels = test::rels_xml(R"(<Relationship Id="rIdP" Target="media/a.png"/>)");
  // The two spoiled entries are ones the document does not refer to, so the reading must succeed
  // with its picture in place.
  auto unused = read_docx(damaged({{"word/document.xml", test::document_xml(picture)},
                                   {"word/_rels/document.xml.rels", rels},
                                   {"word/media/a.png", test::tiny_png()},
                                   {"word/vbaProject.bin", "SPOILED"},
                                   {"xl/other.bin", "SPOILED"}}));
  ASSERT_TRUE(unused) << unused.error();
  EXPECT_TRUE(unused->body[0].runs[0].picture);
  // The marker is appended behind the PNG, so the picture's entry fails while the main part and
  // its relationships are whole. The picture's run is dropped, the text beside it stays, and one
  // note is left.
  auto used = read_docx(damaged({{"word/document.xml", test::document_xml(picture)},
                                 {"word/_rels/document.xml.rels", rels},
                                 {"word/media/a.png", test::tiny_png() + "SPOILED"}}));
  ASSERT_TRUE(used) << used.error();
  EXPECT_EQ(texts(used->body), (std::vector<std::string>{"t"}));
  EXPECT_EQ(used->import_notes, (std::vector<ImportNote>{{13, 1}}));
  auto main = read_docx(damaged({{"word/document.xml", test::document_xml("<w:p><w:r><w:t>SPOILED</w:t></w:r></w:p>")}}));
  ASSERT_FALSE(main);
  EXPECT_FALSE(main.error().empty());
  // The message must be neither the one for damaged XML, which begins with these words, nor the
  // one for a file that is no archive. The check keeps to that and leaves the ZIP reader free in
  // its wording.
  EXPECT_FALSE(main.error().starts_with("Das Dokument"));
  EXPECT_NE(main.error(), "Die Datei ist kein Word-Dokument (.docx).");
}

}  // namespace
}  // namespace vantrel_doc
