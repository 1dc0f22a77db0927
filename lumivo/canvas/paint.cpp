/*
 * Paints slides, single shapes and their text into an ImGui draw list. A slide goes down as
 * background, then the fixed shapes of its layout, then its own shapes in list order, so later
 * ones cover earlier ones. Each shape gets its opacity, a transform and a reveal clip before the
 * code branches on its kind; groups recurse, and the shape's text comes last. Painting text and
 * placing the caret go through the same layout and anchor helpers, which keeps both in step. Model
 * lengths are slide points, and the origin and scale in SlidePaint take them to pixels.
 */
#include "lumivo/canvas/paint.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include <imgui.h>

#include "lumivo/canvas/charts.hpp"
#include "lumivo/canvas/fills.hpp"
#include "lumivo/canvas/outline.hpp"
#include "lumivo/canvas/tables.hpp"
#include "lumivo/model/geom.hpp"
#include "lumivo/model/text.hpp"
#include "shared/gui/painter.hpp"
#include "shared/gui/text_draw.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

ImVec2 im(gui::Vec2 v) { return {v.x, v.y}; }

std::vector<lm::Path> rect_outline(const lm::Rect& frame) { return lm::preset_outline("rect", {}, frame.w, frame.h); }

// Paragraphs without text count as empty, and so does a body with no paragraphs. A single space
// already counts as text and hides the prompt.
bool body_is_empty(const lm::TextBody& body) {
  for (const lm::Para& p : body.paras)
    for (const lm::Run& r : p.runs)
      if (!r.text.empty()) return false;
  return true;
}

std::optional<std::string> prompt_for(const CanvasHost& host, const lm::Shape& shape) {
  if (!shape.placeholder || !shape.text || !body_is_empty(*shape.text)) return std::nullopt;
  return placeholder_prompt(host, shape.placeholder->kind);
}

lm::Rect text_rect_of(const lm::Shape& shape) {
  if (const auto* g = shape.geom()) return lm::preset_text_rect(g->preset, shape.frame.w, shape.frame.h);
  return {0, 0, shape.frame.w, shape.frame.h};
}

// Pushes the reveal clip while alive; nothing when the whole frame shows.
class RevealClip {
 public:
  RevealClip(const SlidePaint& paint, const lm::Shape& shape, const AnimState& st) : dl_(paint.painter) {
    // The negated comparison also sends a NaN reveal here, which then shows the whole shape. The
    // null dl_ tells the destructor that no clip was pushed, so pushes and pops stay paired.
    if (!dl_ || !(st.reveal < 1.0f)) {
      dl_ = nullptr;
      return;
    }
    const lm::Rect& f = shape.frame;
    gui::Vec2 min = paint.origin + gui::Vec2{f.x + st.dx, f.y + st.dy} * paint.scale;
    gui::Vec2 max = paint.origin + gui::Vec2{f.x + f.w + st.dx, f.y + f.h + st.dy} * paint.scale;
    // The margin of two pixels keeps a thin outline that straddles the frame's edge from being cut
    // off.
    min = min - gui::Vec2{2, 2};
    max = max + gui::Vec2{2, 2};
    const float r = std::max(st.reveal, 0.0f);
    const float w = max.x - min.x, h = max.y - min.y;
    // The side names the edge from which the shape appears. With a frame 200 pixels wide the clip
    // is 204 wide, and a reveal of 0.25 keeps 51 pixels: at the left by default, at the right for
    // 1. Sides 2 and 3 keep the top and the bottom part of the height.
    switch (st.reveal_side) {
      case 1: min.x = max.x - r * w; break;
      case 2: max.y = min.y + r * h; break;
      case 3: min.y = max.y - r * h; break;
      default: max.x = min.x + r * w; break;
    }
    // The last argument intersects this clip with the current one, so a shape in a group or
    // thumbnail cannot show outside the clip around it.
    dl_->PushClipRect(im(min), im(max), true);
  }
  ~RevealClip() {
    if (dl_) dl_->PopClipRect();
  }
  // A copy would pop the same clip a second time, so copying is ruled out.
  RevealClip(const RevealClip&) = delete;
  RevealClip& operator=(const RevealClip&) = delete;

 private:
  ImDrawList* dl_;
};

