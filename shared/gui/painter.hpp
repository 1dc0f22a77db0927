#pragma once
// The painter: paths of lines and Bézier curves, flattened; fills with the
// non-zero rule (concave shapes, holes) through the GLU tessellator; strokes
// with joins, caps, dashes and arrow heads; solid, gradient and picture
// paints; soft shadows. Everything becomes a Mesh, drawn through ImDrawList
// in pieces of at most 65,535 vertices.
//
// Costs follow what is drawn, not what is asked for: strokes drawn into a
// draw list are cut to its clip first, so a frame around a million rows
// costs its visible part; a fill whose outline has more points or crossings
// than a frame can sweep is covered row by row at the size it is drawn at.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "shared/gui/texture.hpp"
#include "shared/gui/types.hpp"

struct ImDrawList;

namespace gui {

struct Polyline {
  std::vector<Vec2> points;
  bool closed = false;
};

class Path {
 public:
  Path& move_to(Vec2 p);
  Path& line_to(Vec2 p);
  Path& cubic_to(Vec2 c1, Vec2 c2, Vec2 p);
  Path& close();
  // Straight pieces no further than `tolerance` from the curves.
  std::vector<Polyline> flatten(float tolerance = 0.2f) const;
  bool empty() const { return cmds_.empty(); }

 private:
  struct Cmd {
    enum Kind : std::uint8_t { Move, Line, Cubic, Close } kind;
    Vec2 a, b, c;
  };
  std::vector<Cmd> cmds_;
};

// Colour from premultiplied components, converted once to the straight
// colour ImGui blends with.
Color32 from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

struct GradientStop {
  float offset = 0;  // 0..1
  Color32 color;
};
struct SolidPaint {
  Color32 color;
};
struct LinearGradient {
  Vec2 from, to;
  std::vector<GradientStop> stops;
};
struct RadialGradient {
  Vec2 center;
  float radius = 1;
  std::vector<GradientStop> stops;
};
struct PicturePaint {
  TextureHandle texture;
  Rect dest;                 // where the whole picture lands when stretched
  bool tile = false;         // repeat at the picture's size from dest.min (needs a Repeat texture)
  Vec2 tile_size;            // used when tiling; 0: the texture's size
  float opacity = 1;
};
using Paint = std::variant<SolidPaint, LinearGradient, RadialGradient, PicturePaint>;

// The gradient's colour at `t` (clamped to its ends).
Color32 gradient_color(const std::vector<GradientStop>& stops, float t);

struct MeshVertex {
  Vec2 pos;
  Vec2 uv;
  std::uint32_t color = 0xFFFFFFFF;  // ImGui's packing
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  void* texture = nullptr;             // nullptr: the draw list's own (solid colours)
  // Covered by rows of spans at the drawn size, not by exact triangles: the
  // outline had too many points or crossings to sweep in a frame.
  bool spans = false;
  void append(const Mesh& other);
  // Test seam: true when `p` lies in one of the triangles, so tests can see
  // what a mesh covers without drawing it.
  bool contains(Vec2 p) const;
};

enum class FillRule : std::uint8_t { NonZero, EvenOdd };

// Triangles covering the contours (open ones are closed) under the rule.
// `pixel` is the size of one drawn pixel in the contours' units. Contours of
// many points lose those closer than a quarter pixel to the one before; when
// they still have too many points or cross themselves too often for the
// sweep, rows of spans one pixel high cover them (a few pixels high when even
// that would be too much work), and the mesh says so.
Mesh fill_mesh(const std::vector<Polyline>& contours, const Paint& paint,
               FillRule rule = FillRule::NonZero, float pixel = 1);

enum class LineJoin : std::uint8_t { Miter, Round, Bevel };
enum class LineCap : std::uint8_t { Butt, Round, Square };

struct StrokeStyle {
  float width = 1;
  LineJoin join = LineJoin::Miter;
  float miter_limit = 4;
  LineCap cap = LineCap::Butt;
  std::vector<float> dashes;  // on, off, on, ... lengths; empty: solid
  float dash_offset = 0;
};

// The dashes of the lines, as open pieces. With `visible`, only the dashes
// that reach into it are made, each where the pattern puts it on the whole
// line, so a line far longer than the screen costs what shows of it.
std::vector<Polyline> dash_lines(const std::vector<Polyline>& lines, const std::vector<float>& pattern,
                                 float offset, std::optional<Rect> visible = std::nullopt);

// The parts of the lines inside `visible`, as open pieces; a closed line
// wholly inside stays as it is.
std::vector<Polyline> clip_lines(const std::vector<Polyline>& lines, Rect visible);

// The outline of the strokes as contours that fill_mesh covers with the
// non-zero rule (overlaps are not painted twice).
std::vector<Polyline> stroke_outline(const std::vector<Polyline>& lines, const StrokeStyle& style);
// The stroke's triangles; with `visible`, only where the stroke reaches into
// it. An opaque solid stroke, or one of more pieces than a frame can sweep,
// is covered piece by piece (overlaps painted twice, which opaque paint
// does not show).
Mesh stroke_mesh(const std::vector<Polyline>& lines, const StrokeStyle& style, const Paint& paint,
                 std::optional<Rect> visible = std::nullopt);
// The stroke drawn into `dl`, cut to the draw list's clip rectangle first.
void draw_stroke(ImDrawList* dl, const std::vector<Polyline>& lines, const StrokeStyle& style, const Paint& paint);

// ImGui's own anti-aliased polyline for any number of points: cut to the
// draw list's clip rectangle, and drawn in pieces of at most
// kMaxPolylinePoints that share their end points, since ImGui keeps a
// polyline's normals on the stack (a million points would overflow it).
void draw_polyline(ImDrawList* dl, const std::vector<Vec2>& points, Color32 color, bool closed, float width);
inline constexpr std::size_t kMaxPolylinePoints = 4096;

// A soft shadow of the shape: offset, blurred over `blur` and grown by `spread`.
Mesh shadow_mesh(const std::vector<Polyline>& contours, Vec2 offset, float blur, float spread,
                 Color32 color);

// A soft shadow under a rounded rectangle, written straight into the draw
// list without tessellation, so cards and pop-ups can have one every frame:
// the rectangle moved by `offset` and grown by `spread`, its edge faded out
// over `blur` (half inside, half outside).
void draw_box_shadow(ImDrawList* dl, Rect rect, float rounding, Vec2 offset, float blur, float spread,
                     Color32 color);

// Draws the mesh, split into pieces that fit 16-bit indices.
void draw_mesh(ImDrawList* dl, const Mesh& mesh);

inline constexpr std::size_t kMaxVerticesPerDraw = 65535;

}  // namespace gui
