// Preset geometry outlines, path flattening, arrow heads and text areas.
//
// [SECTION] path builder
// [SECTION] preset builders
// [SECTION] preset table
// [SECTION] flattening, arrow heads, text areas
//
// Every preset is one row of kPresets: name, up to three default adjust
// values, a builder and a small integer parameter (point count, mapping).
// Builders append into one output list; nothing allocates per point beyond
// the segment vectors, which are reserved up front.

#include "lumivo/model/geom.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lumivo_model {

// ============================================================================
// [SECTION] path builder
// ============================================================================

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
// The handle length of a cubic that stands for a quarter ellipse, as a fraction of the radius. It
// equals what arc() works out for 90 degrees: 4/3 * tan(22.5 deg) = 0.5523.
constexpr float kKappa = 0.5522848f;
constexpr double kMaxAdjust = 1e9;  // 10000 times the 100000 of a whole length

struct P {
  double x, y;
};

// Writes segments into the caller's path list, which must outlive the builder. It keeps no pen
// position of its own: a segment goes to the last path in the list and continues from whatever was
// appended there before, so the order of calls is the geometry. Shapes are computed in double and
// narrowed to float when a segment is stored.
class Builder {
 public:
  explicit Builder(std::vector<Path>& out) : out_(out) {}

  // Makes the default path on the first drawing call, so a builder that calls open_path first gets
  // no extra path in front of its own. The reference is good until the next path is pushed, since
  // growing the list may move its elements.
  Path& current() {
    if (out_.empty()) {
      out_.push_back(Path{{}, true, true});
      out_.back().segs.reserve(32);
    }
    return out_.back();
  }
  // Sends all following segments to a new path whose first flag is false, where the default path
  // has true. The new path has no pen yet, so the callers follow it with move.
  void open_path() {
    out_.push_back(Path{{}, false, true});
    out_.back().segs.reserve(16);
  }
  void move(double x, double y) { current().segs.push_back({Seg::Move{f(x), f(y)}}); }
  void line(double x, double y) { current().segs.push_back({Seg::Line{f(x), f(y)}}); }
  void cubic(double x1, double y1, double x2, double y2, double x, double y) {
    current().segs.push_back({Seg::Cubic{f(x1), f(y1), f(x2), f(y2), f(x), f(y)}});
  }
  void close() { current().segs.push_back({Seg::Close{}}); }

  // Points are given without repeating the first, because close draws the last edge. Several calls
  // in a row add subpaths to the same path, which build_frame and build_sun rely on. An empty list
  // returns before a path is made.
  void polygon(std::span<const P> pts) {
    if (pts.empty()) return;
    move(pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) line(pts[i].x, pts[i].y);
    close();
  }

  // Angles in degrees, growing clockwise on the screen; the pen is already
  // at the start point.
  void arc(double cx, double cy, double rx, double ry, double start, double sweep) {
    // Cuts the sweep into pieces of at most 90 degrees, as one cubic follows an ellipse well only
    // over a short arc. A sweep of 180 gives 2 pieces, -360 gives 4 with a step of -90. The lower
    // bound of 1 avoids dividing by zero on an empty sweep, and the 3600 cap limits the count to
    // 40 while step still covers the whole sweep.
    const int n = std::max(1, static_cast<int>(std::ceil(std::min(std::abs(sweep), 3600.0) / 90.0)));
    const double step = sweep / n;
    for (int i = 0; i < n; ++i) {
      const double a0 = (start + step * i) * kDeg;
      const double a1 = (start + step * (i + 1)) * kDeg;
      // Takes the sign of the step, so a counterclockwise arc gets its handles turned round
      // without a separate case.
      const double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4.0);
      // Handles lie on the tangents at the two ends: forward from the start angle, backward from
      // the end angle. No move is emitted, so a pen that is not at the start angle would bend the
      // first piece.
      cubic(cx + rx * (std::cos(a0) - k * std::sin(a0)), cy + ry * (std::sin(a0) + k * std::cos(a0)),
            cx + rx * (std::cos(a1) + k * std::sin(a1)), cy + ry * (std::sin(a1) - k * std::cos(a1)),
            cx + rx * std::cos(a1), cy + ry * std::sin(a1));
    }
  }

  // Starts at the rightmost point and runs clockwise on the screen, y growing downwards.
  // build_donut depends on this direction for its hole.
  void ellipse(double x, double y, double ew, double eh) {
    const double rx = ew / 2, ry = eh / 2, cx = x + rx, cy = y + ry;
    const double kx = kKappa * rx, ky = kKappa * ry;
    move(cx + rx, cy);
    cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    close();
  }

  void rounded_rect(double w, double h, double r) {
    // The radius can't pass half the shorter side, or opposite corners would overlap: 80 in a 200
    // x 100 frame becomes 50. A radius that is not a number takes the limit, and the inner max
    // keeps the clamp bounds in order.
    const double limit = std::min(w / 2, h / 2);
    r = std::isnan(r) ? limit : std::clamp(r, 0.0, std::max(0.0, limit));
    move(r, 0);
    line(w - r, 0);
    arc(w - r, r, r, r, -90, 90);
    line(w, h - r);
    arc(w - r, h - r, r, r, 0, 90);
    line(r, h);
    arc(r, h - r, r, r, 90, 90);
    line(0, r);
    arc(r, r, r, r, 180, 90);
    close();
  }

  // N points on the inscribed ellipse, from the top centre clockwise; stars
  // put their odd points at `inner` of the radius.
  void star(double w, double h, int n, double inner, bool is_star) {
    // Room for 24 points, which is what star12 needs with its 12 tips and 12 inner points. A table
    // row with more would be cut to 24 by the clamp below, so raise the size along with such a
    // row.
    std::array<P, 24> pts{};
    n = std::clamp(n, 1, static_cast<int>(pts.size()));
    for (int i = 0; i < n; ++i) {
      // Starting at -90 degrees puts the first point at the top centre, and growing angles go
      // clockwise because y points down.
      const double a = (-90.0 + i * 360.0 / n) * kDeg;
      const double r = is_star && (i % 2 == 1) ? inner : 1.0;
      pts[static_cast<size_t>(i)] = {w / 2 + r * w / 2 * std::cos(a), h / 2 + r * h / 2 * std::sin(a)};
    }
    polygon(std::span<const P>(pts.data(), static_cast<size_t>(n)));
  }

 private:
  static float f(double v) { return static_cast<float>(v); }
  std::vector<Path>& out_;
};

