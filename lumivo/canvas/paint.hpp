#pragma once
// The slide painter: one slide of the model as drawing commands at any
// position and scale, every frame. The canvas, the navigator's thumbnails,
// design previews, the slide show and the presenter view all paint through
// paint_slide. Nothing is kept between frames except what the picture cache
// holds (decoded pictures, gradient textures, tessellations).
//
// Entry points for the app shell:
//   paint_slide            one slide into a SlidePaint (canvas: show_prompts on)
//   paint_slide_thumbnail  a slide fitted into a rectangle, for lists of slides
//
// [SECTION] painting      paint_slide, paint_shape, paint_shadow, paint_picture
// [SECTION] text          layout_text_in_rect, paint_text_in_rect, text_edit_layout
// [SECTION] thumbnails    fit_slide, paint_slide_thumbnail

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lumivo/canvas/text_layout.hpp"
#include "lumivo/canvas/xform.hpp"
#include "lumivo/model/deck.hpp"

namespace lumivo_canvas {

// ============================================================================
// [SECTION] painting
// ============================================================================

// Called once per visible top-level shape, in z-order, with the shape's id;
// its answer animates the shape (identity for everyone but the show).
using ShapeStates = std::function<AnimState(std::uint64_t)>;

// Background (over white when it is not opaque), the layout's decorations,
// then the slide's visible shapes from back to front.
void paint_slide(const SlidePaint& paint, const lumivo_model::Slide& slide, const ShapeStates& states);
// The same with every shape unanimated.
void paint_slide(const SlidePaint& paint, const lumivo_model::Slide& slide);

// One shape and, for a group, its members (to the model's group depth).
void paint_shape(const SlidePaint& paint, const lumivo_model::Shape& shape, const AnimState& state);
void paint_shadow(const SlidePaint& paint, const lumivo_model::Shape& shape, const ShapeXform& xf, float opacity);
// The picture stretched over the frame with `crop` (left, top, right, bottom
// fractions) cut away; a grey rectangle when the picture cannot be shown.
void paint_picture(const SlidePaint& paint, const ShapeXform& xf, std::string_view media,
                   const std::array<float, 4>& crop, float opacity, const lumivo_model::Adjust& adjust);

// The prompt an empty placeholder of this kind shows, translated.
std::string placeholder_prompt(const CanvasHost& host, lumivo_model::PhKind kind);

// ============================================================================
// [SECTION] text
// ============================================================================

// The body laid out for a text rectangle `width` by `height` points; with
// `fit`, text that shrinks on overflow and runs past the rectangle at its
// stored scale is laid out smaller until it fits, as it is painted.
std::shared_ptr<const TextLayout> layout_text_in_rect(const SlidePaint& paint, const lumivo_model::TextBody& body,
                                                      float width, float height,
                                                      const std::optional<std::string>& prompt, bool fit = true);
// The body in the text rectangle (relative to the frame, points), anchored
// and turned with the shape; text is never mirrored.
void paint_text_in_rect(const SlidePaint& paint, const lumivo_model::TextBody& body, const ShapeXform& xf,
                        lumivo_model::Rect text_rect, float opacity, const std::optional<std::string>& prompt);

// A table cell by row and column.
struct CellIndex {
  std::uint64_t row = 0;
  std::uint64_t col = 0;
  friend bool operator==(const CellIndex&, const CellIndex&) = default;
};

// The laid-out text of an edited shape or cell and where it lies.
struct TextEditLayout {
  std::shared_ptr<const TextLayout> text;  // never null
  gui::Vec2 frame_pos, frame_size;          // slide points
  gui::Vec2 text_rect_pos, text_rect_size;  // relative to the frame, points
  gui::Vec2 text_origin;                    // pixels from the unrotated frame's top-left
  float rotation = 0;                       // degrees (0 for cells)
  gui::Vec2 origin;
  float scale = 1;

  // A screen point in the layout's pixel space (where caret_index_at asks).
  gui::Vec2 point_from_screen(gui::Vec2 screen) const;
};

// None for a shape without text and for a cell that does not exist or is
// covered by a merge; a cell on a shape that is no table means its own text.
std::optional<TextEditLayout> text_edit_layout(const SlidePaint& paint, const lumivo_model::Shape& shape,
                                               std::optional<CellIndex> cell, bool fit = true);
// Corners (x0,y0), (x1,y0), (x1,y1), (x0,y1) of a layout rectangle on screen.
std::array<gui::Vec2, 4> text_edit_quad(const TextEditLayout& layout, gui::Rect rect);


// ============================================================================
// [SECTION] thumbnails
// ============================================================================

// The largest slide rectangle of the deck's proportions centred in `area`.
gui::Rect fit_slide(const lumivo_model::Deck& deck, gui::Rect area);

// A slide as the navigator and the start screen show it: fitted into
// `area`, no prompts, unanimated, clipped to the slide. An index past the
// end paints nothing.
void paint_slide_thumbnail(ImDrawList* painter, gui::Context& ctx, CanvasHost& host, PictureCache& pictures,
                           const lumivo_model::Deck& deck, std::size_t slide_index, gui::Rect area,
                           float pixels_per_point = 1);

}  // namespace lumivo_canvas
