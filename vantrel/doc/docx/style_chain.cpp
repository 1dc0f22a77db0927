/*
 * Resolves the style definitions of a Word file into effective values by walking basedOn links and
 * laying each style over its ancestors. Paragraph styles start from the document defaults and are
 * cached in the context; character styles are laid over the caller's format, and table styles over
 * an empty result. file_style_of then fills the spacing gaps from the defaults to get a FileStyle,
 * and reduce_to_style uses such a look to drop paragraph and run values that merely repeat it.
 */
#include "vantrel/doc/docx/style_chain.hpp"

#include <algorithm>
#include <cmath>

#include "vantrel/doc/docx/read_blocks.hpp"
#include "vantrel/doc/docx/run_props.hpp"

namespace vantrel_doc::docx {

namespace {

// Style chains longer than this are cut (a loop in basedOn ends here too).
constexpr int kMaxChain = 16;
// Height of a single line as a share of the font size, for the faces
// documents use most; turns exact line heights into a factor.
constexpr float kSingleLine = 1.15f;
// Word's spacing "as a web page" (auto spacing before and after).
constexpr float kAutoSpacing = 14;

// Twentieths of a point to points: "720" gives 36. Absent and unparsable values both come back as
// none, so callers leave the inherited value alone.
std::optional<float> twips_attr(Node n, std::string_view name) {
  auto v = n.attr_local(name);
  if (!v) return std::nullopt;
  auto f = parse_decimal(*v);
  if (!f) return std::nullopt;
  return std::clamp(*f / 20, -kMaxLength, kMaxLength);
}

// Unlike child_toggle, this needs an explicit on value; an absent attribute or any other text is
// off.
bool on(Node n, std::string_view name) {
  auto v = n.attr_local(name);
  return v && (*v == "1" || *v == "true" || *v == "on");
}

// An unknown id gives an empty node, which ends the walk in each of the chain functions.
Node style_node(const DocxReadContext& ctx, std::string_view id) {
  auto it = ctx.style_nodes.find(std::string(id));
  return it == ctx.style_nodes.end() ? Node() : it->second;
}

// Recurses to the ancestor first, then lays this style's properties on top, so the nearest style
// wins. A basedOn that names an unknown style ends in the defaults.
ResolvedStyle resolve_chain(DocxReadContext& ctx, std::string_view id, int depth) {
  Node s = style_node(ctx, id);
  ResolvedStyle r;
  auto based = s ? child_val(s, "basedOn") : std::nullopt;
  if (s && based && depth < kMaxChain && *based != id) {
    r = resolve_chain(ctx, *based, depth + 1);
  } else {
    // Spacing is taken out of the defaults here so that a value left unset means no style in the
    // chain stated it. file_style_of relies on this to choose between the style's spacing and the
    // document's.
    r = ctx.document_defaults;
    r.before.reset();
    r.after.reset();
    r.auto_before = r.auto_after = false;
    r.line_factor.reset();
    r.line_points.reset();
  }
  if (!s) return r;
  if (Node ppr = s.child("pPr")) apply_paragraph_props(r, ppr);
  if (Node rpr = s.child("rPr")) r.run = read_run_props(ctx, rpr, r.run);
  return r;
}

}  // namespace

// Called once per style, ancestor first; what the element doesn't state stays as the earlier calls
// left it.
void apply_paragraph_props(ResolvedStyle& r, Node ppr) {
  if (!ppr) return;
  if (Node jc = ppr.child("jc")) {
    // A "jc" without a value or with an unlisted one still overrides the inherited alignment, with
    // Left.
    auto v = jc.attr_local("val").value_or("");
    r.align = v == "center"                                         ? Alignment::Center
              : (v == "right" || v == "end")                        ? Alignment::Right
              : (v == "both" || v == "justify" || v == "distribute") ? Alignment::Justify
                                                                    : Alignment::Left;
  }
  if (Node ind = ppr.child("ind")) {
    // The presence of "left" picks the attribute, not whether it parses: "start" is not consulted
    // when "left" is there.
    if (auto left = ind.attr_local("left") ? twips_attr(ind, "left") : twips_attr(ind, "start")) r.indent_left = *left;
    if (auto right = ind.attr_local("right") ? twips_attr(ind, "right") : twips_attr(ind, "end")) r.indent_right = *right;
    if (auto first = twips_attr(ind, "firstLine")) {
      r.indent_first = *first;
    } else if (auto hanging = twips_attr(ind, "hanging")) {
      // A hanging indent is stored as a negative first-line indent: "360" gives -18.
      r.indent_first = -*hanging;
    }
  }
  if (Node sp = ppr.child("spacing")) {
    if (auto before = twips_attr(sp, "before")) {
      // A stated distance ends an inherited automatic one. The autospacing attributes are read
      // afterwards, so one on the same element can turn it on again.
      r.before = std::max(*before, 0.0f);
      r.auto_before = false;
    }
    if (auto after = twips_attr(sp, "after")) {
      r.after = std::max(*after, 0.0f);
      r.auto_after = false;
    }
    if (sp.attr_local("beforeAutospacing")) r.auto_before = on(sp, "beforeAutospacing");
    if (sp.attr_local("afterAutospacing")) r.auto_after = on(sp, "afterAutospacing");
    // A line rule without a line reads as a single line under that rule, as
    // LibreOffice takes it: "auto" alone makes the paragraph single-spaced
    // rather than leaving the style's spacing in force.
    auto line = twips_attr(sp, "line");
    if (!line && sp.attr_local("lineRule")) line = 240.0f / 20.0f;
    // At most one of line_factor and line_points is set after this, because line_factor() and
    // line_height_of() let the factor win. "360" under "auto" is 18 as twips and 18 / 12 = 1.5
    // lines; under "exact" it is 18 points. A fixed height of zero or less is ignored.
    if (line) {
      auto rule = sp.attr_local("lineRule").value_or("auto");
      if (rule == "auto") {
        r.line_factor = std::clamp(*line / 12, 0.06f, 132.0f);  // 240ths of a line, read as twips
        r.line_points.reset();
      } else if (*line > 0) {
        r.line_points = *line;
        r.line_at_least = rule == "atLeast";
        r.line_factor.reset();
      }
    }
  }
  if (auto widows = child_toggle(ppr, "widowControl")) r.widow_control = widows;
  if (auto keep = child_toggle(ppr, "keepNext")) r.keep_with_next = keep;
  if (auto contextual = child_toggle(ppr, "contextualSpacing")) r.contextual_spacing = contextual;
  if (Node tabs = ppr.child("tabs")) {
    for (Node t = tabs.child("tab"); t; t = t.next_element("tab")) {
      auto pos = twips_attr(t, "pos");
      if (!pos) continue;
      // Removes an inherited stop at the same position before adding, so a restated tab replaces
      // it. When read_tab_stop returns none, the element just deletes the inherited stop.
      std::erase_if(r.tabs, [&](const TabStop& s) { return std::fabs(s.pos - *pos) < 0.05f; });
      if (auto stop = read_tab_stop(t)) r.tabs.push_back(*stop);
    }
  }
}

// Unknown ids fall back to the default paragraph style before the cache lookup, so they share its
// entry. Results are not recomputed, so the document defaults and style nodes must be in place
// before the first call. The returned reference points into the context's cache.
const ResolvedStyle& resolved_paragraph_style(DocxReadContext& ctx, std::string_view id) {
  std::string key(id);
  if (!ctx.style_nodes.contains(key)) key = ctx.default_paragraph_style;
  if (auto it = ctx.resolved_styles.find(key); it != ctx.resolved_styles.end()) return it->second;
  ResolvedStyle r = resolve_chain(ctx, key, 0);
  return ctx.resolved_styles.emplace(key, std::move(r)).first->second;
}

// The caller's format is the bottom layer, so whatever the styles leave unsaid comes from it.
RunFormat apply_character_style(const DocxReadContext& ctx, std::string_view id, RunFormat base) {
  // Walk up the chain first, then lay the styles over the base from the top down.
  std::vector<Node> chain;
  std::string current(id);
  while (chain.size() < static_cast<std::size_t>(kMaxChain)) {
    Node s = style_node(ctx, current);
    // A basedOn that leads to a style of another type ends the chain, which keeps paragraph style
    // properties out of a run.
    if (!s || s.attr_local("type") != std::optional<std::string_view>("character")) break;
    chain.push_back(s);
    auto based = child_val(s, "basedOn");
    if (!based || *based == current) break;
    current = std::string(*based);
  }
  // These rPr elements sit directly under a style, so read_run_props does not follow an rStyle in
  // them back into this function.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) base = read_run_props(ctx, it->child("rPr"), base);
  return base;
}

// Starts empty rather than from the document defaults, so the optional fields still show what the
// table style left unstated. Run properties of the style are not read here.
ResolvedStyle resolved_table_style(DocxReadContext& ctx, std::string_view id) {
  std::vector<Node> chain;
  std::string current(id);
  while (chain.size() < static_cast<std::size_t>(kMaxChain)) {
    Node s = style_node(ctx, current);
    if (!s) break;
    chain.push_back(s);
    auto based = child_val(s, "basedOn");
    if (!based || *based == current) break;
    current = std::string(*based);
  }
  ResolvedStyle r;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) apply_paragraph_props(r, it->child("pPr"));
  return r;
}

