/*
 * Rasterises glyphs into a shared atlas, keeps laid-out text between passes, and draws galleys as
 * textured quads. A draw first fetches the atlas texture, which once per pass also clears an atlas
 * that had filled up, then asks for each visible glyph and emits a quad for it. Solid rectangles
 * sample a white block in the same atlas, so text and its decorations share one texture. Layouts
 * come from a cache keyed by the job's hash and swept when the pass number changes.
 */
#include "shared/gui/text_draw.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "shared/gui/detail/font_face.hpp"
#include FT_OUTLINE_H
#include "shared/platform/log.hpp"

namespace gui {

namespace {
// Empty texels right of and below each glyph, so filtered sampling at its edge does not pick up a
// neighbour.
constexpr int kPad = 1;
constexpr float kMaxPixelSize = 512;  // larger text is drawn scaled from this size
}  // namespace

// Forgets every glyph but keeps the texture and the height it has grown to. UVs handed out earlier
// no longer point at their glyphs afterwards.
void GlyphCache::reset() {
  entries_.clear();
  std::fill(pixels_.begin(), pixels_.end(), 0);
  // The solid block used for underlines and backgrounds.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      std::size_t o = (std::size_t(y) * kWidth + x) * 4;
      pixels_[o] = pixels_[o + 1] = pixels_[o + 2] = pixels_[o + 3] = 255;
    }
  // Packing resumes right of the solid block: the first glyph lands at x = 5, y = 0.
  shelf_x_ = 4 + kPad;
  shelf_y_ = 0;
  shelf_h_ = 4;
  full_ = false;
  if (tex_.valid()) (void)ctx_.update_texture(tex_, 0, 0, kWidth, height_, pixels_);
}

bool GlyphCache::ensure_texture() {
  if (tex_.valid()) return true;
  height_ = 512;
  pixels_.assign(std::size_t(kWidth) * height_ * 4, 0);
  auto t = ctx_.load_texture("glyph atlas", pixels_, kWidth, height_, {});
  if (!t) return false;
  tex_ = *t;
  // The texture was created from zeros; this writes the solid block and uploads again, which needs
  // tex_ to be set already.
  reset();
  return true;
}

// The point where the block's four middle texels meet, so filtering reads white alone. It depends
// on the current height and has to be asked for again after the atlas grows.
Vec2 GlyphCache::white_uv() const { return {2.f / kWidth, 2.f / float(height_ ? height_ : 1)}; }

const TextureHandle& GlyphCache::texture() {
  // Several galleys may be drawn in one pass; only the first call of a pass may clear the atlas.
  if (ctx_.pass_nr() != pass_) {
    pass_ = ctx_.pass_nr();
    begin_frame();
  }
  ensure_texture();
  return tex_;
}

void GlyphCache::begin_frame() {
  if (full_) reset();
}