// What a builder sees of the frame: its size, the shorter side m and the adjust values. a() and
// b() read the first two as fractions of 100000, so 25000 in a 200 x 100 frame gives an inset m *
// a() of 25. Star and arc read v directly because their values have another scale.
struct Ctx {
  double w, h, m;
  double v[3];  // adjust values after defaults
  int param;
  double a() const { return v[0] / 100000.0; }
  double b() const { return v[1] / 100000.0; }
};

using BuildFn = void (*)(Builder&, const Ctx&);

// ============================================================================
// [SECTION] preset builders
// ============================================================================

void build_rect(Builder& o, const Ctx& c) {
  const P pts[] = {{0, 0}, {c.w, 0}, {c.w, c.h}, {0, c.h}};
  o.polygon(pts);
}

void build_rt_triangle(Builder& o, const Ctx& c) {
  const P pts[] = {{0, 0}, {c.w, c.h}, {0, c.h}};
  o.polygon(pts);
}

// The first adjust value slides the apex along the top edge: 0 is the left corner, 50000 the
// middle, 100000 the right corner.
void build_triangle(Builder& o, const Ctx& c) {
  const P pts[] = {{c.a() * c.w, 0}, {c.w, c.h}, {0, c.h}};
  o.polygon(pts);
}

void build_diamond(Builder& o, const Ctx& c) {
  const P pts[] = {{c.w / 2, 0}, {c.w, c.h / 2}, {c.w / 2, c.h}, {0, c.h / 2}};
  o.polygon(pts);
}

// param: tenths of the inset used (10 for "parallelogram", 8 for the data shape).
void build_parallelogram(Builder& o, const Ctx& c) {
  // In a 200 x 100 frame with the value 25000, param 10 gives an inset of 25 and param 8 gives 20.
  const double d = c.param / 10.0 * c.m * c.a();
  const P pts[] = {{d, 0}, {c.w, 0}, {c.w - d, c.h}, {0, c.h}};
  o.polygon(pts);
}

void build_trapezoid(Builder& o, const Ctx& c) {
  const double d = c.m * c.a();
  const P pts[] = {{d, 0}, {c.w - d, 0}, {c.w, c.h}, {0, c.h}};
  o.polygon(pts);
}

void build_snip1(Builder& o, const Ctx& c) {
  const double d = c.m * c.a();
  const P pts[] = {{0, 0}, {c.w - d, 0}, {c.w, d}, {c.w, c.h}, {0, c.h}};
  o.polygon(pts);
}

void build_hexagon(Builder& o, const Ctx& c) {
  const double d = c.m * c.a();
  const P pts[] = {{d, 0}, {c.w - d, 0}, {c.w, c.h / 2}, {c.w - d, c.h}, {d, c.h}, {0, c.h / 2}};
  o.polygon(pts);
}

void build_octagon(Builder& o, const Ctx& c) {
  // The default 29289 makes a regular octagon in a square frame: at 100 x 100 the straight sides
  // are 100 - 2 * 29.289 = 41.42 long, and so are the cut corners, 29.289 * 1.414.
  const double d = c.m * c.a(), w = c.w, h = c.h;
  const P pts[] = {{d, 0}, {w - d, 0}, {w, d}, {w, h - d}, {w - d, h}, {d, h}, {0, h - d}, {0, d}};
  o.polygon(pts);
}

void build_regular(Builder& o, const Ctx& c) { o.star(c.w, c.h, c.param, 1.0, false); }

// Tips and inner points alternate, hence twice param. The adjust value counts against 50000 here,
// not 100000: star5 has 19098 / 50000 = 0.382 of the radius for its inner points, and 50000 would
// put them on the outer ellipse.
void build_star(Builder& o, const Ctx& c) { o.star(c.w, c.h, 2 * c.param, c.v[0] / 50000.0, true); }

