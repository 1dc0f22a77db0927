#pragma once
// Draws every preset outline, with text areas and a few arrow heads, onto one
// SVG sheet for a person to look at.

#include <string>

namespace lumivo_model::testing_tools {

std::string preset_sheet_svg();

}  // namespace lumivo_model::testing_tools