void dashed_frame(const SlidePaint& paint, const lm::Rect& f) {
  if (!paint.painter) return;
  const gui::Vec2 a = paint.origin + gui::Vec2{f.x, f.y} * paint.scale;
  const gui::Vec2 b = paint.origin + gui::Vec2{f.x + f.w, f.y + f.h} * paint.scale;
  // The first corner is repeated at the end, so the open polyline runs along all four sides before
  // it is cut into dashes.
  const gui::Polyline frame{{a, {b.x, a.y}, b, {a.x, b.y}, a}, false};
  const std::uint32_t col = straight({128, 128, 128, 204}).to_imgui();
  for (const gui::Polyline& d : gui::dash_lines({frame}, {3.0f, 3.0f}, 0.0f)) {
    std::vector<ImVec2> pts;
    for (gui::Vec2 p : d.points) pts.push_back(im(p));
    paint.painter->AddPolyline(pts.data(), static_cast<int>(pts.size()), col, ImDrawFlags_None, 0.8f);
  }
}

void paint_media(const SlidePaint& paint, const lm::Shape& shape, const lm::Kind::Media& media, const ShapeXform& xf,
                 float o) {
  if (media.poster)
    paint_picture(paint, xf, *media.poster, {}, o, shape.adjust);
  else
    fill_paths(paint, rect_outline(shape.frame), xf, lm::Fill::solid(lm::Color::rgb(0x1E, 0x1E, 0x22)), o);
  if (!paint.painter) return;
  const gui::Vec2 c = xf.map({shape.frame.w / 2, shape.frame.h / 2});
  // The play symbol follows the shorter side: a frame of 320 by 180 at scale 2 gives r = 180 *
  // 0.12 * 2 = 43.2 pixels and a disc of radius 64.8. The floor of 4 keeps it visible on tiny
  // frames.
  const float r = std::max(std::min(shape.frame.w, shape.frame.h) * 0.12f * paint.scale, 4.0f);
  const auto shade = static_cast<std::uint8_t>(std::clamp(o * 120.0f, 0.0f, 255.0f));
  paint.painter->AddCircleFilled(im(c), 1.5f * r, straight({0, 0, 0, shade}).to_imgui(), 32);
  const auto light = static_cast<std::uint8_t>(std::clamp(std::round(o * 255.0f), 0.0f, 255.0f));
  paint.painter->AddTriangleFilled({c.x - 0.5f * r, c.y - 0.8f * r}, {c.x + 0.9f * r, c.y},
                                   {c.x - 0.5f * r, c.y + 0.8f * r},
                                   straight({light, light, light, light}).to_imgui());
}

