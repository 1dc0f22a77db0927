/*
 * Turns vector paths into coloured triangle meshes and writes them into ImGui draw lists. A path
 * is flattened to polylines, which fill_mesh triangulates directly and stroke_mesh first turns
 * into a set of convex pieces; apply_paint then colours the vertices by position, and draw_mesh
 * copies the result to the draw list. Fills go through GLU's tessellator while the outline is
 * small or crosses itself little, and through rows of pixel spans otherwise. Strokes are cut to
 * the clip rectangle before any geometry is built for them. draw_polyline and draw_box_shadow skip
 * the mesh and feed the draw list themselves.
 */
#include "shared/gui/painter.hpp"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

namespace gui {

// ============================================================ [SECTION] paths

namespace {

constexpr float kPi = 3.14159265358979f;

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vec2 normalized(Vec2 v) {
  float l = length(v);
  // A vector too short to have a direction gives the x axis instead of a division by zero.
  return l > 1e-12f ? Vec2{v.x / l, v.y / l} : Vec2{1, 0};
}
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Shoelace sum over the closed contour, with j trailing i and starting at the last point. The
// square (0,0) (1,0) (1,1) (0,1) gives +1; the same points in reverse give -1.
float signed_area(const std::vector<Vec2>& p) {
  float a = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += cross(p[j], p[i]);
  return a * 0.5f;
}

// Every contour of a stroke outline turns the same way, so the non-zero
// rule merges their overlaps instead of cancelling them.
Polyline oriented(std::vector<Vec2> pts) {
  if (pts.size() >= 3 && signed_area(pts) < 0) std::reverse(pts.begin(), pts.end());
  return {std::move(pts), true};
}

// The number of chords that keeps a curve within `tolerance`: the error falls with the square of
// the count, hence the root. With m = 12, factor 0.75 and tolerance 0.1 it is sqrt(90) = 9.49, so
// 10. The floor under the tolerance keeps zero from dividing.
int segments_for(float m, float tolerance, float factor) {
  float n = std::ceil(std::sqrt(factor * m / std::max(tolerance, 1e-3f)));
  return int(std::clamp(n, 1.f, 1000.f));
}

}  // namespace

// Building records commands and nothing else, so one path can be flattened again at another
// tolerance. A move or line keeps its point in `a`; a cubic keeps its two control points and its
// end in `a`, `b` and `c`.
Path& Path::move_to(Vec2 p) { cmds_.push_back({Cmd::Move, p, {}, {}}); return *this; }
Path& Path::line_to(Vec2 p) { cmds_.push_back({Cmd::Line, p, {}, {}}); return *this; }
Path& Path::cubic_to(Vec2 c1, Vec2 c2, Vec2 p) { cmds_.push_back({Cmd::Cubic, c1, c2, p}); return *this; }
Path& Path::close() { cmds_.push_back({Cmd::Close, {}, {}, {}}); return *this; }

// Walks the commands with a pen and the start of the current contour; `cur` collects points until
// a move, a close or the end hands it to `flush`.
std::vector<Polyline> Path::flatten(float tol) const {
  std::vector<Polyline> out;
  Polyline cur;
  Vec2 pen, start;
  auto flush = [&](bool closed) {
    // A lone point survives in an open contour, where a stroke can show it as a dot, and is
    // dropped from a closed one.
    if (cur.points.size() >= 2 || (cur.points.size() == 1 && !closed)) {
      cur.closed = closed;
      out.push_back(std::move(cur));
    }
    cur = {};
  };
  for (const Cmd& c : cmds_) {
    switch (c.kind) {
      case Cmd::Move:
        flush(false);
        pen = start = c.a;
        cur.points.push_back(pen);
        break;
      case Cmd::Line:
        // After a close there is no open contour, so a line or cubic that follows without a move
        // starts a new one at the pen.
        if (cur.points.empty()) cur.points.push_back(pen);
        pen = c.a;
        cur.points.push_back(pen);
        break;
      case Cmd::Cubic: {
        if (cur.points.empty()) cur.points.push_back(pen);
        Vec2 p0 = pen, p1 = c.a, p2 = c.b, p3 = c.c;
        // The larger second difference of the control points bounds how far the curve bends from
        // its chords: at most 0.75 * m / n² for n equal steps in t. A cubic whose control points
        // are evenly spaced on a line has m near 0 and becomes one segment.
        float m = std::max(length(p0 - p1 * 2 + p2), length(p1 - p2 * 2 + p3));
        int n = segments_for(m, tol, 0.75f);
        for (int i = 1; i <= n; ++i) {
          float t = float(i) / float(n), u = 1 - t;
          cur.points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
        }
        pen = p3;
        break;
      }
      case Cmd::Close:
        if (!cur.points.empty()) {
          // The closed flag already implies the last edge, so a repeated first point would add an
          // edge of no length.
          if (cur.points.size() > 1 && cur.points.back() == cur.points.front()) cur.points.pop_back();
          flush(true);
        }
        // The next contour may begin without a move, and then continues from the start of the one
        // just closed.
        pen = start;
        break;
    }
  }
  flush(false);
  return out;
}

// ============================================================ [SECTION] paints

Color32 from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // Without alpha the colour is lost, and dividing by it is impossible.
  if (a == 0) return {0, 0, 0, 0};
  // Adding half of `a` rounds to nearest: 64 at alpha 128 becomes (16320 + 64) / 128 = 128. The
  // cap holds channels larger than their alpha, which no valid premultiplied colour has, at 255.
  auto un = [&](std::uint8_t c) { return std::uint8_t(std::min(255, (int(c) * 255 + a / 2) / a)); };
  return {un(r), un(g), un(b), a};
}

// Expects the stops in rising order of offset (see `sorted`). Outside their range the nearest end
// colour goes on. Two stops at one offset make a hard edge: `t` exactly there takes the earlier
// colour, anything beyond it blends on from the later one.
Color32 gradient_color(const std::vector<GradientStop>& stops, float t) {
  if (stops.empty()) return {0, 0, 0, 0};
  if (t <= stops.front().offset) return stops.front().color;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const auto& a = stops[i - 1];
    const auto& b = stops[i];
    if (t <= b.offset) {
      float span = b.offset - a.offset;
      float f = span > 1e-6f ? (t - a.offset) / span : 1.f;
      auto mix = [&](std::uint8_t x, std::uint8_t y) { return std::uint8_t(std::lround(float(x) + (float(y) - float(x)) * f)); };
      return {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)};
    }
  }
  return stops.back().color;
}

namespace {

// Stable, because the given order of stops with equal offsets decides which colour lies on which
// side of a hard edge.
std::vector<GradientStop> sorted(std::vector<GradientStop> s) {
  std::stable_sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  return s;
}

// Splits every triangle into four, `depth` times, so colours that vary
// non-linearly (radial gradients, several stops) follow the paint. All
// triangles split alike, so shared edges get the same midpoints.
void subdivide(Mesh& m, int depth) {
  for (int d = 0; d < depth; ++d) {
    std::vector<std::uint32_t> idx;
    idx.reserve(m.indices.size() * 4);
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mid;
    auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
      // Ordered, so that an edge is found again when the neighbouring triangle walks it in the
      // other direction.
      auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      std::uint32_t id = std::uint32_t(m.vertices.size());
      // New vertices get a position and no paint, so the splitting has to come before the
      // colouring.
      MeshVertex v;
      v.pos = (m.vertices[a].pos + m.vertices[b].pos) * 0.5f;
      m.vertices.push_back(v);
      mid.emplace(key, id);
      return id;
    };
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
      std::uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
      // Three corner triangles and the middle one, each turning the same way as the triangle they
      // replace.
      idx.insert(idx.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
    }
    m.indices = std::move(idx);
  }
}

