// One table per record (its keys, what an absent key gives, when a key is
// left out), and codecs for the value kinds that the tables name. Writing and
// reading both walk the same tables.
//
// [SECTION] record tables
// [SECTION] enum names
// [SECTION] value codecs: booleans, numbers, texts, characters, containers
//           (each writes compact text, builds a tree value and reads a tree)
// [SECTION] enums and records
// [SECTION] enums with data: Color, Fill, Bullet, Seg, Kind
// [SECTION] entry points

#include "lumivo/model/file/records.hpp"

#include "shared/platform/unicode.hpp"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace lumivo_model {
namespace {

// ============================================================================
// [SECTION] record tables
// ============================================================================

enum class Absent : uint8_t {
  Required,  // "missing field"
  None,      // an optional value stays unset (object form only)
  Default,   // the field's empty value, in both forms
};

// One row of a record table. The order of the rows is the key order of the compact text and also
// the position order of the array form. The absent rule matters only for reading and the omit test
// only for writing, so the two have to be chosen to fit each other.
template <class R, class M>
struct Field {
  using Record = R;
  using Member = M;
  std::string_view key;
  M R::*member;
  Absent absent = Absent::Required;
  // Without a test the key is written every time, even when the member holds its empty value.
  bool (*omit)(const R&) = nullptr;  // left out when true
};

// For a key that must be present in both forms when a record is read.
template <class R, class M>
constexpr Field<R, M> req(std::string_view key, M R::*m) {
  return {key, m, Absent::Required, nullptr};
}
// An unset optional is still written, as null, because there is no omit test. The object form
// accepts null and an absent key alike; the array form needs the position to be filled.
template <class R, class M>
constexpr Field<R, M> opt(std::string_view key, M R::*m) {
  return {key, m, Absent::None, nullptr};
}
// An absent key reads back as M{}, so an omit test may hold only for values that M{} can stand
// for. A test that held for more would lose data when a record is saved and reopened.
template <class R, class M>
constexpr Field<R, M> def(std::string_view key, M R::*m, bool (*omit)(const R&) = nullptr) {
  return {key, m, Absent::Default, omit};
}

// Left without a definition on purpose of the IsRecord concept: a type counts as a record only
// when a specialization supplies its fields.
template <class R>
struct RecordMap;  // name and fields of each record

// The name appears in error messages only, so two records may share one, as FillPicture and
// KindPicture do. The fields are built at compile time and walked by for_each_field.
#define RECORD(Type, Name, ...)                                   \
  template <>                                                     \
  struct RecordMap<Type> {                                        \
    [[maybe_unused]] static constexpr std::string_view name = Name; \
    static constexpr auto fields = std::make_tuple(__VA_ARGS__);  \
  };

// The array form follows this order: [1,2,3,4] reads as x 1, y 2, w 3, h 4. Inserting a field in
// the middle of any table shifts the later positions, and a new required key makes text written
// without it unreadable; a defaulted field at the end avoids both.
RECORD(Rect, "Rect", req("x", &Rect::x), req("y", &Rect::y), req("w", &Rect::w), req("h", &Rect::h))
RECORD(ColorTheme, "Theme", req("slot", &ColorTheme::slot), req("bright", &ColorTheme::bright),
       req("alpha", &ColorTheme::alpha))
RECORD(TilePlace, "TilePlace", req("sx", &TilePlace::sx), req("sy", &TilePlace::sy), req("tx", &TilePlace::tx),
       req("ty", &TilePlace::ty), req("align", &TilePlace::align), req("flip", &TilePlace::flip))
bool tile_place_default(const FillPicture& p) { return !p.place; }
bool picture_alpha_default(const FillPicture& p) { return !p.alpha; }
bool picture_stretch_default(const FillPicture& p) { return !p.stretch; }
// The last three are defaulted and not merely optional, so they leave no null in the text when
// unset, and the array form may stop after "tile".
RECORD(FillPicture, "Picture", req("media", &FillPicture::media), req("tile", &FillPicture::tile),
       def("place", &FillPicture::place, tile_place_default), def("alpha", &FillPicture::alpha, picture_alpha_default),
       def("stretch", &FillPicture::stretch, picture_stretch_default))
bool gradient_focus_default(const Gradient& g) { return !g.focus; }
bool gradient_as_read_default(const Gradient& g) { return g.as_read.empty(); }
RECORD(Gradient, "Gradient", req("stops", &Gradient::stops), req("angle", &Gradient::angle),
       req("radial", &Gradient::radial), def("focus", &Gradient::focus, gradient_focus_default),
       def("as_read", &Gradient::as_read, gradient_as_read_default))
bool line_join_default(const Line& l) { return l.join.empty(); }
// The colour is optional but stands first, so the array form has to carry null there when a line
// has no colour.
RECORD(Line, "Line", opt("color", &Line::color), req("width", &Line::width), req("dash", &Line::dash),
       req("head", &Line::head), req("tail", &Line::tail), def("join", &Line::join, line_join_default))
RECORD(Shadow, "Shadow", req("color", &Shadow::color), req("blur", &Shadow::blur),
       req("distance", &Shadow::distance), req("angle", &Shadow::angle))
RECORD(Adjust, "Adjust", req("brightness", &Adjust::brightness), req("contrast", &Adjust::contrast),
       req("saturation", &Adjust::saturation), req("grayscale", &Adjust::grayscale))
RECORD(Path, "Path", req("segs", &Path::segs), req("fill", &Path::fill), req("stroke", &Path::stroke))
RECORD(Placeholder, "Placeholder", req("kind", &Placeholder::kind), req("idx", &Placeholder::idx))
RECORD(Cell, "Cell", req("text", &Cell::text), req("fill", &Cell::fill), req("row_span", &Cell::row_span),
       req("col_span", &Cell::col_span))
RECORD(Row, "Row", req("height", &Row::height), req("cells", &Row::cells))
RECORD(Table, "Table", req("cols", &Table::cols), req("rows", &Table::rows), req("border", &Table::border),
       req("header", &Table::header), req("banded", &Table::banded), def("first_col", &Table::first_col),
       def("style_id", &Table::style_id))
RECORD(Series, "Series", req("name", &Series::name), req("values", &Series::values),
       opt("color", &Series::color))
RECORD(ChartText, "ChartText", def("size", &ChartText::size), def("bold", &ChartText::bold),
       opt("color", &ChartText::color), opt("font", &ChartText::font))
RECORD(ChartLook, "ChartLook", def("title", &ChartLook::title), def("legend", &ChartLook::legend),
       def("axis", &ChartLook::axis), def("categories", &ChartLook::categories), def("labels", &ChartLook::labels),
       def("category_angle", &ChartLook::category_angle), def("legend_pos", &ChartLook::legend_pos),
       opt("min", &ChartLook::min), opt("max", &ChartLook::max), opt("step", &ChartLook::step),
       def("format", &ChartLook::format), def("hide_value_axis", &ChartLook::hide_value_axis),
       def("hide_gridlines", &ChartLook::hide_gridlines), opt("grid_color", &ChartLook::grid_color),
       opt("axis_color", &ChartLook::axis_color), opt("gap", &ChartLook::gap), def("overlap", &ChartLook::overlap),
       def("percent", &ChartLook::percent))
bool chart_look_default(const Chart& c) { return c.look == ChartLook{}; }
// The whole look is left out when it equals a fresh ChartLook. That equality therefore has to
// cover each member of ChartLook: one it ignored would be dropped from the file when nothing else
// differed.
RECORD(Chart, "Chart", req("kind", &Chart::kind), req("categories", &Chart::categories),
       req("series", &Chart::series), opt("title", &Chart::title), req("legend", &Chart::legend),
       req("labels", &Chart::labels), req("stacked", &Chart::stacked),
       def("look", &Chart::look, &chart_look_default))
RECORD(KindGeom, "Geom", req("preset", &KindGeom::preset), req("adj", &KindGeom::adj))
RECORD(KindPath, "Path", req("paths", &KindPath::paths))
bool picture_link_default(const KindPicture& p) { return p.link.empty(); }
// An empty link is left out, and a missing "link" gives an empty one again, so pictures without a
// link stay short and read back the same.
RECORD(KindPicture, "Picture", req("media", &KindPicture::media), req("crop", &KindPicture::crop),
       def("link", &KindPicture::link, picture_link_default))
RECORD(KindMedia, "Media", req("media", &KindMedia::media), req("mime", &KindMedia::mime),
       opt("poster", &KindMedia::poster))

bool shape_not_hidden(const Shape& s) { return !s.hidden; }
// Compared as numbers: -0 counts as 0, NaN as not 0.
bool shape_adjust_neutral(const Shape& s) {
  // A NaN brightness keeps the key in the output, and append_f32 then writes it as 0.0. Negative
  // zeros in all three numbers with grayscale off leave the key out.
  return !(s.adjust.brightness != 0 || s.adjust.contrast != 0 || s.adjust.saturation != 0 || s.adjust.grayscale);
}

bool shape_style_default(const Shape& s) { return s.style.empty(); }
bool shape_locks_default(const Shape& s) { return s.locks.empty(); }
bool shape_effects_default(const Shape& s) { return s.effects.empty(); }

// The "kind" of a shape can be a group that holds further shapes, so writing and reading a shape
// recurse to the depth of the groups. The defaulted fields at the end appear only when they differ
// from their empty values, which keeps ordinary shapes short.
RECORD(Shape, "Shape", req("id", &Shape::id), req("name", &Shape::name), req("frame", &Shape::frame),
       req("rot", &Shape::rot), req("flip_h", &Shape::flip_h), req("flip_v", &Shape::flip_v),
       req("kind", &Shape::kind), req("fill", &Shape::fill), req("line", &Shape::line),
       opt("shadow", &Shape::shadow), req("opacity", &Shape::opacity), opt("text", &Shape::text),
       opt("placeholder", &Shape::placeholder), opt("link", &Shape::link), req("alt", &Shape::alt),
       req("locked", &Shape::locked), def("hidden", &Shape::hidden, &shape_not_hidden),
       def("adjust", &Shape::adjust, &shape_adjust_neutral), def("style", &Shape::style, &shape_style_default),
       def("locks", &Shape::locks, &shape_locks_default), def("effects", &Shape::effects, &shape_effects_default))
bool run_lang_default(const RunStyle& s) { return !s.lang; }
bool run_alt_lang_default(const RunStyle& s) { return !s.alt_lang; }
bool run_kern_default(const RunStyle& s) { return !s.kern; }
bool run_font_ea_default(const RunStyle& s) { return !s.font_ea; }
bool run_font_cs_default(const RunStyle& s) { return !s.font_cs; }
bool run_effects_default(const RunStyle& s) { return !s.effects; }
// The first twelve properties are written even when unset, as null, while the later six are left
// out. A reader of the compact text therefore meets a run style with twelve nulls when nothing is
// set, and both styles of absence read back as unset.
RECORD(RunStyle, "RunStyle", opt("font", &RunStyle::font), opt("size", &RunStyle::size),
       opt("bold", &RunStyle::bold), opt("italic", &RunStyle::italic), opt("underline", &RunStyle::underline),
       opt("strike", &RunStyle::strike), opt("color", &RunStyle::color), opt("highlight", &RunStyle::highlight),
       opt("baseline", &RunStyle::baseline), opt("spacing", &RunStyle::spacing), opt("caps", &RunStyle::caps),
       opt("link", &RunStyle::link), def("lang", &RunStyle::lang, run_lang_default),
       def("alt_lang", &RunStyle::alt_lang, run_alt_lang_default), def("kern", &RunStyle::kern, run_kern_default),
       def("font_ea", &RunStyle::font_ea, run_font_ea_default), def("font_cs", &RunStyle::font_cs, run_font_cs_default),
       def("effects", &RunStyle::effects, run_effects_default))
bool run_field_default(const Run& r) { return r.field.empty(); }
RECORD(Run, "Run", req("text", &Run::text), req("style", &Run::style), def("field", &Run::field, run_field_default))
bool para_ltr(const Para& p) { return !p.rtl; }
bool para_number_start_default(const Para& p) { return !p.number_start; }
bool para_bullet_color_default(const Para& p) { return !p.bullet_color; }
bool para_bullet_size_default(const Para& p) { return !p.bullet_size; }
bool para_tabs_default(const Para& p) { return p.tabs.empty(); }
bool para_run_defaults_default(const Para& p) { return p.run_defaults.empty(); }
bool para_bullet_follows_default(const Para& p) { return p.bullet_follows == 0; }
// The keys up to "end" are required; those after it are written only when they carry something.
// Right-to-left is one of these: "rtl" appears just for paragraphs where it is true.
RECORD(Para, "Para", req("runs", &Para::runs), req("align", &Para::align), req("level", &Para::level),
       req("bullet", &Para::bullet), req("margin", &Para::margin), req("indent", &Para::indent),
       req("space_before", &Para::space_before), req("space_after", &Para::space_after),
       req("line_spacing", &Para::line_spacing), req("end", &Para::end), def("rtl", &Para::rtl, para_ltr),
       def("number_start", &Para::number_start, para_number_start_default),
       def("bullet_color", &Para::bullet_color, para_bullet_color_default),
       def("bullet_size", &Para::bullet_size, para_bullet_size_default), def("tabs", &Para::tabs, para_tabs_default),
       def("run_defaults", &Para::run_defaults, para_run_defaults_default),
       def("bullet_follows", &Para::bullet_follows, para_bullet_follows_default))
bool body_vertical_kind_default(const TextBody& b) { return b.vertical_kind.empty(); }
bool body_depth_default(const TextBody& b) { return b.depth.empty(); }
bool body_list_style_default(const TextBody& b) { return b.list_style.empty(); }
RECORD(TextBody, "TextBody", req("paras", &TextBody::paras), req("anchor", &TextBody::anchor),
       req("inset", &TextBody::inset), req("wrap", &TextBody::wrap), req("autofit", &TextBody::autofit),
       req("scale", &TextBody::scale), req("vertical", &TextBody::vertical), req("columns", &TextBody::columns),
       def("vertical_kind", &TextBody::vertical_kind, body_vertical_kind_default),
       def("depth", &TextBody::depth, body_depth_default),
       def("list_style", &TextBody::list_style, body_list_style_default))
RECORD(Transition, "Transition", req("kind", &Transition::kind), req("dir", &Transition::dir),
       req("duration", &Transition::duration), req("on_click", &Transition::on_click),
       opt("after", &Transition::after))
RECORD(Anim, "Anim", req("shape", &Anim::shape), req("class", &Anim::cls), req("effect", &Anim::effect),
       req("dir", &Anim::dir), req("start", &Anim::start), req("duration", &Anim::duration),
       req("delay", &Anim::delay))
RECORD(Reply, "Reply", req("author", &Reply::author), req("text", &Reply::text), req("date", &Reply::date))
RECORD(Comment, "Comment", req("author", &Comment::author), req("text", &Comment::text), req("x", &Comment::x),
       req("y", &Comment::y), req("date", &Comment::date), def("replies", &Comment::replies),
       def("done", &Comment::done))
RECORD(Layout, "Layout", req("id", &Layout::id), req("name", &Layout::name),
       req("background", &Layout::background), req("shapes", &Layout::shapes))
RECORD(Slide, "Slide", req("id", &Slide::id), req("layout", &Slide::layout), opt("background", &Slide::background),
       req("shapes", &Slide::shapes), req("notes", &Slide::notes), req("transition", &Slide::transition),
       req("anims", &Slide::anims), req("hidden", &Slide::hidden), req("comments", &Slide::comments))
RECORD(Props, "Props", req("title", &Props::title), req("author", &Props::author), req("created", &Props::created),
       req("modified", &Props::modified))
RECORD(ShowSetup, "ShowSetup", req("looped", &ShowSetup::looped), req("kiosk", &ShowSetup::kiosk))
RECORD(Section, "Section", req("name", &Section::name), req("first", &Section::first))
RECORD(Theme, "Theme", req("name", &Theme::name), req("colors", &Theme::colors),
       req("heading_font", &Theme::heading_font), req("body_font", &Theme::body_font))
bool deck_table_styles_default(const Deck& d) { return d.table_styles.empty(); }
// In the array form "show" and "sections" can't be left off, because the required "next_id"
// follows them: six values fill both with defaults and then fail with length 8. The media map has
// no row here, since load_native fills it from the package entries.
RECORD(Deck, "Deck", req("width", &Deck::width), req("height", &Deck::height), req("theme", &Deck::theme),
       req("layouts", &Deck::layouts), req("slides", &Deck::slides), req("props", &Deck::props),
       def("show", &Deck::show), def("sections", &Deck::sections), req("next_id", &Deck::next_id),
       def("table_styles", &Deck::table_styles, deck_table_styles_default))

#undef RECORD

template <class R>
concept IsRecord = requires { RecordMap<R>::fields; };

// ============================================================================
// [SECTION] enum names
// ============================================================================

template <class E>
struct EnumNames;

// The position of a name is the numeric value of its enumerator, or the index of its alternative
// for the enums with data. The codecs cast between the two, so a list and its enum must change
// together. Files hold the names, so reordering both keeps old files readable, while renaming does
// not.
#define ENUM(Type, ...)                                                      \
  template <>                                                                \
  struct EnumNames<Type> {                                                   \
    static constexpr std::string_view names[] = {__VA_ARGS__};              \
    static constexpr size_t count = std::size(names);                        \
  };

// Counted from 0: "Dk1" is 0, "Accent1" is 4 and "FollowedLink" is 11.
ENUM(Slot, "Dk1", "Lt1", "Dk2", "Lt2", "Accent1", "Accent2", "Accent3", "Accent4", "Accent5", "Accent6", "Link",
     "FollowedLink")
ENUM(Dash, "Solid", "Dot", "Dash", "DashDot", "LongDash")
ENUM(Arrow, "None", "Triangle", "Open", "Stealth", "Diamond", "Oval")
ENUM(PhKind, "Title", "CenterTitle", "Subtitle", "Body", "Picture", "Date", "Footer", "Number", "Other")
ENUM(ChartKind, "Column", "Bar", "Line", "Area", "Pie", "Doughnut", "Scatter")
ENUM(LegendPos, "Bottom", "Right", "Top", "Left")
ENUM(Align, "Left", "Center", "Right", "Justify")
ENUM(Anchor, "Top", "Middle", "Bottom")
ENUM(Autofit, "None", "Shrink", "Resize")
ENUM(TransitionKind, "None", "Fade", "Push", "Wipe", "Cover", "Reveal", "Split", "Zoom", "Dissolve", "Flip", "Cut",
     "Flash", "RandomBars", "Blinds", "Checker", "Comb", "Circle", "Diamond", "Doors", "Window", "Gallery")
ENUM(Dir, "Left", "Right", "Up", "Down")
ENUM(AnimClass, "Entrance", "Emphasis", "Exit")
ENUM(Effect, "Appear", "Fade", "Fly", "Float", "Wipe", "Zoom", "Grow", "Spin", "Pulse", "Bounce", "Split", "Teeter")
ENUM(Start, "OnClick", "WithPrevious", "AfterPrevious")
// Enums with data; their variants are handled one by one below.
ENUM(Color, "Rgb", "Theme")
ENUM(Fill, "None", "Solid", "Gradient", "Picture")
ENUM(Bullet, "None", "Char", "Number")
ENUM(Seg, "Move", "Line", "Cubic", "Close")
ENUM(Kind, "Geom", "Path", "Picture", "Table", "Chart", "Group", "Media")

#undef ENUM

// ============================================================================
// [SECTION] value codecs
// ============================================================================

std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

// Each codec offers write, tree and read, and read has to accept what the other two produce. There
// is no general definition, so a table that names a member type without a codec fails to compile.
template <class T>
struct Codec;

template <>
struct Codec<bool> {
  static void write(std::string& out, bool v) { out += v ? "true" : "false"; }
  static JsonValue tree(bool v) { return JsonValue(v); }
  static JsonRead<bool> read(const JsonValue& v) {
    // Only a JSON boolean is taken; the number 1 and the text "true" are refused as an invalid
    // type.
    if (v.is_boolean()) return v.get<bool>();
    return fail(msg_invalid_type(describe_value(v), "a boolean"));
  }
};

// The language counts bool and char32_t as integral types, but here they have codecs of their own:
// a JSON boolean and a one-character string.
template <class I>
concept Integer = std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char32_t>;

template <Integer I>
struct Codec<I> {
  // Builds the name used in messages from sign and width: a uint8_t gives "u8", an int32_t gives
  // "i32".
  static std::string type_word() {
    return std::string(std::is_signed_v<I> ? "i" : "u") + std::to_string(sizeof(I) * 8);
  }
  static void write(std::string& out, I v) {
    if constexpr (std::is_signed_v<I>) {
      append_i64(out, v);
    } else {
      append_u64(out, v);
    }
  }
  // Non-negative values are held unsigned, as the text reader holds them.
  static JsonValue tree(I v) {
    if constexpr (std::is_signed_v<I>) {
      if (v < 0) return JsonValue(static_cast<int64_t>(v));
    }
    return JsonValue(static_cast<uint64_t>(v));
  }
  static JsonRead<I> read(const JsonValue& v) {
    using L = std::numeric_limits<I>;
    if (v.is_number_unsigned()) {
      const auto u = v.get<uint64_t>();
      // Compared at the full 64 bits before the cast, so a large number cannot be cut down into
      // one that seems to fit.
      if (u <= static_cast<uint64_t>(L::max())) return static_cast<I>(u);
      return fail(msg_invalid_value(describe_value(v), type_word()));
    }
    if (v.is_number_integer()) {
      const auto i = v.get<int64_t>();
      // The text reader holds non-negative numbers unsigned; this line takes those that a tree
      // built elsewhere holds as signed.
      if (i >= 0 && static_cast<uint64_t>(i) <= static_cast<uint64_t>(L::max())) return static_cast<I>(i);
      if (i < 0 && std::is_signed_v<I> && i >= static_cast<int64_t>(L::min())) return static_cast<I>(i);
      return fail(msg_invalid_value(describe_value(v), type_word()));
    }
    return fail(msg_invalid_type(describe_value(v), type_word()));
  }
};

// The nearest 32-bit value; beyond the 32-bit range it is infinite.
float narrow(double d) {
  // Casting a finite double beyond the float range is undefined in C++, so such values are decided
  // by hand. NaN and the infinities skip the branch, as the plain cast handles them.
  if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
    // Half an ulp above the largest float rounds to infinity (ties to even).
    constexpr double kEdge = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
    // 3.4028235e38 lies just above FLT_MAX but below the edge and gives FLT_MAX; 3.5e38 lies above
    // the edge and gives infinity. The sign is put back on the next line.
    const float m = std::fabs(d) >= kEdge ? std::numeric_limits<float>::infinity() : FLT_MAX;
    return d < 0 ? -m : m;
  }
  return static_cast<float>(d);
}

