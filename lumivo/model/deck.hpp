#pragma once
// The presentation document: plain records owned by the main thread.
//
// [SECTION] basic values: Rect, Color, Theme, Fill, Line, Shadow, Adjust
// [SECTION] text: RunStyle, Para, TextBody (operations in text.cpp)
// [SECTION] shapes: Path, Kind, Table, Chart, Shape
// [SECTION] kept as read: what a PowerPoint file held beyond the records
// [SECTION] slides and deck: Layout, Slide, Deck, MediaMap
//
// Conventions: lengths in points (f32), origin top-left, y down; angles in
// degrees clockwise; durations in seconds. Every id comes from the deck's one
// counter `next_id` (incremented first, then used) at every depth of the tree.
// A copy of a Deck is complete and independent except for the media buffers,
// which are immutable and shared; the undo stack relies on that.
//
// A record with variants (Color, Fill, Bullet, Seg, Kind) holds a std::variant
// `v` whose alternatives follow the declared order, so `v.index()` is the
// variant's number; the alternatives are also named inside the record
// (Fill::Solid, Kind::Group).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lumivo_model {

// ============================================================================
// [SECTION] basic values
// ============================================================================

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Theme colour slots in DrawingML scheme order; the number is the index into
// Theme::colors.
enum class Slot : uint8_t {
  Dk1, Lt1, Dk2, Lt2, Accent1, Accent2, Accent3, Accent4, Accent5, Accent6, Link, FollowedLink,
};
inline constexpr int kSlotCount = 12;

struct Theme;

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

struct ColorRgb {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const ColorRgb&) const = default;
};
// A theme slot mixed toward white (bright > 0) or black (bright < 0).
struct ColorTheme {
  Slot slot = Slot::Dk1;
  float bright = 0;
  uint8_t alpha = 255;
  bool operator==(const ColorTheme&) const = default;
};

struct Color {
  using Rgb = ColorRgb;
  using Theme = ColorTheme;
  std::variant<Rgb, Theme> v;

  static Color rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {Rgb{r, g, b, a}}; }
  static Color theme(Slot s, float bright = 0, uint8_t alpha = 255) { return {Theme{s, bright, alpha}}; }

  // Concrete RGBA for painting; never fails. Brightness is clamped in effect.
  Rgba resolve(const lumivo_model::Theme& theme) const;

  bool operator==(const Color&) const = default;
};

// Colour text such as "#3B6E9C" (leading '#' any number of times, six hex
// digits, anything after the sixth byte ignored). Always Rgb when set.
std::optional<Color> parse_hex_color(std::string_view text);
// An unsigned 32-bit hexadecimal number with an optional leading '+'.
std::optional<uint32_t> parse_hex_u32(std::string_view text);

struct Theme {
  std::string name;
  std::array<std::array<uint8_t, 3>, kSlotCount> colors{};  // RGB in Slot order
  std::string heading_font;
  std::string body_font;

  // Resolves theme font tokens ("+mj-lt", "+mn-cs", ...) and the empty text;
  // any other text is a family name and comes back unchanged.
  std::string font_for(std::string_view font) const;

  bool operator==(const Theme&) const = default;
};

struct Gradient {
  std::vector<std::pair<float, Color>> stops;  // position 0..1, colour
  float angle = 0;
  bool radial = false;
  // Radial: the rectangle the gradient grows from, in fractions of the box
  // (it may reach outside); none: the box's centre.
  std::optional<Rect> focus;
  // The file's gradient element as read (DrawingML text with the colour
  // modifiers, stop order and attributes the fields above fold away),
  // written back while it still reads as the fields; "" for one made here.
  std::string as_read;
  bool operator==(const Gradient&) const = default;
};

// The centre of a radial gradient in fractions of its box: the focus
// rectangle's centre, held to -10..10, else 0.5, 0.5.
std::pair<float, float> gradient_centre(const Gradient& g);

struct FillNone {
  bool operator==(const FillNone&) const = default;
};
struct FillSolid {
  Color color;
  bool operator==(const FillSolid&) const = default;
};
// Where the tiles of a tiled picture lie, as a file places them: the
// picture's natural size (its pixels at the resolution it states, else 96
// per inch) scaled by sx, sy, lined up with the box's corner, edge or centre
// that `align` names ("tl", "t", "tr", "l", "ctr", "r", "bl", "b", "br") and
// moved by tx, ty points. `flip` ("none", "x", "y", "xy") is kept as read.
struct TilePlace {
  float sx = 1, sy = 1;
  float tx = 0, ty = 0;
  std::string align = "tl";
  std::string flip = "none";
  bool operator==(const TilePlace&) const = default;
};

