/*
 * Checks how document fonts become families of the GUI: a FontCache gets its catalogue once, from
 * deliver or from a thread, and family_for registers a family when it is first asked for and hands
 * it out from the next pass on. Until then, and for unknown fonts, the proportional family stands
 * in. The pass number given to family_for is what tells a new family from a usable one, so the
 * tests count it up by hand. Changed definitions reach the GUI context through install_if_changed.
 */
#include "lumivo/app/fonts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "shared/gui/context.hpp"
#include "shared/gui/text_draw.hpp"

namespace lumivo_app {
namespace {

const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One family, "Testschrift", with only a regular face.
std::shared_ptr<const lumivo_model::FontCatalog> fake_catalog() {
  lumivo_model::FontFace face;
  face.families = {"Testschrift"};
  face.weight = 400;
  face.source = std::string(kFontFile);
  return lumivo_model::FontCatalog::from_faces({face});
}

// Records the delays the cache asks for. The callback keeps a pointer to this object, so the tests
// declare it before the cache and it outlives it.
struct Repaints {
  std::vector<double> asked;
  FontCache::Repaint fn() {
    return [this](double s) { asked.push_back(s); };
  }
};

class LumivoFontCache : public ::testing::Test {
 protected:
  // The tests load the real font file, so without it they are skipped and do not fail.
  void SetUp() override {
    if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  }
};

TEST_F(LumivoFontCache, ProportionalWhileLoadingThenTheNamedFamilyOnePassLater) {
  Repaints r;
  FontCache cache({}, r.fn());
  const FamilyChoice waiting = cache.family_for(1, "Testschrift", false, true);
  EXPECT_EQ(waiting.family, gui::FontDefinitions::kProportional);
  EXPECT_TRUE(waiting.synthetic_italic) << "italic asked for: the caller slants";
  EXPECT_EQ(r.asked, std::vector<double>{0.1}) << "a repaint in 100 ms while the catalogue loads";
  EXPECT_FALSE(cache.catalog());

  cache.deliver(fake_catalog());
  const FamilyChoice first = cache.family_for(2, "Testschrift", false, false);
  EXPECT_EQ(first.family, gui::FontDefinitions::kProportional) << "registered now, used from the next pass";
  EXPECT_TRUE(cache.changed());
  // Asked again within pass 2, the answer must not change; only pass 3 gets the registered family.
  EXPECT_EQ(cache.family_for(2, "Testschrift", false, false).family, gui::FontDefinitions::kProportional);
  const FamilyChoice next = cache.family_for(3, "Testschrift", false, false);
  EXPECT_EQ(next.family, "doc:Testschrift:00");
  EXPECT_FALSE(next.synthetic_italic);
  EXPECT_EQ(cache.catalog()->family_names(), std::vector<std::string>{"Testschrift"});
}

TEST_F(LumivoFontCache, ABoldWishOnARegularFaceSetsTheWeightAxis) {
  FontCache cache({}, {});
  cache.deliver(fake_catalog());
  (void)cache.family_for(1, "Testschrift", true, false);
  // A reference to the cache's own table, so the regular family registered further down appears in
  // it too.
  const auto& data = cache.definitions().font_data;
  ASSERT_TRUE(data.contains("doc:Testschrift:10"));
  // The catalogue offers only a face of weight 400, so bold has to come from the weight axis, set
  // to 700. The regular request below leaves the axis unset.
  EXPECT_EQ(data.at("doc:Testschrift:10").weight_axis, 700.f);
  (void)cache.family_for(1, "Testschrift", false, false);
  EXPECT_FALSE(data.at("doc:Testschrift:00").weight_axis);
  EXPECT_EQ(data.at("doc:Testschrift:10").bytes, data.at("doc:Testschrift:00").bytes)
      << "one file is converted once for all its families";
}

TEST_F(LumivoFontCache, AnUnknownFontStaysProportionalWithoutRetrying) {
  Repaints r;
  FontCache cache({}, r.fn());
  cache.deliver(lumivo_model::FontCatalog::from_faces({}));
  for (std::uint64_t pass = 1; pass < 4; ++pass)
    EXPECT_EQ(cache.family_for(pass, "Gibtsnicht", false, false).family, gui::FontDefinitions::kProportional);
  // The catalogue is there and merely lacks the font, so waiting would not help; a repaint request
  // here would keep the window redrawing for nothing.
  EXPECT_TRUE(r.asked.empty());
  EXPECT_FALSE(cache.changed());
}

TEST_F(LumivoFontCache, TwoWindowsShareTheFirstFontData) {
  gui::Options o;
  o.headless = true;
  auto ctx = std::move(*gui::Context::create(o));
  FontCache one({}, {}), two({}, {});
  one.deliver(fake_catalog());
  two.deliver(fake_catalog());
  (void)one.family_for(1, "Testschrift", false, false);
  (void)two.family_for(1, "Testschrift", false, false);
  // The order matters: both caches register the same key, and the data installed first must stay.
  one.install_if_changed(*ctx);
  two.install_if_changed(*ctx);
  EXPECT_FALSE(one.changed());
  const auto& merged = gui::text_engine(*ctx).fonts.definitions();
  ASSERT_TRUE(merged.font_data.contains("doc:Testschrift:00"));
  EXPECT_EQ(merged.font_data.at("doc:Testschrift:00").bytes, one.definitions().font_data.at("doc:Testschrift:00").bytes);
  // Both caches read the same file, yet their data differ here, so bytes compares by identity and
  // not by content. That is what makes the line above prove whose data was kept.
  EXPECT_NE(merged.font_data.at("doc:Testschrift:00").bytes, two.definitions().font_data.at("doc:Testschrift:00").bytes);
  EXPECT_TRUE(gui::text_engine(*ctx).fonts.has_family("doc:Testschrift:00"));
}

TEST_F(LumivoFontCache, TheThreadDeliversOnceAndInterfaceFontsLeadTheProportionalFamily) {
  FontCache cache({}, {});
  // Holds the loading thread back until the test has seen the first wait time out.
  std::atomic<bool> go = false;
  ASSERT_TRUE(cache.spawn([&] {
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fake_catalog();
  }));
  EXPECT_FALSE(cache.wait(std::chrono::milliseconds(20))) << "still loading";
  go = true;
  ASSERT_TRUE(cache.wait(std::chrono::seconds(60))) << "a waiter wakes when it comes";
  ASSERT_TRUE(cache.catalog());
  // An empty catalogue delivered late must not replace the loaded one, which has one face.
  cache.deliver(lumivo_model::FontCatalog::from_faces({}));
  EXPECT_EQ(cache.catalog()->faces().size(), 1u) << "the slot is set once";

  gui::FontDefinitions defs;
  defs.families[std::string(gui::FontDefinitions::kProportional)] = {"alt"};
  interface_fonts(defs);
  const auto& prop = defs.families.at(std::string(gui::FontDefinitions::kProportional));
  ASSERT_FALSE(prop.empty());
  // Whether an interface font is found depends on the system, so its place at the front is checked
  // only when it was registered.
  if (defs.font_data.contains("ui")) { EXPECT_EQ(prop.front(), "ui"); }
  EXPECT_EQ(prop.back(), "alt") << "the earlier list stays as fallbacks";
  EXPECT_EQ(defs.families.at("ui-bold").back(), "alt");
}

TEST(LumivoFontKeys, KeyNamesFontBoldAndItalic) {
  // The two digits stand for bold and italic, in this order. Theme names such as +mn-lt go into
  // the key unchanged.
  EXPECT_EQ(document_family_key("Calibri", true, false), "doc:Calibri:10");
  EXPECT_EQ(document_family_key("+mn-lt", false, true), "doc:+mn-lt:01");
}

}  // namespace
}  // namespace lumivo_app
