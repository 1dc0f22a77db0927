#include "lumivo/canvas/text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumivo/canvas/color.hpp"
#include "lumivo/model/text.hpp"
#include "shared/gui/context.hpp"
#include "shared/gui/text_draw.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_canvas {

namespace lm = lumivo_model;

namespace {

// Not-a-number and infinities from a damaged file must not reach the
// toolkit's arithmetic.
float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

gui::Color32 text_color(const std::optional<lm::Color>& c, const lm::Theme& theme) {
  if (!c) return {0, 0, 0, 255};
  return straight(premultiply(c->resolve(theme)));
}

// The colour of a format faded to 45 %, as premultiplied channels scale.
void fade_prompt(gui::TextFormat& f) {
  const gui::Color32 c = f.color;
  const Premul p = scaled(premultiply({c.r, c.g, c.b, c.a}), 0.45f);
  f.color = straight(p);
}

bool body_has_text(const lm::TextBody& body) {
  for (const lm::Para& p : body.paras)
    for (const lm::Run& r : p.runs)
      if (!r.text.empty()) return true;
  return false;
}

bool para_has_text(const lm::Para& p) {
  for (const lm::Run& r : p.runs)
    if (!r.text.empty()) return true;
  return false;
}

// The run's text as shown: the slide number for each "‹#›", line breaks
// inside the paragraph as line feeds, capitals when asked. Where it shows
// another number of characters than the run holds, a span from `model_at`
// and `shown_at` (the run's first positions in the paragraph and its galley).
std::string shown_text(const lm::Run& run, std::uint64_t slide_number, std::uint64_t model_at,
                       std::uint64_t shown_at, std::vector<ShownSpan>& spans) {
  static constexpr std::string_view kSlideNumber = "\xE2\x80\xB9#\xE2\x80\xBA";
  const std::string_view text = run.text;
  const std::string number = std::to_string(slide_number);
  std::string out;
  out.reserve(text.size());
  const std::size_t first_span = spans.size();
  std::uint64_t m = 0, shown = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, kSlideNumber.size(), kSlideNumber) == 0) {
      out += number;
      spans.push_back({model_at + m, 3, shown_at + shown, number.size()});
      m += 3;
      shown += number.size();
      i += kSlideNumber.size();
      continue;
    }
    if (text[i] == '\x0B') {
      out += '\n';
      ++i;
    } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0) {
      out += '\n';
      i += 3;
    } else {
      // One character, its continuation bytes with it.
      out += text[i++];
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) out += text[i++];
    }
    ++m;
    ++shown;
  }
  if (run.style.caps.value_or(false)) {
    out = platform::to_upper(out);
    const std::uint64_t upper = platform::char_count(out);
    if (upper != shown) {
      spans.resize(first_span);
      spans.push_back({model_at, m, shown_at, upper});
    }
  }
  return out;
}

// The galley position of a paragraph's model position `m`; inside a span
// its start, or its end `after`.
std::size_t shown_position(const ParaLayout& pl, std::uint64_t m, bool after = false) {
  std::int64_t delta = 0;  // shown less model
  for (const ShownSpan& sp : pl.spans) {
    if (m <= sp.model) break;
    if (m < sp.model + sp.model_len) return after ? sp.shown + sp.shown_len : sp.shown;
    delta = std::int64_t(sp.shown + sp.shown_len) - std::int64_t(sp.model + sp.model_len);
  }
  return std::size_t(std::max<std::int64_t>(std::int64_t(m) + delta, 0));
}

// The paragraph's model position of galley position `g`; inside a span the
// nearer edge.
std::uint64_t model_position(const ParaLayout& pl, std::size_t g) {
  std::int64_t delta = 0;  // model less shown
  for (const ShownSpan& sp : pl.spans) {
    if (g <= sp.shown) break;
    if (g < sp.shown + sp.shown_len) return (g - sp.shown) * 2 < sp.shown_len ? sp.model : sp.model + sp.model_len;
    delta = std::int64_t(sp.model + sp.model_len) - std::int64_t(sp.shown + sp.shown_len);
  }
  return std::uint64_t(std::max<std::int64_t>(std::int64_t(g) + delta, 0));
}

std::shared_ptr<const gui::Galley> lay_out(gui::Context& ctx, const gui::LayoutJob& job) {
  return gui::text_engine(ctx).layout(job);
}

}  // namespace

