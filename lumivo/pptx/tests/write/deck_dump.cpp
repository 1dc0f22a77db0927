/*
 * Turns a deck into plain text, so that a deck and its copy read back from the package can be
 * compared as strings. The original is first brought into the form that survives writing and
 * reading: defaults filled in, opacity folded into colours, tables squared up and shapes that are
 * not written removed. The deck read back merely gets its line breaks, styles and runs evened out.
 * Both then pass through the same dump functions, which round numbers to the package's units and
 * so hide differences the format cannot hold. Animations name their target by its place among the
 * top shapes, since ids need not match.
 */
#include "lumivo/pptx/tests/write/deck_dump.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "lumivo/pptx/write/as_read.hpp"
#include "lumivo/pptx/write/comments.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/fill.hpp"
#include "lumivo/pptx/write/geometry.hpp"
#include "lumivo/pptx/write/parts.hpp"
#include "lumivo/pptx/write/shape.hpp"
#include "lumivo/pptx/write/text_body.hpp"
#include "shared/platform/unicode.hpp"

namespace pptx_write_test {

namespace lm = lumivo_model;
using lm::Color;
using lm::Fill;
using lm::Kind;
using lm::Shape;

namespace {

// ============================================================================
// grids of the package
// ============================================================================

long long q(double v, double scale) {
  // Rounding NaN or infinity to an integer has no defined result, so both become 0. Otherwise the
  // value is scaled and rounded: 1.5 at 12700 gives 19050.
  if (!std::isfinite(v)) return 0;
  return std::llround(v * scale);
}
std::string emu(float v) { return std::to_string(lumivo_pptx::to_emu(v)); }
std::string num(double v, double scale) { return std::to_string(q(v, scale)); }
// Path points are rounded as the writer rounds them, in single precision.
std::string pt(float v) { return std::to_string(lumivo_pptx::round_f32(v * 100000.0f)); }

std::string color_text(const Color& c) {
  if (auto* rgb = std::get_if<Color::Rgb>(&c.v))
    return "rgb(" + std::to_string(rgb->r) + "," + std::to_string(rgb->g) + "," + std::to_string(rgb->b) + "," +
           std::to_string(rgb->a) + ")";
  const auto& t = std::get<Color::Theme>(c.v);
  // Brightness is limited to -1..1 and NaN counts as 0. It is then printed in steps of 1/100000,
  // so 0.35 becomes 35000.
  float b = std::isnan(t.bright) ? 0.0f : std::clamp(t.bright, -1.0f, 1.0f);
  return "theme(" + std::to_string(static_cast<int>(t.slot)) + "," + num(b, 100000) + "," + std::to_string(t.alpha) +
         ")";
}

std::string opt_color(const std::optional<Color>& c) { return c ? color_text(*c) : "-"; }

// ============================================================================
// bringing the original into the form the package holds
// ============================================================================

std::string poster_name() {
  return [] {
    // Room for sixteen hex digits and the closing zero.
    char buf[17];
    // The name is built from a hash of the stock poster's bytes. `dump_shape` needs it to tell
    // that picture from a poster the deck brought along.
    std::snprintf(buf, sizeof buf, "%016llx",
                  static_cast<unsigned long long>(lm::fnv1a64(lumivo_pptx::kPosterPng, sizeof lumivo_pptx::kPosterPng)));
    return std::string(buf) + ".png";
  }();
}

// Runs of nothing but white space do not count. `normalize_list` uses this to leave out the footer
// placeholders a slide does not fill.
bool has_visible_text(const Shape& s) {
  if (!s.text) return false;
  for (const auto& p : s.text->paras)
    for (const auto& r : p.runs)
      if (!platform::trim_white_space(r.text).empty()) return true;
  return false;
}

bool footer_like(const Shape& s) { return s.placeholder && s.placeholder->footer_like(); }

bool picture_like(const Shape& s) {
  return std::holds_alternative<Kind::Picture>(s.kind.v) || std::holds_alternative<Kind::Media>(s.kind.v);
}

// Shapes whose picture carries their transparency (alphaModFix): the import
// makes it the shape's opacity again.
bool keeps_opacity(const Shape& s, const lm::Deck& deck) {
  if (picture_like(s)) return true;
  auto* p = std::get_if<Fill::Picture>(&s.fill.v);
  // The fill must have its bytes in the deck, because `normalize_fill` turns any other picture
  // fill into none, and then nothing is left to carry the opacity. Groups, tables and charts hand
  // theirs on to their parts instead.
  return p && deck.media.contains(p->media) && !std::holds_alternative<Kind::Group>(s.kind.v) &&
         !std::holds_alternative<lm::Table>(s.kind.v) && !std::holds_alternative<lm::Chart>(s.kind.v);
}

void fold(std::optional<Color>& c, float o) {
  if (c) c = lumivo_pptx::fold_alpha(*c, o);
}
void fold(Color& c, float o) { c = lumivo_pptx::fold_alpha(c, o); }

void normalize_fill(Fill& f, const lm::Deck& deck, float o) {
  if (auto* s = std::get_if<Fill::Solid>(&f.v)) fold(s->color, o);
  if (auto* g = std::get_if<lm::Gradient>(&f.v)) {
    // A gradient needs at least two stops. Without any it becomes plain white, and a single stop
    // is repeated at the end: red at 0.3 becomes red at 0.3 and at 1.0.
    if (g->stops.empty()) g->stops = {{0.0f, Color::rgb(255, 255, 255)}, {1.0f, Color::rgb(255, 255, 255)}};
    else if (g->stops.size() == 1) g->stops.emplace_back(1.0f, g->stops[0].second);
    for (auto& [pos, c] : g->stops) {
      pos = std::isnan(pos) ? 0.0f : std::clamp(pos, 0.0f, 1.0f);
      fold(c, o);
    }
    // A radial gradient has no direction, so an angle left in the model must not make a
    // difference.
    if (g->radial) g->angle = 0;
  }
  if (auto* p = std::get_if<Fill::Picture>(&f.v)) {
    if (!deck.media.contains(p->media)) f = Fill::none();
  }
}

void normalize_line(lm::Line& l, float o) {
  // Written as a negated comparison so that a width of NaN also counts as no line.
  if (!l.color || !(l.width > 0)) {
    l = lm::Line{};
    // Resetting the colour makes this "no line" whatever colour a new Line starts with.
    l.color.reset();
    return;
  }
  // The widest line kept; 1584 * 12700 is 20116800 in the package's units.
  l.width = std::min(l.width, 1584.0f);
  fold(l.color, o);
}

// The style as the file states it: the base style under the own one, the
// four flags always set.
lm::RunStyle complete(const lm::RunStyle& own) {
  // Every value the own style leaves open comes from here. Running a finished style through again
  // changes nothing, so the normalizing and dumping steps can each call this without regard to the
  // others.
  lm::RunStyle base;
  base.font = "+mn-lt";
  base.size = 18;
  base.color = Color::theme(lm::Slot::Dk1, 0, 255);
  base.bold = base.italic = base.underline = base.strike = false;
  lm::RunStyle s = lm::RunStyle::inherit(own, base);
  // An empty font name counts as unset and so does an empty link; both would otherwise differ from
  // a style that never had them.
  if (s.font->empty()) s.font = "+mn-lt";
  if (s.link && s.link->empty()) s.link.reset();
  return s;
}

// Line breaks as the file keeps them, neighbouring runs of one style joined.
void merge_runs(lm::TextBody& body) {
  for (auto& p : body.paras) {
    std::vector<lm::Run> runs;
    for (auto r : p.runs) {
      std::string text = r.text;
      // Each vertical tab becomes the line separator character. The search may go on from the same
      // spot, since the three bytes put there contain no tab.
      for (size_t i = 0; (i = text.find('\v', i)) != std::string::npos;) text.replace(i, 1, "\u2028");
      r.text = std::move(text);
      // Empty runs go before any joining, so that the runs on either side of one can meet.
      if (r.text.empty()) continue;
      r.style = complete(r.style);
      // Styles are compared after completion: a run that says "not bold" and one that says nothing
      // about it are the same by now and get joined.
      if (!runs.empty() && runs.back().style == r.style) runs.back().text += r.text;
      else runs.push_back(std::move(r));
    }
    p.runs = std::move(runs);
    p.end = complete(p.end);
  }
}

// All the treatment the deck read back gets before its shapes are dumped. It has to reach group
// children and table cells too, because their text is dumped with them.
void merge_all(Shape& s) {
  if (s.text) merge_runs(*s.text);
  if (auto* kids = s.children())
    for (auto& k : *kids) merge_all(k);
  if (auto* t = std::get_if<lm::Table>(&s.kind.v))
    for (auto& r : t->rows)
      for (auto& c : r.cells) merge_runs(c.text);
}

void normalize_body(lm::TextBody& body, float o) {
  // A text body is written with at least one paragraph. The layout step at the end of
  // `normalize_shape` relies on this when it takes the first one.
  if (body.paras.empty()) body.paras.resize(1);
  for (auto& p : body.paras) {
    for (auto& r : p.runs) {
      // Completed before folding, so that a colour taken from the defaults fades like one the run
      // states itself.
      r.style = complete(r.style);
      fold(r.style.color, o);
      fold(r.style.highlight, o);
      // Spaces in a link come back escaped: "a b" is read as "a%20b".
      if (r.style.link) {
        std::string l;
        for (char c : *r.style.link) l += c == ' ' ? std::string("%20") : std::string(1, c);
        r.style.link = l;
      }
    }
    p.end = complete(p.end);
    fold(p.end.color, o);
    fold(p.end.highlight, o);
    if (auto* n = std::get_if<lm::Bullet::Number>(&p.bullet.v); n && !lumivo_pptx::is_known_numbering(n->scheme))
      n->scheme = "arabicPeriod";
    // Levels run from 0 to 8.
    p.level = std::min<uint8_t>(p.level, 8);
    // Control characters, surrogates, the two non-characters and values beyond Unicode cannot
    // stand in the XML. Such a bullet becomes the ordinary round one.
    if (auto* c = std::get_if<lm::Bullet::Char>(&p.bullet.v))
      if (c->ch < 0x20 || c->ch == 0xFFFE || c->ch == 0xFFFF || (c->ch >= 0xD800 && c->ch < 0xE000) || c->ch > 0x10FFFF)
        c->ch = U'\u2022';
  }
  // Joining comes last, since folding and link escaping can make two styles equal that differed
  // before.
  merge_runs(body);
  body.columns = std::clamp<uint8_t>(body.columns, 1, 16);
}

// Gives the shape as it should come back from the package, or nothing if it is not written at all:
// media without bytes, or a group with no child left. It works on its own copy and calls itself
// for group children. The order of the steps matters, because the kind may change on the way to a
// rectangle and later steps go by the new kind.
std::optional<Shape> normalize_shape(Shape s, const lm::Deck& deck, float parent_opacity, bool layout) {
  // Opacity multiplies down the tree: a child at 0.5 in a group at 0.5 ends at 0.25. A value that
  // is not finite is ignored and leaves the parent's.
  float o = parent_opacity;
  if (std::isfinite(s.opacity)) o *= std::clamp(s.opacity, 0.0f, 1.0f);
  // A picture whose bytes are gone is written as a rectangle; a linked one,
  // or an empty frame, stays a frame with its own fill.
  if (auto* pic = std::get_if<Kind::Picture>(&s.kind.v); pic && !pic->media.empty() && !deck.media.contains(pic->media))
    s.kind = Kind{Kind::Geom{"rect", {}}};
  // Looked up afresh, as the shape may have just stopped being a picture. The result decides
  // further down whether its own fill is kept.
  const auto* frame_pic = std::get_if<Kind::Picture>(&s.kind.v);
  const bool empty_frame = frame_pic && frame_pic->media.empty();
  if (auto* m = std::get_if<Kind::Media>(&s.kind.v)) {
    if (!deck.media.contains(m->media)) return std::nullopt;
    // Losing the poster does not cost the shape; it goes on without one.
    if (m->poster && !deck.media.contains(*m->poster)) m->poster.reset();
    // With no dot in the name, `rfind` gives `npos`, and adding one wraps to 0, so the whole name
    // is taken as the extension.
    std::string ext = m->media.substr(m->media.rfind('.') + 1);
    auto known = lumivo_pptx::media_content_type(ext);
    // The extension wins over the stored type when it is known. The stored type counts for other
    // extensions, with a general one if it is empty.
    if (!known.empty()) m->mime = std::string(known);
    else if (m->mime.empty()) m->mime = "application/octet-stream";
    s.link.reset();
    s.locked = false;
    s.placeholder.reset();
  }
  if (auto* path = std::get_if<Kind::Path>(&s.kind.v)) {
    for (auto& p : path->paths) {
      std::vector<lm::Seg> segs;
      // A path has to begin with a move. Until something has been put out, a line turns into a
      // move to its end, a curve gets a move to its first control point, and a close is dropped.
      // So Close, Line(0.2, 0.3), Line(0.5, 0.5) becomes a move to (0.2, 0.3) and one line.
      bool started = false;
      for (const auto& g : p.segs) {
        if (auto* l = std::get_if<lm::Seg::Line>(&g.v); l && !started) {
          segs.push_back({lm::Seg::Move{l->x, l->y}});
        } else if (auto* c = std::get_if<lm::Seg::Cubic>(&g.v); c && !started) {
          segs.push_back({lm::Seg::Move{c->x1, c->y1}});
          segs.push_back(g);
        } else if (std::holds_alternative<lm::Seg::Close>(g.v) && !started) {
          // Skips the assignment at the end of the loop, so the next segment still counts as the
          // first.
          continue;
        } else {
          segs.push_back(g);
        }
        started = true;
      }
      p.segs = std::move(segs);
    }
  }
  if (auto* g = std::get_if<Kind::Group>(&s.kind.v)) {
    std::vector<Shape> kids;
    for (auto& k : g->children)
      if (auto n = normalize_shape(k, deck, o, layout)) kids.push_back(std::move(*n));
    if (kids.empty()) return std::nullopt;
    // A group without a size of its own takes the box around its children. All of them count, even
    // those not written, which is why this runs before the list is replaced below.
    if (!(s.frame.w > 0) || !(s.frame.h > 0)) {
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (const auto& k : g->children) {
        x0 = std::min(x0, k.frame.x);
        y0 = std::min(y0, k.frame.y);
        x1 = std::max(x1, k.frame.x + k.frame.w);
        y1 = std::max(y1, k.frame.y + k.frame.h);
      }
      s.frame = {x0, y0, x1 - x0, y1 - y0};
    }
    g->children = std::move(kids);
    s.fill = Fill::none();
    s.line = lm::Line{};
    s.line.color.reset();
    s.shadow.reset();
    s.text.reset();
    s.placeholder.reset();
    s.adjust = {};
    // The children already carry the group's opacity through `o`; keeping it here would apply it
    // twice.
    s.opacity = 1;
    return s;
  }
  const bool frame_kind =
      std::holds_alternative<lm::Table>(s.kind.v) || std::holds_alternative<lm::Chart>(s.kind.v);
  // Tables and charts sit in a graphic frame, which holds no rotation, mirroring, shadow or text.
  if (frame_kind) {
    s.rot = 0;
    s.flip_h = s.flip_v = false;
    // A chart's area keeps its fill and outline; a table's frame has none.
    if (std::holds_alternative<lm::Table>(s.kind.v)) {
      s.fill = Fill::none();
      s.line = lm::Line{};
      s.line.color.reset();
    }
    s.shadow.reset();
    s.text.reset();
  }
  if (auto* t = std::get_if<lm::Table>(&s.kind.v)) {
    // The widest row or the column list, whichever is longer, sets the number of columns, and
    // there is at least one.
    size_t rows = t->rows.size(), m = t->cols.size();
    for (const auto& r : t->rows) m = std::max(m, r.cells.size());
    m = std::max<size_t>(m, 1);
    // Missing widths take the average of the given ones: 100 and 200 with three cells in a row
    // give a third column of 150. The 100 is for a table that states no width at all.
    float fallback = 100;
    if (!t->cols.empty()) {
      float sum = 0;
      for (float c : t->cols) sum += c;
      fallback = sum / static_cast<float>(t->cols.size());
    }
    while (t->cols.size() < m) t->cols.push_back(fallback);
    // Both arrays are indexed by `r * m + c`. `cover` names the cell that a merge hides this one
    // under, or -1 for none; `span` holds the size a visible cell ends up with.
    std::vector<std::pair<int, int>> cover(rows * m, {-1, -1});
    std::vector<std::pair<size_t, size_t>> span(rows * m, {1, 1});
    for (size_t r = 0; r < rows; ++r) {
      auto& cells = t->rows[r].cells;
      for (size_t c = 0; c < cells.size(); ++c) {
        // A cell hidden by an earlier merge, or with a span of zero, starts no merge. If nothing
        // covers the latter, it comes out as an ordinary single cell.
        if (cover[r * m + c].first >= 0 || cells[c].row_span == 0 || cells[c].col_span == 0) continue;
        // Merges are cut at the table's edge: three columns wide from column 2 of 4 leaves two.
        size_t rs = std::min<size_t>(cells[c].row_span, rows - r), cs = std::min<size_t>(cells[c].col_span, m - c);
        span[r * m + c] = {rs, cs};
        for (size_t i = 0; i < rs; ++i)
          for (size_t j = 0; j < cs; ++j)
            if ((i || j) && cover[(r + i) * m + c + j].first < 0)
              cover[(r + i) * m + c + j] = {static_cast<int>(r), static_cast<int>(c)};
      }
    }
    // A second pass, because `cover` must be complete before any cell is changed.
    for (size_t r = 0; r < rows; ++r) {
      auto& cells = t->rows[r].cells;
      // Short rows are filled up with cells that have no fill.
      while (cells.size() < m) {
        lm::Cell d;
        d.fill = Fill::none();
        cells.push_back(d);
      }
      for (size_t c = 0; c < m; ++c) {
        auto& cell = cells[c];
        auto [orow, ocol] = cover[r * m + c];
        // A covered cell loses its text but keeps inset and anchor. Its span is 0 in each
        // direction in which it lies behind its origin: under a 2x2 merge at (0,0), the cell (0,1)
        // becomes 1x0, (1,0) becomes 0x1 and (1,1) becomes 0x0.
        if (orow >= 0) {
          auto inset = cell.text.inset;
          auto anchor = cell.text.anchor;
          cell.text = lm::TextBody{};
          cell.text.inset = inset;
          cell.text.anchor = anchor;
          cell.row_span = orow < static_cast<int>(r) ? 0 : 1;
          cell.col_span = ocol < static_cast<int>(c) ? 0 : 1;
        } else {
          cell.row_span = static_cast<uint16_t>(span[r * m + c].first);
          cell.col_span = static_cast<uint16_t>(span[r * m + c].second);
        }
        // Runs after the text was cleared, so that covered cells also get their one empty
        // paragraph.
        normalize_body(cell.text, o);
        normalize_fill(cell.fill, deck, o);
      }
    }
    normalize_line(t->border, o);
  }
  if (auto* ch = std::get_if<lm::Chart>(&s.kind.v)) {
    bool round = ch->kind == lm::ChartKind::Pie || ch->kind == lm::ChartKind::Doughnut;
    // The category cache of the first series counts every point.
    if (ch->kind != lm::ChartKind::Scatter) {
      // Three categories and a series of five values give five categories, the last two empty. The
      // list never shrinks here, but without a series nothing holds the categories and they are
      // lost.
      size_t points = ch->categories.size();
      for (const auto& ser : ch->series) points = std::max(points, ser.values.size());
      if (ch->series.empty()) ch->categories.clear();
      else ch->categories.resize(points);
    }
    for (size_t k = 0; k < ch->series.size(); ++k) {
      auto& ser = ch->series[k];
      for (double& v : ser.values)
        if (!std::isfinite(v)) v = 0;
      // A transparent chart has to state its colours, as the writer does. The six accents are
      // dealt out in turn, and from the seventh series on they are darker: `k` = 7 gives slot 5 at
      // -0.3. Pie and doughnut charts are left out.
      if (o < 1 && !round && !ser.color)
        ser.color = Color::theme(static_cast<lm::Slot>(4 + k % 6), k < 6 ? 0.0f : -0.3f, 255);
      // Comes after the automatic colour is set, so that one fades too. A series still without a
      // colour stays so.
      fold(ser.color, o);
    }
  }
  if (auto* geom = std::get_if<Kind::Geom>(&s.kind.v)) {
    if (!lumivo_pptx::is_known_preset(geom->preset) && geom->preset != "flowChartData") geom->preset = "rect";
    // The list is cut at the first value that is not finite, which also ends the loop, since the
    // size is then `i`.
    for (size_t i = 0; i < geom->adj.size(); ++i)
      if (!std::isfinite(geom->adj[i])) geom->adj.resize(i);
  }
  if (auto* path = std::get_if<Kind::Path>(&s.kind.v); path && path->paths.empty())
    s.kind = Kind{Kind::Geom{"rect", {}}};

  // Asked only now that the kind is final: a picture without bytes is a rectangle by this point
  // and is treated as one.
  const bool pic = picture_like(s);
  const bool keeps = keeps_opacity(s, deck);
  // The opacity ends up in one place. Pictures and picture fills keep it on the shape and their
  // colours are folded with 1; for other shapes it goes into the colours and the shape itself is
  // set to 1.
  const float colour_o = keeps ? 1.0f : o;
  if (pic && !empty_frame) s.fill = Fill::none();
  normalize_fill(s.fill, deck, colour_o);
  normalize_line(s.line, colour_o);
  if (s.shadow) fold(s.shadow->color, colour_o);
  // An empty placeholder is still written with a text body, so it gets one here for the next step
  // to complete.
  if (!s.text && s.placeholder && !pic && !frame_kind) s.text = lm::TextBody{};
  if (s.text) normalize_body(*s.text, colour_o);
  s.opacity = keeps ? o : 1.0f;
  if (s.link) {
    std::string l;
    for (char c : *s.link) l += c == ' ' ? std::string("%20") : std::string(1, c);
    s.link = l.empty() ? std::nullopt : std::optional<std::string>(l);
  }
  // A layout's placeholders go out as prompts, but its date, footer and
  // number with their own text.
  if (layout && s.placeholder && !s.placeholder->footer_like() && s.text) {
    // Taking the first paragraph relies on `normalize_body`, which has seen to it that there is
    // one.
    lm::Para first = s.text->paras.front().props();
    s.text->paras = {first};
  }
  return s;
}

// A slide under a master with a theme of its own is written with the deck's
// theme colours and fonts spelled out.
struct ThemeOut {
  // Held by reference, so the theme must outlive the object; below it is built on the spot for a
  // single call.
  const lm::Theme& theme;
  void operator()(Color& c) const {
    // Colours already given as RGB stay as they are.
    if (!std::holds_alternative<Color::Theme>(c.v)) return;
    const auto rgba = c.resolve(theme);
    c = Color::rgb(rgba.r, rgba.g, rgba.b, rgba.a);
  }
  void operator()(std::optional<Color>& c) const {
    if (c) (*this)(*c);
  }
  // An unset font is treated as the theme's body font, so afterwards the style names a font in any
  // case.
  void operator()(std::optional<std::string>& font) const { font = theme.font_for(font.value_or("+mn-lt")); }
  void operator()(lm::RunStyle& s) const {
    (*this)(s.color);
    (*this)(s.highlight);
    (*this)(s.font);
    // These two are touched only if they refer to the theme by a leading plus sign; an unset one
    // stays unset.
    for (auto* other : {&s.font_ea, &s.font_cs})
      if (*other && (*other)->starts_with('+')) *other = theme.font_for(**other);
  }
  void operator()(Fill& f) const {
    if (auto* solid = std::get_if<Fill::Solid>(&f.v)) (*this)(solid->color);
    if (auto* g = std::get_if<lm::Gradient>(&f.v)) {
      for (auto& [pos, c] : g->stops) (*this)(c);
      // The stops have just changed, so what was kept from reading no longer matches them.
      g->as_read.clear();
    }
  }
  void operator()(lm::Line& l) const { (*this)(l.color); }
  void operator()(lm::TextBody& body) const {
    for (auto& p : body.paras) {
      for (auto& r : p.runs) (*this)(r.style);
      (*this)(p.end);
      (*this)(p.bullet_color);
    }
  }
  void operator()(lm::ChartText& t) const { (*this)(t.color); }
  void operator()(Shape& s) const {
    (*this)(s.fill);
    (*this)(s.line);
    if (s.shadow) (*this)(s.shadow->color);
    if (s.text) (*this)(*s.text);
    if (auto* t = std::get_if<lm::Table>(&s.kind.v)) {
      // A table style's fills and grid stay the style's, read with the deck's theme.
      const bool styled = !t->style_id.empty();
      // The text of the cells is still converted in a styled table; border and fills are the
      // exception.
      if (!styled) (*this)(t->border);
      for (auto& row : t->rows)
        for (auto& cell : row.cells) {
          if (!styled) (*this)(cell.fill);
          (*this)(cell.text);
        }
    }
    if (auto* ch = std::get_if<lm::Chart>(&s.kind.v)) {
      for (auto& ser : ch->series) (*this)(ser.color);
      auto& l = ch->look;
      for (auto* t : {&l.title, &l.legend, &l.axis, &l.categories, &l.labels}) (*this)(*t);
      (*this)(l.grid_color);
      (*this)(l.axis_color);
    }
    if (auto* kids = s.children())
      for (auto& k : *kids) (*this)(k);
  }
};

bool theme_of_its_own(const lm::Deck& deck, const lm::Slide& slide) {
  const auto* design = lumivo_pptx::design_as_read(deck);
  // A deck that was not read from a package has no design of its own.
  if (!design) return false;
  // A slide whose layout is not in the list is judged by the first one, just as the dump gives
  // such a slide layout 0.
  std::string part = design->layout_parts.empty() ? std::string() : design->layout_parts.front().second;
  for (const auto& [id, name] : design->layout_parts)
    if (id == slide.layout) part = name;
  return lumivo_pptx::layout_colors(*design, part).own_theme;
}

std::vector<Shape> normalize_list(const std::vector<Shape>& shapes, const lm::Deck& deck, bool layout,
                                  std::vector<int>* top_index) {
  std::vector<Shape> out;
  for (const auto& s : shapes) {
    bool keep = true;
    // Applies to slides only: an empty date, footer or number placeholder is not written there,
    // while a layout keeps it.
    if (footer_like(s) && !layout && !has_visible_text(s)) keep = false;
    std::optional<Shape> n;
    if (keep) n = normalize_shape(s, deck, 1.0f, layout);
    // One entry for each shape that came in, with -1 for those left out: a picture, an empty
    // footer and a box give 0, -1, 1. The size has to be read before the shape is added.
    if (top_index) top_index->push_back(n ? static_cast<int>(out.size()) : -1);
    if (n) out.push_back(std::move(*n));
  }
  if (layout) {
    // Placeholders move behind the other shapes, and both groups keep their order. Indexes noted
    // in `top_index` would no longer fit, so a layout is passed without it.
    std::stable_partition(out.begin(), out.end(), [](const Shape& s) { return !s.placeholder; });
  }
  return out;
}

void collect_ids(const Shape& s, int index, std::unordered_map<uint64_t, int>& out) {
  // Children of a group share the index of their top shape. If an id turns up twice, the first
  // shape keeps it.
  out.emplace(s.id, index);
  if (auto* kids = s.children())
    for (const auto& k : *kids) collect_ids(k, index, out);
}

// ============================================================================
// the text form
// ============================================================================

void dump_style(std::string& o, const lm::RunStyle& own) {
  // Completed once more for the deck read back, where a value may be unset that the original
  // spells out.
  lm::RunStyle s = complete(own);
  // Sizes are printed in hundredths, so 18 becomes 1800. Limits are applied here, in the dump, so
  // they hold for both decks alike.
  o += "{" + *s.font + " " + num(std::clamp(*s.size, 1.0f, 4000.0f), 100);
  o += s.bold.value_or(false) ? " b" : "";
  o += s.italic.value_or(false) ? " i" : "";
  o += s.underline.value_or(false) ? " u" : "";
  o += s.strike.value_or(false) ? " s" : "";
  o += " " + opt_color(s.color) + " hl=" + opt_color(s.highlight);
  if (s.baseline) o += " base=" + std::to_string(*s.baseline);
  if (s.spacing) o += " spc=" + num(std::clamp(*s.spacing, -4000.0f, 4000.0f), 100);
  // Three states are kept apart: capitals on, expressly off, and not stated.
  if (s.caps) o += *s.caps ? " caps" : " nocaps";
  if (s.link && !s.link->empty()) o += " link=" + *s.link;
  o += "}";
}

void dump_body(std::string& o, const lm::TextBody& b, const std::string& ind) {
  o += ind + "body anchor=" + std::to_string(static_cast<int>(b.anchor)) + " inset=" + emu(b.inset[0]) + "," +
       emu(b.inset[1]) + "," + emu(b.inset[2]) + "," + emu(b.inset[3]) + (b.wrap ? " wrap" : " nowrap") +
       " fit=" + std::to_string(static_cast<int>(b.autofit));
  // The scale means something only when text is shrunk to fit; a leftover value in other modes
  // must not show.
  if (b.autofit == lm::Autofit::Shrink) o += " scale=" + num(std::clamp(b.scale, 0.01f, 1.0f), 1000);
  o += (b.vertical ? " vert" : "") + std::string(" cols=") + std::to_string(b.columns) + "\n";
  for (const auto& p : b.paras) {
    // Margin and indent are in units of 1/12700, paragraph spacing in hundredths and line spacing
    // in 1/100000. The indent may be negative, so unlike the margin it has no lower limit.
    o += ind + "  para align=" + std::to_string(static_cast<int>(p.align)) + " lvl=" + std::to_string(p.level) +
         " mar=" + num(std::max(p.margin, 0.0f), 12700) + " ind=" + num(p.indent, 12700) +
         " bef=" + num(std::clamp(p.space_before, 0.0f, 1584.0f), 100) +
         " aft=" + num(std::clamp(p.space_after, 0.0f, 1584.0f), 100) +
         " ls=" + num(std::clamp(p.line_spacing, 0.0f, 132.0f), 100000) + " bullet=";
    if (auto* c = std::get_if<lm::Bullet::Char>(&p.bullet.v)) o += "char" + std::to_string(static_cast<uint32_t>(c->ch));
    else if (auto* n = std::get_if<lm::Bullet::Number>(&p.bullet.v)) o += "num:" + n->scheme;
    else o += "none";
    o += " end=";
    dump_style(o, p.end);
    o += "\n";
    for (const auto& r : p.runs) {
      o += ind + "    run \"" + r.text.str() + "\" ";
      dump_style(o, r.style);
      o += "\n";
    }
  }
}

void dump_fill(std::string& o, const Fill& f) {
  if (std::holds_alternative<Fill::None>(f.v)) o += "none";
  else if (auto* s = std::get_if<Fill::Solid>(&f.v)) o += "solid " + color_text(s->color);
  else if (auto* g = std::get_if<lm::Gradient>(&f.v)) {
    // The inner remainder can be negative, so a full turn is added, and the outer one brings 360
    // back to 0. An angle of -90 becomes 270 and is printed as 16200000.
    o += g->radial ? "radial" : "linear ang=" + num(std::fmod(std::fmod(g->angle, 360.0f) + 360.0f, 360.0f), 60000);
    for (const auto& [p, c] : g->stops) o += " " + num(p, 100000) + ":" + color_text(c);
  } else {
    const auto& p = std::get<Fill::Picture>(f.v);
    o += "picture " + p.media + (p.tile ? " tile" : "");
  }
}

void dump_line(std::string& o, const lm::Line& l) {
  // The same test as in `normalize_line`, needed again for the deck read back and for table
  // borders.
  if (!l.color || !(l.width > 0)) {
    o += "none";
    return;
  }
  o += "w=" + num(l.width, 12700) + " " + color_text(*l.color) + " dash=" + std::to_string(static_cast<int>(l.dash)) +
       " head=" + std::to_string(static_cast<int>(l.head)) + " tail=" + std::to_string(static_cast<int>(l.tail));
}

void dump_shape(std::string& o, const Shape& s, const std::string& ind) {
  double rot = std::fmod(static_cast<double>(s.rot), 360.0);
  if (rot < 0) rot += 360;
  long long r = q(rot, 60000);
  // An angle just below a full turn can round up to 21600000, which is the same as none.
  if (r >= 21600000) r = 0;
  o += ind + "shape \"" + s.name + "\" frame=" + emu(s.frame.x) + "," + emu(s.frame.y) + "," +
       emu(std::max(s.frame.w, 0.0f)) + "," + emu(std::max(s.frame.h, 0.0f)) + " rot=" + std::to_string(r) +
       (s.flip_h ? " flipH" : "") + (s.flip_v ? " flipV" : "") + " opacity=" + num(s.opacity, 1000) +
       (s.hidden ? " hidden" : "") + (s.locked ? " locked" : "") + " alt=\"" + s.alt + "\"" +
       (s.link ? " link=" + *s.link : "");
  if (s.placeholder)
    o += " ph=" + std::to_string(static_cast<int>(s.placeholder->kind)) + "/" + std::to_string(s.placeholder->idx);
  o += "\n" + ind + "  fill=";
  dump_fill(o, s.fill);
  o += " line=";
  dump_line(o, s.line);
  if (s.shadow)
    o += " shadow=" + color_text(s.shadow->color) + "," + num(std::max(s.shadow->blur, 0.0f), 12700) + "," +
         num(std::max(s.shadow->distance, 0.0f), 12700) + "," +
         num(std::fmod(std::fmod(s.shadow->angle, 360.0f) + 360.0f, 360.0f), 60000);
  // Left out when neutral, so that an adjustment without effect equals none at all.
  if (!s.adjust.is_neutral())
    o += " adjust=" + num(s.adjust.brightness, 100000) + "," + num(s.adjust.contrast, 100000) + "," +
         num(s.adjust.saturation, 100000) + (s.adjust.grayscale ? ",gray" : "");
  o += "\n" + ind + "  kind=";
  // Each kind prints what it alone has. The last branch takes what the others leave, which is
  // media.
  std::visit(
      [&](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Kind::Geom>) {
          o += "geom " + k.preset;
          for (float a : k.adj) o += " " + num(a, 1);
          o += "\n";
        } else if constexpr (std::is_same_v<K, Kind::Path>) {
          o += "path\n";
          for (const auto& p : k.paths) {
            o += ind + "    path" + (p.fill ? " fill" : "") + (p.stroke ? " stroke" : "") + ":";
            for (const auto& g : p.segs) {
              if (auto* m = std::get_if<lm::Seg::Move>(&g.v)) o += " M" + pt(m->x) + "," + pt(m->y);
              else if (auto* l = std::get_if<lm::Seg::Line>(&g.v)) o += " L" + pt(l->x) + "," + pt(l->y);
              else if (auto* c = std::get_if<lm::Seg::Cubic>(&g.v))
                o += " C" + pt(c->x1) + "," + pt(c->y1) + "," + pt(c->x2) + "," + pt(c->y2) + "," + pt(c->x) + "," +
                     pt(c->y);
              else o += " Z";
            }
            o += "\n";
          }
        } else if constexpr (std::is_same_v<K, Kind::Picture>) {
          o += "picture " + k.media + (k.link.empty() ? "" : " link=" + k.link) + " crop=" + num(k.crop[0], 1e5) + "," + num(k.crop[1], 1e5) + "," +
               num(k.crop[2], 1e5) + "," + num(k.crop[3], 1e5) + "\n";
        } else if constexpr (std::is_same_v<K, lm::Table>) {
          o += "table head=" + std::to_string(k.header) + " band=" + std::to_string(k.banded) +
               " first=" + std::to_string(k.first_col) + " border=";
          dump_line(o, k.border);
          o += " cols=";
          for (float c : k.cols) o += num(std::max(c, 0.0f), 12700) + ",";
          o += "\n";
          for (const auto& row : k.rows) {
            o += ind + "    row h=" + num(std::max(row.height, 0.0f), 12700) + "\n";
            for (const auto& c : row.cells) {
              o += ind + "      cell span=" + std::to_string(c.row_span) + "x" + std::to_string(c.col_span) + " fill=";
              dump_fill(o, c.fill);
              o += "\n";
              dump_body(o, c.text, ind + "        ");
            }
          }
        } else if constexpr (std::is_same_v<K, lm::Chart>) {
          o += "chart " + std::to_string(static_cast<int>(k.kind)) + " title=" + (k.title ? "\"" + *k.title + "\"" : "-") +
               (k.legend ? " legend" : "") + (k.labels ? " labels" : "") + (k.stacked ? " stacked" : "") + " cats=";
          for (const auto& c : k.categories) o += "\"" + c + "\",";
          o += "\n";
          for (const auto& ser : k.series) {
            o += ind + "    series \"" + ser.name + "\" " + opt_color(ser.color) + ":";
            // Values are compared to six decimals: a third becomes 333333.
            for (double v : ser.values) o += " " + num(v, 1e6);
            o += "\n";
          }
        } else if constexpr (std::is_same_v<K, Kind::Group>) {
          o += "group\n";
          // Children are dumped in full with a deeper indent, so both their nesting and their
          // order are compared.
          for (const auto& c : k.children) dump_shape(o, c, ind + "    ");
        } else {
          // The stock poster prints as "-", like a missing one, because a medium without a poster
          // may come back with it.
          o += "media " + k.media + " " + k.mime + " poster=" + (k.poster && *k.poster != poster_name() ? *k.poster : "-") +
               "\n";
        }
      },
      s.kind.v);
  if (s.text) dump_body(o, *s.text, ind + "  ");
}

std::string transition_text(const lm::Transition& t) {
  using lm::Dir;
  using lm::TransitionKind;
  // A slide that advances by click and has no effect says nothing. If the click is switched off or
  // a time is set, the line is printed even without an effect.
  if (t.kind == TransitionKind::None && t.on_click && !t.after) return "none";
  Dir d = t.dir;
  switch (t.kind) {
    case TransitionKind::Push:
    case TransitionKind::Wipe:
    case TransitionKind::Cover:
    case TransitionKind::Reveal: break;
    // These kinds know an axis but no side, so Right counts as Left and Down as Up.
    case TransitionKind::Split: d = (d == Dir::Left || d == Dir::Right) ? Dir::Left : Dir::Up; break;
    case TransitionKind::RandomBars:
    case TransitionKind::Blinds:
    case TransitionKind::Checker:
    case TransitionKind::Comb:
    case TransitionKind::Doors:
    case TransitionKind::Window: d = (d == Dir::Left || d == Dir::Right) ? Dir::Left : Dir::Up; break;
    // Only left and right exist here; anything but Right becomes Left.
    case TransitionKind::Flip:
    case TransitionKind::Gallery: d = d == Dir::Right ? Dir::Right : Dir::Left; break;
    // The remaining kinds have no direction, and whatever the model holds is ignored.
    default: d = Dir::Left; break;
  }
  float dur = std::isnan(t.duration) ? 0.0f : std::clamp(t.duration, 0.0f, 60.0f);
  std::string o = std::to_string(static_cast<int>(t.kind)) + " dir=" + std::to_string(static_cast<int>(d)) +
                  " dur=" + num(dur, 1000) + (t.on_click ? " click" : "");
  if (t.after) o += " after=" + num(std::clamp(*t.after, 0.0f, 86400.0f), 1000);
  return o;
}

// The animation as the file tells it: effects it cannot tell apart merged,
// durations as the behaviours carry them.
std::string anim_text(const lm::Anim& a, int target) {
  using lm::AnimClass;
  using lm::Dir;
  using lm::Effect;
  Effect e = a.effect;
  Dir d = Dir::Left;
  // Milliseconds, and never below 1, so a duration of zero still leaves something to carry it.
  long long D = std::max<long long>(q(std::clamp(a.duration, 0.0f, 86400.0f), 1000), 1);
  long long shown = D;
  if (a.cls == AnimClass::Emphasis) {
    // Emphasis effects outside these four become a pulse, and so does a pulse itself, because it
    // has to pass through the rounding below.
    if (e != Effect::Fade && e != Effect::Grow && e != Effect::Spin && e != Effect::Teeter) {
      e = Effect::Pulse;
      // A pulse is made of two equal halves, so an odd millisecond is lost: 1001 becomes 1000.
      shown = 2 * std::max<long long>(D / 2, 1);
    }
    // Four equal parts: 1002 / 4 is 250, which gives 1000.
    if (e == Effect::Teeter) shown = 4 * std::max<long long>(D / 4, 1);
  } else {
    // Pulse and Teeter exist as emphasis only; as an entrance or exit they count as Fade.
    if (e == Effect::Pulse || e == Effect::Teeter) e = Effect::Fade;
    if (e == Effect::Fly || e == Effect::Wipe) d = a.dir;
    if (e == Effect::Float) d = a.dir == Dir::Up ? Dir::Up : Dir::Down;
    // Appearing takes no time, so the duration in the model does not count.
    if (e == Effect::Appear) shown = 1;
  }
  long long delay = q(std::clamp(a.delay, 0.0f, 3600.0f), 1000);
  return "anim target=" + std::to_string(target) + " class=" + std::to_string(static_cast<int>(a.cls)) +
         " effect=" + std::to_string(static_cast<int>(e)) + " dir=" + std::to_string(static_cast<int>(d)) +
         " start=" + std::to_string(static_cast<int>(a.start)) + " dur=" + std::to_string(shown) +
         " delay=" + std::to_string(delay);
}

}  // namespace

