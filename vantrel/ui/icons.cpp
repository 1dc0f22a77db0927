/*
 * Draws small interface icons as lines, discs and short texts into the current window's ImGui draw
 * list. A caller gets an IconCanvas from icon_canvas and passes it to an icon function with a
 * rectangle and a colour; the function wraps the three in a Pen, which turns fractions of the
 * rectangle into points, with y growing downwards. Positions therefore scale with the rectangle
 * while stroke widths stay fixed in points. Later shapes cover earlier ones, so the order of calls
 * matters wherever something is filled. Nothing is kept between calls except the table behind
 * all_icons.
 */
#include "vantrel/ui/icons.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include <imgui.h>

#include "shared/gui/fonts.hpp"

namespace vantrel_ui {

namespace {

// These colours are fixed: parts drawn with them ignore the colour the caller passes, so they do
// not fade or change with the rest of the icon.
constexpr gui::Color32 kDeleteBadge{0xC0, 0x3A, 0x2B, 255};
constexpr gui::Color32 kInsertBadge{0x2F, 0x7A, 0x4F, 255};  // also the spelling tick
constexpr gui::Color32 kClearing{0xD6, 0x50, 0x50, 255};
constexpr gui::Color32 kPageSample{0xE6, 0xEF, 0xFA, 255};
constexpr gui::Color32 kWhite{255, 255, 255, 255};

struct XY {
  float x, y;
};

// One icon being drawn: fractions of the rectangle to points, and the
// primitives the icons are built from.
struct Pen {
  // Held by reference, so a Pen must not outlive the canvas it was made from; the icon functions
  // use it only as a local or a temporary.
  const IconCanvas& canvas;
  gui::Rect r;
  gui::Color32 colour;

  float w() const { return r.width(); }
  float h() const { return r.height(); }
  // For a 16 by 16 rectangle at (10, 20), at(0.5, 0.25) is (18, 24).
  ImVec2 at(float x, float y) const { return {r.min.x + x * w(), r.min.y + y * h()}; }
  ImVec2 at(XY p) const { return at(p.x, p.y); }
  ImU32 col(std::optional<gui::Color32> c = std::nullopt) const { return c.value_or(colour).to_imgui(); }

