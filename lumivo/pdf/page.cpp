// Pages and shapes for the PDF.
//
// [SECTION] transforms
// [SECTION] pages
// [SECTION] shapes

#include "lumivo/pdf/page.hpp"

#include <cmath>

#include "lumivo/model/geom.hpp"
#include "lumivo/pdf/chart.hpp"
#include "lumivo/pdf/fills.hpp"
#include "lumivo/pdf/geometry.hpp"
#include "lumivo/pdf/table.hpp"
#include "lumivo/pdf/text_draw.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pdf {

using lumivo_model::Color;
using lumivo_model::Fill;
using lumivo_model::Kind;
using lumivo_model::Rgba;
using lumivo_model::Shape;
using lumivo_model::Slide;

// ============================================================================
// [SECTION] transforms
// ============================================================================

namespace {

// Turns NaN and infinity into 0, so that one bad number in a frame does not spoil the whole
// matrix.
float fin(float v) { return std::isfinite(v) ? v : 0.0f; }

// Read from the last step to the first: move the frame's centre to the origin, rotate there, then
// move it to its place in the parent. A 200 x 100 frame at (100, 50) turned by 180 degrees puts
// its local corner (0, 0) at (300, 150).
Affine placed(const Shape& shape, bool mirror) {
  const float x = fin(shape.frame.x), y = fin(shape.frame.y), w = fin(shape.frame.w), h = fin(shape.frame.h);
  const float theta = fin(shape.rot) * 0.017453292f;
  Affine t = Affine::translate(x + w / 2, y + h / 2)
                 .then_after(Affine::rotate_radians(theta))
                 .then_after(Affine::translate(-w / 2, -h / 2));
  if (mirror && (shape.flip_h || shape.flip_v)) {
    // Mirrors inside the frame: x becomes w - x, so in a frame 200 wide, 30 goes to 170. It
    // applies to local points before the rotation, so the shape stays within its turned frame.
    const Affine m{shape.flip_h ? -1.0f : 1.0f, 0, 0, shape.flip_v ? -1.0f : 1.0f, shape.flip_h ? w : 0.0f,
                   shape.flip_v ? h : 0.0f};
    t = t.then_after(m);
  }
  return t;
}

}  // namespace

// The shape's body, shadow and link use this mirrored form. Its text uses `placed` without the
// mirror, so that it stays readable on a flipped shape.
Affine shape_transform(const Shape& shape) { return placed(shape, true); }

// ============================================================================
// [SECTION] pages
// ============================================================================

void draw_slide_page(PdfDrawContext& ctx, cairo_t* cr, const Slide& slide) {
  const lumivo_model::Deck& deck = *ctx.deck;
  // Painting order is stacking order: background, layout decorations, then the slide's own shapes.
  paint_fill(ctx, cr, rect_path(0, 0, deck.width, deck.height), deck.effective_background(slide), deck.width,
             deck.height);
  for (const auto& layout : deck.layouts) {
    if (layout.id != slide.layout) continue;
    // The layout's decorations only: its placeholders are prompts, never
    // content.
    for (const Shape& s : layout.shapes)
      if (!s.placeholder && !s.hidden) draw_shape_node(ctx, cr, s);
    // Only the first layout with a matching id counts. A slide whose layout id matches none simply
    // gets no decorations.
    break;
  }
  for (const Shape& s : slide.shapes)
    if (!s.hidden) draw_shape_node(ctx, cr, s);
}

