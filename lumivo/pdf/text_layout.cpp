// Text layout for the PDF.
//
// [SECTION] measuring cache
// [SECTION] run styles
// [SECTION] paragraphs: characters, numbering, line breaking, lines

#include "lumivo/pdf/text_layout.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <span>

#include "lumivo/model/text.hpp"
#include "lumivo/pdf/context.hpp"
#include "shared/platform/bidi.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pdf {

using lumivo_model::Align;
using lumivo_model::Autofit;
using lumivo_model::Color;
using lumivo_model::Para;
using lumivo_model::RunStyle;
using lumivo_model::Slot;
using lumivo_model::TextBody;
using lumivo_model::Theme;

namespace {

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// ============================================================================
// [SECTION] measuring cache
// ============================================================================

TextMeasureCache::TextMeasureCache(const lumivo_model::FontCatalog& catalog)
    : resolver_([&catalog](std::string_view family, bool bold, bool italic) {
        return lumivo_model::resolve_font_family(catalog, family, bold, italic);
      }),
      char_resolver_([&catalog](char32_t c, bool bold, bool italic) {
        return lumivo_model::resolve_font_for_character(catalog, c, bold, italic);
      }) {}

const ResolvedFont* TextMeasureCache::fallback(char32_t c, bool bold, bool italic) {
  const auto key = std::make_tuple(c, bold, italic);
  auto it = fallbacks_.find(key);
  if (it == fallbacks_.end()) {
    std::optional<ResolvedFont> found = char_resolver_ ? char_resolver_(c, bold, italic) : std::nullopt;
    if (found && !found->data) found.reset();
    it = fallbacks_.emplace(key, std::move(found)).first;
  }
  return it->second ? &*it->second : nullptr;
}

std::optional<ResolvedFont> TextMeasureCache::font(std::string_view family, bool bold, bool italic) {
  const auto key = std::make_tuple(family, bold, italic);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  std::optional<ResolvedFont> found = resolver_ ? resolver_(family, bold, italic) : std::nullopt;
  if (found && !found->data) found.reset();
  fonts_.emplace(std::make_tuple(std::string(family), bold, italic), found);
  return found;
}

FtFace* TextMeasureCache::reader(const ResolvedFont& font) {
  const FaceKey key{font.data.get(), font.index};
  auto it = faces_.find(key);
  if (it == faces_.end()) it = faces_.emplace(key, FtFace::open(font.data, font.index)).first;
  return it->second ? &it->second : nullptr;
}

FontMetrics TextMeasureCache::metrics(const ResolvedFont& font) {
  const FaceKey key{font.data.get(), font.index};
  if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
  FontMetrics m;
  if (FtFace* f = reader(font)) {
    FT_Face face = f->get();
    const float upem = face->units_per_EM;
    if (upem > 0) {
      if (face->ascender > 0) m.ascent = static_cast<float>(face->ascender) / upem;
      if (face->descender < 0) m.descent = static_cast<float>(-face->descender) / upem;
      if (face->underline_thickness > 0) {
        m.underline_offset = static_cast<float>(-face->underline_position) / upem;
        m.underline_thickness = static_cast<float>(face->underline_thickness) / upem;
      }
      const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        m.strikeout_offset = static_cast<float>(-os2->yStrikeoutPosition) / upem;
        m.strikeout_thickness = static_cast<float>(os2->yStrikeoutSize) / upem;
      }
    }
  }
  metrics_.emplace(key, m);
  return m;
}

GlyphAdvance TextMeasureCache::glyph(const ResolvedFont& font, char32_t c) {
  const GlyphKey key{font.data.get(), font.index, c};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphAdvance g;
  if (FtFace* f = reader(font)) {
    FT_Face face = f->get();
    g.glyph = FT_Get_Char_Index(face, c);
    FT_Fixed adv = 0;
    if (face->units_per_EM > 0 && FT_Get_Advance(face, g.glyph, FT_LOAD_NO_SCALE, &adv) == 0)
      g.advance = static_cast<float>(adv) / static_cast<float>(face->units_per_EM);
  }
  glyphs_.emplace(key, g);
  return g;
}

