#pragma once
// Text bodies laid out for one scale: one toolkit galley per paragraph, an
// optional bullet or number label beside it, the placeholder prompt, and the
// geometry queries the caret and the selection need. Everything is in pixels
// of the surface drawn (points times the caller's scale); placing the text
// rectangle, the insets and the vertical anchor is the caller's job
// (layout_text_in_rect and text_edit_layout in paint.hpp).
//
// Character positions count the model's characters with one separator
// between paragraphs, as TextBody does; a slide-number field shows other
// characters than the model holds, so the queries map model positions to
// shown ones through the paragraph's spans and back.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumivo/canvas/host.hpp"
#include "lumivo/model/deck.hpp"
#include "shared/gui/text_layout.hpp"

namespace gui {
class Context;
}

namespace lumivo_canvas {

// A body of up to this many characters is laid out whole wherever its box
// shows it; a longer one only about what can show (TextLayoutParams).
inline constexpr std::uint64_t kLaidWholeChars = 1 << 16;

struct TextLayoutParams {
  const lumivo_model::Theme* theme = nullptr;  // theme slots and font tokens; required
  std::uint64_t slide_number = 1;             // shown by "‹#›" runs
  std::optional<std::string> prompt;          // shown while no run has text
  float scale = 1;                            // pixels per point
  // What can show of a body too long to lay out whole every frame, pixels
  // from the top of its box: paragraphs outside [shown_from, shown_to] are
  // counted, not laid out, their heights estimated from their length. The
  // text's top lies `anchor` (0 top, 0.5 middle, 1 bottom) times (`room`
  // less the text's height) below the box's top, so a text anchored lower
  // shows its middle or its end.
  float shown_from = -std::numeric_limits<float>::infinity();
  float shown_to = std::numeric_limits<float>::infinity();
  float anchor = 0;
  float room = 0;
  // The shrink-on-overflow scale to lay out at instead of the body's own.
  std::optional<float> shrink;
};

// A stretch of a paragraph that shows another number of characters than
// the model holds there (a slide number's digits for "‹#›", capitals that
// grow): model positions inside it stand at its edges on the screen.
struct ShownSpan {
  std::uint64_t model = 0, model_len = 0;  // characters of the paragraph
  std::uint64_t shown = 0, shown_len = 0;  // characters of its galley
};

struct ParaLayout {
  std::shared_ptr<const gui::Galley> text;    // origin = the paragraph's origin
  std::vector<ShownSpan> spans;               // in order; none: one model character per shown one
  std::uint64_t start = 0;                    // first character's position in the body
  std::uint64_t len = 0;                      // characters in the model's runs
  std::shared_ptr<const gui::Galley> bullet;  // label, when the paragraph has one
  float bullet_x = 0;                         // label origin x, pixels
  float x = 0, y = 0;                         // origin of `text` from the body's text origin
};

struct TextLayout {
  std::vector<ParaLayout> paras;
  float height = 0;  // pixels, the last paragraph's space after included
};

// The style with every unset field from the default run style: "+mn-lt",
// 18 pt.
lumivo_model::RunStyle default_run_style(const lumivo_model::RunStyle& style);

// The toolkit character format of a run at `scale` pixels per point, with
// the autofit `font_scale` and the paragraph's `line_spacing` factor.
gui::TextFormat run_text_format(CanvasHost& host, gui::Context& ctx, const lumivo_model::RunStyle& style,
                                const lumivo_model::Theme& theme, float scale, float font_scale, float line_spacing);

// Lays the body out; `wrap_width` (pixels) is the width the text may use.
TextLayout layout_text_body(gui::Context& ctx, CanvasHost& host, const lumivo_model::TextBody& body,
                            float wrap_width, const TextLayoutParams& params);

// Layouts of text bodies shared by the canvas, the caret, the selection and
// the thumbnails within one frame: a body of megabytes is laid out once a
// frame, not once for each use. An entry serves the same body as it stands (its address, its
// paragraphs' storage and count, the model's text stamp) at the same width,
// parameters and fonts; a new pass drops them all.
class TextLayoutCache {
 public:
  std::shared_ptr<const TextLayout> layout(gui::Context& ctx, CanvasHost& host, const lumivo_model::TextBody& body,
                                           float wrap_width, const TextLayoutParams& params);

 private:
  struct Key {
    const void* ctx = nullptr;
    const void* host = nullptr;
    const lumivo_model::TextBody* body = nullptr;
    const lumivo_model::Para* paras = nullptr;
    std::size_t count = 0;
    std::uint64_t stamp = 0;
    std::uint64_t fonts = 0;  // the fonts' generation
    float wrap_width = 0, scale = 0, shown_from = 0, shown_to = 0, anchor = 0, room = 0, body_scale = 0;
    std::optional<float> shrink;
    lumivo_model::Autofit autofit = lumivo_model::Autofit::None;
    bool wrap = true;
    const lumivo_model::Theme* theme = nullptr;
    std::uint64_t slide_number = 0;
    std::optional<std::string> prompt;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    std::shared_ptr<const TextLayout> layout;
    std::uint64_t used = 0;  // the pass that last asked for it
  };
  std::vector<Entry> entries_;
  std::uint64_t pass_ = 0;
};

// The character position under a point of the layout's pixel space.
std::uint64_t caret_index_at(const TextLayout& layout, gui::Vec2 point);
// The caret's rectangle (zero width, the row's height); (0,0)-(1,16) for an
// empty layout.
gui::Rect caret_rect_at(const TextLayout& layout, std::uint64_t index);
// First (end false) or last (end true) position of the caret's visual row.
std::uint64_t row_edge_index(const TextLayout& layout, std::uint64_t caret, bool end);
// The position on the visual row below (down) or above, at the caret's x.
std::uint64_t vertical_caret_index(const TextLayout& layout, std::uint64_t caret, bool down);
// Highlight rectangles of [a, b), one per touched row; a selected paragraph
// break adds 5 pixels at its row's end.
std::vector<gui::Rect> selection_rects(const TextLayout& layout, std::uint64_t a, std::uint64_t b);

}  // namespace lumivo_canvas