lm::RunStyle default_run_style(const lm::RunStyle& style) {
  lm::RunStyle base;
  base.font = "+mn-lt";
  base.size = 18.0f;
  return lm::RunStyle::inherit(style, base);
}

gui::TextFormat run_text_format(CanvasHost& host, gui::Context& ctx, const lm::RunStyle& style,
                                const lm::Theme& theme, float s, float f, float k) {
  const lm::RunStyle st = default_run_style(lm::drawn_style(style));
  const float points = finite_or(*st.size, 18.0f) * f;
  const float pixels = points * s;
  const bool shifted = st.baseline && *st.baseline != 0;
  gui::TextFormat out;
  out.size = std::max(finite_or(shifted ? 0.66f * pixels : pixels, 0.5f), 0.5f);
  const bool bold = st.bold.value_or(false);
  const FontChoice font = host.family_for(ctx, theme.font_for(*st.font), bold, st.italic.value_or(false));
  out.family = font.family;
  out.bold = bold;
  out.italic = font.slant;
  out.line_height_px = std::max(finite_or(k * 1.2f * points * s, 0.0f), 0.0f);
  out.letter_spacing = finite_or(st.spacing.value_or(0.0f) * s, 0.0f);
  out.color = text_color(st.color, theme);
  if (st.highlight) out.background = text_color(st.highlight, theme);
  const float stroke = std::max(finite_or(pixels * 0.0625f, 0.5f), 0.5f);
  if (st.underline.value_or(false)) {
    out.underline = true;
    out.underline_width = stroke;
    out.underline_color = out.color;
  }
  if (st.strike.value_or(false)) {
    out.strikethrough = true;
    out.strike_width = stroke;
    out.strike_color = out.color;
  }
  out.valign = !st.baseline || *st.baseline == 0 ? gui::VAlign::Center
               : *st.baseline > 0               ? gui::VAlign::Top
                                                : gui::VAlign::Bottom;
  // Raised and lowered runs sit at the row's top or bottom; the rest of the
  // row keeps its baseline.
  out.own_valign = shifted;
  return out;
}

