#pragma once
// The presentation part: slide size, master, theme, document properties,
// show settings and sections; creates the import context and calls the part
// readers in their fixed order.

#include <expected>
#include <string_view>

#include "lumivo/pptx/read/context.hpp"

namespace lumivo_pptx {

std::expected<PptxImport, PptxImportError> read_pptx_presentation(const PptxPackage& pkg, std::string_view part,
                                                                  const ImportLimits& limits = {});

}  // namespace lumivo_pptx
