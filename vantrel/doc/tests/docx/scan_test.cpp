// The import warning scan, run properties and the reader's small helpers.

#include <gtest/gtest.h>

#include "vantrel/doc/docx/read_context.hpp"
#include "vantrel/doc/docx/run_props.hpp"
#include "vantrel/doc/docx/warning_scan.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_doc::docx {
namespace {

using test::kW;

// Gives the fragment a root that binds the prefixes the cases use. The mc and x prefixes get
// made-up names: x:rect must therefore not pass for a VML shape, while the AlternateContent case
// has to work without the real compatibility namespace.
std::string wrap(const std::string& inner) {
  return std::string("<w:body xmlns:w=\"") + kW +
         "\" xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
         "xmlns:mc=\"m\" xmlns:x=\"other\">" +
         inner + "</w:body>";
}

// Each call scans with a new context, so counts can't carry over from one case to the next, and
// with no outer field open at the root.
std::map<ImportWarning, std::uint64_t> scan(const std::string& inner) {
  DocxReadContext ctx;
  auto tree = parse_part(wrap(inner));
  EXPECT_TRUE(tree) << tree.error().message;
  std::vector<std::string> fields;
  scan_unsupported(ctx, tree->root(), false, fields);
  return ctx.warnings;
}

// Spells a field as Word stores it in separate runs: begin, instruction, separate, result, end.
// What is passed as inside lands between separate and end, so a field given there is met while the
// outer one is still open. The instruction goes in unescaped and must already be valid XML text.
std::string complex_field(const std::string& instr, const std::string& inside = "") {
  return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>" + instr +
         "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + inside +
         "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

TEST(DocxScan, CountsByKind) {
  using W = ImportWarning;
  // The whole map is compared, so a kind left out here must be absent from the result, not present
  // with zero. Counts are per element: three tables inside one another give 2, since the outermost
  // has no cell above it, and a deletion inside an insertion gives 2 tracked changes.
  struct Case {
    std::string xml;
    std::map<W, std::uint64_t> expected;
  } cases[] = {
      {"<w:p>" + complex_field(" DATE \\@ d.M.yyyy") + "</w:p>", {{W::Fields, 1}}},
      {"<w:p>" + complex_field(" PAGE ") + "</w:p>", {}},
      {"<w:p>" + complex_field("TOC \\o", complex_field(" PAGEREF _Toc1 \\h ")) + "</w:p>", {}},
      {"<w:p>" + complex_field(" PAGEREF _Toc1 ") + "</w:p>", {{W::Fields, 1}}},
      {"<w:p><w:fldSimple w:instr=\"DATE\"/><w:fldSimple w:instr=\"NUMPAGES\"/><w:fldSimple/></w:p>", {{W::Fields, 1}}},
      {"<w:sdt><w:sdtPr><w:docPartObj/></w:sdtPr></w:sdt><w:sdt><w:sdtPr><w:text/></w:sdtPr></w:sdt>", {{W::ContentControls, 1}}},
      {"<v:shape><v:textpath/></v:shape><v:shape><v:imagedata/></v:shape><v:rect/><x:rect/>", {{W::Shapes, 1}}},
      {"<w:tbl><w:tr><w:tc><w:tbl><w:tr><w:tc><w:tbl/></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl>", {{W::NestedTables, 2}}},
      {"<w:gridSpan w:val=\"2\"/><w:gridSpan w:val=\"1\"/><w:vMerge w:val=\"restart\"/><w:vMerge/>", {{W::MergedCells, 2}}},
      {"<w:sectPr><w:cols w:num=\"2\"/><w:titlePg w:val=\"false\"/></w:sectPr><w:p><w:pPr><w:sectPr/></w:pPr></w:p>"
       "<w:titlePg w:val=\"off\"/>",
       {{W::Sections, 2}}},  // text columns are laid out and kept
      {"<mc:AlternateContent><mc:Choice><w:commentReference/></mc:Choice><mc:Fallback><w:commentReference/><v:rect/>"
       "</mc:Fallback></mc:AlternateContent>",
       {{W::Comments, 1}}},
      {"<w:ins><w:del/></w:ins><w:footnoteReference/><w:endnoteReference/><c:chart/><w:chart/><w:oMath/>",
       {{W::TrackedChanges, 2}, {W::Notes, 2}, {W::Objects, 1}, {W::Equations, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(scan(c.xml), c.expected) << c.xml;
}

TEST(DocxScan, FieldWords) {
  // Leading white space is skipped and the word is put in upper case, so instructions compare the
  // same however they were typed.
  EXPECT_EQ(field_first_word("  hyperlink \"x\""), "HYPERLINK");
  EXPECT_EQ(field_first_word("\xE3\x80\x80page"), "PAGE");  // ideographic space is white space
  EXPECT_TRUE(field_supported("   ", {}));
  EXPECT_FALSE(field_supported("REF x", {}));
  // The second argument lists the instructions of the fields around this one: REF alone is
  // unsupported, but within a table of contents it is accepted.
  EXPECT_TRUE(field_supported("REF x", {"toc \\o"}));
}

// Reads the inside of a w:rPr on top of base, the formatting already in force. Without a context
// from the caller an empty local one serves, so cases with theme fonts or character styles have to
// pass a filled one.
RunFormat props(const std::string& rpr, RunFormat base = {}, DocxReadContext* use = nullptr) {
  DocxReadContext local;
  DocxReadContext& ctx = use ? *use : local;
  auto tree = parse_part(std::string("<w:rPr xmlns:w=\"") + kW + "\">" + rpr + "</w:rPr>");
  EXPECT_TRUE(tree);
  return read_run_props(ctx, tree->root(), std::move(base));
}

TEST(DocxRunProps, Table) {
  DocxReadContext ctx;
  ctx.theme_major_font = "Cambria";
  ctx.theme_minor_font = "Calibri";
  ctx.character_styles["S"] = "strong";
  // The literal name wins over the theme reference beside it; with the theme preferred this would
  // be Calibri.
  EXPECT_EQ(props(R"(<w:rFonts w:ascii="Arial" w:asciiTheme="minorHAnsi"/>)", {}, &ctx).font, std::optional<SharedText>("Arial"));
  EXPECT_EQ(props(R"(<w:rFonts w:hAnsiTheme="majorHAnsi"/>)", {}, &ctx).font, std::optional<SharedText>("Cambria"));
  EXPECT_FALSE(props(R"(<w:rFonts w:eastAsia="MS Mincho"/>)", {}, &ctx).font);
  // Sizes are stored in half points: 21 is 10.5 points. The next two results are held within
  // limits: 0.5 is raised to 1, and 2500 is lowered to 1638.
  EXPECT_EQ(props(R"(<w:sz w:val="21"/>)").size, 10.5f);
  EXPECT_EQ(props(R"(<w:sz w:val="1"/>)").size, 1.0f);
  EXPECT_EQ(props(R"(<w:sz w:val="5000"/>)").size, 1638.0f);
  EXPECT_FALSE(props(R"(<w:sz w:val="nan"/>)").size);
  EXPECT_FALSE(props(R"(<w:sz w:val="inf"/>)").size);
  EXPECT_FALSE(props(R"(<w:sz w:val="0x1p4"/>)").size);
  RunFormat lit;
  lit.highlight = Rgb{1, 2, 3};
  // An explicit none takes away an inherited highlight, whereas the white shading below leaves it
  // in place.
  EXPECT_FALSE(props(R"(<w:highlight w:val="none"/>)", lit).highlight);
  EXPECT_EQ(props(R"(<w:shd w:fill="FFFFFF"/>)", lit).highlight, lit.highlight);
  EXPECT_EQ(props(R"(<w:shd w:fill="auto"/>)").highlight, std::nullopt);
  EXPECT_EQ(props(R"(<w:shd w:fill="FFFF00"/>)").highlight, (Rgb{0xFF, 0xFF, 0}));
  EXPECT_EQ(props(R"(<w:highlight w:val="darkCyan"/><w:shd w:fill="FF0000"/>)").highlight, (Rgb{0, 0x80, 0x80}));
  EXPECT_FALSE(props(R"(<w:u w:val="none"/>)").underline);
  // For underline, 0 is not an off value, as the attribute names a line style; for bold it is.
  EXPECT_TRUE(props(R"(<w:u w:val="0"/>)").underline);
  for (auto off : {"0", "off", "none", "false"})
    EXPECT_FALSE(props(std::string(R"(<w:b w:val=")") + off + R"("/>)").bold) << off;
  EXPECT_TRUE(props(R"(<w:b w:val="on"/>)").bold);
  EXPECT_TRUE(props(R"(<w:rStyle w:val="S"/>)", {}, &ctx).bold);
  EXPECT_FALSE(props(R"(<w:rStyle w:val="S"/><w:b w:val="false"/>)", {}, &ctx).bold);
  EXPECT_TRUE(props(R"(<w:dstrike/>)").strike);
  // An explicit strike settles the matter, so the double strike can't turn it on again.
  EXPECT_FALSE(props(R"(<w:strike w:val="0"/><w:dstrike/>)").strike);
  EXPECT_EQ(props(R"(<w:vertAlign w:val="superscript"/>)").vert_align, VertAlign::Superscript);
  EXPECT_EQ(props(R"(<w:spacing w:val="-10"/><w:color w:val="auto"/>)").spacing, -0.5f);
}

TEST(DocxHelpers, Numbers) {
  EXPECT_EQ(parse_decimal("-12.5"), -12.5f);
  EXPECT_EQ(parse_decimal("+3"), 3.0f);
  EXPECT_EQ(parse_decimal("1e2"), 100.0f);
  EXPECT_EQ(parse_decimal(".5"), 0.5f);
  // The whole text must be a number: a leftover, a bare exponent or a space at either end gives no
  // value instead of the part that could be read. A value too large fails as well, while one too
  // small becomes 0 below.
  for (auto bad : {"", "inf", "-Infinity", "nan", "0x10", "1e", "1.2.3", " 1", "1 ", "1e999", "--1"})
    EXPECT_FALSE(parse_decimal(bad)) << bad;
  EXPECT_EQ(parse_decimal("1e-999"), 0.0f);
  EXPECT_EQ(parse_u8("+255"), 255);
  EXPECT_FALSE(parse_u8("256"));
  EXPECT_FALSE(parse_u8("+"));
  EXPECT_FALSE(parse_u8("-1"));
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  EXPECT_FALSE(parse_u32("4294967296"));
}

TEST(DocxHelpers, CssLength) {
  const std::string style = "position:absolute;width:415.5pt;height:233.25pt";
  EXPECT_EQ(css_length(style, "width"), 415.5f);
  EXPECT_EQ(css_length(style, "height"), 233.25f);
  EXPECT_EQ(css_length("width:2in", "width"), 144.0f);
  // The first declaration of the name decides; its unknown unit isn't passed over in favour of the
  // 3pt after it.
  EXPECT_FALSE(css_length("width:2em;width:3pt", "width"));
  // A bare number counts as pixels at 96 to the inch: 100 × 72 / 96 = 75 points.
  EXPECT_EQ(css_length("width:100", "width"), 75.0f);
  EXPECT_FALSE(css_length("height:1pt", "width"));
}

TEST(DocxHelpers, PixelSizes) {
  const std::string png = test::tiny_png();
  auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  EXPECT_EQ(picture_pixel_size(bytes(png)), (std::pair<std::uint32_t, std::uint32_t>{1, 1}));
  // GIF stores width and height low byte first: 40 01 is 0x0140 = 320, C8 00 is 200. The explicit
  // length keeps the zero bytes, at which a C string would end.
  EXPECT_EQ(picture_pixel_size(bytes(std::string("GIF89a\x40\x01\xC8\x00\x00", 11))),
            (std::pair<std::uint32_t, std::uint32_t>{320, 200}));
  EXPECT_FALSE(picture_pixel_size(bytes(std::string("GIF89a\x40\x01\xC8\x00", 10))));
  // APP0 segment of 16 bytes, then a baseline frame header of 3 × 2 pixels.
  std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
  // The frame header gives height before width, high byte first: 00 02, then 00 03, hence the pair
  // 3, 2. The segment states 17 bytes and stops after 11, which doesn't hinder reading the size.
  jpeg += std::string("\xFF\xC0\x00\x11\x08\x00\x02\x00\x03\x03\x01\x22\x00", 13);
  EXPECT_EQ(picture_pixel_size(bytes(jpeg)), (std::pair<std::uint32_t, std::uint32_t>{3, 2}));
  EXPECT_FALSE(picture_pixel_size(bytes("BM......................")));
}

TEST(DocxHelpers, RelationshipsAndLists) {
  DocxReadContext ctx;
  ctx.parts.put("word/_rels/document.xml.rels",
                test::rels_xml(R"(<Relationship Id="a" Target="media/x.png"/><Relationship Id="b" Target="/word/y.png"/>)"
                               R"(<Relationship Id="c" Target="../z.png"/><Relationship Id="d" Target="http://x/?a&amp;b" TargetMode="External"/>)"
                               R"(<Relationship Target="none"/>)"));
  // Relative targets resolve from the part's folder, as the package format has it.
  RelMap rels = read_relationships(ctx, "word/document.xml");
  // A leading slash starts at the package root, and ../ climbs out of word. The external target
  // stays as written once its entity is decoded, and the entry without an Id is dropped.
  EXPECT_EQ(rels, (RelMap{{"a", "word/media/x.png"}, {"b", "word/y.png"}, {"c", "z.png"}, {"d", "http://x/?a&b"}}));
  EXPECT_TRUE(read_relationships(ctx, "word/missing.xml").empty());
  ctx.parts.put("doc/_rels/main.xml.rels", test::rels_xml(R"(<Relationship Id="s" Target="styles.xml"/>)"));
  EXPECT_EQ(read_relationships(ctx, "doc/main.xml"), (RelMap{{"s", "doc/styles.xml"}}));
  ctx.numbering["3"].set(0, true);
  EXPECT_EQ(list_kind_for(ctx, "3", 0), (ListInfo{ListKind::Numbered, 0, NumberFormat::ByLevel, {}, 1}));
  // An unknown numbering falls back to a bullet, and level 12 is brought down to 8, the last of
  // Word's nine levels. An id of 0, below, means no list.
  EXPECT_EQ(list_kind_for(ctx, "9", 12), (ListInfo{ListKind::Bullet, 8}));
  EXPECT_FALSE(list_kind_for(ctx, "0", 0));
}

}  // namespace
}  // namespace vantrel_doc::docx

namespace vantrel_doc::docx {
namespace {

// Each element is looked at once: a shape learns on the way up whether a
// text path or picture lay below it, a table on the way down whether a cell
// lies above it. Deep nesting over many elements stays linear.
TEST(DocxScan, NestedShapesAndTablesInOnePass) {
  EXPECT_EQ(scan("<v:rect><v:shape><v:textpath/></v:shape></v:rect><v:rect/>"),
            (std::map<ImportWarning, std::uint64_t>{{ImportWarning::Shapes, 1}}))
      << "a carrier below the inner shape is below the outer one too";
  EXPECT_EQ(scan("<v:rect><v:oval/><v:imagedata/></v:rect>"),
            (std::map<ImportWarning, std::uint64_t>{{ImportWarning::Shapes, 1}}))
      << "the oval has nothing below it";
  EXPECT_EQ(scan("<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:tbl/>"), (std::map<ImportWarning, std::uint64_t>{}))
      << "a table after a cell has closed is not nested";

  // 450 cells and 450 shapes nest around 20000 sibling tables. Searching the ancestors of each
  // table could take 900 × 20000 = 18 million steps.
  std::string deep, leaves;
  for (int i = 0; i < 450; ++i) deep += "<w:tc><v:rect>";
  for (int i = 0; i < 20000; ++i) leaves += "<w:tbl/>";
  std::string closing;
  for (int i = 0; i < 450; ++i) closing += "</v:rect></w:tc>";
  // The text path sits in the innermost shape, after the tables, so it has to clear all 450 shapes
  // around it.
  auto counts = scan(deep + leaves + "<v:textpath/>" + closing);
  EXPECT_EQ(counts[ImportWarning::NestedTables], 20000u);
  EXPECT_EQ(counts.count(ImportWarning::Shapes), 0u);
}

}  // namespace
}  // namespace vantrel_doc::docx
