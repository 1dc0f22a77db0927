/*
 * Draws the pictograms in two steps: a sketch function records an icon as a list of primitives,
 * and draw plays that list into a Dear ImGui draw list. Sketch functions work in grid units and
 * call the helpers of Sketch, which turn positions and radii into pixels as they record. The
 * public painters go through draw_sketch, which does both steps, while icon_primitives stops after
 * the recording and returns the list. The table kIcons ties an icon's name, painter and sketch
 * function together, and the list handed out by icon_painters is derived from it at compile time.
 */
#include "lumivo/canvas/icons.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

namespace lumivo_canvas {

namespace {

// In pixels and never multiplied by u_: an icon drawn at 40 px instead of 20 px has its lines
// twice as far apart but no thicker.
constexpr float kStroke = 1.4f;

// Leaves radius, width, text and size at their defaults. The caller fills in the ones that draw
// reads for this kind, and push adds the colour.
IconPrimitive make(IconPrimitive::Kind kind, std::vector<gui::Vec2> points) {
  IconPrimitive p;
  p.kind = kind;
  p.points = std::move(points);
  return p;
}

// Records an icon's primitives, turning grid units into pixels.
class Sketch {
 public:
  // The grid square is fitted to the shorter side and centred on the longer one. For a rectangle
  // from (0, 0) to (40, 20), u_ is 1 and origin_ is (10, 0), so the icon covers x from 10 to 30. A
  // height that is not a number leaves the width alone to set the scale.
  Sketch(gui::Rect r, gui::Color32 color) : color_(color) {
    const float w = r.width(), h = r.height();
    u_ = (std::isnan(h) ? w : std::min(w, h)) / 20.0f;
    // Needs u_, so the scale has to be set first.
    origin_ = r.center() - gui::Vec2{10 * u_, 10 * u_};
  }
  // Grid to pixels: with u_ = 2 and origin_ = (0, 0), the grid point (3, 4) lands on (6, 8).
  gui::Vec2 at(gui::Vec2 g) const { return {origin_.x + g.x * u_, origin_.y + g.y * u_}; }

  // An open line through the points. A sketch that wants a closed outline from it repeats the
  // first point at the end, as pencil and document do.
  void poly(std::initializer_list<gui::Vec2> pts) { stroke(IconPrimitive::Kind::Polyline, pts); }
  void poly(const std::vector<gui::Vec2>& pts) { stroke(IconPrimitive::Kind::Polyline, pts); }
  void line(gui::Vec2 a, gui::Vec2 b) { poly({a, b}); }
  // The points are listed once each; draw adds the edge from the last back to the first through a
  // flag.
  void closed(std::initializer_list<gui::Vec2> pts) { stroke(IconPrimitive::Kind::Closed, pts); }
  // The outline must be convex, because draw hands it to AddConvexPolyFilled. No stroke width is
  // set, since a fill has none.
  void filled(std::initializer_list<gui::Vec2> pts) {
    IconPrimitive p = make(IconPrimitive::Kind::Filled, {});
    for (gui::Vec2 g : pts) p.points.push_back(at(g));
    push(std::move(p));
  }
  void frame(gui::Vec2 a, gui::Vec2 b, float k) {
    IconPrimitive p = make(IconPrimitive::Kind::Frame, {at(a), at(b)});
    // The corner radius is given in grid units but ends up in whole pixels: k = 1.5 gives 2 px at
    // u_ = 1 and 1 px at u_ = 0.8, and k = 0.5 at u_ = 0.8 rounds to 0, a square corner.
    p.radius = std::clamp(std::round(k * u_), 0.0f, 255.0f);
    p.width = kStroke;
    push(std::move(p));
  }
  void block(gui::Vec2 a, gui::Vec2 b) {
    IconPrimitive p = make(IconPrimitive::Kind::Block, {at(a), at(b)});
    // One pixel at every icon size, unlike the corner radius of a frame.
    p.radius = 1;
    push(std::move(p));
  }
  // The radius scales with the grid and is not rounded, so a ring keeps its proportion to the
  // lines around it.
  void ring(gui::Vec2 c, float r) {
    IconPrimitive p = make(IconPrimitive::Kind::Ring, {at(c)});
    p.radius = r * u_;
    p.width = kStroke;
    push(std::move(p));
  }
  void dot(gui::Vec2 c, float r) {
    IconPrimitive p = make(IconPrimitive::Kind::Dot, {at(c)});
    p.radius = r * u_;
    push(std::move(p));
  }
  // Stores only the centre, because the extent of the text depends on the font; draw measures it
  // and works out the corner.
  void numeral(std::string t, gui::Vec2 c) {
    IconPrimitive p = make(IconPrimitive::Kind::Numeral, {at(c)});
    p.text = std::move(t);
    p.size = 6 * u_;
    push(std::move(p));
  }
  // The badge's plus sign is white whatever colour the button passes.
  void white_line(gui::Vec2 a, gui::Vec2 b) {
    IconPrimitive p = make(IconPrimitive::Kind::Polyline, {at(a), at(b)});
    p.width = 1.5f;
    p.color = {255, 255, 255, 255};
    // Goes straight into the list, because push would replace the white with the button's colour.
    out.push_back(std::move(p));
  }

