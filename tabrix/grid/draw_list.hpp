#pragma once
// Compute, then draw: the painters of this library record flat drawing
// operations here and the list is replayed into the frame's ImDrawList
// afterwards. Tests read the recorded operations as a user would see them
// (which fill, which text at which place, which line how wide).
//
// Colours are premultiplied RGBA bytes, as the palette holds them; "X at p %"
// scales every channel, alpha included.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shared/gui/text_draw.hpp"
#include "shared/gui/types.hpp"
#include "tabrix/app/style.hpp"
#include "tabrix/kern/numfmt/number_format.hpp"

struct ImDrawList;

namespace tabrix_grid {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
  static Color rgb(tabrix_kern::Rgb c) { return {c.r, c.g, c.b, 255}; }
  static Color hex(std::uint32_t rrggbb) {
    return {std::uint8_t(rrggbb >> 16), std::uint8_t(rrggbb >> 8), std::uint8_t(rrggbb), 255};
  }
  // Every channel, alpha included, times `f`, rounded.
  Color scaled(float f) const;
  gui::Color32 straight() const;
};

// Corners to round (bit set = rounded).
enum Corner : std::uint8_t { kTopLeft = 1, kTopRight = 2, kBottomLeft = 4, kBottomRight = 8, kAllCorners = 15 };

namespace op {
struct FillRect {
  gui::Rect rect;
  Color color;
  float radius = 0;
  std::uint8_t corners = kAllCorners;
};
struct StrokeRect {
  gui::Rect rect;
  Color color;
  float width = 1;
  float radius = 0;
  std::vector<float> dashes;  // on, off; empty: solid
};
struct Line {
  gui::Vec2 a, b;
  Color color;
  float width = 1;
  std::vector<float> dashes;
};
struct Polyline {
  std::vector<gui::Vec2> points;
  Color color;
  float width = 1;
  bool closed = false;
};
struct FillPolygon {  // any simple polygon (non-zero fill)
  std::vector<gui::Vec2> points;
  Color color;
};
struct Circle {
  gui::Vec2 center;
  float radius = 1;
  std::optional<Color> fill;
  std::optional<Color> stroke;
  float stroke_width = 1;
};
struct Text {
  std::shared_ptr<const gui::Galley> galley;
  gui::Vec2 pos;  // top-left of the galley
  Color color;
  std::optional<gui::Rect> clip;
  std::string_view text() const { return galley ? std::string_view(galley->text) : std::string_view(); }
  gui::Rect rect() const { return gui::Rect::from_min_size(pos, galley ? galley->size : gui::Vec2{}); }
};
}  // namespace op

using DrawOp = std::variant<op::FillRect, op::StrokeRect, op::Line, op::Polyline, op::FillPolygon, op::Circle,
                            op::Text>;

// A font as the text engine takes it: the shell's font request (pixel size
// and family).
using Font = tabrix_app::FontId;

struct DrawList {
  std::vector<DrawOp> ops;

  void fill_rect(gui::Rect r, Color c, float radius = 0, std::uint8_t corners = kAllCorners) {
    ops.push_back(op::FillRect{r, c, radius, corners});
  }
  void stroke_rect(gui::Rect r, Color c, float width, float radius = 0, std::vector<float> dashes = {}) {
    ops.push_back(op::StrokeRect{r, c, width, radius, std::move(dashes)});
  }
  void line(gui::Vec2 a, gui::Vec2 b, Color c, float width, std::vector<float> dashes = {}) {
    ops.push_back(op::Line{a, b, c, width, std::move(dashes)});
  }
  void polyline(std::vector<gui::Vec2> pts, Color c, float width, bool closed = false) {
    ops.push_back(op::Polyline{std::move(pts), c, width, closed});
  }
  void fill_polygon(std::vector<gui::Vec2> pts, Color c) { ops.push_back(op::FillPolygon{std::move(pts), c}); }
  void circle(gui::Vec2 center, float radius, std::optional<Color> fill, std::optional<Color> stroke = {},
              float stroke_width = 1) {
    ops.push_back(op::Circle{center, radius, fill, stroke, stroke_width});
  }
  void text(std::shared_ptr<const gui::Galley> g, gui::Vec2 pos, Color c, std::optional<gui::Rect> clip = {}) {
    ops.push_back(op::Text{std::move(g), pos, c, clip});
  }

  // Every op of one kind in order (all<op::Text>() for the texts).
  template <class T>
  std::vector<const T*> all() const {
    std::vector<const T*> out;
    for (const auto& o : ops)
      if (const T* t = std::get_if<T>(&o)) out.push_back(t);
    return out;
  }

  void replay(ImDrawList* dl, gui::TextEngine& engine) const;
};

// One row of text (wrapped at `wrap` when finite, each row placed by `align`
// within that width), laid out once.
std::shared_ptr<const gui::Galley> layout_text(gui::TextEngine& engine, std::string_view text, const Font& font,
                                               float wrap = 0, gui::Align align = gui::Align::Left);
// A text placed by an anchor: h 0 left, 1 centre, 2 right; v 0 top, 1 centre, 2 bottom.
void anchored_text(DrawList& dl, gui::TextEngine& engine, std::string_view text, const Font& font, Color color,
                   gui::Vec2 at, int h, int v);

}  // namespace tabrix_grid