void paint_shape_at(const SlidePaint& paint, const lm::Shape& shape, const AnimState& st, std::size_t depth) {
  const float o = std::clamp(shape.opacity * st.opacity * paint.opacity, 0.0f, 1.0f);
  // Written as a negation so that a NaN opacity, which passes through clamp unchanged, also ends
  // here. An invisible shape skips its text and group members too.
  if (!(o > 0)) return;
  const ShapeXform xf = make_xform(paint, shape, st);
  // The clip lives until the function returns, so it covers the text and the group members as well
  // as the shape itself.
  RevealClip clip(paint, shape, st);

  std::visit(
      [&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, lm::Kind::Path>) {
          // This return leaves the visitor, not the function: the shadow, fill and outline below
          // are skipped, but the shape's text is still painted.
          if (paint_big_freeform(paint, shape, kind.paths, xf, o)) return;
        }
        if constexpr (std::is_same_v<K, lm::Kind::Geom> || std::is_same_v<K, lm::Kind::Path>) {
          const std::vector<lm::Path> paths = shape_outline_paths(shape);
          // The shadow goes first because later drawing covers earlier drawing.
          paint_shadow(paint, shape, xf, o);
          const bool line_like = shape.is_line_like();
          if (!line_like) fill_paths(paint, collect_filled_paths(paths), xf, shape.fill, o);
          stroke_paths(paint, paths, xf, shape.line, o, std::is_same_v<K, lm::Kind::Path> || line_like);
        } else if constexpr (std::is_same_v<K, lm::Kind::Picture>) {
          paint_shadow(paint, shape, xf, o);
          paint_picture(paint, xf, kind.media, kind.crop, o, shape.adjust);
          if (shape.line.width > 0) stroke_paths(paint, rect_outline(shape.frame), xf, shape.line, o, false);
        } else if constexpr (std::is_same_v<K, lm::Table>) {
          paint_table(paint, shape, kind, o);
        } else if constexpr (std::is_same_v<K, lm::Chart>) {
          // The chart area's fill and outline, as the PDF draws them.
          fill_paths(paint, rect_outline(shape.frame), xf, shape.fill, o);
          stroke_paths(paint, rect_outline(shape.frame), xf, shape.line, o, false);
          paint_chart(paint, shape, o);
        } else if constexpr (std::is_same_v<K, lm::Kind::Group>) {
          // Groups nested deeper than the model allows are not followed.
          if (depth >= lm::kMaxGroupDepth) return;
          AnimState child = st;
          // paint.opacity is left out because the recursive call multiplies it in again. With a
          // group at 0.5 and paint.opacity at 0.5, an opaque member gets 0.5 * 0.5 = 0.25; passing
          // o on would give 0.125.
          child.opacity = shape.opacity * st.opacity;
          // The rest of the group's state goes on to its members. That includes the reveal, so
          // each member is clipped again by its own frame inside the group's clip.
          child.rotation = 0;
          for (const lm::Shape& member : shape.group_children_transformed())
            paint_shape_at(paint, member, child, depth + 1);
        } else if constexpr (std::is_same_v<K, lm::Kind::Media>) {
          paint_media(paint, shape, kind, xf, o);
        }
      },
      shape.kind.v);

  if (shape.text) {
    // The prompt is passed to the layout in place of the missing text, and its presence also
    // decides whether the dashed frame is drawn. Views that switch prompts off get neither.
    const std::optional<std::string> prompt =
        paint.show_prompts ? prompt_for(paint.host, shape) : std::optional<std::string>();
    paint_text_in_rect(paint, *shape.text, xf, text_rect_of(shape), o, prompt);
    if (prompt) dashed_frame(paint, shape.frame);
  }
}

}  // namespace

// ============================================================================
// [SECTION] painting
// ============================================================================

std::string placeholder_prompt(const CanvasHost& host, lm::PhKind kind) {
  std::string_view german;
  switch (kind) {
    case lm::PhKind::Title:
    case lm::PhKind::CenterTitle: german = "Klicken Sie, um Titel hinzuzufügen"; break;
    case lm::PhKind::Subtitle: german = "Klicken Sie, um Untertitel hinzuzufügen"; break;
    case lm::PhKind::Picture: german = "Klicken Sie auf das Symbol, um ein Bild hinzuzufügen"; break;
    default: german = "Klicken Sie, um Text hinzuzufügen"; break;
  }
  return host.translate(host.language(), german);
}

namespace {
// Declared ahead because paint_slide, which wraps it in the handling of failed allocations, comes
// before its definition.
void paint_slide_shapes(const SlidePaint& on_slide, const lm::Slide& slide, const ShapeStates& states);
}  // namespace

void paint_slide(const SlidePaint& paint, const lm::Slide& slide) {
  paint_slide(paint, slide, [](std::uint64_t) { return AnimState{}; });
}

void paint_slide(const SlidePaint& on_slide, const lm::Slide& slide, const ShapeStates& states) {
  // A slide the memory does not suffice to draw (a text of millions of
  // lines in a thumbnail) shows what was drawn of it; the program goes on.
  ImDrawList* dl = on_slide.painter;
  // The depths of both stacks are noted so that a failure can be rolled back to this point and no
  // further. Clips of RevealClip are popped during unwinding; the loops below remove what other
  // code left behind. The caller's own entries, such as the thumbnail's clip, stay for the caller
  // to pop.
  const int clips = dl ? dl->_ClipRectStack.Size : 0, textures = dl ? dl->_TextureIdStack.Size : 0;
  try {
    paint_slide_shapes(on_slide, slide, states);
  } catch (const std::bad_alloc&) {
    while (dl && dl->_ClipRectStack.Size > clips) dl->PopClipRect();
    while (dl && dl->_TextureIdStack.Size > textures) dl->PopTextureID();
  }
}