std::vector<ShapedGlyph> TextMeasureCache::shape_right_to_left(const ResolvedFont& font, std::u32string_view text) {
  std::vector<ShapedGlyph> out;
  if (text.empty() || text.size() > INT_MAX / 2 || !font.data) return out;
  const FaceKey key{font.data.get(), font.index};
  auto it = shapers_.find(key);
  if (it == shapers_.end()) {
    std::shared_ptr<hb_font_t> made;
    const auto bytes = font.data->bytes;
    if (!bytes.empty() && bytes.size() <= UINT_MAX) {
      // The blob keeps the font bytes alive as long as HarfBuzz reads them.
      auto* keep = new lumivo_model::FontData(font.data);
      hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                       HB_MEMORY_MODE_READONLY, keep,
                                       [](void* p) { delete static_cast<lumivo_model::FontData*>(p); });
      hb_face_t* face = hb_face_create(blob, font.index);
      hb_blob_destroy(blob);
      if (hb_face_get_glyph_count(face) > 0 && hb_face_get_upem(face) > 0) made.reset(hb_font_create(face), &hb_font_destroy);
      hb_face_destroy(face);
    }
    it = shapers_.emplace(key, std::move(made)).first;
  }
  hb_font_t* hb = it->second.get();
  if (hb == nullptr) return out;
  const float upem = static_cast<float>(hb_face_get_upem(hb_font_get_face(hb)));
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), &hb_buffer_destroy);
  hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  hb_buffer_set_direction(buffer.get(), HB_DIRECTION_RTL);
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(hb, buffer.get(), nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
  out.reserve(count);
  for (unsigned k = 0; k < count; ++k)
    out.push_back({info[k].codepoint, info[k].cluster, static_cast<float>(pos[k].x_advance) / upem,
                   static_cast<float>(pos[k].x_offset) / upem, static_cast<float>(pos[k].y_offset) / upem});
  return out;
}

// ============================================================================
// [SECTION] run styles
// ============================================================================

TextStyle resolve_text_style(const RunStyle& own, const Theme& theme, float scale, TextMeasureCache& cache) {
  const RunStyle style = lumivo_model::drawn_style(own);
  TextStyle t;
  const std::string family = theme.font_for(style.font ? std::string_view(*style.font) : std::string_view());
  t.font = cache.font(family, style.bold.value_or(false), style.italic.value_or(false));
  if (t.font) t.metrics = cache.metrics(*t.font);
  float size = style.size && std::isfinite(*style.size) ? *style.size : 18.0f;
  t.size = std::clamp(size, 0.5f, 4000.0f) * scale;
  const int b = style.baseline.value_or(0);
  if (b != 0) {
    t.draw_size = t.size * 2.0f / 3.0f;
    t.baseline_shift = -(static_cast<float>(b) / 100.0f) * t.size;
  } else {
    t.draw_size = t.size;
  }
  t.spacing = style.spacing && std::isfinite(*style.spacing) ? *style.spacing : 0.0f;
  t.color = style.color ? style.color->resolve(theme) : Color::theme(Slot::Dk1).resolve(theme);
  if (style.highlight) t.highlight = style.highlight->resolve(theme);
  t.underline = style.underline.value_or(false);
  t.strike = style.strike.value_or(false);
  t.link = style.link;
  return t;
}

// ============================================================================
// [SECTION] paragraphs
// ============================================================================

namespace {

struct Item {
  uint32_t style = 0;
  uint32_t glyph = 0;
  float advance = 0;
  char32_t ch = 0;
  const ResolvedFont* face = nullptr;  // a fallback face instead of the style's
  float shown = 0;                     // a soft hyphen's width where a line breaks at it
};

// A glyph of a right-to-left stretch at its run's size.
struct RtlGlyph {
  uint32_t glyph = 0;
  float advance = 0;  // points
  float dx = 0, dy = 0;
};

// A paragraph's right-to-left shaping, beside its items (none for text
// without right-to-left characters): per item, whether it was shaped and
// the glyphs of the cluster it starts (none for the cluster's others).
struct Shaping {
  struct Of {
    bool shaped = false;
    uint32_t first_glyph = 0, glyph_count = 0;
  };
  std::vector<Of> of;
  std::vector<RtlGlyph> glyphs;
  bool shaped(size_t k) const { return !of.empty() && of[k].shaped; }
};

// An invisible place to break: a line that breaks there ends with a hyphen.
constexpr char32_t kSoftHyphen = U'\u00AD';

bool is_hard_break(char32_t c) { return c == U'\n' || c == U'\v' || c == U'\u2028'; }
bool is_blank(char32_t c) { return c == U'\t' || c == U' ' || c == U'\u00A0'; }
bool is_break_after(char32_t c) { return is_blank(c) || c == U'-' || c == kSoftHyphen; }

// "‹#›" stands for the slide number.
std::string with_slide_number(std::string_view text, std::string_view number) {
  static constexpr std::string_view kField = "\u2039#\u203A";
  std::string out;
  size_t at = 0;
  while (true) {
    const size_t hit = text.find(kField, at);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(at, hit - at));
    out.append(number);
    at = hit + kField.size();
  }
  out.append(text.substr(at));
  return out;
}

