#pragma once
// Rich text layout: a job of sections (each with its own format) is shaped
// with HarfBuzz, broken into rows at ICU line-break opportunities for a
// width, and aligned. The result (a Galley) answers where rows, glyphs and
// carets are and which character lies nearest a point. Positions count
// Unicode scalar values of the job's text; carets stop at grapheme clusters.
// Paragraphs run left to right; right-to-left stretches inside them (Hebrew,
// Arabic) are shaped in their direction and their glyphs set in visual
// order by the Unicode bidirectional algorithm, while carets, selections and
// hit tests keep the text's logical order, left to right.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/gui/fonts.hpp"
#include "shared/gui/types.hpp"
#include "shared/platform/edit_text.hpp"

namespace gui {

enum class Align : std::uint8_t { Left, Center, Right, Justify };
// Where a row's glyphs sit when the row is taller than they are.
enum class VAlign : std::uint8_t { Center, Top, Bottom };

struct TextFormat {
  std::string family = "sans";
  float size = 14;  // pixels (points on screen before zoom)
  Color32 color{0, 0, 0, 255};
  std::optional<Color32> background{};
  float letter_spacing = 0;  // pixels added after each character
  bool kerning = true;       // the font's own kerning of letter pairs
  float line_height = 1;     // multiple of the font's own line height
  float line_height_px = 0;  // when > 0: the row height in pixels instead
  VAlign valign = VAlign::Center;
  // True: this section's glyphs sit by their own `valign` in the row (Top at
  // the row's top, Bottom at its bottom) instead of on the row's common
  // baseline, as small raised or lowered text does; the row's own alignment
  // then comes from its other sections.
  bool own_valign = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  float underline_width = 0;  // 0: the font's own thickness
  std::optional<Color32> underline_color{};  // default: the text colour
  float strike_width = 0;
  std::optional<Color32> strike_color{};
  float baseline_offset = 0;  // pixels, positive raises (superscript)
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};


// Line spacing of word processors laid over the rows' own heights.
enum class RowSpacing : std::uint8_t {
  Natural,  // each row as high as its text asks
  Exact,    // every row `row_spacing` pixels high, its baseline at 80 % of that
  AtLeast,  // a row lower than `row_spacing` pixels grows to it, the room above its text
  // Every row `row_spacing` times its own height (a factor below 1 shrinks):
  // the first row's baseline moves up in proportion, later rows keep their
  // text on the row's bottom and lose the room at its top.
  Scaled,
};

struct LayoutSection {
  std::size_t byte_start = 0;  // into LayoutJob::text
  std::size_t byte_end = 0;
  TextFormat format;
  // Pixels of empty space before the section's first character (a first-line
  // indent, a tab gap at the start of a paragraph). The caret before that
  // character stands after the space.
  float leading_space = 0;
  // Set: every character of the section is an inline box of this width
  // (a picture in running text); it gets no glyph and no letter spacing, and
  // its row is as high as the format's line height.
  std::optional<float> box_width{};
  friend bool operator==(const LayoutSection&, const LayoutSection&) = default;
};

struct LayoutJob {
  // A key edited into a long job's text moves the bytes on its shorter side.
  platform::EditText text;
  std::vector<LayoutSection> sections;  // uncovered text uses `default_format`
  TextFormat default_format;
  float wrap_width = std::numeric_limits<float>::infinity();  // <= 0 or infinite: no wrapping
  Align align = Align::Left;
  bool elide = false;  // one line: cut to `wrap_width` and end with "…"
  // Centred rows are centred on x = 0 and right-aligned rows end there,
  // instead of both lying inside 0..wrap width.
  bool align_about_origin = false;
  // Justified rows that end in a line break are spread too, as word
  // processors do; otherwise only rows the wrapping ended are.
  bool justify_broken_rows = false;
  // The first row is at least this high (an empty paragraph keeps the height
  // its format asks for).
  float first_row_min_height = 0;
  // False: spaces and tabs leave a row's height to its other characters, as
  // word processors lay out Word files; a row of nothing else keeps theirs.
  bool blanks_raise_rows = true;
  // True: a tab that starts where the wrap width ends begins the next row,
  // as word processors lay out Word files; otherwise it hangs past the edge.
  bool tabs_at_edge_wrap = false;
  // True: italic text that ends the paragraph or comes before a line break
  // fits its row only with a twelfth of its font's height to spare before
  // the wrap width, room LibreOffice keeps for the slant in Word files.
  bool italics_keep_room = false;
  // True: a row whose formats give a line height in pixels is that high even
  // where its glyphs are taller (slide text set at 80 % line spacing);
  // otherwise a row is never lower than its glyphs.
  bool rows_below_glyphs = false;
  RowSpacing row_rule = RowSpacing::Natural;
  float row_spacing = 0;  // pixels, or the factor of Scaled
  // Advance of a tab character in pixels; none: four spaces of its font.
  std::optional<float> tab_advance{};
  // Pixels added to single characters' advances, as letter spacing is, by
  // character index rising: the gaps that move tabs to their stops, without
  // a section of their own for each tab.
  struct ExtraAdvance {
    std::uint32_t index = 0;
    float pixels = 0;
    friend bool operator==(const ExtraAdvance&, const ExtraAdvance&) = default;
  };
  std::vector<ExtraAdvance> extra_advances;