  // The order of calls is the order of drawing, so a later primitive covers an earlier one where
  // they overlap.
  std::vector<IconPrimitive> out;

 private:
  // A template so that both a brace list and a vector, which visibility and reset compute point by
  // point, take the same path.
  template <class Points>
  void stroke(IconPrimitive::Kind kind, const Points& pts) {
    IconPrimitive p = make(kind, {});
    for (gui::Vec2 g : pts) p.points.push_back(at(g));
    p.width = kStroke;
    push(std::move(p));
  }
  // Colours every primitive on its way into the list; the helpers above therefore leave the colour
  // unset.
  void push(IconPrimitive p) {
    p.color = color_;
    out.push_back(std::move(p));
  }
  gui::Color32 color_;
  float u_ = 1;
  gui::Vec2 origin_;
};

using SketchFn = void (*)(Sketch&);

// Draws four rows of text, 3.7 units apart, each from the first to the second x of its pair. Give
// all four pairs: a shorter brace list would still compile, and its missing rows would become
// lines of no length at x = 0.
void text_lines(Sketch& s, const std::pair<float, float> (&e)[4]) {
  const float ys[4] = {4.5f, 8.2f, 11.9f, 15.6f};
  for (int i = 0; i < 4; ++i) s.line({e[i].first, ys[i]}, {e[i].second, ys[i]});
}

// The two middle lines start at x = 9 and leave the space to their left free for the arrowhead
// that outdent and indent add there.
void lines_for_indent(Sketch& s) {
  s.line({3, 4}, {17, 4});
  s.line({9, 8}, {17, 8});
  s.line({9, 12}, {17, 12});
  s.line({3, 16}, {17, 16});
}

void align_left(Sketch& s) { text_lines(s, {{3, 17}, {3, 12}, {3, 17}, {3, 10}}); }
void align_center(Sketch& s) { text_lines(s, {{3, 17}, {6, 14}, {3, 17}, {7, 13}}); }
void align_right(Sketch& s) { text_lines(s, {{3, 17}, {8, 17}, {3, 17}, {10, 17}}); }
void justify(Sketch& s) { text_lines(s, {{3, 17}, {3, 17}, {3, 17}, {3, 12}}); }
void outdent(Sketch& s) {
  lines_for_indent(s);
  s.poly({{6, 7.5f}, {3, 10}, {6, 12.5f}});
}
void indent(Sketch& s) {
  lines_for_indent(s);
  s.poly({{3, 7.5f}, {6, 10}, {3, 12.5f}});
}
// Rows at y = 5, 10 and 15, the same as in numbering, so the two icons line up when shown side by
// side.
void bullets(Sketch& s) {
  for (float y : {5.0f, 10.0f, 15.0f}) {
    s.dot({4, y}, 1.3f);
    s.line({7.5f, y}, {17, y});
  }
}
// The numerals need a font when they are drawn. Without one draw leaves them out, and the three
// lines still appear.
void numbering(Sketch& s) {
  const std::pair<const char*, float> items[] = {{"1", 5}, {"2", 10}, {"3", 15}};
  for (const auto& [t, y] : items) {
    s.numeral(t, {4, y});
    s.line({7.5f, y}, {17, y});
  }
}
// The box hangs 2.5 units below the line; align_bottom mirrors this with its box ending at 14 over
// a line at 16.5.
void align_top(Sketch& s) {
  s.line({3, 3.5f}, {17, 3.5f});
  s.frame({6, 6}, {14, 11}, 1);
}
// The line comes in two pieces that stop half a unit short of the box at x = 6 and x = 14. One
// line from 3 to 17 would run through the box, since a frame is not filled.
void align_middle(Sketch& s) {
  s.line({3, 10}, {5.5f, 10});
  s.line({14.5f, 10}, {17, 10});
  s.frame({6, 7}, {14, 13}, 1);
}
void align_bottom(Sketch& s) {
  s.line({3, 16.5f}, {17, 16.5f});
  s.frame({6, 9}, {14, 14}, 1);
}
void chevron_up(Sketch& s) { s.poly({{5, 12.5f}, {10, 7.5f}, {15, 12.5f}}); }
void chevron_down(Sketch& s) { s.poly({{5, 7.5f}, {10, 12.5f}, {15, 7.5f}}); }
// The shapes overlap from 8 to 11 on both axes. Frame and block share one colour, so the position
// of the solid block, lower right here and upper left in send_to_back, is what tells the two icons
// apart.
void bring_to_front(Sketch& s) {
  s.frame({2.5f, 2.5f}, {11, 11}, 1);
  s.block({8, 8}, {17.5f, 17.5f});
}
void send_to_back(Sketch& s) {
  s.block({2.5f, 2.5f}, {11, 11});
  s.frame({8, 8}, {17.5f, 17.5f}, 1);
}
// Two mirrored half sine waves form the outline of an eye, with a ring as the iris. At i = 6 the
// upper arc reaches (10, 4); at i = 0 and i = 12 the sine is practically 0, so both arcs meet at y
// = 10 in the corners.
void visibility(Sketch& s) {
  std::vector<gui::Vec2> upper, lower;
  for (int i = 0; i <= 12; ++i) {
    const float x = 2.5f + 1.25f * static_cast<float>(i);
    const float y = 10.0f - 6.0f * std::sin(3.14159265f * static_cast<float>(i) / 12.0f);
    upper.push_back({x, y});
    // Mirrors the point at the line y = 10: 4 becomes 16.
    lower.push_back({x, 20.0f - y});
  }
  s.poly(upper);
  s.poly(lower);
  s.ring({10, 10}, 2.6f);
}
void copy(Sketch& s) {
  s.frame({3, 3}, {12.5f, 13}, 1.5f);
  s.frame({7.5f, 7}, {17, 17}, 1.5f);
}
// Each blade starts exactly on its ring: from the centre (6, 15) to (7.5, 13) is 1.5 across and 2
// up, a distance of 2.5, which is the radius. The blades mirror each other and cross at x = 10.
// Moving a ring means moving the blade's lower end too.
void scissors(Sketch& s) {
  s.ring({6, 15}, 2.5f);
  s.ring({14, 15}, 2.5f);
  s.line({7.5f, 13}, {14.5f, 3});
  s.line({12.5f, 13}, {5.5f, 3});
}
void clipboard(Sketch& s) {
  s.frame({4, 4}, {16, 18}, 1.5f);
  s.frame({7.5f, 2}, {12.5f, 5.5f}, 1);
  s.line({7, 9}, {13, 9});
  s.line({7, 12}, {13, 12});
  s.line({7, 15}, {13, 15});
}
// The first outline is closed by its repeated point (13, 3). The tip reuses the body's corners (5,
// 11) and (9, 15), so these must change in both lists together.
void pencil(Sketch& s) {
  s.poly({{13, 3}, {17, 7}, {9, 15}, {5, 11}, {13, 3}});
  s.poly({{5, 11}, {3, 17}, {9, 15}});
}
// Lines at 3, 8, 13 and 18 in both directions make three by three cells. They begin at 2, so they
// stick out by one unit at the top and left but end flush at 18.
void slide_sorter(Sketch& s) {
  s.line({3, 2}, {3, 18});
  s.line({2, 3}, {18, 3});
  s.line({8, 2}, {8, 18});
  s.line({2, 8}, {18, 8});
  s.line({13, 2}, {13, 18});
  s.line({2, 13}, {18, 13});
  s.line({18, 2}, {18, 18});
  s.line({2, 18}, {18, 18});
}
void normal_view(Sketch& s) {
  s.frame({2, 4}, {18, 16}, 2.5f);
  s.line({7.5f, 4}, {7.5f, 16});
  s.line({3.8f, 7}, {5.8f, 7});
  s.line({3.8f, 9.5f}, {5.8f, 9.5f});
  s.line({3.8f, 12}, {5.8f, 12});
}
void play(Sketch& s) { s.filled({{6, 3.5f}, {16.5f, 10}, {6, 16.5f}}); }
void screen(Sketch& s) {
  s.frame({2, 3}, {18, 14}, 1.5f);
  s.line({7, 17.5f}, {13, 17.5f});
  s.line({10, 14}, {10, 17.5f});
}
// The handle starts at (12.5, 12.5), about 5.66 units from the centre of the lens, just outside
// its radius of 5.5.
void zoom(Sketch& s) {
  s.ring({8.5f, 8.5f}, 5.5f);
  s.line({12.5f, 12.5f}, {17, 17});
  s.line({6, 8.5f}, {11, 8.5f});
  s.line({8.5f, 6}, {8.5f, 11});
}
// The order matters: the disc covers the lower right corner of the slide, and the white plus has
// to follow the disc or it would be hidden under it.
void new_slide(Sketch& s) {
  s.frame({2, 4}, {15, 13.5f}, 1.5f);
  s.dot({15.5f, 14.5f}, 4.6f);
  s.white_line({13.3f, 14.5f}, {17.7f, 14.5f});
  s.white_line({15.5f, 12.3f}, {15.5f, 16.7f});
}
void layout(Sketch& s) {
  s.frame({2.5f, 4}, {17.5f, 16}, 1.5f);
  s.line({5, 7.5f}, {15, 7.5f});
  s.frame({5, 10}, {9.5f, 14}, 0.5f);
  s.frame({10.5f, 10}, {15, 14}, 0.5f);
}
void reset(Sketch& s) {
  std::vector<gui::Vec2> arc;
  for (int i = 0; i <= 12; ++i) {
    // Runs from 200 to 500 degrees in steps of 25, an arc of 300 degrees that leaves a gap; the
    // factor turns degrees into radians. As y grows downwards, the arc runs clockwise on the
    // screen.
    const float t = (200.0f + 25.0f * static_cast<float>(i)) * 0.017453292f;
    arc.push_back({10 + 6 * std::cos(t), 10 + 6 * std::sin(t)});
  }
  s.poly(arc);
  // The middle point of the arrowhead lies on the start of the arc: at 200 degrees that is about
  // (4.4, 7.9). A change to the start angle or the radius needs new points here.
  s.poly({{2.5f, 7}, {4.4f, 7.9f}, {5.5f, 5}});
}
void text_box(Sketch& s) {
  s.frame({2.5f, 2.5f}, {17.5f, 17.5f}, 2.5f);
  s.line({6, 6.5f}, {14, 6.5f});
  s.line({10, 6.5f}, {10, 14.5f});
}
void shapes(Sketch& s) {
  s.frame({2.5f, 2.5f}, {11.5f, 11.5f}, 1);
  s.ring({12.5f, 12.5f}, 5);
}
// Three columns of 5 units and three rows of about 4.3, divided by lines that end on the frame.
void table(Sketch& s) {
  s.frame({2.5f, 3.5f}, {17.5f, 16.5f}, 1.5f);
  s.line({2.5f, 7.8f}, {17.5f, 7.8f});
  s.line({2.5f, 12.2f}, {17.5f, 12.2f});
  s.line({7.5f, 3.5f}, {7.5f, 16.5f});
  s.line({12.5f, 3.5f}, {12.5f, 16.5f});
}
// The bars end at y = 17, where the base line is drawn across their feet.
void chart(Sketch& s) {
  s.block({3.5f, 11}, {6.7f, 17});
  s.block({8.5f, 6}, {11.7f, 17});
  s.block({13.5f, 9}, {16.7f, 17});
  s.line({2, 17}, {18, 17});
}
void picture(Sketch& s) {
  s.frame({2, 3.5f}, {18, 16.5f}, 2);
  s.poly({{2.5f, 14.5f}, {7.5f, 9.5f}, {11, 13}, {13.5f, 10.5f}, {17.5f, 14.5f}});
  s.dot({13.5f, 7}, 1.4f);
}
// The inner corners make this star concave, so it is drawn as an outline and could not go through
// filled.
void sparkle(Sketch& s) { s.closed({{10, 2}, {12, 8}, {18, 10}, {12, 12}, {10, 18}, {8, 12}, {2, 10}, {8, 8}}); }
void comment(Sketch& s) { s.poly({{3, 4}, {17, 4}, {17, 13}, {9, 13}, {5.5f, 16.5f}, {5.5f, 13}, {3, 13}, {3, 4}}); }
void cross(Sketch& s) {
  s.line({5.5f, 5.5f}, {14.5f, 14.5f});
  s.line({14.5f, 5.5f}, {5.5f, 14.5f});
}
// The second line draws the folded corner and shares the points (12, 2.5) and (15.5, 6) with the
// page outline.
void document(Sketch& s) {
  s.poly({{4.5f, 2.5f}, {12, 2.5f}, {15.5f, 6}, {15.5f, 17.5f}, {4.5f, 17.5f}, {4.5f, 2.5f}});
  s.poly({{12, 2.5f}, {12, 6}, {15.5f, 6}});
  s.line({7, 9.5f}, {13, 9.5f});
  s.line({7, 12}, {13, 12});
  s.line({7, 14.5f}, {13, 14.5f});
}
void animation(Sketch& s) {
  s.poly({{12, 4}, {17, 10}, {12, 16}, {7, 10}, {12, 4}});
  s.line({2.5f, 7.5f}, {5, 7.5f});
  s.line({1.5f, 10}, {4.5f, 10});
  s.line({2.5f, 12.5f}, {5, 12.5f});
}
// The right triangle is the left one mirrored at x = 10, so 8 pairs with 12 and 3 with 17;
// flip_vertical does the same with y.
void flip_horizontal(Sketch& s) {
  s.line({10, 2.5f}, {10, 17.5f});
  s.poly({{8, 5}, {3, 15}, {8, 15}, {8, 5}});
  s.poly({{12, 5}, {17, 15}, {12, 15}, {12, 5}});
}
void flip_vertical(Sketch& s) {
  s.line({2.5f, 10}, {17.5f, 10});
  s.poly({{5, 8}, {15, 3}, {15, 8}, {5, 8}});
  s.poly({{5, 12}, {15, 17}, {15, 12}, {5, 12}});
}
// The shackle starts and ends at y = 9, on the top edge of the body.
void lock(Sketch& s) {
  s.frame({4, 9}, {16, 17.5f}, 1.5f);
  s.poly({{6.5f, 9}, {6.5f, 6}, {8, 3.5f}, {12, 3.5f}, {13.5f, 6}, {13.5f, 9}});
}

ImVec2 im(gui::Vec2 v) { return {v.x, v.y}; }

// The points are already pixels, so nothing is scaled here. A null draw list draws nothing.
void draw(ImDrawList* dl, const std::vector<IconPrimitive>& prims) {
  if (!dl) return;
  using K = IconPrimitive::Kind;
  // One buffer serves all primitives; it is cleared for each, which keeps its memory.
  std::vector<ImVec2> pts;
  for (const IconPrimitive& p : prims) {
    const ImU32 col = p.color.to_imgui();
    pts.clear();
    for (gui::Vec2 q : p.points) pts.push_back(im(q));
    switch (p.kind) {
      case K::Polyline:
      case K::Closed:
        dl->AddPolyline(pts.data(), static_cast<int>(pts.size()), col,
                        p.kind == K::Closed ? ImDrawFlags_Closed : ImDrawFlags_None, p.width);
        break;
      case K::Filled: dl->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col); break;
      case K::Frame:
        // Centred on the edge, unlike AddRect, which insets half a pixel.
        dl->PathRect(pts[0], pts[1], p.radius);
        // PathStroke also empties the path, so the next frame starts a new one.
        dl->PathStroke(col, ImDrawFlags_Closed, p.width);
        break;
      case K::Block: dl->AddRectFilled(pts[0], pts[1], col, p.radius); break;
      // A segment count of 0 lets Dear ImGui choose it from the radius.
      case K::Ring: dl->AddCircle(pts[0], p.radius, col, 0, p.width); break;
      case K::Dot: dl->AddCircleFilled(pts[0], p.radius, col, 0); break;
      case K::Numeral: {
        // The current font is taken from the draw list's shared data, for which the internal
        // header is included.
        const ImFont* font = dl->_Data ? dl->_Data->Font : nullptr;
        if (!font) break;
        const ImVec2 size = font->CalcTextSizeA(p.size, FLT_MAX, 0, p.text.c_str());
        // AddText expects the upper left corner, so half the measured size is taken off the
        // centre: text 4 wide and 6 high around (10, 10) starts at (8, 7).
        dl->AddText(font, p.size, {pts[0].x - size.x / 2, pts[0].y - size.y / 2}, col, p.text.c_str());
        break;
      }
    }
  }
}

// The painter and the sketch of a row must belong to the same icon; otherwise icon_primitives
// would describe something other than what the painter draws.
struct IconDef {
  std::string_view name;
  IconPainter painter;
  SketchFn sketch;
};

// Shared body of all painters. The sketch is recorded afresh on each call and discarded after
// drawing.
void draw_sketch(ImDrawList* dl, gui::Rect r, gui::Color32 c, SketchFn fn) {
  Sketch s(r, c);
  fn(s);
  draw(dl, s.out);
}

}  // namespace

