/*
 * Turns the model's fills, outlines, shadows and picture adjustments into DrawingML text appended
 * to the caller's string. write_pptx_sp_pr drives a shape's properties and calls the fill and line
 * writers, which end in write_folded_color or blip_xml, where the opacity is multiplied in. Markup
 * kept from reading is reused only while it still matches the model and, for fills and effects,
 * while the opacity is full; otherwise the XML is built anew from the model. Picture fills also
 * touch shared state: they register a relationship in the PartWriter, so that part's relationship
 * list must be written after its fills.
 */
#include "lumivo/pptx/write/fill.hpp"

#include <algorithm>
#include <cmath>

#include "lumivo/pptx/common/drawingml.hpp"
#include "lumivo/pptx/read/gradient.hpp"
#include "lumivo/pptx/read/shape_props.hpp"
#include "lumivo/pptx/write/as_read.hpp"
#include "lumivo/pptx/write/emit.hpp"
#include "lumivo/pptx/write/shape.hpp"

namespace lumivo_pptx {

using lumivo_model::Color;
using lumivo_model::Fill;

namespace {

// Opacity is held to 0..1 and a NaN counts as 0, so a broken value gives a transparent colour
// rather than an undefined cast. Alpha 200 at opacity 0.5 becomes 100.
uint8_t scale_alpha(uint8_t alpha, float opacity) {
  float o = std::clamp(opacity, 0.0f, 1.0f);
  if (std::isnan(opacity)) o = 0;
  return static_cast<uint8_t>(clamp_i64(round_i64(static_cast<double>(alpha) * o), 0, 255));
}

// round(fmod(deg, 360) x 60000) with negative angles turned positive.
int64_t angle_60k(float degrees) {
  // fmod keeps the sign of its argument, so -90 stays -90 and needs the added turn: 270 degrees,
  // written as 16200000. A tiny negative angle such as -0.000001 lands just below 360 and rounds
  // up to 21600000, which is one past the largest angle allowed; the callers turn that into 0.
  double r = std::fmod(static_cast<double>(degrees), 360.0);
  if (r < 0) r += 360;
  return round_i64(r * 60000);
}

std::string_view dash_name(lumivo_model::Dash d) {
  using lumivo_model::Dash;
  switch (d) {
    case Dash::Solid: return "solid";
    case Dash::Dot: return "sysDot";
    case Dash::Dash: return "dash";
    case Dash::DashDot: return "dashDot";
    case Dash::LongDash: return "lgDash";
  }
  // Reached only by a value outside the enumeration; the line then comes out solid.
  return "solid";
}

// An empty name means no arrow; write_pptx_line decides whether that is left out or written as
// "none".
std::string_view arrow_name(lumivo_model::Arrow a) {
  using lumivo_model::Arrow;
  switch (a) {
    case Arrow::None: return {};
    case Arrow::Triangle: return "triangle";
    case Arrow::Open: return "arrow";
    case Arrow::Stealth: return "stealth";
    case Arrow::Diamond: return "diamond";
    case Arrow::Oval: return "oval";
  }
  return {};
}

// A signed share of one in thousandths of a per cent: 0.25 gives 25000, and -3 is held at -100000.
// The callers test for NaN first, since clamp would let it through.
int64_t fraction_100k(float v) { return round_i64(static_cast<double>(std::clamp(v, -1.0f, 1.0f)) * 100000); }

// Scales and insets in thousandths of a per cent, held to a hundredfold.
int64_t per_cent_mille(float v, int64_t otherwise) {
  const double d = double(v) * 100000;
  // `otherwise` stands in for NaN and infinity and is already in the output unit, so callers pass
  // 50000 for a half and 100000 for full size.
  return std::isfinite(d) ? round_i64(std::clamp(d, -1.0e7, 1.0e7)) : otherwise;
}

}  // namespace

Color fold_alpha(const Color& color, float opacity) {
  // A NaN opacity fails this test and goes on to scale_alpha, which makes the colour fully
  // transparent.
  if (opacity >= 1) return color;
  Color out = color;
  // The colour is taken to be either Rgb or Theme; std::get would throw on a further alternative,
  // so a new colour kind needs its own branch here.
  if (auto* rgb = std::get_if<Color::Rgb>(&out.v)) rgb->a = scale_alpha(rgb->a, opacity);
  else std::get<Color::Theme>(out.v).alpha = scale_alpha(std::get<Color::Theme>(out.v).alpha, opacity);
  return out;
}

void write_folded_color(const Color& color, float opacity, std::string& out) {
  color_xml(fold_alpha(color, opacity), out);
}

namespace {

// The effects as read while the shadow they give is still the shape's, in
// full strength and under the standard colour map.
std::string_view kept_effects(const PartWriter& w, const lumivo_model::Shape& shape) {
  // Three conditions let the old markup through: it is an effect list or effect graph, the shape
  // is at full opacity, and reading it again gives the very shadow the model holds. A shadow
  // changed or removed since reading fails the comparison, and the caller then goes by the model
  // alone. Reduced opacity rules the markup out because its colours are plain text that nothing
  // here folds.
  const auto xml = as_read_markup(shape.effects, {"effectLst", "effectDag"});
  if (xml.empty() || w.opacity < 1) return {};
  // The effects are wrapped in a shape properties element because outer_shadow is handed that
  // element, not the effect list itself.
  const std::string sppr = "<a:spPr>" + std::string(xml) + "</a:spPr>";
  auto tree = parse_xml_tree(sppr);
  if (!tree) return {};
  if (outer_shadow(tree->root(), ColorContext::standard(w.deck.theme.colors)) != shape.shadow) return {};
  return xml;
}

}  // namespace

// The children must come in the order the schema lays down: transform, geometry, one fill,
// outline, effects. PowerPoint may refuse or repair a file in which they are swapped.
void write_pptx_sp_pr(PartWriter& w, std::string& out, const lumivo_model::Shape& shape, std::string_view geometry) {
  out += "<p:spPr>";
  write_pptx_xfrm(out, "a:xfrm", shape, false);
  out += geometry;
  // The fill is stored beside the markup it came from; if the two still agree, nobody has changed
  // it and details the model cannot hold survive. Below full opacity the fill is rebuilt so that
  // the alpha can be folded in.
  if (const auto& read = shape.fill_as_read; read && read->fill == shape.fill && w.opacity >= 1 &&
                                             !as_read_markup(read->xml, {"gradFill", "blipFill", "pattFill"}).empty())
    out += read->xml;
  else
    write_pptx_fill(w, out, shape.fill, w.opacity);
  write_pptx_line(out, "a:ln", &shape.line, w.opacity);
  if (const auto effects = kept_effects(w, shape); !effects.empty()) {
    out += effects;
  } else if (shape.shadow) {
    const auto& s = *shape.shadow;
    int64_t dir = angle_60k(s.angle);
    // Catches the rounding up to a full turn in angle_60k; 0 is the same direction.
    if (dir > 21599999 || dir < 0) dir = 0;
    out += "<a:effectLst><a:outerShdw";
    // Blur and distance are lengths that the format does not accept below zero.
    append_attr(out, "blurRad", std::max<int64_t>(0, to_emu(s.blur)));
    append_attr(out, "dist", std::max<int64_t>(0, to_emu(s.distance)));
    append_attr(out, "dir", dir);
    out += " algn=\"ctr\" rotWithShape=\"0\">";
    write_folded_color(s.color, w.opacity, out);
    out += "</a:outerShdw></a:effectLst>";
  }
  out += "</p:spPr>";
}

// Writes exactly one fill element in each branch, so callers can place it where the schema wants a
// single fill. The last branch takes the fill to be a Picture and would throw on a new
// alternative.
void write_pptx_fill(PartWriter& w, std::string& out, const Fill& fill, float opacity) {
  if (std::holds_alternative<Fill::None>(fill.v)) {
    out += "<a:noFill/>";
  } else if (auto* solid = std::get_if<Fill::Solid>(&fill.v)) {
    out += "<a:solidFill>";
    write_folded_color(solid->color, opacity, out);
    out += "</a:solidFill>";
  } else if (auto* g = std::get_if<lumivo_model::Gradient>(&fill.v)) {
    // What was read is written back as read while nothing changed it.
    if (auto as_read = opacity >= 1 ? gradient_as_read_xml(*g) : std::nullopt) {
      out += *as_read;
      return;
    }
    // Works on a copy because a gradient needs at least two stops and the model may hold fewer. No
    // stops give plain white; a single red stop at 0.3 gets a second red one at 1, which paints
    // the same flat red.
    auto stops = g->stops;
    if (stops.empty()) {
      stops = {{0.0f, Color::rgb(255, 255, 255)}, {1.0f, Color::rgb(255, 255, 255)}};
    } else if (stops.size() == 1) {
      stops.emplace_back(1.0f, stops[0].second);
    }
    out += "<a:gradFill rotWithShape=\"1\"><a:gsLst>";
    for (const auto& [pos, color] : stops) {
      float p = std::isnan(pos) ? 0.0f : std::clamp(pos, 0.0f, 1.0f);
      out += "<a:gs";
      append_attr(out, "pos", round_i64(static_cast<double>(p) * 100000));
      out += '>';
      write_folded_color(color, opacity, out);
      out += "</a:gs>";
    }
    out += "</a:gsLst>";
    if (g->radial) {
      // fillToRect wants the distance from each side, the model a corner and a size. Without a
      // focus all four insets are 50000, the centre point. A focus with x 0.25 and w 0.5 gives l
      // 25000 and r = 1 - 0.25 - 0.5 = 25000.
      const lumivo_model::Rect focus = g->focus.value_or(lumivo_model::Rect{0.5f, 0.5f, 0, 0});
      out += "<a:path path=\"circle\"><a:fillToRect";
      append_attr(out, "l", per_cent_mille(focus.x, 50000));
      append_attr(out, "t", per_cent_mille(focus.y, 50000));
      append_attr(out, "r", per_cent_mille(1 - focus.x - focus.w, 50000));
      append_attr(out, "b", per_cent_mille(1 - focus.y - focus.h, 50000));
      out += "/></a:path>";
    } else {
      int64_t a = angle_60k(g->angle);
      if (a > 21599999 || a < 0) a = 0;
      out += "<a:lin";
      append_attr(out, "ang", a);
      out += " scaled=\"0\"/>";
    }
    out += "</a:gradFill>";
  } else {
    const auto& pic = std::get<Fill::Picture>(fill.v);
    auto rid = add_picture_rel(w, pic.media);
    // Without a relationship there is nothing to embed, so the shape is left unfilled instead of
    // pointing at a missing picture.
    if (!rid) {
      out += "<a:noFill/>";
      return;
    }
    out += "<a:blipFill dpi=\"0\" rotWithShape=\"1\">";
    // The picture's own alpha and the passed opacity multiply: 0.5 and 0.5 give 0.25, an amt of
    // 25000. A NaN alpha is ignored and the opacity stands alone.
    const float own = pic.alpha.value_or(1);
    out += blip_xml(*rid, {}, std::isnan(own) ? opacity : std::clamp(own, 0.0f, 1.0f) * opacity);
    out += "<a:srcRect/>";
    if (pic.tile) {
      const lumivo_model::TilePlace place = pic.place.value_or(lumivo_model::TilePlace{});
      // A place from a hand-edited native file may name what no reader knows.
      static constexpr std::string_view kAligns[] = {"tl", "t", "tr", "l", "ctr", "r", "bl", "b", "br"};
      static constexpr std::string_view kFlips[] = {"none", "x", "y", "xy"};
      const bool known_align = std::ranges::find(kAligns, place.align) != std::end(kAligns);
      const bool known_flip = std::ranges::find(kFlips, place.flip) != std::end(kFlips);
      out += "<a:tile";
      append_attr(out, "tx", to_emu(place.tx));
      append_attr(out, "ty", to_emu(place.ty));
      append_attr(out, "sx", per_cent_mille(place.sx, 100000));
      append_attr(out, "sy", per_cent_mille(place.sy, 100000));
      out += " flip=\"";
      out += known_flip ? place.flip : "none";
      out += "\" algn=\"";
      out += known_align ? place.align : "tl";
      out += "\"/>";
    } else {
      out += "<a:stretch><a:fillRect";
      // The four insets are in the order left, top, right, bottom. Zero is the attribute's
      // default, so such a side is left out, as is one that is not finite. 0.1 is written as
      // 10000; a negative value reaches beyond the shape.
      if (pic.stretch) {
        static constexpr std::string_view kSides[] = {"l", "t", "r", "b"};
        for (size_t i = 0; i < 4; ++i)
          if (float v = (*pic.stretch)[i]; v != 0 && std::isfinite(v))
            append_attr(out, kSides[i], round_i64(static_cast<double>(std::clamp(v, -10.0f, 10.0f)) * 100000));
      }
      out += "/></a:stretch>";
    }
    out += "</a:blipFill>";
  }
}

void write_pptx_line(std::string& out, std::string_view element, const lumivo_model::Line* line, float opacity) {
  out += '<';
  out += element;
  // Written as !(width > 0) so that a NaN width counts as no line too.
  if (!line || !line->color || !(line->width > 0)) {
    out += "><a:noFill/>";
    // A line the file gave without colour keeps its join and its plain ends.
    if (line && element == "a:ln")
      if (const auto join = as_read_markup(line->join, {"miter", "bevel"}); !join.empty()) {
        out += join;
        out += "<a:headEnd type=\"none\"/><a:tailEnd type=\"none\"/>";
      }
    out += "</";
    out += element;
    out += '>';
    return;
  }
  // 12700 EMU make a point, so 1.5 points give 19050. The upper bound, 1584 points, is the widest
  // line the format allows.
  append_attr(out, "w", clamp_i64(round_i64(static_cast<double>(line->width) * 12700), 0, 20116800));
  out += "><a:solidFill>";
  write_folded_color(*line->color, opacity, out);
  out += "</a:solidFill><a:prstDash val=\"";
  out += dash_name(line->dash);
  out += "\"/>";
  // From here on the order is fixed by the schema: dash, join, head end, tail end. A round join is
  // the fallback when no mitre or bevel was kept.
  const auto join = as_read_markup(line->join, {"miter", "bevel"});
  out += join.empty() ? std::string_view("<a:round/>") : join;
  // A shape's line says its ends without an arrow too, as other programs
  // write them: an end a style or placeholder would give stays plain.
  for (const auto& [tag, arrow] : {std::pair{"<a:headEnd type=\"", line->head}, std::pair{"<a:tailEnd type=\"", line->tail}}) {
    const auto name = arrow_name(arrow);
    // Only "a:ln" spells out a missing arrow as "none"; under other element names, such as table
    // cell borders, the end is left out.
    if (name.empty() && element != "a:ln") continue;
    out += tag;
    out += name.empty() ? std::string_view("none") : name;
    out += "\"/>";
  }
  out += "</";
  out += element;
  out += '>';
}

// Gathers the adjustments as child elements first, because the tag closes itself when there are
// none. Values that are zero or NaN leave no trace in the XML.
std::string blip_xml(std::string_view rel_id, const lumivo_model::Adjust& adjust, float opacity) {
  std::string kids;
  if (adjust.grayscale) kids += "<a:grayscl/>";
  if (adjust.saturation != 0 && !std::isnan(adjust.saturation)) {
    kids += "<a:hsl hue=\"0\"";
    append_attr(kids, "sat", fraction_100k(adjust.saturation));
    kids += " lum=\"0\"/>";
  }
  bool bright = adjust.brightness != 0 && !std::isnan(adjust.brightness);
  bool contrast = adjust.contrast != 0 && !std::isnan(adjust.contrast);
  // Brightness and contrast share one element, so setting either writes both: brightness 0.2 alone
  // gives bright 20000 and contrast 0.
  if (bright || contrast) {
    kids += "<a:lum";
    append_attr(kids, "bright", bright ? fraction_100k(adjust.brightness) : 0);
    append_attr(kids, "contrast", contrast ? fraction_100k(adjust.contrast) : 0);
    kids += "/>";
  }
  // A negative opacity is written as 0; a NaN fails the comparison and leaves the picture opaque.
  if (opacity < 1) {
    kids += "<a:alphaModFix";
    append_attr(kids, "amt", round_i64(static_cast<double>(std::max(opacity, 0.0f)) * 100000));
    kids += "/>";
  }
  std::string out = "<a:blip r:embed=\"";
  out += rel_id;
  if (kids.empty()) {
    out += "\"/>";
  } else {
    out += "\">";
    out += kids;
    out += "</a:blip>";
  }
  return out;
}

}  // namespace lumivo_pptx
