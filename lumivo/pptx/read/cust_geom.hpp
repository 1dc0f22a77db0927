#pragma once
// DrawingML custom geometry (a:custGeom) into the model's Path list: guide
// formulas evaluated, quadratic curves and arcs turned into cubics, points
// scaled to fractions of the frame.

#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lumivo/model/deck.hpp"
#include "lumivo/pptx/read/xml_tree.hpp"

namespace lumivo_pptx {

using GuideTable = std::unordered_map<std::string, double>;

// The paths of a custGeom for a frame of w x h EMU; empty when none is usable.
std::vector<lumivo_model::Path> read_pptx_cust_geom(XmlElement cust_geom, double frame_w, double frame_h);

// A number, an evaluated guide, a built-in variable, else 0.
double geom_operand_value(std::string_view text, const GuideTable& guides, double w, double h);
std::optional<double> builtin_guide_value(std::string_view name, double w, double h);
// One guide formula ("*/ w 1 2"); non-finite results give 0.
double eval_guide_formula(std::string_view fmla, const GuideTable& guides, double w, double h);

// Arcs are cut into at most this many cubic pieces.
inline constexpr int kMaxArcPieces = 16;

}  // namespace lumivo_pptx
