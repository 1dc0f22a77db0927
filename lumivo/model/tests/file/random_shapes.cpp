/*
 * Builds shapes filled with random values for the record tests. random_shapes makes one Gen, whose
 * shape method calls the smaller generators for fills, lines, text and kinds, and goes through
 * kind back into shape for group children. They all draw from the same engine, so every value
 * depends on the draws before it. Adding, removing or reordering a draw therefore changes
 * everything that follows for a given seed. Values need to be writable, not sensible: spans,
 * levels and ids are not matched to one another.
 */
#include "lumivo/model/tests/file/random_shapes.hpp"

#include <cmath>
#include <random>
#include <string>

#include "shared/platform/unicode.hpp"

namespace lumivo_model::samples {
namespace {

class Gen {
 public:
  Gen(uint64_t seed, const RandomShapeOptions& o) : rng_(seed), o_(o) {}

  // Gives 0 to n - 1. For n == 0 it answers 0 without drawing, which avoids a division by zero.
  uint64_t below(uint64_t n) { return n == 0 ? 0 : rng_() % n; }
  bool coin() { return below(2) == 0; }

  float f32() {
    switch (below(6)) {
      case 0: return 0.0f;
      // Steps of one eighth from -12500 to 12500, all exact in a float: a draw of 100001 gives
      // 0.125. The cast to a signed type comes before the subtraction, which would otherwise wrap
      // around for draws below 100000.
      case 1: return static_cast<float>(static_cast<int64_t>(below(200001)) - 100000) / 8.0f;
      case 2: return std::ldexp(static_cast<float>(below(1u << 24)), -24);  // 0..1
      default: {
        // The exponent runs from -3 to 5.99 in steps of 0.01, so a draw of 300 gives 10^0 = 1.
        // Half of all calls end up here, with either sign.
        const double mag = std::pow(10.0, static_cast<double>(below(900)) / 100.0 - 3.0);
        return static_cast<float>(coin() ? mag : -mag);
      }
    }
  }
  double f64() {
    // With series_gaps off, the && skips the draw as well, so the same seed gives different shapes
    // under the two settings.
    if (o_.series_gaps && below(8) == 0) return std::nan("");
    // The magnitude is drawn even when the next line returns a whole number from 0 to 999 instead.
    const double mag = std::pow(10.0, static_cast<double>(below(900)) / 100.0 - 3.0) * (1 + below(1000) / 1e3);
    return below(5) == 0 ? static_cast<double>(below(1000)) : (coin() ? mag : -mag);
  }

  char32_t scalar() {
    switch (below(7)) {
      case 0: return static_cast<char32_t>(below(0x20));
      case 1: return coin() ? U'"' : U'\\';
      // Ends at 0xD7FF, just before the surrogates, which have no UTF-8 form. The next case covers
      // 0x10000 to 0x10FFFF, the last code point.
      case 2: return static_cast<char32_t>(0x80 + below(0xD800 - 0x80));
      case 3: return static_cast<char32_t>(0x10000 + below(0x100000));
      case 4: return coin() ? U'/' : U'\x7f';
      default: return static_cast<char32_t>(0x20 + below(0x5F));
    }
  }
  // max_len counts code points, not bytes; each takes up to four bytes in UTF-8. Empty strings and
  // embedded NULs do occur.
  std::string text(size_t max_len = 8) {
    std::string s;
    const size_t n = below(max_len + 1);
    for (size_t i = 0; i < n; ++i) platform::append_utf8(s, scalar());
    return s;
  }

  // The argument is built before the coin is tossed, so its draws are used up even when the result
  // is empty.
  template <class T>
  std::optional<T> maybe(T v) {
    return coin() ? std::optional<T>(std::move(v)) : std::nullopt;
  }
  // The caller passes the number of enumerators, which must be numbered from 0 without gaps. A
  // newly added enumerator is not drawn until that number is raised.
  template <class E>
  E pick(size_t n) {
    return static_cast<E>(below(n));
  }

