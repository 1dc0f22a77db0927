// Fills and pictures for the PDF.
//
// [SECTION] fills
// [SECTION] pictures: JPEG frames, decoding, the cache
// [SECTION] drawing pictures and rectangles

#include "lumivo/pdf/fills.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shared/platform/picture.hpp"

namespace lumivo_pdf {

using lumivo_model::Adjust;
using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Gradient;
using lumivo_model::Rgba;

// ============================================================================
// [SECTION] fills
// ============================================================================

namespace {

// Lets a Pattern be freed on each early return below, including patterns that cairo created in an
// error state.
struct PatternRelease {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;

void paint_gradient(PdfDrawContext& ctx, cairo_t* cr, const PdfPath& path, const Gradient& g, float w, float h) {
  std::vector<std::pair<float, Rgba>> stops;
  for (const auto& [pos, color] : g.stops) {
    // A position that is not finite has no place in the order below, so its stop is dropped;
    // others outside 0..1 move to the nearer end.
    if (!std::isfinite(pos)) continue;
    stops.emplace_back(std::clamp(pos, 0.0f, 1.0f), color.resolve(ctx.theme()));
  }
  // Stable, because two stops at the same position make a hard edge: red then blue at 0.5 must
  // stay in that order, or the colours swap sides.
  std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (stops.empty()) return;
  if (stops.size() == 1) {
    const Rgba c = stops.front().second;
    // Colour alpha and context opacity multiply: alpha 128 at opacity 0.5 fills at about 0.25.
    fill_path(cr, path, c.r, c.g, c.b, clamp_opacity(c.a / 255.0f * ctx.opacity));
    return;
  }
  double x0, y0, x1, y1;
  Pattern pattern;
  if (!g.radial) {
    const float theta = std::isfinite(g.angle) ? g.angle * 0.017453292f : 0.0f;
    const double c = std::cos(theta), s = std::sin(theta);
    // Half the length of the box projected on the gradient's direction, so that the end colours
    // fall exactly on the outermost corners. For a 200 x 100 box, angle 0 gives m = 100 and a line
    // from (0, 50) to (200, 50); 90 degrees gives m = 50 and a line from (100, 0) to (100, 100).
    const double m = (w * std::abs(c) + h * std::abs(s)) / 2;
    x0 = w / 2.0 - m * c, y0 = h / 2.0 - m * s, x1 = w / 2.0 + m * c, y1 = h / 2.0 + m * s;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    pattern.reset(cairo_pattern_create_linear(x0, y0, x1, y1));
  } else {
    // From the centre out to the box's corner furthest from it.
    const auto [fx, fy] = lumivo_model::gradient_centre(g);
    const double cx = double(fx) * w, cy = double(fy) * h;
    // A centre at (50, 50) in a 200 x 100 box gives dx = 150 and dy = 50, so the radius is about
    // 158.
    const double dx = std::max(cx, w - cx), dy = std::max(cy, h - cy);
    const double r = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy) || !(r > 0)) return;
    pattern.reset(cairo_pattern_create_radial(cx, cy, 0, cx, cy, r));
  }
  if (cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS) return;
  // The stops carry only the colours' own alpha; the context's opacity is applied once, to the
  // whole fill below.
  for (const auto& [pos, c] : stops)
    cairo_pattern_add_color_stop_rgba(pattern.get(), pos, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                      std::clamp(c.a / 255.0, 0.0, 1.0));
  // Parts of the path beyond the gradient's ends keep the nearest end colour instead of staying
  // unpainted.
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
  fill_path_with(cr, path, pattern.get(), clamp_opacity(ctx.opacity));
}

void paint_picture_fill(PdfDrawContext& ctx, cairo_t* cr, const PdfPath& path, const Fill::Picture& pic, float w,
                        float h) {
  const auto image = pdf_picture(ctx, pic.media, Adjust{});
  if (!image || !image->surface) return;
  // Without a grid from the model, a tile has the picture's size at 96 pixels per inch: 400 pixels
  // become 300 points.
  const auto grid = lumivo_model::tile_grid(pic, ctx.deck->media, w, h)
                        .value_or(lumivo_model::TileGrid{0, 0, image->width * 0.75f, image->height * 0.75f});
  // More than 4096 tiles are taken for a picture meant to be stretched.
  const double nx = std::ceil((w - grid.x) / grid.w), ny = std::ceil((h - grid.y) / grid.h);
  // A missing or NaN alpha counts as opaque.
  const float a = pic.alpha.value_or(1), own = std::isnan(a) ? 1.0f : std::clamp(a, 0.0f, 1.0f);
  // Written as a negated comparison so that a NaN count, which a degenerate grid can give, also
  // ends in the stretched branch.
  if (!pic.tile || !(nx * ny <= 4096)) {
    // The stretch rectangle is kept for saving but not drawn: LibreOffice
    // fills the box with the picture, and drawn it took a corpus slide from
    // 0.77 to 0.35 of LibreOffice's picture.
    ClipScope clip(cr, path);
    // The picture is drawn over the whole box, and the clip cuts it to the path's shape.
    if (clip.active()) draw_image_rect(ctx.opacity * own, cr, *image, 0, 0, w, h);
    return;
  }
  // One repeating pattern, which the PDF keeps as a tiling of one picture.
  Pattern pattern(cairo_pattern_create_for_surface(image->surface.get()));
  if (cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
  // The pattern's matrix takes the box's points to the picture's pixels.
  cairo_matrix_t m;
  // The translation is applied to a point first, then the scale. With a 400-pixel picture, a tile
  // 300 points wide and grid.x = 10, the point x = 10 lands on pixel 0 and x = 310 on pixel 400,
  // where the next repeat begins.
  cairo_matrix_init_scale(&m, image->width / double(grid.w), image->height / double(grid.h));
  cairo_matrix_translate(&m, -double(grid.x), -double(grid.y));
  cairo_pattern_set_matrix(pattern.get(), &m);
  fill_path_with(cr, path, pattern.get(), clamp_opacity(ctx.opacity * own));
}

}  // namespace

// The box w x h, with its corner at the origin of the path's space, lays out gradients and
// pictures; the path alone decides what is covered. A fill of another kind paints nothing.
void paint_fill(PdfDrawContext& ctx, cairo_t* cr, const PdfPath& path, const Fill& fill, float w, float h) {
  if (!path.usable()) return;
  if (const auto* solid = std::get_if<Fill::Solid>(&fill.v)) {
    const Rgba c = solid->color.resolve(ctx.theme());
    fill_path(cr, path, c.r, c.g, c.b, clamp_opacity(c.a / 255.0f * ctx.opacity));
  } else if (const auto* g = std::get_if<Gradient>(&fill.v)) {
    paint_gradient(ctx, cr, path, *g, w, h);
  } else if (const auto* pic = std::get_if<Fill::Picture>(&fill.v)) {
    paint_picture_fill(ctx, cr, path, *pic, w, h);
  }
}

// ============================================================================
// [SECTION] pictures
// ============================================================================

std::optional<JpegFrame> jpeg_pass_through_frame(std::span<const uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF) return std::nullopt;
  // The same walk over the markers as the PDF writer's own JPEG reader, so
  // that both find the same frame header.
  size_t p = 2;
  while (p + 1 < b.size()) {
    if (b[p] != 0xFF) return std::nullopt;
    ++p;
    const uint8_t m = b[p];
    // p already stands on this 0xFF, so the next round reads it as the first byte of the marker.
    if (m == 0xFF) continue;                                   // fill byte
    if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {  // no length
      ++p;
      continue;
    }
    // C4, C8 and CC lie inside the range of frame markers but do not start a frame.
    const bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      // From the marker code at p come two length bytes, one of precision, two each of height and
      // width, and the component count at p + 8.
      if (p + 9 > b.size()) return std::nullopt;
      const uint8_t precision = b[p + 3];
      JpegFrame f;
      f.height = static_cast<uint32_t>(b[p + 4] << 8 | b[p + 5]);
      f.width = static_cast<uint32_t>(b[p + 6] << 8 | b[p + 7]);
      f.components = b[p + 8];
      // Baseline, extended and progressive frames pass, with grey or three-component colour.
      // Others, such as four-component JPEGs, give no frame here, and make_picture decodes them
      // instead.
      if (m > 0xC2 || precision != 8 || (f.components != 1 && f.components != 3)) return std::nullopt;
      if (f.width == 0 || f.height == 0) return std::nullopt;
      if (uint64_t{f.width} * f.height > platform::picture::Limits{}.max_pixels) return std::nullopt;
      return f;
    }
    if (m == 0xD9 || m == 0xDA) return std::nullopt;  // image data before any frame header
    if (p + 2 >= b.size()) return std::nullopt;
    const size_t len = static_cast<size_t>(b[p + 1] << 8 | b[p + 2]);
    if (len < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker. With the code at p = 3 and a length
    // of 16, the next marker starts at 20. Lengths below 2 were refused above.
    p += 1 + len;
  }
  return std::nullopt;
}

namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// Takes over the caller's reference. cairo reports a failed creation through an error surface
// rather than null, so that one is released here and callers need only test for null.
std::shared_ptr<cairo_surface_t> own(cairo_surface_t* s) {
  if (s == nullptr) return nullptr;
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::shared_ptr<cairo_surface_t>(s, SurfaceRelease());
}

// The JPEG bytes go into the PDF as they are. The surface's own pixels are
// never read for a colour JPEG (the writer sees the surface is opaque and
// uses the attached bytes), so they stay untouched zero pages.
std::optional<PdfImage> jpeg_image(const lumivo_model::MediaBytes& bytes, const JpegFrame& f) {
  auto surface = own(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(f.width), static_cast<int>(f.height)));
  if (!surface) return std::nullopt;
  // This heap copy of the handle stays with the surface and is deleted by the callback when cairo
  // drops the data. If attaching fails, it still belongs to this function and is deleted below.
  auto* keep = new lumivo_model::MediaBytes(bytes);
  if (cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, bytes->data(), bytes->size(),
                                  [](void* p) { delete static_cast<lumivo_model::MediaBytes*>(p); },
                                  keep) != CAIRO_STATUS_SUCCESS) {
    delete keep;
    return std::nullopt;
  }
  // With pixel_bytes at 0 the picture does not count against the cache's budget, and
  // give_up_pixels passes it over.
  return PdfImage{std::move(surface), f.width, f.height, {}, 0, 0};
}