// Packs glyphs left to right on shelves. After a reset, a 10 by 12 glyph goes to (5, 0), the next
// starts at x = 16, and once the row is full a new shelf opens at y = 13 if nothing taller joined.
bool GlyphCache::place(int w, int h, int& x, int& y) {
  if (w + kPad > kWidth) return false;
  if (shelf_x_ + w + kPad > kWidth) {
    shelf_y_ += shelf_h_ + kPad;
    shelf_x_ = 0;
    shelf_h_ = 0;
  }
  while (shelf_y_ + h + kPad > height_) {
    if (height_ >= kMaxHeight) return false;
    // Grow: a taller texture with the old pixels on top. UVs are kept in
    // pixels until drawing, so earlier entries stay valid after rescaling.
    int nh = std::min(height_ * 2, kMaxHeight);
    // The width never changes, so the added zeros go below and each old pixel keeps its offset.
    pixels_.resize(std::size_t(kWidth) * nh * 4, 0);
    auto t = ctx_.load_texture("glyph atlas", pixels_, kWidth, nh, {});
    if (!t) return false;
    for (auto& [k, e] : entries_)
      if (e) {
        // A texel row keeps its pixel position while the height changes: v = 0.5 at height 512
        // becomes 0.25 at 1024.
        e->uv.min.y *= float(height_) / float(nh);
        e->uv.max.y *= float(height_) / float(nh);
      }
    tex_ = *t;
    height_ = nh;
  }
  x = shelf_x_;
  y = shelf_y_;
  shelf_x_ += w + kPad;
  // Only the last shelf is open, so it can still become taller without running into another.
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

std::optional<GlyphCache::Entry> GlyphCache::get(const PlacedGlyph& g, float pixel_size, int subpixel) {
  if (!g.face || pixel_size <= 0.05f || !ensure_texture()) return std::nullopt;
  pixel_size = std::min(pixel_size, kMaxPixelSize);
  // Sizes are rounded to quarter pixels to limit the number of rasters: 13.1 gives q = 52 and is
  // rasterised at 13.0.
  int q = int(std::lround(pixel_size * 4));
  subpixel = std::clamp(subpixel, 0, 2);
  Key key{g.face->serial, g.glyph_id, q, subpixel, g.synthetic_bold, g.synthetic_italic};
  // Known glyphs are served even while the atlas is full, and a stored nullopt spares another
  // attempt at a glyph without pixels.
  if (auto it = entries_.find(key); it != entries_.end()) return it->second;
  if (full_) return std::nullopt;

  FT_Face face = g.face->ft;
  float px = float(q) / 4.f;
  // At 72 dpi a point equals a pixel, and FreeType takes sizes in 64ths. Hinting and embedded
  // bitmaps are off because the steps below reshape the outline, which has to happen before it is
  // rendered.
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(px * 64)), 72, 72) != 0 ||
      FT_Load_Glyph(face, g.glyph_id, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    entries_[key] = std::nullopt;
    return std::nullopt;
  }
  FT_GlyphSlot slot = face->glyph;
  if (g.synthetic_bold) FT_Outline_EmboldenXY(&slot->outline, FT_Pos(px * 0.04f * 64), 0);
  if (g.synthetic_italic) {
    FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};  // about 11 degrees
    FT_Outline_Transform(&slot->outline, &shear);
  }
  // Outline units are 64ths of a pixel: one third moves by 21, two thirds by 42.
  if (subpixel) FT_Outline_Translate(&slot->outline, FT_Pos(subpixel * 64 / 3), 0);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    entries_[key] = std::nullopt;
    return std::nullopt;
  }
  const FT_Bitmap& bm = slot->bitmap;
  // Spaces and other glyphs without ink end here and are remembered as such.
  if (bm.width == 0 || bm.rows == 0) {
    entries_[key] = std::nullopt;
    return std::nullopt;
  }
  int w = int(bm.width), h = int(bm.rows);
  int x = 0, y = 0;
  if (!place(w, h, x, y)) {
    // No entry is stored for this glyph, so it is tried again once the atlas has been cleared.
    full_ = true;  // cleared at the next frame start
    ctx_.request_repaint();
    return std::nullopt;
  }
  // The tight block is for the upload; the copy in pixels_ is what a taller texture is later built
  // from. Colour is white and coverage goes into alpha, so the vertex colour tints the glyph.
  std::vector<std::uint8_t> block(std::size_t(w) * h * 4);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      std::uint8_t a = bm.buffer[row * bm.pitch + col];
      std::size_t o = (std::size_t(row) * w + col) * 4;
      block[o] = block[o + 1] = block[o + 2] = 255;
      block[o + 3] = a;
      std::size_t p = (std::size_t(y + row) * kWidth + x + col) * 4;
      pixels_[p] = pixels_[p + 1] = pixels_[p + 2] = 255;
      pixels_[p + 3] = a;
    }
  (void)ctx_.update_texture(tex_, x, y, w, h, block);
  Entry e;
  e.uv = {{float(x) / kWidth, float(y) / float(height_)}, {float(x + w) / kWidth, float(y + h) / float(height_)}};
  // FreeType counts bitmap_top upwards from the baseline, hence the sign.
  e.offset = {float(slot->bitmap_left), float(-slot->bitmap_top)};
  e.size = {float(w), float(h)};
  entries_[key] = e;
  return e;
}

