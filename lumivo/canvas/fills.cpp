/*
 * Builds fills as triangle meshes and strokes as polylines, and puts them on an ImGui draw list. A
 * fill takes three steps: build_fill fetches a tessellation, build_fill_from gives its vertices
 * positions, colours and texture coordinates, and emit_mesh writes them out. paint_big_freeform
 * enters at the second step with meshes from shape_mesh and treats the stroke as one more fill.
 * Other strokes are collected in a StrokePlan before drawing, and their arrowheads come back
 * through fill_paths or stroke_paths. Scratch buffers are thread-local and refilled on each use,
 * so nothing may hold on to their contents.
 */
#include "lumivo/canvas/fills.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <variant>

#include <imgui.h>
#include <imgui_internal.h>

#include "lumivo/canvas/fill_uv.hpp"
#include "lumivo/canvas/siphash.hpp"
#include "lumivo/model/geom.hpp"
#include "shared/gui/context.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

// ============================================================================
// gradients
// ============================================================================

Premul gradient_color_at(std::span<const ResolvedStop> stops, float t) {
  t = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f);
  // a becomes the first stop at or after t. It starts as the last stop, so a t beyond them all
  // takes the last colour. With no stops this subtraction would wrap around.
  std::size_t a = stops.size() - 1;
  for (std::size_t k = 0; k < stops.size(); ++k) {
    if (stops[k].pos >= t) {
      a = k;
      break;
    }
  }
  const std::size_t i = a == 0 ? 0 : a - 1;
  // r stays 1 when both stops share a position, which avoids a division by zero and takes the
  // colour of a. This also covers a t at or before the first stop, where i and a are both 0. Two
  // stops at 0.5 give a hard edge: 0.5 itself takes the first one's colour, anything above starts
  // from the second.
  float r = 1;
  if (stops[i].pos < stops[a].pos) r = std::clamp((t - stops[i].pos) / (stops[a].pos - stops[i].pos), 0.0f, 1.0f);
  const lm::Rgba ci = stops[i].color, ca = stops[a].color;
  const auto mix = [&](std::uint8_t x, std::uint8_t y) {
    const float v = std::round(float(x) + (float(y) - float(x)) * r);
    return static_cast<int>(std::clamp(v, 0.0f, 255.0f));
  };
  const int alpha = mix(ci.a, ca.a);
  const int red = mix(ci.r, ca.r), green = mix(ci.g, ca.g), blue = mix(ci.b, ca.b);
  if (alpha == 0) return {};
  if (alpha == 255) return {std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue), 255};
  // Rounds c * alpha / 255 without dividing by 255. For c 200 and alpha 128, x is 25600, the inner
  // term is 100, and 25828 / 256 gives 100.
  const auto pre = [&](int c) {
    const int x = c * alpha;
    return std::uint8_t((x + (x + 128) / 256 + 128) / 256);
  };
  return {pre(red), pre(green), pre(blue), std::uint8_t(alpha)};
}

// The angle and centre are left out because they only change texture coordinates, so gradients
// that differ in nothing else share a texture. Two stops make 17 bytes: the flag, then four
// position bytes and four colour bytes each.
std::uint64_t gradient_key(bool radial, std::span<const ResolvedStop> stops) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(1 + stops.size() * 8);
  bytes.push_back(radial ? 1 : 0);
  for (const ResolvedStop& s : stops) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(s.pos);
    // Shifting writes the low byte first on any machine, so the key does not depend on byte order.
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    bytes.insert(bytes.end(), {s.color.r, s.color.g, s.color.b, s.color.a});
  }
  return siphash13(bytes);
}

std::vector<Premul> gradient_texels(bool radial, std::span<const ResolvedStop> stops) {
  std::vector<Premul> out;
  if (!radial) {
    out.reserve(256);
    // Dividing by 255 rather than 256 puts the first texel exactly on t = 0 and the last exactly
    // on t = 1.
    for (int i = 0; i < 256; ++i) out.push_back(gradient_color_at(stops, float(i) / 255.0f));
    return out;
  }
  out.reserve(96 * 96);
  for (int i = 0; i < 96 * 96; ++i) {
    // Rows run top to bottom, with u and v from -0.5 to 0.5. A corner is 0.7071 from the middle
    // and gets t = 1, which is the distance GradientFillUv's reach is scaled to.
    const float u = float(i % 96) / 95.0f - 0.5f, v = float(i / 96) / 95.0f - 0.5f;
    out.push_back(gradient_color_at(stops, std::sqrt(u * u + v * v) / 0.70710677f));
  }
  return out;
}