namespace {
void paint_slide_shapes(const SlidePaint& on_slide, const lm::Slide& slide, const ShapeStates& states) {
  SlidePaint paint = on_slide;
  const lm::Deck& deck = paint.deck;
  paint.text_slot = deck.text_slot(slide);
  // The background is painted as an ordinary rectangle the size of the slide, so it takes the same
  // fill code as a shape.
  lm::Shape background;
  background.frame = {0, 0, deck.width, deck.height};
  background.kind.v = lm::Kind::Geom{"rect", {}};
  background.fill = deck.effective_background(slide);
  // A solid colour counts as opaque when its resolved alpha is 255. Every other background, such
  // as a solid with alpha 128 or a gradient, gets a white sheet beneath it, so that what was drawn
  // there before does not shine through.
  bool opaque = false;
  if (const auto* s = std::get_if<lm::Fill::Solid>(&background.fill.v)) opaque = s->color.resolve(deck.theme).a == 255;
  if (!opaque) {
    lm::Shape white = background;
    white.fill = lm::Fill::solid(lm::Color::rgb(255, 255, 255, 255));
    paint_shape(paint, white, AnimState{});
  }
  paint_shape(paint, background, AnimState{});
  // The first layout with the slide's id is used, and a slide whose layout is not found simply has
  // none of these shapes. Placeholders of the layout are left out, since they mark places for the
  // slide's own content.
  for (const lm::Layout& layout : deck.layouts) {
    if (layout.id != slide.layout) continue;
    for (const lm::Shape& s : layout.shapes)
      if (!s.placeholder && !s.hidden) paint_shape(paint, s, AnimState{});
    break;
  }
  for (const lm::Shape& s : slide.shapes) {
    if (s.hidden) continue;
    // The lookup may be empty, in which case every shape has its resting state. It is asked by id
    // for the slide's top-level shapes; group members derive theirs from the group.
    const AnimState st = states ? states(s.id) : AnimState{};
    if (!st.hidden) paint_shape(paint, s, st);
  }
}
}  // namespace

void paint_shape(const SlidePaint& paint, const lm::Shape& shape, const AnimState& state) {
  paint_shape_at(paint, shape, state, 0);
}

void paint_shadow(const SlidePaint& paint, const lm::Shape& shape, const ShapeXform& xf, float o) {
  if (!shape.shadow) return;
  // Kinds without an outline of their own, such as pictures, cast the shadow of their frame's
  // rectangle. One shadow may consist of several moved copies, each filled with its own opacity.
  const bool outline_kind = shape.geom() || std::holds_alternative<lm::Kind::Path>(shape.kind.v);
  const std::vector<lm::Path> paths = outline_kind ? shape_outline_paths(shape) : rect_outline(shape.frame);
  const lm::Fill fill = lm::Fill::solid(shape.shadow->color);
  for (const auto& [moved, opacity] : shadow_copies(*shape.shadow, xf, o)) fill_paths(paint, paths, moved, fill, opacity);
}

void paint_picture(const SlidePaint& paint, const ShapeXform& xf, std::string_view media,
                   const std::array<float, 4>& crop, float o, const lm::Adjust& adjust) {
  auto tex = paint.pictures.texture_for(paint.ctx, paint.deck.media, media, adjust);
  // A picture without a texture shows as a grey rectangle in its place, so the slide keeps its
  // arrangement.
  if (!tex) {
    fill_paths(paint, rect_outline(xf.frame), xf, lm::Fill::solid(lm::Color::rgb(0xDC, 0xDE, 0xE2)), o);
    return;
  }
  if (!paint.painter) return;
  const float w = xf.frame.w, h = xf.frame.h;
  const auto a = static_cast<std::uint8_t>(std::clamp(std::round(o * 255.0f), 0.0f, 255.0f));
  const std::uint32_t col = straight({a, a, a, a}).to_imgui();
  // The crop holds the fractions cut off at the left, top, right and bottom. A crop of {0.1, 0,
  // 0.2, 0} shows the texture from 0.1 to 0.8 across and stretches that part over the whole frame.
  const float l = crop[0], t = crop[1], r = 1 - crop[2], b = 1 - crop[3];
  gui::Mesh m;
  m.texture = tex->texture;
  // Each frame corner goes through the transform while its texture coordinate stays the same, so
  // the image turns with the shape. The two triangles share the diagonal from the top-left to the
  // bottom-right corner.
  m.vertices = {{xf.map({0, 0}), {l, t}, col}, {xf.map({w, 0}), {r, t}, col},
                {xf.map({w, h}), {r, b}, col}, {xf.map({0, h}), {l, b}, col}};
  m.indices = {0, 1, 2, 0, 2, 3};
  gui::draw_mesh(paint.painter, m);
}