struct FillPicture {
  std::string media;  // media map name
  bool tile = false;
  std::optional<TilePlace> place;  // none: the default place
  std::optional<float> alpha;      // the picture's own opacity, 0..1; none: opaque
  // A stretched picture's rectangle as insets of the box (left, top, right,
  // bottom fractions, negative reaching outside); none: the whole box.
  std::optional<std::array<float, 4>> stretch;
  bool operator==(const FillPicture&) const = default;
};

struct Fill {
  using None = FillNone;
  using Solid = FillSolid;
  using Picture = FillPicture;
  std::variant<None, Solid, Gradient, Picture> v;

  static Fill none() { return {None{}}; }
  static Fill solid(Color c) { return {Solid{c}}; }
  static Fill gradient(Gradient g) { return {std::move(g)}; }
  static Fill picture(std::string media, bool tile = false) { return {Picture{std::move(media), tile, {}, {}, {}}}; }
  bool is_none() const { return std::holds_alternative<None>(v); }

  bool operator==(const Fill&) const = default;
};

// The contrast ratio of two colours as WCAG defines it (1 to 21); alpha is
// not looked at.
double contrast_ratio(Rgba a, Rgba b);
// Dk1 or Lt1, whichever of the two has the higher contrast on the fill (a
// gradient by the average of its stops; no fill or a picture as white).
Slot readable_text_slot(const Theme& theme, const Fill& fill);

enum class Dash : uint8_t { Solid, Dot, Dash, DashDot, LongDash };
enum class Arrow : uint8_t { None, Triangle, Open, Stealth, Diamond, Oval };

struct Line {
  std::optional<Color> color;  // unset: no outline is drawn
  float width = 1;
  Dash dash = Dash::Solid;
  Arrow head = Arrow::None;  // at the start of an open line
  Arrow tail = Arrow::None;  // at its end
  // How the file joins the line's corners (its DrawingML a:miter or a:bevel
  // element), written back as read; "" round, as the painters join.
  std::string join;
  bool operator==(const Line&) const = default;
};

struct Shadow {
  Color color;
  float blur = 0;
  float distance = 0;
  float angle = 0;
  bool operator==(const Shadow&) const = default;
};

// Picture adjustments, meaningful in -1..1; all zero and grayscale off is
// neutral.
struct Adjust {
  float brightness = 0;
  float contrast = 0;
  float saturation = 0;
  bool grayscale = false;

  bool is_neutral() const { return brightness == 0 && contrast == 0 && saturation == 0 && !grayscale; }
  // Changes 8-bit RGBA pixels in place; a trailing partial pixel is left
  // alone and alpha is never touched.
  void apply_to_rgba(uint8_t* pixels, size_t len) const;
  void apply_to_rgba(std::vector<uint8_t>& pixels) const { apply_to_rgba(pixels.data(), pixels.size()); }

  bool operator==(const Adjust&) const = default;
};

// ============================================================================
// [SECTION] text
// ============================================================================

// Character formatting; unset means inherit.
struct RunStyle {
  std::optional<std::string> font;  // family or theme token ("+mj-lt", ...)
  std::optional<float> size;
  std::optional<bool> bold, italic, underline, strike;
  std::optional<Color> color;
  std::optional<Color> highlight;
  std::optional<int16_t> baseline;  // percent of the size, positive raises
  std::optional<float> spacing;
  std::optional<bool> caps;
  std::optional<std::string> link;
  // Language tag as read ("en-GB"); "" text the file gave no language;
  // unset: text made here, which takes the interface language.
  std::optional<std::string> lang;
  // The language of the run's letters of another script, as read.
  std::optional<std::string> alt_lang;
  // The size in points from which the file kerns the run (0: every size),
  // as read; the painters kern at every size.
  std::optional<float> kern;
  // The fonts of East Asian and of complex-script letters (Arabic, Hebrew,
  // Thai ...), families or theme tokens ("+mn-ea"), as read; the painters
  // take `font` for every letter.
  std::optional<std::string> font_ea, font_cs;
  // The letters' shadow, glow or reflection as the file gave them (its
  // DrawingML effect element), written back as read; not drawn.
  std::optional<std::string> effects;

  // Field by field: own when set, else base.
  static RunStyle inherit(const RunStyle& own, const RunStyle& base);
  // The style commands use for new body text: "+mn-lt", the size, the colour.
  static RunStyle body(float size, Color color);

  bool operator==(const RunStyle&) const = default;
};

// Counts every change of a run's text (made, changed, moved, dropped) and
// every edit the editor reports: what is made from text (a layout, where a
// position lies) holds for as long as this stays the same. One count for
// every thread.
std::uint64_t text_stamp();
void note_text_change();