// clang-format off
void paint_align_left_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, align_left); }
void paint_align_center_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, align_center); }
void paint_align_right_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, align_right); }
void paint_justify_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, justify); }
void paint_outdent_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, outdent); }
void paint_indent_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, indent); }
void paint_bullets_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, bullets); }
void paint_numbering_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, numbering); }
void paint_align_top_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, align_top); }
void paint_align_middle_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, align_middle); }
void paint_align_bottom_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, align_bottom); }
void paint_chevron_up_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, chevron_up); }
void paint_chevron_down_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, chevron_down); }
void paint_bring_to_front_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, bring_to_front); }
void paint_send_to_back_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, send_to_back); }
void paint_visibility_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, visibility); }
void paint_copy_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, copy); }
void paint_scissors_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, scissors); }
void paint_clipboard_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, clipboard); }
void paint_pencil_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, pencil); }
void paint_slide_sorter_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, slide_sorter); }
void paint_normal_view_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, normal_view); }
void paint_play_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, play); }
void paint_screen_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, screen); }
void paint_zoom_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, zoom); }
void paint_new_slide_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, new_slide); }
void paint_layout_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, layout); }
void paint_reset_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, reset); }
void paint_text_box_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, text_box); }
void paint_shapes_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, shapes); }
void paint_table_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, table); }
void paint_chart_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, chart); }
void paint_picture_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, picture); }
void paint_sparkle_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, sparkle); }
void paint_comment_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, comment); }
void paint_cross_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, cross); }
void paint_document_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, document); }
void paint_animation_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, animation); }
void paint_flip_horizontal_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, flip_horizontal); }
void paint_flip_vertical_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, flip_vertical); }
void paint_lock_icon(ImDrawList* d, gui::Rect r, gui::Color32 c) { draw_sketch(d, r, c, lock); }
// clang-format on

