#pragma once
// The drawing context of one export, handed by reference to every drawing
// function, and the small surface vocabulary they share: affine transforms,
// checked paths, strokes, and scopes that push a transform, clip or state on
// the cairo PDF surface and keep the context's transform in step.
//
// Page coordinates: points, origin at the page's top-left corner, y down
// (cairo's PDF surface uses the same space, so the context's transform equals
// cairo's current matrix while a page is drawn).

#include <cairo.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/fonts.hpp"
#include "lumivo/model/geom.hpp"
#include "lumivo/pdf/font_faces.hpp"
#include "lumivo/pdf/text_layout.hpp"

namespace lumivo_pdf {

// x' = sx x + kx y + tx, y' = ky x + sy y + ty.
struct Affine {
  float sx = 1, ky = 0, kx = 0, sy = 1, tx = 0, ty = 0;

  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(float x, float y) { return {x, 0, 0, y, 0, 0}; }
  // Positive angles turn clockwise on the y-down page.
  static Affine rotate_radians(float a);
  // This after `inner`: the result maps p to this(inner(p)).
  Affine then_after(const Affine& inner) const;
  lumivo_model::Point apply(lumivo_model::Point p) const;
  bool is_finite() const;
  cairo_matrix_t to_cairo() const;
  bool operator==(const Affine&) const = default;
};

// A link area waiting for its page's annotations: corners in page
// coordinates (bottom-left, bottom-right, top-right, top-left of the box).
struct PendingLink {
  std::array<lumivo_model::Point, 4> corners;
  std::string target;
};

// A picture in the PDF writer: the cairo surface the pages paint from and its
// pixel size. Every surface made for one picture carries the same unique id,
// by which the writer embeds the picture once however often it is made.
struct PdfImage {
  std::shared_ptr<cairo_surface_t> surface;  // null while the pixels are given up
  uint32_t width = 0, height = 0;
  std::string unique_id;
  size_t pixel_bytes = 0;  // decoded pixels held by the surface
  uint64_t last_use = 0;
};

// Pictures of one export by cache key; failures are kept as empty entries.
// Decoded pixels stay up to a budget; past it the least recently used give
// theirs up and are decoded again when a later page shows them (the writer
// has already embedded them and only needs the surface for that page).
struct PictureCache {
  std::map<std::string, std::optional<PdfImage>, std::less<>> entries;
  size_t resident_bytes = 0;
  size_t budget = 256u << 20;
  uint64_t clock = 0;
};

struct PdfDrawContext {
  std::vector<PendingLink> pending_links;  // emptied after every page
  const lumivo_model::Deck* deck = nullptr;
  TextMeasureCache measure;
  // (font bytes identity, face index) -> PDF font; null when refused.
  std::map<std::pair<const void*, uint32_t>, PdfFont> fonts;
  PictureCache pictures;
  uint64_t slide_number = 1;  // 1-based in the whole deck
  // The design's text colour on the slide's background (chart texts).
  lumivo_model::Slot text_slot = lumivo_model::Slot::Dk1;
  Affine transform;
  float opacity = 1;
  bool fallback = false;  // text as outlines, every picture decoded

  const lumivo_model::Theme& theme() const { return deck->theme; }
};

// The catalogue and the deck must outlive the context.
PdfDrawContext pdf_draw_context(const lumivo_model::Deck& deck, const lumivo_model::FontCatalog& catalog,
                                bool fallback);

// Records a link over the box (in the current drawing space) when the target
// contains a colon.
void register_link(PdfDrawContext& ctx, float x, float y, float w, float h, std::string_view target);

// Not finite counts as 1; otherwise clamped to 0..1.
float clamp_opacity(float v);

// ---------------------------------------------------------------------------
// Surface vocabulary

// A path for the writer. Points that are not finite make it unusable, as does
// having fewer than two points; such a path is never handed to cairo.
class PdfPath {
 public:
  void move_to(float x, float y);
  void line_to(float x, float y);
  void cubic_to(float x1, float y1, float x2, float y2, float x, float y);
  void close();
  bool usable() const { return finite_ && points_ >= 2; }
  void append_to(cairo_t* cr) const;

 private:
  enum class Op : uint8_t { Move, Line, Cubic, Close };
  std::vector<Op> ops_;
  std::vector<double> xy_;
  size_t points_ = 0;
  bool finite_ = true;
  bool open_ = false;  // a sub-path has been started
};

// The closed rectangle (x, y) - (x + w, y + h).
PdfPath rect_path(float x, float y, float w, float h);

struct Stroke {
  uint8_t r = 0, g = 0, b = 0;
  float width = 1;
  float miter_limit = 10;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  float opacity = 1;
  std::vector<double> dash;  // lengths in points, offset 0
};

// Fills with an RGB colour at an opacity (non-zero rule); no stroke.
void fill_path(cairo_t* cr, const PdfPath& path, uint8_t r, uint8_t g, uint8_t b, float opacity);
// Fills with a pattern, the whole fill at `opacity`.
void fill_path_with(cairo_t* cr, const PdfPath& path, cairo_pattern_t* pattern, float opacity);
void stroke_path(cairo_t* cr, const PdfPath& path, const Stroke& stroke);

// Pushes a transform on the surface and multiplies it into the context's
// transform; both are restored when the scope ends. A transform that is not
// finite is not pushed (nothing drawn inside may then reach the page, see
// `active`).
class TransformScope {
 public:
  TransformScope(PdfDrawContext& ctx, cairo_t* cr, const Affine& t);
  ~TransformScope();
  TransformScope(const TransformScope&) = delete;
  TransformScope& operator=(const TransformScope&) = delete;
  bool active() const { return active_; }

 private:
  PdfDrawContext& ctx_;
  cairo_t* cr_;
  Affine saved_;
  bool active_ = false;
};

// Pushes a clip path (non-zero rule) until the scope ends; an unusable path
// clips everything away.
class ClipScope {
 public:
  ClipScope(cairo_t* cr, const PdfPath& path);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
  bool active() const { return usable_; }

 private:
  cairo_t* cr_;
  bool usable_;
};

}  // namespace lumivo_pdf
