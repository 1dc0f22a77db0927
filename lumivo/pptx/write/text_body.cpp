/*
 * Turns a text body of the model into DrawingML: body properties, then paragraphs, then runs, each
 * level calling the next and appending to the same string. Elements and attributes are written in
 * schema order, and numbers are scaled to the file's units and clamped to a range. Markup kept
 * from reading is passed through as_read_markup with the element names expected at that place.
 * PartWriter carries what the levels share: opacity, slide number text, the package-wide field
 * counter and the relationships that links add to.
 */
#include "lumivo/pptx/write/text_body.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/pptx/common/drawingml.hpp"
#include "lumivo/pptx/write/as_read.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/fill.hpp"
#include "lumivo/pptx/write/shape.hpp"
#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Para;
using lumivo_model::RunStyle;
using lumivo_model::TextBody;

namespace {

// Slide number mark inside plain run text. write_pptx_paragraph cuts the text at it and writes a
// live slidenum field in its place.
constexpr std::string_view kSlideNumber = "\u2039#\u203A";
// Counts as a line break within a paragraph, just like a vertical tab. It takes three bytes in
// UTF-8, so write_piece skips its full size.
constexpr std::string_view kLineSeparator = "\u2028";

// The numbering schemes a PowerPoint file may name.
constexpr std::string_view kSchemes =
    " alphaLcParenBoth alphaUcParenBoth alphaLcParenR alphaUcParenR alphaLcPeriod alphaUcPeriod arabicParenBoth "
    "arabicParenR arabicPeriod arabicPlain romanLcParenBoth romanUcParenBoth romanLcParenR romanUcParenR "
    "romanLcPeriod romanUcPeriod circleNumDbPlain circleNumWdBlackPlain circleNumWdWhitePlain arabicDbPeriod "
    "arabicDbPlain ea1ChsPeriod ea1ChsPlain ea1ChtPeriod ea1ChtPlain ea1JpnChsDbPeriod ea1JpnKorPlain "
    "ea1JpnKorPeriod arabic1Minus arabic2Minus hebrew2Minus thaiAlphaPeriod thaiAlphaParenR thaiAlphaParenBoth "
    "thaiNumPeriod thaiNumParenR thaiNumParenBoth hindiAlphaPeriod hindiNumPeriod hindiNumParenR hindiAlpha1Period ";

// The type attribute takes only names from the schema's list, so an unknown or empty scheme
// becomes plain "1." numbering.
std::string_view known_scheme(std::string_view s) { return is_known_numbering(s) ? s : std::string_view("arabicPeriod"); }

// What a run gets where it names nothing itself. write_pptx_run_props writes these values out, so
// the text doesn't depend on what a placeholder or list style would pass down. Built once, on
// first use.
const RunStyle& base_style() {
  static const RunStyle base = [] {
    RunStyle b;
    b.font = "+mn-lt";
    b.size = 18;
    b.color = lumivo_model::Color::theme(lumivo_model::Slot::Dk1, 0, 255);
    return b;
  }();
  return base;
}

// Widens to double before scaling, so the rounding is done on the precise product: 12.5 points
// with factor 100 gives 1250.
int64_t round_points_x(float v, double factor) { return round_i64(static_cast<double>(v) * factor); }

// A body with one empty left-aligned paragraph, as a body without
// paragraphs is written.
const Para& default_para() {
  static const Para p;
  return p;
}

// A piece of run text without fields: runs between line breaks.
void write_piece(PartWriter& w, std::string& out, std::string_view text, const RunStyle& style) {
  // "a\vb" becomes a run, a break and a run. Empty stretches write no run, so "a\v\vb" has two
  // breaks in a row and empty text writes nothing. The loop lets i reach the size, where substr is
  // still valid, so a break at the very end is handled too.
  size_t i = 0;
  while (i <= text.size()) {
    size_t vt = text.find('\v', i);
    size_t ls = text.find(kLineSeparator, i);
    // npos is the largest value, so the minimum is the nearer break, or npos when there is
    // neither.
    size_t cut = std::min(vt, ls);
    std::string_view stretch = text.substr(i, cut == std::string_view::npos ? std::string_view::npos : cut - i);
    if (!stretch.empty()) {
      out += "<a:r>";
      write_pptx_run_props(w, out, "a:rPr", style);
      out += "<a:t>";
      pptx_escape(stretch, out);
      out += "</a:t></a:r>";
    }
    if (cut == std::string_view::npos) break;
    out += "<a:br>";
    // The break has properties of its own, so a line holding nothing else keeps the run's font
    // size.
    write_pptx_run_props(w, out, "a:rPr", style);
    out += "</a:br>";
    i = cut + (cut == vt ? 1 : kLineSeparator.size());
  }
}

}  // namespace

