/*
 * Draws a simplified slide into an ImGui draw list. paint_slide_plain derives one scale from the
 * target width, packs it with the shared references into a Paint, and then paints background,
 * layout decorations and slide shapes in that order, so later items cover earlier ones.
 * paint_shape descends into groups and hands text, including that of table cells, to paint_text.
 * Model coordinates stay in deck units until shape_rect turns them into window points.
 */
#include "lumivo/app/slide_view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace lumivo_app {
namespace {

using lumivo_model::Shape;

// Lives for one paint_slide_plain call and mostly holds references, so it must not be kept
// afterwards. `origin` is the slide's top left corner in window points and `scale` the points per
// deck unit.
struct Paint {
  ImDrawList* dl;
  gui::TextEngine& engine;
  const lumivo_model::Deck& deck;
  gui::Vec2 origin;
  float scale;
  SlidePaintOptions options;
};

gui::Color32 fill_color(const lumivo_model::Fill& fill, const lumivo_model::Theme& theme, float opacity,
                        std::optional<gui::Color32> picture) {
  if (const auto* s = std::get_if<lumivo_model::Fill::Solid>(&fill.v)) return to_color32(s->color, theme, opacity);
  if (const auto* g = std::get_if<lumivo_model::Gradient>(&fill.v)) {
    if (!g->stops.empty()) return to_color32(g->stops.front().second, theme, opacity);
  }
  if (std::holds_alternative<lumivo_model::Fill::Picture>(fill.v) && picture) return *picture;
  return {0, 0, 0, 0};
}

// With origin (100, 50) and scale 0.5, a frame at (40, 20) of 200 x 100 becomes (120, 60) to (220,
// 110).
gui::Rect shape_rect(const Paint& p, const lumivo_model::Rect& f) {
  return {{p.origin.x + f.x * p.scale, p.origin.y + f.y * p.scale},
          {p.origin.x + (f.x + f.w) * p.scale, p.origin.y + (f.y + f.h) * p.scale}};
}

gui::Align align_of(lumivo_model::Align a) {
  switch (a) {
    case lumivo_model::Align::Center: return gui::Align::Center;
    case lumivo_model::Align::Right: return gui::Align::Right;
    case lumivo_model::Align::Justify: return gui::Align::Justify;
    default: return gui::Align::Left;
  }
}

// Puts all paragraphs into a single layout job, separated by newlines, so the text engine wraps
// and measures the body as one block. That one measured height is what the vertical anchoring
// further down works with.
void paint_text(const Paint& p, const lumivo_model::TextBody& body, const lumivo_model::Rect& frame) {
  if (body.is_empty()) return;
  const auto& theme = p.deck.theme;
  gui::LayoutJob job;
  for (std::size_t i = 0; i < body.paras.size(); ++i) {
    const auto& para = body.paras[i];
    for (const auto& run : para.runs) {
      gui::TextFormat f;
      f.family = "sans";
      // A run without a size counts as 18, so at body scale 1 and slide scale 0.5 it is laid out
      // at 9 points. The floor of 1 keeps text in tiny thumbnails from reaching size zero.
      f.size = std::max(1.0f, run.style.size.value_or(18.0f) * body.scale * p.scale);
      f.color = run.style.color ? to_color32(*run.style.color, theme, p.options.opacity)
                                : to_color32(lumivo_model::Color::theme(lumivo_model::Slot::Dk1), theme, p.options.opacity);
      f.bold = run.style.bold.value_or(false);
      f.italic = run.style.italic.value_or(false);
      f.underline = run.style.underline.value_or(false);
      f.strikethrough = run.style.strike.value_or(false);
      job.append(run.text, f);
    }
    // The last paragraph gets no newline, since that would add an empty line and shift middle and
    // bottom anchored text.
    if (i + 1 < body.paras.size()) {
      gui::TextFormat f;
      f.family = "sans";
      f.size = std::max(1.0f, para.end.size.value_or(18.0f) * p.scale);
      job.append("\n", f);
    }
  }
  const float left = body.inset[0] * p.scale, top = body.inset[1] * p.scale;
  const float right = body.inset[2] * p.scale, bottom = body.inset[3] * p.scale;
  const gui::Rect r = shape_rect(p, frame);
  // Insets wider than the frame would give a negative wrap width, hence the minimum of 1. Without
  // wrapping the width is infinite and only the newlines break lines.
  const float width = std::max(1.0f, r.width() - left - right);
  job.wrap_width = body.wrap ? width : std::numeric_limits<float>::infinity();
  // The job has one alignment, so the first paragraph decides for the whole body.
  job.align = align_of(body.paras.front().align);
  auto galley = p.engine.layout(job);
  float y = r.min.y + top;
  // With room 100 and text 40 high, middle anchoring moves the text down by 30 and bottom by 60.
  // For text higher than the room the offset turns negative and the text starts further up; the
  // clip rectangle cuts what leaves the frame.
  const float room = r.height() - top - bottom;
  if (body.anchor == lumivo_model::Anchor::Middle) y += (room - galley->size.y) / 2;
  if (body.anchor == lumivo_model::Anchor::Bottom) y += room - galley->size.y;
  gui::TextDrawOptions o;
  o.pixels_per_point = p.options.pixels_per_point;
  o.opacity = p.options.opacity;
  p.dl->PushClipRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), true);
  gui::draw_galley(p.dl, p.engine, *galley, {r.min.x + left, y}, o);
  p.dl->PopClipRect();
}

