// The DOCX writer: package layout, parts, body XML, and write-read-write.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

#include "shared/platform/xml.hpp"
#include "shared/platform/zip.hpp"
#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/docx/write_body.hpp"
#include "vantrel/doc/tests/builders.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;
using namespace docx;

// names keeps the archive's order and would show a part stored twice; parts, keyed by name, keeps
// the last copy.
struct Package {
  std::vector<std::string> names;
  std::map<std::string, std::string> parts;
};

// Opens the archive from memory through a view of bytes and copies each part into a string before
// the reader goes away. The index of an entry serves both for its name and for its data.
Package unpack(const std::string& bytes) {
  Package p;
  auto reader = platform::zip::Reader::open_memory(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(reader);
  for (std::size_t i = 0; i < reader->entries().size(); ++i) {
    p.names.push_back(reader->entries()[i].name);
    auto data = reader->read(i);
    EXPECT_TRUE(data);
    p.parts[p.names.back()] = std::string(data->begin(), data->end());
  }
  return p;
}

// Writes, unpacks and parses the XML and relationship parts on the way, so each test that goes
// through here also checks that they are well-formed, whatever else it looks for.
Package write(const Document& d) {
  auto bytes = write_docx(d);
  EXPECT_TRUE(bytes) << bytes.error();
  Package p = unpack(*bytes);
  for (const auto& [name, text] : p.parts) {
    if (name.ends_with(".xml") || name.ends_with(".rels")) {
      EXPECT_TRUE(platform::xml::parse_tree(text)) << name << " does not parse";
    }
  }
  return p;
}

// Gives the XML of a single paragraph without a package around it. Context and state are new at
// each call, so the result doesn't depend on earlier paragraphs.
std::string para_xml(const Paragraph& p) {
  PackageWriteState package;
  Document d;
  DocxWriteContext ctx(package, d);
  std::uint32_t state = 0;
  return write_paragraph(ctx, p, state);
}

std::vector<std::uint8_t> png_bytes() {
  const std::string png = tiny_png();
  return {png.begin(), png.end()};
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

TEST(DocxWrite, Escaping) {
  EXPECT_EQ(escape_xml_text("a&<>\"'\t\n\r"), "a&amp;&lt;&gt;&quot;'\t\n\r");
  // The length of 6 takes in the zero byte in the middle and the one that ends the literal. XML
  // 1.0 can't hold these control characters, not even as references, so they are dropped.
  EXPECT_EQ(escape_xml_text(std::string("x\x01y\0z", 6)), "xyz");
  // U+FFFE and U+FFFF are well-formed UTF-8 but not allowed in XML, so they go, while ä and the
  // emoji stay. The literals are split because a hex escape would swallow the b and c that follow.
  EXPECT_EQ(escape_xml_text("a\xEF\xBF\xBE" "b\xEF\xBF\xBF" "c\xC3\xA4\xF0\x9F\x98\x80"), "abc\xC3\xA4\xF0\x9F\x98\x80");
  // Broken UTF-8 is dropped: the stray C3 goes but the bracket after it stays, then an encoded
  // surrogate and a lone FF go.
  EXPECT_EQ(escape_xml_text("bad\xC3(\xED\xA0\x80\xFF"), "bad(");
}

TEST(DocxWrite, NumbersAndRounding) {
  EXPECT_EQ(round_i64(20.5f), 21);
  EXPECT_EQ(round_i64(-20.5f), -21);
  // Converting such floats directly would be undefined, so NaN becomes 0 and values out of range
  // stop at the limits.
  EXPECT_EQ(round_i64(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(round_i64(1e30f), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(round_i64(-1e30f), std::numeric_limits<std::int64_t>::min());
  // 1795856703 is 20785 full days and 32703 seconds, which is 09:05:03; the fields are padded to
  // two digits. The next value is the last second of a leap day, and a time before 1970 is raised
  // to the epoch.
  EXPECT_EQ(format_utc(1795856703), "2026-11-28T09:05:03Z");
  EXPECT_EQ(format_utc(1709251199), "2024-02-29T23:59:59Z");
  EXPECT_EQ(format_utc(-5), "1970-01-01T00:00:00Z");
}

TEST(DocxWrite, ParagraphProperties) {
  EXPECT_EQ(para_xml(Paragraph::empty()), "<w:p><w:pPr></w:pPr></w:p>");
  Paragraph big = Paragraph::empty();
  // An empty paragraph writes no run that could carry its size, so the size goes to the paragraph
  // mark: 14 points are 28 half points.
  big.runs[0].format.size = 14;
  EXPECT_EQ(para_xml(big), R"(<w:p><w:pPr><w:rPr><w:sz w:val="28"/><w:szCs w:val="28"/></w:rPr></w:pPr></w:p>)");

  RunFormat f;
  // 10.25 points are 20.5 half points, rounded to 21; a spacing of -0.5 is -10 twentieths.
  f.size = 10.25f;
  f.spacing = -0.5f;
  f.font = SharedText("A\"B");
  Paragraph p = para({run("x", f)});
  // Lengths are multiplied by 20: 36 gives 720, and a first line of -18 turns into a hanging
  // indent of 360, as firstLine takes no negative value. Line spacing counts in 240ths of a line,
  // so 1.15 gives 276.
  p.indent_left = 36;
  p.indent_first = -18;
  p.line_spacing = 1.15f;
  p.space_before = 12;
  const std::string xml = para_xml(p);
  EXPECT_TRUE(contains(xml, R"(<w:sz w:val="21"/>)")) << xml;
  EXPECT_TRUE(contains(xml, R"(<w:spacing w:val="-10"/>)"));
  EXPECT_TRUE(contains(xml, R"(<w:ind w:left="720" w:hanging="360"/>)"));
  EXPECT_TRUE(contains(xml, R"(<w:spacing w:before="240" w:line="276" w:lineRule="auto"/>)"));
  // A line height takes the place of the line spacing, which is still set to 1.15: 12.5 × 20 =
  // 250, in twentieths of a point now.
  p.line_height = LineHeight{12.5f, true};
  EXPECT_TRUE(contains(para_xml(p), R"(<w:spacing w:before="240" w:line="250" w:lineRule="exact"/>)"));
  p.line_height->exact = false;
  EXPECT_TRUE(contains(para_xml(p), R"(<w:spacing w:before="240" w:line="250" w:lineRule="atLeast"/>)"));
  p.line_height.reset();
  EXPECT_TRUE(contains(xml, R"(w:ascii="A&quot;B" w:hAnsi="A&quot;B" w:cs="A&quot;B")"));
  // Zero is written out, not left out, so it can override an indent from a style.
  p.indent_first = 0;
  EXPECT_TRUE(contains(para_xml(p), R"(<w:ind w:left="720" w:firstLine="0"/>)"));

  // Tabs and line breaks become elements of their own and cut the text into pieces. The second
  // string is joined from two parts, as the d would otherwise become part of the hex escape.
  Paragraph t = para({run("a\tb\n"), run(std::string("c\x01") + "d", bold())});
  EXPECT_EQ(para_xml(t),
            R"(<w:p><w:pPr></w:pPr><w:r><w:t xml:space="preserve">a</w:t><w:tab/><w:t xml:space="preserve">b</w:t><w:br/></w:r>)"
            R"(<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">cd</w:t></w:r></w:p>)");
  EXPECT_EQ(para_xml(para({run("\t\t")})), R"(<w:p><w:pPr></w:pPr><w:r><w:tab/><w:tab/></w:r></w:p>)");
}

TEST(DocxWrite, FieldsIncludingEmptyOnes) {
  TextRun r = run("3");
  // The run's own text is written as the field's stored result, which a reader can show without
  // working out the page.
  r.field = FieldKind::Page;
  const std::string xml = para_xml(para({r}));
  EXPECT_TRUE(contains(xml, R"(<w:instrText xml:space="preserve"> PAGE </w:instrText>)"));
  EXPECT_TRUE(contains(xml, "<w:r><w:t>3</w:t></w:r>"));
  // A run without text still counts when it holds a field; skipping it as empty would lose the
  // page count.
  TextRun empty = run("");
  empty.field = FieldKind::NumPages;
  const std::string e = para_xml(para({empty}));
  EXPECT_TRUE(contains(e, " NUMPAGES ")) << e;
  EXPECT_TRUE(contains(e, R"(<w:fldChar w:fldCharType="end"/>)"));
}

// A task list keeps which tasks were done: bullets whose level shows a text
// of its own (a box, a crossed box, a dash, Symbol's dot) are read with
// that text and font, shown as the font maps it, and written back as read;
// the program's own bullets stay the program's.
TEST(DocxWrite, BulletsOfTheirOwnKeepTheirTextAndFont) {
  auto level = [](int ilvl, const std::string& text, const std::string& font) {
    return fmt::format(R"(<w:lvl w:ilvl="{}"><w:numFmt w:val="bullet"/><w:lvlText w:val="{}"/>{}</w:lvl>)", ilvl, text,
                       font.empty() ? std::string()
                                    : fmt::format(R"(<w:rPr><w:rFonts w:ascii="{0}" w:hAnsi="{0}"/></w:rPr>)", font));
  };
  // Four list ids, each one higher than its definition: 1 holds the open box, 2 the crossed one, 3
  // private codes of the symbol fonts, and 4 bullets that match the program's own.
  const std::string numbering =
      std::string(R"(<w:numbering xmlns:w=")") + kW + R"(">)" +
      R"(<w:abstractNum w:abstractNumId="0">)" + level(0, "\u2610", "MS Gothic") + level(1, "o", "Courier New") +
      "</w:abstractNum>" + R"(<w:abstractNum w:abstractNumId="1">)" + level(0, "\u2612", "MS Gothic") +
      "</w:abstractNum>" + R"(<w:abstractNum w:abstractNumId="2">)" + level(0, "\uF0B7", "Symbol") +
      level(1, "\uF0FC", "Wingdings") + "</w:abstractNum>" + R"(<w:abstractNum w:abstractNumId="3">)" +
      level(0, "\u2022", "") + level(1, "\u25E6", "Arial") + "</w:abstractNum>" +
      R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)"
      R"(<w:num w:numId="3"><w:abstractNumId w:val="2"/></w:num><w:num w:numId="4"><w:abstractNumId w:val="3"/></w:num>)"
      "</w:numbering>";
  auto item = [](const char* text, int num, int ilvl) {
    return fmt::format(R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="{}"/><w:numId w:val="{}"/></w:numPr></w:pPr>)"
                       R"(<w:r><w:t>{}</w:t></w:r></w:p>)",
                       ilvl, num, text);
  };
  const std::string body = item("todo", 1, 0) + item("sub", 1, 1) + item("done", 2, 0) + item("dot", 3, 0) +
                           item("tick", 3, 1) + item("plain", 4, 0) + item("plain2", 4, 1);
  auto first = read_docx(docx_with_body(body, {{"word/numbering.xml", numbering}}));
  ASSERT_TRUE(first) << first.error();
  // text is what the file holds, label what is shown. F0B7 in Symbol is a private code, so it's
  // shown as an ordinary dot, and F0FC in Wingdings becomes a tick. For the program's own bullets
  // text and font stay empty, even where the file names Arial.
  struct Expected {
    bool own;
    std::string text, font, label;
  };
  const Expected expected[] = {
      {true, "\u2610", "MS Gothic", "\u2610"},  {true, "o", "Courier New", "o"},
      {true, "\u2612", "MS Gothic", "\u2612"},  {true, "\uF0B7", "Symbol", "\u2022"},
      {true, "\uF0FC", "Wingdings", "\u2714"},  {false, "", "", "\u2022"},
      {false, "", "", "\u25E6"},
  };
  // Holds the document to the same expectations after reading and after saving. A failed assertion
  // leaves this lambda, not the test.
  auto check = [&](const Document& d, const char* when) {
    ASSERT_GE(d.body.size(), std::size(expected)) << when;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      const auto& list = d.body[i].list;
      ASSERT_TRUE(list) << when << " " << i;
      EXPECT_EQ(list->kind, ListKind::Bullet) << when << " " << i;
      EXPECT_EQ(list->own_bullet, expected[i].own) << when << " " << i;
      EXPECT_EQ(list->pattern.str(), expected[i].text) << when << " " << i;
      EXPECT_EQ(list->bullet_font.str(), expected[i].font) << when << " " << i;
      EXPECT_EQ(bullet_label(*list), expected[i].label) << when << " " << i;
    }
  };
  check(*first, "read");
  EXPECT_NE(first->body[0].list->instance, first->body[2].list->instance) << "the two lists stay two";
  Package p = write(*first);
  // The part must hold the private codes themselves; with the shown label saved in their place,
  // the symbol font would no longer match its text.
  const std::string& saved = p.parts["word/numbering.xml"];
  for (const char* text : {"\u2610", "\u2612", "\uF0B7", "\uF0FC"})
    EXPECT_TRUE(contains(saved, fmt::format(R"(<w:lvlText w:val="{}"/>)", text))) << text;
  EXPECT_TRUE(contains(saved, R"(<w:rFonts w:ascii="Wingdings" w:hAnsi="Wingdings")")) << saved;
  auto again = read_docx(*write_docx(*first));
  ASSERT_TRUE(again) << again.error();
  check(*again, "saved and read again");
}

TEST(DocxWrite, ListsAndHyperlinks) {
  auto numbered = [](std::string text, ParagraphStyle s = ParagraphStyle::Normal) {
    Paragraph p = para(std::move(text));
    p.list = ListInfo{ListKind::Numbered, 0};
    p.style = s;
    return p;
  };
  Paragraph bullet = para("b");
  bullet.list = ListInfo{ListKind::Bullet, 1};
  // The first two items share list 2; plain text ends it, so the next item gets 3. The bullet uses
  // 1 and doesn't interrupt, so the item after it carries on with 3. Both headings share 4 across
  // the document, but a heading ends the list before it, as does the table cell: hence 5 and 6.
  Document d = doc_of({numbered("1"), numbered("2"), para("plain"), numbered("3"), bullet, numbered("4"),
                       numbered("H", ParagraphStyle::Heading1), numbered("5"), cell_para("c", 1, 0, 0), numbered("6"),
                       numbered("H2", ParagraphStyle::Heading2),
                       para({run("a", linked("https://x.org/?a&b")), run("b", linked("https://x.org/?a&b", bold())),
                             run("c"), run("d", linked("#Intro"))}),
                       para({run("e", linked("https://x.org/?a&b"))})});
  Package p = write(d);
  const std::string& doc = p.parts["word/document.xml"];
  // Collects the ids in document order; 16 is the length of the searched text, opening quote
  // included.
  auto num_ids = [&] {
    std::vector<std::string> ids;
    for (std::size_t at = doc.find("<w:numId w:val=\""); at != std::string::npos; at = doc.find("<w:numId w:val=\"", at + 1))
      ids.push_back(doc.substr(at + 16, doc.find('"', at + 16) - at - 16));
    return ids;
  }();
  EXPECT_EQ(num_ids, (std::vector<std::string>{"2", "2", "3", "1", "3", "4", "5", "6", "4"}));
  const std::string& numbering = p.parts["word/numbering.xml"];
  // Each id handed out needs its w:num, or a paragraph would refer to a list that doesn't exist.
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(contains(numbering, "<w:num w:numId=\"" + std::to_string(n) + "\">")) << n;
  // A target that starts with # leads inside the document and becomes an anchor, which needs no
  // relationship.
  EXPECT_TRUE(contains(doc, R"(<w:hyperlink w:anchor="Intro" w:history="1">)"));
  std::size_t shared = 0;
  // Neighbouring runs with the same target share one element although one of them is bold; the
  // last paragraph opens its own with the same relationship id.
  for (std::size_t at = doc.find(R"(<w:hyperlink r:id="rId10" w:history="1">)"); at != std::string::npos;
       at = doc.find(R"(<w:hyperlink r:id="rId10" w:history="1">)", at + 1))
    ++shared;
  EXPECT_EQ(shared, 2u);  // one group of two runs, and the last paragraph
  const std::string& rels = p.parts["word/_rels/document.xml.rels"];
  EXPECT_TRUE(contains(rels, R"(Target="https://x.org/?a&amp;b" TargetMode="External")"));
  EXPECT_FALSE(contains(rels, "rId11"));
}

// Header, footer and body draw numbering instances from one allocator, and
// the numbering part declares every one of them.
TEST(DocxWrite, ListsInHeaderAndFooterAreDeclared) {
  auto numbered = [](std::string text) {
    Paragraph p = para(std::move(text));
    p.list = ListInfo{ListKind::Numbered, 0};
    return p;
  };
  Document d = doc_of({numbered("body")});
  d.header = ParagraphList{numbered("kopf")};
  d.footer = ParagraphList{numbered("fuss")};
  Package p = write(d);
  auto num_id = [](const std::string& xml) {
    const auto at = xml.find("<w:numId w:val=\"") + 16;
    return xml.substr(at, xml.find('"', at) - at);
  };
  const std::string a = num_id(p.parts["word/document.xml"]), b = num_id(p.parts["word/header1.xml"]),
                    c = num_id(p.parts["word/footer1.xml"]);
  // The bullets take id 1, so numbered lists start at 2.
  EXPECT_EQ(a, "2");
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
  for (const auto& n : {a, b, c})
    EXPECT_TRUE(contains(p.parts["word/numbering.xml"], "<w:num w:numId=\"" + n + "\">")) << n;
}

TEST(DocxWrite, MinimalPackage) {
  Package p = write(Document{});
  // An empty document gets no header, footer or media part, but styles, numbering and settings are
  // still there. The order is checked as well as the names.
  EXPECT_EQ(p.names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                                               "word/document.xml", "word/_rels/document.xml.rels", "word/styles.xml",
                                               "word/numbering.xml", "word/settings.xml"}));
  const std::string& doc = p.parts["word/document.xml"];
  EXPECT_TRUE(contains(doc, R"(<w:pgSz w:w="11906" w:h="16838"/>)")) << doc;
  const std::string& styles = p.parts["word/styles.xml"];
  // These are half points, so the styles hold sizes of 28, 14, 18, 12 and 10 points.
  for (auto z : {"56", "28", "36", "24", "20"}) EXPECT_TRUE(contains(styles, std::string("<w:sz w:val=\"") + z + "\"/>")) << z;
  EXPECT_TRUE(contains(p.parts["word/numbering.xml"], R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)"));
  EXPECT_TRUE(contains(p.parts["docProps/core.xml"], "<dc:creator></dc:creator>"));
}

TEST(DocxWrite, StylesFollowTheDefaultSize) {
  Document d;
  d.font_size = 12;
  // The page is wider than high, so the writer adds the orientation: 841.89 × 20 rounds to 16838,
  // 595.28 × 20 to 11906.
  d.page_width = 841.89f;
  d.page_height = 595.28f;
  d.title = "A & B";
  Package p = write(d);
  const std::string& styles = p.parts["word/styles.xml"];
  EXPECT_TRUE(contains(styles, R"(<w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:cs="Arial"/><w:sz w:val="24"/>)"));
  EXPECT_TRUE(contains(styles, R"(w:styleId="Title"><w:name w:val="Title"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:spacing w:before="0" w:after="80" w:line="240" w:lineRule="auto"/></w:pPr><w:rPr><w:color w:val="1F3A5F"/><w:sz w:val="60"/>)"));
  EXPECT_TRUE(contains(styles, R"(<w:b/><w:color w:val="1F3A5F"/><w:sz w:val="38"/>)"));
  EXPECT_TRUE(contains(p.parts["word/document.xml"], R"(<w:pgSz w:w="16838" w:h="11906" w:orient="landscape"/>)"));
  EXPECT_TRUE(contains(p.parts["docProps/core.xml"], "<dc:title>A &amp; B</dc:title>"));
}

// A document of the program's own styles is saved in its own language.
TEST(DocxWrite, TheDocumentsLanguage) {
  for (const auto& [language, lang] : {std::pair{"en-US", R"(<w:lang w:val="en-US"/>)"},
                                      std::pair{"pl-PL", R"(<w:lang w:val="pl-PL"/>)"}, std::pair{"", ""}}) {
    Document d;
    d.language = language;
    Package p = write(d);
    const std::string& styles = p.parts["word/styles.xml"];
    // With no language the element must be missing altogether, and reading back then gives an
    // empty language again.
    EXPECT_EQ(contains(styles, "<w:lang"), *language != 0) << language;
    if (*lang) { EXPECT_TRUE(contains(styles, lang)) << styles; }
    auto back = read_docx(*write_docx(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->language, language);
  }
}

TEST(DocxWrite, PicturesAndMedia) {
  // The size is in points; drawings count 12700 units to the point, so 100 × 50 becomes 1270000 ×
  // 635000.
  auto pic = Picture::from_bytes(png_bytes(), 100, 50);
  TextRun r = run(std::string(kObjectReplacement));
  r.picture = pic;
  // One picture is used three times, twice in the body and once in the footer: the drawing ids run
  // on across the parts up to 3, but the bytes are stored once.
  Document d = doc_of({para({r, run("x"), r})});
  d.footer = ParagraphList{para({r})};
  Package p = write(d);
  const std::string& doc = p.parts["word/document.xml"];
  EXPECT_TRUE(contains(doc, R"(<wp:extent cx="1270000" cy="635000"/>)"));
  EXPECT_TRUE(contains(doc, R"(<wp:docPr id="1" name="Bild 1"/>)"));
  EXPECT_TRUE(contains(doc, R"(<wp:docPr id="2" name="Bild 2"/>)"));
  EXPECT_TRUE(contains(p.parts["word/footer1.xml"], R"(<wp:docPr id="3" name="Bild 3"/>)"));
  const std::string media = fmt::format("word/media/image-{:016x}.png", pic->hash);
  EXPECT_EQ(p.names.back(), media);
  EXPECT_EQ(std::count_if(p.names.begin(), p.names.end(), [](const std::string& n) { return n.starts_with("word/media/"); }), 1);

  // A different picture with the same hash keeps its own bytes under its own name.
  auto clash = std::make_shared<Picture>(*pic);
  // The copy keeps the old hash while its data grows by a byte, which makes a collision without
  // having to find one.
  clash->data.push_back(0);
  TextRun c = run(std::string(kObjectReplacement));
  c.picture = clash;
  Package q = write(doc_of({para({r, c})}));
  ASSERT_TRUE(q.parts.contains(media));
  const std::string second = fmt::format("word/media/image-{:016x}-2.png", pic->hash);
  ASSERT_TRUE(q.parts.contains(second));
  EXPECT_EQ(q.parts[second].size(), pic->data.size() + 1);
}

TEST(DocxWrite, HeaderWatermarks) {
  Document d;
  // The watermark lives in the header, so it makes the writer add a header part although the
  // document has no header text; the footer isn't affected.
  d.watermark_text = "ENTWURF";
  Package p = write(d);
  ASSERT_TRUE(p.parts.contains("word/header1.xml"));
  EXPECT_FALSE(p.parts.contains("word/footer1.xml"));
  EXPECT_TRUE(contains(p.parts["word/header1.xml"], R"(<w:p><w:pPr></w:pPr><w:r><w:pict><v:shapetype id="_x0000_t136")"));
  // A text watermark needs no relationship, but the header's relationship part is written all the
  // same, with nothing in it.
  EXPECT_TRUE(contains(p.parts["word/_rels/header1.xml.rels"], R"(relationships"></Relationships>)"));
  EXPECT_TRUE(contains(p.parts["word/document.xml"], R"(<w:headerReference w:type="default" r:id="rId-header"/>)"));
  EXPECT_TRUE(contains(p.parts["[Content_Types].xml"], "/word/header1.xml"));

  auto pic = Picture::from_bytes(png_bytes(), 415.5f, 233.25f);
  d.watermark_picture = WatermarkPicture{pic, true};
  Package q = write(d);
  // Sizes are written to one decimal, so 233.25 ends as 233.2, and that is what is read back
  // below.
  EXPECT_TRUE(contains(q.parts["word/header1.xml"], "width:415.5pt;height:233.2pt"));
  EXPECT_TRUE(contains(q.parts["word/header1.xml"], R"(<v:imagedata r:id="rId10" o:title="" gain="19661f" blacklevel="22938f"/>)"));

  auto back = read_docx(*write_docx(d));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->watermark_text, "ENTWURF");
  ASSERT_TRUE(back->watermark_picture);
  EXPECT_TRUE(back->watermark_picture->washout);
  EXPECT_FLOAT_EQ(back->watermark_picture->picture->height, 233.2f);
  // The watermark is read into its own fields; left in the header as well, it would be written
  // twice on the next save.
  EXPECT_TRUE(back->header.empty());
}

TEST(DocxWrite, TablesWithoutDefinition) {
  // Table 7 has no definition, and its cells jump from column 0 to 5. With no widths known the
  // grid stays empty and a cell falls back to 2000, that is 100 points.
  Document d = doc_of({cell_para("a", 7, 0, 0), cell_para("b", 7, 0, 5), para("")});
  const std::string doc = write(d).parts["word/document.xml"];
  EXPECT_TRUE(contains(doc, "<w:tblGrid></w:tblGrid>"));
  EXPECT_TRUE(contains(doc, R"(<w:tcW w:w="2000" w:type="dxa"/>)"));
}

// Write, read, write: the second package equals the first except for the
// timestamps, and the read document equals the written one.
TEST(DocxWrite, RoundTrip) {
  Document d;
  d.title = "Bericht";
  d.author = "Ana";
  d.font = SharedText("Liberation Serif");
  d.font_size = 12;
  d.page_width = 612;
  d.page_height = 792;
  // Lengths travel in twentieths of a point: values on that grid survive.
  d.margin_left = 54;
  // This value lies on the grid: 54.05 × 20 = 1081. By contrast 54.03 would come back as 54.05.
  d.margin_right = 54.05f;
  d.margin_top = 72;
  d.margin_bottom = 36.5f;
  d.header_distance = 30;
  d.footer_distance = 28.5f;
  d.page_color = Rgb{0xEE, 0xEE, 0xFF};
  d.page_border = true;
  RunFormat rich;
  rich.bold = rich.italic = rich.underline = rich.strike = rich.small_caps = true;
  rich.size = 13;
  rich.color = Rgb{0x12, 0x34, 0x56};
  rich.highlight = Rgb{0xFF, 0xFF, 0};
  rich.spacing = 1.5f;
  rich.vert_align = VertAlign::Superscript;
  rich.font = SharedText("Courier New");
  Paragraph h = Paragraph::with_style(ParagraphStyle::Heading1, "Titel");
  Paragraph l = para("Punkt");
  l.list = ListInfo{ListKind::Numbered, 2};
  l.line_height = LineHeight{14.5f, false};  // heights in points, at least and exact
  Paragraph end = para("Ende");
  end.line_height = LineHeight{9, true};
  Paragraph tabs = para({run("a\tb\nc", rich), run(" Link", linked("https://example.org/")), run(" Anker", linked("#Intro"))});
  tabs.tabs = {{100, TabAlign::Right, true}};
  tabs.space_after = 6;
  tabs.line_spacing = 1.5f;
  tabs.indent_left = 10;
  tabs.indent_first = -5;
  tabs.align = Alignment::Justify;
  tabs.page_break_before = true;
  auto pic = Picture::from_bytes(png_bytes(), 30, 20);
  TextRun picture = run(std::string(kObjectReplacement));
  picture.picture = pic;
  TextRun page = run("1");
  page.field = FieldKind::Page;
  // The four cells with table id 1 form a 2 × 2 table that belongs to the definition below, and a
  // paragraph follows so that the table isn't last.
  d.body = ParagraphList{h, l, tabs, para({run("Bild "), picture}), cell_para("x", 1, 0, 0), cell_para("y", 1, 0, 1),
                         cell_para("z", 1, 1, 0), cell_para("", 1, 1, 1), end};
  d.tables = {TableDef{{100, 200}, 1}};
  d.footer = ParagraphList{para({run("Seite "), page})};
  d.header = ParagraphList{para("Kopf")};

  auto first = write_docx(d);
  ASSERT_TRUE(first);
  auto back = read_docx(*first);
  ASSERT_TRUE(back) << back.error();
  EXPECT_TRUE(back->import_notes.empty());
  // The picture comes back as an equal record, not the same pointer.
  Document expected = d;
  Document got = *back;
  EXPECT_EQ(got.body[3].runs[1].picture->data, pic->data);
  EXPECT_FLOAT_EQ(got.body[3].runs[1].picture->width, 30);
  got.body[3].runs[1].picture = pic;
  // Of the package beyond the model a file of the program's own holds only
  // its settings and properties.
  ASSERT_TRUE(got.package);
  EXPECT_TRUE(got.package->parts.empty());
  EXPECT_TRUE(got.package->document_relationships.empty());
  // The built document has no package, so the one read is removed before the two are compared as a
  // whole.
  got.package = {};
  ASSERT_EQ(got.body.size(), expected.body.size());
  // Paragraphs are compared one at a time first, so that a failure names the one that differs.
  for (std::size_t i = 0; i < got.body.size(); ++i) EXPECT_EQ(got.body[i], expected.body[i]) << i;
  EXPECT_EQ(got.header, expected.header);
  EXPECT_EQ(got.footer, expected.footer);
  EXPECT_EQ(got.tables, expected.tables);
  EXPECT_EQ(got, expected);
  // Saves what was read, not got, whose picture and package were changed for the comparison.
  auto second = write_docx(*back);
  ASSERT_TRUE(second);
  Package a = unpack(*first), b = unpack(*second);
  EXPECT_EQ(a.names, b.names);
  for (const auto& name : a.names)
    if (name != "docProps/core.xml") { EXPECT_EQ(a.parts[name], b.parts[name]) << name; }
}

}  // namespace
}  // namespace vantrel_doc