// ============================================================================
// [SECTION] text
// ============================================================================

namespace {

float anchor_factor(lm::Anchor anchor) {
  switch (anchor) {
    case lm::Anchor::Top: return 0;
    case lm::Anchor::Middle: return 0.5f;
    case lm::Anchor::Bottom: return 1;
  }
  return 0;
}

std::shared_ptr<const TextLayout> layout_at(const SlidePaint& paint, const lm::TextBody& body, float width,
                                            float height, const std::optional<std::string>& prompt, float scale,
                                            std::optional<float> shrink = std::nullopt) {
  // Insets are ordered left, top, right, bottom. Insets wider than the box would make the width
  // negative, so at least one point remains: a width of 10 with 7 on both sides gives 1 instead of
  // -4.
  const float inner = std::max(width - body.inset[0] - body.inset[2], 1.0f);
  TextLayoutParams params;
  params.theme = &paint.deck.theme;
  params.slide_number = paint.slide_number;
  params.prompt = prompt;
  params.scale = scale;
  // A box lies on the slide, so what lies further from its top than the
  // slide is high is not on the slide, wherever its anchor moves the text.
  const float slide = std::max(paint.deck.height, 1.0f) * scale;
  params.shown_from = -slide;
  params.shown_to = slide;
  params.anchor = anchor_factor(body.anchor);
  params.room = (height - body.inset[1] - body.inset[3]) * scale;
  params.shrink = shrink;
  return paint.pictures.texts.layout(paint.ctx, paint.host, body, inner * scale, params);
}

// How far down the text shows: empty paragraphs after the last text take
// room but show nothing.
float shown_height(const TextLayout& layout) {
  // The search runs from the end and stops at the last paragraph that has characters; its lower
  // edge is the result. A layout without such a paragraph gives 0 and therefore fits any positive
  // room.
  for (auto it = layout.paras.rbegin(); it != layout.paras.rend(); ++it)
    if (it->len > 0 && it->text) return it->y + it->text->size.y;
  return 0;
}

// As layout_at; a body that shrinks on overflow and runs past the rectangle's
// `height` at its stored scale gets the largest smaller scale at which it
// fits, as on the PDF page.
std::shared_ptr<const TextLayout> fitted_layout_at(const SlidePaint& paint, const lm::TextBody& body, float width,
                                                   float height, const std::optional<std::string>& prompt,
                                                   float scale) {
  std::shared_ptr<const TextLayout> best = layout_at(paint, body, width, height, prompt, scale);
  // Room and text height are both in pixels at this scale, and half a point of overrun is
  // tolerated. A box 100 high with insets of 5 above and below has a room of 180 at scale 2 and
  // accepts text up to 181.
  const float room = (height - body.inset[1] - body.inset[3]) * scale;
  if (body.autofit != lm::Autofit::Shrink || !(room > 0) || !std::isfinite(room) ||
      shown_height(*best) <= room + 0.5f * scale)
    return best;
  lm::shrink_until_fits(lm::stored_shrink_scale(body), [&](float f) {
    std::shared_ptr<const TextLayout> l = layout_at(paint, body, width, height, prompt, scale, f);
    const bool fits = shown_height(*l) <= room + 0.5f * scale;
    // A trial is kept when it fits, or when it reached the smallest scale allowed, so text that
    // never fits ends up at that smallest scale. The comparison above must come first, because the
    // move empties l.
    if (fits || f <= lm::kMinShrinkScale) best = std::move(l);
    return fits;
  });
  return best;
}

// The result is the shift from the top inset, in pixels. With a box of 100, insets of 5 above and
// below, scale 2 and text 80 high, a middle anchor gives 0.5 * (180 - 80) = 50. Text taller than
// the room gives a negative shift: at 220 it is -20, and the text stands out equally above and
// below.
float anchor_offset(const lm::TextBody& body, float rect_h, float scale, float height) {
  return anchor_factor(body.anchor) * ((rect_h - body.inset[1] - body.inset[3]) * scale - height);
}

}  // namespace