std::optional<PdfImage> decoded_image(std::span<const uint8_t> bytes, const Adjust& adjust) {
  auto decoded = platform::picture::decode(bytes);
  if (!decoded || decoded->width == 0 || decoded->height == 0) return std::nullopt;
  platform::picture::Image img = std::move(*decoded);
  // The adjustment works on plain colour values, so it must come before they are multiplied by
  // alpha below.
  adjust.apply_to_rgba(img.rgba);
  bool opaque = true;
  // Stops at the first alpha below 255. A fully opaque picture gets a surface without alpha, so
  // the PDF needs no transparency mask for it.
  for (size_t i = 3; i < img.rgba.size() && opaque; i += 4) opaque = img.rgba[i] == 255;
  // cairo image surfaces cannot be larger than this on either side.
  if (img.width > 32767 || img.height > 32767) return std::nullopt;
  auto surface = own(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                static_cast<int>(img.width), static_cast<int>(img.height)));
  if (!surface) return std::nullopt;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  if (data == nullptr) return std::nullopt;
  for (uint32_t y = 0; y < img.height; ++y) {
    // Rows are found by cairo's stride, which may be longer than the pixels need. The casts
    // matter: near the size limit the product no longer fits an int.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
    const uint8_t* src = img.rgba.data() + static_cast<size_t>(y) * img.width * 4;
    for (uint32_t x = 0; x < img.width; ++x) {
      uint32_t r = src[x * 4], g = src[x * 4 + 1], b = src[x * 4 + 2], a = src[x * 4 + 3];
      if (!opaque) {  // cairo keeps colour premultiplied by alpha
        // Adding 127 rounds to the nearest value: colour 3 at alpha 128 is 384 / 255, about 1.5,
        // and becomes 2.
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
      } else {
        a = 255;
      }
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  // Pixels written directly are unknown to cairo until the surface is marked dirty; the flush
  // above is the other half of that rule.
  cairo_surface_mark_dirty(surface.get());
  const size_t pixel_bytes = static_cast<size_t>(stride) * img.height;
  return PdfImage{std::move(surface), img.width, img.height, {}, pixel_bytes, 0};
}

std::string picture_key(std::string_view media, const Adjust& a) {
  // Unadjusted uses of a picture share one entry under its plain name, whether they come from a
  // fill or a drawn picture. Each different adjustment has its own key, and so its own unique id
  // in the PDF.
  if (a.is_neutral()) return std::string(media);
  return fmt::format("{}#{} {} {} {}", media, a.brightness, a.contrast, a.saturation, a.grayscale ? 1 : 0);
}

}  // namespace

namespace {

// The picture as a new surface, made the same way every time for a key.
std::optional<PdfImage> make_picture(const PdfDrawContext& ctx, std::string_view media, const Adjust& adjust) {
  auto found = ctx.deck->media.find(media);
  if (found == ctx.deck->media.end() || !found->second) return std::nullopt;
  const lumivo_model::MediaBytes& bytes = found->second;
  const std::span<const uint8_t> data(bytes->data(), bytes->size());
  // The original JPEG bytes can only stand in for the picture when no adjustment changes its
  // pixels. If there is no fitting frame or the surface cannot be made, the picture is decoded
  // below.
  if (!ctx.fallback && adjust.is_neutral()) {
    if (auto frame = jpeg_pass_through_frame(data))
      if (auto image = jpeg_image(bytes, *frame)) return image;
  }
  return decoded_image(data, adjust);
}

// Drops surfaces, oldest use first, until the total fits. With a budget of 256 MB and pictures of
// 120, 100 and a new 80, the total of 300 falls to 180 once the 120 is dropped, if that was the
// oldest.
void give_up_pixels(PictureCache& cache, std::string_view keep) {
  while (cache.resident_bytes > cache.budget) {
    PdfImage* oldest = nullptr;
    for (auto& [key, entry] : cache.entries)
      if (entry && entry->surface && entry->pixel_bytes > 0 && key != keep &&
          (!oldest || entry->last_use < oldest->last_use))
        oldest = &*entry;
    // Only the picture in `keep` and those without counted pixels are left, so one picture larger
    // than the budget stays resident while it is in use.
    if (!oldest) return;
    // The entry stays in the map with a null surface, which tells pdf_picture to make it again
    // rather than treat it as failed. Its bytes leave the total here and are added back then.
    oldest->surface.reset();
    cache.resident_bytes -= oldest->pixel_bytes;
  }
}

}  // namespace