namespace {

void* gradient_texture(const SlidePaint& paint, const lm::Gradient& g) {
  std::vector<ResolvedStop> stops;
  stops.reserve(g.stops.size());
  // Theme colours are resolved before the key is made, so a changed theme leads to another texture
  // instead of a stale one.
  for (const auto& [pos, color] : g.stops) stops.push_back({pos, color.resolve(paint.deck.theme)});
  const std::uint64_t key = gradient_key(g.radial, stops);
  auto& map = paint.pictures.gradients;
  if (auto it = map.find(key); it != map.end()) return it->second.imgui_id();
  const std::vector<Premul> texels = gradient_texels(g.radial, stops);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(texels.size() * 4);
  for (Premul p : texels) {
    const gui::Color32 c = straight(p);
    rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  }
  const int w = g.radial ? 96 : 256, h = g.radial ? 96 : 1;
  auto tex = paint.ctx.load_texture("grad" + std::to_string(key), rgba, w, h,
                                    {gui::TextureFilter::Linear, gui::TextureWrap::Clamp});
  // A failed upload is not cached, so the next call tries again. The caller takes null as nothing
  // to draw.
  if (!tex) return nullptr;
  map.emplace(key, *tex);
  return tex->imgui_id();
}

}  // namespace

// ============================================================================
// fills
// ============================================================================