GlyphRun make_run(const TextStyle& st, const ResolvedFont* face, TextMeasureCache& cache) {
  GlyphRun r;
  r.font = face ? std::optional<ResolvedFont>(*face) : st.font;
  r.size = st.draw_size;
  r.color = st.color;
  const FontMetrics m = face ? cache.metrics(*face) : st.metrics;
  r.ascent = m.ascent * st.draw_size;
  r.descent = m.descent * st.draw_size;
  return r;
}

bool is_space_like(char32_t c) {
  return c == U'\u00A0' || c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200B') || c == U'\u202F' ||
         c == U'\u205F' || c == U'\u3000';
}

// The glyph of `c` in the style's face; a character the face lacks comes
// from the face the screen falls back to, and a space the face lacks is
// drawn as its plain space, never as the missing-glyph box.
std::pair<GlyphAdvance, const ResolvedFont*> find_glyph(const TextStyle& st, char32_t c, TextMeasureCache& cache) {
  GlyphAdvance g = cache.glyph(*st.font, c);
  if (g.glyph != 0 || c < U' ') return {g, nullptr};
  if (is_space_like(c)) return {cache.glyph(*st.font, U' '), nullptr};
  if (const ResolvedFont* f = cache.fallback(c, st.font->bold, st.font->italic)) {
    const GlyphAdvance fg = cache.glyph(*f, c);
    if (fg.glyph != 0) return {fg, f};
  }
  return {g, nullptr};
}

// A glyph stands for its character and for any unseen text before it.
void add_glyph(GlyphRun& run, char32_t c, uint32_t glyph, float advance) {
  PlacedGlyph g;
  g.start = run.glyphs.empty() ? 0 : run.glyphs.back().end;
  platform::append_utf8(run.text, c);
  g.end = static_cast<uint32_t>(run.text.size());
  g.glyph = glyph;
  g.advance = advance;
  run.glyphs.push_back(g);
  run.width += advance;
}

// A character that draws nothing stays in the run's text, with the glyph
// before it (or else the one after), so the page's text is still the text.
void add_unseen(GlyphRun& run, char32_t c) {
  platform::append_utf8(run.text, c);
  if (!run.glyphs.empty()) run.glyphs.back().end = static_cast<uint32_t>(run.text.size());
}

// Fallback faces are looked up per character: two characters share a face
// when they point at the same one, or at two lookups of the same font bytes.
bool same_face(const ResolvedFont* a, const ResolvedFont* b) {
  if (a == b) return true;
  return a && b && a->data == b->data && a->index == b->index && a->synthetic_bold == b->synthetic_bold &&
         a->synthetic_italic == b->synthetic_italic;
}

bool breaks_shaping(char32_t c) { return c < U' ' || c == kSoftHyphen || is_hard_break(c) || (c >= 0x7F && c < 0xA0); }