template <>
struct Codec<float> {
  static void write(std::string& out, float v) { append_f32(out, v); }
  // Widened exactly; not finite as append_f32 substitutes, so a tree always
  // reads back where a number is required.
  static JsonValue tree(float v) {
    if (std::isnan(v)) return JsonValue(0.0);
    // 1.0e39 is finite as a double but lies above the edge in narrow, so reading the tree back
    // gives the infinity again.
    if (std::isinf(v)) return JsonValue(v < 0 ? -1.0e39 : 1.0e39);
    return JsonValue(static_cast<double>(v));
  }
  static JsonRead<float> read(const JsonValue& v) {
    // The largest 64-bit integer is about 1.8e19, far inside the float range, so integers need no
    // range test and are only rounded.
    if (v.is_number_unsigned()) return static_cast<float>(v.get<uint64_t>());
    if (v.is_number_integer()) return static_cast<float>(v.get<int64_t>());
    if (v.is_number_float()) return narrow(v.get<double>());
    return fail(msg_invalid_type(describe_value(v), "f32"));
  }
};

// The model's only 64-bit floats are chart series values, where NaN is a gap:
// it is written as null and null reads back as NaN, so a chart with a gap
// survives the clipboard and the file.
template <>
struct Codec<double> {
  static void write(std::string& out, double v) {
    if (std::isnan(v)) {
      out += "null";
    } else {
      append_f64(out, v);
    }
  }
  static JsonValue tree(double v) {
    if (std::isnan(v)) return JsonValue(nullptr);
    // Unlike the 32-bit codec, an infinity does not survive here: it comes back as the largest
    // finite value with the same sign.
    if (std::isinf(v)) return JsonValue(v < 0 ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max());
    return JsonValue(v);
  }
  static JsonRead<double> read(const JsonValue& v) {
    // Null is a number in this codec alone; the 32-bit one refuses it as an invalid type.
    if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
    if (v.is_number_unsigned()) return static_cast<double>(v.get<uint64_t>());
    if (v.is_number_integer()) return static_cast<double>(v.get<int64_t>());
    if (v.is_number_float()) return v.get<double>();
    return fail(msg_invalid_type(describe_value(v), "f64"));
  }
};

