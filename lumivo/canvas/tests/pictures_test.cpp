/*
 * Exercises the picture cache from encoded bytes to texture: size limit, remembered failures, keys
 * per adjustment and eviction by budget. Tests put bytes into media, ask through get, and then
 * look directly into the cache's map. The order of requests matters, because an entry made by an
 * earlier call decides what a later one returns.
 */
#include "lumivo/canvas/pictures.hpp"

#include <gtest/gtest.h>

#include "lumivo/canvas/tests/canvas_fixture.hpp"
#include "shared/platform/picture.hpp"

namespace lumivo_canvas::testing {
namespace {

namespace lm = lumivo_model;

// Makes a plain picture with four bytes per pixel. If encoding fails, the test is marked as failed
// but still gets an empty, non-null buffer.
lm::MediaBytes png(std::uint32_t w, std::uint32_t h) {
  platform::picture::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(std::size_t(w) * h * 4, 200);
  auto bytes = platform::picture::encode_png(img);
  EXPECT_TRUE(bytes.has_value());
  return std::make_shared<const std::vector<std::uint8_t>>(bytes ? *bytes : std::vector<std::uint8_t>{});
}

lm::Adjust bright(float b) {
  lm::Adjust a;
  a.brightness = b;
  return a;
}

class CanvasPictures : public CanvasTest {
 protected:
  std::optional<PictureTexture> get(std::string_view name, lm::Adjust a = {}) {
    return pictures.texture_for(*ctx, media, name, a);
  }
  lm::MediaMap media;
};

TEST_F(CanvasPictures, LargePicturesFitWithin2560) {
  struct Case {
    std::uint32_t w, h, want_w, want_h;
  };
  // One factor applies to both sides: 2560 / 5000 = 0.512 turns 2000 into 1024. For 100000 x 10
  // the height would be 0.256, so it is held at 1. Smaller pictures are not enlarged.
  const Case cases[] = {{5000, 2000, 2560, 1024}, {2560, 2560, 2560, 2560}, {100000, 10, 2560, 1}, {30, 20, 30, 20}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
    media[name] = png(c.w, c.h);
    auto t = get(name);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->width, c.want_w) << name;
    EXPECT_EQ(t->height, c.want_h) << name;
    const auto& entry = pictures.pictures.at(name);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->texture.width(), int(c.want_w));
    EXPECT_EQ(entry->texture.options().wrap, gui::TextureWrap::Repeat) << "tiled fills repeat";
    EXPECT_EQ(entry->texture.name(), name);
    media.erase(name);
    pictures.pictures.clear();
  }
}

TEST_F(CanvasPictures, FailuresAreRememberedAndNotRetried) {
  // The first request finds no bytes and stores an empty entry under the name; adding the bytes
  // afterwards changes nothing, since the entry is found first.
  EXPECT_FALSE(get("fehlt.png"));
  media["fehlt.png"] = png(10, 10);
  EXPECT_FALSE(get("fehlt.png")) << "the failure mark stays until the cache is replaced";
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  media["bild.svg"] = std::make_shared<const std::vector<std::uint8_t>>(svg.begin(), svg.end());
  EXPECT_FALSE(get("bild.svg"));
  ASSERT_TRUE(pictures.pictures.contains("bild.svg"));
  EXPECT_FALSE(pictures.pictures.at("bild.svg"));
  media["bild.svg"] = png(10, 10);
  EXPECT_FALSE(get("bild.svg"));
}

TEST_F(CanvasPictures, OneEntryPerAdjustmentSet) {
  media["a.png"] = png(20, 10);
  auto plain = get("a.png");
  auto brighter = get("a.png", bright(0.2f));
  ASSERT_TRUE(plain && brighter);
  EXPECT_NE(plain->texture, brighter->texture);
  EXPECT_EQ(pictures.pictures.size(), 2u);
  // A brightness of 0 equals the default, so the key is the bare name again and no third entry
  // appears.
  EXPECT_EQ(get("a.png", bright(0.0f))->texture, plain->texture) << "back to neutral finds the first entry";
  lm::Adjust gray;
  gray.grayscale = true;
  EXPECT_NE(picture_key("a.png", gray), "a.png") << "grayscale alone is not neutral";
  EXPECT_NE(picture_key("a.png", gray), picture_key("a.png", {}));
  // These two are neighbouring float values, so the key must keep full precision; rounding to a
  // few decimals would make them share one texture.
  EXPECT_NE(picture_key("a.png", bright(0.1f)), picture_key("a.png", bright(0.10000001f)));
  EXPECT_EQ(picture_key("a.png", {}), "a.png");
}

TEST_F(CanvasPictures, AdjustedTexturesStayWithinTheirBudget) {
  media["a.png"] = png(100, 100);
  media["b.png"] = png(100, 100);
  // Room for two adjusted textures of 100 x 100 at four bytes per pixel, 80000 bytes. The third
  // adjusted one pushes out the least recently used, whichever picture it belongs to.
  pictures.adjusted_budget = 2 * 100 * 100 * 4;
  ASSERT_TRUE(get("a.png"));
  ASSERT_TRUE(get("a.png", bright(0.1f)));
  ASSERT_TRUE(get("a.png", bright(0.2f)));
  ASSERT_TRUE(get("a.png", bright(0.1f)));  // drawn again: 0.2 is now the oldest
  ASSERT_TRUE(get("b.png", bright(0.3f)));
  EXPECT_FALSE(pictures.pictures.contains(picture_key("a.png", bright(0.2f))));
  EXPECT_TRUE(pictures.pictures.contains(picture_key("a.png", bright(0.1f))));
  EXPECT_TRUE(pictures.pictures.contains("a.png")) << "neutral entries are always kept";
  EXPECT_LE(pictures.adjusted_bytes(), pictures.adjusted_budget);
  EXPECT_TRUE(get("a.png", bright(0.2f))) << "a dropped variant is made again when needed";
}

}  // namespace
}  // namespace lumivo_canvas::testing