// Every right-to-left stretch of one style, face and script is shaped in its
// direction: its characters get the shaped advances (the cluster's first
// one all of them, plus every character's spacing) and their glyphs.
void shape_right_to_left(std::vector<Item>& items, const std::vector<uint8_t>& levels,
                         const std::vector<TextStyle>& styles, TextMeasureCache& cache, Shaping& shaping) {
  std::vector<RtlGlyph>& out = shaping.glyphs;
  out.clear();
  shaping.of.assign(items.size(), {});
  std::u32string text;
  for (size_t a = 0; a < items.size();) {
    const TextStyle& st = styles[items[a].style];
    if ((levels[a] & 1) == 0 || !st.font || breaks_shaping(items[a].ch)) {
      ++a;
      continue;
    }
    int script = 0;
    platform::script_changes(script, items[a].ch);
    size_t b = a + 1;
    while (b < items.size() && levels[b] == levels[a] && items[b].style == items[a].style &&
           same_face(items[b].face, items[a].face) && !breaks_shaping(items[b].ch) &&
           !platform::script_changes(script, items[b].ch))
      ++b;
    text.clear();
    for (size_t k = a; k < b; ++k) text.push_back(items[k].ch);
    const ResolvedFont& face = items[a].face ? *items[a].face : *st.font;
    const std::vector<ShapedGlyph> glyphs = cache.shape_right_to_left(face, text);
    if (!glyphs.empty()) {
      for (size_t k = a; k < b; ++k) {
        shaping.of[k].shaped = true;
        items[k].advance = st.spacing;
      }
      // HarfBuzz gives a cluster's glyphs together, clusters falling.
      for (size_t g = 0; g < glyphs.size();) {
        size_t h = g;
        const size_t head = a + std::min<size_t>(glyphs[g].cluster, b - a - 1);
        shaping.of[head].first_glyph = static_cast<uint32_t>(out.size());
        for (; h < glyphs.size() && glyphs[h].cluster == glyphs[g].cluster; ++h) {
          out.push_back({glyphs[h].glyph, glyphs[h].advance * st.draw_size, glyphs[h].x_offset * st.draw_size,
                         -glyphs[h].y_offset * st.draw_size});
          items[head].advance += glyphs[h].advance * st.draw_size;
        }
        shaping.of[head].glyph_count = static_cast<uint32_t>(h - g);
        g = h;
      }
    }
    a = b;
  }
}

// The run of logical items [a, b), shaped right to left, into `run`: the
// glyphs from the left, each cluster's last glyph taking what its
// characters' advances add to the shaped ones (spacing, justified spaces).
// The text follows the glyphs, as the page's readers take it: each cluster's
// characters in their order from the left (a letter's marks one to one with
// their glyphs, a ligature's characters backwards), so that reading the
// right-to-left glyphs backwards gives the text as written.
void add_right_to_left(GlyphRun& run, const std::vector<Item>& items, size_t a, size_t b, const Shaping& shaping) {
  struct Cluster {
    size_t from, to, head;
  };
  std::vector<Cluster> clusters;
  for (size_t k = a; k < b; ++k)
    if (shaping.of[k].glyph_count > 0) {
      if (!clusters.empty()) clusters.back().to = k;
      clusters.push_back({clusters.empty() ? a : k, b, k});  // a line may start inside a cluster
    }
  for (size_t c = clusters.size(); c-- > 0;) {
    const Cluster& cl = clusters[c];
    const size_t chars = cl.to - cl.from, count = shaping.of[cl.head].glyph_count;
    float total = 0;
    for (size_t k = cl.from; k < cl.to; ++k) total += items[k].advance;
    const auto at = static_cast<uint32_t>(run.text.size());
    if (chars != count)
      for (size_t k = cl.to; k-- > cl.from;) platform::append_utf8(run.text, items[k].ch);
    for (uint32_t g = 0; g < count; ++g) {
      const RtlGlyph& sg = shaping.glyphs[shaping.of[cl.head].first_glyph + g];
      PlacedGlyph pg;
      pg.start = chars == count ? static_cast<uint32_t>(run.text.size()) : at;
      if (chars == count) platform::append_utf8(run.text, items[cl.to - 1 - g].ch);
      pg.end = static_cast<uint32_t>(run.text.size());
      pg.glyph = sg.glyph;
      pg.advance = sg.advance;
      total -= sg.advance;
      run.glyphs.push_back(pg);
      run.offsets.push_back({sg.dx, sg.dy});
    }
    run.glyphs.back().advance += total;
  }
  run.width = 0;
  for (const PlacedGlyph& g : run.glyphs) run.width += g.advance;
}