// Exact, case-sensitive match. "horz" is not among the names, as the caller has already settled
// that the text is vertical.
bool is_vertical_kind(std::string_view s) {
  for (std::string_view k : {"vert", "vert270", "wordArtVert", "eaVert", "mongolianVert", "wordArtVertRtl"})
    if (s == k) return true;
  return false;
}

bool is_known_numbering(std::string_view s) {
  // A name with a space could match across two neighbours in the list, as "arabicPlain
  // romanLcParenBoth" would. The spaces put around the key make it match whole names only, so
  // "arabic" alone is not found.
  if (s.empty() || s.find(' ') != std::string_view::npos) return false;
  std::string key = " ";
  key += s;
  key += ' ';
  return kSchemes.find(key) != std::string_view::npos;
}

// Without a prompt, the body's own list style and paragraphs are written. With one, only the first
// paragraph counts: its format becomes the level 1 list style, its end style the default run
// style, and the prompt is the text shown.
void write_pptx_text_body(PartWriter& w, std::string& out, std::string_view element, const TextBody& body,
                          std::optional<std::string_view> prompt) {
  static constexpr std::string_view kAnchors[] = {"t", "ctr", "b"};
  out += '<';
  out += element;
  out += "><a:bodyPr wrap=\"";
  out += body.wrap ? "square" : "none";
  out += '"';
  // The insets are stored as left, top, right, bottom.
  append_attr(out, "lIns", to_emu(body.inset[0]));
  append_attr(out, "tIns", to_emu(body.inset[1]));
  append_attr(out, "rIns", to_emu(body.inset[2]));
  append_attr(out, "bIns", to_emu(body.inset[3]));
  out += " anchor=\"";
  // The remainder keeps a value outside the enum within the table.
  out += kAnchors[static_cast<size_t>(body.anchor) % 3];
  out += "\" rtlCol=\"0\"";
  if (body.vertical) {
    out += " vert=\"";
    // An unknown or missing kind still gives vertical text, as plain "vert".
    out += body.vertical_kind.empty() || !is_vertical_kind(body.vertical_kind) ? std::string_view("vert")
                                                                              : std::string_view(body.vertical_kind);
    out += '"';
  }
  // One column is the default and is left out; 16 is the most the schema allows.
  if (body.columns > 1) append_attr(out, "numCol", std::min<int>(body.columns, 16));
  out += '>';
  using lumivo_model::Autofit;
  switch (body.autofit) {
    case Autofit::Resize: out += "<a:spAutoFit/>"; break;
    case Autofit::Shrink:
      // Scale is a fraction, written in thousandths of a percent: 0.75 gives 75000, and 0.005 is
      // raised to 1000, which is 1 percent. A scale of 1 or more, or NaN, leaves the attribute
      // out.
      if (body.scale < 1) {
        out += "<a:normAutofit";
        append_attr(out, "fontScale", clamp_i64(round_points_x(body.scale, 100000), 1000, 100000));
        out += "/>";
      } else {
        out += "<a:normAutofit/>";
      }
      break;
    case Autofit::None: out += "<a:noAutofit/>"; break;
  }
  if (!body.depth.empty()) {
    // One or both of the 3D elements, each checked on its own.
    const std::string_view depth = body.depth;
    // Without an sp3d element find gives npos, the split falls at the end and the second part is
    // empty. If the text starts with sp3d, the first part is empty instead.
    const size_t split = std::min(depth.find("<a:sp3d"), depth.size());
    out += as_read_markup(depth.substr(0, split), {"scene3d"});
    out += as_read_markup(depth.substr(split), {"sp3d"});
  }
  out += "</a:bodyPr>";
  if (!prompt) {
    // The list style element is written even when nothing usable was kept, and a body without
    // paragraphs gets the default one, since a text body needs at least one paragraph.
    const auto own = as_read_markup(body.list_style, {"lstStyle"});
    out += own.empty() ? std::string_view("<a:lstStyle/>") : own;
    if (body.paras.empty()) write_pptx_paragraph(w, out, default_para());
    for (const auto& p : body.paras) write_pptx_paragraph(w, out, p);
  } else {
    const Para& first = body.paras.empty() ? default_para() : body.paras.front();
    out += "<a:lstStyle>";
    write_pptx_bullet(w, out, "a:lvl1pPr", first, &first.end);
    out += "</a:lstStyle>";
    Para shown = first.props();
    // The prompt takes the paragraph's end style, the same one written as the default in the list
    // style above, so prompt and typed text look alike.
    shown.runs.push_back({std::string(*prompt), first.end});
    write_pptx_paragraph(w, out, shown);
  }
  out += "</";
  out += element;
  out += '>';
}