TextLayout layout_text_body(gui::Context& ctx, CanvasHost& host, const lm::TextBody& body, float wrap_width,
                            const TextLayoutParams& params) {
  TextLayout out;
  if (!params.theme) return out;
  const lm::Theme& theme = *params.theme;
  const float s = params.scale;
  const float f = body.autofit == lm::Autofit::Shrink ? params.shrink.value_or(body.scale) : 1.0f;
  const bool prompt_mode = params.prompt.has_value() && !body_has_text(body);
  std::vector<std::pair<std::uint8_t, lm::ListCount>> counters;
  out.paras.reserve(body.paras.size());
  // The row of the paragraphs past what shows, by their mark's style.
  // Its letters' width: what those laid out took on average.
  struct Estimate {
    std::optional<lm::RunStyle> style;
    float spacing = 1, row = 0, advance = 0, width = 0;
    std::uint64_t chars = 0;
  } estimate;
  // Paragraphs past what shows that stand as the same rows share one galley.
  std::vector<std::pair<float, std::shared_ptr<const gui::Galley>>> rough_rows;

  struct Geometry {
    float margin, indent, w, k;
  };
  const auto geometry = [&](const lm::Para& para) {
    const float margin = finite_or(para.margin, 0.0f);
    // A hanging indent deeper than the margin stops at the text rectangle's
    // left edge, as on the PDF page.
    const float indent = std::max(finite_or(para.indent, 0.0f), -std::max(margin, 0.0f));
    const float w = std::max(wrap_width - margin * s, 1.0f);
    const float k = para.line_spacing >= 0.1f ? finite_or(para.line_spacing, 1.0f) : 0.1f;
    return Geometry{margin, indent, w, k};
  };
  const auto format = [&](const lm::RunStyle& st, float k) { return run_text_format(host, ctx, st, theme, s, f, k); };

  // A paragraph that cannot show stands as the rows its letters about fill,
  // with no text laid out: a body of megabytes costs what shows. `y` moves
  // past it.
  const auto rough = [&](const lm::Para& para, std::size_t i, float& y, std::uint64_t& pos) {
    const Geometry g = geometry(para);
    if (!estimate.style || !(*estimate.style == para.end) || estimate.spacing != g.k) {
      rough_rows.clear();
      const gui::TextFormat fmt = format(para.end, g.k);
      gui::LayoutJob one;
      one.default_format = fmt;
      one.append("n", fmt);
      const auto n = lay_out(ctx, one);
      estimate.style = para.end;
      estimate.spacing = g.k;
      estimate.row = n->size.y;
      if (estimate.chars == 0) estimate.advance = n->size.x;
    }
    if (i > 0) y += finite_or(para.space_before, 0.0f) * s;
    ParaLayout pl;
    pl.len = para.char_len();
    const float rows = body.wrap ? std::max(1.0f, std::ceil(float(pl.len) * estimate.advance / g.w)) : 1.0f;
    auto same = std::find_if(rough_rows.begin(), rough_rows.end(), [&](const auto& r) { return r.first == rows; });
    if (same == rough_rows.end()) {
      auto made = std::make_shared<gui::Galley>();
      made->size = {0, rows * estimate.row};
      if (rough_rows.size() >= 16) rough_rows.erase(rough_rows.begin());
      same = rough_rows.insert(rough_rows.end(), {rows, std::move(made)});
    }
    pl.text = same->second;
    pl.x = g.margin * s;
    pl.y = y;
    pl.start = pos;
    pos += pl.len + 1;
    y += pl.text->size.y + finite_or(para.space_after, 0.0f) * s;
    return pl;
  };

  // Labels: a paragraph without bullet restarts its level's numbering; a
  // character bullet leaves it alone. A paragraph without text shows no
  // label and counts for no number, as on the PDF page (the prompt's first
  // paragraph keeps its label).
  const auto label_of = [&](const lm::Para& para, std::size_t i) {
    const std::uint8_t level = para.level;
    std::erase_if(counters, [&](const auto& c) { return c.first > level; });
    std::optional<std::string> label;
    if (!para_has_text(para) && !(prompt_mode && i == 0)) {
    } else if (std::holds_alternative<lm::Bullet::None>(para.bullet.v)) {
      std::erase_if(counters, [&](const auto& c) { return c.first == level; });
    } else if (const auto* c = std::get_if<lm::Bullet::Char>(&para.bullet.v)) {
      label = platform::encode_utf8(c->ch);
    } else if (const auto* n = std::get_if<lm::Bullet::Number>(&para.bullet.v)) {
      if (counters.empty() || counters.back().first != level) counters.emplace_back(level, lm::ListCount{});
      label = counters.back().second.next_label(para, n->scheme);
    }
    return label;
  };

  // What is laid out, in the text's own pixels: all of a body of modest
  // size, so that every line sits where the PDF page puts it; of a longer
  // one what lies about where its box shows it, which for a text anchored
  // lower depends on its height, first estimated.
  float from = -std::numeric_limits<float>::infinity(), to = std::numeric_limits<float>::infinity();
  if (std::isfinite(params.shown_from) || std::isfinite(params.shown_to)) {
    std::uint64_t chars = 0;
    for (const lm::Para& para : body.paras) chars += para.char_len() + 1;
    if (chars > kLaidWholeChars) {
      float offset = 0;
      const float anchor = finite_or(params.anchor, 0.0f);
      if (anchor != 0) {
        float height = 0;
        std::uint64_t pos = 0;
        for (std::size_t i = 0; i < body.paras.size(); ++i) (void)rough(body.paras[i], i, height, pos);
        offset = anchor * (finite_or(params.room, 0.0f) - height);
      }
      from = params.shown_from - offset;
      to = params.shown_to - offset;
    }
  }

  float y = 0;
  std::uint64_t pos = 0;
  for (std::size_t i = 0; i < body.paras.size(); ++i) {
    const lm::Para& para = body.paras[i];
    if (y > to) {
      out.paras.push_back(rough(para, i, y, pos));
      continue;
    }
    if (from > y) {
      float below = y;
      std::uint64_t at = pos;
      ParaLayout pl = rough(para, i, below, at);
      if (below < from) {
        // Above what shows: its number still counts for the ones that show.
        (void)label_of(para, i);
        y = below;
        pos = at;
        out.paras.push_back(std::move(pl));
        continue;
      }
    }
    const Geometry g = geometry(para);

    gui::LayoutJob job;
    job.wrap_width = body.wrap ? g.w : std::numeric_limits<float>::infinity();
    job.align_about_origin = true;
    // Lines closer than single spacing overlap their glyphs, as on the PDF page.
    job.rows_below_glyphs = true;
    switch (para.align) {
      case lm::Align::Left: job.align = gui::Align::Left; break;
      case lm::Align::Center: job.align = gui::Align::Center; break;
      case lm::Align::Right: job.align = gui::Align::Right; break;
      case lm::Align::Justify: job.align = gui::Align::Justify; break;
    }
    std::vector<ShownSpan> spans;
    if (prompt_mode && i == 0) {
      gui::TextFormat fmt = format(para.end, g.k);
      fade_prompt(fmt);
      job.default_format = fmt;
      job.append(*params.prompt, fmt);
    } else if (!para_has_text(para)) {
      // An empty paragraph keeps the height of its mark.
      job.default_format = format(para.end, g.k);
    } else {
      job.default_format = format(para.end, g.k);
      std::uint64_t model_at = 0, shown_at = 0;
      for (const lm::Run& run : para.runs) {
        if (run.text.empty()) continue;
        std::string shown = shown_text(run, params.slide_number, model_at, shown_at, spans);
        model_at += run.text.chars();
        shown_at += platform::char_count(shown);
        job.append(shown, format(run.style, g.k));
      }
    }
    if (i > 0) y += finite_or(para.space_before, 0.0f) * s;

    const std::optional<std::string> label = label_of(para, i);
    ParaLayout pl;
    float blank = 0;
    const bool labelled = label && (!prompt_mode || i == 0);
    if (labelled) {
      gui::TextFormat fmt = format(lm::bullet_style(para), g.k);
      if (prompt_mode) fade_prompt(fmt);
      gui::LayoutJob lj;
      lj.default_format = fmt;
      lj.append(*label, fmt);
      pl.bullet = lay_out(ctx, lj);
      pl.bullet_x = (g.margin + g.indent) * s;
      gui::LayoutJob bj;
      bj.default_format = fmt;
      bj.append(" ", fmt);
      const auto blank_galley = lay_out(ctx, bj);
      if (!blank_galley->rows.empty() && blank_galley->rows[0].carets.size() >= 2)
        blank = blank_galley->rows[0].carets[1] - blank_galley->rows[0].carets[0];
    }
    // The first row starts at the indent, unless a label hangs there; a label
    // wider than the hanging indent moves the text past its end and one blank
    // further, so that it never touches the first letter.
    if (!job.sections.empty()) {
      const float first = g.indent * s;
      job.sections.front().leading_space =
          labelled ? std::max(0.0f, first + pl.bullet->size.x + blank) : first;
    }
    pl.text = lay_out(ctx, job);
    pl.spans = std::move(spans);
    for (const gui::GalleyRow& row : pl.text->rows) {
      estimate.width += row.rect.width();
      estimate.chars += row.char_end - row.char_start;
    }
    if (estimate.chars > 0) estimate.advance = estimate.width / float(estimate.chars);

    pl.x = g.margin * s + (para.align == lm::Align::Center ? g.w / 2 : para.align == lm::Align::Right ? g.w : 0.0f);
    pl.y = y;
    pl.start = pos;
    pl.len = para.char_len();
    pos += pl.len + 1;
    y += pl.text->size.y + finite_or(para.space_after, 0.0f) * s;
    out.paras.push_back(std::move(pl));
  }
  out.height = y;
  return out;
}