  void line(float x0, float y0, float x1, float y1, float width = kIconStroke,
            std::optional<gui::Color32> c = std::nullopt) const {
    canvas.dl->AddLine(at(x0, y0), at(x1, y1), col(c), width);
  }
  // An open line stops at its last point. A shape is closed either by the flag or by repeating the
  // first point, as icon_open_file does.
  void polyline(std::initializer_list<XY> pts, bool closed = false, float width = kIconStroke,
                std::optional<gui::Color32> c = std::nullopt) const {
    std::vector<ImVec2> v;
    for (XY p : pts) v.push_back(at(p));
    canvas.dl->AddPolyline(v.data(), int(v.size()), col(c), closed ? ImDrawFlags_Closed : ImDrawFlags_None, width);
  }
  // ImGui fills this as a convex polygon, so a shape with a notch has to be split into several
  // calls.
  void filled(std::initializer_list<XY> pts, std::optional<gui::Color32> c = std::nullopt) const {
    std::vector<ImVec2> v;
    for (XY p : pts) v.push_back(at(p));
    canvas.dl->AddConvexPolyFilled(v.data(), int(v.size()), col(c));
  }
  // The corners are fractions, but radius and width are points. Rounding applies to all four
  // corners.
  void rect(float x0, float y0, float x1, float y1, float radius, float width = kIconStroke,
            std::optional<gui::Color32> c = std::nullopt) const {
    canvas.dl->AddRect(at(x0, y0), at(x1, y1), col(c), radius, 0, width);
  }
  void rect_filled(float x0, float y0, float x1, float y1, float radius, std::optional<gui::Color32> c = std::nullopt) const {
    canvas.dl->AddRectFilled(at(x0, y0), at(x1, y1), col(c), radius);
  }
  // Radii in points.
  void circle(float cx, float cy, float radius, float width = kIconStroke) const {
    // The radius does not go through at(), so the circle stays round in a rectangle that is not
    // square. Callers that want it to grow with the icon multiply by w().
    canvas.dl->AddCircle(at(cx, cy), radius, col(), 24, width);
  }
  void disc(float cx, float cy, float radius, std::optional<gui::Color32> c = std::nullopt) const {
    canvas.dl->AddCircleFilled(at(cx, cy), radius, col(c), 24);
  }
  // A glyph text centred on (cx, cy), `size` a fraction of the height.
  void text(std::string_view s, float size, float cx, float cy, bool proportional = false,
            std::optional<gui::Color32> c = std::nullopt) const {
    // Without a text engine the glyphs are skipped and the line art remains: icon_pdf still shows
    // its page, while icon_font_colour draws nothing.
    if (!canvas.text) return;
    gui::TextFormat f;
    f.family = proportional ? std::string(gui::FontDefinitions::kProportional) : std::string("ui-bold");
    // The size follows the height alone, so 0.5 in a rectangle 16 high gives 8 point text,
    // whatever the width.
    f.size = size * h();
    f.color = c.value_or(colour);
    ImVec2 p = at(cx, cy);
    gui::draw_text(canvas.dl, *canvas.text, {p.x, p.y}, gui::Align::Center, gui::VAlign::Center, s, f,
                   canvas.pixels_per_point);
  }
  // The page outline many icons start with.
  void page() const { rect(0.2f, 0.06f, 0.8f, 0.94f, 2); }
};

// Keeps the hue and scales the opacity, rounding to the nearest step: 255 at 0.5 is 127.5 and
// becomes 128. The factor must lie between 0 and 1 for the result to fit the byte.
gui::Color32 scaled_alpha(gui::Color32 c, float k) {
  return {c.r, c.g, c.b, std::uint8_t(std::lround(float(c.a) * k))};
}

// 17 points from angle a0 to a1 around the centre, drawn as one open line
// unless the colour is transparent.
std::array<ImVec2, 17> arc_polyline(const Pen& p, XY centre, float radius, float a0, float a1,
                                    std::optional<gui::Color32> c = std::nullopt) {
  std::array<ImVec2, 17> pts{};
  const ImVec2 m = p.at(centre);
  for (int i = 0; i < 17; ++i) {
    // Dividing by 16 rather than 17 puts the first point exactly on a0 and the last exactly on a1.
    const float a = a0 + (a1 - a0) * float(i) / 16.f;
    // As y grows downwards, a rising angle runs clockwise on screen, and the range from pi to 2 pi
    // is the upper half.
    pts[std::size_t(i)] = {m.x + radius * std::cos(a), m.y + radius * std::sin(a)};
  }
  const gui::Color32 col = c.value_or(p.colour);
  if (col.a > 0) p.canvas.dl->AddPolyline(pts.data(), 17, col.to_imgui(), ImDrawFlags_None, kIconStroke);
  // The points are returned even when nothing was drawn; icon_undo and icon_redo attach their
  // arrowheads to the first one.
  return pts;
}

void list(const Pen& p, bool numbered) {
  static constexpr float kRows[] = {0.22f, 0.5f, 0.78f};
  static constexpr const char* kDigits[] = {"1", "2", "3"};
  for (int i = 0; i < 3; ++i) {
    const float y = kRows[i];
    if (numbered) p.text(kDigits[i], 0.32f, 0.16f, y, true);
    else p.disc(0.16f, y, 0.07f * p.w());
    p.line(0.36f, y, 0.92f, y);
  }
}

// Takes a start and an end for each row from top to bottom. The alignment icons keep rows one and
// three at full width and show the alignment by where the shorter rows two and four sit.
void four_lines(const Pen& p, const std::array<std::pair<float, float>, 4>& xs) {
  static constexpr float kY[] = {0.18f, 0.39f, 0.60f, 0.81f};
  for (int i = 0; i < 4; ++i) p.line(xs[std::size_t(i)].first, kY[i], xs[std::size_t(i)].second, kY[i]);
}

// The grid stops at 0.72 across and 0.78 down, which leaves the lower right corner free for the
// badge that the table icons add.
void table_grid(const Pen& p) {
  p.rect(0.06f, 0.12f, 0.72f, 0.78f, 2);
  for (int i = 1; i < 3; ++i) {
    // The inner lines cut the sides into thirds: x is 0.28 and 0.50, y is 0.34 and 0.56.
    const float x = 0.06f + 0.66f * float(i) / 3.f, y = 0.12f + 0.66f * float(i) / 3.f;
    p.line(x, 0.12f, x, 0.78f, 1);
    p.line(0.06f, y, 0.72f, y, 1);
  }
}

// The two middle lines start at 0.45, leaving room on the left for the triangle that tells outdent
// from indent.
void indent_lines(const Pen& p) {
  p.line(0.1f, 0.15f, 0.9f, 0.15f);
  p.line(0.45f, 0.38f, 0.9f, 0.38f);
  p.line(0.45f, 0.62f, 0.9f, 0.62f);
  p.line(0.1f, 0.85f, 0.9f, 0.85f);
}

}  // namespace

// Call this inside the window that is to show the icon, and again for each frame and window: the
// draw list belongs to the window current at the time of the call.
IconCanvas icon_canvas(gui::Frame& frame) {
  return {ImGui::GetWindowDrawList(), &gui::text_engine(frame.context()), frame.info().pixels_per_point};
}

void icon_new_document(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  p.line(0.5f, 0.36f, 0.5f, 0.68f);
  p.line(0.34f, 0.52f, 0.66f, 0.52f);
}

void icon_open_file(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.polyline({{0.08f, 0.2f}, {0.38f, 0.2f}, {0.46f, 0.3f}, {0.92f, 0.3f}, {0.92f, 0.84f}, {0.08f, 0.84f}, {0.08f, 0.2f}});
}

void icon_save_disk(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  // The tray is open at the top, so the arrow drawn next can point down into it.
  p.polyline({{0.15f, 0.62f}, {0.15f, 0.88f}, {0.85f, 0.88f}, {0.85f, 0.62f}});
  p.line(0.5f, 0.1f, 0.5f, 0.66f);
  p.line(0.3f, 0.46f, 0.5f, 0.66f);
  p.line(0.7f, 0.46f, 0.5f, 0.66f);
}

void icon_share(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.circle(0.4f, 0.32f, 0.16f * p.w());
  // The shoulders: the upper half of a circle below the head.
  arc_polyline(p, {0.4f, 0.9f}, 0.3f * p.w(), 3.1415927f, 6.2831853f);
  p.line(0.8f, 0.23f, 0.8f, 0.43f);
  p.line(0.7f, 0.33f, 0.9f, 0.33f);
}

void icon_print(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.28f, 0.08f, 0.72f, 0.34f, 1);
  p.rect(0.28f, 0.58f, 0.72f, 0.92f, 1);
  // The body stays open at the bottom: its ends meet the sides of the lower sheet at 0.28 and
  // 0.72, so no line crosses the paper.
  p.polyline({{0.28f, 0.72f}, {0.1f, 0.72f}, {0.1f, 0.34f}, {0.9f, 0.34f}, {0.9f, 0.72f}, {0.72f, 0.72f}});
}

