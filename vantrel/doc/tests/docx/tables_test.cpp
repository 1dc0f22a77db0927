// Word tables read with what decides their look (cells' margins, rows'
// heights, the table's place) and saved back as read, in the body and in
// headers and footers.

#include <gtest/gtest.h>

#include "vantrel/doc/docx.hpp"
#include "vantrel/doc/tests/docx/docx_builders.hpp"

namespace vantrel_doc {
namespace {

using namespace test;

const std::string kTwoCells =
    "<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>left"
    "</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>right</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>";

// A file whose default header holds `header` (the inside of w:hdr).
std::string with_header(const std::string& body, const std::string& header) {
  return zip_of({{"word/document.xml",
                  document_xml(body + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/></w:sectPr>")},
                 {"word/_rels/document.xml.rels", rels_xml(R"(<Relationship Id="rIdH" Target="header1.xml"/>)")},
                 {"word/header1.xml", std::string("<w:hdr xmlns:w=\"") + kW + "\">" + header + "</w:hdr>"}});
}

TEST(DocxTables, AHeadersTableStaysATableWhenSaved) {
  auto d = read_docx(with_header("<w:p><w:r><w:t>body</w:t></w:r></w:p>", kTwoCells));
  ASSERT_TRUE(d) << d.error();
  ASSERT_EQ(d->header.size(), 3u);
  ASSERT_TRUE(d->header[1].cell);
  EXPECT_EQ(d->header[1].cell->col, 1u);
  auto bytes = write_docx(*d);
  ASSERT_TRUE(bytes);
  auto back = read_docx(*bytes);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->header.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(back->header[i].cell) << i;
    EXPECT_EQ(back->header[i].cell->col, d->header[i].cell->col);
    EXPECT_EQ(back->header[i].text(), d->header[i].text());
  }
  const std::uint32_t id = back->header[0].cell->table;
  auto def = std::find_if(back->tables.begin(), back->tables.end(), [&](const TableDef& t) { return t.id == id; });
  ASSERT_NE(def, back->tables.end());
  EXPECT_EQ(def->widths, (std::vector<float>{100, 150}));
}

}  // namespace
}  // namespace vantrel_doc