template <>
struct Codec<std::string> {
  static void write(std::string& out, const std::string& v) { append_json_string(out, v); }
  static JsonValue tree(const std::string& v) { return JsonValue(v); }
  static JsonRead<std::string> read(const JsonValue& v) {
    // The tree is const here, so the text is copied. For lists of strings and string pairs,
    // lists.cpp moves the texts out before it would come to this.
    if (v.is_string()) return v.get<std::string>();
    return fail(msg_invalid_type(describe_value(v), "a string"));
  }
};

// Stored as an ordinary string, so the file does not show that the model keeps run texts in a type
// of their own.
template <>
struct Codec<RunText> {
  static void write(std::string& out, const RunText& v) { Codec<std::string>::write(out, v.str()); }
  static JsonValue tree(const RunText& v) { return Codec<std::string>::tree(v.str()); }
  static JsonRead<RunText> read(const JsonValue& v) {
    auto r = Codec<std::string>::read(v);
    if (!r) return fail(std::move(r.error()));
    return RunText(std::move(*r));
  }
};

// One Unicode scalar value.
template <>
struct Codec<char32_t> {
  static void write(std::string& out, char32_t c) { append_json_string(out, encode(c)); }
  static JsonValue tree(char32_t c) { return JsonValue(encode(c)); }
  static std::string encode(char32_t c) { return platform::encode_utf8(c); }  // U+FFFD for non-scalars
  static JsonRead<char32_t> read(const JsonValue& v) {
    // Exactly one code point is accepted. An empty string fails as an invalid value, and so does a
    // letter followed by a separate combining accent, since that makes two code points.
    if (!v.is_string()) return fail(msg_invalid_type(describe_value(v), "a character"));
    const std::string& s = v.get_ref<const std::string&>();
    const auto b0 = s.empty() ? 0u : static_cast<uint8_t>(s[0]);
    // The lead byte tells how long the one character has to be, and the size test then refuses any
    // rest. The continuation bytes are not tested, so the string has to be well-formed UTF-8.
    const size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    if (s.empty() || s.size() != len) return fail(msg_invalid_value(describe_value(v), "a character"));
    if (len == 1) return static_cast<char32_t>(b0);
    uint32_t c = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    // Each further byte adds six bits. For the euro sign, E2 82 AC, the lead byte leaves 2, the
    // next byte makes 0x82 and the last one 0x20AC.
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<uint8_t>(s[k]) & 0x3F);
    return static_cast<char32_t>(c);
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static void write(std::string& out, const std::optional<T>& v) {
    if (v) {
      Codec<T>::write(out, *v);
    } else {
      out += "null";
    }
  }
  static JsonValue tree(const std::optional<T>& v) { return v ? Codec<T>::tree(*v) : JsonValue(nullptr); }
  static JsonRead<std::optional<T>> read(const JsonValue& v) {
    // Null is taken as unset before the codec of T sees it, so a T that gives null a meaning of
    // its own can't express it inside an optional.
    if (v.is_null()) return std::optional<T>();
    auto r = Codec<T>::read(v);
    if (!r) return fail(std::move(r.error()));
    return std::optional<T>(std::move(*r));
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void write(std::string& out, const std::vector<T>& v) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ',';
      Codec<T>::write(out, v[i]);
    }
    out += ']';
  }
  static JsonValue tree(const std::vector<T>& v) {
    JsonValue arr = JsonValue::array();
    auto& items = arr.get_ref<JsonValue::array_t&>();
    items.reserve(v.size());
    for (const T& e : v) items.push_back(Codec<T>::tree(e));
    return arr;
  }
  static JsonRead<std::vector<T>> read(const JsonValue& v) {
    if (!v.is_array()) return fail(msg_invalid_type(describe_value(v), "a sequence"));
    std::vector<T> out;
    // Room for what 1 MiB holds at most; a longer list grows as it is read.
    out.reserve(std::min(v.size(), std::max<size_t>(1, (size_t{1} << 20) / sizeof(T))));
    // The first bad element ends the read with its own message, which does not say at which index
    // it stood. For shapes this loop is part of the recursion through groups.
    for (const JsonValue& e : v) {
      auto r = Codec<T>::read(e);
      if (!r) return fail(std::move(r.error()));
      out.push_back(std::move(*r));
    }
    return out;
  }
};

