/*
 * Merges several outline sources into one line. The first fill found settles the colour, and
 * without a colour there is no line; width, dash, arrow ends and join are then each searched for
 * from the first source again, so they may come from different ones.
 */
#include "lumivo/pptx/read/line_props.hpp"

#include "lumivo/pptx/read/small_readers.hpp"

namespace lumivo_pptx {

lumivo_model::Dash dash_from_prst(std::string_view v) {
  using lumivo_model::Dash;
  if (v == "dot" || v == "sysDot") return Dash::Dot;
  if (v == "dash" || v == "sysDash") return Dash::Dash;
  if (v == "dashDot" || v == "lgDashDot" || v == "sysDashDot" || v == "lgDashDotDot" || v == "sysDashDotDot")
    return Dash::DashDot;
  if (v == "lgDash") return Dash::LongDash;
  return Dash::Solid;
}

std::optional<lumivo_model::Line> read_line_props(std::span<const LineSource> sources, const ColorContext& colors) {
  std::optional<Color> color;
  // Kept apart from color because noFill, or a fill whose colour does not read, must also end the
  // search. Otherwise a less specific source would bring back an outline that was switched off.
  bool decided = false;
  for (const auto& s : sources) {
    for (XmlElement c : children(s.ln)) {
      std::string_view n = c.name();
      if (n == "noFill") {
        decided = true;
      } else if (n == "solidFill") {
        color = read_drawingml_color(c, colors, s.placeholder);
        decided = true;
      } else if (n == "gradFill") {
        color = read_drawingml_color(child_path(c, {"gsLst", "gs"}), colors, s.placeholder);
        decided = true;
      } else if (n == "pattFill") {
        color = read_drawingml_color(child(c, "fgClr"), colors, s.placeholder);
        decided = true;
      }
      if (decided) break;
    }
    if (decided) break;
  }
  if (!color) return std::nullopt;
  lumivo_model::Line line;
  line.color = color;
  line.width = 0.75f;
  for (const auto& s : sources)
    if (auto w = attribute_number(s.ln, "w")) {
      // There are 12700 EMU to a point: a w of 25400 gives 2.
      line.width = static_cast<float>(*w / 12700);
      break;
    }
  auto first_attr = [&](std::string_view kid, std::string_view attr) -> std::optional<std::string_view> {
    for (const auto& s : sources)
      if (auto v = attribute(child(s.ln, kid), attr)) return v;
    return std::nullopt;
  };
  if (auto d = first_attr("prstDash", "val")) line.dash = dash_from_prst(*d);
  if (auto h = first_attr("headEnd", "type")) line.head = arrow_from_type(*h);
  if (auto t = first_attr("tailEnd", "type")) line.tail = arrow_from_type(*t);
  for (const auto& s : sources) {
    // A round join ends the search and leaves line.join unset, so a miter or bevel from a less
    // specific source cannot replace it.
    XmlElement join = child(s.ln, "miter");
    if (!join) join = child(s.ln, "bevel");
    if (child(s.ln, "round")) break;
    if (auto xml = element_as_written(join)) {
      line.join = std::move(*xml);
      break;
    }
  }
  return line;
}

}  // namespace lumivo_pptx