// The schema fixes the order: paragraph properties first, then runs, breaks and fields, and the
// end properties last.
void write_pptx_paragraph(PartWriter& w, std::string& out, const Para& para) {
  out += "<a:p>";
  write_pptx_bullet(w, out, "a:pPr", para, nullptr);
  // A field with a package-wide id and the text it shows.
  const auto field = [&](std::string_view type, std::string_view shown, const RunStyle& style) {
    // Counted up before use, so the first field in the package has 1. The number fills the first
    // eight hex digits of the id and its low 16 bits the last four; past 65535 the tail repeats,
    // but the head still tells the ids apart.
    uint32_t n = ++w.parts.field_count;
    out += "<a:fld id=\"{";
    append_hex(out, n, 8);
    out += "-5C1E-4D2A-9E61-A71A5000";
    append_hex(out, n % 65536, 4);
    out += "}\" type=\"";
    pptx_escape_attr(type, out);
    out += "\">";
    write_pptx_run_props(w, out, "a:rPr", style);
    out += "<a:t>";
    pptx_escape(shown, out);
    out += "</a:t></a:fld>";
  };
  for (const auto& run : para.runs) {
    // A run that is a field is written whole. Its text is neither searched for the slide number
    // mark nor split at line breaks.
    if (!run.field.empty()) {
      field(run.field, run.text, run.style);
      continue;
    }
    std::string_view text = run.text;
    size_t i = 0;
    while (true) {
      // "Page ‹#› of 9" gives the run "Page ", a slidenum field and the run " of 9", all in the
      // same style. The field also stores the present number as text, for readers that don't work
      // it out.
      size_t f = text.find(kSlideNumber, i);
      write_piece(w, out, text.substr(i, f == std::string_view::npos ? std::string_view::npos : f - i), run.style);
      if (f == std::string_view::npos) break;
      field("slidenum", w.slide_number_text, run.style);
      i = f + kSlideNumber.size();
    }
  }
  write_pptx_run_props(w, out, "a:endParaRPr", para.end);
  out += "</a:p>";
}

