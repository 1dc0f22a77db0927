#pragma once
// Drawing laid-out text: glyphs are rasterised on demand at the pixel size
// they appear at (so text stays crisp at any zoom) into a growing texture
// atlas, and drawn through ImDrawList at any position, scale and rotation.
// One TextEngine per context holds the fonts and the atlas.

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "shared/gui/context.hpp"
#include "shared/gui/fonts.hpp"
#include "shared/gui/text_layout.hpp"
#include "shared/gui/texture.hpp"

struct ImDrawList;

namespace gui {

class GlyphCache {
 public:
  explicit GlyphCache(Context& ctx) : ctx_(ctx) {}

  struct Entry {
    Rect uv;
    Vec2 offset;  // bitmap top-left from the pen position, pixels, y down
    Vec2 size;    // pixels
  };
  // The glyph rasterised at `pixel_size`; nullopt when it has no pixels or
  // the atlas is full for this frame.
  std::optional<Entry> get(const PlacedGlyph& g, float pixel_size);
  // A texel that is fully covered, for solid rectangles drawn with glyphs.
  Vec2 white_uv() const;
  const TextureHandle& texture();
  // Called at the start of a frame; clears the atlas (every size) when it
  // filled up, so sizes no longer shown leave it.
  void begin_frame();
  std::size_t glyph_count() const { return entries_.size(); }
  int atlas_height() const { return height_; }

  static constexpr int kWidth = 1024;
  static constexpr int kMaxHeight = 4096;

 private:
  bool ensure_texture();
  bool place(int w, int h, int& x, int& y);
  void reset();

  Context& ctx_;
  TextureHandle tex_;
  std::vector<std::uint8_t> pixels_;
  int height_ = 0;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  bool full_ = false;
  std::uint64_t pass_ = 0;
  // (face serial, glyph, size in quarter pixels, bold, italic)
  using Key = std::tuple<std::uint32_t, std::uint32_t, int, bool, bool>;
  std::map<Key, std::optional<Entry>> entries_;
};

struct TextEngine {
  explicit TextEngine(Context& ctx) : glyphs(ctx) {}
  FontSystem fonts;
  GlyphCache glyphs;
};

// The context's text engine, created on first use with the families "sans"
// (DejaVu Sans), "serif" (DejaVu Serif) and "mono" (DejaVu Sans Mono) when
// fontconfig has them.
TextEngine& text_engine(Context& ctx);

struct TextDrawOptions {
  float scale = 1;          // galley units to points
  float angle = 0;          // radians, clockwise, around `pivot`
  Vec2 pivot;               // galley coordinates
  float opacity = 1;
  float pixels_per_point = 1;
  std::optional<Color32> color;  // overrides every section's colour
};

// Draws `galley` with its top-left corner (before rotation) at `pos`.
void draw_galley(ImDrawList* dl, TextEngine& engine, const Galley& galley, Vec2 pos,
                 const TextDrawOptions& options = {});

}  // namespace gui
