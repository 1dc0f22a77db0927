#pragma once
// Text bodies laid out for the PDF: a face for every run (theme tokens,
// installed families, look-alikes), every character measured in its face
// (character map and advance), bullet and numbering labels, line breaking,
// alignment and line stacking. Right-to-left stretches (Hebrew, Arabic) are
// shaped by HarfBuzz in their direction and set in visual order; other text
// is not shaped. Nothing is drawn here (text_draw.hpp puts the result on
// the page).
//
// Lengths in points, y down; a layout starts at (0, 0) with the first line's
// top at y = 0. One cache serves one export on one thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/model/fonts.hpp"
#include "lumivo/pdf/font_faces.hpp"

struct hb_font_t;

namespace lumivo_pdf {

struct PdfDrawContext;

using lumivo_model::ResolvedFont;

// Decoration and extent values of a face in em (font size 1), y down.
struct FontMetrics {
  float underline_offset = 0.1f;  // positive: below the baseline
  float underline_thickness = 0.05f;
  float strikeout_offset = -0.3f;  // negative: above the baseline
  float strikeout_thickness = 0.05f;
  float ascent = 0.8f;   // above the baseline, positive
  float descent = 0.2f;  // below the baseline, positive
};

// A glyph of a face and its advance at 1 em.
struct GlyphAdvance {
  uint32_t glyph = 0;
  float advance = 0.5f;
};

// One glyph of text shaped right to left, at 1 em: `cluster` is the index
// of the first character it stands for, the offsets move it from its pen
// position (y up).
struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;
  float advance = 0;
  float x_offset = 0, y_offset = 0;
};

// Fonts, face metrics and glyph advances, each looked up once per export.
class TextMeasureCache {
 public:
  using Resolver = std::function<std::optional<ResolvedFont>(std::string_view family, bool bold, bool italic)>;
  using CharResolver = std::function<std::optional<ResolvedFont>(char32_t c, bool bold, bool italic)>;

  // Over the catalogue through resolve_font_family and
  // resolve_font_for_character; the catalogue must outlive the cache.
  explicit TextMeasureCache(const lumivo_model::FontCatalog& catalog);
  explicit TextMeasureCache(Resolver resolver, CharResolver for_char = {})
      : resolver_(std::move(resolver)), char_resolver_(std::move(for_char)) {}

  // The face for a family and style; a failed lookup stays failed.
  std::optional<ResolvedFont> font(std::string_view family, bool bold, bool italic);
  // The face that draws `c` where a run's own face lacks it, as the screen
  // picks it; null when none has it. The face lives as long as the cache.
  const ResolvedFont* fallback(char32_t c, bool bold, bool italic);
  FontMetrics metrics(const ResolvedFont& font);
  GlyphAdvance glyph(const ResolvedFont& font, char32_t c);
  // `text` shaped right to left in the face, glyphs in visual order (left
  // to right); empty when the face cannot be read.
  std::vector<ShapedGlyph> shape_right_to_left(const ResolvedFont& font, std::u32string_view text);

 private:
  struct FaceKey {
    const void* data = nullptr;  // identity of the shared font bytes
    uint32_t index = 0;
    bool operator==(const FaceKey&) const = default;
  };
  struct FaceKeyHash {
    size_t operator()(const FaceKey& k) const {
      return std::hash<const void*>()(k.data) ^ (std::hash<uint32_t>()(k.index) * 0x9E3779B97F4A7C15ull);
    }
  };
  struct GlyphKey {
    const void* data = nullptr;
    uint32_t index = 0;
    char32_t c = 0;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
      return FaceKeyHash()({k.data, k.index}) ^ (std::hash<char32_t>()(k.c) * 0xC2B2AE3D27D4EB4Full);
    }
  };

  // The readable face, opened once; null when it cannot be read.
  FtFace* reader(const ResolvedFont& font);

  Resolver resolver_;
  CharResolver char_resolver_;
  std::map<std::tuple<std::string, bool, bool>, std::optional<ResolvedFont>, std::less<>> fonts_;
  std::map<std::tuple<char32_t, bool, bool>, std::optional<ResolvedFont>> fallbacks_;
  std::unordered_map<FaceKey, FontMetrics, FaceKeyHash> metrics_;
  std::unordered_map<GlyphKey, GlyphAdvance, GlyphKeyHash> glyphs_;
  std::unordered_map<FaceKey, FtFace, FaceKeyHash> faces_;
  std::unordered_map<FaceKey, std::shared_ptr<hb_font_t>, FaceKeyHash> shapers_;  // null: unreadable
};

using lumivo_model::Rgba;

// A run style resolved for drawing.
struct TextStyle {
  std::optional<ResolvedFont> font;
  std::optional<std::string> link;
  FontMetrics metrics;
  float size = 18;       // after clamping and the autofit scale; sets line heights
  float draw_size = 18;  // two thirds of size for raised or lowered text
  float baseline_shift = 0;  // y down
  float spacing = 0;         // extra advance after every character
  Rgba color;
  std::optional<Rgba> highlight;
  bool underline = false;
  bool strike = false;
};

// Glyphs lie from the left; a right-to-left run's text follows its glyphs
// (backwards from reading order), and glyphs of one cluster share its range.
struct PlacedGlyph {
  uint32_t start = 0, end = 0;  // byte range of its character (or cluster) in the run text
  uint32_t glyph = 0;
  float advance = 0;  // points, character spacing included
};

// Where a shaped glyph lies from its pen position, points, y down (marks).
struct GlyphOffset {
  float dx = 0, dy = 0;
};

struct Decoration {
  float offset = 0;  // from the run's baseline, y down
  float thickness = 0;
};

// One stretch of a line in one style.
struct GlyphRun {
  std::string text;
  std::vector<PlacedGlyph> glyphs;
  // Shaped (right-to-left) runs: one per glyph; none for other runs.
  std::vector<GlyphOffset> offsets;
  std::optional<ResolvedFont> font;
  std::optional<std::string> link;
  float size = 0;      // the style's draw size
  float x = 0;         // left edge
  float baseline = 0;  // absolute y, the style's shift included
  float width = 0;     // sum of the glyph advances
  Rgba color;
  std::optional<Rgba> highlight;
  std::optional<Decoration> underline;
  std::optional<Decoration> strike;
  float ascent = 0, descent = 0;
};

struct LayoutLine {
  std::vector<GlyphRun> runs;  // the bullet first when there is one
  float top = 0;
  float height = 0;
  float baseline = 0;
  float width = 0;  // without trailing blanks; 0 for an empty paragraph
};

struct TextLayout {
  std::vector<LayoutLine> lines;
  float height = 0;  // below the last paragraph, its space after included
};

// Lays a body out at `width` (the text rectangle's width; not finite counts
// as 0). `slide_number` (1-based, in the whole deck) fills slide-number
// fields.
TextLayout layout_text(const lumivo_model::TextBody& body, float width, const lumivo_model::Theme& theme,
                       uint64_t slide_number, TextMeasureCache& cache);

// A plain label in the theme's body font, unwrapped at width 0, in `style`
// (an unset size is 10 pt, an unset colour Dk1): Center centres each line on
// x = 0 and Right ends it there.
TextLayout layout_label(PdfDrawContext& ctx, std::string_view text, lumivo_model::RunStyle style,
                        lumivo_model::Align align);

// The largest line width; 0 without lines; NaN widths are skipped.
float widest_line(const TextLayout& layout);

TextStyle resolve_text_style(const lumivo_model::RunStyle& style, const lumivo_model::Theme& theme, float scale,
                             TextMeasureCache& cache);

}  // namespace lumivo_pdf