  Color color() {
    if (coin())
      return Color::rgb(static_cast<uint8_t>(below(256)), static_cast<uint8_t>(below(256)),
                        static_cast<uint8_t>(below(256)), static_cast<uint8_t>(below(256)));
    return Color::theme(pick<Slot>(12), f32(), static_cast<uint8_t>(below(256)));
  }
  Fill fill() {
    switch (below(4)) {
      case 0: return Fill::none();
      case 1: return Fill::solid(color());
      case 2: {
        Gradient g;
        // The loop counts down so that below is called once; as an end condition it would draw
        // again on every pass.
        for (size_t i = below(4); i > 0; --i) g.stops.emplace_back(f32(), color());
        g.angle = f32();
        g.radial = coin();
        if (coin()) g.focus = Rect{f32(), f32(), f32(), f32()};
        return Fill::gradient(std::move(g));
      }
      default: return Fill::picture(text(), coin());
    }
  }
  Line line() {
    Line l;
    if (coin()) l.color = color();
    l.width = f32();
    l.dash = pick<Dash>(5);
    l.head = pick<Arrow>(6);
    l.tail = pick<Arrow>(6);
    return l;
  }
  RunStyle style() {
    RunStyle s;
    // Half of the styles stay entirely unset, which exercises the writers' handling of absent
    // values.
    if (coin()) return s;
    s.font = maybe(text());
    s.size = maybe(f32());
    s.bold = maybe(coin());
    s.italic = maybe(coin());
    s.underline = maybe(coin());
    s.strike = maybe(coin());
    s.color = maybe(color());
    s.highlight = maybe(color());
    // Covers the whole int16 range, -32768 to 32767.
    s.baseline = maybe(static_cast<int16_t>(static_cast<int64_t>(below(65536)) - 32768));
    s.spacing = maybe(f32());
    s.caps = maybe(coin());
    s.link = maybe(text());
    s.alt_lang = maybe(text());
    s.kern = maybe(f32());
    return s;
  }
  Bullet bullet() {
    switch (below(3)) {
      case 0: return Bullet{BulletNone{}};
      case 1: return Bullet{BulletChar{scalar()}};
      default: return Bullet{BulletNumber{text()}};
    }
  }
  TextBody body() {
    TextBody b;
    // A default TextBody already holds a paragraph; clearing it lets bodies without any paragraph
    // occur.
    b.paras.clear();
    for (size_t i = below(3); i > 0; --i) {
      Para p;
      for (size_t r = below(3); r > 0; --r) p.runs.push_back(Run{text(12), style()});
      p.align = pick<Align>(4);
      p.level = static_cast<uint8_t>(below(256));
      p.bullet = bullet();
      p.margin = f32();
      p.indent = f32();
      p.space_before = f32();
      p.space_after = f32();
      p.line_spacing = f32();
      p.end = style();
      p.rtl = coin();
      p.number_start = maybe(static_cast<uint32_t>(below(40000)));
      p.bullet_color = maybe(color());
      p.bullet_size = maybe(f32());
      b.paras.push_back(std::move(p));
    }
    b.anchor = pick<Anchor>(3);
    if (coin()) b.inset = {f32(), f32(), f32(), f32()};
    b.wrap = coin();
    b.autofit = pick<Autofit>(3);
    b.scale = f32();
    b.vertical = coin();
    b.columns = static_cast<uint8_t>(below(256));
    return b;
  }
  Seg seg() {
    switch (below(4)) {
      case 0: return Seg{SegMove{f32(), f32()}};
      case 1: return Seg{SegLine{f32(), f32()}};
      case 2: return Seg{SegCubic{f32(), f32(), f32(), f32(), f32(), f32()}};
      default: return Seg{SegClose{}};
    }
  }
  // Groups are the last choice, so drawing from 6 instead of 7 rules them out once depth reaches
  // max_group_depth and ends the recursion. With the default of 3, shapes at depths 0, 1 and 2 may
  // be groups. A new kind has to be numbered below the group case.
  Kind kind(int depth) {
    switch (below(depth < o_.max_group_depth ? 7 : 6)) {
      case 0: {
        KindGeom g;
        g.preset = coin() ? "rect" : text();
        for (size_t i = below(4); i > 0; --i) g.adj.push_back(f32());
        return Kind{std::move(g)};
      }
      case 1: {
        KindPath k;
        for (size_t i = below(3); i > 0; --i) {
          Path p;
          for (size_t s = below(5); s > 0; --s) p.segs.push_back(seg());
          p.fill = coin();
          p.stroke = coin();
          k.paths.push_back(std::move(p));
        }
        return Kind{std::move(k)};
      }
      case 2: return Kind{KindPicture{text(), {f32(), f32(), f32(), f32()}}};
      case 3: {
        Table t;
        const size_t cols = below(3);
        for (size_t c = 0; c < cols; ++c) t.cols.push_back(f32());
        for (size_t r = below(3); r > 0; --r) {
          Row row;
          row.height = f32();
          // Each row gets one cell per column, so the table is rectangular even though the spans
          // are arbitrary.
          for (size_t c = 0; c < cols; ++c)
            row.cells.push_back(Cell{body(), fill(), static_cast<uint16_t>(below(65536)),
                                     static_cast<uint16_t>(below(65536))});
          t.rows.push_back(std::move(row));
        }
        t.border = line();
        t.header = coin();
        t.banded = coin();
        t.first_col = coin();
        return Kind{std::move(t)};
      }
      case 4: {
        Chart c;
        c.kind = pick<ChartKind>(7);
        for (size_t i = below(4); i > 0; --i) c.categories.push_back(text());
        for (size_t i = below(3); i > 0; --i) {
          Series s;
          s.name = text();
          for (size_t v = below(6); v > 0; --v) s.values.push_back(f64());
          s.color = maybe(color());
          c.series.push_back(std::move(s));
        }
        c.title = maybe(text());
        c.legend = coin();
        c.labels = coin();
        c.stacked = coin();
        return Kind{std::move(c)};
      }
      case 5: return Kind{KindMedia{text(), text(), maybe(text())}};
      default: {
        KindGroup g;
        for (size_t i = below(4); i > 0; --i) g.children.push_back(shape(depth + 1));
        return Kind{std::move(g)};
      }
    }
  }
  Shape shape(int depth) {
    Shape s;
    // Mixes small ids with full 64-bit ones, which would lose digits if they passed through a
    // double. Ids may repeat.
    s.id = coin() ? below(1000) : rng_();
    s.name = text();
    s.frame = {f32(), f32(), f32(), f32()};
    s.rot = f32();
    s.flip_h = coin();
    s.flip_v = coin();
    s.kind = kind(depth);
    s.fill = fill();
    s.line = line();
    if (coin()) s.shadow = Shadow{color(), f32(), f32(), f32()};
    s.opacity = f32();
    if (coin()) s.text = body();
    if (coin()) s.placeholder = Placeholder{pick<PhKind>(9), static_cast<uint32_t>(rng_())};
    s.link = maybe(text());
    s.alt = text();
    s.locked = coin();
    s.hidden = below(4) == 0;
    if (coin()) s.adjust = Adjust{f32(), f32(), f32(), coin()};
    return s;
  }

 private:
  std::mt19937_64 rng_;
  RandomShapeOptions o_;
};

}  // namespace

// One generator serves the whole list, so with the same seed and options a longer list begins with
// the shapes of a shorter one.
std::vector<Shape> random_shapes(uint64_t seed, size_t count, const RandomShapeOptions& options) {
  Gen g(seed, options);
  std::vector<Shape> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out.push_back(g.shape(0));
  return out;
}

}  // namespace lumivo_model::samples
