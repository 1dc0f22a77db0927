#pragma once
// Small value types every module of the toolkit shares: points and rectangles
// in logical points (y downwards), colours and 64-bit ids.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

namespace gui {

struct Vec2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
};

// Axis-aligned rectangle from `min` (top-left) to `max` (bottom-right).
struct Rect {
  Vec2 min;
  Vec2 max;
  friend bool operator==(const Rect&, const Rect&) = default;

  static Rect from_min_size(Vec2 min, Vec2 size) { return {min, {min.x + size.x, min.y + size.y}}; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return {width(), height()}; }
  Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  // Edges included, so a point on the border belongs to the rectangle.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool is_positive() const { return max.x > min.x && max.y > min.y; }
  Rect intersect(const Rect& o) const {
    return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
            {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
  }
};

// Space inside a region's edges, in points.
struct Margin {
  float left = 0, right = 0, top = 0, bottom = 0;
  static Margin same(float m) { return {m, m, m, m}; }
  friend bool operator==(const Margin&, const Margin&) = default;
};

// Straight (not premultiplied) 8-bit RGBA.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color32&, const Color32&) = default;
  std::uint32_t to_imgui() const {  // ImGui's IM_COL32 layout
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | (std::uint32_t(a) << 24);
  }
};

// Linear float colour used to clear a window.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A 64-bit id: viewports, panels and entries of the per-id store. 0 is "none".
struct Id {
  std::uint64_t value = 0;
  friend bool operator==(const Id&, const Id&) = default;
  friend auto operator<=>(const Id&, const Id&) = default;

  // FNV-1a over the text, so ids made from the same text agree across runs.
  static constexpr Id from_text(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
    return Id{h == 0 ? 1 : h};
  }
  // An id made from a text and a number, e.g. ("talvo-fenster", 3).
  constexpr Id with(std::uint64_t n) const {
    std::uint64_t h = value ^ 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < 8; ++i) {
      h ^= (n >> (8 * i)) & 0xff;
      h *= 0x100000001b3ull;
    }
    return Id{h == 0 ? 1 : h};
  }
  constexpr Id with(std::string_view text) const {
    std::uint64_t h = value ^ 0x9e3779b97f4a7c15ull;
    for (unsigned char c : text) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
    return Id{h == 0 ? 1 : h};
  }
};

}  // namespace gui

template <>
struct std::hash<gui::Id> {
  std::size_t operator()(const gui::Id& id) const noexcept { return std::size_t(id.value); }
};
