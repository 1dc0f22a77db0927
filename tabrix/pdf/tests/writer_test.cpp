/*
 * Checks the PDF writer against exact expected text: number and colour formatting, string escaping
 * and widths, the byte layout of a serialized file, and page sizes. The tests share no state and
 * use literal inputs, so a change of output format means changing the literals here.
 */
#include "tabrix/pdf/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tabrix/pdf/sheet_pdf.hpp"

namespace tabrix_pdf {
namespace {

TEST(PdfWriter, Numbers) {
  struct Row {
    float x;
    const char* text;
  };
  // The edge rows: -0.004 rounds to 0 and loses its minus sign, NaN is written as 0, and 1e30
  // stops at the largest signed 64-bit integer read as hundredths.
  for (const Row& row : std::vector<Row>{{42.5197f, "42.52"}, {7.0f, "7"}, {-0.004f, "0"}, {-2.5f, "-2.5"},
                                          {0.3f, "0.3"}, {12.05f, "12.05"}, {0.25f, "0.25"}, {595.28f, "595.28"},
                                          {std::nanf(""), "0"}, {1e30f, "92233720368547758.07"}}) {
    EXPECT_EQ(pdf_num(row.x), row.text) << row.x;
  }
  // A channel is divided by 255 and keeps three decimals: 128 / 255 = 0.50196 gives 0.502.
  EXPECT_EQ(pdf_rgb(Rgb{110, 110, 115}), "0.431 0.431 0.451");
  EXPECT_EQ(pdf_rgb(Rgb{0, 255, 128}), "0.000 1.000 0.502");
}

TEST(PdfWriter, TextsAndWidths) {
  EXPECT_EQ(pdf_text_op("a(b)\\c"), "(a\\(b\\)\\\\c) Tj");
  EXPECT_EQ(pdf_escape("\u00e4"), "\\344");
  EXPECT_EQ(pdf_escape("\u4e2d"), "?");
  EXPECT_EQ(pdf_escape("\u20ac\u201e\u2026\u2013\u2014\u2122\u0152\u2212\t"), "\\200\\204\\205\\226\\227\\231\\214- ");
  // The euro sign advances by its own width, as the font draws it: no gap after it.
  EXPECT_EQ(pdf_text_op("\u20ac"), "(\\200) Tj");
  EXPECT_EQ(pdf_text_op("5 \u20ac netto"), "(5 \\200 netto) Tj");
  EXPECT_FLOAT_EQ(pdf_text_width("Hello", false, 10), 22.78f);
  EXPECT_FLOAT_EQ(pdf_text_width("Hello", true, 10), 24.45f);
  EXPECT_FLOAT_EQ(pdf_text_width("\u20ac", false, 10), 5.56f);
  EXPECT_FLOAT_EQ(pdf_text_width("\u4e2d", false, 10), pdf_text_width("?", false, 10));
  EXPECT_TRUE(fits_win_ansi("Grüße, 5 €"));
  EXPECT_FALSE(fits_win_ansi("Ağaç"));
}

TEST(PdfWriter, FileStructure) {
  PdfFile file;
  file.width = 595.28f;
  file.height = 841.89f;
  file.contents = {"0 0 m\n"};
  const std::string pdf = serialize_pdf(file);
  EXPECT_TRUE(pdf.starts_with("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n"));
  EXPECT_NE(pdf.find("/MediaBox [0 0 595.28 841.89]"), std::string::npos);
  // The two header lines take 9 + 6 bytes, so object 1 starts at offset 15. The ten entries are
  // the free entry 0 and nine objects.
  EXPECT_NE(pdf.find("xref\n0 10\n0000000000 65535 f \n0000000015 00000 n \n"), std::string::npos);
  EXPECT_NE(pdf.find("trailer\n<< /Size 10 /Root 1 0 R /Info 7 0 R >>"), std::string::npos);
  EXPECT_NE(pdf.find("9 0 obj\n<< /Length 6 >>\nstream\n0 0 m\nendstream\nendobj\n"), std::string::npos);
  EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
  SheetPdfOptions letter;
  letter.paper = 1;
  EXPECT_EQ(page_geometry(letter).width, 612.0f);
  letter.landscape = 1;
  EXPECT_EQ(page_geometry(letter).width, 792.0f);
  EXPECT_EQ(page_geometry(letter).height, 612.0f);
}

}  // namespace
}  // namespace tabrix_pdf