void build_plus(Builder& o, const Ctx& c) {
  const double d = c.m * c.a(), w = c.w, h = c.h;
  const P pts[] = {{d, 0},     {w - d, 0}, {w - d, d}, {w, d},     {w, h - d}, {w - d, h - d},
                   {w - d, h}, {d, h},     {d, h - d}, {0, h - d}, {0, d},     {d, d}};
  o.polygon(pts);
}

// The notch in the tail is as deep as the tip is long. At 200 x 100 with 50000, d is 50: the
// shoulders sit at x = 150 and the notch at x = 50.
void build_chevron(Builder& o, const Ctx& c) {
  const double d = c.m * c.a(), w = c.w, h = c.h;
  const P pts[] = {{0, 0}, {w - d, 0}, {w, h / 2}, {w - d, h}, {0, h}, {d, h / 2}};
  o.polygon(pts);
}

void build_home_plate(Builder& o, const Ctx& c) {
  const double x = c.w - c.m * c.a(), w = c.w, h = c.h;
  const P pts[] = {{0, 0}, {x, 0}, {w, h / 2}, {x, h}, {0, h}};
  o.polygon(pts);
}

void build_lightning(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h;
  const P pts[] = {{0.39 * w, 0},        {0.6 * w, 0},        {0.5 * w, 0.35 * h}, {0.72 * w, 0.33 * h},
                   {0.3 * w, h},         {0.42 * w, 0.52 * h}, {0.22 * w, 0.54 * h}};
  o.polygon(pts);
}