// Line ranges [start, end) over the items; hard breaks belong to no line.
// `first` is where the first line starts, from the left of the others.
std::vector<std::pair<size_t, size_t>> break_lines(std::vector<Item>& items, float available, float first) {
  std::vector<std::pair<size_t, size_t>> lines;
  size_t start = 0;
  float w = first;
  size_t i = 0;
  while (i < items.size()) {
    Item& it = items[i];
    if (it.ch == U'\t') {
      float rem = std::fmod(w, 72.0f);
      if (rem < 0) rem += 72.0f;
      it.advance = 72.0f - rem;
      if (!std::isfinite(it.advance)) it.advance = 0;
      w += it.advance;
      ++i;
    } else if (is_hard_break(it.ch)) {
      lines.emplace_back(start, i);
      start = i + 1;
      w = 0;
      ++i;
    } else if (it.ch == U' ' || it.ch == U'\u00A0') {
      w += it.advance;
      ++i;
    } else if (w + it.advance > available && i != start) {
      // The last place to break before it; after a soft hyphen only when
      // its hyphen still fits.
      size_t k = i;
      float wk = w;  // the width of [start, k)
      while (k > start) {
        const Item& prev = items[k - 1];
        if (is_break_after(prev.ch) && (prev.ch != kSoftHyphen || wk + prev.shown <= available)) break;
        wk -= prev.advance;
        --k;
      }
      if (k > start) {
        lines.emplace_back(start, k);
        start = k;
        w = 0;
        for (size_t j = k; j < i; ++j) w += items[j].advance;
      } else {
        lines.emplace_back(start, i);
        start = i;
        w = 0;
      }
      // The overflowing character is tried again on the new line.
    } else {
      w += it.advance;
      ++i;
    }
  }
  lines.emplace_back(start, items.size());
  return lines;
}

}  // namespace