namespace {

// Texture coordinates of the fill being built.
using FillUv = std::variant<SolidFillUv, GradientFillUv, PictureFillUv>;

gui::Vec2 uv_at(const FillUv& uv, gui::Vec2 p) {
  return std::visit([&](const auto& rule) { return rule(p.x, p.y); }, uv);
}

// Adds a mesh of fewer than 65,535 vertices straight to the draw list; larger
// ones go through the toolkit, which splits them.
void emit_mesh(ImDrawList* dl, const gui::Mesh& m) {
  // An empty mesh is how build_fill and build_fill_from report that there is nothing to draw.
  if (!dl || m.indices.empty()) return;
  if (m.vertices.size() >= gui::kMaxVerticesPerDraw) {
    gui::draw_mesh(dl, m);
    return;
  }
  if (m.texture) dl->PushTextureID(m.texture);
  // ImGui multiplies vertex colour by texture colour, so untextured vertices must sample the
  // atlas's white pixel. Their own uv is ignored.
  const ImVec2 white = dl->_Data->TexUvWhitePixel;
  dl->PrimReserve(static_cast<int>(m.indices.size()), static_cast<int>(m.vertices.size()));
  // Read after PrimReserve, which may start a new vertex offset and set the current index back to
  // 0 when 16-bit indices would run out.
  const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  for (const gui::MeshVertex& v : m.vertices)
    *dl->_VtxWritePtr++ = ImDrawVert{ImVec2(v.pos.x, v.pos.y), m.texture ? ImVec2(v.uv.x, v.uv.y) : white, v.color};
  for (std::uint32_t i : m.indices) *dl->_IdxWritePtr++ = static_cast<ImDrawIdx>(base + i);
  // PrimReserve does not advance this counter. Without the addition, the next primitive's indices
  // would point at these vertices.
  dl->_VtxCurrentIdx += static_cast<unsigned>(m.vertices.size());
  if (m.texture) dl->PopTextureID();
}

// A band one pixel wide across each outline that fades to transparent, so
// opaque fills get smooth edges like the toolkit's own shapes. Holes wind the
// other way round than the outline around them, so the side away from the
// fill follows from the largest outline's turning direction.
void add_soft_edge(gui::Mesh& m, const Tessellation& t, const ShapeXform& xf, const FillUv& uv, std::uint32_t color) {
  thread_local std::vector<gui::Vec2> screen;
  // Holds the mapped points of all contours back to back; offset below walks through them in the
  // same order.
  screen.clear();
  float biggest = 0, side = 1;
  for (const auto& c : t.contours) {
    const std::size_t first = screen.size();
    for (gui::Vec2 p : c) screen.push_back(xf.map(p));
    float area = 0;
    // Sums twice the signed area. With y downwards, the square (0,0), (1,0), (1,1), (0,1) gives +2
    // and side 1, and outward() then turns its top edge's direction (1, 0) into (0, -1), away from
    // the fill.
    for (std::size_t i = first, j = screen.size() - 1; i < screen.size(); j = i++)
      area += screen[j].x * screen[i].y - screen[i].x * screen[j].y;
    if (std::abs(area) > biggest) {
      biggest = std::abs(area);
      side = area > 0 ? 1.0f : -1.0f;
    }
  }
  // Only the alpha byte is cleared. Keeping the colour bytes makes the band fade out without
  // shifting towards black.
  const std::uint32_t clear = color & 0x00FFFFFFu;
  std::size_t offset = 0;
  for (std::size_t k = 0; k < t.contours.size(); ++k) {
    const std::size_t n = t.contours[k].size();
    const gui::Vec2* pts = screen.data() + offset;
    offset += n;
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const auto outward = [&](gui::Vec2 a, gui::Vec2 b) {
      const gui::Vec2 d = b - a;
      const float l = std::sqrt(d.x * d.x + d.y * d.y);
      return l > 1e-6f ? gui::Vec2{d.y / l * side, -d.x / l * side} : gui::Vec2{};
    };
    for (std::size_t i = 0; i < n; ++i) {
      const gui::Vec2 p = pts[i];
      gui::Vec2 dir = (outward(pts[(i + n - 1) % n], p) + outward(p, pts[(i + 1) % n])) * 0.5f;
      const float d2 = dir.x * dir.x + dir.y * dir.y;
      // Lengthens the averaged normal so the band keeps its width round a corner. At a right angle
      // the average is (-0.5, -0.5), d2 is 0.5, and the result is (-1, -1), one pixel off both
      // edges. The cap of 4 keeps sharp points from growing spikes: neither side moves more than a
      // pixel.
      if (d2 > 1e-6f) dir = dir * std::min(1.0f / d2, 4.0f);
      // Uses the same flipped point as the fill's vertices in build_fill_from, so that gradient
      // and picture line up across the edge.
      const gui::Vec2 tex = uv_at(uv, xf.flipped(t.contours[k][i]));
      m.vertices.push_back({p - dir * 0.5f, tex, color});
      m.vertices.push_back({p + dir * 0.5f, tex, clear});
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      // Even offsets are the inner, coloured vertices and odd ones the outer, clear ones. The
      // remainder joins the last point to the first: with four points the last edge runs from base
      // + 6 to base.
      const std::uint32_t a = base + 2 * i, b = base + 2 * ((i + 1) % static_cast<std::uint32_t>(n));
      m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  }
}

}  // namespace

std::vector<lm::Path> collect_filled_paths(const std::vector<lm::Path>& paths) {
  std::vector<lm::Path> out;
  for (const lm::Path& p : paths)
    if (p.fill) out.push_back(p);
  return out;
}

namespace {

// Turns away gradients without stops, which gradient_color_at could not handle.
bool draws_fill(const lm::Fill& fill) {
  if (fill.is_none()) return false;
  const auto* g = std::get_if<lm::Gradient>(&fill.v);
  return !g || !g->stops.empty();
}

// The mesh of `tess` in `fill` into `m` (emptied first).
void build_fill_from(const SlidePaint& paint, const Tessellation& tess, const ShapeXform& xf, const lm::Fill& fill,
                     float o, gui::Mesh& m) {
  // Clearing before the early returns matters because m is usually a reused scratch mesh;
  // otherwise the previous shape would be drawn again. The vectors keep their capacity.
  m.vertices.clear();
  m.indices.clear();
  m.texture = nullptr;
  if (tess.vertices.empty() || tess.indices.empty() || !draws_fill(fill)) return;

  const float W = std::max(xf.frame.w, 0.01f), H = std::max(xf.frame.h, 0.01f);
  // White scaled by opacity, with all four bytes equal as premultiplied colour needs, so it dims a
  // texture without tinting it. A NaN own opacity counts as 1. With o and own both 0.5, 63.75 +
  // 0.5 is cut to 64.
  const auto white = [&](float own = 1) {
    const float a = std::clamp(o * (std::isnan(own) ? 1.0f : std::clamp(own, 0.0f, 1.0f)) * 255.0f + 0.5f, 0.0f, 255.0f);
    const auto b = static_cast<std::uint8_t>(a);
    return imgui_color({b, b, b, b});
  };
  std::uint32_t color = 0;
  // Decides whether the soft edge is added. A solid colour goes by its final alpha byte; a
  // gradient needs every stop at alpha 255; a picture must have no alpha of its own set, not even
  // 1.
  bool opaque = o >= 1.0f;
  FillUv uv;
  if (const auto* s = std::get_if<lm::Fill::Solid>(&fill.v)) {
    color = imgui_color(vertex_color(s->color, paint.deck.theme, o));
    opaque = color >> 24 == 0xFF;
  } else if (const auto* g = std::get_if<lm::Gradient>(&fill.v)) {
    for (const auto& stop : g->stops) opaque = opaque && stop.second.resolve(paint.deck.theme).a == 255;
    m.texture = gradient_texture(paint, *g);
    if (!m.texture) return;
    color = white();
    uv = GradientFillUv(W, H, g->angle, g->radial, lm::gradient_centre(*g));
  } else if (const auto* pic = std::get_if<lm::Fill::Picture>(&fill.v)) {
    auto tex = paint.pictures.texture_for(paint.ctx, paint.deck.media, pic->media, lm::Adjust{});
    if (!tex) return;
    m.texture = tex->texture;
    color = white(pic->alpha.value_or(1));
    opaque = opaque && !pic->alpha;
    if (!pic->tile) {
      // The stretch rectangle is kept for saving only, as in the PDF.
      uv = PictureFillUv::stretched(W, H);
    } else {
      // Only a picture whose bytes the decoder took but whose size cannot be
      // read has no grid: its texture's pixels at 96 per inch then.
      const auto grid = lm::tile_grid(*pic, paint.deck.media, W, H);
      // 72 points over 96 pixels is 0.75, so a texture 200 pixels wide makes tiles of 150 points.
      uv = PictureFillUv::tiled(grid.value_or(lm::TileGrid{0, 0, float(tex->width) * 0.75f, float(tex->height) * 0.75f}));
    }
  }
  m.vertices.reserve(tess.vertices.size());
  for (gui::Vec2 p : tess.vertices) {
    // q is flipped but not yet placed: the texture coordinates are taken there, and map_unflipped
    // does the rest of the mapping without flipping twice.
    const gui::Vec2 q = xf.flipped(p);
    m.vertices.push_back({xf.map_unflipped(q), uv_at(uv, q), color});
  }
  // Vertices were added in the tessellation's order, so its indices fit unchanged. add_soft_edge
  // must come after this, as assign would wipe the band's indices.
  m.indices.assign(tess.indices.begin(), tess.indices.end());
  // The band reaches half a pixel into the fill. On a translucent fill that overlap would show as
  // a darker or denser rim.
  if (opaque) add_soft_edge(m, tess, xf, uv, color);
}

// The fill's mesh into `m` (emptied first).
void build_fill(const SlidePaint& paint, const std::vector<lm::Path>& paths, const ShapeXform& xf,
                const lm::Fill& fill, float o, gui::Mesh& m) {
  m.vertices.clear();
  m.indices.clear();
  m.texture = nullptr;
  if (paths.empty() || !draws_fill(fill)) return;
  // Allows an error of 0.3 pixel, expressed in points: at scale 2 that is 0.15. A scale of 0 gives
  // infinity and ends at 2; NaN passes through clamp and is replaced by 2 in the call below.
  const float tolerance = std::clamp(0.3f / paint.scale, 0.01f, 2.0f);
  const gui::Waker wake = paint.ctx.waker();
  const auto tess = paint.pictures.shapes.tessellation(paths, std::isnan(tolerance) ? 2.0f : tolerance,
                                                      paint.ctx.pass_nr(), &wake);
  build_fill_from(paint, *tess, xf, fill, o, m);
}

}  // namespace

gui::Mesh fill_mesh_for(const SlidePaint& paint, const std::vector<lm::Path>& paths, const ShapeXform& xf,
                        const lm::Fill& fill, float o) {
  gui::Mesh m;
  build_fill(paint, paths, xf, fill, o, m);
  return m;
}

void fill_paths(const SlidePaint& paint, const std::vector<lm::Path>& paths, const ShapeXform& xf,
                const lm::Fill& fill, float o) {
  // One buffer per thread, reused: a slide fills hundreds of outlines a frame.
  thread_local gui::Mesh scratch;
  build_fill(paint, paths, xf, fill, o, scratch);
  emit_mesh(paint.painter, scratch);
}

std::vector<std::pair<ShapeXform, float>> shadow_copies(const lm::Shadow& sh, const ShapeXform& xf, float o) {
  const float a = sh.angle * 0.017453292f;
  const float sx = sh.distance * std::cos(a), sy = sh.distance * std::sin(a);
  std::vector<std::pair<ShapeXform, float>> out;
  // Written as a negation so that a NaN blur also takes the single copy.
  if (!(sh.blur > 1.0f)) {
    ShapeXform moved = xf;
    moved.state.dx += sx;
    moved.state.dy += sy;
    out.emplace_back(moved, o);
    return out;
  }
  for (int i = 0; i < 5; ++i) {
    // The copies lie on a diagonal, as j goes to both axes. A blur of 10 gives offsets of -1.75,
    // -0.875, 0, 0.875 and 1.75.
    const float j = (static_cast<float>(i) * 0.25f - 0.5f) * sh.blur * 0.35f;
    ShapeXform moved = xf;
    moved.state.dx += sx + j;
    moved.state.dy += sy + j;
    // Each copy has 0.32 of the opacity. Where all five overlap at o = 1, they add up to 1 -
    // 0.68^5, about 0.85.
    out.emplace_back(moved, o * 1.6f / 5.0f);
  }
  return out;
}

// Returns true once the shape is dealt with, even if nothing was visible, so the result says who
// handles the shape and not whether it drew. The order is shadow, fill, stroke, then heads, each
// covering the one before.
bool paint_big_freeform(const SlidePaint& paint, const lm::Shape& shape, const std::vector<lm::Path>& paths,
                        const ShapeXform& xf, float o) {
  if (!PaintCache::is_big(paths) || shape.is_line_like()) return false;
  const lm::Line& line = shape.line;
  const bool stroked = line.color && line.width > 0;
  ShapeMeshStyle style;
  // A shadow needs the fill mesh even when the shape itself has no fill.
  style.fill = draws_fill(shape.fill) || shape.shadow;
  if (stroked) {
    // As wide as the toolkit's line of stroke_plan's width covers: its soft
    // edge fades over a pixel on either side, half a pixel of cover each.
    const float pixel = PaintCache::tolerance_step(1.0f / paint.scale);
    const float p = std::isfinite(pixel) ? pixel : 0.0f;
    // With p at 0.5, a line of 2 becomes 2.2 and one of 0.1 becomes 0.5. The dashes are multiplied
    // by this widened value, not by line.width.
    style.line_width = std::max(line.width, 0.6f * p) + 0.4f * p;
    style.dashes = dash_pattern(line.dash);
    for (float& d : style.dashes) d *= style.line_width;
  }
  if (!style.fill && !stroked) return true;
  const auto mesh = paint.pictures.shapes.shape_mesh(paths, {shape.frame.w, shape.frame.h}, paint.scale, style,
                                                     paint.ctx.pass_nr(), paint.ctx.waker());
  thread_local gui::Mesh scratch;
  if (shape.shadow) {
    for (const auto& [moved, opacity] : shadow_copies(*shape.shadow, xf, o)) {
      build_fill_from(paint, mesh->fill, moved, lm::Fill::solid(shape.shadow->color), opacity, scratch);
      emit_mesh(paint.painter, scratch);
    }
  }
  if (draws_fill(shape.fill)) {
    build_fill_from(paint, mesh->fill, xf, shape.fill, o, scratch);
    emit_mesh(paint.painter, scratch);
  }
  if (!stroked) return true;
  // The stroke arrives as a triangle mesh, so it is painted like a solid fill.
  build_fill_from(paint, mesh->stroke, xf, lm::Fill::solid(*line.color), o, scratch);
  emit_mesh(paint.painter, scratch);
  // The heads as stroke_paths draws them.
  StrokePlan heads;
  const auto collect = [&](std::optional<lm::Path> head) {
    if (head) (head->fill ? heads.filled_heads : heads.open_heads).push_back(std::move(*head));
  };
  for (const auto& [tip, from] : mesh->starts)
    collect(lm::arrow_head_outline(line.head, {tip.x, tip.y}, {from.x, from.y}, line.width));
  for (const auto& [tip, from] : mesh->ends)
    collect(lm::arrow_head_outline(line.tail, {tip.x, tip.y}, {from.x, from.y}, line.width));
  if (!heads.filled_heads.empty()) fill_paths(paint, heads.filled_heads, xf, lm::Fill::solid(*line.color), o);
  if (!heads.open_heads.empty()) {
    // Solid and without arrows, because line's own dashes would break up the head's outline.
    const lm::Line plain{line.color, line.width, lm::Dash::Solid, lm::Arrow::None, lm::Arrow::None};
    stroke_paths(paint, heads.open_heads, xf, plain, o, false);
  }
  return true;
}

// ============================================================================
// strokes
// ============================================================================

std::vector<float> dash_pattern(lm::Dash dash) {
  switch (dash) {
    case lm::Dash::Solid: return {};
    case lm::Dash::Dot: return {1, 1};
    case lm::Dash::Dash: return {4, 3};
    case lm::Dash::DashDot: return {4, 3, 1, 3};
    case lm::Dash::LongDash: return {8, 3};
  }
  // An empty pattern means an unbroken line to stroke_plan, so a value outside the enum is drawn
  // solid.
  return {};
}

StrokePlan stroke_plan(const SlidePaint& paint, const std::vector<lm::Path>& paths, const ShapeXform& xf,
                       const lm::Line& line, float o, bool arrows) {
  StrokePlan plan;
  // The negated test also rejects a NaN width. An empty plan has no heads either, so stroke_paths
  // reads line.color only when it is set.
  if (!line.color || !(line.width > 0)) return plan;
  const gui::Color32 color = straight(vertex_color(*line.color, paint.deck.theme, o));
  // One flattening step per 6 pixels of the longer side, held within 6 to 32: a side of 120 pixels
  // gives 20 steps.
  const float longest = std::max(xf.frame.w, xf.frame.h) * paint.scale / 6.0f;
  const unsigned steps = static_cast<unsigned>(std::clamp(std::isnan(longest) ? 6.0f : longest, 6.0f, 32.0f));
  const float width = std::max(line.width * paint.scale, 0.6f);
  std::vector<float> pattern = dash_pattern(line.dash);
  // Pattern lengths follow the pixel width after its 0.6 minimum, so hairlines keep visible
  // dashes. DashDot at 2 pixels is 8, 6, 2, 6.
  for (float& d : pattern) d *= width;
  for (const lm::Path& path : paths) {
    if (!path.stroke) continue;
    for (const lm::Polyline& pl : lm::flatten_path(path, steps)) {
      if (arrows && !pl.closed && pl.points.size() >= 2) {
        const auto& pts = pl.points;
        const auto collect = [&](std::optional<lm::Path> head) {
          if (!head) return;
          (head->fill ? plan.filled_heads : plan.open_heads).push_back(std::move(*head));
        };
        // Heads take frame-local points and the unscaled width, since they are mapped later when
        // drawn. The second point is the neighbour of the tip and gives the direction.
        collect(lm::arrow_head_outline(line.head, pts[0], pts[1], line.width));
        collect(lm::arrow_head_outline(line.tail, pts[pts.size() - 1], pts[pts.size() - 2], line.width));
      }
      // Repeated points (a path that returns to its start before closing)
      // would give the toolkit's joins a zero-length edge to bend around.
      std::vector<gui::Vec2> screen;
      screen.reserve(pl.points.size());
      for (const lm::Point& p : pl.points) {
        const gui::Vec2 q = xf.map({p.x, p.y});
        if (screen.empty() || std::abs(q.x - screen.back().x) + std::abs(q.y - screen.back().y) > 1e-3f)
          screen.push_back(q);
      }
      // The closing edge is implied by the closed flag, so a last point equal to the first is
      // dropped too.
      if (pl.closed && screen.size() > 2 &&
          std::abs(screen.front().x - screen.back().x) + std::abs(screen.front().y - screen.back().y) <= 1e-3f)
        screen.pop_back();
      if (pattern.empty()) {
        plan.pieces.push_back({std::move(screen), pl.closed, width, color});
        continue;
      }
      // Dashes are open pieces even when the outline was closed.
      for (gui::Polyline& dash : gui::dash_lines({{std::move(screen), pl.closed}}, pattern, 0.0f))
        plan.pieces.push_back({std::move(dash.points), false, width, color});
    }
  }
  return plan;
}

void stroke_paths(const SlidePaint& paint, const std::vector<lm::Path>& paths, const ShapeXform& xf,
                  const lm::Line& line, float o, bool arrows) {
  StrokePlan plan = stroke_plan(paint, paths, xf, line, o, arrows);
  if (paint.painter)
    for (const StrokePiece& piece : plan.pieces)
      gui::draw_polyline(paint.painter, piece.points, piece.color, piece.closed, piece.width);
  if (!plan.filled_heads.empty()) fill_paths(paint, plan.filled_heads, xf, lm::Fill::solid(*line.color), o);
  if (!plan.open_heads.empty()) {
    lm::Line plain{line.color, line.width, lm::Dash::Solid, lm::Arrow::None, lm::Arrow::None};
    // Passing false for arrows ends the recursion: the inner plan collects no heads.
    stroke_paths(paint, plan.open_heads, xf, plain, o, false);
  }
}

}  // namespace lumivo_canvas