// Elements in order; a short array fails at the first missing position, a
// long one after all positions were read.
template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static void write(std::string& out, const std::array<T, N>& v) {
    out += '[';
    for (size_t i = 0; i < N; ++i) {
      if (i) out += ',';
      Codec<T>::write(out, v[i]);
    }
    out += ']';
  }
  static JsonValue tree(const std::array<T, N>& v) {
    JsonValue arr = JsonValue::array();
    auto& items = arr.get_ref<JsonValue::array_t&>();
    items.reserve(N);
    for (const T& e : v) items.push_back(Codec<T>::tree(e));
    return arr;
  }
  // The elements are read before a surplus is noticed, so a wrong type among the first N wins over
  // the message about the length. For N = 4, [1,2,3] fails with length 3 and "an array of length
  // 4".
  static JsonRead<std::array<T, N>> read(const JsonValue& v) {
    const std::string expecting = "an array of length " + std::to_string(N);
    if (!v.is_array()) return fail(msg_invalid_type(describe_value(v), expecting));
    std::array<T, N> out{};
    for (size_t i = 0; i < N; ++i) {
      if (i >= v.size()) return fail(msg_invalid_length(i, expecting));
      auto r = Codec<T>::read(v[i]);
      if (!r) return fail(std::move(r.error()));
      out[i] = std::move(*r);
    }
    // Reached only when all N positions were read, so the length reported is the full size of the
    // array.
    if (v.size() > N) return fail(msg_invalid_length(v.size(), "fewer elements in array"));
    return out;
  }
};