// A run's letters (UTF-8) with their count kept beside them: every change
// goes through here, so the count follows the text, and a body of many
// paragraphs is addressed many times a frame without counting its bytes.
class RunText {
 public:
  RunText() = default;
  RunText(std::string s) : s_(std::move(s)), n_(count(s_)) { note_text_change(); }
  RunText(std::string_view s) : RunText(std::string(s)) {}
  RunText(const char* s) : RunText(std::string(s)) {}
  RunText(const RunText& o) : s_(o.s_), n_(o.n_) { note_text_change(); }
  RunText(RunText&& o) noexcept : s_(std::move(o.s_)), n_(o.n_) {
    o.s_.clear();
    o.n_ = 0;
    note_text_change();
  }
  RunText& operator=(const RunText& o) {
    if (this != &o) {
      s_ = o.s_;
      n_ = o.n_;
      note_text_change();
    }
    return *this;
  }
  RunText& operator=(RunText&& o) noexcept {
    if (this != &o) {
      s_ = std::move(o.s_);
      n_ = o.n_;
      o.s_.clear();
      o.n_ = 0;
      note_text_change();
    }
    return *this;
  }
  ~RunText() { note_text_change(); }
  RunText& operator=(std::string s) {
    s_ = std::move(s);
    n_ = count(s_);
    note_text_change();
    return *this;
  }
  RunText& operator=(std::string_view s) { return *this = std::string(s); }
  RunText& operator=(const char* s) { return *this = std::string(s); }
  RunText& operator+=(std::string_view s);
  RunText& operator+=(const RunText& t) { return *this += std::string_view(t.s_); }
  void append(char32_t c);  // one character, in UTF-8
  void clear() {
    s_.clear();
    n_ = 0;
    note_text_change();
  }

  size_t chars() const { return n_; }  // Unicode scalar values
  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }
  operator std::string_view() const { return s_; }
  size_t size() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  const char* data() const { return s_.data(); }
  const char* c_str() const { return s_.c_str(); }
  std::string::const_iterator begin() const { return s_.begin(); }
  std::string::const_iterator end() const { return s_.end(); }
  char operator[](size_t i) const { return s_[i]; }
  char front() const { return s_.front(); }
  char back() const { return s_.back(); }
  std::string substr(size_t pos, size_t n = std::string::npos) const { return s_.substr(pos, n); }
  size_t find(std::string_view what, size_t pos = 0) const { return s_.find(what, pos); }
  size_t find(char c, size_t pos = 0) const { return s_.find(c, pos); }

  bool operator==(const RunText& o) const { return s_ == o.s_; }
  friend bool operator==(const RunText& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const RunText& a, const char* b) { return a.s_ == b; }

 private:
  static size_t count(std::string_view s);
  std::string s_;
  size_t n_ = 0;
};

struct Run {
  RunText text;
  RunStyle style;
  // A field of the file other than the slide number ("datetime1"): the text
  // is what it showed when read, and the field goes back with it so that
  // other programs keep updating it. Empty: plain text.
  std::string field;

  Run() = default;
  Run(RunText t, RunStyle s, std::string f = {}) : text(std::move(t)), style(std::move(s)), field(std::move(f)) {}
  bool operator==(const Run&) const = default;
};

enum class Align : uint8_t { Left, Center, Right, Justify };
enum class Anchor : uint8_t { Top, Middle, Bottom };
enum class Autofit : uint8_t { None, Shrink, Resize };

struct BulletNone {
  bool operator==(const BulletNone&) const = default;
};
struct BulletChar {
  char32_t ch = U'\u2022';
  bool operator==(const BulletChar&) const = default;
};
struct BulletNumber {
  std::string scheme;  // DrawingML auto-number scheme, e.g. "arabicPeriod"
  bool operator==(const BulletNumber&) const = default;
};

struct Bullet {
  using None = BulletNone;
  using Char = BulletChar;
  using Number = BulletNumber;
  std::variant<None, Char, Number> v;
  bool operator==(const Bullet&) const = default;
};

struct Para {
  std::vector<Run> runs;
  Align align = Align::Left;
  uint8_t level = 0;
  Bullet bullet;
  float margin = 0;
  float indent = 0;
  float space_before = 0;
  float space_after = 0;
  float line_spacing = 1.0f;
  RunStyle end;  // style of the paragraph mark; kept equal to the last run's
  // Written right to left, as read; laid out left to right here.
  bool rtl = false;
  // A numbered list's number where it starts, when not 1.
  std::optional<uint32_t> number_start;
  // The bullet's or number's own colour, and its size as a fraction of the
  // text's; unset: the text's.
  std::optional<Color> bullet_color;
  std::optional<float> bullet_size;
  // The paragraph's own tab stops as the file gave them (its DrawingML tab
  // list), written back as read; the painters use the default stops.
  std::string tabs;
  // The paragraph's own default run properties as the file gave them (folded
  // into the runs' styles), written back as read.
  std::string run_defaults;
  // Where the paragraph itself says its bullet follows the text's colour
  // (1), size (2) or font (4), as read.
  uint8_t bullet_follows = 0;