TextLayout layout_text(const TextBody& body, float width, const Theme& theme, uint64_t slide_number,
                       TextMeasureCache& cache) {
  TextLayout out;
  if (!std::isfinite(width)) width = 0;
  const float scale = lumivo_model::stored_shrink_scale(body);
  const std::string number = std::to_string(slide_number);
  std::array<lumivo_model::ListCount, 10> counters{};
  float cursor = 0;

  std::vector<TextStyle> styles;
  std::vector<Item> items;
  Shaping shaping;
  for (size_t pi = 0; pi < body.paras.size(); ++pi) {
    const Para& p = body.paras[pi];
    if (pi > 0) cursor += finite_or(p.space_before, 0);
    const float lsf = std::isfinite(p.line_spacing) && p.line_spacing > 0 ? p.line_spacing : 1.0f;
    const float margin = finite_or(p.margin, 0);
    // A hanging indent deeper than the margin stops at the text rectangle's
    // left edge, as LibreOffice sets it: neither bullet nor text starts
    // outside the box.
    const float indent = std::max(finite_or(p.indent, 0), -std::max(margin, 0.0f));
    const float space_after = finite_or(p.space_after, 0);

    // Characters.
    styles.clear();
    items.clear();
    for (const auto& run : p.runs) {
      std::string text = with_slide_number(run.text, number);
      if (run.style.caps.value_or(false)) text = platform::to_upper(text);
      const auto index = static_cast<uint32_t>(styles.size());
      styles.push_back(resolve_text_style(run.style, theme, scale, cache));
      const TextStyle& st = styles.back();
      for (char32_t c : platform::decode_utf8_lossy(text)) {
        Item it{index, 0, 0, c};
        float em = 0.5f;
        if (c == kSoftHyphen) {
          // No room and no glyph unless a line breaks at it.
          if (st.font) em = find_glyph(st, U'-', cache).first.advance;
          it.shown = em * st.draw_size + st.spacing;
          items.push_back(it);
          continue;
        }
        if (st.font) {
          const auto [g, face] = find_glyph(st, c == U'\t' ? U' ' : c, cache);
          it.glyph = g.glyph;
          it.face = face;
          em = g.advance;
        }
        it.advance = em * st.draw_size + st.spacing;
        items.push_back(it);
      }
    }

    // Directions: right-to-left stretches are shaped in theirs and lines
    // are set in visual order; text without such characters skips this.
    std::vector<uint8_t> levels;
    if (std::any_of(items.begin(), items.end(), [](const Item& it) { return it.ch >= 0x0590; })) {
      std::u32string chars;
      chars.reserve(items.size());
      for (const Item& it : items) chars.push_back(it.ch);
      levels = platform::bidi_levels(chars);
    }
    shaping.of.clear();
    if (!levels.empty()) shape_right_to_left(items, levels, styles, cache, shaping);

    // Numbering.
    const size_t level = std::min<size_t>(p.level, 8);
    for (size_t l = level + 1; l < counters.size(); ++l) counters[l].count = 0;
    std::u32string bullet;
    if (!items.empty()) {
      if (const auto* ch = std::get_if<lumivo_model::Bullet::Char>(&p.bullet.v)) {
        counters[level].count = 0;
        bullet.push_back(ch->ch);
      } else if (const auto* num = std::get_if<lumivo_model::Bullet::Number>(&p.bullet.v)) {
        bullet = platform::decode_utf8_lossy(counters[level].next_label(p, num->scheme));
      } else {
        counters[level].count = 0;
      }
    }

    std::optional<TextStyle> end_style;
    const auto end_size = [&] {
      if (!end_style) end_style = resolve_text_style(p.end, theme, scale, cache);
      return end_style->size;
    };

    if (items.empty()) {
      const float s = end_size();
      LayoutLine line;
      line.top = cursor;
      line.height = s * 1.2f * lsf;
      line.baseline = line.top + line.height - 0.25f * s;
      cursor += line.height;
      out.lines.push_back(std::move(line));
      cursor += space_after;
      continue;
    }

    // The first line starts at the indent, unless a bullet hangs there; a
    // bullet wider than the hanging indent moves the text past its end and
    // one blank of the text's face further, so that it never touches the
    // first letter.
    float first = indent;
    std::optional<TextStyle> bullet_st;
    if (!bullet.empty()) {
      bullet_st = resolve_text_style(lumivo_model::bullet_style(p), theme, scale, cache);
      const TextStyle& st = *bullet_st;
      float bullet_width = 0, blank = 0;
      if (st.font) {
        for (char32_t c : bullet) bullet_width += find_glyph(st, c, cache).first.advance * st.draw_size;
        blank = find_glyph(st, U' ', cache).first.advance * st.draw_size;
      }
      first = std::max(0.0f, indent + bullet_width + blank);
    }
    const float available = body.wrap ? width - margin : std::numeric_limits<float>::infinity();
    const auto ranges = break_lines(items, available, first);
    for (size_t li = 0; li < ranges.size(); ++li) {
      const auto [s, e] = ranges[li];
      // A line that breaks at a soft hyphen ends with the run's hyphen.
      if (e > s && items[e - 1].ch == kSoftHyphen && li + 1 < ranges.size() && ranges[li + 1].first == e) {
        Item& it = items[e - 1];
        const TextStyle& st = styles[it.style];
        it.ch = U'-';
        it.advance = it.shown;
        if (st.font) {
          const auto [g, face] = find_glyph(st, U'-', cache);
          it.glyph = g.glyph;
          it.face = face;
        }
      }
      size_t te = e;
      while (te > s && is_blank(items[te - 1].ch)) --te;
      float m = 0;
      for (size_t k = s; k < e; ++k) m = std::max(m, styles[items[k].style].size);
      if (!(m > 0)) m = end_size();

      LayoutLine line;
      line.height = m * 1.2f * lsf;
      line.top = cursor;
      line.baseline = line.top + line.height - 0.25f * m;
      cursor += line.height;
      for (size_t k = s; k < te; ++k) line.width += items[k].advance;
      // A justified line spreads the rest of its room over its spaces, as on
      // screen; the paragraph's last line and one a hard break ends do not.
      if (p.align == Align::Justify && body.wrap && li + 1 < ranges.size() &&
          !(e < items.size() && is_hard_break(items[e].ch))) {
        size_t spaces = 0;
        for (size_t k = s; k < te; ++k) spaces += items[k].ch == U' ';
        const float room = (width - margin) - (li == 0 ? first : 0);
        if (spaces > 0 && room > line.width) {
          const float extra = (room - line.width) / static_cast<float>(spaces);
          for (size_t k = s; k < te; ++k)
            if (items[k].ch == U' ') items[k].advance += extra;
          line.width = room;
        }
      }

      const float offset = li == 0 ? first : 0;
      float a = offset;
      if (p.align == Align::Right) a = (width - margin) - line.width;
      if (p.align == Align::Center) a = offset + ((width - margin - offset) - line.width) * 0.5f;

      if (li == 0 && bullet_st) {
        const TextStyle& st = *bullet_st;
        float bx = margin + indent;
        const ResolvedFont* last = nullptr;
        for (char32_t c : bullet) {
          std::pair<GlyphAdvance, const ResolvedFont*> g{};
          if (st.font) g = find_glyph(st, c, cache);
          if (line.runs.empty() || g.second != last) {
            if (!line.runs.empty()) bx = line.runs.back().x + line.runs.back().width;
            GlyphRun run = make_run(st, g.second, cache);
            run.x = bx;
            run.baseline = line.baseline;
            line.runs.push_back(std::move(run));
            last = g.second;
          }
          add_glyph(line.runs.back(), c, g.first.glyph, g.first.advance * st.draw_size);
        }
      }

      // The line's items from the left: in reading order, or in visual
      // order where the paragraph has right-to-left text.
      std::vector<uint32_t> order;  // empty: reading order
      if (!levels.empty() && e > s) {
        std::u32string chars;
        for (size_t k = s; k < e; ++k) chars.push_back(items[k].ch);
        order = platform::visual_order(chars, std::span(levels).subspan(s, e - s));
      }
      const size_t count = e - s;
      auto at = [&](size_t v) { return order.empty() ? s + v : s + order[v]; };
      float x = a + margin;
      size_t v = 0;
      while (v < count) {
        const size_t k = at(v);
        const uint32_t si = items[k].style;
        const ResolvedFont* face = items[k].face;
        const TextStyle& st = styles[si];
        GlyphRun run = make_run(st, face, cache);
        run.link = st.link;
        run.highlight = st.highlight;
        run.x = x;
        run.baseline = line.baseline + st.baseline_shift;
        if (st.underline)
          run.underline = Decoration{st.metrics.underline_offset * st.draw_size,
                                     std::max(st.metrics.underline_thickness * st.draw_size, 0.5f)};
        if (st.strike)
          run.strike = Decoration{st.metrics.strikeout_offset * st.draw_size,
                                  std::max(st.metrics.strikeout_thickness * st.draw_size, 0.5f)};
        if (shaping.shaped(k)) {
          // A right-to-left stretch: its characters lie from the left in
          // falling reading order.
          size_t w = v + 1;
          while (w < count && at(w) + 1 == at(w - 1) && shaping.shaped(at(w)) && items[at(w)].style == si &&
                 same_face(items[at(w)].face, face) && levels[at(w)] == levels[k])
            ++w;
          add_right_to_left(run, items, at(w - 1), k + 1, shaping);
          v = w;
        } else {
          for (; v < count && !shaping.shaped(at(v)) &&
                 (items[at(v)].ch == kSoftHyphen || (items[at(v)].style == si && items[at(v)].face == face));
               ++v) {
            const Item& it = items[at(v)];
            if (it.ch == kSoftHyphen)
              add_unseen(run, kSoftHyphen);
            else
              add_glyph(run, it.ch, it.glyph, it.advance);
          }
        }
        x += run.width;
        if (!run.glyphs.empty()) line.runs.push_back(std::move(run));
      }
      out.lines.push_back(std::move(line));
    }
    cursor += space_after;
  }
  out.height = cursor;
  return out;
}

TextLayout layout_label(PdfDrawContext& ctx, std::string_view text, RunStyle style, Align align) {
  if (!style.size) style.size = 10;
  if (!style.color) style.color = Color::theme(ctx.text_slot, 0, 255);
  TextBody body = TextBody::from_plain_text(text, style);
  for (Para& p : body.paras) p.align = align;
  body.wrap = false;
  return layout_text(body, 0, ctx.deck->theme, ctx.slide_number, ctx.measure);
}

float widest_line(const TextLayout& layout) {
  float w = 0;
  for (const LayoutLine& l : layout.lines)
    if (!std::isnan(l.width)) w = std::max(w, l.width);
  return w;
}

}  // namespace lumivo_pdf