void build_frame(Builder& o, const Ctx& c) {
  const double d = c.m * c.a(), w = c.w, h = c.h;
  const P outer[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  // Listed counterclockwise, against the outer rectangle and in the same path, so the middle stays
  // open under the nonzero fill rule as well as under even-odd. Reordering these points would lose
  // that.
  const P inner[] = {{d, d}, {d, h - d}, {w - d, h - d}, {w - d, d}};
  o.polygon(outer);
  o.polygon(inner);
}

// param: 0 right, 1 left, 2 up, 3 down.
void build_arrow(Builder& o, const Ctx& c) {
  // The arrow is laid out pointing right in a box of length L and thickness T, then mapped to its
  // direction. For a 200 x 100 right arrow with the defaults, the shaft t is 50 thick and the head
  // hl is 50 long, so the shoulders are at x = 150. The head can't be longer than the arrow.
  const bool along_x = c.param <= 1;
  const double L = along_x ? c.w : c.h, T = along_x ? c.h : c.w;
  const double t = T * c.a(), hl = std::min(c.m * c.b(), L);
  P pts[] = {{0, (T - t) / 2}, {L - hl, (T - t) / 2}, {L - hl, 0}, {L, T / 2},
             {L - hl, T},      {L - hl, (T + t) / 2}, {0, (T + t) / 2}};
  for (P& p : pts) {
    const P q = p;
    // Left mirrors along the length, down swaps the axes, and up does both. The tip (L, T/2) thus
    // becomes (0, T/2), (T/2, L) and (T/2, 0) in turn.
    switch (c.param) {
      case 1: p = {L - q.x, q.y}; break;
      case 2: p = {q.y, L - q.x}; break;
      case 3: p = {q.y, q.x}; break;
      default: break;
    }
  }
  o.polygon(pts);
}

// A right arrow whose tail is cut into two stripes before the body.
void build_striped_arrow(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h, ss = c.m;
  const double t = h * std::clamp(c.a(), 0.0, 1.0);
  // The head stops where the body begins, at 5/32 of the shorter side, so x5 never falls left of
  // x4 and the head doesn't run into the stripes. With a shorter side of 160 the stripes cover 0
  // to 5 and 10 to 20, and the body starts at 25.
  const double head = std::min(ss * std::max(c.b(), 0.0), w - ss * 5 / 32);
  const double y1 = (h - t) / 2, y2 = (h + t) / 2, x5 = w - std::max(head, 0.0), x4 = ss * 5 / 32;
  const P first[] = {{0, y1}, {ss / 32, y1}, {ss / 32, y2}, {0, y2}};
  const P second[] = {{ss / 16, y1}, {ss / 8, y1}, {ss / 8, y2}, {ss / 16, y2}};
  const P body[] = {{x4, y1}, {x5, y1}, {x5, 0}, {w, h / 2}, {x5, h}, {x5, y2}, {x4, y2}};
  o.polygon(first);
  o.polygon(second);
  o.polygon(body);
}

// A right arrow with a notch cut into its tail.
void build_notched_arrow(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h;
  const double t = h * std::clamp(c.a(), 0.0, 1.0);
  const double head = std::min(c.m * std::max(c.b(), 0.0), w);
  const double y1 = (h - t) / 2, y2 = (h + t) / 2, x2 = w - head;
  // Similar triangles keep the notch edges parallel to the edges of the head. With h = 100, t = 50
  // and head = 50 the notch is 25 * 50 / 50 = 25 deep. A frame of no height skips the division by
  // zero.
  const double notch = h > 0 ? t / 2 * head / (h / 2) : 0;
  const P pts[] = {{0, y1}, {x2, y1}, {x2, 0}, {w, h / 2}, {x2, h}, {x2, y2}, {0, y2}, {notch, h / 2}};
  o.polygon(pts);
}

// param: 0 left-right, 1 up-down.
void build_double_arrow(Builder& o, const Ctx& c) {
  const bool vertical = c.param == 1;
  const double L = vertical ? c.h : c.w, T = vertical ? c.w : c.h;
  // Each head gets at most half the length, so two long heads meet in the middle instead of
  // crossing.
  const double t = T * c.a(), hl = std::min(c.m * c.b(), L / 2);
  P pts[] = {{0, T / 2},           {hl, 0},     {hl, (T - t) / 2},     {L - hl, (T - t) / 2}, {L - hl, 0},
             {L, T / 2},           {L - hl, T}, {L - hl, (T + t) / 2}, {hl, (T + t) / 2},     {hl, T}};
  // The points were laid out left to right in L and T, so swapping x and y is enough for the
  // vertical form; the shape is symmetric from end to end.
  if (vertical) {
    for (P& p : pts) p = {p.y, p.x};
  }
  o.polygon(pts);
}

void build_round_rect(Builder& o, const Ctx& c) { o.rounded_rect(c.w, c.h, c.m * c.a()); }

// Asks for half the height as radius; rounded_rect lowers it to half the width in a frame taller
// than wide.
void build_terminator(Builder& o, const Ctx& c) { o.rounded_rect(c.w, c.h, c.h / 2); }

void build_round2same(Builder& o, const Ctx& c) {
  const double r = c.m * c.a(), w = c.w, h = c.h;
  o.move(r, 0);
  o.line(w - r, 0);
  o.arc(w - r, r, r, r, -90, 90);
  o.line(w, h);
  o.line(0, h);
  o.line(0, r);
  o.arc(r, r, r, r, 180, 90);
  o.close();
}

void build_ellipse(Builder& o, const Ctx& c) { o.ellipse(0, 0, c.w, c.h); }

void build_donut(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h, d = c.m * c.a();
  o.ellipse(0, 0, w, h);
  // A second subpath in the path of the outer ellipse. The move goes to the point at angle 0
  // because arc expects the pen there, and the sweep of -360 runs against the outer ellipse, which
  // keeps the hole open under the nonzero rule.
  o.move(w - d, h / 2);
  o.arc(w / 2, h / 2, w / 2 - d, h / 2 - d, 0, -360);
  o.close();
}

void build_moon(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h;
  o.move(w, 0);
  // The outer edge goes from the top right corner through (0, h/2) to the bottom right corner. The
  // second arc returns with half the horizontal radius through (w/2, h/2), which leaves a crescent
  // open to the right.
  o.arc(w, h / 2, w, h / 2, -90, -180);
  o.arc(w, h / 2, w / 2, h / 2, 90, 180);
  o.close();
}

void build_can(Builder& o, const Ctx& c) {
  // Half the height of the lid. With the default 25000 and h = 100 it is 12.5, so the lid covers y
  // from 0 to 25.
  const double w = c.w, h = c.h, ry = c.a() * h / 2;
  o.move(0, ry);
  o.arc(w / 2, ry, w / 2, ry, 180, 180);
  o.line(w, h - ry);
  o.arc(w / 2, h - ry, w / 2, ry, 0, 180);
  o.close();
  // The front rim of the lid goes in a path of its own, as it is not part of the silhouette. It
  // sweeps -180 to pass below the lid's centre, where the first arc passed above it.
  o.open_path();
  o.move(0, ry);
  o.arc(w / 2, ry, w / 2, ry, 180, -180);
}

void build_cube(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h, d = c.m * c.a();
  const P pts[] = {{0, d}, {d, 0}, {w, 0}, {w, h - d}, {w - d, h}, {0, h}};
  o.polygon(pts);
  // The silhouette above has no inner edges. These three meet at (w - d, d), the front top right
  // corner, and the second move lifts the pen so that they stay in one path.
  o.open_path();
  o.move(0, d);
  o.line(w - d, d);
  o.line(w, 0);
  o.move(w - d, d);
  o.line(w - d, h);
}

void build_sun(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h;
  o.ellipse(w / 4, h / 4, w / 2, h / 2);
  for (int k = 0; k < 8; ++k) {
    // Each ray has its tip at half the frame and its base at 0.33 of it, 0.06 to either side. The
    // disc reaches 0.25, so a gap remains between disc and rays.
    const double t = 45.0 * k * kDeg, co = std::cos(t), si = std::sin(t);
    const P pts[] = {{w / 2 + 0.5 * w * co, h / 2 + 0.5 * h * si},
                     {w / 2 + w * (0.33 * co - 0.06 * si), h / 2 + h * (0.33 * si + 0.06 * co)},
                     {w / 2 + w * (0.33 * co + 0.06 * si), h / 2 + h * (0.33 * si - 0.06 * co)}};
    o.polygon(pts);
  }
}

void build_heart(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h;
  o.move(0.5 * w, 0.25 * h);
  // The handles reach outside the frame, though the segment ends at its left edge. The last two
  // curves mirror the first two about x = w/2, so a change to one side needs the same change on
  // the other.
  o.cubic(0.5 * w, -0.1 * h, -0.1 * w, 0, 0, 0.35 * h);
  o.cubic(0.05 * w, 0.65 * h, 0.4 * w, 0.8 * h, 0.5 * w, h);
  o.cubic(0.6 * w, 0.8 * h, 0.95 * w, 0.65 * h, w, 0.35 * h);
  o.cubic(1.1 * w, 0, 0.5 * w, -0.1 * h, 0.5 * w, 0.25 * h);
  o.close();
}

void build_cloud(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h;
  // Joints of the nine bumps, on an ellipse smaller than the frame. The handles below push 0.2 of
  // the frame outwards, turned 0.25 radians towards the middle of the bump, which gives the round
  // bulges.
  const auto pt = [&](double phi) { return P{w / 2 + 0.36 * w * std::cos(phi), h / 2 + 0.34 * h * std::sin(phi)}; };
  const P start = pt(0);
  o.move(start.x, start.y);
  for (int i = 0; i < 9; ++i) {
    const double a0 = 2 * kPi * i / 9, a1 = 2 * kPi * (i + 1) / 9;
    const P p0 = pt(a0), p1 = pt(a1);
    o.cubic(p0.x + 0.2 * w * std::cos(a0 + 0.25), p0.y + 0.2 * h * std::sin(a0 + 0.25),
            p1.x + 0.2 * w * std::cos(a1 - 0.25), p1.y + 0.2 * h * std::sin(a1 - 0.25), p1.x, p1.y);
  }
  o.close();
}

void build_document(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h;
  o.move(0, 0);
  o.line(w, 0);
  o.line(w, 0.83 * h);
  // The bottom edge is one wave from right to left, up first and then down. Its second handle at
  // 1.1 h lies below the frame, but the curve itself stays inside.
  o.cubic(0.75 * w, 0.7 * h, 0.25 * w, 1.1 * h, 0, 0.9 * h);
  o.close();
}

void build_predefined(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h;
  build_rect(o, c);
  o.open_path();
  o.move(w / 8, 0);
  o.line(w / 8, h);
  o.move(7 * w / 8, 0);
  o.line(7 * w / 8, h);
}

// param: 0 rectangle, 1 rounded rectangle, 2 ellipse body.
void build_callout(Builder& o, const Ctx& c) {
  const double w = c.w, h = c.h, m = c.m;
  if (c.param == 0) {
    build_rect(o, c);
  } else if (c.param == 1) {
    o.rounded_rect(w, h, m * c.v[2] / 100000.0);
  } else {
    o.ellipse(0, 0, w, h);
  }
  // The tip is an offset from the frame's centre in fractions of its size, and may lie outside.
  // The defaults -20833 and 62500 put it at (58.3, 112.5) for a 200 x 100 frame, below the body.
  const P tip{w / 2 + c.a() * w, h / 2 + c.b() * h};
  const double dx = tip.x - w / 2, dy = tip.y - h / 2;
  // At least 1, so that a tip on the centre doesn't divide by zero; the wedge then shrinks to a
  // line or a point.
  const double len = std::max(std::hypot(dx, dy), 1.0);
  // The wedge's root follows the tip but stays within an eighth of the frame's size from the
  // centre, and so inside the body. For the same 200 x 100 frame it is at (79.2, 62.5).
  const P base{w / 2 + std::clamp(dx, -w / 4, w / 4) / 2, h / 2 + std::clamp(dy, -h / 4, h / 4) / 2};
  const P p{-dy / len, dx / len};
  const P b1{base.x + 0.12 * m * p.x, base.y + 0.12 * m * p.y};
  const P b2{base.x - 0.12 * m * p.x, base.y - 0.12 * m * p.y};
  // Twice the signed area of b1, tip, b2. It is negative when they run counterclockwise on the
  // screen, and then the order is reversed. The wedge so turns the same way as the body, and the
  // part where they overlap stays filled under the nonzero rule.
  const double area2 = b1.x * tip.y - tip.x * b1.y + tip.x * b2.y - b2.x * tip.y + b2.x * b1.y - b1.x * b2.y;
  if (area2 < 0) {
    const P pts[] = {b2, tip, b1};
    o.polygon(pts);
  } else {
    const P pts[] = {b1, tip, b2};
    o.polygon(pts);
  }
}

void build_line(Builder& o, const Ctx& c) {
  o.open_path();
  o.move(0, 0);
  o.line(c.w, c.h);
}

void build_bent2(Builder& o, const Ctx& c) {
  o.open_path();
  o.move(0, 0);
  o.line(c.w, 0);
  o.line(c.w, c.h);
}

void build_bent3(Builder& o, const Ctx& c) {
  // The place of the vertical leg as a fraction of the width. Values below 0 or above 100000 put
  // it outside the frame, which makes the connector double back.
  const double x = c.a() * c.w;
  o.open_path();
  o.move(0, 0);
  o.line(x, 0);
  o.line(x, c.h);
  o.line(c.w, c.h);
}

void build_curved3(Builder& o, const Ctx& c) {
  o.open_path();
  o.move(0, 0);
  o.cubic(c.w / 2, 0, c.w / 2, c.h, c.w, c.h);
}

void build_arc(Builder& o, const Ctx& c) {
  // Angles are stored in 60000ths of a degree, clockwise from the right. The defaults 16200000 and
  // 0 mean 270 to 0 degrees: the difference of -270 is brought to a sweep of 90, a quarter from
  // the top centre to the right edge. Equal angles give a sweep of 0, not a full turn.
  const double s = c.v[0] / 60000.0, e = c.v[1] / 60000.0;
  double sweep = std::fmod(e - s, 360.0);
  if (sweep < 0) sweep += 360.0;
  const double w = c.w, h = c.h;
  o.open_path();
  o.move(w / 2 + w / 2 * std::cos(s * kDeg), h / 2 + h / 2 * std::sin(s * kDeg));
  o.arc(w / 2, h / 2, w / 2, h / 2, s, sweep);
}

// ============================================================================
// [SECTION] preset table
// ============================================================================

struct PresetDef {
  std::string_view name;
  BuildFn build;
  int param;
  uint8_t ndefaults;
  std::array<float, 3> defaults;
};

// Names that share an outline have a row each, with the same builder. The last field lists the
// values in the order in which the builder reads v, and the count before it must match, since
// values past the count are ignored.
constexpr PresetDef kPresets[] = {
    {"rtTriangle", build_rt_triangle, 0, 0, {}},
    {"triangle", build_triangle, 0, 1, {50000}},
    {"flowChartExtract", build_triangle, 0, 1, {50000}},
    {"diamond", build_diamond, 0, 0, {}},
    {"flowChartDecision", build_diamond, 0, 0, {}},
    {"parallelogram", build_parallelogram, 10, 1, {25000}},
    {"flowChartData", build_parallelogram, 8, 1, {25000}},
    {"trapezoid", build_trapezoid, 0, 1, {25000}},
    {"snip1Rect", build_snip1, 0, 1, {16667}},
    {"hexagon", build_hexagon, 0, 1, {25000}},
    {"octagon", build_octagon, 0, 1, {29289}},
    {"pentagon", build_regular, 5, 0, {}},
    {"heptagon", build_regular, 7, 0, {}},
    {"decagon", build_regular, 10, 0, {}},
    {"dodecagon", build_regular, 12, 0, {}},
    {"star4", build_star, 4, 1, {12500}},
    {"star5", build_star, 5, 1, {19098}},
    {"star6", build_star, 6, 1, {28868}},
    {"star8", build_star, 8, 1, {38250}},
    {"star10", build_star, 10, 1, {42533}},
    {"star12", build_star, 12, 1, {37500}},
    {"plus", build_plus, 0, 1, {25000}},
    {"chevron", build_chevron, 0, 1, {50000}},
    {"homePlate", build_home_plate, 0, 1, {50000}},
    {"lightningBolt", build_lightning, 0, 0, {}},
    {"frame", build_frame, 0, 1, {16667}},
    {"rightArrow", build_arrow, 0, 2, {50000, 50000}},
    {"leftArrow", build_arrow, 1, 2, {50000, 50000}},
    {"upArrow", build_arrow, 2, 2, {50000, 50000}},
    {"downArrow", build_arrow, 3, 2, {50000, 50000}},
    {"stripedRightArrow", build_striped_arrow, 0, 2, {50000, 50000}},
    {"notchedRightArrow", build_notched_arrow, 0, 2, {50000, 50000}},
    {"leftRightArrow", build_double_arrow, 0, 2, {50000, 50000}},
    {"upDownArrow", build_double_arrow, 1, 2, {50000, 50000}},
    {"roundRect", build_round_rect, 0, 1, {16667}},
    {"flowChartAlternateProcess", build_round_rect, 0, 1, {16667}},
    {"flowChartTerminator", build_terminator, 0, 0, {}},
    {"round2SameRect", build_round2same, 0, 1, {16667}},
    {"ellipse", build_ellipse, 0, 0, {}},
    {"flowChartConnector", build_ellipse, 0, 0, {}},
    {"donut", build_donut, 0, 1, {25000}},
    {"moon", build_moon, 0, 0, {}},
    {"can", build_can, 0, 1, {25000}},
    {"flowChartMagneticDisk", build_can, 0, 1, {25000}},
    {"cube", build_cube, 0, 1, {25000}},
    {"sun", build_sun, 0, 0, {}},
    {"heart", build_heart, 0, 0, {}},
    {"cloud", build_cloud, 0, 0, {}},
    {"cloudCallout", build_cloud, 0, 0, {}},
    {"flowChartDocument", build_document, 0, 0, {}},
    {"flowChartPredefinedProcess", build_predefined, 0, 0, {}},
    {"wedgeRectCallout", build_callout, 0, 3, {-20833, 62500, 16667}},
    {"wedgeRoundRectCallout", build_callout, 1, 3, {-20833, 62500, 16667}},
    {"wedgeEllipseCallout", build_callout, 2, 3, {-20833, 62500, 16667}},
    {"line", build_line, 0, 0, {}},
    {"straightConnector1", build_line, 0, 0, {}},
    {"bentConnector2", build_bent2, 0, 0, {}},
    {"bentConnector3", build_bent3, 0, 1, {50000}},
    {"curvedConnector3", build_curved3, 0, 1, {50000}},
    {"arc", build_arc, 0, 2, {16200000, 0}},
};

// Kept apart from the table because it is also the fallback for unknown names. preset_names adds
// it by hand for that reason.
const PresetDef kRect{"rect", build_rect, 0, 0, {}};

// Exact, case-sensitive match by linear search. The reference is to static data and stays valid.
const PresetDef& preset_def(std::string_view name) {
  for (const PresetDef& d : kPresets) {
    if (d.name == name) return d;
  }
  return kRect;
}

}  // namespace