  size_t char_len() const;    // Unicode scalar values in its runs
  Para props() const;         // a copy without runs

  bool operator==(const Para&) const = default;
};

// The flat form of a body: one item per position.
struct StyledChar {
  bool is_break = false;
  char32_t ch = 0;    // character item
  RunStyle style;     // character item
  std::string field;  // character item: its run's field and text ("type\ntext")
  Para para;          // break item: the properties of the paragraph it ends
};

struct StyledText {
  std::vector<StyledChar> chars;
  Para last;  // properties of the last paragraph
};

struct TextBody {
  std::vector<Para> paras = std::vector<Para>(1);
  Anchor anchor = Anchor::Top;
  std::array<float, 4> inset{7.2f, 3.6f, 7.2f, 3.6f};  // left, top, right, bottom
  bool wrap = true;
  Autofit autofit = Autofit::None;
  float scale = 1.0f;
  bool vertical = false;
  // How vertical text stands, as read ("eaVert", "wordArtVert", "vert270"
  // ...), while `vertical` is set; "" is turned a quarter clockwise.
  std::string vertical_kind;
  uint8_t columns = 1;
  // The body's 3D scene and extrusion as the file gave them (DrawingML
  // scene3d and sp3d), written back as read; drawn flat.
  std::string depth;
  // The body's own list style as the file gave it (folded into the
  // paragraphs), written back as read.
  std::string list_style;

  // Positions count Unicode scalar values, with one separator position
  // between paragraphs. Every operation clamps positions; none fails.
  size_t char_len() const;
  std::pair<size_t, size_t> locate(size_t pos) const;          // (paragraph, offset)
  size_t para_start(size_t index) const;                        // index clamped to the count
  std::pair<size_t, size_t> para_range(std::pair<size_t, size_t> sel) const;

  std::string plain_text() const;
  std::string text_range(size_t a, size_t b) const;
  std::pair<size_t, size_t> word_at(size_t pos) const;
  size_t next_word_boundary(size_t pos, bool forward) const;

  RunStyle style_at(size_t pos) const;
  // The field that holds `pos` strictly inside, as [start, end): a run the
  // file keeps as a field, or a slide number "‹#›" in a run's text. Typing
  // and deleting go round it, so that it stays a field.
  std::optional<std::pair<size_t, size_t>> field_around(size_t pos) const;
  StyledText to_styled_chars() const;
  void from_styled_chars(StyledText flat);
  static void sync_end_styles(std::vector<Para>& paras);
  size_t replace_range(size_t a, size_t b, std::string_view text, const RunStyle& style);
  void set_text_keep_styles(std::string_view text);

  static TextBody empty() { return TextBody{}; }
  static TextBody from_plain_text(std::string_view text, const RunStyle& style);

  bool operator==(const TextBody&) const = default;
};

// ============================================================================
// [SECTION] shapes
// ============================================================================

struct SegMove {
  float x = 0, y = 0;
  bool operator==(const SegMove&) const = default;
};
struct SegLine {
  float x = 0, y = 0;
  bool operator==(const SegLine&) const = default;
};
struct SegCubic {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
  bool operator==(const SegCubic&) const = default;
};
struct SegClose {
  bool operator==(const SegClose&) const = default;
};

struct Seg {
  using Move = SegMove;
  using Line = SegLine;
  using Cubic = SegCubic;
  using Close = SegClose;
  std::variant<Move, Line, Cubic, Close> v;
  bool operator==(const Seg&) const = default;
};

// In a shape's Path content, coordinates are fractions of the frame; outlines
// made from presets are in points relative to the frame's top-left corner.
struct Path {
  std::vector<Seg> segs;
  bool fill = true;
  bool stroke = true;
  bool operator==(const Path&) const = default;
};

enum class PhKind : uint8_t { Title, CenterTitle, Subtitle, Body, Picture, Date, Footer, Number, Other };

struct Placeholder {
  PhKind kind = PhKind::Body;
  uint32_t idx = 0;
  // A date, footer or slide number: a layout holds them for the file and
  // the header and footer settings, a new slide does not take them.
  bool footer_like() const { return kind == PhKind::Date || kind == PhKind::Footer || kind == PhKind::Number; }
  bool operator==(const Placeholder&) const = default;
};