void icon_pdf(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  p.text("PDF", 0.22f, 0.5f, 0.56f);
}

void icon_properties(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  p.line(0.32f, 0.3f, 0.68f, 0.3f);
  p.line(0.32f, 0.5f, 0.68f, 0.5f);
  p.line(0.32f, 0.7f, 0.56f, 0.7f);
}

void icon_keyboard(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.06f, 0.24f, 0.94f, 0.76f, 2);
  for (float x : {0.28f, 0.5f, 0.72f}) p.disc(x, 0.42f, 0.05f * p.w());
  p.line(0.3f, 0.6f, 0.7f, 0.6f);
}

void icon_settings(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.circle(0.5f, 0.5f, 0.2f * p.w());
  for (int i = 0; i < 8; ++i) {
    // Eight teeth, one every 45 degrees (pi / 4). They run from 0.28 to 0.42 of the icon, clear of
    // the hub's 0.2. Teeth are placed in fractions and the hub in points, so they form an even
    // ring only in a square rectangle.
    const float a = float(i) * 0.7853982f;
    const float ca = std::cos(a), sa = std::sin(a);
    p.line(0.5f + 0.28f * ca, 0.5f + 0.28f * sa, 0.5f + 0.42f * ca, 0.5f + 0.42f * sa);
  }
}