std::vector<Path> preset_outline(std::string_view preset, std::span<const float> adjust, float w, float h) {
  std::vector<Path> out;
  // Written as !(w >= 0) so that a width that is not a number is rejected too; w < 0 would let it
  // through. Zero passes.
  if (!(w >= 0) || !(h >= 0) || !std::isfinite(w) || !std::isfinite(h)) return out;
  const PresetDef& def = preset_def(preset);
  Ctx c{};
  c.w = w;
  c.h = h;
  c.m = std::min(c.w, c.h);
  c.param = def.param;
  // Values are filled one by one, so a partial list mixes with the defaults: rightArrow with
  // {25000} gets 25000, 50000 and 0.
  for (size_t i = 0; i < 3; ++i) {
    const bool given = i < adjust.size() && std::isfinite(adjust[i]);
    // Files may carry any value; far beyond the presets' ranges a value only
    // pushes points towards infinity, so it is held within a wide bound.
    c.v[i] = given ? std::clamp(static_cast<double>(adjust[i]), -kMaxAdjust, kMaxAdjust)
                   : (i < def.ndefaults ? def.defaults[i] : 0.0);
  }
  Builder b(out);
  def.build(b, c);
  return out;
}

std::vector<std::string_view> preset_names() {
  std::vector<std::string_view> out;
  out.reserve(std::size(kPresets) + 1);
  out.push_back(kRect.name);
  for (const PresetDef& d : kPresets) out.push_back(d.name);
  return out;
}