template <class A, class B>
struct Codec<std::pair<A, B>> {
  static void write(std::string& out, const std::pair<A, B>& v) {
    out += '[';
    Codec<A>::write(out, v.first);
    out += ',';
    Codec<B>::write(out, v.second);
    out += ']';
  }
  static JsonValue tree(const std::pair<A, B>& v) {
    JsonValue arr = JsonValue::array();
    auto& items = arr.get_ref<JsonValue::array_t&>();
    items.reserve(2);
    items.push_back(Codec<A>::tree(v.first));
    items.push_back(Codec<B>::tree(v.second));
    return arr;
  }
  static JsonRead<std::pair<A, B>> read(const JsonValue& v) {
    constexpr std::string_view expecting = "a tuple of size 2";
    if (!v.is_array()) return fail(msg_invalid_type(describe_value(v), expecting));
    // The checks follow the order of reading: the first value is read before a missing second one
    // is noticed. For a gradient stop, ["a"] therefore reports the type of "a", while [0.5]
    // reports length 1.
    if (v.empty()) return fail(msg_invalid_length(0, expecting));
    auto a = Codec<A>::read(v[0]);
    if (!a) return fail(std::move(a.error()));
    if (v.size() < 2) return fail(msg_invalid_length(1, expecting));
    auto b = Codec<B>::read(v[1]);
    if (!b) return fail(std::move(b.error()));
    if (v.size() > 2) return fail(msg_invalid_length(v.size(), "fewer elements in array"));
    return std::pair<A, B>(std::move(*a), std::move(*b));
  }
};

// ============================================================================
// [SECTION] enums and records
// ============================================================================

// A variant named by a string (payload none) or by the single key of an
// object (payload its value).
struct VariantPick {
  size_t index = 0;
  // Borrowed from the tree that was passed to pick_variant, so it is valid only as long as that
  // tree is unchanged. Null stands for the bare name, which differs from an object whose value is
  // JSON null.
  const JsonValue* payload = nullptr;
};

// Only finds the variant; whether a payload is allowed or needed is left to the caller. For a
// Fill, "None" gives index 0 without payload, and {"Solid":...} gives index 1 with a pointer to
// the value.
template <class E>
JsonRead<VariantPick> pick_variant(const JsonValue& v) {
  using N = EnumNames<E>;
  std::string_view name;
  const JsonValue* payload = nullptr;
  if (v.is_string()) {
    name = v.get_ref<const std::string&>();
  } else if (v.is_object()) {
    // The key is the variant's name, so an empty object names none and one with two keys would be
    // ambiguous.
    if (v.size() != 1) return fail(msg_invalid_value("map", "map with a single key"));
    name = v.begin().key();
    payload = &v.begin().value();
  } else {
    return fail(msg_invalid_type(describe_value(v), "string or map"));
  }
  for (size_t i = 0; i < N::count; ++i) {
    // The match is exact, including upper and lower case. The index is always below count, which
    // is why the switches of the callers can use default for the last variant.
    if (N::names[i] == name) return VariantPick{i, payload};
  }
  return fail(msg_unknown_variant(name, N::names, N::count));
}

// A variant without data: a bare name, or null as the object's value.
JsonRead<void> unit_payload(const JsonValue* p) {
  // Both "None" and {"None":null} pass, while {"None":1} is refused.
  if (p == nullptr || p->is_null()) return {};
  return fail(msg_invalid_type(describe_value(*p), "unit"));
}

template <class E>
  requires std::is_enum_v<E>
struct Codec<E> {
  static void write(std::string& out, E v) {
    out += '"';
    // The value is used as an index without a test, so it must be an enumerator that has a name,
    // and the enumerators must be numbered from 0 without gaps.
    out += EnumNames<E>::names[static_cast<size_t>(v)];
    out += '"';
  }
  static JsonValue tree(E v) { return JsonValue(std::string(EnumNames<E>::names[static_cast<size_t>(v)])); }
  static JsonRead<E> read(const JsonValue& v) {
    auto pick = pick_variant<E>(v);
    if (!pick) return fail(std::move(pick.error()));
    if (auto u = unit_payload(pick->payload); !u) return fail(std::move(u.error()));
    // The counterpart of the indexing in write: the position of the name becomes the enumerator.
    return static_cast<E>(pick->index);
  }
};

// The fold over the comma operator runs the fields strictly in table order. Each index is passed
// as a type, so a callback can use it for its own arrays while the field keeps its exact member
// type.
template <class Tuple, class F, size_t... I>
void for_each_field(const Tuple& t, F&& f, std::index_sequence<I...>) {
  (f(std::integral_constant<size_t, I>{}, std::get<I>(t)), ...);
}

// A return inside the callback ends only the current field and not the walk. Callers that must
// stop therefore keep an error text and test it at the start of each call.
template <class R, class F>
void for_each_field(F&& f) {
  constexpr auto& fields = RecordMap<R>::fields;
  for_each_field(fields, f, std::make_index_sequence<std::tuple_size_v<std::decay_t<decltype(fields)>>>{});
}

template <class R>
constexpr size_t field_count() {
  return std::tuple_size_v<std::decay_t<decltype(RecordMap<R>::fields)>>;
}

