/*
 * Replays recorded draw operations into an ImGui draw list and lays out the text they carry.
 * Painters fill a DrawList, with anchored_text measuring a text before it records the position;
 * replay later visits the operations in recorded order, so later ones cover earlier ones. Colours
 * stay premultiplied in the list and are converted only when an operation is replayed. Plain
 * shapes go to ImGui directly, while dashes, polylines and polygons go through the shared painter.
 */
#include "tabrix/grid/draw_list.hpp"

#include <imgui.h>

#include <cmath>

#include "shared/gui/painter.hpp"

namespace tabrix_grid {

// Clamped before the cast, because converting a float outside 0 to 255 to a byte is undefined.
// Alpha 255 times 0.28 is 71.4 and becomes 71.
Color Color::scaled(float f) const {
  auto ch = [f](std::uint8_t v) {
    float x = std::round(float(v) * f);
    return std::uint8_t(x < 0 ? 0 : x > 255 ? 255 : x);
  };
  return {ch(r), ch(g), ch(b), ch(a)};
}

gui::Color32 Color::straight() const {
  gui::Color32 c = gui::from_premultiplied(r, g, b, a);
  return c;
}

namespace {

ImVec2 iv(gui::Vec2 v) { return {v.x, v.y}; }

// ImGui reads flags of 0 as all corners rounded, so no rounded corners needs its own flag and must
// not fall through as 0.
ImDrawFlags corner_flags(std::uint8_t c) {
  if (c == kAllCorners) return 0;
  if (c == 0) return ImDrawFlags_RoundCornersNone;
  ImDrawFlags f = 0;
  if (c & kTopLeft) f |= ImDrawFlags_RoundCornersTopLeft;
  if (c & kTopRight) f |= ImDrawFlags_RoundCornersTopRight;
  if (c & kBottomLeft) f |= ImDrawFlags_RoundCornersBottomLeft;
  if (c & kBottomRight) f |= ImDrawFlags_RoundCornersBottomRight;
  return f;
}

void stroke(ImDrawList* dl, const std::vector<gui::Polyline>& lines, const std::vector<float>& dashes, float width,
            Color c) {
  gui::StrokeStyle style;
  style.width = width;
  style.dashes = dashes;
  gui::draw_stroke(dl, lines, style, gui::SolidPaint{c.straight()});
}

// The visitor for DrawOp: std::visit compiles only if there is an overload for every alternative,
// so a new operation needs one here.
struct Replay {
  ImDrawList* dl;
  gui::TextEngine& engine;

  void operator()(const op::FillRect& o) const {
    dl->AddRectFilled(iv(o.rect.min), iv(o.rect.max), o.color.straight().to_imgui(), o.radius,
                      corner_flags(o.corners));
  }
  void operator()(const op::StrokeRect& o) const {
    if (o.dashes.empty()) {
      dl->AddRect(iv(o.rect.min), iv(o.rect.max), o.color.straight().to_imgui(), o.radius, 0, o.width);
      return;
    }
    // ImGui's AddRect has no dashes, so a dashed outline is stroked as a closed path through the
    // four corners.
    gui::Polyline p{{o.rect.min, {o.rect.max.x, o.rect.min.y}, o.rect.max, {o.rect.min.x, o.rect.max.y}}, true};
    stroke(dl, {p}, o.dashes, o.width, o.color);
  }
  void operator()(const op::Line& o) const {
    if (o.dashes.empty()) {
      dl->AddLine(iv(o.a), iv(o.b), o.color.straight().to_imgui(), o.width);
      return;
    }
    stroke(dl, {gui::Polyline{{o.a, o.b}, false}}, o.dashes, o.width, o.color);
  }
  void operator()(const op::Polyline& o) const {
    if (o.points.size() < 2) return;
    gui::StrokeStyle style;
    style.width = o.width;
    style.join = gui::LineJoin::Round;
    gui::draw_stroke(dl, {gui::Polyline{o.points, o.closed}}, style, gui::SolidPaint{o.color.straight()});
  }
  void operator()(const op::FillPolygon& o) const {
    if (o.points.size() < 3) return;
    gui::draw_mesh(dl, gui::fill_mesh({gui::Polyline{o.points, true}}, gui::SolidPaint{o.color.straight()}));
  }
  void operator()(const op::Circle& o) const {
    if (o.fill) dl->AddCircleFilled(iv(o.center), o.radius, o.fill->straight().to_imgui(), 0);
    if (o.stroke) dl->AddCircle(iv(o.center), o.radius, o.stroke->straight().to_imgui(), 0, o.stroke_width);
  }
  void operator()(const op::Text& o) const {
    if (!o.galley) return;
    if (o.clip) {
      // Leaves before the push, so that pushes and pops stay balanced.
      if (!o.clip->is_positive()) return;
      // The last argument intersects the clip with the one already in force, so a text cannot
      // reach outside the surrounding clip.
      dl->PushClipRect(iv(o.clip->min), iv(o.clip->max), true);
    }
    gui::TextDrawOptions opt;
    opt.color = o.color.straight();
    gui::draw_galley(dl, engine, *o.galley, o.pos, opt);
    if (o.clip) dl->PopClipRect();
  }
};

}  // namespace

void DrawList::replay(ImDrawList* dl, gui::TextEngine& engine) const {
  Replay r{dl, engine};
  for (const auto& o : ops) std::visit(r, o);
}

std::shared_ptr<const gui::Galley> layout_text(gui::TextEngine& engine, std::string_view text, const Font& font,
                                               float wrap, gui::Align align) {
  gui::LayoutJob job;
  gui::TextFormat f;
  f.family = font.family;
  f.size = font.size;
  // The cell families are faces of one family; a family that holds all
  // weights (tests, the demo) picks its bold or italic face by these flags.
  f.bold = font.family.find("bold") != std::string::npos;
  f.italic = font.family.find("italic") != std::string::npos;
  f.color = {0, 0, 0, 255};
  job.append(text, f);
  // Zero, the default, means no wrapping, which the layout takes as an infinite width.
  job.wrap_width = wrap > 0 ? wrap : std::numeric_limits<float>::infinity();
  job.align = align;
  return engine.layout(job);
}

void anchored_text(DrawList& dl, gui::TextEngine& engine, std::string_view text, const Font& font, Color color,
                   gui::Vec2 at, int h, int v) {
  auto g = layout_text(engine, text, font);
  gui::Vec2 pos = at;
  // The anchor is turned into the top-left corner: a text 40 wide at x = 100 starts at 100, 80 or
  // 60 for h = 0, 1 or 2.
  pos.x -= h == 1 ? g->size.x / 2 : h == 2 ? g->size.x : 0;
  pos.y -= v == 1 ? g->size.y / 2 : v == 2 ? g->size.y : 0;
  dl.text(std::move(g), pos, color);
}

}  // namespace tabrix_grid
