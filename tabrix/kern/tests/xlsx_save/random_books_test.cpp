// Random workbooks with hostile texts: every XML part stays well-formed, the
// file opens again, and saving is deterministic.

#include <gtest/gtest.h>

#include <random>

#include "shared/platform/xml.hpp"
#include "tabrix/kern/tests/xlsx_save/save_util.hpp"
#include "tabrix/kern/xlsx/open.hpp"

namespace tabrix_kern {
namespace {

using namespace save_testing;

// Feeds one seeded generator into whole workbooks and checks what saving makes of them, without
// comparing the reopened contents. Each text joins up to twelve pieces, among them broken UTF-8,
// control characters and ready-made escape sequences, and such texts go into names, cells, styles,
// notes, links, rules, tables and charts. The test draws 25 books in a row from the same
// generator, so adding, dropping or moving a draw changes what later books contain.
std::string random_text(std::mt19937& rng) {
  static const char* const pieces[] = {"a",  "Z",    " ",   "&",        "<",    ">",        "\"",   "'",
                                       "\n", "\r",   "\t",  "\x01",     "\x1F", "_x0041_",  "_x",   "ä",
                                       "😀", "\xFF", "\xC3", "\xED\xA0\x80", "\xEF\xBF\xBE", "]]>", "=", ","};
  std::uniform_int_distribution<int> len(0, 12);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::string out;
  for (int i = len(rng); i > 0; --i) out += pieces[pick(rng)];
  return out;
}

Workbook random_book(std::mt19937& rng) {
  std::uniform_int_distribution<int> small(0, 5);
  std::uniform_int_distribution<std::uint32_t> coord(0, 30);
  Workbook wb;
  int sheets = 1 + small(rng) % 3;
  for (int i = 0; i < sheets; ++i) {
    // The index keeps the sheet names apart whatever the random tail is. The tail is cut by bytes,
    // not characters, so a four-byte emoji can end after three bytes and leave invalid UTF-8 in
    // the name.
    Sheet s = Sheet::named("S" + std::to_string(i) + random_text(rng).substr(0, 3));
    for (int k = 0; k < 40; ++k) {
      std::uint32_t r = coord(rng), c = coord(rng) % 8;
      switch (small(rng)) {
        case 0: s.set_content(r, c, text(random_text(rng))); break;
        // A whole number from -15 to 15 is scaled by a power of two between -15 and 15, so the
        // values are exact doubles, at most 15 * 32768 = 491520 in size.
        case 1: s.set_content(r, c, number(std::ldexp(double(coord(rng)) - 15, int(coord(rng)) - 15))); break;
        case 2: s.set_content(r, c, formula("=SUM(A1:B3)+1")); break;
        case 3: s.set_content(r, c, CellContent(Value::error(ErrorCode(small(rng) + 4)))); break;
        default: {
          CellStyle st;
          st.bold = small(rng) % 2;
          st.font_name = SharedText(random_text(rng));
          st.number_format = SharedText(random_text(rng));
          st.fill_color = Rgb{std::uint8_t(coord(rng)), 2, 3};
          // The first byte becomes 0, 60, 120, 180, 240 or, as 300 wraps in eight bits, 44.
          st.border_top = Border{std::uint8_t(small(rng) * 60), Rgb{1, 2, 3}};
          s.put_cell(r, c, SheetCell{text(random_text(rng)), st});
        }
      }
    }
    s.notes.insert_or_assign(Pos{coord(rng), 1}, SharedText(random_text(rng)));
    s.links.insert_or_assign(Pos{coord(rng), 2}, SharedText(random_text(rng)));
    s.links.insert_or_assign(Pos{coord(rng), 3}, SharedText("#" + random_text(rng)));
    s.validations.push_back(ListValidation{{random_text(rng), random_text(rng)}, std::nullopt, Area{0, 5, 3, 5}});
    s.conditional_formats.push_back(
        CondFormat{cond::ContainsText{random_text(rng)}, DiffFormat{Rgb{1, 1, 1}, std::nullopt, true}, Area{0, 0, 9, 0}});
    Table t;
    t.name = random_text(rng);
    // The random cells end at row 30, so the table in rows 40 to 43 is clear of them, and the two
    // cells of row 40 keep the texts set below.
    t.area = Area{40, 0, 43, 1};
    t.header_rows = small(rng) % 2;
    t.footer_rows = small(rng) % 2;
    s.tables.push_back(t);
    s.set_content(40, 0, text(random_text(rng)));
    s.set_content(40, 1, text(random_text(rng)));
    Chart ch;
    ch.kind = ChartKind(small(rng));
    ch.data = Area{0, 0, 10, 3};
    ch.title = random_text(rng);
    ch.size = {300, 200};
    s.charts.push_back(ch);
    wb.sheets.push_back(std::move(s));
  }
  return wb;
}

TEST(XlsxSaveRandom, PartsAreWellFormedAndTheFileOpens) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 25; ++round) {
    Workbook wb = random_book(rng);
    RecalcView view;
    auto saved = save_xlsx(wb, view);
    ASSERT_TRUE(saved);
    Unpacked p = unpack(saved->bytes);
    for (const auto& name : p.names) {
      if (name.ends_with(".json")) continue;
      auto tree = platform::xml::parse_tree(p[name]);
      EXPECT_TRUE(tree) << "round " << round << " " << name << ": " << (tree ? "" : tree.error().message);
    }
    auto opened = xlsx::open_xlsx(saved->bytes);
    EXPECT_TRUE(opened) << "round " << round << ": " << (opened ? "" : opened.error());
    // Book and view are unchanged since the first save, so bytes that depend on anything else can
    // show up as a difference.
    auto again = save_xlsx(wb, view);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->bytes == saved->bytes) << "round " << round;
  }
}

}  // namespace
}  // namespace tabrix_kern