struct Cell {
  TextBody text;
  Fill fill;
  uint16_t row_span = 1;
  uint16_t col_span = 1;
  bool operator==(const Cell&) const = default;
};

struct Row {
  float height = 0;
  std::vector<Cell> cells;
  bool operator==(const Row&) const = default;
};

struct Table {
  std::vector<float> cols;  // column widths
  std::vector<Row> rows;
  Line border;              // unset colour: no grid lines
  bool header = false;
  bool banded = false;
  bool first_col = false;
  std::string style_id;  // the PowerPoint table style as read ("" none), written back unchanged
  bool operator==(const Table&) const = default;
};

enum class ChartKind : uint8_t { Column, Bar, Line, Area, Pie, Doughnut, Scatter };

struct Series {
  std::string name;
  std::vector<double> values;
  std::optional<Color> color;
  bool operator==(const Series&) const = default;
};

enum class LegendPos : uint8_t { Bottom, Right, Top, Left };

// A chart text as the file gives it; size 0 and no colour or font leave the
// painter's own.
struct ChartText {
  float size = 0;  // points
  bool bold = false;
  std::optional<Color> color;
  std::optional<std::string> font;  // a family or a theme token, as in RunStyle
  bool operator==(const ChartText&) const = default;
};

// What a chart read from a file says beyond its data. The default look is the
// painters' own; a saved chart writes it back.
struct ChartLook {
  ChartText title, legend;
  ChartText axis, categories, labels;     // value axis, category (or x) axis, data labels
  float category_angle = 0;               // degrees the category labels turn, clockwise
  LegendPos legend_pos = LegendPos::Bottom;
  std::optional<double> min, max, step;   // the value axis where the file fixes it
  std::string format;                     // number format of the value axis and labels; "" general
  bool hide_value_axis = false;           // the file deletes the value axis
  bool hide_gridlines = false;
  std::optional<Color> grid_color;
  std::optional<Color> axis_color;        // the category axis line
  std::optional<float> gap;               // room between bar groups, per cent of a bar
  float overlap = 0;                      // bars of a group overlapping, per cent (negative: apart)
  bool percent = false;                   // stacked to a hundred per cent
  bool operator==(const ChartLook&) const = default;
};

struct Chart {
  ChartKind kind = ChartKind::Column;
  std::vector<std::string> categories;
  std::vector<Series> series;
  std::optional<std::string> title;
  bool legend = false;
  bool labels = false;
  bool stacked = false;
  ChartLook look;
  // A scatter chart of two or more series keeps the x values of the others
  // in its first, which is no series of its own.
  bool first_series_holds_x() const { return kind == ChartKind::Scatter && series.size() >= 2; }
  bool operator==(const Chart&) const = default;
};

struct Shape;

struct KindGeom {
  std::string preset = "rect";  // DrawingML preset name, case-sensitive
  std::vector<float> adj;       // adjust values; missing ones take defaults
  bool operator==(const KindGeom&) const = default;
};
struct KindPath {
  std::vector<lumivo_model::Path> paths;
  bool operator==(const KindPath&) const = default;
};
struct KindPicture {
  std::string media;
  std::array<float, 4> crop{};  // fractions cut at left, top, right, bottom
  // A picture the file links to outside itself: the address as written;
  // `media` is then empty and the frame stays empty on the slide.
  std::string link;
  bool operator==(const KindPicture&) const = default;
};
struct KindGroup {
  std::vector<Shape> children;  // frames in slide coordinates
  bool operator==(const KindGroup&) const;
};
struct KindMedia {
  std::string media;
  std::string mime;
  std::optional<std::string> poster;
  bool operator==(const KindMedia&) const = default;
};

struct Kind {
  using Geom = KindGeom;
  using Path = KindPath;
  using Picture = KindPicture;
  using Group = KindGroup;
  using Media = KindMedia;
  std::variant<Geom, Path, Picture, lumivo_model::Table, lumivo_model::Chart, Group, Media> v;

  bool operator==(const Kind&) const = default;
};

// A shared record that takes no part in comparing documents: it only tells
// the writer what to write back while the model still shows what it gave,
// and two decks that show the same are the same.
template <class T>
struct AsRead {
  std::shared_ptr<const T> p;
  explicit operator bool() const { return bool(p); }
  const T* operator->() const { return p.get(); }
  const T& operator*() const { return *p; }
  bool operator==(const AsRead&) const { return true; }
};

// A chart from a file: its parts as read (the chart with its workbook,
// styles and pictures), written back while the shape still shows what they
// gave (the kept-as-read section below).
struct ChartAsRead;
struct ShapeAsRead;
struct FillAsRead;