// Writes all the paragraph properties, not just the bullet. "a:pPr" is used in a paragraph and
// adds level, tab stops and kept run defaults; a list style level passes another element name and
// an end_style, written as its default run properties.
void write_pptx_bullet(PartWriter& w, std::string& out, std::string_view element, const Para& para,
                       const RunStyle* end_style) {
  static constexpr std::string_view kAligns[] = {"l", "ctr", "r", "just"};
  out += '<';
  out += element;
  // Points to EMU: 36 gives 457200. The limit of 51206400 is 4032 points.
  append_attr(out, "marL", clamp_i64(round_points_x(para.margin, 12700), 0, 51206400));
  // LibreOffice drops a paragraph's tab stops where it names its first-line
  // indent; outside a placeholder the levels indent nothing, so a paragraph
  // with tab stops and no indent leaves it unsaid.
  const bool unsaid = element == "a:pPr" && para.indent == 0 && !para.tabs.empty() && !w.placeholder_text;
  // Unlike the margin this may be negative, which makes a hanging indent: -18 points gives
  // -228600.
  if (!unsaid) append_attr(out, "indent", clamp_i64(round_points_x(para.indent, 12700), -51206400, 51206400));
  // Levels count from 0, so 8 is the ninth and last. In a list style the element name already says
  // the level.
  if (element == "a:pPr") append_attr(out, "lvl", std::min<int>(para.level, 8));
  out += " algn=\"";
  out += kAligns[static_cast<size_t>(para.align) % 4];
  // Said even when left to right, as the alignment is: a level style
  // written for a layout would pass its direction on.
  out += para.rtl ? "\" rtl=\"1\"><a:lnSpc><a:spcPct" : "\" rtl=\"0\"><a:lnSpc><a:spcPct";
  // Line spacing is a factor, written in thousandths of a percent, so 1.5 gives 150000. The
  // spacing before and after is in hundredths of a point: 6 gives 600, up to 1584 points.
  append_attr(out, "val", clamp_i64(round_points_x(para.line_spacing, 100000), 0, 13200000));
  out += "/></a:lnSpc><a:spcBef><a:spcPts";
  append_attr(out, "val", clamp_i64(round_points_x(para.space_before, 100), 0, 158400));
  out += "/></a:spcBef><a:spcAft><a:spcPts";
  append_attr(out, "val", clamp_i64(round_points_x(para.space_after, 100), 0, 158400));
  out += "/></a:spcAft>";
  using lumivo_model::Bullet;
  // Where the paragraph said its bullet follows the text, it says so again.
  const bool follows_font = (para.bullet_follows & 4) != 0;
  // Bits of bullet_follows: 1 is colour, 2 size, 4 font. A colour or finite size set on the
  // paragraph wins over its bit; the colour, size, font and bullet elements must keep this order.
  if (para.bullet_color) {
    out += "<a:buClr>";
    write_folded_color(*para.bullet_color, w.opacity, out);
    out += "</a:buClr>";
  } else if (para.bullet_follows & 1) {
    out += "<a:buClrTx/>";
  }
  if (para.bullet_size && std::isfinite(*para.bullet_size)) {
    out += "<a:buSzPct";
    // A fraction of the text size, held between 25 and 400 percent: 1 gives 100000 and 0.1 is
    // raised to 25000.
    append_attr(out, "val", clamp_i64(round_points_x(*para.bullet_size, 100000), 25000, 400000));
    out += "/>";
  } else if (para.bullet_follows & 2) {
    out += "<a:buSzTx/>";
  }
  if (auto* c = std::get_if<Bullet::Char>(&para.bullet.v)) {
    // A surrogate or a value past U+10FFFF has no UTF-8 form: the default.
    std::string ch, escaped;
    if (c->ch < 0xD800 || (c->ch > 0xDFFF && c->ch <= 0x10FFFF)) platform::append_utf8(ch, c->ch);
    pptx_escape_attr(ch, escaped);
    out += follows_font ? "<a:buFontTx/><a:buChar char=\"" : "<a:buFont typeface=\"Arial\"/><a:buChar char=\"";
    out += escaped.empty() ? std::string_view("\u2022") : std::string_view(escaped);
    out += "\"/>";
  } else if (auto* n = std::get_if<Bullet::Number>(&para.bullet.v)) {
    out += follows_font ? "<a:buFontTx/><a:buAutoNum type=\"" : "<a:buFont typeface=\"+mj-lt\"/><a:buAutoNum type=\"";
    out += known_scheme(n->scheme);
    out += '"';
    // Counting from 1 is the default, so 0 and 1 are left out. 32767 is the highest start the
    // schema allows.
    if (para.number_start && *para.number_start > 1)
      append_attr(out, "startAt", std::min<uint32_t>(*para.number_start, 32767));
    out += "/>";
  } else {
    if (follows_font) out += "<a:buFontTx/>";
    // Said outright, because a paragraph that names no bullet would inherit one from its list
    // style or placeholder.
    out += "<a:buNone/>";
  }
  if (element == "a:pPr") out += as_read_markup(para.tabs, {"tabLst"});
  if (end_style) write_pptx_run_props(w, out, "a:defRPr", *end_style);
  else if (element == "a:pPr") out += as_read_markup(para.run_defaults, {"defRPr"});
  out += "</";
  out += element;
  out += '>';
}