  void append(std::string_view text, const TextFormat& format);
  // This job with another text, without copying its own (megabytes, maybe).
  LayoutJob with_text(std::string text) const;
  friend bool operator==(const LayoutJob&, const LayoutJob&) = default;
  std::uint64_t hash() const;
};

// A galley holds one per glyph, so it is kept to 32 bytes.
struct PlacedGlyph {
  const FontFace* face = nullptr;
  Vec2 pos;           // pen position on the baseline, galley coordinates
  float size = 0;     // pixels
  Color32 color;
  std::uint32_t char_index = 0;  // first character of its cluster
  std::uint32_t glyph_id : 30 = 0;  // fonts have at most 65,535 glyphs
  bool synthetic_bold : 1 = false;
  bool synthetic_italic : 1 = false;
};
static_assert(sizeof(PlacedGlyph) <= 32);

struct TextDecoration {
  Rect rect;
  Color32 color;
  enum class Kind : std::uint8_t { Background, Underline, Strikethrough } kind;
};

struct GalleyRow {
  Rect rect;                // galley coordinates; x covers the laid-out characters
  float baseline = 0;       // y of the baseline
  std::size_t char_start = 0;
  std::size_t char_end = 0;  // exclusive; a closing line feed is not part of the row
  bool ends_with_newline = false;
  std::vector<float> carets;  // x of each position char_start..char_end, in logical order
  std::vector<PlacedGlyph> glyphs;

  // The x of position char_start + k; a row that holds no positions (a text
  // field's line still waiting for its layout) has them all at its start.
  float caret_x(std::size_t k) const {
    return k < carets.size() ? carets[k] : carets.empty() ? rect.min.x : carets.back();
  }
};

// Rows of a galley as they were laid out before an edit, past the edit's
// reach (relayout_edit): the text they show has only moved.
struct KeptRows {
  std::vector<GalleyRow> rows;               // from Galley::Kept::row on
  std::vector<TextDecoration> decorations;  // from Galley::Kept::decoration on
  std::size_t first_char = 0;               // where the rows start
  std::vector<bool> stops;                  // caret_stop of first_char at stops_at, and on
  std::size_t stops_at = 0;
  float width = 0;                          // the galley's then
};

struct Galley {
  std::vector<GalleyRow> rows;
  std::vector<TextDecoration> decorations;
  Vec2 size;                 // width of the widest row (or the wrap width), total height
  std::size_t char_count = 0;
  std::vector<bool> caret_stop;  // per position 0..char_count: a grapheme boundary
  bool elided = false;
  std::string text;          // the laid-out text (with "…" when elided)
  // Rows that come after those laid out so far, as an edit left them:
  // extend_layout takes them back, moved down and along, instead of laying
  // out their text again. Shared by copies of the galley.
  struct Kept {
    std::shared_ptr<const KeptRows> rows;
    std::size_t row = 0, decoration = 0;  // the first not yet taken back
  };
  std::vector<Kept> kept;    // in text order
  // Rows an edit dropped by the hundred thousand: their carets and glyphs
  // take tens of milliseconds to free, so a few hundred go with each part
  // laid out after (extend_layout); on another thread, freeing them holds
  // up this one's allocations. Not what the galley shows: a copy has none.
  struct Dropped {
    std::vector<std::vector<GalleyRow>> lists;
    Dropped() = default;
    Dropped(const Dropped&) {}
    Dropped(Dropped&&) noexcept = default;
    Dropped& operator=(const Dropped&) { return *this; }
    Dropped& operator=(Dropped&&) noexcept = default;
  };
  Dropped dropped;