void draw_notes_page(PdfDrawContext& ctx, cairo_t* cr, const Slide& slide, float page_w, float page_h) {
  const float w = ctx.deck->width, h = ctx.deck->height;
  // The slide's picture keeps margins of 48 and its own proportions. On a page 576 wide this is
  // 480, so a 960 x 540 deck is scaled by 0.5 to a height of 270.
  const float a = page_w - 96;
  const float s = a / w;
  {
    TransformScope place(ctx, cr, Affine::translate(48, 48).then_after(Affine::scale(s, s)));
    if (place.active()) {
      // Shapes may reach beyond the slide; the clip keeps them out of the margins and the notes.
      ClipScope clip(cr, rect_path(0, 0, w, h));
      draw_slide_page(ctx, cr, slide);
    }
  }
  // Drawn after the scope has ended, in page units, so the frame is 0.5 wide whatever the scale.
  stroke_path(cr, rect_path(48, 48, a, h * s),
              Stroke{.r = 160, .g = 160, .b = 160, .width = 0.5f, .miter_limit = 10, .cap = CAIRO_LINE_CAP_BUTT,
                     .join = CAIRO_LINE_JOIN_ROUND, .opacity = clamp_opacity(ctx.opacity), .dash = {}});
  // Blank notes leave a page with just the framed slide.
  if (platform::trim_white_space(slide.notes).empty()) return;
  lumivo_model::RunStyle style;
  style.size = 12;
  style.color = Color::rgb(0, 0, 0, 255);
  lumivo_model::TextBody body = lumivo_model::TextBody::from_plain_text(slide.notes, style);
  for (auto& p : body.paras) p.space_after = 6;
  // The text starts 28 below the slide's picture and ends 48 above the page's edge. With a picture
  // 270 high on a page 792 high, that is a top of 346 and a height of 398.
  const float top = 48 + h * s + 28;
  draw_text_in_rect(ctx, cr, body, 48, top, a, page_h - top - 48);
}

// ============================================================================
// [SECTION] shapes
// ============================================================================

void draw_shadow(PdfDrawContext& ctx, cairo_t* cr, const Shape& shape) {
  if (!shape.shadow) return;
  const lumivo_model::Shadow& sh = *shape.shadow;
  const float d = fin(sh.distance);
  // An angle that is not finite counts as 90 degrees, straight down since y points down: a
  // distance of 4 then moves the shadow by 4 in y.
  const float angle = (std::isfinite(sh.angle) ? sh.angle : 90.0f) * 0.017453292f;
  Affine t = shape_transform(shape);
  // Measured in the parent's space: the offset does not turn with the shape.
  t.tx += d * std::cos(angle);
  t.ty += d * std::sin(angle);

  const Rgba c = sh.color.resolve(ctx.theme());
  const float opacity = clamp_opacity(c.a / 255.0f * ctx.opacity);
  const bool geometric = std::holds_alternative<Kind::Geom>(shape.kind.v) || std::holds_alternative<Kind::Path>(shape.kind.v);
  // Pictures, tables, charts and media cover their frame even when they have no fill, so they cast
  // a solid shadow. A preset or custom path does so only if it is filled.
  const bool filled = !shape.is_line_like() && (!shape.fill.is_none() || !geometric);
  std::optional<Stroke> stroke = pdf_stroke(ctx.theme(), ctx.opacity, &shape.line, true);
  if (stroke) {
    // The shadow's line keeps the width and dashes of the real one and takes just colour and
    // opacity from the shadow.
    stroke->r = c.r, stroke->g = c.g, stroke->b = c.b;
    stroke->opacity = opacity;
  }
  TransformScope scope(ctx, cr, t);
  if (!scope.active()) return;
  for (const auto& outline : shape_outline_paths(shape)) {
    const auto path = path_from_segs(outline.segs);
    if (!path) continue;
    // Either filled or stroked, never both: with a translucent colour, the overlap of fill and
    // stroke would show as a darker band.
    if (outline.fill && filled) {
      fill_path(cr, *path, c.r, c.g, c.b, opacity);
    } else if (outline.stroke && stroke) {
      stroke_path(cr, *path, *stroke);
    }
  }
}

