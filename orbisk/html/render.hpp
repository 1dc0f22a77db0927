#pragma once
// The body renderer: a display model laid out and painted at the reading
// pane's width inside the frame — paragraphs of styled runs with clickable
// links, headings, list items with markers, preformatted boxes, rules,
// pictures and their placeholders, and tables in a grid that scrolls
// sideways when wide; quoted blocks are indented with bars. Pictures come
// from the context's resolver, link clicks go to its sink.
//
// Long bodies: the top-level blocks remember their heights (per message and
// width, in the context's store), and blocks outside the visible part are
// skipped as empty space of that height; only what can be seen is laid out.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "orbisk/html/model.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/text_layout.hpp"
#include "shared/gui/texture.hpp"

namespace orbisk_html {

struct ImageLookup {
  enum class State : std::uint8_t { Ready, Loading, Failed };
  State state = State::Loading;
  gui::TextureHandle texture;  // Ready only
  gui::Vec2 size;              // natural size in px, Ready only
};

struct BodyRenderContext {
  // The picture of an image block; none: no such part, or not allowed.
  std::function<std::optional<ImageLookup>(const ImageSource&)> resolve_image;
  // A click on a link: its target and visible text (empty for a picture).
  std::function<void(const std::string& target, const std::string& text)> open_link;
  // Names the body for widget ids and the height memory; 0: nothing is
  // remembered and every block is laid out.
  gui::Id id;
};

// The colours of the body (straight RGB).
namespace body_colors {
inline constexpr gui::Color32 kText{21, 38, 65, 255};
inline constexpr gui::Color32 kLink{42, 95, 158, 255};
inline constexpr gui::Color32 kCodeFill{244, 241, 234, 255};
inline constexpr gui::Color32 kBorder{229, 223, 210, 255};
inline constexpr gui::Color32 kQuoteBar{158, 182, 211, 255};
inline constexpr gui::Color32 kMarker{92, 107, 131, 255};
inline constexpr gui::Color32 kPlaceholderText{139, 149, 167, 255};
}  // namespace body_colors

// One link of a laid-out paragraph, in character offsets.
struct LinkRange {
  std::string target;
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
  friend bool operator==(const LinkRange&, const LinkRange&) = default;
};

// ---- the parts, each drawn at ImGui's cursor in `width` px ----------------------

void render_body(gui::Frame& ui, const BodyRenderContext& ctx, std::span<const BodyBlock> blocks, float size,
                 float width);
void render_paragraph(gui::Frame& ui, const BodyRenderContext& ctx, const std::vector<InlineRun>& runs, float size,
                      bool bold, BlockAlign align, float width);
void render_list_item(gui::Frame& ui, const BodyRenderContext& ctx, const BodyBlock::ListItem& item, float size,
                      float width);
void render_image(gui::Frame& ui, const BodyRenderContext& ctx, const BodyBlock::Image& image, float width);
void paint_image_placeholder(gui::Frame& ui, std::optional<float> w, std::optional<float> h, std::string_view text,
                             float width);
void render_table(gui::Frame& ui, const BodyRenderContext& ctx, const BodyBlock::Table& table, float size,
                  float width);
// A copy whose paragraph runs are all bold (header cells).
BodyBlock embolden_block(const BodyBlock& block);

// ---- pieces, for tests ----------------------------------------------------------

// The pixel size of a run: its own size scaled to the body, 11..30, and in
// a bold (heading) paragraph never under the body size.
float run_pixel_size(const InlineRun& run, float size, bool bold_paragraph);
// The paragraph's text job and its link ranges (neighbouring runs with one
// target form one range).
gui::LayoutJob paragraph_job(const std::vector<InlineRun>& runs, float size, bool bold, BlockAlign align,
                             float width, std::vector<LinkRange>* links = nullptr);
// The range hit at a character index (start <= i < end, or i == end).
std::optional<std::size_t> link_at(const std::vector<LinkRange>& links, std::size_t index);
// Size of a ready picture: attributes first, scaled down to `available`.
gui::Vec2 image_display_size(gui::Vec2 natural, std::optional<float> w, std::optional<float> h, float available);
// Size of a placeholder box.
gui::Vec2 placeholder_size(std::optional<float> w, std::optional<float> h, float available);
// Left indentation of a list item (rounded to 1/32 px).
float list_indent(std::uint8_t level);
// Grid columns of a table (a span of 0 counts 1) and the column width.
std::size_t table_columns(const BodyBlock::Table& table);
float table_column_width(std::size_t columns, float available);

}  // namespace orbisk_html