// Works from vertex positions alone, so it has to run after the geometry is complete. A gradient
// may add vertices; solid colours and pictures leave the triangles as they are.
void apply_paint(Mesh& m, const Paint& paint) {
  if (auto* s = std::get_if<SolidPaint>(&paint)) {
    for (auto& v : m.vertices) v.color = s->color.to_imgui();
    return;
  }
  if (auto* pic = std::get_if<PicturePaint>(&paint)) {
    m.texture = pic->texture.valid() ? pic->texture.imgui_id() : nullptr;
    // A white tint leaves the picture's colours alone and carries the opacity in its alpha; 0.5
    // gives 127.5 + 0.5 = 128.
    Color32 c{255, 255, 255, std::uint8_t(std::clamp(pic->opacity, 0.f, 1.f) * 255 + 0.5f)};
    // Without a positive size on both axes a tile is as large as the texture itself.
    Vec2 tile = pic->tile_size.x > 0 && pic->tile_size.y > 0 ? pic->tile_size : pic->texture.size();
    for (auto& v : m.vertices) {
      // Tiled coordinates run past 1 and rely on the texture to repeat: with tiles 50 wide from x
      // = 10, a vertex at x = 135 gets u = 2.5. Untiled ones go from 0 to 1 across `dest`, and a
      // `dest` without width or height leaves them untouched.
      v.color = c.to_imgui();
      if (pic->tile && tile.x > 0 && tile.y > 0)
        v.uv = {(v.pos.x - pic->dest.min.x) / tile.x, (v.pos.y - pic->dest.min.y) / tile.y};
      else if (pic->dest.width() != 0 && pic->dest.height() != 0)
        v.uv = {(v.pos.x - pic->dest.min.x) / pic->dest.width(), (v.pos.y - pic->dest.min.y) / pic->dest.height()};
    }
    return;
  }
  // Gradients: fine enough triangles that per-vertex colours follow the paint.
  float extent = 1;
  if (auto* l = std::get_if<LinearGradient>(&paint)) extent = length(l->to - l->from);
  if (auto* r = std::get_if<RadialGradient>(&paint)) extent = r->radius;
  float longest = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
    for (int k = 0; k < 3; ++k)
      longest = std::max(longest, length(m.vertices[m.indices[i + k]].pos - m.vertices[m.indices[i + (k + 1) % 3]].pos));
  int depth = 0;
  // Edges no longer than a twelfth of the gradient, but no finer than one unit.
  float step = std::max(extent / 12.f, 1.f);
  // Each level halves the edges and multiplies the indices by four, so both the depth and the
  // resulting index count are limited. With a gradient 120 long the step is 10, and a longest edge
  // of 100 goes 50, 25, 12.5, 6.25: four levels, turning 6 indices into 1536.
  while (longest > step && depth < 5 && m.indices.size() * std::size_t(1) << (2 * (depth + 1)) <= 400000) {
    longest *= 0.5f;
    ++depth;
  }
  subdivide(m, depth);
  if (auto* l = std::get_if<LinearGradient>(&paint)) {
    auto stops = sorted(l->stops);
    Vec2 d = l->to - l->from;
    // Dividing the projection by the squared length gives 0 at `from` and 1 at `to`. A gradient
    // whose ends coincide uses t = 0 throughout.
    float dd = dot(d, d);
    for (auto& v : m.vertices)
      v.color = gradient_color(stops, dd > 1e-12f ? dot(v.pos - l->from, d) / dd : 0.f).to_imgui();
  } else if (auto* r = std::get_if<RadialGradient>(&paint)) {
    // Here t is 1 on the circle of the given radius; vertices farther out take the last stop's
    // colour.
    auto stops = sorted(r->stops);
    for (auto& v : m.vertices)
      v.color = gradient_color(stops, r->radius > 1e-6f ? length(v.pos - r->center) / r->radius : 0.f).to_imgui();
  }
}

}  // namespace

// Takes over geometry alone: this mesh keeps its own texture and `spans` flag. `o` has to be
// another mesh, since growing these vectors may move the data being read.
void Mesh::append(const Mesh& o) {
  std::uint32_t base = std::uint32_t(vertices.size());
  vertices.insert(vertices.end(), o.vertices.begin(), o.vertices.end());
  for (auto i : o.indices) indices.push_back(base + i);
}