void icon_about(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.circle(0.5f, 0.5f, 0.4f * p.w());
  p.text("i", 0.5f, 0.5f, 0.5f);
}

void icon_paste(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.18f, 0.16f, 0.82f, 0.92f, 2);
  // The filled clip straddles the board's top edge at 0.16 and hides the middle of it.
  p.rect_filled(0.36f, 0.08f, 0.64f, 0.24f, 2);
  p.line(0.32f, 0.45f, 0.68f, 0.45f);
  p.line(0.32f, 0.6f, 0.68f, 0.6f);
  p.line(0.32f, 0.75f, 0.56f, 0.75f);
}

void icon_cut(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.circle(0.3f, 0.78f, 0.13f * p.w());
  p.circle(0.7f, 0.78f, 0.13f * p.w());
  // The blades cross at the centre line. Each begins about 0.136 from the middle of its ring, just
  // outside the ring's radius of 0.13.
  p.line(0.38f, 0.67f, 0.78f, 0.08f);
  p.line(0.62f, 0.67f, 0.22f, 0.08f);
}

void icon_copy(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.34f, 0.3f, 0.88f, 0.94f, 2);
  // The rear sheet is drawn only where it shows. Both ends stop 0.1 short of the front sheet,
  // because an unfilled front sheet would not hide lines behind it.
  p.polyline({{0.24f, 0.7f}, {0.12f, 0.7f}, {0.12f, 0.06f}, {0.66f, 0.06f}, {0.66f, 0.2f}});
}

void icon_format_painter(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.15f, 0.12f, 0.8f, 0.38f, 2);
  // The arm ends at (0.5, 0.6), the middle of the top of the handle filled next.
  p.polyline({{0.8f, 0.25f}, {0.9f, 0.25f}, {0.9f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.6f}});
  p.rect_filled(0.43f, 0.6f, 0.57f, 0.94f, 1.5f);
}

void icon_grow_font(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.text("A", 0.78f, 0.36f, 0.5f);
  // The chevron points up here and down in icon_shrink_font, which also has the smaller letter.
  p.polyline({{0.76f, 0.32f}, {0.86f, 0.18f}, {0.96f, 0.32f}});
}

void icon_shrink_font(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.text("A", 0.58f, 0.36f, 0.5f);
  p.polyline({{0.76f, 0.2f}, {0.86f, 0.34f}, {0.96f, 0.2f}});
}

void icon_clear_formatting(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.text("A", 0.7f, 0.35f, 0.4f);
  // Drawn after the letter so that the thick stroke lies on top wherever they meet.
  p.line(0.58f, 0.92f, 0.95f, 0.55f, 3, kClearing);
}

void icon_dialog_launcher(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.polyline({{0.78f, 0.22f}, {0.22f, 0.22f}, {0.22f, 0.78f}}, false, 1.1f);
  // A diagonal to the lower right corner, then two barbs of equal length that run back from its
  // tip.
  p.line(0.5f, 0.5f, 0.78f, 0.78f);
  p.line(0.556f, 0.78f, 0.78f, 0.78f);
  p.line(0.78f, 0.556f, 0.78f, 0.78f);
}