// Pass `original` for the deck that was written and leave it false for the one read back; equal
// strings then mean that the round trip kept what the format can hold. The work is done on a copy,
// so the caller's deck stays unchanged.
std::string dump_for_round_trip(const lm::Deck& input, bool original) {
  lm::Deck deck = input;
  std::string o;
  if (original) {
    // Names that the package states even when the deck leaves them empty.
    if (deck.theme.name.empty()) deck.theme.name = "Lumivo";
    if (deck.theme.heading_font.empty()) deck.theme.heading_font = "Arial";
    if (deck.theme.body_font.empty()) deck.theme.body_font = "Arial";
  }
  std::unordered_map<uint64_t, size_t> layout_index;
  std::vector<lm::Layout> layouts = deck.layouts;
  if (original && layouts.empty()) {
    lm::Layout blank;
    // The largest possible id, chosen to stay clear of the ids slides use. It makes no difference
    // to the result, since a slide without a known layout gets index 0 anyway.
    blank.id = ~uint64_t{0};
    blank.name = "Leer";
    blank.background = Fill::solid(Color::theme(lm::Slot::Lt1, 0, 255));
    layouts.push_back(blank);
  }
  // For layouts that share an id, the first one counts.
  for (size_t i = 0; i < layouts.size(); ++i) layout_index.try_emplace(layouts[i].id, i);

  char size[64];
  std::snprintf(size, sizeof size, "deck %s x %s\n", emu(deck.width).c_str(), emu(deck.height).c_str());
  o += size;
  o += "theme \"" + deck.theme.name + "\" " + deck.theme.heading_font + " / " + deck.theme.body_font + ":";
  for (const auto& c : deck.theme.colors) o += " " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
  o += "\nprops \"" + deck.props.title + "\" \"" + deck.props.author + "\"";
  auto date = [&](const std::string& d) {
    // The original's dates go through the writer's own conversion, and one it cannot read becomes
    // empty. Dates read back are already in that form.
    return original ? lumivo_pptx::normalize_comment_date(d).value_or("") : d;
  };
  o += " created=" + date(deck.props.created) + " modified=" + date(deck.props.modified);
  o += std::string(deck.show.looped ? " looped" : "") + (deck.show.kiosk ? " kiosk" : "") + "\n";

  // Sections by their first slide.
  auto ranges = deck.section_ranges();
  // Slides before the first section are put into a section of their own when written.
  if (original && !ranges.empty() && ranges.front().first != 0) o += "section \"Standardabschnitt\" 0\n";
  for (const auto& r : ranges) o += "section \"" + deck.sections[r.section].name + "\" " + std::to_string(r.first) + "\n";

  for (auto& l : layouts) {
    o += "layout \"" + l.name + "\" bg=";
    auto shapes = original ? normalize_list(l.shapes, deck, true, nullptr) : l.shapes;
    Fill bg = l.background;
    if (original) normalize_fill(bg, deck, 1.0f);
    dump_fill(o, bg);
    o += "\n";
    for (auto& s : shapes) {
      if (!original) merge_all(s);
      dump_shape(o, s, "  ");
    }
  }
  for (auto& slide : deck.slides) {
    const bool own_theme = original && theme_of_its_own(input, slide);
    // This changes the copy of the slide, so the background printed below already has its theme
    // colours resolved.
    if (own_theme && slide.background) ThemeOut{deck.theme}(*slide.background);
    auto li = layout_index.find(slide.layout);
    o += "slide layout=" + std::to_string(li == layout_index.end() ? 0 : li->second) + (slide.hidden ? " hidden" : "") +
         " bg=";
    if (slide.background) {
      Fill bg = *slide.background;
      if (original) normalize_fill(bg, deck, 1.0f);
      dump_fill(o, bg);
    } else {
      o += "-";
    }
    o += "\n  transition " + transition_text(slide.transition) + "\n";
    std::vector<int> top_index;
    auto shapes = original ? normalize_list(slide.shapes, deck, false, &top_index) : slide.shapes;
    // Must follow the normalizing: that step fills in theme colours and fonts as defaults, and
    // these have to be spelled out as well.
    if (own_theme)
      for (auto& s : shapes) ThemeOut{deck.theme}(s);
    // Maps the id of each shape to the index it has in the dump. Ids come from the slide's own
    // list, as that is what the animations refer to.
    std::unordered_map<uint64_t, int> where;
    for (size_t i = 0; i < slide.shapes.size(); ++i) {
      int index = original ? top_index[i] : static_cast<int>(i);
      if (index >= 0) collect_ids(slide.shapes[i], index, where);
    }
    for (auto& s : shapes) {
      if (!original) merge_all(s);
      dump_shape(o, s, "  ");
    }
    for (const auto& a : slide.anims) {
      auto it = where.find(a.shape);
      // An animation whose shape was not written has no target any more and is left out too.
      if (it == where.end()) continue;
      o += "  " + anim_text(a, it->second) + "\n";
    }
    std::string notes = slide.notes;
    // White space at the end of the notes is not kept, and notes made of nothing else count as
    // empty.
    if (original) notes = std::string(platform::trim_white_space_end(notes));
    if (original && platform::trim_white_space(notes).empty()) notes.clear();
    o += "  notes \"" + notes + "\"\n";
    for (const auto& c : slide.comments) {
      o += "  comment " + c.author + " \"" + c.text + "\" " + date(c.date) + " at " + num(c.x, 8) + "," + num(c.y, 8) +
           (c.done ? " done" : "") + "\n";
      for (const auto& r : c.replies) o += "    reply " + r.author + " \"" + r.text + "\" " + date(r.date) + "\n";
    }
  }
  return o;
}

}  // namespace pptx_write_test