struct Shape {
  uint64_t id = 0;
  std::string name;
  Rect frame;
  float rot = 0;
  bool flip_h = false;
  bool flip_v = false;
  Kind kind;
  Fill fill;
  Line line;
  std::optional<Shadow> shadow;
  float opacity = 1.0f;
  std::optional<TextBody> text;
  std::optional<Placeholder> placeholder;
  std::optional<std::string> link;
  std::string alt;
  bool locked = false;
  bool hidden = false;
  Adjust adjust;
  // The shape's style references as the file gave them (DrawingML p:style:
  // the theme's line, fill, effect and font it draws from), written back
  // as read; the fields above hold what they gave.
  std::string style;
  // The shape's locks as the file gave them (a:spLocks ...), written back
  // while `locked` still says what they said.
  std::string locks;
  AsRead<ChartAsRead> chart_as_read;
  // A shape read from the fallback of markup the model cannot hold (a
  // formula's picture): the whole markup as read, written back while the
  // shape is as it was read; a group's children the model has no record for.
  AsRead<ShapeAsRead> as_read;
  // The shape's own fill element where the file's fill came from elsewhere
  // (a gradient without stops, filled by its style), written back while
  // `fill` is what it gave.
  AsRead<FillAsRead> fill_as_read;

  // The shape's effects as the file gave them (its DrawingML effect list:
  // shadows, glow, soft edges, reflection), written back while `shadow`
  // still says what they said; the painters draw the outer shadow alone.
  std::string effects;

  const Kind::Geom* geom() const { return std::get_if<Kind::Geom>(&kind.v); }
  const std::vector<Shape>* children() const;
  std::vector<Shape>* children();

  static void translate_visit(Shape& shape, float dx, float dy);
  void set_frame(Rect frame);
  std::vector<Shape> group_children_transformed() const;
  bool is_line_like() const;

  bool operator==(const Shape&) const = default;
};

inline bool KindGroup::operator==(const KindGroup& o) const { return children == o.children; }

// How deep groups may nest: a group of plain shapes has depth 1. The native
// file's reader takes 127 levels of JSON nesting; a shape inside groups this
// deep, with the deepest content a shape can hold (a table cell's run colour),
// still fits, one level deeper would not.
inline constexpr size_t kMaxGroupDepth = 35;
// Levels of groups in `shape`: 0 for a shape that is no group.
size_t group_depth(const Shape& shape);
// Replaces groups nested deeper than kMaxGroupDepth by their members, turned
// and mirrored as the group showed them; returns whether anything changed.
bool cap_group_depth(std::vector<Shape>& shapes);

// Depth first, pre-order (a group before its children); the first hit wins.
Shape* shape_by_id_mut(std::vector<Shape>& shapes, uint64_t id);
const Shape* find_shape(const std::vector<Shape>& shapes, uint64_t id);
// Recursive step of find_shape: visits every shape under `shape` and keeps
// the first with the id in `found` (left alone once set).
void find_shape_visit(const Shape& shape, uint64_t id, const Shape*& found);

// ============================================================================
// [SECTION] slides and deck
// ============================================================================

enum class TransitionKind : uint8_t {
  None, Fade, Push, Wipe, Cover, Reveal, Split, Zoom, Dissolve, Flip, Cut, Flash,
  RandomBars, Blinds, Checker, Comb, Circle, Diamond, Doors, Window, Gallery,
};
enum class Dir : uint8_t { Left, Right, Up, Down };
enum class AnimClass : uint8_t { Entrance, Emphasis, Exit };
enum class Effect : uint8_t { Appear, Fade, Fly, Float, Wipe, Zoom, Grow, Spin, Pulse, Bounce, Split, Teeter };
enum class Start : uint8_t { OnClick, WithPrevious, AfterPrevious };

struct Transition {
  TransitionKind kind = TransitionKind::None;
  Dir dir = Dir::Left;
  float duration = 0.7f;
  bool on_click = true;
  std::optional<float> after;
  bool operator==(const Transition&) const = default;
};

struct Anim {
  uint64_t shape = 0;
  AnimClass cls = AnimClass::Entrance;  // "class" in the file form
  Effect effect = Effect::Appear;
  Dir dir = Dir::Left;
  Start start = Start::OnClick;
  float duration = 0;
  float delay = 0;
  bool operator==(const Anim&) const = default;
};

struct Reply {
  std::string author, text, date;
  bool operator==(const Reply&) const = default;
};

struct Comment {
  std::string author, text;
  float x = 0, y = 0;
  std::string date;
  std::vector<Reply> replies;
  bool done = false;
  bool operator==(const Comment&) const = default;
};

// ============================================================================
// [SECTION] kept as read
// ============================================================================