bool Mesh::contains(Vec2 p) const {
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec2 a = vertices[indices[i]].pos, b = vertices[indices[i + 1]].pos, c = vertices[indices[i + 2]].pos;
    if (std::abs(cross(b - a, c - a)) < 1e-9f) continue;  // a sliver covers nothing
    // The point is inside when it is not on different sides of the three edges. Comparing signs
    // with each other makes the test work for triangles of either turning direction, and a zero, a
    // point on an edge, counts as inside.
    float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

// ============================================================ [SECTION] fills

namespace {

// What the GLU callbacks fill in during one tessellation. Vertices are known to GLU by index + 1,
// disguised as a pointer, so the first one is not null.
struct Tess {
  // GLU is handed pointers to these coordinates and they must stay put until the polygon ends. A
  // deque does not move its elements when it grows; a vector would.
  std::deque<std::array<GLdouble, 3>> coords;
  std::vector<Vec2> verts;
  std::vector<std::uint32_t> idx;
  bool error = false;
};

// The primitive type needs no look, because with an edge flag callback GLU sends independent
// triangles.
void tess_begin(GLenum, void*) {}
void tess_edge(GLboolean, void*) {}  // its presence makes GLU emit plain triangles
void tess_vertex(void* v, void* data) {
  static_cast<Tess*>(data)->idx.push_back(std::uint32_t(reinterpret_cast<std::uintptr_t>(v) - 1));
}
// Called where edges cross or points coincide and GLU needs a vertex of its own. The neighbours
// and weights it offers are not needed, since colours come from positions later. After the push,
// the size is the new index + 1, the form tess_vertex expects.
void tess_combine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data) {
  auto* t = static_cast<Tess*>(data);
  t->verts.push_back({float(coords[0]), float(coords[1])});
  *out = reinterpret_cast<void*>(std::uintptr_t(t->verts.size()));
}
// Noted here and acted on in swept_mesh after GLU has finished.
void tess_error(GLenum, void* data) { static_cast<Tess*>(data)->error = true; }

using GluCallback = void (*)();

// The sweep of GLU costs far more than the number of points once the
// outline crosses itself a lot (a scribble of 50,000 points takes most of a
// minute); these bound what it is given.
constexpr std::size_t kSweptAlways = 128;      // points: quick whatever they do
constexpr std::size_t kMaxSweptPoints = 40000;  // a plain outline this long sweeps in tens of ms
// Touching segments count as crossings too.
constexpr std::size_t kMaxSweptCrossings = 2048;
// Pairs few_crossings looks at before it gives up, which bounds the cost of the check itself.
constexpr std::size_t kMaxCrossingTests = 2'000'000;
constexpr std::size_t kMaxSpanCrossings = 8'000'000;  // edge-by-row visits of a span fill
constexpr float kMaxSpanRows = 4096;

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::size_t point_count(const std::vector<Polyline>& contours) {
  std::size_t n = 0;
  for (const auto& c : contours) n += c.points.size();
  return n;
}

// The contours without points closer than `gap` to the one kept before them
// (nor non-finite ones); contours left with fewer than three points go.
std::vector<Polyline> thinned(const std::vector<Polyline>& contours, float gap) {
  std::vector<Polyline> out;
  out.reserve(contours.size());
  const float gap2 = gap * gap;
  for (const auto& c : contours) {
    Polyline t;
    // A fill treats every contour as closed, whatever its flag says.
    t.closed = true;
    for (Vec2 p : c.points) {
      if (!finite(p)) continue;
      if (!t.points.empty()) {
        const Vec2 d = p - t.points.back();
        // Measured from the last point kept, not the last one seen, so tiny steps add up: with a
        // gap of 0.25, points at 0, 0.1, 0.2 and 0.3 leave 0 and 0.3.
        if (d.x * d.x + d.y * d.y < gap2) continue;
      }
      t.points.push_back(p);
    }
    if (t.points.size() >= 3) out.push_back(std::move(t));
  }
  return out;
}

struct Segment {
  Vec2 a, b;
  std::uint32_t next = 0;  // the segment that follows in its contour
};

// The edges of all contours, the closing one included; contours with fewer than three points have
// no area and are left out. A first contour of three points gives segments 0, 1, 2 with `next` 1,
// 2, 0.
std::vector<Segment> segments_of(const std::vector<Polyline>& contours) {
  std::vector<Segment> out;
  for (const auto& c : contours) {
    const std::size_t n = c.points.size();
    if (n < 3) continue;
    const auto first = std::uint32_t(out.size());
    for (std::size_t i = 0; i < n; ++i) {
      // The segment is not pushed yet, so the one after it will have index size + 1.
      const std::uint32_t next = i + 1 < n ? std::uint32_t(out.size() + 1) : first;
      out.push_back({c.points[i], c.points[(i + 1) % n], next});
    }
  }
  return out;
}

// Which side of the line a-b the point c is on, by sign; 0 means on the line. Worked in double
// because nearly collinear float products would cancel to noise.
double orient(Vec2 a, Vec2 b, Vec2 c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

bool segments_meet(const Segment& s, const Segment& t) {
  const double d1 = orient(s.a, s.b, t.a), d2 = orient(s.a, s.b, t.b);
  const double d3 = orient(t.a, t.b, s.a), d4 = orient(t.a, t.b, s.b);
  // A proper crossing: each segment has its ends strictly on both sides of the other.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // Touching or overlapping in a line: as much work for the sweep.
  auto on = [](Vec2 a, Vec2 b, Vec2 p) {
    // A bounding box check is enough because it is asked for points already found to be on the
    // segment's line.
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
  };
  return (d1 == 0 && on(s.a, s.b, t.a)) || (d2 == 0 && on(s.a, s.b, t.b)) || (d3 == 0 && on(t.a, t.b, s.a)) ||
         (d4 == 0 && on(t.a, t.b, s.b));
}

// Whether the contours cross themselves and each other seldom enough for the
// sweep. Segments are sorted into a grid; pairs sharing a cell are tested
// once, in the first cell they share. Running out of work counts as "no".
bool few_crossings(const std::vector<Polyline>& contours) {
  const std::vector<Segment> segs = segments_of(contours);
  if (segs.empty()) return true;
  Vec2 lo = segs[0].a, hi = segs[0].a;
  // Start points suffice for the bounds: in closed contours every end point is the start of
  // another segment.
  for (const Segment& s : segs) {
    lo = {std::min(lo.x, s.a.x), std::min(lo.y, s.a.y)};
    hi = {std::max(hi.x, s.a.x), std::max(hi.y, s.a.y)};
  }
  // About one cell per segment, so a plain outline has few segments in each cell.
  const int grid = std::clamp(int(std::sqrt(double(segs.size()))), 1, 1024);
  const double cw = std::max(double(hi.x) - lo.x, 1e-9) / grid, ch = std::max(double(hi.y) - lo.y, 1e-9) / grid;
  // The far edge of the bounds would land on index `grid`; the clamp puts it in the last cell.
  auto cell_x = [&](float x) { return std::clamp(int((double(x) - lo.x) / cw), 0, grid - 1); };
  auto cell_y = [&](float y) { return std::clamp(int((double(y) - lo.y) / ch), 0, grid - 1); };
  struct Cells {
    int x0, y0, x1, y1;
  };
  std::vector<Cells> span(segs.size());
  // Room for about eight cells per segment on average; the check on it comes before the cells are
  // visited, so one long segment cannot cost much.
  const std::size_t max_entries = 8 * segs.size() + 1024;
  std::size_t entries = 0;
  // A counting sort in three steps: counts go one slot late, the running sum turns them into start
  // positions, and the segments are then dropped in place.
  std::vector<std::uint32_t> start(std::size_t(grid) * std::size_t(grid) + 1, 0);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const Segment& s = segs[i];
    Cells c{cell_x(std::min(s.a.x, s.b.x)), cell_y(std::min(s.a.y, s.b.y)), cell_x(std::max(s.a.x, s.b.x)),
            cell_y(std::max(s.a.y, s.b.y))};
    span[i] = c;
    entries += std::size_t(c.x1 - c.x0 + 1) * std::size_t(c.y1 - c.y0 + 1);
    if (entries > max_entries) return false;  // long segments across the shape: a scribble
    for (int y = c.y0; y <= c.y1; ++y)
      for (int x = c.x0; x <= c.x1; ++x) ++start[std::size_t(y) * std::size_t(grid) + std::size_t(x) + 1];
  }
  // Cell k now owns the entries from start[k] up to start[k + 1]; counts of 2, 0 and 3 become 0,
  // 2, 2, 5.
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<std::uint32_t> in_cell(entries);
  // A copy that moves on as cells fill, so that `start` keeps the ranges for the pair loop.
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < segs.size(); ++i)
    for (int y = span[i].y0; y <= span[i].y1; ++y)
      for (int x = span[i].x0; x <= span[i].x1; ++x)
        in_cell[fill[std::size_t(y) * std::size_t(grid) + std::size_t(x)]++] = std::uint32_t(i);
  std::size_t tests = 0, crossings = 0;
  for (int y = 0; y < grid; ++y)
    for (int x = 0; x < grid; ++x) {
      const std::size_t cell = std::size_t(y) * std::size_t(grid) + std::size_t(x);
      for (std::uint32_t a = start[cell]; a < start[cell + 1]; ++a)
        for (std::uint32_t b = a + 1; b < start[cell + 1]; ++b) {
          // Counted before the skips below, since pairs that are skipped take time as well.
          if (++tests > kMaxCrossingTests) return false;
          const std::uint32_t i = in_cell[a], j = in_cell[b];
          if (segs[i].next == j || segs[j].next == i) continue;  // neighbours share their end point
          // The first shared cell is at the larger of the two lower corners. Segments covering
          // columns 2 to 5 and 4 to 6, rows 1 to 3 and 0 to 2, are compared in cell (4, 1) and
          // passed over in the others.
          if (std::max(span[i].x0, span[j].x0) != x || std::max(span[i].y0, span[j].y0) != y) continue;
          if (segments_meet(segs[i], segs[j]) && ++crossings > kMaxSweptCrossings) return false;
        }
    }
  return true;
}