  // The row that shows `index`; at a soft wrap the caret goes to the next row.
  std::size_t row_of(std::size_t index) const;
  // A zero-width rectangle as high as the row, at the caret position.
  Rect caret_rect(std::size_t index) const;
  // The caret position nearest to `p` (galley coordinates).
  std::size_t char_at(Vec2 p) const;
  // Rectangles covering the characters in [a, b).
  std::vector<Rect> selection_rects(std::size_t a, std::size_t b) const;
  std::size_t row_start(std::size_t index) const { return rows.empty() ? 0 : rows[row_of(index)].char_start; }
  std::size_t row_end(std::size_t index) const { return rows.empty() ? 0 : rows[row_of(index)].char_end; }
  // The position in the row above or below `index` nearest to its x; the
  // text's start or end when there is no such row.
  std::size_t char_above(std::size_t index) const;
  std::size_t char_below(std::size_t index) const;
};

Galley layout(FontSystem& fonts, const LayoutJob& job);

// What a second layout of a job adds to it: extra advances (as the job's
// own), and room before characters (as a section's leading space).
struct LayoutAdditions {
  std::vector<LayoutJob::ExtraAdvance> advances;
  std::vector<LayoutJob::ExtraAdvance> spaces_before;
};
// The job laid out, and laid out again with what `again` adds after seeing
// the first galley (tab gaps found from where the tabs landed): the second
// galley is the job's with those additions, for one shaping of the text.
// Room goes only before characters that start a shaped run (after a tab).
std::pair<Galley, Galley> layout_twice(FontSystem& fonts, const LayoutJob& job,
                                       const std::function<LayoutAdditions(const Galley&)>& again);

// Long texts a part at a time, for jobs that wrap, do not elide and have no
// extra advances: a paragraph of megabytes is laid out a few thousand
// characters at a time between frames, and an edit in it lays out again
// only the rows it reaches. Rows come out as layout_in_parts gives them,
// the same as `layout` but where the shaper would have cut a long run
// (kerning between a space and the letter after it).
enum class PartLayout : std::uint8_t {
  More,         // rows were added; more of the text is still to come
  Done,         // the galley holds the whole text
  Unsupported,  // not for this job (right-to-left text among others): lay it out whole
};
// Lays out at least `chars` more characters of the job's text after the
// rows `g` already holds from earlier calls with the same job (none at
// first), appending whole rows. While More, `g` holds the text of its rows
// only (`text`, `char_count` and `caret_stop` end where its last row ends).
PartLayout extend_layout(FontSystem& fonts, const LayoutJob& job, Galley& g, std::size_t chars);
// The whole text through extend_layout (`layout` where that cannot be).
Galley layout_in_parts(FontSystem& fonts, const LayoutJob& job);
// `g` is the layout of `before` (by layout_in_parts or these functions);
// `after` differs from it in one stretch of its text. Lays out again the
// rows from the one before the change to where the old rows take over, and
// moves those: Done. Where the change moves every row after it (rows full
// alike, one word pushed on through all of them), it stops `reach`
// characters past the change and `g` holds the rows so far: More, for
// extend_layout to go on. So it does where old rows lie further than
// `reach` past the change: they are dropped rather than moved.
// Unsupported, with `g` unchanged, when the jobs differ otherwise. Where
// `untouched` is given, it is set to how many rows at the start are those
// of before, not laid out again nor moved (0 for Unsupported).
PartLayout relayout_edit(FontSystem& fonts, const LayoutJob& before, const LayoutJob& after, Galley& g,
                         std::size_t reach = std::numeric_limits<std::size_t>::max(), std::size_t* untouched = nullptr);
// Where an edit wrote: bytes [byte, byte + removed) of the text before
// became [byte, byte + added) of `after`'s, `chars_before` characters from
// its start; `removed_chars` characters went.
struct TextEdit {
  std::size_t byte = 0, removed = 0, added = 0;
  std::size_t chars_before = 0, removed_chars = 0;
};
// The same where the caller knows the edit: `after` differs from the job
// `g` was laid out from in that stretch alone, its sections moved with the
// text. Neither text is compared, so a key in a text of megabytes costs
// what it changes.
PartLayout relayout_edit(FontSystem& fonts, const LayoutJob& after, const TextEdit& edit, Galley& g,
                         std::size_t reach = std::numeric_limits<std::size_t>::max(), std::size_t* untouched = nullptr);

// UTF-8 helpers shared by the text modules; invalid bytes count as U+FFFD.
std::u32string utf8_to_u32(std::string_view s);
std::string u32_to_utf8(std::u32string_view s);
// Byte offset of the scalar value at `index` (the end for index past it).
std::size_t utf8_offset(std::string_view s, std::size_t index);
std::size_t utf8_length(std::string_view s);

}  // namespace gui