void icon_bullets(const IconCanvas& cv, gui::Rect r, gui::Color32 c) { list(Pen{cv, r, c}, false); }
void icon_numbering(const IconCanvas& cv, gui::Rect r, gui::Color32 c) { list(Pen{cv, r, c}, true); }

void icon_outdent(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  indent_lines(p);
  // The tip points left, towards the margin; icon_indent mirrors the triangle.
  p.filled({{0.3f, 0.36f}, {0.1f, 0.5f}, {0.3f, 0.64f}});
}

void icon_indent(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  indent_lines(p);
  p.filled({{0.1f, 0.36f}, {0.3f, 0.5f}, {0.1f, 0.64f}});
}

void icon_align_left(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  four_lines(Pen{cv, r, c}, {{{0.1f, 0.9f}, {0.1f, 0.65f}, {0.1f, 0.9f}, {0.1f, 0.6f}}});
}
void icon_align_center(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  four_lines(Pen{cv, r, c}, {{{0.1f, 0.9f}, {0.25f, 0.75f}, {0.1f, 0.9f}, {0.3f, 0.7f}}});
}
void icon_align_right(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  four_lines(Pen{cv, r, c}, {{{0.1f, 0.9f}, {0.35f, 0.9f}, {0.1f, 0.9f}, {0.4f, 0.9f}}});
}
void icon_justify(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  four_lines(Pen{cv, r, c}, {{{0.1f, 0.9f}, {0.1f, 0.9f}, {0.1f, 0.9f}, {0.1f, 0.9f}}});
}

void icon_change_case(const IconCanvas& cv, gui::Rect r, gui::Color32 c) { Pen{cv, r, c}.text("Aa", 0.72f, 0.5f, 0.5f); }

void icon_line_spacing(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  for (float y : {0.2f, 0.4f, 0.6f, 0.8f}) p.line(0.42f, y, 0.92f, y);
  p.line(0.18f, 0.12f, 0.18f, 0.88f);
  p.polyline({{0.08f, 0.24f}, {0.18f, 0.12f}, {0.28f, 0.24f}});
  p.polyline({{0.08f, 0.76f}, {0.18f, 0.88f}, {0.28f, 0.76f}});
}

void icon_font_colour(const IconCanvas& cv, gui::Rect r, gui::Color32 c) { Pen{cv, r, c}.text("A", 0.85f, 0.5f, 0.5f); }

void icon_highlight(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.polyline({{0.55f, 0.1f}, {0.9f, 0.45f}, {0.5f, 0.85f}, {0.15f, 0.5f}}, true);
  p.line(0.15f, 0.5f, 0.08f, 0.92f);
}

void icon_chevron_down(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen{cv, r, c}.polyline({{0.25f, 0.4f}, {0.5f, 0.62f}, {0.75f, 0.4f}}, false, 1.2f);
}

void icon_page_break(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.polyline({{0.2f, 0.06f}, {0.2f, 0.38f}, {0.8f, 0.38f}, {0.8f, 0.06f}});
  p.polyline({{0.2f, 0.94f}, {0.2f, 0.62f}, {0.8f, 0.62f}, {0.8f, 0.94f}});
  // Five dashes 0.12 long, starting at 0.06, 0.26, 0.46, 0.66 and 0.86. The last would reach 0.98,
  // so min cuts it at 0.94.
  for (float x = 0.06f; x < 0.94f; x += 0.2f) p.line(x, 0.5f, std::min(x + 0.12f, 0.94f), 0.5f);
}

void icon_table(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.08f, 0.14f, 0.92f, 0.86f, 2);
  for (int i = 1; i < 3; ++i) {
    // Thirds again, this time of the full frame: x is 0.36 and 0.64, y is 0.38 and 0.62.
    const float x = 0.08f + 0.84f * float(i) / 3.f, y = 0.14f + 0.72f * float(i) / 3.f;
    p.line(x, 0.14f, x, 0.86f, 1);
    p.line(0.08f, y, 0.92f, y, 1);
  }
}