// Writes the keys in table order, so a Rect comes out as x, y, w, h, whereas the tree of the same
// record lists h, w, x, y.
template <class R>
void write_record(std::string& out, const R& r) {
  out += '{';
  bool first = true;
  for_each_field<R>([&](auto, const auto& f) {
    // Tested before the comma is written, so a field left out leaves no stray separator, and a
    // record without any field to write becomes {}.
    if (f.omit != nullptr && f.omit(r)) return;
    if (!first) out += ',';
    first = false;
    out += '"';
    // Copied without escaping, so keys in the tables must not hold quotation marks, backslashes or
    // control characters.
    out += f.key;
    out += "\":";
    using M = typename std::decay_t<decltype(f)>::Member;
    Codec<M>::write(out, r.*(f.member));
  });
  out += '}';
}

// The same fields as write_record; the object sorts its keys itself.
template <class R>
JsonValue tree_record(const R& r) {
  JsonValue obj = JsonValue::object();
  for_each_field<R>([&](auto, const auto& f) {
    // The omit test has to be applied exactly as in write_record, or the clipboard and the file
    // would differ in the keys they carry.
    if (f.omit != nullptr && f.omit(r)) return;
    using M = typename std::decay_t<decltype(f)>::Member;
    obj.emplace(std::string(f.key), Codec<M>::tree(r.*(f.member)));
  });
  return obj;
}

// The object form: keys in the tree's (ascending) order, unknown ones
// skipped; then the absent keys in table order.
template <class R>
JsonRead<R> read_record_object(const JsonValue& obj) {
  R r{};
  // Marks which table rows got a value. It tells an absent key from a present one that held the
  // empty value, which r alone could not show.
  std::array<bool, field_count<R>()> seen{};
  std::string err;
  // Stops at the first bad value. As the keys ascend, a Rect with both "y" and "h" wrong reports
  // the error of "h", although "y" comes first in the table.
  for (auto it = obj.begin(); it != obj.end() && err.empty(); ++it) {
    const std::string& key = it.key();
    for_each_field<R>([&](auto idx, const auto& f) {
      // A key that matches no row passes through the whole walk without effect, which is how
      // unknown keys are skipped.
      if (seen[idx] || !err.empty() || f.key != key) return;
      using M = typename std::decay_t<decltype(f)>::Member;
      auto v = Codec<M>::read(it.value());
      if (!v) {
        err = std::move(v.error());
        return;
      }
      r.*(f.member) = std::move(*v);
      seen[idx] = true;
    });
  }
  if (!err.empty()) return fail(std::move(err));
  for_each_field<R>([&](auto idx, const auto& f) {
    if (seen[idx] || !err.empty()) return;
    using M = typename std::decay_t<decltype(f)>::Member;
    // Only the first missing key in table order is reported, and only after the present values
    // were read without error: a wrong value wins over a missing key.
    if (f.absent == Absent::Required) {
      err = msg_missing_field(f.key);
    } else {
      // The member gets the empty value of its type, even if the record gives it another initial
      // value. Optional and defaulted rows are treated alike in this form.
      r.*(f.member) = M{};
    }
  });
  if (!err.empty()) return fail(std::move(err));
  return r;
}

template <class R>
std::string record_length_text() {
  // For a Rect this gives "struct Rect with 4 elements".
  return "struct " + std::string(RecordMap<R>::name) + " with " + std::to_string(field_count<R>()) + " elements";
}

// The array form: values by position; only keys with a default may be left
// off at the end.
template <class R>
JsonRead<R> read_record_array(const JsonValue& arr) {
  R r{};
  std::string err;
  const size_t size = arr.size();
  for_each_field<R>([&](auto idx, const auto& f) {
    if (!err.empty()) return;
    using M = typename std::decay_t<decltype(f)>::Member;
    // A position is filled strictly by the order of the table; null is no placeholder for a
    // default and reaches the codec like any other value.
    if (idx < size) {
      auto v = Codec<M>::read(arr[idx]);
      if (!v) {
        err = std::move(v.error());
        return;
      }
      r.*(f.member) = std::move(*v);
    } else if (f.absent == Absent::Default) {
      r.*(f.member) = M{};
    } else {
      err = msg_invalid_length(idx, record_length_text<R>());
    }
  });
  if (!err.empty()) return fail(std::move(err));
  // Checked last, so a wrong value at a known position is reported before the surplus.
  if (size > field_count<R>()) return fail(msg_invalid_length(size, "fewer elements in array"));
  return r;
}

template <IsRecord R>
struct Codec<R> {
  static void write(std::string& out, const R& r) { write_record(out, r); }
  static JsonValue tree(const R& r) { return tree_record(r); }
  static JsonRead<R> read(const JsonValue& v) {
    // Both forms are read, but write and tree produce only the object form.
    if (v.is_object()) return read_record_object<R>(v);
    if (v.is_array()) return read_record_array<R>(v);
    return fail(msg_invalid_type(describe_value(v), "struct " + std::string(RecordMap<R>::name)));
  }
};

// ============================================================================
// [SECTION] enums with data
// ============================================================================

constexpr std::string_view kUnitVariant = "unit variant";

// Leaves the object open: the caller has to append the payload and then the closing brace. The
// index comes from the model's variant, so its alternatives must stand in the order of the names.
template <class E>
void open_variant(std::string& out, size_t index) {
  out += "{\"";
  out += EnumNames<E>::names[index];
  out += "\":";
}

// {"Name": payload}
template <class E>
JsonValue variant_tree(size_t index, JsonValue payload) {
  // The object gets exactly one key, as pick_variant requires when the tree is read back.
  JsonValue obj = JsonValue::object();
  obj.emplace(std::string(EnumNames<E>::names[index]), std::move(payload));
  return obj;
}

// A variant holding one value: needs the object form.
template <class T>
JsonRead<T> newtype_payload(const JsonValue* p) {
  // A bare "Solid" ends here, since its payload is missing. An object with null passes on to the
  // codec of T, which decides about null itself.
  if (p == nullptr) return fail(msg_invalid_type(kUnitVariant, "newtype variant"));
  return Codec<T>::read(*p);
}

// A variant with named fields: needs an object as the value.
template <class R>
JsonRead<R> struct_payload(const JsonValue* p) {
  if (p == nullptr) return fail(msg_invalid_type(kUnitVariant, "struct variant"));
  // Stricter than the codec of the record: the array form is refused here. A theme colour must
  // therefore be written as an object, while a gradient, read as a newtype, may also be an array.
  if (!p->is_object()) return fail(msg_invalid_type(describe_value(*p), "struct variant"));
  return read_record_object<R>(*p);
}

// A variant with N unnamed floats, as an array of exactly N numbers.
template <size_t N>
JsonRead<std::array<float, N>> tuple_payload(const JsonValue* p, std::string_view variant) {
  if (p == nullptr) return fail(msg_invalid_type(kUnitVariant, "tuple variant"));
  if (!p->is_array()) return fail(msg_invalid_type(describe_value(*p), "tuple variant"));
  // An empty array reads as no value at all.
  if (p->empty()) return fail(msg_invalid_type("null", "tuple variant " + std::string(variant)));
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    // {"Move":[1]} fails at position 1, with the text "tuple variant Seg::Move with 2 elements".
    if (i >= p->size())
      return fail(msg_invalid_length(
          i, "tuple variant " + std::string(variant) + " with " + std::to_string(N) + " elements"));
    auto r = Codec<float>::read((*p)[i]);
    if (!r) return fail(std::move(r.error()));
    out[i] = *r;
  }
  // Extra numbers are refused only after the first N were read, so a wrong type among those is
  // reported first.
  if (p->size() > N) return fail(msg_invalid_length(p->size(), "fewer elements in array"));
  return out;
}