// Returns a copy that shares the surface, so a caller can go on drawing even if a later call makes
// the cache give up those pixels.
std::optional<PdfImage> pdf_picture(PdfDrawContext& ctx, std::string_view media, const Adjust& adjust) {
  PictureCache& cache = ctx.pictures;
  const std::string key = picture_key(media, adjust);
  auto it = cache.entries.find(key);
  // An empty entry is a remembered failure and is returned without another attempt; an entry whose
  // surface is null falls through and is made again.
  if (it != cache.entries.end() && (!it->second || it->second->surface)) {
    if (it->second) it->second->last_use = ++cache.clock;
    return it->second;
  }
  std::optional<PdfImage> made = make_picture(ctx, media, adjust);
  if (made) {
    made->unique_id = "lumivo:" + key;
    // cairo keeps the id's bytes with the surface.
    auto* id = new std::string(made->unique_id);
    // If the id cannot be attached, the picture is still used, only without it.
    if (cairo_surface_set_mime_data(made->surface.get(), CAIRO_MIME_TYPE_UNIQUE_ID,
                                    reinterpret_cast<const unsigned char*>(id->data()), id->size(),
                                    [](void* p) { delete static_cast<std::string*>(p); }, id) != CAIRO_STATUS_SUCCESS)
      delete id;
    made->last_use = ++cache.clock;
    cache.resident_bytes += made->pixel_bytes;
  }
  // The iterator from the lookup is still valid, because make_picture does not change the map.
  if (it == cache.entries.end()) {
    it = cache.entries.emplace(key, made).first;
  } else {
    // Pixels given up earlier and made again: the same picture, or, should
    // the bytes fail this time, none.
    it->second = made;
  }
  // Runs after the entry is stored and counted, and spares its key, so the result below still has
  // its surface.
  give_up_pixels(cache, key);
  return it->second;
}

// ============================================================================
// [SECTION] drawing pictures and rectangles
// ============================================================================

void draw_picture(PdfDrawContext& ctx, cairo_t* cr, std::string_view media, const std::array<float, 4>& crop, float w,
                  float h, const Adjust& adjust) {
  const auto image = pdf_picture(ctx, media, adjust);
  if (!image) return;
  const auto fin = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  const float left = fin(crop[0]), top = fin(crop[1]), right = fin(crop[2]), bottom = fin(crop[3]);
  // The crop values are fractions of the picture, and the visible part must fill the box. With
  // left and right at 0.25 and w = 100, fx is 0.5, the whole picture is 200 wide and starts at
  // -50, so its middle half covers 0 to 100. Negative crops make fx larger than 1 and leave a
  // margin.
  const float fx = 1 - left - right, fy = 1 - top - bottom;
  // Also keeps the divisions below away from zero when the crops leave nothing to show.
  if (fx < 0.001f || fy < 0.001f) return;
  const bool cropped = left != 0 || top != 0 || right != 0 || bottom != 0;
  std::optional<ClipScope> clip;
  // Held in the optional so that the clip lasts until the function returns, after the picture is
  // drawn.
  if (cropped) clip.emplace(cr, rect_path(0, 0, w, h));
  const float W = w / fx, H = h / fy;
  draw_image_rect(ctx.opacity, cr, *image, -left * W, -top * H, W, H);
}

void draw_image_rect(float opacity, cairo_t* cr, const PdfImage& image, float x, float y, float w, float h) {
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(x) || !std::isfinite(y)) return;
  if (!image.surface || image.width == 0 || image.height == 0) return;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // From here one unit is one picture pixel: 400 pixels across a width of 200 give a scale of 0.5.
  cairo_scale(cr, static_cast<double>(w) / image.width, static_cast<double>(h) / image.height);
  cairo_set_source_surface(cr, image.surface.get(), 0, 0);
  // The filter belongs to the source pattern, so it has to be set after the source is chosen.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, clamp_opacity(opacity));
  cairo_restore(cr);
}

void fill_rect(float opacity, cairo_t* cr, float x, float y, float w, float h, Rgba color) {
  fill_path(cr, rect_path(x, y, w, h), color.r, color.g, color.b, clamp_opacity(opacity * color.a / 255.0f));
}

}  // namespace lumivo_pdf