// Triangulates with GLU. The result is empty when the tessellator cannot be created or reports an
// error. Vertices stay white and untextured until apply_paint.
Mesh swept_mesh(const std::vector<Polyline>& contours, FillRule rule) {
  Mesh m;
  GLUtesselator* tess = gluNewTess();
  if (!tess) return m;
  Tess t;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<GluCallback>(&tess_begin));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<GluCallback>(&tess_edge));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<GluCallback>(&tess_vertex));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<GluCallback>(&tess_combine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<GluCallback>(&tess_error));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                  rule == FillRule::NonZero ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_ODD);
  // All points lie in the xy plane, and giving the normal spares GLU from estimating one out of
  // the points.
  gluTessNormal(tess, 0, 0, 1);
  gluTessBeginPolygon(tess, &t);
  for (const auto& c : contours) {
    if (c.points.size() < 3) continue;
    gluTessBeginContour(tess);
    for (Vec2 p : c.points) {
      if (!finite(p)) continue;
      // Stored before the call, because the handle passed to GLU is the size after the push, index
      // + 1.
      t.verts.push_back(p);
      t.coords.push_back({GLdouble(p.x), GLdouble(p.y), 0});
      gluTessVertex(tess, t.coords.back().data(), reinterpret_cast<void*>(std::uintptr_t(t.verts.size())));
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  // After an error the triangles may cover part of the shape; it is dropped whole.
  if (t.error) t.idx.clear();
  t.idx.resize(t.idx.size() / 3 * 3);
  m.vertices.reserve(t.verts.size());
  for (Vec2 p : t.verts) m.vertices.push_back({p, {}, 0xFFFFFFFF});
  m.indices = std::move(t.idx);
  return m;
}

// Rows of spans covering the contours: each row is sampled along its middle,
// where every edge crossing it adds its direction at the first pixel whose
// centre lies past it, and the running sum is the winding number. Equal
// spans of consecutive rows become one rectangle. The work is the edges'
// crossings of rows, held under kMaxSpanCrossings by taller rows.
Mesh span_mesh(const std::vector<Polyline>& contours, FillRule rule, float pixel) {
  Mesh m;
  m.spans = true;
  struct Edge {
    float u, du;  // where it crosses the middle of its next row, less half a pixel, in pixels; per row
    // row1 is the last row the edge crosses, itself included; dir is +1 for an edge going down (y
    // rising) and -1 for one going up.
    int row1, dir;
  };
  const std::vector<Segment> segs = segments_of(contours);
  if (segs.empty()) return m;
  Vec2 lo = segs[0].a, hi = segs[0].a;
  double rise = 0;
  for (const Segment& s : segs) {
    lo = {std::min(lo.x, s.a.x), std::min(lo.y, s.a.y)};
    hi = {std::max(hi.x, s.a.x), std::max(hi.y, s.a.y)};
    // The total height the edges travel; divided by the row height it is roughly the number of
    // edge visits.
    rise += std::abs(double(s.b.y) - s.a.y);
  }
  const double w = double(hi.x) - lo.x, h = double(hi.y) - lo.y;
  // A flat shape covers nothing. Written as a negation so that NaN ends here too.
  if (!(w > 0) || !(h > 0)) return m;
  // Cells are square and as small as a pixel unless the shape is large: about 4096 rows or columns
  // at most, and about 2048 * 2048 cells in all. A shape of 8192 by 100 with a pixel of 1 gets
  // cells of 2.
  double cell = std::max({double(pixel > 0 && std::isfinite(pixel) ? pixel : 1.f), w / kMaxSpanRows, h / kMaxSpanRows,
                          std::sqrt(w * h) / 2048});
  // Rounding to whole rows can cost an edge one visit more than its height suggests, so one per
  // edge is set aside. With few edges and a total rise of 32 million, rows become slightly over 4
  // high.
  const double budget = double(kMaxSpanCrossings) - double(segs.size());
  if (budget <= 0) return m;  // more edges than any frame could visit
  cell = std::max(cell, rise / budget);
  // On the pixel grid, so the rows' middles are the pixels' centres.
  lo = {float(std::floor(lo.x / cell) * cell), float(std::floor(lo.y / cell) * cell)};
  const int rows = std::max(1, int(std::ceil((double(hi.y) - lo.y) / cell)));
  const int cols = std::max(1, int(std::ceil((double(hi.x) - lo.x) / cell)));
  std::vector<Edge> edges;
  std::vector<int> first_rows;
  edges.reserve(segs.size());
  first_rows.reserve(segs.size());
  std::vector<std::uint32_t> starts(std::size_t(rows) + 1, 0);
  for (const Segment& s : segs) {
    // A level edge crosses no row's middle and would divide by zero below.
    if (s.a.y == s.b.y) continue;
    const bool down = s.b.y > s.a.y;
    const Vec2 top = down ? s.a : s.b, bottom = down ? s.b : s.a;
    // Rows whose middle y lies in [top, bottom).
    const int r0 = std::max(0, int(std::ceil((double(top.y) - lo.y) / cell - 0.5)));
    // The bottom is excluded so that two edges meeting at a vertex do not both count there. With
    // rows 1 high from y = 0, an edge from 0.5 to 2.5 takes rows 0 and 1, and the next edge down
    // from 2.5 begins with row 2.
    const int r1 = std::min(rows - 1, int(std::ceil((double(bottom.y) - lo.y) / cell - 0.5)) - 1);
    if (r1 < r0) continue;
    const double slope = (double(bottom.x) - top.x) / (double(bottom.y) - top.y);
    const double y_mid = lo.y + (r0 + 0.5) * cell;
    const double x = top.x + (y_mid - top.y) * slope;
    // Half a pixel less makes u equal c when the edge passes through the centre of column c. Cells
    // being square, the slope is also the step in columns from one row to the next.
    edges.push_back({float((x - lo.x) / cell - 0.5), float(slope), r1, down ? 1 : -1});
    first_rows.push_back(r0);
    ++starts[std::size_t(r0) + 1];
  }
  for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
  {
    // Groups the edges by the row they start in, so each row can take its new ones as one block.
    std::vector<Edge> sorted(edges.size());
    std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
    for (std::size_t i = 0; i < edges.size(); ++i) sorted[fill[std::size_t(first_rows[i])]++] = edges[i];
    edges = std::move(sorted);
  }
  // A rectangle still growing downwards: columns c0 up to but not including c1, begun at `row`.
  struct Open {
    int c0, c1, row;
  };
  std::vector<Open> open, next;
  std::vector<std::pair<int, int>> spans;
  // One slot more than there are columns, for crossings to the right of the last centre.
  std::vector<int> winding(std::size_t(cols) + 1, 0);
  std::vector<Edge> active;  // by value: a million edges are visited in order
  auto emit = [&](const Open& o, int last_row) {
    const auto base = std::uint32_t(m.vertices.size());
    // Corners come from cell numbers rather than from sums, so rectangles that touch share exactly
    // the same coordinates.
    const float x0 = float(lo.x + o.c0 * cell), x1 = float(lo.x + o.c1 * cell);
    const float y0 = float(lo.y + o.row * cell), y1 = float(lo.y + (last_row + 1) * cell);
    m.vertices.push_back({{x0, y0}, {}, 0xFFFFFFFF});
    m.vertices.push_back({{x1, y0}, {}, 0xFFFFFFFF});
    m.vertices.push_back({{x1, y1}, {}, 0xFFFFFFFF});
    m.vertices.push_back({{x0, y1}, {}, 0xFFFFFFFF});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (int row = 0; row < rows; ++row) {
    active.insert(active.end(), edges.begin() + starts[std::size_t(row)], edges.begin() + starts[std::size_t(row) + 1]);
    for (std::size_t k = 0, n = active.size(); k < n;) {
      Edge& e = active[k];
      // An edge that has ended is overwritten by the last one and k stays, so the edge moved in is
      // examined next. The order of active edges does not matter, as they just add to `winding`.
      if (e.row1 < row) {
        e = active[--n];
        active.pop_back();
        continue;
      }
      // The first pixel whose centre lies past the crossing.
      int at = int(e.u);
      // Rounds up: 2.3 gives column 3, an exact 2 stays 2.
      if (float(at) < e.u) ++at;
      // A crossing left of the shape still has to count for the whole row, so it goes into column
      // 0; one beyond the right side goes into the extra slot, which the sum does not read.
      winding[std::size_t(std::clamp(at, 0, cols))] += e.dir;
      e.u += e.du;
      ++k;
    }
    spans.clear();
    int sum = 0, from = -1;
    for (int c = 0; c < cols; ++c) {
      sum += winding[std::size_t(c)];
      // Cleared while being read, ready for the next row.
      winding[std::size_t(c)] = 0;
      // Where two contours turning the same way overlap the sum is 2: NonZero fills there, the
      // other rule leaves a hole.
      const bool inside = rule == FillRule::NonZero ? sum != 0 : (sum & 1) != 0;
      if (inside && from < 0) from = c;
      if (!inside && from >= 0) {
        spans.emplace_back(from, c);
        from = -1;
      }
    }
    winding[std::size_t(cols)] = 0;
    // A span that reaches the last column has no later pixel to close it.
    if (from >= 0) spans.emplace_back(from, cols);
    // Spans equal to one of the row above go on; the others end or begin.
    next.clear();
    // Both lists run from left to right, so one pass pairs them. A rectangle over columns 3 to 8
    // goes on if this row has 3 to 8 again; if it has 3 to 9, the old one is written down to the
    // row above and a new one begins.
    std::size_t a = 0;
    for (const auto& [c0, c1] : spans) {
      while (a < open.size() && (open[a].c0 < c0 || (open[a].c0 == c0 && open[a].c1 < c1))) emit(open[a++], row - 1);
      if (a < open.size() && open[a].c0 == c0 && open[a].c1 == c1) next.push_back(open[a++]);
      else next.push_back({c0, c1, row});
    }
    while (a < open.size()) emit(open[a++], row - 1);
    std::swap(open, next);
  }
  // Rectangles reaching the last row have no later row to end them.
  for (const Open& o : open) emit(o, rows - 1);
  return m;
}

}  // namespace

// Picks the cheapest method that stays bounded. Outlines of up to kSweptAlways points keep all
// their finite points; longer ones are thinned first, which may bring them back under that limit.
Mesh fill_mesh(const std::vector<Polyline>& contours, const Paint& paint, FillRule rule, float pixel) {
  Mesh m;
  if (point_count(contours) <= kSweptAlways) {
    m = swept_mesh(contours, rule);
  } else {
    // A pixel size that is zero, negative or not finite is taken as 1.
    const float unit = pixel > 0 && std::isfinite(pixel) ? pixel : 1.f;
    const std::vector<Polyline> thin = thinned(contours, unit * 0.25f);
    const std::size_t n = point_count(thin);
    // The point count is tested first, so few_crossings does not run on an outline that is too
    // long anyway. After thinning, 100 points are swept unchecked, 30,000 if they cross little,
    // and 50,000 become spans.
    if (n <= kSweptAlways || (n <= kMaxSweptPoints && few_crossings(thin))) m = swept_mesh(thin, rule);
    else m = span_mesh(thin, rule, unit);
  }
  apply_paint(m, paint);
  return m;
}

// ============================================================ [SECTION] strokes

namespace {

// The part [t0, t1] of the segment a-b inside `r` (Liang and Barsky's
// clipping); none when it misses `r`.
std::optional<std::pair<double, double>> inside_part(Vec2 a, Vec2 b, const Rect& r) {
  if (!finite(a) || !finite(b)) return std::nullopt;
  double t0 = 0, t1 = 1;
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  // Each side of the rectangle narrows the range: a negative p means the segment enters there and
  // raises t0, a positive one that it leaves and lowers t1. From (0,0) to (10,0) with x limited to
  // 2 to 6, the sides give t0 = 0.2 and t1 = 0.6.
  auto edge = [&](double p, double q) {  // keeps the t with p * t <= q
    // Parallel to this side: wholly within it or wholly outside.
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(-dx, double(a.x) - r.min.x) || !edge(dx, double(r.max.x) - a.x) || !edge(-dy, double(a.y) - r.min.y) ||
      !edge(dy, double(r.max.y) - a.y))
    return std::nullopt;
  return std::pair{t0, t1};
}

// Worked in double, since an end may lie far outside the view where float steps are coarse.
Vec2 lerp(Vec2 a, Vec2 b, double t) {
  return {float(a.x + (double(b.x) - a.x) * t), float(a.y + (double(b.y) - a.y) * t)};
}

double distance(Vec2 a, Vec2 b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

// A stretch of a line: its points and how far along the line it begins.
struct Stretch {
  std::vector<Vec2> points;
  double start = 0;
};

// The stretches of the polyline inside `visible` (all of it without one).
std::vector<Stretch> stretches(const std::vector<Vec2>& pts, const std::optional<Rect>& visible) {
  std::vector<Stretch> out;
  if (!visible) {
    out.push_back({pts, 0});
    return out;
  }
  // Counts hidden segments as well, so a stretch knows its true distance from the line's start.
  double along = 0;
  Stretch cur;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const Vec2 a = pts[i - 1], b = pts[i];
    // A segment with a non-finite end counts as no length; otherwise the distance of all later
    // stretches would be spoilt.
    const double len = finite(a) && finite(b) ? distance(a, b) : 0;
    if (const auto part = inside_part(a, b, *visible)) {
      if (cur.points.empty()) {
        cur.start = along + part->first * len;
        // An end that needs no cutting is copied exactly, because clip_lines recognises a line's
        // own first and last points by comparing them.
        cur.points.push_back(part->first > 0 ? lerp(a, b, part->first) : a);
      }
      cur.points.push_back(part->second < 1 ? lerp(a, b, part->second) : b);
      // The line leaves the rectangle within this segment, so coming back later starts another
      // stretch.
      if (part->second < 1) out.push_back(std::exchange(cur, {}));
    } else if (!cur.points.empty()) {
      // Such as a step to a non-finite point, which has no part inside.
      out.push_back(std::exchange(cur, {}));
    }
    along += len;
  }
  if (!cur.points.empty()) out.push_back(std::move(cur));
  return out;
}

bool inside(const std::vector<Vec2>& pts, const Rect& r) {
  return std::all_of(pts.begin(), pts.end(), [&](Vec2 p) { return finite(p) && r.contains(p); });
}

}  // namespace

std::vector<Polyline> dash_lines(const std::vector<Polyline>& lines, const std::vector<float>& pattern,
                                 float offset, std::optional<Rect> visible) {
  float total = 0;
  for (float d : pattern) total += std::max(d, 0.f);
  // A pattern without length would make no progress along the line; the line stays undashed.
  // Negative entries count as 0.
  if (pattern.empty() || total < 1e-3f) return visible ? clip_lines(lines, *visible) : lines;
  std::vector<Polyline> out;
  constexpr std::size_t kMaxDashes = 200000;  // a tiny pattern on a long line stays bounded
  for (const auto& line : lines) {
    std::vector<Vec2> pts = line.points;
    // A closed line is walked as an open one that returns to its first point.
    if (line.closed && !pts.empty()) pts.push_back(pts.front());
    if (pts.size() < 2) continue;
    for (const Stretch& st : stretches(pts, visible)) {
      // Where in the pattern the stretch starts, from the line's start.
      double pos = std::fmod(double(offset) + st.start, double(total));
      // fmod keeps the sign of the offset. With the pattern 4, 2 an offset of -1 becomes 5, one
      // unit into the gap, so the first dash starts one unit along the line.
      if (pos < 0) pos += total;
      std::size_t k = 0;
      while (pos >= std::max(pattern[k], 0.f)) {
        pos -= std::max(pattern[k], 0.f);
        k = (k + 1) % pattern.size();
      }
      float left = float(std::max(pattern[k], 0.f) - pos);  // of the current pattern entry
      bool on = k % 2 == 0;
      Polyline cur;
      if (on) cur.points.push_back(st.points[0]);
      for (std::size_t i = 1; i < st.points.size(); ++i) {
        Vec2 a = st.points[i - 1], b = st.points[i];
        float seg = length(b - a);
        float done = 0;
        // An entry of 0 is passed without moving: a dash of 0 leaves two equal points, which
        // stroke_outline reduces to a dot for round and square caps.
        while (seg - done > left) {
          done += left;
          Vec2 p = a + (b - a) * (done / seg);
          if (on) {
            cur.points.push_back(p);
            out.push_back(std::move(cur));
            cur = {};
            if (out.size() >= kMaxDashes) return out;
          } else {
            cur.points.push_back(p);
          }
          on = !on;
          k = (k + 1) % pattern.size();
          left = std::max(pattern[k], 0.f);
        }
        // What is left of the entry carries over the corner into the next segment.
        left -= seg - done;
        if (on) cur.points.push_back(b);
      }
      if (on && cur.points.size() >= 2) out.push_back(std::move(cur));
    }
  }
  return out;
}

std::vector<Polyline> clip_lines(const std::vector<Polyline>& lines, Rect visible) {
  std::vector<Polyline> out;
  for (const auto& line : lines) {
    // Lines fully inside keep their closed flag and with it all joins. Single points pass
    // unclipped, as they have no segment to cut.
    if (line.points.size() < 2 || inside(line.points, visible)) {
      out.push_back(line);
      continue;
    }
    std::vector<Vec2> pts = line.points;
    if (line.closed) pts.push_back(pts.front());
    std::vector<Stretch> parts = stretches(pts, visible);
    // A closed line's stretch through its first point keeps its join there.
    if (line.closed && parts.size() >= 2 && parts.front().start == 0 && parts.back().points.back() == pts.back()) {
      // The front stretch goes on where the back one ends; its first point is that same point and
      // is left out.
      parts.back().points.insert(parts.back().points.end(), parts.front().points.begin() + 1,
                                 parts.front().points.end());
      parts.erase(parts.begin());
    }
    for (Stretch& p : parts) out.push_back({std::move(p.points), false});
  }
  return out;
}

// Builds a stroke from simple overlapping pieces: a quad per segment, a wedge per join and a shape
// per cap. Since they overlap, the result has to be filled by the non-zero rule or drawn piece by
// piece; an even-odd fill would cut holes.
std::vector<Polyline> stroke_outline(const std::vector<Polyline>& lines, const StrokeStyle& st) {
  std::vector<Polyline> out;
  float hw = st.width * 0.5f;
  if (!(hw > 0)) return out;
  auto arc = [&](Vec2 c, float a0, float a1, std::vector<Vec2>& pts) {
    // Steps of at most 11.25 degrees, finer once the half width passes 4: a half circle takes
    // about 16 steps at a half width of 1 and about 32 at 16.
    int n = std::max(2, int(std::ceil(std::abs(a1 - a0) / (kPi / 16) * std::max(1.f, std::sqrt(hw) / 2))));
    for (int i = 0; i <= n; ++i) {
      float a = a0 + (a1 - a0) * float(i) / float(n);
      pts.push_back({c.x + std::cos(a) * hw, c.y + std::sin(a) * hw});
    }
  };
  auto lines_in = st.dashes.empty() ? lines : dash_lines(lines, st.dashes, st.dash_offset);
  for (const auto& line : lines_in) {
    std::vector<Vec2> p;
    // Repeated points give no direction to build a segment or join from.
    for (Vec2 q : line.points)
      if (p.empty() || length(q - p.back()) > 1e-5f) p.push_back(q);
    // With fewer than three distinct points there is nothing to close, so the line gets caps
    // instead.
    bool closed = line.closed && p.size() >= 3;
    if (closed && length(p.front() - p.back()) <= 1e-5f) p.pop_back();
    if (p.size() == 1) {
      // A dot: only round and square caps show it.
      if (st.cap == LineCap::Round) {
        std::vector<Vec2> c;
        arc(p[0], 0, 2 * kPi, c);
        // The full circle ends on the point it began with.
        c.pop_back();
        out.push_back(oriented(c));
      } else if (st.cap == LineCap::Square) {
        out.push_back(oriented({{p[0].x - hw, p[0].y - hw}, {p[0].x + hw, p[0].y - hw}, {p[0].x + hw, p[0].y + hw}, {p[0].x - hw, p[0].y + hw}}));
      }
      continue;
    }
    if (p.size() < 2) continue;
    std::size_t segs = closed ? p.size() : p.size() - 1;
    for (std::size_t i = 0; i < segs; ++i) {
      Vec2 a = p[i], b = p[(i + 1) % p.size()];
      Vec2 d = normalized(b - a);
      Vec2 n{-d.y, d.x};
      // A square cap lengthens the end segments by half the width; no extra piece is needed.
      if (!closed && st.cap == LineCap::Square) {
        if (i == 0) a = a - d * hw;
        if (i + 1 == segs) b = b + d * hw;
      }
      out.push_back(oriented({a + n * hw, b + n * hw, b - n * hw, a - n * hw}));
    }
    // Joins.
    std::size_t first = closed ? 0 : 1, last = closed ? p.size() : p.size() - 1;
    for (std::size_t i = first; i < last; ++i) {
      Vec2 v = p[i];
      Vec2 d0 = normalized(v - p[(i + p.size() - 1) % p.size()]);
      Vec2 d1 = normalized(p[(i + 1) % p.size()] - v);
      float cr = cross(d0, d1);
      // Straight on needs no join. A full reversal has the same cross product of nearly 0 but a
      // negative dot product, and goes on to get one.
      if (std::abs(cr) < 1e-6f && dot(d0, d1) > 0) continue;
      float s = cr > 0 ? -1.f : 1.f;  // the outer side of the turn
      Vec2 n0 = Vec2{-d0.y, d0.x} * s, n1 = Vec2{-d1.y, d1.x} * s;
      Vec2 o0 = v + n0 * hw, o1 = v + n1 * hw;
      LineJoin join = st.join;
      // Half-angle formula for the angle between the two normals. The mitre's tip lies hw /
      // cos_half from the corner: a right angle gives 0.707, so the tip is 1.414 half widths out.
      float cos_half = std::sqrt(std::max(0.f, (1 + dot(n0, n1)) * 0.5f));
      // Near a reversal the tip runs off to infinity; the first test also keeps the division away
      // from zero.
      if (join == LineJoin::Miter && (cos_half < 1e-4f || 1.f / cos_half > st.miter_limit)) join = LineJoin::Bevel;
      if (join == LineJoin::Bevel) {
        out.push_back(oriented({v, o0, o1}));
      } else if (join == LineJoin::Miter) {
        Vec2 m = v + normalized(n0 + n1) * (hw / cos_half);
        out.push_back(oriented({v, o0, m, o1}));
      } else {
        // atan2 jumps at half a turn, so a1 is shifted to within half a turn of a0 and the arc
        // takes the short way round. From 170 to -170 degrees it becomes 170 to 190.
        float a0 = std::atan2(n0.y, n0.x), a1 = std::atan2(n1.y, n1.x);
        while (a1 - a0 > kPi) a1 -= 2 * kPi;
        while (a0 - a1 > kPi) a1 += 2 * kPi;
        std::vector<Vec2> pie{v};
        arc(v, a0, a1, pie);
        out.push_back(oriented(pie));
      }
    }
    if (!closed && st.cap == LineCap::Round) {
      for (int end = 0; end < 2; ++end) {
        Vec2 c = end == 0 ? p.front() : p.back();
        // Points out of the line at either end, so the half circle lies beyond the end point.
        Vec2 d = end == 0 ? normalized(p[0] - p[1]) : normalized(p.back() - p[p.size() - 2]);
        float a = std::atan2(d.y, d.x);
        std::vector<Vec2> half;
        arc(c, a - kPi / 2, a + kPi / 2, half);
        out.push_back(oriented(half));
      }
    }
  }
  return out;
}

namespace {

// More pieces than this are not swept into one outline in a frame.
constexpr std::size_t kMaxSweptStrokePieces = 4096;

// Overlapping pieces of one opaque colour look the same as a merged shape, which lets stroke_mesh
// skip the merging.
bool opaque_solid(const Paint& paint) {
  const auto* s = std::get_if<SolidPaint>(&paint);
  return s && s->color.a == 255;
}

// Each contour (every piece of a stroke outline is convex) as a fan.
Mesh fan_mesh(const std::vector<Polyline>& contours) {
  Mesh m;
  for (const auto& c : contours) {
    if (c.points.size() < 3 || !std::all_of(c.points.begin(), c.points.end(), finite)) continue;
    const auto base = std::uint32_t(m.vertices.size());
    for (Vec2 p : c.points) m.vertices.push_back({p, {}, 0xFFFFFFFF});
    // A fan from the first point is right for convex contours only.
    for (std::uint32_t i = 1; i + 1 < c.points.size(); ++i) m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
  }
  return m;
}

}  // namespace

Mesh stroke_mesh(const std::vector<Polyline>& lines, const StrokeStyle& style, const Paint& paint,
                 std::optional<Rect> visible) {
  // Cut ends lie this far outside, where no cap or mitre of theirs shows.
  const float reach = style.width * 0.5f * std::max(1.f, style.miter_limit) + style.width + 2;
  // For a width of 2 and a mitre limit of 4 the margin is 1 * 4 + 2 + 2 = 8.
  if (visible) *visible = {{visible->min.x - reach, visible->min.y - reach}, {visible->max.x + reach, visible->max.y + reach}};
  // The dashes are cut before the outline is built; leaving them in the style would dash each dash
  // again.
  StrokeStyle solid = style;
  solid.dashes.clear();
  const std::vector<Polyline> outline = stroke_outline(
      style.dashes.empty() ? (visible ? clip_lines(lines, *visible) : lines)
                           : dash_lines(lines, style.dashes, style.dash_offset, visible),
      solid);
  // Past the piece limit a translucent or gradient stroke is drawn as fans too, to bound the work;
  // its overlaps then blend twice.
  if (opaque_solid(paint) || outline.size() > kMaxSweptStrokePieces) {
    Mesh m = fan_mesh(outline);
    apply_paint(m, paint);
    return m;
  }
  // Merged into one shape first, so a translucent stroke blends once where its pieces overlap.
  return fill_mesh(outline, paint, FillRule::NonZero);
}

void draw_stroke(ImDrawList* dl, const std::vector<Polyline>& lines, const StrokeStyle& style, const Paint& paint) {
  if (!dl) return;
  const ImVec2 lo = dl->GetClipRectMin(), hi = dl->GetClipRectMax();
  draw_mesh(dl, stroke_mesh(lines, style, paint, Rect{{lo.x, lo.y}, {hi.x, hi.y}}));
}

void draw_polyline(ImDrawList* dl, const std::vector<Vec2>& points, Color32 color, bool closed, float width) {
  if (!dl || points.size() < 2) return;
  const ImVec2 lo = dl->GetClipRectMin(), hi = dl->GetClipRectMax();
  const float reach = width + 2;
  const Rect visible{{lo.x - reach, lo.y - reach}, {hi.x + reach, hi.y + reach}};
  std::vector<ImVec2> piece;
  auto draw = [&](const Polyline& line) {
    const std::size_t n = line.points.size();
    if (n <= kMaxPolylinePoints) {
      piece.assign(n, {});
      for (std::size_t i = 0; i < n; ++i) piece[i] = {line.points[i].x, line.points[i].y};
      dl->AddPolyline(piece.data(), int(n), color.to_imgui(), line.closed ? ImDrawFlags_Closed : ImDrawFlags_None, width);
      return;
    }
    // Pieces from one shared point to the next; a closed line's last piece
    // comes back to its first point.
    const std::size_t total = line.closed ? n + 1 : n;
    // Steps one less than the limit so that neighbouring pieces share a point. With a limit of 4,
    // ten points go as 0 to 3, 3 to 6 and 6 to 9.
    for (std::size_t from = 0; from + 1 < total; from += kMaxPolylinePoints - 1) {
      const std::size_t to = std::min(total, from + kMaxPolylinePoints);
      piece.clear();
      for (std::size_t i = from; i < to; ++i) piece.push_back({line.points[i % n].x, line.points[i % n].y});
      dl->AddPolyline(piece.data(), int(piece.size()), color.to_imgui(), ImDrawFlags_None, width);
    }
  };
  // Skipping the clipping keeps a closed line closed, with its last corner joined.
  if (inside(points, visible)) {
    draw({points, closed});
    return;
  }
  for (const Polyline& part : clip_lines({Polyline{points, closed}}, visible)) draw(part);
}

Mesh shadow_mesh(const std::vector<Polyline>& contours, Vec2 offset, float blur, float spread, Color32 color) {
  std::vector<Polyline> moved = contours;
  for (auto& c : moved) {
    c.closed = true;
    for (auto& p : c.points) p = p + offset;
  }
  // One layer for every two units of blur, from 1 to 12. A blur of 8 without spread makes four
  // layers, with a growth of -3, -1, 1 and 3.
  int layers = std::clamp(int(std::ceil(blur / 2)), 1, 12);
  Mesh all;
  for (int i = 0; i < layers; ++i) {
    // Layer i reaches out to spread + blur * (i + 0.5) / layers - blur / 2;
    // stacked, their alphas fall off across the blur band.
    float grow = spread + (blur > 0 ? blur * ((float(i) + 0.5f) / float(layers) - 0.5f) : 0.f);
    std::vector<Polyline> shape = moved;
    // A layer with no growth to speak of draws the shape at its own size.
    if (grow > 0.01f) {
      StrokeStyle st;
      // The stroke straddles the outline, so half its width reaches outwards; the inner half falls
      // on the shape.
      st.width = grow * 2;
      st.join = LineJoin::Round;
      auto ring = stroke_outline(moved, st);
      // Turned like the ring's pieces, or opposite windings would cancel where the two overlap.
      for (auto& c : shape) c = oriented(c.points);
      shape.insert(shape.end(), ring.begin(), ring.end());
    }
    Color32 c = color;
    // An alpha of 120 over four layers gives 30 each.
    c.a = std::uint8_t(std::lround(float(color.a) / float(layers)));
    all.append(fill_mesh(shape, SolidPaint{c}, FillRule::NonZero));
  }
  return all;
}

// ============================================================ [SECTION] drawing

void draw_mesh(ImDrawList* dl, const Mesh& m) {
  if (!dl || m.indices.empty()) return;
  if (m.texture) dl->PushTextureID(m.texture);
  // Without a texture, vertices point at the white pixel of ImGui's atlas, so their own colour
  // shows unchanged.
  ImVec2 white = dl->_Data->TexUvWhitePixel;
  // Where each mesh vertex sits in the current batch, -1 when it is not in it; shared vertices are
  // written once per batch.
  std::vector<std::int32_t> local(m.vertices.size(), -1);
  std::vector<std::uint32_t> used;
  std::vector<std::uint32_t> idx;
  auto flush = [&] {
    if (idx.empty()) return;
    dl->PrimReserve(int(idx.size()), int(used.size()));
    // Read after PrimReserve, which may start a new vertex offset and set the current index back
    // to 0.
    ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
    for (std::size_t k = 0; k < used.size(); ++k) {
      const MeshVertex& v = m.vertices[used[k]];
      dl->_VtxWritePtr[k] = ImDrawVert{ImVec2(v.pos.x, v.pos.y), m.texture ? ImVec2(v.uv.x, v.uv.y) : white, v.color};
    }
    for (std::size_t k = 0; k < idx.size(); ++k) dl->_IdxWritePtr[k] = ImDrawIdx(base + idx[k]);
    // The loops wrote through fixed pointers, so ImGui's write positions and vertex count are
    // moved on by hand.
    dl->_VtxWritePtr += used.size();
    dl->_IdxWritePtr += idx.size();
    dl->_VtxCurrentIdx += unsigned(used.size());
    // Resetting just the vertices used keeps a flush as cheap as its batch, however large the
    // mesh.
    for (auto u : used) local[u] = -1;
    used.clear();
    idx.clear();
  };
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    // Leaves room for three new vertices, so a triangle is not split between batches.
    if (used.size() + 3 > kMaxVerticesPerDraw) flush();
    for (int k = 0; k < 3; ++k) {
      std::uint32_t v = m.indices[i + k];
      if (v >= m.vertices.size()) continue;
      if (local[v] < 0) {
        local[v] = std::int32_t(used.size());
        used.push_back(v);
      }
      idx.push_back(std::uint32_t(local[v]));
    }
  }
  // Has to come before the pop, so that the last batch is drawn with the mesh's texture.
  flush();
  if (m.texture) dl->PopTextureID();
}