// An opaque red is {"Rgb":[255,0,0,255]}, in the order r, g, b, a; a theme colour is
// {"Theme":{...}} with its three keys. A component above 255 is refused by the integer codec and
// not clamped.
template <>
struct Codec<Color> {
  static void write(std::string& out, const Color& c) {
    open_variant<Color>(out, c.v.index());
    if (const auto* rgb = std::get_if<ColorRgb>(&c.v)) {
      Codec<std::array<uint8_t, 4>>::write(out, {rgb->r, rgb->g, rgb->b, rgb->a});
    } else {
      write_record(out, std::get<ColorTheme>(c.v));
    }
    out += '}';
  }
  static JsonValue tree(const Color& c) {
    if (const auto* rgb = std::get_if<ColorRgb>(&c.v))
      return variant_tree<Color>(0, Codec<std::array<uint8_t, 4>>::tree({rgb->r, rgb->g, rgb->b, rgb->a}));
    // The literal indexes here and in the other codecs with data select the written name, so they
    // have to follow any change to the lists of names.
    return variant_tree<Color>(1, tree_record(std::get<ColorTheme>(c.v)));
  }
  static JsonRead<Color> read(const JsonValue& v) {
    auto pick = pick_variant<Color>(v);
    if (!pick) return fail(std::move(pick.error()));
    if (pick->index == 0) {
      auto a = newtype_payload<std::array<uint8_t, 4>>(pick->payload);
      if (!a) return fail(std::move(a.error()));
      return Color{ColorRgb{(*a)[0], (*a)[1], (*a)[2], (*a)[3]}};
    }
    // pick_variant returns only 0 or 1 for a colour, so what remains is the theme form.
    auto t = struct_payload<ColorTheme>(pick->payload);
    if (!t) return fail(std::move(t.error()));
    return Color{*t};
  }
};

template <>
struct Codec<Fill> {
  static void write(std::string& out, const Fill& f) {
    // A fill without data is the bare name, so it has to leave before open_variant starts an
    // object.
    if (f.is_none()) {
      out += "\"None\"";
      return;
    }
    open_variant<Fill>(out, f.v.index());
    if (const auto* s = std::get_if<FillSolid>(&f.v)) {
      Codec<Color>::write(out, s->color);
    } else if (const auto* g = std::get_if<Gradient>(&f.v)) {
      write_record(out, *g);
    } else {
      write_record(out, std::get<FillPicture>(f.v));
    }
    out += '}';
  }
  static JsonValue tree(const Fill& f) {
    if (f.is_none()) return JsonValue("None");
    if (const auto* s = std::get_if<FillSolid>(&f.v)) return variant_tree<Fill>(1, Codec<Color>::tree(s->color));
    if (const auto* g = std::get_if<Gradient>(&f.v)) return variant_tree<Fill>(2, tree_record(*g));
    // std::get throws for any other alternative, so a new kind of fill needs its own branch before
    // this line.
    return variant_tree<Fill>(3, tree_record(std::get<FillPicture>(f.v)));
  }
  static JsonRead<Fill> read(const JsonValue& v) {
    auto pick = pick_variant<Fill>(v);
    if (!pick) return fail(std::move(pick.error()));
    switch (pick->index) {
      case 0: {
        if (auto u = unit_payload(pick->payload); !u) return fail(std::move(u.error()));
        return Fill::none();
      }
      case 1: {
        auto c = newtype_payload<Color>(pick->payload);
        if (!c) return fail(std::move(c.error()));
        return Fill::solid(*c);
      }
      case 2: {
        // Read as a newtype, which lets the record codec accept the object and the array form of a
        // gradient; the picture below accepts the object alone.
        auto g = newtype_payload<Gradient>(pick->payload);
        if (!g) return fail(std::move(g.error()));
        return Fill::gradient(std::move(*g));
      }
      default: {
        auto p = struct_payload<FillPicture>(pick->payload);
        if (!p) return fail(std::move(p.error()));
        return Fill{std::move(*p)};
      }
    }
  }
};

// Three forms are used: "None", {"Char":"x"} with exactly one character, and {"Number":"..."} with
// the scheme as free text that is not checked here.
template <>
struct Codec<Bullet> {
  static void write(std::string& out, const Bullet& b) {
    if (std::holds_alternative<BulletNone>(b.v)) {
      out += "\"None\"";
      return;
    }
    open_variant<Bullet>(out, b.v.index());
    if (const auto* c = std::get_if<BulletChar>(&b.v)) {
      Codec<char32_t>::write(out, c->ch);
    } else {
      append_json_string(out, std::get<BulletNumber>(b.v).scheme);
    }
    out += '}';
  }
  static JsonValue tree(const Bullet& b) {
    if (std::holds_alternative<BulletNone>(b.v)) return JsonValue("None");
    // The character is converted to a UTF-8 string, because JSON has no type for single
    // characters.
    if (const auto* c = std::get_if<BulletChar>(&b.v)) return variant_tree<Bullet>(1, Codec<char32_t>::tree(c->ch));
    return variant_tree<Bullet>(2, JsonValue(std::get<BulletNumber>(b.v).scheme));
  }
  static JsonRead<Bullet> read(const JsonValue& v) {
    auto pick = pick_variant<Bullet>(v);
    if (!pick) return fail(std::move(pick.error()));
    switch (pick->index) {
      case 0: {
        if (auto u = unit_payload(pick->payload); !u) return fail(std::move(u.error()));
        return Bullet{BulletNone{}};
      }
      case 1: {
        // The character codec refuses an empty string and one with two characters, so a bullet
        // can't be read with anything but one code point.
        auto c = newtype_payload<char32_t>(pick->payload);
        if (!c) return fail(std::move(c.error()));
        return Bullet{BulletChar{*c}};
      }
      default: {
        auto s = newtype_payload<std::string>(pick->payload);
        if (!s) return fail(std::move(s.error()));
        return Bullet{BulletNumber{std::move(*s)}};
      }
    }
  }
};