// What a PowerPoint file held beyond the records above, kept as the file
// wrote it so that a save writes it back while the deck still shows what it
// gave: the masters and layouts with their footer placeholders, the themes,
// the notes pages, the animation timing. Filled by the PowerPoint reader and
// used by its writer only; nothing here is edited, drawn or saved in the
// native format.

// A relationship of a kept part, by what it points to.
struct KeptRel {
  enum class To : uint8_t { Part, External, Slide };
  std::string id;      // as read ("rId3"): the part's markup names it
  std::string type;    // the full type
  std::string target;  // Part: a kept part's name; External: as written
  To to = To::Part;
  uint64_t slide = 0;  // Slide: the model id of the slide
  bool operator==(const KeptRel&) const = default;
};

struct KeptPart {
  std::string name;  // "ppt/slideMasters/slideMaster1.xml"
  std::string content_type;
  std::string xml;
  std::shared_ptr<const std::vector<uint8_t>> bytes;  // instead of `xml`: a picture or other file
  std::vector<KeptRel> rels;
  bool operator==(const KeptPart&) const = default;
};

// A chart's parts as read and what the shape showed of them.
struct ChartAsRead {
  std::vector<KeptPart> parts;  // the chart part first
  Kind kind;
  Fill fill;
  Line line;
};

// An object of a slide that the model has no record for (a SmartArt
// diagram, an embedded object without picture, ink, an empty footer
// placeholder), written back where it stood.
struct KeptElement {
  std::string xml;                // relationships by the ids the slide gave them
  std::vector<KeptRel> rels;      // those relationships
  std::vector<KeptPart> parts;    // what they point to, and onwards
  uint64_t after = 0;             // the model id of the top-level shape before it; 0 first
  uint64_t id = 0;                // the id the reader gave it, which animations name
  uint32_t shape_id = 0;          // its shape id as read; 0 none
};

// A shape's own fill element as read and the fill the shape showed.
struct FillAsRead {
  std::string xml;
  Fill fill;
};

// A shape's whole markup as read, and the shape as it was read from it.
struct ShapeAsRead {
  KeptElement element;
  std::shared_ptr<const Shape> shape;
  // A group's children that the model has no record for (ink), in the
  // group's coordinates as read, which are the slide's: written back while
  // the group stands where it stood.
  std::vector<KeptElement> children;
  Rect frame;
  float rot = 0;
  bool flip_h = false, flip_v = false;
};

struct SlideAsRead {
  // The notes page, while `notes` is still its text.
  std::optional<KeptPart> notes;
  std::string notes_text;
  // The transition, while `transition` is still this.
  std::string transition_xml;
  std::optional<Transition> transition;
  // The animation timing, while `anims` are still these and the shapes
  // they name still on the slide (by the ids the file gave them).
  std::string timing;
  std::vector<Anim> anims;
  std::vector<std::pair<std::string, uint64_t>> timing_shapes;  // file's shape id -> model id
  std::vector<KeptElement> elements;
};

struct Layout {
  uint64_t id = 0;
  std::string name;
  Fill background;
  std::vector<Shape> shapes;
  bool operator==(const Layout&) const = default;
};

struct Slide {
  uint64_t id = 0;
  uint64_t layout = 0;              // may match no layout
  std::optional<Fill> background;   // unset: the layout's
  std::vector<Shape> shapes;
  std::string notes;
  Transition transition;
  std::vector<Anim> anims;
  bool hidden = false;
  std::vector<Comment> comments;
  AsRead<SlideAsRead> as_read;  // a PowerPoint file's slide: what it held beyond the above

  Shape* shape_by_id_mut(uint64_t id) { return lumivo_model::shape_by_id_mut(shapes, id); }
  const Shape* find_shape(uint64_t id) const { return lumivo_model::find_shape(shapes, id); }
  std::string title_text() const;

  bool operator==(const Slide&) const = default;
};

// About the bytes a shape or slide holds in memory, text and nested shapes
// with it: what undo history and the readers count against their limits.
size_t approximate_bytes(const Shape& shape);
size_t approximate_bytes(const Slide& slide);

struct Props {
  std::string title, author, created, modified;
  bool operator==(const Props&) const = default;
};

struct ShowSetup {
  bool looped = false;
  bool kiosk = false;
  bool operator==(const ShowSetup&) const = default;
};

struct Section {
  std::string name;
  uint64_t first = 0;  // id of the section's first slide
  bool operator==(const Section&) const = default;
};

using MediaBytes = std::shared_ptr<const std::vector<uint8_t>>;
// Iterated in ascending byte order of the names. Putting under an existing
// name replaces (the native reader relies on that); add_media never does.
using MediaMap = std::map<std::string, MediaBytes, std::less<>>;

