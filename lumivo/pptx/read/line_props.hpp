#pragma once
// Outlines given in several places at once (own a:ln, the placeholders'
// a:ln, the theme line of the style's lnRef) merged property by property,
// each from the most specific source that gives it.

#include <optional>
#include <span>
#include <string_view>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/read/color.hpp"

namespace lumivo_pptx {

struct LineSource {
  XmlElement ln;
  std::optional<lumivo_model::Color> placeholder;  // what phClr stands for
};

// The merged outline, most specific source first; none without a colour.
std::optional<lumivo_model::Line> read_line_props(std::span<const LineSource> sources, const ColorContext& colors);

lumivo_model::Dash dash_from_prst(std::string_view val);

}  // namespace lumivo_pptx