float line_factor(const ResolvedStyle& style, float size) {
  if (style.line_factor) return *style.line_factor;
  if (style.line_points && size > 0) {
    // Turns a fixed height into a factor of the font's single line: 18 points at size 12 is 18 /
    // 13.8, about 1.304, rounded to 313/240. An at-least height never goes below one line: 12
    // points at size 12 would be 0.87 and becomes 1.
    const float f = *style.line_points / (size * kSingleLine);
    // In 240ths, as files write factors, so that saving and reading again keeps it.
    const float v = std::clamp(style.line_at_least ? std::max(f, 1.0f) : f, 0.06f, 132.0f);
    return std::round(v * 240) / 240;
  }
  return 1;
}

// Gives a height only where fixed points are in force; with a factor set, line_factor() alone
// describes the spacing.
std::optional<LineHeight> line_height_of(const ResolvedStyle& style) {
  if (style.line_factor || !style.line_points || !(*style.line_points > 0)) return std::nullopt;
  return LineHeight{*style.line_points, !style.line_at_least};
}

FileStyle file_style_of(DocxReadContext& ctx, std::string_view id) {
  const ResolvedStyle& r = resolved_paragraph_style(ctx, id);
  const ResolvedStyle& d = ctx.document_defaults;
  FileStyle f;
  f.font = r.run.font;
  f.size = r.run.size;
  f.color = r.run.color;
  f.bold = r.run.bold;
  f.italic = r.run.italic;
  f.underline = r.run.underline;
  f.kern = r.run.kern;
  f.tabs = r.tabs;
  // The style's automatic spacing comes first, then its stated value, then the defaults in the
  // same order, and zero if nobody says anything.
  f.space_before = r.auto_before ? kAutoSpacing : r.before.value_or(d.auto_before ? kAutoSpacing : d.before.value_or(0));
  f.space_after = r.auto_after ? kAutoSpacing : r.after.value_or(d.auto_after ? kAutoSpacing : d.after.value_or(0));
  ResolvedStyle line = r;
  // The three line fields are taken from the defaults together and only if the style chain set
  // neither form; mixing them could pair a height with the wrong rule.
  if (!line.line_factor && !line.line_points) {
    line.line_factor = d.line_factor;
    line.line_points = d.line_points;
    line.line_at_least = d.line_at_least;
  }
  f.line_spacing = line_factor(line, r.run.size.value_or(11));
  f.line_height = line_height_of(line);
  f.indent_left = r.indent_left;
  f.indent_first = r.indent_first;
  f.indent_right = r.indent_right;
  f.align = r.align;
  f.widow_control = r.widow_control.value_or(true);
  f.keep_with_next = r.keep_with_next.value_or(false);
  if (auto it = ctx.paragraph_styles.find(std::string(id)); it != ctx.paragraph_styles.end()) f.list = it->second.list.has_value();
  return f;
}