// Approximates the ellipse with 48 points around the centre. The top byte of a packed ImGui colour
// is its alpha, so a transparent fill or line is skipped.
void paint_ellipse(ImDrawList* dl, gui::Rect r, ImU32 fill, ImU32 line) {
  const ImVec2 c((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2);
  const float rx = r.width() / 2, ry = r.height() / 2;
  ImVec2 pts[48];
  for (int i = 0; i < 48; ++i) {
    const float a = float(i) * 2 * 3.14159265f / 48;
    pts[i] = ImVec2(c.x + rx * std::cos(a), c.y + ry * std::sin(a));
  }
  if (fill >> 24) dl->AddConvexPolyFilled(pts, 48, fill);
  if (line >> 24) dl->AddPolyline(pts, 48, line, ImDrawFlags_Closed, 1);
}

void paint_shape(const Paint& p, const Shape& s) {
  if (s.hidden) return;
  if (const auto* kids = s.children()) {
    for (const Shape& c : *kids) paint_shape(p, c);
    return;
  }
  const auto& theme = p.deck.theme;
  const float opacity = p.options.opacity * std::clamp(s.opacity, 0.0f, 1.0f);
  const gui::Rect r = shape_rect(p, s.frame);
  const ImVec2 a(r.min.x, r.min.y), b(r.max.x, r.max.y);
  const bool picture = std::holds_alternative<lumivo_model::Kind::Picture>(s.kind.v);
  const gui::Color32 fill = fill_color(s.fill, theme, opacity, gui::Color32{200, 200, 205, 255});
  gui::Color32 line{0, 0, 0, 0};
  if (s.line.color) line = to_color32(*s.line.color, theme, opacity);

  if (const auto* g = s.geom(); g && g->preset == "ellipse") {
    paint_ellipse(p.dl, r, fill.to_imgui(), line.to_imgui());
  } else if (s.is_line_like()) {
    // A line has no fill to show it, so one without a visible colour is drawn in grey instead of
    // vanishing.
    const gui::Color32 c = line.a ? line : gui::Color32{90, 90, 90, 255};
    p.dl->AddLine(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), c.to_imgui(), std::max(1.0f, s.line.width * p.scale));
  } else {
    // The corner radius follows the shorter side: a 200 x 100 rectangle gets 16.
    const float rounding = s.geom() && s.geom()->preset == "roundRect" ? std::min(r.width(), r.height()) * 0.16f : 0;
    if (fill.a) p.dl->AddRectFilled(a, b, fill.to_imgui(), rounding);
    if (picture) {
      p.dl->AddRectFilled(a, b, gui::Color32{220, 220, 226, 255}.to_imgui());
      p.dl->AddLine(a, b, gui::Color32{160, 160, 170, 255}.to_imgui());
      p.dl->AddLine(ImVec2(a.x, b.y), ImVec2(b.x, a.y), gui::Color32{160, 160, 170, 255}.to_imgui());
    }
    if (line.a) p.dl->AddRect(a, b, line.to_imgui(), rounding, 0, std::max(1.0f, s.line.width * p.scale));
  }

  if (const auto* table = std::get_if<lumivo_model::Table>(&s.kind.v)) {
    const gui::Color32 grid{150, 150, 160, 255};
    float y = s.frame.y;
    for (const auto& row : table->rows) {
      float x = s.frame.x;
      // Widths come from the table's columns and heights from its rows, so a cell beyond the last
      // column has no width and is skipped. x and y add up in deck units; shape_rect scales each
      // cell.
      for (std::size_t c = 0; c < row.cells.size() && c < table->cols.size(); ++c) {
        const lumivo_model::Rect cell{x, y, table->cols[c], row.height};
        const gui::Rect cr = shape_rect(p, cell);
        p.dl->AddRect(ImVec2(cr.min.x, cr.min.y), ImVec2(cr.max.x, cr.max.y), grid.to_imgui());
        paint_text(p, row.cells[c].text, cell);
        x += table->cols[c];
      }
      y += row.height;
    }
  }

  if (s.text) {
    if (s.text->is_empty() && s.placeholder && p.options.placeholder_frames) {
      const gui::Color32 c{150, 150, 160, static_cast<std::uint8_t>(140 * p.options.opacity)};
      p.dl->AddRect(a, b, c.to_imgui(), 0, 0, 1);
    }
    paint_text(p, *s.text, s.frame);
  }
}

}  // namespace