std::vector<Path> shape_outline(const Shape& shape) {
  const float w = shape.frame.w, h = shape.frame.h;
  if (const auto* g = shape.geom()) return preset_outline(g->preset, g->adj, w, h);
  if (const auto* p = std::get_if<Kind::Path>(&shape.kind.v)) {
    // Works on a copy, so the stored fractions stay as they are and the shape can be outlined
    // again at another size.
    std::vector<Path> out = p->paths;
    for (Path& path : out) {
      for (Seg& s : path.segs) {
        std::visit(
            [&](auto& seg) {
              using T = std::decay_t<decltype(seg)>;
              // A cubic has three points to scale, a move or a line one, and a close none. An x of
              // 0.5 in a frame 200 wide becomes 100.
              if constexpr (std::is_same_v<T, Seg::Cubic>) {
                seg.x1 *= w, seg.y1 *= h, seg.x2 *= w, seg.y2 *= h, seg.x *= w, seg.y *= h;
              } else if constexpr (!std::is_same_v<T, Seg::Close>) {
                seg.x *= w, seg.y *= h;
              }
            },
            s.v);
      }
    }
    return out;
  }
  return preset_outline("rect", {}, w, h);
}

// ============================================================================
// [SECTION] flattening, arrow heads, text areas
// ============================================================================

