#include "tabrix/kern/xlsx/package.hpp"

#include <gtest/gtest.h>

#include "tabrix/kern/xlsx/losses.hpp"
#include "xlsx_test_util.hpp"

namespace tabrix_kern::xlsx {
namespace {

using namespace testing;

TEST(XlsxPackage, RelationshipPartNames) {
  EXPECT_EQ(rels_part_name("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(rels_part_name("a.xml"), "_rels/a.xml.rels");
  EXPECT_EQ(rels_part_name(""), "_rels/.rels");
}

TEST(XlsxPackage, TargetsResolve) {
  struct Case {
    std::string_view folder, target, out;
  };
  for (auto c : {Case{"xl/worksheets", "../drawings/drawing1.xml", "xl/drawings/drawing1.xml"},
                 Case{"xl/worksheets", "./sheet2.xml", "xl/worksheets/sheet2.xml"},
                 Case{"xl/worksheets", "/xl/media/image1.png", "xl/media/image1.png"},
                 Case{"xl/worksheets", "../../../x.xml", "x.xml"}, Case{"xl/worksheets", "", "xl/worksheets"},
                 Case{"", "xl/workbook.xml", "xl/workbook.xml"}, Case{"xl", "a//b.xml", "xl/a/b.xml"}}) {
    EXPECT_EQ(resolve_target(c.folder, c.target), c.out) << c.target;
  }
}

TEST(XlsxPackage, PartsMatchIgnoringCaseExactFirst) {
  auto bytes = zip_parts({{"XL/Workbook.xml", "upper"}, {"xl/other.xml", "x"}});
  auto pkg = Package::open(bytes);
  ASSERT_TRUE(pkg);
  auto part = read_zip_part(*pkg, "xl/workbook.xml");
  ASSERT_TRUE(part && *part);
  EXPECT_EQ(as_text(**part), "upper");
  auto missing = read_zip_part(*pkg, "xl/none.xml");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);

  auto both = zip_parts({{"XL/Workbook.xml", "upper"}, {"xl/workbook.xml", "exact"}});
  auto pkg2 = Package::open(both);
  ASSERT_TRUE(pkg2);
  EXPECT_EQ(as_text(**read_zip_part(*pkg2, "xl/workbook.xml")), "exact");

  auto many = zip_parts({{"Xl/A.xml", "first"}, {"XL/a.xml", "second"}, {"xl/\xc3\x84.xml", "umlaut"}});
  auto pkg3 = Package::open(many);
  ASSERT_TRUE(pkg3);
  struct Case {
    std::string_view asked;
    std::optional<std::string_view> found;
  };
  for (auto c : {Case{"xl/a.xml", "first"}, Case{"XL/a.xml", "second"}, Case{"XL/A.XML", "first"},
                 Case{"xl/\xc3\xa4.xml", std::nullopt}, Case{"xl/\xc3\x84.xml", "umlaut"}, Case{"xl/a.xm", std::nullopt}}) {
    auto got = read_zip_part(*pkg3, c.asked);
    ASSERT_TRUE(got) << c.asked;
    if (c.found) {
      ASSERT_TRUE(*got) << c.asked;
      EXPECT_EQ(as_text(**got), *c.found) << c.asked;
    } else {
      EXPECT_FALSE(*got) << c.asked;
    }
  }
}

TEST(XlsxPackage, PartCapGivesTooLarge) {
  ScopedUiLanguage english(UiLanguage::English);
  auto bytes = zip_parts({{"big.xml", std::string(5000, 'a')}});
  auto pkg = Package::open(bytes);
  ASSERT_TRUE(pkg);
  auto r = read_zip_part(*pkg, "big.xml", 4999);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), kTooLarge);
  EXPECT_TRUE(read_zip_part(*pkg, "big.xml", 5000));
}

TEST(XlsxPackage, RelationshipsKeepExternalTargets) {
  auto bytes = zip_parts(
      {{"xl/worksheets/_rels/sheet1.xml.rels",
        rels({{"rId1", "t/hyperlink|https://example.com/../x"}, {"rId2", "t/drawing|../drawings/drawing1.xml"},
              {"rId3", "t/other|a.xml"}},
             {"rId1"})}});
  auto pkg = Package::open(bytes);
  ASSERT_TRUE(pkg);
  auto list = read_relationships(*pkg, "xl/worksheets/sheet1.xml");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].target, "https://example.com/../x");
  EXPECT_EQ((*list)[1].target, "xl/drawings/drawing1.xml");
  EXPECT_EQ(rel_by_type_suffix(*list, "/drawing")->id, "rId2");
  EXPECT_EQ(rel_with_id(*list, "rId3")->target, "xl/worksheets/a.xml");
  EXPECT_EQ(rel_with_id(*list, "rid3"), nullptr);
  auto none = read_relationships(*pkg, "xl/workbook.xml");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(XlsxLosses, PartNames) {
  struct Case {
    std::string_view name;
    std::optional<ImportLoss> loss;
  };
  for (auto c : {Case{"xl/pivotCache/pivotCacheDefinition1.xml", ImportLoss::PivotTables},
                 Case{"XL/media/image1.png", std::nullopt}, Case{"xl/media/image1.png", ImportLoss::Pictures},
                 Case{"xl/vbaProject.bin", ImportLoss::Macros}, Case{"vbaProject.bin", ImportLoss::Macros},
                 Case{"xl/vbaProjectSignature.bin", std::nullopt},
                 Case{"xl/connections.xml", ImportLoss::Connections},
                 Case{"xl/connections.xml.rels", std::nullopt},
                 Case{"xl/queryTables/queryTable1.xml", ImportLoss::Connections},
                 Case{"xl/slicerCaches/slicerCache1.xml", ImportLoss::Slicers},
                 Case{"xl/timelines/timeline1.xml", ImportLoss::Slicers},
                 Case{"xl/externalLinks/externalLink1.xml", ImportLoss::ExternalLinks},
                 Case{"xl/activeX/activeX1.xml", ImportLoss::Objects}, Case{"xl/a.bin", std::nullopt}}) {
    EXPECT_EQ(loss_for_part_name(c.name), c.loss) << c.name;
  }
}

TEST(XlsxLosses, TextsFollowTheLanguage) {
  std::uint8_t saved = default_ui_language_byte();
  set_default_ui_language(1);
  {
    ScopedUiLanguage unset(UiLanguage::German);
    restore_ui_language(kUnsetLanguage);
    EXPECT_EQ(import_loss_text(ImportLoss::Outlines), "outline groups");
  }
  set_default_ui_language(saved);
  ScopedUiLanguage polish(UiLanguage::Polish);
  EXPECT_EQ(import_loss_text(ImportLoss::Pictures), "obrazy");
  LossList list{5, 3, 3, 5, 3};
  normalize_losses(list);
  EXPECT_EQ(list, (LossList{3, 5}));
}

}  // namespace
}  // namespace tabrix_kern::xlsx