gui::Color32 to_color32(const lumivo_model::Color& c, const lumivo_model::Theme& theme, float opacity) {
  const lumivo_model::Rgba v = c.resolve(theme);
  // The clamp keeps the product within a byte: alpha 255 at opacity 0.5 rounds to 128.
  return {v.r, v.g, v.b, static_cast<std::uint8_t>(std::lround(v.a * std::clamp(opacity, 0.0f, 1.0f)))};
}

gui::Rect fit_slide(const lumivo_model::Deck& deck, gui::Rect bounds) {
  const float w = std::max(deck.width, 1.0f), h = std::max(deck.height, 1.0f);
  // The tighter direction decides: a 960 x 540 deck in 800 x 600 becomes 800 x 450, with 75 free
  // above and below. Bounds with a negative side give scale 0 and an empty rectangle at their
  // centre.
  const float scale = std::max(0.0f, std::min(bounds.width() / w, bounds.height() / h));
  const gui::Vec2 size{w * scale, h * scale};
  const gui::Vec2 c = bounds.center();
  return {{c.x - size.x / 2, c.y - size.y / 2}, {c.x + size.x / 2, c.y + size.y / 2}};
}

void paint_slide_plain(ImDrawList* dl, gui::TextEngine& engine, const lumivo_model::Deck& deck,
                       const lumivo_model::Slide& slide, gui::Rect area, const SlidePaintOptions& options) {
  const float scale = area.width() / std::max(deck.width, 1.0f);
  Paint p{dl, engine, deck, area.min, scale, options};
  gui::Color32 bg = fill_color(deck.effective_background(slide), deck.theme, options.opacity, std::nullopt);
  // No picture colour was passed above, so a picture background, like a missing one, comes back
  // transparent and the slide is painted white.
  if (bg.a == 0) bg = {255, 255, 255, static_cast<std::uint8_t>(255 * options.opacity)};
  dl->PushClipRect(ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y), true);
  dl->AddRectFilled(ImVec2(area.min.x, area.min.y), ImVec2(area.max.x, area.max.y), bg.to_imgui());
  // Placeholders of the layout are left out, or they would show beneath the slide's own shapes.
  for (const auto& layout : deck.layouts) {
    if (layout.id != slide.layout) continue;
    for (const Shape& s : layout.shapes)
      if (!s.placeholder) paint_shape(p, s);
  }
  for (const Shape& s : slide.shapes) paint_shape(p, s);
  dl->PopClipRect();
}

}  // namespace lumivo_app