void icon_picture(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.06f, 0.14f, 0.94f, 0.86f, 2);
  p.disc(0.32f, 0.36f, 0.08f * p.w());
  // The ridge starts and ends on the sides of the frame, so it leaves no gaps.
  p.polyline({{0.06f, 0.74f}, {0.38f, 0.5f}, {0.56f, 0.66f}, {0.7f, 0.56f}, {0.94f, 0.78f}});
}

void icon_link(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  // Half the height of a link, which is 0.32 of the icon, so the ends come out nearly
  // semicircular. Rounding gives whole points: 2.56 becomes 3 at a height of 16.
  const float radius = std::round(0.16f * p.h());
  p.rect(0.06f, 0.34f, 0.56f, 0.66f, radius);
  p.rect(0.44f, 0.34f, 0.94f, 0.66f, radius);
}

void icon_page_number(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  p.text("1", 0.34f, 0.5f, 0.74f);
}

void icon_header(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  // The band has the same top corners and radius as the page outline, so its fill does not stick
  // out past the rounding. icon_footer does the same at the bottom.
  p.rect_filled(0.2f, 0.06f, 0.8f, 0.26f, 2);
  for (float y : {0.42f, 0.58f, 0.74f}) p.line(0.3f, y, 0.7f, y);
}

void icon_footer(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  p.rect_filled(0.2f, 0.74f, 0.8f, 0.94f, 2);
  for (float y : {0.26f, 0.42f, 0.58f}) p.line(0.3f, y, 0.7f, y);
}

void icon_date(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.08f, 0.14f, 0.92f, 0.9f, 2);
  p.line(0.08f, 0.34f, 0.92f, 0.34f);
  for (XY d : {XY{0.28f, 0.52f}, XY{0.5f, 0.52f}, XY{0.72f, 0.52f}, XY{0.28f, 0.72f}, XY{0.5f, 0.72f}})
    p.disc(d.x, d.y, 1.2f);
}

void icon_symbol(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen{cv, r, c}.text("\u03A9", 0.85f, 0.5f, 0.5f, true);
}

void icon_watermark(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  // The page is already drawn at this point, so a canvas without a text engine still yields an
  // outline. The letter is laid out by hand because Pen::text has no way to turn it.
  if (!cv.text) return;
  gui::TextFormat f;
  f.family = "ui-bold";
  f.size = 0.5f * p.h();
  f.color = scaled_alpha(c, 0.5f);
  gui::LayoutJob job;
  job.text = "A";
  job.default_format = f;
  auto galley = cv.text->layout(job);
  if (!galley) return;
  // Top-left corner at the outline's centre less 0.32 of its width and 0.12
  // of its height, turned by -0.7 about that corner.
  const ImVec2 centre = p.at(0.5f, 0.5f);
  // The factors 0.6 and 0.88 are the width and height of the page outline. For a 16 by 16 icon at
  // the origin the corner is about (4.9, 6.3).
  const gui::Vec2 corner{centre.x - 0.32f * 0.6f * p.w(), centre.y - 0.12f * 0.88f * p.h()};
  gui::TextDrawOptions o;
  // In radians, about 40 degrees.
  o.angle = -0.7f;
  o.pivot = {0, 0};
  o.pixels_per_point = cv.pixels_per_point;
  gui::draw_galley(cv.dl, *cv.text, *galley, corner, o);
}

void icon_page_colour(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  // The fill has to come before the outline, or it would cover the inner half of the stroke.
  p.rect_filled(0.2f, 0.06f, 0.8f, 0.94f, 2, kPageSample);
  p.page();
}

void icon_page_borders(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  // Turns a fixed inset of 2.5 points into fractions, so the gap between the two frames does not
  // scale: at a width of 16 it is 0.156. The rectangle needs a width and height above zero.
  const float ix = 2.5f / p.w(), iy = 2.5f / p.h();
  p.rect(0.2f + ix, 0.06f + iy, 0.8f - ix, 0.94f - iy, 1, 1);
}