std::vector<Polyline> flatten_path(const Path& path, unsigned steps) {
  steps = std::min(steps, kMaxFlattenSteps);
  std::vector<Polyline> out;
  Polyline cur;
  // Hands over the collected points and starts afresh. The reset is needed because a moved-from
  // polyline has no specified content.
  const auto emit = [&](bool closed) {
    cur.closed = closed;
    out.push_back(std::move(cur));
    cur = Polyline{};
  };
  for (const Seg& seg : path.segs) {
    if (const auto* m = std::get_if<Seg::Move>(&seg.v)) {
      // A run of fewer than two points has nothing to draw and is dropped, so moves in a row leave
      // just the last one.
      if (cur.points.size() >= 2) emit(false);
      cur.points.assign(1, Point{m->x, m->y});
    } else if (const auto* l = std::get_if<Seg::Line>(&seg.v)) {
      cur.points.push_back({l->x, l->y});
    } else if (const auto* c = std::get_if<Seg::Cubic>(&seg.v)) {
      // A curve with no point before it starts from its own end point, as there is no pen position
      // to use.
      const Point p0 = cur.points.empty() ? Point{c->x, c->y} : cur.points.back();
      cur.points.reserve(cur.points.size() + steps);
      for (unsigned i = 1; i <= steps; ++i) {
        // The start point is already in the list, so i begins at 1. At i == steps t is exactly 1,
        // and the curve ends on its stored end point without rounding drift.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float u = 1 - t;
        const float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
        cur.points.push_back({k0 * p0.x + k1 * c->x1 + k2 * c->x2 + k3 * c->x,
                              k0 * p0.y + k1 * c->y1 + k2 * c->y2 + k3 * c->y});
      }
    } else {  // Close
      if (cur.points.size() >= 2) {
        // Closing returns the pen to the start of the subpath, so that point is kept for segments
        // that follow without a move. The closed polyline doesn't repeat it; if nothing follows,
        // the single point is dropped at the end.
        const Point first = cur.points.front();
        emit(true);
        cur.points.assign(1, first);
      }
    }
  }
  if (cur.points.size() >= 2) emit(false);
  return out;
}