std::shared_ptr<const TextLayout> layout_text_in_rect(const SlidePaint& paint, const lm::TextBody& body, float width,
                                                      float height, const std::optional<std::string>& prompt,
                                                      bool fit) {
  // Without the fit, the text keeps its stored scale even where it overflows. Either way
  // paint.scale alone applies, without the animation scale that painting adds.
  return fit ? fitted_layout_at(paint, body, width, height, prompt, paint.scale)
             : layout_at(paint, body, width, height, prompt, paint.scale);
}

void paint_text_in_rect(const SlidePaint& paint, const lm::TextBody& body, const ShapeXform& xf, lm::Rect rect,
                        float o, const std::optional<std::string>& prompt) {
  const float s = paint.scale * xf.state.scale;
  // The scale is divided by further down, so zero, negative, NaN and infinite values stop here.
  if (!(s > 0) || !std::isfinite(s)) return;
  // The layout comes before the check for a draw list, so a pass without one still lays the text
  // out.
  const std::shared_ptr<const TextLayout> shared = fitted_layout_at(paint, body, rect.w, rect.h, prompt, s);
  const TextLayout& layout = *shared;
  if (!paint.painter) return;
  const float a = anchor_offset(body, rect.h, s, layout.height);
  const gui::Vec2 b{(rect.x + body.inset[0]) * s, (rect.y + body.inset[1]) * s + a};
  const float angle = std::atan2(xf.sin, xf.cos);
  gui::TextEngine& engine = gui::text_engine(paint.ctx);
  gui::TextDrawOptions opt;
  opt.angle = angle;
  opt.opacity = o;
  opt.pixels_per_point = paint.pixels_per_point;
  const auto draw = [&](const gui::Galley& g, gui::Vec2 at) {
    // Layout positions are already in scaled pixels, while the transform expects points of the
    // frame, so the scale is divided out first. Going through map_unflipped keeps the text
    // readable on a mirrored shape.
    const gui::Vec2 local = (at + b) * (1.0f / s);
    gui::draw_galley(paint.painter, engine, g, xf.map_unflipped(local), opt);
  };
  for (const ParaLayout& p : layout.paras) {
    draw(*p.text, {p.x, p.y});
    if (p.bullet) draw(*p.bullet, {p.bullet_x, p.y});
  }
}

// Undoes the view, then the rotation about the frame's centre, and returns pixels relative to the
// text's origin. With scale 2, origin 0, no rotation, a frame of 200 by 100 at (100, 50) and a
// text origin of (10, 6), the screen point (230, 126) becomes (115, 63) on the slide, (15, 13) in
// the frame and (20, 20) in the text.
gui::Vec2 TextEditLayout::point_from_screen(gui::Vec2 screen) const {
  const gui::Vec2 c = frame_pos + frame_size * 0.5f;
  const gui::Vec2 q = (screen - origin) * (1.0f / scale) - c;
  const float a = -rotation * 0.017453292f;
  const gui::Vec2 r{q.x * std::cos(a) - q.y * std::sin(a), q.x * std::sin(a) + q.y * std::cos(a)};
  return (r + frame_size * 0.5f) * scale - text_origin;
}

