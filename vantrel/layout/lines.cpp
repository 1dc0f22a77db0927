#include "vantrel/layout/lines.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shared/platform/unicode.hpp"

namespace vantrel_layout {

using vantrel_doc::Alignment;
using vantrel_doc::ParagraphStyle;

namespace {

constexpr float kDefaultTabStop = 35.43307f;  // 1.25 cm
constexpr float kMaxSize = 1638;
constexpr gui::Color32 kLinkColour{0x05, 0x63, 0xC1, 255};
constexpr float kPictureFontSize = 0.01f;  // a placeholder that adds no height of its own

gui::Color32 hex(std::uint32_t rgb) {
  return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

bool is_lower(char32_t c) { return (c >= 'a' && c <= 'z') || (c > 0x7F && platform::is_lowercase(c)); }

// The upper case of one character when it is a single character ("ß" stays).
char32_t upper_one(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c < 0x80) return c;
  std::u32string up = platform::decode_utf8_lossy(platform::to_upper(platform::encode_utf8(c)));
  return up.size() == 1 ? up[0] : c;
}

// The row holding char k of the galley, looked for from row `r` on (moved
// there): chars asked for in order cost one walk over the rows.
const gui::GalleyRow* row_holding(const gui::Galley& g, std::size_t k, std::size_t& r) {
  while (r < g.rows.size() && g.rows[r].char_end <= k) ++r;
  return r < g.rows.size() && k >= g.rows[r].char_start ? &g.rows[r] : nullptr;
}

// Advance of char k of the galley: the distance to the next caret in its row.
float char_advance(const gui::Galley& g, std::size_t k, std::size_t& r) {
  const gui::GalleyRow* row = row_holding(g, k, r);
  return row ? row->carets[k - row->char_start + 1] - row->carets[k - row->char_start] : 0.f;
}

}  // namespace

StyleLook style_look(ParagraphStyle style, float base) {
  auto whole = [&](float factor) { return std::round(base * factor); };
  StyleLook l;
  l.size = base;
  switch (style) {
    case ParagraphStyle::Title: l = {whole(2.5f), hex(0x1F3A5F), 1.0f}; break;
    case ParagraphStyle::Subtitle: l = {whole(1.3f), hex(0x595959), 1.15f}; break;
    case ParagraphStyle::Heading1: l = {whole(1.6f), hex(0x1F3A5F), 1.0f, true}; break;
    case ParagraphStyle::Heading2: l = {whole(1.3f), hex(0x1F3A5F), 1.0f, true}; break;
    case ParagraphStyle::Heading3: l = {whole(1.1f), hex(0x1F3A5F), 1.0f, true}; break;
    case ParagraphStyle::Quote: l = {base, hex(0x404040), 1.15f, false, true}; break;
    case ParagraphStyle::Code: l = {whole(0.9f), hex(0x141414), 1.0f, false, false, true}; break;
    case ParagraphStyle::TOC1: l = {base, hex(0x141414), 1.15f, true}; break;
    default: l = {base, hex(0x141414), 1.15f}; break;
  }
  return l;
}

std::pair<float, float> style_spacing(ParagraphStyle style) {
  switch (style) {
    case ParagraphStyle::Title: return {0, 4};
    case ParagraphStyle::Heading1: return {18, 6};
    case ParagraphStyle::Heading2: return {12, 4};
    case ParagraphStyle::Heading3: return {10, 4};
    case ParagraphStyle::Quote: return {8, 8};
    case ParagraphStyle::Code: return {0, 0};
    case ParagraphStyle::TOC1: return {0, 4};
    case ParagraphStyle::TOC2:
    case ParagraphStyle::TOC3: return {0, 2};
    default: return {0, 8};
  }
}

namespace {
const vantrel_doc::FileStyle* file_look(const vantrel_doc::Document& doc, ParagraphStyle style) {
  if (!doc.file_styles || std::size_t(style) >= doc.file_styles->styles.size()) return nullptr;
  const auto& f = doc.file_styles->styles[std::size_t(style)];
  if (f.id.str().empty() && style != ParagraphStyle::Normal) return nullptr;
  return &f;
}
float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A paragraph's line spacing: its own factor or height in points, else its style's.
struct LineRule {
  enum class Kind : std::uint8_t { Factor, Exact, AtLeast } kind = Kind::Factor;
  float value = 1;  // the factor, or points
};

LineRule line_rule(const vantrel_doc::Document& doc, const vantrel_doc::Paragraph& p, float style_factor) {
  auto height = [](const vantrel_doc::LineHeight& h) -> std::optional<LineRule> {
    if (!std::isfinite(h.points) || !(h.points > 0)) return std::nullopt;
    return LineRule{h.exact ? LineRule::Kind::Exact : LineRule::Kind::AtLeast, std::min(h.points, kMaxSize)};
  };
  if (p.line_height)
    if (auto r = height(*p.line_height)) return *r;
  if (p.line_spacing && std::isfinite(*p.line_spacing)) return {LineRule::Kind::Factor, std::min(*p.line_spacing, 100.f)};
  if (const vantrel_doc::FileStyle* f = file_look(doc, p.style); f && f->line_height)
    if (auto r = height(*f->line_height)) return *r;
  return {LineRule::Kind::Factor, style_factor};
}
}  // namespace

StyleLook style_look(const vantrel_doc::Document& doc, ParagraphStyle style, float base) {
  const vantrel_doc::FileStyle* f = file_look(doc, style);
  if (!f) return style_look(style, base);
  StyleLook l;
  l.size = f->size && std::isfinite(*f->size) ? std::clamp(*f->size, 0.f, kMaxSize) : base;
  l.colour = f->color ? gui::Color32{f->color->r, f->color->g, f->color->b, 255} : gui::Color32{0, 0, 0, 255};
  l.line_factor = std::clamp(finite_or(f->line_spacing, 1.f), 0.f, 100.f);
  // Runs of such a document hold their own bold and italic.
  if (f->font) l.font = f->font->str();
  return l;
}

std::pair<float, float> style_spacing(const vantrel_doc::Document& doc, ParagraphStyle style) {
  const vantrel_doc::FileStyle* f = file_look(doc, style);
  if (!f) return style_spacing(style);
  return {finite_or(f->space_before, 0), finite_or(f->space_after, 0)};
}

RunLook run_font(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                 const vantrel_doc::Paragraph& p, const vantrel_doc::RunFormat& f, float scale) {
  float base = std::isfinite(doc.font_size) && doc.font_size > 0 ? std::min(doc.font_size, kMaxSize) : 11.f;
  StyleLook look = style_look(doc, p.style, base);
  float size = f.size && std::isfinite(*f.size) ? std::clamp(*f.size, 0.f, kMaxSize) : look.size;
  std::string family = f.font             ? f.font->str()
                       : !look.font.empty() ? look.font
                       : look.code          ? std::string("Courier New")
                                            : doc.font.str();
  ResolvedFont rf = resolve_font(set, family, look.bold || f.bold, look.italic || f.italic);
  if (!std::isfinite(scale) || scale < 0) scale = 0;
  float full = size * scale;
  // Rows closer than single and heights in points are the rows' spacing
  // rule (layout_lines); the sections keep single spacing then.
  const LineRule rule = line_rule(doc, p, look.line_factor);
  float factor = rule.kind == LineRule::Kind::Factor ? std::max(rule.value, 1.f) : 1.f;
  gui::FontMetrics m;
  if (const gui::FontFace* face = fonts.primary(rf.family, false, rf.synthesize_italic).face)
    m = gui::font_metrics(*face, full);
  else
    m = {full * 0.9f, full * 0.25f, 0};
  RunLook out;
  out.full_size = full;
  out.line_height = factor * (m.ascent + m.descent + m.line_gap);
  if (doc.file_styles && scale > 0 && std::isfinite(out.line_height)) {
    // LibreOffice measures Word files' rows in whole twips: the font's height
    // rounded, times the spacing in whole percent, the rest dropped. Over a
    // page of rows that decides where the page breaks.
    const float twips = std::round((m.ascent + m.descent + m.line_gap) / scale * 20.f);
    const float percent = std::round(factor * 100.f);
    out.line_height = std::floor(twips * percent / 100.f) / 20.f * scale;
    out.spacing = std::max(out.line_height - twips / 20.f * scale, 0.f);
  }
  out.line_gap = std::isfinite(m.line_gap) ? std::max(m.line_gap, 0.f) : 0.f;
  gui::TextFormat& tf = out.format;
  tf.family = rf.family;
  tf.italic = rf.synthesize_italic;
  tf.size = full;
  tf.color = f.color ? gui::Color32{f.color->r, f.color->g, f.color->b, 255} : f.link ? kLinkColour : look.colour;
  if (f.highlight) tf.background = gui::Color32{f.highlight->r, f.highlight->g, f.highlight->b, 255};
  tf.letter_spacing = std::isfinite(f.spacing) ? std::clamp(f.spacing, -kMaxSize, kMaxSize) * scale : 0.f;
  if (doc.file_styles) {
    // Word kerns letter pairs only where the file asks, from a font size on;
    // unkerned rows are wider, which decides where lines and pages break.
    const vantrel_doc::FileStyle* style = file_look(doc, p.style);
    const std::optional<float> kern = f.kern ? f.kern : style ? style->kern : std::nullopt;
    tf.kerning = kern && *kern > 0 && size >= *kern;
  }
  tf.line_height_px = out.line_height;
  tf.valign = gui::VAlign::Bottom;
  float stroke = std::max(full / 14.f, 1.f);
  tf.underline = f.link.has_value() || f.underline;
  tf.underline_width = stroke;
  tf.strikethrough = f.strike;
  tf.strike_width = stroke;
  if (f.vert_align != vantrel_doc::VertAlign::Baseline) {
    tf.size = full * 0.65f;
    // Superscript reaches the top of the full-size text, subscript its bottom.
    tf.baseline_offset = f.vert_align == vantrel_doc::VertAlign::Superscript ? m.ascent * 0.35f : -m.descent * 0.35f;
  }
  return out;
}

LineJob line_job(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                 const vantrel_doc::Paragraph& p, float width, float scale, std::optional<PageNumbers> numbers,
                 float first_row_lead) {
  LineJob out;
  gui::LayoutJob& job = out.job;
  std::vector<std::size_t>& tabs = out.tabs;
  std::size_t galley_chars = 0, para_chars = 0;
  std::vector<float> drops;  // the line gap of each section's font
  float drop = 0;
  float spacing = std::numeric_limits<float>::infinity();
  // `chars`: the text's count where it is known already.
  auto push = [&](std::string_view text, const gui::TextFormat& f, std::optional<std::size_t> chars = std::nullopt) {
    job.append(text, f);
    drops.resize(job.sections.size(), drop);
    galley_chars += chars ? *chars : platform::char_count(text);
  };

  // A Word file's paragraph of nothing but spaces and tabs is as tall as the
  // paragraph's own font, as LibreOffice shows it: its blanks take that font.
  bool blanks_only = doc.file_styles.has_value();
  std::size_t blank_chars = 0;
  for (const auto& run : p.runs) {
    if (!blanks_only) break;
    blanks_only = !run.picture && !run.field && run.text.find_first_not_of(" \t") == std::string::npos;
    blank_chars += run.text.size();
  }
  blanks_only = blanks_only && blank_chars > 0;
  out.word_file = doc.file_styles.has_value();
  out.blanks_only = blanks_only;
  // Sections of the spaces that stand before a Word file's first inline
  // picture with nothing else before them (a run of one space is common).
  std::vector<std::size_t>& blanks_before_picture = out.blanks_before_picture;
  bool& picture_after_blanks = out.picture_after_blanks;
  bool before_picture = doc.file_styles.has_value();

  for (const auto& run : p.runs) {
    vantrel_doc::RunFormat own = run.format;
    if (blanks_only) {
      own.size.reset();
      own.font.reset();
    }
    RunLook look = run_font(fonts, set, doc, p, own, scale);
    drop = look.line_gap;
    spacing = std::min(spacing, look.spacing);
    if (run.picture && run.picture->floating) {
      // A floating picture takes no room in its row; its placeholder is an
      // empty box of the run's text height.
      gui::TextFormat tf = look.format;
      tf.color = {0, 0, 0, 0};
      tf.background.reset();
      tf.underline = tf.strikethrough = false;
      tf.letter_spacing = 0;
      push(vantrel_doc::kObjectReplacement, tf);
      job.sections.back().box_width = 0.f;
      para_chars += run.char_len();
      continue;
    }
    if (run.picture) {
      picture_after_blanks = picture_after_blanks || (before_picture && !blanks_before_picture.empty());
      before_picture = false;
      float w = run.picture->width * scale;
      if (!std::isfinite(w) || w < 0) w = 0;
      float fit = w > width && w > 0 ? width / w : 1.f;
      float h = run.picture->height * scale * fit;
      if (!std::isfinite(h) || h < 0) h = 0;
      gui::TextFormat tf = look.format;
      tf.color = {0, 0, 0, 0};
      tf.background.reset();
      tf.underline = tf.strikethrough = false;
      tf.letter_spacing = 0;
      tf.baseline_offset = 0;
      tf.line_height_px = h;
      if (doc.file_styles) {
        // A Word file's inline picture stands on the baseline, as LibreOffice
        // shows it: text beside it hangs its descent below the picture, and
        // a row of pictures alone is as tall as they are with the room the
        // line spacing adds to the run's font below. The placeholder's font
        // shrinks to nothing so that only the picture counts.
        tf.size = kPictureFontSize;
        tf.baseline_offset = h;
        tf.line_height_px = h + look.spacing;
        drop = 0;
      }
      push(vantrel_doc::kObjectReplacement, tf);
      job.sections.back().box_width = w * fit;
      para_chars += run.char_len();
      continue;
    }
    std::string field_text;
    std::string_view text = run.text;
    std::size_t stored = run.char_len();
    if (run.field && numbers) {
      field_text = std::to_string(*run.field == vantrel_doc::FieldKind::Page ? numbers->page : numbers->total);
      text = field_text;
      out.fields.push_back({para_chars, stored, galley_chars, platform::char_count(text)});
    }
    para_chars += stored;
    if (text.empty()) continue;
    const bool spaces = !run.field && text.find_first_not_of(' ') == std::string_view::npos;
    if (before_picture && !spaces) before_picture = false;
    const auto& fmt = run.format;
    if (!fmt.caps && !fmt.small_caps && platform::is_valid_utf8(text)) {
      // Text as it stands, tabs and all, in one section.
      std::size_t k = galley_chars;
      for (std::size_t from = 0, t; (t = text.find('\t', from)) != std::string_view::npos; from = t + 1) {
        k += platform::char_count(text.substr(from, t - from));
        tabs.push_back(k++);
      }
      push(text, look.format, text.data() == run.text.data() ? std::optional(stored) : std::nullopt);
      if (before_picture) blanks_before_picture.push_back(job.sections.size() - 1);
      continue;
    }
    if (before_picture) before_picture = false;
    std::u32string cps = platform::decode_utf8_lossy(text);
    for (std::size_t i = 0; i < cps.size(); ++i)
      if (cps[i] == U'\t') tabs.push_back(galley_chars + i);
    std::size_t i = 0;
    while (i < cps.size()) {
      // A tab is no lower-case letter: it keeps the run's own format.
      bool lower = fmt.small_caps && is_lower(cps[i]);
      std::size_t j = i + 1;
      while (j < cps.size() && (!fmt.small_caps || is_lower(cps[j]) == lower)) ++j;
      std::u32string piece = cps.substr(i, j - i);
      if (fmt.caps || fmt.small_caps)
        for (char32_t& c : piece)
          if (fmt.caps || is_lower(c)) c = upper_one(c);
      gui::TextFormat tf = look.format;
      if (lower) tf.size *= 0.8f;
      push(platform::encode_utf8(piece), tf);
      i = j;
    }
  }
  if (!tabs.empty() && tabs[0] == 0 && job.sections[0].byte_end > 1) {
    // A tab that starts the paragraph keeps a section of its own: its gap is
    // the space before the next character, which stays with that character
    // when the row breaks after the tab.
    gui::LayoutSection rest = job.sections[0];
    rest.byte_start = 1;
    job.sections[0].byte_end = 1;
    job.sections.insert(job.sections.begin() + 1, rest);
    drops.insert(drops.begin() + 1, drops[0]);
  }
  if (job.sections.empty()) {
    RunLook look = run_font(fonts, set, doc, p, p.runs.empty() ? vantrel_doc::RunFormat{} : p.runs[0].format, scale);
    job.sections.push_back({0, 0, look.format});
  }
  // Word files' lines spaced wider than single keep the extra room below the
  // text and the font's line gap above it, as LibreOffice shows them.
  const bool pictures =
      std::any_of(p.runs.begin(), p.runs.end(), [](const auto& r) { return r.picture && !r.picture->floating; });
  const LineRule rule =
      line_rule(doc, p, style_look(doc, p.style, std::isfinite(doc.font_size) ? doc.font_size : 11.f).line_factor);
  const float factor = rule.kind == LineRule::Kind::Factor ? rule.value : 1.f;
  const bool exact = rule.kind == LineRule::Kind::Exact && !pictures;
  if (doc.file_styles && rule.kind == LineRule::Kind::Factor && std::isfinite(spacing)) out.row_spacing = spacing;
  if (doc.file_styles && !exact) {
    drops.resize(job.sections.size(), 0);
    for (std::size_t k = 0; k < job.sections.size(); ++k) {
      job.sections[k].format.valign = gui::VAlign::Top;
      job.sections[k].format.baseline_offset -= drops[k];
    }
  }
  // Line spacing as LibreOffice lays out Word files: an exact height puts
  // the baseline at 80 % of it, an at-least height adds its room above the
  // text, and a factor below single shrinks every row (pictures keep their
  // rows at least as high as they are).
  if (exact) {
    job.row_rule = gui::RowSpacing::Exact;
    job.row_spacing = rule.value * scale;
  } else if (rule.kind != LineRule::Kind::Factor) {
    job.row_rule = gui::RowSpacing::AtLeast;
    job.row_spacing = rule.value * scale;
  } else if (factor < 1) {
    job.row_rule = gui::RowSpacing::Scaled;
    job.row_spacing = std::max(factor, 0.5f);
  }
  if (!p.list && p.indent_first > 0 && std::isfinite(p.indent_first))
    job.sections[0].leading_space = p.indent_first * scale;
  if (p.list && first_row_lead > 0 && std::isfinite(first_row_lead)) job.sections[0].leading_space = first_row_lead;
  job.default_format = job.sections[0].format;
  job.first_row_min_height = job.sections[0].format.line_height_px;
  if (doc.file_styles) {
    // Word files' spaces and tabs do not make their rows taller, as
    // LibreOffice shows them.
    job.blanks_raise_rows = false;
    // A tab with no room left in its row starts the next one.
    job.tabs_at_edge_wrap = true;
    // Italics that end a paragraph keep room for their slant.
    job.italics_keep_room = true;
    for (const gui::LayoutSection& s : job.sections) {
      const std::string_view t = std::string_view(job.text).substr(s.byte_start, s.byte_end - s.byte_start);
      if (t.find_first_not_of(" \t") != std::string_view::npos) {
        job.first_row_min_height = s.format.line_height_px;
        break;
      }
    }
  }
  job.wrap_width = std::isfinite(width) ? std::max(width, 10.f) : 10.f;
  job.tab_advance = 0;
  switch (p.align) {
    case Alignment::Center: job.align = gui::Align::Center; job.align_about_origin = true; break;
    case Alignment::Right: job.align = gui::Align::Right; job.align_about_origin = true; break;
    case Alignment::Justify:
      job.align = gui::Align::Justify;
      // Word files spread a row that a line break ends, as LibreOffice shows them.
      job.justify_broken_rows = doc.file_styles.has_value();
      break;
    default: job.align = gui::Align::Left; break;
  }
  out.tab_stops = (p.align == Alignment::Left || p.align == Alignment::Justify) && !tabs.empty();
  // A long paragraph's job takes keys in place (splice_line_job): room for them.
  if (long_lines(out)) job.text.make_room();
  return out;
}

namespace {

// Whether the job of `now` is `was`'s with the splice's text (see spliced_line_job).
bool spliceable(const LineJob& was, const vantrel_doc::Paragraph& now, const vantrel_doc::TextSplice& edit) {
  const gui::LayoutJob& j = was.job;
  if (now.runs.size() != 1 || edit.run != 0 || !was.tabs.empty() || !was.fields.empty() || was.blanks_only ||
      !was.blanks_before_picture.empty() || was.picture_after_blanks || was.tab_stops || j.sections.size() != 1 ||
      j.sections[0].byte_start != 0 || j.sections[0].byte_end != j.text.size() || !j.extra_advances.empty())
    return false;
  const vantrel_doc::TextRun& run = now.runs[0];
  if (run.picture || run.field || run.format.caps || run.format.small_caps || edit.byte > j.text.size() ||
      edit.removed > j.text.size() - edit.byte || j.text.size() - edit.removed + edit.added != run.text.size())
    return false;
  if (std::string_view(run.text).substr(edit.byte, edit.added).find('\t') != std::string_view::npos ||
      std::string_view(j.text).substr(edit.byte, edit.removed).find('\t') != std::string_view::npos)
    return false;
  // What is left of a Word file's paragraph might be blanks alone.
  return !(was.word_file && edit.removed > 0);
}

}  // namespace

std::optional<LineJob> spliced_line_job(const LineJob& was, const vantrel_doc::Paragraph& now,
                                        const vantrel_doc::TextSplice& edit) {
  if (!spliceable(was, now, edit)) return std::nullopt;
  LineJob out;
  out.job = was.job.with_text(std::string(now.runs[0].text));
  out.job.sections[0].byte_end = out.job.text.size();
  out.row_spacing = was.row_spacing;
  out.word_file = was.word_file;
  return out;
}

bool splice_line_job(LineJob& job, const vantrel_doc::Paragraph& now, const vantrel_doc::TextSplice& edit) {
  if (!spliceable(job, now, edit)) return false;
  job.job.text.replace(edit.byte, edit.removed, std::string_view(now.runs[0].text).substr(edit.byte, edit.added));
  job.job.sections[0].byte_end = job.job.text.size();
  return true;
}

LaidLines layout_lines(gui::FontSystem& fonts, const FontSet& set, const vantrel_doc::Document& doc,
                       const vantrel_doc::Paragraph& p, float width, float indent, float scale,
                       std::optional<PageNumbers> numbers, LayoutCache* cache, float first_row_lead) {
  LineJob built = line_job(fonts, set, doc, p, width, scale, numbers, first_row_lead);
  gui::LayoutJob& job = built.job;
  const std::vector<std::size_t>& tabs = built.tabs;
  LaidLines out;
  out.fields = std::move(built.fields);
  out.row_spacing = built.row_spacing;
  if (long_lines(built)) {
    // Not kept in the cache, and made changeable: an edit lays out again
    // only its rows near the change, in this galley (page_layout.cpp).
    out.galley = std::make_shared<gui::Galley>(gui::layout_in_parts(fonts, job));
    out.job = std::make_shared<LineJob>(std::move(built));
    return out;
  }
  auto lay = [&](const gui::LayoutJob& j) {
    return cache ? cache->get(fonts, j) : std::make_shared<const gui::Galley>(gui::layout(fonts, j));
  };
  if (built.picture_after_blanks) {
    // A picture too wide to stand beside the spaces before it would leave
    // them a row of their own, and that blank row a page of its own when
    // the picture goes on to the next one. The spaces take no room then:
    // the picture stands in the paragraph's first row, as LibreOffice shows
    // it.
    const gui::LayoutSection& last = job.sections[built.blanks_before_picture.back()];
    const std::size_t blanks = platform::char_count(std::string_view(job.text).substr(0, last.byte_end));
    const auto probe = lay(job);
    if (probe->rows.size() > 1 && probe->rows[1].char_start == blanks)
      for (std::size_t k : built.blanks_before_picture) job.sections[k].box_width = 0.f;
  }
  if (!built.tab_stops) {
    out.galley = lay(job);
    return out;
  }
  struct Stop {
    float pos;
    vantrel_doc::TabAlign align;
    bool leader;
  };
  std::vector<Stop> stops;
  for (const auto& t : p.tabs)
    if (std::isfinite(t.pos)) stops.push_back({t.pos * scale - indent, t.align, t.leader});
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.pos < b.pos; });
  const float step = kDefaultTabStop * scale;
  // Each tab's gap to its stop, from where the tabs land in the galley laid
  // out without gaps; a tab that starts the paragraph leaves its gap before
  // the next character.
  auto gaps = [&](const gui::Galley& g) {
    gui::LayoutAdditions add;
    add.advances.reserve(tabs.size());
    float sum = 0;
    std::size_t at_row = 0;
    for (std::size_t t = 0; t < tabs.size(); ++t) {
      const gui::GalleyRow* row = row_holding(g, tabs[t], at_row);
      if (!row) continue;
      const float* caret = row->carets.data() + (tabs[t] - row->char_start);
      float x_tab = caret[0] + sum;
      float x_after = x_tab + (caret[1] - caret[0]);
      Stop stop{x_tab, vantrel_doc::TabAlign::Left, false};
      // The first stop past the tab (the stops are sorted).
      auto it = stops.empty() ? stops.end()
                              : std::upper_bound(stops.begin(), stops.end(), x_tab + 1,
                                                 [](float x, const Stop& s) { return x < s.pos; });
      if (it != stops.end()) {
        stop = *it;
      } else if (step > 0) {
        float k = std::floor((x_tab + indent) / step) + 1;
        stop.pos = k * step - indent;
      }
      float target = stop.pos;
      if (stop.align != vantrel_doc::TabAlign::Left) {
        std::size_t end = t + 1 < tabs.size() ? tabs[t + 1] : g.char_count;
        float w = 0;
        std::size_t r = at_row;
        for (std::size_t k = tabs[t] + 1; k < end; ++k) w += char_advance(g, k, r);
        target -= stop.align == vantrel_doc::TabAlign::Center ? w / 2 : w;
      }
      float gap = std::max(target - x_after, 0.f);
      if (tabs[t] == 0 && job.sections.size() > 1)
        add.spaces_before.push_back({1, gap});
      else if (gap != 0)
        add.advances.push_back({std::uint32_t(tabs[t]), gap});
      if (stop.leader)
        out.leaders.push_back({x_tab + 3 * scale, std::max(target, x_after) - 3 * scale,
                               row->rect.max.y - 0.22f * row->rect.height()});
      sum += gap;
    }
    return add;
  };
  // The job with its gaps: the tabs' extra advances, the leading tab's gap
  // as room before the section after it.
  auto with = [&](const gui::LayoutAdditions& add) {
    gui::LayoutJob j = job;
    j.extra_advances.insert(j.extra_advances.end(), add.advances.begin(), add.advances.end());
    for (const auto& e : add.spaces_before) j.sections[1].leading_space += e.pixels;
    return j;
  };
  if (std::shared_ptr<const gui::Galley> first = cache ? cache->find(fonts, job) : nullptr) {
    out.galley = lay(with(gaps(*first)));
    return out;
  }
  // Laid out once and its rows twice: the text is decoded, broken and
  // shaped once.
  gui::LayoutAdditions add;
  auto [first, second] = gui::layout_twice(fonts, job, [&](const gui::Galley& g) { return add = gaps(g); });
  out.galley = std::make_shared<const gui::Galley>(std::move(second));
  if (cache) {
    cache->put(fonts, job, std::make_shared<const gui::Galley>(std::move(first)));
    cache->put(fonts, with(add), out.galley);
  }
  return out;
}