std::optional<Path> arrow_head_outline(Arrow kind, Point tip, Point from, float line_width) {
  if (kind == Arrow::None) return std::nullopt;
  const double dx = tip.x - from.x, dy = tip.y - from.y;
  const double len = std::hypot(dx, dy);
  // The negated test also catches a length that is not a number. Without this check the division
  // below would give directions that are not finite.
  if (!(len >= 0.01) || !std::isfinite(len)) return std::nullopt;
  const P u{dx / len, dy / len};
  const P p{-u.y, u.x};
  const double lw = std::isfinite(line_width) ? line_width : 0.0;
  // Three line widths, but at least 6, so thin lines keep a visible head: width 1 gives 6, width 4
  // gives 12.
  const double s = std::max(3.0 * lw, 6.0);
  // A point measured from the tip in units of s: `back` along the line towards its start, `side`
  // across it. For a line going right to (100, 0) with s = 6, at(1, 0.5) is (94, 3).
  const auto at = [&](double back, double side) {
    return P{tip.x - back * s * u.x + side * s * p.x, tip.y - back * s * u.y + side * s * p.y};
  };
  const P t{tip.x, tip.y};
  std::vector<Path> out;
  Builder b(out);
  switch (kind) {
    case Arrow::Triangle: {
      const P pts[] = {t, at(1, 0.5), at(1, -0.5)};
      b.polygon(pts);
      break;
    }
    case Arrow::Open: {
      b.open_path();
      const P a = at(1, 0.5), c = at(1, -0.5);
      b.move(a.x, a.y);
      b.line(t.x, t.y);
      b.line(c.x, c.y);
      break;
    }
    case Arrow::Stealth: {
      const P pts[] = {t, at(1, 0.5), at(0.7, 0), at(1, -0.5)};
      b.polygon(pts);
      break;
    }
    case Arrow::Diamond: {
      const P pts[] = {t, at(0.5, 0.4), at(1, 0), at(0.5, -0.4)};
      b.polygon(pts);
      break;
    }
    case Arrow::Oval: {
      // The centre lies one radius behind the tip, so the circle just touches it: with s = 6 the
      // radius is 2.4.
      const P centre = at(0.4, 0);
      b.ellipse(centre.x - 0.4 * s, centre.y - 0.4 * s, 0.8 * s, 0.8 * s);
      break;
    }
    case Arrow::None:
      break;
  }
  if (out.empty()) return std::nullopt;
  // The cases that draw make exactly one path, so the front is the whole result.
  return std::move(out.front());
}

Rect preset_text_rect(std::string_view preset, float w, float h) {
  struct Row {
    std::string_view name;
    float x, y, w, h;
  };
  static constexpr Row kRows[] = {
      {"can", 0, 0.2f, 1, 0.8f},
      {"cube", 0, 0.25f, 0.75f, 0.75f},
      {"star5", 0.3f, 0.3f, 0.4f, 0.4f},
      {"star6", 0.3f, 0.3f, 0.4f, 0.4f},
      {"star8", 0.3f, 0.3f, 0.4f, 0.4f},
      {"star10", 0.3f, 0.3f, 0.4f, 0.4f},
      {"star12", 0.3f, 0.3f, 0.4f, 0.4f},
      {"heart", 0.15f, 0.2f, 0.7f, 0.55f},
      {"cloud", 0.15f, 0.2f, 0.7f, 0.6f},
      {"cloudCallout", 0.15f, 0.2f, 0.7f, 0.6f},
      {"ellipse", 0.146f, 0.146f, 0.708f, 0.708f},
      {"flowChartConnector", 0.146f, 0.146f, 0.708f, 0.708f},
      {"wedgeEllipseCallout", 0.146f, 0.146f, 0.708f, 0.708f},
      {"diamond", 0.25f, 0.25f, 0.5f, 0.5f},
      {"flowChartDecision", 0.25f, 0.25f, 0.5f, 0.5f},
      {"triangle", 0.25f, 0.5f, 0.5f, 0.5f},
      {"rtTriangle", 0.083f, 0.417f, 0.5f, 0.5f},
      {"chevron", 0.12f, 0, 0.68f, 1},
      {"homePlate", 0.12f, 0, 0.68f, 1},
  };
  for (const Row& r : kRows) {
    if (r.name == preset) return {r.x * w, r.y * h, r.w * w, r.h * h};
  }
  return {0, 0, w, h};
}

}  // namespace lumivo_model