namespace {

// The row order is the order in which icon_painters lists the icons. A new icon needs a sketch
// function, a painter that passes it to draw_sketch, and a row here.
constexpr IconDef kIcons[] = {
    {"paint_align_left_icon", paint_align_left_icon, align_left},
    {"paint_align_center_icon", paint_align_center_icon, align_center},
    {"paint_align_right_icon", paint_align_right_icon, align_right},
    {"paint_justify_icon", paint_justify_icon, justify},
    {"paint_outdent_icon", paint_outdent_icon, outdent},
    {"paint_indent_icon", paint_indent_icon, indent},
    {"paint_bullets_icon", paint_bullets_icon, bullets},
    {"paint_numbering_icon", paint_numbering_icon, numbering},
    {"paint_align_top_icon", paint_align_top_icon, align_top},
    {"paint_align_middle_icon", paint_align_middle_icon, align_middle},
    {"paint_align_bottom_icon", paint_align_bottom_icon, align_bottom},
    {"paint_chevron_up_icon", paint_chevron_up_icon, chevron_up},
    {"paint_chevron_down_icon", paint_chevron_down_icon, chevron_down},
    {"paint_bring_to_front_icon", paint_bring_to_front_icon, bring_to_front},
    {"paint_send_to_back_icon", paint_send_to_back_icon, send_to_back},
    {"paint_visibility_icon", paint_visibility_icon, visibility},
    {"paint_copy_icon", paint_copy_icon, copy},
    {"paint_scissors_icon", paint_scissors_icon, scissors},
    {"paint_clipboard_icon", paint_clipboard_icon, clipboard},
    {"paint_pencil_icon", paint_pencil_icon, pencil},
    {"paint_slide_sorter_icon", paint_slide_sorter_icon, slide_sorter},
    {"paint_normal_view_icon", paint_normal_view_icon, normal_view},
    {"paint_play_icon", paint_play_icon, play},
    {"paint_screen_icon", paint_screen_icon, screen},
    {"paint_zoom_icon", paint_zoom_icon, zoom},
    {"paint_new_slide_icon", paint_new_slide_icon, new_slide},
    {"paint_layout_icon", paint_layout_icon, layout},
    {"paint_reset_icon", paint_reset_icon, reset},
    {"paint_text_box_icon", paint_text_box_icon, text_box},
    {"paint_shapes_icon", paint_shapes_icon, shapes},
    {"paint_table_icon", paint_table_icon, table},
    {"paint_chart_icon", paint_chart_icon, chart},
    {"paint_picture_icon", paint_picture_icon, picture},
    {"paint_sparkle_icon", paint_sparkle_icon, sparkle},
    {"paint_comment_icon", paint_comment_icon, comment},
    {"paint_cross_icon", paint_cross_icon, cross},
    {"paint_document_icon", paint_document_icon, document},
    {"paint_animation_icon", paint_animation_icon, animation},
    {"paint_flip_horizontal_icon", paint_flip_horizontal_icon, flip_horizontal},
    {"paint_flip_vertical_icon", paint_flip_vertical_icon, flip_vertical},
    {"paint_lock_icon", paint_lock_icon, lock},
};

// Copies name and painter of each row, leaving out the sketch function. The size follows the
// table, so a new row needs no change here.
constexpr auto kEntries = [] {
  std::array<IconEntry, std::size(kIcons)> out{};
  for (std::size_t i = 0; i < std::size(kIcons); ++i) out[i] = {kIcons[i].name, kIcons[i].painter};
  return out;
}();

}  // namespace

// The span refers to a constant with static lifetime and stays valid for the whole run.
std::span<const IconEntry> icon_painters() { return kEntries; }

// Compares the full name, so "paint_play_icon" matches and "play" does not. The colour passed in
// reaches all primitives except the white lines of new_slide.
std::vector<IconPrimitive> icon_primitives(std::string_view name, gui::Rect rect, gui::Color32 color) {
  for (const IconDef& d : kIcons) {
    if (d.name != name) continue;
    Sketch s(rect, color);
    d.sketch(s);
    // The list is a member of a local object and would be copied without the move.
    return std::move(s.out);
  }
  return {};
}

}  // namespace lumivo_canvas