// own holds only what the run names; s is own with the gaps filled from base_style. Whether
// something was named must be asked of own, as s.color is set either way until the link case puts
// the run's own value back.
void write_pptx_run_props(PartWriter& w, std::string& out, std::string_view element, const RunStyle& own) {
  RunStyle s = RunStyle::inherit(own, base_style());
  // A link takes the theme's link colour and its underline where the run
  // names none: written as it is, not in the text's colour without one.
  const bool link = own.link && !own.link->empty();
  if (link) s.color = own.color;
  out += '<';
  out += element;
  // Text made here takes the interface's language; text read without one
  // is written without one. A list style gives none: it would pass it on to
  // every run that names none.
  const std::string_view lang = s.lang ? std::string_view(*s.lang) : std::string_view(w.parts.text_lang);
  if (!lang.empty() && element != "a:defRPr") {
    out += " lang=\"";
    pptx_escape_attr(lang, out);
    out += '"';
  }
  if (s.alt_lang && !s.alt_lang->empty() && element != "a:defRPr") {
    out += " altLang=\"";
    pptx_escape_attr(*s.alt_lang, out);
    out += '"';
  }
  // Hundredths of a point: 18 gives 1800, and the limits are 1 and 4000 points.
  append_attr(out, "sz", clamp_i64(round_points_x(s.size.value_or(18), 100), 100, 400000));
  out += s.bold.value_or(false) ? " b=\"1\"" : " b=\"0\"";
  out += s.italic.value_or(false) ? " i=\"1\"" : " i=\"0\"";
  if (!link || s.underline) out += s.underline.value_or(false) ? " u=\"sng\"" : " u=\"none\"";
  out += s.strike.value_or(false) ? " strike=\"sngStrike\"" : " strike=\"noStrike\"";
  // From here on an unset value writes no attribute and is left to inheritance, whereas bold,
  // italic and strike are written even when off.
  if (s.caps) out += *s.caps ? " cap=\"all\"" : " cap=\"none\"";
  if (s.spacing) append_attr(out, "spc", clamp_i64(round_points_x(*s.spacing, 100), -400000, 400000));
  // Whole percent to thousandths: 30 gives 30000, a superscript, and negative values lower the
  // text.
  if (s.baseline) append_attr(out, "baseline", int64_t{*s.baseline} * 1000);
  if (s.kern && std::isfinite(*s.kern)) append_attr(out, "kern", clamp_i64(round_points_x(*s.kern, 100), 0, 400000));
  out += " dirty=\"0\">";
  // The children follow the schema's order: fill, effects, highlight, latin, ea, cs, link.
  // PowerPoint may refuse a file in which they are swapped.
  if (s.color) {
    out += "<a:solidFill>";
    write_folded_color(*s.color, w.opacity, out);
    out += "</a:solidFill>";
  }
  if (s.effects) out += as_read_markup(*s.effects, {"effectLst", "effectDag"});
  if (s.highlight) {
    out += "<a:highlight>";
    write_folded_color(*s.highlight, w.opacity, out);
    out += "</a:highlight>";
  }
  out += "<a:latin typeface=\"";
  std::string face;
  // Under a master with a theme of its own, the deck's theme fonts by name.
  const auto* theme = resolving_theme();
  // A reference such as "+mn-lt" would be looked up in that master's theme and show another font,
  // so the name is resolved here. Without such a theme the reference stays and follows the deck's
  // theme.
  if (theme) s.font = theme->font_for(s.font.value_or("+mn-lt"));
  if (s.font) pptx_escape_attr(*s.font, face);
  out += face.empty() ? std::string_view("+mn-lt") : std::string_view(face);
  out += "\"/>";
  for (const auto& [tag, other] : {std::pair{"<a:ea typeface=\"", &s.font_ea}, std::pair{"<a:cs typeface=\"", &s.font_cs}}) {
    if (!*other) continue;
    out += tag;
    // Only theme references, which start with "+", are resolved; a real font name is written as it
    // stands. Unset fonts write no element.
    pptx_escape_attr(theme && (*other)->starts_with('+') ? theme->font_for(**other) : **other, out);
    out += "\"/>";
  }
  if (s.link && !s.link->empty()) {
    out += "<a:hlinkClick r:id=\"";
    // The address goes into the part's relationships and only the id is written here, so the
    // relationship file must be made after all text is written, as write_pptx_slide does.
    out += add_hyperlink_rel(w.rels, *s.link);
    out += "\"/>";
  }
  out += "</";
  out += element;
  out += '>';
}

}  // namespace lumivo_pptx
