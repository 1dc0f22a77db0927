#include "tabrix/kern/xlsx/shared_strings.hpp"

#include <gtest/gtest.h>

#include "xlsx_test_util.hpp"

namespace tabrix_kern::xlsx {
namespace {

using namespace testing;

std::vector<std::string> texts(const SharedStrings& s) {
  std::vector<std::string> out;
  for (const auto& t : s.texts) out.push_back(t.str());
  return out;
}

TEST(XlsxSharedStrings, ItemsRunsAndPhonetics) {
  auto plain = read_shared_strings(
      "<sst count='9' uniqueCount='1'><si><t xml:space='preserve'> a b </t></si><si/>"
      "<si><t>base</t><rPh sb='0' eb='1'><t>ph</t></rPh><phoneticPr fontId='1'/></si>"
      "<si><t>x_x000D_y</t></si></sst>");
  ASSERT_TRUE(plain);
  EXPECT_EQ(texts(*plain), (std::vector<std::string>{" a b ", "", "base", "x\ry"}));
  // The phonetic guide goes, and is named as a cell's inner formatting.
  EXPECT_TRUE(plain->rich_text);

  auto rich = read_shared_strings("<x:sst xmlns:x='m'><x:si><x:r><x:rPr><x:b/></x:rPr><x:t>Hello </x:t></x:r>"
                                  "<x:r><x:rPr><x:i/></x:rPr><x:t>World</x:t></x:r></x:si></x:sst>");
  ASSERT_TRUE(rich);
  EXPECT_EQ(texts(*rich), (std::vector<std::string>{"Hello World"}));
  EXPECT_TRUE(rich->rich_text);
}

TEST(XlsxSharedStrings, DamagedPartFailsTheOpen) {
  ScopedUiLanguage english(UiLanguage::English);
  EXPECT_FALSE(read_shared_strings("<sst><si><t>a</si></sst>"));
  EXPECT_FALSE(read_shared_strings("<sst><si><t>&nbsp;</t></si></sst>"));
  Book b;
  b.sheet("S", "<sheetData/>");
  b.shared_strings = "<sst><si>";
  auto r = open(b.bytes());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), kDamaged);
}

TEST(XlsxSharedStrings, OnlyTheFirstRelationshipOfAKindIsRead) {
  // The first styles relationship names a missing part: no styles at all,
  // although a second one names a real part.
  auto bytes = zip_parts(
      {{"xl/workbook.xml", "<workbook xmlns:r='r'><sheets><sheet name='A' r:id='rId1'/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels", rels({{"rId1", "x/worksheet|s.xml"}, {"rId2", "x/styles|none.xml"},
                                            {"rId3", "x/styles|styles.xml"}})},
       {"xl/styles.xml", "<styleSheet><cellXfs><xf/><xf numFmtId='14'/></cellXfs></styleSheet>"},
       {"xl/s.xml", "<worksheet><sheetData><row><c s='1'><v>1</v></c></row></sheetData></worksheet>"}});
  auto wb = open(bytes);
  ASSERT_TRUE(wb) << wb.error();
  EXPECT_TRUE(wb->sheets[0].style_at(0, 0).is_default());
}

}  // namespace
}  // namespace tabrix_kern::xlsx