std::shared_ptr<const Galley> GalleyCache::find(FontSystem& fonts, const LayoutJob& job, std::uint64_t pass) {
  if (pass != pass_) {
    // Keep what the previous pass used; a pass that draws nothing keeps all.
    std::uint64_t keep_from = pass_;
    // Example: an entry used in pass 5 survives the sweep at pass 6, and goes at the next one
    // unless pass 6 used it. If passes 6 to 9 look nothing up, the sweep at pass 10 still keeps
    // it.
    for (auto it = entries_.begin(); it != entries_.end();)
      it = it->second.used < keep_from ? entries_.erase(it) : std::next(it);
    pass_ = pass;
  }
  auto [b, e] = entries_.equal_range(job.hash());
  // Different jobs may share a hash, so the whole job is compared. Layouts from another font
  // generation do not match and age out in the sweep.
  for (auto it = b; it != e; ++it)
    if (it->second.generation == fonts.generation() && it->second.job == job) {
      it->second.used = pass;
      return it->second.galley;
    }
  return nullptr;
}

// Adds without looking for an equal entry, so callers try find first, as get does.
void GalleyCache::put(FontSystem& fonts, const LayoutJob& job, std::shared_ptr<const Galley> galley, std::uint64_t pass) {
  entries_.emplace(job.hash(), Entry{job, fonts.generation(), std::move(galley), pass});
}

std::shared_ptr<const Galley> GalleyCache::get(FontSystem& fonts, const LayoutJob& job, std::uint64_t pass) {
  if (auto kept = find(fonts, job, pass)) return kept;
  auto galley = std::make_shared<const Galley>(gui::layout(fonts, job));
  put(fonts, job, galley, pass);
  return galley;
}

TextEngine& text_engine(Context& ctx) {
  static const Id kId = Id::from_text("gui-text-engine");
  auto& holder = ctx.store().get_or_insert_with<std::shared_ptr<TextEngine>>(kId, [&] {
    auto e = std::make_shared<TextEngine>(ctx);
    add_engine_families(e->fonts);
    return e;
  });
  return *holder;
}

void add_engine_families(FontSystem& fonts) {
  (void)fonts.add_system_family("sans", "DejaVu Sans");
  (void)fonts.add_system_family("serif", "DejaVu Serif");
  (void)fonts.add_system_family("mono", "DejaVu Sans Mono");
  fonts.set_default_fallbacks({"sans"});
}