template <>
struct Codec<Seg> {
  static void write(std::string& out, const Seg& s) {
    // Closing has no coordinates and is written as the bare name, while the others open an object
    // around their numbers.
    if (std::holds_alternative<SegClose>(s.v)) {
      out += "\"Close\"";
      return;
    }
    open_variant<Seg>(out, s.v.index());
    if (const auto* m = std::get_if<SegMove>(&s.v)) {
      Codec<std::array<float, 2>>::write(out, {m->x, m->y});
    } else if (const auto* l = std::get_if<SegLine>(&s.v)) {
      Codec<std::array<float, 2>>::write(out, {l->x, l->y});
    } else {
      const auto& c = std::get<SegCubic>(s.v);
      // The six numbers have no keys, so their order carries the meaning. This line, the tree
      // below and the reader must all keep x1, y1, x2, y2, x, y.
      Codec<std::array<float, 6>>::write(out, {c.x1, c.y1, c.x2, c.y2, c.x, c.y});
    }
    out += '}';
  }
  static JsonValue tree(const Seg& s) {
    if (const auto* m = std::get_if<SegMove>(&s.v))
      return variant_tree<Seg>(0, Codec<std::array<float, 2>>::tree({m->x, m->y}));
    if (const auto* l = std::get_if<SegLine>(&s.v))
      return variant_tree<Seg>(1, Codec<std::array<float, 2>>::tree({l->x, l->y}));
    if (const auto* c = std::get_if<SegCubic>(&s.v))
      return variant_tree<Seg>(2, Codec<std::array<float, 6>>::tree({c->x1, c->y1, c->x2, c->y2, c->x, c->y}));
    // The three forms with numbers were handled above, so only the closing segment is left.
    return JsonValue("Close");
  }
  static JsonRead<Seg> read(const JsonValue& v) {
    auto pick = pick_variant<Seg>(v);
    if (!pick) return fail(std::move(pick.error()));
    switch (pick->index) {
      case 0: {
        auto a = tuple_payload<2>(pick->payload, "Seg::Move");
        if (!a) return fail(std::move(a.error()));
        return Seg{SegMove{(*a)[0], (*a)[1]}};
      }
      case 1: {
        auto a = tuple_payload<2>(pick->payload, "Seg::Line");
        if (!a) return fail(std::move(a.error()));
        return Seg{SegLine{(*a)[0], (*a)[1]}};
      }
      case 2: {
        auto a = tuple_payload<6>(pick->payload, "Seg::Cubic");
        if (!a) return fail(std::move(a.error()));
        // The array has exactly six numbers here, since tuple_payload refuses any other count.
        const auto& x = *a;
        return Seg{SegCubic{x[0], x[1], x[2], x[3], x[4], x[5]}};
      }
      default: {
        if (auto u = unit_payload(pick->payload); !u) return fail(std::move(u.error()));
        return Seg{SegClose{}};
      }
    }
  }
};

template <>
struct Codec<Kind> {
  static void write(std::string& out, const Kind& k) {
    open_variant<Kind>(out, k.v.index());
    std::visit(
        [&](const auto& x) {
          using X = std::decay_t<decltype(x)>;
          // A group has no record table: its payload is the plain array of its children, as in
          // {"Group":[...]}. The children are shapes again, so the call recurses once for each
          // level of groups.
          if constexpr (std::is_same_v<X, KindGroup>) {
            Codec<std::vector<Shape>>::write(out, x.children);
          } else {
            write_record(out, x);
          }
        },
        k.v);
    out += '}';
  }
  static JsonValue tree(const Kind& k) {
    return std::visit(
        [&](const auto& x) {
          using X = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<X, KindGroup>) {
            // The index comes from the variant itself, so the order of its alternatives has to
            // match the names listed for Kind.
            return variant_tree<Kind>(k.v.index(), Codec<std::vector<Shape>>::tree(x.children));
          } else {
            return variant_tree<Kind>(k.v.index(), tree_record(x));
          }
        },
        k.v);
  }
  template <class X>
  static JsonRead<Kind> as_kind(JsonRead<X> r) {
    if (!r) return fail(std::move(r.error()));
    return Kind{std::move(*r)};
  }
  static JsonRead<Kind> read(const JsonValue& v) {
    auto pick = pick_variant<Kind>(v);
    if (!pick) return fail(std::move(pick.error()));
    const JsonValue* p = pick->payload;
    switch (pick->index) {
      // Geometry, path, picture and media need an object as their value. Table and chart go
      // through the record codec and so may also come in the array form.
      case 0: return as_kind(struct_payload<KindGeom>(p));
      case 1: return as_kind(struct_payload<KindPath>(p));
      case 2: return as_kind(struct_payload<KindPicture>(p));
      case 3: return as_kind(newtype_payload<Table>(p));
      case 4: return as_kind(newtype_payload<Chart>(p));
      case 5: {
        // Recursion happens here without a counter of its own; the depth of the tree sets the
        // limit.
        auto kids = newtype_payload<std::vector<Shape>>(p);
        if (!kids) return fail(std::move(kids.error()));
        return Kind{KindGroup{std::move(*kids)}};
      }
      default: return as_kind(struct_payload<KindMedia>(p));
    }
  }
};

}  // namespace

// ============================================================================
// [SECTION] entry points
// ============================================================================

template <class T>
void write_json(std::string& out, const T& value) {
  // Appends to out and does not clear it, which lets write_deck_document put the deck after its
  // header.
  Codec<T>::write(out, value);
}

template <class T>
JsonValue to_json_value(const T& value) {
  return Codec<T>::tree(value);
}

template <class T>
JsonRead<T> from_json_value(const JsonValue& value) {
  // Reads without changing the tree, so a caller can still use or describe the value after a
  // refusal.
  return Codec<T>::read(value);
}

// The templates are defined only in this source file, so others can link them just for the types
// listed below. A new type needs a codec or a record table and a line here; the element types of
// lists.cpp must all be among them.
#define INSTANTIATE(T)                                     \
  template void write_json<T>(std::string&, const T&);     \
  template JsonValue to_json_value<T>(const T&);           \
  template JsonRead<T> from_json_value<T>(const JsonValue&);

INSTANTIATE(Deck)
INSTANTIATE(Theme)
INSTANTIATE(Layout)
INSTANTIATE(Slide)
INSTANTIATE(Props)
INSTANTIATE(ShowSetup)
INSTANTIATE(Section)
INSTANTIATE(Comment)
INSTANTIATE(Reply)
INSTANTIATE(Transition)
INSTANTIATE(Anim)
INSTANTIATE(Shape)
INSTANTIATE(std::vector<Shape>)
INSTANTIATE(Rect)
INSTANTIATE(Placeholder)
INSTANTIATE(Kind)
INSTANTIATE(Table)
INSTANTIATE(Row)
INSTANTIATE(Cell)
INSTANTIATE(Chart)
INSTANTIATE(Series)
INSTANTIATE(ChartLook)
INSTANTIATE(ChartText)
INSTANTIATE(TilePlace)
INSTANTIATE(Color)
INSTANTIATE(Fill)
INSTANTIATE(Gradient)
INSTANTIATE(Line)
INSTANTIATE(Shadow)
INSTANTIATE(Adjust)
INSTANTIATE(Path)
INSTANTIATE(Seg)
INSTANTIATE(TextBody)
INSTANTIATE(Para)
INSTANTIATE(Run)
INSTANTIATE(RunStyle)
INSTANTIATE(Bullet)
INSTANTIATE(Slot)
INSTANTIATE(Dash)
INSTANTIATE(Arrow)
INSTANTIATE(PhKind)
INSTANTIATE(ChartKind)
INSTANTIATE(LegendPos)
INSTANTIATE(Align)
INSTANTIATE(Anchor)
INSTANTIATE(Autofit)
INSTANTIATE(TransitionKind)
INSTANTIATE(Dir)
INSTANTIATE(AnimClass)
INSTANTIATE(Effect)
INSTANTIATE(Start)
// Element types of the list family (lists.hpp).
INSTANTIATE(std::string)
INSTANTIATE(double)
INSTANTIATE(float)
using GradientStop = std::pair<float, Color>;
using MediaPair = std::pair<std::string, std::string>;
// The aliases above are needed because the comma in a pair's type would split it into two macro
// arguments.
INSTANTIATE(GradientStop)
INSTANTIATE(MediaPair)

#undef INSTANTIATE

}  // namespace lumivo_model