void icon_margins(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.16f, 0.06f, 0.84f, 0.94f, 2);
  // The inner frame is fainter than the sheet: an opaque colour drops to an alpha of 153.
  p.rect(0.3f, 0.2f, 0.7f, 0.8f, 0, 1, scaled_alpha(c, 0.6f));
}

void icon_orientation(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.08f, 0.1f, 0.5f, 0.9f, 2);
  p.rect(0.42f, 0.42f, 0.94f, 0.86f, 2);
}

void icon_paper_size(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  p.line(0.34f, 0.34f, 0.66f, 0.66f);
  p.polyline({{0.34f, 0.48f}, {0.34f, 0.34f}, {0.48f, 0.34f}});
  p.polyline({{0.66f, 0.52f}, {0.66f, 0.66f}, {0.52f, 0.66f}});
}

void icon_toc(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.page();
  for (float y : {0.24f, 0.42f, 0.6f, 0.78f}) {
    p.line(0.28f, y, 0.5f, y);
    // The leader dots have a radius in points, so they keep their size in a larger icon.
    p.disc(0.56f, y, 0.7f);
    p.disc(0.62f, y, 0.7f);
    p.line(0.66f, y, 0.72f, y);
  }
}

void icon_spelling(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.text("ABC", 0.36f, 0.5f, 0.3f);
  p.polyline({{0.4f, 0.75f}, {0.55f, 0.9f}, {0.92f, 0.55f}}, false, 2, kInsertBadge);
}

void icon_word_count(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.text("ABC", 0.36f, 0.5f, 0.28f, true);
  p.text("123", 0.36f, 0.5f, 0.72f, true);
}

void icon_find(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.circle(0.42f, 0.42f, 0.26f * p.w());
  // The ring's edge on the diagonal is at 0.42 + 0.26 * 0.707, about 0.604, so the handle starts
  // just outside it.
  p.line(0.61f, 0.61f, 0.9f, 0.9f);
}

void icon_replace(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.line(0.14f, 0.32f, 0.8f, 0.32f);
  // The upper arrow points right and the lower one left; each head has its middle point on the end
  // of its line.
  p.polyline({{0.66f, 0.18f}, {0.8f, 0.32f}, {0.66f, 0.46f}});
  p.line(0.2f, 0.7f, 0.86f, 0.7f);
  p.polyline({{0.34f, 0.56f}, {0.2f, 0.7f}, {0.34f, 0.84f}});
}

void icon_ruler(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.06f, 0.32f, 0.94f, 0.68f, 1);
  for (int i = 0; i < 5; ++i) {
    const float x = 0.2f + 0.15f * float(i);
    // Ticks at 0.2, 0.35, 0.5, 0.65 and 0.8. The even ones are long, so the row begins and ends
    // with a long tick.
    p.line(x, 0.32f, x, i % 2 == 0 ? 0.52f : 0.44f);
  }
}

void icon_navigation(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.08f, 0.16f, 0.92f, 0.84f, 2);
  p.line(0.38f, 0.16f, 0.38f, 0.84f);
  for (float y : {0.34f, 0.5f, 0.66f}) p.line(0.16f, y, 0.3f, y);
}

void icon_formatting_marks(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen{cv, r, c}.text("\u00B6", 0.95f, 0.5f, 0.5f);
}

void icon_one_page(const IconCanvas& cv, gui::Rect r, gui::Color32 c) { Pen{cv, r, c}.rect(0.24f, 0.06f, 0.76f, 0.94f, 2); }

void icon_page_width(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.rect(0.24f, 0.06f, 0.76f, 0.94f, 2);
  // The arrow reaches past the sheet on both sides, which sets this icon apart from icon_one_page
  // with the same outline.
  p.line(0.04f, 0.5f, 0.96f, 0.5f);
  p.line(0.04f, 0.5f, 0.14f, 0.4f);
  p.line(0.04f, 0.5f, 0.14f, 0.6f);
  p.line(0.96f, 0.5f, 0.86f, 0.4f);
  p.line(0.96f, 0.5f, 0.86f, 0.6f);
}