// The tiles of a tiled picture fill in a box of box_w x box_h points: the
// top-left corner of one tile and the size of every tile, in the box's
// points. None when the picture's size cannot be read or a tile would be
// smaller than a hundredth of a point.
struct TileGrid {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const TileGrid&) const = default;
};
std::optional<TileGrid> tile_grid(const FillPicture& pic, const MediaMap& media, float box_w, float box_h);

// The 64-bit FNV-1a hash of the bytes.
uint64_t fnv1a64(const uint8_t* data, size_t len);

struct SectionRange {
  size_t section = 0;  // index into Deck::sections
  size_t first = 0;    // first slide index
  size_t end = 0;      // one past the last slide index
  bool operator==(const SectionRange&) const = default;
};

// The design of the file: its slide masters with their layouts and themes,
// its notes and handout masters, and what they point to.
struct DesignAsRead {
  std::vector<KeptPart> parts;
  std::vector<std::pair<std::string, std::string>> masters;  // part name, its id in the presentation
  std::string notes_master, handout_master;                  // part names; "" none
  std::vector<std::pair<uint64_t, std::string>> layout_parts;  // model layout id -> part name
  std::string default_text_style;                              // the presentation's, as read
  // What the deck showed of the design when it was read; while it still
  // shows that, the design is written as read.
  std::shared_ptr<const Theme> theme;
  std::shared_ptr<const std::vector<Layout>> layouts;
  float width = 0, height = 0;
};

// Package parts and properties the model has no records for.
struct PackageAsRead {
  std::optional<DesignAsRead> design;
  std::string view_props;                    // the view settings part as read
  std::vector<std::string> pres_props_head;  // presentation settings before the show settings
  std::vector<std::string> pres_props_tail;  // and after them
  std::vector<std::string> presentation_ext;  // extensions of the presentation other than sections
  std::vector<std::string> core, app;        // document properties beyond title, author and dates
  // The show settings, while `show` is still this.
  std::string show_xml;
  std::optional<ShowSetup> show;
  // Custom document properties and custom XML items with what they point
  // to: the package names `custom_properties`, the presentation `custom_xml`.
  std::vector<KeptPart> custom;
  std::string custom_properties;
  std::vector<std::string> custom_xml;
  // The comment authors as read, for a deck whose comments name none.
  std::string comment_authors;
};

struct Deck {
  float width = 960;
  float height = 540;
  Theme theme;
  std::vector<Layout> layouts;
  std::vector<Slide> slides;
  Props props;
  ShowSetup show;
  std::vector<Section> sections;
  uint64_t next_id = 0;
  MediaMap media;
  // The file's own table style definitions (a:tblStyle elements as XML
  // text), written back as read; the program does not edit them.
  std::vector<std::string> table_styles;
  AsRead<PackageAsRead> as_read;  // a PowerPoint file: what it held beyond the above

  uint64_t new_id() { return ++next_id; }

  Fill effective_background(const Slide& slide) const;
  // The design's text colour on the slide: Dk1 or Lt1, whichever reads
  // better on its background.
  Slot text_slot(const Slide& slide) const;
  std::vector<std::string> referenced_media() const;
  std::vector<SectionRange> section_ranges() const;
  // Copies the slide behind `index` with fresh ids for it and every shape;
  // an index past the end is clamped to the last slide, and a deck without
  // slides is left alone (returns 0).
  size_t duplicate_slide(size_t index);
  // Inserts `slide` at min(index, slide count) with fresh ids for it and
  // every shape, its animations following their shapes; returns where.
  size_t insert_slide_copy(Slide slide, size_t index);
  // Stores the bytes under their content name and returns it. Equal bytes
  // share one entry; different bytes never replace stored ones. A slash,
  // backslash or NUL in the extension becomes "_", so every name made here
  // can be saved.
  std::string add_media(std::vector<uint8_t> bytes, std::string_view extension);

  // Builders (templates.cpp).
  size_t insert_slide(uint64_t layout_id, size_t index);
  // Its text in the theme colour `color`: pass the slide's `text_slot` so
  // that new text reads on a dark design as its placeholders do.
  Shape new_text_box(Rect frame, std::string_view text, Slot color = Slot::Dk1);
  Shape new_preset_shape(Rect frame, std::string_view preset);
  // A group of `members` (in their order) with a new id and the members'
  // bounding frame (a coordinate that is not a number yields to
  // the others); none for no members or when the group would nest deeper
  // than kMaxGroupDepth.
  std::optional<Shape> group_shapes(std::vector<Shape> members);
  void apply_theme(std::string_view design);

  // Test seam: whole decks compare, so tests see a document left as it was.
  // Media compare by their bytes, not by buffer identity.
  bool operator==(const Deck&) const;
};

}  // namespace lumivo_model
