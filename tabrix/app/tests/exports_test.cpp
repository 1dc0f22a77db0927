/*
 * Checks reading CSV text into a workbook and writing CSV and PDF out of one. A workbook is
 * wrapped in a SheetDoc, whose results are then read by sheet, row and column, counted from zero,
 * or handed to an exporter. Number formats and formulas depend on the language, so the CSV tests
 * set it before they import. Where qpdf and pdftotext are installed, they examine the PDF as
 * independent readers.
 */
#include "tabrix/app/exports.hpp"

#include <gtest/gtest.h>

#include "tabrix/app/sample.hpp"
#include "tabrix/app/sheet_doc.hpp"
#include "tabrix/app/tests/test_support.hpp"
#include "tabrix/app/translate.hpp"
#include "tabrix/kern/base/language.hpp"
#include "tabrix/kern/calc/recalc.hpp"
#include "tabrix/kern/workbook/clip.hpp"

namespace tabrix_app {
namespace {

// A leading UTF-8 mark is dropped. In the second case FC and DF don't form valid UTF-8, so the
// bytes are read as code page 1252, where 80 is the euro sign and 96 an en dash.
TEST(TabrixAppExports, CsvBytesAreDecoded) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e", "Grüße"},
      {"Gr\xFC\xDF" "e \x80 \x96", "Grüße € –"},
      {"\x81", "\xEF\xBF\xBD"},  // unassigned in code page 1252
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_csv_bytes(c.bytes), c.text);
}

TEST(TabrixAppExports, CsvRoundTrip) {
  tabrix_kern::ScopedUiLanguage german(tabrix_kern::UiLanguage::German);
  const std::uint8_t saved = ui_language_byte();
  set_ui_language(Language::German);
  SheetDoc doc(
      import_csv_counted("Name;Wert;Notiz\n\"Meier; Anna\";3,5;\"sagt \"\"hallo\"\"\"\r\nB;=B2*2;\n", "Liste", 2026)
          .workbook);
  EXPECT_EQ(doc.workbook.sheets[0].name, "Liste");
  // Row 2, column 1 is B3: 3,5 read with a decimal comma, times 2, gives 7.
  EXPECT_EQ(tabrix_kern::cell_value(doc.results, doc.workbook, 0, 2, 1).as_number(), 7);
  // The formula goes out as its value 7, and bare line feeds of the input come back as CRLF.
  EXPECT_EQ(export_csv(doc.workbook, doc.results, 0),
            "\xEF\xBB\xBFName;Wert;Notiz\r\n\"Meier; Anna\";3,5;\"sagt \"\"hallo\"\"\"\r\nB;7;\r\n");
  set_ui_language_byte(saved);
}

TEST(TabrixAppExports, TheDelimiterIsTheOneTheFirstLineUsesMost) {
  tabrix_kern::ScopedUiLanguage english(tabrix_kern::UiLanguage::English);
  for (std::string text : {"a,b,c\n1,2,3\n", "a\tb\tc\n1\t2\t3\n", "a;b;c\n1;2;3\n"}) {
    SheetDoc doc(import_csv_counted(text, "x", 2026).workbook);
    // The 3 lands in the third column only if the line was split at the right character.
    EXPECT_EQ(tabrix_kern::cell_value(doc.results, doc.workbook, 0, 1, 2).as_number(), 3) << text;
  }
}

TEST(TabrixAppExports, ThePdfIsAValidFile) {
  test::TempDir dir;
  SheetDoc doc(build_sample_workbook());
  const std::string pdf = export_sheets_pdf(doc.workbook, doc.results, 0, {}).value();
  EXPECT_TRUE(pdf.starts_with("%PDF-1.4"));
  EXPECT_NE(pdf.find("(Monat"), std::string::npos);
  test::write_text(dir / "a.pdf", pdf);
  if (test::have("qpdf")) {
    auto r = platform::run_program({"qpdf", "--check", (dir / "a.pdf").string()});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->exit_code, 0) << r->out << r->err;
  }
  if (test::have("pdftotext")) {
    auto r = platform::run_program({"pdftotext", (dir / "a.pdf").string(), "-"});
    ASSERT_TRUE(r.has_value());
    EXPECT_NE(r->out.find("Februar"), std::string::npos) << r->out;
    EXPECT_NE(r->out.find("Süd"), std::string::npos) << r->out;
  }
  // An empty sheet still gives a page.
  SheetDoc empty(tabrix_kern::Workbook::new_blank());
  test::write_text(dir / "b.pdf", export_sheets_pdf(empty.workbook, empty.results, 0, {}).value());
  if (test::have("qpdf")) {
    auto r = platform::run_program({"qpdf", "--check", (dir / "b.pdf").string()});
    EXPECT_TRUE(r && r->exit_code == 0);
  }
}

}  // namespace
}  // namespace tabrix_app