void icon_appearance(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.circle(0.5f, 0.5f, 0.36f * p.w());
  // The right half disc.
  const ImVec2 m = p.at(0.5f, 0.5f);
  // The arc runs from the top through the right to the bottom. The fill then closes it along the
  // vertical diameter and empties the path, so the next shape starts fresh.
  cv.dl->PathArcTo(m, 0.36f * p.w(), -1.5707964f, 1.5707964f, 16);
  cv.dl->PathFillConvex(c.to_imgui());
}

void icon_table_insert(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  table_grid(p);
  // The disc must follow the grid, whose corner it covers, and come before the white strokes,
  // which it would otherwise hide.
  p.disc(0.78f, 0.8f, 0.2f * p.w(), kInsertBadge);
  p.line(0.78f, 0.7f, 0.78f, 0.9f, 1.6f, kWhite);
  p.line(0.68f, 0.8f, 0.88f, 0.8f, 1.6f, kWhite);
}

void icon_table_delete(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  table_grid(p);
  p.disc(0.78f, 0.8f, 0.2f * p.w(), kDeleteBadge);
  // The cross spans 0.07 either way from the disc's centre at (0.78, 0.8), so it stays inside the
  // radius of 0.2.
  p.line(0.71f, 0.73f, 0.85f, 0.87f, 1.6f, kWhite);
  p.line(0.85f, 0.73f, 0.71f, 0.87f, 1.6f, kWhite);
}

void icon_close_header_footer(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.circle(0.5f, 0.5f, 0.4f * p.w());
  p.line(0.36f, 0.36f, 0.64f, 0.64f);
  p.line(0.64f, 0.36f, 0.36f, 0.64f);
}

void icon_undo(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  // Sweeps 234 degrees clockwise, from just above the left end of the circle over the top to the
  // lower right.
  auto pts = arc_polyline(p, {0.52f, 0.56f}, 0.3f * p.w(), 3.2986722f, 7.3827424f);
  const ImVec2 a = pts.front();
  // The arc's points are already in screen points, so the arrowhead goes to the draw list
  // directly; Pen::line would scale them a second time.
  cv.dl->AddLine(a, {a.x, a.y - 0.26f * p.h()}, p.col(), kIconStroke);
  cv.dl->AddLine(a, {a.x + 0.26f * p.w(), a.y}, p.col(), kIconStroke);
}

void icon_redo(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  // The mirror image of icon_undo: the centre moves from 0.52 to 0.48, the angles fall instead of
  // rising, and the horizontal barb points left.
  auto pts = arc_polyline(p, {0.48f, 0.56f}, 0.3f * p.w(), -0.15707964f, -4.2411504f);
  const ImVec2 a = pts.front();
  cv.dl->AddLine(a, {a.x, a.y - 0.26f * p.h()}, p.col(), kIconStroke);
  cv.dl->AddLine(a, {a.x - 0.26f * p.w(), a.y}, p.col(), kIconStroke);
}

void icon_zoom_in(const IconCanvas& cv, gui::Rect r, gui::Color32 c) {
  Pen p{cv, r, c};
  p.line(0.25f, 0.5f, 0.75f, 0.5f);
  p.line(0.5f, 0.25f, 0.5f, 0.75f);
}

void icon_zoom_out(const IconCanvas& cv, gui::Rect r, gui::Color32 c) { Pen{cv, r, c}.line(0.25f, 0.5f, 0.75f, 0.5f); }

std::span<const NamedIcon> all_icons() {
// Makes the table entry from a single token, so name and function cannot drift apart: icon_cut
// becomes {"icon_cut", &icon_cut}.
#define VANTREL_ICON(name) NamedIcon{#name, &name},
  // Built once on the first call. Being static, it outlives the call, so the returned span stays
  // valid.
  static const NamedIcon icons[] = {VANTREL_ICONS(VANTREL_ICON)};
#undef VANTREL_ICON
  return icons;
}

}  // namespace vantrel_ui
