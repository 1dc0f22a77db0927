#pragma once
// Theme parts: name, scheme colours, fonts and the format-scheme style lists
// that fillRef, lnRef and bgRef point into. Every value the part does not
// supply comes from the built-in first theme.

#include <memory>
#include <string_view>

#include "lumivo/pptx/read/context.hpp"

namespace lumivo_pptx {

// Read once per part name (also the empty name) and cached; never fails.
std::shared_ptr<const ThemeInfo> read_pptx_theme(ImportContext& ctx, std::string_view part);

// The built-in first theme as a ThemeInfo without style lists.
ThemeInfo builtin_theme_info();

}  // namespace lumivo_pptx