void draw_shape(PdfDrawContext& ctx, cairo_t* cr, const Shape& shape) {
  const float w = shape.frame.w, h = shape.frame.h;
  // The outline goes over the content without a fill, which would hide the picture beneath it.
  const auto frame_outline = [&] {
    const auto rect = lumivo_model::preset_outline("rect", {}, w, h);
    draw_geometry(ctx, cr, rect, Fill::none(), &shape.line, false, w, h);
  };
  // Expects the shape's transform to be in place already, so everything here is drawn from (0, 0)
  // to (w, h).
  std::visit(
      [&](const auto& k) {
        using T = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<T, Kind::Geom> || std::is_same_v<T, Kind::Path>) {
          const auto paths = shape_outline_paths(shape);
          draw_geometry(ctx, cr, paths, shape.fill, &shape.line, shape.is_line_like(), w, h);
        } else if constexpr (std::is_same_v<T, Kind::Picture>) {
          draw_picture(ctx, cr, k.media, k.crop, w, h, shape.adjust);
          frame_outline();
        } else if constexpr (std::is_same_v<T, lumivo_model::Table>) {
          draw_table(ctx, cr, k);
        } else if constexpr (std::is_same_v<T, lumivo_model::Chart>) {
          const auto rect = lumivo_model::preset_outline("rect", {}, w, h);
          // Background and frame come first, so that the chart lies on top of them.
          draw_geometry(ctx, cr, rect, shape.fill, &shape.line, false, w, h);
          draw_chart(ctx, cr, k, w, h);
        } else if constexpr (std::is_same_v<T, Kind::Media>) {
          // A poster name that the deck has no media for is treated like no poster: a dark panel
          // with a play sign.
          if (k.poster && ctx.deck->media.count(*k.poster) > 0) {
            draw_picture(ctx, cr, *k.poster, {0, 0, 0, 0}, w, h, shape.adjust);
          } else {
            fill_rect(ctx.opacity, cr, 0, 0, w, h, Rgba{32, 32, 36, 255});
            // The sign scales with the shorter side. In a 400 x 200 frame `t` is 60, and the
            // triangle runs from x 179 to 233 and from y 70 to 130.
            const float t = 0.3f * std::min(w, h);
            PdfPath play;
            play.move_to(w / 2 - 0.35f * t, h / 2 - 0.5f * t);
            play.line_to(w / 2 + 0.55f * t, h / 2);
            play.line_to(w / 2 - 0.35f * t, h / 2 + 0.5f * t);
            play.close();
            fill_path(cr, play, 255, 255, 255, clamp_opacity(ctx.opacity));
          }
          frame_outline();
        }
        // A group's body is its children (draw_shape_node).
      },
      shape.kind.v);
}

void draw_shape_node(PdfDrawContext& ctx, cairo_t* cr, const Shape& shape) {
  const float saved = ctx.opacity;
  // Opacity multiplies down the tree: a shape at 0.5 in a group at 0.5 is drawn at 0.25. The
  // context is shared, so both ways out must restore the saved value, or the next sibling would
  // inherit this one's opacity.
  ctx.opacity = saved * clamp_opacity(shape.opacity);
  // No transform is set up for a group, as its children come already transformed. Returning here
  // also means that a shadow, link or text on the group itself is not drawn.
  if (std::holds_alternative<Kind::Group>(shape.kind.v)) {
    // Children keep their own hidden flags out of it: a group shows them all.
    for (const Shape& child : shape.group_children_transformed()) draw_shape_node(ctx, cr, child);
    ctx.opacity = saved;
    return;
  }
  // Comes before the body, so the shadow lies underneath, and outside the body's scope, because
  // `draw_shadow` places itself.
  if (shape.shadow) draw_shadow(ctx, cr, shape);
  const float w = fin(shape.frame.w), h = fin(shape.frame.h);
  {
    TransformScope place(ctx, cr, shape_transform(shape));
    if (place.active()) {
      draw_shape(ctx, cr, shape);
      // Has to happen while the scope is active, since the area is given in the shape's local
      // coordinates.
      if (shape.link) register_link(ctx, 0, 0, w, h, *shape.link);
    }
  }
  if (shape.text && has_text(*shape.text)) {
    // The text needs a scope of its own, as the one above may be mirrored.
    TransformScope place(ctx, cr, placed(shape, false));
    if (place.active()) {
      const lumivo_model::TextBody& body = *shape.text;
      lumivo_model::Rect r{0, 0, w, h};
      // Presets name their own text area within the outline; other kinds use the whole frame.
      if (const auto* g = shape.geom()) r = lumivo_model::preset_text_rect(g->preset, w, h);
      // The insets are in the order left, top, right, bottom. With 15 at top and bottom in a frame
      // 20 high, the text area starts at 15 with height -10, and its middle is still at 10. For
      // that reason only the width is held at 0 or more.
      const float l = fin(body.inset[0]), t = fin(body.inset[1]), rr = fin(body.inset[2]), b = fin(body.inset[3]);
      // Insets taller than the shape leave a negative height: the text still
      // sits about the middle of the shape, as on screen.
      draw_text_in_rect(ctx, cr, body, r.x + l, r.y + t, std::max(r.w - l - rr, 0.0f), r.h - t - b);
    }
  }
  ctx.opacity = saved;
}

}  // namespace lumivo_pdf