void draw_galley(ImDrawList* dl, TextEngine& engine, const Galley& galley, Vec2 pos,
                 const TextDrawOptions& o) {
  if (!dl) return;
  GlyphCache& cache = engine.glyphs;
  // This must come before any glyph is fetched: it may clear the atlas, which would void UVs
  // already taken.
  const TextureHandle& tex = cache.texture();
  if (!tex.valid()) return;
  float ppp = o.pixels_per_point > 0 ? o.pixels_per_point : 1.f;
  float c = std::cos(o.angle), s = std::sin(o.angle);
  bool rotated = std::abs(o.angle) > 1e-6f;
  Vec2 pivot = o.pivot * o.scale;
  // Galley coordinates (already scaled) to screen points.
  auto to_screen = [&](Vec2 p) {
    Vec2 d = p - pivot;
    // Rotates about the pivot, then moves by pos. With y pointing down, a quarter turn takes (1,
    // 0) to (0, 1), which is clockwise.
    return Vec2{pivot.x + d.x * c - d.y * s + pos.x, pivot.y + d.x * s + d.y * c + pos.y};
  };
  auto colour = [&](Color32 col) {
    // The override replaces alpha too, and opacity is applied to the result.
    if (o.color) col = *o.color;
    col.a = std::uint8_t(std::clamp(float(col.a) * o.opacity, 0.f, 255.f));
    return col.to_imgui();
  };
  auto quad = [&](Vec2 a, Vec2 b, Rect uv, ImU32 col) {
    Vec2 p0 = to_screen(a), p1 = to_screen({b.x, a.y}), p2 = to_screen(b), p3 = to_screen({a.x, b.y});
    dl->PrimReserve(6, 4);
    dl->PrimQuadUV(ImVec2(p0.x, p0.y), ImVec2(p1.x, p1.y), ImVec2(p2.x, p2.y), ImVec2(p3.x, p3.y),
                   ImVec2(uv.min.x, uv.min.y), ImVec2(uv.max.x, uv.min.y), ImVec2(uv.max.x, uv.max.y),
                   ImVec2(uv.min.x, uv.max.y), col);
  };
  dl->PushTextureID(tex.imgui_id());
  auto solid = [&](const TextDecoration& d) {
    Vec2 w = cache.white_uv();
    quad(d.rect.min * o.scale, d.rect.max * o.scale, {w, w}, colour(d.color));
  };
  for (const auto& d : galley.decorations)
    if (d.kind == TextDecoration::Kind::Background) solid(d);
  // Rows outside the clip rectangle cost nothing, nor do glyphs left or
  // right of it: a field scrolled along a line of 30,000 characters draws
  // the few it shows (unrotated text only).
  ImVec2 clip_min = dl->GetClipRectMin(), clip_max = dl->GetClipRectMax();
  // Rows stand one below the other: those above the clip rectangle are
  // passed over by halves, and drawing stops at the first below it, so a
  // page of a paragraph of 100,000 rows costs the rows it shows.
  auto above = [&](const GalleyRow& row) { return row.rect.max.y * o.scale + pos.y < clip_min.y; };
  // The row search and the early stop rely on rows running down the screen, which rotation or a
  // scale that is not positive would upset.
  const bool upright = !rotated && o.scale > 0;
  auto first = upright ? std::partition_point(galley.rows.begin(), galley.rows.end(), above) : galley.rows.begin();
  for (auto it = first; it != galley.rows.end(); ++it) {
    const GalleyRow& row = *it;
    if (upright && row.rect.min.y * o.scale + pos.y > clip_max.y) break;
    if (upright && above(row)) continue;
    for (const auto& g : row.glyphs) {
      if (!rotated) {
        // A glyph's ink stays within a few sizes of its pen position.
        const float x = g.pos.x * o.scale + pos.x, reach = 4 * g.size * o.scale;
        if (x + reach < clip_min.x || x - reach > clip_max.x) continue;
      }
      float px = g.size * o.scale * ppp;
      Vec2 pen = g.pos * o.scale;
      int third = 0;
      if (!rotated && px <= kMaxPixelSize) {
        // Unrotated text sits on whole device pixels vertically and on
        // thirds of one horizontally: sharp, yet evenly spaced.
        float x = (pen.x + pos.x) * ppp;
        float whole = std::floor(x);
        // A fraction of 0.4 gives third 1; 0.9 rounds to 3, which is the next whole pixel with
        // third 0.
        third = int(std::lround((x - whole) * 3));
        if (third == 3) {
          whole += 1;
          third = 0;
        }
        // Back to points without pos, which to_screen adds again.
        pen.x = whole / ppp - pos.x;
        pen.y = std::round((pen.y + pos.y) * ppp) / ppp - pos.y;
      }
      auto e = cache.get(g, px, third);
      if (!e) continue;
      // Glyphs bigger than the largest raster are stretched from it.
      float k = px > kMaxPixelSize ? px / kMaxPixelSize : 1.f;
      // Offsets and sizes are in raster pixels: at px = 1024, k is 2 and the 512-pixel raster is
      // drawn at double size.
      Vec2 a = pen + e->offset * (k / ppp);
      Vec2 b = a + e->size * (k / ppp);
      quad(a, b, e->uv, colour(g.color));
    }
  }
  // Underlines and other marks go over the glyphs, as backgrounds went under them.
  for (const auto& d : galley.decorations)
    if (d.kind != TextDecoration::Kind::Background) solid(d);
  dl->PopTextureID();
}

Rect draw_text(ImDrawList* dl, TextEngine& engine, Vec2 at, Align h, VAlign v, std::string_view text,
               const TextFormat& format, float pixels_per_point) {
  LayoutJob job;
  job.text = std::string(text);
  job.default_format = format;
  std::shared_ptr<const Galley> galley = engine.layout(job);
  Vec2 size = galley->size;
  Vec2 min = at;
  // Text 40 wide centred at x = 100 starts at 80; Left and Justify keep at.x.
  if (h == Align::Center) min.x -= size.x / 2;
  if (h == Align::Right) min.x -= size.x;
  if (v == VAlign::Center) min.y -= size.y / 2;
  if (v == VAlign::Bottom) min.y -= size.y;
  draw_galley(dl, engine, *galley, min, {.pixels_per_point = pixels_per_point});
  return Rect::from_min_size(min, size);
}

}  // namespace gui
