#include "lumivo/pptx/read/text_body.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "shared/platform/unicode.hpp"

namespace lumivo_pptx {

using lumivo_model::Bullet;
using lumivo_model::Para;
using lumivo_model::RunStyle;
using lumivo_model::TextBody;

LevelStyle LevelStyle::inherit(const LevelStyle& own, const LevelStyle& base) {
  LevelStyle out;
  out.run = RunStyle::inherit(own.run, base.run);
  out.bullet = own.bullet ? own.bullet : base.bullet;
  out.picture_bullet = own.bullet ? own.picture_bullet : base.picture_bullet;
  out.number_start = own.bullet ? own.number_start : base.number_start;
  out.bullet_color = own.bullet_color ? own.bullet_color : base.bullet_color;
  out.bullet_size = own.bullet_size ? own.bullet_size : base.bullet_size;
  out.margin = own.margin ? own.margin : base.margin;
  out.indent = own.indent ? own.indent : base.indent;
  out.space_before = own.space_before ? own.space_before : base.space_before;
  out.space_after = own.space_after ? own.space_after : base.space_after;
  out.line_spacing = own.line_spacing ? own.line_spacing : base.line_spacing;
  out.align = own.align ? own.align : base.align;
  out.rtl = own.rtl ? own.rtl : base.rtl;
  out.losses = TextLosses::inherit(own.losses, base.losses);
  return out;
}

bool is_kept_field_type(std::string_view type) {
  return !type.empty() && type != "slidenum" && type.size() <= 32 &&
         std::all_of(type.begin(), type.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

namespace {

std::optional<double> fraction(std::string_view v) { return percent_value(v); }

// Text the file gave no language keeps none when it is saved, so that other
// programs go on choosing its spelling and hyphenation as before.
RunStyle with_file_language(RunStyle s) {
  if (!s.lang) s.lang = std::string();
  return s;
}

std::optional<Spacing> read_spacing(XmlElement e) {
  if (!e) return std::nullopt;
  if (XmlElement pct = child(e, "spcPct")) {
    auto v = attribute(pct, "val");
    if (!v) return std::nullopt;
    auto f = fraction(*v);
    if (!f) return std::nullopt;
    return Spacing{Spacing::Kind::Percent, static_cast<float>(*f)};
  }
  if (XmlElement pts = child(e, "spcPts")) {
    auto v = attribute_number(pts, "val");
    if (!v) return std::nullopt;
    return Spacing{Spacing::Kind::Points, static_cast<float>(*v / 100)};
  }
  return std::nullopt;
}

char32_t bullet_char(XmlElement bu_char, XmlElement ppr) {
  auto ch = attribute(bu_char, "char");
  if (!ch || ch->empty()) return U'\u2022';
  auto first = platform::next_scalar(*ch, 0);
  char32_t code = first.length ? first.value : U'\uFFFD';
  std::string_view face = attribute(child(ppr, "buFont"), "typeface").value_or("");
  char32_t k = (code >= 0xF000 && code <= 0xF0FF) ? code - 0xF000 : code;
  bool symbol = face.starts_with("Wingdings") || face.starts_with("Symbol") || face.starts_with("Webdings");
  bool pua = code >= 0xE000 && code <= 0xF8FF;
  if (!symbol && !pua) return code;
  if (face == "Symbol") return U'\u2022';
  if (face == "Wingdings 2" || face == "Wingdings 3") return U'\u25B8';
  switch (k) {
    case 0x6E: return U'\u25A0';
    case 0x71: return U'\u2751';
    case 0x77: return U'\u25C6';
    case 0x76: return U'\u2756';
    case 0xA7: return U'\u25AA';
    case 0xA8: return U'\u25FB';
    case 0xD8: return U'\u27A2';
    case 0xE0:
    case 0xE8: return U'\u2192';
    case 0xFC: return U'\u2713';
    default: return U'\u2022';
  }
}

float font_size_or(const RunStyle& s, float fallback) { return s.size ? *s.size : fallback; }

// A language tag is a few letters, digits and hyphens; anything else is noise.
std::optional<std::string> language_tag(std::optional<std::string_view> v) {
  if (!v || v->empty() || v->size() > 35 || !std::all_of(v->begin(), v->end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
      }))
    return std::nullopt;
  return std::string(*v);
}

// The link colour extension of a hyperlink: the link in the text's colour
// instead of the theme's link colour.
bool has_link_colour(XmlElement link) {
  for (XmlElement ext : children(child(link, "extLst")))
    if (child(ext, "hlinkClr")) return true;
  return false;
}

}  // namespace

std::string resolve_typeface(std::string_view tf, const PartContext& pc) {
  if (pc.colors.keep_theme == 1 || tf.size() <= 2) return std::string(tf);
  if (tf.starts_with("+mj")) return pc.theme ? pc.theme->heading_font : std::string();
  if (tf.starts_with("+mn")) return pc.theme ? pc.theme->body_font : std::string();
  return std::string(tf);
}

RunStyle read_pptx_run_props(XmlElement e, const PartContext& pc, TextLosses* losses) {
  RunStyle s;
  if (!e) return s;
  TextLosses said;
  if (auto tf = attribute(child(e, "latin"), "typeface"); tf && !tf->empty()) s.font = resolve_typeface(*tf, pc);
  if (auto tf = attribute(child(e, "ea"), "typeface")) s.font_ea = resolve_typeface(*tf, pc);
  if (auto tf = attribute(child(e, "cs"), "typeface")) s.font_cs = resolve_typeface(*tf, pc);
  for (XmlElement c : children(e))
    if (c.name() == "effectLst" || c.name() == "effectDag") {
      s.effects = element_as_written(c);
      break;
    }
  if (auto sz = attribute_number(e, "sz"); sz && *sz / 100 > 0) s.size = static_cast<float>(*sz / 100);
  if (auto b = attribute(e, "b")) s.bold = xml_bool(*b);
  if (auto i = attribute(e, "i")) s.italic = xml_bool(*i);
  if (auto u = attribute(e, "u")) {
    s.underline = *u != "none";
    said.set(TextLoss::Underline, *u != "none" && *u != "sng");
  }
  if (auto st = attribute(e, "strike")) {
    s.strike = *st != "noStrike";
    said.set(TextLoss::Strike, *st != "noStrike" && *st != "sngStrike");
  }
  s.lang = language_tag(attribute(e, "lang"));
  s.alt_lang = language_tag(attribute(e, "altLang"));
  if (auto k = attribute_number(e, "kern"); k && *k >= 0) s.kern = static_cast<float>(*k / 100);
  for (XmlElement c : children(e)) {
    std::string_view n = c.name();
    if (n == "noFill") {
      s.color = lumivo_model::Color::rgb(0, 0, 0, 0);
      said.set(TextLoss::TextFill, false);
      break;
    }
    if (n == "solidFill") {
      s.color = read_drawingml_color(c, pc.colors);
      said.set(TextLoss::TextFill, false);
      break;
    }
    // A gradient or a pattern in the letters: one of its colours.
    if (n == "gradFill") {
      s.color = read_drawingml_color(child_path(c, {"gsLst", "gs"}), pc.colors);
      said.set(TextLoss::TextFill, true);
      break;
    }
    if (n == "pattFill") {
      s.color = read_drawingml_color(child(c, "fgClr"), pc.colors);
      said.set(TextLoss::TextFill, true);
      break;
    }
  }
  if (XmlElement h = child(e, "highlight")) s.highlight = read_drawingml_color(h, pc.colors);
  if (auto b = percent_value(attribute(e, "baseline")))
    s.baseline = static_cast<int16_t>(std::clamp(std::round(*b * 100), -1000.0, 1000.0));
  if (auto sp = attribute_number(e, "spc")) s.spacing = static_cast<float>(*sp / 100);
  if (auto cap = attribute(e, "cap")) {
    if (*cap == "none") s.caps = false;
    else if (*cap == "all") s.caps = true;
    said.set(TextLoss::SmallCaps, *cap == "small");
  }
  if (XmlElement link = child(e, "hlinkClick"); link && pc.rels) {
    if (auto id = attribute(link, "r:id")) {
      auto it = pc.rels->find(std::string(*id));
      if (it != pc.rels->end() && it->second.external) {
        s.link = it->second.target;
        said.set(TextLoss::LinkColor, has_link_colour(link));
      }
    }
  }
  if (losses) *losses = TextLosses::inherit(said, *losses);
  return s;
}

LevelStyle read_level_style(XmlElement e, const PartContext& pc) {
  LevelStyle ls;
  if (!e) return ls;
  for (XmlElement c : children(e)) {
    std::string_view n = c.name();
    if (n == "buNone") {
      ls.bullet = Bullet{Bullet::None{}};
      break;
    }
    if (n == "buBlip") {
      ls.bullet = Bullet{Bullet::Char{U'\u2022'}};
      ls.picture_bullet = true;
      break;
    }
    if (n == "buAutoNum") {
      ls.bullet = Bullet{Bullet::Number{std::string(attribute(c, "type").value_or("arabicPeriod"))}};
      // DrawingML numbers lists from 1 to 32767.
      if (auto at = attribute_number(c, "startAt"); at && *at >= 2)
        ls.number_start = static_cast<uint32_t>(std::min(*at, 32767.0));
      break;
    }
    if (n == "buChar") {
      ls.bullet = Bullet{Bullet::Char{bullet_char(c, e)}};
      break;
    }
  }
  for (XmlElement c : children(e)) {
    std::string_view n = c.name();
    if (n == "buClrTx") {
      ls.bullet_color.emplace();
    } else if (n == "buClr") {
      ls.bullet_color = read_drawingml_color(c, pc.colors);
    } else if (n == "buSzTx") {
      ls.bullet_size.emplace();
      ls.losses.set(TextLoss::BulletSize, false);
    } else if (n == "buSzPct") {
      if (auto v = attribute(c, "val"))
        if (auto f = fraction(*v); f && *f > 0) ls.bullet_size = static_cast<float>(std::min(*f, 4.0));
      ls.losses.set(TextLoss::BulletSize, false);
    } else if (n == "buSzPts") {
      // A size in points is drawn and saved as the text's.
      ls.bullet_size.emplace();
      ls.losses.set(TextLoss::BulletSize, true);
    }
  }
  if (auto a = attribute(e, "algn")) {
    using lumivo_model::Align;
    if (*a == "ctr") ls.align = Align::Center;
    else if (*a == "r") ls.align = Align::Right;
    else if (*a == "just" || *a == "dist" || *a == "justLow" || *a == "thaiDist") ls.align = Align::Justify;
    else ls.align = Align::Left;
    // Distributed and low or Thai justification are drawn and saved as plain justification.
    ls.losses.set(TextLoss::Align, *a == "dist" || *a == "justLow" || *a == "thaiDist");
  }
  if (auto r = attribute(e, "rtl")) ls.rtl = xml_bool(*r);
  if (auto m = attribute_number(e, "marL")) ls.margin = static_cast<float>(*m / 12700);
  if (auto i = attribute_number(e, "indent")) ls.indent = static_cast<float>(*i / 12700);
  ls.space_before = read_spacing(child(e, "spcBef"));
  ls.space_after = read_spacing(child(e, "spcAft"));
  ls.line_spacing = read_spacing(child(e, "lnSpc"));
  ls.run = read_pptx_run_props(child(e, "defRPr"), pc, &ls.losses);
  // What only a run's own properties keep as read: a list style's fonts of
  // other scripts and its letter effects stay with the style.
  ls.run.font_ea.reset();
  ls.run.font_cs.reset();
  ls.run.effects.reset();
  return ls;
}

ListStyle read_list_style(XmlElement e, const PartContext& pc) {
  ListStyle out;
  if (!e) return out;
  LevelStyle def = read_level_style(child(e, "defPPr"), pc);
  static constexpr std::string_view names[] = {"lvl1pPr", "lvl2pPr", "lvl3pPr", "lvl4pPr", "lvl5pPr",
                                               "lvl6pPr", "lvl7pPr", "lvl8pPr", "lvl9pPr"};
  for (int i = 0; i < 9; ++i) {
    XmlElement lvl = child(e, names[i]);
    out.levels[i] = lvl ? LevelStyle::inherit(read_level_style(lvl, pc), def) : def;
  }
  return out;
}

Para para_from_level_style(const LevelStyle& s, uint8_t level, float size) {
  Para p;
  p.bullet = s.bullet.value_or(Bullet{Bullet::None{}});
  p.align = s.align.value_or(lumivo_model::Align::Left);
  p.margin = s.margin.value_or(0);
  p.indent = s.indent.value_or(0);
  auto space = [&](const std::optional<Spacing>& sp) -> float {
    if (!sp) return 0;
    if (sp->kind == Spacing::Kind::Points) return sp->value;
    return sp->value * 1.2f * size;
  };
  p.space_before = space(s.space_before);
  p.space_after = space(s.space_after);
  if (s.line_spacing) {
    if (s.line_spacing->kind == Spacing::Kind::Percent) p.line_spacing = s.line_spacing->value;
    else p.line_spacing = size > 0 ? s.line_spacing->value / (1.2f * size) : 1.0f;
  }
  p.level = level;
  p.end = s.run;
  p.rtl = s.rtl.value_or(false);
  p.number_start = s.number_start;
  p.bullet_color = s.bullet_color.value_or(std::nullopt);
  p.bullet_size = s.bullet_size.value_or(std::nullopt);
  return p;
}

std::string placeholder_type_key(std::optional<std::string_view> type) {
  if (!type) return "body";
  if (*type == "title" || *type == "ctrTitle") return "title";
  if (*type == "dt" || *type == "ftr" || *type == "hdr" || *type == "sldNum") return std::string(*type);
  return "body";
}

TextBody read_pptx_text_body(XmlElement txbody, const PartContext& pc, std::span<const ListStylePtr> list_chain,
                             std::span<const XmlElement> bodypr_chain, LostCounts* lost) {
  std::vector<const ListStyle*> lists;
  for (const auto& l : list_chain)
    if (l) lists.push_back(l.get());
  ListStyle own_list;
  if (XmlElement ls = child(txbody, "lstStyle")) {
    own_list = read_list_style(ls, pc);
    lists.push_back(&own_list);
  }
  std::vector<XmlElement> bodies(bodypr_chain.begin(), bodypr_chain.end());
  if (XmlElement bp = child(txbody, "bodyPr")) bodies.push_back(bp);

  TextBody body;
  body.paras.clear();
  auto find_attr = [&](std::string_view name) -> std::optional<std::string_view> {
    for (size_t i = bodies.size(); i-- > 0;)
      if (auto v = attribute(bodies[i], name)) return v;
    return std::nullopt;
  };
  static constexpr std::string_view insets[] = {"lIns", "tIns", "rIns", "bIns"};
  for (int i = 0; i < 4; ++i)
    if (auto v = find_attr(insets[i]))
      if (auto n = xml_number(*v)) body.inset[i] = static_cast<float>(*n / 12700);
  if (auto v = find_attr("anchor")) {
    using lumivo_model::Anchor;
    body.anchor = *v == "b" ? Anchor::Bottom : *v == "ctr" ? Anchor::Middle : Anchor::Top;
  }
  if (auto v = find_attr("wrap")) body.wrap = *v != "none";
  if (auto v = find_attr("vert")) {
    body.vertical = *v != "horz";
    if (body.vertical && *v != "vert") body.vertical_kind = std::string(*v);
  }
  if (auto v = find_attr("numCol")) {
    std::string_view t = *v;
    if (t.starts_with('+')) t.remove_prefix(1);
    unsigned n = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    bool ok = !t.empty() && t[0] != '-' && r.ec == std::errc() && r.ptr == t.data() + t.size();
    body.columns = ok && n > 0 ? static_cast<uint8_t>(std::min(n, 16u)) : 1;
  }
  for (size_t i = bodies.size(); i-- > 0;) {
    XmlElement fit;
    for (XmlElement c : children(bodies[i]))
      if (c.name() == "normAutofit" || c.name() == "noAutofit" || c.name() == "spAutoFit") {
        fit = c;
        break;
      }
    if (!fit) continue;
    using lumivo_model::Autofit;
    if (fit.name() == "normAutofit") {
      body.autofit = Autofit::Shrink;
      float scale = 1.0f;
      if (auto fs = attribute(fit, "fontScale"))
        if (auto f = fraction(*fs)) scale = static_cast<float>(std::clamp(*f, 0.01, 1.0));
      body.scale = scale;
    } else if (fit.name() == "spAutoFit") {
      body.autofit = Autofit::Resize;
    }
    break;
  }

  // What the body's own markup says that the fields above fold away.
  if (XmlElement bp = child(txbody, "bodyPr"))
    for (std::string_view n : {"scene3d", "sp3d"})
      if (auto xml = element_as_written(child(bp, n))) body.depth += *xml;
  if (XmlElement ls = child(txbody, "lstStyle"); ls && ls.first_child())
    if (auto xml = element_as_written(ls)) body.list_style = std::move(*xml);

  auto effective = [&](uint8_t level) {
    LevelStyle s;
    for (const ListStyle* l : lists) s = LevelStyle::inherit(l->levels[level], s);
    return s;
  };

  for (XmlElement p : children(txbody)) {
    if (p.name() != "p") continue;
    XmlElement ppr = child(p, "pPr");
    uint8_t level = 0;
    if (auto l = attribute_number(ppr, "lvl")) level = static_cast<uint8_t>(std::clamp(*l, 0.0, 8.0));
    LevelStyle eff = effective(level);
    if (ppr) eff = LevelStyle::inherit(read_level_style(ppr, pc), eff);
    std::vector<lumivo_model::Run> runs;
    XmlElement end_rpr;
    bool simplified = false;
    for (XmlElement c : children(p)) {
      std::string_view n = c.name();
      std::string text, field;
      if (n == "r") {
        text = std::string(child(c, "t").text());
      } else if (n == "br") {
        text = "\u2028";
      } else if (n == "fld") {
        const std::string_view type = attribute(c, "type").value_or("");
        if (type == "slidenum") {
          text = "\u2039#\u203A";
        } else {
          text = std::string(child(c, "t").text());
          if (is_kept_field_type(type)) field = std::string(type);
        }
      } else {
        if (n == "endParaRPr" && !end_rpr) end_rpr = c;
        continue;
      }
      for (size_t i = 0; (i = text.find('\v', i)) != std::string::npos;) text.replace(i, 1, "\u2028");
      if (text.empty()) continue;
      TextLosses losses = eff.losses;
      const RunStyle own = read_pptx_run_props(child(c, "rPr"), pc, &losses);
      RunStyle style = RunStyle::inherit(own, eff.run);
      // A link shows in the link colour, underlined, whatever the list
      // styles say; its own colour and underline are kept as the run has them.
      if (own.link) {
        style.color = own.color;
        style.underline = own.underline;
      }
      simplified = simplified || losses.in_run();
      runs.push_back({std::move(text), with_file_language(std::move(style)), std::move(field)});
    }
    RunStyle end = end_rpr ? RunStyle::inherit(read_pptx_run_props(end_rpr, pc), eff.run)
                   : !runs.empty() ? runs.back().style
                                   : eff.run;
    end = with_file_language(std::move(end));
    float size = 18;
    if (!runs.empty() && runs.front().style.size) size = *runs.front().style.size;
    else if (end_rpr && end.size) size = *end.size;
    else size = font_size_or(eff.run, 18);
    Para para = para_from_level_style(eff, level, size);
    // What a paragraph without text shows of its style, nothing is lost of.
    if (lost && !runs.empty()) {
      if (eff.picture_bullet) lost->add(LostFeature::PictureBullet);
      const bool bulleted = !std::holds_alternative<Bullet::None>(para.bullet.v);
      if (simplified || eff.losses.says(TextLoss::Align) || (bulleted && eff.losses.says(TextLoss::BulletSize)))
        lost->add(LostFeature::TextFormat);
    }
    para.runs = std::move(runs);
    para.end = std::move(end);
    if (auto xml = element_as_written(child(ppr, "tabLst"))) para.tabs = std::move(*xml);
    if (auto xml = element_as_written(child(ppr, "defRPr"))) para.run_defaults = std::move(*xml);
    for (XmlElement c : children(ppr)) {
      if (c.name() == "buClrTx") para.bullet_follows |= 1;
      else if (c.name() == "buSzTx") para.bullet_follows |= 2;
      else if (c.name() == "buFontTx") para.bullet_follows |= 4;
    }
    body.paras.push_back(std::move(para));
  }
  if (body.paras.empty()) {
    LevelStyle eff = effective(0);
    body.paras.push_back(para_from_level_style(eff, 0, font_size_or(eff.run, 18)));
    body.paras.back().end = with_file_language(std::move(body.paras.back().end));
  }
  return body;
}

}  // namespace lumivo_pptx