std::optional<TextEditLayout> text_edit_layout(const SlidePaint& paint, const lm::Shape& shape,
                                               std::optional<CellIndex> cell, bool fit) {
  const lm::TextBody* body = nullptr;
  lm::Rect frame = shape.frame, text_rect;
  float rotation = shape.rot;
  std::optional<std::string> prompt;
  const auto* table = std::get_if<lm::Table>(&shape.kind.v);
  // A cell index on a shape that is not a table is ignored, and the shape's own text is used.
  if (cell && table) {
    if (cell->row >= table->rows.size() || cell->col >= table->rows[cell->row].cells.size()) return std::nullopt;
    bool found = false;
    // The cell's rectangle is looked up in the table's computed layout rather than derived from
    // the stored rows. A cell that has no rectangle there cannot be edited.
    for (const CellRect& r : table_cell_rects(paint, shape, *table)) {
      if (r.row == cell->row && r.col == cell->col) {
        frame = {r.x, r.y, r.w, r.h};
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
    body = &table->rows[cell->row].cells[cell->col].text;
    // The cell takes the place of the frame, so its text rectangle starts at zero, and the shape's
    // rotation is not applied.
    text_rect = {0, 0, frame.w, frame.h};
    rotation = 0;
  } else {
    if (!shape.text) return std::nullopt;
    body = &*shape.text;
    text_rect = text_rect_of(shape);
    prompt = prompt_for(paint.host, shape);
  }
  TextEditLayout out;
  out.text = layout_text_in_rect(paint, *body, text_rect.w, text_rect.h, prompt, fit);
  out.frame_pos = {frame.x, frame.y};
  out.frame_size = {frame.w, frame.h};
  out.text_rect_pos = {text_rect.x, text_rect.y};
  out.text_rect_size = {text_rect.w, text_rect.h};
  // This has to use the scale the layout was made with, or the caret would drift away from middle
  // and bottom anchored text.
  const float a = anchor_offset(*body, text_rect.h, paint.scale, out.text->height);
  out.text_origin = {(text_rect.x + body->inset[0]) * paint.scale, (text_rect.y + body->inset[1]) * paint.scale + a};
  out.rotation = rotation;
  // Origin and scale are copied from the current view, so the result is valid for that view and
  // has to be made anew after a pan or zoom.
  out.origin = paint.origin;
  out.scale = paint.scale;
  return out;
}

// The reverse of point_from_screen: in the example there, the text point (20, 20) comes back as
// (230, 126) on the screen. Four corners are returned, clockwise from the text's top-left, because
// a turned selection is no longer an upright rectangle.
std::array<gui::Vec2, 4> text_edit_quad(const TextEditLayout& l, gui::Rect r) {
  const float a = l.rotation * 0.017453292f;
  const float c = std::cos(a), s = std::sin(a);
  const auto corner = [&](float x, float y) {
    const gui::Vec2 local = gui::Vec2{x + l.text_origin.x, y + l.text_origin.y} * (1.0f / l.scale);
    const gui::Vec2 d = local - l.frame_size * 0.5f;
    const gui::Vec2 q = gui::Vec2{d.x * c - d.y * s, d.x * s + d.y * c} + l.frame_pos + l.frame_size * 0.5f;
    return l.origin + q * l.scale;
  };
  return {corner(r.min.x, r.min.y), corner(r.max.x, r.min.y), corner(r.max.x, r.max.y), corner(r.min.x, r.max.y)};
}


// ============================================================================
// [SECTION] thumbnails
// ============================================================================

gui::Rect fit_slide(const lm::Deck& deck, gui::Rect area) {
  // The smaller ratio wins, so the whole slide shows. A slide of 960 by 540 in an area of 192 by
  // 192 gets the scale 0.2 and measures 192 by 108, with 42 free pixels above and below.
  const float w = std::max(deck.width, 1.0f), h = std::max(deck.height, 1.0f);
  float s = std::min(area.width() / w, area.height() / h);
  // An area without a usable size yields an empty rectangle at its centre, which the thumbnail
  // code then declines to paint.
  if (!(s > 0) || !std::isfinite(s)) s = 0;
  const gui::Vec2 size{w * s, h * s};
  const gui::Vec2 min = area.center() - size * 0.5f;
  return {min, min + size};
}

void paint_slide_thumbnail(ImDrawList* painter, gui::Context& ctx, CanvasHost& host, PictureCache& pictures,
                           const lm::Deck& deck, std::size_t slide_index, gui::Rect area, float pixels_per_point) {
  if (slide_index >= deck.slides.size()) return;
  const gui::Rect r = fit_slide(deck, area);
  if (!r.is_positive()) return;
  SlidePaint paint{.painter = painter,
                   .ctx = ctx,
                   .deck = deck,
                   .host = host,
                   .pictures = pictures,
                   .slide_number = slide_index + 1,
                   .origin = r.min,
                   .scale = r.width() / std::max(deck.width, 1.0f),
                   .opacity = 1,
                   .show_prompts = false,
                   .pixels_per_point = pixels_per_point};
  // Shapes may reach past the slide's edge, and the clip keeps them out of the surroundings. The
  // pop below matches this push even when memory runs out, because paint_slide restores the stack
  // depth it found.
  if (painter) painter->PushClipRect(im(r.min), im(r.max), true);
  paint_slide(paint, deck.slides[slide_index]);
  if (painter) painter->PopClipRect();
}

}  // namespace lumivo_canvas
