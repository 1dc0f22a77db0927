#pragma once
// Drawing laid-out text: glyphs are rasterised on demand at the pixel size
// they appear at (so text stays crisp at any zoom) into a growing texture
// atlas, and drawn through ImDrawList at any position, scale and rotation.
// One TextEngine per context holds the fonts and the atlas.

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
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
  // The glyph rasterised at `pixel_size`, moved right by `subpixel` thirds
  // of a pixel; nullopt when it has no pixels or the atlas is full for this
  // frame.
  std::optional<Entry> get(const PlacedGlyph& g, float pixel_size, int subpixel = 0);
  // A texel that is fully covered, for solid rectangles drawn with glyphs.
  Vec2 white_uv() const;
  const TextureHandle& texture();
  // Called at the start of a frame; clears the atlas (every size) when it
  // filled up, so sizes no longer shown leave it.
  void begin_frame();
  std::size_t glyph_count() const { return entries_.size(); }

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
  // (face serial, glyph, size in quarter pixels, third of a pixel, bold, italic)
  using Key = std::tuple<std::uint32_t, std::uint32_t, int, int, bool, bool>;
  std::map<Key, std::optional<Entry>> entries_;
};

// Laid-out text kept while it is used: a job laid out again in the next pass
// costs one hash and one comparison. An entry goes when a later pass lays
// out text without it; passes that lay out nothing keep everything.
class GalleyCache {
 public:
  std::shared_ptr<const Galley> get(FontSystem& fonts, const LayoutJob& job, std::uint64_t pass);
  // The job's galley when it is kept, else none; and a galley laid out
  // elsewhere for the job (as `layout` gives it), kept from now on.
  std::shared_ptr<const Galley> find(FontSystem& fonts, const LayoutJob& job, std::uint64_t pass);
  void put(FontSystem& fonts, const LayoutJob& job, std::shared_ptr<const Galley> galley, std::uint64_t pass);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    LayoutJob job;
    std::uint64_t generation = 0;
    std::shared_ptr<const Galley> galley;
    std::uint64_t used = 0;
  };
  std::unordered_multimap<std::uint64_t, Entry> entries_;
  std::uint64_t pass_ = 0;
};

struct TextEngine {
  explicit TextEngine(Context& ctx) : glyphs(ctx), ctx_(ctx) {}
  FontSystem fonts;
  GlyphCache glyphs;
  GalleyCache galleys;
  // The job laid out, from the cache when it was laid out before.
  std::shared_ptr<const Galley> layout(const LayoutJob& job) { return galleys.get(fonts, job, ctx_.pass_nr()); }

 private:
  Context& ctx_;
};

// The context's text engine, created on first use with the families "sans"
// (DejaVu Sans), "serif" (DejaVu Serif) and "mono" (DejaVu Sans Mono) when
// fontconfig has them.
TextEngine& text_engine(Context& ctx);
// Those families, and "sans" as the last fallback, added to other fonts (a
// PDF laid out on a thread of its own shapes as the window does).
void add_engine_families(FontSystem& fonts);

struct TextDrawOptions {
  float scale = 1;          // galley units to points
  float angle = 0;          // radians, clockwise, around `pivot`
  Vec2 pivot{};             // galley coordinates
  float opacity = 1;
  float pixels_per_point = 1;
  std::optional<Color32> color{};  // overrides every section's colour
};

// Draws `galley` with its top-left corner (before rotation) at `pos`.
void draw_galley(ImDrawList* dl, TextEngine& engine, const Galley& galley, Vec2 pos,
                 const TextDrawOptions& options = {});

// One row of text placed at an anchor point, as painters of labels and
// badges need it: `h` Left puts the text's left edge at `at.x`, Center its
// middle, Right its right edge (Justify counts as Left); `v` Top, Center and
// Bottom do the same with its top, middle and bottom. Not wrapped. Returns
// the text's rectangle.
Rect draw_text(ImDrawList* dl, TextEngine& engine, Vec2 at, Align h, VAlign v, std::string_view text,
               const TextFormat& format, float pixels_per_point = 1);

}  // namespace gui