// ============================================================ [SECTION] box shadows

void draw_box_shadow(ImDrawList* dl, Rect rect, float rounding, Vec2 offset, float blur, float spread,
                     Color32 color) {
  // Draws a fan in the middle and bands of fading alpha around it. All rings have the same number
  // of points, so the j-th point of one ring connects to the j-th of the next.
  if (!dl || color.a == 0) return;
  constexpr int kCornerSteps = 8;  // points per corner arc, ends included
  constexpr int kRings = 7;        // across the blur band
  constexpr int kPerRing = 4 * kCornerSteps;
  rect = {rect.min + offset, rect.max + offset};
  Vec2 c = rect.center();
  float half_w = std::max(rect.width() * 0.5f, 0.f), half_h = std::max(rect.height() * 0.5f, 0.f);
  blur = std::max(blur, 0.f);
  // Next to no blur leaves one ring at full alpha: a hard edge.
  int rings = blur > 0.5f ? kRings : 1;
  // One ring: the rectangle grown by `d` with its corners' radius grown alike.
  auto ring_point = [&](float d, int k) {
    // A strongly negative spread shrinks the shape to nothing instead of turning it inside out.
    float hw = std::max(half_w + d, 0.f), hh = std::max(half_h + d, 0.f);
    float r = std::clamp(rounding + d, 0.f, std::min(hw, hh));
    // Point 9 is corner 1, step 1. The straight sides appear between the last point of one corner
    // and the first of the next.
    int corner = k / kCornerSteps, step = k % kCornerSteps;
    // Corners clockwise from the top-right, each sweeping 90 degrees.
    const float sx[] = {1, 1, -1, -1}, sy[] = {-1, 1, 1, -1};
    float a0 = float(-M_PI / 2) + float(M_PI / 2) * float(corner);
    float a = a0 + float(M_PI / 2) * float(step) / float(kCornerSteps - 1);
    Vec2 centre{c.x + sx[corner] * (hw - r), c.y + sy[corner] * (hh - r)};
    return Vec2{centre.x + std::cos(a) * r, centre.y + std::sin(a) * r};
  };
  // The edge profile of a Gaussian blur (sigma a quarter of the band).
  auto alpha_at = [&](int i) {
    if (rings == 1) return 1.f;
    float t = float(i) / float(rings - 1);
    // The curve itself gives about 0.977 and 0.023 at the ends; forcing 1 and 0 avoids a visible
    // step at the outer rim.
    if (i == 0) return 1.f;
    if (i == rings - 1) return 0.f;
    return 0.5f * std::erfc((t - 0.5f) * 4.f / std::sqrt(2.f));
  };
  // The rings lie evenly across the band, centred on the spread: a blur of 12 without spread puts
  // seven rings at -6, -4, -2, 0, 2, 4 and 6.
  auto dist_at = [&](int i) { return rings == 1 ? spread : spread + blur * (float(i) / float(rings - 1) - 0.5f); };
  // These counts must match what is written below exactly, as the space is reserved up front.
  // Seven rings make 1 + 7 * 32 = 225 vertices and 96 + 1152 = 1248 indices.
  const int vtx = 1 + rings * kPerRing;
  const int idx = kPerRing * 3 + (rings - 1) * kPerRing * 6;
  dl->PrimReserve(idx, vtx);
  ImVec2 uv = dl->_Data->TexUvWhitePixel;
  auto col = [&](float f) {
    Color32 k = color;
    k.a = std::uint8_t(std::lround(float(color.a) * std::clamp(f, 0.f, 1.f)));
    return k.to_imgui();
  };
  // Taken after the reservation, which can reset the current index.
  ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
  dl->PrimWriteVtx(ImVec2(c.x, c.y), uv, col(1));
  for (int i = 0; i < rings; ++i) {
    float d = dist_at(i);
    ImU32 k = col(alpha_at(i));
    for (int j = 0; j < kPerRing; ++j) {
      Vec2 p = ring_point(d, j);
      dl->PrimWriteVtx(ImVec2(p.x, p.y), uv, k);
    }
  }
  // The 1 skips the centre vertex, and the remainder joins a ring's last point to its first.
  auto at = [&](int ring, int j) { return ImDrawIdx(base + 1 + ring * kPerRing + (j % kPerRing)); };
  for (int j = 0; j < kPerRing; ++j) {
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(at(0, j));
    dl->PrimWriteIdx(at(0, j + 1));
  }
  // Two triangles for each step around the band between neighbouring rings; with a single ring
  // there is no band.
  for (int i = 0; i + 1 < rings; ++i)
    for (int j = 0; j < kPerRing; ++j) {
      dl->PrimWriteIdx(at(i, j));
      dl->PrimWriteIdx(at(i + 1, j));
      dl->PrimWriteIdx(at(i + 1, j + 1));
      dl->PrimWriteIdx(at(i, j));
      dl->PrimWriteIdx(at(i + 1, j + 1));
      dl->PrimWriteIdx(at(i, j + 1));
    }
}

}  // namespace gui