// Clears what equals the style's look, so those values come from the style again. With
// keep_spacing the paragraph's spacing stays explicit, while its runs are still reduced.
void reduce_to_style(const Document& doc, Paragraph& para, bool keep_spacing) {
  if (!doc.file_styles) return;
  const FileStyle& look = doc.file_styles->styles[static_cast<std::size_t>(para.style)];
  // A slot without a file id has no look to compare with, except for Normal, which is compared
  // regardless.
  if (look.id.str().empty() && para.style != ParagraphStyle::Normal) return;
  // An unset value is never the same, and differences below 0.01 count as rounding.
  auto same = [](std::optional<float> v, float w) { return v && std::fabs(*v - w) < 0.01f; };
  if (!keep_spacing) {
    if (same(para.space_before, look.space_before)) para.space_before.reset();
    if (same(para.space_after, look.space_after)) para.space_after.reset();
    // When the style has a fixed line height, its line_spacing is just a factor worked out from
    // that height, so a match with it is not enough to drop the paragraph's own.
    if (!look.line_height && same(para.line_spacing, look.line_spacing)) para.line_spacing.reset();
    if (para.line_height && look.line_height && para.line_height->exact == look.line_height->exact &&
        same(para.line_height->points, look.line_height->points))
      para.line_height.reset();
  }
  // Where the style names no font or size, the document's own are what a run would inherit.
  const SharedText& font = look.font ? *look.font : doc.font;
  const float size = look.size.value_or(doc.font_size);
  for (auto& run : para.runs) {
    RunFormat& f = run.format;
    if (f.font && *f.font == font) f.font.reset();
    if (f.size && std::fabs(*f.size - size) < 0.01f) f.size.reset();
    // Needs a color in the style: without one, the run's explicit color is kept.
    if (f.color && look.color && *f.color == *look.color) f.color.reset();
    if (f.kern == look.kern) f.kern.reset();
  }
}

}  // namespace vantrel_doc::docx