std::vector<PictureSlot> picture_slots(const vantrel_doc::Paragraph& p, float width, float scale) {
  std::vector<PictureSlot> out;
  std::size_t offset = 0;
  // The text after the last picture is not counted.
  for (std::size_t r = 0, end = pictures_end(p); r < end; ++r) {
    const auto& run = p.runs[r];
    if (run.picture && !run.picture->floating) out.push_back({offset, std::min(run.picture->width * scale, width)});
    offset += run.char_len();
  }
  return out;
}

std::size_t para_to_galley(const std::vector<FieldSpan>& fields, std::size_t o) {
  std::ptrdiff_t shift = 0;
  for (const auto& f : fields) {
    if (o < f.para_start) break;
    if (o >= f.para_start + f.para_len && f.para_len > 0) {
      shift = std::ptrdiff_t(f.galley_start + f.galley_len) - std::ptrdiff_t(f.para_start + f.para_len);
      continue;
    }
    if (f.para_len == 0 && o == f.para_start) {
      shift = std::ptrdiff_t(f.galley_start + f.galley_len) - std::ptrdiff_t(f.para_start);
      continue;
    }
    return f.galley_start;
  }
  return std::size_t(std::max<std::ptrdiff_t>(0, std::ptrdiff_t(o) + shift));
}

std::size_t galley_to_para(const std::vector<FieldSpan>& fields, std::size_t g) {
  std::ptrdiff_t shift = 0;
  for (const auto& f : fields) {
    if (g < f.galley_start) break;
    if (g >= f.galley_start + f.galley_len) {
      shift = std::ptrdiff_t(f.para_start + f.para_len) - std::ptrdiff_t(f.galley_start + f.galley_len);
      continue;
    }
    return g == f.galley_start ? f.para_start : f.para_start + f.para_len;
  }
  return std::size_t(std::max<std::ptrdiff_t>(0, std::ptrdiff_t(g) + shift));
}

}  // namespace vantrel_layout