std::shared_ptr<const TextLayout> TextLayoutCache::layout(gui::Context& ctx, CanvasHost& host, const lm::TextBody& body,
                                                          float wrap_width, const TextLayoutParams& params) {
  if (ctx.pass_nr() != pass_) {
    entries_.clear();
    pass_ = ctx.pass_nr();
  }
  Key key{&ctx,
          &host,
          &body,
          body.paras.data(),
          body.paras.size(),
          lm::text_stamp(),
          gui::text_engine(ctx).fonts.generation(),
          wrap_width,
          params.scale,
          params.shown_from,
          params.shown_to,
          params.anchor,
          params.room,
          body.scale,
          params.shrink,
          body.autofit,
          body.wrap,
          params.theme,
          params.slide_number,
          params.prompt};
  for (Entry& e : entries_)
    if (e.key == key) {
      e.used = pass_;
      return e.layout;
    }
  auto made = std::make_shared<const TextLayout>(layout_text_body(ctx, host, body, wrap_width, params));
  // A slide of many small texts, each of its thumbnails too, would fill it.
  if (entries_.size() >= 64) entries_.erase(entries_.begin());
  entries_.push_back({std::move(key), made, pass_});
  return made;
}

// ============================================================================
// queries
// ============================================================================

namespace {

// The last paragraph whose top is at or above `y`, else the first.
std::size_t para_at_y(const TextLayout& l, float y) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < l.paras.size(); ++i)
    if (l.paras[i].y <= y) found = i;
  return found;
}

std::uint64_t nearest(const TextLayout& l, std::size_t i, gui::Vec2 p) {
  const ParaLayout& pl = l.paras[i];
  const std::size_t index = pl.text->char_at({p.x - pl.x, p.y - pl.y});
  return pl.start + std::min<std::uint64_t>(pl.len, model_position(pl, index));
}

}  // namespace

std::uint64_t caret_index_at(const TextLayout& l, gui::Vec2 p) {
  if (l.paras.empty()) return 0;
  return nearest(l, para_at_y(l, p.y), p);
}

gui::Rect caret_rect_at(const TextLayout& l, std::uint64_t index) {
  if (l.paras.empty()) return {{0, 0}, {1, 16}};
  std::size_t i = 0;
  for (std::size_t k = 0; k < l.paras.size(); ++k)
    if (l.paras[k].start <= index) i = k;
  const ParaLayout& pl = l.paras[i];
  gui::Rect r = pl.text->caret_rect(shown_position(pl, index - pl.start));
  return {r.min + gui::Vec2{pl.x, pl.y}, r.max + gui::Vec2{pl.x, pl.y}};
}

std::uint64_t row_edge_index(const TextLayout& l, std::uint64_t caret, bool end) {
  if (l.paras.empty()) return 0;
  const float cy = caret_rect_at(l, caret).center().y;
  const std::size_t i = para_at_y(l, cy);
  const ParaLayout& pl = l.paras[i];
  const float x = (end ? 1'000'000.0f : -1'000'000.0f);
  return pl.start + std::min<std::uint64_t>(pl.len, model_position(pl, pl.text->char_at({x - pl.x, cy - pl.y})));
}

std::uint64_t vertical_caret_index(const TextLayout& l, std::uint64_t caret, bool down) {
  if (l.paras.empty()) return 0;
  const gui::Rect r = caret_rect_at(l, caret);
  const gui::Vec2 target{r.center().x, down ? r.max.y + 2 : r.min.y - 2};
  std::size_t i = para_at_y(l, target.y);
  // Below a paragraph's last row lies its spacing; going down from there
  // means the next paragraph's first row, or the caret could never leave.
  if (down && i + 1 < l.paras.size() && target.y >= l.paras[i].y + l.paras[i].text->size.y)
    return nearest(l, i + 1, {target.x, l.paras[i + 1].y});
  return nearest(l, i, target);
}

std::vector<gui::Rect> selection_rects(const TextLayout& l, std::uint64_t a, std::uint64_t b) {
  std::vector<gui::Rect> out;
  for (const ParaLayout& pl : l.paras) {
    const std::uint64_t para_end = pl.start + pl.len;
    const std::uint64_t e = std::min(para_end, b);
    const std::uint64_t from = std::max(a, pl.start);
    if (e < from) continue;
    const bool break_selected = para_end >= a && para_end < b;
    if (from == e && !break_selected) continue;
    const gui::Galley& g = *pl.text;
    const std::uint64_t lo = shown_position(pl, from - pl.start), hi = shown_position(pl, e - pl.start, true);
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
      const gui::GalleyRow& row = g.rows[r];
      const std::uint64_t rs = row.char_start;
      const std::uint64_t re = row.char_end + (row.ends_with_newline ? 1 : 0);
      const std::uint64_t ps = std::max(lo, rs), pe = std::min(hi, re);
      const bool last = r + 1 == g.rows.size();
      if (!(ps < pe) && !(last && break_selected)) continue;
      const auto caret_x = [&](std::uint64_t at) {
        const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(at, row.char_end) - rs);
        return row.carets[std::min(k, row.carets.size() - 1)];
      };
      const float x0 = ps >= re ? row.carets.back() : caret_x(ps);
      float x1 = pe >= re ? row.carets.back() : caret_x(pe);
      if (last && break_selected) x1 += 5;
      const float top = pl.y + row.rect.min.y;
      out.push_back({{pl.x + x0, top}, {pl.x + x1, top + row.rect.height()}});
    }
  }
  return out;
}

}  // namespace lumivo_canvas
